// The host's plot output table of 999 entries listed by rplctb mode 3 against one read of
// the same file and an EBCDIC conversion of all its bytes; and 999 host request files loaded
// by rpledt mode 1 against plain reads of the same files; and the reload of the request
// directory with other users' requests (rplsch mode 5) over 999 own and 999 other files
// against one listing and plain reads of the same files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "plot/pltcom.h"
#include "plot/plthreq.h"
#include "plot/pltreqfil.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kEntries = 999;

// A temporary installation with the table and the request files, made once.
const std::string& root() {
  static std::string r;
  if (!r.empty()) return r;
  char tmpl[] = "/tmp/tavrin-bench-hostreq.XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  r = tmpl;
  std::filesystem::create_directories(r + "/PLOT/REQUESTS");
  std::atexit([] { std::filesystem::remove_all(root()); });
  setenv("ZLD_ROOT", r.c_str(), 1);
  rootcache_start();
  blkall();
  plt_reqtest.active = true;
  plt_reqtest.login = {true, "bob"};
  // The table: ESD, the header card with the count, 11 cards an entry, RLD and END.
  auto card = [](const char* type, const unsigned char* data) {
    std::string c(80, '\x40');
    c[0] = '\x02';
    uint8_t t[4];
    cs_asc2ebc(type, t);
    c.replace(1, 3, reinterpret_cast<const char*>(t), 3);
    if (data != nullptr) c.replace(16, 56, reinterpret_cast<const char*>(data), 56);
    return c;
  };
  unsigned char head[56] = {};
  head[30] = kEntries >> 8;
  head[31] = kEntries & 0xFF;
  std::string t = card("ESD", nullptr) + card("TXT", head);
  unsigned char data[616];
  std::memset(data, 0x40, sizeof data);
  for (int32_t i = 0; i < kEntries; ++i)
    for (int r = 0; r < 11; ++r) t += card("TXT", data + 56 * r);
  t += card("RLD", nullptr) + card("END", nullptr);
  FILE* f = std::fopen((r + "/PLOT/ZELOUTTB").c_str(), "wb");
  std::fwrite(t.data(), 1, t.size(), f);
  std::fclose(f);
  // The request files: a header record of job kind 0 and four body records each.
  std::string req(400, '\x40');
  std::memset(req.data(), 0, 4);
  const int32_t body = 320, kind = 0;
  std::memcpy(req.data(), &body, 4);
  std::memcpy(req.data() + 68, &kind, 4);
  for (int32_t n = 0; n < kEntries; ++n) {
    for (const char* user : {"BOB", "ALICE"}) {
      const std::string name = std::string(user) + "_G_S_RP" + std::to_string(n);
      FILE* q = std::fopen((r + "/PLOT/REQUESTS/" + name).c_str(), "wb");
      std::fwrite(req.data(), 1, req.size(), q);
      std::fclose(q);
    }
  }
  std::memcpy(pltcom().group, "G", 2);
  std::memcpy(pltcom().subgroup, "S", 2);
  return r;
}

void BM_OutTableList(benchmark::State& s) {
  root();
  std::vector<char> lines(72 * kEntries + 1);
  for (auto _ : s) {
    int32_t mode = 3, done = 0, count = 0, width = 0, st = 0;
    rplctb(&mode, &done, lines.data(), &count, &width, &st);
    if (st != 0 || count != kEntries) s.SkipWithError("the table was not listed");
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_OutTableList)->Unit(benchmark::kMicrosecond);

void BM_ReadAndConvert(benchmark::State& s) {
  const std::string path = root() + "/PLOT/ZELOUTTB";
  struct stat sb {};
  stat(path.c_str(), &sb);
  std::vector<uint8_t> in(static_cast<std::size_t>(sb.st_size)), out(in.size());
  for (auto _ : s) {
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t n = read(fd, in.data(), in.size());
    close(fd);
    cs_ebc2asc(static_cast<int32_t>(n), in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ReadAndConvert)->Unit(benchmark::kMicrosecond);

void BM_LoadRequests(benchmark::State& s) {
  std::string text = root() + "/PLOT/REQUESTS/", name = "BOB_G_S_RP";
  text.resize(256, ' ');
  name.resize(256, ' ');
  for (auto _ : s) {
    for (int32_t n = 0; n < kEntries; ++n) {
      int32_t mode = 1, pair[2] = {n / 32 + 1, n % 32 + 1}, st = 0;
      rpledt(&mode, pair, text.data(), name.data(), &st);
      if (st != 0) s.SkipWithError("a request was not loaded");
    }
    s.PauseTiming();
    int32_t mode = 4, st = 0;
    rpledt(&mode, nullptr, nullptr, nullptr, &st);
    s.ResumeTiming();
  }
}
BENCHMARK(BM_LoadRequests)->Unit(benchmark::kMillisecond);

void BM_ReadRequests(benchmark::State& s) {
  const std::string dir = root() + "/PLOT/REQUESTS/BOB_G_S_RP";
  std::vector<char> buf(4096);
  for (auto _ : s) {
    for (int32_t n = 0; n < kEntries; ++n) {
      const int fd = open((dir + std::to_string(n)).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, buf.data(), buf.size()));
      close(fd);
    }
  }
}
BENCHMARK(BM_ReadRequests)->Unit(benchmark::kMillisecond);

void BM_ReloadDirectory(benchmark::State& s) {
  root();
  for (auto _ : s) {
    int32_t mode = 5, zero = 0;
    rplsch(&mode, &zero, &zero, &zero);
    if (pltcom().reqcount != kEntries) s.SkipWithError("the user's requests were not loaded");
    s.PauseTiming();
    int32_t release = 4, st = 0;
    rpledt(&release, nullptr, nullptr, nullptr, &st);
    pltcom().reqcount = 0;
    s.ResumeTiming();
  }
}
BENCHMARK(BM_ReloadDirectory)->Unit(benchmark::kMillisecond);

void BM_ListAndReadDirectory(benchmark::State& s) {
  const std::string dir = root() + "/PLOT/REQUESTS";
  std::vector<char> buf(4096);
  for (auto _ : s) {
    int32_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      const int fd = open(e.path().c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, buf.data(), buf.size()));
      close(fd);
      ++files;
    }
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_ListAndReadDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
