// View representations with the library's extended view attributes (background, border,
// activity), their inquiry, the exported world <-> normalised conversion cvtwc, and the
// 4 x 4 matrix inverse these conversions use.
#pragma once

#include <cstdint>

#include "graphics/giphigs.h"

// 2-D view: orientation and mapping 3 x 3, clip limits x min, x max, y min, y max. The two
// colours are system colour indexes. Afterwards the workstation is in modification mode 0.
void gi_setvwrep(const int32_t& wkid, const int32_t& viewi, const GiMx3 orient, const GiMx3 map,
                 const float clip[4], const int32_t& clipind, const int32_t& bgflag,
                 const int32_t& bgcol, const int32_t& bdflag, const int32_t& bdcol,
                 const int32_t& active);
// 3-D view; afterwards the workstation is in modification mode 2 (quick update).
void gi_setvwrep3(const int32_t& wkid, const int32_t& viewi, const GiMx4 orient, const GiMx4 map,
                  const float clip[6], const int32_t& xyclip, const int32_t& bclip,
                  const int32_t& fclip, const int32_t& bgflag, const int32_t& bgcol,
                  const int32_t& bdflag, const int32_t& bdcol, const int32_t& active);
// The view representation (type 0 as set, 1 realized) with its extended attributes; the
// colours come back as system colour indexes, the background flag as 1 or 0.
void gi_qviewrep(const int32_t& wkid, const int32_t& viewi, const int32_t& type, int32_t& err,
                 int32_t& vwupd, GiMx4 orient, GiMx4 map, float clip[6], int32_t& xyclip,
                 int32_t& bclip, int32_t& fclip, int32_t& bgflag, int32_t& bgcol, int32_t& bdflag,
                 int32_t& bdcol, int32_t& active);
// Inverse of a 4 x 4 matrix by Crout's LU decomposition with scaled partial pivoting. A
// matrix with an all-zero row gives the identity (no inverse).
void gi_bldvwmx(const GiMx4 matrix, GiMx4 inverse);
