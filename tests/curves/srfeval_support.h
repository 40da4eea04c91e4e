// Spline surfaces for the evaluator's tests: an inline builder and a tensor-product
// reference evaluation written from the definition of the B-spline basis.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "curves/srfrec.h"

namespace srftest {

constexpr int32_t kDesc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};

// A surface record and the data it was made of: knots t_1 .. t_(n+k) (1-based in the
// accessors below), points (c + (i - 1) dim + (j - 1) dim nu), inline unless a creation
// mode is given.
struct Surf {
  int32_t ku = 0, kv = 0, kindu = 0, kindv = 0, dim = 0, nu = 0, nv = 0;
  std::vector<double> uk, vk, pts;
  std::vector<int32_t> h;
  bool make(int32_t mode = 13) {
    int32_t len = 0, st = -9;
    bsp_srfsize(ku, kv, kindu, kindv, dim, nu, nv, len);
    if (len < 0) return false;
    h.assign(static_cast<std::size_t>(SH_REC + (mode % 10 == 3 ? len : 0)), 0);
    h[SH_ROOM] = mode % 10 == 3 ? len : 0;
    bsp_srfnew(mode, h.data(), kDesc, ku, kv, kindu, kindv, dim, nu, nv, uk.data(), vk.data(),
               pts.data(), st);
    return st == 0;
  }
  double& P(int32_t i, int32_t j, int32_t c) {
    return pts[static_cast<std::size_t>(c + (i - 1) * dim + (j - 1) * dim * nu)];
  }
  bool rational() const { return kindu != 0 || kindv != 0; }
  int32_t od() const { return rational() ? dim - 1 : dim; }
};

// Knots 1-based: t(q) is knots[q - 1]. Span index j with t_j <= x < t_(j+1) in k .. n.
inline int32_t span_of(const std::vector<double>& t, int32_t k, int32_t n, double x) {
  int32_t j = k;
  for (int32_t q = k; q <= n; ++q)
    if (t[static_cast<std::size_t>(q - 1)] <= x && t[static_cast<std::size_t>(q - 1)] < t[static_cast<std::size_t>(q)]) j = q;
  return j;
}

// d-th derivative of N_(i,p) at x, the degree-0 functions being 1 on knot interval span
// only.
inline double basis(const std::vector<double>& t, int32_t i, int32_t p, int32_t d, double x,
                    int32_t span) {
  auto T = [&t](int32_t q) { return t[static_cast<std::size_t>(q - 1)]; };
  if (d > p) return 0.0;
  if (p == 0) return i == span ? 1.0 : 0.0;
  const double d1 = T(i + p) - T(i), d2 = T(i + p + 1) - T(i + 1);
  double a = 0.0, b = 0.0;
  if (d == 0) {
    if (d1 != 0) a = (x - T(i)) / d1 * basis(t, i, p - 1, 0, x, span);
    if (d2 != 0) b = (T(i + p + 1) - x) / d2 * basis(t, i + 1, p - 1, 0, x, span);
    return a + b;
  }
  if (d1 != 0) a = basis(t, i, p - 1, d - 1, x, span) / d1;
  if (d2 != 0) b = basis(t, i + 1, p - 1, d - 1, x, span) / d2;
  return p * (a - b);
}

inline double binom(int32_t n, int32_t r) {
  double b = 1.0;
  for (int32_t q = 1; q <= r; ++q) b = b * (n - r + q) / q;
  return b;
}

// Partial derivatives up to (nd - 1, nd - 1) of the surface at (x, y) on the given spans,
// rational surfaces by the quotient rule on the homogeneous sums: element c + a od + b od nd.
inline std::vector<double> reference(Surf& s, double x, double y, int32_t nd, int32_t spu,
                                     int32_t spv) {
  const int32_t dim = s.dim, od = s.od();
  std::vector<double> H(static_cast<std::size_t>(nd * nd * dim), 0.0);
  for (int32_t a = 0; a < nd; ++a)
    for (int32_t b = 0; b < nd; ++b)
      for (int32_t i = 1; i <= s.nu; ++i) {
        const double bu = basis(s.uk, i, s.ku - 1, a, x, spu);
        if (bu == 0.0) continue;
        for (int32_t j = 1; j <= s.nv; ++j) {
          const double bv = basis(s.vk, j, s.kv - 1, b, y, spv);
          if (bv == 0.0) continue;
          const bool mult = s.kindu == 2 || s.kindv == 2;
          const double w = mult ? s.P(i, j, dim - 1) : 1.0;
          for (int32_t c = 0; c < dim; ++c)
            H[static_cast<std::size_t>(c + a * dim + b * dim * nd)] +=
                bu * bv * s.P(i, j, c) * (c + 1 < dim ? w : 1.0);
        }
      }
  if (!s.rational()) return H;
  std::vector<double> S(static_cast<std::size_t>(nd * nd * od), 0.0);
  auto h = [&](int32_t a, int32_t b, int32_t c) {
    return H[static_cast<std::size_t>(c + a * dim + b * dim * nd)];
  };
  auto r = [&](int32_t a, int32_t b, int32_t c) -> double& {
    return S[static_cast<std::size_t>(c + a * od + b * od * nd)];
  };
  for (int32_t a = 0; a < nd; ++a)
    for (int32_t b = 0; b < nd; ++b)
      for (int32_t c = 0; c < od; ++c) {
        double v = h(a, b, c);
        for (int32_t i = 0; i <= a; ++i)
          for (int32_t j = 0; j <= b; ++j)
            if (i + j > 0) v -= binom(a, i) * binom(b, j) * h(i, j, dim - 1) * r(a - i, b - j, c);
        r(a, b, c) = v / h(0, 0, dim - 1);
      }
  return S;
}

// Non-decreasing knots: steps 0, 0.5 or 1 (a step of 0 at most k - 1 times in a row),
// with the domain t_k .. t_(n+1) not empty.
inline std::vector<double> knots(int32_t k, int32_t n, std::mt19937& rng) {
  std::uniform_int_distribution<int> step(0, 2);
  std::vector<double> t(static_cast<std::size_t>(n + k));
  double x = 0.0;
  int32_t run = 0;
  for (std::size_t q = 0; q < t.size(); ++q) {
    int st = q == 0 ? 0 : step(rng);
    if (st == 0 && (run + 1 >= k || q == static_cast<std::size_t>(k))) st = 1;
    run = st == 0 ? run + 1 : 0;
    x += 0.5 * st;
    t[q] = x;
  }
  return t;
}

// A random surface: coordinates in [-1, 1], weights in [0.5, 2].
inline Surf random_surf(int32_t ku, int32_t kv, int32_t kindu, int32_t kindv, int32_t dim,
                        std::mt19937& rng) {
  Surf s;
  s.ku = ku, s.kv = kv, s.kindu = kindu, s.kindv = kindv, s.dim = dim;
  s.nu = ku + static_cast<int32_t>(rng() % 4);
  s.nv = kv + static_cast<int32_t>(rng() % 4);
  s.uk = knots(ku, s.nu, rng);
  s.vk = knots(kv, s.nv, rng);
  std::uniform_real_distribution<double> co(-1.0, 1.0), wt(0.5, 2.0);
  s.pts.resize(static_cast<std::size_t>(dim * s.nu * s.nv));
  for (std::size_t q = 0; q < s.pts.size(); ++q)
    s.pts[q] = s.rational() && static_cast<int32_t>(q % static_cast<std::size_t>(dim)) == dim - 1
                   ? wt(rng)
                   : co(rng);
  return s;
}

// A Bezier net (n1 x n2 points of dim doubles, the first direction fastest) at (x, y) in
// 0 .. 1 by its Bernstein sums, every coordinate (the weight too).
inline std::vector<double> netpoint(const std::vector<double>& net, int32_t n1, int32_t n2,
                                    int32_t dim, double x, double y) {
  auto bern = [](int32_t n, int32_t i, double t) {
    double c = 1;
    for (int32_t q = 1; q <= i; ++q) c = c * (n - 1 - i + q) / q;
    return c * std::pow(t, i) * std::pow(1 - t, n - 1 - i);
  };
  std::vector<double> r(static_cast<std::size_t>(dim), 0.0);
  for (int32_t b = 0; b < n2; ++b)
    for (int32_t a = 0; a < n1; ++a)
      for (int32_t c = 0; c < dim; ++c)
        r[static_cast<std::size_t>(c)] += bern(n1, a, x) * bern(n2, b, y) *
                                          net[static_cast<std::size_t>((b * n1 + a) * dim + c)];
  return r;
}

// The unit square as a bilinear surface of 2-D points (no point in space); its holder is
// empty when the record could not be made.
inline Surf plane2d() {
  Surf s;
  s.ku = s.kv = 2, s.dim = 2, s.nu = s.nv = 2;
  s.uk = {0, 0, 1, 1};
  s.vk = {0, 0, 1, 1};
  s.pts = {0, 0, 1, 0, 0, 1, 1, 1};
  if (!s.make()) s.h.clear();
  return s;
}

}  // namespace srftest
