// pending: the least of the parametric services that the model-file code calls: symbol
// instances made by kind (kinds 0, 1 and 10 give a type-2002 element of that subtype with
// its placement; the symbol-table look-up by name is not built) and the look-up of a named
// value among the current model's named-value notes (no expressions are evaluated).
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Status 0, 12 another kind, or that of creation.
void pa_symload2(const int32_t& kind, const int32_t& deflt, const char* name,
                 const double* placement, ELEM_REF& e, int32_t& status);
// Status 0 with the note's value when a note of the current model has the name; 201 none.
void pa_evalexpr(const TEXT16* name, double& value, int32_t& status);
