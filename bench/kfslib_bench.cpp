// Library requests to the in-process server: a put of a 4 MB model record against a plain
// copy and byte reversal of the same bytes, and query requests against no-op transactions
// (the simulated routine's print goes to a discarded stream).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmreq.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"

namespace {

constexpr int32_t kModel = 4 << 20;
constexpr int kRequests = 10000;

void set_up() {
  blkall();
  ObjRegisterAll();
  kfs_txnstart();
  TrcSetMaxData(256);
}

// Standard output goes to /dev/null while it lives.
struct Discard {
  int saved;
  Discard() {
    std::fflush(stdout);
    saved = dup(1);
    std::FILE* devnull = std::fopen("/dev/null", "w");
    dup2(fileno(devnull), 1);
    std::fclose(devnull);
  }
  ~Discard() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
};

void BM_PutModel4MB(benchmark::State& state) {
  set_up();
  std::vector<unsigned char> model(kModel);
  for (int32_t i = 0; i < kModel; ++i) model[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7);
  const Discard discard;
  for (auto _ : state) {
    int32_t rc = 0;
    const int32_t code =
        dm_rpmreq("*LOCAL*", "USER", "PASSWORD", "GROUP", "SUB", "MODEL", kModel, model.data(), rc);
    if (code != 0) {
      state.SkipWithError("the put failed");
      break;
    }
  }
}
BENCHMARK(BM_PutModel4MB)->Unit(benchmark::kMillisecond);

void BM_CopyAndReverse4MB(benchmark::State& state) {
  std::vector<unsigned char> model(kModel), copy(kModel);
  for (int32_t i = 0; i < kModel; ++i) model[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7);
  for (auto _ : state) {
    std::memcpy(copy.data(), model.data(), kModel);
    for (int32_t i = 0; i < kModel; i += 4) {
      std::swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(i + 3)]);
      std::swap(copy[static_cast<std::size_t>(i + 1)], copy[static_cast<std::size_t>(i + 2)]);
    }
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyAndReverse4MB)->Unit(benchmark::kMillisecond);

void BM_Query10k(benchmark::State& state) {
  set_up();
  const Discard discard;
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      int32_t rc = 0;
      benchmark::DoNotOptimize(dm_rqmreq("*LOCAL*", "USER", "PASSWORD", "GROUP", "SUB", "MODEL", rc));
    }
  }
}
BENCHMARK(BM_Query10k)->Unit(benchmark::kMillisecond);

void BM_Noop10k(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      KFS_MBUF* req = MsgNewRequest();
      ObjAddField(oidREQ_NOOP, nullptr, 0, req);
      KFS_RESULT r{};
      benchmark::DoNotOptimize(KfsTransact("*LOCAL*", req, &r));
      MsgFree(req);
    }
  }
}
BENCHMARK(BM_Noop10k)->Unit(benchmark::kMillisecond);

}  // namespace
