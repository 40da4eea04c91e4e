// Conversion helpers on spline curves: a cubic span from two points and two tangents, the
// nearest curve point for a conversion step, the crossings of a curve with a plane and the
// closest approach of two 3-D lines.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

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
// The crossings of a spline curve with a plane, span by span through the kernel's fitting
// step (bsp_cubfit, mode 1, on each span's Bezier points from spl_getdata).
// mode 1 / 11 the whole domain, 2 / 12 the stored range; below 10 the plane is that of the
// plane element (el_getplane, mode 2), from 10 on the unit normal and offset in
// records[0 .. 3], read before any record is written. max: the most crossings one span's
// search may give. Records of 8 doubles from records[0]: the point (3 coordinates), the
// derivative with respect to the curve parameter (3), the span number, the curve parameter;
// in span order, a crossing at a span joint once (the first of a span is dropped when it
// lies within the merge tolerance of VECTOL of the one before).
// Capacity: a span gives at most min(max, k - 1) records, so the caller's array needs
// 8 * min(max, k - 1) doubles for each span in the domain or range (n - k + 1 spans at
// most), and 4 doubles at least from mode 10 on.
// Status 0; -1 no crossing and a span lying in the plane (within the coincidence
// tolerance, or as the search found it); 1 no sound curve (or one beyond the span work
// areas), a plane element that gives no plane, a zero normal, a weight not above 0, or a
// failing search (the records of the spans before it stand, count says how many).
// Distances within the coincidence tolerance count as 0 in the test for a crossing.
void bsp_xplane(const int32_t& mode, const int32_t* hold, const ELEM_REF& plane,
                const int32_t& max, double* records, int32_t& count, int32_t& status);
// The plane mode of the curve conversion: kind 11 is bsp_xplane in mode 11 (work is not
// read); any other kind gives count 0 and status 1.
void bsp_tocubics(const int32_t& kind, const int32_t* hold, const double* work,
                  const int32_t& max, double* records, int32_t& count, int32_t& status);
