// Geometry routines of the angle, curve, spline and chamfer kinds of a dimension, with the
// arguments of the other kind routines (annotation/dimgeom.h).
// pending: the angle, curve, spline and chamfer dimension geometry is not built; each
// routine makes nothing and reports 9 (no count, no components).
#pragma once

#include <cstdint>

#include "annotation/dimgeom.h"

void dim_kangle(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status);
void dim_kcurve(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                int32_t& status);
void dim_kspline(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                 int32_t& status);
void dim_kchamfer(const double* desc, int32_t& count, ELEM_REF* comps, DIM_TXREC& txrec,
                  int32_t& status);
