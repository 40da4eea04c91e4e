// Helpers of the import's dimension pass: the walk over the model's elements of one type,
// and the check whether a dimension's extension lines meet the ends of a dimension line
// drawn in two pieces.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The next element of the type (any subtype) after `after` (offset 0: from the start) in
// the current selection context; offset 0 at the end.
void dt_nexttype(const int32_t& type, const ELEM_REF& after, ELEM_REF& next);
// result 1 when the point where extension line 1 meets piece 1 is at none of the pieces'
// ends, 2 when that point is at an end but the one of extension line 2 and piece 2 is not,
// 0 otherwise. With one piece absent (offset 0) both lines meet the present one, and the
// absent piece's ends count as (0, 0). Status non-zero (result 0) when two lines do not
// meet.
void dt_dimextchk(const ELEM_REF& dim, const ELEM_REF& ext1, const ELEM_REF& ext2,
                  const ELEM_REF& piece1, const ELEM_REF& piece2, int32_t& result,
                  int32_t& status);
