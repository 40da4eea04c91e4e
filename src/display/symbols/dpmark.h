// Instance elements (type 2002) shown by marks of their own: the cross and the triangle as
// polylines, the delta symbol as one shared structure executed under each placement; every
// other instance goes to the symbol instance display.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dp_drw2002(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl);
void srdlta(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
// Builds the delta symbol structure from five arcs (centre x, centre y, radius, start and
// end angle) and its base line.
void dp_mkdelta(const double arcs[5][5]);
// The delta symbol's arcs.
extern const double dp_deltaarcs[5][5];
// Start values: the delta symbol's id not taken yet.
void dp_markstart();
