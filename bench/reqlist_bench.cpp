// The plot request list's row builder over a local library of 10^4 model files against the
// dmsum and dm_lstnext scan of the same library alone, and the name sort of 10^5 entries in
// the locale's collation against std::sort with strcoll on the same names.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmlist.h"
#include "datamgmt/dmmlenv.h"
#include "plot/reqlist.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kNames = 100000;

// Both library benchmarks share one tree, grp/sub under Drawings, holding 10000 empty model files.
struct Library {
  std::string root, dir;
  Library() {
    char tmpl[] = "/tmp/reqlist-bench-XXXXXX";
    root = mkdtemp(tmpl);
    mkdir((root + "/Drawings").c_str(), 0755);
    mkdir((root + "/Drawings/grp").c_str(), 0755);
    dir = root + "/Drawings/grp/sub";
    mkdir(dir.c_str(), 0755);
    for (int k = 0; k < kFiles; ++k) {
      // 7919 has no common factor with 10000, so each number from 0 to 9999 comes up exactly once,
      // but out of order: 0, 7919, 5838, 3757. The destructor counts straight through the same
      // numbers, so a multiplier sharing a factor with kFiles would give repeated names and too
      // few files.
      const std::string p = dir + "/model" + std::to_string((k * 7919) % kFiles) + ".rvd";
      close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    blkall();
    int32_t st = 0;
    dm_inienv(st);
  }
  // rmdir removes only empty directories, so the files go first and then the directories from the
  // innermost outwards.
  ~Library() {
    for (int k = 0; k < kFiles; ++k) unlink((dir + "/model" + std::to_string(k) + ".rvd").c_str());
    rmdir(dir.c_str());
    rmdir((root + "/Drawings/grp").c_str());
    rmdir((root + "/Drawings").c_str());
    rmdir(root.c_str());
  }
};

Library& library() {
  static Library l;
  return l;
}

void BM_RowBuilder(benchmark::State& state) {
  // Called for its effect: the tree is built on the first call, outside the timed loop.
  library();
  for (auto _ : state) {
    int32_t rec = 0, st = 0;
    dm_mlini(rec, st);
    // The library's group and subgroup named in the environment.
    std::strcpy(dm_mlcur()->group, "grp");
    std::strcpy(dm_mlcur()->subgroup, "sub");
    int32_t rowcap = 80, rows = 0, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
    // Fewer or more rows than files would make the time incomparable with the scan's, so the count
    // must match exactly.
    if (st != 0 || count != kFiles) {
      state.SkipWithError("row build failed");
      break;
    }
    benchmark::DoNotOptimize(items);
    plt_mlend(page, word, count, items, attrs, st);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_LibraryScan(benchmark::State& state) {
  library();
  for (auto _ : state) {
    int32_t h = 0, n = 0, st = 0;
    dmsum("grp", "sub", h, n, st);
    if (st != 0 || n != kFiles) {
      state.SkipWithError("listing failed");
      break;
    }
    MDL_ENT e{};
    int64_t sum = 0;
    for (;;) {
      dm_lstnext(h, e, st);
      if (st != 0) break;
      // Using the size and time of each entry keeps their values needed up to DoNotOptimize.
      sum += e.size + e.mtime;
    }
    benchmark::DoNotOptimize(sum);
    dm_lstclos(h, st);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// Gives the same 100000 names on every call because the seed is fixed, so both sorts get equal
// input. Names have 4 to 19 letters and may repeat. No terminator is written: the zero bytes of
// the value-initialised entries end them. The collation locale is set here, before any comparison
// with strcoll.
std::vector<MDL_ENT> names() {
  std::setlocale(LC_COLLATE, "");
  std::mt19937 gen(42);
  std::vector<MDL_ENT> v(kNames);
  for (MDL_ENT& e : v) {
    const int len = 4 + static_cast<int>(gen() % 16);
    for (int k = 0; k < len; ++k)
      e.name[k] = static_cast<char>("abcdefghijklmnopqrstuvwxyz"[gen() % 26]);
  }
  return v;
}

void BM_NameSort(benchmark::State& state) {
  const std::vector<MDL_ENT> base = names();
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass sorts a new copy, made with the clock stopped; sorting in place would hand every
    // pass after the first an already sorted list.
    std::vector<MDL_ENT> v = base;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(),
              [](const MDL_ENT& a, const MDL_ENT& b) { return plt_cmpname(&a, &b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

// Differs from BM_NameSort only in the comparison, so the gap between the two times is the cost or
// gain of plt_cmpname. The release of the copy at the end of a pass is timed in both.
void BM_StrcollSort(benchmark::State& state) {
  const std::vector<MDL_ENT> base = names();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<MDL_ENT> v = base;
    state.ResumeTiming();
    std::sort(v.begin(), v.end(),
              [](const MDL_ENT& a, const MDL_ENT& b) { return std::strcoll(a.name, b.name) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_RowBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrcollSort)->Unit(benchmark::kMillisecond);

}  // namespace
