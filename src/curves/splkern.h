// Numeric helpers of the spline approximation kernel that the curve evaluators use:
// de Boor evaluation of a span and the control points of a derivative curve.
//
// pending: the kernel's own definitions of these two are not built; they follow what
// the curve evaluators rely on.
#pragma once

#include <cstdint>

// Copies the o control points (m values each) into work and evaluates them there at t by
// de Boor's algorithm on the 2o - 2 span knots given; work's first m values are the point.
void spl_evdcrv(const int32_t& o, const int32_t& m, const double& t, const double* knots,
                const double* pts, double* work);
// Replaces the o control points by those of the derivative curve, levels times.
void spl_dcrvpts(const int32_t& levels, const int32_t& o, const int32_t& m, const double* knots,
                 double* pts);
