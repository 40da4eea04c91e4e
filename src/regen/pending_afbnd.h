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
// n integer words from index i, as el_getints; status 1 when i + n exceeds 6 or the
// element has fewer values.
void el_getvals6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* out,
                 int32_t& status);
