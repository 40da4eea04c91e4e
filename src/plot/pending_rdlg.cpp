// pending: see pending_rdlg.h.
#include "plot/pending_rdlg.h"

#include <cstring>

PLT_RDLGTRACE plt_rdlgtrace;

void plt_rdlgstart() {
  std::memset(&plt_rdlgtrace, 0, sizeof plt_rdlgtrace);
}

// Counts the call and leaves the menu, item, page and word as they came.
void plt_rdlgmenu(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& status) {
  ++plt_rdlgtrace.menus;
  status = 0;
}

void plt_rdlgpick(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& status) {
  ++plt_rdlgtrace.picks;
  status = 0;
}

void rplyn(int32_t&, int32_t&, int32_t& status) {
  ++plt_rdlgtrace.confirms;
  status = 0;
}

void rplsrl() {
  ++plt_rdlgtrace.srl;
}

// schmode holds the last mode only, so schcalls is what tells a call with mode 0 from no call.
void rplsch(const int32_t& mode) {
  plt_rdlgtrace.schmode = mode;
  ++plt_rdlgtrace.schcalls;
}
