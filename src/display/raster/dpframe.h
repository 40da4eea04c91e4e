// Frames of raster elements (type 2050) without an image: the element's extent as a dashed
// rectangle in colour index 3, and the erase of its structure entries.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dp_drw2050b(const ELEM_REF& elref, int32_t& drawn, const int32_t& action);
