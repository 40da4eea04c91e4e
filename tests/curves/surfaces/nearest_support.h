// Nearest points of spline surfaces by brute force, for the tests of the solving kernel:
// evaluation from the definition of the basis, a parameter grid whose local minima start a
// Newton refinement inside the domain, the local minima along every edge refined along it;
// and random bicubic surfaces over the Greville grid of their knots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "curves/srfeval_support.h"

namespace srftest {

using V3 = std::array<double, 3>;

// The surface and its first and second derivatives at (u, v), from the definition.
struct Eval {
  V3 s, su, sv, suu, suv, svv;
};
// nd 1: the point only.
inline Eval eval(Surf& sf, double u, double v, int32_t nd = 3) {
  const int32_t spu = srftest::span_of(sf.uk, sf.ku, sf.nu, u);
  const int32_t spv = srftest::span_of(sf.vk, sf.kv, sf.nv, v);
  const std::vector<double> r = srftest::reference(sf, u, v, nd, spu, spv);
  auto at = [&](int32_t a, int32_t b) {
    V3 x{};
    if (a < nd && b < nd)
      for (int32_t c = 0; c < 3; ++c)
        x[static_cast<std::size_t>(c)] = r[static_cast<std::size_t>(c + a * 3 + b * 3 * nd)];
    return x;
  };
  return Eval{at(0, 0), at(1, 0), at(0, 1), at(2, 0), at(1, 1), at(0, 2)};
}
inline double dot(const V3& a, const V3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline V3 sub(const V3& a, const V3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const V3& a) {
  return std::sqrt(dot(a, a));
}
inline V3 at3(const double* x) {
  return {x[0], x[1], x[2]};
}

struct Nearest {
  double d = 1e300, u = 0, v = 0;
  void take(double dd, double uu, double vv) {
    if (dd < d) d = dd, u = uu, v = vv;
  }
};

// The domain of the surface: the first and last domain knots.
struct Dom {
  double u0, u1, v0, v1;
};
inline Dom domain(const Surf& s) {
  return {s.uk[static_cast<std::size_t>(s.ku - 1)], s.uk[static_cast<std::size_t>(s.nu)],
          s.vk[static_cast<std::size_t>(s.kv - 1)], s.vk[static_cast<std::size_t>(s.nv)]};
}

// Newton on |S(u, v) - P|^2 along one edge: the parameter w runs over [a, b], the other is
// fixed. Steps are held to the range and halved until the distance does not grow.
inline double edge_newton(Surf& s, const V3& p, bool alongu, double fixed, double a, double b,
                          double w, double& wout) {
  auto f = [&](double t, double& g, double& h) {
    const Eval e = alongu ? eval(s, t, fixed) : eval(s, fixed, t);
    const V3 r = sub(e.s, p);
    const V3& d1 = alongu ? e.su : e.sv;
    const V3& d2 = alongu ? e.suu : e.svv;
    g = dot(r, d1);
    h = dot(d1, d1) + dot(r, d2);
    return norm(r);
  };
  double g = 0, h = 0;
  double d = f(w, g, h);
  for (int it = 0; it < 60; ++it) {
    double step = h > 0 ? -g / h : (g > 0 ? -0.1 * (b - a) : 0.1 * (b - a));
    bool moved = false;
    for (int k = 0; k < 40; ++k) {
      const double t = std::clamp(w + step, a, b);
      double g2 = 0, h2 = 0;
      const double d2 = f(t, g2, h2);
      if (d2 <= d) {
        moved = t != w;
        w = t, d = d2, g = g2, h = h2;
        break;
      }
      step *= 0.5;
    }
    if (!moved) break;
  }
  wout = w;
  return d;
}

// Newton on |S - P|^2 in the interior from (u, v); the result counts only when it ends
// inside the domain at a stationary point.
inline bool inner_newton(Surf& s, const V3& p, const Dom& dm, double& u, double& v, double& dout) {
  auto f = [&](double uu, double vv) { return norm(sub(eval(s, uu, vv, 1).s, p)); };
  double d = f(u, v);
  for (int it = 0; it < 60; ++it) {
    const Eval e = eval(s, u, v);
    const V3 r = sub(e.s, p);
    const double gu = dot(r, e.su), gv = dot(r, e.sv);
    const double a = dot(e.su, e.su) + dot(r, e.suu), bb = dot(e.su, e.sv) + dot(r, e.suv),
                 c = dot(e.sv, e.sv) + dot(r, e.svv);
    const double det = a * c - bb * bb;
    double du = -gu, dv = -gv;
    if (a > 0 && det > 0) du = -(c * gu - bb * gv) / det, dv = -(a * gv - bb * gu) / det;
    bool moved = false;
    for (int k = 0; k < 40; ++k) {
      const double uu = std::clamp(u + du, dm.u0, dm.u1), vv = std::clamp(v + dv, dm.v0, dm.v1);
      const double d2 = f(uu, vv);
      if (d2 <= d) {
        moved = uu != u || vv != v;
        u = uu, v = vv, d = d2;
        break;
      }
      du *= 0.5, dv *= 0.5;
    }
    if (!moved) break;
  }
  dout = d;
  const double m = 1e-9;
  return u > dm.u0 + m && u < dm.u1 - m && v > dm.v0 + m && v < dm.v1 - m;
}

// The nearest point to P of the part of the surface over box without the open hole (none
// when hole is null) by brute force: a grid whose local minima start the interior Newton,
// and the local minima along every edge of box and hole refined along it.
inline Nearest brute_in(Surf& s, const V3& p, const Dom& box, const Dom* hole = nullptr) {
  constexpr int G = 32, GE = 64;
  const double m = 1e-9;
  auto in_hole = [&](double u, double v) {
    return hole != nullptr && u > hole->u0 + m && u < hole->u1 - m && v > hole->v0 + m &&
           v < hole->v1 - m;
  };
  std::vector<double> gd(static_cast<std::size_t>((G + 1) * (G + 1)));
  auto gu = [&](int i) { return box.u0 + (box.u1 - box.u0) * i / G; };
  auto gv = [&](int j) { return box.v0 + (box.v1 - box.v0) * j / G; };
  for (int i = 0; i <= G; ++i)
    for (int j = 0; j <= G; ++j)
      gd[static_cast<std::size_t>(i * (G + 1) + j)] =
          in_hole(gu(i), gv(j)) ? 1e300 : norm(sub(eval(s, gu(i), gv(j), 1).s, p));
  auto g = [&](int i, int j) { return gd[static_cast<std::size_t>(i * (G + 1) + j)]; };
  Nearest best;
  for (int i = 0; i <= G; ++i)
    for (int j = 0; j <= G; ++j) {
      if (g(i, j) >= 1e300) continue;
      bool lm = true;
      for (int a = -1; a <= 1 && lm; ++a)
        for (int b = -1; b <= 1 && lm; ++b)
          if (i + a >= 0 && i + a <= G && j + b >= 0 && j + b <= G) lm = g(i + a, j + b) >= g(i, j);
      if (!lm) continue;
      double u = gu(i), v = gv(j), d = 0;
      if (inner_newton(s, p, box, u, v, d) && !in_hole(u, v) &&
          !(hole != nullptr && u >= hole->u0 && u <= hole->u1 && v >= hole->v0 && v <= hole->v1))
        best.take(d, u, v);
    }
  struct E {
    bool alongu;
    double fixed, a, b;
  };
  std::vector<E> edges = {{true, box.v0, box.u0, box.u1},
                          {true, box.v1, box.u0, box.u1},
                          {false, box.u0, box.v0, box.v1},
                          {false, box.u1, box.v0, box.v1}};
  if (hole != nullptr)
    for (const E e :
         {E{true, hole->v0, hole->u0, hole->u1}, E{true, hole->v1, hole->u0, hole->u1},
          E{false, hole->u0, hole->v0, hole->v1}, E{false, hole->u1, hole->v0, hole->v1}})
      edges.push_back(e);
  for (const E& e : edges) {
    std::vector<double> ed(GE + 1);
    auto at = [&](int k) { return e.a + (e.b - e.a) * k / GE; };
    for (int k = 0; k <= GE; ++k)
      ed[static_cast<std::size_t>(k)] =
          norm(sub((e.alongu ? eval(s, at(k), e.fixed, 1) : eval(s, e.fixed, at(k), 1)).s, p));
    for (int k = 0; k <= GE; ++k) {
      const double dk = ed[static_cast<std::size_t>(k)];
      if ((k > 0 && ed[static_cast<std::size_t>(k - 1)] < dk) ||
          (k < GE && ed[static_cast<std::size_t>(k + 1)] < dk))
        continue;
      double w = 0;
      const double d = edge_newton(s, p, e.alongu, e.fixed, e.a, e.b, at(k), w);
      if (e.alongu)
        best.take(d, w, e.fixed);
      else
        best.take(d, e.fixed, w);
    }
  }
  return best;
}
inline Nearest brute(Surf& s, const V3& p) {
  return brute_in(s, p, domain(s));
}

// Random bicubic surfaces: control points over a grid at the Greville abscissae of the knots
// (so that x follows u and y follows v), moved by up to jitter in x and y, heights random.
inline Surf random_bicubic(std::mt19937& rng, double jitter) {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3;
  s.nu = 4 + static_cast<int32_t>(rng() % 4);
  s.nv = 4 + static_cast<int32_t>(rng() % 4);
  std::uniform_real_distribution<double> gap(0.5, 1.5), z(-0.4, 0.4), jt(-jitter, jitter);
  auto knots = [&](int32_t n) {
    std::vector<double> t(static_cast<std::size_t>(n + 4), 0.0);
    double x = 0;
    for (int32_t q = 4; q < n; ++q) t[static_cast<std::size_t>(q)] = x += gap(rng);
    x += gap(rng);
    for (int32_t q = n; q < n + 4; ++q) t[static_cast<std::size_t>(q)] = x;
    return t;
  };
  s.uk = knots(s.nu);
  s.vk = knots(s.nv);
  auto greville = [](const std::vector<double>& t, int32_t i) {
    const std::size_t q = static_cast<std::size_t>(i);
    return (t[q] + t[q + 1] + t[q + 2]) / 3.0;
  };
  s.pts.resize(static_cast<std::size_t>(3 * s.nu * s.nv));
  for (int32_t i = 1; i <= s.nu; ++i)
    for (int32_t j = 1; j <= s.nv; ++j) {
      const bool inner = i > 1 && i < s.nu && j > 1 && j < s.nv;
      s.P(i, j, 0) = greville(s.uk, i) + (inner ? jt(rng) : 0.0);
      s.P(i, j, 1) = greville(s.vk, j) + (inner ? jt(rng) : 0.0);
      s.P(i, j, 2) = z(rng);
    }
  EXPECT_TRUE(s.make());
  return s;
}

}  // namespace srftest
