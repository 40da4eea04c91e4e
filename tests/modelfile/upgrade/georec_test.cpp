// The dimension geometry record by kind: points, angles, radii and the extension, the
// witness line made for an Angle dimension that has only one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/dimelem.h"
#include "base/blkall.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/propblk.h"
#include "modelfile/text/mftxtbox.h"
#include "modelfile/upgrade/mfupgdim.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

class GeoRec : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  ELEM_REF dim(int32_t type, int32_t kind) { return tm_newelem(h, type, kind, 2); }
  // A part of the dimension: owned by it, with five 8-byte values.
  ELEM_REF part(const ELEM_REF& d, int32_t type, int32_t sub, std::vector<double> v) {
    ELEM_REF p = tm_newelem(h, type, sub, 5, true);
    v.resize(5, 0.0);
    el_putdbls(p, 5, 0, v.data());
    int32_t st = 0;
    el_insrels(d, 1, -1, &p, st);
    EXPECT_EQ(st, 0);
    return p;
  }
  void value(const ELEM_REF& d, double v) {
    int32_t w[2];
    std::memcpy(w, &v, 8);
    int32_t st = 0;
    el_putsub(d, 100, 0, 6, 2, w, st);
    ASSERT_EQ(st, 0);
  }
  void centre(const ELEM_REF& d, double x, double y) {
    const double c[2] = {x, y};
    int32_t w[4];
    std::memcpy(w, c, 16);
    int32_t st = 0;
    el_putsub(d, 103, 0, 6, 4, w, st);
    ASSERT_EQ(st, 0);
  }
  int32_t h = 0;
};

std::vector<double> rec_of(const ELEM_REF& d, int32_t& type, int32_t& kind) {
  std::vector<double> r(11, -7.0);
  dim_georec(d, type, kind, r.data());
  return r;
}

}  // namespace

TEST_F(GeoRec, NoDimensionLeavesTheRecord) {
  ELEM_REF t = tm_newelem(h, 1002, 0, 12);
  int32_t type = 0, kind = 0;
  std::vector<double> r = rec_of(t, type, kind);
  EXPECT_EQ(type, 1002);
  EXPECT_EQ(kind, 100000);
  for (double x : r) EXPECT_EQ(x, -7.0);
}

TEST_F(GeoRec, RadiusAndDiameterOfType3016) {
  struct Row {
    int32_t kind;
    double V, R;
  } rows[] = {{9, 2.0, 2.0}, {10, 2.0, 1.0}, {9, -3.0, 3.0}, {10, -3.0, 1.5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind * 100 + row.V);
    ELEM_REF d = dim(3016, row.kind);
    value(d, row.V);
    centre(d, 1.0, 2.0);
    part(d, 2, 1, {0.0, 1.0, 2.0, 1.0, 5.0});
    int32_t type = 0, kind = 0;
    std::vector<double> r = rec_of(d, type, kind);
    EXPECT_EQ(type, 3016);
    EXPECT_EQ(kind, row.kind);
    EXPECT_EQ(r[2], row.V);
    EXPECT_EQ(r[5], 1.0);  // the centre
    EXPECT_EQ(r[6], 2.0);
    EXPECT_DOUBLE_EQ(r[7], row.R);
    // Without part 8 the extension is the parameter in model units.
    EXPECT_DOUBLE_EQ(r[8], 0.5 * curupi());
    EXPECT_EQ(r[0], 0.0);  // no text part
    EXPECT_EQ(r[1], 0.0);
    if (row.kind == 9) {
      EXPECT_EQ(r[3], 0.0);  // part 1 is there: no flag
    }
  }
}

// A radius dimension with a shoulder (part 8): H is half the length of its text's box,
// the x difference of the box's first two corners, and the extension takes it off.
TEST_F(GeoRec, RadiusShoulderTakesHalfTheTextBox) {
  double H0 = 0.0;
  for (int32_t deg : {0, 30}) {
    SCOPED_TRACE(deg);
    ELEM_REF d = dim(3016, 9);
    value(d, 2.0);
    centre(d, 1.0, 2.0);
    part(d, 2, 1, {0.0, 1.0, 2.0, 1.0, 5.0});
    part(d, 2, 5, {0.0, 1.0, 0.0, -5.0, -1.0});  // s1 -5, s2 -1
    // The dimension's text: height 2, width 1.5, pitch 1.8, line pitch 3, turned by deg.
    std::vector<TEXT16> units;
    for (char16_t c : std::u16string(u"R12.5")) units.push_back(TEXT16::of(c));
    std::vector<int32_t> w(9 + 3, 0);
    w[0] = word_fromflt(2.0f);
    w[1] = static_cast<int32_t>(static_cast<uint32_t>(deg * 10) << 16);
    w[2] = word_fromflt(0.5f);
    w[3] = word_fromflt(3.0f);
    w[4] = word_fromflt(1.5f);
    w[6] = word_fromflt(1.8f);
    w[7] = word_fromflt(3.0f);
    std::memcpy(w.data() + 9, units.data(), sizeof(TEXT16) * units.size());
    ELEM_REF t = tm_newelem(h, 1002, 10, static_cast<int32_t>(w.size()));
    el_putwords(t, static_cast<int32_t>(w.size()), 0, w.data());
    int32_t ist = 0;
    el_insrels(d, 1, -1, &t, ist);
    EXPECT_EQ(ist, 0);
    int32_t type = 0, kind = 0;
    std::vector<double> r = rec_of(d, type, kind);
    const double H = r[4];
    if (deg == 0) {
      H0 = H;
      EXPECT_GT(H, 0.5 * 5 * 1.5) << "half of five characters at least";
      double c[8];
      txt_boxcorners(t, c);
      EXPECT_DOUBLE_EQ(H, 0.5 * (c[2] - c[0]));
    } else {
      EXPECT_NEAR(H, H0 * std::cos(M_PI / 6), 1e-5) << "the x difference of a turned box";
    }
    // The text point (0.5, 3): t_X = 0.5 lies above s2, so E = t_X - s1 - H.
    EXPECT_EQ(r[0], 0.5);
    EXPECT_EQ(r[1], 3.0);
    EXPECT_NEAR(r[8], 5.5 - H, 1e-12);
    // Tolerance form 3 takes the text's width A off H and adds it to E.
    const int32_t w102[2] = {0, 3 << 16};
    int32_t st = 0;
    el_putsub(d, 102, 0, 3, 2, w102, st);
    ASSERT_EQ(st, 0);
    r = rec_of(d, type, kind);
    const double off = static_cast<double>(0.004f) * curupi();
    EXPECT_NEAR(r[4], H - 1.5 + off, 1e-12);
    EXPECT_NEAR(r[8], 5.5 - H + 1.5 - off, 1e-12);
  }
}

// The extension parameter is the current drawing parameter D14 (0.5 inch at start), in
// model units; dminit gives it its default back.
TEST_F(GeoRec, ExtensionParameterIsTheDrawingParameterD14) {
  EXPECT_EQ(dm_cur.d[DM_DEXTPARM - 1], 0.5);
  const struct {
    double d14;
    bool reset;
    double want;
  } rows[] = {{2.0, false, 2.0}, {2.0, true, 0.5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reset);
    dm_cur.d[DM_DEXTPARM - 1] = row.d14;
    if (row.reset) {
      int32_t mode = 3, index = DM_DEXTPARM;
      dminit(&mode, &index);
    }
    ELEM_REF d = dim(3016, 10);
    value(d, 2.0);
    centre(d, 1.0, 2.0);
    part(d, 2, 1, {0.0, 1.0, 2.0, 1.0, 5.0});
    int32_t type = 0, kind = 0;
    std::vector<double> r = rec_of(d, type, kind);
    EXPECT_DOUBLE_EQ(r[8], row.want * curupi());
  }
}

TEST_F(GeoRec, AngleEndPassesTheStart) {
  struct Row {
    double a1, a2, want;
  } rows[] = {{6.1, 0.2, 0.2 + kTwoPi}, {0.2, 1.0, 1.0}, {1.0, 1.0, 1.0 + kTwoPi}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.a1);
    ELEM_REF d = dim(3016, 8);
    part(d, 3, 3, {0.0, 0.0, 1.0, row.a1, row.a2});
    part(d, 2, 2, {0.0, 1.0, 0.0, 0.0, 1.0});
    part(d, 2, 3, {1.0, 0.0, 0.0, 0.0, 1.0});
    int32_t type = 0, kind = 0;
    std::vector<double> r = rec_of(d, type, kind);
    EXPECT_EQ(r[7], row.a1);
    EXPECT_DOUBLE_EQ(r[8], row.want);
    // Witness directions: (n_y, -n_x) of each.
    EXPECT_DOUBLE_EQ(r[9], std::atan2(0.0, 1.0));
    EXPECT_DOUBLE_EQ(r[10], std::atan2(-1.0, 0.0));
  }
}

TEST_F(GeoRec, AngleWithOneWitnessLineGainsTheOtherOnce) {
  ELEM_REF d = dim(3016, 8);
  part(d, 3, 3, {0.0, 0.0, 1.0, 0.5, 1.5});
  ELEM_REF w2 = part(d, 2, 3, {0.6, 0.8, 2.0, -1.0, 3.0});
  int32_t type = 0, kind = 0;
  std::vector<double> r = rec_of(d, type, kind);
  ELEM_REF parts[8];
  int32_t st = 0;
  el_dimparts(d, parts, st);
  ASSERT_NE(parts[3].off, 0);
  EXPECT_EQ(parts[4].off, w2.off);
  EXPECT_EQ(el_getsubtype(parts[3]), 2);
  double v[5];
  el_getdbls(parts[3], 5, 0, v);
  EXPECT_EQ(std::vector<double>(v, v + 5), (std::vector<double>{0.6, 0.8, 2.0, -1.0, 3.0}));
  // The copy is the first entry of the relation list.
  ELEM_REF first{0, 0};
  el_getrefs(d, 1, 0, &first);
  EXPECT_EQ(first.off, parts[3].off);
  EXPECT_EQ(md_check(h), "");
  int32_t n = 0;
  el_relcount(d, n);
  // Reading it again creates nothing.
  const int32_t used = md_recptr(h)[MR_ELEMEND];
  rec_of(d, type, kind);
  EXPECT_EQ(md_recptr(h)[MR_ELEMEND], used);
  int32_t n2 = 0;
  el_relcount(d, n2);
  EXPECT_EQ(n2, n);
  // Both witness points are the start points of their lines.
  EXPECT_DOUBLE_EQ(r[3], 0.6 * 2.0 + 0.8 * -1.0);
  EXPECT_DOUBLE_EQ(r[4], 0.8 * 2.0 - 0.6 * -1.0);
  EXPECT_DOUBLE_EQ(r[5], r[3]);
  EXPECT_DOUBLE_EQ(r[6], r[4]);
}

TEST_F(GeoRec, AngleWithoutWitnessLinesMakesNone) {
  ELEM_REF d = dim(3016, 8);
  part(d, 3, 3, {0.0, 0.0, 1.0, 0.5, 1.5});
  const int32_t used = md_recptr(h)[MR_ELEMEND];
  int32_t type = 0, kind = 0;
  std::vector<double> r = rec_of(d, type, kind);
  EXPECT_EQ(md_recptr(h)[MR_ELEMEND], used);
  EXPECT_EQ(r[3], -7.0);  // nothing to read: the caller's words stay
  EXPECT_EQ(r[9], -7.0);
  EXPECT_EQ(r[7], 0.5);
}

TEST_F(GeoRec, LinearKindsTakeTheWitnessStarts) {
  ELEM_REF d = dim(3015, 1);
  part(d, 2, 1, {0.0, 1.0, 4.0, 0.0, 10.0});
  part(d, 2, 2, {1.0, 0.0, 1.0, 2.0, 4.0});
  part(d, 2, 3, {1.0, 0.0, 9.0, 2.0, 4.0});
  int32_t type = 0, kind = 0;
  std::vector<double> r = rec_of(d, type, kind);
  EXPECT_EQ(r[3], 1.0);  // (c n_x + t1 n_y, c n_y - t1 n_x)
  EXPECT_EQ(r[4], -2.0);
  EXPECT_EQ(r[5], 9.0);
  EXPECT_EQ(r[6], -2.0);
  EXPECT_EQ(r[7], 0.0);  // the dimension line's normal
  EXPECT_EQ(r[8], 1.0);
  // Vert Datum: point 1 from the dimension line, point 2 from the first witness line.
  ELEM_REF d5 = dim(3015, 5);
  part(d5, 2, 1, {0.0, 1.0, 4.0, 3.0, 10.0});
  part(d5, 2, 2, {1.0, 0.0, 1.0, 2.0, 4.0});
  r = rec_of(d5, type, kind);
  EXPECT_EQ(r[3], 3.0);
  EXPECT_EQ(r[4], 4.0);
  EXPECT_EQ(r[5], 1.0);
  EXPECT_EQ(r[6], -2.0);
}
