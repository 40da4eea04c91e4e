// The first event of a plot with 10^4 status files present (one listing of the directory
// for the lowest free number, then an exclusive create and the status line and header),
// against one readdir pass over the same directory, in the same run.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/instroot.h"
#include "plot/pltstatus.h"

namespace {

constexpr int kFiles = 10000;

const std::string& status_root() {
  static std::string root;
  if (root.empty()) {
    char tmpl[] = "/tmp/pltstatus_bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    root = tmpl;
    const std::string dir = root + "/PLOT/STATUS";
    std::filesystem::create_directories(dir);
    for (int n = 0; n < kFiles; ++n) {
      char p[64];
      std::snprintf(p, sizeof p, "/st%5.5d", n);
      std::FILE* f = std::fopen((dir + p).c_str(), "wb");
      if (f == nullptr) std::abort();
      std::fputs("x", f);
      std::fclose(f);
    }
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    std::atexit([] { std::filesystem::remove_all(status_root()); });
  }
  return root;
}

void BM_FirstEvent(benchmark::State& s) {
  const std::string dir = status_root() + "/PLOT/STATUS";
  char last[64];
  std::snprintf(last, sizeof last, "/st%5.5d", kFiles);
  for (auto _ : s) {
    plt_ststart();
    plt_status(nullptr, 0, "KEY", nullptr, 0x3001);
    s.PauseTiming();
    unlink((dir + last).c_str());
    s.ResumeTiming();
  }
}

void BM_ReaddirPass(benchmark::State& s) {
  const std::string dir = status_root() + "/PLOT/STATUS";
  for (auto _ : s) {
    int n = 0;
    DIR* d = opendir(dir.c_str());
    while (const dirent* e = readdir(d)) n += e->d_name[0] == 's';
    closedir(d);
    benchmark::DoNotOptimize(n);
  }
}

BENCHMARK(BM_FirstEvent);
BENCHMARK(BM_ReaddirPass);

}  // namespace
