// The angle, curve and chamfer kinds of a dimension: their arcs and lines by type, the
// witness lines, the text record, and the degenerate measurements that build nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimgeom.h"
#include "annotation/dimrecomp.h"
#include "base/blkall.h"
#include "base/units.h"
#include "model/complist.h"
#include "model/geom.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-4;
constexpr int32_t kTypes[5] = {3015, 3016, 3020, 3021, 3022};

std::vector<double> vals(const ELEM_REF& e) {
  std::vector<double> v(5);
  el_getpts(e, 5, 0, v.data());
  return v;
}

void start_of(const std::vector<double>& v, double* p) {
  p[0] = v[2] * v[0] + v[3] * v[1];
  p[1] = v[2] * v[1] - v[3] * v[0];
}
void end_of(const std::vector<double>& v, double* p) {
  p[0] = v[2] * v[0] + v[4] * v[1];
  p[1] = v[2] * v[1] - v[4] * v[0];
}

}  // namespace

class DimArcKinds : public DimLangModel {
 protected:

  ELEM_REF build(int32_t type, int32_t kind, std::vector<double> d, int32_t& st) {
    d.resize(DIM_DESCLEN, 0.0);
    ELEM_REF r{0, 0};
    dim_loaddesc(3, type, kind, d.data(), r, st);
    return r;
  }
  int32_t live() {
    int32_t n = 0;
    const int32_t* rec = md_recptr(h);
    for (int32_t o = 1; o < rec[MR_ELEMEND]; o += EL_HDRWORDS)
      if (el_reflive(ELEM_REF{h, o})) ++n;
    return n;
  }
};

// Angle: the arc about the vertex, the witness lines to its ends, the text in the middle.
TEST_F(DimArcKinds, AngleByType) {
  const double r = 3.0 * std::sqrt(2.0);
  for (int32_t type : kTypes) {
    int32_t st = -1;
    // A on the x axis (angle 0), B on the y axis (pi/2), P (3, 3).
    ELEM_REF d = build(type, 8, {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2}, st);
    ASSERT_EQ(st, 0) << type;
    const std::vector<ELEM_REF> p = parts(d);
    const std::vector<double> arc = vals(p[DIMP_LINE]);
    EXPECT_EQ(el_gettype(p[DIMP_LINE]), 3);
    EXPECT_EQ(el_getsubtype(p[DIMP_LINE]), 3);
    EXPECT_NEAR(arc[0], 0, kTol);
    EXPECT_NEAR(arc[1], 0, kTol);
    EXPECT_NEAR(arc[2], r, kTol);
    EXPECT_NEAR(arc[3], 0, kTol);
    EXPECT_NEAR(arc[4], kPi / 2, kTol);
    double s[2], e[2];
    const std::vector<double> w1 = vals(p[DIMP_WIT1]), w2 = vals(p[DIMP_WIT2]);
    start_of(w1, s);
    end_of(w1, e);
    EXPECT_NEAR(s[0], 4, kTol);
    EXPECT_NEAR(e[0], r + 0.09, kTol) << "past Q1 by the witness gap";
    EXPECT_NEAR(e[1], 0, kTol);
    start_of(w2, s);
    end_of(w2, e);
    EXPECT_NEAR(s[1], 4, kTol);
    EXPECT_NEAR(e[1], r + 0.09, kTol);
    EXPECT_EQ(md_check(h), "");
  }
}

TEST_F(DimArcKinds, AngleWitnessEnds) {
  int32_t st = -1;
  // A beyond the arc: witness 1 would run backwards and keeps zero length.
  ELEM_REF d = build(3016, 8, {3, 3, 90, 6, 0, 0, 4, 0, kPi / 2, 0, kPi / 2}, st);
  ASSERT_EQ(st, 0);
  std::vector<double> w1 = vals(parts(d)[DIMP_WIT1]);
  EXPECT_NEAR(w1[3], w1[4], kTol);
  double s[2];
  start_of(w1, s);
  EXPECT_NEAR(s[0], 6, kTol);
  // A full turn: both witness lines from A.
  d = build(3016, 8, {0, 3, 360, 4, 0, -4, 0, 0, 2 * kPi, 0, 0}, st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> p = parts(d);
  double s2[2];
  start_of(vals(p[DIMP_WIT2]), s2);
  EXPECT_NEAR(s2[0], 4, kTol);
  EXPECT_NEAR(s2[1], 0, kTol);
  // Type 3022 with the compatibility answer 2: zero-length witness lines.
  mf_ca.w[MF_CA_KINDMASK1] |= 8;
  mf_ca.w[MF_CA_KINDMASK2] |= 8;
  d = build(3022, 8, {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2}, st);
  mf_ca.w[MF_CA_KINDMASK1] &= ~8;
  mf_ca.w[MF_CA_KINDMASK2] &= ~8;
  ASSERT_EQ(st, 0);
  for (int r : {DIMP_WIT1, DIMP_WIT2}) {
    const std::vector<double> w = vals(parts(d)[r]);
    EXPECT_NEAR(w[3], w[4], kTol) << r;
  }
}

// Curve: one witness direction from the centre to the middle of the two points, or one
// per point for 3022.
TEST_F(DimArcKinds, CurveByType) {
  const double r = 3.0;
  for (int32_t type : kTypes) {
    int32_t st = -1;
    ELEM_REF d = build(type, 11, {0, 3, 5, 2, 1, -2, 1, 0, 0}, st);
    ASSERT_EQ(st, 0) << type;
    const std::vector<ELEM_REF> p = parts(d);
    const std::vector<double> arc = vals(p[DIMP_LINE]);
    EXPECT_NEAR(arc[2], r, kTol);
    double fa[2], fb[2];
    if (type == 3022) {
      const double k = r / std::sqrt(5.0);
      fa[0] = 2 * k, fa[1] = k, fb[0] = -2 * k, fb[1] = k;
    } else {
      fa[0] = 2, fa[1] = std::sqrt(5.0), fb[0] = -2, fb[1] = std::sqrt(5.0);
    }
    EXPECT_NEAR(arc[3], std::atan2(fa[1], fa[0]), kTol) << type;
    EXPECT_NEAR(arc[4], std::atan2(fb[1], fb[0]), kTol) << type;
    // Witness 1 from A towards FA, past it by the gap.
    const std::vector<double> w1 = vals(p[DIMP_WIT1]);
    double s[2], e[2];
    start_of(w1, s);
    end_of(w1, e);
    EXPECT_NEAR(s[0], 2, kTol);
    EXPECT_NEAR(s[1], 1, kTol);
    const double dx = fa[0] - 2, dy = fa[1] - 1, dl = std::hypot(dx, dy);
    EXPECT_NEAR(e[0], fa[0] + 0.09 * dx / dl, kTol) << type;
    EXPECT_NEAR(e[1], fa[1] + 0.09 * dy / dl, kTol) << type;
    EXPECT_EQ(md_check(h), "");
  }
}

// Chamfer: the line square to the chamfer; for 3016 a shoulder at the view's horizontal
// through P (subtype 4), none when P lies on the line (subtype 5).
TEST_F(DimArcKinds, ChamferByType) {
  for (int32_t type : kTypes) {
    for (double px : {3.0, 0.0}) {
      int32_t st = -1;
      ELEM_REF d = build(type, 13, {px, 5, 1, 0, 0, 1, 0}, st);
      ASSERT_EQ(st, 0) << type;
      const std::vector<ELEM_REF> p = parts(d);
      const bool shoulder = type == 3016 && px != 0.0;
      const ELEM_REF line =
          type == 3016 ? (shoulder ? p[DIMP_LEADER1] : p[DIMP_LEADER2]) : p[DIMP_LINE];
      ASSERT_NE(line.off, 0) << type << " " << px;
      if (type == 3016) {
        EXPECT_EQ(el_getsubtype(line), shoulder ? 4 : 5);
      }
      double s[2], e[2];
      const std::vector<double> v = vals(line);
      start_of(v, s);
      end_of(v, e);
      EXPECT_NEAR(s[0], 0, kTol);
      EXPECT_NEAR(s[1], 0, kTol);
      EXPECT_NEAR(e[0], 0, kTol);
      EXPECT_NEAR(e[1], 5, kTol);
      if (shoulder) {
        const std::vector<double> sv = vals(p[DIMP_LEADER2]);
        EXPECT_EQ(el_getsubtype(p[DIMP_LEADER2]), 5);
        EXPECT_NEAR(sv[3], sv[4], kTol) << "a shoulder of zero length at X";
        double x[2];
        start_of(sv, x);
        EXPECT_NEAR(x[0], 0, kTol);
        EXPECT_NEAR(x[1], 5, kTol);
      }
    }
  }
}

// Degenerate measurements build nothing and leave nothing behind.
TEST_F(DimArcKinds, DegenerateMeasurements) {
  struct Case {
    int32_t type, kind;
    std::vector<double> desc;
    const char* what;
  };
  const Case cases[] = {
      {3016, 8, {0, 0, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2}, "position on the vertex"},
      {3016, 8, {1, 5, 0, 0, 0, 0, 10, 0, 0, 0, 0}, "parallel lines, V off the first line"},
      {3016, 11, {0, 0, 5, 2, 1, -2, 1, 0, 0}, "position on the centre"},
      {3016, 11, {3, 0, 5, 0, 0, 0, 0, 0, 0}, "A = B = C"},
      {3022, 11, {3, 0, 5, 0, 0, 1, 1, 0, 0}, "3022 with A on the centre"},
      {3016, 13, {3, 5, 1, 0, 0, 0, 1}, "3016 chamfer along the view's horizontal"},
  };
  for (const Case& c : cases) {
    const int32_t before = live();
    int32_t st = -1;
    ELEM_REF d = build(c.type, c.kind, c.desc, st);
    EXPECT_EQ(st, 9) << c.what;
    EXPECT_EQ(d.off, 0) << c.what;
    EXPECT_EQ(live(), before) << c.what;
  }
}

// Every kind built from a description leaves the fitting nothing to change on its second
// call.
TEST_F(DimArcKinds, LoadDescriptionIsStable) {
  const std::vector<double> descs[3] = {{3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2},
                                        {0, 3, 5, 2, 1, -2, 1, 0, 0},
                                        {3, 5, 1, 0, 0, 1, 0}};
  const int32_t kinds[3] = {8, 11, 13};
  for (int32_t type : kTypes) {
    for (int k = 0; k < 3; ++k) {
      int32_t st = -1;
      ELEM_REF d = build(type, kinds[k], descs[k], st);
      ASSERT_EQ(st, 0) << type << "/" << kinds[k];
      dim_update(0, d, st);
      const std::vector<int32_t> once = image();
      dim_update(0, d, st);
      EXPECT_EQ(image(), once) << type << "/" << kinds[k];
    }
  }
}

// Spline: a straight measured curve along the x axis of ten segments of length 1, as a
// conic piece of its composite owner; the dimension curve is its parallel through P
// between A and B, with the text at its middle whatever regen says.
class DimSplineKind : public DimArcKinds {
 protected:
  ELEM_REF measured() {
    const ELEM_REF owner = straight_curve();
    int32_t st = 0;
    const ELEM_REF p = element(12, 5, {1.0, 0.0, 10.0, 1.0, 0.0});
    el_insrels(owner, 1, 100000, &p, st);
    EXPECT_EQ(st, 0);
    return p;
  }
  std::vector<double> desc(const ELEM_REF& c) {
    std::vector<double> d = {4, 3, 4, 2, 0, 6, 0, 0, 0, 0, 0, 0};
    std::memcpy(&d[7], &c, sizeof c);
    return d;
  }
};

TEST_F(DimSplineKind, ParallelThroughTheTextPoint) {
  const ELEM_REF c = measured();
  for (int32_t regen : {0, 1}) {
    dim_initca();
    dimca.dtype = 3016, dimca.kind = 12, dimca.regen = regen;
    dimca.pos[0] = 9.0, dimca.pos[1] = 9.0;  // a kept position the spline does not use
    const std::vector<double> d = desc(c);
    int32_t count = 0, st = -1;
    ELEM_REF comps[DIM_MAXCOMPS] = {};
    DIM_TXREC tr{};
    dim_kspline(d.data(), count, comps, tr, st);
    ASSERT_EQ(st, 0) << regen;
    ASSERT_EQ(count, 3);
    EXPECT_EQ(el_gettype(comps[0]), 12);
    EXPECT_EQ(el_getsubtype(comps[0]), 5);
    double s[3], e[3], ts[3], te[3];
    int32_t gst = 0;
    el_geom(comps[0], s, e, ts, te, gst);
    EXPECT_NEAR(s[0], 2, 1e-4);
    EXPECT_NEAR(std::fabs(s[1]), 3, 1e-4);
    EXPECT_NEAR(e[0], 6, 1e-4);
    EXPECT_NEAR(tr.pos[0], 4, 1e-3) << "the middle of the dimension curve";
    EXPECT_NEAR(std::fabs(tr.pos[1]), 3, 1e-4);
    EXPECT_EQ(el_getsubtype(comps[1]), 2);
    EXPECT_EQ(el_getsubtype(comps[2]), 3);
    // The measured curve keeps its range.
    std::vector<double> v = vals(c);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[2], 10.0);
  }
}

TEST_F(DimSplineKind, NoCurveBuildsNothing) {
  const int32_t before = live();
  int32_t st = -1;
  ELEM_REF d = build(3016, 12, {4, 3, 4, 2, 0, 6, 0, 0, 0}, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(d.off, 0);
  EXPECT_EQ(live(), before);
}
