// The text display kernel on marked-up texts of 100 characters: drawing (mode 1) against
// writing the same characters with one text call each, and the box (mode 4) against summing
// the runs' widths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "display/text/dptextdrw.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"

namespace {

// Two pairs of benchmarks run over the same 10,000 random texts, which are made once from a fixed
// seed. The drawing pair writes into an open structure that is emptied at the start of each
// iteration, so its content doesn't grow with the iteration count. The box pair needs no structure
// and sets mode 4 of the kernel against a bare loop over the characters.
constexpr int kTexts = 10000;

// 100 characters with an underlined run, a line break and a box with a divider.
const std::vector<std::vector<TEXT16>>& texts() {
  static const std::vector<std::vector<TEXT16>> v = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> ch('a', 'z');
    std::vector<std::vector<TEXT16>> out(kTexts);
    for (auto& t : out) {
      for (int k = 0; k < 100; ++k) {
        // Each mark goes in ahead of the character with that index, so the underline covers
        // characters 20 to 29, the second line starts at 50, and the box holds 70 to 79 with its
        // divider before 75. The six marks bring a text to 106 units.
        if (k == 20) t.push_back(TEXT16::of(0xF708));
        if (k == 30) t.push_back(TEXT16::of(0xF709));
        if (k == 50) t.push_back(TEXT16::of(0xF700));
        if (k == 70) t.push_back(TEXT16::of(0xF704));
        if (k == 75) t.push_back(TEXT16::of(0xF702));
        if (k == 80) t.push_back(TEXT16::of(0xF703));
        t.push_back(TEXT16::of(static_cast<uint16_t>(ch(rng))));
      }
      // The end mark is part of the vector but not of the text, so callers pass 2 * (size - 1)
      // bytes: 2 * 106 = 212.
      t.push_back(TX_END);
    }
    return out;
  }();
  return v;
}

// The first four entries are floats carried as bit patterns in integer words; an ordinary
// conversion to int32_t would turn 0.8 into 0.
const int32_t kMetrics[5] = {word_fromflt(1.0f), word_fromflt(0.8f), word_fromflt(1.0f),
                             word_fromflt(1.5f), 0};
const int32_t kAttrs[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

// Resets the graphics state first, so each drawing benchmark can call it again, and opens
// structure 5 last, once the calls before it have set things up.
void open_structure() {
  phigs_reset();
  blkall();
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
  gi_opnst(5);
}

void BM_TextdrawMode1(benchmark::State& state) {
  open_structure();
  const auto& ts = texts();
  for (auto _ : state) {
    // Emptying the structure is inside the timed part, but the plain benchmark does the same, so
    // the comparison isn't tilted.
    gi_pemst(5);
    for (const auto& t : ts) {
      int32_t drawn = 0;
      dp_textdraw(1, 0.0f, 0.0f, t.data(), static_cast<int32_t>(2 * (t.size() - 1)), kMetrics,
                  kAttrs, 0.0001f, nullptr, drawn);
    }
  }
}
BENCHMARK(BM_TextdrawMode1)->Unit(benchmark::kMillisecond);

void BM_PlainTextCalls(benchmark::State& state) {
  open_structure();
  const auto& ts = texts();
  for (auto _ : state) {
    gi_pemst(5);
    // The whole text goes out in a single call, marks included, so both sides handle the same 212
    // bytes.
    for (const auto& t : ts)
      gi_pxwtx(0.0f, 0.0f, t.data(), static_cast<int32_t>(2 * (t.size() - 1)));
  }
}
BENCHMARK(BM_PlainTextCalls)->Unit(benchmark::kMillisecond);

void BM_TextdrawBox(benchmark::State& state) {
  blkall();
  const auto& ts = texts();
  for (auto _ : state) {
    for (const auto& t : ts) {
      float box[8];
      int32_t drawn = 0;
      dp_textdraw(4, 0.0f, 0.0f, t.data(), static_cast<int32_t>(2 * (t.size() - 1)), kMetrics,
                  kAttrs, 0.0001f, box, drawn);
      benchmark::DoNotOptimize(box);
    }
  }
}
BENCHMARK(BM_TextdrawBox)->Unit(benchmark::kMillisecond);

// Counts a width of 1 for each plain character. At a line break the running width is compared with
// the widest so far and starts again at 0; with 50 characters before the break, widest becomes 50.
void BM_SumRunWidths(benchmark::State& state) {
  const auto& ts = texts();
  for (auto _ : state) {
    for (const auto& t : ts) {
      float w = 0.0f, widest = 0.0f;
      for (const TEXT16& u : t) {
        const uint16_t v = u.value();
        if (v == 0xF700) {
          widest = w > widest ? w : widest;
          w = 0.0f;
        } else if (v != 0 && (v & 0xFF00u) != 0xF700u) {
          w += 1.0f;
        }
      }
      benchmark::DoNotOptimize(widest);
    }
  }
}
BENCHMARK(BM_SumRunWidths)->Unit(benchmark::kMillisecond);

}  // namespace
