// The image of a type-2050 subtype-4 element made available in the companion library through
// the temporary raster file: its handle block with its height, width and scale.
// pending: the temporary raster file is not built; ras_tmpwrite fails (status 1) and makes
// no image, so such an element is not drawn.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void ras_tmpwrite(const ELEM_REF& e, int32_t& h, int32_t& w, float& s, int32_t& image,
                  int32_t& status);
