// Text lines through sys_rdrec against fgets, and directory lists of growing size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"

namespace {

// Input shared by the three benchmarks. The generator's seed is fixed, so each run reads the same
// text.
struct Scratch {
  std::string dir;
  std::string text;  // a 10 MB file of text lines
  std::map<int, std::string> listings;
  Scratch() {
    char t[] = "/tmp/tavrin-bench-XXXXXX";
    dir = mkdtemp(t) != nullptr ? t : "/tmp";
    text = dir + "/lines.txt";
    FILE* f = std::fopen(text.c_str(), "w");
    std::mt19937 rng(5);
    long written = 0;
    while (written < 10L * 1024 * 1024) {
      // A line has 20 to 119 letters and a newline, at most 120 bytes, so it fits the readers'
      // 256-byte buffers and fgets returns a whole line per call. The file can pass 10 MB by up to
      // 119 bytes.
      int n = 20 + static_cast<int>(rng() % 100);
      for (int i = 0; i < n; ++i) std::fputc('a' + static_cast<int>(rng() % 26), f);
      std::fputc('\n', f);
      written += n + 1;
    }
    std::fclose(f);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Makes a directory of n empty files on the first request for that n and returns the same one
  // afterwards, since the library may call a benchmark several times. The returned reference stays
  // valid when other sizes are added, because std::map does not move its elements.
  const std::string& listing(int n) {
    auto it = listings.find(n);
    if (it != listings.end()) return it->second;
    std::string d = dir + "/list" + std::to_string(n);
    std::filesystem::create_directory(d);
    for (int i = 0; i < n; ++i) {
      int fd = open((d + "/member" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
    return listings[n] = d;
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

void BM_sys_rdrec_lines(benchmark::State& state) {
  const std::string& p = scratch().text;
  char buf[256];
  int64_t bytes = 0;
  for (auto _ : state) {
    int32_t unit = 0, mode = 1, perm = 0;
    if (filopn(p.c_str(), &unit, &mode, &perm) != 0) {
      state.SkipWithError("filopn failed");
      break;
    }
    int32_t len = 0, st = 0;
    for (;;) {
      sys_rdrec(unit, buf, len, 1, st, 3, sizeof buf);
      // A non-zero status of any kind ends the pass, so a read error would show only as a lower
      // byte count.
      if (st != 0) break;
      // One is added for the newline, which strlen counts in the fgets run: a line of 20 letters
      // is 21 bytes in both.
      bytes += len + 1;
    }
    sys_close(unit);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_sys_rdrec_lines)->Unit(benchmark::kMillisecond);

void BM_fgets_lines(benchmark::State& state) {
  const std::string& p = scratch().text;
  char buf[256];
  int64_t bytes = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(p.c_str(), "r");
    while (std::fgets(buf, sizeof buf, f) != nullptr)
      bytes += static_cast<int64_t>(std::strlen(buf));
    std::fclose(f);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_fgets_lines)->Unit(benchmark::kMillisecond);

// Times the open (code 0), the walk over the entries and the close (code 2). The directory is made
// before the loop and so is not timed.
void BM_sys_readdir(benchmark::State& state) {
  const std::string& d = scratch().listing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DIRLIST l;
    sys_dirctl(0, l, d.c_str());
    int64_t n = 0;
    while (sys_readdir(l, nullptr) != nullptr) ++n;
    sys_dirctl(2, l, nullptr);
    benchmark::DoNotOptimize(n);
  }
  state.SetComplexityN(state.range(0));
}
// Runs with 1000, 10000 and 100000 files and fits the times to a linear law; a large fitting error
// means the cost per entry changes with the size.
BENCHMARK(BM_sys_readdir)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
