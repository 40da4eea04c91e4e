// The back-reference list of an element (the block of header word 8) read by length and
// by places.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Used length: 0 for a relation element, no list, a block that does not lie in the used
// data array, or a list of zeros; else the places up to the last non-zero one.
int32_t el_rectbllen(const ELEM_REF& ref);
// refs[0..n-1] := (model, 0); then list places start + 1 to start + m, m = min(used - start,
// n), into refs[0..m-1].
void el_rectblget(const ELEM_REF& ref, const int32_t& n, const int32_t& start, ELEM_REF* refs);
