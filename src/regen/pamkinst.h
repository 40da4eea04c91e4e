// The instance builder of parametric elements: the work copy of a parametric reference's
// curve that mode -1 gives (the one mode its callers use).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The instance element of a parametric reference. Mode -1: a work element holding a copy of
// the reference's curve record (the same element type and sub-type, knots, points and
// parameter range), which the caller deletes when done. work is not written. Status 0; 1
// another mode, or a reference that holds no sound curve record (inst offset 0); otherwise
// the creation's status (inst offset 0).
void pa_mkinst(const int32_t& mode, const ELEM_REF& ref, int32_t* work, ELEM_REF& inst,
               int32_t& status);
