// The engine arena's allocate, grow and free against malloc, realloc and free, on the
// same sequences of requests.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "base/arena.h"

namespace {

// One step of a mixed workload over a fixed set of slots: allocate into an empty slot,
// or grow (by half again) or free a full one.
struct Op {
  uint32_t slot;
  uint32_t size;  // bytes for an allocation
  bool grow;      // for a full slot: grow it, else free it
};

constexpr uint32_t kSlots = 1024;
constexpr int kOps = 100000;

const std::vector<Op>& ops() {
  static const std::vector<Op> v = [] {
    std::mt19937 rng(4242);
    std::uniform_int_distribution<uint32_t> slot(0, kSlots - 1), size(16, 4096), coin(0, 2);
    std::vector<Op> out(kOps);
    for (auto& o : out) o = {slot(rng), size(rng), coin(rng) != 0};
    return out;
  }();
  return v;
}

void BM_ArenaSmallPairs(benchmark::State& state) {
  arena_reset_for_tests();
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    addr32 a = arena_alloc(n);
    benchmark::DoNotOptimize(a);
    arena_free(a);
  }
}
BENCHMARK(BM_ArenaSmallPairs)->Arg(64)->Arg(4096);

void BM_MallocSmallPairs(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(n);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_MallocSmallPairs)->Arg(64)->Arg(4096);

void BM_ArenaMixed(benchmark::State& state) {
  const auto& v = ops();
  for (auto _ : state) {
    arena_reset_for_tests();
    std::vector<addr32> blk(kSlots, 0);
    std::vector<uint32_t> len(kSlots, 0);
    for (const Op& o : v) {
      addr32& b = blk[o.slot];
      if (b == 0) {
        b = arena_alloc(o.size);
        len[o.slot] = o.size;
        if (b != 0) static_cast<unsigned char*>(arena_ptr(b))[0] = 1;
      } else if (o.grow && len[o.slot] < (1u << 20)) {
        uint32_t n = len[o.slot] + len[o.slot] / 2;
        addr32 g = arena_grow(b, n);
        if (g != 0) {
          b = g;
          len[o.slot] = n;
        }
      } else {
        arena_free(b);
        b = 0;
      }
    }
    for (addr32 b : blk) arena_free(b);
  }
  state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_ArenaMixed)->Unit(benchmark::kMillisecond);

void BM_MallocMixed(benchmark::State& state) {
  const auto& v = ops();
  for (auto _ : state) {
    std::vector<void*> blk(kSlots, nullptr);
    std::vector<uint32_t> len(kSlots, 0);
    for (const Op& o : v) {
      void*& b = blk[o.slot];
      if (b == nullptr) {
        b = std::malloc(o.size);
        len[o.slot] = o.size;
        if (b != nullptr) static_cast<unsigned char*>(b)[0] = 1;
      } else if (o.grow && len[o.slot] < (1u << 20)) {
        uint32_t n = len[o.slot] + len[o.slot] / 2;
        void* g = std::realloc(b, n);
        if (g != nullptr) {
          b = g;
          len[o.slot] = n;
        }
      } else {
        std::free(b);
        b = nullptr;
      }
    }
    for (void* b : blk) std::free(b);
  }
  state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_MallocMixed)->Unit(benchmark::kMillisecond);

// Growing one table step by step, the case the engine's growable tables meet most.
void BM_ArenaGrowTable(benchmark::State& state) {
  for (auto _ : state) {
    arena_reset_for_tests();
    addr32 a = arena_alloc(64);
    for (std::size_t n = 128; n <= (1u << 20); n += 64) a = arena_grow(a, n);
    benchmark::DoNotOptimize(a);
    arena_free(a);
  }
}
BENCHMARK(BM_ArenaGrowTable)->Unit(benchmark::kMillisecond);

void BM_ReallocGrowTable(benchmark::State& state) {
  for (auto _ : state) {
    void* p = std::malloc(64);
    for (std::size_t n = 128; n <= (1u << 20); n += 64) p = std::realloc(p, n);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}
BENCHMARK(BM_ReallocGrowTable)->Unit(benchmark::kMillisecond);

}  // namespace
