// Changing and creating texts: modtxt mode 3 on text elements against rewriting the same
// records with txt_mkrecord; maktxt of leader notes against making their line, text and
// group directly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "bench_store.h"
#include "model/complist.h"
#include "model/create.h"
#include "modelfile/mfmkraw.h"

namespace {

// Two pairs of benchmarks set a general text routine against the direct calls that give the same
// kind of result. The rewriting pair shares one drawing of 100,000 texts, made at the first use
// and changed in place. The leader pair begins each iteration with a new drawing, made with the
// clock stopped, and fills it with 10,000 notes. The rewriting pair is registered first, so its
// element references are used before the leader pair starts other drawings.
constexpr int kTexts = 100000;
constexpr int kNotes = 10000;

TXT_ATTRW record() {
  TXT_ATTRW a{};
  txt_setreal(a.data(), 0, 2.0f);
  txt_setreal(a.data(), 1, 1.5f);
  txt_setreal(a.data(), 2, 2.2f);
  txt_setreal(a.data(), 3, 3.0f);
  return a;
}

std::vector<TEXT16> t16(const std::string& s) {
  std::vector<TEXT16> v;
  // The cast to an unsigned byte keeps characters above 127 from being sign-extended: 0xE9 becomes
  // 0x00E9 and not 0xFFE9.
  for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
  v.push_back(TX_END);
  return v;
}

// A drawing with kTexts text elements, made once for both text benchmarks.
const std::vector<ELEM_REF>& texts() {
  static std::vector<ELEM_REF> v = [] {
    bench_newdrawing();
    std::vector<ELEM_REF> r;
    const TXT_ATTRW a = record();
    const std::vector<TEXT16> t = t16("12.50");
    for (int k = 0; k < kTexts; ++k) {
      // Spreads the texts over a grid 100 wide: k = 12345 lands at (45, 123), the y value coming
      // from integer division.
      const double o[2] = {static_cast<double>(k % 100), static_cast<double>(k / 100)};
      ELEM_REF e{0, 0};
      int32_t st = 0;
      txt_mkrecord(1, o, a, 10, t.data(), e, st);
      r.push_back(e);
    }
    // One pass of each rewrite first, so that neither benchmark pays for first touches.
    const int32_t types[2] = {1002, 0};
    for (const ELEM_REF& e : r) {
      // txt_mkrecord takes its reference as a changeable argument, so it gets a copy and the
      // shared list keeps its own.
      ELEM_REF w = e;
      int32_t st = 0;
      const double o[2] = {1.0, 2.0};
      txt_mkrecord(2, o, a, 10, t.data(), w, st);
      modtxt(3, e, types, nullptr, nullptr, t.data(), st);
    }
    return r;
  }();
  return v;
}

void BM_modtxt_mode3(benchmark::State& state) {
  const std::vector<ELEM_REF>& v = texts();
  // Five characters, like the "12.50" the texts were made with, so the new text is as long as the
  // old one, 10 bytes.
  const std::vector<TEXT16> t = t16("13.75");
  const int32_t types[2] = {1002, 0};
  for (auto _ : state) {
    for (const ELEM_REF& e : v) {
      int32_t st = 0;
      modtxt(3, e, types, nullptr, nullptr, t.data(), st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
// The fixed ten passes make one million rewrites, the same number as for the benchmark it is
// compared with.
BENCHMARK(BM_modtxt_mode3)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_mkrecord_kind2(benchmark::State& state) {
  const std::vector<ELEM_REF>& v = texts();
  const std::vector<TEXT16> t = t16("13.75");
  const TXT_ATTRW a = record();
  for (auto _ : state) {
    for (const ELEM_REF& e : v) {
      ELEM_REF r = e;
      int32_t st = 0;
      const double o[2] = {1.0, 2.0};
      txt_mkrecord(2, o, a, 10, t.data(), r, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_mkrecord_kind2)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_maktxt_leader(benchmark::State& state) {
  const TXT_ATTRW a = record();
  const std::vector<TEXT16> t = t16("note");
  const int32_t types[2] = {3018, 1};
  for (auto _ : state) {
    state.PauseTiming();
    bench_newdrawing();
    state.ResumeTiming();
    for (int k = 0; k < kNotes; ++k) {
      const double x = k % 100, y = k / 100;
      // Three points in one array: the leader runs from the first, (x, y), to the second, and the
      // text sits at the third, which equals the second. For k = 1234 they are (34, 12), (39, 14)
      // and (39, 14).
      const double p[6] = {x, y, x + 5, y + 2, x + 5, y + 2};
      ELEM_REF e{0, 0};
      int32_t st = 0;
      maktxt(4, types, p, a.data(), t.data(), e, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_maktxt_leader)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same elements made one by one: the line, the text and the group with its members.
void BM_leader_direct(benchmark::State& state) {
  const TXT_ATTRW a = record();
  const std::vector<TEXT16> t = t16("note");
  for (auto _ : state) {
    state.PauseTiming();
    bench_newdrawing();
    state.ResumeTiming();
    for (int k = 0; k < kNotes; ++k) {
      const double x = k % 100, y = k / 100;
      // The line in normal form: its unit normal, its signed distance from the origin, then its
      // start and end measured along the line. The direction (5, 2) has length 5.385164807, which
      // gives the unit vector (0.928476691, 0.371390676). For (34, 12) the distance is about
      // -1.486 and the line runs from 36.025 to 41.410.
      const double v[5] = {-0.371390676, 0.928476691, 0.928476691 * y - 0.371390676 * x,
                           0.928476691 * x + 0.371390676 * y, 0.928476691 * x + 0.371390676 * y + 5.385164807};
      const int32_t desc[8] = {2, 7, 1, 1, 0, 0, 1, 0};
      // Line first, text second; both references must be filled before el_insrels makes them
      // members of the group.
      ELEM_REF m[2] = {{0, 0}, {0, 0}};
      int32_t id = 0, st = 0;
      el_newrec(desc, 5, v, id, m[0], st);
      const double o[2] = {x + 5, y + 2};
      txt_mkrecord(1, o, a, 8, t.data(), m[1], st);
      ELEM_REF g{0, 0};
      // The same 3018 and 1 that the other benchmark passes to maktxt in types, so both sides end
      // with the same kind of group.
      el_mkelem(3018, 1, 3, 0, g, st);
      el_insrels(g, 2, 0, m, st);
      benchmark::DoNotOptimize(st);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_leader_direct)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
