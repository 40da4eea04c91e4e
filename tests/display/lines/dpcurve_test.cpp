// Curve output: the roads of dp_curve, wide lines and arcs by their geometry, and the point
// collector.
#include "display/lines/dpcurve.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "display/curve_fixture.h"
#include "display/dpcollect.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpfont.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "support/model_checker.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;

class Curve : public CurveTest {
 protected:
  static void begin(int32_t f, int32_t width = 0, int32_t action = 0) {
    int32_t st = 0;
    dp_fontctl(1, action, ELEM_REF{0, 0}, f, width, st);
  }
  static void path(int32_t b, int32_t e, int32_t js = 0, int32_t je = 0) {
    dspstat.path_begin = b;
    dspstat.path_end = e;
    dspstat.path_jstart = js;
    dspstat.path_jend = je;
  }
  // Loops of every fill area set: (element, first point, end point).
  struct Loop {
    El set;
    int32_t from, to;
  };
  static std::vector<Loop> loops() {
    std::vector<Loop> r;
    for (const El& s : of(PHIGS_EL_FILL_AREA_SET)) {
      int32_t from = 0;
      for (int32_t end : s.i) {
        r.push_back(Loop{s, from, end});
        from = end;
      }
    }
    return r;
  }
};

TEST_F(Curve, NestedDrawCollectsAndWritesNothing) {
  dp_collreset();
  begin(3, 0, 4);
  clear();
  const float x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
  dp_curve(ELEM_REF{0, 0}, 1, 4, 3, x, y);
  const float cx[3] = {5, 2, 0}, cy[3] = {5, 0, 0};
  dp_curve(ELEM_REF{0, 0}, 2, 4, 3, cx, cy);
  EXPECT_TRUE(elems().empty());
  ASSERT_EQ(dspstat.piece_count, 2);
  EXPECT_EQ(dp_coll.first[0], 1);
  EXPECT_EQ(dp_coll.last[0], 3);
  EXPECT_EQ(dp_coll.first[1], 4);
  const int32_t n = dp_coll.last[1] - dp_coll.first[1] + 1;
  EXPECT_EQ(n, cirseg_count(2, cx, cy) + 1);
  EXPECT_FLOAT_EQ(dp_coll.x[3], 7.0f);
  EXPECT_EQ(dp_ptbuf.n, 0);
  // The description of the caller is left as it was.
  EXPECT_EQ(cx[2], 0.0f);
  // A break line is collected batch by batch.
  bd_panel.dspmthd = 1;
  begin(8, 0, 4);
  const float bx[2] = {0, 10000}, by[2] = {0, 0};
  dp_curve(ELEM_REF{0, 0}, 1, 4, 2, bx, by);
  // 244 points so far and batches of 2495: three fit below 8000, the fourth is refused.
  EXPECT_EQ(dspstat.piece_count, 5);
  EXPECT_EQ(dp_coll.last[4] - dp_coll.first[4] + 1, 2495);
  EXPECT_EQ(dp_coll.last[4], 7729);
  EXPECT_TRUE(elems().empty());
}

TEST_F(Curve, HardwareRoadSplitsLongPolylinesSharingTheirJoints) {
  begin(0);
  std::vector<float> x(6000), y(6000);
  for (int32_t i = 0; i < 6000; ++i) {
    x[i] = static_cast<float>(i);
    y[i] = static_cast<float>(i % 7);
  }
  dp_curve(ELEM_REF{0, 0}, 1, 0, 6000, x.data(), y.data());
  const auto pls = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pls.size(), 3u);
  EXPECT_EQ(pls[0].npts(), 2500);
  EXPECT_EQ(pls[1].npts(), 2500);
  EXPECT_EQ(pls[2].npts(), 1002);
  EXPECT_EQ(pls[1].x(0), pls[0].x(2499));
  EXPECT_EQ(pls[2].x(0), pls[1].x(2499));
  EXPECT_EQ(pls[2].x(1001), 5999.0f);
  // A circle goes to the arc primitive as a full turn.
  clear();
  const float cx[3] = {1, 2, 0.5f}, cy[3] = {3, 0, 0.7f};
  dp_curve(ELEM_REF{0, 0}, 2, 0, 3, cx, cy);
  const auto arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_FLOAT_EQ(arcs[0].r[3], 0.0f);
  EXPECT_FLOAT_EQ(arcs[0].r[4], static_cast<float>(kTwoPi));
}

// The software road: dashes as one polyline set per buffer; with the width display option
// off the curve is thin.
TEST_F(Curve, SoftwareRoadDashesAndWidthDisplayOff) {
  dspstat.mask_on = 1;
  begin(3);
  EXPECT_EQ(dspstat.hw_font, 0);
  const float x[2] = {0, 3}, y[2] = {0, 0};
  dp_curve(ELEM_REF{0, 0}, 1, 0, 2, x, y);
  ASSERT_EQ(of(PHIGS_EL_X_POLYLINE_SET).size(), 1u);
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  clear();
  bd_panel.wthdsp = 0;
  begin(0, 3);
  dp_curve(ELEM_REF{0, 0}, 1, 0, 2, x, y);
  EXPECT_EQ(dspstat.cur_width, 0);
  EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 1u);
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA_SET).empty());
}

// A width code without an entry in the attribute control element draws thin and is dropped
// for the rest of the element.
TEST_F(Curve, FailedWidthLookUpDrawsThin) {
  store_start();
  const int32_t h = tm_newmodel(1);
  md_select(h);
  const ELEM_REF e = tm_newelem(h, 2, 0, 4);
  begin(0, 4);
  EXPECT_EQ(dspstat.hw_font, 0);
  const float x[2] = {0, 3}, y[2] = {0, 0};
  dp_curve(e, 1, 0, 2, x, y);
  EXPECT_EQ(dspstat.cur_width, 0);
  EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 1u);
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA_SET).empty());
}

// The width byte of a patterned element selects a named width; an index the table does not
// hold gives width 0.
TEST_F(Curve, WidthByteOfPatternedElementsSelectsANamedWidth) {
  store_start();
  const int32_t h = tm_newmodel(1);
  md_select(h);
  const ELEM_REF e = tm_newelem(h, 2, 0, 4);
  dspstat.pix_ref = 25.4f;  // one millimetre per model unit
  path(1, 1);
  const float x[2] = {0, 100}, y[2] = {0, 0};
  struct Row {
    int32_t byte;
    double height;
  };
  for (const Row& r : {Row{9, 1.0}, Row{12, 2.0}, Row{200, 0.0}, Row{13, 0.0}}) {
    clear();
    int32_t* hd = el_hdrw(e);
    hd[EH_ATTR] = static_cast<int32_t>((static_cast<uint32_t>(hd[EH_ATTR]) & ~0x1ffu) | 0x100u |
                                       static_cast<uint32_t>(r.byte));
    ASSERT_EQ(el_getfontpat(e), r.byte);
    int32_t st = 0;
    dp_fontctl(1, 0, e, 20, 1, st);
    dp_curve(e, 1, 0, 2, x, y);
    const auto ls = loops();
    ASSERT_EQ(ls.size(), 1u) << r.byte;
    float lo = 1e9f, hi = -1e9f;
    for (int32_t k = ls[0].from; k < ls[0].to; ++k) {
      lo = std::min(lo, ls[0].set.y(k));
      hi = std::max(hi, ls[0].set.y(k));
    }
    EXPECT_NEAR(hi - lo, r.height, 1e-4) << r.byte;
  }
}

struct CapCase {
  int32_t style;
  double area;  // for h = 0.5, length 4
};

class WideCaps : public Curve, public ::testing::WithParamInterface<CapCase> {};

TEST_P(WideCaps, SegmentAreaByEndStyle) {
  const CapCase c = GetParam();
  path(1, 1);
  const float x[2] = {1, 1 + 4 * 0.6f}, y[2] = {2, 2 + 4 * 0.8f};
  const int32_t ends[1] = {2};
  dp_widepl(1, ends, x, y, 1.0f, c.style, c.style);
  const auto ls = loops();
  ASSERT_EQ(ls.size(), 1u);
  const double a = area(ls[0].set, ls[0].from, ls[0].to);
  EXPECT_NEAR(a, c.area, c.style == 59 || c.style == 60 ? 1e-4 : 2e-3);
  if (c.style == 59) {
    EXPECT_EQ(ls[0].to - ls[0].from, 4);
  }
  if (c.style != 59 && c.style != 60) {
    // Rounded: every cap point lies at h from its end.
    const El& s = ls[0].set;
    for (int32_t k = ls[0].from; k < ls[0].to; ++k) {
      const double d0 = std::hypot(s.x(k) - x[0], s.y(k) - y[0]);
      const double d1 = std::hypot(s.x(k) - x[1], s.y(k) - y[1]);
      EXPECT_NEAR(std::min(d0, d1), 0.5, 1e-5);
    }
  }
}

// Flat 2h x L; square adds 2h x h at each end; rounded adds a circle of radius h; arrowhead
// codes (no end style) are drawn rounded.
INSTANTIATE_TEST_SUITE_P(Styles, WideCaps,
                         ::testing::Values(CapCase{59, 4.0}, CapCase{60, 5.0},
                                           CapCase{0, 4.0 + kPi * 0.25},
                                           CapCase{38, 4.0 + kPi * 0.25},
                                           CapCase{7, 4.0 + kPi * 0.25}));

TEST_F(Curve, ArrowCodeAtOneEndOnly) {
  path(1, 1);
  const float x[2] = {0, 4}, y[2] = {0, 0};
  const int32_t ends[1] = {2};
  dp_widepl(1, ends, x, y, 1.0f, 59, 12);
  const auto ls = loops();
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_NEAR(area(ls[0].set, ls[0].from, ls[0].to), 4.0 + kPi * 0.125, 2e-3);
}

TEST_F(Curve, ZeroLengthLastSegmentGetsItsCaps) {
  const float x[3] = {0, 4, 4}, y[3] = {0, 0, 0};
  const int32_t ends[1] = {3};
  path(1, 1);
  dp_widepl(1, ends, x, y, 1.0f, 0, 0);
  auto ls = loops();
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(of(PHIGS_EL_FILL_AREA_SET).size(), 2u);  // one set per segment of a longer polyline
  EXPECT_NEAR(area(ls[1].set, ls[1].from, ls[1].to), kPi * 0.25, 2e-3);
  clear();
  path(1, 0);
  dp_widepl(1, ends, x, y, 1.0f, 0, 0);
  EXPECT_EQ(loops().size(), 1u);
}

TEST_F(Curve, SetsAreSentBeforeTheirLimits) {
  path(1, 1);
  // 600 dashes with flat ends: sets of at most 497 loops.
  std::vector<float> x, y;
  std::vector<int32_t> ends;
  for (int32_t k = 0; k < 600; ++k) {
    x.push_back(static_cast<float>(2 * k));
    x.push_back(static_cast<float>(2 * k + 1));
    y.push_back(0);
    y.push_back(0);
    ends.push_back(2 * k + 2);
  }
  dp_widepl(600, ends.data(), x.data(), y.data(), 0.5f, 59, 59);
  auto sets = of(PHIGS_EL_FILL_AREA_SET);
  int32_t total = 0;
  for (const El& s : sets) {
    EXPECT_LE(s.i.size(), 497u);
    total += static_cast<int32_t>(s.i.size());
  }
  EXPECT_EQ(total, 600);
  EXPECT_EQ(sets.size(), 2u);
  // Rounded joints on every dash (a middle piece of a path): sets of at most 2495 points.
  clear();
  path(0, 0, 1, 1);
  dspstat.chord_tol = 1e-6f;
  dp_widepl(600, ends.data(), x.data(), y.data(), 0.5f, 0, 0);
  sets = of(PHIGS_EL_FILL_AREA_SET);
  total = 0;
  for (const El& s : sets) {
    EXPECT_LE(s.npts(), 2495);
    total += static_cast<int32_t>(s.i.size());
  }
  EXPECT_EQ(total, 600);
  EXPECT_GT(sets.size(), 2u);
}

TEST_F(Curve, EdgesOnHardcopyBelowTheNominalWidth) {
  const float x[2] = {0, 4}, y[2] = {0, 0};
  const int32_t ends[1] = {2};
  dspstat.devscl.nomlw = 1.0f;
  struct Row {
    int32_t ws;
    float w;
    std::vector<int32_t> flags;
  };
  for (const Row& r : {Row{2, 0.01f, {0}}, Row{2, 1.0f, {1, 0}}, Row{1, 0.01f, {1, 0}}}) {
    clear();
    phstat.wkid = r.ws;
    path(1, 1);
    dp_widepl(1, ends, x, y, r.w, 59, 59);
    std::vector<int32_t> flags;
    for (const El& e : of(PHIGS_EL_EDGE_FLAG)) flags.push_back(e.i[0]);
    EXPECT_EQ(flags, r.flags);
    EXPECT_EQ(of(PHIGS_EL_INT_STYLE).size(), 1u);
  }
}

TEST_F(Curve, WideArcs) {
  const float xd[3] = {0, 10, 0}, yd[3] = {0, 0, static_cast<float>(kPi / 2)};
  dp_widearc(1, xd, yd, 2.0f, 59, 59);
  auto arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_FLOAT_EQ(arcs[0].r[2], 11.0f);
  EXPECT_FLOAT_EQ(arcs[1].r[2], 9.0f);
  auto lines = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].x(0), 9.0f, 1e-5);  // start line, inner to outer
  EXPECT_NEAR(lines[0].x(1), 11.0f, 1e-5);
  EXPECT_NEAR(lines[1].y(0), 11.0f, 1e-5);  // end line, outer to inner
  EXPECT_NEAR(lines[1].y(1), 9.0f, 1e-5);
  EXPECT_FALSE(of(PHIGS_EL_FILL_AREA_SET).size() > 0);
  // A full circle: two circles only.
  clear();
  const float cx[3] = {0, 10, 0}, cy[3] = {0, 0, static_cast<float>(kTwoPi)};
  dp_widearc(1, cx, cy, 2.0f, 59, 59);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 2u);
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  // Square ends lengthen the arc by half the width at each end.
  clear();
  dp_widearc(1, xd, yd, 2.0f, 60, 60);
  arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0].r[3], -0.1f, 1e-6);
  EXPECT_NEAR(arcs[0].r[4], kPi / 2 + 0.1, 1e-6);
  // Rounded ends (and end symbols): half circles of radius w / 2 at both ends.
  for (int32_t style : {0, 38}) {
    clear();
    dp_widearc(1, xd, yd, 2.0f, style, style);
    arcs = of(PHIGS_EL_X_ARC);
    ASSERT_EQ(arcs.size(), 4u);
    EXPECT_FLOAT_EQ(arcs[1].r[2], 1.0f);
    EXPECT_NEAR(arcs[1].r[0], 0.0f, 1e-5);  // cap at the end, centred on the arc
    EXPECT_NEAR(arcs[1].r[1], 10.0f, 1e-5);
    EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  }
}

TEST_F(Curve, WideDashedLineHasTheElementStylesAtItsEnds) {
  dspstat.end_style[0] = 60;
  dspstat.end_style[1] = 60;
  begin(3, 1);
  ASSERT_EQ(dspstat.hw_font, 0);
  path(1, 1);
  const float x[2] = {0, 3}, y[2] = {0, 0};
  dp_plfont(2, x, y, 0.1f);
  const auto ls = loops();
  // Estimated length 3 x 0.9475: 9 cycles, 10 dashes.
  ASSERT_EQ(ls.size(), 10u);
  float lo = 1e9f, hi = -1e9f;
  for (const Loop& l : ls)
    for (int32_t k = l.from; k < l.to; ++k) {
      lo = std::min(lo, l.set.x(k));
      hi = std::max(hi, l.set.x(k));
    }
  EXPECT_NEAR(lo, -0.05f, 1e-5);  // square start
  EXPECT_NEAR(hi, 3.05f, 1e-5);   // square end
  // A middle dash is flat: 4 points, 1/6 long.
  const Loop& m = ls[5];
  ASSERT_EQ(m.to - m.from, 4);
  EXPECT_NEAR(area(m.set, m.from, m.to), 0.1 / 6, 1e-5);
}

TEST_F(Curve, ThinFontsThroughPlfontAndArcfont) {
  const float x[2] = {0, 10}, y[2] = {0, 0};
  // Font 7 on hardcopy draws nothing; on the screen a trimmed line.
  begin(7);
  phstat.wkid = 2;
  dp_plfont(2, x, y, 0.0f);
  EXPECT_TRUE(elems().empty());
  phstat.wkid = 1;
  dp_plfont(2, x, y, 0.0f);
  auto pls = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pls.size(), 1u);
  EXPECT_NEAR(pls[0].x(0), 0.075f, 1e-6);
  EXPECT_EQ(x[0], 0.0f);  // the caller's points are kept
  // Font 8: a break line.
  clear();
  begin(8);
  dp_plfont(2, x, y, 0.0f);
  pls = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pls.size(), 1u);
  EXPECT_EQ(pls[0].npts(), 26);
  // Arcs: solid through the arc primitive, dashed as arcs.
  clear();
  const float xd[3] = {0, 1, 0}, yd[3] = {0, 0, 3};
  begin(0);
  dp_arcfont(3, xd, yd, 0.0f);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 1u);
  clear();
  dspstat.mask_on = 1;
  begin(3);
  dp_arcfont(3, xd, yd, 0.0f);
  EXPECT_EQ(of(PHIGS_EL_X_ARC).size(), 11u);
  clear();
  begin(7);
  dp_arcfont(2, xd, yd, 0.0f);
  auto arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].r[3], 0.075f, 1e-6);
}

class Collector : public CurveTest {};

TEST_F(Collector, FullAfter3200PiecesKeepsTheEarlierOnes) {
  dp_collreset();
  const float x[2] = {1, 2}, y[2] = {3, 4};
  int32_t st = 0;
  for (int32_t k = 0; k < 3200; ++k) {
    dp_colladd1(2, x, y, st);
    ASSERT_EQ(st, 0);
  }
  dp_colladd1(2, x, y, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dspstat.piece_count, 3200);
  EXPECT_EQ(dp_coll.last[3199], 6400);
}

TEST_F(Collector, FullAtThe8000thPoint) {
  dp_collreset();
  std::vector<float> x(8000, 1.0f), y(8000, 2.0f);
  int32_t st = 0;
  dp_colladd1(5000, x.data(), y.data(), st);
  ASSERT_EQ(st, 0);
  dp_colladd1(2999, x.data(), y.data(), st);  // points up to 7999
  ASSERT_EQ(st, 0);
  dp_colladd1(1, x.data(), y.data(), st);  // the 8000th
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dspstat.piece_count, 2);
  EXPECT_EQ(dp_coll.last[1], 7999);
  // Several pieces in one call: those before the one that did not fit are kept.
  dp_collreset();
  const int32_t counts[3] = {4000, 3000, 1000};
  dp_colladd(3, counts, x.data(), y.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dspstat.piece_count, 2);
  dp_collreset();
  EXPECT_EQ(dspstat.piece_count, 0);
  dp_colladd1(2, x.data(), y.data(), st);
  EXPECT_EQ(dp_coll.first[0], 1);
}

TEST_F(Collector, MappedThroughTheInstancePlacementWhileSymbolContent) {
  dp_collreset();
  DSPSTAT& d = dspstat;
  const double xf[6] = {10, 20, 0, 2, -2, 0};  // translation, then x->x, x->y, y->x, y->y
  std::copy(xf, xf + 6, d.sym_xf);
  d.sym_content = 1;
  const float x[2] = {1, 0}, y[2] = {0, 1};
  const int32_t c[1] = {2};
  int32_t st = 0;
  dp_colladd(1, c, x, y, st);
  dp_colladd1(2, x, y, st);  // never mapped
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(dp_coll.x[0], 10.0f);
  EXPECT_FLOAT_EQ(dp_coll.y[0], 22.0f);
  EXPECT_FLOAT_EQ(dp_coll.x[1], 8.0f);
  EXPECT_FLOAT_EQ(dp_coll.y[1], 20.0f);
  EXPECT_FLOAT_EQ(dp_coll.x[2], 1.0f);
  d.sym_content = 0;
  dp_colladd(1, c, x, y, st);
  EXPECT_FLOAT_EQ(dp_coll.x[4], 1.0f);
}

}  // namespace
