// Drawing units: the session's units per inch, the point tolerance that follows from
// them and the unit kind. chunit and curupi are exported; see tavrin.h.
#pragma once

#include <cstdint>

struct DRWUNITS {
  double upi;     // drawing units in one inch
  double pttol;   // point tolerance: upi x 0.0001, never below 0.0001
  double tol2;    // further tolerance (arc upgrade, parametric regeneration)
  int32_t& kind;  // 1 mm, 2 cm, 3 m, 4 feet, 5 inches; other values kept. The word is
                  // I1 of the current drawing parameters (dm_cur): one word, two names.
};
extern DRWUNITS drwunits;

// Start values: 1.0, 0.0001, 0.0001, 5.
void ut_unitstart();
// mode 2: values 1-4 of both kept parameter sets (dt_parmblk) times factor; mode 1:
// the first set copied into the second; other modes nothing.
void ut_chunitcv(const int32_t& mode, const float& factor);
