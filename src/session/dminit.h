// Reset of the current drawing parameters (dm_cur) from their defaults (dm_def), and the
// key-in line and input start values of the graphics-window and event area.
#pragma once

#include <cstdint>

#include "tavrin.h"  // dminit

// The scale that multiplies real entry 15 whenever it is reset: the units per inch.
double dm_scale();

// Key-in line layout and input words (start values by bd_evwin).
struct EV_KEYIN {
  float layout[22];  // key-in line layout
  int32_t word;      // key-in line word
  float extra;       // 0.8
  int32_t input1;
  int32_t input2;
  int32_t textmode;  // 1 or 2 (profile tag 47)
  int32_t input3;
};
extern EV_KEYIN ev_keyin;
// Start values of ev_keyin (part of bd_evwin).
void ev_keyinstart();
