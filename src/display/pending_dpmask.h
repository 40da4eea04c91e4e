// pending: the masked primitives of area-fill masking; until masking is built these draw
// unmasked (polylines through dp_plfont, loop sets as one fill area set) and report no mask.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dp_plmask(const ELEM_REF& elem, const int32_t& n, const float* x, const float* y,
               const float& width);
void dp_fasmask(const ELEM_REF& elem, const int32_t& nloops, const int32_t* counts, const float* x,
                const float* y);
int32_t dp_circmask(const ELEM_REF& elem, const float& cx, const float& cy, const float& r);
