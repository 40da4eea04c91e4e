// Knot insertion, clamping and knot removal on spline curves: operations that change the
// knot vector without changing the curve (see splrec.h for the record and its holder).
//
// Local windows. The window operations work on a knot window K (1-based K_1 ..
// K_(2k-2), the knots around one span, the span being K_(k-1) .. K_k, as bsp_spanknots
// gives them) and the span's k control points P_1 .. P_k of dim doubles each. Insertions
// grow both in place, and bsp_clampb works on the window shifted by the multiplicity it
// finds, so every window handed to bsp_insknots, bsp_clampa or bsp_clampb must have room
// for 3k - 3 knots and 2k - 1 points (dim doubles each). The slots beyond the 2k - 2
// knots and k points given need no values: the results never depend on them.
//
// Rational control points (kinds 1 and 2) are processed in weighted form; kind 2 records
// are weighted on reading and unweighted on storing. The static work areas make these
// operations non-re-entrant; a stored curve beyond them (order above 23 or k * dim above
// 522) is refused with status 11.
#pragma once

#include <cstdint>

// Knots of a window: 3k - 3 slots; points: 2k - 1 slots of dim doubles.
constexpr int32_t bsp_winknots(int32_t k) {
  return 3 * k - 3;
}
constexpr int32_t bsp_winpts(int32_t k) {
  return 2 * k - 1;
}

// Inserts u once into span s (1 .. n - k + 1) of the stored curve. u within a relative
// 1e-9 (spl_releq) of the span's left or right knot becomes that knot and is passed back.
// The record gains one point and one knot (knot s + k = u); news is the span from u to
// the old right knot, s + 1. Status 0; 1 (record unchanged) when u lies outside the span
// after snapping or the span's blend has an empty interval; 11 for a record that is no
// sound curve, a span outside the record or a curve beyond the work areas; otherwise the
// status of crv_resize (-1: an inline holder without room), the record unchanged.
// news is s on every failure.
void bsp_insknot(int32_t* hold, const int32_t& s, double& u, int32_t& news, int32_t& status);
// The blend of one insertion of u: P_2 .. P_k of the span become the points between the
// old P_1 and the old P_k of the refined curve (K the 2k - 2 knots of the window).
void bsp_insblend(const int32_t& k, const int32_t& dim, const double& u, const double* K,
                  double* P);
// Inserts the knot K_(k-1), which occurs m times at the end of the window's left half,
// r - m more times. The window then holds 2k - 2 + (r - m) knots and k + (r - m) points;
// see the window sizes above.
void bsp_insknots(const int32_t& m, const int32_t& r, const int32_t& k, const int32_t& dim,
                  double* K, double* P);
// Raises the multiplicity of the span's start K_(k-1) to k - 1. index is k - m for the
// multiplicity m found (1 when nothing was inserted): the first point of the span's
// Bezier points. Window sizes above (3k - 3 knots, 2k - 1 points).
void bsp_clampa(const int32_t& k, const int32_t& dim, double* K, double* P, int32_t& index);
// Raises the multiplicity of the span's end K_k to k - 1 (the insertion runs on the
// window shifted by the multiplicity m found); index is k - m (1 when nothing was
// inserted). Window sizes above (3k - 3 knots, 2k - 1 points).
void bsp_clampb(const int32_t& k, const int32_t& dim, double* K, double* P, int32_t& index);
// k - 1 copies of a followed by k - 1 copies of b.
void bsp_endknots(const int32_t& k, const double& a, const double& b, double* knots);
// Mode other than 4: a new one-span record on a .. b (k copies of each) with the k points,
// created by crv_newrec with the mode's units digit and its sign (all knots derived from
// a and b); an order above 23 gives status 10. Mode 4: the k points continue the stored curve (the
// first equals its last point): k - 1 points and k - 1 knots b are appended, one copy of the joint
// knot is removed when the curve stays within 1e-4, and the range becomes the new domain; a is not
// used. Mode 4 gives status 11 when the record is no sound curve with n >= k, its k, kind or dim
// differ from the arguments or k is below 2; otherwise crv_resize's status.
void bsp_addbez(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& k,
                const int32_t& kind, const int32_t& dim, const double& a, const double& b,
                const double* pts, int32_t& status);
// Removes one copy of the knot where span s begins when the curve stays within 1e-4
// (largest coordinate difference, weighted for rational curves); news is then s - 1,
// otherwise s. Status 0; -1 for a multiplicity of k or more, for s below 2 or an empty
// span s (no knot between two spans there); -5 / -6 when the curve would move more than
// the tolerance (multiplicity k - 1 / lower); 11 for a record that is no sound curve, a
// span outside the record or a curve beyond the work areas; crv_resize's status when the
// removal itself fails. The record is unchanged unless the status is 0.
void bsp_remknot(int32_t* hold, const int32_t& s, int32_t& news, int32_t& status);
// The removal test of knot K_r (1-based knots, the last copy of a knot of multiplicity
// mult) from the points P_(r-k) .. P_(r-mult+1) (1-based, P_j aligned with K_j). On
// status 0 out holds the k - mult - 1 new points that replace P_(r-k+1) .. P_(r-mult):
// solved from both ends, the lower half (and the middle) from the left. Status -1 for
// mult >= k (or points beyond the work areas), -5 (mult k - 1) or -6 (lower) when a coordinate
// differs by more than tol.
void bsp_remtest(const int32_t& r, const int32_t& mult, const int32_t& dim, const int32_t& k,
                 const double* knots, const double* pts, const double& tol, int32_t& status,
                 double* out);
