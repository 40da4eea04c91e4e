// Reversed curves and parameter-plane trim curves turned to run like their space curves.
#include "curves/surfaces/splorient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/units.h"
#include "curves/curvemodel_fixture.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "curves/srfeval.h"
#include "curves/srfeval_support.h"
#include "model/colrtab.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/stdrecs.h"

namespace {

using Vec = std::vector<double>;

// After each test body TearDown runs the model check, so a test that creates elements deletes them
// before it returns.
class SplOrient : public CurveModel {
 protected:
  void TearDown() override { EXPECT_EQ(checked(), ""); }
};

// Returns the point followed by the derivatives below order nd, od values each, so with nd = 2 the
// tangent starts at index od. The buffer has nine places, which bounds od * nd. The cache is new
// on each call, so nothing carries over from a curve evaluated before.
Vec at(const int32_t* c, double t, int32_t nd = 1) {
  BSPCACHE k{};
  Vec v(9, 0.0);
  int32_t od = 0;
  bsp_evalpt(c, nd, t, od, v.data(), k);
  v.resize(static_cast<std::size_t>(od * nd));
  return v;
}

TEST_F(SplOrient, ReverseTracesTheCurveBackwards) {
  // 5 points, stored knots 0, 0, 0, 0.5, 1, 1, 1 (all knots with the outer two).
  const Vec pts = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2};
  auto a = inline_curve(4, 0, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, pts);
  auto r = inline_holder(rec_len(4, 5, 3));
  int32_t st = -1;
  bsp_reverse(3, a.data(), r.data(), st);
  ASSERT_EQ(st, 0);
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(r.data(), k, kind, dim, n);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(n, 5);
  Vec kn(7);
  crv_getknots(r.data(), 0, 2, 7, kn.data());  // the stored knots 2 .. 8
  // Reversal replaces each knot t by -t and turns the order round so that the knots still ascend:
  // 0.5 becomes -0.5, and the closing 1, 1, 1 becomes the opening -1, -1, -1.
  EXPECT_EQ(kn, (Vec{-1, -1, -1, -0.5, 0, 0, 0}));
  Vec p(15);
  crv_getpts(r.data(), 1, 5, p.data());
  // Points are only moved, never recomputed, hence the exact comparison: row 0 of the result is
  // row 4 of the source, (4, 0, 2).
  for (int32_t i = 0; i < 5; ++i)
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(p[static_cast<std::size_t>(3 * i + c)], pts[static_cast<std::size_t>(3 * (4 - i) + c)]);
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(r.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, -1.0);
  EXPECT_EQ(hi, 0.0);
  for (int32_t q = 0; q <= 100; ++q) {
    // The parameter is negated, not mapped to 1 - t, so the partner of t = 0.25 is -0.25.
    const double t = q / 100.0;
    const Vec x = at(a.data(), t), y = at(r.data(), -t);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(x[c], y[c], 1e-13) << t;
  }
  // A rational curve with unclamped knots and a sub-range.
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> co(-1, 1), we(0.5, 2);
  Vec rp;
  for (int32_t i = 0; i < 7; ++i) {
    const double w = we(rng);
    rp.insert(rp.end(), {co(rng), co(rng), co(rng), w});
  }
  // Seven points of order 4 need the eleven knots given here. The knots are all simple, so the
  // full domain is [3, 7], wider than the range set next.
  auto b = inline_curve(4, 2, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, rp);
  crv_cliprange(b.data(), 3.5, 6.25);
  auto rb = inline_holder(rec_len(4, 7, 4));
  bsp_reverse(3, b.data(), rb.data(), st);
  ASSERT_EQ(st, 0);
  crv_getrange(rb.data(), lo, hi, tk, tn);
  // The ends are negated and change places: [3.5, 6.25] becomes [-6.25, -3.5].
  EXPECT_EQ(lo, -6.25);
  EXPECT_EQ(hi, -3.5);
  for (int32_t q = 0; q <= 100; ++q) {
    // The samples cover the whole domain [3, 7], so the two curves must also agree outside the
    // clipped range.
    const double t = 3.0 + 4.0 * q / 100.0;
    const Vec x = at(b.data(), t, 2), y = at(rb.data(), -t, 2);
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(x[c], y[c], 1e-12) << t;
      EXPECT_NEAR(x[3 + c], -y[3 + c], 1e-11) << t;  // the tangent turns round
    }
  }
  // No sound curve.
  auto none = inline_holder(8);
  bsp_reverse(3, none.data(), rb.data(), st);
  EXPECT_EQ(st, 1);
}

TEST_F(SplOrient, TrimCurveTurnedToRunLikeItsSpaceCurve) {
  std::mt19937 rng(12);
  srftest::Surf s = srftest::random_surf(4, 4, 0, 0, 3, rng);
  ASSERT_TRUE(s.make());
  // With order 4 the domain runs from knot 3 to knot nu. The fractions 0.2 to 0.7 and 0.3 to 0.6
  // below keep the trim line strictly inside it.
  const double ulo = s.uk[3], uhi = s.uk[static_cast<std::size_t>(s.nu)];
  const double vlo = s.vk[3], vhi = s.vk[static_cast<std::size_t>(s.nv)];
  // A straight parameter-plane curve as an element of type 15100.
  const double u0 = ulo + 0.2 * (uhi - ulo), v0 = vlo + 0.3 * (vhi - vlo);
  const double u1 = ulo + 0.7 * (uhi - ulo), v1 = vlo + 0.6 * (vhi - vlo);
  // Each call creates a new element, which its caller has to delete. Parameter 0.3 on this curve
  // is 30% of the way from (u0, v0) to (u1, v1).
  auto trim = [&]() {
    std::vector<int32_t> a(SH_REC, 0);
    const Vec t = {0, 0, 1, 1}, p = {u0, v0, u1, v1};
    int32_t st = -1;
    crv_new15100(-12, a.data(), 2, 0, 2, 2, t.data(), p.data(), st);
    EXPECT_EQ(st, 0);
    return a;
  };
  // Its trace on the surface, forwards and backwards, as space curves.
  SRFCACHE sc;
  // Samples 21 surface points along the same straight line; back only reverses the order in which
  // they are taken.
  auto trace = [&](bool back) {
    Vec p;
    for (int32_t i = 0; i <= 20; ++i) {
      const double f = back ? 1.0 - i / 20.0 : i / 20.0;
      double v[3];
      int32_t od = 0;
      bsp_srfeval(s.h.data(), 0, 1, 1, u0 + f * (u1 - u0), v0 + f * (v1 - v0), od, v, sc);
      p.insert(p.end(), v, v + 3);
    }
    // A polyline of order 2 through 21 points needs 23 knots: 0, 0, 1 to 19, 20, 20. Its range [0,
    // 20] differs from the trim curve's [0, 1], so the two cannot be matched by equal parameters.
    Vec t = {0, 0};
    for (int32_t i = 1; i < 20; ++i) t.push_back(i);
    t.insert(t.end(), {20, 20});
    return inline_curve(2, 0, 3, t, p);
  };
  const auto fwd = trace(false), back = trace(true);
  for (const bool against : {false, true}) {
    SCOPED_TRACE(against);
    std::vector<int32_t> a = trim();
    const std::vector<int32_t> words = a;
    // Taken before any turning; a turned curve must give this same point at -0.3.
    const Vec before = at(a.data(), 0.3);
    int16_t result = 0;
    // Mode 0 only tells.
    spl_pcrvorient(0, a.data(), against ? back.data() : fwd.data(), s.h.data(), sc, result);
    EXPECT_EQ(result, against ? -1 : 1);
    EXPECT_EQ(at(a.data(), 0.3), before);
    // Mode 1 turns it in place: same element, reversed data, the copy gone.
    spl_pcrvorient(1, a.data(), against ? back.data() : fwd.data(), s.h.data(), sc, result);
    EXPECT_EQ(result, against ? -1 : 1);
    // The record still names the same element, so references to it held elsewhere stay valid after
    // the turn.
    EXPECT_EQ(a, words);
    int32_t type = 0, sub = 0, disp = 0, cnt = 0;
    el_gethdr(ELEM_REF{a[SH_HDL], a[SH_OFF]}, type, sub, disp, cnt);
    EXPECT_EQ(type, 15100);
    double lo = 0, hi = 0, tk = 0, tn = 0;
    crv_getrange(a.data(), lo, hi, tk, tn);
    // Only a turned curve has the negated range [-1, 0]; one that already ran the right way keeps
    // [0, 1].
    EXPECT_EQ(lo, against ? -1.0 : 0.0);
    const Vec now = at(a.data(), against ? -0.3 : 0.3);
    EXPECT_NEAR(now[0], before[0], 1e-13);
    EXPECT_NEAR(now[1], before[1], 1e-13);
    int32_t st = 0;
    el_delete(ELEM_REF{a[SH_HDL], a[SH_OFF]}, st);
  }
  // A space curve without a tangent at its middle: 1, nothing changed.
  auto still = inline_curve(2, 0, 3, {0, 0, 1, 1}, {1, 2, 3, 1, 2, 3});
  std::vector<int32_t> a = trim();
  int16_t result = 0;
  spl_pcrvorient(1, a.data(), still.data(), s.h.data(), sc, result);
  EXPECT_EQ(result, 1);
  // An inline trim curve is rewritten in its own area; the trim step's form reports 0.
  auto in = inline_curve(2, 0, 2, {0, 0, 1, 1}, {u0, v0, u1, v1});
  int32_t st = -1;
  spl_trimadjust(1, in.data(), back.data(), s.h.data(), sc, st);
  EXPECT_EQ(st, 0);
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_getrange(in.data(), lo, hi, tk, tn);
  EXPECT_EQ(lo, -1.0);
  // The old end parameter 1 is now the start, -1, and has to give (u1, v1).
  const Vec e = at(in.data(), -1.0);  // the old end
  EXPECT_NEAR(e[0], u1, 1e-13);
  EXPECT_NEAR(e[1], v1, 1e-13);
  // This element was made for the curve without a tangent and has to go before TearDown checks the
  // model.
  el_delete(ELEM_REF{a[SH_HDL], a[SH_OFF]}, st);
}

}  // namespace
