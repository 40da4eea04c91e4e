// The nearest points of 50 trim curves of a trimmed plane, mapped to surface parameters,
// against the 50 nearest-point searches on the same space curves alone: the cost of the
// collection and of the mapping (work instance, foot-point iteration) over the searches.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench_curvemodel.h"
#include "curves/approx/ptxwork.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"
#include "curves/surfaces/spltrimnear.h"
#include "modelfile/vectol.h"

namespace {

constexpr int32_t kCurves = 50;

struct Trim {
  int32_t h = 0;
  std::vector<int32_t> srf;
  std::vector<int32_t> pc, sc;
  std::vector<std::array<double, 3>> pts;
  Trim() {
    bench_curve_model();
    h = md_curhdl();
    vectol.trimuv = 1e-6;
    // The plane z = 0 over [0, 1]^2 with x = u and y = v.
    const ELEM_REF e = tm_newelem(h, 12000, 0, 0);
    srf.assign(SH_REC, 0);
    srf[SH_HDL] = e.hdl;
    srf[SH_OFF] = e.off;
    const int32_t desc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};
    const double t[4] = {0, 0, 1, 1};
    const double p[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    int32_t st = 0;
    bsp_srfnew(11, srf.data(), desc, 2, 2, 0, 0, 3, 2, 2, t, t, p, st);
    // A circle of radius 0.4 about (0.5, 0.5) in 50 cubic arcs of four spans each, the space
    // curve over the plane curve with the same parameters.
    const double knots[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    for (int32_t c = 0; c < kCurves; ++c) {
      std::vector<double> p2, p3;
      for (int32_t i = 0; i < 7; ++i) {
        const double a = 2.0 * M_PI * (c + i / 6.0) / kCurves;
        const double x = 0.5 + 0.4 * std::cos(a), y = 0.5 + 0.4 * std::sin(a);
        p2.insert(p2.end(), {x, y});
        p3.insert(p3.end(), {x, y, 0.0});
      }
      std::vector<int32_t> hp(SH_REC, 0), hs(SH_REC, 0);
      crv_new15100(-12, hp.data(), 4, 0, 2, 7, knots, p2.data(), st);
      crv_newcurve(-12, hs.data(), 4, 0, 3, 7, knots, p3.data(), st);
      pc.push_back(hp[SH_OFF]);
      sc.push_back(hs[SH_OFF]);
    }
    std::mt19937 rng(151);
    std::uniform_real_distribution<double> r(0.0, 0.3), a(0.0, 2.0 * M_PI), z(0.1, 0.5);
    for (int q = 0; q < 256; ++q) {
      const double rr = r(rng), aa = a(rng);
      pts.push_back({0.5 + rr * std::cos(aa), 0.5 + rr * std::sin(aa), z(rng)});
    }
  }
};
Trim& trim() {
  static Trim t;
  return t;
}

void BM_TrimNearest50(benchmark::State& state) {
  Trim& t = trim();
  SRFCACHE cache;
  const double dir[3] = {0, 0, 1};
  std::vector<int32_t> src(8);
  std::vector<double> recs(8 * 14);
  int32_t ov = 0, count = 0, st = 0;
  double dmin = 0;
  std::size_t i = 0;
  int64_t kept = 0;
  for (auto _ : state) {
    const auto& p = t.pts[i++ % t.pts.size()];
    spl_trimnearest(0, 1e-6, p.data(), t.srf.data(), 3, kCurves, t.h, t.pc.data(), t.sc.data(), 8,
                    src.data(), cache, dir, dir, ov, count, recs.data(), dmin, st);
    benchmark::DoNotOptimize(count);
    kept += count;
  }
  // Records delivered per point (about one: a single nearest arc).
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrimNearest50);

void BM_PtxWork50(benchmark::State& state) {
  Trim& t = trim();
  const double dir[3] = {0, 0, 1};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& p = t.pts[i++ % t.pts.size()];
    double best = 1e300;
    for (int32_t c = 0; c < kCurves; ++c) {
      int32_t hold[SH_REC] = {};
      hold[SH_HDL] = t.h;
      hold[SH_OFF] = t.sc[static_cast<std::size_t>(c)];
      double lo = 0, hi = 0, k0 = 0, k1 = 0;
      crv_getrange(hold, lo, hi, k0, k1);
      int32_t statw[3] = {0, 0, 500}, m = 0, st = 0;
      double pt[4], der[4], tt = 0, d = 0;
      bsp_ptxwork(2, p.data(), hold, lo, hi, dir, dir, statw, m, pt, der, tt, d, st);
      if (d < best) best = d;
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PtxWork50);

}  // namespace
