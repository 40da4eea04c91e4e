// Frame texts: building a frame text of 255 characters along a curve of 200 straight
// segments, against 255 curve steps and 255 text creations called directly, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "annotation/dimloadhelp.h"
#include "annotation/txtattr.h"
#include "annotation/txtframe.h"
#include "bench_store.h"
#include "model/delete.h"

namespace {

// One benchmark builds a whole frame text along a curve in a single call; the other makes as many
// curve steps and one-character texts itself. Both call the same set-up for the model, curve and
// attributes before timing starts. Each deletes what it made with the clock stopped, so the model
// doesn't fill up over the iterations.
constexpr int32_t kChars = 255, kSegments = 200;

// A model with its main view and a curve of straight segments along the x axis.
ELEM_REF setup() {
  blkall();
  bench_model1view();
  // The value array is 4 leading doubles, 10 per segment and 2 closing ones: 4 + 2000 + 2 = 2006.
  // The third value has to agree with the number of segments appended.
  std::vector<double> v = {1, 0, static_cast<double>(kSegments), 1};
  for (int32_t i = 0; i < kSegments; ++i) {
    // Only the first value changes between segments, running from 0 to 199; the closing 200 pushed
    // after the loop continues that series.
    const double seg[10] = {static_cast<double>(i), 0, 1, 0, 1, 0, 1, 0, 1, 0};
    v.insert(v.end(), seg, seg + 10);
  }
  v.push_back(kSegments);
  v.push_back(0);
  const int32_t d[8] = {12, 4, 1, 0, 0, 0, 0, 0};
  ELEM_REF c{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, c, st);
  return c;
}

// Sets the reals at indexes 0 to 3 and leaves the rest of the record zero.
TXT_ATTRW record() {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 0.5f);
  txt_setreal(a.data(), 1, 0.4f);
  txt_setreal(a.data(), 2, 0.6f);
  txt_setreal(a.data(), 3, 0.8f);
  return a;
}

void BM_FrameText(benchmark::State& state) {
  const ELEM_REF curve = setup();
  const TXT_ATTRW a = record();
  std::vector<TEXT16> text(kChars, TEXT16::of(u'x'));
  text.push_back(TX_END);
  const double p[2] = {1.0, 0.0}, dir[2] = {1.0, 0.0};
  for (auto _ : state) {
    ELEM_REF g{0, 0};
    int32_t st = 0;
    txt_mkframe(0, p, 1, 0, dir, curve, a.data(), text.data(), g, st);
    state.PauseTiming();
    el_delete(g, st);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChars);
}

void BM_StepsAndTexts(benchmark::State& state) {
  const ELEM_REF curve = setup();
  const TXT_ATTRW a = record();
  // A single character with its end mark; the 2 passed to txt_mkrecord is its length in bytes
  // without that mark.
  const TEXT16 one[2] = {TEXT16::of(u'x'), TX_END};
  std::vector<ELEM_REF> made(kChars);
  for (auto _ : state) {
    // Position on the curve, carried from character to character. 255 steps of 0.6 cover 153, so
    // the origin moves from 1 to 154 and stays short of the curve's end at 200.
    int32_t k = 1;
    double t = 0.0, o[2] = {1.0, 0.0};
    for (int32_t i = 0; i < kChars; ++i) {
      int32_t kn = 0, st = 0;
      double tn = 0.0;
      dim_curvpar(1, curve, 0.6, k, t, 0, kn, tn, st);
      // The position moves on only after a successful step; after a failure the next step starts
      // again from the last good one.
      if (st == 0) {
        k = kn;
        t = tn;
      }
      o[0] += 0.6;
      txt_mkrecord(1, o, a, 2, one, made[static_cast<std::size_t>(i)], st);
    }
    state.PauseTiming();
    for (const ELEM_REF& e : made) {
      int32_t st = 0;
      el_delete(e, st);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kChars);
}

}  // namespace

BENCHMARK(BM_FrameText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsAndTexts)->Unit(benchmark::kMillisecond);
