// Whether a point lies in a closed polygon or on one of its edges.
#pragma once

#include <cstdint>

// result 1 when (x, y) lies inside the closed polygon of n points (x, y pairs; edges from
// point k to point k + 1, the last point joining the first) by the count of edges above the
// point, each edge taken half-open in x, or within 1e-6 of one of its edges; else 0.
void txt_ptonpoly(const int32_t& n, const double* polygon, const double& x, const double& y,
                  int32_t& result);
