// The inquiry of a conic or curve of segments: its length, and probes by a point, a
// position, a shifted line or a keyed tangent angle, each showing the position, tangent,
// curvature and property values of a point of the curve page by page. With the helpers
// that other subsystems share: the point of a given tangent direction, the tangent root on
// one segment, and the property value interpolated along a segment.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The probe of a conic (type 12, not subtype 1): as the value routines of the inquiry mode,
// with the pick point as reference point. Elements it makes (the shifted probe line, the
// curve of a subtype-4 conic) are left for the mode's sweep.
void ed_inqconic(const ELEM_REF& e, const double* pick, const double* a, const double* b,
                 const double* t, int32_t& state);

// The point of the curve whose tangent has the given direction (dx, dy), nearest the
// reference (the first root found on a tie). Status 0 found, 1 none.
void ed_concpts(const double* direction, const ELEM_REF& curve, const double* reference,
                double* point, int32_t& segment, double& parameter, int32_t& status);

// The parameter in [a, b] of one segment (twelve power-form coefficients) where the unit
// tangent of the curve at the offset is perpendicular to the normal: false position with the
// Illinois rule, at most ED_TANSTEPS steps. Status 0 found, 1 none (also for a tangent of no
// length or values that are not finite).
constexpr int32_t ED_TANSTEPS = 100;
void ed_tanroot(const double* normal, const double* coef, const double& a, const double& b,
                const double& offset, double* point, double& parameter, int32_t& status);

// The value of property sub-record 19 or 21 at parameter t of segment s, interpolated from
// the values and slopes at the segment's joints over its span (sub-record 22). Status 0;
// 12 a sub-record is missing; 15 the element is not a conic of subtype 2 or 4 nor a curve
// container of subtype 1; 16 the segment lies outside a sub-record or its span is not a
// finite value above 0 (value then untouched).
void ed_segprop(const ELEM_REF& e, const int32_t& code, const int32_t& segment,
                const double& parameter, double& value, int32_t& status);

// Cubic Hermite interpolation between p0 and p1 with slopes m0, m1 over a span w.
void ed_hermite(const double& p0, const double& p1, const double& m0, const double& m1,
                const double& t, const double& w, double& value);

// The curvature of a segment at t, and of its offset curve at g (model units).
struct EDCURV {
  bool notan = false;    // no tangent (also 1 - k g <= 0 on the offset curve)
  bool straight = false; // |k| below 1e-6
  bool sharp = false;    // |k| above 1,000,000
  double k = 0.0;        // signed curvature
  double radius = 0.0;   // 1 / |k| when neither straight nor sharp
};
EDCURV ed_curvature(const double* coef, const double& t, const double& g);
