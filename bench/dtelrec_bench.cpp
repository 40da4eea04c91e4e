// Line records of the export: 10^5 lines through dt_outtype2 (value check, record, attribute
// words, property groups) against writing the same five values with dt_putcoords and one
// attribute word with dt_putgroup for each line.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "model/elhdr.h"

namespace {

constexpr int32_t kLines = 100000;
constexpr int32_t kKinds = 16;

// 16 lines of colour 3 in a new model, their headers unpacked.
struct Lines {
  std::vector<ELEM_REF> refs;
  std::vector<ELEM_INFO> infos;
  std::vector<int32_t> counts;
};

Lines start() {
  bench_model1view();
  dt_recstart();
  dt_dtcomstart();
  dt_rptstart();
  dt_expmodel();
  Lines l;
  for (int32_t k = 0; k < kKinds; ++k) {
    const int32_t d[8] = {2, 0, 0, 0, 0, 3, 0, 0};
    const double v[5] = {0.6, 0.8, 1.0 + k, -2.0, 3.0 + k};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    el_createv(d, 5, v, 0, e, st);
    ELEM_INFO i{};
    int32_t c = 0;
    el_unpack(e, i, c);
    l.refs.push_back(e);
    l.infos.push_back(i);
    l.counts.push_back(c);
  }
  return l;
}

// The buffer is started again before a line could fill it.
void room() {
  if (DTREC.fill > DT_RECWORDS - 64) dt_recmodel();
}

void BM_LineConverter(benchmark::State& s) {
  Lines l = start();
  for (auto _ : s) {
    for (int32_t k = 0; k < kLines; ++k) {
      room();
      const size_t j = static_cast<size_t>(k % kKinds);
      int32_t recno = 0, st = 0;
      dt_outtype2(0, 800039, l.refs[j], l.infos[j], l.counts[j], recno, st);
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_LineConverter)->Unit(benchmark::kMillisecond);

void BM_CoordsAndAttributeWord(benchmark::State& s) {
  Lines l = start();
  for (auto _ : s) {
    for (int32_t k = 0; k < kLines; ++k) {
      room();
      const size_t j = static_cast<size_t>(k % kKinds);
      double v[5];
      el_getpts(l.refs[j], 5, 0, v);
      int32_t hdr[4] = {1, 0, 2, 0}, recno = 0, st = 0;
      dt_putcoords(hdr, 5, v, recno, st);
      const int32_t desc[5] = {1, 3, 15, 0, 0};
      const int32_t word = 0x00000300;
      int32_t pos = 0;
      dt_putgroup(desc, word, nullptr, pos, st);
      benchmark::DoNotOptimize(recno);
    }
  }
}
BENCHMARK(BM_CoordsAndAttributeWord)->Unit(benchmark::kMillisecond);

}  // namespace
