// Words of start-up and the input code that the graphics interface sets or reads: the
// pop-up words, the function-key box and the profile's colour-model name.
// The profile reader sets the colour-model words (profile tags 36 and 58).
// pending: the input code is not built; these are its words and a function-key box that
// only counts its calls.
#pragma once

#include <cstdint>

// The three pop-up words (the second is the pop-up table's count word).
extern int32_t ev_popwords[3];

// Displays the function-key box; here only counted.
void fk_drawbox(const int32_t& mode);
extern int32_t fk_drawboxcalls;

// The profile's colour-model name (256 characters, blank-padded) and the switch that asks
// for the colour table at start-up.
struct PF_COLRMODEL {
  char name[256];
  int32_t ask;
};
extern PF_COLRMODEL pf_colrmodel;

// Start values: pop-up words 0, 10 (no pop-up shown), 0; blank name, switch 0, no calls.
void ev_screenstart();
