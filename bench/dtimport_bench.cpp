// The import's record layer over a full record buffer of 67,000 words: the element walk
// with the reals of every element against a loop that reads each header word; and the
// record dispatcher with the converters' stand-ins over 10,000 elements against the walk
// alone and against the walk that makes the same lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "bench_session.h"
#include "bench_store.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/common/dtread.h"
#include "model/create.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "ui/cstab.h"

namespace {

constexpr int32_t kFirst = 28;

void put(int32_t pos, uint32_t w) {
  const int32_t v = static_cast<int32_t>(w);
  dt_putwords(pos, 1, -1, &v);
}

uint32_t header(int32_t sub, int32_t kind, int32_t len) {
  const int32_t d[4] = {0, sub, kind, 0};
  return static_cast<uint32_t>(dt_hdrword(d, len));
}

// Lines of 6 reals with a precision extension every third element, up to `limit`
// elements or the buffer's end; the positions of the elements.
std::vector<int32_t> fill(int32_t limit) {
  dt_recstart();
  dt_impstart();
  std::vector<int32_t> at;
  int32_t p = kFirst;
  for (int32_t i = 0; i < limit && p + 16 < DT_RECWORDS; ++i) {
    at.push_back(p);
    put(p, header(0, 2, 7));
    for (int32_t k = 1; k <= 6; ++k) put(p + k, 0x41100000u + static_cast<uint32_t>(i + k));
    p += 7;
    if (i % 3 == 0) {
      put(p, header(5, 15, 8));
      put(p + 1, 0xFFFD0000u);
      for (int32_t k = 2; k <= 7; ++k) put(p + k, static_cast<uint32_t>(k));
      p += 8;
    }
  }
  put(p, 0);
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = p - kFirst + 1;
  return at;
}

void BM_WalkAndReals(benchmark::State& s) {
  fill(1 << 20);
  double v[6];
  for (auto _ : s) {
    int32_t prev = 0, next = 0, n = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      dt_readelem(next, 6, 0, v);
      benchmark::DoNotOptimize(v);
      prev = next;
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_WalkAndReals)->Unit(benchmark::kMicrosecond);

void BM_HeaderWords(benchmark::State& s) {
  fill(1 << 20);
  for (auto _ : s) {
    int32_t sum = 0;
    for (int32_t p = kFirst; p < kFirst + DTRECTAB.arealen; ++p) {
      int32_t h = 0;
      dt_getwords(p, 1, -1, &h);
      sum += h;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_HeaderWords)->Unit(benchmark::kMicrosecond);

void start_model() {
  static bool started = false;
  if (!started) {
    arena_reset_for_tests();
    blkall();
    cs_txtcodes();
    md_hookstart();
    int32_t st = 0;
    md_micainit(md_anchor(), st);
    // The catalogues of the sample installation name the elements in the report lines.
    if (bench_langstart(bench_install_root(), false) != 0 || bench_catinit() != 0)
      std::fprintf(stderr, "message start-up failed\n");
    started = true;
  }
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF root{0, 0};
  int32_t st = 0;
  md_allocrec(1, sizes, root, st);
  md_select(1);
  // The root element and main view that new elements are linked into: without them every
  // element made is taken back (status 401) and only the failure reports are measured.
  bench_mainview();
}

// 10,000 elements through the dispatcher; the buffer is written again for every pass, as
// the dispatcher marks each element.
void BM_Dispatch(benchmark::State& s) {
  start_model();
  for (auto _ : s) {
    s.PauseTiming();
    const std::vector<int32_t> at = fill(10000);
    dt_convstart();
    DTIMP.model = 1;
    s.ResumeTiming();
    int32_t prev = 0, next = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      dt_indisp(next, ref, st);
      prev = next;
    }
  }
}
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond);

// The same with a converter that makes nothing and writes no report line: the dispatcher's
// own work (selection, status table, completion, update and mark).
void BM_DispatchSilent(benchmark::State& s) {
  start_model();
  for (auto _ : s) {
    s.PauseTiming();
    fill(10000);
    dt_convstart();
    dt_convtab[DT_CV_INLINE] = [](const DT_CONVARGS&, ELEM_REF&, int32_t& st) { st = 0; };
    DTIMP.model = 1;
    s.ResumeTiming();
    int32_t prev = 0, next = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      ELEM_REF ref{0, 0};
      int32_t st = 0;
      dt_indisp(next, ref, st);
      prev = next;
    }
  }
  dt_convstart();
}
BENCHMARK(BM_DispatchSilent)->Unit(benchmark::kMillisecond);

void BM_WalkAlone(benchmark::State& s) {
  for (auto _ : s) {
    s.PauseTiming();
    fill(10000);
    s.ResumeTiming();
    int32_t prev = 0, next = 0, n = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      prev = next;
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_WalkAlone)->Unit(benchmark::kMillisecond);

// The walk with the work every line's converter must do in any case: its reals read and
// its element made in the model (the reference that does the dispatcher's own creation).
void BM_WalkAndMake(benchmark::State& s) {
  start_model();
  const int32_t desc[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  for (auto _ : s) {
    s.PauseTiming();
    fill(10000);
    DTIMP.model = 1;
    s.ResumeTiming();
    int32_t prev = 0, next = 0;
    for (;;) {
      dt_skiprec(prev, next);
      if (next == 0) break;
      int32_t h[6];
      dt_hdrbits(next, h);
      if (h[DT_HKIND] == 2) {
        double v[5];
        dt_readelem(next, 5, 0, v);
        int32_t id = 0, st = 0;
        ELEM_REF ref{0, 0};
        el_newrec(desc, 5, v, id, ref, st);
      }
      prev = next;
    }
  }
}
BENCHMARK(BM_WalkAndMake)->Unit(benchmark::kMillisecond);

}  // namespace
