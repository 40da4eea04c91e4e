#include "plot/pltwork.h"

#include <cstring>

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
