// Rebuilding a dimension of one kind from the elements it measures, with the dimension
// already loaded into DIMCA: the members measure again in the view the elements lie in,
// compute the new direction and position point, fill a description and hand it to the
// recompute, which makes a new dimension beside the old one.
//
// Arguments common to the family: callmode 2 (regeneration: the measured element's view
// and placement record are made current for the rebuild and restored afterwards) or 1
// (the new dimension is linked to its measured elements); the measured elements; third a
// placement record (type 2000) counted when thirdflag is 1; end1, end2 the end selectors
// of sub-record 34010; newdim receives the new dimension (none on a failure). Status 0
// rebuilt; 2 a measurement failed or the measured element is of the wrong type (nothing
// made); else the recompute's (nothing left of the new dimension).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Linear kinds: mode 3 parallel, horizontal, vertical and normal (along DIMCA's dir);
// 4 horizontal and 5 vertical datum; 1 and 2 along the view's horizontal and vertical.
void dim_reglinear(const int32_t& mode, const int32_t& callmode, const ELEM_REF& first,
                   const ELEM_REF& second, const ELEM_REF& third, const int32_t& end1,
                   const int32_t& end2, const int32_t& thirdflag, ELEM_REF& newdim,
                   int32_t& status);
// Angle between two lines (kind 8).
void dim_regangle(const int32_t& callmode, const ELEM_REF& first, const ELEM_REF& second,
                  const ELEM_REF& third, const int32_t& end1, const int32_t& end2,
                  const int32_t& thirdflag, ELEM_REF& newdim, int32_t& status);
// Radius (mode 1) or diameter (mode 2) of an arc.
void dim_regradial(const int32_t& mode, const int32_t& callmode, const ELEM_REF& arc,
                   const ELEM_REF& third, const int32_t& end1, const int32_t& thirdflag,
                   ELEM_REF& newdim, int32_t& status);
// Length of a conic piece (type 12) or an arc (kinds 11 and 12).
void dim_regcurve(const int32_t& callmode, const ELEM_REF& curve, const ELEM_REF& third,
                  const int32_t& end1, const int32_t& thirdflag, ELEM_REF& newdim,
                  int32_t& status);
// Chamfer size of a line (kind 13).
void dim_regchamf(const int32_t& callmode, const ELEM_REF& line, const ELEM_REF& third,
                  const int32_t& end1, const int32_t& thirdflag, ELEM_REF& newdim,
                  int32_t& status);
