// Saving a model of n elements with half its headers free (packing, compression, file)
// against compressing its packed arrays alone; packing the element array of 10^6 headers,
// half free, against moving the array once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "bench_store.h"
#include "model/elarray.h"
#include "modelfile/mfhdr.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/io/mfwrite.h"
#include "tavrin.h"

namespace {

// A model of n lines behind a root; every second line deleted (header cleared and on the
// free list, its data block released).
void build_model(int32_t h, int32_t n) {
  int32_t st = 0;
  md_free(h, st);
  // A new drawing (root, main view, header record, id counters), so that the file written
  // is one the reader opens again.
  mf_newdrw(h, 1, "bench", st);
  md_select(h);
  std::vector<int32_t> offs;
  for (int32_t i = 0; i < n; ++i) {
    int32_t off = bench_rawelem(h, 2 | static_cast<int32_t>(0x80000000u), 10);
    const double v[5] = {0.6 * (i % 7), 0.8, 1.5 * i, -2.0 + i * 0.25, 3.0 + i * 0.25};
    el_putdbls(ELEM_REF{h, off}, 5, 0, v);
    offs.push_back(off);
  }
  int32_t* rec = md_recptr(h);
  for (std::size_t k = 1; k < offs.size(); k += 2) {
    int32_t* hd = el_hdrp(rec, offs[k]);
    md_datw(rec, hd[EH_DATA])[1] = 0;
    std::memset(hd, 0, 4 * EL_HDRWORDS);
    hd[EH_NEXT] = rec[MR_FREE];
    rec[MR_FREE] = offs[k];
  }
}

std::string target() {
  static std::string p;
  if (p.empty()) {
    p = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    p += "/tavrin-bench-save-" + std::to_string(getpid()) + ".rvd";
  }
  return p;
}

void BM_SaveHalfFreeModel(benchmark::State& state) {
  blkall();
  bench_store_start();
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build_model(5, n);
    state.ResumeTiming();
    int32_t flags = 2, h = 5, mode = 1, st = 0;
    wrmfil(&flags, &h, &mode, target().c_str(), &st);
    if (st != 0) state.SkipWithError("save failed");
  }
  unlink(target().c_str());
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PackArraysAlone(benchmark::State& state) {
  bench_store_start();
  const int32_t n = static_cast<int32_t>(state.range(0));
  build_model(5, n);
  int32_t faults = 0;
  mf_packelems(5, faults);
  PAKDAT(5, 1);
  const int32_t* rec = md_recptr(5);
  for (auto _ : state) {
    MF_HDR hdr{};
    hdr.w[0] = rec[MR_ELEMEND];
    hdr.w[1] = rec[MR_DATAEND];
    int32_t in[2] = {rec[MR_ELEM], rec[MR_DATA]}, out[2] = {0, 0}, st = 0;
    int64_t lens[2] = {0, 0};
    mf_pack(1, hdr, in, out, lens, st);
    int32_t z = 0;
    rlvmem(&z, out[0]);
    rlvmem(&z, out[1]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PackElems(benchmark::State& state) {
  bench_store_start();
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build_model(5, n);
    state.ResumeTiming();
    int32_t faults = 0;
    mf_packelems(5, faults);
    benchmark::DoNotOptimize(faults);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_MemmoveElementArray(benchmark::State& state) {
  const std::size_t words = static_cast<std::size_t>(state.range(0)) * EL_HDRWORDS;
  std::vector<int32_t> a(words + EL_HDRWORDS, 1);
  for (auto _ : state) {
    std::memmove(a.data(), a.data() + EL_HDRWORDS, 4 * words);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SaveHalfFreeModel)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackArraysAlone)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackElems)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemmoveElementArray)->Arg(1000000)->Unit(benchmark::kMillisecond);
