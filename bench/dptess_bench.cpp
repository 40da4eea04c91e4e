// Conic segment tessellation: dp_hermseg over random rational Hermite segments chained into
// one running polyline, against a loop that evaluates N/W at the same parameters into the same
// point buffer and sends it the same way.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/blkall.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "display/lines/dptess.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"

namespace {

constexpr int32_t kSegs = 10000;

struct Seg {
  float P0[2], P1[2], T0[2], T1[2], w[4];
  int32_t chords = 0;  // as dp_hermseg chooses them
};

void open_output() {
  phigs_reset();
  phigs_log_enable(0);
  blkall();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  phstat.wkid = 1;
  DSPSTAT& d = dspstat;
  d.chord_tol = 0.01f;
  d.pix_ref = 1.0f;
  d.scale_ratio = 1.0f;
  d.view_scale = 1.0f;
  d.sym_scale = 1.0;
  int32_t st = 0;
  dp_fontctl(1, 0, ELEM_REF{0, 0}, 0, 0, st);
}

// Segments of a chain (each starts where the one before ended), a quarter rational, with the
// chord count dp_hermseg gives each.
std::vector<Seg>& segments() {
  static std::vector<Seg> v = [] {
    open_output();
    std::mt19937 rng(152);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f), w(0.6f, 1.6f), wd(-0.3f, 0.3f);
    std::vector<Seg> out(kSegs);
    float at[2] = {0.0f, 0.0f};
    const int32_t sid = 0x19000003;
    gi_opnst(sid);
    for (int32_t k = 0; k < kSegs; ++k) {
      Seg& s = out[static_cast<std::size_t>(k)];
      s.P0[0] = at[0], s.P0[1] = at[1];
      s.P1[0] = at[0] + u(rng), s.P1[1] = at[1] + u(rng);
      for (float& t : s.T0) t = u(rng);
      for (float& t : s.T1) t = u(rng);
      if (k % 4 == 0) {
        s.w[0] = w(rng), s.w[1] = wd(rng), s.w[2] = w(rng), s.w[3] = wd(rng);
      } else {
        s.w[0] = 1.0f, s.w[1] = 0.0f, s.w[2] = 1.0f, s.w[3] = 0.0f;
      }
      at[0] = s.P1[0], at[1] = s.P1[1];
      // Its chord count: the points one segment adds to an empty buffer, less its start.
      float P0[2] = {s.P0[0], s.P0[1]}, P1[2] = {s.P1[0], s.P1[1]};
      float T0[2] = {s.T0[0], s.T0[1]}, T1[2] = {s.T1[0], s.T1[1]};
      dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, s.w[0], s.w[1], s.w[2], s.w[3], 0.0f, 1.0f, 0);
      s.chords = dp_ptbuf.n - 1;
      dp_ptbuf.n = 0;
    }
    gi_clsst();
    phigs_reset();
    return out;
  }();
  return v;
}

void BM_HermsegChain(benchmark::State& state) {
  const std::vector<Seg>& segs = segments();
  open_output();
  const int32_t sid = 0x19000004;
  for (auto _ : state) {
    gi_opnst(sid);
    for (int32_t k = 0; k < kSegs; ++k) {
      const Seg& s = segs[static_cast<std::size_t>(k)];
      float P0[2] = {s.P0[0], s.P0[1]}, P1[2] = {s.P1[0], s.P1[1]};
      float T0[2] = {s.T0[0], s.T0[1]}, T1[2] = {s.T1[0], s.T1[1]};
      const int32_t kind = k == 0 ? 0 : k == kSegs - 1 ? 2 : 1;
      dp_hermseg(ELEM_REF{0, 0}, 0, P0, P1, T0, T1, s.w[0], s.w[1], s.w[2], s.w[3], 0.0f, 1.0f,
                 kind);
    }
    gi_clsst();
    state.PauseTiming();
    gi_rstst(sid, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSegs);
  phigs_reset();
}

// The same points: N(t)/W(t) of each segment at t = j / chords, into DP_PTBUF, sent through the
// curve output when full and at the end (copied first, as dp_hermseg sends it).
void BM_EvaluateSameParameters(benchmark::State& state) {
  const std::vector<Seg>& segs = segments();
  open_output();
  const int32_t sid = 0x19000005;
  static float x[DP_PTMAX], y[DP_PTMAX];
  auto send = [] {
    for (int32_t k = 0; k < dp_ptbuf.n; ++k) x[k] = dp_ptbuf.x[k], y[k] = dp_ptbuf.y[k];
    dp_curve(ELEM_REF{0, 0}, 1, 0, dp_ptbuf.n, x, y);
  };
  auto append = [&](float px, float py) {
    dp_ptbuf.x[dp_ptbuf.n] = px;
    dp_ptbuf.y[dp_ptbuf.n] = py;
    if (++dp_ptbuf.n >= DP_PTMAX) {
      send();
      dp_ptbuf.x[0] = px, dp_ptbuf.y[0] = py, dp_ptbuf.n = 1;
    }
  };
  for (auto _ : state) {
    gi_opnst(sid);
    dp_ptbuf.n = 0;
    append(segs[0].P0[0], segs[0].P0[1]);
    for (const Seg& s : segs) {
      const float w0 = s.w[0], w0d = s.w[1], w1 = s.w[2], w1d = s.w[3];
      float A[2], B[2], C[2], D[2];
      for (int k = 0; k < 2; ++k) {
        A[k] = 2.0f * w0 * s.P0[k] - 2.0f * w1 * s.P1[k] + w0 * s.T0[k] + w1 * s.T1[k] +
               w0d * s.P0[k] + w1d * s.P1[k];
        B[k] = 3.0f * (w1 * s.P1[k] - w0 * s.P0[k]) - 2.0f * (w0d * s.P0[k] + w0 * s.T0[k]) -
               w1 * s.T1[k] - w1d * s.P1[k];
        C[k] = w0d * s.P0[k] + w0 * s.T0[k];
        D[k] = w0 * s.P0[k];
      }
      const float wa = 3.0f * (w1 - w0) - 2.0f * w0d - w1d;
      const float dt = 1.0f / static_cast<float>(s.chords);
      for (int32_t j = 1; j < s.chords; ++j) {
        const float t = static_cast<float>(j) * dt, W = (wa * t + w0d) * t + w0;
        append((((A[0] * t + B[0]) * t + C[0]) * t + D[0]) / W,
               (((A[1] * t + B[1]) * t + C[1]) * t + D[1]) / W);
      }
      append(s.P1[0], s.P1[1]);
    }
    if (dp_ptbuf.n > 1) send();
    dp_ptbuf.n = 0;
    gi_clsst();
    state.PauseTiming();
    gi_rstst(sid, 1);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSegs);
  phigs_reset();
}

}  // namespace

BENCHMARK(BM_HermsegChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateSameParameters)->Unit(benchmark::kMillisecond);
