// Trimmed surfaces built in a model: the trim record and its loops read into the kernel's
// lists, the region test against an even-odd test of the test's own, the point projection
// onto a surface, and the solving kernel on a trimmed surface.
#include "curves/surfaces/spltrim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "curves/splrec.h"
#include "curves/srfeval_support.h"
#include "curves/srfrec.h"
#include "curves/surfaces/splproj.h"
#include "curves/surfaces/splsolvsteps.h"
#include "curves/surfaces/splstep.h"
#include "curves/surfaces/srfnorm.h"
#include "curves/surfaces/srfsolve.h"
#include "model/create.h"
#include "model/elarray.h"
#include "trimsurface_fixture.h"

namespace {

using srftest::kDesc;
using srftest::Surf;

class SplTrim : public TrimModel {};

TEST_F(SplTrim, RecordShapes) {
  const ELEM_REF surface = base();
  const Loop a = loop(outer), b = loop(hole);
  ELEM_REF rec{0, 0};
  const ELEM_REF s = trimmed(surface, {a.loop, b.loop}, kBox, &rec);
  // The operand and its record.
  TRIMREC tr{0, 0};
  ELEM_REF first{0, 0};
  int32_t st = -1;
  spl_trimrec(0, s, tr, first, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(tr.off, rec.off);
  EXPECT_EQ(first.off, surface.off);
  // A plain surface: 1, nothing written.
  TRIMREC none{7, 7};
  spl_trimrec(0, surface, none, first, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(none.off, 7);
  // A trimmed surface without its trim record: 4, nothing written (fault).
  const ELEM_REF bare = tm_newelem(h, SPL_TRIMTYPE, 0, 0);
  spl_trimrec(0, bare, none, first, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(none.off, 7);

  // The lists: curves of both loops, signs, per-loop counts, the box and the domain.
  TRIMLISTS lists{};
  spl_trimlists(2, tr, lists, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(lists.ncurves, 8);
  EXPECT_EQ(lists.nloops, 2);
  EXPECT_EQ(lists.perloop[0], 4);
  EXPECT_EQ(lists.perloop[1], 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lists.pcurves[k], a.pc[static_cast<std::size_t>(k)]);
    EXPECT_EQ(lists.scurves[4 + k], b.sc[static_cast<std::size_t>(k)]);
    EXPECT_EQ(lists.signs[k], -1);
  }
  EXPECT_EQ(std::vector<double>(lists.box, lists.box + 4), std::vector<double>({0, 0, 1, 1}));
  EXPECT_EQ(std::vector<double>(lists.domain, lists.domain + 4), std::vector<double>({0, 0, 1, 1}));
  // Mode 1: the plane curves only; the space curves and signs are not written.
  TRIMLISTS one{};
  one.scurves[0] = -5;
  one.signs[0] = 9;
  spl_trimlists(1, tr, one, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(one.ncurves, 8);
  EXPECT_EQ(one.pcurves[0], a.pc[0]);
  EXPECT_EQ(one.scurves[0], -5);
  EXPECT_EQ(one.signs[0], 9);
  // (The model checker reads the trim box words after the members as members: no check.)
}

TEST_F(SplTrim, MemberCountsTypesAndRooms) {
  const ELEM_REF surface = base();
  struct Case {
    const char* what;
    int32_t loops;    // loops of one square each
    int32_t members;  // members when not 2 + loops (fewer than 2)
    int32_t sctype, pctype;
    int32_t curveroom;
    int32_t status, ncurves, nloops;
  };
  const Case cases[] = {
      {"two members, no loops", 0, -1, SPL_TRIMSCRV, 0, SPL_TRIMCURVES, 0, 0, 0},
      {"53 members, 51 loops", 51, -1, SPL_TRIMSCRV, 0, SPL_TRIMCURVES, 0, 204, 51},
      {"54 members", 52, -1, SPL_TRIMSCRV, 0, SPL_TRIMCURVES, 1, 0, 0},
      {"one member", 0, 1, SPL_TRIMSCRV, 0, SPL_TRIMCURVES, 1, 0, 0},
      {"space curves of type 11000 twice", 1, -1, SPL_TRIMSCRV, SPL_TRIMSCRV, SPL_TRIMCURVES, 3, 4,
       1},
      {"wrong space curve", 1, -1, 3, 0, SPL_TRIMCURVES, 3, 4, 1},
      {"more curves than the room", 3, -1, SPL_TRIMSCRV, 0, 10, 4, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ELEM_REF rec = tm_newelem(h, SPL_TRIMRECTYPE, 0, 0);
    add(rec, surface);
    if (c.members != 1) {
      add(rec, tm_newelem(h, 1, 0, 0));
      for (int32_t k = 0; k < c.loops; ++k) add(rec, loop(outer, c.sctype, c.pctype).loop);
    }
    put_box(rec, kBox);
    std::vector<int32_t> pc(600, -1), sc(600, -1);
    std::vector<int16_t> sg(600, 7), per(60, 7);
    double box[4] = {}, dom[4] = {};
    int32_t n = -1, nl = -1, st = -1;
    spl_trimloops(2, rec, n, pc.data(), sc.data(), sg.data(), nl, per.data(), box, dom, c.curveroom,
                  SPL_TRIMLOOPS, st);
    EXPECT_EQ(st, c.status);
    if (c.status != 1) {
      EXPECT_EQ(n, c.ncurves);
      EXPECT_EQ(nl, c.nloops);
    }
    // Nothing past the room.
    EXPECT_EQ(pc[static_cast<std::size_t>(std::min(c.curveroom, 599))], -1);
  }
}

// Even-odd parity of a polygon (exact for straight edges).
bool inside(const Pts& P, double u, double v) {
  bool in = false;
  for (std::size_t i = 0, j = P.size() - 1; i < P.size(); j = i++) {
    const auto& a = P[i];
    const auto& b = P[j];
    if ((a.second > v) != (b.second > v) &&
        u < (b.first - a.first) * (v - a.second) / (b.second - a.second) + a.first)
      in = !in;
  }
  return in;
}

TEST_F(SplTrim, RegionTestAgainstEvenOdd) {
  const ELEM_REF surface = base();
  const Pts tri = {{0.1, 0.1}, {0.9, 0.2}, {0.5, 0.9}};
  const Pts hole2 = {{0.45, 0.35}, {0.6, 0.4}, {0.5, 0.5}};
  const Loop a = loop(tri), b = loop(hole2);
  const double box[4] = {0.02, 0.03, 0.98, 0.97};
  const ELEM_REF rec = record(surface, {a.loop, b.loop}, box);
  TRIMLISTS L{};
  int32_t st = -1;
  spl_trimlists(2, rec, L, st);
  ASSERT_EQ(st, 0);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  int32_t agree = 0, tested = 0;
  for (int k = 0; k < 400; ++k) {
    const double u = d(rng), v = d(rng);
    const int32_t in = spl_trimin(u, v, L.hdl, L.pcurves, box, L.domain, L.ncurves, st);
    ASSERT_EQ(st, 0);
    const bool want = u >= box[0] && u <= box[2] && v >= box[1] && v <= box[3] &&
                      inside(tri, u, v) && !inside(hole2, u, v);
    ++tested;
    if ((in == 1) == want) ++agree;
  }
  EXPECT_EQ(agree, tested);
  // In the hole, outside the box, inside.
  EXPECT_EQ(spl_trimin(0.52, 0.42, L.hdl, L.pcurves, box, L.domain, L.ncurves, st), 0);
  EXPECT_EQ(spl_trimin(0.01, 0.5, L.hdl, L.pcurves, box, L.domain, L.ncurves, st), 0);
  EXPECT_EQ(spl_trimin(0.5, 0.25, L.hdl, L.pcurves, box, L.domain, L.ncurves, st), 1);
  // On the trim box's u minimum: the boundary test decides (no loop passes there: outside).
  EXPECT_EQ(spl_trimin(0.02, 0.5, L.hdl, L.pcurves, box, L.domain, L.ncurves, st), 0);
  EXPECT_EQ(st, 0);
  // Equally far from a u side and a v side: the v ray. A loop crossed only by the v ray
  // tells which ray was cast.
  const Pts strip = {{0.2, 0.1}, {0.3, 0.1}, {0.3, 0.3}, {0.2, 0.3}};
  const Loop s = loop(strip);
  const ELEM_REF rec2 = record(surface, {s.loop}, kBox);
  TRIMLISTS S{};
  spl_trimlists(2, rec2, S, st);
  ASSERT_EQ(st, 0);
  // (0.25, 0.25): 0.25 from u = 0 and from v = 0; the v ray down crosses the strip once.
  EXPECT_EQ(spl_trimin(0.25, 0.25, S.hdl, S.pcurves, kBox, S.domain, S.ncurves, st), 1);
  // A ray whose crossings cannot be counted: 0 and status 1.
  int32_t bad[1] = {surface.off};  // not a curve
  EXPECT_EQ(spl_trimin(0.5, 0.5, h, bad, kBox, S.domain, 1, st), 0);
  EXPECT_EQ(st, 1);
}

// A loop whose trim curves run either way: a diamond and a step, every pattern of
// reversed curves, the points placed so that the region test's ray (to the nearest side of
// the domain) passes through a vertex, grazes one, or runs along an edge.
TEST_F(SplTrim, RegionTestThroughVerticesOfCurvesStoredEitherWay) {
  const ELEM_REF surface = base();
  const Pts diamond = {{0.3, 0.1}, {0.5, 0.3}, {0.3, 0.5}, {0.1, 0.3}};
  const Pts step = {{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.2}, {0.4, 0.2}, {0.4, 0.4}, {0.1, 0.4}};
  // Rays down through the diamond's bottom and top vertices, down past its right vertex,
  // left through its left vertex and past its top one; down along the step's inner edge
  // (the boundary passing on) and along its right edge (the boundary turning back).
  const Pts diamond_points = {{0.3, 0.2},  {0.3, 0.15}, {0.5, 0.45}, {0.5, 0.35},
                              {0.3, 0.45}, {0.15, 0.3}, {0.25, 0.3}, {0.45, 0.3},
                              {0.3, 0.55}, {0.35, 0.5}, {0.35, 0.3}};
  const Pts step_points = {{0.3, 0.3},  {0.4, 0.45},  {0.35, 0.3},  {0.2, 0.3},  {0.1, 0.45},
                           {0.3, 0.45}, {0.25, 0.15}, {0.38, 0.15}, {0.18, 0.2}, {0.3, 0.35}};
  struct Shape {
    const Pts* poly;
    const Pts* points;
  };
  int32_t tested = 0;
  for (const Shape& sh : {Shape{&diamond, &diamond_points}, Shape{&step, &step_points}}) {
    const Pts& P = *sh.poly;
    for (uint32_t pattern = 0; pattern < (1u << P.size()); ++pattern) {
      std::vector<bool> rev(P.size());
      for (std::size_t i = 0; i < P.size(); ++i) rev[i] = ((pattern >> i) & 1u) != 0;
      const Loop l = loop_stored(P, rev);
      const ELEM_REF rec = record(surface, {l.loop}, kBox);
      TRIMLISTS L{};
      int32_t st = -1;
      spl_trimlists(2, rec, L, st);
      ASSERT_EQ(st, 0);
      for (const auto& [u, v] : *sh.points) {
        const bool on = [&] {
          for (std::size_t i = 0; i < P.size(); ++i) {
            const auto& a = P[i];
            const auto& b = P[(i + 1) % P.size()];
            const double du = b.first - a.first, dv = b.second - a.second;
            const double t = std::clamp(
                ((u - a.first) * du + (v - a.second) * dv) / (du * du + dv * dv), 0.0, 1.0);
            if (std::hypot(a.first + t * du - u, a.second + t * dv - v) < 1e-9) return true;
          }
          return false;
        }();
        if (on) continue;
        const int32_t in = spl_trimin(u, v, L.hdl, L.pcurves, kBox, L.domain, L.ncurves, st);
        ASSERT_EQ(st, 0) << u << ", " << v << " pattern " << pattern;
        EXPECT_EQ(in == 1, inside(P, u, v)) << u << ", " << v << " pattern " << pattern;
        ++tested;
      }
    }
  }
  EXPECT_GT(tested, 700);
}

// ---- point projection ---------------------------------------------------------------------

// A bicubic patch over [0, 1]^2 with a bump.
Surf bump() {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = s.nv = 4;
  s.uk = {0, 0, 0, 0, 1, 1, 1, 1};
  s.vk = s.uk;
  s.pts.resize(48);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      s.P(i, j, 0) = (i - 1) / 3.0;
      s.P(i, j, 1) = (j - 1) / 3.0;
      s.P(i, j, 2) = (i == 2 || i == 3) && (j == 2 || j == 3) ? 0.6 : 0.0;
    }
  EXPECT_TRUE(s.make());
  return s;
}

// The plane z = 0 over [0, 1]^2 with x = u and y = v.
Surf flat() {
  Surf s;
  s.ku = s.kv = 2, s.dim = 3, s.nu = s.nv = 2;
  s.uk = {0, 0, 1, 1};
  s.vk = s.uk;
  s.pts = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  EXPECT_TRUE(s.make());
  return s;
}

std::vector<double> start_row(Surf& s, double u, double v) {
  SRFCACHE cache;
  double e[27] = {};
  int32_t od = 0;
  bsp_srfeval(s.h.data(), 0, 3, 3, u, v, od, e, cache);
  return {u, v, e[0], e[1], e[2], e[3], e[4], e[5], e[9], e[10], e[11]};
}

double dist_at(Surf& s, const double* p, double u, double v) {
  SRFCACHE cache;
  double e[27] = {};
  int32_t od = 0;
  bsp_srfeval(s.h.data(), 0, 3, 3, u, v, od, e, cache);
  return std::sqrt((p[0] - e[0]) * (p[0] - e[0]) + (p[1] - e[1]) * (p[1] - e[1]) +
                   (p[2] - e[2]) * (p[2] - e[2]));
}

struct Proj {
  int32_t st = -1, on = -1;
  double d = -1, u = -1, v = -1;
  double e[27] = {};
};

// The tolerance bounds the Newton iteration's perpendicularity test by its cube.
Proj project(Surf& s, const double* p, const std::vector<double>& start, double t = 1e-3,
             const double* ur = nullptr, const double* vr = nullptr) {
  static const double full[2] = {0.0, 1.0};
  Proj r;
  SRFCACHE cache;
  int32_t n = 3;
  spl_srfproject(p, s.h.data(), t, n, start.data(), ur ? ur : full, vr ? vr : full, r.on, r.d, r.u,
                 r.v, r.e, cache, 0, r.st);
  return r;
}

TEST(SplSrfProject, AgainstAGridSearch) {
  Surf s = bump();
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(0.1, 0.9), z(0.2, 1.0);
  for (int k = 0; k < 30; ++k) {
    const double p[3] = {d(rng), d(rng), z(rng)};
    // The test's own nearest point: a grid, then Newton from the best grid point.
    double bu = 0, bv = 0, bd = 1e9;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        const double dd = dist_at(s, p, i / 40.0, j / 40.0);
        if (dd < bd) bd = dd, bu = i / 40.0, bv = j / 40.0;
      }
    const Proj r = project(s, p, start_row(s, std::clamp(bu + 0.1, 0.0, 1.0), bv));
    EXPECT_TRUE(r.st == 0 || r.st == 23 || r.st == 22) << k << " " << r.st;
    EXPECT_LE(r.d, bd + 1e-9) << k;
    EXPECT_NEAR(r.d, dist_at(s, p, r.u, r.v), 1e-9);
  }
}

TEST(SplSrfProject, EndsAsTheCasesSay) {
  Surf s = bump();
  // Already the nearest point: status 0 at once, the same pair.
  {
    const std::vector<double> st = start_row(s, 0.5, 0.5);
    const double p[3] = {st[2], st[3], st[4] + 0.3};
    const Proj r = project(s, p, st);
    EXPECT_EQ(r.st, 0);
    EXPECT_NEAR(r.u, 0.5, 1e-9);
    EXPECT_NEAR(r.v, 0.5, 1e-9);
  }
  // The nearest point lies beyond the box's u maximum: the step is clipped until it is
  // shorter than t: 23, with the better of the result and the last trial.
  {
    Surf f = flat();
    const double ur[2] = {0.0, 0.3}, vr[2] = {0.0, 1.0};
    const std::vector<double> st = start_row(f, 0.1, 0.5);
    const double p[3] = {0.8, 0.5, 0.1};
    const Proj r = project(f, p, st, 1e-3, ur, vr);
    EXPECT_EQ(r.st, 23);
    EXPECT_NEAR(r.u, 0.3, 1e-3);
    EXPECT_NEAR(r.d, dist_at(f, p, r.u, r.v), 1e-9);
    EXPECT_LT(r.d, dist_at(f, p, 0.1, 0.5));
  }
  // A start on the box edge whose first step points out: 23 with the start's own data.
  {
    const double ur[2] = {0.0, 0.3}, vr[2] = {0.0, 1.0};
    const std::vector<double> st = start_row(s, 0.3, 0.5);
    const double p[3] = {0.9, st[3], st[4]};
    const Proj r = project(s, p, st, 1e-3, ur, vr);
    EXPECT_EQ(r.st, 23);
    EXPECT_EQ(r.u, 0.3);
    EXPECT_EQ(r.v, 0.5);
    EXPECT_NEAR(r.d, dist_at(s, p, 0.3, 0.5), 1e-12);
    EXPECT_NEAR(r.e[0], st[2], 1e-12);
  }
}

TEST(SplSrfProject, ParallelTangentsAndAFailingSurface) {
  // A start whose tangents are parallel: the system cannot be solved (21).
  Surf s = bump();
  std::vector<double> st = start_row(s, 0.5, 0.5);
  st[8] = st[5], st[9] = st[6], st[10] = st[7];
  const double p[3] = {0.5, 0.5, 1.0};
  const Proj r = project(s, p, st);
  EXPECT_EQ(r.st, 21);
  EXPECT_EQ(r.u, 0.5);
}

// A trial that keeps getting farther: a scripted surface is no use here, so the step is
// made to overshoot on a sharply curved ridge: six halvings, 25.
TEST(SplSrfProject, HalvingsEnd) {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = s.nv = 4;
  s.uk = {0, 0, 0, 0, 1, 1, 1, 1};
  s.vk = s.uk;
  s.pts.resize(48);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      s.P(i, j, 0) = (i - 1) / 3.0;
      s.P(i, j, 1) = (j - 1) / 3.0;
      s.P(i, j, 2) = (i == 2 || i == 3) ? 4000.0 : 0.0;
    }
  ASSERT_TRUE(s.make());
  // P lies along the level tangent at the top of the ridge: the step runs to the box edge,
  // and every halving down to 1/64 of it still drops more height than it gains along x.
  const std::vector<double> st = start_row(s, 0.5, 0.5);
  const double p[3] = {st[2] + 5.0, st[3], st[4]};
  const Proj r = project(s, p, st, 1e-12);
  EXPECT_EQ(r.st, 25);
  EXPECT_LE(r.d, dist_at(s, p, 0.5, 0.5) + 1e-9);
}

// A step out through the edge the point lies on goes along that edge, and a clipped step
// stays inside the box.
// The plane C + uA + vB over [0, 1]^2 (z = 0 for the vectors below).
Surf lin_plane(const double* a, const double* b) {
  Surf s;
  s.ku = s.kv = 2, s.dim = 3, s.nu = s.nv = 2;
  s.uk = {0, 0, 1, 1};
  s.vk = s.uk;
  s.pts.resize(12);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int c = 0; c < 3; ++c) s.P(i, j, c) = (i - 1) * a[c] + (j - 1) * b[c];
  EXPECT_TRUE(s.make());
  return s;
}

TEST(SplSrfProject, AStepOutThroughItsEdgeGoesAlongTheEdge) {
  const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  Surf s = lin_plane(a, b);
  // From (0.3, 0) on the edge v = 0 the step to P's foot leaves through that edge; along the
  // edge it reaches (0.7, 0), the nearest point of the box, where it ends (the step out
  // through the edge has nothing left along it).
  const double p[3] = {0.7, -0.5, 0.2};
  const Proj r = project(s, p, start_row(s, 0.3, 0.0), 1e-6);
  EXPECT_EQ(r.st, 23);
  EXPECT_NEAR(r.u, 0.7, 1e-9);
  EXPECT_EQ(r.v, 0.0);
  EXPECT_NEAR(r.d, std::sqrt(0.25 + 0.04), 1e-9);
}

TEST(SplSrfProject, FromACornerAlongTheEdgeThatLeadsIn) {
  // A sheared plane S = (u - 0.9v, v, 0): from the corner (0, 0) the step to P's foot leaves
  // through both edges, while along the edge u = 0 the nearest point lies at v = 0.35/1.81.
  const double a[3] = {1, 0, 0}, b[3] = {-0.9, 1, 0};
  Surf s = lin_plane(a, b);
  const double p[3] = {-0.5, -0.1, 0.3};
  const Proj r = project(s, p, start_row(s, 0.0, 0.0), 1e-6);
  EXPECT_EQ(r.u, 0.0);
  EXPECT_NEAR(r.v, 0.35 / 1.81, 1e-9);
  const double x = -0.9 * r.v, y = r.v;
  EXPECT_NEAR(r.d, std::sqrt((x + 0.5) * (x + 0.5) + (y + 0.1) * (y + 0.1) + 0.09), 1e-9);
}

TEST(SplSrfProject, AStepStraightOutStaysWithTheStart) {
  // Nothing of the step runs along the edge: 23 with the start's own data.
  const double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
  Surf s = lin_plane(a, b);
  const double p[3] = {1.4, 0.5, 0.3};
  const Proj r = project(s, p, start_row(s, 1.0, 0.5), 1e-6);
  EXPECT_EQ(r.st, 23);
  EXPECT_EQ(r.u, 1.0);
  EXPECT_EQ(r.v, 0.5);
}

TEST(SplClipStep, TheCrossingStaysInsideTheBox) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> in(0.0, 1.0), step(-3.0, 3.0);
  int32_t clipped = 0;
  for (int k = 0; k < 20000; ++k) {
    const double u = in(rng), v = in(rng), du = step(rng), dv = step(rng);
    int32_t st = -9, inside = -9;
    double uo = -9, vo = -9;
    spl_clipstep(0, u, v, du, dv, 0.0, 1.0, 0.0, 1.0, st, inside, uo, vo);
    if (inside != 0 || st != 0) continue;
    ++clipped;
    ASSERT_GE(uo, 0.0) << k;
    ASSERT_LE(uo, 1.0) << k;
    ASSERT_GE(vo, 0.0) << k;
    ASSERT_LE(vo, 1.0) << k;
  }
  EXPECT_GT(clipped, 10000);
}

// ---- the kernel on a trimmed surface ------------------------------------------------------

TEST_F(SplTrim, KernelOnATrimmedSurface) {
  spl_solvsetsteps(nullptr);
  const ELEM_REF surface = base();
  const Loop a = loop(outer), b = loop(hole);
  const ELEM_REF s = trimmed(surface, {a.loop, b.loop}, kBox);
  std::vector<int32_t> hold(SH_REC, 0);
  hold[SH_HDL] = s.hdl;
  hold[SH_OFF] = s.off;
  int32_t edata[SPL_EDATA] = {}, bh[SH_REC] = {}, st = -1;
  spl_elemget(0, hold.data(), edata, bh, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(bh[SH_OFF], surface.off);
  double tb[4] = {}, kb[4] = {};
  spl_kindtest(2, edata, bh, tb, kb, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(std::vector<double>(tb, tb + 4), std::vector<double>({0, 1, 0, 1}));
  // The region step: in the hole no solution, between the loops a solution.
  EXPECT_EQ(spl_solvstep8(0.5, 0.5, edata, tb, kb, st), 0);
  EXPECT_EQ(spl_solvstep8(0.2, 0.2, edata, tb, kb, st), 1);
  // The trimmed surface without its trim record: the domain step refuses it, and the
  // kernel reports 31.
  const ELEM_REF bare = tm_newelem(h, SPL_TRIMTYPE, 0, 0);
  hold[SH_OFF] = bare.off;
  spl_elemget(0, hold.data(), edata, bh, st);
  ASSERT_EQ(st, 0);
  spl_kindtest(2, edata, bh, tb, kb, st);
  EXPECT_EQ(st, 4);
  {
    SRFCACHE cache;
    const double tol[3] = {1e-3, 1e-3, 1e-3}, p[3] = {0.5, 0.5, 1.0}, z[3] = {0, 0, 1};
    ELEM_REF temp[SPL_NTEMP] = {};
    std::vector<double> sol(10 * SRFSOL_LEN);
    int32_t count = -1, error = -1;
    double dmin = -1;
    bsp_solvkern(0, p, hold.data(), tol, 10, z, z, cache, temp, z, count, sol.data(), dmin, 3,
                 error);
    EXPECT_EQ(error, 31);
    EXPECT_EQ(count, 0);
  }
  // A plain surface element is no trimmed operand.
  hold[SH_OFF] = surface.off;
  spl_elemget(0, hold.data(), edata, bh, st);
  EXPECT_EQ(st, 1);
  // (No model check: see RecordShapes.)
}

}  // namespace
