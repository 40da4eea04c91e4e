// The two kept data-translation parameter sets (14 words each; words 1-4 are 32-bit
// reals that scale with the drawing units).
// pending: the rest of the data-translation block (DTCOM) and the real start values of
// the parameter sets; only the keeping and copying of the two sets is here.
#pragma once

#include <cstdint>

constexpr int32_t DT_PARMWORDS = 14;

struct DT_PARMS {
  int32_t set1[DT_PARMWORDS];
  int32_t set2[DT_PARMWORDS];
};
extern DT_PARMS dt_parms;

// Start values of both sets (all zero).
void bd_dtparm();
// mode 0 block -> second set, 3 block -> first set, 1 first set -> block, 2 second set
// -> block; result 0, or 1 for any other mode (nothing done).
int32_t dt_parmblk(const int32_t& mode, int32_t* block);
