// Raster element display on an A0 sheet scanned at 200 dpi (9000 x 6500 pixels): building the
// library image from a bitmap against a plain run finder over the same words, and loading the
// plain pixels of an element against a copy of its block.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "base/memory.h"
#include "bench_store.h"
#include "display/raster/dpras2050.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/mdtab.h"
#include "raster/rasreg.h"
#include "textlib/textlib.h"

namespace {

constexpr int32_t kW = 9000, kH = 6500, kWpr = (kW + 31) / 32;

// A drawing-like sheet: mostly white, with horizontal and vertical strokes and some noise.
std::vector<int32_t> sheet() {
  std::vector<int32_t> px(static_cast<std::size_t>(kWpr) * kH, 0);
  std::mt19937 rng(2050);
  for (int32_t y = 0; y < kH; ++y) {
    int32_t* row = px.data() + static_cast<std::size_t>(y) * kWpr;
    if (y % 97 < 3)
      for (int32_t k = 10; k < kWpr - 10; ++k) row[k] = -1;
    for (int32_t k = 0; k < kWpr; k += 23) row[k] |= static_cast<int32_t>(0x00F00000u);
    if (rng() % 8 == 0) row[rng() % kWpr] = static_cast<int32_t>(rng());
  }
  return px;
}

int64_t g_sink = 0;
void sink(int32_t x1, int32_t x2, int32_t row) {
  g_sink += x1 + x2 + row;
}

void BM_rasimage_a0(benchmark::State& state) {
  textlib_reset();
  textlib_set_logging(false);
  bench_store_start();
  const std::vector<int32_t> px = sheet();
  for (auto _ : state) {
    const int32_t img = dp_rasimage(px.data(), kH, kW, 200.0f);
    benchmark::DoNotOptimize(img);
    state.PauseTiming();
    int32_t h = img, st = 0;
    el_freeimg(h, st);
    state.ResumeTiming();
  }
  textlib_reset();
}
BENCHMARK(BM_rasimage_a0)->Unit(benchmark::kMillisecond);

// The floor: the runs of set bits of each word, found bit by bit, handed to a function.
void BM_floor_word_runs(benchmark::State& state) {
  const std::vector<int32_t> px = sheet();
  for (auto _ : state) {
    for (int32_t y = 0; y < kH; ++y) {
      const int32_t* row = px.data() + static_cast<std::size_t>(y) * kWpr;
      for (int32_t k = 0; k < kWpr; ++k) {
        uint32_t w = static_cast<uint32_t>(row[k]);
        if (k == kWpr - 1) w &= ~(0xFFFFFFFFu >> (kW % 32));
        while (w != 0) {
          const int a = __builtin_clz(w);
          const uint32_t rest = ~(w << a);
          const int len = rest == 0 ? 32 - a : __builtin_clz(rest);
          sink(k * 32 + a, k * 32 + a + len - 1, y);
          const int b = a + len;
          w = b >= 32 ? 0 : w & (0xFFFFFFFFu >> b);
        }
      }
    }
    benchmark::DoNotOptimize(g_sink);
  }
}
BENCHMARK(BM_floor_word_runs)->Unit(benchmark::kMillisecond);

ELEM_REF a0_element() {
  bench_store_start();
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  const int32_t nvals = 7 + kWpr * kH;
  const int32_t off = bench_rawelem(1, 2050, nvals);
  ELEM_REF e{1, off};
  int32_t* b = el_datablk(e);
  if (b == nullptr) std::abort();
  int32_t* v = b + 2;
  std::memset(v, 0, 7 * 4);
  v[2] = kH;
  v[3] = kW;
  const std::vector<int32_t> px = sheet();
  std::memcpy(v + 7, px.data(), px.size() * 4);
  return e;
}

void BM_rasload_a0(benchmark::State& state) {
  ELEM_REF e = a0_element();
  for (auto _ : state) {
    int32_t bm = 0, st = 0;
    dp_rasload(e, bm, st);
    benchmark::DoNotOptimize(bm);
    state.PauseTiming();
    ut_freearr(0, ras_arrbase(), bm);
    el_datablk(e)[2 + 6] = 0;
    ras_refdrop(e);
    dp_rasregfree();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_rasload_a0)->Unit(benchmark::kMillisecond);

// The floor: a fresh arena block of the same size and a copy of the element's values.
void BM_floor_memcpy_block(benchmark::State& state) {
  ELEM_REF e = a0_element();
  const int32_t n = el_datlen(e) + 1;
  for (auto _ : state) {
    int32_t st = 0;
    const int32_t blk = ut_getmem(0, 4 * n, &st);
    std::memcpy(arena_as<int32_t>(static_cast<addr32>(blk)), el_datablk(e) + 2, 4u * (n - 1));
    benchmark::DoNotOptimize(blk);
    state.PauseTiming();
    int32_t z = 0;
    rlvmem(&z, blk);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_floor_memcpy_block)->Unit(benchmark::kMillisecond);

}  // namespace
