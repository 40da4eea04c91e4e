// Dimension services of the text loading and the rebuilding at a moved text that the
// model-file code calls.
// pending: the dimension text loading and the rebuilding at a moved text are not built.
// dim_loadtext fills the kind, the type and the format fields of the work area from
// the header and sub-records 102/0 and 102/1 and leaves the tolerance values and texts,
// the prefix and the suffixes as the caller set them; dim_build counts its calls and
// changes nothing. The degree symbol is kept here until the drawing parameters give it
// its word.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

extern uint16_t drw_degsym;   // the degree symbol of angle texts, U+00B0
extern int32_t dim_calls[3];  // (unused), build, loadtext
// Start values of the above.
void dim_stubstart();

void dim_loadtext(const ELEM_REF& d, int32_t& status);
void dim_build(const int32_t& mode, const ELEM_REF& d, const double* place, int32_t& status);
