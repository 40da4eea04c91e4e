// Dimension transformation: kinds re-classified by the turned dimension line, the text and
// leader moved on their own, stored sizes scaled, leaders split, datums and opening modes.
#include "regen/xfdim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "annotation/dimelem.h"
#include "annotation/dimbuild.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "datatran/import/dtrotview.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "regen/elxform.h"
#include "annotation/dimca.h"
#include "annotation/dimrecomp.h"
#include "base/units.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

class XfDim : public DimModel {
 protected:
  static std::array<double, 5> turn(double deg, double k = 1, double x = 0, double y = 0) {
    return {x, y, std::cos(deg * kDeg), std::sin(deg * kDeg), k};
  }
  std::vector<double> vals(const ELEM_REF& e) {
    int32_t n = 0;
    el_datcount(2, e, n);
    std::vector<double> v(static_cast<std::size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
  ELEM_REF dimtext(double x, double y) {
    ELEM_REF t = newtext("12", x, y);
    el_setsubtype(10, t);
    return t;
  }
  static constexpr double kIdent[5] = {0, 0, 1, 0, 1};
};

TEST_F(XfDim, LinearKindFollowsTheTurnedLine) {
  struct Case {
    double deg;
    int32_t kind;
  } cases[] = {{0, 1}, {30, 3}, {90, 2}, {180, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    const ELEM_REF line = element(2, 1, {0, 1, 2, 0, 5});
    const ELEM_REF d = dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{line});
    int32_t mode = 1, st = 9;
    const auto to = turn(c.deg);
    xf_dim(mode, kIdent, to.data(), d, st);
    EXPECT_EQ(el_getsubtype(d), c.kind);
  }
}

// A radius dimension with its shoulder (part 7): the text and leader keep their own
// orientation and are only moved; the dimension line turns.
TEST_F(XfDim, TextAndLeaderMoveOnTheirOwn) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF lead = element(2, 5, {0, 1, 1, 2, 4});  // from (2, 1) to (4, 1)
  const ELEM_REF shoulder = element(2, 4, {0, 1, 1, 4, 5});
  const ELEM_REF text = dimtext(4, 1);
  const ELEM_REF d =
      dimension(3016, DIMK_RADIUS, std::vector<ELEM_REF>{line, lead, shoulder, text});
  const ELEM_REF line2 = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF lead2 = element(2, 5, {0, 1, 1, 2, 4});
  const ELEM_REF full = dimension(3016, DIMK_RADIUS, std::vector<ELEM_REF>{line2, lead2});
  const auto to = turn(90, 1, 10, 0);
  int32_t mode = 1, st = 0;
  xf_dim(mode, kIdent, to.data(), d, st);
  xf_dim(mode, kIdent, to.data(), full, st);
  EXPECT_NEAR(vals(line)[0], -1, 1e-12) << "the dimension line turns";
  EXPECT_NEAR(vals(lead)[0], 0, 1e-12) << "the leader keeps its direction";
  EXPECT_NEAR(vals(lead)[1], 1, 1e-12);
  // Its first end point goes where the turn takes it: (2, 1) -> (10 - 1, 2).
  double a[3], b[3], t1[3], t2[3];
  el_geom(lead, a, b, t1, t2, st);
  EXPECT_NEAR(a[0], 9, 1e-9);
  EXPECT_NEAR(a[1], 2, 1e-9);
  // Its second end went to (11, 2); the fit that follows ends the leader at the text box.
  EXPECT_GT(b[0], a[0]);
  EXPECT_LE(b[0], 11 + 1e-9);
  // Without a shoulder the whole dimension turns.
  EXPECT_NEAR(std::fabs(vals(lead2)[0]), 1, 1e-12);
}

TEST_F(XfDim, ScaleDoublesTheWitnessLengthAndSizes) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF arrow = element(12, 6, {1, 0, 1, 0.5, 0.25});
  const ELEM_REF d = dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{line, arrow});
  int32_t w[4] = {1, 0, 0, 0}, st = 0;
  const double len = -1.5;
  std::memcpy(&w[2], &len, 8);
  el_putsub(d, DIMSR_WITNESS, 0, 0, 4, w, st);
  ASSERT_EQ(st, 0);
  const auto to = turn(0, 2);
  int32_t mode = 1;
  xf_dim(mode, kIdent, to.data(), d, st);
  EXPECT_EQ(st, 0);
  int32_t form = 0, got[4] = {}, n = 0;
  el_propget(d, DIMSR_WITNESS, 0, 4, 0, form, got, n, st);
  double l2 = 0;
  std::memcpy(&l2, &got[2], 8);
  EXPECT_DOUBLE_EQ(l2, -3.0);
  EXPECT_EQ(got[0], 1);
  EXPECT_DOUBLE_EQ(vals(arrow)[4], 0.5) << "the size in slot 4";
  EXPECT_DOUBLE_EQ(vals(arrow)[0], 1.0) << "a 12/6 member is not moved";
}

TEST_F(XfDim, WithoutWitnessRecordTheStatusIsThatOfTheLookUp) {
  const ELEM_REF d =
      dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{element(2, 1, {0, 1, 0, 0, 5})});
  const auto to = turn(0, 2);
  int32_t mode = 1, st = 0;
  xf_dim(mode, kIdent, to.data(), d, st);
  EXPECT_EQ(st, 1);
}

TEST_F(XfDim, RadiusLeaderThatStopsBeingHorizontalIsSplit) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF lead = element(2, 5, {0, 1, 1, 2, 4});
  const ELEM_REF text = dimtext(4, 1);
  const ELEM_REF d = dimension(3016, DIMK_RADIUS, std::vector<ELEM_REF>{line, lead, text});
  const auto to = turn(30);
  int32_t mode = 1, st = 9;
  xf_dim(mode, kIdent, to.data(), d, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(lead), 4) << "the old leader is the shoulder now";
  const std::vector<int32_t> s = slots(d);
  ASSERT_EQ(s.size(), 4u);
  const ELEM_REF nl{d.hdl, s[0]};
  EXPECT_EQ(el_gettype(nl), 2);
  EXPECT_EQ(el_getsubtype(nl), 5);
  double tp[2] = {4, 1};
  xf_pt2to2(kIdent, to.data(), tp);
  const std::vector<double> v = vals(nl);
  EXPECT_NEAR(v[0], 0, 1e-12);
  EXPECT_NEAR(v[1], 1, 1e-12);
  EXPECT_NEAR(v[2], tp[1], 1e-5);
  EXPECT_NEAR(v[3], tp[0], 1e-5);
  EXPECT_NEAR(v[4], tp[0], 1e-5);
}

TEST_F(XfDim, DatumWithItsMeasuredElementsIsLeftAlone) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF d = dimension(3015, DIMK_HDATUM, std::vector<ELEM_REF>{line});
  int32_t w[2] = {0, 0}, st = 0;
  el_putsub(d, DIMSR_VSET, DIMSR_VS_MEASURED, 0, 2, w, st);
  ASSERT_EQ(st, 0);
  const std::vector<double> before = vals(line);
  const auto to = turn(30, 2, 5, 5);
  int32_t mode = 1;
  st = 9;
  xf_dim(mode, kIdent, to.data(), d, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vals(line), before);
}

TEST_F(XfDim, OpeningModeSkipsConicSizes) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF c5 = element(12, 5, {1, 0, 1, 0.5, 0.25});
  const ELEM_REF c6 = element(12, 6, {1, 0, 1, 0.5, 0.25});
  const ELEM_REF d = dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{line, c5, c6});
  const auto to = turn(0, 2, 3, 0);
  int32_t mode = -2, st = 0;
  xf_dim(mode, kIdent, to.data(), d, st);
  EXPECT_EQ(mode, 2);
  EXPECT_DOUBLE_EQ(vals(c5)[4], 0.25);
  EXPECT_DOUBLE_EQ(vals(c6)[4], 0.25);
  EXPECT_NEAR(vals(line)[2], 0.0, 1e-12);
  int32_t m1 = 1;
  xf_dim(m1, kIdent, to.data(), d, st);
  EXPECT_DOUBLE_EQ(vals(c5)[4], 0.5) << "a placement move scales them";
}

TEST_F(XfDim, ElementTransformationAndSecondName) {
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF d = dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{line});
  const auto to = turn(90);
  el_xform(kIdent, to.data(), d);
  EXPECT_EQ(el_getsubtype(d), DIMK_VERT);
  int32_t st = 9;
  const auto back = turn(0);
  pa_regen(1, to.data(), back.data(), d, st);
  EXPECT_EQ(el_getsubtype(d), DIMK_HORZ);
}

// Spline dimensions built as the regeneration builds them, on a conic piece of a straight
// composite curve, with their value texts.
class XfSpline : public XfDim {
 protected:
  LangInstall inst;
  void SetUp() override {
    kernel32_set_locale(1252, "English");
    XfDim::SetUp();
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    cs_txtcodes();
    drwunits.upi = 1.0;
  }
  ELEM_REF spline(bool shoulder) {
    const ELEM_REF owner = straight_curve();
    const ELEM_REF piece = element(12, 5, {2.0, 0.5, 6.0, 0.5, 0.0});
    int32_t st = -1;
    el_insrels(owner, 1, 100000, &piece, st);
    EXPECT_EQ(st, 0);
    double desc[DIM_DESCLEN] = {4, 3, 4, 1.5, 0, 5.5, 0, 0, 0, 0, 0, 0};
    std::memcpy(&desc[7], &piece, sizeof piece);
    dimca.dtype = 3015, dimca.kind = DIMK_SPLINE;
    dim_initca();
    dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
    dimca.regen = 1;
    ELEM_REF d{0, 0};
    dim_recompute(1, 3015, DIMK_SPLINE, desc, d, st);
    dimca.regen = 0;
    EXPECT_EQ(st, 0);
    if (shoulder) {
      const ELEM_REF s = element(2, 4, {0, 1, 1, 2, 3});
      el_insrels(d, 1, 10000, &s, st);
      EXPECT_EQ(st, 0);
    }
    return d;
  }
  // Words 6 and 7 (angle, placement mode) of d's value text, and setting them.
  static std::array<int32_t, 2> textwords(const ELEM_REF& d) {
    ELEM_REF p[DIMP_COUNT];
    int32_t st = 0, types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
    el_dimparts(d, p, st);
    txt_query(2, p[DIMP_TEXT], types, nullptr, at, bytes, {}, st);
    EXPECT_EQ(st, 0);
    return {at[5], at[6]};
  }
  static void set_textwords(const ELEM_REF& d, int32_t angle, int32_t mode) {
    ELEM_REF p[DIMP_COUNT];
    int32_t st = 0, types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
    el_dimparts(d, p, st);
    txt_query(2, p[DIMP_TEXT], types, nullptr, at, bytes, {}, st);
    at[5] = angle;
    at[6] = mode;
    txt_modtxent(2, p[DIMP_TEXT], types, nullptr, at, 0, nullptr, st);
    ASSERT_EQ(st, 0);
  }
  // The dimension curve of d (part 1).
  static ELEM_REF curve(const ELEM_REF& d) {
    ELEM_REF p[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(d, p, st);
    return p[DIMP_LINE];
  }
};

// A spline dimension is rebuilt at its moved text unless the call opens a model: through
// the rebuild at the text point while it has no shoulder, through the refit to its model's
// rotation with one (which rebuilds it as well). A rebuilt dimension keeps its element and
// has a new dimension curve.
TEST_F(XfSpline, SplineDimensionIsRebuiltOrRefitted) {
  struct Case {
    int32_t mode;
    bool shoulder;
    bool rebuilt;
    int32_t refits;
  } cases[] = {{1, false, true, 0}, {1, true, true, 1}, {-2, false, false, 0}, {-2, true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " shoulder " << c.shoulder);
    const ELEM_REF d = spline(c.shoulder);
    const ELEM_REF old = curve(d);
    ASSERT_NE(old.off, 0);
    int32_t mode = c.mode, st = 9;
    // The text starts at 45 degrees in placement mode 0: the re-orientation gives a text of
    // type 3015 placement mode 2 and its reading angle, a plain rebuild leaves mode 0.
    set_textwords(d, 450, 0);
    xf_dim(mode, kIdent, kIdent, d, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(el_reflive(d));
    EXPECT_EQ(el_reflive(old), !c.rebuilt) << "the old dimension curve";
    EXPECT_NE(curve(d).off, 0);
    ELEM_REF rel{0, 0};
    el_getrels(curve(d), 1, 0, &rel);
    EXPECT_TRUE(rel.off != 0 && el_reflive(rel) && el_gettype(rel) == 3011);
    EXPECT_EQ(md_check(h), "");
    const auto w = textwords(d);
    EXPECT_EQ(w[1], c.refits != 0 ? 2 : 0) << "placement mode";
    if (c.mode == -2) {
      EXPECT_EQ(w[0], 450) << "an opening conversion touches nothing";
    }
  }
  // No other kind is rebuilt.
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  const ELEM_REF d =
      dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{line, dimtext(2, 1)});
  int32_t mode = 1, st = 0;
  const auto to = turn(30);
  xf_dim(mode, kIdent, to.data(), d, st);
  EXPECT_TRUE(el_reflive(line));
}

// The display state the spline dimension had before its rebuild goes to it and all its
// members afterwards.
TEST_F(XfSpline, SplineRebuildGivesTheDisplayStateBack) {
  for (const bool shoulder : {false, true}) {
    SCOPED_TRACE(shoulder);
    const ELEM_REF d = spline(shoulder);
    el_setattrs_tree(2, d);
    int32_t mode = 1, st = 9;
    xf_dim(mode, kIdent, kIdent, d, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getdisp(d), 2);
    const std::vector<int32_t> s = slots(d);
    for (int32_t o : s) {
      if (o == 0) continue;
      EXPECT_EQ(el_getdisp(ELEM_REF{h, o}), 2) << o;
    }
  }
}

// The refit: a dimension without a text, or no dimension, reports failure; a spline
// dimension with its text is rebuilt.
TEST_F(XfSpline, RefitNeedsADimensionWithItsText) {
  int32_t st = 0;
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  dt_settrans(line, 0.0, 0.0, st);
  EXPECT_EQ(st, 1);
  const ELEM_REF bare =
      dimension(3015, DIMK_SPLINE, std::vector<ELEM_REF>{element(2, 1, {0, 1, 0, 0, 5})});
  dt_settrans(bare, 0.0, 0.0, st);
  EXPECT_EQ(st, 1);
  const ELEM_REF d = spline(false);
  const ELEM_REF old = curve(d);
  dt_settrans(d, 0.0, 0.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(el_reflive(old));
  EXPECT_NE(curve(d).off, 0);
}

}  // namespace
