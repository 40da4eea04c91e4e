// The refit of a dimension to a change of its model's rotation angle.
// pending: the data translation import's dimension refit is not built. This stand-in
// turns the value text's direction by the change of angle, gives it the reading angle of
// its type and kind, rebuilds the dimension at its text point (dim_build mode -2) and gives
// it its display state back; the extension lines of radius and diameter leaders are not
// recomputed. It counts its calls and keeps the last arguments.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct DT_SETTRANS_CALLS {
  int32_t count;
  ELEM_REF dim;
  double oldangle, newangle;
};
extern DT_SETTRANS_CALLS dt_settranscalls;

// oldangle, newangle in radians (the same value twice refits in place). Status 0, or 1
// when any step failed.
void dt_settrans(const ELEM_REF& dim, const double& oldangle, const double& newangle,
                 int32_t& status);
