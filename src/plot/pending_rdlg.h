// The plot request list's routines that the remote model list of data management installs
// or calls: its menu-choice and pick routines, the confirmation form of function key 32,
// the request list mode from the plot request kind, and the request directory scan.
// pending: plotting's remote model dialog and host request list (these record their calls
// and do nothing more until plotting builds them)
#pragma once

#include <cstdint>

struct PLT_RDLGTRACE {
  int32_t menus;     // plt_rdlgmenu calls
  int32_t picks;     // plt_rdlgpick calls
  int32_t confirms;  // rplyn calls
  int32_t srl;       // rplsrl calls
  int32_t schmode;   // mode of the last rplsch call (0 none)
  int32_t schcalls;
};
extern PLT_RDLGTRACE plt_rdlgtrace;
void plt_rdlgstart();

// Menu-choice routine of the remote model list: status 0 keeps the list.
void plt_rdlgmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// Pick routine of the remote model list: status 0 keeps the list.
void plt_rdlgpick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
// The confirmation form, function key 32 inside the list: status 0.
void rplyn(int32_t& page, int32_t& word, int32_t& status);
// The request list mode from the plot request kind.
void rplsrl();
// Scans the plot request directory for the request list.
void rplsch(const int32_t& mode);
