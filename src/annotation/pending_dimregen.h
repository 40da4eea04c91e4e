// Regeneration of a dimension after the geometry it measures changed.
// pending: the dimension regeneration is not built: dim_regen records its calls and
// reports success.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mdtab.h"

void dim_regen(const ELEM_REF& e, int32_t& status);
extern std::vector<ELEM_REF> dim_regencalls;
