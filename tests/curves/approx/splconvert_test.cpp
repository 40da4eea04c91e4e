// Spline curves to segment-chain curves: every segment, evaluated here as a cubic Hermite
// curve from its doubles, against the evaluator; ranges, corners, weights and statuses.
#include "curves/approx/splconvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/vectol.h"
#include "support/elstore_fixture.h"

namespace {

class SplConvert : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_setflagbyte(md_recptr(h), 0, 1);  // a double-precision model keeps the chain's doubles
    entity_set();  // the chain is an entity of the model
  }
  struct Out {
    int32_t status = -9;
    std::vector<double> seg;
  };
  Out convert(const std::vector<int32_t>& hc, int32_t spans) {
    Out o;
    ELEM_REF r{0, 0};
    spl_convert(1, hc.data(), 1e-3, r, o.status);
    if (o.status == 0) {
      o.seg.assign(static_cast<std::size_t>(13 * spans + 7), -99.0);
      el_getpts(r, static_cast<int32_t>(o.seg.size()), 0, o.seg.data());
    }
    return o;
  }
};

// Segment j (0-based) of the chain at s as a cubic Hermite curve.
void hermite(const std::vector<double>& seg, int32_t j, double s, double* out) {
  const double* g = seg.data() + 4 + 13 * j;
  const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s,
               h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
  for (int32_t i = 0; i < 3; ++i) out[i] = h00 * g[i] + h10 * g[3 + i] + h01 * g[13 + i] + h11 * g[10 + i];
}

// Every segment against the curve over the breaks b (the segments' parameter bounds).
void expect_reproduced(const std::vector<int32_t>& hc, const std::vector<double>& seg,
                       const std::vector<double>& b) {
  BSPCACHE cache{};
  const int32_t S = static_cast<int32_t>(b.size()) - 1;
  for (int32_t j = 0; j < S; ++j)
    for (int32_t q = 0; q <= 1000 / S; ++q) {
      const double f = q / static_cast<double>(1000 / S);
      const double t = b[static_cast<std::size_t>(j)] + f * (b[static_cast<std::size_t>(j + 1)] - b[static_cast<std::size_t>(j)]);
      double v[3], w[3];
      int32_t od = 0;
      // The end of a segment from inside it: just below an inner knot.
      bsp_evalpt(hc.data(), 1, q == 1000 / S && j + 1 < S ? std::nextafter(t, -1e300) : t, od, v, cache);
      hermite(seg, j, f, w);
      for (int32_t c = 0; c < 3; ++c) ASSERT_NEAR(w[c], v[c], 1e-12) << "segment " << j << " at " << f;
    }
}

TEST_F(SplConvert, PolynomialCubicIsExact) {
  std::mt19937 rng(1380);
  std::uniform_real_distribution<double> co(-2.0, 2.0);
  for (int32_t trial = 0; trial < 5; ++trial) {
    std::vector<double> p;
    for (int32_t i = 0; i < 7 * 3; ++i) p.push_back(co(rng));
    const std::vector<int32_t> hc = inline_curve(4, 0, 3, {0, 0, 0, 0, 0.2, 0.5, 0.9, 1.4, 1.4, 1.4, 1.4}, p);
    const Out o = convert(hc, 4);
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.seg.size(), 59u);
    EXPECT_EQ(o.seg[0], 1.0);
    EXPECT_EQ(o.seg[1], 0.0);
    EXPECT_EQ(o.seg[2], 4.0);
    EXPECT_EQ(o.seg[3], 1.0);
    for (int32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(o.seg[static_cast<std::size_t>(4 + 13 * j + 6)], 1.0);
      EXPECT_EQ(o.seg[static_cast<std::size_t>(4 + 13 * j + 7)], 0.0);
    }
    expect_reproduced(hc, o.seg, {0, 0.2, 0.5, 0.9, 1.4});
  }
  EXPECT_EQ(check(), "");
}

TEST_F(SplConvert, ASingleSpanCubicIsOneSegment) {
  // Four control points on knots 0 0 0 0 1 1 1 1 (and 0 0 0 0 2 2 2 2): one span, one
  // segment, as Bezier points.
  const std::vector<double> p = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 0};
  for (double end : {1.0, 2.0}) {
    SCOPED_TRACE(end);
    const std::vector<int32_t> hc = inline_curve(4, 0, 3, {0, 0, 0, 0, end, end, end, end}, p);
    const Out o = convert(hc, 1);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.seg[2], 1.0);
    expect_reproduced(hc, o.seg, {0, end});
  }
  // A part of it, and the same span rational with weights other than 1.
  std::vector<int32_t> part = inline_curve(4, 0, 3, {0, 0, 0, 0, 2, 2, 2, 2}, p);
  crv_cliprange(part.data(), 0.5, 1.5);
  const Out op = convert(part, 1);
  ASSERT_EQ(op.status, 0);
  expect_reproduced(part, op.seg, {0.5, 1.5});
  const std::vector<double> pw = {0, 0, 0, 1, 1, 2, 0, 0.8, 3, 2, 1, 0.8, 4, 0, 0, 1};
  const Out ow = convert(inline_curve(4, 2, 4, {0, 0, 0, 0, 2, 2, 2, 2}, pw), 1);
  EXPECT_EQ(ow.status, 0);
  EXPECT_EQ(check(), "");
}

TEST_F(SplConvert, PolylineCornersKeepTheirOwnTangents) {
  // An order-2 polyline with corners: each segment's end tangent is its own edge.
  const std::vector<int32_t> hc =
      inline_curve(2, 0, 3, {0, 0, 1, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 3, 1, 1});
  const Out o = convert(hc, 3);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.seg[4 + 10], 1.0) << "first edge's end tangent (1, 0, 0)";
  EXPECT_EQ(o.seg[4 + 11], 0.0);
  EXPECT_EQ(o.seg[4 + 13 + 10], 0.0) << "second edge's end tangent (0, 1, 0)";
  EXPECT_EQ(o.seg[4 + 13 + 11], 1.0);
  expect_reproduced(hc, o.seg, {0, 1, 2, 3});
}

TEST_F(SplConvert, RangesWeightsAndStatuses) {
  std::vector<double> p;
  for (int32_t i = 0; i < 7; ++i) p.insert(p.end(), {double(i), std::sin(double(i)), 0.1 * i});
  const std::vector<double> t = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  // A sub-range: segments from u0 to u1 only, the end tangents scaled by their pieces.
  std::vector<int32_t> hc = inline_curve(4, 0, 3, t, p);
  crv_cliprange(hc.data(), 0.5, 2.25);
  Out o = convert(hc, 3);
  ASSERT_EQ(o.status, 0);
  expect_reproduced(hc, o.seg, {0.5, 1, 2, 2.25});
  // u1 on an inner knot: no empty last segment.
  hc = inline_curve(4, 0, 3, t, p);
  crv_cliprange(hc.data(), 0, 3);
  o = convert(hc, 3);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.seg[2], 3.0);
  expect_reproduced(hc, o.seg, {0, 1, 2, 3});
  // Weights within 1e-5 of 1 go the exact way (1.00002 takes the approximation, tested with
  // it).
  std::vector<double> pw;
  for (int32_t i = 0; i < 7; ++i) pw.insert(pw.end(), {p[3 * i], p[3 * i + 1], p[3 * i + 2], i == 3 ? 1.000005 : 1.0});
  EXPECT_EQ(convert(inline_curve(4, 2, 4, t, pw), 4).status, 0);
  // Order 11: 1. A rational quadratic of 3 doubles a point: 2, no element.
  std::vector<double> t11(22, 0.0), p11(33, 1.0);
  for (int32_t i = 11; i < 22; ++i) t11[static_cast<std::size_t>(i)] = 1.0;
  EXPECT_EQ(convert(inline_curve(11, 0, 3, t11, p11), 1).status, 1);
  EXPECT_EQ(convert(inline_curve(3, 1, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 2, 0, 1}), 1).status, 2);
  EXPECT_EQ(check(), "");
}

// ---- the approximation path: the finished chain within the tolerance, measured both ways

// A curve as the measurement sees it: pieces [lo, hi] of its parameter, each smooth, and
// its point with two derivatives at a parameter of one piece.
struct Measured {
  std::vector<double> breaks;  // piece bounds, ascending
  std::function<void(double, double*, double*, double*)> at;
};

// The chain's Hermite segments over x in [0, S], segment j over [j, j + 1].
Measured chain_curve(const std::vector<double>& seg) {
  Measured m;
  const auto S = static_cast<int32_t>(seg[2]);
  for (int32_t j = 0; j <= S; ++j) m.breaks.push_back(j);
  m.at = [&seg, S](double x, double* p, double* d1, double* d2) {
    const int32_t j = std::clamp(static_cast<int32_t>(std::floor(x)), 0, S - 1);
    const double f = x - j;
    const double* g = seg.data() + 4 + 13 * j;
    const double* P0 = g;
    const double* T0 = g + 3;
    const double* T1 = g + 10;
    const double* P1 = g + 13;
    const double h[4] = {2 * f * f * f - 3 * f * f + 1, f * f * f - 2 * f * f + f,
                         -2 * f * f * f + 3 * f * f, f * f * f - f * f};
    const double h1[4] = {6 * f * f - 6 * f, 3 * f * f - 4 * f + 1, -6 * f * f + 6 * f,
                          3 * f * f - 2 * f};
    const double h2[4] = {12 * f - 6, 6 * f - 4, -12 * f + 6, 6 * f - 2};
    for (int32_t c = 0; c < 3; ++c) {
      p[c] = h[0] * P0[c] + h[1] * T0[c] + h[2] * P1[c] + h[3] * T1[c];
      d1[c] = h1[0] * P0[c] + h1[1] * T0[c] + h1[2] * P1[c] + h1[3] * T1[c];
      d2[c] = h2[0] * P0[c] + h2[1] * T0[c] + h2[2] * P1[c] + h2[3] * T1[c];
    }
  };
  return m;
}

// The spline through the evaluator, its pieces the distinct knots of its range.
Measured spline_curve(const std::vector<int32_t>& hc, const std::vector<double>& knots, double lo,
                      double hi) {
  Measured m;
  m.breaks.push_back(lo);
  for (double t : knots)
    if (t > m.breaks.back() && t < hi) m.breaks.push_back(t);
  m.breaks.push_back(hi);
  auto cache = std::make_shared<BSPCACHE>();
  m.at = [&hc, cache](double t, double* p, double* d1, double* d2) {
    double v[9];
    int32_t od = 0;
    bsp_evalpt(hc.data(), 3, t, od, v, *cache);
    ASSERT_EQ(od, 3);
    for (int32_t c = 0; c < 3; ++c) p[c] = v[c], d1[c] = v[3 + c], d2[c] = v[6 + c];
  };
  return m;
}

// The largest distance from curve a to curve b: a sampled densely over each of its pieces;
// each sample's nearest point on a dense polyline of b, then Newton steps on b from there
// within the piece (and its neighbour at a piece bound), keeping the nearest point met.
double one_way(const Measured& a, const Measured& b, int32_t per) {
  struct Vx {
    double t, p[3];
    int32_t piece;
  };
  std::vector<Vx> poly;
  for (std::size_t k = 0; k + 1 < b.breaks.size(); ++k)
    for (int32_t q = 0; q <= per; ++q) {
      Vx v{};
      v.t = b.breaks[k] + (b.breaks[k + 1] - b.breaks[k]) * q / per;
      v.piece = static_cast<int32_t>(k);
      double d1[3], d2[3];
      b.at(q == per ? std::nextafter(v.t, b.breaks[k]) : v.t, v.p, d1, d2);
      poly.push_back(v);
    }
  auto refine = [&](const double* P, double t, int32_t piece) {
    const double lo = b.breaks[static_cast<std::size_t>(piece)],
                 hi = std::nextafter(b.breaks[static_cast<std::size_t>(piece) + 1], lo);
    double best = 1e300;
    t = std::clamp(t, lo, hi);
    for (int32_t it = 0; it < 20; ++it) {
      double c[3], d1[3], d2[3];
      b.at(t, c, d1, d2);
      const double d[3] = {c[0] - P[0], c[1] - P[1], c[2] - P[2]};
      best = std::min(best, std::hypot(d[0], d[1], d[2]));
      const double g = d[0] * d1[0] + d[1] * d1[1] + d[2] * d1[2];
      const double hh = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2] + d[0] * d2[0] +
                        d[1] * d2[1] + d[2] * d2[2];
      if (!(hh > 0)) break;
      t = std::clamp(t - g / hh, lo, hi);
    }
    return best;
  };
  double worst = 0.0;
  for (std::size_t k = 0; k + 1 < a.breaks.size(); ++k)
    for (int32_t q = 0; q <= per; ++q) {
      const double ta = a.breaks[k] + (a.breaks[k + 1] - a.breaks[k]) * q / per;
      double P[3], d1[3], d2[3];
      a.at(q == per ? std::nextafter(ta, a.breaks[k]) : ta, P, d1, d2);
      double near = 1e300, tn = 0.0;
      int32_t pn = 0;
      for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        const Vx &u = poly[i], &v = poly[i + 1];
        if (u.piece != v.piece) continue;
        double e[3], w[3], ee = 0.0, we = 0.0;
        for (int32_t c = 0; c < 3; ++c) e[c] = v.p[c] - u.p[c], w[c] = P[c] - u.p[c];
        for (int32_t c = 0; c < 3; ++c) ee += e[c] * e[c], we += w[c] * e[c];
        const double l = ee > 0.0 ? std::clamp(we / ee, 0.0, 1.0) : 0.0;
        const double dist = std::hypot(w[0] - l * e[0], w[1] - l * e[1], w[2] - l * e[2]);
        if (dist < near) near = dist, tn = u.t + l * (v.t - u.t), pn = u.piece;
      }
      double best = refine(P, tn, pn);
      const auto np = static_cast<int32_t>(b.breaks.size()) - 1;
      if (pn > 0 && tn - b.breaks[static_cast<std::size_t>(pn)] < 1e-9)
        best = std::min(best, refine(P, tn, pn - 1));
      if (pn + 1 < np && b.breaks[static_cast<std::size_t>(pn) + 1] - tn < 1e-9)
        best = std::min(best, refine(P, tn, pn + 1));
      worst = std::max(worst, best);
    }
  return worst;
}

// A spline of order k, rational kind 2 with weights in [0.6, 1.6] or polynomial, over
// uniform knots 0 .. spans, its points along a wavy line of the seed.
std::vector<int32_t> wavy(int32_t k, bool rational, int32_t spans, double amp, uint32_t seed,
                          std::vector<double>& knots) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> co(-amp, amp), we(0.6, 1.6);
  const int32_t n = spans + k - 1;
  knots.assign(static_cast<std::size_t>(k), 0.0);
  for (int32_t i = 1; i < spans; ++i) knots.push_back(i);
  knots.insert(knots.end(), static_cast<std::size_t>(k), static_cast<double>(spans));
  std::vector<double> p;
  for (int32_t i = 0; i < n; ++i) {
    const double w = rational ? we(rng) : 1.0;
    const double x = i + co(rng), y = co(rng), z = 0.3 * co(rng);
    if (rational)
      p.insert(p.end(), {w * x, w * y, w * z, w});
    else
      p.insert(p.end(), {x, y, z});
  }
  return inline_curve(k, rational ? 2 : 0, rational ? 4 : 3, knots, p);
}

TEST_F(SplConvert, ApproximationStaysWithinTheToleranceBothWays) {
  struct Case {
    const char* what;
    int32_t k;
    bool rational;
    int32_t spans;
    double amp;
    double tol;
  };
  std::vector<Case> cases = {
      {"order 3", 3, false, 6, 0.8, 3e-3},       {"order 3, finer", 3, false, 6, 0.8, 3e-4},
      {"rational cubic", 4, true, 5, 0.5, 1e-3}, {"rational cubic, coarse", 4, true, 5, 0.5, 1e-2},
      {"order 5", 5, false, 4, 0.6, 1e-3},       {"order 3, wide swings", 3, false, 8, 1.5, 1e-3},
  };
  // Random curves of both kinds at three tolerances.
  const double tols[3] = {3e-3, 1e-3, 3e-4};
  for (int32_t r = 0; r < 12; ++r)
    cases.push_back(
        {"random", r % 2 == 0 ? 3 : 4, r % 2 == 1, 3 + r % 4, 0.4 + 0.1 * r, tols[r % 3]});
  uint32_t seed = 181;
  for (const Case& c : cases) {
    std::vector<double> knots;
    const std::vector<int32_t> hc = wavy(c.k, c.rational, c.spans, c.amp, seed++, knots);
    const Measured src = spline_curve(hc, knots, 0.0, c.spans);
    for (const int32_t mode : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed - 1) + " mode " +
                   std::to_string(mode) + " tol " + std::to_string(c.tol));
      ELEM_REF r{0, 0};
      int32_t st = -9;
      spl_convert(mode, hc.data(), c.tol, r, st);
      // Status 4 is the allowed refusal (the caller tries again with a larger tolerance):
      // no chain is made then. Every chain that is made keeps the tolerance.
      if (st == 4) {
        EXPECT_EQ(r.off, 0);
        continue;
      }
      ASSERT_EQ(st, 0);
      std::vector<double> head(4);
      el_getpts(r, 4, 0, head.data());
      std::vector<double> seg(static_cast<std::size_t>(13 * head[2] + 7));
      el_getpts(r, static_cast<int32_t>(seg.size()), 0, seg.data());
      for (int32_t j = 0; j < static_cast<int32_t>(head[2]); ++j) {
        const double* w = seg.data() + 4 + 13 * j + 6;
        ASSERT_EQ(w[0], 1.0);
        ASSERT_EQ(w[1], 0.0);
        ASSERT_EQ(w[2], 1.0);
        ASSERT_EQ(w[3], 0.0);
      }
      const Measured ch = chain_curve(seg);
      EXPECT_LE(one_way(src, ch, 48), c.tol) << "curve to chain";
      EXPECT_LE(one_way(ch, src, 48), c.tol) << "chain to curve";
      int32_t ds = 0;
      el_delete(r, ds);
    }
  }
  EXPECT_EQ(check(), "");
}

}  // namespace
