// Redrawing by model, as far as the element store uses it.
// pending: display generation is not built; mode 2 draws nothing and reports success,
// every other mode reports status 1.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 2: redraws the elements of ref's model that the element reference list holds.
// A status of 3 or more reports a failed redraw.
void dp_redrawm(const int32_t& mode, const ELEM_REF& ref, int32_t& status);
