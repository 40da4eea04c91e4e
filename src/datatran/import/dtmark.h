// The converted-element mark of the import: a transfer element from which a model element
// was made becomes a filler of its own length whose first data word holds the model
// element's offset; and the first two data words of an element as four 16-bit halves.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dt_markdone(const int32_t& pos, const ELEM_REF& ref);
// a, b: bits 16-31 and 0-15 of data word 1; c, d: those of data word 2; each 0 to 65535.
void dt_gethalves(const int32_t& pos, int32_t& a, int32_t& b, int32_t& c, int32_t& d);
