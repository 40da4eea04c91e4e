/*
 * Checks the arena allocation calls, the word-array pool and the copy, compare and byte helpers
 * with small fixed cases. Blocks are named by int32_t addresses with 0 for no block, and arena_ptr
 * or arena_as turns an address into a pointer. The fixture resets the arena around each test, so
 * blocks and armed failures don't carry over. Out-of-memory paths are reached with
 * arena_fail_after(0), which is armed right before the request that has to fail.
 */
#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
  void TearDown() override { arena_reset_for_tests(); }
};

TEST_F(MemoryTest, GetmemStatusOnlyWhenAsked) {
  // Starts at a value the call wouldn't report, so the 0 below shows the status was really
  // written.
  int32_t st = -7;
  int32_t a = ut_getmem(0, 40, &st);
  EXPECT_NE(a, 0);
  EXPECT_EQ(st, 0);
  int32_t b = ut_getmem(0, 40, nullptr);
  EXPECT_NE(b, 0);
  arena_fail_after(0);
  EXPECT_EQ(ut_getmem(0, 40, &st), 0);
  EXPECT_EQ(st, 1);
  arena_fail_after(0);
  EXPECT_EQ(ut_getmem(0, 40, nullptr), 0);
  int32_t z = 0;
  rlvmem(&z, a);
  rlvmem(&z, b);
  // Releasing address 0 is accepted, so callers needn't test for it first.
  rlvmem(&z, 0);
}

TEST_F(MemoryTest, GrowtabKeepsContentsAndFailureLeavesOldBlock) {
  int32_t st = 0;
  int32_t a = ut_getmem(0, 16, &st);
  std::memcpy(arena_ptr(static_cast<addr32>(a)), "0123456789abcdef", 16);
  int32_t other = ut_getmem(0, 16, &st);  // keep a from growing in place
  // A successful grow takes over the old block: a isn't released afterwards, only the address that
  // came back.
  int32_t b = ut_growtab(0, a, 4096, &st);
  ASSERT_NE(b, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(b)), "0123456789abcdef", 16), 0);
  arena_fail_after(0);
  // After a failed grow the caller still owns b with its contents, so the returned 0 must not
  // overwrite the only copy of the address.
  EXPECT_EQ(ut_growtab(0, b, 1 << 20, &st), 0);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(b)), "0123456789abcdef", 16), 0);
  // Shrinking goes through the same call and keeps the leading bytes that still fit, here 8 of 16.
  int32_t c = ut_growtab(0, b, 8, &st);
  EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(c)), "01234567", 8), 0);
  int32_t z = 0;
  rlvmem(&z, c);
  rlvmem(&z, other);
}

TEST_F(MemoryTest, WordArrayPoolIndexesAboveAndBelowTheBase) {
  int32_t st = 0;
  // A base array in the arena, with blocks handed out after it and one before it.
  int32_t low = ut_getmem(0, 64, &st);
  int32_t base_addr = ut_getmem(0, 64, &st);
  auto* base = arena_as<int32_t>(static_cast<addr32>(base_addr));
  int32_t idx = 0;
  // The index counts 32-bit words from base, starting at 1, so index 1 is base[0] and 0 is free to
  // mean no block.
  ut_getarr(0, 10, base, idx, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(idx, 0);
  for (int i = 0; i < 10; ++i) *ut_wordat(base, idx + i) = 100 + i;
  EXPECT_EQ(*ut_wordat(base, idx + 9), 109);

  // Free the low block so the next request lands below the base.
  int32_t z = 0;
  rlvmem(&z, low);
  int32_t below = 0;
  ut_getarr(0, 4, base, below, st);
  ASSERT_EQ(st, 0);
  // Relies on the 16-byte request reusing the freed low block. The byte distance is taken modulo
  // 2^32: a block 64 bytes below the base would give (2^32 - 64) / 4 + 1 = 1073741809, and
  // ut_wordat wraps the same way back to it.
  EXPECT_EQ(static_cast<uint32_t>(below),
            ((static_cast<uint32_t>(low) - static_cast<uint32_t>(base_addr)) >> 2) + 1u)
      << "a block below the base has a large index that wraps round to it";
  EXPECT_GT(static_cast<uint32_t>(below), 1u << 29);
  *ut_wordat(base, below) = 42;
  EXPECT_EQ(*arena_as<int32_t>(static_cast<addr32>(low)), 42);

  // Freeing also zeroes the caller's index, which makes the repeated call below harmless.
  ut_freearr(0, base, below);
  EXPECT_EQ(below, 0);
  ut_freearr(0, base, below);  // index 0 does nothing
  ut_freearr(0, base, idx);
  EXPECT_EQ(idx, 0);
  // The base goes last because the indexes are only meaningful relative to it; zero blocks left
  // then shows that each one was returned.
  rlvmem(&z, base_addr);
  EXPECT_EQ(arena_stats().blocks, 0u);
}

TEST_F(MemoryTest, WordArrayPoolFailure) {
  int32_t st = 0;
  int32_t base_addr = ut_getmem(0, 16, &st);
  auto* base = arena_as<int32_t>(static_cast<addr32>(base_addr));
  // A nonzero start shows that a failed request clears the index.
  int32_t idx = 5;
  arena_fail_after(0);
  ut_getarr(0, 10, base, idx, st);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(st, 1);
  ut_freearr(0, base, idx);
  int32_t stack_base[4] = {};
  ut_getarr(0, 10, stack_base, idx, st);
  EXPECT_EQ(st, 1) << "a base outside the arena cannot index a block";
}

TEST_F(MemoryTest, ReverseCopyAndFill) {
  struct Case {
    int n;
    std::vector<int32_t> in, out;
  };
  // Counts of 0, 1 and below leave the data alone; an odd count keeps its middle element in place.
  for (const Case& c : std::vector<Case>{{0, {1, 2, 3}, {1, 2, 3}},
                                         {-2, {1, 2, 3}, {1, 2, 3}},
                                         {1, {1, 2, 3}, {1, 2, 3}},
                                         {3, {1, 2, 3}, {3, 2, 1}},
                                         {4, {1, 2, 3, 4}, {4, 3, 2, 1}}}) {
    std::vector<int32_t> w = c.in;
    ut_revwrd(c.n, w.data());
    EXPECT_EQ(w, c.out) << "n=" << c.n;
    std::vector<double> d(c.in.begin(), c.in.end());
    ut_revdbl(c.n, d.data());
    EXPECT_EQ(std::vector<double>(c.out.begin(), c.out.end()), d) << "n=" << c.n;
  }
  double src[3] = {1.5, 2.5, 3.5}, dst[3] = {0, 0, 0};
  ut_copyd(src, dst, 0);
  ut_copyd(src, dst, -1);
  EXPECT_EQ(dst[0], 0.0);
  ut_copyd(src, dst, 3);
  EXPECT_EQ(dst[2], 3.5);
  // Backward copies are right for an overlapping target at a higher address.
  int32_t ov[6] = {1, 2, 3, 4, 5, 0};
  // Copying from the front would smear the first value over the target and give 1, 1, 1, 1, 1, 1.
  ut_cpywrdb(5, ov, ov + 1);
  EXPECT_EQ(std::vector<int32_t>(ov, ov + 6), (std::vector<int32_t>{1, 1, 2, 3, 4, 5}));
  double dv[4] = {1, 2, 3, 0};
  ut_cpydblb(3, dv, dv + 1);
  EXPECT_EQ(dv[3], 3.0);
  EXPECT_EQ(dv[1], 1.0);
  float f[2] = {1.25f, -2.5f};
  double g[2];
  ut_flt2dbl(2, f, g);
  EXPECT_EQ(g[1], -2.5);
  float h[2];
  ut_dbl2flt(2, g, h);
  EXPECT_EQ(h[0], 1.25f);
  ut_zerodbl(2, g);
  EXPECT_EQ(g[0], 0.0);
  int32_t zw[2] = {5, 6};
  ut_zerowrd(2, zw);
  EXPECT_EQ(zw[1], 0);
}

TEST_F(MemoryTest, UnitsCompareAndBytes) {
  unsigned char a[16], b[16];
  for (int i = 0; i < 16; ++i) a[i] = static_cast<unsigned char>(i + 1), b[i] = 0;
  // The last argument picks the unit, 1 for bytes and 2 for four-byte words, and the second one
  // counts units.
  ut_cpyunits(a, 2, b, 0, 2);  // words: 8 bytes
  EXPECT_EQ(b[7], 8);
  EXPECT_EQ(b[8], 0);
  ut_cpyunits(a, 3, b + 8, 0, 1);  // bytes
  EXPECT_EQ(b[10], 3);
  EXPECT_EQ(b[11], 0);
  ut_cpyunits(a, 4, a, 0, 1);  // same array: nothing
  ut_cpyunits(a, 0, b, 0, 1);

  // 200 against 10 shows that bytes compare as unsigned; as signed char, 200 would be -56 and sort
  // first.
  unsigned char x[3] = {1, 200, 3}, y[3] = {1, 10, 3};
  EXPECT_EQ(ut_memcmp3(3, x, y), 1);
  EXPECT_EQ(ut_memcmp3(3, y, x), -1);
  EXPECT_EQ(ut_memcmp3(1, x, y), 0);

  int32_t st = 0;
  int32_t p = ut_allocst(32, st);
  ASSERT_EQ(st, 0);
  // Only the low byte of the fill value is used, so 0x1FF stores 255.
  ut_memseta(p, 32, 0x1FF);
  int32_t v = 0;
  EXPECT_EQ(ut_peekb(v, 31, p), 255);
  EXPECT_EQ(v, 255);
  ut_pokeb(0x1234, 3, p);
  EXPECT_EQ(ut_peekb(v, 3, p), 0x34);
  ut_memzeroa(p, 4);
  EXPECT_EQ(ut_peekb(v, 3, p), 0);
  const char msg[] = "hello";
  ut_bytesto(msg, 1, 10, p, 4);  // "ello" at byte 10
  // Zeroed beforehand because ut_bytesfrom copies just the four characters and the string check
  // needs a NUL.
  char out[5] = {};
  ut_bytesfrom(p, 10, out, 0, 4);
  EXPECT_STREQ(out, "ello");
  int32_t q = ut_allocst(32, st);
  ut_memcpya(q, 32, p);
  EXPECT_EQ(ut_peekb(v, 31, q), 255);
  char m1[8] = "abcdefg";
  // Both positions count from 1, unlike the byte offsets of ut_bytesto and ut_peekb, which count
  // from 0.
  ut_movbyt(m1, 1, 3, "XYZW", 2);  // bytes 2..4 of "XYZW" to position 1
  EXPECT_EQ(std::string(m1, 4), "YZWd");
  ut_freest(0, p, st);
  EXPECT_EQ(st, 0);
  ut_freest(0, 0, st);
  EXPECT_EQ(st, 0);
  ut_freest(0, q, st);
  arena_fail_after(0);
  EXPECT_EQ(ut_allocst(8, st), 0);
  // ut_allocst reports failure as 48, where ut_getmem reports 1.
  EXPECT_EQ(st, 48);
}

TEST_F(MemoryTest, AddrofKnowsOnlyArenaVariables) {
  int32_t st = 0;
  int32_t a = ut_getmem(0, 8, &st);
  EXPECT_EQ(ut_addrof(arena_ptr(static_cast<addr32>(a))), a);
  int local = 0;
  EXPECT_EQ(ut_addrof(&local), 0);
}

}  // namespace
