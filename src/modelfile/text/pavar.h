// The named values of the model files (notes that show a name and its value): setting a
// value. The expression record (300/0) of a named value is left as it is; what depends on
// the value is recomputed by its own callers.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Stores value in a named value (a note: text element 1002 of subtype 50, 51 or 52) when it
// differs from its value record (100/0), and rewrites the note's text from its name and
// the value; an equal value changes nothing. Status 0; 103 another element; else that of
// the store or the text rewrite.
void pa_setvar(const ELEM_REF& note, const double& value, int32_t& status);
