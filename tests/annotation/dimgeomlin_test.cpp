// The measured points of a linear dimension between two elements of any class, as the
// regeneration and the two-point measurement of the geometry task take them.
#include "annotation/dimgeomlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "modelfile/mfconic.h"
#include "tasks/ed_fixture.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, l = std::hypot(dx, dy);
  const double a = -dy / l, b = dx / l;
  return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
}

using DimGeomlin = EdModel;

// A conic of subtype 1 through the store: centre, semi-diameters U and V, a full turn.
ELEM_REF ellipse(double cx, double cy, double ux, double uy, double vx, double vy) {
  const double in[8] = {cx, cy, ux, uy, vx, vy, 0.0, 2 * kPi};
  ELEM_REF c{0, 0};
  int32_t st = -1;
  mf_openel9(in, c, st);
  EXPECT_EQ(st, 0);
  return c;
}

}  // namespace

TEST_F(DimGeomlin, ByCodeSum) {
  const ELEM_REF l1 = make(2, 0, line(0, 0, 10, 0)), l2 = make(2, 0, line(0, 4, 10, 4));
  const ELEM_REF cross = make(2, 0, line(0, -5, 0, 5));
  const ELEM_REF slant = make(2, 0, line(0, 0, -1, 1));  // 135 degrees to l1
  const ELEM_REF p = make(1, 0, {3, 7}), q = make(1, 0, {6, 11});
  const ELEM_REF c = make(3, 0, {5, 0, 2, 0, 6.3}), far = make(3, 0, {5, 9, 1, 0, 6.3});
  const ELEM_REF big = make(3, 0, {0, 0, 5, 0, 6.3}), small = make(3, 0, {5, 0, 1, 0, 6.3});
  const ELEM_REF origin = make(1, 0, {0, 0}), unit = make(3, 0, {0, 0, 2, 0, 6.3});
  const ELEM_REF text = make(1002, 0, {0, 0});
  const ELEM_REF e1 = ellipse(0, 0, 1, 0, 0, 1), e2 = ellipse(5, 0, 1, 0, 0, 1);
  const ELEM_REF touch = ellipse(2, 0, 1, 0, 0, 1);
  const ELEM_REF poly = make(12, 3, {1, 0, 1, 1, 0, 3, 1, 3});
  struct Row {
    ELEM_REF a, b;
    double pa[2], pb[2];
    int32_t status;
    double d, f1[2], f2[2];
    const char* what;
  };
  const Row rows[] = {
      {l1, l2, {2, 1}, {2, 1}, 0, 4, {2, 0}, {2, 4}, "parallel lines: feet from the first pick"},
      {l1, l2, {0, 0}, {0, 0}, 0, 4, {0, 0}, {0, 4}, "parallel lines without picks"},
      {l1, cross, {2, 1}, {0, 0}, 1, kPi / 2, {0, 0}, {0, 0}, "lines at 90 degrees"},
      {l1, slant, {2, 1}, {0, 0}, 1, kPi / 4, {0, 0}, {0, 0}, "lines at 135 degrees"},
      {p, l1, {0, 0}, {0, 0}, 0, 7, {3, 7}, {3, 0}, "a point and a line"},
      {l2, p, {0, 0}, {0, 0}, 0, 3, {3, 4}, {3, 7}, "a line and a point"},
      {p, q, {0, 0}, {0, 0}, 0, 5, {3, 7}, {6, 11}, "two points"},
      {l1, c, {0, 0}, {5, 3}, 0, 2, {5, 0}, {5, 2}, "a circle centred on the line: pick2's side"},
      {l1, c, {0, 0}, {5, -3}, 0, 2, {5, 0}, {5, -2}, "the other side"},
      {l1, far, {0, 0}, {0, 0}, 0, 8, {5, 0}, {5, 8}, "a line and a circle off it"},
      {big, small, {10, 0}, {10, 0}, 0, 1, {5, 0}, {6, 0}, "a centre on the other circle"},
      {far, c, {0, 0}, {0, 0}, 0, 6, {5, 8}, {5, 2}, "two separate circles"},
      {p, c, {0, 0}, {0, 0}, 0, std::hypot(2, 7) - 2, {3, 7}, {0, 0}, "a point and a circle"},
      {origin, unit, {0, 0}, {0, 0}, 3, 0, {0, 0}, {0, 0}, "a point at the centre"},
      {l1, l1, {0, 0}, {0, 0}, 3, 0, {0, 0}, {0, 0}, "the same line twice"},
      {text, l1, {0, 0}, {0, 0}, 2, 0, {0, 0}, {0, 0}, "a text is no class"},
      {e1, e2, {1, 0}, {4, 0}, 0, 3, {1, 0}, {4, 0}, "two separated ellipses"},
      // Picked at the contact: the distance is 0 from the first round, which only the
      // absolute end of the rounds accepts.
      {e1, touch, {1, 0}, {1, 0}, 0, 0, {1, 0}, {1, 0}, "two touching ellipses"},
      {e1, poly, {0, 0}, {0, 0}, 2, 0, {0, 0}, {0, 0}, "a conic not of subtype 1"},
      {p, e1, {0, 0}, {0, 0}, 0, std::hypot(3, 7) - 1, {3, 7}, {0, 0}, "a point and an ellipse"},
      {l2, e1, {0, 0}, {0, 2}, 0, 3, {0, 4}, {0, 1}, "a line and an ellipse"},
  };
  for (const Row& r : rows) {
    for (bool swap : {false, true}) {
      double d = -1, f1[2] = {-1, -1}, f2[2] = {-1, -1};
      int32_t st = -9;
      if (!swap)
        dim_geomlin(r.a, r.b, r.pa, r.pb, d, f1, f2, st);
      else
        dim_geomlin(r.b, r.a, r.pb, r.pa, d, f2, f1, st);
      const std::string what = std::string(r.what) + (swap ? " (exchanged)" : "");
      EXPECT_EQ(st, r.status) << what;
      if (st == 0 || st == 1) {
        EXPECT_NEAR(d, r.d, 1e-5) << what;
      }
      if (st == 1) {
        EXPECT_NEAR(f1[0], r.f1[0], 1e-9) << what;
        EXPECT_NEAR(f2[1], r.f1[1], 1e-9) << what;
      }
      if (st != 0) continue;
      if (r.f2[0] != 0.0 || r.f2[1] != 0.0 || r.d == 0) {
        EXPECT_NEAR(f1[0], r.f1[0], 1e-5) << what;
        EXPECT_NEAR(f1[1], r.f1[1], 1e-5) << what;
        EXPECT_NEAR(f2[0], r.f2[0], 1e-5) << what;
        EXPECT_NEAR(f2[1], r.f2[1], 1e-5) << what;
      }
    }
  }
}

// Random well-separated ellipse pairs against a brute-force minimum over 10^4 points each.
TEST_F(DimGeomlin, SeparatedEllipsesAgainstBruteForce) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.5, 2.0), ang(0.0, 2 * kPi);
  for (int k = 0; k < 5; ++k) {
    const double a1 = u(rng), b1 = u(rng), r1 = ang(rng);
    const double a2 = u(rng), b2 = u(rng), r2 = ang(rng);
    const double cx = 8.0 + u(rng), cy = u(rng);
    const ELEM_REF e1 =
        ellipse(0, 0, a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1), b1 * std::cos(r1));
    const ELEM_REF e2 = ellipse(cx, cy, a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2),
                                b2 * std::cos(r2));
    constexpr int kN = 10000;
    std::vector<double> x1(kN), y1(kN), x2(kN), y2(kN);
    for (int i = 0; i < kN; ++i) {
      const double t = 2 * kPi * i / kN;
      x1[i] = a1 * std::cos(r1) * std::cos(t) - b1 * std::sin(r1) * std::sin(t);
      y1[i] = a1 * std::sin(r1) * std::cos(t) + b1 * std::cos(r1) * std::sin(t);
      x2[i] = cx + a2 * std::cos(r2) * std::cos(t) - b2 * std::sin(r2) * std::sin(t);
      y2[i] = cy + a2 * std::sin(r2) * std::cos(t) + b2 * std::cos(r2) * std::sin(t);
    }
    // The nearest pair by alternating over the sampled points (each a minimum in turn).
    double best = 1e30;
    int bi = 0, bj = 0;
    for (int i = 0; i < kN; i += 20)
      for (int j = 0; j < kN; j += 20) {
        const double d = std::hypot(x1[i] - x2[j], y1[i] - y2[j]);
        if (d < best) best = d, bi = i, bj = j;
      }
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < kN; ++i) {
        const double d = std::hypot(x1[i] - x2[bj], y1[i] - y2[bj]);
        if (d < best) best = d, bi = i;
      }
      for (int j = 0; j < kN; ++j) {
        const double d = std::hypot(x1[bi] - x2[j], y1[bi] - y2[j]);
        if (d < best) best = d, bj = j;
      }
    }
    const double p1[2] = {x1[bi], y1[bi]}, p2[2] = {x2[bj], y2[bj]};
    double d = 0, f1[2], f2[2];
    int32_t st = -1;
    dim_geomlin(e1, e2, p1, p2, d, f1, f2, st);
    ASSERT_EQ(st, 0) << k;
    EXPECT_NEAR(d, best, 1e-4) << k;
  }
}

// The two-conic measurement evaluates the conics' pieces in place: its points are those of
// the alternating projection through the element foot search (ed_ptonelem0, nearest the
// picks) on a dense table of ellipse pairs: apart, crossing, one inside the other, nearly
// touching, circles, and picks on either side.
TEST_F(DimGeomlin, EllipsePairsMatchTheAlternatingFootSearch) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(0.3, 2.5), ang(0.0, 2 * kPi), off(-3.0, 3.0);
  int compared = 0, same = 0;
  for (int k = 0; k < 240; ++k) {
    // Every sixth pair is axis-aligned on the x axis, its feet at the pieces' ends.
    const bool aligned = k % 6 == 1;
    const double a1 = u(rng), b1 = k % 8 == 0 ? a1 : u(rng), r1 = aligned ? 0.0 : ang(rng);
    const double a2 = u(rng), b2 = u(rng), r2 = aligned ? 0.0 : ang(rng);
    // Centre distances from well apart (k < 120) to overlapping and nested.
    const double sep = k < 120 ? 5.0 + 0.05 * k : 0.02 * (k - 120);
    const double th = aligned ? 0.0 : ang(rng), cx = sep * std::cos(th), cy = sep * std::sin(th);
    const ELEM_REF e1 =
        ellipse(0, 0, a1 * std::cos(r1), a1 * std::sin(r1), -b1 * std::sin(r1), b1 * std::cos(r1));
    const ELEM_REF e2 = ellipse(cx, cy, a2 * std::cos(r2), a2 * std::sin(r2), -b2 * std::sin(r2),
                                b2 * std::cos(r2));
    double pk1[2] = {off(rng), off(rng)}, pk2[2] = {cx + off(rng), cy + off(rng)};
    if (aligned) pk1[0] = a1, pk1[1] = 0, pk2[0] = cx - a2, pk2[1] = 0;
    // The alternating projection on the element search.
    double q1[2] = {pk1[0], pk1[1]}, q2[2] = {pk2[0], pk2[1]}, w1[2] = {0, 0}, w2[2] = {0, 0};
    double prev = 1e20;
    int32_t want = 3;
    for (int round = 1; round <= 151; ++round) {
      double tan[3];
      int32_t seg = 0, st = 0;
      double par = 0;
      ed_ptonelem0(q2, e1, pk1, w1, tan, seg, par, st);
      ed_ptonelem0(q1, e2, pk2, w2, tan, seg, par, st);
      const double d = std::hypot(w1[0] - w2[0], w1[1] - w2[1]);
      if (std::fabs(d - prev) <= std::max(d * 1e-6, DIMSET::lentol())) {
        want = 0;
        break;
      }
      prev = d;
      q1[0] = w1[0], q1[1] = w1[1], q2[0] = w2[0], q2[1] = w2[1];
    }
    double d = 0, f1[2] = {0, 0}, f2[2] = {0, 0};
    int32_t st = -1;
    dim_geomlin(e1, e2, pk1, pk2, d, f1, f2, st);
    ASSERT_EQ(st, want) << k;
    if (want != 0) continue;
    ++compared;
    // The element search leaves a foot at its false-position accuracy (1e-6 in the cosine)
    // when the zero lies beyond its final refinement window; the pieces' own search takes
    // the zero itself. Both give the same pair within that, and nearly always to rounding.
    const double dev = std::max(std::max(std::fabs(f1[0] - w1[0]), std::fabs(f1[1] - w1[1])),
                                std::max(std::fabs(f2[0] - w2[0]), std::fabs(f2[1] - w2[1])));
    EXPECT_LT(dev, 1e-4) << k;
    EXPECT_NEAR(d, std::hypot(w1[0] - w2[0], w1[1] - w2[1]), 1e-5) << k;
    if (dev <= 1e-9) ++same;
  }
  EXPECT_GT(compared, 200);
  EXPECT_GE(same, compared - compared / 20);
}

// A line whose stored values are not finite (a damaged element) gives no measurement with
// another line, whichever way they meet: status 3, not a distance or an angle that is not
// a number.
TEST_F(DimGeomlin, LinesThatAreNotFiniteGiveNoMeasurement) {
  const double inf = INFINITY, nan = NAN;
  const ELEM_REF l = make(2, 0, line(0, 0, 10, 10));
  const std::vector<std::vector<double>> bad = {
      {inf, -inf, 0, 0, 1}, {nan, 1, 0, 0, 1}, {0, 1, inf, 0, 1}, {1, 0, nan, 0, 1}};
  const double pick[2] = {0, 0};
  for (const auto& v : bad) {
    const ELEM_REF e = make(2, 0, v);
    for (bool swap : {false, true}) {
      double d = -1, f1[2], f2[2];
      int32_t st = -9;
      dim_geomlin(swap ? l : e, swap ? e : l, pick, pick, d, f1, f2, st);
      EXPECT_EQ(st, 3) << v[0] << " " << v[1] << " " << v[2] << " " << v[3]
                       << (swap ? " exchanged" : "");
    }
  }
}
