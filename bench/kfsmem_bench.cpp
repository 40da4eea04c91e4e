// The protocol's block manager against malloc and free, and building a large message from
// many objects against copying the same bytes into one buffer allocated once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "remotefs/kfsmem.h"
#include "remotefs/kfsmsg.h"

namespace {

constexpr int kPairs = 1000000;
constexpr int kLive = 64;  // blocks held at once, so the sizes mix in the heap

const std::vector<int32_t>& sizes() {
  static const std::vector<int32_t> v = [] {
    std::mt19937 rng(118);
    std::uniform_int_distribution<int32_t> d(16, 4096);
    std::vector<int32_t> out(kPairs);
    for (auto& s : out) s = d(rng);
    return out;
  }();
  return v;
}

void BM_GetMemFreeMem(benchmark::State& state) {
  blkall();
  const auto& sz = sizes();
  void* held[kLive] = {};
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      void*& slot = held[i % kLive];
      FreeMem(slot);
      slot = kfs_getblock(sz[static_cast<std::size_t>(i)]);
      benchmark::DoNotOptimize(slot);
    }
    for (void*& p : held) {
      FreeMem(p);
      p = nullptr;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_GetMemFreeMem)->Unit(benchmark::kMillisecond);

void BM_MallocFree(benchmark::State& state) {
  const auto& sz = sizes();
  void* held[kLive] = {};
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      void*& slot = held[i % kLive];
      std::free(slot);
      slot = std::malloc(static_cast<std::size_t>(sz[static_cast<std::size_t>(i)]));
      benchmark::DoNotOptimize(slot);
    }
    for (void*& p : held) {
      std::free(p);
      p = nullptr;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond);

// The engine memory service alone, same sizes: the share of the manager's own work.
void BM_ArenaGetFree(benchmark::State& state) {
  const auto& sz = sizes();
  int32_t held[kLive] = {};
  int32_t z = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) {
      int32_t& slot = held[i % kLive];
      if (slot != 0) rlvmem(&z, slot);
      int32_t st = 0;
      slot = ut_getmem(0, sz[static_cast<std::size_t>(i)] + 16, &st);
      benchmark::DoNotOptimize(slot);
    }
    for (int32_t& p : held) {
      if (p != 0) rlvmem(&z, p);
      p = 0;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_ArenaGetFree)->Unit(benchmark::kMillisecond);

constexpr int kObjects = 1000;
constexpr int32_t kObjBytes = 4096;

void BM_MessageOf1000Objects(benchmark::State& state) {
  blkall();
  std::vector<unsigned char> data(kObjBytes, 0x5a);
  for (auto _ : state) {
    KFS_MBUF* m = MsgNewRequest();
    for (int i = 0; i < kObjects; ++i) ObjAddField(3, data.data(), kObjBytes, m);
    benchmark::DoNotOptimize(m->data);
    MsgFree(m);
  }
  state.SetBytesProcessed(state.iterations() * kObjects * kObjBytes);
}
BENCHMARK(BM_MessageOf1000Objects)->Unit(benchmark::kMillisecond);

void BM_MemcpyOf1000Objects(benchmark::State& state) {
  std::vector<unsigned char> data(kObjBytes, 0x5a);
  for (auto _ : state) {
    auto* buf =
        static_cast<unsigned char*>(std::malloc(std::size_t{kObjects} * (kObjBytes + 8) + 8));
    std::size_t at = 8;
    for (int i = 0; i < kObjects; ++i) {
      const int32_t hdr[2] = {kObjBytes + 8, 3};
      std::memcpy(buf + at, hdr, 8);
      std::memcpy(buf + at + 8, data.data(), kObjBytes);
      at += kObjBytes + 8;
    }
    benchmark::DoNotOptimize(buf);
    std::free(buf);
  }
  state.SetBytesProcessed(state.iterations() * kObjects * kObjBytes);
}
BENCHMARK(BM_MemcpyOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
