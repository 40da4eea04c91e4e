// The hard copy of the current window.
// pending: the hard-copy job (plot script start) is not built; plt_hcopy records its
// arguments and starts nothing.
#pragma once

#include <cstdint>

// (a word not read, plotter text 80, group 32, user 32, hardcopy mode, copies, model name
// 132, four words not read, status).
void plt_hcopy(const int32_t& unused, const char* plotter, const char* group, const char* user,
               const int32_t& hcmode, const int32_t& copies, const char* model,
               const int32_t* views, int32_t& status);

// The last call of plt_hcopy (calls counts them) and PHSTAT's workstation word during it.
struct PLT_HCLOG {
  int32_t calls;
  int32_t wk, hcmode, copies, wkword;
  char plotter[80], group[32], user[32], model[132];
  int32_t views[4];
};
extern PLT_HCLOG plt_hclog;
// Forgets the recorded calls.
void plt_hcstart();
