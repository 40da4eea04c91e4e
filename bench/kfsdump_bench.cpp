// The byte dump of a large object against a plain snprintf loop writing the same lines, and
// the trace writer (a file opened and closed for every line) against fopen, fputs and
// fclose of the same lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "remotefs/kfsdump.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

namespace {

constexpr int32_t kBytes = 1 << 20;
constexpr int kLines = 10000;

std::vector<unsigned char> data_bytes() {
  std::vector<unsigned char> v(kBytes);
  for (int32_t i = 0; i < kBytes; ++i) v[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 131 + 7);
  return v;
}

void BM_HexDump1MB(benchmark::State& state) {
  blkall();
  ObjRegisterAll();
  TrcSetMaxData(16777216);
  const auto bytes = data_bytes();
  KFS_MSG* obj = ObjNew(oidREQ_ECHOTEST, bytes.data(), kBytes);
  for (auto _ : state) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buf, &size);
    KFS_MCTX ctx;
    ctx.stream = out;
    benchmark::DoNotOptimize(HexDump(KFS_MDUMP, obj, &ctx));
    std::fclose(out);
    benchmark::DoNotOptimize(size);
    std::free(buf);
  }
  ObjFree(obj);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_HexDump1MB)->Unit(benchmark::kMillisecond);

// The same hexadecimal lines with one snprintf per line.
void BM_SnprintfHexLines1MB(benchmark::State& state) {
  const auto bytes = data_bytes();
  for (auto _ : state) {
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buf, &size);
    char line[128];
    for (int32_t at = 0; at < kBytes; at += 16) {
      const unsigned char* b = bytes.data() + at;
      char column[17];
      for (int k = 0; k < 16; ++k) column[k] = b[k] >= 0x20 && b[k] < 0x7f ? static_cast<char>(b[k]) : '.';
      column[16] = '\0';
      const int n = std::snprintf(
          line, sizeof line,
          "%sx'%06X  %02X%02X%02X%02X %02X%02X%02X%02X %02X%02X%02X%02X %02X%02X%02X%02X  *%s*'\n",
          at == 0 ? "Data=" : "    +", static_cast<unsigned>(at) & 0xFFFFFFu, b[0], b[1], b[2],
          b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15],
          column);
      std::fwrite(line, 1, static_cast<std::size_t>(n), out);
    }
    std::fclose(out);
    benchmark::DoNotOptimize(size);
    std::free(buf);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_SnprintfHexLines1MB)->Unit(benchmark::kMillisecond);

std::string trace_path() {
  return "/tmp/kfsdump_bench." + std::to_string(getpid()) + ".trc";
}

void BM_TrcWrite10k(benchmark::State& state) {
  blkall();
  const std::string path = trace_path();
  TrcSetFile(path.c_str());
  for (auto _ : state) {
    std::remove(path.c_str());
    for (int i = 0; i < kLines; ++i) TrcWrite("* Request to    KFS: *LOCAL*, request: OIDREQ_GL\n");
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_TrcWrite10k)->Unit(benchmark::kMillisecond);

void BM_FopenFputsFclose10k(benchmark::State& state) {
  const std::string path = trace_path();
  for (auto _ : state) {
    std::remove(path.c_str());
    for (int i = 0; i < kLines; ++i) {
      std::FILE* f = std::fopen(path.c_str(), "a");
      std::fputs("* Request to    KFS: *LOCAL*, request: OIDREQ_GL\n", f);
      std::fclose(f);
    }
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FopenFputsFclose10k)->Unit(benchmark::kMillisecond);

}  // namespace
