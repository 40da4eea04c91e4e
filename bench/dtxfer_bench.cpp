// Card images to the stream layout: bdtrcv of a 16 MB card-image transfer file against
// copying the same file in 80-byte pieces with read and write, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "tavrin.h"

namespace {

// Builds one synthetic card file in memory, writes it to a scratch directory and times two ways of
// processing it: a bdtrcv call and a plain loop of 80-byte reads and writes. Both benchmarks take
// their input from cards(), which is built once per process, so they work on identical bytes. Dir
// has to be constructed before the input is written, because it supplies the directory and sets
// ZLD_ROOT. Both report throughput on the input size, so the two rates compare directly.
constexpr int32_t kWords = 59999;  // words of each member (the layout's largest)
constexpr int64_t kTarget = 16 << 20;

// Pads each record with 0x40 to whole 80-byte cards: 108 bytes become (108 + 79) / 80 * 80 = 160,
// and an exact multiple gains nothing.
void card(std::string& s, const unsigned char* b, size_t n) {
  std::string c(reinterpret_cast<const char*>(b), n);
  c.resize((n + 79) / 80 * 80, '\x40');
  s += c;
}

// A card file of about 16 MB: a header card, members of 59,999 words, the END record.
const std::string& cards() {
  static std::string s;
  if (!s.empty()) return s;
  unsigned char hdr[20];
  std::fill(hdr, hdr + 20, 0x40);
  card(s, hdr, 20);
  std::vector<unsigned char> data(4 * static_cast<size_t>(kWords));
  for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<unsigned char>(k * 7);
  // The size is tested before a member is added, so the last one overshoots the target: each takes
  // 160 + 240,000 bytes, and the loop stops after 70.
  for (int m = 0; static_cast<int64_t>(s.size()) < kTarget; ++m) {
    unsigned char mh[108];
    std::fill(mh, mh + 108, 0x40);
    mh[0] = static_cast<unsigned char>(0xC1 + m % 9);
    // The word count is stored high byte first: 59,999 gives 0x00, 0x00, 0xEA, 0x5F.
    mh[28] = 0;
    mh[29] = static_cast<unsigned char>(kWords >> 16);
    mh[30] = static_cast<unsigned char>(kWords >> 8);
    mh[31] = static_cast<unsigned char>(kWords);
    card(s, mh, 108);
    card(s, data.data(), data.size());
  }
  unsigned char end[108];
  std::fill(end, end + 108, 0x40);
  end[5] = 0xC5;
  end[6] = 0xD5;
  end[7] = 0xC4;
  card(s, end, 108);
  return s;
}

struct Dir {
  std::string path;
  Dir() {
    char t[] = "/tmp/dtxfer_benchXXXXXX";
    path = mkdtemp(t) != nullptr ? t : "/tmp";
    std::string d = path + "/DATATRAN";
    mkdir(d.c_str(), 0700);
    mkdir((d + "/TEMP").c_str(), 0700);
    setenv("ZLD_ROOT", path.c_str(), 1);
    rootcache_start();
  }
  ~Dir() {
    const std::string cmd = "rm -rf '" + path + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
  }
};

void write_input(const std::string& p) {
  FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(cards().data(), 1, cards().size(), f);
  std::fclose(f);
}

void BM_Bdtrcv(benchmark::State& s) {
  Dir d;
  const std::string in = d.path + "/in.crd", out = d.path + "/out.nur";
  write_input(in);
  for (auto _ : s) {
    int32_t st = 0;
    bdtrcv(in.c_str(), out.c_str(), &st);
    if (st != 0) s.SkipWithError("bdtrcv failed");
  }
  s.SetBytesProcessed(s.iterations() * static_cast<int64_t>(cards().size()));
}
BENCHMARK(BM_Bdtrcv)->Unit(benchmark::kMillisecond);

void BM_Copy80(benchmark::State& s) {
  Dir d;
  const std::string in = d.path + "/in.crd", out = d.path + "/out.cpy";
  write_input(in);
  for (auto _ : s) {
    const int i = open(in.c_str(), O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char b[80];
    // The input is a whole number of cards, so reads fill b until end of file returns 0.
    while (read(i, b, sizeof b) == static_cast<ssize_t>(sizeof b))
      if (write(o, b, sizeof b) != static_cast<ssize_t>(sizeof b)) break;
    close(i);
    close(o);
  }
  s.SetBytesProcessed(s.iterations() * static_cast<int64_t>(cards().size()));
}
BENCHMARK(BM_Copy80)->Unit(benchmark::kMillisecond);

}  // namespace
