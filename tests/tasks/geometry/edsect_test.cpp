// Section values of a calculated chain about its centroid and about a pointer point, the
// pointer's display, and the principal view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/model_checker.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edsect.h"

namespace {

constexpr double kPi = 3.141592653589793;

class EdSect : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    EDRES = EDRES_REC{};
  }
  void TearDown() override {
    int32_t st = 0;
    spauxp(3, 0.0, 0.0, st);
    ed_histfree(st);
    EDRES = EDRES_REC{};
    ev_ldclear();
  }
  // The area sums of a polygon given in model coordinates, about the reference point.
  static void polygon(const std::vector<std::array<double, 2>>& p, double rx, double ry) {
    double a = 0, l = 0, sx = 0, sy = 0, syy = 0, sxx = 0, sxy = 0, third[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < p.size(); ++k) {
      const double u[2] = {p[k][0] - rx, p[k][1] - ry};
      const double v[2] = {p[(k + 1) % p.size()][0] - rx, p[(k + 1) % p.size()][1] - ry};
      ed_edgearea(1, u, v, a, l, sx, sy, syy, sxx, sxy, third);
    }
    const double g = a < 0 ? -1.0 : 1.0;
    sums({g * a, g * sx, g * sy, g * syy, g * sxx, g * sxy, l, rx, ry});
  }
  static void sums(const std::array<double, 9>& s) {
    int32_t st = -1;
    ed_savesums(s.data(), st);
    ASSERT_EQ(st, 0);
  }
  static void place(double x0, double y0, double angle, double k) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    ELEM_REF p{0, 0};
    mf_find2000(ELEM_REF{ref[0], ref[1]}, p);
    ASSERT_NE(p.off, 0);
    const double v[5] = {x0, y0, std::cos(angle), std::sin(angle), k};
    el_putpts(p, 5, 0, v);
  }
  struct Out {
    double c[2], a, l, one[11], two[11];
    int32_t st;
  };
  static Out props(double px, double py) {
    Out o{};
    const double p[2] = {px, py};
    o.st = -1;
    ed_sectprops(p, o.c, o.a, o.l, o.one, o.two, o.st);
    return o;
  }
};

}  // namespace

TEST_F(EdSect, SquareAboutItsCentroidAndAboutTheOrigin) {
  polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 0, 0);
  const Out o = props(0, 0);
  EXPECT_EQ(o.st, 0);
  EXPECT_NEAR(o.c[0], 5, 1e-12);
  EXPECT_NEAR(o.c[1], 5, 1e-12);
  EXPECT_NEAR(o.a, 4, 1e-12);
  EXPECT_NEAR(o.l, 8, 1e-12);
  const double i = 4.0 / 3;
  const double want1[11] = {i, i, 0, 2 * i, std::sqrt(i / 4), std::sqrt(i / 4), 0, i, i,
                            std::sqrt(i / 4), std::sqrt(i / 4)};
  for (int k = 0; k < 11; ++k) EXPECT_NEAR(o.one[k], want1[k], 1e-9) << k;
  EXPECT_NEAR(o.two[0], i + 100, 1e-9);
  EXPECT_NEAR(o.two[1], i + 100, 1e-9);
  EXPECT_NEAR(o.two[2], 100, 1e-9);
  // Equal moments with a product: the principal axes lie at 45 degrees exactly.
  EXPECT_DOUBLE_EQ(o.two[6], 45.0);
  EXPECT_NEAR(o.two[7] + o.two[8], 2 * (i + 100), 1e-9);
  EXPECT_NEAR(std::fabs(o.two[7] - o.two[8]), 200, 1e-9);
}

TEST_F(EdSect, RectangleInATurnedScaledViewTakesTheViewsAxes) {
  // A 4 x 1 rectangle at (2, 1) in a view of scale 2 turned 30 degrees about (3, -1).
  const double th = kPi / 6, k = 2.0;
  place(3, -1, th, k);
  polygon({{0, 0.5}, {4, 0.5}, {4, 1.5}, {0, 1.5}}, 1.0, 2.0);
  const Out o = props(0, 0);
  EXPECT_EQ(o.st, 0);
  // The same rectangle drawn in view coordinates, integrated about its own centroid.
  std::vector<std::array<double, 2>> v;
  for (auto p : {std::array<double, 2>{0, 0.5}, {4, 0.5}, {4, 1.5}, {0, 1.5}}) {
    const double dx = p[0] - 3, dy = p[1] + 1;
    v.push_back({(dx * std::cos(th) + dy * std::sin(th)) / k, (dy * std::cos(th) - dx * std::sin(th)) / k});
  }
  double a = 0, l = 0, sx = 0, sy = 0, syy = 0, sxx = 0, sxy = 0, third[4] = {0, 0, 0, 0};
  for (std::size_t n = 0; n < 4; ++n)
    ed_edgearea(1, v[n].data(), v[(n + 1) % 4].data(), a, l, sx, sy, syy, sxx, sxy, third);
  const double g = a < 0 ? -1.0 : 1.0;
  a *= g, sx *= g, sy *= g, syy *= g, sxx *= g, sxy *= g;
  const double cx = sx / a, cy = sy / a;
  EXPECT_NEAR(o.a, a, 1e-12);
  EXPECT_NEAR(o.a, 1.0, 1e-12);
  EXPECT_NEAR(o.l, 5.0, 1e-12);
  EXPECT_NEAR(o.c[0], cx, 1e-12);
  EXPECT_NEAR(o.c[1], cy, 1e-12);
  EXPECT_NEAR(o.one[0], syy - a * cy * cy, 1e-12);
  EXPECT_NEAR(o.one[1], sxx - a * cx * cx, 1e-12);
  EXPECT_NEAR(o.one[2], sxy - a * cx * cy, 1e-12);
  // Turned back by the principal angle, the rectangle's own moments come out.
  EXPECT_NEAR(std::min(o.one[7], o.one[8]), 4.0 / 12 / 16, 1e-12);
  EXPECT_NEAR(std::max(o.one[7], o.one[8]), 64.0 / 12 / 16, 1e-12);
}

TEST_F(EdSect, PrincipalMomentsAreTheEigenvalues) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int round = 0; round < 50; ++round) {
    const double a = 1 + d(gen) * 0.5, ix = 2 + d(gen), iy = 2 + d(gen), pxy = d(gen) * 0.8;
    // Sums about the reference point (0, 0) with the centroid there.
    sums({a, 0, 0, ix, iy, pxy, 4, 0, 0});
    const Out o = props(0, 0);
    ASSERT_EQ(o.st, 0);
    const double m = (ix + iy) / 2, r = std::sqrt((ix - iy) * (ix - iy) / 4 + pxy * pxy);
    const double lo = std::min(o.one[7], o.one[8]), hi = std::max(o.one[7], o.one[8]);
    EXPECT_NEAR(lo, m - r, 1e-9);
    EXPECT_NEAR(hi, m + r, 1e-9);
    EXPECT_GE(o.one[6], -0.01);
    EXPECT_LE(o.one[6], 90.0);
  }
}

TEST_F(EdSect, StatusesAndOutputsCleared) {
  struct Row {
    const char* name;
    std::array<double, 9> s;
    int32_t st;
    bool front;  // centroid, area and perimeter set
  };
  const Row rows[] = {
      {"tiny area", {1e-10, 0, 0, 0, 0, 0, 1, 0, 0}, 1, false},
      {"negative moment", {1, 0, 0, -1, 1, 0, 4, 0, 0}, 3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sums(row.s);
    const Out o = props(3, 4);
    EXPECT_EQ(o.st, row.st);
    EXPECT_EQ(o.a, row.front ? 1.0 : 0.0);
    for (int k = 0; k < 11; ++k) {
      EXPECT_EQ(o.one[k], 0.0) << k;
      EXPECT_EQ(o.two[k], 0.0) << k;
    }
  }
  int32_t st = 0;
  ed_histfree(st);
  const Out o = props(0, 0);
  EXPECT_EQ(o.st, 2);
  EXPECT_EQ(o.c[0], 0.0);
  ed_histinit(st);
}

TEST_F(EdSect, PointerShownFromAModelOrAKeyedPositionAndRemoved) {
  place(0, 0, 0, 2);  // view coordinates are model coordinates halved
  polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 0, 0);
  const int32_t before = tm_livecount(md_curhdl());
  int32_t st = -1;
  spauxp(1, 8.0, 6.0, st);  // a model position
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(EDRES.pointer[0], 4.0, 1e-12);
  EXPECT_NEAR(EDRES.pointer[1], 3.0, 1e-12);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 3) << "two markers and a point";
  // The values about the pointer: centroid (2.5, 2.5) in the view, area 1.
  EXPECT_NEAR(EDRES.values[2], 1.0, 1e-12);
  EXPECT_NEAR(EDRES.values[15], 4.0 / 3 / 16 + 0.25, 1e-12);
  spauxp(2, 1.0, 2.0, st);  // keyed in view coordinates
  EXPECT_EQ(EDRES.pointer[0], 1.0);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 3) << "the old display went";
  spauxp(2, 0.0, 0.0, st);  // at the origin: no display, the point kept
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  EXPECT_EQ(EDRES.pointer[0], 0.0);
  EXPECT_NEAR(EDRES.values[15], 4.0 / 3 / 16 + 6.25, 1e-12);
  spauxp(1, 8.0, 6.0, st);
  spauxp(3, 0.0, 0.0, st);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdSect, PrincipalViewMadeFoundAskedTwiceAndLeft) {
  // A rectangle turned 30 degrees: its principal axes are turned by 30 or 120 degrees.
  const double th = kPi / 6, c = std::cos(th), s = std::sin(th);
  std::vector<std::array<double, 2>> p;
  for (auto q : {std::array<double, 2>{-2, -0.5}, {2, -0.5}, {2, 0.5}, {-2, 0.5}})
    p.push_back({3 + q[0] * c - q[1] * s, 1 + q[0] * s + q[1] * c});
  polygon(p, 0, 0);
  int32_t st = 0;
  spauxp(2, 0.0, 0.0, st);  // fills the values with the pointer at the origin
  ELEM_REF first{0, 0};
  mf_marktype2000(1, first);
  const int32_t before = tm_livecount(md_curhdl());
  ed_princview(1, st);
  EXPECT_EQ(st, 0);
  ELEM_REF principal{0, 0};
  mf_marktype2000(1, principal);
  EXPECT_NE(principal.off, first.off);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 1);
  double v[5];
  el_getpts(principal, 5, 0, v);
  // The placement is held in single precision.
  EXPECT_NEAR(v[0], 3.0, 1e-6);
  EXPECT_NEAR(v[1], 1.0, 1e-6);
  EXPECT_NEAR(std::fabs(std::sin(2 * std::atan2(v[3], v[2]))), std::fabs(std::sin(2 * th)), 1e-6);
  // In the principal view the product of inertia vanishes and the angle is 0.
  EXPECT_NEAR(EDRES.values[6], 0.0, 1e-5);
  EXPECT_NEAR(EDRES.values[10], 0.0, 1e-4);
  EXPECT_NEAR(EDRES.values[0], 0.0, 1e-5);
  // The new view's scale is shown.
  bool scale = false;
  for (int32_t r = 1; r <= 3; ++r) scale = scale || ed_rowtext(r).find("Scale") != std::string::npos;
  EXPECT_TRUE(scale);
  ed_princview(1, st);
  EXPECT_EQ(st, 2) << "asked twice";
  ed_princview(2, st);
  ELEM_REF back{0, 0};
  mf_marktype2000(1, back);
  EXPECT_EQ(back.off, first.off);
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "the principal view is deleted";
  // An element that already has the principal placement is taken instead of a new one.
  ed_princview(1, st);
  EXPECT_EQ(st, 0);
  ELEM_REF made{0, 0};
  mf_marktype2000(1, made);
  ELEM_REF f = first;
  mf_marktype2000(3, f);  // the first view current again, the principal one still there
  spauxp(2, 0.0, 0.0, st);  // the values in that view again
  ed_princview(1, st);
  EXPECT_EQ(st, 3);
  ELEM_REF taken{0, 0};
  mf_marktype2000(1, taken);
  EXPECT_EQ(taken.off, made.off);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdSect, NoPrincipalViewInASecondView) {
  polygon({{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 0, 0);
  int32_t st = 0;
  spauxp(2, 0.0, 0.0, st);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ASSERT_EQ(kind, 0);
  const int32_t before = tm_livecount(md_curhdl());
  // The main view record standing in as the model's second view: view data of kind 1.
  md_setauxview(1, ELEM_REF{ref[0], ref[1]});
  getvdt(&kind, ref);
  ASSERT_EQ(kind, 1);
  ed_princview(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "nothing made";
  md_setauxview(0, ELEM_REF{ref[0], ref[1]});
}

TEST_F(EdSect, CentroidSymbolPlacedInTheViewAndRemoved) {
  place(10, 0, kPi / 2, 2);  // view coordinates turned a quarter and halved
  const int32_t before = tm_livecount(md_curhdl());
  int32_t st = -1;
  ed_centsym(1, 1.0, 0.0, 30.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 1);
  // Find it: the one symbol element of the model.
  const int32_t* rec = md_recptr(md_curhdl());
  ELEM_REF sym{0, 0};
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS)
    if (el_reflive(ELEM_REF{md_curhdl(), off}) && el_gettype(ELEM_REF{md_curhdl(), off}) == 2002)
      sym = ELEM_REF{md_curhdl(), off};
  ASSERT_NE(sym.off, 0);
  double v[5];
  el_getpts(sym, 5, 0, v);
  // (1, 0) of the view is (10, 2) in the model; its axis lies at 90 + 30 degrees.
  EXPECT_NEAR(v[0], 10.0, 1e-5);
  EXPECT_NEAR(v[1], 2.0, 1e-5);
  EXPECT_NEAR(std::atan2(v[3], v[2]), 120 * kPi / 180, 1e-5);
  ed_centsym(2, 0.0, 0.0, 0.0, st);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  ed_centsym(2, 0.0, 0.0, 0.0, st);  // nothing kept: nothing happens
  EXPECT_EQ(md_check(md_curhdl()), "");
}
