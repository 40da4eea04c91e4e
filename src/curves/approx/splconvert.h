// A spline curve to the transfer file's segment-chain curve (type 11003).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Order-2 splines and polynomial cubics (rational ones whose weights all lie within 1e-5 of
// 1 count as polynomial) are converted exactly, span by span over the curve's range: each
// span one segment with its end points, end tangents (the end one from inside the span) and
// the weight data (1, 0, 1, 0). Rational quadratics of 4 doubles a point go to spl_convseg.
// Every other spline is approximated within tol by a polynomial cubic through its span
// boundary points (mode 1 spl_approx, 2 spl_convjoin, both testing the quarter points of
// every interval; another mode gives 4), which is then converted exactly and deleted. The
// cubic is checked densely both ways (source to cubic and cubic to source) before it is
// converted; where it is too far, the approximation runs again with the source's point
// there added, so the chain stays within tol everywhere.
// The result is a new type-11003 element of the current model. Status 0; 1 order above 10 or
// a range ending on the first knot or points that are not 3-d; 2 a rational quadratic
// without 4 doubles a point; 4 no work block, or the approximation failed (among them more
// than 10 N points needed); otherwise spl_convseg's or the element creation's.
void spl_convert(const int32_t& mode, const int32_t* hold, const double& tol, ELEM_REF& result,
                 int32_t& status);
