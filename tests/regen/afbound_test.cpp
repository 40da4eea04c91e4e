// Boundary element questions (bound, on, next) as one table over lines, polylines, arcs,
// circles and conics; the meeting points of every pair kind against closed forms and
// sampling; and the start of a chain.
#include "regen/afbound.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "base/units.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "regen/afca.h"
#include "tasks/geometry/edmkcurve.h"

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;
constexpr double kDeg = 3.141592653589793 / 180.0;

class AfBound : public XfModel {
 protected:
  ELEM_REF circle(double cx, double cy, double r, double a0 = 0.0, double a1 = kTwoPi) {
    return mk(3, 0, {cx, cy, r, a0, a1});
  }
  ELEM_REF poly(const std::vector<double>& xy, int32_t sub = 0) {
    std::vector<double> v{0.0};
    v.insert(v.end(), xy.begin(), xy.end());
    return mk(21, sub, v);
  }
  // A chain (12/4) of plain segments through knots (x, y, dx, dy) with a range.
  ELEM_REF chain(const std::vector<std::array<double, 4>>& k, const std::vector<double>& range) {
    std::vector<double> v(range);
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
      for (double x :
           {k[i][0], k[i][1], k[i][2], k[i][3], 1.0, 0.0, 1.0, 0.0, k[i + 1][2], k[i + 1][3]})
        v.push_back(x);
    v.push_back(k.back()[0]);
    v.push_back(k.back()[1]);
    return mk(12, 4, v);
  }
  // Four straight segments along x from 0 to 4, the range as given.
  ELEM_REF straight4(const std::vector<double>& range) {
    return chain({{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {3, 0, 1, 0}, {4, 0, 1, 0}}, range);
  }
  // A 12/2 following a curve record of its own (through the conic copy builder).
  ELEM_REF follower(const ELEM_REF& src, double offset_value) {
    ELEM_REF out{0, 0};
    int32_t st = 9;
    ed_mkcurve(0, src, 0.0, out, st);
    EXPECT_EQ(st, 0);
    double v = offset_value;
    el_putpts(out, 1, 4, &v);
    return out;
  }
  ELEM_REF unit_circle_conic(double cx, double cy, double r) {
    const double d[8] = {cx, cy, r, 0, 0, r, 0, kTwoPi};
    return conic(d);
  }
};

// ---- af_chkbound, af_ptonel and af_nextpt ------------------------------------------------

TEST_F(AfBound, ChkboundKindsAndClosedFlag) {
  struct Case {
    int32_t t, s, want;
  } cases[] = {{1, 0, 0},  {1, 7, 0},  {2, 0, 0},  {2, 1, 1},    {3, 0, 0},
               {3, 1, 1},  {21, 0, 0}, {21, 2, 0}, {21, 1, 1},   {12, 1, 0},
               {12, 4, 0}, {12, 3, 1}, {12, 5, 1}, {1002, 0, 0}, {3018, 4, 1}};
  const ELEM_REF any = line(0, 0, 1, 0);
  for (const Case& c : cases) {
    afca.plclosed = 1;
    const int32_t kind[2] = {c.t, c.s};
    int32_t st = 9;
    af_chkbound(any, kind, nullptr, st);
    EXPECT_EQ(st, c.want) << c.t << "/" << c.s;
    EXPECT_EQ(afca.plclosed, 0) << c.t << "/" << c.s;
  }
  const int32_t pl[2] = {21, 0};
  int32_t st = 9;
  const ELEM_REF closed = poly({0, 0, 4, 0, 4, 3, 0, 0.00005});
  af_chkbound(closed, pl, nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(afca.plclosed, 1);
  const ELEM_REF open = poly({0, 0, 4, 0, 4, 3, 0, 0.001});
  af_chkbound(open, pl, nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(afca.plclosed, 0);
}

TEST_F(AfBound, LineOnTestIsTheLengthExcess) {
  // P above the middle of AB (length 10) by h: excess 2 sqrt(25 + h^2) - 10.
  const ELEM_REF l = line(0, 0, 10, 0);
  for (double h : {0.0, 0.05, 0.1, 0.11, 0.2}) {
    const double p[2] = {5, h};
    const double excess = 2 * std::hypot(5.0, h) - 10;
    int32_t st = 9;
    EXPECT_EQ(af_ptonel(l, p, st), excess < 0.001 ? 1 : 0) << h;
    EXPECT_EQ(st, 0);
  }
  // Near an end the excess grows fast: 0.0005 off at the end is on, beyond the end not.
  const double end[2] = {10.0004, 0}, past[2] = {10.002, 0};
  int32_t st = 9;
  EXPECT_EQ(af_ptonel(l, end, st), 1);
  EXPECT_EQ(af_ptonel(l, past, st), 0);
}

TEST_F(AfBound, OnNextTable) {
  const ELEM_REF ln = line(0, 0, 10, 0);
  const ELEM_REF vert = line(3, 0, 3, 10);  // x barely changes: positions by y
  const ELEM_REF pl = poly({0, 0, 4, 0, 4, 4, 0, 4});
  const ELEM_REF arc = circle(0, 0, 2, 350 * kDeg, 370 * kDeg);
  const ELEM_REF full = circle(0, 0, 2);
  const ELEM_REF ch = straight4({2, 0.0, 4, 1.0});       // x from 1 to 4
  const ELEM_REF wrapped = straight4({3, 0.5, 2, 0.5});  // x 2.5 .. 4 then 0 .. 1.5
  auto at = [](double deg, double r = 2.0) {
    return std::array<double, 2>{r * std::cos(deg * kDeg), r * std::sin(deg * kDeg)};
  };
  struct Case {
    const char* what;
    ELEM_REF e;
    std::array<double, 2> p;
    int32_t on;
    std::vector<double> cands;
    int32_t fwd, back;  // af_nextpt with dir 2 and dir 1
  };
  const auto a5 = at(5), a355 = at(355), a345 = at(345), a0 = at(0), a180 = at(180), a90 = at(90),
             a270 = at(270);
  std::vector<Case> cases = {
      {"line", ln, {5, 0}, 1, {2, 0, 5, 0, 9, 0}, 3, 1},
      {"line, P never a candidate", ln, {5, 0}, 1, {5, 0, 5.0005 * 1.0, 0}, -1, -1},
      {"vertical line", vert, {3, 5}, 1, {3, 2, 3, 8}, 2, 1},
      {"polyline middle", pl, {4, 2}, 1, {2, 0, 2, 4, 4, 3}, 3, 1},
      // A corner belongs to the first segment of the two.
      {"polyline corner", pl, {4, 4}, 1, {4, 3, 2, 4}, 2, 1},
      // Candidates are placed by angle alone, the arc's range plays no part.
      {"arc 350..370 at 5", arc, a5, 1, {a355[0], a355[1], a0[0], a0[1]}, 1, 2},
      {"arc 350..370 at 345", arc, a345, 0, {}, -1, -1},
      {"full circle", full, a90, 1, {a180[0], a180[1], a0[0], a0[1]}, 1, 2},
      {"full circle opposite", full, a90, 1, {a270[0], a270[1]}, 1, 1},
      {"conic", ch, {2.5, 0}, 1, {1.2, 0, 3.5, 0}, 2, 1},
      // Thresholds: 0.005 of a segment (below 0.01) and 0.005 degree (below 0.01) never
      // qualify; 0.02 and 0.02 degree do.
      {"conic threshold", ch, {2.5, 0}, 1, {2.505, 0, 2.52, 0}, 2, -1},
      {"circle threshold",
       full,
       a90,
       1,
       {at(90.005)[0], at(90.005)[1], at(90.02)[0], at(90.02)[1]},
       2,
       2},  // backward round a full circle the one at 90.005 comes last
      {"conic outside its range", ch, {0.5, 0}, 0, {}, -1, -1},
      // Wrapped: 3.6 comes before 1.0 along the range.
      {"wrapped conic", wrapped, {3.8, 0}, 1, {1.0, 0, 3.6, 0}, 1, 2},
      {"wrapped conic gap", wrapped, {2.0, 0}, 0, {}, -1, -1},
  };
  for (const Case& c : cases) {
    int32_t st = 9;
    EXPECT_EQ(af_ptonel(c.e, c.p.data(), st), c.on) << c.what;
    EXPECT_EQ(st, 0) << c.what;
    const auto n = static_cast<int32_t>(c.cands.size() / 2);
    if (n == 0) continue;
    for (int32_t dir : {2, 1}) {
      const int32_t want = dir == 2 ? c.fwd : c.back;
      EXPECT_EQ(af_nextpt(c.e, dir, c.p.data(), n, c.cands.data(), st), want)
          << c.what << " dir " << dir;
      EXPECT_EQ(st, want > 0 ? 0 : 1) << c.what << " dir " << dir;
    }
  }
}

TEST_F(AfBound, NextOnAZeroLengthLineHasNoCandidate) {
  const ELEM_REF dot = mk(2, 0, {0, 1, 2, 3, 3});  // both ends at position 3
  const double p[2] = {3, 2}, cands[4] = {4, 2, 2, 2};
  int32_t st = 9;
  EXPECT_EQ(af_nextpt(dot, 2, p, 2, cands, st), -1);
  EXPECT_EQ(st, 1);
}

TEST_F(AfBound, ConicOffsetAboveOneMillionthIsRefusedByAllFour) {
  const ELEM_REF src = straight4({1, 0.0, 4, 1.0});
  const ELEM_REF ok = follower(src, 5e-7);
  const ELEM_REF bad = follower(src, 5e-5);  // within the length tolerance, above 1e-6
  const int32_t kind[2] = {12, 2};
  const double p[2] = {2, 0}, cands[2] = {3, 0};
  const ELEM_REF cross = line(2.5, -1, 2.5, 1);
  double pts[2 * AF_MAXXPTS];
  int32_t st = 9, n = 0;
  af_chkbound(ok, kind, p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(af_ptonel(ok, p, st), 1);
  EXPECT_EQ(af_nextpt(ok, 2, p, 1, cands, st), 1);
  af_intersect(1, ok, cross, n, pts, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 1);

  af_chkbound(bad, kind, p, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(af_ptonel(bad, p, st), 0);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(af_nextpt(bad, 2, p, 1, cands, st), -1);
  EXPECT_EQ(st, 2);
  af_intersect(1, bad, cross, n, pts, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(n, 0);
}

TEST_F(AfBound, UnhandledKinds) {
  const ELEM_REF pt = mk(1, 0, {1, 1});
  const double p[2] = {1, 1}, c[2] = {2, 2};
  int32_t st = 9;
  EXPECT_EQ(af_ptonel(pt, p, st), 0);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(af_nextpt(pt, 2, p, 1, c, st), -1);
  EXPECT_EQ(st, 2);
}

// ---- af_intersect -------------------------------------------------------------------------

struct Pts {
  int32_t n = 0, st = 9;
  double p[2 * AF_MAXXPTS] = {};
};

TEST_F(AfBound, IntersectPairKindsBothModes) {
  const ELEM_REF l1 = line(-2, 0, 2, 0);
  const ELEM_REF l2 = line(0, -2, 0, 2);
  const ELEM_REF l3 = line(5, -1, 5, 1);  // meets l1 only on its carrier
  const ELEM_REF l4 = line(2, 0, 6, 0);   // collinear, touches l1 end to end
  const ELEM_REF l5 = line(3, 0, 6, 0);   // collinear with a gap
  const ELEM_REF c1 = circle(0, 0, 1);
  const ELEM_REF c2 = circle(1, 0, 1);
  const ELEM_REF arc = circle(0, 0, 1, 0, kTwoPi / 4);  // first quadrant
  const ELEM_REF tang = line(-2, 1, 2, 1);
  const ELEM_REF pl = poly({-2, -1, 0, 1, 2, -1});  // a roof over the origin
  const ELEM_REF ch = straight4({2, 0.0, 4, 1.0});  // x from 1 to 4 of 0 to 4
  const ELEM_REF ch2 = chain({{1.5, -1, 1, 1}, {2.5, 0, 1, 1}, {3.5, 1, 1, 1}}, {1, 0, 2, 1});
  const ELEM_REF ac = unit_circle_conic(2, 0, 1);
  const ELEM_REF arc2 = circle(1, 0, 1, 0, kTwoPi / 4);
  const double s3 = std::sqrt(3.0) / 2;
  struct Case {
    const char* what;
    ELEM_REF a, b;
    int32_t mode, n;
    std::vector<double> want;  // empty: not checked
  } cases[] = {
      {"2 crossing", l1, l2, 1, 1, {0, 0}},
      {"2 crossing unbounded", l1, l2, 2, 1, {0, 0}},
      {"2 carrier only", l1, l3, 1, 0, {}},
      {"2 carrier only unbounded", l1, l3, 2, 1, {5, 0}},
      {"2 end to end", l1, l4, 1, 1, {2, 0}},
      {"2 gap", l1, l5, 2, 0, {}},
      {"4 through centre", l1, c1, 1, 2, {}},
      {"4 tangent", c1, tang, 1, 1, {0, 1}},
      {"4 arc keeps the second", l1, arc, 1, 1, {1, 0}},
      {"4 arc unbounded", l1, arc, 2, 2, {}},
      {"6 two", c1, c2, 1, 2, {}},
      {"6 arc", arc, c2, 1, 1, {0.5, s3}},
      {"6 arc unbounded", arc, c2, 2, 2, {}},
      {"8 line conic", l2, ch, 1, 0, {}},
      {"8 line conic unbounded", l2, ch, 2, 1, {0, 0}},
      {"8 line conic bounded", l3, ch, 1, 0, {}},
      {"16 line polyline", l1, pl, 1, 2, {-1, 0, 1, 0}},
      {"16 line polyline unbounded", l3, pl, 2, 2, {5, 6, 5, -4}},
      // (0, 1) ends both segments: kept once.
      {"18 circle polyline", c1, pl, 1, 3, {-1, 0, 0, 1, 1, 0}},
      {"22 conic polyline", ch, pl, 1, 1, {1, 0}},
      // x = -1 lies on no segment of the chain.
      {"22 conic polyline unbounded", ch, pl, 2, 1, {1, 0}},
      {"30 polylines", pl, poly({-2, 0.5, 2, 0.5}), 1, 2, {-0.5, 0.5, 0.5, 0.5}},
      {"14 conics", ch, ch2, 1, 1, {2.5, 0}},
      {"10 circle and conic", c2, ac, 1, 2, {}},
      {"10 arc and conic unbounded", arc2, ac, 2, 2, {}},
      {"10 arc and conic", arc2, ac, 1, 1, {1.5, s3}},
  };
  for (const Case& c : cases) {
    for (int swap = 0; swap < 2; ++swap) {
      Pts r;
      af_intersect(c.mode, swap ? c.b : c.a, swap ? c.a : c.b, r.n, r.p, r.st);
      EXPECT_EQ(r.n, c.n) << c.what << " swap " << swap;
      EXPECT_EQ(r.st, c.n > 0 ? 0 : 1) << c.what;
      for (std::size_t k = 0; k < c.want.size() && static_cast<int32_t>(k / 2) < r.n; ++k)
        EXPECT_NEAR(r.p[k], c.want[k], 1e-6) << c.what << " value " << k;
      // Every point lies on both elements in mode 1.
      for (int32_t k = 0; c.mode == 1 && k < r.n; ++k) {
        int32_t s = 0;
        EXPECT_EQ(af_ptonel(c.a, r.p + 2 * k, s), 1) << c.what;
        EXPECT_EQ(af_ptonel(c.b, r.p + 2 * k, s), 1) << c.what;
      }
    }
  }
}

TEST_F(AfBound, LineWithCurveAgainstSampling) {
  // A wave of 12 segments (12/4) over x 0 .. 12 with a range from segment 2 to 11; lines
  // y = c cross it where y(x) - c changes sign, counted by dense sampling of the range.
  std::vector<std::array<double, 4>> k;
  for (int i = 0; i <= 12; ++i) k.push_back({1.0 * i, 0.0, 1.0, (i % 2 == 0) ? 2.0 : -2.0});
  const ELEM_REF w = chain(k, {2, 0.0, 11, 1.0});
  for (double c : {0.05, 0.2, -0.3, 0.45}) {
    int sampled = 0;
    double prev = 0.0;
    bool have = false;
    for (int s = 2; s <= 11; ++s) {
      double v[12];
      el_geom3011(w, s, v);
      el_geom3011c(v, v);
      for (int i = 0; i <= 2000; ++i) {
        double p[2], d[2];
        const double none = 0.0;
        el_geom3011b(i / 2000.0, v, none, p, d);
        const double f = p[1] - c;
        if (have && ((prev < 0 && f >= 0) || (prev > 0 && f <= 0)) && i > 0) ++sampled;
        prev = f;
        have = true;
      }
    }
    const ELEM_REF l = line(-5, c, 20, c);
    Pts r;
    af_intersect(1, l, w, r.n, r.p, r.st);
    EXPECT_EQ(r.n, sampled) << c;
    for (int32_t j = 0; j < r.n; ++j) {
      EXPECT_NEAR(r.p[2 * j + 1], c, 1e-6);
      EXPECT_GE(r.p[2 * j], 1.0 - 1e-9);
      EXPECT_LE(r.p[2 * j], 11.0 + 1e-9);
    }
    // Unbounded: the whole chain, so at least as many.
    Pts u;
    af_intersect(2, l, w, u.n, u.p, u.st);
    EXPECT_GE(u.n, r.n) << c;
  }
}

TEST_F(AfBound, IntersectRefusals) {
  const ELEM_REF l1 = line(0, 0, 1, 0), pt = mk(1, 0, {0, 0});
  Pts r;
  af_intersect(1, l1, l1, r.n, r.p, r.st);
  EXPECT_EQ(r.st, 2);
  af_intersect(1, l1, pt, r.n, r.p, r.st);
  EXPECT_EQ(r.st, 2);
  EXPECT_EQ(r.n, 0);
}

TEST_F(AfBound, PolylineCrossingALine150Times) {
  // A zigzag of 150 segments crossing y = 0, every second vertex lying on it exactly.
  std::vector<double> xy;
  for (int i = 0; i <= 150; ++i) {
    xy.push_back(i);
    xy.push_back(i % 4 == 0 ? 0.0 : (i % 4 == 1 || i % 4 == 3 ? (i % 4 == 1 ? 1.0 : -1.0) : 0.0));
  }
  const ELEM_REF zig = poly(xy);
  const ELEM_REF l = line(-1, 0, 200, 0);
  Pts r;
  af_intersect(1, l, zig, r.n, r.p, r.st);
  EXPECT_EQ(r.st, 0);
  // Vertices on the line: every even x (76 of them) would reach more than 100 if repeated.
  EXPECT_EQ(r.n, 76);
  for (int32_t k = 0; k < r.n; ++k) EXPECT_NEAR(r.p[2 * k], 2.0 * k, 1e-9) << k;
  // A zigzag crossing at every segment middle: 150 crossings, capped at 100, in order.
  std::vector<double> xy2;
  for (int i = 0; i <= 150; ++i) xy2.push_back(i), xy2.push_back(i % 2 == 0 ? 1.0 : -1.0);
  const ELEM_REF zig2 = poly(xy2);
  af_intersect(2, l, zig2, r.n, r.p, r.st);
  EXPECT_EQ(r.n, AF_MAXXPTS);
  for (int32_t k = 0; k < r.n; ++k) EXPECT_NEAR(r.p[2 * k], k + 0.5, 1e-9) << k;
  // The circle walk stops at its bound too.
  const ELEM_REF big = circle(75, 0, 200);
  std::vector<double> xy3;
  for (int i = 0; i <= 150; ++i) xy3.push_back(75 + (i % 2 ? 250.0 : 150.0)), xy3.push_back(i);
  af_intersect(1, big, poly(xy3), r.n, r.p, r.st);
  EXPECT_LE(r.n, AF_MAXXPTS);
  EXPECT_GT(r.n, 90);
}

TEST_F(AfBound, IntersectCirclesAndConicsThatCoincide) {
  const ELEM_REF c = circle(0, 0, 2);
  const ELEM_REF inner = circle(0, 0, 1);
  const ELEM_REF same = unit_circle_conic(0, 0, 2);
  Pts r;
  for (int mode : {1, 2}) {
    af_intersect(mode, c, inner, r.n, r.p, r.st);
    EXPECT_EQ(r.st, 1);
    const int32_t before = tm_livecount(h);
    af_intersect(mode, c, same, r.n, r.p, r.st);
    EXPECT_EQ(r.st, 1);
    EXPECT_EQ(r.n, 0);
    // A circle crossing the conic: the temporary conic is gone again.
    const ELEM_REF other = circle(2, 0, 2);
    const int32_t mid = tm_livecount(h);
    EXPECT_EQ(mid, before + 1);
    af_intersect(mode, other, same, r.n, r.p, r.st);
    EXPECT_EQ(r.n, 2) << mode;
    EXPECT_EQ(tm_livecount(h), mid);
    for (int32_t k = 0; k < r.n; ++k) {
      EXPECT_NEAR(std::hypot(r.p[2 * k], r.p[2 * k + 1]), 2.0, 1e-6);
      EXPECT_NEAR(std::hypot(r.p[2 * k] - 2, r.p[2 * k + 1]), 2.0, 1e-6);
    }
  }
  // Two pieces of one conic record: nothing.
  const ELEM_REF src = straight4({1, 0.0, 4, 1.0});
  const ELEM_REF a = follower(src, 0.0);
  ELEM_REF rec{0, 0};
  el_getrels(a, 1, 0, &rec);
  int32_t st = 0, id = 0;
  const int32_t d[8] = {12, 2, 1, 0, 0, 0, 0, 0};
  const double v[5] = {1, 0.5, 3, 0.5, 0};
  ELEM_REF b{0, 0};
  el_newrec(d, 5, v, id, b, st);
  ASSERT_EQ(st, 0);
  el_insrels(rec, 1, 10000, &b, st);
  ASSERT_EQ(st, 0);
  af_intersect(2, a, b, r.n, r.p, r.st);
  EXPECT_EQ(r.st, 1);
}

// ---- af_chainstart -------------------------------------------------------------------------

int32_t word(int32_t lo, int32_t hi) {
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                              (static_cast<uint32_t>(lo) & 0xFFFFu));
}

TEST_F(AfBound, ChainStart) {
  const ELEM_REF e1 = line(0, 0, 4, 0), e2 = line(4, 0, 4, 3), e3 = line(4, 3, 0, 3),
                 e4 = line(0, 3, 0, 0);
  const ELEM_REF ca = circle(0, 0, 2), cb = circle(2, 0, 2);
  const ELEM_REF pt = mk(1, 0, {9, 9}), txt = mk(1002, 0, {0, 0});
  const std::vector<int32_t> list = {e1.off, e2.off, e3.off, e4.off,
                                     ca.off, cb.off, pt.off, txt.off};
  struct Case {
    const char* what;
    std::vector<int32_t> chain;
    int32_t result, start;
  } cases[] = {
      {"rectangle", {word(0, 5), word(1, 2), word(2, 2), word(3, 2), word(4, 2)}, 0, 1},
      {"two circles crossing twice", {word(0, 3), word(5, 2), word(6, 2)}, 1, 0},
      {"closing line", {word(0, 4), word(5, 2), word(6, 2), word(0, 2)}, 0, 2},
      {"one member", {word(0, 2), word(5, 2)}, 0, 1},
      {"a point member", {word(0, 3), word(5, 2), word(7, 2)}, 0, 1},
      {"an unsupported kind", {word(0, 3), word(5, 2), word(8, 2)}, 1, 0},
      {"a position outside the list", {word(0, 3), word(1, 2), word(9, 2)}, 1, 0},
      {"more members than words", {word(0, 9), word(1, 2)}, 1, 0},
  };
  for (const Case& c : cases) {
    int32_t start = 0;
    EXPECT_EQ(af_chainstart(list, c.chain, h, start), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(start, c.start) << c.what;
    }
  }
}

}  // namespace
