// Tangent and conic helpers of the associative regeneration: the centre, semi-axes and
// angle range of an associative conic, principal axes of conjugate semi-diameters, tangent
// lines to two circles, from a circle to a conic or curve and to two ellipses, the normal
// form of a circle or ellipse record, and exchange helpers.
//
// Conic record (eight doubles): centre x, y; first semi-axis x, y; second semi-axis x, y;
// start and end angle; the point at angle a is centre + cos a first + sin a second.
// Lines are five doubles (nx, ny, c, t1, t2) in normal form.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 0 or 1 (mode 1 takes the angle range from the element's end points). Status 0; 1
// for another element kind, no centre, or parallel semi-diameters.
void rg_geomfix(const int32_t& mode, const ELEM_REF& conic, double* record, int32_t& status);
// The angle range of the conic element from its end points, written with the eight values
// of in into out (which may be in). Status 0; 1 (out unchanged) for parallel
// semi-diameters or end points that cannot be read.
void rg_conicrange(const ELEM_REF& conic, const double* in, double* out, int32_t& status);
// dim 1: 2-D vectors, else 3-D. The principal semi-axes of the ellipse of the conjugate
// semi-diameters a and b, and the angle range s0..s1 moved along. Status 1 (outputs
// untouched) when one is shorter than the length tolerance or the two are parallel.
void rg_conicpts(const int32_t& dim, const double* a, const double* b, const double& s0,
                 const double& s1, double* a2, double* b2, double& s02, double& s12,
                 int32_t& status);
// The line touching circles A and B (x, y, radius; a point is radius 0), on the sides the
// hints choose. Status 1 when there is none.
void rg_tan2circ(const double* a, const double* b, const double* hinta, const double* hintb,
                 double* line, int32_t& status);
void rg_cirtan2(const double* a, const double* b, const double* hinta, const double* hintb,
                double* line, int32_t& status);
// The line from circle A touching a conic or curve, at the touch point nearest hintb.
// Status 1 when no touch point is found.
void rg_tanconic(const double* a, const ELEM_REF& conic, const double* hinta,
                 const double* hintb, double* line, int32_t& status);
// Newton iteration for a line touching two ellipses (semi-axes a, b, centre c each): t
// and u are the parameters (in: by start mode 1; out), p1 and p2 the points (in: by start
// mode 2 and above; out). cond bit 1 chooses the normal condition for ellipse 1, bit 0 for
// ellipse 2 (else tangency). result: steps taken less one, 0 not converged.
void rg_tan2conic(const double* a1, const double* b1, const double* c1, double* p1, double& t,
                  const double* a2, const double* b2, const double* c2, double* p2, double& u,
                  const int32_t& start, const int32_t& cond, int32_t& result);
// The generator of rg_tan2conic's start values: state := state x 2049 + 3886693 (32-bit,
// wrapping); the value is (state mod 10^6, signed as the state read as int32) x 1e-6 x 2 pi.
double rg_tan2gen(uint32_t& state);
// Exchanges n 8-byte values of x and y; rg_pairmap is its second name.
void rg_swapn(double* x, double* y, const int32_t& n);
void rg_pairmap(double* x, double* y, const int32_t& n);
void rg_swappair(ELEM_REF& x, ELEM_REF& y);
void rg_swappair(double& x, double& y);

// The point of a curve segment (twelve stored values) in [ta, tb] where the line from the
// circle (x, y, radius; side hint) through it also touches the segment: point, unit tangent,
// parameter. Status 0 found; 1 none in the interval (also where the curve point lies inside
// the circle, for values that are not finite, and after 100 steps). rg_tanpt: second name.
void rg_tancurve(const double* circle, const double* hint, const double* seg, const double& ta,
                 const double& tb, const double& offset, double* point, double* tangent, double& t,
                 int32_t& status);
void rg_tanpt(const double* circle, const double* hint, const double* seg, const double& ta,
              const double& tb, const double& offset, double* point, double* tangent, double& t,
              int32_t& status);
// Normal form of a circle (mode 2) or conic record of nine values (centre x, y, radius,
// start, end, ux, uy, vx, vy); out may be in. Conic mode status: 0 degenerate (nothing
// written), 1 a circle, 2 a true ellipse.
void rg_conicpt2(const int32_t& mode, const double* in, double* out, int32_t& status);
