// Span evaluation by de Boor's scheme and the control points of derivative curves, which the
// curve evaluators use level by level.
#pragma once

#include <cstdint>

// de Boor's triangle for one point of one span: k points of dim coordinates (point after
// point) and the span's 2k - 2 local knots (the span runs from t(k - 1) to t(k)). The points
// are overwritten; the point at u is left in the first. A level whose knots coincide keeps
// its point (no division by 0).
void bsp_deboor(const int32_t& k, const int32_t& dim, const double& u, const double* t, double* p);
// Second name, as the kernel's second share calls it.
void spl_deboor(const int32_t& k, const int32_t& dim, const double& u, const double* t, double* p);
// Copies the o control points (m values each) into work and evaluates them there at t by
// bsp_deboor on the 2o - 2 span knots given; work's first m values are the point.
void spl_evdcrv(const int32_t& o, const int32_t& m, const double& t, const double* knots,
                const double* pts, double* work);
// Replaces the o control points by those of the derivative curve, levels times: Q_j =
// (o - l)(P_(j+1) - P_j) / (u_(o-1+j) - u_(l-1+j)) on the span window u; an empty knot
// interval gives 0.
void spl_dcrvpts(const int32_t& levels, const int32_t& o, const int32_t& m, const double* knots,
                 double* pts);
