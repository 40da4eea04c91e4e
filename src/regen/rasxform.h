// Rotation, resampling and copy of raster image elements (type 2050) through the companion
// image library. Data words: 0 x of the left edge, 1 y of the top edge (floats), 2 height,
// 3 width in pixels, 5 resolution (pixels per inch, float), 6 the image handle block.
// Extents in model units are pixels / resolution x the units per inch.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Library function codes of ordinal 1 used here.
constexpr int32_t RAS_LIB_ROTATE = 64;
constexpr int32_t RAS_LIB_PREP1 = 37;
constexpr int32_t RAS_LIB_PREP2 = 25;
constexpr int32_t RAS_LIB_PREP3 = 17;
constexpr int32_t RAS_LIB_RESAMPLE = 21;

// Rotates the image of e by angle (radians) about pivot (2 floats), keeping its centre
// where the rotation takes it; words 2 and 3 take the turned image's pixel sizes and the
// sub-type becomes 4. cur receives e (the current raster element). mode and x are unused.
// Status: the library's non-zero result (nothing changed), else that of storing the image.
void ras_xfrotate(const int32_t& mode, const ELEM_REF& e, const float* pivot,
                  const double& angle, ELEM_REF& cur, int32_t& x, int32_t& status);
// Resamples the image of e by sx, sy with reference point (px, py); the corner becomes
// ((x0 - (1 - sx) dx) / sx, (y0 - (1 - sy) dy) / sy), d = centre - reference point. Status:
// the first failing library result (words unchanged), else that of storing the image.
void ras_xfscale(const int32_t& mode, const ELEM_REF& e, const float& sx, const float& sy,
                 const float& px, const float& py, ELEM_REF& cur, int32_t& x, int32_t& status);
// ras_xfscale by k in both directions about the reference point (width / 2, -height / 2)
// (model units), which leaves the stored corner as it is: a placement mapping of the corner
// that multiplies by k then puts the resampled image where it maps the original one.
void ras_xfscalecorner(const ELEM_REF& e, const float& k, ELEM_REF& cur, int32_t& status);
// A new raster element in the current model showing a copy of src's image (displayed
// when show is not 0). x is set to 0. A failure is shown through tx_gtxerr.
void ras_copy(const int32_t& show, const ELEM_REF& src, ELEM_REF& dst, int32_t& x,
              int32_t& status);

// Second names under which the open-time element conversion calls the rotation (about
// (cx, cy)) and the resampling by factor in both directions.
void pa_textcomp(const ELEM_REF& e, const double& cx, const double& cy, const double& angle,
                 int32_t& status);
void pa_textcomp2(const ELEM_REF& e, const double& factor, int32_t& status);
