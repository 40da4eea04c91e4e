// Reversing a member line of a dimension in the model: the same line, running the other way.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Values (nx, ny, d, t1, t2) become (-nx, -ny, -d, -t2, -t1) and the two end marks change
// places. Status 1 when the reference is empty, else 0.
void dt_revline(const ELEM_REF& line, int32_t& status);
