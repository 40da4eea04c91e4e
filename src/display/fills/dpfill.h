// Display of fill elements (type 2010): boundary loops as fill area sets with their holes,
// interior style and colour and an optional edge; closed outlines in a nested draw.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Most points and loops of one fill area set.
constexpr int32_t DP_FILLPTS = 8000;
constexpr int32_t DP_FILLLOOPS = 3200;

void dp_drwfill(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl);
