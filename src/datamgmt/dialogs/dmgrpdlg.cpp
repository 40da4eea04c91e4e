#include "datamgmt/dialogs/dmgrpdlg.h"

#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dialogs/dmulpick.h"
#include "datamgmt/dmrmdlg.h"
#include "datamgmt/dmulenv.h"
#include "datatran/dtsubent.h"
#include "plot/pltcom.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/pndraw.h"
#include "ui/txpath.h"

namespace {

constexpr int32_t kNameField = 16;  // the remote dialog record's group and subgroup fields
constexpr int32_t kShown = 14;      // characters of a name shown or set in a panel field
constexpr int32_t kModelField = 24;
constexpr int32_t kModelText = 40;

void show(int32_t n) {
  if (n != 0) pcmsg(&n);
}

// A zero-terminated name of at most n characters from a field of n bytes.
std::string upto_zero(const char* field, size_t n) {
  return field == nullptr ? std::string() : std::string(field, strnlen(field, n));
}

// Copies a name into a 16-character field of the remote dialog record: blanks from its
// zero byte on.
void into_field(char* field, const char* name) {
  std::memset(field, ' ', kNameField);
  const size_t n = strnlen(name, kNameField);
  std::memcpy(field, name, n);
}

// Name of the current group or subgroup (empty names give the current ones).
int32_t current_group(char out[16]) {
  int32_t st = 0;
  rdmqgp("", out, &st);
  return st;
}
int32_t current_subgroup(char out[16]) {
  int32_t st = 0;
  rdmqsg("", "", out, &st);
  return st;
}

void add_pending(int32_t pending[2], int32_t n) {
  if (pending[0] == 0)
    pending[0] = n;
  else if (pending[1] == 0)
    pending[1] = n;
}

// The parts of one key-in, validated in turn. mode 1 shows the names in the remote panel
// and sets the list-again switch; mode 2 returns at the first refusal (true) with its
// status and no pending message.
bool take_keyin(int32_t mode, int32_t pending[2], int32_t& status) {
  char text[DM_KEYINLEN];
  int32_t len = 0;
  dm_txtfld(len, text);
  // Group part: the text before the first comma.
  char group[DM_KEYINLEN + 1];
  int32_t p = 0;
  dm_txtcpy(text, DM_KEYINLEN, group, DM_KEYINLEN, p);
  group[DM_KEYINLEN] = '\0';
  bool failed = false;
  // The group part is what lies before the comma within the typed text.
  const int32_t glen = p - 1 < len ? p - 1 : len;
  if (glen > 0) {
    group[glen] = '\0';
    const int32_t st = dm_grpvalid(1, group, mode == 1, true);
    status = st;
    if (st != 0) {
      if (mode == 2) return true;
      dm_statusmsgs(st, pending);
      failed = true;
    }
  }
  // Subgroup part: the text after that comma up to the next one.
  char subgroup[DM_KEYINLEN + 1];
  std::memset(subgroup, ' ', sizeof subgroup);
  int32_t q = 0;
  if (!failed && len > p) dm_txtcpy(text + p, len - p, subgroup, DM_KEYINLEN, q);
  subgroup[DM_KEYINLEN] = '\0';
  if (pending[0] == 0) {
    if (q < 2) {
      dm_sgplist(status);
    } else {
      subgroup[q - 1] = '\0';
      const int32_t st = dm_grpvalid(2, subgroup, mode == 1, true);
      status = st;
      if (st != 0) {
        if (mode == 2) return true;
        dm_statusmsgs(st, pending);
      }
    }
  }
  if (pending[0] == 0) {
    char cur[16] = {};
    if (current_subgroup(cur) != 0) add_pending(pending, 9314);
    const int32_t gs = current_group(cur);
    if (gs != 0) {
      add_pending(pending, 9313);
      status = gs;
    }
  }
  return false;
}

// Steps 1 and the start of a pass, shared by both modes.
void start_pass(int32_t pending[2], const int32_t& status) {
  show(pending[0]);
  show(pending[1]);
  pending[0] = pending[1] = 0;
  if (status == 0) {
    const char blank[kModelField] = {};
    dm_mdlask(3, blank);
    dm_grpask(1, rmdlg.srcgroup, rmdlg.srcsubgroup);
  }
}

void mode1(const char* fkswitch, int32_t& state, int32_t& status) {
  char mask[11] = "0010100000";
  mask[5] = fkswitch != nullptr && fkswitch[0] == '1' ? '1' : '0';
  int32_t pending[2] = {0, 0};
  do {
    start_pass(pending, status);
    show(9308);
    ev_reqinput(mask, state, 10);
    ms_clrline(2);
    ms_clrline(3);
    if (state != 3) return;  // a menu choice or a function key ends the dialog
    take_keyin(1, pending, status);
  } while (pending[0] != 0);
  state = 0;
}

void mode2(int32_t& state, int32_t& status) {
  int32_t pending[2] = {0, 0};
  for (;;) {
    start_pass(pending, status);
    char g0[16] = {}, s0[16] = {};
    current_group(g0);
    current_subgroup(s0);
    ms_clrline(2);
    ms_clrline(3);
    char g14[kShown + 1] = {}, s14[kShown + 1] = {};
    std::memcpy(g14, g0, kShown);
    std::memcpy(s14, s0, kShown);
    if (state == 3) {
      if (take_keyin(2, pending, status)) break;
      int32_t st = 0;
      dm_grpsave(2, st);
      rdmgpn(g14, &st);
      int32_t st2 = 0;
      rdmsgn(s14, &st2);
      status = st != 0 ? st : st2;
      // The same key-in read again would give the same outcome: one pass, its messages
      // shown.
      show(pending[0]);
      show(pending[1]);
      break;
    }
    if (state != 4) break;
    dm_sgplist(status);
    const bool listed = status != DM_SG_NOENV && status != DM_SG_NODRAW;
    char cur[16] = {};
    if (current_subgroup(cur) != 0) add_pending(pending, 9314);
    int32_t st = 0;
    dm_grpsave(2, st);
    rdmsgn(s14, &st);
    // A list that did not run would fail the same way again.
    if (pending[0] == 0 || !listed) {
      show(pending[0]);
      show(pending[1]);
      break;
    }
  }
  if (state == 3) state = 0;
}

}  // namespace

void dm_plotname(const char* name, char field[21]) {
  std::memset(field, ' ', 21);
  const size_t n = name == nullptr ? 0 : strnlen(name, 20);
  std::memcpy(field, name, n);
  field[n] = '\0';
}

void dm_panelname(const int32_t& widget, const char* name) {
  if (rmdlg.panel == 0) return;
  char shown[kShown + 1] = {};
  std::memcpy(shown, name, strnlen(name, kShown));
  TEXT16 t[kShown + 1];
  t[0] = TX_END;
  int32_t st = 0;
  cs_nat2ucsn(2, 0, shown, t, kShown, st);
  int32_t n = 0;
  while (n < kShown && !t[n].is_end()) ++n;
  pn_settext(rmdlg.panel, widget, n, t, st);
}

int32_t dm_grpvalid(const int32_t& part, const char* name, const bool& panel, const bool& changed) {
  int32_t st = 0;
  if (part == 1)
    rdmgpn(name, &st);
  else
    rdmsgn(name, &st);
  if (part == 1 && st == 517) st = 0;  // the group is made current as with 0
  if (st != 0) return st;
  char cur[16] = {};
  if (part == 1)
    current_group(cur);
  else
    current_subgroup(cur);
  if (panel) {
    rmdlg.listagain = 1;
    dm_panelname(part == 1 ? 2000 : 3000, cur);
  }
  dm_plotname(cur, part == 1 ? pltcom().group : pltcom().subgroup);
  if (changed) pltcom().changed = 1;
  return 0;
}

void dm_statusmsgs(int32_t status, int32_t pending[2]) {
  int32_t severity = 0;
  rdmmsg(&status, pending, &severity);
}

void dm_grpdlg(const int32_t& mode, const char* fkswitch, int32_t& state, int32_t& status) {
  rmdlg.listagain = 0;
  dm_grpsave(1, status);
  if (mode == 1)
    mode1(fkswitch, state, status);
  else if (mode == 2)
    mode2(state, status);
}

void dm_grpsave(const int32_t& code, int32_t& status) {
  char g[16] = {}, s[16] = {};
  current_group(g);
  status = current_subgroup(s);
  if (code == 1) {
    into_field(rmdlg.srcgroup, g);
    into_field(rmdlg.srcsubgroup, s);
  } else if (code == 2) {
    into_field(rmdlg.tgtgroup, g);
    into_field(rmdlg.tgtsubgroup, s);
  }
}

void dm_grpask(const int32_t& code, const char* group, const char* subgroup) {
  if (code < 0) {
    if (code >= -4) ms_blankline(9208 - code);
    return;
  }
  if (code < 1 || code > 4) return;
  // Two fields of 14: each name cut at its zero byte and blank-filled.
  char texts[2 * kShown];
  std::memset(texts, ' ', sizeof texts);
  const std::string g = upto_zero(group, kNameField), s = upto_zero(subgroup, kNameField);
  std::memcpy(texts, g.data(), g.size() < kShown ? g.size() : kShown);
  std::memcpy(texts + kShown, s.data(), s.size() < kShown ? s.size() : kShown);
  ms_showtxt(9208 + code, 2, texts, kShown);
}

void dm_mdlask(const int32_t& code, const char* name) {
  if (code == -1) {
    ms_blankline(9016);
    return;
  }
  if (code != 1 && code != 2 && code != 3) return;
  char text[kModelText + 1];
  std::memset(text, ' ', kModelText);
  text[kModelText] = '\0';
  const bool empty =
      name == nullptr || (name[0] == 0 && name[1] == 0 && name[2] == 0 && name[3] == 0);
  if (!empty) {
    char field[kModelField + 1];
    std::memset(field, ' ', kModelField);
    field[kModelField] = '\0';
    const size_t n = strnlen(name, kModelField);
    std::memcpy(field, name, n);
    if (std::memchr(field, ',', kModelField) != nullptr) {
      std::memcpy(text, field, kModelField);
    } else {
      int32_t st = 0;
      dt_grpinfo(field, text, st, kModelField, kModelText);
      if (st != 0) std::memcpy(text, field, kModelField);
    }
  }
  if (code == 2) {
    TEXT16 t[kModelText + 1];
    t[0] = TX_END;
    int32_t st = 0;
    cs_nat2ucsn(2, 0, text, t, kModelText, st);
    ev_fmtprompt(kModelText, t, 0);
    return;
  }
  ms_showtxt(code == 3 ? 9380 : 9016, 1, text, kModelText);
}

void dm_txtfld(int32_t& length, char* field) {
  char typed[256];
  int32_t n = 0;
  ev_getkeytext(n, typed, 256);
  if (n < 0) n = 0;
  // At most 71 characters, so that the zero byte fits the field.
  if (n > DM_KEYINLEN - 1) n = DM_KEYINLEN - 1;
  typed[n] = '\0';
  std::memset(field, 0, DM_KEYINLEN);
  int32_t m = n;
  char low[DM_KEYINLEN] = {};
  if (m > 0) tx_lowerpath(typed, m, low);
  const size_t k = strnlen(low, DM_KEYINLEN - 1);
  std::memcpy(field, low, k);
  length = static_cast<int32_t>(k);
}

void dm_txtcpy(const char* source, const int32_t& srclen, char* target, const int32_t& tgtlen,
               int32_t& position) {
  const int32_t n = srclen < 0 ? 0 : srclen;
  int32_t comma = n;
  for (int32_t k = 0; k < n; ++k)
    if (source[k] == ',') {
      comma = k;
      break;
    }
  position = comma + 1;
  if (tgtlen <= 0) return;
  std::memset(target, ' ', static_cast<size_t>(tgtlen));
  const int32_t take = comma < tgtlen ? comma : tgtlen;
  if (take > 0) std::memcpy(target, source, static_cast<size_t>(take));
}

void dm_sgplist(int32_t& status) {
  status = DM_SG_NODRAW;
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0 || !ld_ready()) return;
  // A list record that does not run goes again.
  auto drop = [] {
    int32_t fs = 0;
    if (ldca.current != nullptr) ld_free(ldca.current, fs);
  };
  ld_setopt6(0, nullptr, st);
  if (st != 0) {
    drop();
    return;
  }
  PLTCOM& pc = pltcom();
  if (pc.listmsg != 0) {
    show(pc.listmsg);
    pc.listmsg = 0;
  }
  pc.hlrow = 0;
  ld_setflg6(0, st);
  if (st == 0) ld_setkeyin(1, dm_ulkeyin, st);
  if (st == 0) {
    show(9208);
    ld_setusr(dm_ulclos, st);
  }
  if (st != 0) {
    drop();
    return;
  }
  if (dm_ulrecord == 0) {
    int32_t zone = 0, ms = 0;
    const int32_t a = ut_getmem(zone, static_cast<int32_t>(sizeof(ULENV)), &ms);
    if (ms == 0 && a != 0) {
      std::memset(arena_ptr(static_cast<addr32>(a)), 0, sizeof(ULENV));
      dm_ulrecord = a;
    }
  }
  int32_t rec = dm_ulrecord;
  if (rec != 0) dm_ulini(rec, st);
  if (rec == 0 || st != 0) {
    drop();
    status = DM_SG_NOENV;
    return;
  }
  int32_t page = 1, word = 1, cls = 0;
  ld_draw(page, word, dm_ulfill, nullptr, dm_ulpick, cls, st);
  if (st != 0)
    status = DM_SG_NODRAW;
  else
    status = cls == 5 ? DM_SG_MENU : 0;
}
