// The rebuilding of a dimension at a moved text that the model-file code calls.
// pending: the rebuilding of a dimension at a moved text is not built; dim_build counts
// its calls and changes nothing. The degree symbol is kept here until the drawing
// parameters give it its word.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

extern uint16_t drw_degsym;   // the degree symbol of angle texts, U+00B0
extern int32_t dim_calls[3];  // (unused), build, (unused)
// Start values of the above.
void dim_stubstart();

void dim_build(const int32_t& mode, const ELEM_REF& d, const double* place, int32_t& status);
