// The macro scanner over a 1 MB macro file with the listing off, against reading the same
// file character by character through its stream alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/blkall.h"
#include "base/instroot.h"
#include "bench_paths.h"
#include "calc/mclex.h"
#include "calc/mcstream.h"

namespace {

// A macro folder holding "bench.mcl" of about 1 MB, made once.
struct Source {
  std::string dir;
  Source() {
    // mkdtemp overwrites the X's with the name it creates, so this has to be a writable array and
    // not a pointer to a literal.
    char d[] = "/tmp/tavrin-mclex-bench-XXXXXX";
    if (mkdtemp(d) == nullptr) std::abort();
    dir = d;
    const std::string text =
        "/* area of a ring */\n"
        "global double r1, r2;\n"
        "while (i .le. 100) { a = 3.14159e0 * (r2 ** 2 - r1 ** 2); i += 1; }\n"
        "if (a >= 12.5f && name != \"ring\\tpart\") s = sizeof(a); // note\n"
        "#listoff\n";
    // Whole copies of the text are appended until 1 MiB is reached, so the file ends on a complete
    // line and exceeds 1 << 20 by less than one copy.
    std::string all;
    while (all.size() < (1u << 20)) all += text;
    FILE* f = std::fopen((dir + "/bench.mcl").c_str(), "w");
    if (f == nullptr) std::abort();
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    setenv("MCPPATH", dir.c_str(), 1);
    // The sample installation's tables, so that the code set converters are found.
    if (symlink(bench_source("installation/PROFILE").c_str(), (dir + "/PROFILE").c_str()) != 0)
      std::abort();
    setenv("ZLD_ROOT", dir.c_str(), 1);
  }
  // rmdir only removes an empty folder, so both entries go first; unlinking PROFILE removes the
  // link and leaves its target alone.
  ~Source() {
    unlink((dir + "/PROFILE").c_str());
    unlink((dir + "/bench.mcl").c_str());
    rmdir(dir.c_str());
  }
};

// The static source is made on the first call and removed at program exit, so later calls only
// open the same file again. The caller closes the stream.
int32_t open_source() {
  static Source source;
  static const TEXT16 name[] = {TEXT16::of(u'b'), TEXT16::of(u'e'), TEXT16::of(u'n'),
                                TEXT16::of(u'c'), TEXT16::of(u'h'), TX_END};
  return mc_open(name, MC_INPUT);
}

void BM_McLexFile(benchmark::State& state) {
  blkall();
  rootcache_start();
  int64_t tokens = 0;
  for (auto _ : state) {
    const int32_t s = open_source();
    // MC_lex takes no stream argument, so the input has to be chosen before the first token is
    // asked for.
    mc_setinput(s);
    mc_setline(1);
    mc_setlist(0);
    for (int32_t t = MC_lex(); t != 0; t = MC_lex()) ++tokens;
    mc_close(s);
  }
  // The count runs over all iterations: 3 passes with 3000 tokens in total report 1000 per file.
  state.counters["tokens"] = static_cast<double>(tokens) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_McLexFile)->Unit(benchmark::kMillisecond);

void BM_McGetcFile(benchmark::State& state) {
  blkall();
  rootcache_start();
  for (auto _ : state) {
    const int32_t s = open_source();
    int64_t n = 0;
    while (mc_getc(s) >= 0) ++n;
    benchmark::DoNotOptimize(n);
    mc_close(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_McGetcFile)->Unit(benchmark::kMillisecond);

}  // namespace
