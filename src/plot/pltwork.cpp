/*
 * Holds the plot panel's one work area and gives it its values at two levels. plt_workstart sets
 * the whole area for the session, while plt_worklist resets the collecting state before a request
 * list run. The list switch comes from the set-up file through take_listsw, and plt_setlistsw
 * filters what may be stored.
 */
#include "plot/pltwork.h"

#include <cstring>
#include <string_view>

#include "plot/pltstatus.h"
#include "session/setupfile.h"

PLTWORK pltwork;

void plt_workstart() {
  std::memset(&pltwork, 0, sizeof pltwork);
  std::memset(pltwork.comment, ' ', sizeof pltwork.comment);
  std::memset(pltwork.ofile, ' ', sizeof pltwork.ofile);
  std::memset(pltwork.saved, ' ', sizeof pltwork.saved);
  std::memset(pltwork.plotter, ' ', sizeof pltwork.plotter);
  for (auto& s : pltwork.slots) std::memset(s, ' ', sizeof s);
  pltwork.copies = 1;
  pltwork.kind = 1;
  pltwork.cmode = 2;
  pltwork.listswitch = PLTW_FIXED;
  pltwork.settingread = 0;
}

namespace {

void take_listsw(std::string_view key, std::string_view value) {
  if (key != "LIST_SWITCH") return;
  if (value == "REQUESTS") plt_setlistsw(PLTW_REQLIST);
  if (value == "FIXED") plt_setlistsw(PLTW_FIXED);
}

}  // namespace

void plt_rdlistsw() {
  // Marked before the file is looked for, so a missing file is not searched for again at the next
  // run.
  pltwork.settingread = 1;
  char path[512];
  if (plt_instdir("/PROFILE/plot_panel", path, sizeof path)) ut_setupread(path, take_listsw);
}

void plt_setlistsw(const int32_t& value) {
  if (value == PLTW_REQLIST || value == PLTW_FIXED) pltwork.listswitch = value;
}

// The list switch, settingread, the plotter, group and format texts, the slots and the placement
// values are left as they stand.
void plt_worklist() {
  PLTWORK& w = pltwork;
  w.copies = 1;
  w.obatch = 0;
  std::memset(w.ofile, ' ', sizeof w.ofile);
  w.nnamed = 0;
  w.onamed = 0;
  w.kind = 1;
  w.cmode = 2;
  std::memset(w.comment, ' ', sizeof w.comment);
  w.noverlays = 0;
  w.ncopies = 0;
  w.ocopies = 0;
  w.ocount = 0;
  std::memset(w.rows, 0, sizeof w.rows);
  std::memset(w.saved, ' ', sizeof w.saved);
  std::memset(w.listed, 0, sizeof w.listed);
  w.placed = 0;
}
