// Multi-window mode with two session slots whose main windows a and b show the models of
// the scope keys 5 and 6; window a is current.
#pragma once

#include <cstdint>

#include "graphics/bd_graphics.h"
#include "graphics/wm.h"

inline void two_slots(int32_t a, int32_t b) {
  phstat.ses_multi = 1;
  phstat.ses_nslots = 2;
  phstat.ses_slot[0][0] = a;
  phstat.ses_slot[1][0] = b;
  phstat.ses_slot[0][1] = 5;
  phstat.ses_slot[1][1] = 6;
  int32_t st = 0;
  WMACTWDO(a, st);
}
