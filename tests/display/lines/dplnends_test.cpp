// Line-end symbols: every code on a line, the arc mode and the hardcopy arrowheads.
#include "display/lines/dplnends.h"

#include <cmath>
#include <numbers>

#include "base/blkall.h"
#include "display/dpattr.h"
#include "display/draw_fixture.h"
#include "display/elements/dpcircd.h"
#include "display/elements/dpline.h"
#include "graphics/giwk.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;
struct Item {
  int32_t type;
  Pts pts;           // expected points (empty for circles and dots)
  double rad = 0.0;  // circles and filled dots: radius about (0, 0)
};

// What the code table says for the start code on the line from (0, 0) to (10, 0) with
// U = 1: E = (0, 0), u = (1, 0), s1 = s2 = 0.15, s3 = 0.25, g = 0.1, rd = 0.06.
std::vector<Item> expected(int32_t code, int32_t& suppress, double& trim) {
  suppress = code == 38 || (code >= 41 && code <= 64 && code != 59 && code != 60) ? 1 : 0;
  int32_t s = 0;
  if (code >= 1 && code <= 34) s = code;
  if (code >= 41 && code <= 64 && code != 59 && code != 60) s = code - 38;
  trim = 0.0;
  std::vector<Item> r;
  struct Arrow {
    int32_t shape;
    double back, tip, barb;
    bool closed, filled, ext;
  };
  const Arrow arrows[] = {
      {1, 1, .1, .167, false, false, false},   {2, 1, .1, .167, false, true, false},
      {3, -1, -.1, .167, false, false, true},  {4, -1, -.1, .167, false, true, true},
      {5, .67, .1, .5, false, false, false},   {6, .67, .1, .5, false, true, false},
      {7, -.67, -.1, .5, false, false, true},  {8, -.67, -.1, .5, false, true, true},
      {17, 1, .1, .167, true, false, false},   {18, 1, .1, .167, true, true, false},
      {19, -1, -.1, .167, true, false, true},  {20, -1, -.1, .167, true, true, true},
      {23, .4, .1, .52, false, false, false},  {24, .4, .1, .52, false, true, false},
      {25, -.4, -.1, .52, false, false, true}, {26, -.4, -.1, .52, false, true, true},
  };
  double ext = 0.0;
  for (const Arrow& a : arrows) {
    if (a.shape != s) continue;
    const double B = 0.15;
    Pts p = {{a.back * B, a.barb * B}, {a.tip * B, 0.0}, {a.back * B, -a.barb * B}};
    if (a.closed) p.push_back(p[0]);
    r.push_back({a.filled ? PHIGS_EL_FILL_AREA : PHIGS_EL_POLYLINE, p});
    if (a.ext) ext = 0.25;
  }
  switch (s) {
    case 9:
      ext = 0.1;
      break;
    case 10:
      trim = 0.1;
      break;
    case 11:
      r.push_back({PHIGS_EL_X_CIRCLE, {}, 0.06});
      trim = 0.06;
      break;
    case 12:
      r.push_back({PHIGS_EL_FILL_AREA, {}, 0.06});
      trim = 0.06;
      break;
    case 13:
      r.push_back({PHIGS_EL_X_CIRCLE, {}, 0.06});
      ext = 0.12;
      break;
    case 14:
      r.push_back({PHIGS_EL_FILL_AREA, {}, 0.06});
      ext = 0.12;
      break;
    case 15:
    case 16:
      r.push_back({PHIGS_EL_POLYLINE, {{0.0675, 0.0675}, {-0.0675, -0.0675}}});
      if (s == 16) ext = 0.933 * 0.15;
      break;
    case 21:
      trim = 0.15;
      break;
    case 33:
    case 34:
      r.push_back({s == 33 ? PHIGS_EL_POLYLINE : PHIGS_EL_FILL_AREA,
                   {{0, 0}, {0.3, -0.075}, {0.3, 0.075}, {0, 0}}});
      trim = 0.3;
      break;
    default:
      break;
  }
  if (ext != 0.0) r.push_back({PHIGS_EL_POLYLINE, {{-ext, 0.0}, {0.0, 0.0}}});
  return r;
}

bool drawing(int32_t type) {
  return type == PHIGS_EL_POLYLINE || type == PHIGS_EL_FILL_AREA || type == PHIGS_EL_X_CIRCLE ||
         type == PHIGS_EL_X_ARC;
}

constexpr double kPi = std::numbers::pi;

}  // namespace

class DpLnEnds : public DrawTest {
 protected:
  std::vector<El> drawn_items() {
    std::vector<El> r;
    for (El& e : elems())
      if (drawing(e.type)) r.push_back(std::move(e));
    return r;
  }
  ELEM_REF xline(int32_t start, int32_t end, int32_t sub = 0) {
    Attr a;
    a.start = start;
    a.end = end;
    return make(2, sub, {0.0, 1.0, 0.0, 0.0, 10.0}, a);
  }
};

TEST_F(DpLnEnds, EveryCodeAtTheStartOfALine) {
  for (int32_t code = 0; code <= 70; ++code) {
    SCOPED_TRACE(code);
    clear();
    ELEM_REF e = xline(code, 0);
    float trims[4] = {9, 9, 9, 9};
    int32_t suppress = 9;
    dp_lnends(data(e), 2, trims, suppress);
    int32_t want_sup = 0;
    double want_trim = 0.0;
    const std::vector<Item> want = expected(code, want_sup, want_trim);
    EXPECT_EQ(suppress, want_sup);
    EXPECT_NEAR(trims[0], -want_trim, 1e-6);
    EXPECT_FLOAT_EQ(trims[1], 0.0f);
    EXPECT_FLOAT_EQ(trims[2], 0.0f);
    EXPECT_FLOAT_EQ(trims[3], 0.0f);
    const std::vector<El> got = drawn_items();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(got[k].type, want[k].type) << k;
      if (want[k].type == PHIGS_EL_X_CIRCLE) {
        ASSERT_GE(got[k].r.size(), 3u);
        EXPECT_FLOAT_EQ(got[k].r[0], 0.0f);
        EXPECT_FLOAT_EQ(got[k].r[1], 0.0f);
        EXPECT_NEAR(got[k].r[2], want[k].rad, 1e-6);
      } else if (want[k].pts.empty()) {  // a filled dot
        EXPECT_GT(got[k].npts(), 8);
        for (int32_t p = 0; p < got[k].npts(); ++p)
          EXPECT_NEAR(std::hypot(got[k].x(p), got[k].y(p)), want[k].rad, 1e-6);
      } else {
        ASSERT_EQ(got[k].npts(), static_cast<int32_t>(want[k].pts.size())) << k;
        for (int32_t p = 0; p < got[k].npts(); ++p) {
          EXPECT_NEAR(got[k].x(p), want[k].pts[p].first, 1e-6) << k << " " << p;
          EXPECT_NEAR(got[k].y(p), want[k].pts[p].second, 1e-6) << k << " " << p;
        }
      }
    }
  }
}

TEST_F(DpLnEnds, TheFilledArrowheadAtTheEndPointsBack) {
  ELEM_REF e = xline(0, 2);
  float trims[4];
  int32_t suppress = 0;
  dp_lnends(data(e), 2, trims, suppress);
  const std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
  ASSERT_EQ(fa.size(), 1u);
  ASSERT_EQ(fa[0].npts(), 3);
  EXPECT_NEAR(fa[0].x(0), 9.85, 1e-5);
  EXPECT_NEAR(fa[0].y(0), -0.02505, 1e-6);
  EXPECT_NEAR(fa[0].x(1), 9.985, 1e-5);
  EXPECT_NEAR(fa[0].y(2), 0.02505, 1e-6);
}

TEST_F(DpLnEnds, LineTrimsAndSuppressThroughTheLineDisplay) {
  struct Row {
    int32_t start, end;
    float U;
    bool line;
    float x0, x1;
  };
  const Row rows[] = {
      {0, 10, 2.0f, true, 0.0f, 9.8f},  // the gap at the end follows U
      {21, 10, 1.0f, true, 0.15f, 9.9f},
      {42, 0, 1.0f, false, 0, 0},         // the outside arrowhead, and no line
      {22, 27, 1.0f, true, 0.0f, 10.0f},  // nothing at all
      {59, 60, 1.0f, true, 0.0f, 10.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.start << " " << r.end);
    clear();
    dspstat.pix_ref = r.U;
    ELEM_REF e = xline(r.start, r.end);
    int32_t drawn = 0;
    dp_drwline(e, data(e), drawn, 0, 0);
    EXPECT_EQ(drawn, 1);
    std::vector<Seg> s = segs(elems());
    if (r.start == 42) {
      EXPECT_EQ(of(PHIGS_EL_FILL_AREA).size(), 1u);
      ASSERT_EQ(s.size(), 1u);  // the extension only
      EXPECT_FLOAT_EQ(s[0].x0, -0.25f);
      continue;
    }
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(s.back().x0, r.x0, 1e-5);
    EXPECT_NEAR(s.back().x1, r.x1, 1e-5);
  }
}

// The line from (0, 0) to (10, 0) stored either way round (t1 = 0, t2 = 10 or t1 = 10,
// t2 = 0): the start symbol and the start trim both belong to the end with the smaller
// position (x = 0), the end symbol and trim to x = 10; arrowheads lie on the line.
TEST_F(DpLnEnds, SymbolAndTrimShareTheirEndForBothStoredDirections) {
  struct Row {
    int32_t start, end;
    float x0, x1;  // the drawn line after the trims (gap 0.1, code 10)
    double tip;    // the x of the arrowhead's tip (code 2: 0.1 B inside its end)
    double back;   // the x of the arrowhead's back corners (B = 0.15 inside its end)
  };
  const Row rows[] = {
      {2, 0, 0.0f, 10.0f, 0.015, 0.15},
      {0, 2, 0.0f, 10.0f, 9.985, 9.85},
      {2, 10, 0.0f, 9.9f, 0.015, 0.15},
      {10, 2, 0.1f, 10.0f, 9.985, 9.85},
  };
  for (const bool reversed : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << reversed << " " << r.start << " " << r.end);
      clear();
      Attr a;
      a.start = r.start;
      a.end = r.end;
      ELEM_REF e = reversed ? make(2, 0, {0.0, 1.0, 0.0, 10.0, 0.0}, a)
                            : make(2, 0, {0.0, 1.0, 0.0, 0.0, 10.0}, a);
      int32_t drawn = 0;
      dp_drwline(e, data(e), drawn, 0, 0);
      EXPECT_EQ(drawn, 1);
      const std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
      ASSERT_EQ(fa.size(), 1u);
      ASSERT_EQ(fa[0].npts(), 3);
      EXPECT_NEAR(fa[0].x(1), r.tip, 1e-5);
      EXPECT_NEAR(fa[0].x(0), r.back, 1e-5);
      EXPECT_NEAR(fa[0].x(2), r.back, 1e-5);
      std::vector<Seg> s = segs(elems());
      ASSERT_FALSE(s.empty());
      EXPECT_NEAR(std::min(s.back().x0, s.back().x1), r.x0, 1e-5);
      EXPECT_NEAR(std::max(s.back().x0, s.back().x1), r.x1, 1e-5);
    }
  }
}

TEST_F(DpLnEnds, ScaledSubtypeMovesTheEndAndScalesTheArrowhead) {
  dspstat.scale_ratio = 2.0f;
  ELEM_REF e = xline(0, 2, 30);
  float trims[4];
  int32_t suppress = 0;
  dp_lnends(data(e), 2, trims, suppress);
  const std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
  ASSERT_EQ(fa.size(), 1u);
  EXPECT_NEAR(fa[0].x(1), 20.0 - 0.03, 1e-4);  // tip at E2 = 20 less 0.1 B, B = 0.3
  EXPECT_NEAR(fa[0].x(0), 20.0 - 0.3, 1e-4);
}

TEST_F(DpLnEnds, ArcModeCapsTheHalfAngleAndPutsTheTipOnTheCircle) {
  // Radius 0.1, s2 = 0.15: the half-angle s2 / r = 1.5 is capped at pi / 4.
  Attr a;
  a.start = 1;
  ELEM_REF e = make(3, 0, {0.0, 0.0, 0.1, 0.0, kPi}, a);
  float trims[4];
  int32_t suppress = 0;
  dp_lnends(data(e), 3, trims, suppress);
  const std::vector<El> pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  ASSERT_EQ(pl[0].npts(), 3);
  const double q = kPi / 4.0;
  const double ux = std::cos(q) * 0.1 - 0.1, uy = std::sin(q) * 0.1;
  const double len = std::hypot(ux, uy);
  const double bx = 0.1 + 0.15 * ux / len, by = 0.15 * uy / len;  // back = E + B
  EXPECT_NEAR((pl[0].x(0) + pl[0].x(2)) / 2.0, bx, 1e-5);
  EXPECT_NEAR((pl[0].y(0) + pl[0].y(2)) / 2.0, by, 1e-5);
  EXPECT_NEAR(std::hypot(pl[0].x(1), pl[0].y(1)), 0.1, 1e-6);  // the tip on the circle
}

TEST_F(DpLnEnds, ArcModeExtensionsAreArcsAndGapsOnlyMoveTheEnd) {
  Attr a;
  a.start = 3;
  a.end = 3;
  ELEM_REF e = make(3, 0, {1.0, 2.0, 2.0, 0.5, 2.0}, a);
  float trims[4];
  int32_t suppress = 0;
  dp_lnends(data(e), 3, trims, suppress);
  const std::vector<El> arcs = of(PHIGS_EL_X_ARC);
  ASSERT_EQ(arcs.size(), 2u);
  // Start: from the angle of the point outside the arc to the start angle; end: from the
  // end angle outwards.
  EXPECT_NEAR(arcs[0].r[4], 0.5, 1e-4);
  EXPECT_LT(arcs[0].r[3], 0.5f);
  EXPECT_NEAR(arcs[1].r[3], 2.0, 1e-4);
  EXPECT_GT(arcs[1].r[4], 2.0f);
  EXPECT_FLOAT_EQ(arcs[0].r[2], 2.0f);
  clear();
  a.start = 10;
  a.end = 21;
  ELEM_REF g = make(3, 0, {1.0, 2.0, 2.0, 0.5, 2.0}, a);
  dp_lnends(data(g), 3, trims, suppress);
  EXPECT_TRUE(drawn_items().empty());
  EXPECT_NEAR(std::hypot(trims[0], trims[1]), 0.1, 1e-5);
  EXPECT_NEAR(std::hypot(trims[2], trims[3]), 0.15, 1e-5);
}

TEST_F(DpLnEnds, HardcopyOpenArrowheadsTakeTheirOwnWidthAndPutThePointerBack) {
  phstat.wkid = 2;
  bd_draft.dspstate[2] = 2;  // arrowheads of width class -2
  ELEM_REF e = xline(1, 2);
  float trims[4];
  int32_t suppress = 0;
  int32_t err = 0, before = 0, after = 0;
  gi_pqep(err, before);
  dp_lnends(data(e), 2, trims, suppress);
  gi_pqep(err, after);
  const std::vector<El> all = elems();
  // The open arrowhead went into a block of its own width class, the element pointer was
  // put back to where it was before that block; the filled one has its edge switched on.
  int32_t pl = -1, fa = -1, edge_on = -1;
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (all[k].type == PHIGS_EL_POLYLINE) pl = static_cast<int32_t>(k) + 1;
    if (all[k].type == PHIGS_EL_FILL_AREA) fa = static_cast<int32_t>(k) + 1;
    if (all[k].type == PHIGS_EL_EDGE_FLAG && edge_on < 0) edge_on = static_cast<int32_t>(k) + 1;
  }
  ASSERT_GT(pl, 0);
  ASSERT_GT(fa, 0);
  EXPECT_GT(edge_on, 0);
  EXPECT_LT(edge_on, fa);
  EXPECT_LT(fa, pl);  // the filled end was inserted at the pointer put back before the block
}

// The open arrowhead of a hardcopy goes into the block of the width class the drafting
// display state names: 0 -> class -1, 1 -> class 0, 2 -> class -2, anything else as it is.
// The block is the class's width scale, the arrowhead, then the label (class - 1) * 128 - colour.
TEST_F(DpLnEnds, HardcopyOpenArrowheadWidthClassFollowsTheDisplayState) {
  struct Row {
    int32_t state, wclass;
    float scale;
  };
  const Row rows[] = {{0, -1, 0.5f}, {1, 0, 1.0f}, {2, -2, 2.0f}, {-3, -3, 3.0f}};
  gi_seterrhnd();  // label searches report their misses
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    phstat.wkid = 2;
    gi_clsst();
    dp_elattr(2, kStr);  // the hardcopy's colour blocks after label 1300, for setclr
    gi_opnst(kStr);
    gi_psep(99999);
    DSPSTAT& d = dspstat;
    d.str_class = 6;
    d.attr_new = 1;
    d.lw_scale[0] = 0.5f;
    d.lw_scale[1] = 1.0f;
    d.lw_scale[2] = 2.0f;
    d.lw_scale[3] = 3.0f;
    bd_draft.dspstate[2] = r.state;
    Attr a;
    a.start = 1;  // open arrowhead
    ELEM_REF e = make(2, 0, {0.0, 1.0, 0.0, 0.0, 10.0}, a);
    float trims[4];
    int32_t suppress = 0;
    dp_lnends(data(e), 1, trims, suppress);
    phstat.wkid = 1;
    const std::vector<El> all = elems();
    int32_t pl = -1;
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].type == PHIGS_EL_POLYLINE) pl = static_cast<int32_t>(k);
    ASSERT_GE(pl, 1);
    ASSERT_LT(pl + 1, static_cast<int32_t>(all.size()));
    // The arrowhead sits inside its class's block: after the width scale, before the label.
    const El& scale = all[static_cast<std::size_t>(pl - 1)];
    ASSERT_EQ(scale.type, PHIGS_EL_LINEWIDTH_SCALE);
    ASSERT_FALSE(scale.r.empty());
    EXPECT_FLOAT_EQ(scale.r[0], r.scale);
    const El& label = all[static_cast<std::size_t>(pl + 1)];
    ASSERT_EQ(label.type, PHIGS_EL_LABEL);
    ASSERT_FALSE(label.i.empty());
    EXPECT_EQ(label.i[0], (r.wclass - 1) * 128 - d.clr_high);
    EXPECT_EQ(d.clr_wclass, 0);  // kept: the element's own class is not changed
  }
}
