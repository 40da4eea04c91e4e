// Text conversion: SJIS text to 16-bit text and back through the converters against glibc's
// iconv over the same pieces, and opening both SJIS converters against reading their
// table files line by line.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "bench_paths.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/cvtext.h"
#include "win32/win32.h"

namespace {

// Both sides of the table-opening comparison hang off this one path: start_japanese exports it as
// ZLD_ROOT, and the line-by-line reader builds its file names from it.
std::string install_root() {
  return bench_source("installation");
}

// ZLD_ROOT is exported before rootcache_start, and the code page 932 locale is set before
// cs_langinit, so language start-up runs with both in place. The flag goes up before the work is
// done, so a failed start-up is printed once and not tried again by the next benchmark.
void start_japanese() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ZLD_ROOT", install_root().c_str(), 1);
  rootcache_start();
  kernel32_set_locale(932, "Japanese");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
  if (st != 0) std::fprintf(stderr, "language start-up failed: %d\n", st);
}

// About 1 MB of Japanese SJIS text in NUL-terminated pieces of at most 200 bytes.
const std::vector<std::string>& pieces() {
  static std::vector<std::string> p = [] {
    std::vector<std::string> v;
    // Kana, kanji, full-width letters and ASCII, as in a drawing's notes.
    const std::string words[] = {"\x82\xA0\x82\xA2\x82\xA4",
                                 "\x90\x7D\x96\xCA",
                                 " ",
                                 "\x8E\xA1\x96\x40",
                                 "A-12",
                                 "\x82\x60\x82\x61",
                                 "\x83\x4A\x83\x5E\x83\x4A\x83\x69",
                                 "\x81\x40"};
    std::string cur;
    size_t total = 0, k = 0;
    // A piece is closed before the word that would take it past 200 bytes, so it ends between
    // words and no two-byte character is split. One round of the eight words is 33 bytes, so six
    // rounds give 198 and the next 6-byte word starts a new piece. The loop stops at 5296 pieces,
    // 1048608 bytes, just over the 1 << 20 used for the rates; the unfinished piece is dropped.
    while (total < (1u << 20)) {
      const std::string& w = words[k++ % 8];
      if (cur.size() + w.size() > 200) {
        total += cur.size();
        v.push_back(cur);
        cur.clear();
      }
      cur += w;
    }
    return v;
  }();
  return p;
}

void BM_nat2ucs(benchmark::State& state) {
  start_japanese();
  TEXT16 out[CV_MAXUNITS + 1];
  for (auto _ : state) {
    for (const std::string& s : pieces()) {
      int32_t st = 0;
      cs_nat2ucs(2, 0, s.c_str(), out, st);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

void BM_iconv_sjis_to_ucs2(benchmark::State& state) {
  iconv_t cd = iconv_open("UCS-2BE", "CP932");
  char out[1024];
  for (auto _ : state) {
    for (const std::string& s : pieces()) {
      char* ip = const_cast<char*>(s.data());
      // iconv advances the pointers and counts down the lengths it is given, so all four are set
      // afresh for each piece. A piece of 198 bytes gives at most 198 units, 396 bytes, well
      // inside out.
      size_t il = s.size(), ol = sizeof out;
      char* op = out;
      iconv(cd, &ip, &il, &op, &ol);
      benchmark::DoNotOptimize(out);
    }
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

// Holds the 16-bit form of pieces(), made once by cs_nat2ucs, so both reverse benchmarks convert
// the same text. The converters must be open before the first conversion, hence the start-up call
// inside the initialiser. Each entry keeps its full CV_MAXUNITS + 1 units, so the text ends at its
// end mark and not at the vector's size.
const std::vector<std::vector<TEXT16>>& wide_pieces() {
  static std::vector<std::vector<TEXT16>> w = [] {
    start_japanese();
    std::vector<std::vector<TEXT16>> v;
    for (const std::string& s : pieces()) {
      std::vector<TEXT16> t(CV_MAXUNITS + 1);
      int32_t st = 0;
      cs_nat2ucs(2, 0, s.c_str(), t.data(), st);
      v.push_back(t);
    }
    return v;
  }();
  return w;
}

void BM_uc2nat(benchmark::State& state) {
  start_japanese();
  const auto& w = wide_pieces();
  char out[CV_MAXBYTES + 2];
  int32_t cs = 0;
  for (auto _ : state) {
    for (const auto& t : w) {
      int32_t st = 0;
      uc2nat(&cs, reinterpret_cast<const uint16_t*>(t.data()), out, &st);
      benchmark::DoNotOptimize(out);
    }
  }
  // The rate counts the bytes of the SJIS text, not of the 16-bit input, so it can be set beside
  // the forward direction.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

void BM_iconv_ucs2_to_sjis(benchmark::State& state) {
  start_japanese();
  const auto& w = wide_pieces();
  iconv_t cd = iconv_open("CP932", "UCS-2BE");
  char out[1024];
  for (auto _ : state) {
    for (const auto& t : w) {
      // iconv needs a byte length, so the units before the end mark are counted and doubled. This
      // scan is part of the timed work.
      size_t n = 0;
      while (!t[n].is_end()) ++n;
      char* ip = reinterpret_cast<char*>(const_cast<TEXT16*>(t.data()));
      size_t il = 2 * n, ol = sizeof out;
      char* op = out;
      iconv(cd, &ip, &il, &op, &ol);
      benchmark::DoNotOptimize(out);
    }
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}

void BM_open_sjis_converters(benchmark::State& state) {
  start_japanese();
  for (auto _ : state) {
    int32_t st = 0;
    // One pass loads both directions, SJIS to UCS-2 and back, and frees each tree before the next
    // is read, so memory does not grow with the iterations.
    for (int dir = 0; dir < 2; ++dir) {
      int32_t deflen = 0;
      uint8_t def[CV_MAXDEFAULT];
      CV_NODE* t = dir == 0 ? cs_rdmap("SJIS", "UCS-2", deflen, def)
                            : cs_rdmap("UCS-2", "SJIS", deflen, def);
      benchmark::DoNotOptimize(t);
      cv_freetree(t);
    }
    benchmark::DoNotOptimize(st);
  }
}

void BM_fgets_sjis_tables(benchmark::State& state) {
  const std::string dir = install_root() + "/PROFILE/convert/tables/";
  char line[258];
  for (auto _ : state) {
    for (const char* f : {"SJIS_UCS-2.map", "UCS-2_SJIS.map"}) {
      std::FILE* fp = std::fopen((dir + f).c_str(), "r");
      if (fp == nullptr) continue;
      while (std::fgets(line, sizeof line, fp) != nullptr) benchmark::DoNotOptimize(line);
      std::fclose(fp);
    }
  }
}

// Benchmarks run in the order they are registered, which puts each converter directly before its
// plain counterpart in the report.
BENCHMARK(BM_nat2ucs);
BENCHMARK(BM_iconv_sjis_to_ucs2);
BENCHMARK(BM_uc2nat);
BENCHMARK(BM_iconv_ucs2_to_sjis);
BENCHMARK(BM_open_sjis_converters);
BENCHMARK(BM_fgets_sjis_tables);

}  // namespace
