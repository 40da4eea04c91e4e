// The view rotation of a model over many texts: dt_rotview turning a drawing of 10^4 free
// texts by 90 degrees and back, against reading and rewriting each text's attributes
// directly (txt_query and txt_modtxent mode 6).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "bench_store.h"
#include "datatran/import/dtrotview.h"

namespace {

constexpr int kTexts = 10000;
constexpr double kQuarter = 1.5707963267948966;

// A drawing with kTexts text elements, made once for both benchmarks.
const std::vector<ELEM_REF>& texts() {
  static std::vector<ELEM_REF> v = [] {
    bench_newdrawing();
    std::vector<ELEM_REF> r;
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, 2.0f);
    txt_setreal(a.data(), 1, 1.5f);
    txt_setreal(a.data(), 2, 2.2f);
    txt_setreal(a.data(), 3, 3.0f);
    std::vector<TEXT16> t;
    for (char c : std::string("12.50")) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    for (int k = 0; k < kTexts; ++k) {
      const double o[2] = {static_cast<double>(k % 100), static_cast<double>(k / 100)};
      ELEM_REF e{0, 0};
      int32_t st = 0;
      txt_mkrecord(1, o, a, 10, t.data(), e, st);
      r.push_back(e);
    }
    // The rotation must reach the texts, or the comparison means nothing.
    int32_t st = 0, types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
    dt_rotview(0, kQuarter, st);
    txt_query(6, r.back(), types, nullptr, at, bytes, {}, st);
    if (st != 0 || at[5] != 900) {
      std::fprintf(stderr, "the rotation does not reach the texts\n");
      std::abort();
    }
    dt_rotview(0, 0.0, st);
    return r;
  }();
  return v;
}

void BM_dt_rotview(benchmark::State& state) {
  texts();
  double angle = kQuarter;
  for (auto _ : state) {
    int32_t st = 0;
    dt_rotview(0, angle, st);
    benchmark::DoNotOptimize(st);
    angle = angle == 0.0 ? kQuarter : 0.0;
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_dt_rotview)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_txt_mode6_direct(benchmark::State& state) {
  const std::vector<ELEM_REF>& v = texts();
  int32_t step = 900;
  for (auto _ : state) {
    for (const ELEM_REF& e : v) {
      int32_t st = 0, types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
      txt_query(6, e, types, nullptr, at, bytes, {}, st);
      at[5] += step;
      txt_modtxent(6, e, types, nullptr, at, 0, nullptr, st);
      benchmark::DoNotOptimize(st);
    }
    step = -step;
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_txt_mode6_direct)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
