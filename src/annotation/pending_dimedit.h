// Component editing of a dimension that the text loading needs: the angular place of a
// radial leader on its measured arc.
// pending: the dimension component editing helpers are not built; dim_radfrac leaves
// frac at 0.5 and reports 1.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The place of dim's radial leader on the measured arc as a fraction of the arc. Status 0,
// or 1 when it cannot be found (frac 0.5).
void dim_radfrac(const ELEM_REF& dim, const ELEM_REF& measured, double& frac, int32_t& status);
