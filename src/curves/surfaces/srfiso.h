// Surface pieces as curve and patch data: the iso-parametric curve of a spline surface as a
// curve record of its own, and the Bezier net of one patch.
#pragma once

#include <cstdint>

// The curve the surface traces along direction d (1 u, 2 v) over [a, b] with the other
// parameter fixed at w: order, rational kind and knots of direction d, control points
// blended to w (bsp_deboor); the domain is exactly [a, b] (each end inserted once, the
// point outside dropped) and is the curve's range. The coordinate count is the surface's,
// one fewer when only the fixed direction is rational. mode goes to crv_newcurve (units
// digit: how the record is made; tens digit 1: all knots given). a, b and w are clamped to
// the surface's domain. Status 0; 1 no sound surface, d not 1 or 2, or a not below b after
// clamping (nothing made); otherwise crv_newcurve's status.
void bsp_isocurve(const int32_t& mode, const int32_t* srf, const int32_t& d, const double& a,
                  const double& b, const double& w, int32_t* curve, int32_t& status);
// Second name of bsp_isocurve.
void spl_srfiso(const int32_t& mode, const int32_t* srf, const int32_t& d, const double& a,
                const double& b, const double& w, int32_t* curve, int32_t& status);

// The Bezier net of the patch at spans su (u) and sv (v) from its local net (ku x kv points
// of dim doubles, u fastest), in place: each span end inserted on the local net until it
// has multiplicity k - 1, u then v. A net with a kind-2 direction is made homogeneous first
// and left so. The record is only read. Status 0.
void bsp_patchbez(const int32_t& mode, const int32_t* srf, const int32_t& su, const int32_t& sv,
                  const int32_t& dim, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                  const int32_t& kindv, double* net, int32_t& status);
// The same with a work area in place of the status (the work area is not read).
void spl_patchprep(const int32_t& mode, const int32_t* srf, const int32_t& su, const int32_t& sv,
                   const int32_t& dim, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                   const int32_t& kindv, double* net, double* work);
