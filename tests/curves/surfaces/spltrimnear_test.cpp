// Nearest points of the trim curves of a trimmed surface built in a model, their surface
// parameters through the work instance of the plane curve, and the start candidates of a
// trimmed surface; the model holds no element more afterwards (the instance and the iso
// curves are deleted on every path).
#include "curves/surfaces/spltrimnear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "curves/approx/ptxwork.h"
#include "curves/approx/splptx.h"
#include "curves/surfaces/splseed.h"
#include "curves/surfaces/srfiso.h"
#include "heightfield_support.h"
#include "model/elhdr.h"
#include "modelfile/vectol.h"
#include "regen/pamkinst.h"
#include "trimsurface_fixture.h"

namespace {

constexpr int32_t L = 14;  // 4n + 2 doubles of a solution row

class SplTrimNear : public TrimModel {
 protected:
  void SetUp() override {
    TrimModel::SetUp();
    keep_ = vectol;
    vectol.trimuv = 1e-6;
  }
  void TearDown() override {
    vectol = keep_;
    spl_ptxsetsearch(nullptr);
    TrimModel::TearDown();
  }
  // The trim curves of a polygon, not put into loops (the direct calls take the lists): the
  // model stays as the store made it, so the checker sees every element the calls leave.
  Loop edges(const Pts& pts) {
    Loop l;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      l.sc.push_back(scurve(a.first, a.second, 0.0, b.first, b.second, 0.0).off);
      l.pc.push_back(pcurve(a.first, a.second, b.first, b.second).off);
    }
    return l;
  }
  // The surface holder of an element.
  static std::vector<int32_t> holder(const ELEM_REF& e) {
    std::vector<int32_t> h(SH_REC, 0);
    h[SH_HDL] = e.hdl;
    h[SH_OFF] = e.off;
    return h;
  }
  struct Near {
    int32_t st = -1, ov = -1, count = -1;
    double dmin = -1;
    std::vector<int32_t> src;
    std::vector<double> recs;
  };
  // spl_trimnearest over the curves given, with a sentinel after the room.
  Near nearest(const double* p, const std::vector<int32_t>& srf, const std::vector<int32_t>& pc,
               const std::vector<int32_t>& sc, int32_t max, double tau = 1e-6) {
    Near r;
    r.src.assign(static_cast<std::size_t>(max) + 1, -7);
    r.recs.assign(static_cast<std::size_t>(max + 1) * L, -7.0);
    SRFCACHE cache;
    const double z[3] = {0, 0, 1};
    spl_trimnearest(0, tau, p, srf.data(), 3, static_cast<int32_t>(pc.size()), h, pc.data(),
                    sc.data(), max, r.src.data(), cache, z, z, r.ov, r.count, r.recs.data(), r.dmin,
                    r.st);
    EXPECT_EQ(r.src[static_cast<std::size_t>(max)], -7) << "nothing past the source room";
    EXPECT_EQ(r.recs[static_cast<std::size_t>(max) * L], -7.0) << "nothing past the records";
    return r;
  }
  static std::vector<int32_t> cat(const Loop& a, const Loop* b, bool space) {
    std::vector<int32_t> v = space ? a.sc : a.pc;
    if (b != nullptr)
      v.insert(v.end(), (space ? b->sc : b->pc).begin(), (space ? b->sc : b->pc).end());
    return v;
  }
  VECTOL keep_{};
};

double dist(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// Rows on the plane z = 0 of the base surface: S = (u, v, 0), Su = x, Sv = y, N = z.
void expect_plane_row(const double* r, double u, double v) {
  EXPECT_NEAR(r[0], u, 1e-7);
  EXPECT_NEAR(r[1], v, 1e-7);
  const double want[12] = {u, v, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(r[2 + c], want[c], 1e-7) << "component " << c;
}

TEST_F(SplTrimNear, TheWorkInstanceOfAPlaneCurve) {
  const ELEM_REF pc = pcurve(0.2, 0.3, 0.6, 0.5, 2.0, 3.0);
  const ELEM_REF nocurve = tm_newelem(h, SPL_TRIMPCRV, 0, 4);
  const int32_t live = tm_livecount(h);
  ELEM_REF inst{7, 7};
  int32_t st = -1;
  pa_mkinst(-1, pc, nullptr, inst, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(inst.off, 0);
  EXPECT_NE(inst.off, pc.off);
  int32_t type = 0, sub = 0, disp = 0, cnt = 0;
  el_gethdr(inst, type, sub, disp, cnt);
  EXPECT_EQ(type, SPL_TRIMPCRV);
  // The same range and points.
  int32_t a[SH_REC] = {}, b[SH_REC] = {};
  a[SH_HDL] = pc.hdl, a[SH_OFF] = pc.off, b[SH_HDL] = inst.hdl, b[SH_OFF] = inst.off;
  double r[2][4];
  crv_getrange(a, r[0][0], r[0][1], r[0][2], r[0][3]);
  crv_getrange(b, r[1][0], r[1][1], r[1][2], r[1][3]);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(r[0][q], r[1][q]);
  double pa[4], pb[4];
  crv_getpts(a, 1, 2, pa);
  crv_getpts(b, 1, 2, pb);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(pa[q], pb[q]);
  EXPECT_EQ(tm_livecount(h), live + 1);
  el_delete(inst, st);
  // Another mode, or a reference holding no curve: 1 and no instance.
  for (const auto& [mode, ref] : {std::pair{1, pc}, std::pair{-1, nocurve}}) {
    inst = ELEM_REF{7, 7};
    pa_mkinst(mode, ref, nullptr, inst, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(inst.off, 0);
  }
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(SplTrimNear, TwoCurvesMeetingAtTheNearestCorner) {
  const ELEM_REF surface = base();
  const Loop a = edges(outer);
  const auto srf = holder(surface);
  ASSERT_EQ(checked(), "");
  const int32_t live = tm_livecount(h);
  // The corner (0.05, 0.05) ends the first and the fourth edge: one record.
  const double p[3] = {0.0, 0.0, 0.3};
  const Near r = nearest(p, srf, a.pc, a.sc, 10);
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.ov, 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.src[0], 1);
  expect_plane_row(r.recs.data(), 0.05, 0.05);
  EXPECT_NEAR(r.dmin, std::sqrt(0.05 * 0.05 * 2 + 0.09), 1e-9);
  // A point over the middle of the second edge's outside: that edge alone.
  const double q[3] = {1.2, 0.5, 0.1};
  const Near s = nearest(q, srf, a.pc, a.sc, 10);
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(s.src[0], 2);
  expect_plane_row(s.recs.data(), 0.95, 0.5);
  EXPECT_EQ(checked(), "") << "the work instances are gone";
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(SplTrimNear, EquallyNearPointsTheRoomAndANearerCurve) {
  const ELEM_REF surface = base();
  const Loop a = edges(outer);
  // An equilateral triangle about the middle with inradius 0.1: its three edges are equally
  // near to a point over the middle, and nearer than the square's.
  const double s3 = std::sqrt(3.0) * 0.1;
  const Loop t = edges({{0.5, 0.7}, {0.5 - s3, 0.4}, {0.5 + s3, 0.4}});
  const auto srf = holder(surface);
  const int32_t live = tm_livecount(h);
  const double p[3] = {0.5, 0.5, 0.2};
  struct Case {
    const char* what;
    bool triangle;
    int32_t max;
    int32_t ov, count;
    std::vector<int32_t> src;
    double d;
  };
  const double dsq = std::sqrt(0.45 * 0.45 + 0.04), dtri = std::sqrt(0.01 + 0.04);
  const Case cases[] = {
      {"four equal edges, room for ten", false, 10, 0, 4, {1, 2, 3, 4}, dsq},
      {"four equal edges, room for three", false, 3, 1, 3, {1, 2, 3}, dsq},
      {"no room", false, 0, 1, 0, {}, dsq},
      {"the nearer triangle replaces the list after the overflow", true, 3, 0, 3, {5, 6, 7}, dtri},
      {"and overflows again with room for two", true, 2, 1, 2, {5, 6}, dtri},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Near r = nearest(p, srf, cat(a, c.triangle ? &t : nullptr, false),
                           cat(a, c.triangle ? &t : nullptr, true), c.max);
    EXPECT_EQ(r.st, 0);
    EXPECT_EQ(r.ov, c.ov);
    ASSERT_EQ(r.count, c.count);
    for (int32_t i = 0; i < r.count; ++i) {
      EXPECT_EQ(r.src[static_cast<std::size_t>(i)], c.src[static_cast<std::size_t>(i)]);
      const double* row = r.recs.data() + static_cast<std::ptrdiff_t>(i) * L;
      EXPECT_NEAR(dist(row + 2, p), c.d, 1e-7);
      EXPECT_NEAR(row[13], 1.0, 1e-12) << "the normal";
    }
    EXPECT_NEAR(r.dmin, c.d, 1e-9);
  }
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(SplTrimNear, AnUnmappablePointIsDroppedAndTheLaterOnesMoveUp) {
  const ELEM_REF surface = base();
  const Loop a = edges(outer);
  const auto srf = holder(surface);
  // The second edge's plane curve holds no curve: no instance, no (u, v).
  std::vector<int32_t> pc = a.pc;
  pc[1] = tm_newelem(h, SPL_TRIMPCRV, 0, 4).off;
  const int32_t live = tm_livecount(h);
  const double p[3] = {0.5, 0.5, 0.2};
  const Near r = nearest(p, srf, pc, a.sc, 10);
  EXPECT_EQ(r.st, 0);
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.src[0], 1);
  EXPECT_EQ(r.src[1], 3);
  EXPECT_EQ(r.src[2], 4);
  expect_plane_row(r.recs.data(), 0.5, 0.05);
  expect_plane_row(r.recs.data() + L, 0.5, 0.95);
  expect_plane_row(r.recs.data() + 2 * L, 0.05, 0.5);
  // No curve gives a point: status 0, no record, the least distance untouched.
  const std::vector<int32_t> none = {pc[1]};
  const Near n = nearest(p, srf, none, none, 4);
  EXPECT_EQ(n.st, 0);
  EXPECT_EQ(n.count, 0);
  EXPECT_EQ(n.dmin, -1);
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(SplTrimNear, SurfaceParametersOfATrimCurvePoint) {
  const ELEM_REF surface = base();
  const auto srf = holder(surface);
  // A point at t = 0.25 of the edge from (0.2, 0.3) to (0.6, 0.5).
  const ELEM_REF sc = scurve(0.2, 0.3, 0.0, 0.6, 0.5, 0.0);
  const ELEM_REF lifted = scurve(0.2, 0.3, 0.3, 0.6, 0.5, 0.3);
  const ELEM_REF pc = pcurve(0.2, 0.3, 0.6, 0.5);
  const ELEM_REF shifted = pcurve(0.2, 0.3, 0.6, 0.5, 2.0, 3.0);  // range [2, 3]
  const ELEM_REF nocurve = tm_newelem(h, SPL_TRIMPCRV, 0, 4);
  ASSERT_EQ(checked(), "");
  const int32_t live = tm_livecount(h);
  const double f[3] = {0.3, 0.35, 0.0}, up[3] = {0.3, 0.35, 0.3};
  struct Case {
    const char* what;
    ELEM_REF p, s;
    const double* f;
    int32_t st;
  };
  const Case cases[] = {
      {"Newton from the instance's point finds F on the surface", pc, sc, f, 0},
      {"t outside the instance's range: an axis line through F", shifted, sc, f, 0},
      {"F off the surface: Newton's foot point, no axis hit on F", pc, lifted, up, 0},
      {"F off the surface and t outside the range: none", shifted, lifted, up, 1},
      {"no instance of a plane curve that holds no curve", nocurve, sc, f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SRFCACHE cache;
    double work[27], uv[2] = {-1, -1};
    int32_t st = -1;
    spl_trimcrvuv(0, 0, 3, srf.data(), c.f, 0, 0, 0.25, c.p, c.s, cache, work, uv, st);
    EXPECT_EQ(st, c.st);
    if (c.st == 0) {
      EXPECT_NEAR(uv[0], 0.3, 1e-7);
      EXPECT_NEAR(uv[1], 0.35, 1e-7);
    }
    EXPECT_EQ(checked(), "");
    EXPECT_EQ(tm_livecount(h), live) << "the instance is deleted on every path";
  }
}

TEST_F(SplTrimNear, SurfaceParametersOnABicubic) {
  // z = sin x cos y over [0, 2]^2; the trim curve is the surface's own iso curve v = 0.7.
  srftest::Surf s =
      srftest::height_field([](double x, double y) { return std::sin(x) * std::cos(y); });
  int32_t iso[SH_REC] = {}, st = -1;
  spl_srfiso(-2, s.h.data(), 1, 0.0, 2.0, 0.7, iso, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF sc{iso[SH_HDL], iso[SH_OFF]};
  const ELEM_REF pc = pcurve(0.0, 0.7, 2.0, 0.7, 0.0, 2.0);
  const ELEM_REF shifted = pcurve(0.0, 0.7, 2.0, 0.7, 5.0, 7.0);
  const int32_t live = tm_livecount(h);
  SRFCACHE cache;
  double f[3] = {}, ev[12] = {};
  int32_t od = 0;
  bsp_srfeval(s.h.data(), 0, 1, 1, 0.6, 0.7, od, ev, cache);
  std::copy(ev, ev + 3, f);
  for (const ELEM_REF& p : {pc, shifted}) {
    double work[27], uv[2] = {-1, -1};
    spl_trimcrvuv(0, 0, 3, s.h.data(), f, 0, 0, 0.6, p, sc, cache, work, uv, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(uv[0], 0.6, 1e-6);
    EXPECT_NEAR(uv[1], 0.7, 1e-6);
    EXPECT_EQ(tm_livecount(h), live);
  }
  EXPECT_EQ(checked(), "");
}

TEST_F(SplTrimNear, CurveOperandMeetingOrPassingTheTrimCurves) {
  const ELEM_REF surface = base();
  const Loop a = edges(outer);
  const auto srf = holder(surface);
  const int32_t live = tm_livecount(h);
  struct Case {
    const char* what;
    double a[3], b[3];
    int32_t max, ov, count, src;
    double u, v;
  };
  const Case cases[] = {
      // Crosses the third edge (v = 0.95) at u = 0.5 in the plane: the single approach.
      {"crossing", {0.5, 0.5, 0.0}, {0.5, 1.5, 0.0}, 10, 11, 1, 3, 0.5, 0.95},
      // Passes below the first edge, its end nearest to (0.5, 0.05).
      {"passing", {0.5, -0.5, 0.1}, {0.5, -0.1, 0.1}, 10, 0, 1, 1, 0.5, 0.05},
      {"crossing without room", {0.5, 0.5, 0.0}, {0.5, 1.5, 0.0}, 0, 11, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ELEM_REF op = scurve(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
    const auto crv = holder(op);
    std::vector<int32_t> src(static_cast<std::size_t>(c.max) + 1, -7);
    std::vector<double> recs(static_cast<std::size_t>(c.max + 1) * SPL_NEARCRVREC, -7.0);
    const double tol[4] = {1e-6, 0, 0, 1e-7}, z[3] = {0, 0, 1};
    SRFCACHE cache;
    int32_t ov = -1, count = -1, st = -1;
    double dmin = -1;
    spl_trimnearcrv(0, tol, crv.data(), srf.data(), 3, 4, h, a.pc.data(), a.sc.data(), c.max,
                    src.data(), 2, 2, cache, z, z, ov, count, recs.data(), dmin, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(ov, c.ov);
    ASSERT_EQ(count, c.count);
    EXPECT_EQ(src[static_cast<std::size_t>(c.max)], -7);
    EXPECT_EQ(recs[static_cast<std::size_t>(c.max) * SPL_NEARCRVREC], -7.0);
    if (count == 1) {
      EXPECT_EQ(src[0], c.src);
      const double* r = recs.data();
      EXPECT_NEAR(r[NC_U], c.u, 1e-6);
      EXPECT_NEAR(r[NC_V], c.v, 1e-6);
      EXPECT_NEAR(r[NC_PB + 0], c.u, 1e-6);
      EXPECT_NEAR(r[NC_PB + 1], c.v, 1e-6);
      // The operand's point and tangent at s, the surface's point and tangents at (u, v).
      EXPECT_NEAR(r[NC_PA + 0], 0.5, 1e-9);
      EXPECT_NEAR(std::fabs(r[NC_DA + 1]), c.what[0] == 'c' ? 1.0 : 0.4, 1e-9);
      const double want[12] = {c.u, c.v, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
      for (int q = 0; q < 12; ++q) EXPECT_NEAR(r[NC_SRF + q], want[q], 1e-6) << q;
      EXPECT_NEAR(dmin, dist(r + NC_PA, r + NC_PB), 1e-7);
    }
    int32_t ds = 0;
    el_delete(op, ds);
    EXPECT_EQ(tm_livecount(h), live);
  }
  EXPECT_EQ(checked(), "");
}

// ---- start candidates on a trimmed surface ----------------------------------------------

struct Seed {
  int32_t st = -1, niso = -1;
  double recs[6 * 11] = {}, dist[6] = {};
  int32_t order[6] = {}, flags[6] = {};
  ELEM_REF isos[6] = {};
};

class SplSeedTrim : public SplTrimNear {
 protected:
  Seed seed(const double* p, const std::vector<int32_t>& srf, const std::vector<int32_t>& sc,
            const std::vector<int32_t>& pc, const double* ur, const double* vr, double tol = 1e-4) {
    Seed s;
    SRFCACHE cache;
    std::vector<double> cd(SPL_SEEDWORK), cuv(2 * SPL_SEEDWORK);
    std::vector<int32_t> co(SPL_SEEDWORK);
    const double z[3] = {0, 0, 1};
    spl_seedtrim(1, -2, p, srf.data(), 3, tol, z, z, static_cast<int32_t>(sc.size()), sc.data(),
                 pc.data(), ur, vr, cache, cd.data(), co.data(), cuv.data(), s.recs, s.dist,
                 s.order, s.flags, s.niso, s.isos, s.st);
    return s;
  }
  // Deletes the iso curves the step made.
  void drop_isos(Seed& s) {
    for (int32_t i = 0; i < s.niso; ++i) {
      int32_t ds = 0;
      el_delete(s.isos[i], ds);
    }
  }
};

TEST_F(SplSeedTrim, TwoTrimCurvesGiveEightCandidatesOfWhichTheSixNearest) {
  const ELEM_REF surface = base();
  const auto srf = holder(surface);
  // A near trim curve and a far one.
  const ELEM_REF s1 = scurve(0.3, 0.25, 0, 0.6, 0.25, 0), p1 = pcurve(0.3, 0.25, 0.6, 0.25);
  const ELEM_REF s2 = scurve(0.9, 0.9, 0, 0.95, 0.95, 0), p2 = pcurve(0.9, 0.9, 0.95, 0.95);
  const int32_t live = tm_livecount(h);
  const double p[3] = {0.3, 0.2, 0.5};
  const double ur[2] = {0, 1}, vr[2] = {0, 1};
  Seed s = seed(p, srf, {s1.off, s2.off}, {p1.off, p2.off}, ur, vr);
  ASSERT_EQ(s.st, 0);
  EXPECT_EQ(s.niso, 6);
  // The test's own candidates: trim curves, then v = 0, 1, 0.5 and u = 0, 1, 0.5.
  struct C {
    double u, v;
    int32_t flag;
  };
  const std::vector<C> all = {{0.3, 0.25, 1}, {0.9, 0.9, 1}, {0.3, 0, 0}, {0.3, 1, 0},
                              {0.3, 0.5, 0},  {0, 0.2, 0},   {1, 0.2, 0}, {0.5, 0.2, 0}};
  std::vector<double> d;
  for (const C& c : all) {
    const double q[3] = {c.u, c.v, 0};
    d.push_back(dist(q, p));
  }
  std::vector<int32_t> idx(all.size());
  std::iota(idx.begin(), idx.end(), 0);
  std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
    return d[static_cast<std::size_t>(a)] < d[static_cast<std::size_t>(b)];
  });
  // v = 0.5 and u = 0 are equally far: the v curve, made first, comes first.
  ASSERT_NEAR(d[4], d[5], 1e-15);
  for (int32_t e = 0; e < 6; ++e) {
    SCOPED_TRACE(e);
    const C& c = all[static_cast<std::size_t>(idx[static_cast<std::size_t>(e)])];
    EXPECT_EQ(s.order[e], e + 1);
    EXPECT_EQ(s.flags[e], c.flag);
    EXPECT_NEAR(s.dist[e], d[static_cast<std::size_t>(idx[static_cast<std::size_t>(e)])], 1e-9);
    const double* r = s.recs + e * 11;
    const double want[11] = {c.u, c.v, c.u, c.v, 0, 1, 0, 0, 0, 1, 0};
    for (int q = 0; q < 11; ++q) EXPECT_NEAR(r[q], want[q], 1e-7) << q;
  }
  // The two farthest (the far trim curve and v = 1) are not delivered.
  for (int32_t e = 0; e < 6; ++e) EXPECT_LT(s.recs[e * 11 + 1], 0.85) << e;
  drop_isos(s);
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(SplSeedTrim, NarrowRangesTooFewCandidatesAndAFailedTrimCurve) {
  const ELEM_REF surface = base();
  const auto srf = holder(surface);
  const ELEM_REF s1 = scurve(0.3, 0.25, 0, 0.6, 0.25, 0), p1 = pcurve(0.3, 0.25, 0.6, 0.25);
  const int32_t live = tm_livecount(h);
  const double p[3] = {0.3, 0.2, 0.5};
  const double full[2] = {0, 1}, narrow[2] = {0.5, 0.50005}, beyond[2] = {1.0, 2.0};
  // A v range narrower than the tolerance: 11 before anything is made.
  Seed a = seed(p, srf, {s1.off}, {p1.off}, full, narrow);
  EXPECT_EQ(a.st, 11);
  EXPECT_EQ(a.niso, 0);
  EXPECT_EQ(tm_livecount(h), live);
  // A u range beyond the surface: the three curves along u cannot be made; with one trim
  // curve that leaves four real candidates: 6, the three curves made handed back.
  Seed b = seed(p, srf, {s1.off}, {p1.off}, beyond, full);
  EXPECT_EQ(b.st, 6);
  EXPECT_EQ(b.niso, 3);
  drop_isos(b);
  EXPECT_EQ(tm_livecount(h), live);
  // A trim curve whose point has no surface parameters: 12, no iso curve made.
  const ELEM_REF bad = tm_newelem(h, SPL_TRIMPCRV, 0, 4);
  Seed c = seed(p, srf, {s1.off}, {bad.off}, full, full);
  EXPECT_EQ(c.st, 12);
  EXPECT_EQ(c.niso, 0);
  int32_t ds = 0;
  el_delete(bad, ds);
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

// The search of the iso curve v = 0.5 of the plane fails; every other search is the real one.
void failing_middle(const int32_t& mode, const int32_t* hold, const double* p, const int32_t& limit,
                    const double* range, const double& tol, const double& tola, int32_t* statw,
                    const int32_t& d, double* list, double& dist, int32_t& count, double* spans,
                    int32_t& status) {
  double first[3] = {};
  crv_getpts(hold, 1, 1, first);
  if (first[0] == 0.0 && first[1] == 0.5 && first[2] == 0.0) {
    count = 0;
    status = 13;
    return;
  }
  spl_ptxspans(mode, hold, p, limit, range, tol, tola, statw, d, list, dist, count, spans, status);
}

TEST_F(SplSeedTrim, AFailedIsoCurveSearchSortsLast) {
  const ELEM_REF surface = base();
  const auto srf = holder(surface);
  const ELEM_REF s1 = scurve(0.3, 0.25, 0, 0.6, 0.25, 0), p1 = pcurve(0.3, 0.25, 0.6, 0.25);
  const int32_t live = tm_livecount(h);
  // P right over the middle line v = 0.5: its candidate would be the nearest.
  const double p[3] = {0.3, 0.5, 0.05};
  const double full[2] = {0, 1};
  spl_ptxsetsearch(failing_middle);
  Seed s = seed(p, srf, {s1.off}, {p1.off}, full, full);
  spl_ptxsetsearch(nullptr);
  // Six real candidates remain (one trim curve, five iso curves): all delivered in order of
  // distance, none the middle line's (0.3, 0.5).
  ASSERT_EQ(s.st, 0);
  EXPECT_EQ(s.niso, 6);
  const double real[6][2] = {{0.5, 0.5}, {0.3, 0.25}, {0.0, 0.5},
                             {0.3, 0.0}, {0.3, 1.0},  {1.0, 0.5}};
  for (int32_t e = 0; e < 6; ++e) {
    SCOPED_TRACE(e);
    const double q[3] = {real[e][0], real[e][1], 0.0};
    EXPECT_NEAR(s.dist[e], dist(p, q), 1e-9);
    EXPECT_NEAR(s.recs[e * 11], real[e][0], 1e-7);
    EXPECT_NEAR(s.recs[e * 11 + 1], real[e][1], 1e-7);
  }
  drop_isos(s);
  // Without the trim curve only five real candidates remain: 6.
  spl_ptxsetsearch(failing_middle);
  Seed t = seed(p, srf, {}, {}, full, full);
  spl_ptxsetsearch(nullptr);
  EXPECT_EQ(t.st, 6);
  EXPECT_EQ(t.niso, 6);
  drop_isos(t);
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

}  // namespace
