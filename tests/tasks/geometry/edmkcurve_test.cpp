// Conic copies of plain cubic pieces: piece counts, closeness to the source, the range of
// the copy, the model it is made in, and what is left after a failure; the value member of
// a curve container and its growth.
#include "tasks/geometry/edmkcurve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "base/arena.h"
#include "datatran/import/dtingeom.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/xf_fixture.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kPi = 3.141592653589793;

class EdMkCurve : public XfModel {
 protected:
  void TearDown() override { arena_fail_after(-1); }

  // A chain (12/4) of segments given as twelve stored values each, sharing end points.
  ELEM_REF chain(const std::vector<std::vector<double>>& segs) {
    std::vector<double> v = {1, 0, static_cast<double>(segs.size()), 1};
    for (const auto& s : segs) v.insert(v.end(), s.begin(), s.begin() + 10);
    v.push_back(segs.back()[10]);
    v.push_back(segs.back()[11]);
    return mk(12, 4, v);
  }
  static std::vector<double> plain(double x0, double y0, double dx0, double dy0, double dx1,
                                   double dy1, double x1, double y1) {
    return {x0, y0, dx0, dy0, 1, 0, 1, 0, dx1, dy1, x1, y1};
  }
  ELEM_REF ellipse(double a0, double a1) {
    const double in[8] = {0, 0, 4, 0, 0, 2, a0, a1};
    return conic(in);
  }
  // Points of an element's whole chain, n samples a segment.
  static std::vector<std::array<double, 2>> samples(const ELEM_REF& e, int n) {
    int32_t cnt = 0, k1 = 0, k2 = 0;
    double t1 = 0, t2 = 0, d = 0;
    el_geomcurve(e, cnt, k1, t1, k2, t2, d);
    std::vector<std::array<double, 2>> out;
    for (int32_t k = 1; k <= cnt; ++k) {
      double c[12];
      el_geom3011(e, k, c);
      el_geom3011c(c, c);
      for (int i = 0; i <= n; ++i) {
        double p[2], tan[2];
        const double zero = 0.0, t = static_cast<double>(i) / n;
        el_geom3011b(t, c, zero, p, tan);
        out.push_back({p[0], p[1]});
      }
    }
    return out;
  }
  // Largest distance from a point of a to the polyline through the points of b.
  static double deviation(const std::vector<std::array<double, 2>>& a,
                          const std::vector<std::array<double, 2>>& b) {
    double worst = 0;
    for (const auto& p : a) {
      double best = 1e300;
      for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        const double ux = b[i + 1][0] - b[i][0], uy = b[i + 1][1] - b[i][1];
        const double L2 = ux * ux + uy * uy;
        double s = L2 > 0 ? ((p[0] - b[i][0]) * ux + (p[1] - b[i][1]) * uy) / L2 : 0;
        s = std::max(0.0, std::min(1.0, s));
        best = std::min(best, std::hypot(p[0] - b[i][0] - s * ux, p[1] - b[i][1] - s * uy));
      }
      worst = std::max(worst, best);
    }
    return worst;
  }
  struct Range {
    int32_t n, k1, k2;
    double t1, t2, d;
  };
  static Range range(const ELEM_REF& e) {
    Range r{};
    el_geomcurve(e, r.n, r.k1, r.t1, r.k2, r.t2, r.d);
    return r;
  }
  static void expect_same_ends(const ELEM_REF& a, const ELEM_REF& b, double tol = 1e-7) {
    double s1[3], e1[3], s2[3], e2[3], t[3];
    int32_t st1 = 1, st2 = 1;
    el_geom(a, s1, e1, t, t, st1);
    el_geom(b, s2, e2, t, t, st2);
    ASSERT_EQ(st1, 0);
    ASSERT_EQ(st2, 0);
    EXPECT_NEAR(s1[0], s2[0], tol);
    EXPECT_NEAR(s1[1], s2[1], tol);
    EXPECT_NEAR(e1[0], e2[0], tol);
    EXPECT_NEAR(e1[1], e2[1], tol);
  }
  // The container of a copy and its value member.
  static void parts(const ELEM_REF& copy, ELEM_REF& cont, ELEM_REF& member) {
    el_getrels(copy, 1, 0, &cont);
    el_owngroup(cont, member);
  }
};

TEST_F(EdMkCurve, ThreePlainSegmentsGiveThirtyPiecesAlongTheSource) {
  const ELEM_REF src = chain({plain(0, 0, 3, 3, 3, -1, 3, 1), plain(3, 1, 3, -1, 2, 2, 6, 0),
                              plain(6, 0, 2, 2, 1, 4, 8, 3)});
  const int32_t before = tm_livecount(h);
  ELEM_REF out{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, src, 0.25, out, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(out), 12);
  EXPECT_EQ(el_getsubtype(out), 2);
  const Range r = range(out);
  EXPECT_EQ(r.n, 30);
  EXPECT_EQ(r.k1, 1);
  EXPECT_NEAR(r.t1, 0.0, 1e-9);
  EXPECT_EQ(r.k2, 30);
  EXPECT_NEAR(r.t2, 1.0, 1e-9);
  EXPECT_EQ(r.d, 0.25);
  // The copy follows the source within 1e-4 of its size (8 units).
  EXPECT_LT(deviation(samples(out, 20), samples(src, 400)), 8e-4 * 0.1);
  // Its container (3011/1) holds the 302 values and the copy at relation position 1.
  ELEM_REF cont{0, 0}, member{0, 0};
  parts(out, cont, member);
  EXPECT_EQ(el_gettype(cont), 3011);
  EXPECT_EQ(el_getsubtype(cont), 1);
  EXPECT_EQ(el_gettype(member), 3009);
  EXPECT_EQ(vals(member).size(), 302u);
  EXPECT_EQ(tm_livecount(h), before + 3);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(EdMkCurve, PieceCountsFollowTheWeights) {
  struct Row {
    double w1, w2, w3;
    int32_t pieces;
  };
  // q = (w1 + w2/2) / (sqrt(w1 w3) + w1 + w2/2); m = 10 + [40 |q - 0.5|], held to 50.
  const Row rows[] = {{1, 0, 1, 10}, {1, 2, 1, 16}, {1, 0.5, 1, 12}, {1, 40, 1, 28},
                      {1, 1e6, 1e-12, 29}, {1, 0.2, 0, 30}};
  for (const Row& w : rows) {
    const ELEM_REF src = chain({{0, 0, 2, 4, w.w1, w.w2, w.w3, 0, 2, -4, 4, 0}});
    ELEM_REF out{0, 0};
    int32_t st = 9;
    ed_mkcurve(0, src, 0.0, out, st);
    ASSERT_EQ(st, 0) << w.w2;
    EXPECT_EQ(range(out).n, w.pieces) << w.w2;
  }
  // The rational segment of weights (1, 2, 1) is followed closely.
  const ELEM_REF src = chain({{0, 0, 2, 4, 1, 2, 1, 0, 2, -4, 4, 0}});
  ELEM_REF out{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, src, 0.0, out, st);
  ASSERT_EQ(st, 0);
  EXPECT_LT(deviation(samples(out, 20), samples(src, 2000)), 4e-4);
  expect_same_ends(src, out);
}

TEST_F(EdMkCurve, DamagedWeightsHoldThePieceCount) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double w2 : {inf, -inf, std::nan(""), 1e300}) {
    const ELEM_REF src = chain({{0, 0, 2, 4, 1, w2, 1, 0, 2, -4, 4, 0}});
    ELEM_REF out{0, 0};
    int32_t st = 9;
    ed_mkcurve(0, src, 0.0, out, st);
    if (st == 0) {
      EXPECT_LE(range(out).n, 50);
    }
    EXPECT_EQ(md_check(h), "");
  }
}

TEST_F(EdMkCurve, QuarterEllipseWithFlagOneGivesNinePieces) {
  const ELEM_REF src = ellipse(0.0, kPi / 2);
  ELEM_REF out{0, 0};
  int32_t st = 9;
  ed_mkcurve(1, src, 0.5, out, st);
  ASSERT_EQ(st, 0);
  const Range r = range(out);
  EXPECT_EQ(r.n, 9);
  EXPECT_EQ(r.k1, 1);
  EXPECT_EQ(r.t1, 0.0);
  EXPECT_EQ(r.k2, 9);
  EXPECT_EQ(r.t2, 1.0);
  EXPECT_EQ(r.d, 0.5);
  // Every point of the copy lies on the ellipse x^2/16 + y^2/4 = 1 within 1e-4 of its size.
  for (const auto& p : samples(out, 20)) {
    const double a = std::atan2(p[1] / 2, p[0] / 4);
    EXPECT_LT(std::hypot(p[0] - 4 * std::cos(a), p[1] - 2 * std::sin(a)), 4e-4);
    EXPECT_GE(a, -1e-9);
    EXPECT_LE(a, kPi / 2 + 1e-9);
  }
  ELEM_REF cont{0, 0}, member{0, 0};
  parts(out, cont, member);
  EXPECT_EQ(vals(member).size(), 92u);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(EdMkCurve, EllipseArcWithFlagZeroCoversTheSourceRange) {
  // Flag 0 copies all four rational quarters (8 pieces each); the range is the arc's.
  const ELEM_REF src = ellipse(0.4, 2.6);
  ELEM_REF out{0, 0};
  int32_t st = 9;
  ed_mkcurve(0, src, 0.0, out, st);
  ASSERT_EQ(st, 0);
  const Range r = range(out);
  EXPECT_EQ(r.n, 32);
  EXPECT_GE(r.k1, 1);  // 0.4 rad lies in the first quarter (pieces 1-8)
  EXPECT_LE(r.k1, 8);
  EXPECT_GE(r.k2, 9);  // 2.6 rad in the second (pieces 9-16)
  EXPECT_LE(r.k2, 16);
  // The ends of the copy's range are the source's, to the copy's closeness (the end point
  // also has a foot near the chain's end, which must not be taken).
  expect_same_ends(src, out, 4e-4);
  EXPECT_LT(deviation(samples(out, 10), samples(src, 500)), 4e-4);
}

TEST_F(EdMkCurve, FlagOneMakesTheCopyInTheSourceModel) {
  // A second model in slot 2 with its own root and view, holding the source.
  const int32_t h2 = tm_newmodel(2);
  md_select(h2);
  md_setflagbyte(md_recptr(h2), 0, 1);
  int32_t st = 0, idx = 0, pos = 0;
  ELEM_REF root2{0, 0}, vlist2{0, 0}, view2{0, 0};
  int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root2, idx, st);
  el_create(ld, 0, vlist2, idx, st);
  md_setrootent(1, 1, root2, vlist2, 0, st);
  el_createfull(0, 0, view2, pos, st);
  ASSERT_EQ(st, 0);
  // Enough segments that the copy's values outgrow the model's spare room.
  std::vector<std::vector<double>> segs;
  for (int i = 0; i < 60; ++i) segs.push_back(plain(i, 0, 1, 2, 1, -2, i + 1, 0));
  const ELEM_REF src = chain(segs);
  ASSERT_EQ(src.hdl, h2);
  md_select(h);
  const int32_t n1 = tm_livecount(h), n2 = tm_livecount(h2);

  // Every injected store failure leaves both models as they were and model 1 current.
  bool done = false;
  int failures = 0;
  for (int k = 0; k < 2000 && !done; ++k) {
    arena_fail_after(k);
    ELEM_REF out{0, 0};
    ed_mkcurve(1, src, 0.0, out, st);
    arena_fail_after(-1);
    EXPECT_EQ(md_curhdl(), h) << k;
    EXPECT_EQ(tm_livecount(h), n1) << k;
    if (st == 0) {
      done = true;
      EXPECT_EQ(out.hdl, h2);
      EXPECT_EQ(tm_livecount(h2), n2 + 3);
      ELEM_REF cont{0, 0}, member{0, 0};
      parts(out, cont, member);
      EXPECT_EQ(cont.hdl, h2);
      EXPECT_EQ(el_gettype(member), 3009);
    } else {
      ++failures;
      EXPECT_EQ(out.off, 0) << k;
      EXPECT_EQ(tm_livecount(h2), n2) << k;
    }
    EXPECT_EQ(md_check(h2), "") << k;
  }
  EXPECT_TRUE(done);
  EXPECT_GT(failures, 0);
}

TEST_F(EdMkCurve, FailedFootSearchLeavesNothing) {
  const ELEM_REF src = chain({plain(0, 0, 3, 3, 3, -1, 3, 1)});
  const int32_t before = tm_livecount(h);
  ELEM_REF out{7, 7};
  int32_t st = 9;
  // With an offset that is not finite the ends of the source have no foot on the copy.
  ed_mkcurve(0, src, std::nan(""), out, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(out.off, 0);
  EXPECT_EQ(tm_livecount(h), before);
  EXPECT_EQ(md_check(h), "");
  // A source of another kind.
  ed_mkcurve(0, line(0, 0, 1, 1), 0.0, out, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(tm_livecount(h), before + 1);
}

// The range of a copy against the feet that the search of the whole copied chain gives (the
// foot nearest the copy's own end, else the foot nearest the source end itself), for
// straight, curved, closed, partial and offset sources and a very short last segment.
TEST_F(EdMkCurve, RangeIsThatOfTheWholeChainSearch) {
  auto ranged = [&](const std::vector<std::vector<double>>& segs, double k1, double t1, double k2,
                    double t2) {
    std::vector<double> v = {k1, t1, k2, t2};
    for (const auto& s : segs) v.insert(v.end(), s.begin(), s.begin() + 10);
    v.push_back(segs.back()[10]);
    v.push_back(segs.back()[11]);
    return mk(12, 4, v);
  };
  std::vector<std::vector<double>> straight;
  for (int i = 0; i < 12; ++i) straight.push_back(plain(i, 0, 1, 0, 1, 0, i + 1, 0));
  const std::vector<std::vector<double>> curved = {plain(0, 0, 3, 3, 3, -1, 3, 1),
                                                   plain(3, 1, 3, -1, 2, 2, 6, 0),
                                                   plain(6, 0, 2, 2, 1, 4, 8, 3)};
  // A closed loop of four arcs-like pieces, its end point its start point.
  const std::vector<std::vector<double>> loop = {
      plain(2, 0, 0, 3, -3, 0, 0, 2), plain(0, 2, -3, 0, 0, -3, -2, 0),
      plain(-2, 0, 0, -3, 3, 0, 0, -2), plain(0, -2, 3, 0, 0, 3, 2, 0)};
  // A chain that folds back over itself, and one whose last segment is 1e-4 long.
  const std::vector<std::vector<double>> fold = {plain(0, 0, 4, 0, 4, 0, 4, 0),
                                                 plain(4, 0, 2, 2, -2, 2, 4, 1),
                                                 plain(4, 1, -4, 0, -4, 0, 0.5, 1)};
  const std::vector<std::vector<double>> stub = {plain(0, 0, 2, 1, 2, -1, 3, 0),
                                                 plain(3, 0, 1e-4, 0, 1e-4, 0, 3.0001, 0)};
  struct Row {
    ELEM_REF src;
    double offset;
  };
  const std::vector<Row> rows = {
      {chain(straight), 0.0},
      {chain(straight), 0.5},
      {chain(curved), 0.0},
      {chain(curved), -0.25},
      {chain(loop), 0.0},
      {chain(loop), 0.3},
      {ranged(loop, 2, 0.5, 4, 0.25), 0.0},
      {ranged(loop, 3, 0.5, 2, 0.25), 0.0},
      {ranged(curved, 2, 0.3, 3, 0.6), 0.0},
      {ranged(curved, 1, 0.0, 1, 0.5), 0.1},
      {chain(fold), 0.0},
      {chain(stub), 0.0},
      {ellipse(0.4, 2.6), 0.0},
      {ellipse(0.0, 2 * kPi), 0.0},
      {ellipse(-1.0, 1.0), 0.2},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ELEM_REF out{0, 0};
    int32_t st = 9;
    ed_mkcurve(0, rows[i].src, rows[i].offset, out, st);
    ASSERT_EQ(st, 0) << i;
    const Range r = range(out);
    // The whole-chain search on the copy (its feet do not depend on its range).
    double s[3], e[3], t[3], ns[2], ne[2];
    int32_t sst = 1;
    el_geom(rows[i].src, s, e, t, t, sst);
    ASSERT_EQ(sst, 0) << i;
    {
      double c[12], d[2];
      el_geom3011(out, 1, c);
      el_geom3011c(c, c);
      el_geom3011b(0.0, c, r.d, ns, d);
      el_geom3011(out, r.n, c);
      el_geom3011c(c, c);
      el_geom3011b(1.0, c, r.d, ne, d);
    }
    auto foot = [&](int32_t mask, const double* x, const double* end, int32_t& k, double& tt) {
      double pt[2], tan[2];
      int32_t fs = 1;
      ed_ptonelem(mask, x, out, end, pt, tan, k, tt, fs);
      if (fs == 0 && std::hypot(pt[0] - x[0], pt[1] - x[1]) <= 0.0001) return fs;
      ed_ptonelem(mask, x, out, x, pt, tan, k, tt, fs);
      return fs;
    };
    int32_t ka = 0, kb = 0;
    double ta = 0, tb = 0;
    ASSERT_EQ(foot(0, s, ns, ka, ta), 0) << i;
    ASSERT_EQ(foot(1, e, ne, kb, tb), 0) << i;
    EXPECT_EQ(r.k1, ka) << i;
    EXPECT_EQ(r.t1, ta) << i;
    EXPECT_EQ(r.k2, kb) << i;
    EXPECT_EQ(r.t2, tb) << i;
    EXPECT_EQ(r.d, rows[i].offset) << i;
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(EdMkCurve, ValueMemberIsMadeThenGrown) {
  int32_t rec = 0, st = 9;
  ELEM_REF cont{0, 0};
  mf_upg_txt(3011, 1, 10, rec, cont, st);
  ASSERT_EQ(st, 0);
  const double a[3] = {1, 2, 3}, b[2] = {8, 9}, c[2] = {-1, -2}, d[1] = {5};
  ed_mkinst(cont, 3, 0, a, st);
  ASSERT_EQ(st, 0);
  ELEM_REF m{0, 0};
  el_owngroup(cont, m);
  ASSERT_EQ(el_gettype(m), 3009);
  EXPECT_EQ(vals(m), (std::vector<double>{1, 2, 3}));
  ed_mkinst(cont, 2, 3, b, st);  // at the end
  EXPECT_EQ(st, 0);
  ed_mkinst(cont, 2, 0, c, st);  // at the front
  EXPECT_EQ(st, 0);
  ed_mkinst(cont, 1, 3, d, st);  // in the middle
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(m), (std::vector<double>{-1, -2, 1, 5, 2, 3, 8, 9}));
  // The same member stays first in the container's list.
  ELEM_REF again{0, 0};
  el_owngroup(cont, again);
  EXPECT_EQ(again.off, m.off);
  // Refusals: a 3012 container, a position beyond the values, a negative count.
  ELEM_REF tab{0, 0};
  mf_upg_txt(3012, 0, 10, rec, tab, st);
  ASSERT_EQ(st, 0);
  ed_mkinst(tab, 1, 0, d, st);
  EXPECT_EQ(st, 1);
  ed_mkinst(cont, 1, 9, d, st);
  EXPECT_EQ(st, 1);
  ed_mkinst(cont, -1, 0, d, st);
  EXPECT_EQ(st, 1);
  dt_elemsel(m, 1, -2, d, st);
  EXPECT_EQ(st, 1);
  dt_elemsel(m, 1, -1, d, st);  // -1 is the end
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(m).back(), 5.0);
  EXPECT_EQ(vals(m).size(), 9u);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(EdMkCurve, EllipsePointsOnePieceTenDegrees) {
  const double ell[6] = {1, 1, 3, 0, 0, 1};
  double pts[2 * ED_ELLMAXPTS], tans[2 * ED_ELLMAXPTS], chords[ED_ELLMAXPTS];
  int32_t n = 0;
  const double q[2] = {0, kPi / 2};
  ed_ellpts(ell, q, pts, tans, chords, n);
  ASSERT_EQ(n, 10);
  EXPECT_NEAR(pts[0], 4, 1e-12);
  EXPECT_NEAR(pts[18], 1, 1e-12);
  EXPECT_NEAR(pts[19], 2, 1e-12);
  EXPECT_EQ(chords[9], 0.0);
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(chords[i], std::hypot(pts[2 * i + 2] - pts[2 * i], pts[2 * i + 3] - pts[2 * i + 1]),
                1e-12);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(std::hypot(tans[2 * i], tans[2 * i + 1]), 1.0, 1e-12);
  const double tiny[2] = {0.0, 0.01}, huge[2] = {0.0, 1e9}, bad[2] = {0.0, std::nan("")};
  ed_ellpts(ell, tiny, pts, tans, chords, n);
  EXPECT_EQ(n, 2);
  ed_ellpts(ell, huge, pts, tans, chords, n);
  EXPECT_EQ(n, ED_ELLMAXPTS);
  ed_ellpts(ell, bad, pts, tans, chords, n);
  EXPECT_EQ(n, 0);
}

}  // namespace
