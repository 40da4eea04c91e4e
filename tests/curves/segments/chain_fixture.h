// Chains of cubic segments for the curve tests: stored segment values, conic elements that
// hold them, and their points evaluated independently in long double.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "support/model_checker.h"

// One stored segment of a chain: start point, tangents and shape values; the end point
// is the start point of the next one.
struct Seg {
  double x, y;      // start point
  double dx0, dy0;  // start tangent
  double a, b;      // shape values
  double dx1, dy1;  // end tangent
};

struct Chain {
  std::vector<Seg> segs;
  double ex = 0, ey = 0;  // end point of the last segment
};

// A conic element (type 12, subtype 1) of model h holding the chain, whole range.
inline ELEM_REF chain_element(int32_t h, const Chain& c) {
  const int32_t n = static_cast<int32_t>(c.segs.size());
  std::vector<double> v = {1, 0.0, static_cast<double>(n), 1.0};
  for (const Seg& s : c.segs) {
    for (double x : {s.x, s.y, s.dx0, s.dy0, s.a, s.b, 0.0, 0.0, s.dx1, s.dy1}) v.push_back(x);
  }
  v.push_back(c.ex);
  v.push_back(c.ey);
  ELEM_REF e = tm_newelem(h, 12, 1, static_cast<int32_t>(v.size()), true);
  el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
  return e;
}

// A chain of straight segments through the points.
inline Chain straight(const std::vector<std::pair<double, double>>& pts) {
  Chain c;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double dx = pts[i + 1].first - pts[i].first, dy = pts[i + 1].second - pts[i].second;
    c.segs.push_back(Seg{pts[i].first, pts[i].second, dx, dy, 1, 0, dx, dy});
  }
  c.ex = pts.back().first;
  c.ey = pts.back().second;
  return c;
}

// A one-segment chain from Bezier control points in the plane (weights 1).
inline Chain bezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                    double y3) {
  Chain c;
  c.segs.push_back(Seg{x0, y0, 3 * (x1 - x0), 3 * (y1 - y0), 1, 0, 3 * (x3 - x2), 3 * (y3 - y2)});
  c.ex = x3;
  c.ey = y3;
  return c;
}

// Homogeneous point of segment k (0-based) of the chain at t, in long double, from the
// stored values by the Bernstein form (inner weight 1 + (b/a)/3).
inline void hpoint(const Chain& c, size_t k, long double t, long double* h) {
  const Seg& s = c.segs[k];
  const long double x1 = k + 1 < c.segs.size() ? c.segs[k + 1].x : c.ex;
  const long double y1 = k + 1 < c.segs.size() ? c.segs[k + 1].y : c.ey;
  const long double w = s.b == 0 ? 1.0L : 1.0L + (static_cast<long double>(s.b) / s.a) / 3.0L;
  const long double X[4] = {s.x, w * s.x + s.dx0 / 3.0L, w * x1 - s.dx1 / 3.0L, x1};
  const long double Y[4] = {s.y, w * s.y + s.dy0 / 3.0L, w * y1 - s.dy1 / 3.0L, y1};
  const long double W[4] = {1, w, w, 1};
  const long double u = 1 - t;
  const long double f[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  h[0] = h[1] = h[2] = 0;
  for (int i = 0; i < 4; ++i) {
    h[0] += f[i] * X[i];
    h[1] += f[i] * Y[i];
    h[2] += f[i] * W[i];
  }
}

// A random chain of n segments in [-3, 3]^2 with tangents in [-4, 4]^2; rational segments
// have a = 1 and b in [-1.5, 3] (inner weights 0.5 to 2).
template <class Rng>
Chain random_chain(Rng& rng, int n, bool rational) {
  std::uniform_real_distribution<double> up(-3, 3), ut(-4, 4), ub(-1.5, 3.0);
  Chain c;
  for (int i = 0; i < n; ++i)
    c.segs.push_back(
        Seg{up(rng), up(rng), ut(rng), ut(rng), 1.0, rational ? ub(rng) : 0.0, ut(rng), ut(rng)});
  c.ex = up(rng);
  c.ey = up(rng);
  return c;
}

// Tests that build chains as elements of a fresh model in slot 1.
class ChainTest : public StoreTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    blkall();
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
  }
  ELEM_REF element(const Chain& c) { return chain_element(h, c); }
};
