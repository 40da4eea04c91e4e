// Walking a length along a conic from a segment position.
// pending: the dimension subsystem's curve walk is not built; dim_curvpar reports that the
// chain ends (status 1) and leaves the position as given.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Walks length along curve from (kstart, tstart), forward (dir 1) or backward (-1), around
// the end only when wrap is 1; status 0 found, 1 the chain ends first.
void dim_curvpar(const int32_t& dir, const ELEM_REF& curve, const double& length,
                 const int32_t& kstart, const double& tstart, const int32_t& wrap, int32_t& kout,
                 double& tout, int32_t& status);
