#include "curves/segments/xline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/segments/chain_fixture.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "support/model_checker.h"

namespace {

class XLine : public ChainTest {
 protected:
  struct Result {
    std::vector<LXREC> recs;
    int32_t full = -1;
  };
  Result search(const double* line, const ELEM_REF& e, int32_t first, double start, int32_t last,
                double end, double d, int32_t max = 100) {
    Result r;
    r.recs.assign(static_cast<size_t>(max) + 1, LXREC{-9, -9, -9, -9, -9, -9});
    int32_t count = 77;
    crv_xlinecub(line, e, first, start, last, end, d, max, count, r.recs.data(), r.full);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, max);
    EXPECT_EQ(r.recs[static_cast<size_t>(max)].x, -9) << "nothing beyond max";
    r.recs.resize(static_cast<size_t>(count));
    return r;
  }
};

struct Root {
  int32_t seg;
  double u;
};

// The crossings of the chain with the line at offset 0: the roots in [0, 1] of
// nx X(t) + ny Y(t) - c W(t) on every segment, by sign scanning and bisection.
std::vector<Root> oracle(const Chain& c, const double* line) {
  std::vector<Root> out;
  auto f = [&](size_t k, long double t) {
    long double hp[3];
    hpoint(c, k, t, hp);
    return line[0] * hp[0] + line[1] * hp[1] - line[2] * hp[2];
  };
  constexpr int kSteps = 4000;
  for (size_t k = 0; k < c.segs.size(); ++k) {
    long double t0 = 0, f0 = f(k, 0);
    for (int i = 1; i <= kSteps; ++i) {
      const long double t1 = static_cast<long double>(i) / kSteps, f1 = f(k, t1);
      if (f0 == 0) out.push_back(Root{static_cast<int32_t>(k + 1), static_cast<double>(t0)});
      if (f0 * f1 < 0) {
        long double a = t0, b = t1, fa = f0;
        for (int it = 0; it < 80; ++it) {
          const long double m = (a + b) / 2, fm = f(k, m);
          if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
          } else {
            b = m;
          }
        }
        out.push_back(Root{static_cast<int32_t>(k + 1), static_cast<double>((a + b) / 2)});
      }
      t0 = t1;
      f0 = f1;
    }
    if (f0 == 0) out.push_back(Root{static_cast<int32_t>(k + 1), 1.0});
  }
  return out;
}

double linedist(const double* line, double x, double y) {
  return line[0] * x + line[1] * y - line[2];
}

void random_line(std::mt19937& rng, double* line) {
  std::uniform_real_distribution<double> ua(0, 2 * M_PI), uc(-1.5, 1.5);
  const double a = ua(rng);
  line[0] = std::cos(a);
  line[1] = std::sin(a);
  line[2] = uc(rng);
}

TEST_F(XLine, CrossingsMatchTheRootsOfTheSegmentPolynomials) {
  std::mt19937 rng(21);
  int total = 0;
  for (int rep = 0; rep < 60; ++rep) {
    const Chain c = random_chain(rng, 1 + rep % 6, rep % 2 == 1);
    double line[3];
    random_line(rng, line);
    const ELEM_REF e = element(c);
    const int32_t n = static_cast<int32_t>(c.segs.size());
    const Result r = search(line, e, 1, 0.0, n, 1.0, 0.0);
    const std::vector<Root> want = oracle(c, line);
    EXPECT_EQ(r.full, 0);
    ASSERT_EQ(r.recs.size(), want.size()) << "rep " << rep;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(r.recs[i].seg, want[i].seg) << "rep " << rep << " record " << i;
      EXPECT_NEAR(r.recs[i].u, want[i].u, 1e-7) << "rep " << rep << " record " << i;
      EXPECT_NEAR(linedist(line, r.recs[i].x, r.recs[i].y), 0.0, 1e-6);
      if (i > 0) {
        EXPECT_TRUE(r.recs[i].seg > r.recs[i - 1].seg ||
                    (r.recs[i].seg == r.recs[i - 1].seg && r.recs[i].u > r.recs[i - 1].u))
            << "in order along the curve";
      }
      // Point and tangent are those of the segment at u.
      double seg[12], pw[12], p[2], t[2];
      el_geom3011(e, static_cast<int32_t>(r.recs[i].seg), seg);
      el_geom3011c(seg, pw);
      el_geom3011b(r.recs[i].u, pw, 0.0, p, t);
      EXPECT_NEAR(r.recs[i].x, p[0], 1e-12);
      EXPECT_NEAR(r.recs[i].y, p[1], 1e-12);
      EXPECT_NEAR(r.recs[i].tx, t[0], 1e-9 * (1 + std::fabs(t[0])));
      EXPECT_NEAR(r.recs[i].ty, t[1], 1e-9 * (1 + std::fabs(t[1])));
    }
    total += static_cast<int>(want.size());
  }
  EXPECT_GT(total, 60) << "the random cases do cross";
}

TEST_F(XLine, CasesOfTheSearch) {
  // S-curve crossing y = 0 three times; a parabola-like arc with its lowest point y = -0.5
  // at t = 0.5; straight chains; two curved segments meeting at (3, 0).
  const Chain s3 = bezier(0, -1, 1, 3, 2, -3, 3, 1);
  const Chain dip = bezier(0, 1, 1, -1, 2, -1, 3, 1);
  const Chain bend = straight({{0, 0}, {1, 0}, {2, 1}});
  const Chain flat = straight({{0, 0}, {5, 0}});
  const Chain near = straight({{0, 5e-5}, {5, -5e-5}});
  const Chain zig = straight({{0, 0}, {2, 0}, {4, 0}, {6, 2}});
  Chain curved = bezier(0, 0, 1, 1, 2, -1, 3, 0);
  curved.segs.push_back(Seg{3, 0, 3, -3, 1, 0, 3, 3});
  curved.ex = 6;
  curved.ey = 0;
  const double hor[3] = {0, 1, 0};
  const std::vector<Root> r3 = oracle(s3, hor);
  ASSERT_EQ(r3.size(), 3u);

  struct Range {
    int32_t first;
    double start;
    int32_t last;
    double end;
  };
  struct Case {
    const char* what;
    const Chain* chain;
    double line[3];
    Range range;
    std::vector<Root> want;
    double tol;
  } cases[] = {
      {"a line through a shared point", &bend, {1, 0, 1}, {1, 0, 2, 1}, {{1, 1}, {2, 0}}, 1e-12},
      {"a curved chain through its shared point",
       &curved,
       {1, 0, 3},
       {1, 0, 2, 1},
       {{1, 1}, {2, 0}},
       1e-12},
      {"a segment on the line", &flat, {0, 1, 0}, {1, 0, 1, 1}, {{1, 0}, {1, 1}}, 0},
      {"a segment within 1e-4 of the line", &near, {0, 1, 0}, {1, 0, 1, 1}, {{1, 0}, {1, 1}}, 0},
      {"a piece on the line", &flat, {0, 1, 0}, {1, 0.2, 1, 0.6}, {{1, 0.2}, {1, 0.6}}, 1e-15},
      {"three crossings in order", &s3, {0, 1, 0}, {1, 0, 1, 1}, r3, 1e-7},
      {"start and end around the middle crossing",
       &s3,
       {0, 1, 0},
       {1, r3[0].u + 0.05, 1, r3[2].u - 0.05},
       {r3[1]},
       1e-7},
      {"start and end between crossings",
       &s3,
       {0, 1, 0},
       {1, r3[0].u + 0.01, 1, r3[1].u - 0.01},
       {},
       0},
      {"start on the first, end on the last segment",
       &zig,
       {1, 0, 1},
       {1, 0.25, 3, 0.5},
       {{1, 0.5}},
       1e-12},
      {"the start cuts away the crossing", &zig, {1, 0, 1}, {1, 0.75, 3, 0.5}, {}, 0},
      {"the end cuts away the crossing", &zig, {1, 0, 5}, {1, 0, 3, 0.4}, {}, 0},
      {"the end keeps the crossing", &zig, {1, 0, 5}, {1, 0, 3, 0.6}, {{3, 0.5}}, 1e-12},
      {"a touching line", &dip, {0, 1, -0.5}, {1, 0, 1, 1}, {{1, 0.5}}, 1e-4},
      {"a line missing the lowest point by 5e-5",
       &dip,
       {0, 1, -0.5 - 5e-5},
       {1, 0, 1, 1},
       {{1, 0.5}},
       1e-4},
      {"a line missing it by 2e-4", &dip, {0, 1, -0.5 - 2e-4}, {1, 0, 1, 1}, {}, 0},
      {"a line missing by 0.1", &dip, {0, 1, -0.6}, {1, 0, 1, 1}, {}, 0},
      {"first segment after the last", &s3, {0, 1, 0}, {2, 0, 1, 1}, {}, 0},
      {"segment numbers beyond the element", &s3, {0, 1, 0}, {2, 0, 1000000000, 1}, {}, 0},
  };
  for (const Case& c : cases) {
    const ELEM_REF e = element(*c.chain);
    const Range& g = c.range;
    const Result r = search(c.line, e, g.first, g.start, g.last, g.end, 0.0);
    EXPECT_EQ(r.full, 0) << c.what;
    ASSERT_EQ(r.recs.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(r.recs[i].seg, c.want[i].seg) << c.what << " record " << i;
      EXPECT_NEAR(r.recs[i].u, c.want[i].u, c.tol) << c.what << " record " << i;
      EXPECT_LT(std::fabs(linedist(c.line, r.recs[i].x, r.recs[i].y)), 1e-4) << c.what;
    }
  }
}

TEST_F(XLine, CrossingsThatDoNotSeparateGiveAtMostOneRecord) {
  // The line lies just above the lowest point: two crossings 6e-5 apart in the parameter.
  const Chain dip = bezier(0, 1, 1, -1, 2, -1, 3, 1);
  for (double above : {1e-9, 1e-10, 0.0}) {
    const double line[3] = {0, 1, -0.5 + above};
    const Result r = search(line, element(dip), 1, 0.0, 1, 1.0, 0.0);
    EXPECT_EQ(r.full, 0);
    ASSERT_LE(r.recs.size(), 1u) << above;
    for (const LXREC& x : r.recs) {
      EXPECT_LT(std::fabs(linedist(line, x.x, x.y)), 1e-4);
      EXPECT_NEAR(x.u, 0.5, 1e-3);
    }
  }
}

TEST_F(XLine, FullTableAndContinuation) {
  // A zigzag of 12 segments across x = 0.5: one crossing per segment, and one crossing
  // through the shared points of a curved chain.
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i <= 12; ++i) pts.push_back({i % 2 == 0 ? 0.0 : 1.0, static_cast<double>(i)});
  const Chain c = straight(pts);
  const ELEM_REF e = element(c);
  const double line[3] = {1, 0, 0.5};
  const Result all = search(line, e, 1, 0.0, 12, 1.0, 0.0);
  ASSERT_EQ(all.recs.size(), 12u);
  EXPECT_EQ(all.full, 0);
  for (int32_t max : {2, 3, 5, 12}) {
    Result r = search(line, e, 1, 0.0, 12, 1.0, 0.0, max);
    EXPECT_EQ(static_cast<int32_t>(r.recs.size()), max);
    EXPECT_EQ(r.full, max < 12 ? 1 : 0) << max;
    std::vector<LXREC> got = r.recs;
    int guard = 0;
    while (r.full == 1 && ++guard < 50) {
      const LXREC last = got.back();
      r = search(line, e, static_cast<int32_t>(last.seg), last.u, 12, 1.0, 0.0, max);
      // The continuation may find the last record again at its start.
      for (const LXREC& x : r.recs)
        if (!(x.seg == last.seg && std::fabs(x.u - last.u) < 1e-9)) got.push_back(x);
    }
    ASSERT_EQ(got.size(), all.recs.size()) << max;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].seg, all.recs[i].seg) << max;
      EXPECT_NEAR(got[i].u, all.recs[i].u, 1e-12) << max;
    }
  }
}

TEST_F(XLine, FullTableOnASegmentOnTheLine) {
  const Chain c = straight({{0, 0}, {5, 0}});
  const ELEM_REF e = element(c);
  const double line[3] = {0, 1, 0};
  const Result r = search(line, e, 1, 0.0, 1, 1.0, 0.0, 1);
  ASSERT_EQ(r.recs.size(), 1u);
  EXPECT_EQ(r.recs[0].u, 0.0);
  EXPECT_EQ(r.full, 1);
  const Result z = search(line, e, 1, 0.0, 1, 1.0, 0.0, 0);
  EXPECT_TRUE(z.recs.empty());
  EXPECT_EQ(z.full, 1);
}

TEST_F(XLine, ZeroOffsetAndTinyOffsetChooseTheSearch) {
  // Crossings: both searches find the curve's own points (offsets up to 1e-6 are not
  // applied). The middle crossing lies at u = 0.5, where the offset search splits: it is
  // found in both halves and recorded once.
  const Chain s3 = bezier(0, -1, 1, 3, 2, -3, 3, 1);
  const double hor[3] = {0, 1, 0};
  const Result a = search(hor, element(s3), 1, 0.0, 1, 1.0, 0.0);
  const Result b = search(hor, element(s3), 1, 0.0, 1, 1.0, 1e-9);
  ASSERT_EQ(a.recs.size(), 3u);
  ASSERT_EQ(b.recs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.recs[i].u, b.recs[i].u, 1e-7);
    EXPECT_NEAR(a.recs[i].x, b.recs[i].x, 1e-6);
    EXPECT_NEAR(b.recs[i].y, 0.0, 1e-6);
  }
  // On a segment lying on the line only the plain search gives the two end records; the
  // offset search takes every small piece of it for a touching point of its own.
  const Chain flat = straight({{0, 0}, {5, 0}});
  const Result p = search(hor, element(flat), 1, 0.0, 1, 1.0, 0.0);
  const Result q = search(hor, element(flat), 1, 0.0, 1, 1.0, 1e-9);
  EXPECT_EQ(p.recs.size(), 2u);
  EXPECT_GT(q.recs.size(), 2u);
  for (const LXREC& x : q.recs) {
    EXPECT_NEAR(x.x, 5 * x.u, 1e-12) << "the point of the curve itself";
    EXPECT_EQ(x.y, 0.0);
  }
}

TEST_F(XLine, OffsetCrossingsLieOnTheLineAtTheDistance) {
  std::mt19937 rng(23);
  int total = 0;
  for (int rep = 0; rep < 40; ++rep) {
    const Chain c = random_chain(rng, 1 + rep % 4, rep % 2 == 1);
    double line[3];
    random_line(rng, line);
    const ELEM_REF e = element(c);
    const int32_t n = static_cast<int32_t>(c.segs.size());
    for (double d : {0.4, -0.4, 0.05, -1.0}) {
      const Result r = search(line, e, 1, 0.0, n, 1.0, d);
      EXPECT_EQ(r.full, 0);
      for (size_t i = 0; i < r.recs.size(); ++i) {
        const LXREC& x = r.recs[i];
        EXPECT_NEAR(linedist(line, x.x, x.y), 0.0, 1e-6) << rep << " " << d;
        long double hp[3];
        hpoint(c, static_cast<size_t>(x.seg) - 1, x.u, hp);
        const double cx = static_cast<double>(hp[0] / hp[2]),
                     cy = static_cast<double>(hp[1] / hp[2]);
        EXPECT_NEAR(std::hypot(x.x - cx, x.y - cy), std::fabs(d), 1e-6) << rep << " " << d;
        if (i > 0) {
          EXPECT_TRUE(x.seg > r.recs[i - 1].seg ||
                      (x.seg == r.recs[i - 1].seg && x.u >= r.recs[i - 1].u));
        }
      }
      total += static_cast<int>(r.recs.size());
    }
  }
  EXPECT_GT(total, 100) << "the random cases do cross";
}

TEST_F(XLine, OffsetOfAStraightSegmentOnBothSides) {
  // A segment from (0, 0) to (4, 0) and the line x = 1: the offset curves at d cross it at
  // (1, d), parameter 0.25.
  const Chain c = straight({{0, 0}, {4, 0}});
  const double line[3] = {1, 0, 1};
  for (double d : {0.5, -0.5, 2.0, -2.0}) {
    const Result r = search(line, element(c), 1, 0.0, 1, 1.0, d);
    ASSERT_EQ(r.recs.size(), 1u) << d;
    EXPECT_NEAR(r.recs[0].x, 1.0, 1e-7);
    EXPECT_NEAR(r.recs[0].y, d, 1e-12) << "left of the direction for positive d";
    EXPECT_NEAR(r.recs[0].u, 0.25, 1e-7);
    EXPECT_EQ(r.recs[0].seg, 1.0);
  }
}

// ---- Faults of stored data --------------------------------------------------------------

TEST_F(XLine, ZeroShapeValueAGivesFiniteRecords) {
  Chain c = bezier(0, -1, 1, 3, 2, -3, 3, 1);
  c.segs[0].a = 0.0;
  c.segs[0].b = 1.0;
  const double hor[3] = {0, 1, 0};
  for (double d : {0.0, 0.2}) {
    const Result r = search(hor, element(c), 1, 0.0, 1, 1.0, d);
    EXPECT_EQ(r.recs.size(), 3u) << "taken as the polynomial segment";
    for (const LXREC& x : r.recs) {
      for (double v : {x.x, x.y, x.tx, x.ty, x.u}) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

TEST_F(XLine, StartAfterEndOnOneSegmentSearchesNothing) {
  const Chain s3 = bezier(0, -1, 1, 3, 2, -3, 3, 1);
  const double hor[3] = {0, 1, 0};
  for (double d : {0.0, 0.1}) {
    for (auto [start, end] : {std::pair{0.7, 0.3}, std::pair{0.5, 0.5}, std::pair{0.3, 0.0}}) {
      const Result r = search(hor, element(s3), 1, start, 1, end, d);
      EXPECT_TRUE(r.recs.empty()) << start << " " << end;
      EXPECT_EQ(r.full, 0);
    }
  }
  // On a chain, the other segments are still searched.
  const Chain z = straight({{0, 0}, {2, 0}, {2, 2}});
  const double vert[3] = {1, 0, 1};
  const Result r = search(vert, element(z), 1, 0.7, 2, 0.3, 0.0);
  ASSERT_EQ(r.recs.size(), 0u) << "the crossing at u = 0.5 of segment 1 lies before the start";
  const Result r2 = search(vert, element(z), 1, 0.3, 2, 0.3, 0.0);
  ASSERT_EQ(r2.recs.size(), 1u);
  EXPECT_NEAR(r2.recs[0].u, 0.5, 1e-7);
}

TEST_F(XLine, VanishingWeightEnds) {
  // a = 1, b = -4: inner weight -1/3, and W(t) = 1 - 4t + 4t^2 vanishes at t = 0.5.
  Chain c = bezier(0, -1, 1, 3, 2, -3, 3, 1);
  c.segs[0].b = -4.0;
  const ELEM_REF e = element(c);
  double seg[12], pw[12];
  el_geom3011(e, 1, seg);
  el_geom3011c(seg, pw);
  ASSERT_DOUBLE_EQ(((pw[2] * 0.5 + pw[5]) * 0.5 + pw[8]) * 0.5 + pw[11], 0.0);
  for (double d : {0.0, 0.3, -0.3}) {
    const double lines[2][3] = {{0, 1, 0}, {1, 0, 1.5}};
    for (const auto& l : lines) {
      const Result r = search(l, e, 1, 0.0, 1, 1.0, d);
      EXPECT_EQ(r.full, 0);
      for (const LXREC& x : r.recs) EXPECT_TRUE(x.u >= 0.0 && x.u <= 1.0) << x.u;
    }
  }
  // The zero finders across the pole return a parameter of the bracket.
  const double vert[3] = {1, 0, 1.5};
  const double u = crv_zeroline(0.0, 1.0, 0.0, pw, vert, 1e-7);
  EXPECT_TRUE(u >= 0.0 && u <= 1.0) << u;
  const double v = crv_zeroline(0.25, 0.5, 0.0, pw, vert, 1e-7);
  EXPECT_TRUE(v >= 0.25 && v <= 0.5) << v;
  double t = -1;
  int32_t st = -1;
  crv_zerotan(0.0, 1.0, 0.3, pw, vert, 1e-7, t, st);
  EXPECT_TRUE(st == 1 || (t >= 0.0 && t <= 1.0)) << st << " " << t;
  // A bracket that starts at the pole: the value there is not finite, the search ends at
  // that bracket end; a bracket that is no number ends too.
  const double hor[3] = {0, 1, 0};
  EXPECT_EQ(crv_zeroline(0.5, 1.0, 0.0, pw, hor, 1e-7), 0.5);
  EXPECT_EQ(crv_zeroline(0.5, 1.0, 0.2, pw, vert, 1e-7), 0.5);
  const double nan = std::nan("");
  EXPECT_TRUE(std::isnan(crv_zeroline(nan, 1.0, 0.0, pw, hor, 1e-7)));
  crv_zerotan(nan, nan, 0.0, pw, hor, 1e-7, t, st);
  SUCCEED() << "returned";
}

TEST_F(XLine, ZeroFinders) {
  // y(t) = t^3 - 0.3 on a polynomial segment: crossing of y = 0 at 0.3^(1/3).
  const POWSEG p = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.3, 1};
  const double hor[3] = {0, 1, 0};
  EXPECT_NEAR(crv_zeroline(0.0, 1.0, 0.0, p, hor, 1e-7), std::cbrt(0.3), 1e-7);
  EXPECT_NEAR(crv_zeroline(0.0, 1.0, 0.0, p, hor, 1e-12), std::cbrt(0.3), 1e-12);
  // At offset d the point moves along the left normal; y = 0 is met where the offset point
  // crosses.
  const double d = 0.1;
  const double u = crv_zeroline(0.0, 1.0, d, p, hor, 1e-9);
  double q[2];
  crv_cubptoff(u, p, d, q);
  EXPECT_NEAR(q[1], 0.0, 1e-8);
  // No sign change: a bracket end.
  const double w = crv_zeroline(0.0, 0.5, 0.0, p, hor, 1e-7);
  EXPECT_TRUE(w == 0.0 || w == 0.5) << w;
  // Tangent parallel to x = const: y' = 3t^2 never vanishes inside (0.2, 1): status 1; the
  // tangent (1, 3t^2) is parallel to y = 0 at t = 0 only.
  const double vert[3] = {1, 0, 0};
  double t = -1;
  int32_t st = -1;
  crv_zerotan(0.2, 1.0, 0.0, p, hor, 1e-7, t, st);
  EXPECT_EQ(st, 1);
  crv_zerotan(0.2, 1.0, 0.0, p, vert, 1e-7, t, st);
  EXPECT_EQ(st, 1);
  // x(t) = t, y(t) = (t - 0.4)^2: tangent parallel to y = 0 at t = 0.4.
  const POWSEG par = {0, 0, 0, 0, 1, 0, 1, -0.8, 0, 0, 0.16, 1};
  crv_zerotan(0.0, 1.0, 0.0, par, hor, 1e-9, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(t, 0.4, 1e-8);
}

}  // namespace
