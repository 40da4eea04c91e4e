// Reading and writing text elements: txt_query mode 0 in a rotated model against reading
// the same blocks' words (and against reading and decoding them), and txt_mkrecord kind 1 against
// el_newrec plus one block write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/words.h"
#include "bench_store.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "model/root.h"

namespace {

// Times reading and writing of text elements against plainer block access, with each pass covering
// kTexts elements, so 1 ms per iteration means 10 ns per element. The reading benchmarks build the
// model and its identical texts once, before the timed loop, then go over the same list of
// references in every pass. The writing benchmarks rebuild the model with timing paused before
// each pass, so model set-up is not counted.
constexpr int kTexts = 100000;

// A model in slot 1 with root, main-view list, main view and a header record carrying a
// rotation of 30 degrees.
void rotated_model() {
  const ELEM_REF root = bench_model1view();
  int32_t st = 0, idx = 0;
  ELEM_REF hdr{0, 0};
  const int32_t hd[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
  el_create(hd, 13, hdr, idx, st);
  md_setrootent(1, 4, root, hdr, 0, st);
  const double r = 0.5235987755982988;
  // The angle is a double but the block is written in 32-bit words, so its bytes are copied
  // unchanged into two of them.
  int32_t w[2];
  std::memcpy(w, &r, sizeof w);
  el_putsub(hdr, 12, 0, 6, 2, w, st);
}

TXT_ATTRW attrs() {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 2.0f);
  txt_setreal(a.data(), 1, 1.5f);
  // Word 5 is the slot that the decoding benchmark below fills with the unpacked angle.
  a[5] = 400;
  return a;
}

const std::vector<TEXT16>& sample() {
  static const std::vector<TEXT16> t = [] {
    std::vector<TEXT16> v;
    // The range runs over the literal's array, so its closing zero is converted too: 14 characters
    // give 15 units. The units are later passed by pointer, without the vector's size.
    for (char c : "Dimension 12.5") v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    return v;
  }();
  return t;
}

std::vector<ELEM_REF> make_texts() {
  std::vector<ELEM_REF> v;
  const TXT_ATTRW a = attrs();
  const double o[2] = {1.0, 2.0};
  for (int k = 0; k < kTexts; ++k) {
    ELEM_REF e{0, 0};
    int32_t st = 0;
    txt_mkrecord(1, o, a, 28, sample().data(), e, st);
    v.push_back(e);
  }
  return v;
}

void BM_TxtQueryMode0(benchmark::State& s) {
  rotated_model();
  const std::vector<ELEM_REF> texts = make_texts();
  // Allocated once outside the loop, so the passes reuse the room and its allocation is not timed.
  std::vector<TEXT16> room(TXT_TEXTMAX + 1);
  for (auto _ : s) {
    for (const ELEM_REF& e : texts) {
      int32_t types[2], bytes = 0, st = 0;
      double p[TXT_QPOINTS];
      TXT_ATTRW a{};
      txt_query(0, e, types, p, a.data(), bytes, room, st);
      benchmark::DoNotOptimize(a);
    }
  }
}
BENCHMARK(BM_TxtQueryMode0)->Unit(benchmark::kMillisecond);

void BM_GetWordsOfTheSameBlocks(benchmark::State& s) {
  rotated_model();
  const std::vector<ELEM_REF> texts = make_texts();
  // el_getwords receives only a pointer into this buffer, so a block must not exceed 64 words; a
  // longer sample text would need a larger one.
  std::vector<int32_t> w(64);
  for (auto _ : s) {
    for (const ELEM_REF& e : texts) {
      // The length is looked up for each element, so that lookup is part of the baseline's time.
      el_getwords(e, el_datlen(e), 0, w.data());
      benchmark::DoNotOptimize(w);
    }
  }
}
BENCHMARK(BM_GetWordsOfTheSameBlocks)->Unit(benchmark::kMillisecond);

// The same blocks' words read and decoded into what the query hands out (origin, attribute
// record fields and the text's units), with the model's rotation read once a pass.
void BM_DecodeWordsOfTheSameBlocks(benchmark::State& s) {
  rotated_model();
  const std::vector<ELEM_REF> texts = make_texts();
  std::vector<int32_t> w(64);
  std::vector<TEXT16> room(TXT_TEXTMAX + 1);
  for (auto _ : s) {
    double r = 0.0;
    int32_t st = 0;
    md_rotangle(ELEM_REF{1, 0}, r, st);
    // Nothing below uses the angle, so this keeps the compiler from dropping the value.
    benchmark::DoNotOptimize(r);
    for (const ELEM_REF& e : texts) {
      const int32_t n = el_datlen(e);
      el_getwords(e, n, 0, w.data());
      TXT_ATTRW a{};
      int32_t angle = 0, viewdep = 0, f1 = 0, f2 = 0, just = 0, ha = 0, va = 0;
      txt_unpkattr(1, w[1], angle, viewdep, f1, f2, just, ha, va);
      int32_t slant = 0, lastbyte = 0, font = 0;
      txt_unpkfont(1, w[5], slant, lastbyte, font);
      a[0] = w[0];
      a[1] = w[4];
      a[2] = w[6];
      a[3] = w[7];
      a[4] = w[8];
      a[5] = angle;
      a[6] = viewdep;
      a[7] = font;
      a[9] = just;
      a[10] = ha;
      a[11] = va;
      a[12] = slant;
      a[13] = lastbyte;
      // The origin is held as single-precision words and widened to double here.
      const double o[2] = {static_cast<double>(word_toflt(w[2])),
                           static_cast<double>(word_toflt(w[3]))};
      // The text follows nine leading words, two units to a word: a block of 16 words gives 2 *
      // (16 - 9) = 14 units.
      const int32_t units = 2 * (n - 9);
      txt_unpackunits(w.data() + 9, units, room.data());
      // The end mark goes one past the last unpacked unit, which is why the room has one unit more
      // than TXT_TEXTMAX.
      room[static_cast<std::size_t>(units)] = TX_END;
      benchmark::DoNotOptimize(a);
      benchmark::DoNotOptimize(o);
      benchmark::DoNotOptimize(room.data());
    }
  }
}
BENCHMARK(BM_DecodeWordsOfTheSameBlocks)->Unit(benchmark::kMillisecond);

void BM_TxtMkrecordKind1(benchmark::State& s) {
  const TXT_ATTRW a = attrs();
  const double o[2] = {1.0, 2.0};
  for (auto _ : s) {
    s.PauseTiming();
    rotated_model();
    s.ResumeTiming();
    for (int k = 0; k < kTexts; ++k) {
      ELEM_REF e{0, 0};
      int32_t st = 0;
      txt_mkrecord(1, o, a, 28, sample().data(), e, st);
    }
  }
}
BENCHMARK(BM_TxtMkrecordKind1)->Unit(benchmark::kMillisecond);

void BM_NewrecAndOneWrite(benchmark::State& s) {
  const int32_t d[8] = {1002, 0, 1, 0, 0, 0, 0, 0};
  std::vector<double> zeros(13, 0.0);
  // The content is arbitrary filler: this baseline measures creation and one write, with no
  // attribute packing or text conversion.
  std::vector<int32_t> w(13, 7);
  for (auto _ : s) {
    s.PauseTiming();
    rotated_model();
    s.ResumeTiming();
    for (int k = 0; k < kTexts; ++k) {
      ELEM_REF e{0, 0};
      int32_t id = 0, st = 0;
      el_newrec(d, 13, zeros.data(), id, e, st);
      el_putwords(e, 13, 0, w.data());
    }
  }
}
BENCHMARK(BM_NewrecAndOneWrite)->Unit(benchmark::kMillisecond);

}  // namespace
