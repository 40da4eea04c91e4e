#include "datamgmt/dialogs/dmput.h"

#include <algorithm>
#include <cstring>

#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "datatran/common/dtcom.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dtfullname.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/views/mfnewdrw.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "tasks/geometry/edtrim.h"
#include "tasks/vwref.h"
#include "tasks/markup/wlmodel.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/text16.h"

namespace {

// The message of a put that went: into a host's form (a file server of level 1), the
// translation's worst line decides whether elements were left out (a warning line).
int32_t put_done_message() {
  const int32_t level = rdm_fslevel();
  if (level >= 0 && level < 2 && DTCOM.worst == 103) return DM_MSG_PUTOMITTED;
  return DM_MSG_PUTDONE;
}

constexpr int32_t kNameLen = 24;
constexpr int32_t kNotFound = 527;
constexpr int32_t kListNameUsed = 11;
constexpr int32_t kViewModel = 227;

// The first len characters of text cut after the last non-blank one, zero-terminated in out
// (len + 1 bytes).
void cut(const char* text, int32_t len, char* out) {
  int32_t n = static_cast<int32_t>(strnlen(text, static_cast<size_t>(len)));
  while (n > 0 && text[n - 1] == ' ') --n;
  std::memset(out, 0, static_cast<size_t>(len) + 1);
  std::memcpy(out, text, static_cast<size_t>(n));
}

// The name as the library gets it: upper case when the file system asks for it, through
// the name code-set conversion, cut and zero-terminated (25 bytes).
void library_name(const char* name, char* out) {
  char field[kNameLen + 1];
  cut(name, kNameLen, field);
  int32_t zero = 0;
  char upper[kNameLen + 1] = {};
  if (forcas(&zero) == 1) {
    int32_t len = static_cast<int32_t>(std::strlen(field));
    lc2uc(field, &len, upper);
    upper[len] = '\0';
  } else {
    std::memcpy(upper, field, sizeof field);
  }
  char converted[4 * kNameLen + 1] = {};
  int32_t direction = 0;
  ntxcpy(&direction, converted, upper);
  cut(converted, kNameLen, out);
}

void model_name(int32_t handle, char* out72) {
  char field[72];
  std::memset(field, ' ', sizeof field);
  int32_t st = 0;
  mf_mdlname(handle, field, st, 72);
  cut(field, 72, out72);
}

void show_pending(int32_t* pending) {
  for (int32_t k = 0; k < 2; ++k) {
    if (pending[k] != 0) pcmsg(&pending[k]);
    pending[k] = 0;
  }
}

void pend(int32_t st, int32_t* pending) {
  rdmmsg(&st, pending, &rmdlg.outcome);
}

bool holds_model(int32_t slot) {
  return md_exists(slot) != 0;
}

}  // namespace

void dm_rootfind(const int32_t& n, ELEM_REF& ref, int32_t& place) {
  ref = ELEM_REF{0, 0};
  place = DM_RF_NONE;
  int32_t cur = 0, st = 0;
  getmdl(&cur);
  ELEM_REF r{0, 0};
  md_rootent(cur, n, r, st);
  if (st == 0 && r.off != 0) {
    ref = r;
    place = DM_RF_CURRENT;
    return;
  }
  int32_t mode = 0;
  gtovmd(&mode);
  if ((cur >= 200 && cur != 217) || mode == 0) return;
  const int32_t count = std::min(qtpmdl(), MD_USERSLOTS);
  for (int32_t s = 1; s <= count; ++s) {
    const int32_t* rec = md_recptr(s);
    if (rec == nullptr || md_flagbyte(rec, 2) == 0) continue;
    ELEM_REF m{0, 0};
    md_rootent(s, n, m, st);
    if (st != 0 || m.off == 0) continue;
    ref = m;
    if (md_flagbyte(rec, 3) != 0 && mode == 2) {
      place = DM_RF_SHOWN;
      return;
    }
    place = DM_RF_MEMBER;
  }
  if (place != DM_RF_NONE) return;
  ELEM_REF v{0, 0};
  md_rootent(kViewModel, n, v, st);
  if (st == 0 && v.off != 0) {
    ref = v;
    place = DM_RF_VIEW;
  }
}

void dm_mdlask2(const int32_t& code, const char* name) {
  if (code == -1) {
    ms_blankline(DM_MSG_NAME2);
    return;
  }
  if (code != 1 && code != 2) return;
  char given[kNameLen + 1] = {};
  const bool empty = name == nullptr || std::all_of(name, name + 4, [](char c) { return c == 0; });
  if (empty) {
    char path[257] = {};
    int32_t st = 0;
    vw_pathname(path, st);
    std::memcpy(given, path, strnlen(path, kNameLen));
  } else {
    std::memcpy(given, name, strnlen(name, kNameLen));
  }
  char padded[kNameLen + 1];
  std::memset(padded, ' ', kNameLen);
  padded[kNameLen] = '\0';
  std::memcpy(padded, given, std::strlen(given));
  char text[41];
  std::memset(text, ' ', 40);
  text[40] = '\0';
  if (std::memchr(padded, ',', kNameLen) != nullptr) {
    std::memcpy(text, padded, kNameLen);
  } else {
    int32_t st = 0;
    char form[41] = {};
    dt_grpinfo(padded, form, st, kNameLen, 40);
    std::memcpy(text, st == 0 ? form : padded, st == 0 ? strnlen(form, 40) : kNameLen);
  }
  if (code == 1) {
    ms_showtxt(DM_MSG_NAME2, 1, text, 40);
    return;
  }
  int32_t len = 40;
  while (len > 0 && text[len - 1] == ' ') --len;
  TEXT16 t[41];
  for (int32_t k = 0; k < len; ++k) t[k] = TEXT16::of(static_cast<unsigned char>(text[k]));
  t[len] = TX_END;
  const int32_t flag = len + 1;
  ev_fmtprompt(len, t, flag);
}

void dm_putname(const int32_t& handle, int32_t& state) {
  int32_t pending[2] = {0, 0};
  bool leave = false, last = false;
  int32_t mode = 0;
  gtovmd(&mode);
  int32_t h = handle;
  if (h == 0) getmdl(&h);
  char mask[11] = "0011110000";
  for (;;) {
    bool put = false;
    show_pending(pending);
    int32_t prompt = DM_MSG_PUTNAME;
    pcmsg(&prompt);
    char own[73];
    model_name(h, own);
    dm_mdlask2(1, own);
    dm_mdlask2(2, own);
    ev_reqinput(mask, state, 10);
    ms_clrline(2);
    ms_clrline(3);
    char composed[kNameLen + 1] = {};
    char lib[kNameLen + 1] = {};
    for (bool again = true; again;) {
      again = false;
      int32_t st = 0;
      if (state == 3) {
        char typed[73] = {};
        int32_t len = 0;
        ev_getkeytext(len, typed, 72);
        dt_symtbpath(typed, composed, st, len, kNameLen);
        put = st == 0;
        if (!put) pending[0] = DM_MSG_NONAME;
      } else if (state == 4) {
        state = 0;
        dt_symtbpath(own, composed, st, static_cast<int32_t>(std::strlen(own)), kNameLen);
        put = st == 0;
        if (!put) pending[0] = DM_MSG_NONAME;
      } else {
        leave = true;
      }
      composed[kNameLen] = '\0';
      if (mode != 0 && handle == 0 && !leave && put) {
        // Another model of the session with the same name: nothing is put.
        const int32_t count = std::min(qtpmdl(), MD_USERSLOTS);
        for (int32_t s = 1; s <= count && put; ++s) {
          if (s == h || !holds_model(s)) continue;
          char other[73];
          model_name(s, other);
          char a[kNameLen + 1], b[kNameLen + 1];
          cut(other, kNameLen, a);
          cut(composed, kNameLen, b);
          if (std::strcmp(a, b) == 0) {
            pending[0] = DM_MSG_NAMEUSED;
            pending[1] = DM_MSG_NAMEUSED2;
            put = false;
          }
        }
      }
      if (leave || !put) break;
      library_name(composed, lib);
      int32_t unused = 0;
      rdmqum("", "", lib, &unused, &st);
      if (st == kNotFound) break;
      if (st != 0) {
        pend(st, pending);
        put = false;
        break;
      }
      // The library holds the name: key 32 replaces it, a key-in is a new name.
      ms_remove(0);
      ms_prompt(DM_MENU_EXISTS, 0);
      dm_mdlask2(1, lib);
      int32_t m1 = DM_MSG_OVERWRITE, m2 = 9020;
      pcmsg(&m1);
      pcmsg(&m2);
      ev_reqinput(mask, state, 10);
      ms_clrline(2);
      ms_clrline(3);
      if (state == 3) {
        again = true;
      } else if (state == 4) {
        state = 0;
      } else {
        state = 0;
        put = false;
        leave = true;
      }
    }
    if (put) {
      int32_t flags = 0, st = 0;
      rwrum(&flags, &h, "", "", lib, &st);
      // The session's model bears the name as it was composed, whatever the put gave.
      md_setname(h, composed, kNameLen);
      if (st == 0) {
        leave = true;
        if (mode != 0) {
          ELEM_REF entry{0, 0};
          md_listent(h, entry);
          if (entry.off != 0) {
            int32_t s = 0;
            dt_inowner(entry, composed, kNameLen, s);
            if (s == kListNameUsed) {
              int32_t m = DM_MSG_LISTNAME;
              pcmsg(&m);
              leave = false;
              last = true;
            }
          }
        }
        ms_clrline(2);
        int32_t done = put_done_message();
        pcmsg(&done);
      } else {
        pend(st, pending);
      }
    }
    if (leave) return;
    if (last) {
      // One more pass shows the list-name message's state, then the dialog returns.
      last = false;
      leave = true;
    }
  }
}

void dm_putdlg(int32_t& state) {
  int32_t pending[2] = {0, 0};
  int32_t first = 1, choice = 1;
  // The end test reads this word: it starts at 0 in every call.
  int32_t status = 0;
  state = 0;
  // Every pass waits for an input of the user.
  for (;;) {
    ms_remove(0);
    ms_prompt(DM_MENU_PUT, choice);
    ms_prompt(9046, 0);
    for (int32_t& p : pending)
      if (p > 0) {
        pcmsg(&p);
        p = -1;
      }
    if (choice == 1) {
      int32_t op = 1, active = 0;
      actvmd(&op, &active);
      dm_putname(active & 255, state);
    } else if (choice == 2) {
      dm_putname(kViewModel, state);
    } else if (choice == 3 || choice == 4) {
      if (pending[0] == -1 || pending[1] == -1) {
        for (int32_t& p : pending)
          if (p == -1) p = 0;
      } else {
        int32_t a = DM_MSG_ALLPUT, b = DM_MSG_ALLPUT2;
        pcmsg(&a);
        pcmsg(&b);
      }
      char mask[11] = "0001110000";
      ev_reqinput(mask, state, 10);
      ms_clrline(2);
      ms_clrline(3);
      if (state == 4) {
        ed_hiliteset(1);
        const int32_t count = std::min(qtpmdl(), MD_USERSLOTS);
        auto put_one = [&](int32_t k) {
          char name[73];
          model_name(k, name);
          char lib[kNameLen + 1];
          library_name(name, lib);
          int32_t flags = 0, h = k, st = 0;
          rwrum(&flags, &h, "", "", lib, &st);
          md_setname(k, name, kNameLen);
          return st;
        };
        for (int32_t k = 1; k <= count; ++k) {
          if (!holds_model(k)) continue;
          status = put_one(k);
          if (status != 0) {
            first = k;
            choice = 5;
            state = 0;
            pend(status, pending);
          }
        }
        status = put_one(kViewModel);
        if (status == 0) {
          int32_t m = put_done_message();
          pcmsg(&m);
          wl_warmname(status);
        } else {
          pend(status, pending);
        }
      }
    } else if (choice == 5) {
      int32_t wd = 0, st = 0, space = 0, count = 0;
      WMQCURWD(wd, st);
      float view[6] = {}, ll[3] = {}, ur[3] = {};
      int32_t parms[2] = {0, 0};
      WMQVW2D(wd, 6, view, count, parms, st);
      WMQVPEXT(wd, ll, ur, space, st);
      float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      qrygeo(&x0, &x1, &y0, &y1);
      const float sll[3] = {x0, y0, 0.0f}, sur[3] = {x1, y1, 0.0f};
      int32_t shown = 0;
      WMCRTWDO(shown, sll, sur, space, st);
      // The models keep the scale they had: the view grows with the window.
      if (ur[0] != ll[0]) view[4] *= (x1 - x0) / (ur[0] - ll[0]);
      if (ur[1] != ll[1]) view[5] *= (y1 - y0) / (ur[1] - ll[1]);
      WMSETVW2(shown, view, count, parms, st);
      const int32_t ids[1] = {shown};
      for (int32_t k = first; k <= std::min(qtpmdl(), MD_USERSLOTS); ++k) {
        if (!holds_model(k)) continue;
        wm_walkmdl(0, k, 1, ids, st);
        ms_prompt(DM_MENU_PUT, choice);
        ms_prompt(9046, 0);
        ms_prompt(DM_MENU_NEXT, 0);
        dm_putname(k, state);
        vw_unshowmdl(0, k, 1, ids, st);
        if (state == 5) {
          int32_t code = 0, value = 0;
          ev_getchoice(code, value);
          if (code != DM_MENU_NEXT) break;
          state = 0;
        }
      }
      WMDELWDO(shown, status);
      ms_remove(DM_MENU_NEXT);
      first = 1;
      if (state == 0) {
        choice = 2;
        mn_showsub(DM_MENU_PUT, choice);
      }
    }
    if (state == 5) {
      int32_t code = 0, value = 0;
      ev_getchoice(code, value);
      if (code != DM_MENU_PUT) {
        state = 0;
        return;
      }
      choice = value;
      mn_showsub(DM_MENU_PUT, choice);
      continue;
    }
    if (state != 0 && status == 0) return;
  }
}
