// Spline curves to segment-chain curves: every segment, evaluated here as a cubic Hermite
// curve from its doubles, against the evaluator; ranges, corners, weights and statuses.
#include "curves/splconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

}  // namespace
