// Reads of associative regeneration that the extents use.
// pending: the fill and raster services of associative regeneration are not built; these
// read the element's values directly.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The value index at which boundary k (1-based) of a type-2010 element starts: the
// boundaries follow one another from index 10, each beginning with its length word (the
// lower 16 bits, signed, count the boundary's values with that word). Status 1 for another
// type, 2 when boundary k does not lie within the element's values.
void af_bndstart(const ELEM_REF& e, const int32_t& k, int32_t& start, int32_t& status);
// Operation 0 (read) of the fill-record service: boundary loop k (1-based) of an area fill
// (type 3025) or fill element (type 2010) as x, y doubles alternately, at most max values;
// count := the loop's full value count (twice its points), second := the loop header's upper
// half (0 for a loop that starts a fill area set). The loop is bounded by the element's
// values. Status 1 for another operation or kind, 2 when loop k does not exist.
void af_setfill(const int32_t& op, const ELEM_REF& e, const int32_t& k, const int32_t& max,
                double* values, int32_t& count, int32_t& second, int32_t& status);
