// Pattern and hatch parts of area fills: a 10-line tile over about 10^3 cells of a
// 500-vertex polygon against the GEOS intersection of the same line family with the polygon,
// and 10^5 solid hatch lines against the polyline-set call of the same points.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "display/dspstat.h"
#include "display/fills/dphatch.h"
#include "display/fills/dppattern.h"
#include "display/lines/dpcurve.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

namespace {

// Times the drawing of a pattern fill and of a hatch fill, each next to a yardstick: a GEOS
// intersection for the pattern, a batched polyline-set call for the hatch. The three cases that
// draw go through start(), which resets the graphics and the model store and leaves structure kStr
// open. Inputs are built before the timed loop; inside it the structure is emptied and label 3000
// set again before each drawing.
constexpr int kVerts = 500, kTile = 10;
constexpr double kAngle = 0.3, kScale = 1.0;
constexpr int32_t kStr = 4711;

// The fixed seed gives every call the same vertices, so the drawing and the GEOS case work on one
// polygon. Radii lie between 15 and 18 about (20, 20) while the angle only grows, so the outline
// cannot cross itself.
std::vector<double> polygon() {
  std::mt19937 rng(130);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> p;
  for (int i = 0; i < kVerts; ++i) {
    const double a = 2 * std::numbers::pi * i / kVerts, r = 15 + 3 * u(rng);
    p.push_back(static_cast<float>(20 + r * std::cos(a)));
    p.push_back(static_cast<float>(20 + r * std::sin(a)));
  }
  return p;
}

// Tile lines: (x0, y0, x1, y1) in tile coordinates.
std::vector<std::array<double, 4>> tile() {
  std::vector<std::array<double, 4>> t;
  for (int k = 0; k < kTile; ++k) {
    // Each line starts in the middle of its tenth of the unit tile: k = 0 runs from (0.05, 0.05)
    // to (0.95, 0.14), k = 9 from (0.05, 0.95) to (0.95, 0.86).
    const double y = (k + 0.5) / kTile;
    t.push_back({0.05, y, 0.95, y * 0.8 + 0.1});
  }
  return t;
}

void start() {
  phigs_reset();
  blkall();
  store_start();
  const int32_t h = tm_newmodel(1, 1);
  md_select(h);
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  gi_opnst(kStr);
  phstat.wkid = 1;
  DSPSTAT& d = dspstat;
  d.str_class = 6;  // output goes before label 3000
  d.mask_on = 0;
  d.chord_tol = 0.001f;
}

struct Pattern {
  ELEM_REF part, fill;
};

Pattern pattern() {
  start();
  const int32_t h = md_curhdl();
  const std::vector<double> p = polygon();
  // The vertices start at place 11, after the placement in 5 to 9 and hdr in 10, so 500 vertices
  // need 11 + 1000 = 1011 places.
  ELEM_REF f = tm_newelem(h, 2010, 0, 11 + static_cast<int32_t>(p.size()), true);
  const int32_t packed = 1, hdr = 1 + static_cast<int32_t>(p.size());
  el_putints(f, 1, 2, &packed);
  const double place[5] = {0.0, 0.0, kAngle, kScale, 0.0};
  el_putpts(f, 5, 5, place);
  el_putints(f, 1, 10, &hdr);
  el_putpts(f, static_cast<int32_t>(p.size()), 11, p.data());
  std::vector<int32_t> w(4);
  word_putdbl(w.data(), 1.0);
  word_putdbl(w.data() + 2, 1.0);
  for (const auto& [x0, y0, x1, y1] : tile()) {
    // A line is held as its unit normal (a, b), its distance from the origin and its two ends
    // measured along (b, -a). For k = 0 that is about (-0.0995, 0.995), 0.0448, and 0.0547 to
    // 0.9592; the ends differ by the length, 0.9045.
    const double len = std::hypot(x1 - x0, y1 - y0), a = -(y1 - y0) / len, b = (x1 - x0) / len;
    const double v[5] = {a, b, a * x0 + b * y0, b * x0 - a * y0, b * x1 - a * y1};
    // Eight header words, whose 5 matches the five doubles after them, make 8 + 10 = 18 words a
    // line.
    w.insert(w.end(), {2, 0, 0, 5, 0, 0, 0, 0});
    for (double x : v) {
      int32_t d[2];
      word_putdbl(d, x);
      w.insert(w.end(), {d[0], d[1]});
    }
  }
  w.push_back(0);
  ELEM_REF part = tm_newelem(h, 2012, 0, static_cast<int32_t>(w.size()));
  el_putwords(part, static_cast<int32_t>(w.size()), 0, w.data());
  return Pattern{part, f};
}

void BM_Drw2012(benchmark::State& state) {
  const Pattern pt = pattern();
  for (auto _ : state) {
    // Output goes before label 3000, so the label must be back in the emptied structure before
    // drawing. Without the emptying each pass would add to the last one's output. Both calls are
    // part of the measured time.
    gi_pemst(kStr);
    gi_plb(3000);
    int32_t drawn = 0;
    dp_drw2012(pt.part, 1, el_datablk(pt.part) + 1, el_datablk(pt.fill) + 1, drawn, 0, 0, 1);
    benchmark::DoNotOptimize(drawn);
  }
  phigs_reset();
}
BENCHMARK(BM_Drw2012)->Unit(benchmark::kMillisecond);

// The same family of lines (the grid of the polygon's box) intersected with the polygon.
void BM_GeosPatternFamily(benchmark::State& state) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  const std::vector<double> p = polygon();
  double box[4] = {1e75, 1e75, -1e75, -1e75};
  for (size_t k = 0; k < p.size(); k += 2) {
    box[0] = std::min(box[0], p[k]);
    box[1] = std::min(box[1], p[k + 1]);
    box[2] = std::max(box[2], p[k]);
    box[3] = std::max(box[3], p[k + 1]);
  }
  box[0] -= 1.0;
  box[1] -= 1.0;
  DP_PATGRID g{};
  int32_t t[1];
  dp_pattmpl(t, kAngle, kScale, 1.0, 1.0, g, box, nullptr, 0);
  // A side's length serves directly as a cell count because the tile is 1 by 1 and kScale is 1; a
  // side of 47.3 gives 48 cells. Another tile size or scale would need a division here and scaled
  // end points below.
  const int cols = static_cast<int>(std::hypot(g.p3[0] - g.p1[0], g.p3[1] - g.p1[1])) + 1;
  const int rows = static_cast<int>(std::hypot(g.p2[0] - g.p3[0], g.p2[1] - g.p3[1])) + 1;
  const double ca = std::cos(kAngle), sa = std::sin(kAngle);
  std::vector<GEOSGeometry*> lines;
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j)
      for (const auto& [x0, y0, x1, y1] : tile()) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, 2, 2);
        const double ox = g.p1[0] + i * g.u[0] + j * g.v[0], oy = g.p1[1] + i * g.u[1] + j * g.v[1];
        GEOSCoordSeq_setXY_r(ctx, s, 0, ox + ca * x0 - sa * y0, oy + sa * x0 + ca * y0);
        GEOSCoordSeq_setXY_r(ctx, s, 1, ox + ca * x1 - sa * y1, oy + sa * x1 + ca * y1);
        lines.push_back(GEOSGeom_createLineString_r(ctx, s));
      }
  // The collection takes over the line geometries, as each line took over its coordinate sequence,
  // so destroying ml frees them all; the vector keeps only stale pointers.
  GEOSGeometry* ml = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(),
                                                 static_cast<unsigned>(lines.size()));
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, kVerts + 1, 2);
  // GEOS wants a closed ring, so k = 500 wraps to vertex 0 and repeats the first point.
  for (int k = 0; k <= kVerts; ++k)
    GEOSCoordSeq_setXY_r(ctx, s, k, p[2 * (k % kVerts)], p[2 * (k % kVerts) + 1]);
  GEOSGeometry* poly =
      GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, s), nullptr, 0);
  state.counters["cells"] = static_cast<double>(cols) * rows;
  for (auto _ : state) {
    // Each pass gets a new geometry that the caller owns; its release below is timed too.
    GEOSGeometry* in = GEOSIntersection_r(ctx, ml, poly);
    double len = 0.0;
    GEOSLength_r(ctx, in, &len);
    benchmark::DoNotOptimize(len);
    GEOSGeom_destroy_r(ctx, in);
  }
  GEOSGeom_destroy_r(ctx, ml);
  GEOSGeom_destroy_r(ctx, poly);
  GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosPatternFamily)->Unit(benchmark::kMillisecond);

constexpr int kHatch = 100000, kPerGroup = 10000;

void BM_Drw2011(benchmark::State& state) {
  start();
  std::vector<int32_t> w;
  for (int g = 0; g < kHatch / kPerGroup; ++g) {
    // The low part counts the group's words, this one and the two reals included: 3 + 30000 =
    // 30003. It must stay below 65536, or it would run into the bit set by 1 << 16.
    w.insert(w.end(), {(3 + 3 * kPerGroup) | (1 << 16), word_fromflt(0.0f), word_fromflt(1.0f)});
    for (int k = 0; k < kPerGroup; ++k)
      w.insert(w.end(), {word_fromflt(0.001f * k), word_fromflt(0.0f), word_fromflt(1.0f)});
  }
  ELEM_REF p = tm_newelem(md_curhdl(), 2011, 0, static_cast<int32_t>(w.size()));
  el_putwords(p, static_cast<int32_t>(w.size()), 0, w.data());
  for (auto _ : state) {
    gi_pemst(kStr);
    gi_plb(3000);
    int32_t drawn = 0;
    dp_drw2011(p, el_datablk(p) + 1, drawn, 0, 0);
    benchmark::DoNotOptimize(drawn);
  }
  phigs_reset();
}
BENCHMARK(BM_Drw2011)->Unit(benchmark::kMillisecond);

void BM_PxplsSameLines(benchmark::State& state) {
  start();
  std::vector<float> x(2 * kHatch), y(2 * kHatch);
  for (int k = 0; k < kHatch; ++k) {
    const float c = 0.001f * (k % kPerGroup);
    x[2 * k] = 0.0f;
    x[2 * k + 1] = 0.0f;
    y[2 * k] = c;
    y[2 * k + 1] = c - 1.0f;
  }
  std::vector<int32_t> ends(DP_PTMAX / 2);
  // Running end positions, 2, 4, 6 and so on, count from the start of a batch, so one array serves
  // every call.
  for (int k = 0; k < DP_PTMAX / 2; ++k) ends[k] = 2 * (k + 1);
  for (auto _ : state) {
    gi_pemst(kStr);
    gi_plb(3000);
    // Before the label, where the part's output goes.
    gi_psep(0);
    // The label search runs forward from the element pointer, hence the return to 0 first;
    // stepping back one then makes new elements land ahead of the label.
    gi_pseplb(3000);
    gi_posep(-1);
    for (int k = 0; k < kHatch; k += DP_PTMAX / 2)
      gi_pxpls(DP_PTMAX / 2, ends.data(), x.data() + 2 * k, y.data() + 2 * k);
  }
  phigs_reset();
}
BENCHMARK(BM_PxplsSameLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
