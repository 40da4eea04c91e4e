// Dimension services that the text exchange of a dimension's two texts calls: the format
// words of sub-record 102.
// pending: the dimension element subsystem is not built; dim_getrelw reads the two words
// of sub-record 102 directly.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The two words of sub-record 102 of that sub-code: a = word 0 bits 16-31, b = word 0 bits
// 0-15 (signed), c = word 1 bits 16-31, d = word 1 bits 8-15, e = word 1 bits 0-7. Status
// 0, 1 no such sub-record, 3 bad arguments; on a non-zero status the outputs keep their
// values.
void dim_getrelw(const ELEM_REF& dim, const int32_t& sub, int32_t& a, int32_t& b, int32_t& c,
                 int32_t& d, int32_t& e, int32_t& status);
