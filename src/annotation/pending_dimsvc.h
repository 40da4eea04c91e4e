// Dimension services that the text exchange of a dimension's two texts calls: the format
// words of sub-record 102 and the rewrite of a text-bearing element.
// pending: modtxt rewrites plain text elements (type 1002) only; the annotation groups
// (3018) and frame texts (3014/2) with their geometry members, and the model rotation
// added back to the text angle, are not built (status 3 for them).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The two words of sub-record 102 of that sub-code: a = word 0 bits 16-31, b = word 0 bits
// 0-15 (signed), c = word 1 bits 16-31, d = word 1 bits 8-15, e = word 1 bits 0-7. Status
// 0, 1 no such sub-record, 3 bad arguments; on a non-zero status the outputs keep their
// values.
void dim_getrelw(const ELEM_REF& dim, const int32_t& sub, int32_t& a, int32_t& b, int32_t& c,
                 int32_t& d, int32_t& e, int32_t& status);
// Rewrites a text element: mode 0 point, attributes and text; 1 the point (points[0..1]);
// 2 the attributes (the 14-word record); 3 the text (0-terminated); 4-6 as 0-2. types: the
// type and subtype the caller has for the element. Status 0; 1 a bad mode; 3 the element
// carries no text; else that of the rewrite.
void modtxt(const int32_t& mode, const ELEM_REF& e, const int32_t* types, const double* points,
            const int32_t* attr, const TEXT16* text, int32_t& status);
