// Pattern part display: the helpers (segment and arc crossings, point in loop, template and
// grid corners), lengths drawn against GEOS, holes and islands, circles, runs with their own
// fonts, and damaged or degenerate parts.
#include <geos_c.h>

#include <numbers>
#include <random>

#include "base/arena.h"
#include "display/dpdrwlog.h"
#include "display/pattern_fixture.h"
#include "model/mdrec.h"

namespace {

constexpr double kPi = std::numbers::pi;

// ---- helpers -----------------------------------------------------------------------------

struct SegCase {
  double a[4], b[4];
  int32_t met, ona, onb;
  double x, y;
};
const SegCase kSegCases[] = {
    {{0, 0, 2, 2}, {0, 2, 2, 0}, 1, 1, 1, 1, 1},   // crossing on both
    {{0, 0, 1, 1}, {0, 4, 4, 0}, 1, 0, 1, 2, 2},   // on B only
    {{0, 0, 4, 4}, {3, 0, 3, 1}, 1, 1, 0, 3, 3},   // on A only
    {{0, 0, 1, 0}, {0, 1, 1, 1}, 0, 0, 0, 0, 0},   // parallel
    {{0, 0, 2, 0}, {2, 0, 2, 5}, 1, 1, 1, 2, 0},   // meeting at an end
    {{0, 0, 1, 0}, {5, -1, 5, 1}, 1, 0, 1, 5, 0},  // beyond A's end
};

TEST(DpSegx2, Table) {
  for (const SegCase& c : kSegCases) {
    int32_t met = 9, onb = 9, ona = 9;
    double x = 0, y = 0;
    dp_segx2(c.a, c.b, met, x, y, onb, ona);
    EXPECT_EQ(met, c.met);
    EXPECT_EQ(ona, c.ona);
    EXPECT_EQ(onb, c.onb);
    if (c.met != 0) {
      EXPECT_NEAR(x, c.x, 1e-12);
      EXPECT_NEAR(y, c.y, 1e-12);
    }
  }
}

struct ArcCase {
  double arc[5], seg[4];
  int32_t n;
  double p[4];
};
const ArcCase kArcCases[] = {
    {{0, 0, 1, 0, 2 * kPi}, {-2, 0, 2, 0}, 2, {-1, 0, 1, 0}},                // two points
    {{0, 0, 1, 0, 2 * kPi}, {-2, 1, 2, 1}, 1, {0, 1, 0, 0}},                 // tangent
    {{0, 0, 1, 0, 2 * kPi}, {-2, 2, 2, 2}, 0, {0, 0, 0, 0}},                 // missed
    {{0, 0, 1, 0, 2 * kPi}, {0, 0, 2, 0}, 1, {1, 0, 0, 0}},                  // one on the segment
    {{0, 0, 1, 0, kPi / 2}, {-2, 0, 2, 0}, 1, {1, 0, 0, 0}},                 // the other outside
    {{0, 0, 1, kPi / 4, kPi / 2}, {-2, 0, 2, 0}, 0, {0, 0, 0, 0}},           // both outside
    {{0, 0, 1, 3 * kPi / 2, 2 * kPi + 1}, {0, -2, 0, 2}, 1, {0, -1, 0, 0}},  // angle + 2 pi
    {{0, 0, 1, -kPi, 0}, {-2, 0, 2, 0}, 2, {-1, 0, 1, 0}},                   // negative angles
};

TEST(DpArcxseg, Table) {
  for (const ArcCase& c : kArcCases) {
    int32_t n = 9;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    dp_arcxseg(c.arc, c.seg, n, x1, y1, x2, y2);
    ASSERT_EQ(n, c.n) << c.arc[3] << " " << c.seg[1];
    if (n >= 1) {
      EXPECT_NEAR(x1, c.p[0], 1e-9);
      EXPECT_NEAR(y1, c.p[1], 1e-9);
    }
    if (n == 2) {
      EXPECT_NEAR(x2, c.p[2], 1e-9);
      EXPECT_NEAR(y2, c.p[3], 1e-9);
    }
  }
}

// The corner rows: the start corner P1 is where the grid's u and v projections are
// smallest over the box, P2 where both are largest, P3 the largest u with the smallest v.
TEST(DpPattmpl, CornerRowsForEveryAngleRange) {
  const double box[4] = {1, 2, 5, 4};
  const double angles[] = {0,
                           0.3,
                           kPi / 2,
                           2.0,
                           kPi,
                           4.0,
                           3 * kPi / 2,
                           5.5,
                           2 * kPi,
                           -0.3,
                           -2.0,
                           -kPi,
                           -4.0,
                           -3 * kPi / 2,
                           -5.5,
                           -2 * kPi,
                           2 * kPi + 0.3,
                           -2 * kPi - 0.3,
                           4 * kPi + 2.0};
  int32_t tmpl[1] = {};
  for (double a : angles) {
    SCOPED_TRACE(a);
    DP_PATGRID g{};
    EXPECT_EQ(dp_pattmpl(tmpl, a, 2.0, 1.0, 1.5, g, box, nullptr, 0), 0);
    EXPECT_EQ(tmpl[0], 0);
    EXPECT_NEAR(g.u[0], 2 * std::cos(a), 1e-12);
    EXPECT_NEAR(g.v[1], 3 * std::cos(a), 1e-12);
    const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
    for (double x : {box[0], box[2]})
      for (double y : {box[1], box[3]}) {
        umin = std::min(umin, ux * x + uy * y);
        umax = std::max(umax, ux * x + uy * y);
        vmin = std::min(vmin, vx * x + vy * y);
        vmax = std::max(vmax, vx * x + vy * y);
      }
    auto pu = [&](const double* p) { return ux * p[0] + uy * p[1]; };
    auto pv = [&](const double* p) { return vx * p[0] + vy * p[1]; };
    EXPECT_NEAR(pu(g.p1), umin, 1e-9);
    EXPECT_NEAR(pv(g.p1), vmin, 1e-9);
    EXPECT_NEAR(pu(g.p2), umax, 1e-9);
    EXPECT_NEAR(pv(g.p2), vmax, 1e-9);
    EXPECT_NEAR(pu(g.p3), umax, 1e-9);
    EXPECT_NEAR(pv(g.p3), vmin, 1e-9);
  }
}

TEST(DpPattmpl, EntriesAreRotatedScaledAndCirclesNormalised) {
  std::vector<int32_t> tile = PatternTest::part_words(
      1, 1,
      {tile_line(0, 0.5, 1, 0.5), TileEnt{3, {0.5, 0.5, 0.25, 0, 2 * kPi}},
       TileEnt{3, {0.5, 0.5, 0.25, 1.0, 6.0}}, tile_line(0.2, 0.2, 0.2, 0.2)});
  int32_t tmpl[4 * 13 + 1];
  DP_PATGRID g{};
  const double box[4] = {0, 0, 1, 1};
  const double a = kPi / 2;
  const int32_t words = dp_pattmpl(tmpl, a, 2.0, 1.0, 1.0, g, box, tile.data() + 4, 4);
  ASSERT_EQ(words, 3 * 13);  // the line without length is left out
  EXPECT_EQ(tmpl[words], 0);
  auto rv = [&](int32_t e, int32_t k) { return double(word_getflt(tmpl + 13 * e + 8 + k)); };
  // The line (0, 0.5)-(1, 0.5) turned by 90 degrees and doubled: (-1, 0)-(-1, 2).
  const double la = rv(0, 0), lb = rv(0, 1), lc = rv(0, 2);
  EXPECT_NEAR(lc * la + rv(0, 3) * lb, -1.0, 1e-6);
  EXPECT_NEAR(lc * lb - rv(0, 3) * la, 0.0, 1e-6);
  EXPECT_NEAR(lc * la + rv(0, 4) * lb, -1.0, 1e-6);
  EXPECT_NEAR(lc * lb - rv(0, 4) * la, 2.0, 1e-6);
  // The full circle keeps 0 to 2 pi; the arc turns with the angle and comes back below 2 pi.
  EXPECT_NEAR(rv(1, 0), -1.0, 1e-6);
  EXPECT_NEAR(rv(1, 1), 1.0, 1e-6);
  EXPECT_NEAR(rv(1, 2), 0.5, 1e-6);
  EXPECT_NEAR(rv(1, 3), 0.0, 1e-6);
  EXPECT_NEAR(rv(1, 4), 2 * kPi, 1e-6);
  EXPECT_NEAR(rv(2, 3), 1.0 + a - 2 * kPi, 1e-6);
  EXPECT_NEAR(rv(2, 4), 6.0 + a - 2 * kPi, 1e-6);
}

// ---- point in loop against GEOS --------------------------------------------------------

class PtInBndGeos : public ::testing::Test {
 protected:
  GEOSContextHandle_t ctx = GEOS_init_r();
  void TearDown() override { GEOS_finish_r(ctx); }
};

TEST_F(PtInBndGeos, VerticesEdgesAndRandomPointsAgree) {
  // A loop with a vertical edge, a spike and vertices on common verticals.
  const std::vector<double> pts = {0, 0, 6, 0, 6, 4, 4, 4, 4, 2, 2, 6, 2, 4, 0, 4};
  const int32_t n = static_cast<int32_t>(pts.size() / 2);
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, n + 1, 2);
  for (int32_t k = 0; k <= n; ++k)
    GEOSCoordSeq_setXY_r(ctx, s, k, pts[2 * (k % n)], pts[2 * (k % n) + 1]);
  GEOSGeometry* poly =
      GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, s), nullptr, 0);
  std::vector<std::pair<double, double>> probes;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t j = (k + 1) % n;
    probes.emplace_back(pts[2 * k], pts[2 * k + 1]);
    probes.emplace_back((pts[2 * k] + pts[2 * j]) / 2, (pts[2 * k + 1] + pts[2 * j + 1]) / 2);
  }
  std::mt19937 rng(44);
  std::uniform_int_distribution<int> d(-2, 16);
  for (int k = 0; k < 400; ++k) probes.emplace_back(d(rng) / 2.0, d(rng) / 2.0);
  for (const auto& [x, y] : probes) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(ctx, x, y);
    const bool touches = GEOSTouches_r(ctx, poly, p) == 1;
    const bool contains = GEOSContains_r(ctx, poly, p) == 1;
    GEOSGeom_destroy_r(ctx, p);
    int32_t inside = 0, vertex = 0, edge = 0;
    dp_ptinbnd(pts.data(), n, 2, x, y, inside, vertex, edge);
    EXPECT_EQ(inside == 1, touches || contains);
    EXPECT_EQ(vertex != 0 || edge != 0, touches);
  }
  GEOSGeom_destroy_r(ctx, poly);
  // Fewer than three vertices are never inside.
  int32_t inside = 9, vertex = 9, edge = 9;
  dp_ptinbnd(pts.data(), 2, 2, 3.0, 0.0, inside, vertex, edge);
  EXPECT_EQ(inside, 0);
}

// ---- lengths against GEOS ---------------------------------------------------------------------

class PatternGeos : public PatternTest {
 protected:
  GEOSContextHandle_t ctx = nullptr;
  void SetUp() override {
    PatternTest::SetUp();
    ctx = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(ctx);
    PatternTest::TearDown();
  }
  GEOSGeometry* ring(const PatPts& p) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.size() + 1), 2);
    for (size_t i = 0; i <= p.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx, s, static_cast<unsigned>(i), p[i % p.size()].first,
                           p[i % p.size()].second);
    return GEOSGeom_createLinearRing_r(ctx, s);
  }
  // The area of one group: the outer loop minus its holes plus the islands in them.
  GEOSGeometry* area(const std::vector<PatLoop>& g) {
    GEOSGeometry* a = GEOSGeom_createPolygon_r(ctx, ring(g[0].pts), nullptr, 0);
    for (size_t k = 1; k < g.size(); ++k) {
      GEOSGeometry* p = GEOSGeom_createPolygon_r(ctx, ring(g[k].pts), nullptr, 0);
      GEOSGeometry* r = g[k].level % 2 == 1 ? GEOSDifference_r(ctx, a, p) : GEOSUnion_r(ctx, a, p);
      GEOSGeom_destroy_r(ctx, a);
      GEOSGeom_destroy_r(ctx, p);
      a = r;
    }
    return a;
  }
  // The length of the tile's lines repeated over the whole plane near the group, within it.
  double reference(const std::vector<PatLoop>& g, const std::vector<TileEnt>& tile, double x0,
                   double y0, double a, double s, double w, double ht) {
    double box[4] = {1e75, 1e75, -1e75, -1e75};
    for (const auto& [x, y] : g[0].pts) {
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
    const double mx = std::fmod(x0, w), my = std::fmod(y0, ht);
    box[0] += mx <= 0 ? mx : -(w - mx);
    box[1] += my <= 0 ? my : -(ht - my);
    DP_PATGRID grid{};
    int32_t t[1];
    dp_pattmpl(t, a, s, w, ht, grid, box, nullptr, 0);
    const double span = std::hypot(box[2] - box[0], box[3] - box[1]);
    const int n = static_cast<int>(span / (s * std::min(w, ht))) + 3;
    const double ca = std::cos(a), sa = std::sin(a);
    std::vector<GEOSGeometry*> lines;
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j)
        for (const TileEnt& e : tile) {
          const double c = e.v[2];
          double xy[4] = {c * e.v[0] + e.v[3] * e.v[1], c * e.v[1] - e.v[3] * e.v[0],
                          c * e.v[0] + e.v[4] * e.v[1], c * e.v[1] - e.v[4] * e.v[0]};
          GEOSCoordSequence* q = GEOSCoordSeq_create_r(ctx, 2, 2);
          for (int k = 0; k < 2; ++k) {
            const double px = s * xy[2 * k], py = s * xy[2 * k + 1];
            GEOSCoordSeq_setXY_r(ctx, q, k,
                                 grid.p1[0] + i * grid.u[0] + j * grid.v[0] + ca * px - sa * py,
                                 grid.p1[1] + i * grid.u[1] + j * grid.v[1] + sa * px + ca * py);
          }
          lines.push_back(GEOSGeom_createLineString_r(ctx, q));
        }
    GEOSGeometry* ml = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                                   static_cast<unsigned>(lines.size()));
    GEOSGeometry* ar = area(g);
    GEOSGeometry* in = GEOSIntersection_r(ctx, ml, ar);
    double len = 0.0;
    GEOSLength_r(ctx, in, &len);
    GEOSGeom_destroy_r(ctx, in);
    GEOSGeom_destroy_r(ctx, ar);
    GEOSGeom_destroy_r(ctx, ml);
    return len;
  }
};

const std::vector<PatLoop> kHoleIsland = {
    {0, {{0, 0}, {10, 0}, {12, 6}, {5, 11}, {-1, 7}}},
    {1, {{3.1, 3.2}, {8.05, 3.2}, {8.05, 7.9}, {3.1, 7.9}}},
    {2, {{4.55, 4.45}, {6.45, 4.45}, {6.45, 6.6}, {4.55, 6.6}}},
};
const std::vector<TileEnt> kLines = {tile_line(0, 0.5, 1, 0.5), tile_line(0.1, 0.1, 0.9, 0.8),
                                     tile_line(0.3, 0.0, 0.3, 0.6)};

TEST_F(PatternGeos, LengthDrawnEqualsTheLineFamilyWithinTheFill) {
  const double angles[] = {0.0, 0.3, kPi / 2, kPi, 3 * kPi / 2, 2 * kPi + 0.3};
  const double scales[] = {0.5, 1.0, 3.0};
  for (double a : angles)
    for (double s : scales) {
      SCOPED_TRACE(::testing::Message() << "angle " << a << " scale " << s);
      clear();
      ELEM_REF f = fill(kHoleIsland, 0.123, 0.377, a, s);
      ELEM_REF p = part(part_words(1.0, 1.25, kLines));
      EXPECT_EQ(draw(p, f), 1);
      const double want = reference(kHoleIsland, kLines, 0.123, 0.377, a, s, 1.0, 1.25);
      EXPECT_GT(want, 10.0);
      EXPECT_NEAR(set_length(), want, 1e-4 * want);
      EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
    }
}

TEST_F(PatternGeos, TheHoleStaysEmptyAndTheIslandIsFilled) {
  ELEM_REF f = fill(kHoleIsland, 0.123, 0.377, 0.3, 0.5);
  ELEM_REF p = part(part_words(1.0, 1.25, kLines));
  draw(p, f);
  int32_t in_hole = 0, in_island = 0;
  for (const El& e : of(PHIGS_EL_X_POLYLINE_SET))
    for (int32_t k = 0; k + 1 < e.npts(); k += 2) {
      const double mx = (e.x(k) + e.x(k + 1)) / 2, my = (e.y(k) + e.y(k + 1)) / 2;
      const bool hole = mx > 3.1 && mx < 8.05 && my > 3.2 && my < 7.9;
      const bool island = mx > 4.55 && mx < 6.45 && my > 4.45 && my < 6.6;
      in_island += island;
      in_hole += hole && !island;
    }
  EXPECT_EQ(in_hole, 0);
  EXPECT_GT(in_island, 0);
}

TEST_F(PatternGeos, TwoOuterLoopsGiveTwoGrids) {
  const std::vector<PatLoop> a = {{0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}}};
  const std::vector<PatLoop> b = {{0, {{10.3, 1.1}, {15, 1}, {13, 6}}}};
  std::vector<PatLoop> both = a;
  both.push_back(b[0]);
  ELEM_REF f = fill(both, 0.25, 0.1, 0.3, 0.7);
  ELEM_REF p = part(part_words(1.0, 1.0, kLines));
  draw(p, f);
  const double want = reference(a, kLines, 0.25, 0.1, 0.3, 0.7, 1.0, 1.0) +
                      reference(b, kLines, 0.25, 0.1, 0.3, 0.7, 1.0, 1.0);
  EXPECT_NEAR(set_length(), want, 1e-4 * want);
}

// ---- edges, circles and runs with their own fonts --------------------------------------------

TEST_F(PatternTest, AStretchOnABoundaryEdgeIsNotDrawn) {
  // Tile lines along the cells' bottoms: the one on the fill's bottom edge is dropped, the
  // three inside cross the square whole.
  ELEM_REF f = fill({{0, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}}, 0.0, 0.0, 0.0, 1.0);
  ELEM_REF p = part(part_words(1.0, 1.0, {tile_line(0, 0, 1, 0)}));
  draw(p, f);
  EXPECT_NEAR(set_length(), 12.0, 1e-5);
  for (const El& e : of(PHIGS_EL_X_POLYLINE_SET))
    for (int32_t k = 0; k < e.npts(); ++k) EXPECT_GT(e.y(k), 0.5f);
}

TEST_F(PatternTest, AFullCircleIsCutLikeAnArcFromZeroToTwoPi) {
  // Circles about the cell corners: the square's edges pass through the centres of the
  // boundary circles, whose inner halves and quarters are drawn; inner circles are whole.
  ELEM_REF f = fill({{0, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}}}, 0.0, 0.0, 0.0, 1.0);
  ELEM_REF p = part(part_words(1.0, 1.0, {TileEnt{3, {0.0, 0.0, 0.25, 0.0, 2 * kPi}}}));
  draw(p, f);
  double sweep = 0.0;
  for (const El& e : of(PHIGS_EL_X_ARC)) {
    double a0 = e.r[3], a1 = e.r[4];
    EXPECT_GT(a1, a0);
    sweep += a1 - a0;
  }
  // Centres at 0..2 in both axes (the grid of the box): 4 inner whole circles, 4 halves on
  // the left and bottom edges (the corner (0, 0) gives a quarter).
  EXPECT_NEAR(sweep, 4 * 2 * kPi + 4 * kPi + kPi / 2, 1e-4);
  EXPECT_TRUE(of(PHIGS_EL_X_POLYLINE_SET).empty());
}

TEST_F(PatternTest, RunsWithTheirOwnFontComeAfterThePlainOutputInFontOrder) {
  const int32_t used = md_elemused(h);
  ELEM_REF f = fill({{0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}}, 0.0, 0.0, 0.0, 1.0);
  ELEM_REF p = part(part_words(
      1.0, 1.0,
      {tile_line(0, 0.2, 1, 0.2, 5), tile_line(0, 0.5, 1, 0.5), tile_line(0, 0.8, 1, 0.8, 3)}));
  const int32_t used2 = md_elemused(h);
  int32_t* rec = md_recptr(h);
  md_setflagbyte(rec, 1, 0);
  draw(p, f);
  EXPECT_EQ(md_elemused(h), used2);
  EXPECT_GE(used2, used);
  EXPECT_EQ(md_flagbyte(md_recptr(h), 1), 0);
  EXPECT_EQ(md_check(h), "");
  // Plain lines first as one set; then the font-3 runs (hardware dashed line type -200),
  // then the font-5 ones (-201).
  std::vector<int32_t> order;
  for (const El& e : elems()) {
    if (e.type == PHIGS_EL_X_POLYLINE_SET) order.push_back(0);
    if (e.type == PHIGS_EL_LINETYPE && !e.i.empty() && (e.i[0] == -200 || e.i[0] == -201))
      order.push_back(e.i[0]);
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), 0);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), std::greater<int32_t>()));
  EXPECT_NE(std::find(order.begin(), order.end(), -200), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), -201), order.end());
}

// ---- damaged and degenerate parts ------------------------------------------------------------

class PatternLimits : public PatternTest {
 protected:
  // Draws and checks that the arena holds as much as before: every work list given back.
  int32_t draw_back(const ELEM_REF& p, const ELEM_REF& f) {
    const std::size_t before = arena_stats().in_use;
    const int32_t drawn = draw(p, f);
    EXPECT_EQ(arena_stats().in_use, before);
    return drawn;
  }
};

TEST_F(PatternLimits, DamagedPartsDrawWhatWasReadBefore) {
  const std::vector<PatLoop> sq = {{0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}};
  // No 0 word: the two entries inside the block are drawn.
  {
    ELEM_REF f = fill(sq, 0.1, 0.1, 0.0, 1.0);
    ELEM_REF p = part(part_words(1.0, 1.0, {kLines[0], kLines[2]}, false));
    EXPECT_EQ(draw_back(p, f), 1);
    EXPECT_GT(set_length(), 0.0);
  }
  clear();
  // An entry running past the block: the entry before it is drawn, nothing past is read.
  {
    ELEM_REF f = fill(sq, 0.1, 0.1, 0.0, 1.0);
    std::vector<int32_t> w = part_words(1.0, 1.0, {kLines[0], kLines[0]}, false);
    w.resize(w.size() - 3);
    ELEM_REF p = part(w);
    draw_back(p, f);
    EXPECT_NEAR(set_length(), 4.0, 1e-5);  // two rows of one horizontal line each, width 2
  }
  clear();
  // A loop header past the fill's block ends the loops: only the first loop's group draws.
  {
    ELEM_REF f = fill({sq[0], {0, {{5, 5}, {7, 5}, {7, 7}}}}, 0.1, 0.1, 0.0, 1.0);
    const int32_t bad = 40;
    el_putints(f, 1, 10 + 9, &bad);
    ELEM_REF p = part(part_words(1.0, 1.0, {kLines[0]}));
    draw_back(p, f);
    EXPECT_NEAR(set_length(), 4.0, 1e-5);
  }
}

TEST_F(PatternLimits, ZeroTileZeroScaleAndHugeGridsDrawNoPattern) {
  const std::vector<PatLoop> sq = {{0, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}}};
  struct Case {
    double w, h, scale;
  };
  const Case cases[] = {{0, 1, 1},      {1, 0, 1},      {1, 1, 0}, {-1, 1, 1}, {1, 1, std::nan("")},
                        {1, 1, 1e-300}, {0.5, 0.5, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " " << c.h << " " << c.scale);
    clear();
    dp_drwlog.clear();
    ELEM_REF f = fill(sq, 0, 0, 0.0, c.scale);
    ELEM_REF p = part(part_words(c.w, c.h, {kLines[0]}));
    EXPECT_EQ(draw_back(p, f), 1);  // drawn stays 1
    EXPECT_EQ(set_length(), 0.0);
  }
}

TEST_F(PatternTest, OnlyTheDrawActionDraws) {
  ELEM_REF f = fill({{0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}}, 0, 0, 0, 1);
  ELEM_REF p = part(part_words(1, 1, kLines));
  EXPECT_EQ(draw(p, f, 4), 0);
  EXPECT_EQ(elems().size(), 1u);  // the label alone
}

}  // namespace
