// Decoding a 400-dpi A4 page (3300 x 4680 pixels) of drawing-like content coded in T.6,
// against the floor of any decoder: a loop that reads every input byte once and writes
// every output row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "bench_paths.h"
#include "raster/rasdec.h"

namespace {

// A row takes whole bytes: (3300 + 7) / 8 = 413, or 3304 bits, so its last four bits are padding.
// A page is 413 * 4680 = 1932840 bytes.
constexpr int kWidth = 3300, kHeight = 4680, kRowBytes = (kWidth + 7) / 8;

// Read once, on the first call, which both benchmarks make ahead of their timed loops, so disk
// time stays out of the results. A file that cannot be opened gives an empty vector.
const std::vector<uint8_t>& page() {
  static const std::vector<uint8_t> data = [] {
    std::ifstream f(bench_source("tests/raster/data/page.g4"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
  }();
  return data;
}

void BM_decode_page_t6(benchmark::State& state) {
  const std::vector<uint8_t>& in = page();
  // The size repeats the fixsize and lbsize values set in the loop (1220 + 2 * 65416 + 16 =
  // 132068), so a change to either must be made here too.
  std::vector<uint8_t> block(1220 + 2 * 65416 + 16);
  std::vector<uint8_t> out(size_t(kRowBytes) * kHeight);
  for (auto _ : state) {
    // A new record is constructed in the same storage on each pass, so no position or status
    // carries over from the last page.
    RASDEC* r = new (block.data()) RASDEC{};
    r->fixsize = 1220;
    r->setup = 20735;
    r->indata = in.data();
    r->inlen = uint32_t(in.size());
    r->outdata = out.data();
    r->outsize = uint32_t(out.size());
    r->lbsize = 65416;
    r->width = kWidth;
    r->outpix = kWidth;
    r->outbytes = kRowBytes;
    r->mode = 0;
    r->incb = [](RASDEC& rec) {  // no further input
      rec.inlen = rec.inpos = 0;
      return 0;
    };
    r->outcb = [](RASDEC& rec) {  // the buffer holds the page: never called
      rec.outused = 0;
      return 0;
    };
    ras_decode(*r);
    if (r->status != RAS_ENDIMAGE || r->outused != out.size())
      state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_decode_page_t6)->Unit(benchmark::kMillisecond);

void BM_floor_read_and_write_rows(benchmark::State& state) {
  const std::vector<uint8_t>& in = page();
  std::vector<uint8_t> out(size_t(kRowBytes) * kHeight);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (uint8_t b : in) sum = sum * 31 + b;
    // The fill byte depends on the sum, so the compiler cannot drop the read loop. With sum 250,
    // row 10 is filled with 260 & 0xFF = 4.
    for (int y = 0; y < kHeight; ++y)
      std::memset(out.data() + size_t(y) * kRowBytes, int((sum + uint32_t(y)) & 0xFF), kRowBytes);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_floor_read_and_write_rows)->Unit(benchmark::kMillisecond);

}  // namespace
