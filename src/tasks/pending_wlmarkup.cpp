/*
 * Copies a choice of 1 or 2 into both wl_state and wl_opts; other values change nothing.
 */
#include "tasks/pending_wlmarkup.h"

#include "tasks/wlmodes.h"

void wl_show(const int32_t& k) {
  if (k != 1 && k != 2) return;
  wl_state.shown = k;
  wl_opts.dispchoice = k;
}

void wl_dispatch(const int32_t& /*k*/) {}
