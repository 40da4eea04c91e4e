#include "annotation/txtpoly.h"

#include <cmath>

namespace {

constexpr double kOnEdge = 1e-6;

// The distance from (x, y) to the segment from a to b.
double to_segment(const double* a, const double* b, double x, double y) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double l2 = dx * dx + dy * dy;
  double t = 0.0;
  if (l2 > 0.0) t = ((x - a[0]) * dx + (y - a[1]) * dy) / l2;
  if (t < 0.0) t = 0.0;
  if (t > 1.0) t = 1.0;
  return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
}

}  // namespace

void txt_ptonpoly(const int32_t& n, const double* polygon, const double& x, const double& y,
                  int32_t& result) {
  result = 0;
  if (n < 1 || polygon == nullptr) return;
  bool inside = false;
  for (int32_t k = 0; k < n; ++k) {
    const double* a = polygon + 2 * k;
    const double* b = polygon + 2 * ((k + 1) % n);
    if (to_segment(a, b, x, y) <= kOnEdge) {
      result = 1;
      return;
    }
    // Half-open in x: an edge covers the x of its left end and not that of its right end,
    // so a vertex straight above the point is counted once.
    const bool spans = (a[0] <= x && x < b[0]) || (b[0] <= x && x < a[0]);
    if (!spans) continue;
    const double yy = a[1] + (x - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
    if (yy > y) inside = !inside;
  }
  result = inside ? 1 : 0;
}
