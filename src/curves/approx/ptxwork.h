// The point of a spline curve nearest to a point, on the whole curve or a parameter range,
// through the kernel's span-by-span search (splptx.h).
#pragma once

#include <cstdint>

// kind 1 / 11 / -1 the whole curve, 2 / 12 / -2 the range a .. b; kinds 11 and 12 want one
// answer, the others up to 30, of which kinds 1 and 2 take the one nearest to the line through
// refp along refdir, kinds -1 and -2 the one whose parameter is nearest to that of the curve
// point nearest to refp (3-D points only; otherwise the first). statw is handed to the
// search. Out: m the point dimension, the point, the derivative there, its parameter, the
// least distance (0 first). Status 0; 1 kind not in the table; 2 no work space, or a record
// with fewer points than its order or no point dimension (nothing written but m and the
// distance); 21 more equally near points than 30 (kinds other than 11 and 12; no point
// written); another non-zero status of the search, passed back without outputs.
void bsp_ptxwork(const int32_t& kind, const double* p, const int32_t* hold, const double& a,
                 const double& b, const double* refp, const double* refdir, int32_t* statw,
                 int32_t& m, double* pt, double* der, double& t, double& dist, int32_t& status);
