// Value insertion into an element's data block, as the geometry task grows the value
// member of a curve container.
// pending: the data translation import (subsystem 20) that owns this routine is not built;
// this is its insertion step alone, over the element store.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Inserts count values after the first position values of the element (-1: at the end),
// shifting the later ones. Status 1 for a position beyond the value count, below -1, or a
// negative count; otherwise that of the growth.
void dt_elemsel(const ELEM_REF& e, const int32_t& count, const int32_t& position,
                const double* values, int32_t& status);
