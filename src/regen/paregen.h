// Regeneration of parametric patterns (type 2005): the named values are read again, the
// construction points and lines moved to the new layout, the previous copies swept from the
// pattern view and the rows or rings of copies made again from the source element. A
// pattern whose records or values are incomplete is deleted with all that belongs to it.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The pattern of the element's name. Status of the name's read, else as pa_regenall.
void pa_regenent(const ELEM_REF& e, int32_t& status);
// Regenerates the pattern named name (native text). Status 0; 201 no element has the name;
// 1 the pattern was incomplete (and has been deleted), or no source element is left in its
// view (nothing is copied then); -1 / -3 a copy or position point could not be made (the
// copies made so far stay).
void pa_regenall(const char* name, int32_t& status);
// Deletes a pattern element with its linked elements, attached dimensions, construction
// elements and pattern view. Status of the last deletion (1 when the view was already gone).
void pa_discard(const ELEM_REF& pattern, int32_t& status);

// The single-precision full turn that the rotation of a pattern copy folds its angle by.
constexpr double PA_FULLTURN = static_cast<double>(6.2831855f);
