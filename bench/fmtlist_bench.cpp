// The format list's table build for 200 titles and 20000 formats against a walk of the
// same table with gtnxtl and gtnxfm.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "plot/fmtlist.h"
#include "tavrin.h"
#include "../tests/support/scratch_dir.h"

namespace {

// A table is made once per process through the table calls themselves, then gone through in two
// ways. make_table points ZLD_ROOT at a scratch directory before creating the table, adds each
// title ahead of its 100 formats and writes the result, aborting if the status is then not zero.
// The list build is prepared once and released after its loop, while the walk loads the table once
// and steps through it title by title.
void make_table() {
  static bool done = false;
  if (done) return;
  done = true;
  blkall();
  const std::string root = scratch_dir("fmtlist-bench");
  mkdir((root + "/PROFILE").c_str(), 0755);
  setenv("ZLD_ROOT", root.c_str(), 1);
  rootcache_start();
  int32_t st = 0, one = 1, zero = 0, nt = 0, nf = 0;
  crfmtb(&st);
  rdfmtb(&one, &nt, &nf, &st);
  for (int32_t t = 0; t < 200; ++t) {
    char name[24];
    std::snprintf(name, sizeof name, "TITLE%03d            ", t);
    name[20] = '\0';
    int32_t num = t - 100;
    adfmtl(name, &num, &st);
    for (int32_t f = 0; f < 100; ++f) {
      char fname[24];
      std::snprintf(fname, sizeof fname, "FMT%03d%05d          ", t, f);
      fname[20] = '\0';
      double v[7] = {100, 50, -110, -5, 5, 55, 25.4};
      int32_t sheet = 0;
      adfmrc(fname, &num, v, &sheet, &st);
    }
  }
  wrfmtb(&zero, &st);
  if (st != 0) std::abort();
}

void BM_FormatListBuild(benchmark::State& s) {
  make_table();
  int32_t st = 0;
  plt_flprep(st);
  if (st != 0) s.SkipWithError("no table");
  for (auto _ : s) {
    // Set inside the loop, so each pass starts with the same value whatever the fill before it
    // left there.
    fmtlstca.fillonce = 1;
    int32_t a = 0, b = 0, c = 0, d = 0, width = 0, several = 0, gap = 0, count = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_flfill(a, b, c, d, width, several, gap, count, items, attrs, st);
    benchmark::DoNotOptimize(items);
  }
  plt_flrelease();
}
BENCHMARK(BM_FormatListBuild);

void BM_FormatTableWalk(benchmark::State& s) {
  make_table();
  int32_t zero = 0, nt = 0, nf = 0, st = 0;
  rdfmtb(&zero, &nt, &nf, &st);
  for (auto _ : s) {
    // Both flags are 1 only for the first call of their kind in a pass. frestart is not set again
    // for a new title, so the formats run on as one sequence, cut into titles by count.
    int32_t restart = 1, frestart = 1;
    for (int32_t t = 0; t < nt; ++t) {
      // Twenty bytes leave no room for a terminating zero after a full name, so these buffers are
      // not to be used as C strings.
      char name[20];
      int32_t num = 0, count = 0;
      gtnxtl(&restart, name, &num, &count, &st);
      restart = 0;
      for (int32_t f = 0; f < count; ++f) {
        char fname[20];
        int32_t title = 0, sheet = 0;
        double v[7];
        gtnxfm(&frestart, fname, &title, v, &sheet, &st);
        frestart = 0;
        benchmark::DoNotOptimize(v[0]);
      }
    }
  }
}
BENCHMARK(BM_FormatTableWalk);

}  // namespace
