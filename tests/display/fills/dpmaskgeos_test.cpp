// Masking against a reference geometry (GEOS): random polylines and polygons with holes under
// area fills with holes; what is drawn solid, dashed and filled equals the difference and
// the intersection GEOS computes; the point-in-loop tests agree with its containment.
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>

#include "display/fills/dpmask.h"
#include "display/fills/dpmaskgeo.h"
#include "mask_fixture.h"

namespace {

// Runs random lines, fill area sets and points through the masking code and checks lengths, areas
// and inside flags against GEOS. Each test builds closed loops with star, hands the same
// coordinates to the masking calls and to GEOS geometries, then compares what the fixture recorded
// as drawn with the GEOS result. All geometries belong to ctx, so a test must destroy them before
// TearDown finishes the context. The length and area helpers free their argument, which lets
// overlay results be passed in directly.
class MaskGeos : public MaskTest {
 protected:
  GEOSContextHandle_t ctx = nullptr;
  // The fixed seed, with a new fixture object for each test, makes a test draw the same numbers
  // whatever ran before it.
  std::mt19937 rng{20261227};

  void SetUp() override {
    MaskTest::SetUp();
    ctx = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(ctx);
    MaskTest::TearDown();
  }

  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  // Coordinates both sides see alike: single-precision values.
  static double f(double v) { return static_cast<double>(static_cast<float>(v)); }

  // A star-shaped closed loop about (cx, cy) with radii in [r0, r1].
  Pts star(double cx, double cy, double r0, double r1, int n) {
    // The jitter stays below one step, so the angles strictly increase and the loop cannot cross
    // itself. With n = 24 the step is 15 degrees and neighbours lie 3 to 27 degrees apart.
    Pts p;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + uni(0.0, 0.8)) / n;
      const double r = uni(r0, r1);
      p.emplace_back(f(cx + r * std::cos(a)), f(cy + r * std::sin(a)));
    }
    // GEOS accepts a linear ring only if its last point equals its first.
    p.push_back(p.front());
    return p;
  }

  GEOSGeometry* ring(const Pts& p) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.size()), 2);
    for (size_t i = 0; i < p.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx, s, static_cast<unsigned>(i), p[i].first, p[i].second);
    return GEOSGeom_createLinearRing_r(ctx, s);
  }
  GEOSGeometry* polygon(const std::vector<Pts>& loops) {
    std::vector<GEOSGeometry*> holes;
    for (size_t k = 1; k < loops.size(); ++k) holes.push_back(ring(loops[k]));
    // The polygon takes ownership of the shell and hole rings, so destroying it frees them too;
    // only the pointer array stays with the caller.
    return GEOSGeom_createPolygon_r(ctx, ring(loops[0]), holes.data(),
                                    static_cast<unsigned>(holes.size()));
  }
  GEOSGeometry* line(const std::vector<float>& x, const std::vector<float>& y) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(x.size()), 2);
    for (size_t i = 0; i < x.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx, s, static_cast<unsigned>(i), x[i], y[i]);
    return GEOSGeom_createLineString_r(ctx, s);
  }
  double length(GEOSGeometry* g) {
    double l = 0;
    GEOSLength_r(ctx, g, &l);
    GEOSGeom_destroy_r(ctx, g);
    return l;
  }
  double area(GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(ctx, g, &a);
    GEOSGeom_destroy_r(ctx, g);
    return a;
  }
  // A fill with a hole, well inside its outline.
  std::vector<Pts> fill_with_hole(double cx, double cy) {
    // The outline's edges stay more than 19 from the centre and the hole reaches at most 8, so the
    // two loops never meet.
    return {star(cx, cy, 20, 30, 24), star(cx, cy, 4, 8, 12)};
  }
  // The even-odd region of the loops of every fill area set drawn.
  double drawn_area() {
    GEOSGeometry* acc = nullptr;
    for (const El& s : of(PHIGS_EL_FILL_AREA_SET)) {
      int32_t from = 0;
      // The entries of s.i are running end indices: 5 then 10 means points 0 to 4 and 5 to 9.
      for (int32_t end : s.i) {
        Pts p;
        for (int32_t k = from; k < end; ++k) p.emplace_back(s.x(k), s.y(k));
        p.push_back(p.front());
        from = end;
        GEOSGeometry* raw = polygon({p});
        // A drawn loop may touch itself, and GEOS overlays need valid input. The repaired polygon
        // is a new geometry, so raw is freed separately.
        GEOSGeometry* g = GEOSMakeValid_r(ctx, raw);
        GEOSGeom_destroy_r(ctx, raw);
        if (acc == nullptr) {
          acc = g;
        } else {
          // Symmetric difference gives the even-odd rule whatever the loops' order or direction:
          // an outer loop of 100 and a hole of 4 leave 96.
          GEOSGeometry* x = GEOSSymDifference_r(ctx, acc, g);
          GEOSGeom_destroy_r(ctx, acc);
          GEOSGeom_destroy_r(ctx, g);
          acc = x;
        }
      }
    }
    return acc == nullptr ? 0.0 : area(acc);
  }
};

TEST_F(MaskGeos, PolylinesDrawTheDifferenceSolidAndTheIntersectionDashed) {
  for (int round = 0; round < 24; ++round) {
    const int32_t mode = round % 2 == 0 ? 1 : 2;
    clear();
    md_vsstart();
    const std::vector<Pts> loops = fill_with_hole(50, 50);
    area_fill(loops, 1, mode);
    std::vector<float> x, y;
    // The line crosses itself freely; GEOS splits it at those points, which leaves its total
    // length unchanged.
    for (int i = 0; i < 30; ++i) {
      x.push_back(static_cast<float>(uni(0, 100)));
      y.push_back(static_cast<float>(uni(0, 100)));
    }
    const ELEM_REF e = member(0);
    dp_plmask(e, static_cast<int32_t>(x.size()), x.data(), y.data(), 0.0f);
    GEOSGeometry* poly = polygon(loops);
    GEOSGeometry* l = line(x, y);
    const double diff = length(GEOSDifference_r(ctx, l, poly));
    const double inter = length(GEOSIntersection_r(ctx, l, poly));
    GEOSGeom_destroy_r(ctx, l);
    GEOSGeom_destroy_r(ctx, poly);
    EXPECT_NEAR(solid_length(), diff, 1e-4 * diff) << round;
    // The small constant keeps the tolerance above zero when the line misses the fill.
    EXPECT_NEAR(dashed_length(), mode == 2 ? inter : 0.0, 1e-4 * inter + 1e-9) << round;
  }
}

TEST_F(MaskGeos, FillAreasSendTheDifference) {
  for (int round = 0; round < 24; ++round) {
    clear();
    md_vsstart();
    // The centre moves by up to 20 on each axis, so the fill covers the subject's hole and outline
    // differently from round to round.
    const std::vector<Pts> loops = fill_with_hole(uni(30, 70), uni(30, 70));
    area_fill(loops, 1, 1 + round % 2);
    const std::vector<Pts> subject = {star(50, 50, 25, 45, 16), star(50, 50, 3, 10, 8)};
    std::vector<float> x, y;
    std::vector<int32_t> counts;
    for (const Pts& p : subject) {
      counts.push_back(static_cast<int32_t>(p.size()));
      for (const auto& [a, b] : p) {
        x.push_back(static_cast<float>(a));
        y.push_back(static_cast<float>(b));
      }
    }
    const ELEM_REF e = member(0);
    dp_fasmask(e, static_cast<int32_t>(counts.size()), counts.data(), x.data(), y.data());
    GEOSGeometry* s = polygon(subject);
    GEOSGeometry* m = polygon(loops);
    const double want = area(GEOSDifference_r(ctx, s, m));
    GEOSGeom_destroy_r(ctx, s);
    GEOSGeom_destroy_r(ctx, m);
    // Only the filled area is compared, so the same value is expected in modes 1 and 2.
    EXPECT_NEAR(drawn_area(), want, 1e-4 * want) << round;
  }
}

TEST_F(MaskGeos, PointInLoopAgreesWithContainment) {
  const std::vector<Pts> loops = fill_with_hole(50, 50);
  std::vector<float> xy;
  std::vector<int32_t> counts;
  for (const Pts& p : loops) {
    counts.push_back(static_cast<int32_t>(p.size()));
    for (const auto& [a, b] : p) {
      xy.push_back(static_cast<float>(a));
      xy.push_back(static_cast<float>(b));
    }
  }
  GEOSGeometry* poly = polygon(loops);
  GEOSGeometry* outer = polygon({loops[0]});
  // The boundary holds both the outline and the hole's ring, so one distance serves both checks
  // below.
  GEOSGeometry* border = GEOSBoundary_r(ctx, poly);
  int checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const float px = static_cast<float>(uni(10, 90)), py = static_cast<float>(uni(10, 90));
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx, px, py);
    double dist = 0;
    GEOSDistance_r(ctx, pt, border, &dist);
    // Next to an edge, single-precision crossing counts and GEOS may disagree, and GEOS does not
    // count a boundary point as contained.
    if (dist > 1e-3) {
      ++checked;
      int32_t in = -1, in1 = -1;
      dp_ptinloops(2, counts.data(), xy.data(), px, py, in);
      EXPECT_EQ(in, GEOSContains_r(ctx, poly, pt)) << px << " " << py;
      // Only the outline is passed, so a point in the hole counts as inside here: at (50, 50) in
      // is 0 and in1 is 1.
      dp_ptinloop(counts[0] - 1, xy.data(), px, py, in1);  // unclosed: the closing edge is added
      EXPECT_EQ(in1, GEOSContains_r(ctx, outer, pt)) << px << " " << py;
    }
    GEOSGeom_destroy_r(ctx, pt);
  }
  // Guards against the distance filter dropping so many points that the loop proves little.
  EXPECT_GT(checked, 3000);
  GEOSGeom_destroy_r(ctx, border);
  GEOSGeom_destroy_r(ctx, outer);
  GEOSGeom_destroy_r(ctx, poly);
}

}  // namespace
