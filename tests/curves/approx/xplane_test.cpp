// Crossings of spline curves with a plane: the span walk over the fitting step, joints,
// ranges, rational curves, the plane from an element or the record array, and the
// fitting step's crossings of one Bezier piece.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curves/approx/splconv.h"
#include "curves/splbasis.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "curves/srfeval.h"
#include "model/elarray.h"
#include "modelfile/vectol.h"
#include "support/model_checker.h"

namespace {

class Xplane : public StoreTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    StoreTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
    vectol.coincide = 1e-9;
    vectol.merge = 1e-9;
  }
};

// A curve of order k through the points (dim values each) on the inner knots given.
std::vector<int32_t> curve(int32_t k, int32_t kind, int32_t dim, const std::vector<double>& inner,
                           const std::vector<double>& pts) {
  const int32_t n = static_cast<int32_t>(pts.size()) / dim;
  std::vector<int32_t> hold = inline_holder(4000);
  int32_t st = -7;
  crv_newcurve(3, hold.data(), k, kind, dim, n, inner.data(), pts.data(), st);
  EXPECT_EQ(st, 0);
  return hold;
}

struct Crossings {
  std::vector<double> rec;
  int32_t count = -7, status = -7;
};
// bsp_xplane with the plane in the record array (modes from 10 on) and room for cap
// records; the doubles behind them must stay untouched.
Crossings xplane(int32_t mode, const std::vector<int32_t>& hold, const std::vector<double>& plane,
           int32_t max = 5, int32_t cap = 64) {
  Crossings r;
  r.rec.assign(static_cast<std::size_t>(8 * cap + 8), -99.0);
  for (std::size_t c = 0; c < plane.size(); ++c) r.rec[c] = plane[c];
  bsp_xplane(mode, hold.data(), ELEM_REF{0, 0}, max, r.rec.data(), r.count, r.status);
  for (std::size_t c = static_cast<std::size_t>(8 * cap); c < r.rec.size(); ++c)
    EXPECT_EQ(r.rec[c], -99.0) << "written past the capacity";
  return r;
}
const double* rec(const Crossings& r, int32_t j) { return r.rec.data() + 8 * j; }

// The curve's point and derivative at t.
void curve_at(const std::vector<int32_t>& hold, double t, double* pt, double* der) {
  double v[8] = {};
  int32_t od = 0;
  BSPCACHE cache{};
  bsp_evalpt(hold.data(), 2, t, od, v, cache);
  for (int32_t c = 0; c < 3; ++c) {
    pt[c] = c < od ? v[c] : 0.0;
    der[c] = c < od ? v[od + c] : 0.0;
  }
}

// Every record lies on the plane, is the curve's point at its parameter, with the curve's
// derivative there, and names the span that holds the parameter.
void expect_on_curve(const std::vector<int32_t>& hold, const Crossings& r, const double* plane,
                     double tol = 1e-9) {
  for (int32_t j = 0; j < r.count; ++j) {
    const double* x = rec(r, j);
    double pt[3], der[3];
    curve_at(hold, x[7], pt, der);
    for (int32_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(x[c], pt[c], tol) << "record " << j;
      EXPECT_NEAR(x[3 + c], der[c], tol * 100) << "record " << j;
    }
    EXPECT_NEAR(plane[0] * x[0] + plane[1] * x[1] + plane[2] * x[2], plane[3], tol);
    // The span named: knots t_(s+k-1) .. t_(s+k) hold the parameter.
    int32_t k = 0, kind = 0, dim = 0, n = 0;
    crv_gethdr(hold.data(), k, kind, dim, n);
    const int32_t s = static_cast<int32_t>(x[6]);
    ASSERT_EQ(x[6], s);
    ASSERT_TRUE(s >= 1 && s <= n - k + 1);
    double b[2];
    crv_getknots(hold.data(), s + k - 2, 1, 2, b);
    EXPECT_TRUE(b[0] < b[1] && b[0] <= x[7] && x[7] <= b[1]) << "span of record " << j;
  }
}

TEST_F(Xplane, StraightLineCrossingOnce) {
  // x runs from 0 to 10 over t = 0 .. 5 in two cubic spans: dx/dt = 2.
  const std::vector<double> inner = {0, 0, 0, 2.5, 5, 5, 5};
  std::vector<double> pts;
  // Points at twice the knot averages: x(t) = 2t.
  for (double g : {0.0, 2.5 / 3, 2.5, 12.5 / 3, 5.0}) pts.insert(pts.end(), {2 * g, 1.0, -1.0});
  const std::vector<int32_t> hold = curve(4, 0, 3, inner, pts);
  const std::vector<double> plane = {1, 0, 0, 7};
  Crossings r = xplane(11, hold, plane);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.count, 1);
  const double* x = rec(r, 0);
  EXPECT_NEAR(x[0], 7.0, 1e-12);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  EXPECT_NEAR(x[2], -1.0, 1e-12);
  EXPECT_NEAR(x[3], 2.0, 1e-9) << "derivative with respect to the curve parameter";
  EXPECT_NEAR(x[4], 0.0, 1e-9);
  EXPECT_EQ(x[6], 2.0) << "second span";
  EXPECT_NEAR(x[7], 3.5, 1e-12);
  expect_on_curve(hold, r, plane.data());
}

TEST_F(Xplane, LineLyingInThePlane) {
  const std::vector<int32_t> hold = curve(2, 0, 3, {0, 1, 2}, {0, 0, 1, 1, 0, 1, 2, 0, 1});
  Crossings r = xplane(11, hold, {0, 0, 1, 1});
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.status, -1);
  // Also when the distances are within the coincidence tolerance but all of one sign.
  vectol.coincide = 1e-6;
  r = xplane(11, hold, {0, 0, 1, 1 - 1e-7});
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.status, -1);
  // A line that only touches the plane in a point crosses it there.
  const std::vector<int32_t> touch = curve(2, 0, 3, {0, 1}, {0, 0, 0, 1, 0, 1});
  r = xplane(11, touch, {0, 0, 1, 0});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(rec(r, 0)[7], 0.0);
}

TEST_F(Xplane, CrossingAtASpanJointIsKeptOnce) {
  // A polyline with a knot at x = 2: the crossing ends span 2 and starts span 3.
  const std::vector<int32_t> hold =
      curve(2, 0, 3, {0, 1, 2, 3, 4}, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0});
  for (int32_t mode : {11, 12}) {
    Crossings r = xplane(mode, hold, {1, 0, 0, 2});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.count, 1) << mode;
    EXPECT_EQ(rec(r, 0)[6], 2.0) << "kept from the span it ends";
    EXPECT_NEAR(rec(r, 0)[7], 2.0, 1e-12);
  }
  // A cubic with a double knot in the middle of a crossing: also once.
  std::vector<double> pts;
  for (int32_t i = 0; i < 6; ++i) pts.insert(pts.end(), {double(i), std::sin(i), 0.0});
  const std::vector<int32_t> cub = curve(4, 0, 3, {0, 0, 0, 1, 1, 2, 2, 2}, pts);
  double pt[3], der[3];
  curve_at(cub, 1.0, pt, der);
  const std::vector<double> plane = {1, 0, 0, pt[0]};
  Crossings r = xplane(11, cub, plane);
  ASSERT_EQ(r.count, 1);
  EXPECT_NEAR(rec(r, 0)[7], 1.0, 1e-9);
  expect_on_curve(cub, r, plane.data());
}

// Bezier values of the cubic c (s - r1)(s - r2)(s - r3).
std::vector<double> cubic_bezier(double c, double r1, double r2, double r3) {
  const double a0 = -c * r1 * r2 * r3, a1 = c * (r1 * r2 + r1 * r3 + r2 * r3),
               a2 = -c * (r1 + r2 + r3), a3 = c;
  return {a0, a0 + a1 / 3, a0 + 2 * a1 / 3 + a2 / 3, a0 + a1 + a2 + a3};
}

TEST_F(Xplane, CubicSpanCrossingThreeTimes) {
  const std::vector<double> y = cubic_bezier(8.0, 0.2, 0.5, 0.9);
  std::vector<double> pts;
  for (int32_t i = 0; i < 4; ++i) pts.insert(pts.end(), {i / 3.0, y[i], 0.5});
  // One span over t = 2 .. 4: t = 2 + 2 s.
  const std::vector<int32_t> hold = curve(4, 0, 3, {2, 2, 2, 4, 4, 4}, pts);
  const std::vector<double> plane = {0, 1, 0, 0};
  Crossings r = xplane(11, hold, plane);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.count, 3);
  const double want[3] = {0.2, 0.5, 0.9};
  for (int32_t j = 0; j < 3; ++j) {
    EXPECT_NEAR(rec(r, j)[7], 2 + 2 * want[j], 1e-12);
    EXPECT_NEAR(rec(r, j)[0], want[j], 1e-12);
    EXPECT_NEAR(rec(r, j)[3], 0.5, 1e-9) << "dx/ds = 1, dt/ds = 2";
    EXPECT_EQ(rec(r, j)[6], 1.0);
  }
  expect_on_curve(hold, r, plane.data());
  // One crossing per search is too few: the search fails.
  r = xplane(11, hold, plane, 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.count, 0);
  // Two records of room are what min(max, k - 1) = 2 promises; the search fails there too.
  r = xplane(11, hold, plane, 2, 2);
  EXPECT_EQ(r.status, 1);
}

TEST_F(Xplane, StoredRangeKeepsTheCrossingsInsideIt) {
  // y = sin over six cubic spans of t = 0 .. 6; crossings of y = 0.3 in several spans.
  std::vector<double> pts;
  for (int32_t i = 0; i < 9; ++i) pts.insert(pts.end(), {double(i), 2 * std::sin(1.3 * i), 0.0});
  const std::vector<double> inner = {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6};
  std::vector<int32_t> hold = curve(4, 0, 3, inner, pts);
  const std::vector<double> plane = {0, 1, 0, 0.3};
  Crossings all = xplane(11, hold, plane);
  ASSERT_EQ(all.status, 0);
  ASSERT_GE(all.count, 4);
  expect_on_curve(hold, all, plane.data());
  // A range starting and ending inside spans, between crossings.
  const double a = 0.5 * (rec(all, 0)[7] + rec(all, 1)[7]);
  const double b = 0.5 * (rec(all, all.count - 2)[7] + rec(all, all.count - 1)[7]);
  ASSERT_NE(std::floor(a), a);
  crv_cliprange(hold.data(), a, b);
  Crossings in = xplane(12, hold, plane);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(in.count, all.count - 2);
  for (int32_t j = 0; j < in.count; ++j)
    for (int32_t c = 0; c < 8; ++c) EXPECT_NEAR(rec(in, j)[c], rec(all, j + 1)[c], 1e-9);
  // A range ending just past a crossing keeps it; mode 11 still walks the whole domain.
  crv_cliprange(hold.data(), a, rec(all, 2)[7] + 1e-6);
  in = xplane(12, hold, plane);
  ASSERT_EQ(in.count, 2);
  EXPECT_NEAR(rec(in, 1)[7], rec(all, 2)[7], 1e-12);
  EXPECT_EQ(xplane(11, hold, plane).count, all.count);
}

TEST_F(Xplane, PlaneOfAPlaneElement) {
  // Plane element values: rows 6 .. 8 the normal, 9 .. 11 a point of the plane.
  ELEM_REF pe = tm_newelem(h, 16000, 0, 12, true);
  const double v[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.25};
  el_putpts(pe, 12, 0, v);
  const std::vector<int32_t> hold = curve(2, 0, 3, {0, 1}, {0, 0, -1, 0, 0, 1});
  std::vector<double> records(16, -99.0);
  int32_t count = -7, st = -7;
  bsp_xplane(1, hold.data(), pe, 5, records.data(), count, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(records[2], 0.25, 1e-12);
  EXPECT_NEAR(records[7], 0.625, 1e-12);
  // An element without values gives a zero normal: no plane.
  ELEM_REF empty = tm_newelem(h, 16000, 0, 0, true);
  bsp_xplane(1, hold.data(), empty, 5, records.data(), count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(xplane(11, hold, {0, 0, 0, 0.5}).status, 1);
}

TEST_F(Xplane, RationalQuarterCircleInBothKinds) {
  const double w = std::sqrt(0.5);
  const std::vector<double> homog = {1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1};
  const std::vector<double> eucl = {1, 0, 0, 1, 1, 1, 0, w, 0, 1, 0, 1};
  const double q = std::sqrt(0.5);
  const std::vector<double> plane = {q, -q, 0, 0};  // x = y
  for (int32_t kind : {1, 2}) {
    const std::vector<int32_t> hold = curve(3, kind, 4, {0, 0, 1, 1}, kind == 1 ? homog : eucl);
    Crossings r = xplane(11, hold, plane);
    ASSERT_EQ(r.status, 0) << kind;
    ASSERT_EQ(r.count, 1) << kind;
    EXPECT_NEAR(rec(r, 0)[0], q, 1e-12);
    EXPECT_NEAR(rec(r, 0)[1], q, 1e-12);
    EXPECT_NEAR(rec(r, 0)[7], 0.5, 1e-12);
    expect_on_curve(hold, r, plane.data());
  }
  // A weight of 0 gives no crossing search.
  const std::vector<int32_t> bad = curve(3, 1, 4, {0, 0, 1, 1}, {1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1});
  EXPECT_EQ(xplane(11, bad, plane).status, 1);
}

TEST_F(Xplane, RandomCurvesAgainstSampledSignChanges) {
  std::mt19937 rng(58);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int32_t trial = 0; trial < 40; ++trial) {
    const int32_t k = 2 + trial % 4, spans = 1 + trial % 7, n = spans + k - 1;
    std::vector<double> b, inner, pts;
    for (int32_t i = 0; i <= spans; ++i) b.push_back(i + 0.3 * u(rng));
    inner.assign(static_cast<std::size_t>(k - 2), b.front());
    inner.insert(inner.end(), b.begin(), b.end());
    inner.insert(inner.end(), static_cast<std::size_t>(k - 2), b.back());
    for (int32_t i = 0; i < n; ++i) pts.insert(pts.end(), {i + u(rng), u(rng), u(rng)});
    const std::vector<int32_t> hold = curve(k, 0, 3, inner, pts);
    double nrm[3] = {u(rng), u(rng), 0.2 * u(rng)};
    const double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    double pt[3], der[3];
    curve_at(hold, 0.5 * (inner.front() + inner.back()), pt, der);
    const std::vector<double> plane = {nrm[0] / len, nrm[1] / len, nrm[2] / len,
                                       (nrm[0] * pt[0] + nrm[1] * pt[1] + nrm[2] * pt[2]) / len};
    Crossings r = xplane(11, hold, plane, k - 1, spans * (k - 1));
    ASSERT_EQ(r.status, 0) << trial;
    // Sign changes of the distance on a fine sampling.
    int32_t changes = 0;
    double prev = 0;
    const double t0 = inner.front(), t1 = inner.back();
    for (int32_t i = 0; i <= 20000; ++i) {
      curve_at(hold, t0 + (t1 - t0) * i / 20000.0, pt, der);
      const double d = plane[0] * pt[0] + plane[1] * pt[1] + plane[2] * pt[2] - plane[3];
      if (i > 0 && (d > 0) != (prev > 0)) ++changes;
      prev = d;
    }
    EXPECT_EQ(r.count, changes) << trial;
    expect_on_curve(hold, r, plane.data(), 1e-8);
    for (int32_t j = 1; j < r.count; ++j) EXPECT_LT(rec(r, j - 1)[7], rec(r, j)[7]);
  }
}

TEST_F(Xplane, NoSoundCurveAndTheConversionsPlaneMode) {
  std::vector<int32_t> empty = inline_holder(100);
  EXPECT_EQ(xplane(11, empty, {0, 0, 1, 0}).status, 1);
  const std::vector<int32_t> hold = curve(2, 0, 3, {0, 1}, {0, 0, -1, 0, 0, 1});
  // The plane mode of the conversion is bsp_xplane's mode 11.
  std::vector<double> records = {0, 0, 1, 0.5, -9, -9, -9, -9};
  int32_t count = -7, st = -7;
  bsp_tocubics(11, hold.data(), nullptr, 5, records.data(), count, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(records[2], 0.5, 1e-12);
  EXPECT_NEAR(records[7], 0.75, 1e-12);
  bsp_tocubics(1, hold.data(), nullptr, 5, records.data(), count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 0);
}

// ---- the fitting step's crossings of one Bezier piece ------------------------------------

struct Cut {
  double rec[8 * 8];
  int32_t count = 0, status = -7;
};
Cut cut(const std::vector<double>& q, int32_t dim, int32_t kind, double tlo, double thi,
        const std::vector<double>& plane, double tol = 1e-9, int32_t max = 8) {
  Cut c;
  for (double& x : c.rec) x = -99.0;
  const int32_t n = static_cast<int32_t>(q.size()) / dim;
  bsp_cubfit(1, dim, n, kind, q.data(), tlo, thi, plane.data(), tol, max, c.count, c.rec,
             c.status);
  return c;
}

TEST_F(Xplane, FittingStepOnOneBezierPiece) {
  const std::vector<double> y = cubic_bezier(8.0, 0.2, 0.5, 0.9);
  std::vector<double> q;
  for (int32_t i = 0; i < 4; ++i) q.insert(q.end(), {i / 3.0, y[i]});
  const std::vector<double> plane = {0, 1, 0, 0};
  // The range restricts the crossings; a reversed range is the same range.
  struct Case {
    double tlo, thi;
    std::vector<double> want;
  } cases[] = {{0, 1, {0.2, 0.5, 0.9}},
               {0.3, 1, {0.5, 0.9}},
               {0.3, 0.6, {0.5}},
               {0.6, 0.3, {0.5}},
               {0.55, 0.85, {}},
               {0.5, 0.9, {0.5, 0.9}}};
  for (const Case& cs : cases) {
    Cut c = cut(q, 2, 0, cs.tlo, cs.thi, plane);
    EXPECT_EQ(c.status, 0);
    ASSERT_EQ(c.count, static_cast<int32_t>(cs.want.size())) << cs.tlo << " " << cs.thi;
    for (int32_t j = 0; j < c.count; ++j) {
      // Polished until the distance is below tol / 10.
      EXPECT_NEAR(c.rec[8 * j + 7], cs.want[static_cast<std::size_t>(j)], 1e-10);
      EXPECT_NEAR(c.rec[8 * j + 1], 0.0, 1e-10);
      EXPECT_EQ(c.rec[8 * j + 2], 0.0) << "the missing coordinate";
      EXPECT_NEAR(c.rec[8 * j + 3], 1.0, 1e-12) << "dx/ds";
      EXPECT_EQ(c.rec[8 * j + 6], -99.0) << "not written";
    }
  }
  // Records are appended after the count given; max limits them (status 1).
  Cut c;
  c.count = 1;
  bsp_cubfit(1, 2, 4, 0, q.data(), 0.0, 1.0, plane.data(), 1e-9, 2, c.count, c.rec, c.status);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.count, 3);
  EXPECT_NEAR(c.rec[8 + 7], 0.2, 1e-10);
  EXPECT_NEAR(c.rec[16 + 7], 0.5, 1e-10);
  // A tangency is one crossing: y = (2s - 1)^2 / 4 touches y = 0 at 0.5.
  const std::vector<double> t2 = {0, 0.25, 0.5, -0.25, 1, 0.25};
  c = cut(t2, 2, 0, 0, 1, plane, 1e-6);
  EXPECT_EQ(c.status, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(c.rec[7], 0.5, 1e-3);
}

TEST_F(Xplane, FittingStepLyingInThePlaneAndBadPieces) {
  const std::vector<double> plane = {0, 0, 1, 2};
  // A piece in the plane longer than the tolerance: 2, no record.
  Cut c = cut({0, 0, 2, 1, 0, 2, 2, 1, 2}, 3, 0, 0, 1, plane, 1e-6);
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.count, 0);
  // Collapsed to a point in the plane: -1, one record at tlo.
  c = cut({1, 1, 2, 1, 1, 2, 1, 1, 2}, 3, 0, 0.25, 0.75, plane, 1e-6);
  EXPECT_EQ(c.status, -1);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.rec[7], 0.25);
  // A piece starting on the plane crosses at its start.
  c = cut({0, 0, 2, 1, 0, 3, 2, 0, 4}, 3, 0, 0, 1, plane);
  EXPECT_EQ(c.status, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_EQ(c.rec[7], 0.0);
  // A rational piece (homogeneous, weight last) crossing z = 2 where the quotient does.
  c = cut({0, 0, 0, 1, 1, 0, 6, 2, 3, 0, 9, 3}, 4, 1, 0, 1, plane);
  EXPECT_EQ(c.status, 0);
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(c.rec[2], 2.0, 1e-10);
  // Segments the routine cannot take: 3, nothing added.
  for (const auto& bad : {cut({0, 0, 1, 0, 0, 0}, 3, 1, 0, 1, plane),  // weights 1, then 0
                          cut({0, 0, 1, 1, 2, 2, 3, 3}, 4, 0, 0, 1, plane),
                          cut({}, 3, 0, 0, 1, plane),
                          cut({0, 0, 1, 0, 0, 3}, 3, 0, 0, NAN, plane)}) {
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.count, 0);
  }
}

}  // namespace
