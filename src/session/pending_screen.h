// Words of start-up and the input code that the graphics interface sets or reads: the
// last-index words of the pop-up groups, the function-key box and the profile's
// colour-model name.
// The profile reader sets the colour-model words (profile tags 36 and 58).
#pragma once

#include <cstdint>

#include "session/fkbox.h"  // fk_drawbox

// The last used record index of pop-up groups 1, 2 and 3 (start values 0, 10, 25 from
// the text-attribute step).
extern int32_t ev_popwords[3];

// Calls of fk_drawbox since the start values (any mode).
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
