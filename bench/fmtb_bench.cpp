// Loading a sheet-format table of 200 titles and 20000 formats against one read of the
// same file's bytes; a format by name among 20000 against an unordered_map lookup.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/instroot.h"
#include "plot/fmtb.h"
#include "tavrin.h"
#include "../tests/support/scratch_dir.h"

namespace {

// The table file is written once, on the first call of table(), into a scratch installation root
// as 88-byte records: a header, the titles, then the formats. ZLD_ROOT and the root cache are set
// up in the same step, so table() must run before rdfmtb. The two lookup benchmarks ask for the
// same names in the same order, one in the loaded table and one in a hash map.
std::string fmt_name(int k) {
  char b[21];
  std::snprintf(b, sizeof b, "FORMAT%06d", k);
  return b;
}

struct Table {
  std::string path;
  std::vector<std::string> names;
  Table() {
    const std::string root = scratch_dir("fmtb-bench");
    mkdir((root + "/PROFILE").c_str(), 0755);
    setenv("ZLD_ROOT", root.c_str(), 1);
    rootcache_start();
    path = root + "/PROFILE/format.tbl";
    std::vector<unsigned char> b(88 * (1 + 200 + 20000), 0);
    auto put32 = [&](std::size_t at, int32_t v) {
      // Stores the least significant byte first whatever the machine's own order: 20000 becomes
      // the bytes 20 4E 00 00 in hexadecimal.
      for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k));
    };
    put32(0, 200);
    put32(4, 20000);
    for (int t = 0; t < 200; ++t) {
      const std::size_t r = 88 * (1 + static_cast<std::size_t>(t));
      b[r] = 'T';
      // Title numbers run from -100 to 99 and fit one signed byte.
      b[r + 1] = static_cast<unsigned char>(t - 100);
      std::memset(&b[r + 4], ' ', 20);
      std::memcpy(&b[r + 4], "TITLE", 5);
      // Two letters keep the titles distinct: t = 27 gives TITLEBB and t = 199 gives TITLERH.
      b[r + 9] = static_cast<unsigned char>('A' + t % 26);
      b[r + 10] = static_cast<unsigned char>('A' + t / 26);
      put32(r + 24, 100);
    }
    for (int f = 0; f < 20000; ++f) {
      const std::size_t r = 88 * (201 + static_cast<std::size_t>(f));
      b[r] = 'F';
      // A hundred formats in a row share a title number, matching the 100 written into each title
      // record: formats 0 to 99 carry -100, the last hundred 99.
      b[r + 1] = static_cast<unsigned char>(f / 100 - 100);
      b[r + 3] = 'S';
      names.push_back(fmt_name(f));
      // The name field is padded with blanks to 20 bytes, and the terminating zero is not copied.
      std::memset(&b[r + 4], ' ', 20);
      std::memcpy(&b[r + 4], names.back().data(), names.back().size());
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), out);
    std::fclose(out);
  }
};

Table& table() {
  static Table t;
  return t;
}

void BM_rdfmtb(benchmark::State& s) {
  table();
  for (auto _ : s) {
    // Starting st at -1 makes a call that never sets it count as a failed load.
    int32_t mode = 0, nt = 0, nf = 0, st = -1;
    rdfmtb(&mode, &nt, &nf, &st);
    if (st != 0 || nf != 20000) s.SkipWithError("load failed");
  }
}
BENCHMARK(BM_rdfmtb);

void BM_read_bytes(benchmark::State& s) {
  const Table& t = table();
  std::vector<unsigned char> buf(88 * 20201);
  for (auto _ : s) {
    const int fd = ::open(t.path.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(::read(fd, buf.data(), buf.size()));
    ::close(fd);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_read_bytes);

void BM_gtfmrc(benchmark::State& s) {
  const Table& t = table();
  int32_t mode = 0, nt = 0, nf = 0, st = -1;
  rdfmtb(&mode, &nt, &nf, &st);
  std::size_t k = 0;
  for (auto _ : s) {
    int32_t title = 0, sheet = 0;
    double v[7];
    gtfmrc(t.names[k].c_str(), &title, v, &sheet, &st);
    benchmark::DoNotOptimize(v[0]);
    // 7919 has no factor in common with 20000, so the steps 0, 7919, 15838, 3757 and so on reach
    // each name once before any comes again, and not in file order.
    k = (k + 7919) % t.names.size();
  }
}
BENCHMARK(BM_gtfmrc);

void BM_unordered_map(benchmark::State& s) {
  const Table& t = table();
  std::unordered_map<std::string, int> m;
  for (std::size_t i = 0; i < t.names.size(); ++i) m.emplace(t.names[i], static_cast<int>(i));
  std::size_t k = 0;
  for (auto _ : s) {
    auto it = m.find(t.names[k]);
    benchmark::DoNotOptimize(it);
    k = (k + 7919) % t.names.size();
  }
}
BENCHMARK(BM_unordered_map);

}  // namespace
