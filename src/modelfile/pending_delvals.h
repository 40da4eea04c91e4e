// Removal of value slots from an element's data block.
// pending: the value services of model files are not built; el_delvals is the least that the
// loop writers of area fills need.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Removes n value slots at the 0-based value index (twice as many words in a double-precision
// element); the later words move down and the block shrinks (its freed tail becomes a free
// block). Nothing happens when the slots do not lie within the block.
void el_delvals(const ELEM_REF& e, const int32_t& n, const int32_t& index);
