// The numbered-block memory manager: block sizes and numbers, counters and high-water
// marks, resizing, refusals of foreign and released blocks, traces and dumps.
#include "remotefs/kfsmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "remotefs/kfs_fixture.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"

namespace {

using Mem = KfsTest;

// The four header words before a caller address.
std::vector<int32_t> header(const void* p) {
  std::vector<int32_t> w(4);
  std::memcpy(w.data(), static_cast<const unsigned char*>(p) - 16, 16);
  return w;
}

std::vector<int32_t> stats() {
  std::vector<int32_t> s(5);
  MemStatsGet(s.data());
  return s;
}

TEST_F(Mem, BlockSizesAndLimits) {
  struct Case {
    int32_t size;
    int32_t block;  // 0: refused
  } cases[] = {{1, 24},  {8, 24},  {9, 32},
               {16, 32}, {17, 40}, {KFS_MEMMAX, 16777232},
               {0, 0},   {-1, 0},  {KFS_MEMMAX + 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto before = stats();
    testing::internal::CaptureStderr();
    const int32_t a = GetMem(c.size);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.block == 0) {
      EXPECT_EQ(a, 0);
      EXPECT_EQ(err, "KFS: memory request error - invalid length value: " + std::to_string(c.size) +
                         " bytes\n");
      EXPECT_EQ(stats(), before);
      continue;
    }
    ASSERT_NE(a, 0);
    EXPECT_EQ(err, "");
    void* p = arena_ptr(static_cast<addr32>(a));
    const auto h = header(p);
    EXPECT_EQ(h[0], c.block);
    EXPECT_EQ(h[1], kfs_memstate.highserial);
    EXPECT_EQ(h[2], c.size);
    EXPECT_EQ(h[3], kfs_memstate.authword);
    const auto after = stats();
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + c.size);
    EXPECT_EQ(after[3], before[3] + c.block);
    std::memset(p, 0x5a, static_cast<std::size_t>(c.size));  // the whole user size is usable
    FreeMem(p);
    EXPECT_EQ(stats()[0], before[0]);
    EXPECT_EQ(stats()[1], before[1]);
    EXPECT_EQ(stats()[3], before[3]);
  }
}

TEST_F(Mem, AuthenticationWordIsChosenOnceAtTheFirstCall) {
  EXPECT_EQ(kfs_memstate.authword, -1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetMem(0), 0);  // even a refused call chooses it
  testing::internal::GetCapturedStderr();
  const int32_t w = kfs_memstate.authword;
  EXPECT_NE(w, -1);
  void* p = kfs_getblock(4);
  EXPECT_EQ(kfs_memstate.authword, w);
  EXPECT_EQ(header(p)[3], w);
  FreeMem(p);
}

TEST_F(Mem, NumbersInOrderAndTheSameInTheTraceOfGetAndFree) {
  TrcSetState(TRC_MEMORY);
  void* p[3];
  const int32_t sizes[3] = {10, 100, 1};
  for (int i = 0; i < 3; ++i) p[i] = kfs_getblock(sizes[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(header(p[i])[1], i + 1);
  FreeMem(p[1]);
  FreeMem(p[0]);
  FreeMem(p[2]);
  EXPECT_EQ(trace_text(),
            "\nKFS Trace: tracing enabled\n\n"
            "GetMem,     #1, size 32, user size 10\n"
            "GetMem,     #2, size 120, user size 100\n"
            "GetMem,     #3, size 24, user size 1\n"
            "FreeMem,    #2, size 120, user size 100\n"
            "FreeMem,    #1, size 32, user size 10\n"
            "FreeMem,    #3, size 24, user size 1\n");
  // Numbers are never reused.
  void* q = kfs_getblock(1);
  EXPECT_EQ(header(q)[1], 4);
  FreeMem(q);
}

TEST_F(Mem, SmallerReallocKeepsTheAddressAndLowersTheCounts) {
  void* p = kfs_getblock(100);
  std::memset(p, 7, 100);
  const auto before = stats();
  TrcSetState(TRC_MEMORY);
  void* q = ReallocMem(p, 50);
  EXPECT_EQ(q, p);
  const auto after = stats();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1] - 50);
  EXPECT_EQ(after[2], before[2]);  // the high-water mark stays
  EXPECT_EQ(after[3], before[3] - 48);
  EXPECT_EQ(after[4], before[4]);
  EXPECT_EQ(header(q), (std::vector<int32_t>{72, 1, 50, kfs_memstate.authword}));
  EXPECT_EQ(static_cast<unsigned char*>(q)[49], 7);
  EXPECT_EQ(trace_text(),
            "\nKFS Trace: tracing enabled\n\n"
            "ReallocMem, #1, from size 120, user size 100\n"
            "       to:            size 72, user size 50\n");
  FreeMem(q);
  expect_baseline();
}

TEST_F(Mem, GrowthMovesTheBlockWithItsBytes) {
  unsigned char* p = static_cast<unsigned char*>(kfs_getblock(100));
  for (int i = 0; i < 100; ++i) p[i] = static_cast<unsigned char>(i);
  void* fence = kfs_getblock(8);  // the block cannot grow in place
  auto* q = static_cast<unsigned char*>(ReallocMem(p, 5000));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i);
  EXPECT_EQ(header(q), (std::vector<int32_t>{5016, 1, 5000, kfs_memstate.authword}));
  std::memset(q, 1, 5000);
  const auto held = stats();
  EXPECT_EQ(held[1], base_[1] + 5008);
  EXPECT_EQ(held[2], base_[1] + 5008);
  // The old address was given back with the move.
  testing::internal::CaptureStderr();
  FreeMem(p);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: memory error - attempt to free memory block #1 previously freed by FreeMem\n");
  EXPECT_EQ(stats(), held);
  FreeMem(q);
  FreeMem(fence);
  expect_baseline();
}

// Growth of the last block keeps its address; everything else it leaves as a move does.
// (The arena rounds blocks to 16 bytes, so a small growth may stay even behind a fence.)
TEST_F(Mem, GrowthInPlaceMatchesGrowthByMove) {
  const struct {
    int32_t from, to;
    bool within;  // the larger block still fits in the place the fenced one has
  } cases[] = {{100, 101, true}, {100, 5000, false},     {1, 9, true},
               {1, 200, false},  {4096, 1 << 20, false}, {24, 100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    struct Outcome {
      std::vector<int32_t> head, growth;
      std::string trace;
      bool same_address = false;
    } moved, kept;
    for (Outcome* o : {&moved, &kept}) {
      auto* p = static_cast<unsigned char*>(kfs_getblock(c.from));
      for (int32_t i = 0; i < c.from; ++i) p[i] = static_cast<unsigned char>(i * 3);
      void* fence = o == &moved ? kfs_getblock(8) : nullptr;
      const auto before = stats();
      TrcSetState(TRC_MEMORY);
      auto* q = static_cast<unsigned char*>(ReallocMem(p, c.to));
      TrcSetState(0);
      ASSERT_NE(q, nullptr);
      for (int32_t i = 0; i < c.from; ++i) ASSERT_EQ(q[i], static_cast<unsigned char>(i * 3));
      std::memset(q, 1, static_cast<std::size_t>(c.to));
      o->head = header(q);
      o->head[1] = 0;  // the fence took a number of its own
      const auto after = stats();
      for (int k = 0; k < 5; ++k) o->growth.push_back(after[k] - before[k]);
      const std::string t = trace_text();
      o->trace = t.substr(t.find(", from", t.rfind("ReallocMem")));
      o->same_address = q == p;
      FreeMem(fence);
      FreeMem(q);
    }
    EXPECT_EQ(moved.same_address, c.within);
    EXPECT_TRUE(kept.same_address);
    EXPECT_EQ(kept.head, moved.head);
    EXPECT_EQ(kept.growth[0], moved.growth[0]);
    EXPECT_EQ(kept.growth[1], moved.growth[1]);
    EXPECT_EQ(kept.growth[3], moved.growth[3]);
    EXPECT_EQ(kept.trace, moved.trace);
  }
  expect_baseline();
}

TEST_F(Mem, ShortMemoryInPlaceLeavesTheBlock) {
  auto* p = static_cast<unsigned char*>(kfs_getblock(32));
  std::memset(p, 9, 32);
  const auto before = stats();
  testing::internal::CaptureStderr();
  arena_fail_after(0);
  EXPECT_EQ(ReallocMem(p, 4000), nullptr);
  arena_fail_after(-1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: memory error - unable to reallocate 4016 bytes\n");
  EXPECT_EQ(stats(), before);
  EXPECT_EQ(header(p), (std::vector<int32_t>{48, 1, 32, kfs_memstate.authword}));
  for (int i = 0; i < 32; ++i) ASSERT_EQ(p[i], 9);
  FreeMem(p);
  expect_baseline();
}

TEST_F(Mem, RefusalsReportAndChangeNothing) {
  void* live = kfs_getblock(40);
  void* gone = kfs_getblock(40);  // number 2
  int32_t st = 0;
  const int32_t raw = ut_getmem(0, 64, &st);  // in the arena, never from GetMem
  FreeMem(gone);
  unsigned char* foreign = arena_as<unsigned char>(static_cast<addr32>(raw)) + 16;
  int32_t on_stack[8] = {};
  const char* not_ours = "KFS: memory error - attempt to free memory not acquiredby GetMem\n";
  const char* not_ours_r =
      "KFS: memory error - attempt to reallocate memory not acquired by GetMem\n";
  struct Case {
    const void* addr;
    const char* free_text;
    const char* realloc_text;
  } cases[] = {
      {gone, "KFS: memory error - attempt to free memory block #2 previously freed by FreeMem\n",
       "KFS: memory error - attempt to reallocate memory block #2 previously freed by FreeMem\n"},
      {foreign, not_ours, not_ours_r},
      {foreign - 16, not_ours, not_ours_r},
      {static_cast<unsigned char*>(live) + 8, not_ours, not_ours_r},
      {static_cast<unsigned char*>(live) + 3, not_ours, not_ours_r},
      {static_cast<unsigned char*>(live) - 16, not_ours, not_ours_r},
      {arena_ptr(0x7ffffff0u), not_ours, not_ours_r},  // far past every block
      {on_stack + 4, not_ours, not_ours_r},
  };
  const auto before = stats();
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    FreeMem(c.addr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.free_text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReallocMem(const_cast<void*>(c.addr), 100), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.realloc_text);
    EXPECT_EQ(stats(), before);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReallocMem(nullptr, 10), nullptr);
  EXPECT_EQ(ReallocMem(live, 0), nullptr);
  EXPECT_EQ(ReallocMem(live, KFS_MEMMAX + 1), nullptr);
  FreeMem(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: memory request error - null pointer passed to ReallocMem\n"
            "KFS: memory request error - invalid realloc length value: 0 bytes\n"
            "KFS: memory request error - invalid realloc length value: 16777216 bytes\n");
  EXPECT_EQ(stats(), before);
  int32_t z = 0;
  rlvmem(&z, raw);
  FreeMem(live);
  expect_baseline();
}

TEST_F(Mem, ErrorsGoIntoTheTraceUnderMemory) {
  TrcSetState(TRC_MEMORY);
  void* p = kfs_getblock(8);
  FreeMem(p);
  testing::internal::CaptureStderr();
  FreeMem(p);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: memory error - attempt to free memory block #1 previously freed by FreeMem\n");
  EXPECT_NE(trace_text().find("\nmemory error - attempt to free memory block #1 previously freed "
                              "by FreeMem\n"),
            std::string::npos);
}

TEST_F(Mem, ShortMemoryLeavesCountsAndTheOldBlock) {
  unsigned char* p = static_cast<unsigned char*>(kfs_getblock(32));
  std::memset(p, 9, 32);
  void* fence = kfs_getblock(8);
  const auto before = stats();
  const int32_t serial = kfs_memstate.highserial;
  testing::internal::CaptureStderr();
  arena_fail_after(0);
  EXPECT_EQ(GetMem(100), 0);
  arena_fail_after(0);
  EXPECT_EQ(ReallocMem(p, 4000), nullptr);
  arena_fail_after(-1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "KFS: memory error - unable to allocate 120 bytes\n"
            "KFS: memory error - unable to reallocate 4016 bytes\n");
  EXPECT_EQ(stats(), before);
  EXPECT_EQ(kfs_memstate.highserial, serial);
  EXPECT_EQ(header(p), (std::vector<int32_t>{48, 1, 32, kfs_memstate.authword}));
  for (int i = 0; i < 32; ++i) ASSERT_EQ(p[i], 9);
  FreeMem(p);
  FreeMem(fence);
  expect_baseline();
}

TEST_F(Mem, StatsThroughTheTraceAndTheDump) {
  void* a = kfs_getblock(100);
  void* b = kfs_getblock(10);
  FreeMem(a);
  MemStats("Local server memory statistics");
  EXPECT_EQ(trace_text(),
            "Memory Stats: Local server memory statistics\n"
            "    Blocks allocated:       1\n"
            "    User memory allocated:  10\n"
            "    User high-water mark:   110\n"
            "    Total memory allocated: 32\n"
            "    Total high-water mark:  152\n");
  std::FILE* f = std::tmpfile();
  MemDump(f);
  std::rewind(f);
  char buf[1024] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n),
            "KFS Memory Management\n"
            "    Blocks allocated:       1\n"
            "    User memory allocated:  10\n"
            "    User high-water mark:   110\n"
            "    Total memory allocated: 32\n"
            "    Total high-water mark:  152\n"
            "    Authentication word:    " +
                kfs_fmt("%08X", static_cast<unsigned>(kfs_memstate.authword)) +
                "\n"
                "    Highest serial number:  2\n"
                "    Allocation increment:   8 bytes\n");
  FreeMem(b);
}

TEST_F(Mem, TheAddressValueReachesTheSameBlock) {
  const int32_t a = GetMem(12);
  ASSERT_NE(a, 0);
  void* p = arena_ptr(static_cast<addr32>(a));
  EXPECT_EQ(header(p)[2], 12);
  EXPECT_EQ(arena_addr(p), static_cast<addr32>(a));
  FreeMem(p);
  expect_baseline();
}

}  // namespace
