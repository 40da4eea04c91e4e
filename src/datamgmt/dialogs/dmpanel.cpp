#include "datamgmt/dialogs/dmpanel.h"

#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmput.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "modelfile/views/mfnewdrw.h"
#include "remotefs/kfslogon.h"
#include "session/evreq.h"
#include "tasks/geometry/edtask.h"
#include "tasks/vwref.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kLeave = 9999;

// The choice values of the panel's menu line.
struct Values {
  int32_t line, list, put, fs, group, report;
};
constexpr Values kLong{DM_MENU_MGMT, 1, 2, 3, 4, 5};
constexpr Values kShort{DM_MENU_MGMT2, 1, 0, 2, 3, 4};

void set_field(int32_t panel, int32_t field, const char* text, int32_t len) {
  if (panel == 0) return;
  TEXT16 t[16];
  int32_t n = 0;
  for (; n < len && text[n] != '\0'; ++n) t[n] = TEXT16::of(static_cast<unsigned char>(text[n]));
  t[n] = TX_END;
  int32_t st = 0;
  pn_settext(panel, field, n, t, st);
}

bool session_ok(int32_t& fsst, int32_t& grpst) {
  FST_REC entry{};
  int32_t code = 4444;
  rdmqfs(&code, "", &entry, &fsst);
  char g[15] = {}, s[15] = {};
  grpst = 0;
  int32_t st = 0;
  rdmqgp("", g, &grpst);
  rdmqsg("", "", s, &st);
  if (grpst == 0) grpst = st;
  return fsst == 0 && grpst == 0;
}

}  // namespace

void dm_mgmtpanel(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result) {
  int32_t kind = 0;
  ed_startmd(kind);
  const bool brief = kind == 14 || mode == 1 || mode == 2 || mode == 4;
  const Values& v = brief ? kShort : kLong;
  if (brief) {
    rmdlg.menu = 9023;
    rmdlg.items[0] = 1;
    rmdlg.items[1] = 2;
    rmdlg.items[2] = 0;
  } else {
    rmdlg.menu = 9051;
    for (int32_t k = 0; k < 5; ++k) rmdlg.items[k] = k + 1;
  }
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  const float ll[2] = {x0, y0};
  const float ur[2] = {x0 + 0.4f * (x1 - x0), y0 + 0.2f * (y1 - y0)};
  int32_t panel = 0, st = 0;
  char name[8] = {'r', 'e', 'm', 'o', 't', 'e', ' ', ' '};
  pn_open(name, ll, ur, nullptr, panel, st);
  rmdlg.panel = st == 0 ? panel : 0;
  if (mode == 0) {
    char path[257] = {};
    int32_t ps = 0;
    vw_pathname(path, ps);
    fkswitch[0] = ps == 0 && path[0] != '\0' && path[0] != ' ' ? '1' : '0';
  }
  bool showmenu = true;
  int32_t choice = v.list;
  {
    char g[15] = {}, s[15] = {};
    int32_t gs = 0, ss = 0;
    rdmqsg("", "", s, &ss);
    set_field(rmdlg.panel, 3000, s, 14);
    rdmqgp("", g, &gs);
    set_field(rmdlg.panel, 2000, g, 14);
    if (gs != 0 || ss != 0) choice = v.group;
    FST_REC entry{};
    int32_t code = 4444, fs = 0;
    rdmqfs(&code, "", &entry, &fs);
    if (fs == 0)
      set_field(rmdlg.panel, 1000, entry.name, 11);
    else
      choice = v.fs;
  }
  state = 0;
  // Every pass runs a dialog that waits for the user.
  while (state != 6 && choice != kLeave) {
    if (state == 5) {
      int32_t code = 0, value = 0;
      ev_getchoice(code, value);
      if ((code == 9047 && value == 5) || (code == 9049 && value == 6)) {
        result |= 4;
        break;
      }
      if (code != v.line) {
        choice = kLeave;
        state = 0;
        break;
      }
      choice = value;
    }
    if (choice != v.fs && choice != v.report) {
      int32_t fsst = 0, grpst = 0;
      if (!session_ok(fsst, grpst)) choice = fsst != 0 ? v.fs : v.group;
    }
    if (fkswitch[0] == '0' && v.put != 0 && choice == v.put) choice = v.list;
    if (showmenu) {
      ms_prompt(v.line, choice);
      ms_prompt(9046, 0);
      showmenu = false;
    }
    mn_showsub(v.line, choice);
    if (choice == v.list) {
      dm_remdlg(fkswitch, state);
      if (state == 0) {
        if (mode == 1 && fkswitch[0] == '1')
          choice = kLeave;
        else
          showmenu = true;
      }
    } else if (v.put != 0 && choice == v.put) {
      ELEM_REF ref{0, 0};
      int32_t place = DM_RF_NONE;
      dm_rootfind(12, ref, place);
      if (place != DM_RF_NONE) {
        int32_t a = 9001, b = 9039;
        pcmsg(&a);
        pcmsg(&b);
        state = 0;
        choice = v.list;
      } else {
        char own[72];
        std::memset(own, ' ', sizeof own);
        int32_t ms = 0;
        mf_mdlname(0, own, ms, 72);
        if (ms == 0) {
          dm_putdlg(state);
          choice = v.list;
        } else {
          dm_putname(1, state);
        }
      }
      showmenu = true;
    } else if (choice == v.fs) {
      KfsSelectFs(fkswitch, state);
      choice = v.list;
    } else if (choice == v.group) {
      int32_t gst = 0;
      dm_grpdlg(1, fkswitch, state, gst);
      choice = v.list;
    } else if (choice == v.report) {
      icfrpt(&state);
      showmenu = true;
      if (state != 5) {
        state = 0;
        choice = v.list;
      }
    } else {
      // A value the menu line does not offer.
      choice = v.list;
    }
  }
  if (rmdlg.panel != 0) {
    int32_t s = 0;
    pn_delete(rmdlg.panel, s);
  }
  rmdlg.panel = 0;
}
