// Approximation by refined cubic interpolation (of curves, and of curves on a surface given
// by a (u, v) curve or found by projection) and by joined cubic pieces, and the
// conversion's approximation path: deviations measured here by dense sampling and foot
// points against the source.
#include "curves/approx/splapprox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/units.h"
#include "curves/approx/splconvert.h"
#include "curves/approx/splconvjoin.h"
#include "curves/curvemodel_fixture.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "curves/srfeval.h"
#include "curves/srfeval_support.h"
#include "curves/surfaces/splsolvsteps.h"
#include "curves/surfaces/srfsolve.h"
#include "model/colrtab.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/stdrecs.h"

namespace {

using Vec = std::vector<double>;
using srftest::Surf;

class SplApprox : public CurveModel {};

// The largest distance from a source (src(t, p) writes its point at t, over [lo, hi], ns + 1
// samples) to the fitted curve: each sample's foot point on the fit from a grid of 401
// parameters over t +- w, then Newton steps.
template <class F>
double deviation_of(F src, const int32_t* fit, double lo, double hi, int32_t ns, double w) {
  BSPCACHE cf{};
  double flo = 0, fhi = 0, tk = 0, tn = 0;
  crv_getrange(fit, flo, fhi, tk, tn);
  double worst = 0.0;
  for (int32_t q = 0; q <= ns; ++q) {
    const double u = lo + (hi - lo) * q / ns;
    double p[3], c[9];
    src(u, p);
    int32_t od = 0;
    auto dist = [&](double t) {
      bsp_evalpt(fit, 1, t, od, c, cf);
      return std::hypot(c[0] - p[0], c[1] - p[1], c[2] - p[2]);
    };
    double best = 1e300, t = u;
    for (int32_t r = -200; r <= 200; ++r) {
      const double x = std::clamp(u + w * r / 200.0, flo, fhi), d = dist(x);
      if (d < best) best = d, t = x;
    }
    for (int32_t it = 0; it < 30; ++it) {
      bsp_evalpt(fit, 3, t, od, c, cf);
      double d[3] = {c[0] - p[0], c[1] - p[1], c[2] - p[2]};
      const double g = d[0] * c[3] + d[1] * c[4] + d[2] * c[5];
      const double hh = c[3] * c[3] + c[4] * c[4] + c[5] * c[5] + d[0] * c[6] + d[1] * c[7] + d[2] * c[8];
      if (!(hh > 0)) break;
      t = std::clamp(t - g / hh, flo, fhi);
    }
    worst = std::max(worst, std::min(best, dist(t)));
  }
  return worst;
}

// The same for a source curve, the fit being in the source's parameter.
double deviation(const int32_t* src, const int32_t* fit, double lo, double hi) {
  BSPCACHE cs{};
  auto at = [&](double u, double* p) {
    int32_t od = 0;
    bsp_evalpt(src, 1, u, od, p, cs);
  };
  return deviation_of(at, fit, lo, hi, static_cast<int32_t>(100 * (hi - lo)) + 400, 1.0);
}

// A rational cubic over knots 0 .. spans (uniform), points on a wavy line, weights w.
std::vector<int32_t> rational(int32_t spans, double wmid, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> co(-0.5, 0.5), we(0.6, 1.6);
  const int32_t n = spans + 3;
  Vec t(4, 0.0), p;
  for (int32_t i = 1; i < spans; ++i) t.push_back(i);
  t.insert(t.end(), 4, static_cast<double>(spans));
  for (int32_t i = 0; i < n; ++i) {
    const double w = i == n / 2 ? wmid : we(rng);
    p.insert(p.end(), {w * (i + co(rng)), w * co(rng), w * 0.3 * co(rng), w});
  }
  return inline_curve(4, 2, 4, t, p);
}

struct Fit {
  int32_t status = -9, n = 0;
  std::vector<int32_t> hold = std::vector<int32_t>(SH_REC, 0);
  Vec knots;
};

// spl_approx in the conversion's form (kind 3) on the span boundaries of src.
// The boundary parameters are evenly spaced over the range, spans of them (0: one a span
// of a source with single knots).
Fit approx(const int32_t* src, int32_t check, int32_t M, double tol, int32_t kind = 3, int32_t spans = 0) {
  int32_t k = 0, kd = 0, dim = 0, n = 0;
  crv_gethdr(src, k, kd, dim, n);
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(src, lo, hi, tk, tn);
  if (spans == 0) spans = n - k + 1;
  const int32_t np = spans + 1;
  Fit f;
  f.knots.assign(static_cast<std::size_t>(2 * M + 20), 0.0);
  Vec pts(3 * np), work(40 * M + 100);
  BSPCACHE c{};
  for (int32_t i = 0; i < np; ++i) {
    const double u = lo + (hi - lo) * i / spans;
    f.knots[static_cast<std::size_t>(i + 3)] = u;
    int32_t od = 0;
    bsp_evalpt(src, 1, u, od, pts.data() + 3 * i, c);
  }
  for (int32_t q = 0; q < 3; ++q) {
    f.knots[static_cast<std::size_t>(q)] = lo;
    f.knots[static_cast<std::size_t>(np + 3 + q)] = hi;
  }
  double d0[6], d1[6];
  int32_t od = 0;
  bsp_evalpt(src, 2, lo, od, d0, c);
  bsp_evalpt(src, 2, hi, od, d1, c);
  Vec tan(3 * M, 0.0);
  spl_approx(kind, check, src, nullptr, np, f.knots.data(), pts.data(), tan.data(), d0 + 3, d1 + 3, 4, tol, M, 500, c,
             f.hold.data(), f.status, work.data(), work.data() + M, work.data() + 4 * M, work.data() + 13 * M,
             work.data() + 16 * M);
  int32_t fk = 0, fkind = 0, fdim = 0;
  if (f.hold[SH_HDL] != 0) crv_gethdr(f.hold.data(), fk, fkind, fdim, f.n);
  return f;
}

TEST_F(SplApprox, StaysWithinTheTolerance) {
  for (const double tol : {1e-2, 1e-3, 1e-4}) {
    std::vector<int32_t> src = rational(8, 1.7, 146u + static_cast<uint32_t>(1 / tol));
    Fit f = approx(src.data(), 0, 80, tol);
    ASSERT_EQ(f.status, 0) << tol;
    EXPECT_GT(f.n, 11) << "points were inserted";
    EXPECT_LT(deviation(src.data(), f.hold.data(), 0, 8), 2 * tol) << tol;
    drop(f.hold.data());
  }
  EXPECT_EQ(checked(), "");
}

TEST_F(SplApprox, C2CubicIsReproducedWithoutInsertion) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> co(-1, 1);
  Vec p;
  for (int32_t i = 0; i < 8; ++i) p.insert(p.end(), {i + 0.3 * co(rng), co(rng), co(rng)});
  std::vector<int32_t> src = inline_curve(4, 0, 3, {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5}, p);
  Fit f = approx(src.data(), 1, 60, 1e-9);
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(f.n, 6 + 2) << "n + 2 control points";
  EXPECT_LT(deviation(src.data(), f.hold.data(), 0, 5), 1e-8);
  drop(f.hold.data());
  EXPECT_EQ(checked(), "");
}

TEST_F(SplApprox, PointLimitAndStatuses) {
  std::vector<int32_t> src = rational(6, 2.5, 3);
  // M = n: the first failing sample gives -1, the first fit stays the result.
  Fit f = approx(src.data(), 0, 7, 1e-6);
  EXPECT_EQ(f.status, -1);
  EXPECT_EQ(f.n, 9) << "the first fit's n + 2 points";
  drop(f.hold.data());
  // A source needing more than 99 points is refined to the tolerance, not given up at 98
  // intervals.
  std::vector<int32_t> big = rational(120, 1.3, 11);
  f = approx(big.data(), 1, 1210, 1e-4);
  ASSERT_EQ(f.status, 0);
  EXPECT_GT(f.n, 123);
  // Only the checked samples are held to the tolerance; between them the fit may stray a
  // little further.
  EXPECT_LT(deviation(big.data(), f.hold.data(), 0, 120), 5e-4);
  drop(f.hold.data());
  EXPECT_EQ(approx(src.data(), 0, 70, 1e-3, 4).status, 1);
  EXPECT_EQ(approx(src.data(), 2, 70, 1e-3).status, 2);
  EXPECT_EQ(checked(), "");
}

// S spans of x = u, y = u (u - 1/2) (u - 1) on each unit interval but the first and the last,
// which are straight (as Bezier spans, triple inner knots): zero at every interval's ends and
// middle, a bump of 3/64 at its quarters.
std::vector<int32_t> bumps(int32_t S) {
  Vec t(4, 0.0), p;
  for (int32_t i = 1; i < S; ++i) t.insert(t.end(), 3, static_cast<double>(i));
  t.insert(t.end(), 4, static_cast<double>(S));
  for (int32_t i = 0; i < S; ++i) {
    const double y = i == 0 || i == S - 1 ? 0.0 : 1 / 6.0;
    p.insert(p.end(), {double(i), 0.0, 0.0, i + 1 / 3.0, y, 0.0, i + 2 / 3.0, -y, 0.0});
  }
  p.insert(p.end(), {double(S), 0.0, 0.0});
  return inline_curve(4, 0, 3, t, p);
}

TEST_F(SplApprox, QuarterPointsCatchWhatMiddlesMiss) {
  std::vector<int32_t> src = bumps(8);
  Fit f0 = approx(src.data(), 0, 200, 1e-3, 3, 8);
  ASSERT_EQ(f0.status, 0);
  EXPECT_GT(deviation(src.data(), f0.hold.data(), 0, 8), 0.02) << "middles alone miss the bumps";
  Fit f1 = approx(src.data(), 1, 200, 1e-3, 3, 8);
  ASSERT_EQ(f1.status, 0);
  EXPECT_EQ(f0.n, 8 + 3) << "no point inserted";
  EXPECT_GT(f1.n, f0.n);
  EXPECT_LT(deviation(src.data(), f1.hold.data(), 0, 8), 3e-3);
  drop(f0.hold.data());
  drop(f1.hold.data());
  EXPECT_EQ(checked(), "");
}

// ---- joined cubic pieces ----------------------------------------------------------------

struct Join {
  int32_t status = -9, n = 0;
  std::vector<int32_t> hold = std::vector<int32_t>(SH_REC, 0);
  Vec knots, pts;
};

// spl_convjoin in the conversion's form on the boundary parameters b of src.
Join join(const int32_t* src, const Vec& b, double tol, int32_t check = 0, int32_t order = 4) {
  const auto np = static_cast<int32_t>(b.size());
  Vec knots(static_cast<std::size_t>(np + 6), 0.0), pts(3 * np);
  BSPCACHE c{};
  for (int32_t i = 0; i < np; ++i) {
    knots[static_cast<std::size_t>(i + 3)] = b[static_cast<std::size_t>(i)];
    int32_t od = 0;
    bsp_evalpt(src, 1, b[static_cast<std::size_t>(i)], od, pts.data() + 3 * i, c);
  }
  Join j;
  spl_convjoin(1, check, src, src, np, knots.data(), pts.data(), order, tol, 0, c, j.hold.data(), j.status);
  if (j.hold[SH_HDL] != 0) {
    int32_t k = 0, kd = 0, dim = 0;
    crv_gethdr(j.hold.data(), k, kd, dim, j.n);
    j.knots.assign(static_cast<std::size_t>(j.n + 2), 0.0);
    crv_getknots(j.hold.data(), 1, 1, j.n + 2, j.knots.data());
    j.pts.assign(static_cast<std::size_t>(3 * j.n), 0.0);
    crv_getpts(j.hold.data(), 1, j.n, j.pts.data());
  }
  return j;
}

TEST_F(SplApprox, JoinedPiecesReproduceCubicArcs) {
  // One Bezier arc, n = 2: one piece, its own control points.
  const Vec arc = {0, 0, 0, 1, 2, 0, 3, -1, 1, 4, 0, 0};
  std::vector<int32_t> one = inline_curve(4, 0, 3, {0, 0, 0, 0, 1.5, 1.5, 1.5, 1.5}, arc);
  Join j = join(one.data(), {0, 1.5}, 1e-6);
  ASSERT_EQ(j.status, 0);
  ASSERT_EQ(j.n, 4);
  for (int32_t q = 0; q < 12; ++q) EXPECT_NEAR(j.pts[static_cast<std::size_t>(q)], arc[static_cast<std::size_t>(q)], 1e-12);
  drop(j.hold.data());
  // A C1 cubic with double knots at 1 and 2: three pieces, 8 points, knots 0 x3, 1 x2,
  // 2 x2, 3 x3.
  Vec p;
  for (int32_t i = 0; i < 8; ++i) p.insert(p.end(), {double(i), std::cos(double(i)), 0.2 * i * i});
  // C1 at the double knots: the two points around each knot symmetric about it.
  for (int32_t c = 0; c < 3; ++c) {
    p[static_cast<std::size_t>(9 + c)] = 0.5 * (p[static_cast<std::size_t>(6 + c)] + p[static_cast<std::size_t>(12 + c)]);
  }
  std::vector<int32_t> c1 = inline_curve(4, 0, 3, {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3}, p);
  j = join(c1.data(), {0, 1, 2, 3}, 1e-8);
  ASSERT_EQ(j.status, 0);
  ASSERT_EQ(j.n, 8);
  EXPECT_EQ(j.knots, (Vec{0, 0, 0, 1, 1, 2, 2, 3, 3, 3}));
  EXPECT_LT(deviation(c1.data(), j.hold.data(), 0, 3), 1e-8);
  drop(j.hold.data());
  EXPECT_EQ(checked(), "");
}

TEST_F(SplApprox, JoinedPiecesKeepCorners) {
  // A polyline with corners at its inner knots: the pieces meet at each corner with a triple
  // knot, so the result is the polyline itself.
  std::vector<int32_t> poly = inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 3, 1, 1});
  Join j = join(poly.data(), {0, 1, 2, 3}, 1e-6);
  ASSERT_EQ(j.status, 0);
  EXPECT_LT(deviation(poly.data(), j.hold.data(), 0, 3), 1e-9);
  EXPECT_EQ(j.n, 2 + 3 + 3 + 2);
  drop(j.hold.data());
  // A corner near the start of an interval: every halving fails on its left half, and 15
  // levels give 3. A corner at 1/3 is never a halving point either, and the halved pieces
  // grow too short for a piece: 3 as well.
  for (const double at : {3e-6, 1 / 3.0}) {
    std::vector<int32_t> kink = inline_curve(2, 0, 3, {0, 0, at, 1, 1}, {0, 0, 0, 1, 0, 0, 1, 2, 0});
    j = join(kink.data(), {0, 1}, 1e-9);
    EXPECT_EQ(j.status, 3) << at;
    drop(j.hold.data());
  }
  // Halving a curved source: within the tolerance, the quarter points too.
  std::vector<int32_t> src = rational(4, 1.4, 9);
  j = join(src.data(), {0, 4}, 1e-4, 1);
  ASSERT_EQ(j.status, 0);
  EXPECT_GT(j.n, 4);
  EXPECT_LT(deviation(src.data(), j.hold.data(), 0, 4), 3e-4);
  drop(j.hold.data());
  EXPECT_EQ(join(src.data(), {0, 3}, 1e-4, 2).status, 2);
  EXPECT_EQ(join(src.data(), {0, 3}, 1e-4, 0, 3).status, 1);
  EXPECT_EQ(checked(), "");
}

// ---- the conversion's approximation path ------------------------------------------------

// The largest distance from the Hermite segments of a chain to the source.
double chain_deviation(const int32_t* src, const Vec& seg, double lo, double hi) {
  BSPCACHE c{};
  const int32_t dense = 20000;
  Vec s(3 * (dense + 1));
  int32_t od = 0;
  for (int32_t q = 0; q <= dense; ++q) bsp_evalpt(src, 1, lo + (hi - lo) * q / dense, od, s.data() + 3 * q, c);
  double worst = 0.0;
  const auto S = static_cast<int32_t>(seg[2]);
  for (int32_t j = 0; j < S; ++j)
    for (int32_t q = 0; q <= 8; ++q) {
      const double f = q / 8.0;
      const double* g = seg.data() + 4 + 13 * j;
      const double h00 = 2 * f * f * f - 3 * f * f + 1, h10 = f * f * f - 2 * f * f + f, h01 = -2 * f * f * f + 3 * f * f,
                   h11 = f * f * f - f * f;
      double w[3];
      for (int32_t i = 0; i < 3; ++i) w[i] = h00 * g[i] + h10 * g[3 + i] + h01 * g[13 + i] + h11 * g[10 + i];
      double best = 1e300;
      for (int32_t r = 0; r <= dense; ++r)
        best = std::min(best, std::hypot(s[3 * r] - w[0], s[3 * r + 1] - w[1], s[3 * r + 2] - w[2]));
      worst = std::max(worst, best);
    }
  return worst;
}

TEST_F(SplApprox, ConversionApproximatesOtherSplines) {
  std::vector<int32_t> src = rational(5, 1.00002, 5);
  for (const int32_t mode : {1, 2}) {
    ELEM_REF r{0, 0};
    int32_t st = -9;
    spl_convert(mode, src.data(), 1e-3, r, st);
    ASSERT_EQ(st, 0) << mode;
    Vec head(4);
    el_getpts(r, 4, 0, head.data());
    const auto S = static_cast<int32_t>(head[2]);
    EXPECT_GE(S, 5);
    Vec seg(static_cast<std::size_t>(13 * S + 7));
    el_getpts(r, static_cast<int32_t>(seg.size()), 0, seg.data());
    EXPECT_LT(chain_deviation(src.data(), seg, 0, 5), 3e-3) << mode;
    int32_t ds = 0;
    el_delete(r, ds);
  }
  // One weight of 1.00002 among weights of 1: the approximation, within the tolerance.
  Vec t = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}, pw;
  for (int32_t i = 0; i < 7; ++i) pw.insert(pw.end(), {double(i), std::sin(double(i)), 0.1 * i, i == 3 ? 1.00002 : 1.0});
  std::vector<int32_t> near_one = inline_curve(4, 2, 4, t, pw);
  {
    ELEM_REF r{0, 0};
    int32_t st = -9;
    spl_convert(1, near_one.data(), 1e-6, r, st);
    ASSERT_EQ(st, 0);
    Vec seg(4 * 13 + 7);
    el_getpts(r, static_cast<int32_t>(seg.size()), 0, seg.data());
    EXPECT_EQ(seg[2], 4.0) << "no point was needed beyond the span boundaries";
    EXPECT_LT(chain_deviation(near_one.data(), seg, 0, 4), 3e-6);
    int32_t ds = 0;
    el_delete(r, ds);
  }
  // A mode with no approximation step, and an approximation that needs more than 10 N
  // points: 4, no element made.
  ELEM_REF r{0, 0};
  int32_t st = -9;
  const int32_t live = tm_livecount(h);
  spl_convert(3, src.data(), 1e-3, r, st);
  EXPECT_EQ(st, 4);
  spl_convert(1, src.data(), 1e-14, r, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(tm_livecount(h), live) << "the intermediate cubic is deleted";
  EXPECT_EQ(checked(), "") << "no intermediate element stays";
}

// Start candidates of the surface projection: the nearest point of a grid over the
// surface's ranges.
void grid_candidate(const int32_t&, const int32_t&, const double* p, const int32_t* hold,
                    const int32_t&, const double*, const double*, const double*, SRFCACHE& cache,
                    double* cand, double* cdist, int32_t* cidx, int32_t* cref, ELEM_REF*,
                    int32_t& error) {
  error = 0;
  for (int32_t i = 0; i < SPL_NISOCAND; ++i) cidx[i] = cref[i] = 0, cdist[i] = 0.0;
  double ul = 0, uh = 0, vl = 0, vh = 0, t[4];
  bsp_srfgetrng(hold, ul, uh, vl, vh, t[0], t[1], t[2], t[3]);
  double best = 1e300;
  for (int32_t a = 0; a <= 200; ++a)
    for (int32_t b = 0; b <= 40; ++b) {
      double row[SRFSOL_LEN] = {ul + (uh - ul) * a / 200, vl + (vh - vl) * b / 40};
      int32_t st = 0;
      spl_solvstep5(2, hold, cache, row[0], row[1], row + 2, row + 5, row + 8, st);
      if (st != 0) continue;
      const double d = std::hypot(row[2] - p[0], row[3] - p[1], row[4] - p[2]);
      if (d >= best) continue;
      best = d;
      std::memcpy(cand, row, sizeof row);
      cdist[0] = d;
      cidx[0] = 1;
    }
}

// A graph surface (x, y linear in u, v; heights h) of nu x nv cubic patches' points.
Surf graph(int32_t nu, int32_t nv, double amp, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> z(-amp, amp);
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = nu, s.nv = nv;
  auto knots = [](int32_t n) {
    Vec t(4, 0.0);
    for (int32_t i = 1; i < n - 3; ++i) t.push_back(i);
    t.insert(t.end(), 4, static_cast<double>(n - 3));
    return t;
  };
  s.uk = knots(nu);
  s.vk = knots(nv);
  s.pts.resize(static_cast<std::size_t>(3 * nu * nv));
  // Greville abscissae make x = 2u and y = 2v exactly.
  auto grev = [](const Vec& t, int32_t i) { return (t[i] + t[i + 1] + t[i + 2]) / 3.0; };
  for (int32_t i = 1; i <= nu; ++i)
    for (int32_t j = 1; j <= nv; ++j) {
      s.P(i, j, 0) = 2.0 * grev(s.uk, i);
      s.P(i, j, 1) = 2.0 * grev(s.vk, j);
      s.P(i, j, 2) = z(rng);
    }
  EXPECT_TRUE(s.make());
  return s;
}

// Surface sources, with start candidates for the projection from a grid.
class SplApproxSrf : public SplApprox {
 protected:
  void SetUp() override {
    SplApprox::SetUp();
    SPLSOLVSTEPS t = spl_solvstdsteps();
    t.solvstep4 = grid_candidate;
    spl_solvsetsteps(&t);
  }
  void TearDown() override {
    spl_solvsetsteps(nullptr);
    EXPECT_EQ(checked(), "");
  }
};

// The surface point and its derivatives in u and v.
void at(Surf& s, double u, double v, double* p, double* su = nullptr, double* sv = nullptr) {
  SRFCACHE c;
  double r[12];
  int32_t od = 0;
  bsp_srfeval(s.h.data(), 0, 2, 2, u, v, od, r, c);
  ASSERT_EQ(od, 3);
  std::memcpy(p, r, sizeof(double) * 3);
  if (su) std::memcpy(su, r + 3, sizeof(double) * 3);
  if (sv) std::memcpy(sv, r + 6, sizeof(double) * 3);
}

// The (u, v) point and derivative of a plane curve.
void uvat(const int32_t* c, double t, double* uv, double* d = nullptr) {
  BSPCACHE cc{};
  double r[6];
  int32_t od = 0;
  bsp_evalpt(c, 2, t, od, r, cc);
  ASSERT_EQ(od, 2);
  uv[0] = r[0], uv[1] = r[1];
  if (d) d[0] = r[2], d[1] = r[3];
}

struct Outcome {
  int32_t status = -9;
  std::vector<int32_t> res = std::vector<int32_t>(SH_REC, 0);
  Vec knots, wpts;
  int32_t n = 0;  // points of the last fit
};

// spl_approx on a surface source from two end points, end tangents and (for the Hermite
// form) one tangent per point; entries are the (u, v) of the end points (kinds 11 to 19).
Outcome approx(int32_t kind, int32_t check, Surf& s, int32_t* param, const double* p0, const double* p1,
           const double* d0, const double* d1, const double* uv0, const double* uv1, double tol,
           int32_t M, int32_t n = 2) {
  Outcome r;
  r.knots.assign(static_cast<std::size_t>(2 * M + 20), 0.0);
  for (int32_t q = 0; q < 4; ++q) r.knots[static_cast<std::size_t>(q)] = 0.0;
  for (int32_t q = 4; q < 8; ++q) r.knots[static_cast<std::size_t>(q)] = 1.0;
  Vec pts(3 * 4 + 3, 0.0), tan(6 + 3);
  std::memcpy(pts.data(), p0, sizeof(double) * 3);
  std::memcpy(pts.data() + 3, p1, sizeof(double) * 3);
  pts[6] = uv0[0], pts[7] = uv0[1], pts[9] = uv1[0], pts[10] = uv1[1];
  std::memcpy(tan.data(), d0, sizeof(double) * 3);
  std::memcpy(tan.data() + 3, d1, sizeof(double) * 3);
  Vec w(40 * M + 100, 0.0);
  r.wpts.assign(3 * M + 3, 0.0);
  BSPCACHE c{};
  spl_approx(kind, check, s.h.data(), param, n, r.knots.data(), pts.data(), tan.data(), d0, d1, 4,
             tol, M, 500, c, r.res.data(), r.status, w.data(), w.data() + M, w.data() + 4 * M,
             r.wpts.data(), w.data() + 13 * M);
  if (r.res[SH_HDL] != 0) {
    int32_t k = 0, kd = 0, dim = 0, np = 0;
    crv_gethdr(r.res.data(), k, kd, dim, np);
    r.n = np - 2;
  }
  return r;
}

// A cubic (u, v) curve on [0, 1] as a work element.
std::vector<int32_t> uvcurve(const Vec& p, int32_t k = 4) {
  std::vector<int32_t> c(SH_REC, 0);
  Vec t(static_cast<std::size_t>(k), 0.0);
  t.insert(t.end(), static_cast<std::size_t>(k), 1.0);
  int32_t st = -1;
  crv_newcurve(-12, c.data(), k, 0, 2, k, t.data(), p.data(), st);
  EXPECT_EQ(st, 0);
  return c;
}

// Source and end data of a curve given by its (u, v) curve.
struct OnSurface {
  Surf& s;
  const int32_t* uvc;
  double p0[3], p1[3], d0[3], d1[3], uv0[2], uv1[2];
  OnSurface(Surf& surf, const int32_t* c) : s(surf), uvc(c) {
    end(0.0, p0, d0, uv0);
    end(1.0, p1, d1, uv1);
  }
  void end(double t, double* p, double* d, double* uv) {
    double du[2], su[3], sv[3];
    uvat(uvc, t, uv, du);
    at(s, uv[0], uv[1], p, su, sv);
    for (int32_t q = 0; q < 3; ++q) d[q] = su[q] * du[0] + sv[q] * du[1];
  }
  void operator()(double t, double* p) const {
    double uv[2];
    uvat(uvc, t, uv);
    at(s, uv[0], uv[1], p);
  }
};

TEST_F(SplApproxSrf, UvCurveSourceIsApproximatedAndItsUvCurveRewritten) {
  Surf s = graph(4, 4, 0.2, 7);
  const Vec uvp = {0.1, 0.2, 0.5, 0.0, 0.5, 0.9, 0.9, 0.7};
  struct Case {
    int32_t kind, check;
    double tol;
  } cases[] = {{13, 0, 1e-3}, {13, 1, 1e-4}, {17, 0, 1e-3}, {17, 1, 1e-4}, {-13, 0, 1e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.check);
    std::vector<int32_t> uvc = uvcurve(uvp), ref = inline_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, uvp);
    OnSurface src(s, ref.data());
    Outcome r = approx(c.kind, c.check, s, uvc.data(), src.p0, src.p1, src.d0, src.d1, src.uv0, src.uv1,
                   c.tol, 200);
    ASSERT_EQ(r.status, 0);
    EXPECT_GT(r.n, 2);  // refined
    EXPECT_LT(deviation_of(src, r.res.data(), 0.0, 1.0, 800, 0.1), (c.check == 1 ? 2 : 3) * c.tol);
    const bool hermite = c.kind == 17;
    int32_t k = 0, kd = 0, dim = 0, np = 0;
    crv_gethdr(r.res.data(), k, kd, dim, np);
    if (hermite) {
      // 2n control points over doubled inner knots.
      r.n = np / 2;
      for (int32_t x = 0; x < r.n - 2; ++x) EXPECT_EQ(r.knots[4 + 2 * x], r.knots[5 + 2 * x]);
    }
    // The (u, v) curve: rewritten for a positive code, through the (u, v) of every point.
    crv_gethdr(uvc.data(), k, kd, dim, np);
    EXPECT_EQ(dim, 2);
    if (c.kind < 0) {
      EXPECT_EQ(np, 4);
      Vec cp(8);
      crv_getpts(uvc.data(), 1, 4, cp.data());
      EXPECT_EQ(cp, uvp);
    } else {
      EXPECT_EQ(np, r.n + 2);
      for (int32_t i = 0; i < r.n; ++i) {
        const double t = r.knots[static_cast<std::size_t>(3 + (hermite && i > 0 ? 2 * i - 1 : i))];
        double uv[2], p[3];
        uvat(uvc.data(), t, uv);
        at(s, uv[0], uv[1], p);
        const double* w = r.wpts.data() + 3 * i;
        EXPECT_LT(std::hypot(p[0] - w[0], p[1] - w[1], p[2] - w[2]), 1e-9) << i;
      }
    }
    drop(r.res.data());
    drop(uvc.data());
  }
}

TEST_F(SplApproxSrf, MoreThanAHundredPointsGrowTheUvList) {
  // A wavy strip crossed lengthwise needs far more than 100 points.
  Surf s = graph(43, 4, 0.25, 11);
  std::vector<int32_t> uvc(SH_REC, 0);
  int32_t st = -1;
  const Vec t = {0, 0, 1, 1}, p = {0.0, 0.4, 40.0, 0.6};
  crv_newcurve(-12, uvc.data(), 2, 0, 2, 2, t.data(), p.data(), st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> ref = inline_curve(2, 0, 2, t, p);
  OnSurface src(s, ref.data());
  Outcome r = approx(13, 0, s, uvc.data(), src.p0, src.p1, src.d0, src.d1, src.uv0, src.uv1, 1e-4, 1000);
  ASSERT_EQ(r.status, 0);
  EXPECT_GT(r.n, 150);
  EXPECT_LT(deviation_of(src, r.res.data(), 0.0, 1.0, 8000, 0.1), 2e-4);
  int32_t k = 0, kd = 0, dim = 0, np = 0;
  crv_gethdr(uvc.data(), k, kd, dim, np);
  EXPECT_EQ(np, r.n + 2);
  // The point limit: the first fit stays.
  std::vector<int32_t> uvc2 = uvcurve({0.0, 0.4, 10, 0.45, 30, 0.55, 40.0, 0.6});
  Outcome lim = approx(13, 0, s, uvc2.data(), src.p0, src.p1, src.d0, src.d1, src.uv0, src.uv1, 1e-4, 2);
  EXPECT_EQ(lim.status, -1);
  EXPECT_EQ(lim.n, 2);
  crv_gethdr(uvc2.data(), k, kd, dim, np);
  EXPECT_EQ(np, 4);  // not rewritten after a failure
  drop(r.res.data());
  drop(lim.res.data());
  drop(uvc.data());
  drop(uvc2.data());
}

// The fit's vertical distance to a graph surface bounds its distance to it.
double off_surface(Surf& s, const int32_t* fit, int32_t ns) {
  BSPCACHE cf{};
  double worst = 0.0;
  for (int32_t q = 0; q <= ns; ++q) {
    double c[3], p[3];
    int32_t od = 0;
    bsp_evalpt(fit, 1, static_cast<double>(q) / ns, od, c, cf);
    at(s, c[0] / 2, c[1] / 2, p);
    worst = std::max(worst, std::fabs(c[2] - p[2]));
  }
  return worst;
}

TEST_F(SplApproxSrf, ProjectedSamplesKeepTheFitOnTheSurface) {
  Surf s = graph(5, 5, 0.2, 3);
  const double a[2] = {0.1, 0.2}, b[2] = {1.9, 1.6};
  double p0[3], p1[3], su[3], sv[3], d0[3], d1[3];
  at(s, a[0], a[1], p0, su, sv);
  for (int32_t q = 0; q < 3; ++q) d0[q] = 1.8 * su[q] + 0.4 * sv[q];
  at(s, b[0], b[1], p1, su, sv);
  for (int32_t q = 0; q < 3; ++q) d1[q] = 1.8 * su[q] + 2.0 * sv[q];
  const double none[2] = {-7, -7};  // the entries after the points are not read
  for (const int32_t kind : {23, 27}) {
    for (const double tol : {1e-3, 1e-4}) {
      SCOPED_TRACE(kind * 100 + static_cast<int>(-std::log10(tol)));
      std::vector<int32_t> uvc(SH_REC, 0);
      Outcome r = approx(kind, 1, s, uvc.data(), p0, p1, d0, d1, none, none, tol, 400);
      ASSERT_EQ(r.status, 0) << r.n;
      EXPECT_GT(r.n, 2);
      EXPECT_LT(off_surface(s, r.res.data(), 2000), 2 * tol);
      // A new (u, v) curve: at the fit's knots it names the fit's points.
      ASSERT_NE(uvc[SH_HDL], 0);
      int32_t k = 0, kd = 0, dim = 0, np = 0;
      crv_gethdr(uvc.data(), k, kd, dim, np);
      EXPECT_EQ(dim, 2);
      double uv[2], p[3];
      uvat(uvc.data(), 0.0, uv);
      EXPECT_NEAR(uv[0], a[0], 1e-6);
      EXPECT_NEAR(uv[1], a[1], 1e-6);
      uvat(uvc.data(), 1.0, uv);
      at(s, uv[0], uv[1], p);
      EXPECT_LT(std::hypot(p[0] - p1[0], p[1] - p1[1], p[2] - p1[2]), 1e-5);
      drop(r.res.data());
      drop(uvc.data());
    }
  }
}

TEST_F(SplApproxSrf, Statuses) {
  Surf s = graph(5, 5, 0.2, 3);
  double p0[3], p1[3], d[3] = {1, 0, 0};
  at(s, 0.2, 0.2, p0);
  at(s, 1.5, 1.0, p1);
  const double uv0[2] = {0.2, 0.2}, uv1[2] = {1.5, 1.0};
  std::vector<int32_t> uvc = uvcurve({0.2, 0.2, 0.6, 0.5, 1.0, 0.8, 1.5, 1.0});
  double q0[3] = {p0[0], p0[1], p0[2] + 0.01}, q1[3] = {p1[0], p1[1], p1[2] - 0.01};
  struct Case {
    int32_t kind, check, n;
    const double *a, *b;
    int32_t status;
  } cases[] = {{23, 0, 2, q0, p1, 3}, {23, 0, 2, p0, q1, 4}, {12, 0, 2, p0, p1, 1},
               {13, 2, 2, p0, p1, 2}, {13, 0, 3, p0, p1, 5}, {23, 0, 1, p0, p1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.status);
    std::vector<int32_t> out(SH_REC, 0);
    Outcome r = approx(c.kind, c.check, s, c.kind > 20 ? out.data() : uvc.data(), c.a, c.b, d, d, uv0, uv1,
                   1e-3, 50, c.n);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.res[SH_HDL], 0);  // no fit was made
    EXPECT_EQ(out[SH_HDL], 0);
  }
  // A surface without points in space.
  Surf flat = srftest::plane2d();
  ASSERT_FALSE(flat.h.empty());
  Outcome r = approx(13, 0, flat, uvc.data(), p0, p1, d, d, uv0, uv1, 1e-3, 50);
  EXPECT_EQ(r.status, 1);
  drop(r.res.data());
  drop(uvc.data());
}

}  // namespace
