// Converting a 4 MB message of user-type objects to wire order against a loop that
// reverses the same words, and walking 100000 members without methods against a loop that
// steps the same lengths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsswap.h"

namespace {

void put(unsigned char* p, int32_t v) {
  std::memcpy(p, &v, 4);
}

// A top composite holding user-type objects of 1024 data bytes, about 4 MB in all.
std::vector<unsigned char> user_message() {
  constexpr int32_t kObjects = 4096, kData = 1024;
  std::vector<unsigned char> m(8 + static_cast<std::size_t>(kObjects) * (8 + kData));
  put(m.data(), static_cast<int32_t>(m.size()));
  put(m.data() + 4, oidCLIENT_REQUEST);
  for (int32_t i = 0; i < kObjects; ++i) {
    unsigned char* o = m.data() + 8 + static_cast<std::size_t>(i) * (8 + kData);
    put(o, 8 + kData);
    put(o + 4, oidREQ_ECHOTEST);
    for (int32_t k = 0; k < kData; ++k) o[8 + k] = static_cast<unsigned char>(i + k);
  }
  return m;
}

// A composite of 100000 integer members without methods on import.
std::vector<unsigned char> wide_message() {
  constexpr int32_t kMembers = 100000;
  std::vector<unsigned char> m(8 + static_cast<std::size_t>(kMembers) * 12);
  put(m.data(), static_cast<int32_t>(m.size()));
  put(m.data() + 4, oidSERVER_RESPONSE);
  for (int32_t i = 0; i < kMembers; ++i) {
    unsigned char* o = m.data() + 8 + static_cast<std::size_t>(i) * 12;
    put(o, 12);
    put(o + 4, oidRSP_REQOID);
    put(o + 8, i);
  }
  return m;
}

void setup() {
  blkall();
  ObjRegisterAll();
}

void BM_TcpSwapMsgToWire(benchmark::State& state) {
  setup();
  auto m = user_message();
  for (auto _ : state) {
    // Two conversions keep the message in host order for the next round.
    TcpSwapMsg(KFS_HOSTTOWIRE, reinterpret_cast<KFS_MSG*>(m.data()), static_cast<int32_t>(m.size()));
    TcpSwapMsg(KFS_WIRETOHOST, reinterpret_cast<KFS_MSG*>(m.data()), static_cast<int32_t>(m.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.size()) * 2);
}
BENCHMARK(BM_TcpSwapMsgToWire)->Unit(benchmark::kMicrosecond);

void BM_ReverseWordsLoop(benchmark::State& state) {
  auto m = user_message();
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i + 4 <= m.size(); i += 4) {
        uint32_t w;
        std::memcpy(&w, m.data() + i, 4);
        w = __builtin_bswap32(w);
        std::memcpy(m.data() + i, &w, 4);
      }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.size()) * 2);
}
BENCHMARK(BM_ReverseWordsLoop)->Unit(benchmark::kMicrosecond);

void BM_ObjWalkMembers(benchmark::State& state) {
  setup();
  auto m = wide_message();
  auto* top = reinterpret_cast<KFS_MSG*>(m.data());
  for (auto _ : state) {
    KFS_MCTX ctx;
    ctx.top = top;
    benchmark::DoNotOptimize(ObjWalkMembers(KFS_MIMPORT, top, &ctx));
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ObjWalkMembers)->Unit(benchmark::kMicrosecond);

void BM_StepLengthsLoop(benchmark::State& state) {
  auto m = wide_message();
  for (auto _ : state) {
    std::size_t pos = 8;
    int64_t sum = 0;
    while (pos < m.size()) {
      int32_t len;
      std::memcpy(&len, m.data() + pos, 4);
      int32_t id;
      std::memcpy(&id, m.data() + pos + 4, 4);
      sum += id;
      pos += static_cast<std::size_t>(len);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_StepLengthsLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
