// The remote request panel "remote" of the plot requests.
#include <cstring>

#include "datamgmt/dialogs/dmgrpdlg.h"
#include "datamgmt/dialogs/dmpanel.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dialogs/dmtask.h"
#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "plot/pltcom.h"
#include "remotefs/kfslogon.h"
#include "session/evreq.h"
#include "session/inizel.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/pnpanel.h"

namespace {

constexpr int32_t kMenu = 9061;
// Not a menu item: as the value of choice it ends the loop of dm_remote.
constexpr int32_t kLeave = 9999;
// The list's number inside dm_remote; on the menu line it appears as item 4, so it is converted in
// both directions there.
constexpr int32_t kList = 99;
constexpr int32_t kQueryFs = 4444;
constexpr int32_t kListItem = 4;  // the menu line's item of the remote model list

bool suits(const FST_REC& fs) {
  return fs.srvlevel == 1 || fs.srvlevel == 2;
}

// The current file system's entry: 0 read, else the query's status.
int32_t current_fs(FST_REC& fs) {
  int32_t code = kQueryFs, st = 0;
  rdmqfs(&code, "", &fs, &st);
  return st;
}

// Both queries run with empty names, which stand for the current ones; the names themselves are
// dropped and just the two statuses count.
bool names_readable() {
  char g[16] = {}, s[16] = {};
  int32_t gs = 0, ss = 0;
  rdmqsg("", "", s, &ss);
  rdmqgp("", g, &gs);
  return gs == 0 && ss == 0;
}

// Step 1: the file-system table. False (result -1) when it is missing, unreadable or empty.
bool table_usable(const char* fkswitch) {
  int32_t count = 0, status = 0;
  rdm_fsload(2222, count, status);
  if (status == 0 && count > 0) return true;
  char mask[11] = "0000100000";
  // The sixth place of the mask follows fkswitch: "1" gives "0000110000", anything else, a null
  // pointer included, "0000100000".
  mask[5] = fkswitch != nullptr && fkswitch[0] == '1' ? '1' : '0';
  dm_nofstable(status, mask);
  return false;
}

void close_panel() {
  int32_t st = 0;
  if (rmdlg.panel != 0) pn_delete(rmdlg.panel, st);
  // Zero marks the panel as closed, so a further call does not delete it again.
  rmdlg.panel = 0;
}

}  // namespace

void dm_startdir(char field[256]) {
  std::memcpy(field, ini_session.startdir, 256);
  // Starting at 255 keeps the last byte free for the zero: a full field is cut to 255 characters,
  // and a field of blanks ends with n = 0 and is cleared completely.
  int32_t n = 255;
  while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
  std::memset(field + n, 0, static_cast<size_t>(256 - n));
}

// The panel works as a small state machine. choice holds the next step (1 file system, 2 group and
// subgroup, 3 plot output table, 99 the list), result collects what is settled, and state tells
// how the last sub-dialog ended. State 5 means a menu choice waits to be read, state 6 ends the
// loop, and with other states the panel picks the following step itself.
void dm_remote(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& result) {
  result = 0;
  if (!table_usable(fkswitch)) {
    result = -1;
    return;
  }
  if (mode < 0 || mode > 4) return;
  rmdlg.panelmode = mode;
  char dir[256];
  dm_startdir(dir);
  KfsOpenSession(&rmdlg, dir);
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  PLTCOM& pc = pltcom();
  // With the remote-list switch clear the management panel takes over, with the table checked, the
  // mode recorded and the session opened already.
  if (pc.remotelist == 0) {
    dm_mgmtpanel(mode, fkswitch, state, result);
    return;
  }
  // Step 5 and 6: the panel, a fifth of the screen's height above its first corner.
  std::strcpy(fkswitch, "0");
  // Stays 1 when both names can be read and becomes 2 when either query fails; the group bit below
  // depends on that.
  int32_t choice = 1;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  // The second corner lies 0.4 of the width and 0.2 of the height from the first: a screen from
  // (0,0) to (100,50) gives (40,10).
  const float ll[2] = {x0, y0}, ur[2] = {x0 + 0.4f * (x1 - x0), y0 + 0.2f * (y1 - y0)};
  char name[9] = "remote  ";
  int32_t panel = 0, st = 0;
  pn_open(name, ll, ur, nullptr, panel, st);
  // When the opening fails the field is 0, and close_panel then has nothing to delete.
  rmdlg.panel = st == 0 ? panel : 0;
  // Step 7: the fields from the current settings.
  char g[16] = {}, s[16] = {};
  int32_t gs = 0, ss = 0;
  rdmqsg("", "", s, &ss);
  if (ss == 0)
    dm_panelname(3000, s);
  else
    choice = 2;
  rdmqgp("", g, &gs);
  if (gs == 0)
    dm_panelname(2000, g);
  else
    choice = 2;
  if (choice != 2) result |= DM_RMT_GROUP;
  FST_REC fs{};
  if (current_fs(fs) == 0) {
    dm_panelname(1000, fs.name);
    if (suits(fs)) {
      result |= DM_RMT_FS;
    } else {
      // Clearing the switch sends the next call of dm_remote to the management panel; a group bit
      // set above is dropped with the rest of result.
      pc.remotelist = 0;
      result = 0;
      close_panel();
      return;
    }
  } else {
    choice = 1;
  }
  // Step 8.
  state = 0;
  // Set again after the sub-dialogs, so that the menu line is prompted anew on the next pass.
  bool showmenu = true;
  while (state != 6 && choice != kLeave) {
    if (state == 5) {
      int32_t menu = 0, item = 0;
      ev_getchoice(menu, item);
      // State stays 5 here, so the caller can still see that a menu choice ended the panel.
      if ((menu == 9047 && item == 5) || (menu == 9049 && item == 6)) {
        result |= DM_RMT_LEFT;
        break;
      }
      // A choice from some other menu leaves the panel with state 0 and the bits gathered so far.
      if (menu != kMenu) {
        choice = kLeave;
        state = 0;
        break;
      }
      choice = item == kListItem ? kList : item;
    }
    // The settings may have changed since the last pass, so they are read again before a later
    // step. Choosing item 3 without a readable subgroup, for example, turns into step 2, and
    // without a readable file system into step 1.
    if (choice != 1 && choice != 0 && choice != kLeave) {
      FST_REC now{};
      if (current_fs(now) == 0) {
        if (!suits(now)) {
          pc.remotelist = 0;
          result = 0;
          break;
        }
        if (!names_readable()) choice = 2;
      } else {
        choice = 1;
      }
    }
    if (choice == 0) choice = kList;
    const int32_t shown = choice == kList ? kListItem : choice;
    if (showmenu) {
      ms_prompt(kMenu, choice == kLeave ? 0 : shown);
      ms_prompt(9046, 0);
      showmenu = false;
    }
    if (choice != kLeave) mn_showsub(kMenu, shown);
    // Steps 1 and 2 are skipped ahead when nobody asked for them by menu. With both bits set, a
    // missing table leads to step 3, mode 3 with a table to the list, and other modes leave with
    // state 0. With the file-system bit alone step 2 follows, otherwise step 1.
    if (state != 5 && (choice == 1 || choice == 2)) {
      if (result == (DM_RMT_FS | DM_RMT_GROUP)) {
        int32_t two = 2, done = 0, count = 0, width = 0, ost = 0;
        if (pc.outtable != 0) rplctb(&two, &done, nullptr, &count, &width, &ost);
        if (pc.outtable == 0)
          choice = 3;
        else if (mode == 3)
          choice = kList;
        else {
          choice = kLeave;
          state = 0;
          break;
        }
      } else {
        choice = result == DM_RMT_FS ? 2 : 1;
      }
    }
    if (choice == kList) {
      mn_showsub(kMenu, 0);
      // The panel is hidden while the list is up and shown again afterwards; the table choice
      // below does the same.
      pn_setvis(rmdlg.panel, 0, st);
      dm_remdlg(fkswitch, state);
      pn_setvis(rmdlg.panel, 1, st);
      if (state == 0) showmenu = true;
    } else if (choice == 1) {
      KfsSelectFs(fkswitch, state);
      // On state 5 nothing is recorded, and the top of the loop reads the new menu choice.
      // Otherwise the output table is reset to 0, so that it has to be chosen again for the new
      // file system.
      if (state != 5) {
        choice = 2;
        result |= DM_RMT_FS;
        std::strcpy(fkswitch, "0");
        pc.changed = 1;
        pc.outtable = 0;
      }
      showmenu = true;
    } else if (choice == 2) {
      int32_t status = 0;
      dm_grpdlg(1, fkswitch, state, status);
      if (state != 5) {
        pc.listmode = 3;
        pc.grpchosen = 1;
        result |= DM_RMT_GROUP;
        std::strcpy(fkswitch, "0");
        pc.changed = 1;
      }
      showmenu = true;
    } else if (choice == 3) {
      pn_setvis(rmdlg.panel, 0, st);
      int32_t one = 1, done = 0, count = 0, width = 0, ost = 0;
      rplctb(&one, &done, nullptr, &count, &width, &ost);
      pn_setvis(rmdlg.panel, 1, st);
      // Mode 0 is finished once the table dialog returns; the other modes need a table before they
      // go on to the list.
      if (mode == 0 || pc.outtable == 0) break;
      choice = kList;
      showmenu = true;
    } else {
      // A choice the menu line does not offer: the panel is left.
      break;
    }
  }
  close_panel();
}
