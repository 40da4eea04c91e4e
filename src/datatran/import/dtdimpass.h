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
                  const ELEM_REF& piece1, const ELEM_REF& piece2, int32_t& result, int32_t& status);
// Lists every element of the type (any subtype) of the current selection context in the
// element reference list, which is emptied first. Status 0, or that of the first addition
// that failed (the list then holds those before it).
void dt_listtype(const int32_t& type, int32_t& status);
// The dimension pass of the import, run once after every record is converted: the
// dimensions of types 3016, 3022 and 3021 are rebuilt by the dimension builder keeping the
// host's extension lines, two-piece dimension lines, radius text sides and display states;
// curve dimensions get text angle 0; linear dimensions of types 3015 and 3020 record a
// missed extension line, and their horizontal and vertical datums get new extension
// lines. A dimension that cannot be rebuilt is deleted and named in the report. Status 0,
// 100 when a dimension was deleted, -1 when the pass stopped (what was rebuilt stays).
// The selection context is the caller's again on return.
void dt_indims(int32_t& status);
// Corrects the side of a mirrored radius or diameter text after its rebuild: point is
// (stored text x, centre y), centre the imported centre (input and output). A text that is
// off the first dimension-line piece goes to the foot of the point on part 8 and the
// dimension is regenerated; otherwise the dimension is rebuilt at the point put onto that
// piece. Status 9 when the point cannot be put on it, else 0.
void dt_dimradtext(const ELEM_REF& dim, double* point, double* centre, int32_t& status);
