// The export of a model of 10^5 elements (20,000 points that become records and 80,000
// elements the dispatcher only marks): the model walk with the dispatcher and the leading
// records, against one bare pass of the walk's selection context over the same model; and
// the packed layout of the leading records against compressing the same bytes alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/instroot.h"
#include "bench_paths.h"
#include "bench_store.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtoutnames.h"
#include "datatran/export/dtwalk.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "modelfile/io/mfpack.h"

namespace {

constexpr int32_t kPoints = 20000;
constexpr int32_t kMarked = 80000;

void model() {
  // The names are written through the converter tables of the installation's profile.
  setenv("ZLD_ROOT", bench_source("installation").c_str(), 1);
  rootcache_start();
  bench_newdrawing();
  dt_recstart();
  dt_dtcomstart();
  dt_rptstart();
  std::memset(DTCODES, 0, sizeof DTCODES);
  DTCOM.onerror = 1;
  DTCOM.version = 3300;
  for (int32_t k = 0; k < kPoints + kMarked; ++k) {
    const bool point = k % 5 == 0;
    const int32_t d[8] = {point ? 1 : 3014, point ? 0 : 2, 0, 0, 0, 0, 0, 0};
    const double v[2] = {1.0 + k, 2.0};
    int32_t id = 0, st = 0;
    ELEM_REF e{0, 0};
    el_newrec(d, 2, v, id, e, st);
  }
}

char g_sub[256], g_name[256], g_t[20];

void export_model() {
  dt_recmodel();
  dt_expmodel();
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  dt_walkmodel(st);
  int32_t trailend = 0, e = 0, start = 0;
  dt_outnames(g_sub, g_name, g_t, DTEXP.mainviews, DTEXP.auxviews, trailend, e, start, st);
  ctx_popto(depth, st);
  benchmark::DoNotOptimize(e);
}

void BM_ExportModel(benchmark::State& s) {
  model();
  std::memset(g_sub, ' ', sizeof g_sub);
  std::memset(g_name, ' ', sizeof g_name);
  std::memset(g_t, ' ', sizeof g_t);
  for (auto _ : s) export_model();
  s.counters["words"] = DTREC.fill;
}
BENCHMARK(BM_ExportModel)->Unit(benchmark::kMillisecond);

void BM_ContextPass(benchmark::State& s) {
  model();
  for (auto _ : s) {
    const int32_t depth = ctx_stack.top;
    int32_t st = 0, n = 0;
    ctx_push(255, DT_WALKKINDS, -1, -1, -99, st);
    ELEM_REF cur{0, 0};
    while (ctx_next(cur, cur) != 0 && cur.off != 0) ++n;
    ctx_popto(depth, st);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ContextPass)->Unit(benchmark::kMillisecond);

// The buffer of the exported model up to its end words, and its second end word.
struct Stream {
  std::vector<uint32_t> words;
  int32_t e = 0;
};

Stream stream() {
  model();
  std::memset(g_sub, ' ', sizeof g_sub);
  std::memset(g_name, ' ', sizeof g_name);
  std::memset(g_t, ' ', sizeof g_t);
  DTCOM.version = 2100;  // the plain layout leaves the records in place
  export_model();
  Stream s;
  s.e = DTREC.fill - DT_NAMEWORDS - 1;
  s.words.assign(DTREC.w, DTREC.w + s.e);
  DTCOM.version = 3300;
  return s;
}

void BM_PackedDirectory(benchmark::State& s) {
  const Stream in = stream();
  for (auto _ : s) {
    s.PauseTiming();
    std::memcpy(DTREC.w, in.words.data(), 4 * in.words.size());
    s.ResumeTiming();
    int32_t l = 0;
    dt_outdir(1, 1, 0, in.e, l);
    benchmark::DoNotOptimize(l);
  }
  s.counters["bytes"] = 4.0 * in.e;
}
BENCHMARK(BM_PackedDirectory)->Unit(benchmark::kMicrosecond);

void BM_CompressAlone(benchmark::State& s) {
  const Stream in = stream();
  std::vector<uint8_t> out(DT_PACKWORK);
  for (auto _ : s) {
    int64_t len = 0;
    int32_t st = 0;
    mf_compress(reinterpret_cast<const uint8_t*>(in.words.data()), 4 * in.e, out.data(),
                DT_PACKWORK, len, st);
    benchmark::DoNotOptimize(len);
  }
  s.counters["bytes"] = 4.0 * in.e;
}
BENCHMARK(BM_CompressAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
