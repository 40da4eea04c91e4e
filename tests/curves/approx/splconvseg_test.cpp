// Rational quadratics to segment-chain curves: the weight data of conic and straight spans,
// the range marks, the statuses, and each chain back through the chain-to-spline conversion
// against the analytic conic.
#include "curves/approx/splconvseg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/approx/splseg.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "model/elarray.h"
#include "model/mdtab.h"
#include "modelfile/vectol.h"
#include "support/elstore_fixture.h"

namespace {

class SplConvSeg : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_setflagbyte(md_recptr(h), 0, 1);  // a double-precision model: the chain keeps its doubles
    entity_set();  // the chain is an entity of the model
    vectol.coincide = 1e-10;
    vectol.merge = 1e-10;
  }
  void TearDown() override {
    mf_vectolstart();
    ElStore::TearDown();
  }
  struct Out {
    int32_t status = -9;
    std::vector<double> seg;
  };
  Out convert(const std::vector<int32_t>& hc, int32_t spans = 1) {
    Out o;
    ELEM_REF r{0, 0};
    spl_convseg(hc.data(), r, o.status);
    if (o.status == 0) {
      o.seg.assign(static_cast<std::size_t>(13 * spans + 7), -99.0);
      el_getpts(r, static_cast<int32_t>(o.seg.size()), 0, o.seg.data());
    }
    return o;
  }
};

// Arcs of the unit circle, each of angle th, from angle 0 on: one rational quadratic span
// each (homogeneous points), double inner knots.
std::vector<int32_t> arcs(int32_t spans, double th) {
  std::vector<double> t = {0, 0, 0}, p = {1, 0, 0, 1};
  const double w = std::cos(th / 2);
  for (int32_t j = 0; j < spans; ++j) {
    const double a = j * th, m = a + th / 2;
    // The middle point (cos m, sin m) / cos(th / 2) with weight cos(th / 2), homogeneous.
    p.insert(p.end(), {std::cos(m), std::sin(m), 0, w});
    p.insert(p.end(), {std::cos(a + th), std::sin(a + th), 0, 1});
    t.insert(t.end(), {double(j + 1), double(j + 1)});
  }
  t.push_back(spans);
  return inline_curve(3, 1, 4, t, p);
}

// The chain back to a spline, and the largest distance of its points from the unit circle.
double off_circle(const std::vector<double>& seg) {
  const int32_t n = static_cast<int32_t>((seg.size() - 7) / 13);
  std::vector<double> knots(static_cast<std::size_t>(3 * n + 5)), pts(static_cast<std::size_t>(4 * (3 * n + 1)));
  std::vector<double> a1(static_cast<std::size_t>(3 * n + 1)), a2(static_cast<std::size_t>(9 * n + 3)),
      a3(static_cast<std::size_t>(3 * n + 5)), a4(static_cast<std::size_t>(n / 2 + 1));
  double u0 = 0, u1 = 0;
  int32_t nk = 0, np = 0, st = -9;
  spl_segtospl(n, seg.data() + 4, 1, 0.0, n, 1.0, u0, u1, nk, np, knots.data(), pts.data(), st,
               a1.data(), a2.data(), a3.data(), a4.data());
  EXPECT_EQ(st, 0);
  if (st != 0) return 1e9;
  std::vector<double> t = {knots[0]};
  t.insert(t.end(), knots.begin(), knots.begin() + nk);
  t.push_back(knots[static_cast<std::size_t>(nk - 1)]);
  pts.resize(static_cast<std::size_t>(4 * np));
  const std::vector<int32_t> h = inline_curve(4, 2, 4, t, pts);
  BSPCACHE cache{};
  double worst = 0;
  for (int32_t q = 0; q <= 1000; ++q) {
    const double u = t.front() + (t.back() - t.front()) * q / 1000;
    double v[3];
    int32_t od = 0;
    bsp_evalpt(h.data(), 1, u, od, v, cache);
    worst = std::fmax(worst, std::fabs(std::hypot(v[0], v[1]) - 1.0) + std::fabs(v[2]));
  }
  return worst;
}

TEST_F(SplConvSeg, QuarterCircleWeightData) {
  const Out o = convert(arcs(1, M_PI / 2));
  ASSERT_EQ(o.status, 0);
  ASSERT_EQ(o.seg.size(), 20u);
  EXPECT_EQ(o.seg[0], 1.0);
  EXPECT_EQ(o.seg[2], 1.0);
  EXPECT_NEAR(o.seg[10], 1.1715728753, 1e-9);
  EXPECT_NEAR(o.seg[11], -0.6862915011, 1e-9);
  EXPECT_NEAR(o.seg[12], 1.1715728753, 1e-9);
  EXPECT_NEAR(o.seg[13], 0.6862915011, 1e-9);
  EXPECT_NEAR(o.seg[17], 0.0, 1e-15) << "the end point (0, 1, 0)";
  EXPECT_NEAR(o.seg[18], 1.0, 1e-15);
  EXPECT_LT(off_circle(o.seg), 1e-9);
}

TEST_F(SplConvSeg, ArcsOfSeveralSpansAndTheirRange) {
  const Out o = convert(arcs(3, 2 * M_PI / 3), 3);
  ASSERT_EQ(o.status, 0);
  EXPECT_LT(off_circle(o.seg), 1e-9);
  // A range starting inside the third span: position 1 is 3, position 2 its fraction.
  std::vector<int32_t> h = arcs(4, M_PI / 4);
  crv_cliprange(h.data(), 2.25, 3.5);
  const Out r = convert(h, 4);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.seg[0], 3.0);
  EXPECT_NEAR(r.seg[1], 0.25, 1e-15);
  EXPECT_EQ(r.seg[2], 4.0);
  EXPECT_NEAR(r.seg[3], 0.5, 1e-15);
  EXPECT_EQ(r.seg.size(), 13u * 4 + 7) << "every span still has its segment";
}

TEST_F(SplConvSeg, StraightSpansAndStatuses) {
  // Collinear points: weight data (1, 0, 1, 0).
  const std::vector<int32_t> line =
      inline_curve(3, 1, 4, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0.5, 0.5, 0.5, 0.5, 2, 2, 2, 1});
  const Out o = convert(line);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.seg[10], 1.0);
  EXPECT_EQ(o.seg[11], 0.0);
  EXPECT_EQ(o.seg[12], 1.0);
  EXPECT_EQ(o.seg[13], 0.0);
  // A zero weight: 2; a polynomial quadratic or a cubic: 1. No element is left behind.
  const std::vector<int32_t> zero =
      inline_curve(3, 1, 4, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1});
  EXPECT_EQ(convert(zero).status, 2);
  const std::vector<int32_t> poly = inline_curve(3, 0, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 2, 0, 0});
  EXPECT_EQ(convert(poly).status, 1);
  EXPECT_EQ(check(), "");
}

}  // namespace
