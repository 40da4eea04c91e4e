// The text string of a text-bearing element, as the model copy reads it.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The text of a text-bearing element (0-ended; room TXT_TEXTMAX + 1 units), len its unit
// count; 0 and the empty text when it has none.
void mf_txtstring(const ELEM_REF& ref, TEXT16* text, int32_t& len);
