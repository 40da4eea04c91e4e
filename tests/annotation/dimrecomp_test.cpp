// Building a dimension from a description: the lines by kind, the value text, the
// dimension element with its sub-records, the clean-up of a failed build, and the helpers
// of the regeneration (measured points, angle ends, half text lengths).
#include "annotation/dimrecomp.h"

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
#include "annotation/dimhelp.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/blkall.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "model/delete.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/text/mftxtbox.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-4;  // the model keeps single precision
constexpr int32_t kTypes[5] = {3015, 3016, 3020, 3021, 3022};

struct Vals {
  double v[5];
};

Vals values(const ELEM_REF& e) {
  Vals r{};
  el_getpts(e, 5, 0, r.v);
  return r;
}

// The expected five values of a line from p1 to p2 along normal n (negated when it runs
// backwards), as the dimension code writes them.
Vals along(const double* n, const double* p1, const double* p2) {
  Vals r{{n[0], n[1], n[0] * p1[0] + n[1] * p1[1], n[1] * p1[0] - n[0] * p1[1],
          n[1] * p2[0] - n[0] * p2[1]}};
  if (r.v[4] < r.v[3])
    for (double& x : r.v) x = -x;
  return r;
}

void expect_vals(const Vals& got, const Vals& want, const std::string& what) {
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(got.v[k], want.v[k], kTol) << what << " value " << k;
}

int32_t byte2(const ELEM_REF& e) {
  ELEM_INFO i{};
  int32_t n = 0;
  el_unpack(e, i, n);
  return i.w[6];
}
int32_t byte3(const ELEM_REF& e) {
  ELEM_INFO i{};
  int32_t n = 0;
  el_unpack(e, i, n);
  return i.w[7];
}

void foot(const double* p, const double* q, const double* n, double* r) {
  const double d = n[0] * (p[0] - q[0]) + n[1] * (p[1] - q[1]);
  r[0] = p[0] - d * n[0];
  r[1] = p[1] - d * n[1];
}

// The point at parameter t of line values v.
void at(const Vals& v, double t, double* p) {
  p[0] = v.v[2] * v.v[0] + t * v.v[1];
  p[1] = v.v[2] * v.v[1] - t * v.v[0];
}

std::u16string str(const TEXT16* t) {
  std::u16string s;
  for (int32_t i = 0; i < TXT_TEXTMAX && !t[i].is_end(); ++i) s.push_back(t[i].value());
  return s;
}

}  // namespace

class DimRecompute : public DimLangModel {
 protected:
  void SetUp() override {
    DimLangModel::SetUp();
    dim_made.clear();
  }

  // The canonical linear description: A (0, 0), B (10, 0), P (5, 3), n (0, 1).
  std::vector<double> linear_desc(double px = 5.0, double py = 3.0) {
    std::vector<double> d(DIM_DESCLEN, 0.0);
    d[0] = px, d[1] = py, d[2] = 10.0;
    d[3] = 0.0, d[4] = 0.0, d[5] = 10.0, d[6] = 0.0, d[7] = 0.0, d[8] = 1.0;
    return d;
  }
  // A radial description for the leader types (3016, 3021): text P, value, reversed flag,
  // half text length, centre (0, 0), radius 2, shoulder 1.
  std::vector<double> leader_desc(double px, double py, double reversed = 0.0) {
    std::vector<double> d(DIM_DESCLEN, 0.0);
    d[0] = px, d[1] = py, d[2] = 4.0, d[3] = reversed, d[4] = 0.5;
    d[5] = 0.0, d[6] = 0.0, d[7] = 2.0, d[8] = 1.0;
    return d;
  }
  // A radial description for the line types: C (3, 4), centre (0, 0), radius 2.
  std::vector<double> line_desc(double reversed = 0.0) {
    std::vector<double> d(DIM_DESCLEN, 0.0);
    d[0] = 5.0, d[1] = 3.0, d[2] = 4.0, d[3] = 3.0, d[4] = 4.0;
    d[5] = 0.0, d[6] = 0.0, d[7] = 2.0, d[9] = reversed;
    return d;
  }

  // The work area filled as dim_loaddesc fills it, then the recompute.
  ELEM_REF build(int32_t mode, int32_t type, int32_t kind, const std::vector<double>& desc,
                 int32_t& st, int32_t regen = 0) {
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    if ((kind >= 1 && kind <= 5) || kind == 7) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
    dimca.regen = regen;
    ELEM_REF d{0, 0};
    dim_recompute(mode, type, kind, desc.data(), d, st);
    return d;
  }



  // Every dimension (any of the five types) of the model.
  int32_t dimensions() {
    int32_t n = 0;
    for (const auto& [o, t] : live())
      if (dim_istype(std::get<0>(t))) ++n;
    return n;
  }
};

// Linear, normal and datum kinds in every type: the pieces' five values, subtypes,
// terminator bytes and the witness overshoot.
TEST_F(DimRecompute, LinearAndDatumByKindAndType) {
  const double A[2] = {0, 0}, B[2] = {10, 0}, n[2] = {0, 1}, w[2] = {-1, 0};
  const double gap = 0.09;  // DIMSET wgap at one unit per inch
  for (int32_t type : kTypes) {
    for (int32_t kind : {1, 2, 3, 7, 4, 5}) {
      const std::string what = std::to_string(type) + "/" + std::to_string(kind);
      int32_t st = -1;
      const std::vector<double> desc = linear_desc();
      ELEM_REF d = build(2, type, kind, desc, st);
      ASSERT_EQ(st, 0) << what;
      EXPECT_EQ(el_gettype(d), type);
      EXPECT_EQ(el_getsubtype(d), kind);
      const std::vector<ELEM_REF> p = parts(d);
      const ELEM_REF line = p[DIMP_LINE], w1 = p[DIMP_WIT1], w2 = p[DIMP_WIT2];
      ASSERT_NE(line.off, 0) << what;
      ASSERT_NE(w1.off, 0) << what;
      EXPECT_EQ(el_getsubtype(line), 1);
      EXPECT_EQ(el_getsubtype(w1), 2);
      EXPECT_EQ(p[DIMP_TEXT].off, 0) << "mode 2 makes no text";
      EXPECT_EQ(byte2(w1), 10) << "wbyte";
      EXPECT_EQ(byte3(w1), 0);
      if (kind == 4 || kind == 5) {
        EXPECT_EQ(w2.off, 0) << what;
        const double m[2] = {n[1], -n[0]};
        const double P[2] = {desc[0], desc[1]};
        double F[2], S[2] = {P[0], P[1]};
        foot(P, B, m, F);
        if (type == 3015 || type == 3020) foot(F, A, m, S);
        expect_vals(values(line), along(n, S, F), what + " dimension line");
        EXPECT_EQ(byte2(line), 0) << "a datum has no start terminator";
        EXPECT_EQ(byte3(line), 1);
        const double F2[2] = {F[0], F[1] + gap};
        expect_vals(values(w1), along(m, B, F2), what + " witness");
      } else {
        ASSERT_NE(w2.off, 0) << what;
        EXPECT_EQ(el_getsubtype(w2), 3);
        const double a1[2] = {0, 3}, b1[2] = {10, 3};
        expect_vals(values(line), along(n, a1, b1), what + " dimension line");
        EXPECT_EQ(byte2(line), 1);
        EXPECT_EQ(byte3(line), 1);
        const double a2[2] = {0, 3 + gap}, b2[2] = {10, 3 + gap};
        expect_vals(values(w1), along(w, A, a2), what + " witness 1");
        expect_vals(values(w2), along(w, B, b2), what + " witness 2");
      }
      EXPECT_EQ(md_check(h), "");
    }
  }
}

// Kind 7 is kind 3 exactly; a measured point on the dimension line gets no overshoot;
// a witness line that would run backwards is turned round.
TEST_F(DimRecompute, NormalEqualsParallelAndWitnessEnds) {
  int32_t st = -1;
  ELEM_REF d3 = build(2, 3016, 3, linear_desc(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF d7 = build(2, 3016, 7, linear_desc(), st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> p3 = parts(d3), p7 = parts(d7);
  for (int r : {DIMP_LINE, DIMP_WIT1, DIMP_WIT2}) {
    EXPECT_EQ(words(p3[r]), words(p7[r])) << r;
    EXPECT_EQ(byte2(p3[r]), byte2(p7[r]));
  }

  // P on the measured points' line: zero-length witness lines.
  ELEM_REF d0 = build(2, 3016, 3, linear_desc(5.0, 0.0), st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> p0 = parts(d0);
  const Vals w1 = values(p0[DIMP_WIT1]);
  EXPECT_NEAR(w1.v[3], w1.v[4], kTol);

  // P below: witness lines run downwards and are stored turned round (s1 < s2).
  ELEM_REF dn = build(2, 3016, 3, linear_desc(5.0, -3.0), st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> pn = parts(dn);
  const Vals wn = values(pn[DIMP_WIT1]);
  EXPECT_LT(wn.v[3], wn.v[4]);
  const double A[2] = {0, 0}, a2[2] = {0, -3.09}, w[2] = {-1, 0};
  expect_vals(wn, along(w, A, a2), "downwards");
  EXPECT_NEAR(wn.v[0], 1.0, kTol) << "the normal turned round";

  // The builder's zero-length form (which 11): the end stays on the start.
  dim_initca();
  const double pts[6] = {0, 0, 0, -3, -1, 0};
  ELEM_REF z{0, 0};
  dim_mkwitness(11, pts, z, st);
  ASSERT_EQ(st, 0);
  const Vals zv = values(z);
  EXPECT_NEAR(zv.v[3], zv.v[4], kTol);
  EXPECT_NEAR(zv.v[0], -1.0, kTol);
  EXPECT_EQ(el_getsubtype(z), 2);
}

// The short-line raise against minlen: kinds by type, and none during a regeneration.
TEST_F(DimRecompute, ShortLineTerminators) {
  struct Case {
    int32_t kind, type;
    int32_t b2, b3;  // the dimension line's (or radial leader's) bytes when short
  };
  const Case cases[] = {
      {3, 3015, 3, 3},  {3, 3016, 41, 41}, {3, 3020, 3, 3},  {3, 3021, 3, 3},  {3, 3022, 41, 41},
      {4, 3015, 0, 3},  {4, 3016, 0, 3},   {5, 3020, 0, 3},  {5, 3021, 0, 3},  {4, 3022, 0, 3},
      {9, 3015, 0, 3},  {9, 3016, 1, 0},   {9, 3020, 0, 3},  {9, 3021, 3, 0},  {9, 3022, 0, 3},
      {10, 3015, 3, 3}, {10, 3016, 1, 0},  {10, 3020, 3, 3}, {10, 3021, 3, 0}, {10, 3022, 3, 3},
  };
  for (const Case& c : cases) {
    for (int32_t regen : {0, 1}) {
      const std::string what =
          std::to_string(c.type) + "/" + std::to_string(c.kind) + " regen " + std::to_string(regen);
      const bool lead = (c.type == 3016 || c.type == 3021) && c.kind >= 9;
      const std::vector<double> desc = c.kind <= 5 ? linear_desc()
                                       : lead      ? leader_desc(5.0, 3.0)
                                                   : line_desc();
      dim_initca();
      DIMSET::minlen() = 1000.0;  // every line is short
      int32_t st = -1;
      dim_initca();
      dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
      if (c.kind <= 5) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
      dimca.regen = regen;
      ELEM_REF d{0, 0};
      dim_recompute(3, c.type, c.kind, desc.data(), d, st);
      ASSERT_EQ(st, 0) << what;
      const std::vector<ELEM_REF> p = parts(d);
      const ELEM_REF line = lead ? p[DIMP_LEADER1] : p[DIMP_LINE];
      ASSERT_NE(line.off, 0) << what;
      if (regen == 0) {
        EXPECT_EQ(byte2(line), c.b2) << what;
        EXPECT_EQ(byte3(line), c.b3) << what;
      } else {
        // The codes stay as given (a start without terminator stays 0).
        EXPECT_EQ(byte2(line), c.b2 == 0 ? 0 : 1) << what;
        EXPECT_EQ(byte3(line), c.b3 == 0 ? 0 : 1) << what;
      }
      DIMSET::minlen() = 0.39;
    }
  }
  // Just above the limit nothing is raised.
  dim_initca();
  DIMSET::minlen() = 9.999;
  int32_t st = -1;
  ELEM_REF d = build(3, 3016, 3, linear_desc(), st);
  EXPECT_EQ(byte2(parts(d)[DIMP_LINE]), 1);
  DIMSET::minlen() = 10.001;
  d = build(3, 3016, 3, linear_desc(), st);
  EXPECT_EQ(byte2(parts(d)[DIMP_LINE]), 41);
  DIMSET::minlen() = 0.39;
}

// Radius and diameter: the leader with its shoulder (types 3016, 3021) outside, inside and
// reversed, the shoulder against the text side, in a plain and in a rotated model; the
// single line of the other types.
TEST_F(DimRecompute, RadialGeometry) {
  for (double rot : {0.0, kPi / 6}) {
    if (rot != 0.0) rotate(rot);
    const double c = std::cos(rot), s = std::sin(rot);
    struct Case {
      int32_t kind;
      double px, py, reversed;
    };
    const Case cases[] = {{9, 5, 3, 0},    {9, -5, 3, 0}, {9, 1, 0.5, 0},
                          {9, 5, 3, 1},    {10, 5, 3, 0}, {10, -5, 3, 0},
                          {10, 1, 0.5, 0}, {10, 5, 3, 1}};  // a diameter has no reversed case
    for (int32_t type : {3016, 3021}) {
      for (const Case& k : cases) {
        const std::string what = std::to_string(type) + "/" + std::to_string(k.kind) + " P (" +
                                 std::to_string(k.px) + ", " + std::to_string(k.py) + ") rev " +
                                 std::to_string(k.reversed) + " rot " + std::to_string(rot);
        const std::vector<double> desc = leader_desc(k.px, k.py, k.reversed);
        int32_t st = -1;
        ELEM_REF d = build(2, type, k.kind, desc, st);
        ASSERT_EQ(st, 0) << what;
        const std::vector<ELEM_REF> p = parts(d);
        const ELEM_REF ldr = p[DIMP_LEADER1], sh = p[DIMP_LEADER2];
        ASSERT_NE(ldr.off, 0) << what;
        ASSERT_NE(sh.off, 0) << what;
        EXPECT_EQ(p[DIMP_LINE].off, 0);
        // The shoulder from the formulas: u along the view's horizontal, h across.
        const double across = -s * k.px + c * k.py, up = k.px * c + k.py * s;
        const bool before = up < 0.0;  // the centre is at the origin
        const double d1 = before ? up + 0.5 + 1.0 : up - 0.5 - 1.0;
        const double d2 = before ? d1 - 1.0 : d1 + 1.0;
        const double S1[2] = {d1 * c - across * s, d1 * s + across * c};
        const double S2[2] = {d2 * c - across * s, d2 * s + across * c};
        const Vals sv = values(sh);
        double q1[2], q2[2];
        at(sv, sv.v[3], q1);
        at(sv, sv.v[4], q2);
        EXPECT_NEAR(q1[0], S1[0], kTol) << what;
        EXPECT_NEAR(q1[1], S1[1], kTol) << what;
        EXPECT_NEAR(q2[0], S2[0], kTol) << what;
        EXPECT_NEAR(q2[1], S2[1], kTol) << what;
        // The shoulder stands on the centre's side of the text.
        EXPECT_EQ(before, (S1[0] - k.px) * c + (S1[1] - k.py) * s > 0.0) << what;
        EXPECT_EQ(el_getsubtype(sh), 5);
        EXPECT_EQ(byte2(sh), 0);
        EXPECT_EQ(byte3(sh), 0);
        // The leader: from the circle to S1, its terminator at the circle end.
        EXPECT_EQ(el_getsubtype(ldr), 4);
        EXPECT_EQ(byte2(ldr), 1) << what;
        EXPECT_EQ(byte3(ldr), 0) << what;
        const Vals lv = values(ldr);
        double l1[2], l2[2];
        at(lv, lv.v[3], l1);
        at(lv, lv.v[4], l2);
        EXPECT_LE(lv.v[3], lv.v[4]) << what;
        const double rs = std::hypot(S1[0], S1[1]);
        const double u[2] = {S1[0] / rs, S1[1] / rs};
        const bool reversed = k.kind == 9 && k.reversed == 1.0;
        const double sign = reversed ? -1.0 : 1.0;
        EXPECT_NEAR(l1[0], sign * 2.0 * u[0], kTol) << what;
        EXPECT_NEAR(l1[1], sign * 2.0 * u[1], kTol) << what;
        EXPECT_NEAR(l2[0], S1[0], kTol) << what;
        EXPECT_NEAR(l2[1], S1[1], kTol) << what;
        EXPECT_EQ(md_check(h), "");
      }
    }
  }
}

TEST_F(DimRecompute, RadialLineTypes) {
  for (int32_t type : {3015, 3020, 3022}) {
    for (int32_t regen : {0, 1}) {
      // Radius outward, radius reversed, diameter.
      struct Case {
        int32_t kind;
        double reversed;
        double e[2], c[2];
      };
      const Case cases[] = {
          {9, 0, {0, 0}, {1.2, 1.6}},
          {9, 1, {0.0006, 0.0008}, {-1.2, -1.6}},
          {10, 0, {-1.2, -1.6}, {1.2, 1.6}},
      };
      for (const Case& k : cases) {
        const std::string what = std::to_string(type) + "/" + std::to_string(k.kind) + " rev " +
                                 std::to_string(k.reversed) + " regen " + std::to_string(regen);
        int32_t st = -1;
        dim_initca();
        ELEM_REF d = build(3, type, k.kind, line_desc(k.reversed), st, regen);
        ASSERT_EQ(st, 0) << what;
        const std::vector<ELEM_REF> p = parts(d);
        const ELEM_REF line = p[DIMP_LINE];
        ASSERT_NE(line.off, 0) << what;
        EXPECT_EQ(p[DIMP_LEADER1].off, 0);
        const Vals v = values(line);
        double e[2], c[2];
        at(v, v.v[3], e);
        at(v, v.v[4], c);
        EXPECT_NEAR(e[0], k.e[0], kTol) << what;
        EXPECT_NEAR(e[1], k.e[1], kTol) << what;
        EXPECT_NEAR(c[0], k.c[0], kTol) << what;
        EXPECT_NEAR(c[1], k.c[1], kTol) << what;
        EXPECT_EQ(byte2(line), k.kind == 9 ? 0 : 1) << what;
        EXPECT_EQ(byte3(line), 1) << what;
        // Sub-record 103 holds the centre.
        int32_t form = 0, nread = 0;
        double centre[2] = {-1, -1};
        el_propget_v(d, DIMSR_CENTRE, 0, 4, 0, form, centre, nread, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(centre[0], 0.0);
        EXPECT_EQ(centre[1], 0.0);
      }
    }
  }
}

// The text record of the radial line types: the middle of the line, behind the centre for
// a reversed radius, the kept position while regenerating; at P for the leader types.
TEST_F(DimRecompute, RadialTextPosition) {
  struct Case {
    int32_t type, kind;
    double reversed;
    int32_t regen;
    double x, y;
  };
  const double m[2] = {(0.0006 - 1.2) / 2, (0.0008 - 1.6) / 2};
  const Case cases[] = {
      {3015, 9, 0, 0, 0.6, 0.8},  {3015, 9, 1, 0, 2 * 0.0006 - m[0], 2 * 0.0008 - m[1]},
      {3020, 10, 0, 0, 0.0, 0.0}, {3022, 9, 0, 1, 7.0, 8.0},
      {3022, 10, 0, 1, 7.0, 8.0}, {3016, 9, 0, 1, 5.0, 3.0},
      {3021, 10, 0, 0, 5.0, 3.0},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.type) + "/" + std::to_string(c.kind);
    const bool lead = c.type == 3016 || c.type == 3021;
    const std::vector<double> desc = lead ? leader_desc(5.0, 3.0) : line_desc(c.reversed);
    dim_initca();
    dimca.kind = c.kind;
    dimca.dtype = c.type;
    dimca.regen = c.regen;
    dimca.pos[0] = 7.0, dimca.pos[1] = 8.0;
    int32_t count = 0, st = -1;
    ELEM_REF comps[DIM_MAXCOMPS] = {};
    DIM_TXREC tr{};
    dim_made.clear();
    if (c.kind == 9)
      dim_kradius(desc.data(), count, comps, tr, st);
    else
      dim_kdiameter(desc.data(), count, comps, tr, st);
    ASSERT_EQ(st, 0) << what;
    EXPECT_EQ(count, lead ? 2 : 1);
    EXPECT_NEAR(tr.pos[0], c.x, kTol) << what;
    EXPECT_NEAR(tr.pos[1], c.y, kTol) << what;
    EXPECT_EQ(tr.value, 4.0);
    EXPECT_EQ(dim_made.size(), static_cast<std::size_t>(count));
  }
}

// The sub-records of the new dimension: 100, 101 by stored tolerance mode, 102/0 and
// 102/1 on their raw words, 103, 107.
TEST_F(DimRecompute, SubRecords) {
  struct Case {
    int32_t tolfmt1, tolnum, valfmt2, tolfmt2;
    int32_t stored1;  // the stored primary mode
    bool has101;      // 101/0 present
    double up, lo;    // its values
  };
  const Case cases[] = {
      {0, 1, 0, 0, 0, false, 0, 0},       {1, 1, 0, 0, 1, true, 0.2, -0.1},
      {2, 1, 0, 0, 2, true, 0.2, -0.1},   {3, 1, 0, 0, 3, false, 0, 0},
      {4, 1, 0, 0, 4, true, 0.05, -0.05}, {1, 0, 0, 0, 0, false, 0, 0},
      {4, 0, 0, 0, 0, false, 0, 0},       {2, 0, 0, 0, 2, true, 0.2, -0.1},
      {0, 1, 3, 4, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string what = "tolfmt1 " + std::to_string(c.tolfmt1) + " tolnum " +
                             std::to_string(c.tolnum) + " valfmt2 " + std::to_string(c.valfmt2);
    const std::vector<double> desc = linear_desc();
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    dimca.dir[0] = 0, dimca.dir[1] = 1;
    dimca.tolfmt1 = c.tolfmt1;
    dimca.tolnum = c.tolnum;
    dimca.valfmt2 = c.valfmt2;
    dimca.tolfmt2 = c.tolfmt2;
    dimca.tolup1 = 0.2, dimca.tollo1 = -0.1, dimca.tolsym1 = 0.05;
    dimca.tolup2 = 0.3, dimca.tollo2 = -0.4, dimca.tolsym2 = 0.07;
    dimca.dec1 = 3, dimca.valfmt1 = 5, dimca.dec2 = -2, dimca.dirgeom = 1;
    ELEM_REF d{0, 0};
    int32_t st = -1;
    dim_recompute(3, 3016, 3, desc.data(), d, st);
    ASSERT_EQ(st, 0) << what;
    double v = 0;
    int32_t form = 0, nread = 0;
    el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, nread, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v, 10.0);
    int32_t f[5] = {};
    dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[1], 3);
    EXPECT_EQ(f[2], c.stored1) << what;
    EXPECT_EQ(f[3], 1);
    // Raw words: value format high, number format low; mode high, dirgeom, txfixed.
    int32_t w[2] = {};
    el_propget(d, DIMSR_FMT, 0, 2, 0, form, w, nread, st);
    EXPECT_EQ(static_cast<uint32_t>(w[0]), (5u << 16) | 3u);
    EXPECT_EQ(static_cast<uint32_t>(w[1]) >> 16, static_cast<uint32_t>(c.stored1));
    EXPECT_EQ((static_cast<uint32_t>(w[1]) >> 8) & 0xFFu, 1u);
    double t[2] = {};
    el_propget_v(d, DIMSR_TOL, 0, 4, 0, form, t, nread, st);
    EXPECT_EQ(st == 0, c.has101) << what;
    if (c.has101) {
      EXPECT_EQ(t[0], c.up) << what;
      EXPECT_EQ(t[1], c.lo) << what;
    }
    st = 0;
    dim_getrelw(d, 1, f[0], f[1], f[2], f[3], f[4], st);
    EXPECT_EQ(st == 0, c.valfmt2 != 0) << what;
    if (c.valfmt2 != 0) {
      EXPECT_EQ(f[0], 3);
      EXPECT_EQ(f[1], -2) << "the number format is signed";
      EXPECT_EQ(f[2], 4);
      el_propget_v(d, DIMSR_TOL, 1, 4, 0, form, t, nread, st);
      EXPECT_EQ(st, 0);
      EXPECT_EQ(t[0], 0.07);
      EXPECT_EQ(t[1], -0.07);
    }
    el_propget_v(d, DIMSR_CENTRE, 0, 4, 0, form, t, nread, st);
    EXPECT_NE(st, 0) << "no centre for a linear kind";
  }
}

// The witness choice: the shorter witness line wins, witness 2 on a tie, lines with the
// same normal give 0, the sign by the side of the dimension line; none for the radial
// kinds.
TEST_F(DimRecompute, WitnessChoice) {
  struct Case {
    int32_t kind;
    double by;  // B (10, by); P (5, 3)
    int32_t which;
    double length;
  };
  const Case cases[] = {
      {3, 0.0, 0, 3.0},   // both up: the same normal
      {3, 6.0, 2, -3.0},  // witness 2 runs down from above: tie, witness 2, above the line
      {3, 7.0, 1, 3.0},   // witness 2 longer
      {3, 5.5, 2, -2.5},  // witness 2 shorter
      {4, 0.0, 1, 3.0},   // a datum has witness 1 only
  };
  for (const Case& c : cases) {
    std::vector<double> desc = linear_desc();
    desc[6] = c.by;
    int32_t st = -1;
    ELEM_REF d = build(3, 3016, c.kind, desc, st);
    ASSERT_EQ(st, 0);
    int32_t which = -1;
    double len = 0;
    dim_witlen(d, which, len, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(which, c.which) << c.by;
    EXPECT_NEAR(len, c.length, kTol) << c.by;
    int32_t w[4] = {}, form = 0, nread = 0;
    el_propget(d, DIMSR_WITNESS, 0, 4, 0, form, w, nread, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(w[0], c.which);
    double stored = 0;
    std::memcpy(&stored, &w[2], sizeof stored);
    EXPECT_NEAR(stored, c.length, kTol);
  }
  for (int32_t kind : {9, 10}) {
    int32_t st = -1;
    ELEM_REF d = build(3, 3016, kind, leader_desc(5, 3), st);
    ASSERT_EQ(st, 0);
    int32_t which = -1;
    double len = 0;
    dim_witlen(d, which, len, st);
    EXPECT_EQ(st, 1);
    int32_t w[4] = {}, form = 0, nread = 0;
    el_propget(d, DIMSR_WITNESS, 0, 4, 0, form, w, nread, st);
    EXPECT_NE(st, 0) << "no 107 for kind " << kind;
  }
}

// The value text: alignments, view dependence and angle by type and kind, its size from
// the settings, the value between its marks; modes 2 and 3 make none.
TEST_F(DimRecompute, ValueText) {
  struct Case {
    int32_t type, kind;
    double dy;
    int32_t valign, viewdep;
    bool rotangle;  // the angle is the model's rotation
  };
  const Case cases[] = {
      {3015, 3, 1, 5, 2, false}, {3015, 4, 1, 2, 2, false}, {3020, 3, 1, 0, 2, false},
      {3020, 5, 1, 2, 2, false}, {3016, 9, 1, 3, 0, true},  {3016, 11, 1, 3, 0, true},
      {3016, 3, 1, 2, 0, true},  {3016, 3, 0, 3, 0, true},  {3016, 3, 0.99995, 2, 0, true},
      {3022, 8, 1, 2, 0, true},  {3022, 3, 1, 3, 0, true},  {3021, 8, 1, 2, 0, true},
      {3021, 12, 1, 2, 0, true}, {3021, 9, 1, 3, 0, true},  {3021, 3, 1, 5, 2, false},
  };
  for (double rot : {0.0, kPi / 6}) {
    if (rot != 0.0) rotate(rot);
    for (const Case& c : cases) {
      const std::string what = std::to_string(c.type) + "/" + std::to_string(c.kind) + " dy " +
                               std::to_string(c.dy) + " rot " + std::to_string(rot);
      dim_initca();
      dimca.dtype = c.type;
      dimca.kind = c.kind;
      dimca.txheight = 0.25;
      const double dx = std::sqrt(std::max(0.0, 1.0 - c.dy * c.dy));
      const DIM_TXREC tr{{2.0, 1.0}, 12.5, {dx, c.dy}};
      ELEM_REF t{0, 0};
      int32_t st = -1;
      dim_mktext(tr, t, st);
      ASSERT_EQ(st, 0) << what;
      EXPECT_EQ(el_gettype(t), 1002);
      EXPECT_EQ(el_getsubtype(t), 10);
      int32_t types[2] = {}, bytes = 0;
      double pts[TXT_QPOINTS] = {};
      TXT_ATTRW a{};
      std::vector<TEXT16> text(TXT_TEXTMAX + 1);
      txt_query(4, t, types, pts, a.data(), bytes, text, st);
      ASSERT_EQ(st, 0);
      EXPECT_EQ(a[10], 2) << what;
      EXPECT_EQ(a[11], c.valign) << what;
      EXPECT_EQ(a[12], 0);
      EXPECT_EQ(a[6], c.viewdep) << what;
      int32_t want = 0;
      if (c.rotangle) {
        want = static_cast<int32_t>(std::lround(rot * 57.2957795 * 10.0));
      } else {
        dim_txtangle(c.type, c.kind, dx, c.dy, want);
        want %= 3600;
      }
      EXPECT_EQ(a[5], want) << what;
      EXPECT_NEAR(txt_real(a.data(), 0), 0.25, 1e-6);
      // Width and pitch keep the block's proportions to the height.
      EXPECT_NEAR(txt_real(a.data(), 1), 0.25 * 0.1171875 / 0.1640625, 1e-6);
      EXPECT_NEAR(txt_real(a.data(), 2), 0.25, 1e-6);
      EXPECT_NEAR(pts[0], 2.0, kTol);
      EXPECT_NEAR(pts[1], 1.0, kTol);
      // prefix, the marked value, midtext.
      TEXT16 v[DIM_TEXTLEN];
      mf_openhlr(1, 12.5, v);
      const std::u16string want_text = str(dimca.prefix) + str(v) + str(dimca.midtext);
      EXPECT_EQ(str(text.data()), want_text) << what;
      const std::u16string s = str(text.data());
      const std::size_t m1 = s.find(u'\uF701'), m2 = s.rfind(u'\uF701');
      ASSERT_NE(m1, std::u16string::npos) << what;
      EXPECT_LT(m1, m2);
    }
  }
  // A fixed text carries no value; a secondary value follows the midtext.
  dim_initca();
  dimca.dtype = 3016, dimca.kind = 3, dimca.txfixed = 1;
  ELEM_REF t{0, 0};
  int32_t st = -1;
  const DIM_TXREC tr{{0, 0}, 12.5, {0, 1}};
  dim_mktext(tr, t, st);
  ASSERT_EQ(st, 0);
  std::vector<TEXT16> text;
  ASSERT_TRUE(txt_querytext(t, text));
  EXPECT_EQ(str(text.data()), str(dimca.prefix));
  dimca.txfixed = 0, dimca.valfmt2 = 3;
  dim_mktext(tr, t, st);
  ASSERT_TRUE(txt_querytext(t, text));
  TEXT16 v1[DIM_TEXTLEN], v2[DIM_TEXTLEN];
  mf_openhlr(1, 12.5, v1);
  mf_openhlr(2, 12.5, v2);
  EXPECT_EQ(str(text.data()),
            str(dimca.prefix) + str(v1) + str(dimca.midtext) + str(v2) + str(dimca.suftext));
  dimca.kind = 8;  // an angle has no secondary value
  dim_mktext(tr, t, st);
  ASSERT_TRUE(txt_querytext(t, text));
  EXPECT_EQ(str(text.data()).find(str(v2)), std::u16string::npos);
}

// Mode 1 makes the value text and gives it the dimension's colour; modes 2 and 3 make
// none.
TEST_F(DimRecompute, TextOnlyInModeOne) {
  for (int32_t mode : {1, 2, 3}) {
    dim_initca();
    std::vector<double> desc = linear_desc();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    dimca.dir[0] = 0, dimca.dir[1] = 1;
    dimca.colour = 5;
    ELEM_REF d{0, 0};
    int32_t st = -1;
    dim_recompute(mode, 3016, 3, desc.data(), d, st);
    ASSERT_EQ(st, 0) << mode;
    const std::vector<ELEM_REF> p = parts(d);
    EXPECT_EQ(p[DIMP_TEXT].off != 0, mode == 1) << mode;
    EXPECT_EQ(el_getcolor(p[DIMP_LINE]), 5);
    if (mode == 1) {
      EXPECT_EQ(el_getcolor(p[DIMP_TEXT]), 5);
      const DIM_MEMBERS m = dim_members(d);
      ASSERT_GE(m.count, 4);
      // The components stand at the head of the member list in their order.
      EXPECT_EQ(m.slot[0], p[DIMP_LINE].off);
      EXPECT_EQ(m.slot[1], p[DIMP_WIT1].off);
      EXPECT_EQ(m.slot[2], p[DIMP_WIT2].off);
      EXPECT_EQ(m.slot[3], p[DIMP_TEXT].off);
    }
  }
}

// Bad arguments and kinds without geometry: status 9, nothing made, and an element made
// before the call and not yet accepted is still there (and still unaccepted).
TEST_F(DimRecompute, FailuresLeaveEarlierWork) {
  struct Case {
    int32_t mode, type, kind;
  };
  const Case cases[] = {{0, 3016, 3},  {4, 3016, 3},  {3, 3017, 3},  {3, 1002, 3},
                        {3, 3016, 6},  {3, 3016, 0},  {3, 3016, 14}, {3, 3016, 12}};
  for (const Case& c : cases) {
    ELEM_REF before = element(2, 0, {0, 1, 0, 0, 1});
    const LiveSet snap = live();
    int32_t st = 0;
    ELEM_REF d = build(c.mode, c.type, c.kind, linear_desc(), st);
    EXPECT_EQ(st, 9) << c.mode << " " << c.type << " " << c.kind;
    EXPECT_EQ(d.off, 0);
    EXPECT_EQ(live(), snap);
    EXPECT_TRUE(dim_made.empty());
    // Not accepted by the failed call: the abandon of the command still takes it.
    int32_t zero = 0;
    update(&zero);
    EXPECT_FALSE(el_reflive(before)) << c.mode << " " << c.type << " " << c.kind;
  }
}

// A creation failure at any step of the build removes exactly what the build made: the
// elements made before the call and not yet accepted stay, through the recompute in modes
// 3 and 1 (during a regeneration) and through dim_loaddesc.
TEST_F(DimRecompute, InjectedFailureRemovesOnlyItsOwn) {
  struct Case {
    int32_t mode, type, kind, regen;
    bool loaddesc;
  };
  const Case cases[] = {{3, 3016, 3, 0, false}, {3, 3015, 4, 0, false},  {3, 3016, 9, 0, false},
                        {3, 3015, 9, 0, false}, {3, 3021, 10, 0, false}, {1, 3016, 3, 1, false},
                        {1, 3016, 9, 1, false}, {1, 3020, 5, 1, false},  {3, 3016, 3, 0, true},
                        {3, 3022, 10, 0, true}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.mode) + " " + std::to_string(c.type) + "/" +
                             std::to_string(c.kind) + (c.loaddesc ? " loaddesc" : "");
    element(2, 0, {0, 1, 0, 0, 1});
    element(3, 0, {0, 0, 1, 0, 1});
    const bool lead = (c.type == 3016 || c.type == 3021) && c.kind >= 9;
    const std::vector<double> desc = c.kind <= 5 ? linear_desc()
                                     : lead      ? leader_desc(5, 3)
                                                 : line_desc();
    int32_t failures = 0;
    bool built = false;
    // The model size limit, set just above the model's size, refuses the first creation
    // that would pass it (status -3): each round lets the build go one step further.
    mf_ca.w[MF_CA_KINDMASK1] |= 2;
    for (int n = 0; n < 2000 && !built; ++n) {
      const LiveSet snap = live();
      int32_t st = 0;
      ELEM_REF d{0, 0};
      mf_ca.w[MF_CA_SIZELIM] = md_getsize(h) + n + 1;
      if (c.loaddesc) {
        dim_loaddesc(c.mode, c.type, c.kind, desc.data(), d, st);
      } else {
        dim_initca();
        dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
        dimca.dir[0] = 0, dimca.dir[1] = 1;
        dimca.regen = c.regen;
        dim_recompute(c.mode, c.type, c.kind, desc.data(), d, st);
      }
      mf_ca.w[MF_CA_SIZELIM] = 0x7FFFFFFF;
      if (st == 0) {
        built = true;
        EXPECT_NE(d.off, 0);
        break;
      }
      ++failures;
      EXPECT_EQ(d.off, 0) << what << " n " << n;
      EXPECT_EQ(live(), snap) << what << " failing allocation " << n << " status " << st;
      EXPECT_EQ(md_check(h), "") << what << " n " << n;
    }
    mf_ca.w[MF_CA_KINDMASK1] &= ~2;
    EXPECT_TRUE(built) << what;
    EXPECT_GT(failures, 2) << what << ": the injection reached the build";
  }
}

// dim_loaddesc builds every kind of the linear and radial families so that the fitting
// finds nothing more to change on its second call.
TEST_F(DimRecompute, LoadDescriptionIsStable) {
  for (int32_t type : kTypes) {
    for (int32_t kind : {1, 2, 3, 4, 5, 7, 9, 10}) {
      const std::string what = std::to_string(type) + "/" + std::to_string(kind);
      const bool lead = (type == 3016 || type == 3021) && kind >= 9;
      const std::vector<double> desc = kind <= 7 ? linear_desc()
                                       : lead    ? leader_desc(5, 3)
                                                 : line_desc();
      ELEM_REF d{0, 0};
      int32_t st = -1;
      dim_loaddesc(2, type, kind, desc.data(), d, st);
      ASSERT_EQ(st, 0) << what;
      ASSERT_NE(d.off, 0) << what;
      EXPECT_EQ(el_gettype(d), type);
      dim_update(0, d, st);
      EXPECT_EQ(st, 0) << what;
      const std::vector<int32_t> once = image();
      dim_update(0, d, st);
      EXPECT_EQ(image(), once) << what;
      EXPECT_EQ(md_check(h), "") << what;
    }
  }
}

// Mode 1 regenerates with the text, fits the dimension and fixes the text where the
// compatibility answers ask for it.
TEST_F(DimRecompute, RegenerationEnds) {
  dim_initca();
  std::vector<double> desc = linear_desc();
  dimca.pos[0] = 5, dimca.pos[1] = 3;
  dimca.dir[0] = 0, dimca.dir[1] = 1;
  dimca.regen = 1;
  dimca.valfmt2 = 3, dimca.tolfmt2 = 2;  // a secondary value with upper and lower tolerance
  ELEM_REF d{0, 0};
  int32_t st = -1;
  dim_recompute(1, 3016, 3, desc.data(), d, st);
  ASSERT_EQ(st, 0);
  int32_t f[5] = {};
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(f[4], 1) << "the primary format words are marked fixed";
  EXPECT_EQ(dimca.txfixed, 1);
  // The value text lost its marks and the measured value is stored negated.
  const std::vector<ELEM_REF> p = parts(d);
  std::vector<TEXT16> text;
  ASSERT_TRUE(txt_querytext(p[DIMP_TEXT], text));
  EXPECT_EQ(str(text.data()).find(u'\uF701'), std::u16string::npos);
  double v = 0;
  int32_t form = 0, nread = 0;
  el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, nread, st);
  EXPECT_EQ(v, -10.0);

  // Without a secondary value and with the compatibility answer unset, nothing is fixed.
  dim_initca();
  dimca.pos[0] = 5, dimca.pos[1] = 3;
  dimca.dir[0] = 0, dimca.dir[1] = 1;
  dimca.regen = 1, dimca.tolfmt1 = 2;
  dim_recompute(1, 3016, 3, desc.data(), d, st);
  ASSERT_EQ(st, 0);
  dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
  EXPECT_EQ(f[4], 0);
}

// dim_textfix: 127 goes, the marks go in pairs, the value is stored negated; a text fixed
// already (8) or fixed by hand (7) and an unpaired mark (9) change nothing.
TEST_F(DimRecompute, TextFix) {
  auto make = [&]() {
    dim_initca();
    std::vector<double> desc = linear_desc();
    dimca.pos[0] = 5, dimca.pos[1] = 3;
    dimca.dir[0] = 0, dimca.dir[1] = 1;
    dimca.regen = 1;
    ELEM_REF d{0, 0};
    int32_t st = -1;
    dim_recompute(1, 3016, 3, desc.data(), d, st);
    EXPECT_EQ(st, 0);
    const int32_t w = 7;
    el_putsub(d, DIMSR_FIXED, 0, 3, 1, &w, st);
    EXPECT_EQ(st, 0);
    return d;
  };
  std::vector<TEXT16> work(TXT_TEXTMAX + 1);
  ELEM_REF d = make();
  std::vector<TEXT16> before;
  ASSERT_TRUE(txt_querytext(parts(d)[DIMP_TEXT], before));
  std::u16string want = str(before.data());
  std::erase(want, u'\uF701');
  int32_t st = -1;
  dim_textfix(d, work.data(), st);
  EXPECT_EQ(st, 0);
  std::vector<TEXT16> after;
  ASSERT_TRUE(txt_querytext(parts(d)[DIMP_TEXT], after));
  EXPECT_EQ(str(after.data()), want);
  int32_t form = 0, count = 0, fs = 0;
  EXPECT_EQ(el_findsub(d, DIMSR_FIXED, -1, form, count, fs, st), 0);
  double v = 0;
  int32_t nread = 0;
  el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, nread, st);
  EXPECT_EQ(v, -10.0);

  for (int32_t fixed : {1, 2}) {
    d = make();
    int32_t f[5] = {};
    dim_getrelw(d, 0, f[0], f[1], f[2], f[3], f[4], st);
    dim_setrelw(d, 0, f[0], f[1], f[2], f[3], fixed, st);
    ASSERT_TRUE(txt_querytext(parts(d)[DIMP_TEXT], before));
    dim_textfix(d, work.data(), st);
    EXPECT_EQ(st, fixed == 1 ? 8 : 7);
    ASSERT_TRUE(txt_querytext(parts(d)[DIMP_TEXT], after));
    EXPECT_EQ(str(after.data()), str(before.data()));
  }

  // One mark only.
  d = make();
  const ELEM_REF t = parts(d)[DIMP_TEXT];
  std::vector<TEXT16> one{TEXT16::of(u'1'), TEXT16::of(0xF701), TEXT16::of(u'2'), TX_END};
  const int32_t types[2] = {1002, 10};
  txt_modtxent(3, t, types, nullptr, nullptr, 0, one.data(), st);
  ASSERT_EQ(st, 0);
  dim_textfix(d, work.data(), st);
  EXPECT_EQ(st, 9);
  ASSERT_TRUE(txt_querytext(t, after));
  EXPECT_EQ(str(after.data()), u"1\uF7012");
  el_propget_v(d, DIMSR_VALUE, 0, 2, 0, form, &v, nread, st);
  EXPECT_EQ(v, 10.0);
}

// The measured points along the dimension line.
TEST_F(DimRecompute, DirPoints) {
  const ELEM_REF line = segment(0, 0, 5, 0);
  const ELEM_REF circle = element(3, 0, {3, 1, 2, 0, 2 * kPi});
  const ELEM_REF below = element(3, 0, {3, -1, 2, 0, 2 * kPi});
  const ELEM_REF point = element(1, 0, {9, 4});
  const ELEM_REF left = element(1, 0, {-4, 4});
  const ELEM_REF none{h, 0};
  struct Case {
    ELEM_REF e1, e2;
    int32_t c1, c2;
    int32_t status;
    double p1[2], p2[2], dist;
  };
  const Case cases[] = {
      {line, none, 0, 0, 0, {0, 0}, {5, 0}, 5},
      {circle, none, 0, 0, 0, {1, 1}, {5, 1}, 4},
      {line, none, 1, 2, 0, {0, 0}, {5, 0}, 5},
      {line, none, 2, 1, 0, {5, 0}, {0, 0}, 5},
      {circle, point, 1, 0, 0, {5, 1}, {9, 4}, 4},  // the extreme point on the point's side
      {circle, point, 2, 0, 0, {1, 1}, {9, 4}, 8},  // the opposite one
      {circle, left, 1, 0, 0, {1, 1}, {-4, 4}, 5},
      {circle, point, 3, 0, 0, {3, 1}, {9, 4}, 6},
      {circle, point, 4, 0, 0, {1, 1}, {9, 4}, 8},
      {circle, point, 5, 0, 0, {5, 1}, {9, 4}, 4},
      {below, point, 4, 0, 0, {5, -1}, {9, 4}, 4},  // across negative: r' = -r
      {below, point, 5, 0, 0, {1, -1}, {9, 4}, 8},
      {point, line, 0, 2, 0, {9, 4}, {5, 0}, 4},
      {point, none, 1, 1, 2, {}, {}, 0},  // a point takes code 0 only
      {line, point, 3, 0, 2, {}, {}, 0},  // a line takes 1 and 2 only
      {circle, point, 6, 0, 2, {}, {}, 0},
      {point, none, 0, 0, 2, {}, {}, 0},  // code 0 on a point alone
  };
  const double n[2] = {0, 1};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    double p1[2] = {-99, -99}, p2[2] = {-99, -99}, dist = -1;
    int32_t st = -1;
    dim_dirpts(c.e1, c.e2, c.c1, c.c2, n, p1, p2, dist, st);
    EXPECT_EQ(st, c.status) << i;
    if (c.status != 0) continue;
    EXPECT_NEAR(p1[0], c.p1[0], kTol) << i;
    EXPECT_NEAR(p1[1], c.p1[1], kTol) << i;
    EXPECT_NEAR(p2[0], c.p2[0], kTol) << i;
    EXPECT_NEAR(p2[1], c.p2[1], kTol) << i;
    EXPECT_NEAR(dist, c.dist, kTol) << i;
  }
  // A slanted normal: the circle's points lie along the line's direction.
  const double sn[2] = {-std::sqrt(0.5), std::sqrt(0.5)};
  double p1[2], p2[2], dist = 0;
  int32_t st = -1;
  dim_dirpts(circle, none, 0, 0, sn, p1, p2, dist, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(dist, 4.0, kTol);
  EXPECT_NEAR(std::hypot(p1[0] - 3, p1[1] - 1), 2.0, kTol);
  EXPECT_NEAR(sn[0] * (p2[0] - p1[0]) + sn[1] * (p2[1] - p1[1]), 0.0, kTol);
}

TEST_F(DimRecompute, AngleEnds) {
  const ELEM_REF line = element(2, 0, {0, 1, 0, 1, 5});
  const double vertex[2] = {0, 0}, loc[2] = {3, 3};
  double end[2], a = 0, a2 = 0;
  dim_angleend(line, 2, loc, vertex, end, a, a2);
  EXPECT_NEAR(end[0], 5, kTol);
  EXPECT_NEAR(end[1], 0, kTol);
  EXPECT_NEAR(a, 0, 1e-12);
  EXPECT_NEAR(a2, 0, 1e-12);
  dim_angleend(line, 1, loc, vertex, end, a, a2);
  EXPECT_NEAR(end[0], 1, kTol);
  EXPECT_NEAR(a, kPi, 1e-12);
  EXPECT_NEAR(a2, kPi, 1e-12);
  // A location nearer the vertex than the first end on side 2: the first end is taken and
  // the second angle turns half round.
  const ELEM_REF far = element(2, 0, {0, 1, 0, 4, 9});
  const double nearloc[2] = {0.5, 0.5};
  dim_angleend(far, 2, nearloc, vertex, end, a, a2);
  EXPECT_NEAR(end[0], 4, kTol);
  EXPECT_NEAR(a, 0, 1e-12);
  EXPECT_NEAR(a2, kPi, 1e-12);
  // And on side 1 with the second end nearer R.
  const ELEM_REF neg = element(2, 0, {0, 1, 0, -9, -4});
  dim_angleend(neg, 1, nearloc, vertex, end, a, a2);
  EXPECT_NEAR(end[0], -4, kTol);
  EXPECT_NEAR(a, kPi, 1e-12);
  EXPECT_NEAR(a2, 2 * kPi, 1e-12);
}

// Half the value text's length: from the box of the text the recompute would make; the
// framed-value correction for 3016; nothing left behind.
TEST_F(DimRecompute, HalfText) {
  for (int32_t tolfmt : {0, 3}) {
    for (int32_t type : {3016, 3015}) {
      dim_initca();
      dimca.dtype = type, dimca.kind = 9, dimca.tolfmt1 = tolfmt;
      const LiveSet snap = live();
      dim_made.clear();
      double half = -1;
      int32_t st = -1;
      dim_halftext(12.5, half, st);
      EXPECT_EQ(st, 0);
      EXPECT_EQ(live(), snap) << "the temporary text is gone";
      EXPECT_TRUE(dim_made.empty());
      // The same text made here and measured.
      ELEM_REF t{0, 0};
      const DIM_TXREC tr{{0, 0}, 12.5, {1, 0}};
      dim_mktext(tr, t, st);
      ASSERT_EQ(st, 0);
      double c[8];
      txt_boxpts(t, c);
      double want = std::hypot(c[2] - c[0], c[3] - c[1]) / 2;
      if (tolfmt == 3 && type == 3016) {
        TXT_ATTRW a{};
        int32_t types[2], bytes = 0;
        double pts[TXT_QPOINTS];
        std::vector<TEXT16> text(TXT_TEXTMAX + 1);
        txt_query(0, t, types, pts, a.data(), bytes, text, st);
        want = want - txt_real(a.data(), 1) + static_cast<double>(0.004f);
      }
      EXPECT_GT(want, 0.0);
      EXPECT_NEAR(half, want, 1e-9) << type << " " << tolfmt;
      el_delete(t, st);
    }
  }
}
