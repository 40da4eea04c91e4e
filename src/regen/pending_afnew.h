// Creation of area fills and the writing of their boundary loops, as the rebuild of
// area-fill boundaries uses them.
// pending: the area-fill services of associative regeneration are not built. af_newfill
// makes the area fill and its fill element from the given values only (no hatch or pattern
// part); af_updrecs appends a loop, its nesting level counted from the loops before it.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1: a new area fill (type 3025) in the current model with a fill element (type 2010)
// of no loops whose values are taken from rec (8 integers) and values (values 5 to 10), as
// el_fillgeom gives them; fill is the area fill it stands for. Status 1 for another mode,
// else that of the creation (nothing is left behind).
void af_newfill(const int32_t& mode, const ELEM_REF& fill, const int32_t* rec, const double* values,
                ELEM_REF& created, int32_t& status);
// Writes boundary loop number loop (1-based, the next one) of the area fill from count
// values (x, y pairs): header (length in the low half, nesting level in the high half),
// then the points. Status 1 for a loop that is not the next one, a count that is not even or
// no fill element; 2 at 255 loops; else the status of the growth.
void af_updrecs(const ELEM_REF& fill, const int32_t& loop, const int32_t& count,
                const double* values, int32_t& status);

// Test switch: a status other than 0 makes the next call of af_newfill (newfail) or of
// af_updrecs (updfail) report it and do nothing; the switch then returns to 0.
extern int32_t af_newfail, af_updfail;
