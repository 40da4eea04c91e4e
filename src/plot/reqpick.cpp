#include "plot/reqpick.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgmt/dmmlenv.h"
#include "modelfile/text/mffmttxt.h"
#include "plot/pltedit.h"
#include "plot/pltlist.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "session/evinput.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msglist.h"
#include "ui/msgparm.h"

namespace {

constexpr int32_t kMenuMode = 9020;
constexpr int32_t kMenuRequest = 9028;  // plus the comment mode
constexpr int32_t kMenuEnd = 9000;
constexpr int32_t kNameLen = 20;
constexpr int32_t kOverlays = PLTW_ROWS - 1;  // 128
constexpr int32_t kComment = 80;              // characters of the comment used

void msg(int32_t n) {
  pcmsg(&n);
}

bool batched() {
  return psuca.batch != 0 || pltwork.obatch != 0;
}

int32_t request_menu() {
  return kMenuRequest + std::clamp(pltwork.cmode, 0, 2);
}

// The model name of an entry: its first 20 characters up to the first zero.
void entry_name(const MDL_ENT& e, char (&name)[kNameLen + 1]) {
  std::memset(name, 0, sizeof name);
  std::memcpy(name, e.name, strnlen(e.name, kNameLen));
}

// A text blank-padded into a field of n characters.
void put_padded(char* field, std::size_t n, const char* text) {
  std::memset(field, ' ', n);
  std::memcpy(field, text, strnlen(text, n));
}

// The row's status column as it stands (40 characters).
void save_column(int32_t row, char* saved) {
  int32_t st = 0;
  std::memset(saved, ' ', PLTW_ROWTEXT);
  dm_mlcols(1, &row, PLTW_ROWTEXT, saved, st);
}

// Writes a 40-character text into the row's status column and redraws the row.
void put_column(int32_t row, const char* text, int32_t value) {
  int32_t st = 0;
  dm_mlstat(1, &row, PLTW_ROWTEXT, text, st);
  ld_setattr(1, &row, &value, st);
}

// The request mark of a new plot: the text of message 9293.
void newplot_mark(char* mark) {
  char native[1026] = {};
  int32_t m = 9293;
  ntmsg(&m, native);
  std::size_t n = strnlen(native, PLTW_ROWTEXT);
  while (n > 0 && native[n - 1] == ' ') --n;
  std::memset(mark, ' ', PLTW_ROWTEXT);
  std::memcpy(mark, native, n);
}

// A mark formatted from a message with one 20-character name.
void named_mark(int32_t m, const char* name20, char* mark) {
  char result[PLTW_ROWTEXT + 1] = {};
  mf_fmttxtv(m, 1, name20, result, static_cast<int32_t>(sizeof result), 0, kNameLen);
  put_padded(mark, PLTW_ROWTEXT, result);
}

// Names the overplot request file when it has no name: its first 20 characters, blanks
// after the last non-blank one and a zero as character 20. False when naming failed.
bool name_overplot() {
  PLTWORK& wk = pltwork;
  if (wk.onamed != 0) return true;
  char reserved[21] = {};
  int32_t op = -1, st = 0;
  pltu_reqfil(&op, reserved, &st);
  if (st != 0) return false;
  put_padded(wk.ofile, sizeof wk.ofile, reserved);
  wk.ofile[sizeof wk.ofile - 1] = '\0';
  wk.onamed = 1;
  return true;
}

// The base model's mark for the request kind.
void kind_mark(char* mark) {
  if (pltwork.kind == 0) {
    char name[kNameLen];
    std::memcpy(name, pltwork.ofile, kNameLen);
    for (char& c : name)
      if (c == '\0') c = ' ';
    named_mark(9295, name, mark);
  } else {
    newplot_mark(mark);
  }
}

// The comment (80 characters) as 16-bit text.
std::vector<TEXT16> comment16() {
  char text[kComment + 1] = {};
  std::memcpy(text, pltwork.comment, kComment);
  std::vector<TEXT16> out(kComment + 1, TX_END);
  int32_t st = 0;
  cs_nat2ucsn(2, 0, text, out.data(), kComment, st);
  return out;
}

void blank_slot(int32_t k) {
  std::memset(pltwork.slots[k], ' ', PLTW_SLOTLEN);
}

// The base model chosen: a new request editor run on its entry. Status of the editor, or
// the failing read of the entry.
int32_t edit_base(const MDL_ENT& entry) {
  char model[PRQ_NAMELEN] = {};
  char name[kNameLen + 1];
  entry_name(entry, name);
  std::memcpy(model, name, strnlen(name, kNameLen));
  int32_t st = 0;
  pltwork.forlist = 1;
  plt_reqedit(model, st);
  pltwork.forlist = 0;
  return st;
}

// Frees overlay j (1-based): its saved text goes back, the later ones move down.
void free_overlay(int32_t j) {
  PLTWORK& wk = pltwork;
  put_column(wk.rows[j], wk.saved[j], 0);
  for (int32_t k = j; k < wk.noverlays; ++k) {
    std::memcpy(wk.slots[k], wk.slots[k + 1], PLTW_SLOTLEN);
    wk.rows[k] = wk.rows[k + 1];
    std::memcpy(wk.saved[k], wk.saved[k + 1], PLTW_ROWTEXT);
  }
  blank_slot(wk.noverlays);
  wk.rows[wk.noverlays] = 0;
  std::memset(wk.saved[wk.noverlays], ' ', PLTW_ROWTEXT);
  wk.noverlays -= 1;
}

}  // namespace

void plt_rowpick(int32_t& row, int32_t& /*column*/, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  ms_clrline(3);
  MDL_ENT entry{};
  int32_t state = 0, st = 0;
  dm_mlget(row, entry, state, st);
  if (st != 0) return;
  char name[kNameLen + 1];
  entry_name(entry, name);
  ms_blankline(9083);
  wk.noverlays = std::clamp(wk.noverlays, 0, kOverlays);
  int32_t found = -1;
  for (int32_t k = 0; k <= wk.noverlays && wk.rows[k] != 0; ++k)
    if (wk.rows[k] == row) {
      found = k;
      break;
    }
  char mark[PLTW_ROWTEXT];
  if (found < 0 && wk.overlay == 0) {
    if (wk.rows[0] != 0) plt_addreq(st);
    blank_slot(0);
    std::memcpy(wk.slots[0], name, strnlen(name, kNameLen) + 1);
    if (edit_base(entry) != 0) {
      blank_slot(0);
      return;
    }
    wk.rows[0] = row;
    save_column(row, wk.saved[0]);
    if (wk.kind == 0) name_overplot();
    kind_mark(mark);
    put_column(row, mark, -1);
    msg(9037);
    return;
  }
  if (found < 0) {
    if (wk.noverlays == 0)
      for (int32_t k = 1; k <= kOverlays; ++k) blank_slot(k);
    if (wk.noverlays >= kOverlays) {
      msg(9130);
      return;
    }
    const int32_t k = ++wk.noverlays;
    wk.rows[k] = row;
    put_padded(wk.slots[k], PLTW_SLOTLEN, name);
    save_column(row, wk.saved[k]);
    char base[kNameLen];
    put_padded(base, kNameLen, wk.slots[0]);
    named_mark(9294, base, mark);
    put_column(row, mark, -1);
    msg(9040);
    return;
  }
  if (found == 0 && wk.overlay == 0) {
    wk.rows[0] = 0;
    blank_slot(0);
    put_column(row, wk.saved[0], 0);
    if (!batched()) msg(9186);
    return;
  }
  if (found == 0) {
    put_column(row, wk.saved[0], 0);
    wk.rows[0] = 0;
    for (int32_t k = 1; k <= wk.noverlays; ++k) {
      if (wk.rows[k] != 0) put_column(wk.rows[k], wk.saved[k], 0);
      wk.rows[k] = 0;
    }
    blank_slot(0);
    wk.noverlays = 0;
    wk.overlay = 0;
    mn_show(0, kMenuMode, 2);
    mn_show(1, kMenuMode, 1);
    if (!batched()) msg(9187);
    return;
  }
  // An overlay: the slot that holds its name.
  char padded[kNameLen];
  put_padded(padded, kNameLen, name);
  for (int32_t j = 1; j <= wk.noverlays; ++j)
    if (std::memcmp(wk.slots[j], padded, kNameLen) == 0) {
      free_overlay(j);
      break;
    }
}

void plt_reqmenu(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  ms_clrline(3);
  if (wk.cmode == 1) ms_showtxt(9182, 1, wk.comment, kComment);
  int32_t st = 0;
  if (menu == kMenuMode) {
    if (item == 1) {
      mn_show(0, kMenuMode, 2);
      mn_show(1, kMenuMode, 1);
      wk.overlay = 0;
      msg(9037);
      if (wk.rows[0] != 0) plt_addreq(st);
    } else if (item == 2) {
      if (wk.rows[0] == 0) {
        msg(9074);
      } else {
        mn_show(0, kMenuMode, 1);
        mn_show(1, kMenuMode, 2);
        wk.overlay = 1;
        msg(9040);
      }
    }
    return;
  }
  if (menu == kMenuEnd) {
    plt_pltlist(status);
    return;
  }
  if (menu < kMenuRequest || menu > kMenuRequest + 2) return;
  // The request menu shown is the one of the comment mode.
  menu = request_menu();
  char mark[PLTW_ROWTEXT];
  if (item == 2) {
    if (wk.placed == 0) {
      if (wk.rows[0] != 0) {
        MDL_ENT entry{};
        int32_t state = 0;
        dm_mlget(wk.rows[0], entry, state, st);
        wk.placed = 1;
        if (st != 0 || edit_base(entry) != 0) {
          wk.placed = 0;
          msg(9185);
          return;
        }
      }
      wk.placed = 1;
      mn_show(1, menu, 2);
    } else if (wk.rows[0] != 0 && wk.fromrec == 0) {
      msg(9185);
    } else {
      wk.placed = 0;
      mn_show(0, menu, 2);
    }
  } else if (item == 4 && wk.kind == 1) {
    if (!name_overplot()) return;
    wk.kind = 0;
    mn_show(0, menu, 3);
    mn_show(1, menu, 4);
    if (wk.rows[0] != 0) {
      kind_mark(mark);
      put_column(wk.rows[0], mark, -1);
    }
  } else if (item == 3 && wk.kind == 0) {
    wk.kind = 1;
    mn_show(1, menu, 3);
    mn_show(0, menu, 4);
    if (wk.rows[0] != 0) {
      kind_mark(mark);
      put_column(wk.rows[0], mark, -1);
    }
  } else if (item == 1) {
    wk.cmode = wk.cmode >= 2 ? 0 : wk.cmode + 1;
    const int32_t next = request_menu();
    const std::vector<TEXT16> text = comment16();
    if (wk.cmode == 0) {
      ev_fmtprompt(kComment, text.data(), 0);
      ld_setkeyin(1, plt_keyin, st);
    } else {
      ld_setkeyin(0, nullptr, st);
      if (wk.cmode == 1) {
        int32_t units = 0;
        while (units < kComment && !text[static_cast<std::size_t>(units)].is_end()) ++units;
        ml_list10a(9182, 2 * units, 1, text.data());
      } else {
        ms_clrline(3);
      }
    }
    ms_remove(menu);
    ms_prompt(next, 0);
    if (wk.placed != 0) mn_show(1, next, 2);
    mn_show(1, next, wk.kind == 1 ? 3 : 4);
    msg(wk.cmode == 0 ? 9181 : wk.overlay != 0 ? 9040 : 9037);
  }
}
