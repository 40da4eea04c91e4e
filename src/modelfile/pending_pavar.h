// pending: the named-value services of the model files; only the store of a named value's
// number is built (its expression record 300/0 is left as it is, and nothing that depends
// on the value is recomputed).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Stores value in a named value (a note: text element 1002 of subtype 50, 51 or 52) when it
// differs from its value record (100/0), and rewrites the note's text from its name and
// the value; an equal value changes nothing. Status 0; 103 another element; else that of
// the store or the text rewrite.
void pa_setvar(const ELEM_REF& note, const double& value, int32_t& status);
