// Conversion helpers on spline curves: a cubic span from two points and two tangents and
// the closest approach of two 3-D lines.
//
// pending: the plane crossings are not built; they need the kernel's fitting step.
#pragma once

#include <cstdint>

// One cubic Bezier span from p0 to p3 on u0 .. u1 whose derivatives there are t0 and t3.
// kind below 51: three coordinates, created with crv_newcurve in mode kind; otherwise two
// coordinates in mode kind - 100. Status 1 (nothing made) when u1 - u0 is below 1e-7
// (a short or a reversed interval), else crv_newcurve's.
void bsp_newfit(const int32_t& kind, const double* p0, const double* p3, const double* t0,
                const double* t3, const double& u0, const double& u1, int32_t* hold,
                int32_t& status);
// Closest points q1 on p1 + s d1 and q2 on p2 + t d2, their distance, apart 0 when it is at
// most the coincidence tolerance (VECTOL) and 1 otherwise. Parallel lines (|det| below
// 1e-7) give parallel 1, q2 = p2 and q1 its projection onto the first line; a zero first
// direction gives parallel 1 and q1 = p1.
void bsp_lineclose(const double* p1, const double* d1, const double* p2, const double* d2,
                   double* q1, double* q2, double& dist, int32_t& apart, int32_t& parallel);
// The nearest point of the curve to p through bsp_ptxwork with kind + 10 (kind 1 the whole
// curve, 2 the range a .. b, one answer), with two conversion status words of its own set to
// 0 first; the point dimension and the distance are not passed on.
void ptxbs3(const int32_t& kind, const double* p, const int32_t* hold, const double& a,
            const double& b, double* pt, double* der, const int32_t& unused, double& t,
            int32_t& status);
