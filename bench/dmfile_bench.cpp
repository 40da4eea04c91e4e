// Reading a 20 MB model file through a data-management slot against open, read and close
// of the same file into the same buffers; wildcard name matching against fnmatch(3).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmtmpl.h"
#include "session/profile.h"
#include "tavrin.h"

namespace {

// Two kinds of work are timed here, each beside a plain equivalent. The file-reading pair shares
// one ModelFile, made on first use, so both sides read the same path into the same two arena
// buffers and report the same byte count. The matching pairs need no set-up beyond static strings
// and differ just in the matcher called. Registration stands at the end, with the main function of
// the program.
constexpr int64_t kSeg = 10 << 20;  // two segments of 10 MB

struct ModelFile {
  std::string dir, path;
  int32_t buf[2] = {0, 0};
  ModelFile() {
    char tmpl[] = "/tmp/dmfile-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/big.rvd";
    std::vector<char> bytes(static_cast<std::size_t>(112 + 2 * kSeg), 'm');
    std::memset(bytes.data(), 0, 112);
    // Bytes 0 to 111 are a zeroed header but for this one; the filler starts at byte 112, giving
    // 112 + 2 * 10485760 = 20971632 bytes in all.
    bytes[39] = 29;  // level
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int32_t st = 0;
    // The buffers are kept as 32-bit arena addresses, not pointers; the plain reader turns them
    // into pointers with arena_as.
    for (int32_t& b : buf) b = ut_getmem(0, static_cast<int32_t>(kSeg), &st);
    if (dmca.initialised == 0) {
      dmca_start();
      pf_stddirs();
      dm_inienv(st);
    }
  }
  // Runs at program exit, as the object is static. The file goes first because rmdir removes only
  // an empty directory.
  ~ModelFile() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

ModelFile& model_file() {
  static ModelFile f;
  return f;
}

void BM_SlotOpenReadClose(benchmark::State& state) {
  ModelFile& f = model_file();
  int64_t sizes[2] = {kSeg, kSeg}, counts[2];
  for (auto _ : state) {
    int32_t one = 1, slot = 0, st = 0;
    MF_HDR hdr{};
    dmofl(&one, &one, f.path.c_str(), &slot, &hdr, &st);
    dmread(slot, 2, sizes, f.buf, counts, st);
    dmclos(&slot, &st);
    // A full second count is required as well as a zero status, so a short last segment is not
    // timed as a good read.
    if (st != 0 || counts[1] != kSeg) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * (112 + 2 * kSeg));
}

void BM_PlainOpenReadClose(benchmark::State& state) {
  ModelFile& f = model_file();
  for (auto _ : state) {
    uint8_t head[112];
    int fd = open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && read(fd, head, sizeof head) == 112;
    // The loop stops at the first failed or short read, since ok is tested before each segment.
    for (int k = 0; k < 2 && ok; ++k)
      ok = read(fd, arena_as<uint8_t>(static_cast<addr32>(f.buf[k])), kSeg) == kSeg;
    close(fd);
    if (!ok) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * (112 + 2 * kSeg));
}

const std::string& forty_a() {
  static const std::string s(40, 'a');
  return s;
}

// The text is forty times 'a' and the pattern ends in 'b', so no match exists and a backtracking
// matcher must try many ways to place the stars.
void BM_WildmatStars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dm_wildmat("*a*a*a*a*a*b", forty_a().c_str()));
}
void BM_FnmatchStars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fnmatch("*a*a*a*a*a*b", forty_a().c_str(), 0));
}

// A model list of 1000 names filtered by a few typed patterns.
const std::vector<std::string>& list_names() {
  static std::vector<std::string> names;
  if (names.empty())
    for (int i = 0; i < 1000; ++i) {
      // For example, 0 gives "PLAN000-Aa", 1 gives "SECT001-Bb" and 27 gives "PLAN027-Bg".
      char n[32];
      std::snprintf(n, sizeof n, "%s%03d-%c%c",
                    i % 3 == 0   ? "PLAN"
                    : i % 3 == 1 ? "SECT"
                                 : "DET",
                    i, 'A' + i % 26, 'a' + i % 7);
      names.push_back(n);
    }
  return names;
}
const char* const kFilters[] = {"PLAN*", "*-A?", "S?CT*", "*0*1*", "DET9*"};

void BM_WildmatList(benchmark::State& state) {
  for (auto _ : state) {
    int hits = 0;
    for (const char* p : kFilters)
      for (const std::string& n : list_names()) hits += dm_wildmat(p, n.c_str());
    benchmark::DoNotOptimize(hits);
  }
}
// fnmatch returns 0 for a match, so the result is turned into 1 or 0 before it is added to the
// hits.
void BM_FnmatchList(benchmark::State& state) {
  for (auto _ : state) {
    int hits = 0;
    for (const char* p : kFilters)
      for (const std::string& n : list_names()) hits += fnmatch(p, n.c_str(), 0) == 0 ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}

}  // namespace

BENCHMARK(BM_SlotOpenReadClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOpenReadClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WildmatStars);
BENCHMARK(BM_FnmatchStars);
BENCHMARK(BM_WildmatList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FnmatchList)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
