// A dimension read back into its description DIM_DESC: what dim_loaddesc needs to build
// the dimension again, and what the terminator check of the fitting reads.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Room of a description read here: the eleven slots any kind fills and one spare.
constexpr int32_t DIM_DESCLEN = 12;

// type and kind: the dimension's type and subtype (kind 100000, desc untouched, for an
// element that is no dimension). desc (room DIM_DESCLEN doubles, slot k at desc[k - 1]):
// 1-2 the value text's position (0, 0 without one), 3 the measured value (sub-record 100),
// then by kind: linear and datum kinds 4-5 point A, 6-7 point B, 8-9 the dimension line's
// unit normal; Angle 4-5 and 6-7 a point on each line, 8-9 the lines' angles, 10-11 the
// angles of their normals; Curve 4-5, 6-7 the ends, 8-9 the centre; Spline 4-5, 6-7 the
// ends, 8 the measured curve's reference (two words); Chamfer 4-5 the middle of the
// dimension line, 6-7 its unit normal; Radius and Diameter the centre in 6-7 (sub-record
// 103) and the radius in 8. Slots a kind does not fill are 0.
void mf_upg_dim(const ELEM_REF& dim, int32_t& type, int32_t& kind, double* desc);
