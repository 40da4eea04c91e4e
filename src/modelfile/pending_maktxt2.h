// Text creation under the entry that the model-file code calls.
// pending: the text generator's second entry of the model-file services; until the text
// services build it, plain texts (type 1002) are made through maktxt and other kinds are
// refused.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// A text element of the descriptor's type and subtype (desc[0], desc[1]) at position with
// the attributes and the zero-ended text, in the current model and view. Status 0; 12 for
// a type other than 1002 or a mode outside 0 to 3; else the generator's.
void maktxt2(const int32_t& mode, const int32_t* desc, const double* position, const int32_t* attr,
             const int32_t& unused, const TEXT16* text, ELEM_REF& out, int32_t& status);
