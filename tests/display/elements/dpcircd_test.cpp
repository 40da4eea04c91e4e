// Circle and arc display: full circles and arcs by the sweep, filled discs and segments,
// wide arcs and end symbols turned into new angles.
#include "display/elements/dpcircd.h"

#include <cmath>
#include <numbers>

#include "base/blkall.h"
#include "display/draw_fixture.h"

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

class DpCirc : public DrawTest {
 protected:
  int32_t draw(const ELEM_REF& e, int32_t action = 0) {
    int32_t drawn = 0;
    dp_drwcirc(e, data(e), drawn, action, 0);
    EXPECT_EQ(phstat.elcntsw, 0);
    return drawn;
  }
};

TEST_F(DpCirc, TheSweepChoosesCircleOrArc) {
  struct Row {
    double a1, a2;
    bool any;
    float s, e;  // angles handed to the arc primitive
  };
  const Row rows[] = {
      {0.0, 6.2831, true, 0.0f, static_cast<float>(2.0 * kPi)},
      {0.0, 6.28, true, 0.0f, 6.28f},
      {5.5, 0.5, true, 5.5f, static_cast<float>(0.5 + 2.0 * kPi)},
      {1.0, 1.0, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.a1 << " " << r.a2);
    clear();
    ELEM_REF e = make(3, 0, {1.0, 2.0, 3.0, r.a1, r.a2});
    EXPECT_EQ(draw(e), 1);
    const std::vector<El> arcs = of(PHIGS_EL_X_ARC);
    if (!r.any) {
      EXPECT_TRUE(arcs.empty());
      continue;
    }
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FLOAT_EQ(arcs[0].r[0], 1.0f);
    EXPECT_FLOAT_EQ(arcs[0].r[1], 2.0f);
    EXPECT_FLOAT_EQ(arcs[0].r[2], 3.0f);
    EXPECT_NEAR(arcs[0].r[3], r.s, 1e-5);
    EXPECT_NEAR(arcs[0].r[4], r.e, 1e-5);
  }
}

TEST_F(DpCirc, NegativeFontFillsOnlyWithTheFillOption) {
  Attr a;
  a.font = -1;
  ELEM_REF e = make(3, 0, {0.0, 0.0, 2.0, 0.0, kPi / 2.0}, a);
  // Fill option on: one fill area through the arc's points, closed by the chord.
  EXPECT_EQ(draw(e), 1);
  std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
  ASSERT_EQ(fa.size(), 1u);
  for (int32_t k = 0; k < fa[0].npts(); ++k)
    EXPECT_NEAR(std::hypot(fa[0].x(k), fa[0].y(k)), 2.0, 1e-5);
  EXPECT_NEAR(fa[0].x(0), 2.0, 1e-5);
  EXPECT_NEAR(fa[0].y(fa[0].npts() - 1), 2.0, 1e-5);
  EXPECT_TRUE(of(PHIGS_EL_X_ARC).empty());
  // Option off: the outline in font 0.
  clear();
  bd_panel.filena = 0;
  EXPECT_EQ(draw(e), 1);
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA).empty());
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);
  // A nested draw draws nothing.
  clear();
  bd_panel.filena = 1;
  EXPECT_EQ(draw(e, 4), 1);
  EXPECT_TRUE(elems().empty());
}

TEST_F(DpCirc, AFilledFullCircleIsADisc) {
  Attr a;
  a.font = -1;
  ELEM_REF e = make(3, 0, {1.0, 1.0, 0.5, 0.0, 2.0 * kPi}, a);
  EXPECT_EQ(draw(e), 1);
  const std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
  ASSERT_EQ(fa.size(), 1u);
  EXPECT_NEAR(area(fa[0], 0, fa[0].npts()), kPi * 0.25, 0.01);
}

TEST_F(DpCirc, SubtypeWidthRules) {
  // Subtype 2 is always thin: the arc primitive even with width 3.
  Attr a;
  a.width = 3;
  ELEM_REF thin = make(3, 2, {0.0, 0.0, 1.0, 0.0, 1.0}, a);
  EXPECT_EQ(draw(thin), 1);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);
  // Width 3: chord points, as a band.
  clear();
  ELEM_REF wide = make(3, 0, {0.0, 0.0, 1.0, 0.0, 1.0}, a);
  EXPECT_EQ(draw(wide), 1);
  EXPECT_TRUE(of(PHIGS_EL_X_ARC).empty());
  // Subtype 1 takes its width from the first drafting display word: 1 gives width 0.
  clear();
  bd_draft.dspstate[1] = 1;
  ELEM_REF sub1 = make(3, 1, {0.0, 0.0, 1.0, 0.0, 1.0}, a);
  EXPECT_EQ(draw(sub1), 1);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);
}

TEST_F(DpCirc, EndSymbolsBecomeNewAngles) {
  // Codes 10 at both ends of an arc of radius 1 from 0 to pi: each end moves by the gap
  // 0.1 along the chord direction.
  Attr a;
  a.start = 10;
  a.end = 10;
  ELEM_REF e = make(3, 0, {0.0, 0.0, 1.0, 0.0, kPi}, a);
  EXPECT_EQ(draw(e), 1);
  std::vector<El> arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_GT(arcs[0].r[3], 0.09f);
  EXPECT_LT(arcs[0].r[3], 0.11f);
  EXPECT_LT(arcs[0].r[4], static_cast<float>(kPi - 0.09));
  // An arc shorter than the two gaps is not drawn at all.
  clear();
  ELEM_REF s = make(3, 0, {0.0, 0.0, 1.0, 0.0, 0.15}, a);
  EXPECT_EQ(draw(s), 1);
  EXPECT_TRUE(of(PHIGS_EL_X_ARC).empty());
  // Nor is an arc that wraps through angle 0 and is shorter than its gaps: its length is
  // its sweep (0.15) times the radius, not the difference of the stored angles.
  clear();
  ELEM_REF w = make(3, 0, {0.0, 0.0, 1.0, 6.2, 0.0668}, a);
  EXPECT_EQ(draw(w), 1);
  EXPECT_TRUE(of(PHIGS_EL_X_ARC).empty());
  // A suppressing code draws the symbol and no arc.
  clear();
  a.start = 42;
  a.end = 0;
  ELEM_REF x = make(3, 0, {0.0, 0.0, 1.0, 0.0, kPi}, a);
  EXPECT_EQ(draw(x), 1);
  EXPECT_EQ(of(PHIGS_EL_FILL_AREA).size(), 1u);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);  // the extension arc only
}
