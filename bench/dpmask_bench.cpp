// Area-fill masking of random lines under area fills of 500-point boundaries against the GEOS
// difference of the same geometry, and the loop chainer over shuffled pieces against sorting
// their end points.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "display/dpcollect.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/fills/dpmaskgeo.h"
#include "display/fills/dptabinit.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/viewset.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

namespace {

// Two independent comparisons share this code. For masking, scene makes the random fills and lines
// once; build_model turns the fills into model elements and leaves structure kStr open for
// dp_plmask, while the GEOS side builds polygons from the same coordinates. For chaining,
// collect_pieces loads shuffled edges into the shared collection, which dp_tabinit then chains and
// the sort benchmark reads for its end points. Each setup runs before its timed loop, and the
// passes reuse what it made.
constexpr int kLines = 1000, kFills = 100, kBoundary = 500;
constexpr int32_t kStr = 4711;

struct Scene {
  std::vector<std::vector<double>> fills;  // x, y alternately, closed
  std::vector<float> lx, ly;               // line k: points 2k, 2k + 1
};

const Scene& scene() {
  static const Scene s = [] {
    Scene sc;
    std::mt19937 rng(160);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < kFills; ++k) {
      const double cx = 50 + 900 * u(rng), cy = 50 + 900 * u(rng);
      std::vector<double> p;
      for (int i = 0; i < kBoundary; ++i) {
        const double a = 2 * std::numbers::pi * i / kBoundary;
        // A new radius between 15 and 25 for each point makes the boundary jagged. Centres lie
        // between 50 and 950, so every fill stays within 25 to 975.
        const double r = 15 + 10 * u(rng);
        // Rounding to float before storing as double gives GEOS the same coordinates that the
        // model elements hold.
        p.push_back(static_cast<float>(cx + r * std::cos(a)));
        p.push_back(static_cast<float>(cy + r * std::sin(a)));
      }
      // Repeating the first point closes the boundary, as a GEOS linear ring requires, and makes
      // 501 points of the 500.
      p.push_back(p[0]);
      p.push_back(p[1]);
      sc.fills.push_back(p);
    }
    for (int k = 0; k < kLines; ++k) {
      const float x = static_cast<float>(1000 * u(rng)), y = static_cast<float>(1000 * u(rng));
      const double a = 2 * std::numbers::pi * u(rng);
      sc.lx.insert(sc.lx.end(), {x, static_cast<float>(x + 60 * std::cos(a))});
      sc.ly.insert(sc.ly.end(), {y, static_cast<float>(y + 60 * std::sin(a))});
    }
    return sc;
  }();
  return s;
}

// The area fills of the scene in a fresh model, each with its view-set node.
void build_model() {
  phigs_reset();
  blkall();
  store_start();
  const int32_t h = tm_newmodel(1);
  md_select(h);
  md_vsstart();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  gi_opnst(kStr);
  phstat.wkid = 1;
  dspstat.mask_on = 1;
  dspstat.pix_ref = dspstat.scale_ratio = dspstat.view_scale = 1.0f;
  for (const auto& p : scene().fills) {
    const int32_t n = static_cast<int32_t>(p.size() / 2);
    // The data are 11 leading values and then the points: with n = 501 that is 1013 values, the
    // points filling offsets 11 to 1012. The loop's own header at offset 10 holds 1 + 2 * n =
    // 1003, counting itself.
    ELEM_REF f = tm_newelem(h, 2010, 0, 11 + 2 * n, true);
    const int32_t packed = 1, hdr = 1 + 2 * n;
    el_putints(f, 1, 2, &packed);
    el_putints(f, 1, 10, &hdr);
    el_putpts(f, 2 * n, 11, p.data());
    ELEM_REF a = tm_newelem(h, 3025, 0, 0);
    tm_addcomp(a, f);
    int32_t st = 0;
    el_vssetnum(a, 1, st);
    el_vssetval(a, 1, st);
    // Minima start at 1e30 and maxima at -1e30, so the first point replaces all four.
    float e[7] = {1e30f, 1e30f, -1e30f, -1e30f, 0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
      e[0] = std::min(e[0], static_cast<float>(p[2 * i]));
      e[1] = std::min(e[1], static_cast<float>(p[2 * i + 1]));
      e[2] = std::max(e[2], static_cast<float>(p[2 * i]));
      e[3] = std::max(e[3], static_cast<float>(p[2 * i + 1]));
    }
    e[4] = (e[0] + e[2]) / 2;
    e[5] = (e[1] + e[3]) / 2;
    // The radius is half the box diagonal, measured from the centre to the upper corner: a box 6
    // by 8 gives 5.
    e[6] = std::hypot(e[2] - e[4], e[3] - e[5]);
    int32_t w[7];
    // The extent is handed over as integer words holding the float bits, so they are copied, not
    // converted.
    std::memcpy(w, e, sizeof w);
    el_vssetext(a, w, st);
    // The node is made last, once the element has its number, value and extent.
    md_vsnode(a, st);
  }
}

void BM_PlmaskLines(benchmark::State& state) {
  build_model();
  const ELEM_REF e = tm_newelem(md_ctl.curmdl, 3, 0, 4);
  const Scene& s = scene();
  for (auto _ : state) {
    // Line k has its points at 2k and 2k + 1. All lines are passed with the same element e, which
    // is created after the fills and given no view-set node.
    for (int k = 0; k < kLines; ++k) dp_plmask(e, 2, &s.lx[2 * k], &s.ly[2 * k], 0.0f);
    state.PauseTiming();
    // The structure is emptied and opened again off the clock, so each pass writes into an empty
    // open structure as the first one did.
    gi_clsst();
    gi_pemst(kStr);
    gi_opnst(kStr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  phigs_reset();
}
BENCHMARK(BM_PlmaskLines)->Unit(benchmark::kMillisecond);

void BM_GeosDifferenceLines(benchmark::State& state) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  const Scene& s = scene();
  std::vector<GEOSGeometry*> polys;
  for (const auto& p : s.fills) {
    const unsigned n = static_cast<unsigned>(p.size() / 2);
    GEOSCoordSequence* q = GEOSCoordSeq_create_r(ctx, n, 2);
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(ctx, q, i, p[2 * i], p[2 * i + 1]);
    // The ring takes ownership of the coordinate sequence and the polygon that of the ring, so
    // destroying the polygon later frees all three.
    polys.push_back(GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, q), nullptr, 0));
  }
  for (auto _ : state) {
    double total = 0;
    for (int k = 0; k < kLines; ++k) {
      GEOSCoordSequence* q = GEOSCoordSeq_create_r(ctx, 2, 2);
      GEOSCoordSeq_setXY_r(ctx, q, 0, s.lx[2 * k], s.ly[2 * k]);
      GEOSCoordSeq_setXY_r(ctx, q, 1, s.lx[2 * k + 1], s.ly[2 * k + 1]);
      GEOSGeometry* g = GEOSGeom_createLineString_r(ctx, q);
      for (GEOSGeometry* p : polys) {
        // Each difference is the input of the next, so g ends as the part of the line outside all
        // 100 fills. GEOS returns a new geometry, hence the old one is destroyed before g is
        // replaced.
        GEOSGeometry* d = GEOSDifference_r(ctx, g, p);
        GEOSGeom_destroy_r(ctx, g);
        g = d;
      }
      double l = 0;
      GEOSLength_r(ctx, g, &l);
      total += l;
      GEOSGeom_destroy_r(ctx, g);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  // The polygons must go before the context that made them is finished.
  for (GEOSGeometry* p : polys) GEOSGeom_destroy_r(ctx, p);
  GEOS_finish_r(ctx);
}
BENCHMARK(BM_GeosDifferenceLines)->Unit(benchmark::kMillisecond);

// 100 polygons of 32 edges, edges shuffled and half of them reversed: 3200 pieces.
void collect_pieces() {
  blkall();
  dp_collreset();
  std::mt19937 rng(107);
  std::vector<std::array<float, 4>> edges;
  for (int k = 0; k < 100; ++k) {
    // Centres form a 10 by 10 grid: k = 37 gives (210, 90). With radius 10 and spacing 30,
    // neighbours stay 10 apart and share no points.
    const float cx = static_cast<float>(k % 10) * 30, cy = static_cast<float>(k / 10) * 30;
    for (int i = 0; i < 32; ++i) {
      // a1 of one edge is computed just as a0 of the next, so those joins match exactly. The last
      // edge ends at 2 pi, whose computed sine is about -2.4e-16, so in the row with cy = 0 it
      // ends a hair below the start point.
      const double a0 = 2 * std::numbers::pi * i / 32, a1 = 2 * std::numbers::pi * (i + 1) / 32;
      edges.push_back(
          {static_cast<float>(cx + 10 * std::cos(a0)), static_cast<float>(cy + 10 * std::sin(a0)),
           static_cast<float>(cx + 10 * std::cos(a1)), static_cast<float>(cy + 10 * std::sin(a1))});
    }
  }
  std::shuffle(edges.begin(), edges.end(), rng);
  for (auto& e : edges) {
    if (rng() % 2) std::swap(e[0], e[2]), std::swap(e[1], e[3]);
    const float x[2] = {e[0], e[2]}, y[2] = {e[1], e[3]};
    int32_t st = 0;
    dp_colladd1(2, x, y, st);
  }
}

void BM_TabinitPieces(benchmark::State& state) {
  collect_pieces();
  for (auto _ : state) {
    int32_t st = 0;
    // The pieces are collected once, so every pass chains the same collection again.
    dp_tabinit(st);
    benchmark::DoNotOptimize(dspstat.loop_count);
  }
  // Reports the count from the last pass, to be compared with the 100 separate polygons put in.
  state.counters["loops"] = dspstat.loop_count;
}
BENCHMARK(BM_TabinitPieces)->Unit(benchmark::kMicrosecond);

void BM_SortEndPoints(benchmark::State& state) {
  collect_pieces();
  std::vector<std::pair<float, float>> pts;
  for (int32_t p = 0; p < dspstat.piece_count; ++p)
    for (int32_t i : {dp_coll.first[p], dp_coll.last[p]})
      pts.emplace_back(dp_coll.x[i - 1], dp_coll.y[i - 1]);
  for (auto _ : state) {
    // A fresh copy each pass keeps the sort from getting sorted input; its cost is part of the
    // time.
    std::vector<std::pair<float, float>> v = pts;
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_SortEndPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
