// Line display: the normal form, the hardcopy limit, zero lengths, the scaled subtype, the
// long patterned-line reduction and the end-symbol path.
#include "display/elements/dpline.h"

#include <cmath>

#include "display/dpdisp.h"
#include "display/draw_fixture.h"
#include "phigs/phigs.h"

class DpLine : public DrawTest {
 protected:
  // The line from (t1, 0) to (t2, 0): a = 0, b = 1, c = 0.
  ELEM_REF xline(float t1, float t2, int32_t sub = 0, const Attr& a = Attr{}) {
    return make(2, sub, {0.0, 1.0, 0.0, t1, t2}, a);
  }
  int32_t draw(const ELEM_REF& e, int32_t action = 0) {
    int32_t drawn = 7;
    dp_drwline(e, data(e), drawn, action, 0);
    EXPECT_EQ(phstat.elcntsw, 0);  // counting is off on every way out
    return drawn;
  }
};

TEST_F(DpLine, NormalFormZeroLengthsAndTheScaledSubtype) {
  struct Row {
    float t1, t2;
    int32_t sub;
    float S;
    int32_t drawn;
    bool line;
    float x0, x1;
  };
  const Row rows[] = {
      {10.0f, 0.0f, 0, 1.0f, 1, true, 0.0f, 10.0f},  // exchanged
      {0.0f, 10.0f, 0, 1.0f, 1, true, 0.0f, 10.0f}, {3.0f, 3.0f, 1, 1.0f, 1, true, 3.0f, 3.0f},
      {3.0f, 3.0f, 6, 1.0f, 1, true, 3.0f, 3.0f},   {3.0f, 3.0f, 0, 1.0f, 0, false, 0.0f, 0.0f},
      {1.0f, 3.0f, 30, 1.5f, 1, true, 1.0f, 4.0f},  {3.0f, 1.0f, 30, 1.5f, 1, true, 1.0f, 4.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.t1 << " " << r.t2 << " sub " << r.sub);
    clear();
    dspstat.scale_ratio = r.S;
    ELEM_REF e = xline(r.t1, r.t2, r.sub);
    EXPECT_EQ(draw(e), r.drawn);
    const std::vector<Seg> s = segs(elems());
    if (!r.line) {
      EXPECT_TRUE(s.empty());
      continue;
    }
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].x0, r.x0);
    EXPECT_FLOAT_EQ(s[0].x1, r.x1);
    EXPECT_FLOAT_EQ(s[0].y0, 0.0f);
    EXPECT_EQ(of(PHIGS_EL_PICK_ID).size(), 1u);
  }
}

TEST_F(DpLine, PointsFollowTheNormalForm) {
  // a = 0.6, b = 0.8, c = 5: point(t) = (c a + t b, c b - t a).
  ELEM_REF e = make(2, 0, {0.6, 0.8, 5.0, -1.0, 2.0});
  EXPECT_EQ(draw(e), 1);
  const std::vector<Seg> s = segs(elems());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0].x0, 3.0 - 0.8, 1e-5);
  EXPECT_NEAR(s[0].y0, 4.0 + 0.6, 1e-5);
  EXPECT_NEAR(s[0].x1, 3.0 + 1.6, 1e-5);
  EXPECT_NEAR(s[0].y1, 4.0 - 1.2, 1e-5);
}

TEST_F(DpLine, DoubleValuesAreRead) {
  ELEM_REF e = make(2, 0, {0.0, 1.0, 0.0, 2.0, 7.0}, {}, true);
  EXPECT_EQ(draw(e), 1);
  const std::vector<Seg> s = segs(elems());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FLOAT_EQ(s[0].x0, 2.0f);
  EXPECT_FLOAT_EQ(s[0].x1, 7.0f);
}

TEST_F(DpLine, NestedDrawSetsNoAttributes) {
  ELEM_REF e = xline(0.0f, 1.0f);
  EXPECT_EQ(draw(e, 4), 1);
  EXPECT_TRUE(of(PHIGS_EL_PICK_ID).empty());
}

TEST_F(DpLine, HardcopyLimitWithoutAWindowSkipsOnlyLongPatternedLines) {
  phstat.wkid = 2;
  struct Row {
    int32_t font, drawn;
  };
  // No window manager: the window query fails, which skips a line that needs the limit.
  for (const Row& r : {Row{3, 0}, Row{21, 0}, Row{1, 1}, Row{20, 1}, Row{0, 1}}) {
    SCOPED_TRACE(r.font);
    clear();
    Attr a;
    a.font = r.font;
    ELEM_REF e = xline(0.0f, 1.0e6f, 0, a);
    EXPECT_EQ(draw(e), r.drawn);
    if (r.drawn == 1) {
      const std::vector<Seg> s = segs(elems());
      ASSERT_EQ(s.size(), 1u);
      EXPECT_FLOAT_EQ(s[0].x1, 1.0e6f);
    }
  }
}

TEST_F(DpLine, ScreenReductionWithoutAViewDrawsTheWholeLineInItsFont) {
  // L0 = U 1000 = 10 is far below the length 100, but no view can be asked: the line is
  // drawn whole with its own pattern and no solid pieces.
  dspstat.pix_ref = 0.01f;
  Attr a;
  a.font = 21;
  ELEM_REF e = xline(0.0f, 100.0f, 0, a);
  EXPECT_EQ(draw(e), 1);
  EXPECT_TRUE(segs(elems()).empty());
  float lo = 1e9f, hi = -1e9f;
  for (const El& el : elems())
    if (el.type == PHIGS_EL_X_POLYLINE_SET)
      for (int32_t k = 0; k < el.npts(); ++k) {
        lo = std::min(lo, el.x(k));
        hi = std::max(hi, el.x(k));
      }
  EXPECT_NEAR(lo, 0.0f, 1e-4);
  EXPECT_GT(hi, 99.0f);
}

TEST_F(DpLine, SuppressingStartCodeOnlyWhenThin) {
  Attr a;
  a.start = 38;
  ELEM_REF e = xline(0.0f, 10.0f, 0, a);
  EXPECT_EQ(draw(e), 1);
  EXPECT_TRUE(segs(elems()).empty());
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA).empty());
  clear();
  a.width = 1;
  a.end = 2;
  ELEM_REF w = xline(0.0f, 10.0f, 0, a);
  EXPECT_EQ(draw(w), 1);
  // A wide line: drawn whole as a band, without symbols.
  float lo = 1e9f, hi = -1e9f;
  for (const El& el : elems())
    if (el.type == PHIGS_EL_FILL_AREA || el.type == PHIGS_EL_POLYLINE)
      for (int32_t k = 0; k < el.npts(); ++k) {
        lo = std::min(lo, el.x(k));
        hi = std::max(hi, el.x(k));
      }
  EXPECT_LE(lo, 0.0f);
  EXPECT_GE(hi, 10.0f);
  EXPECT_EQ(dspstat.end_style[0], 38);
  EXPECT_EQ(dspstat.end_style[1], 2);
}

TEST_F(DpLine, EndStylesAreSetPerElement) {
  Attr a;
  a.start = 59;
  a.end = 60;
  ELEM_REF e = xline(0.0f, 10.0f, 0, a);
  EXPECT_EQ(draw(e), 1);
  EXPECT_EQ(dspstat.end_style[0], 59);
  EXPECT_EQ(dspstat.end_style[1], 60);
  ASSERT_EQ(segs(elems()).size(), 1u);  // end styles draw no symbol and keep the line
  ELEM_REF p = xline(0.0f, 10.0f);
  EXPECT_EQ(draw(p), 1);
  EXPECT_EQ(dspstat.end_style[0], 0);
  EXPECT_EQ(dspstat.end_style[1], 0);
}

TEST_F(DpLine, TheDispatcherRoutesTheGeometryTypes) {
  ELEM_REF l = xline(0.0f, 4.0f);
  ELEM_REF c = make(3, 0, {0.0, 0.0, 1.0, 0.0, 1.0});
  ELEM_REF p = make(1, 0, {1.0, 2.0});
  ELEM_REF t = make(21, 0, {0.0, 0.0, 0.0, 1.0, 1.0});
  int32_t drawn = 0;
  dp_elemdrw(l, 2, 0, 0, drawn);
  EXPECT_EQ(drawn, 1);
  dp_elemdrw(c, 3, 0, 0, drawn);
  EXPECT_EQ(drawn, 1);
  dp_elemdrw(p, 1, 0, 0, drawn);
  EXPECT_EQ(drawn, 1);
  dp_elemdrw(t, 21, 0, 0, drawn);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 2u);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);
  EXPECT_EQ(of(PHIGS_EL_POLYMARKER).size(), 1u);
}
