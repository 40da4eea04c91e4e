#include "curves/segments/xcubcub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/segments/chain_fixture.h"
#include "model/geom.h"
#include "support/model_checker.h"

namespace {

class XCubCub : public ChainTest {
 protected:
  struct Run {
    int32_t first, n;
    double start, end, d;
  };
  struct Result {
    std::vector<CXREC> recs;
    int32_t full = -1;
  };
  Result search(const ELEM_REF& a, const Run& ra, const ELEM_REF& b, const Run& rb,
                int32_t max = 200, double dup = 1e-6) {
    Result r;
    r.recs.assign(static_cast<size_t>(max) + 1, CXREC{-9, -9, -9, -9, -9, -9});
    int32_t count = 77;
    crv_xcubcub(a, ra.first, ra.n, ra.start, ra.end, ra.d, b, rb.first, rb.n, rb.start, rb.end,
                rb.d, max, dup, count, r.recs.data(), r.full);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, max);
    EXPECT_EQ(r.recs[static_cast<size_t>(max)].x, -9) << "nothing beyond max";
    r.recs.resize(static_cast<size_t>(count));
    return r;
  }
  static Run whole(const Chain& c, double d = 0.0) {
    return Run{1, static_cast<int32_t>(c.segs.size()), 0.0, 1.0, d};
  }
};

struct P2 {
  long double x, y;
};

// The point of the chain's offset curve on segment k (0-based) at t, in long double.
P2 offpoint(const Chain& c, size_t k, long double t, long double d) {
  long double h[3], hp[3], hm[3];
  const long double e = 1e-8L;
  hpoint(c, k, t, h);
  hpoint(c, k, t + e, hp);
  hpoint(c, k, t - e, hm);
  P2 p{h[0] / h[2], h[1] / h[2]};
  const long double tx = (hp[0] / hp[2] - hm[0] / hm[2]) / (2 * e);
  const long double ty = (hp[1] / hp[2] - hm[1] / hm[2]) / (2 * e);
  const long double len = std::sqrt(tx * tx + ty * ty);
  if (std::fabs(d) > 1e-6L && len > 1e-6L) {
    p.x -= d * ty / len;
    p.y += d * tx / len;
  }
  return p;
}

struct Crossing {
  size_t ka, kb;  // 0-based segments
  long double s, t;
  P2 p;
};

// The crossings of two offset chains: segment crossings of dense polylines, polished by
// Newton's method in long double on the curves themselves.
std::vector<Crossing> oracle(const Chain& a, long double da, const Chain& b, long double db) {
  constexpr int kS = 100;
  auto poly = [](const Chain& c, long double d) {
    std::vector<std::vector<P2>> v(c.segs.size());
    for (size_t k = 0; k < c.segs.size(); ++k)
      for (int i = 0; i <= kS; ++i)
        v[k].push_back(offpoint(c, k, static_cast<long double>(i) / kS, d));
    return v;
  };
  const auto pa = poly(a, da), pb = poly(b, db);
  std::vector<Crossing> out;
  for (size_t ka = 0; ka < pa.size(); ++ka)
    for (int i = 0; i < kS; ++i)
      for (size_t kb = 0; kb < pb.size(); ++kb)
        for (int j = 0; j < kS; ++j) {
          const P2 &p0 = pa[ka][i], &p1 = pa[ka][i + 1], &q0 = pb[kb][j], &q1 = pb[kb][j + 1];
          const long double rx = p1.x - p0.x, ry = p1.y - p0.y, sx = q1.x - q0.x, sy = q1.y - q0.y;
          const long double den = rx * sy - ry * sx;
          if (den == 0) continue;
          const long double wx = q0.x - p0.x, wy = q0.y - p0.y;
          const long double u = (wx * sy - wy * sx) / den, v = (wx * ry - wy * rx) / den;
          if (u < -1e-9L || u > 1 + 1e-9L || v < -1e-9L || v > 1 + 1e-9L) continue;
          long double s = (i + u) / kS, t = (j + v) / kS;
          P2 pp{0, 0};
          for (int it = 0; it < 30; ++it) {
            const long double e = 1e-9L;
            const P2 A = offpoint(a, ka, s, da), B = offpoint(b, kb, t, db);
            const P2 As = offpoint(a, ka, s + e, da), Bt = offpoint(b, kb, t + e, db);
            const long double ax = (As.x - A.x) / e, ay = (As.y - A.y) / e;
            const long double bx = (Bt.x - B.x) / e, by = (Bt.y - B.y) / e;
            const long double fx = A.x - B.x, fy = A.y - B.y;
            const long double det = -ax * by + ay * bx;
            if (det == 0) break;
            s -= (-fx * by + fy * bx) / det;
            t -= (ax * fy - ay * fx) / det;
            pp = A;
          }
          if (s < -1e-9L || s > 1 + 1e-9L || t < -1e-9L || t > 1 + 1e-9L) continue;
          pp = offpoint(a, ka, s, da);
          bool known = false;
          for (const Crossing& c : out)
            known = known || std::hypot(c.p.x - pp.x, c.p.y - pp.y) < 1e-8L;
          if (!known) out.push_back(Crossing{ka, kb, s, t, pp});
        }
  return out;
}

// A smooth random chain: a walk of n segments with tangents near the chords.
Chain walk(std::mt19937& rng, int n, double x, double y, double dir, bool rational) {
  std::uniform_real_distribution<double> turn(-0.8, 0.8), len(0.8, 1.6), ub(-1.0, 2.0),
      jit(-0.3, 0.3);
  Chain c;
  std::vector<std::pair<double, double>> pts = {{x, y}};
  for (int i = 0; i < n; ++i) {
    dir += turn(rng);
    const double l = len(rng);
    x += l * std::cos(dir);
    y += l * std::sin(dir);
    pts.push_back({x, y});
  }
  for (int i = 0; i < n; ++i) {
    const double dx = pts[i + 1].first - pts[i].first, dy = pts[i + 1].second - pts[i].second;
    c.segs.push_back(Seg{pts[i].first, pts[i].second, dx * (1 + jit(rng)), dy + jit(rng), 1.0,
                         rational ? ub(rng) : 0.0, dx + jit(rng), dy * (1 + jit(rng))});
  }
  c.ex = pts.back().first;
  c.ey = pts.back().second;
  return c;
}

TEST_F(XCubCub, RandomPairsAgainstTheOracle) {
  std::mt19937 rng(31);
  int total = 0;
  const double offsets[4][2] = {{0, 0}, {0.1, 0}, {0, -0.15}, {0.1, -0.1}};
  for (int rep = 0; rep < 40; ++rep) {
    const bool rational = rep % 2 == 1;
    const Chain a = walk(rng, 2 + rep % 3, -2, 0, 0.0, rational);
    const Chain b = walk(rng, 2 + rep % 4, 0, -2.5, M_PI / 2, !rational);
    const double da = offsets[rep % 4][0], db = offsets[rep % 4][1];
    const ELEM_REF ea = element(a), eb = element(b);
    const Result r = search(ea, whole(a, da), eb, whole(b, db));
    const std::vector<Crossing> want = oracle(a, da, b, db);
    EXPECT_EQ(r.full, 0);
    for (const Crossing& x : want) {
      int near = 0;
      for (const CXREC& c : r.recs)
        near +=
            std::hypot(c.x - static_cast<double>(x.p.x), c.y - static_cast<double>(x.p.y)) < 1e-3;
      EXPECT_EQ(near, 1) << "rep " << rep << " crossing at " << static_cast<double>(x.p.x) << " "
                         << static_cast<double>(x.p.y);
    }
    EXPECT_EQ(r.recs.size(), want.size()) << "rep " << rep;
    for (const CXREC& c : r.recs) {
      // The point lies on both curves; its parameters and segment numbers give it back.
      const size_t ka = static_cast<size_t>(c.seg1) - 1, kb = static_cast<size_t>(c.seg2) - 1;
      ASSERT_LT(ka, a.segs.size());
      ASSERT_LT(kb, b.segs.size());
      const P2 pa = offpoint(a, ka, c.s, da), pb = offpoint(b, kb, c.t, db);
      EXPECT_NEAR(c.x, static_cast<double>(pa.x), 1e-6) << rep;
      EXPECT_NEAR(c.y, static_cast<double>(pa.y), 1e-6) << rep;
      EXPECT_NEAR(c.x, static_cast<double>(pb.x), 1e-4) << rep;
      EXPECT_NEAR(c.y, static_cast<double>(pb.y), 1e-4) << rep;
    }
    total += static_cast<int>(r.recs.size());
  }
  EXPECT_GT(total, 20) << "the random pairs do cross";
}

// A polyline chain of straight segments.
Chain line_through(std::initializer_list<std::pair<double, double>> pts) {
  return straight(std::vector<std::pair<double, double>>(pts));
}

TEST_F(XCubCub, CasesOfTheSearch) {
  // 45 segments along y = 0, crossed by a vertical zigzag at x = 10.5, 30.5 and 42.5.
  std::vector<std::pair<double, double>> p45;
  for (int k = 0; k <= 45; ++k) p45.push_back({k, 0.0});
  const Chain b45 = straight(p45);
  const Chain zig =
      line_through({{10.5, 1}, {10.5, -1}, {30.5, -1}, {30.5, 1}, {42.5, 1}, {42.5, -1}});
  // Three segments along y = 0 and a comb crossing them at x = 0.3, 0.7, 2.2 and 2.8.
  const Chain b3 = line_through({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const Chain comb = line_through(
      {{0.3, 1}, {0.3, -1}, {0.7, -1}, {0.7, 1}, {2.2, 1}, {2.2, -1}, {2.8, -1}, {2.8, 1}});
  const Chain far = line_through({{0, 5}, {3, 5}});
  // A vertical line through the joint of b3's first two segments; a curved chain whose own
  // joint lies on b3 at (1.5, 0).
  const Chain joint = line_through({{1, -1}, {1, 1}});
  Chain cj = bezier(1.2, -1, 1.4, -0.6, 1.7, -0.4, 1.5, 0);
  cj.segs.push_back(Seg{1.5, 0, -0.6, 1.2, 1, 0, 0.3, 1.5});
  cj.ex = 1.7;
  cj.ey = 1;
  // Two segments crossing 1e-5 from their start points,
  const Chain s1 = line_through({{0, 0}, {1, 1}});
  const Chain s2 = line_through({{-1e-5, 1e-5}, {1, -1}});
  // and 1e-5 from their end points.
  const Chain s3 = line_through({{2, 0}, {1 - 1e-5, 1 + 1e-5}});

  struct Want {
    int32_t seg1, seg2;
    double s, t;
  };
  // A curve of the search: the chain and its run (the whole chain when first is 0).
  struct Side {
    const Chain* chain;
    Run run;
  };
  auto all = [](const Chain& c) { return Side{&c, whole(c)}; };
  auto part = [](const Chain& c, int32_t first, int32_t n, double start, double end) {
    return Side{&c, Run{first, n, start, end, 0.0}};
  };
  struct Case {
    const char* what;
    Side a, b;
    std::vector<Want> want;
    double tol;
  };
  const std::vector<Want> three = {{1, 11, 0.5, 0.5}, {3, 31, 0.5, 0.5}, {5, 43, 0.5, 0.5}};
  const Case cases[] = {
      {"45 segments in batches of 20, 20 and 5", all(zig), all(b45), three, 1e-9},
      {"the batches counted from the run's first segment", all(zig), part(b45, 3, 43, 0, 1), three,
       1e-9},
      {"start on the first and end on the last segment of the second run",
       all(comb),
       part(b3, 1, 3, 0.5, 0.5),
       {{3, 1, 0.5, 0.7}, {5, 3, 0.5, 0.2}},
       1e-9},
      {"the same cuts on the first run",
       part(b3, 1, 3, 0.5, 0.5),
       all(comb),
       {{1, 3, 0.7, 0.5}, {3, 5, 0.2, 0.5}},
       1e-9},
      {"start and end on one segment of each run",
       part(comb, 3, 1, 0.25, 0.75),
       part(b3, 1, 1, 0.6, 0.8),
       {{3, 1, 0.5, 0.7}},
       1e-9},
      {"boxes that never overlap", all(far), all(b3), {}, 0},
      {"a crossing at a joint of the second curve", all(joint), all(b3), {{1, 1, 0.5, 1.0}}, 1e-4},
      {"a crossing at a joint of the first curve", all(cj), all(b3), {{1, 2, 1.0, 0.5}}, 1e-4},
      {"crossing near the start points", all(s1), all(s2), {{1, 1, 0.0, 1e-5 / (1 + 1e-5)}}, 1e-12},
      {"crossing near the end points", all(s1), all(s3), {{1, 1, 1.0, 1 / (1 + 1e-5)}}, 1e-12},
  };
  for (const Case& c : cases) {
    const Result r = search(element(*c.a.chain), c.a.run, element(*c.b.chain), c.b.run);
    EXPECT_EQ(r.full, 0) << c.what;
    ASSERT_EQ(r.recs.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(r.recs[i].seg1, c.want[i].seg1) << c.what << " record " << i;
      EXPECT_EQ(r.recs[i].seg2, c.want[i].seg2) << c.what << " record " << i;
      EXPECT_NEAR(r.recs[i].s, c.want[i].s, c.tol) << c.what << " record " << i;
      EXPECT_NEAR(r.recs[i].t, c.want[i].t, c.tol) << c.what << " record " << i;
    }
  }
}

// A chain along y = 0 from x = 0 to 30 and a zigzag crossing it 25 times, in order.
struct Comb25 {
  Chain a, b;
  Comb25() {
    std::vector<std::pair<double, double>> pa, pb;
    for (int k = 0; k <= 30; ++k) pa.push_back({k, 0.0});
    for (int k = 0; k <= 25; ++k) pb.push_back({0.3 + 1.1 * k, k % 2 == 0 ? -1.0 : 1.0});
    a = straight(pa);
    b = straight(pb);
  }
};

TEST_F(XCubCub, FullTableAndResumingFromTheLastRecord) {
  const Comb25 c;
  const ELEM_REF ea = element(c.a), eb = element(c.b);
  const Result all = search(ea, whole(c.a), eb, whole(c.b));
  ASSERT_EQ(all.recs.size(), 25u);
  EXPECT_EQ(all.full, 0);
  for (int32_t max : {1, 10, 25}) {
    const Result r = search(ea, whole(c.a), eb, whole(c.b), max);
    EXPECT_EQ(static_cast<int32_t>(r.recs.size()), max);
    EXPECT_EQ(r.full, max < 25 ? 1 : 0) << max;
  }
  // As the area fill resumes: from the last record's segments and parameters, tables of 10,
  // records within 1e-6 of one already kept dropped.
  std::vector<CXREC> got;
  Result r = search(ea, whole(c.a), eb, whole(c.b), 10);
  got = r.recs;
  int passes = 1;
  while (r.full == 1 && !r.recs.empty() && passes < 20) {
    const CXREC last = got.back();
    const int32_t s1 = static_cast<int32_t>(std::lround(last.seg1)),
                  s2 = static_cast<int32_t>(std::lround(last.seg2));
    r = search(ea, Run{s1, 30 - s1 + 1, last.s, 1.0, 0}, eb, Run{s2, 25 - s2 + 1, last.t, 1.0, 0},
               10);
    ++passes;
    for (const CXREC& x : r.recs) {
      bool known = false;
      for (const CXREC& g : got) known = known || std::hypot(g.x - x.x, g.y - x.y) <= 1e-6;
      if (!known) got.push_back(x);
    }
  }
  EXPECT_EQ(r.full, 0) << "the last pass ends";
  ASSERT_EQ(got.size(), all.recs.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].seg1, all.recs[i].seg1);
    EXPECT_EQ(got[i].seg2, all.recs[i].seg2);
    EXPECT_NEAR(got[i].x, all.recs[i].x, 1e-9);
  }
}

TEST_F(XCubCub, DuplicateDistance) {
  // With a large duplicate distance, crossings within it of a kept one are dropped, whatever
  // segment pair finds them.
  const Comb25 c;
  const ELEM_REF ea = element(c.a), eb = element(c.b);
  EXPECT_EQ(search(ea, whole(c.a), eb, whole(c.b), 200, 1.05).recs.size(), 25u);
  EXPECT_EQ(search(ea, whole(c.a), eb, whole(c.b), 200, 1.15).recs.size(), 13u);
}

// ---- Faults --------------------------------------------------------------------------------

TEST_F(XCubCub, CoincidingSegmentsKeepTheEarlierCrossings) {
  // b crosses a at (0.5, 0), climbs back to (2, 0) and then runs along a's last two segments.
  const Chain a = line_through({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  const Chain b = line_through({{0.5, -1}, {0.5, 1}, {2, 0}, {3, 0}, {4, 0}});
  const ELEM_REF ea = element(a), eb = element(b);
  const Result ab = search(ea, whole(a), eb, whole(b));
  const Result ba = search(eb, whole(b), ea, whole(a));
  auto has = [](const Result& r, double x, double y) {
    for (const CXREC& c : r.recs)
      if (std::hypot(c.x - x, c.y - y) < 1e-6) return true;
    return false;
  };
  EXPECT_TRUE(has(ab, 0.5, 0.0)) << "the crossing before the coinciding pieces stays";
  EXPECT_TRUE(has(ba, 0.5, 0.0));
  EXPECT_EQ(ab.recs.size(), ba.recs.size()) << "the order of the curves does not matter";
  for (const CXREC& c : ab.recs) EXPECT_TRUE(has(ba, c.x, c.y)) << c.x << " " << c.y;
  // Two identical pieces alone add nothing and leave the table as it was.
  BEZSEG p;
  POWSEG w;
  double lo = 0, hi = 1;
  ASSERT_TRUE(crv_segpiece(ea, 3, false, 0, false, 1, p, w, lo, hi));
  CXREC table[3] = {{7, 7, 0.5, 0.5, 1, 1}};
  int32_t count = 1, full = -1;
  crv_xbezbez(p, w, 0, 1, 0, p, w, 0, 1, 0, 3, 1e-6, count, table, full);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(full, 0);
  EXPECT_EQ(table[0].x, 7.0);
}

TEST_F(XCubCub, OneSegmentRunWithStartAfterEndSearchesNothing) {
  const Chain b3 = line_through({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const Chain v = line_through({{0.5, -1}, {0.5, 1}});
  const ELEM_REF eb = element(b3), ev = element(v);
  for (double d : {0.0, 0.05}) {
    const Result r1 = search(ev, Run{1, 1, 0.8, 0.2, d}, eb, whole(b3));
    EXPECT_TRUE(r1.recs.empty());
    EXPECT_EQ(r1.full, 0);
    const Result r2 = search(ev, whole(v), eb, Run{1, 1, 0.8, 0.2, d});
    EXPECT_TRUE(r2.recs.empty());
    EXPECT_EQ(r2.full, 0);
    const Result r3 = search(ev, whole(v), eb, Run{1, 1, 0.2, 0.8, d});
    EXPECT_EQ(r3.recs.size(), 1u) << "a proper range on the same segment";
  }
  // Such a segment gives no piece: the cut at start/end would run backwards over [0.2, 0.8]
  // (or divide by an end of 0).
  for (auto [start, end] : {std::pair{0.8, 0.2}, std::pair{0.3, 0.0}, std::pair{0.5, 0.5}}) {
    BEZSEG p;
    POWSEG w;
    double lo = -1, hi = -1;
    EXPECT_FALSE(crv_segpiece(eb, 1, true, start, true, end, p, w, lo, hi)) << start;
    EXPECT_TRUE(crv_segpiece(eb, 1, true, start, false, end, p, w, lo, hi)) << "first only";
    EXPECT_EQ(lo, start);
    EXPECT_EQ(hi, 1.0);
    for (double x : p) EXPECT_TRUE(std::isfinite(x));
  }
}

TEST_F(XCubCub, RunsOutsideTheElement) {
  const Chain b3 = line_through({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const Chain v = line_through({{2.5, -1}, {2.5, 1}});
  const ELEM_REF eb = element(b3), ev = element(v);
  EXPECT_TRUE(search(ev, whole(v), eb, Run{1, 0, 0, 1, 0}).recs.empty());
  EXPECT_TRUE(search(ev, whole(v), eb, Run{-3, 2, 0, 1, 0}).recs.empty());
  EXPECT_TRUE(search(ev, whole(v), eb, Run{5, 2, 0, 1, 0}).recs.empty());
  // Segments beyond the element are not searched; the end parameter belongs to the run's
  // own last segment, so the existing third segment is searched whole.
  const Result r = search(ev, whole(v), eb, Run{2, 1000000000, 0, 0.1, 0});
  ASSERT_EQ(r.recs.size(), 1u);
  EXPECT_EQ(r.recs[0].seg2, 3.0);
  EXPECT_NEAR(r.recs[0].t, 0.5, 1e-9);
}

TEST_F(XCubCub, TangentAlongAStretchEnds) {
  // b is the second part of a's curve as a segment of its own: the two coincide from
  // a's parameter 0.3 on, with other control points.
  const Chain a = bezier(0, 0, 300, 400, 700, -400, 1000, 0);
  const ELEM_REF ea = element(a);
  BEZSEG p, l, rgt;
  POWSEG w;
  double lo = 0, hi = 1;
  ASSERT_TRUE(crv_segpiece(ea, 1, false, 0, false, 1, p, w, lo, hi));
  crv_extcrv(p, 0.3, l, rgt);
  const Chain b = bezier(rgt[0], rgt[1], rgt[3], rgt[4], rgt[6], rgt[7], rgt[9], rgt[10]);
  const ELEM_REF eb = element(b);
  const Result r = search(ea, whole(a), eb, whole(b), 50);
  for (const CXREC& c : r.recs) {
    const P2 pa = offpoint(a, 0, c.s, 0), pb = offpoint(b, 0, c.t, 0);
    EXPECT_NEAR(c.x, static_cast<double>(pa.x), 1e-6);
    EXPECT_NEAR(c.x, static_cast<double>(pb.x), 1e-4);
    EXPECT_NEAR(c.y, static_cast<double>(pb.y), 1e-4);
  }
}

TEST_F(XCubCub, PiecesOverlappingDeepEnd) {
  // Two curves that run back and forth along the x axis over 1e9 units, parametrised
  // differently: the pieces around the turning points are not flat by their control
  // polygons and keep overlapping until their boxes are below 0.0005. The subdivision
  // ends; what it reports lies on the common line.
  const BEZSEG a = {0, 0, 1, -1e9, 0, 1, 2e9, 0, 1, 1e9, 0, 1};
  const BEZSEG b = {0, 0, 1, -1.1e9, 0, 1, 2.1e9, 0, 1, 1e9, 0, 1};
  POWSEG pa, pb;
  crv_bezpow(a, pa);
  crv_bezpow(b, pb);
  CXREC table[20];
  int32_t count = 0, full = -1;
  crv_xbezbez(a, pa, 0, 1, 0, b, pb, 0, 1, 0, 20, 1e-6, count, table, full);
  EXPECT_EQ(full, 0);
  for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(table[i].y, 0.0, 1e-4);
}

TEST_F(XCubCub, NewtonFromTheStartPairs) {
  // x(s) = s, y = 0 against x = 0.25, y(t) = t - 0.5: crossing at s = 0.25, t = 0.5.
  const POWSEG a = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const POWSEG b = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0.25, -0.5, 1};
  double p[2], s = -1, t = -1;
  int32_t st = -1;
  crv_newton2(a, 0, 1, 0, b, 0, 1, 0, p, s, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(s, 0.25, 1e-12);
  EXPECT_NEAR(t, 0.5, 1e-12);
  EXPECT_NEAR(p[0], 0.25, 1e-12);
  // At offsets: a moved up by 0.1 (left of +x), b moved left by 0.2 (left of +y).
  crv_newton2(a, 0, 1, 0.1, b, 0, 1, 0.2, p, s, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(p[0], 0.05, 1e-9);
  EXPECT_NEAR(p[1], 0.1, 1e-9);
  // Parallel lines: no crossing.
  const POWSEG c = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
  crv_newton2(a, 0, 1, 0, c, 0, 1, 0, p, s, t, st);
  EXPECT_EQ(st, 1);
  // A crossing far outside both intervals is given up.
  const POWSEG e = {0, 0, 0, 0, 0, 0, 0, 1, 0, 5, -6, 1};
  crv_newton2(a, 0, 1, 0, e, 0, 1, 0, p, s, t, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
