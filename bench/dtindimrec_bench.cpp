// 1,000 dimension records of five sub-elements (a dimension line with its value text, two
// extension lines and two further lines) through the dispatcher, against making the same
// five components with the same values directly in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_curvemodel.h"
#include "bench_session.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/common/dtread.h"
#include "model/create.h"
#include "ui/cstab.h"

namespace {

// Builds a record buffer of identical dimension records and times the dispatcher walking it, then
// times el_newrec making the components from the same kLines values. Each pass starts on a fresh
// model and, for the dispatcher, a rewritten buffer, both set up while the timer is paused.
constexpr int32_t kFirst = 28;
constexpr int32_t kRecords = 1000;

void put(int32_t pos, uint32_t w) {
  const int32_t v = static_cast<int32_t>(w);
  dt_putwords(pos, 1, -1, &v);
}

uint32_t header(int32_t sub, int32_t kind, int32_t role, int32_t len) {
  const int32_t d[4] = {1, sub, kind, role};
  return static_cast<uint32_t>(dt_hdrword(d, len));
}

uint32_t real(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}

// Row k goes with kRoles[k] in the records; the direct benchmark passes the same rows to
// el_newrec.
const double kLines[5][5] = {
    {0, 1, 3, 1, 5}, {1, 0, 1, 0, 3}, {1, 0, 5, 0, 3}, {0, 1, 4, 1, 2}, {0, 1, 4, 4, 5}};
const int32_t kRoles[5] = {10, 20, 21, 40, 50};

void drawing() {
  dt_recstart();
  dt_impstart();
  dt_convstart();
  int32_t p = kFirst;
  for (int32_t i = 0; i < kRecords; ++i) {
    std::vector<uint32_t> d = {(1u << 16) | 8u, real(5), real(3), 0, real(4), 0, 0};
    for (int32_t k = 0; k < 5; ++k) {
      const bool text = k == 0;
      // A length counts the header word itself: 1 header, 5 reals and 1 zero make 7, and the
      // text's five words make 12.
      d.push_back(header(0, 2, kRoles[k], text ? 12 : 7));
      for (double v : kLines[k]) d.push_back(real(v));
      d.push_back(0);
      if (text) {
        // Size, attribute word, position, font and four blank characters.
        for (uint32_t w : {real(0.25), 0x00001000u, real(3), 1u, 0x40404040u}) d.push_back(w);
      }
    }
    d.push_back(header(0, 2, 60, 1));
    // Seven leading words, 12 + 4 * 7 = 40 for the sub-elements and the closing one-word header
    // make 48, so the record's length is 49 with its own header.
    put(p, header(5, 8, 0, static_cast<int32_t>(d.size()) + 1));
    for (size_t k = 0; k < d.size(); ++k) put(p + 1 + static_cast<int32_t>(k), d[k]);
    p += static_cast<int32_t>(d.size()) + 1;
  }
  // The zero word ends the records and is counted in the area: 1000 * 49 + 1 = 49001 words.
  put(p, 0);
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = p - kFirst + 1;
}

void BM_DimensionRecords(benchmark::State& s) {
  cs_txtcodes();
  // The catalogues and the host code set converters of the sample installation.
  const int32_t ls = bench_langstart(bench_install_root(), false);
  const int32_t cs = bench_catinit();
  if (ls != 0 || cs != 0) std::fprintf(stderr, "message start-up: %d %d\n", ls, cs);
  int64_t made = 0;
  for (auto _ : s) {
    s.PauseTiming();
    bench_curve_model();
    drawing();
    dt_dimststart();
    // Read after bench_curve_model() has run, so the handle belongs to this pass's model.
    DTIMP.model = md_curhdl();
    s.ResumeTiming();
    // A prev of 0 asks for the first record, and a next of 0 ends the walk.
    int32_t prev = 0, next = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      dt_indisp(next, ref, st);
      made += ref.off != 0 ? 1 : 0;
      prev = next;
    }
  }
  // Averaged over the passes, this reaches 1000 when every record yields an element; a lower
  // figure means the time covers records that made nothing.
  s.counters["made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DimensionRecords)->Unit(benchmark::kMillisecond);

void BM_ComponentsDirect(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    bench_curve_model();
    s.ResumeTiming();
    for (int32_t i = 0; i < kRecords; ++i) {
      for (int32_t k = 0; k < 5; ++k) {
        // The second word runs from 1 to 5 over the five components.
        const int32_t d[8] = {2, k == 0 ? 1 : k + 1, 1, 0, 0, 0, 0, 0};
        ELEM_REF e{0, 0};
        int32_t id = 0, st = 0;
        el_newrec(d, 5, kLines[k], id, e, st);
        benchmark::DoNotOptimize(e);
      }
    }
  }
}
BENCHMARK(BM_ComponentsDirect)->Unit(benchmark::kMillisecond);

}  // namespace
