// Boxes of the control points of spline curves and surfaces, as stored or of the clamped
// (Bezier) points of each span or patch, and the gathering of one clamped surface patch.
#pragma once

#include <cstdint>

// Box of d coordinates: d minima, d maxima, the diagonal (0 unless asked for). Curves:
// mode 1 the stored points of each span (divided by the weights for kind 1), 2 the
// clamped span points (divided for every rational kind), 3 and 4 the same with the
// diagonal. Surfaces: 11 to 14 the same per patch (rational when either kind is, as for
// curves). d: 1 .. 4 and at most the coordinates of the points. Status 0; 1 a mode not
// among these, or a d the points cannot give, or no point gathered (the box untouched but
// for its diagonal, 0).
void spl_ctlbox(const int32_t& mode, const int32_t* hold, const int32_t& d, double* box,
                int32_t& status);
// Second name of spl_ctlbox.
void spl_crvbox(const int32_t& mode, const int32_t* hold, const int32_t& d, double* box,
                int32_t& status);

// The clamped Bezier patch of the surface whose first stored point is (i, j): n1 x n2
// (= k1 x k2) points of dim doubles, homogeneous for a rational surface, the first
// direction fastest; knots1 and knots2 the knots around the patch in each direction as
// clamped (room for 4k - 5 each); work: room for (3 k1 - 3) k2 points. A patch outside the record gives n1 = n2 = 0 and writes nothing else.
void spl_srfpatch(const int32_t* hold, const int32_t& i, const int32_t& j, int32_t& n1,
                  int32_t& n2, double* knots1, double* knots2, double* work, double* pts);

// Clamps one direction of order k whose points are rows of n doubles: the window of 2k - 2
// knots and k rows is clamped at both ends in place (room for 4k - 5 knots and 3k - 3
// rows); first is the row of the first Bezier point, last the last
// row the window then holds (the Bezier rows are first .. first + k - 1).
void spl_clampdir(const int32_t& k, const int32_t& n, double* knots, double* pts, int32_t& first,
                  int32_t& last);

// Copies value (c, a0 + q - 1, b0 + p - 1) of src (second index of extent m2) to value
// (c, p, q) of dst (second index of extent nb), c = 1 .. r, p = 1 .. nb, q = 1 .. na: the
// two directions change places.
void spl_blkswap(const int32_t& a0, const int32_t& b0, const int32_t& na, const int32_t& nb,
                 const int32_t& r, const int32_t& m2, const double* src, double* dst);
