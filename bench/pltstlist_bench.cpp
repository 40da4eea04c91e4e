// Loading the plot queue status list from 10^4 status files (a counting pass over the
// directory, then the first 100 bytes of each file), against a loop that opens each file
// by its name and reads its first 100 bytes, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plot/pltstlist.h"

namespace {

constexpr int kFiles = 10000;

const std::string& status_dir() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/pltstlist_bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    const std::string body(PLT_STLINE, 'r');
    for (int n = 0; n < kFiles; ++n) {
      char p[64];
      std::snprintf(p, sizeof p, "/st%5.5d", n);
      std::FILE* f = std::fopen((dir + p).c_str(), "wb");
      if (f == nullptr) std::abort();
      std::fputs((body + "\r\n\r\nreport").c_str(), f);
      std::fclose(f);
    }
    std::atexit([] { std::filesystem::remove_all(status_dir()); });
  }
  return dir;
}

void BM_StLoad(benchmark::State& s) {
  const std::string& dir = status_dir();
  PLT_STLIST list{};
  for (auto _ : s) {
    int32_t st = -1;
    plt_stload(dir.c_str(), list, st);
    if (st != 0 || list.count != kFiles) s.SkipWithError("load failed");
    benchmark::DoNotOptimize(list.rows.data());
  }
}

void BM_ReadEach(benchmark::State& s) {
  const std::string& dir = status_dir();
  char row[PLT_STLINE];
  for (auto _ : s) {
    for (int n = 0; n < kFiles; ++n) {
      char p[64];
      std::snprintf(p, sizeof p, "/st%5.5d", n);
      const int fd = ::open((dir + p).c_str(), O_RDONLY);
      if (fd < 0) continue;
      benchmark::DoNotOptimize(::read(fd, row, sizeof row));
      ::close(fd);
    }
  }
}

BENCHMARK(BM_StLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEach)->Unit(benchmark::kMillisecond);

}  // namespace
