// Message catalogues: reading the sample catalogues against fgets over the same files,
// getmsg on random numbers against an array look-up plus the same conversion, and the
// memory of 100 full categories against the size of their files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_session.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace {

// The language environment on the given installation root; catalogues not read.
void start(const std::string& root) {
  // A failure is only reported on stderr; the benchmark still goes on.
  const int32_t st = bench_langstart(root, false);
  if (st != 0) std::fprintf(stderr, "language start-up failed: %d\n", st);
}

void BM_CatInitSample(benchmark::State& s) {
  start(bench_install_root());
  for (auto _ : s) {
    ms_catstart();
    benchmark::DoNotOptimize(bench_catinit());
  }
}
BENCHMARK(BM_CatInitSample);

void BM_FgetsSample(benchmark::State& s) {
  const std::string dir = bench_install_root() + "/En_US/MSGFILS";
  std::vector<std::string> files;
  // The paths are collected before the loop, so the directory walk is not timed, only opening,
  // reading and closing the files.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  char line[256];
  for (auto _ : s) {
    size_t n = 0;
    for (const std::string& f : files) {
      std::FILE* fp = std::fopen(f.c_str(), "rb");
      if (fp == nullptr) continue;
      while (std::fgets(line, sizeof line, fp) != nullptr) ++n;
      std::fclose(fp);
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FgetsSample);

// A root with 100 categories of 850 messages each (texts of 20 to 60 characters).
struct Full {
  std::string root;
  // Bytes of the message files alone; write leaves out the three table files.
  size_t filebytes = 0;
  std::vector<std::string> texts;  // by (category - 1) * 850 + k
  Full() {
    char tmpl[] = "/tmp/msgcat-bench-XXXXXX";
    root = mkdtemp(tmpl);
    // The root needs a PROFILE of its own because the language environment is started on this
    // folder and not on the sample installation.
    std::filesystem::copy(bench_install_root() + "/PROFILE", root + "/PROFILE",
                          std::filesystem::copy_options::recursive);
    const std::string dir = root + "/En_US/MSGFILS";
    std::filesystem::create_directories(dir);
    std::string cat, prod = "PRODUCT: TAVRIN\n";
    // A fixed seed, so that repeated runs of the program work on the same texts.
    std::mt19937 rng(5);
    for (int c = 1; c <= 100; ++c) {
      char nm[8];
      std::snprintf(nm, sizeof nm, "%03d", c);  // names of 3 characters
      const std::string name = nm;
      cat += name + " " + std::to_string(c) + "\n";
      prod += name + "\n";
      std::string body;
      for (int k = 0; k < MS_MAXMSG; ++k) {
        // The number is category * 1000 + index, so message 7 of category 3 is 3007; an index
        // below 1000 cannot run into the next category.
        std::string t = "Message " + std::to_string(c * 1000 + k) + " ";
        // A run of 12 to 51 copies of one letter, which makes the whole text 25 to 66 characters
        // long.
        t.append(12 + rng() % 40, static_cast<char>('a' + rng() % 26));
        texts.push_back(t);
        body += t + "\n1 1 1 0 NAME00\n";
      }
      write(dir + "/s" + name + "msg", body);
    }
    write(dir + "/msgcat", cat);
    write(dir + "/msgprod", prod);
    write(dir + "/msgfmt", "1 1 (1 100 L)\n");
  }
  ~Full() { std::filesystem::remove_all(root); }
  // Files are told apart by path: "/s" matches s001msg but not msgcat, msgprod or msgfmt. The
  // search covers the whole path and respects case, so a folder with a name starting in a small s
  // would make every file count.
  void write(const std::string& p, const std::string& t) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
    if (p.find("/s") != std::string::npos) filebytes += t.size();
  }
};
Full& full() {
  // Built on first use and shared by the benchmarks that need it; the destructor deletes the
  // folder tree at program exit.
  static Full f;
  return f;
}

std::vector<int32_t> random_numbers() {
  // The seed is fixed, so getmsg and the array look-up are timed on the same sequence. The numbers
  // run from 1000 to 100849, and each one exists in the full catalogue.
  std::mt19937 rng(7);
  std::vector<int32_t> v(100000);
  for (int32_t& n : v) n = (1 + static_cast<int32_t>(rng() % 100)) * 1000 + rng() % MS_MAXMSG;
  return v;
}

void BM_GetmsgRandom(benchmark::State& s) {
  Full& f = full();
  start(f.root);
  bench_catinit();
  const std::vector<int32_t> nums = random_numbers();
  TEXT16 t[CV_MAXUNITS + 1];
  char name[MS_NAMELEN + 1];
  for (auto _ : s) {
    int32_t total = 0;
    for (int32_t n : nums) {
      int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, st = 0;
      ms_getmsg(n, a2, a3, a1, a4, len, t, name, st);
      total += len;
    }
    benchmark::DoNotOptimize(total);
  }
  s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(nums.size()));
}
BENCHMARK(BM_GetmsgRandom)->Unit(benchmark::kMillisecond);

void BM_ArrayNat2ucs(benchmark::State& s) {
  Full& f = full();
  start(f.root);
  const std::vector<int32_t> nums = random_numbers();
  TEXT16 t[CV_MAXUNITS + 1];
  for (auto _ : s) {
    int32_t total = 0;
    for (int32_t n : nums) {
      // Undoes the numbering: 3007 gives (3 - 1) * 850 + 7 = 1707, the place where the constructor
      // pushed that text.
      const std::string& text = f.texts[static_cast<size_t>((n / 1000 - 1) * MS_MAXMSG + n % 1000)];
      int32_t st = 0;
      cs_nat2ucs(2, 0, text.c_str(), t, st);
      // Using the first converted unit gives the loop a result that depends on the conversion.
      total += t[0].value();
    }
    benchmark::DoNotOptimize(total);
  }
  s.SetItemsProcessed(s.iterations() * static_cast<int64_t>(nums.size()));
}
BENCHMARK(BM_ArrayNat2ucs)->Unit(benchmark::kMillisecond);

// Heap taken by reading 100 full categories, against the bytes of their message files.
void BM_Memory100Categories(benchmark::State& s) {
  Full& f = full();
  start(f.root);
  double ratio = 0;
  for (auto _ : s) {
    // The reset comes before the first heap reading, so the difference covers only what
    // bench_catinit leaves allocated.
    ms_catstart();
    const size_t before = mallinfo2().uordblks;
    bench_catinit();
    const size_t after = mallinfo2().uordblks;
    // Overwritten in each pass, so the counter shows the last one; 1.5 would mean three heap bytes
    // for every two file bytes.
    ratio = static_cast<double>(after - before) / static_cast<double>(f.filebytes);
  }
  s.counters["file_bytes"] = static_cast<double>(f.filebytes);
  s.counters["heap_per_file_byte"] = ratio;
}
// The pass count is fixed because the result of interest is the heap ratio, which needs no long
// timing run.
BENCHMARK(BM_Memory100Categories)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
