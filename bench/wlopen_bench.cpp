// Opening a markup file of 10^4 polylines: the read into the markup slot with the check
// that it holds markup elements only, against the read alone of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "bench_store.h"
#include "datamgmt/dmca.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfwrite.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tavrin.h"

namespace {

// The path is kept in a static, so the model is built and written once and both benchmarks read
// the same file. If the write fails, the path is cleared: the caller sees an empty string, and the
// next call builds everything again.
std::string markup_file() {
  static std::string p;
  if (p.empty()) {
    // The shared-memory directory is preferred because it keeps disk speed out of the timing; the
    // process id in the name keeps parallel runs apart.
    p = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    p += "/tavrin-bench-markup-" + std::to_string(getpid()) + ".rvd";
    bench_newdrawing();
    int32_t ds = 0;
    dm_inienv(ds);  // the writer opens its file through data management
    int32_t ns = 0;
    mf_newdrw(5, 0, "bench", ns);
    md_select(5);
    const int32_t d[8] = {21, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 10000; ++i) {
      // The values shift with i, so no two polylines are alike: i = 3 gives 1.5, 1, 3.5, 3.
      const double v[4] = {0.5 * i, 1.0, 0.5 * i + 2.0, 3.0};
      ELEM_REF e{0, 0};
      int32_t id = 0, st = 0;
      el_newrec(d, 4, v, id, e, st);
    }
    int32_t flags = 2, h = 5, mode = 1, st = 0;
    wrmfil(&flags, &h, &mode, p.c_str(), &st);
    if (st != 0) p.clear();
  }
  return p;
}

void read_markup(benchmark::State& state, bool check) {
  const std::string file = markup_file();
  if (file.empty()) {
    state.SkipWithError("the markup file cannot be written");
    return;
  }
  for (auto _ : state) {
    int32_t flags = 6, h = WL_MARKUP, st = 0;
    char name[21] = {};
    rdmfil(&flags, &h, name, file.c_str(), &st);
    // The check runs inside the timed part and only after a good read, so the two benchmarks
    // differ by its cost alone.
    if (st == 0 && check) wl_chkmdl(WL_MARKUP, st);
    if (st != 0) state.SkipWithError("the markup file was refused");
    // Closing the slot is left out of the time, and it has to come before the next iteration reads
    // into the same slot.
    state.PauseTiming();
    int32_t cs = 0;
    md_close(WL_MARKUP, cs);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_OpenMarkupReadAndCheck(benchmark::State& state) {
  read_markup(state, true);
}
void BM_OpenMarkupReadAlone(benchmark::State& state) {
  read_markup(state, false);
}

BENCHMARK(BM_OpenMarkupReadAndCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMarkupReadAlone)->Unit(benchmark::kMillisecond);

}  // namespace
