// Host text words: 10^5 texts of 40 characters through dt_puttext (blank words, the host's
// single-byte set ZEL-037, the padding) against converting the same 16-bit texts to ZEL-037
// alone with one code-set conversion each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_session.h"
#include "datatran/common/dtcom.h"
#include "datatran/export/dtputtext.h"
#include "ui/cvtext.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kTexts = 100000;
constexpr int32_t kChars = 40;
constexpr int32_t kZel037 = 1000;

// 16 different texts of 40 characters (letters, digits, blanks and punctuation).
std::vector<std::vector<TEXT16>> texts() {
  const char* base = "Part 12-A, revision 7: bracket (left) ";
  std::vector<std::vector<TEXT16>> t(16);
  for (int32_t k = 0; k < 16; ++k)
    for (int32_t c = 0; c < kChars; ++c)
      t[static_cast<size_t>(k)].push_back(
          TEXT16::of(static_cast<unsigned char>(base[(c + k) % 38])));
  return t;
}

void start() {
  if (bench_langstart(bench_install_root(), false) != 0)
    std::fprintf(stderr, "language start-up failed\n");
  DTCOM.hcset = kZel037;
  DTCOM.hcset2 = 0;
}

void BM_PutText(benchmark::State& s) {
  start();
  const auto t = texts();
  int32_t out[kChars / 4 + 2];
  for (auto _ : s) {
    for (int32_t k = 0; k < kTexts; ++k) {
      int32_t mode = 1, nw = 0, st = 0;
      dt_puttext(mode, 0, 2 * kChars, t[static_cast<size_t>(k & 15)].data(), out,
                 kChars / 4 + 2, nw, st);
      benchmark::DoNotOptimize(out);
    }
  }
}
BENCHMARK(BM_PutText)->Unit(benchmark::kMillisecond);

void BM_CodeSetConversionAlone(benchmark::State& s) {
  start();
  const auto t = texts();
  unsigned char res[2 * kChars + 8];
  for (auto _ : s) {
    for (int32_t k = 0; k < kTexts; ++k) {
      int32_t left = 2 * kChars, len = 0, st = 0;
      cs_ucs2natn(4, kZel037, t[static_cast<size_t>(k & 15)].data(), left, res, len, st);
      benchmark::DoNotOptimize(res);
    }
  }
}
BENCHMARK(BM_CodeSetConversionAlone)->Unit(benchmark::kMillisecond);

}  // namespace
