// Element store: creation of many line elements against a plain vector of the same words,
// header getters against a raw masked load, and compaction against memmove.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "bench_store.h"
#include "model/hooks.h"
#include "model/model.h"
#include "modelfile/mfstore.h"

namespace {

constexpr int32_t kLineValues = 5;

int32_t new_model() {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, ref, st);
  return 1;
}

// One line element: a header from the end of the element array and a data block; 0 when h
// names no model or its arrays cannot take the line.
int32_t new_line(int32_t h) {
  int32_t st = 0;
  el_reserve(h, EL_HDRWORDS, kLineValues + 2, st);
  int32_t* rec = md_recptr(h);
  if (st != 0 || rec == nullptr || rec[MR_ELEM] == 0) return 0;
  int32_t off = rec[MR_ELEMEND];
  int32_t* hd = el_hdrp(rec, off);
  if (hd == nullptr) return 0;
  rec[MR_ELEMEND] += EL_HDRWORDS;
  rec[MR_FREE] = rec[MR_ELEMEND];
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  hd[EH_TYPE] = 2;
  int32_t id = 0;
  md_nextid(2, h, id, st);
  hd[EH_ID] = id;
  ELEM_REF e{h, off};
  int32_t out = 0;
  el_blkaddr(0, e, 0, kLineValues, out, st);
  el_hdrw(e)[EH_DATA] = out;
  return off;
}

void BM_CreateLines(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    bench_store_start();
    int32_t h = new_model();
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(new_line(h));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateLines)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VectorSameWords(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    std::vector<int32_t> hdrs, data;
    for (int64_t i = 0; i < n; ++i) {
      for (int k = 0; k < EL_HDRWORDS; ++k) hdrs.push_back(k == 0 ? 2 : 0);
      data.push_back(kLineValues + 2);
      data.push_back(static_cast<int32_t>(i));
      for (int k = 0; k < kLineValues; ++k) data.push_back(0);
    }
    benchmark::DoNotOptimize(hdrs.data());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorSameWords)->Arg(1000000)->Unit(benchmark::kMillisecond);

class Filled : public benchmark::Fixture {
 public:
  int32_t h = 0;
  int32_t n = 1000000;
  void SetUp(const benchmark::State&) override {
    bench_store_start();
    h = new_model();
    for (int32_t i = 0; i < n; ++i) new_line(h);
  }
};

BENCHMARK_F(Filled, HeaderGetters)(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t off = 1; off < 1 + EL_HDRWORDS * n; off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      sum += el_gettype(e) + el_getsubtype(e) + el_getcolor(e);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_F(Filled, RawMaskedLoad)(benchmark::State& state) {
  const int32_t* w = el_hdrp(md_recptr(h), 1);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t* hd = w + EL_HDRWORDS * i;
      sum += (hd[0] & 0xFFFF) + ((hd[0] >> 16) & 0xFF) + static_cast<int8_t>((hd[2] >> 16) & 0xFF);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Every other data block freed, so PAKDAT moves half the blocks and repoints their owners.
BENCHMARK_F(Filled, Pakdat)(benchmark::State& state) {
  int32_t* rec = md_recptr(h);
  std::vector<int32_t> saved;
  for (auto _ : state) {
    state.PauseTiming();
    bench_store_start();
    h = new_model();
    for (int32_t i = 0; i < n; ++i) new_line(h);
    rec = md_recptr(h);
    for (int32_t off = 1; off < 1 + EL_HDRWORDS * n; off += 2 * EL_HDRWORDS) {
      int32_t* hd = el_hdrp(rec, off);
      md_datw(rec, hd[EH_DATA])[1] = 0;
      hd[EH_DATA] = 0;
    }
    state.ResumeTiming();
    PAKDAT(h, 0);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_F(Filled, MemmoveSameBytes)(benchmark::State& state) {
  int32_t* rec = md_recptr(h);
  int32_t* base = md_datw(rec, 1);
  const std::size_t words = static_cast<std::size_t>(rec[MR_DATAEND] - 1);
  for (auto _ : state) {
    // Half of the blocks move down by half a block's worth of words on average.
    std::memmove(base, base + (kLineValues + 2), 4 * (words / 2));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace
