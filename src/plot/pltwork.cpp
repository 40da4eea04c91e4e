#include "plot/pltwork.h"

#include <cstring>
#include <string_view>

#include "base/fileunit.h"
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

void plt_rdlistsw() {
  pltwork.settingread = 1;
  char path[512];
  if (!plt_instdir("/PROFILE/plot_panel", path, sizeof path)) return;
  int32_t unit = FU_NOFILE, mode = 1, perm = 0;
  if (filopn(path, &unit, &mode, &perm) != 0) return;
  char line[SP_LINEMAX];
  char key[SP_KEYMAX], value[SP_VALMAX];
  for (;;) {
    int32_t len = 0, rs = 0;
    std::memset(line, ' ', sizeof line);
    sys_rdrec(unit, line, len, 1, rs, 3, SP_LINEMAX);
    // A line longer than its field is malformed: skipped, and reading goes on.
    if (rs == REC_TOOLONG) continue;
    if (rs != 0) break;
    int32_t klen = 0, vlen = 0, ps = 0;
    ut_setparse(1, std::string_view(line, static_cast<std::size_t>(len)), SP_KEYMAX, SP_VALMAX,
                klen, key, vlen, value, ps);
    if (ps != SP_OK || std::string_view(key, static_cast<std::size_t>(klen)) != "LIST_SWITCH")
      continue;
    const std::string_view v(value, static_cast<std::size_t>(vlen));
    if (v == "REQUESTS") plt_setlistsw(PLTW_REQLIST);
    if (v == "FIXED") plt_setlistsw(PLTW_FIXED);
  }
  sys_close(unit);
}

void plt_setlistsw(const int32_t& value) {
  if (value == PLTW_REQLIST || value == PLTW_FIXED) pltwork.listswitch = value;
}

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
