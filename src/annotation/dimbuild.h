// Rebuilding a dimension around its moved value text: the dimension's description is
// built again with the text at the new point (a type 3016 text outside the measured
// extent gets a leader and an extension of the dimension line), the new pieces take the
// attributes of the old ones and the result is merged into the old element, which keeps
// its reference, relations and back references.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// mode 2 or -2: a negative mode builds without the acceptance before it and draws
// nothing; mode 1 builds and draws as mode 2 but leaves a radius or diameter of types
// 3015, 3020 and 3022 its own point on the radius line (magnitude 2 moves it to the new
// point); textpoint the new text point P (two doubles; the datum kinds of types 3015 and
// 3020 replace it by its foot on the first witness line); oldpoint receives the text point
// of the description before the move. Status 0; 9 the geometry is not possible; else the
// status of the step that failed. On every failure the old dimension stays as it was, its
// value text a component of it, its override (sub-record 105) and the model's size count
// unchanged.
void dim_build(const int32_t& mode, const ELEM_REF& dim, double* textpoint, double* oldpoint,
               int32_t& status);
