// Area-fill masking: which view-set nodes mask an element, lines cut and dashed under area
// fills, fill area sets with the covered part cut out, circles near a fill, the symbol
// instance case and the work buffers on long input.
#include "display/fills/dpmask.h"

#include <cmath>
#include <numbers>

#include "display/fills/dpmaskgeo.h"
#include "mask_fixture.h"
#include "model/geom.h"

namespace {

class Mask : public MaskTest {};

const float kLineX[2] = {0, 20}, kLineY[2] = {5, 5};

TEST_F(Mask, LineUnderAFillOfModeOneOrTwo) {
  for (int32_t mode : {1, 2}) {
    clear();
    md_vsstart();
    const ELEM_REF e = member(0, 7);
    area_fill({square(5, 0, 10)}, 1, mode, 7);
    dspstat.cur_font = 0;
    dp_plmask(e, 2, kLineX, kLineY, 0.0f);
    EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 2u) << mode;
    EXPECT_NEAR(solid_length(), 10.0, 1e-4) << mode;
    EXPECT_NEAR(dashed_length(), mode == 2 ? 10.0 : 0.0, 1e-4) << mode;
    EXPECT_EQ(dspstat.cur_font, 0) << "the line font is back after a dashed run";
  }
}

TEST_F(Mask, WhichNodesMask) {
  struct Case {
    int32_t level, owner;
    bool apart;
    float radius;
    bool masked;
  };
  // The element has level 2 and owner 7.
  const Case cases[] = {
      {3, 7, false, 8.0f, true},     {2, 7, false, 8.0f, false},    {1, 7, false, 8.0f, false},
      {3, 8, false, 8.0f, false},    {2, 8, false, 8.0f, false},    {3, 7, true, 8.0f, false},
      {3, 7, false, 0.0001f, false}, {3, 7, false, 0.00011f, true}, {1, 8, true, 8.0f, false},
  };
  for (const Case& c : cases) {
    clear();
    md_vsstart();
    const ELEM_REF e = member(2, 7);
    const float y0 = c.apart ? 20.0f : 0.0f;
    const float ext[7] = {5, y0, 15, y0 + 10, 10, y0 + 5, c.radius};
    Pts sq = square(5, y0, 10);
    area_fill({sq}, c.level, 1, c.owner, ext);
    dp_plmask(e, 2, kLineX, kLineY, 0.0f);
    const double want = c.masked ? 10.0 : 20.0;
    EXPECT_NEAR(solid_length(), want, 1e-4)
        << c.level << " " << c.owner << " " << c.apart << " " << c.radius;
  }
}

TEST_F(Mask, NodesAreTakenInChainOrder) {
  // Mode 3 cuts nothing of a line; a piece cut by a mode-2 node and then by a mode-3 one is
  // drawn solid, the other way round dashed. The newest node heads the chain.
  for (bool dashed_first : {true, false}) {
    clear();
    md_vsstart();
    const ELEM_REF e = member(0);
    area_fill({square(5, 0, 10)}, 1, dashed_first ? 3 : 2);
    area_fill({square(5, 0, 10)}, 1, dashed_first ? 2 : 3);
    dp_plmask(e, 2, kLineX, kLineY, 0.0f);
    EXPECT_NEAR(dashed_length(), dashed_first ? 0.0 : 10.0, 1e-4);
    EXPECT_NEAR(solid_length(), dashed_first ? 20.0 : 10.0, 1e-4);
  }
}

TEST_F(Mask, HiddenSegmentsStayHiddenUnderLaterNodes) {
  const ELEM_REF e = member(0);
  area_fill({square(8, 0, 4)}, 1, 2);   // older: later in the chain
  area_fill({square(5, 0, 10)}, 1, 1);  // newest: hides 5..15 first
  dp_plmask(e, 2, kLineX, kLineY, 0.0f);
  EXPECT_NEAR(solid_length(), 10.0, 1e-4);
  EXPECT_NEAR(dashed_length(), 0.0, 1e-9);
}

// Area and point count of every loop of the fill area sets drawn.
struct Drawn {
  std::vector<double> areas;
  std::vector<int32_t> points;
};

class MaskFill : public MaskTest {
 protected:
  Drawn fills() {
    Drawn d;
    for (const El& s : of(PHIGS_EL_FILL_AREA_SET)) {
      int32_t from = 0;
      for (int32_t end : s.i) {
        d.areas.push_back(area(s, from, end));
        d.points.push_back(end - from);
        from = end;
      }
    }
    return d;
  }
  static void fas(const ELEM_REF& e, const Pts& loop) {
    std::vector<float> x, y;
    for (const auto& [a, b] : loop) {
      x.push_back(static_cast<float>(a));
      y.push_back(static_cast<float>(b));
    }
    const int32_t n = static_cast<int32_t>(x.size());
    dp_fasmask(e, 1, &n, x.data(), y.data());
  }
};

TEST_F(MaskFill, SquareWithACornerUnderAFill) {
  for (int32_t mode : {1, 2}) {
    clear();
    md_vsstart();
    const ELEM_REF e = member(0);
    area_fill({square(5, 5, 10)}, 1, mode);
    fas(e, square(0, 0, 10));
    ASSERT_EQ(of(PHIGS_EL_FILL_AREA_SET).size(), 1u) << mode;
    const Drawn d = fills();
    ASSERT_EQ(d.areas.size(), 1u);
    EXPECT_NEAR(d.areas[0], 75.0, 1e-3) << "the corner is cut along the fill's boundary";
    EXPECT_EQ(d.points[0], 6);
    // Mode 2: the covered outline (x = 10 from 5 to 10, y = 10 from 10 to 5) dashed.
    EXPECT_NEAR(dashed_length(), mode == 2 ? 10.0 : 0.0, 1e-4) << mode;
    EXPECT_NEAR(solid_length(), 0.0, 1e-9);
  }
}

TEST_F(MaskFill, WhollyInsideDrawsNothingAndAHoleIsCutOut) {
  const ELEM_REF e = member(0);
  area_fill({square(0, 0, 20)}, 1, 1);
  fas(e, square(5, 5, 5));
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA_SET).empty());
  // A fill inside the square: the square keeps a hole.
  clear();
  md_vsstart();
  area_fill({square(4, 4, 2)}, 1, 1);
  fas(e, square(0, 0, 10));
  const Drawn d = fills();
  ASSERT_EQ(d.areas.size(), 2u);
  EXPECT_NEAR(d.areas[0] + d.areas[1], 104.0, 1e-3) << "outer 100 and hole 4 as two loops";
}

TEST_F(MaskFill, AnOpenLoopIsClosedByItsFirstPoint) {
  const ELEM_REF e = member(0);
  fas(e, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const auto s = of(PHIGS_EL_FILL_AREA_SET);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].i, (std::vector<int32_t>{5}));
  EXPECT_EQ(s[0].x(4), 0.0f);
  EXPECT_EQ(s[0].y(4), 0.0f);
}

TEST_F(MaskFill, NegativeLineFontInASymbolTurnsTheCutEdgesOff) {
  for (bool negative : {false, true}) {
    clear();
    md_vsstart();
    const ELEM_REF inst = member(0);
    const ELEM_REF e = member(0);
    if (negative)
      el_hdrw(e)[1] =
          static_cast<int32_t>((3u << 30) | ((static_cast<uint32_t>(-2) & 0x3FFFu) << 16));
    dspstat.sym_content = 1;
    dspstat.sym_elem = inst;
    area_fill({square(5, 5, 10)}, 1, 2);
    fas(e, square(0, 0, 10));
    EXPECT_NEAR(dashed_length(), negative ? 0.0 : 10.0, 1e-4) << negative;
    ASSERT_EQ(fills().areas.size(), 1u);
    EXPECT_NEAR(fills().areas[0], 75.0, 1e-3);
  }
}

TEST_F(Mask, CircleNearAFillAndInAScaledInstance) {
  const ELEM_REF e = member(0);
  const float ext[7] = {-1, -1, 1, 1, 0, 0, 1.0f};
  area_fill({square(-1, -1, 2)}, 1, 1, 0, ext);
  // Centres 3 apart, the node's radius 1: a circle of radius just over 2 comes near, just
  // under 2 does not.
  EXPECT_EQ(dp_circmask(e, 3.0f, 0.0f, 2.001f), 1);
  EXPECT_EQ(dp_circmask(e, 3.0f, 0.0f, 1.999f), 0);
  EXPECT_EQ(dp_circmask(e, 3.5f, 0.0f, 2.501f), 1);
  EXPECT_EQ(dp_circmask(e, 3.5f, 0.0f, 2.5f), 0) << "equal to the sum: not below it";
  // An instance scaled by 2 about the origin: centre (1.75, 0) and radius 0.9 map to (3.5, 0)
  // and 1.8; 1.26 maps to 2.52.
  const ELEM_REF inst = member(0);
  dspstat.sym_content = 1;
  dspstat.sym_elem = inst;
  dspstat.sym_matrix[0][0] = dspstat.sym_matrix[1][1] = 2.0f;
  EXPECT_EQ(dp_circmask(e, 1.75f, 0.0f, 0.9f), 0);
  EXPECT_EQ(dp_circmask(e, 1.75f, 0.0f, 1.26f), 1);
  // The instance of another owner stands for the element: nothing masks it.
  el_hdrw(inst)[3] = 5;
  EXPECT_EQ(dp_circmask(e, 1.75f, 0.0f, 1.26f), 0);
}

TEST_F(Mask, InstanceMapping) {
  dspstat.sym_content = 1;
  float(&m)[3][3] = dspstat.sym_matrix;
  m[0][0] = 0.0f;
  m[0][1] = -2.0f;
  m[1][0] = 2.0f;
  m[1][1] = 0.0f;
  m[0][2] = 10.0f;
  m[1][2] = 1.0f;
  float x[3] = {1, 0, 3}, y[3] = {0, 1, 4};
  const int32_t n = 3;
  int32_t st = -1;
  dp_instxform(0, 1, &n, x, y, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(x[0], 10.0f);
  EXPECT_FLOAT_EQ(y[0], 3.0f);
  EXPECT_FLOAT_EQ(x[1], 8.0f);
  EXPECT_FLOAT_EQ(y[1], 1.0f);
  dp_instxform(1, 1, &n, x, y, st);
  EXPECT_NEAR(x[2], 3.0f, 1e-5);
  EXPECT_NEAR(y[2], 4.0f, 1e-5);
  dspstat.sym_content = 0;
  dp_instxform(0, 1, &n, x, y, st);
  EXPECT_NEAR(x[2], 3.0f, 1e-5) << "outside a symbol's content nothing moves";
}

TEST_F(Mask, MaskingReferenceOfTheInstanceWords) {
  const ELEM_REF outer = member(0), nested = member(0);
  DSPSTAT& d = dspstat;
  int32_t flag = -1;
  ELEM_REF ref{9, 9};
  dp_mskinst(flag, ref);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ref.off, 0);
  d.sym_content = 1;
  d.sym_elem = outer;
  d.sym_elem2 = nested;
  dp_mskinst(flag, ref);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ref.off, outer.off);
  // The nested-instance case, in a view other than the saved one: the nested instance.
  d.sym_viewset = 1;
  int32_t kind = 0, v[2] = {0, 0};
  getvdt(&kind, v);
  d.sym_view[0] = kind;
  d.sym_view[1] = v[0];
  d.sym_view[2] = v[1] + 1;
  dp_mskinst(flag, ref);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ref.off, nested.off);
  // In the saved view: no reference and flag 0.
  d.sym_view[2] = v[1];
  dp_mskinst(flag, ref);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ref.off, 0);
  d.mask_on = 0;
  dp_mskinst(flag, ref);
  EXPECT_EQ(ref.off, nested.off) << "with masking off the view does not count";
}

TEST_F(Mask, LongPolylineWithManyCrossingsAndALongBoundary) {
  // A 3000-point boundary: a comb of 1000 triangular teeth hanging from a bar, each crossed
  // twice by the line, 0.005 apart; read whole.
  Pts comb;
  for (int k = 0; k < 1000; ++k) {
    const double x0 = 0.02 * k;
    comb.emplace_back(x0, 1.0);
    comb.emplace_back(x0 + 0.005, -1.0);
    comb.emplace_back(x0 + 0.01, 1.0);
  }
  comb.emplace_back(comb.back().first, 2.0);
  comb.emplace_back(0.0, 2.0);
  comb.emplace_back(0.0, 1.0);
  const ELEM_REF a = area_fill({comb}, 1, 1);
  int32_t nl = 0, total = 0;
  std::vector<int32_t> counts;
  std::vector<float> xy;
  dp_mskloops(a, nl, counts, total, xy);
  ASSERT_EQ(nl, 1);
  EXPECT_EQ(counts[0], 3003) << "every point, and the first again to close it";
  // A 10^4-point line along y = 0 through every tooth.
  std::vector<float> x(10000), y(10000, 0.0f);
  for (int i = 0; i < 10000; ++i)
    x[static_cast<size_t>(i)] = static_cast<float>(-0.5 + 21.0 * i / 9999);
  const ELEM_REF e = member(0);
  dp_plmask(e, 10000, x.data(), y.data(), 0.0f);
  for (const El& pl : of(PHIGS_EL_POLYLINE)) EXPECT_LE(pl.npts(), 2500);
  // The teeth are 0.005 wide where the line crosses them: 1000 covered pieces.
  EXPECT_NEAR(solid_length(), 21.0 - 1000 * 0.005, 1e-2);
  EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 1001u);
}

TEST_F(MaskFill, LongFillBoundaryAndLongSubject) {
  // A subject of 4000 points under a fill with a 3000-point boundary.
  Pts circle;
  for (int i = 0; i < 3000; ++i) {
    const double t = 2 * std::numbers::pi * i / 3000;
    circle.emplace_back(5 + 3 * std::cos(t), 5 + 3 * std::sin(t));
  }
  area_fill({circle}, 1, 1);
  Pts subject;
  for (int i = 0; i < 4000; ++i) subject.emplace_back(10.0 * i / 4000, 0.0);
  subject.emplace_back(10.0, 5.0);
  subject.emplace_back(0.0, 5.0);
  const ELEM_REF e = member(0);
  fas(e, subject);
  const Drawn d = fills();
  ASSERT_EQ(d.areas.size(), 1u);
  EXPECT_NEAR(d.areas[0], 50.0 - std::numbers::pi * 9 / 2, 1e-2);
}

}  // namespace

namespace {

TEST_F(Mask, DamagedLoopHeadersAreBoundedByTheFillElement) {
  // A loop header claiming 100 points and a loop count of 3, in an element holding one loop
  // of 4 points: the broken loop is not read, nor the missing loops.
  const ELEM_REF a = area_fill({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, 1, 1);
  ELEM_REF fe{0, 0}, second{0, 0};
  int32_t st = -1;
  el_fillparts(a, fe, second, st);
  ASSERT_EQ(st, 0);
  int32_t nl = -1, total = -1;
  std::vector<int32_t> counts;
  std::vector<float> xy;
  dp_mskloops(a, nl, counts, total, xy);
  ASSERT_EQ(nl, 1) << "the sound loop";
  EXPECT_EQ(counts[0], 5) << "4 points and the first again";
  const int32_t packed = 3 | (1 << 16), hdr = 201;
  el_putints(fe, 1, 2, &packed);
  el_putints(fe, 1, 10, &hdr);
  dp_mskloops(a, nl, counts, total, xy);
  EXPECT_EQ(nl, 0);
  EXPECT_EQ(total, 0);
  EXPECT_TRUE(xy.empty());
  // A fill without a fill element gives no loops, and masks nothing.
  ELEM_REF bare = tm_newelem(h, 3025, 0, 0);
  dp_mskloops(bare, nl, counts, total, xy);
  EXPECT_EQ(nl, 0);
  EXPECT_EQ(total, 0);
}

}  // namespace
