// Symbol groups of the export: 10^4 symbols, each holding one nested symbol that holds a
// written line, through the symbol stage (the nested group first, then its user with the
// back-reference), against writing groups of the same sizes with dt_putcoords alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutsym.h"
#include "model/complist.h"
#include "model/elhdr.h"

namespace {

constexpr int32_t kSymbols = 10000;
constexpr int32_t kGroupWords = 3;  // one member and one slot, or one member alone

struct Model {
  std::vector<ELEM_REF> outer;
  std::vector<ELEM_INFO> infos;
};

ELEM_REF make(int32_t type) {
  const int32_t d[8] = {type, 0, 0, 0, 0, 0, 0, 0};
  const double v[5] = {0.6, 0.8, 1.0, -2.0, 3.0};
  ELEM_REF e{0, 0};
  int32_t st = 0;
  el_createv(d, type == 2 ? 5 : 0, v, 0, e, st);
  return e;
}

void hold(const ELEM_REF& s, const ELEM_REF& m) {
  int32_t st = 0;
  el_insrels(s, 1, 10000, &m, st);
}

// A new model of kSymbols outer symbols, each with its nested symbol and line.
Model start() {
  bench_model1view();
  dt_recstart();
  dt_dtcomstart();
  dt_rptstart();
  dt_expmodel();
  Model m;
  for (int32_t k = 0; k < kSymbols; ++k) {
    const ELEM_REF line = make(2);
    dt_markdone(line, 200 + k % 1000);
    const ELEM_REF inner = make(3012), outer = make(3012);
    hold(inner, line);
    hold(outer, inner);
    ELEM_INFO i{};
    int32_t c = 0;
    el_unpack(outer, i, c);
    m.outer.push_back(outer);
    m.infos.push_back(i);
  }
  return m;
}

// The buffer is started again before a group could lie beyond what a halfword holds.
void room() {
  if (DTREC.fill > 0xFFFF - 64) dt_recmodel();
}

void BM_NestedSymbols(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    Model m = start();
    s.ResumeTiming();
    for (int32_t k = 0; k < kSymbols; ++k) {
      room();
      const size_t j = static_cast<size_t>(k);
      int32_t count = 0, recno = 0, st = 0;
      dt_outsymdef(0, 800137, m.outer[j], m.infos[j], count, recno, st);
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_NestedSymbols)->Unit(benchmark::kMillisecond);

void BM_GroupsOfTheSameSizes(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    Model m = start();
    s.ResumeTiming();
    const double zeros[kGroupWords] = {0.0, 0.0, 0.0};
    for (int32_t k = 0; k < 2 * kSymbols; ++k) {
      room();
      int32_t hdr[4] = {0, 4, 7, 0}, recno = 0, st = 0;
      dt_putcoords(hdr, kGroupWords, zeros, recno, st);
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_GroupsOfTheSameSizes)->Unit(benchmark::kMillisecond);

}  // namespace
