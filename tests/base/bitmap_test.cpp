/*
 * Exercises a bitmap used as a pool of ids numbered from 1, where a set bit is an id in use.
 * Random operations run against a plain vector of bools, then fixed cases pin return values, byte
 * hints, failed allocations and the exact dump text. Broken control areas are tried in child
 * processes, because the check there ends the process. The tests read the control area's fields
 * directly, so they depend on its layout. Arena, check switch and injected failures are global
 * state, which each test must start from fresh.
 */
#include "base/bitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "support/dump_text.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include "graphics/gica.h"

namespace {

class BitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    gi_castart();
    // Taken after gi_castart, so blocks that call may leave are part of the baseline and tests
    // compare only what the bitmap itself allocates and releases.
    blocks0_ = arena_stats().blocks;
  }
  void TearDown() override {
    // A failure that a test armed but did not use up must not hit a later allocation; gi_castart
    // then puts the check switch back.
    arena_fail_after(-1);
    gi_castart();
  }
  std::size_t blocks0_ = 0;
};

// The fatal cases below show its effect: the consistency check runs with 7 and with 1, but not
// with 6.
TEST_F(BitmapTest, CheckSwitchStartsOn) {
  EXPECT_EQ(gica.chksw, 7);
}

// ---- model-based: random operation sequences against std::vector<bool> --------------

class BmModel {
 public:
  // One time in three the maximum equals the size, so the pool cannot grow; otherwise there is
  // room for up to 199 more bits. The seed fixes the whole sequence, so a failure can be repeated.
  BmModel(unsigned seed) : rng_(seed) {
    int32_t n = 1 + Pick(20);
    int32_t max = Pick(3) == 0 ? n : n + Pick(200);
    bm_ = BMCREATE(n, max);
    max_ = std::max(max, n);
    bits_.assign(static_cast<std::size_t>(n), false);
  }
  ~BmModel() {
    if (bm_ != nullptr) BMFREE(bm_);
  }

  void Run(int steps) {
    ASSERT_NE(bm_, nullptr);
    for (int i = 0; i < steps; ++i) {
      Step();
      Check();
      // A failed ASSERT in Check returns from Check alone, so the loop has to stop itself or every
      // later step would report the same damage.
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

 private:
  int32_t Pick(int32_t n) { return static_cast<int32_t>(rng_() % static_cast<unsigned>(n)); }
  int32_t N() const { return static_cast<int32_t>(bits_.size()); }
  int32_t Ones() const {
    return static_cast<int32_t>(std::count(bits_.begin(), bits_.end(), true));
  }
  // Gives a 1-based id, or 0 when no bit has the wanted value, the same convention as BMFIRST0 and
  // BMFIRST1.
  int32_t Lowest(bool want) const {
    for (int32_t k = 1; k <= N(); ++k)
      if (bits_[static_cast<std::size_t>(k - 1)] == want) return k;
    return 0;
  }
  bool Bit(int32_t k) const { return bits_[static_cast<std::size_t>(k - 1)]; }
  // The high-water mark follows the largest number of set bits, not the highest id, and clearing a
  // bit does not lower it.
  void Set(int32_t k, bool v) {
    bits_[static_cast<std::size_t>(k - 1)] = v;
    hwm_ = std::max(hwm_, Ones());
  }
  int32_t AnyK() { return Pick(N() + 2); }  // 0 .. n+1, the ends out of range

  void Step() {
    int32_t k = AnyK();
    bool in = k >= 1 && k <= N();
    switch (Pick(12)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        int32_t want = Lowest(false);
        if (want == 0 && N() < max_) {  // full: the pool doubles up to its maximum
          // The product is taken in 64 bits and cut at the maximum: 13 bits with a maximum of 20
          // become 20, not 26. The first new bit is then the lowest free one.
          bits_.resize(static_cast<std::size_t>(std::min<int64_t>(2LL * N(), max_)), false);
          want = Lowest(false);
        }
        EXPECT_EQ(BMALLOC(bm_), want);
        if (want != 0) Set(want, true);
        break;
      }
      case 4:
      case 5:
        // The call returns the old value of the bit, so the model may change its own bit only
        // after this comparison.
        EXPECT_EQ(BMCLRBIT(bm_, k), !in ? -1 : Bit(k) ? 1 : 0);
        if (in) Set(k, false);
        break;
      case 6:
        // Unlike BMTSTSET, this gives 0 for any id in range, whatever the bit was before.
        EXPECT_EQ(BMSETBIT(bm_, k), in ? 0 : -1);
        if (in) Set(k, true);
        break;
      case 7:
        EXPECT_EQ(BMTSTSET(bm_, k), !in ? -1 : Bit(k) ? 1 : 0);
        if (in) Set(k, true);
        break;
      case 8:
        EXPECT_EQ(BMRESBIT(bm_, k), in ? 0 : -1);
        if (in) Set(k, false);
        break;
      case 9:
        EXPECT_EQ(BMTSTBIT(bm_, k), !in ? -1 : Bit(k) ? 1 : 0);
        break;
      case 10:
        // Setting every bit wipes out the state built up so far, so most draws of this case do
        // nothing. Check still runs after the early return.
        if (Pick(20) != 0) return;
        {
          bool one = Pick(2) == 0;
          // Any non-zero value means ones, hence 3 here and 1 in other tests. This call is also
          // what restarts the high-water mark, at all bits or at 0.
          EXPECT_EQ(BMSETALL(bm_, one ? 3 : 0), 0);
          std::fill(bits_.begin(), bits_.end(), one);
          hwm_ = one ? N() : 0;
        }
        break;
      case 11:
        if (Pick(10) != 0) return;
        BMGROW(bm_);
        // At the maximum the minimum equals the present size, so a further BMGROW must change
        // nothing.
        bits_.resize(static_cast<std::size_t>(std::min<int64_t>(2LL * N(), max_)), false);
        break;
    }
  }

  void Check() {
    ASSERT_EQ(bm_->nbits, N());
    ASSERT_EQ(bm_->nchars, (N() + 7) / 8);
    ASSERT_EQ(bm_->maxbits, max_);
    ASSERT_EQ(bm_->nones, Ones());
    ASSERT_EQ(bm_->nzero, N() - Ones());
    ASSERT_EQ(bm_->hwm, hwm_);
    ASSERT_EQ(BMFIRST0(bm_), Lowest(false));  // the lowest free id
    ASSERT_EQ(BMFIRST1(bm_), Lowest(true));
    for (int32_t k = 1; k <= N(); ++k) {
      // Id 1 is the top bit of byte 0. Id 10 falls in byte 1 with mask 128 >> 1 = 64.
      bool set = (bm_->bits[(k - 1) / 8] & (128u >> ((k - 1) % 8))) != 0;
      ASSERT_EQ(set, Bit(k)) << "bit " << k;
    }
    if (N() % 8 != 0) {  // padding bits stay 0
      // With 10 bits the mask is 0x3F, the six low bits of byte 1. They become ids 11 to 16 when
      // the bitmap grows, so a stray one there would turn into an id in use.
      unsigned pad = 0xFFu >> (N() % 8);
      ASSERT_EQ(bm_->bits[bm_->nchars - 1] & pad, 0u);
    }
  }

  std::mt19937 rng_;
  BITMAP* bm_ = nullptr;
  int32_t max_ = 0;
  std::vector<bool> bits_;
  int32_t hwm_ = 0;
};

TEST_F(BitmapTest, RandomSequencesAgreeWithVectorOfBool) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // The temporary model frees its bitmap at the end of this statement, so the block count after
    // the loop covers all forty runs.
    BmModel(seed).Run(1500);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(arena_stats().blocks, blocks0_);
}

// ---- edge cases ----------------------------------------------------------------------

TEST_F(BitmapTest, CreateSizes) {
  // A maximum below the size is raised to the size. The hints are byte indexes from 0, and first1
  // equal to nchars, here 2, means that no byte holds a one.
  BITMAP* bm = BMCREATE(10, 5);
  ASSERT_NE(bm, nullptr);
  EXPECT_STREQ(bm->insig, "BITMAP");
  EXPECT_EQ(bm->nbits, 10);
  EXPECT_EQ(bm->nchars, 2);
  EXPECT_EQ(bm->maxbits, 10);
  EXPECT_EQ(bm->first0, 0);
  EXPECT_EQ(bm->first1, 2);
  EXPECT_EQ(bm->nzero, 10);
  EXPECT_EQ(BMFREE(bm), 0);
  EXPECT_EQ(BMCREATE(0, 100), nullptr);
  EXPECT_EQ(BMCREATE(-3, 100), nullptr);
  EXPECT_EQ(arena_stats().blocks, blocks0_);
}

TEST_F(BitmapTest, AllocationIsLowestFirstAndGrowsByDoubling) {
  BITMAP* bm = BMCREATE(10, 64);
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(BMALLOC(bm), k);
  EXPECT_EQ(BMALLOC(bm), 11);
  EXPECT_EQ(bm->nbits, 20);
  EXPECT_EQ(bm->nchars, 3);
  EXPECT_EQ(BMCLRBIT(bm, 2), 1);
  // A released id is handed out again before any higher free one, here 2 ahead of 12.
  EXPECT_EQ(BMALLOC(bm), 2);
  // On the way the size goes from 20 to 40 and then to 64, where the maximum cuts the doubling
  // short of 80.
  for (int32_t k = 12; k <= 64; ++k) EXPECT_EQ(BMALLOC(bm), k);
  EXPECT_EQ(bm->nbits, 64);
  EXPECT_EQ(BMALLOC(bm), 0);
  EXPECT_EQ(bm->hwm, 64);
  BMFREE(bm);
}

TEST_F(BitmapTest, ClearOfAClearBitAndOutOfRange) {
  BITMAP* bm = BMCREATE(10, 10);
  // Releasing an id twice reports 0 and leaves both counts alone, so they still add up to the
  // size.
  EXPECT_EQ(BMCLRBIT(bm, 3), 0);
  EXPECT_EQ(bm->nzero, 10);
  EXPECT_EQ(bm->nones, 0);
  EXPECT_EQ(BMCLRBIT(bm, 0), -1);
  EXPECT_EQ(BMCLRBIT(bm, 11), -1);
  EXPECT_EQ(BMSETBIT(bm, 11), -1);
  EXPECT_EQ(BMTSTBIT(bm, 0), -1);
  BMFREE(bm);
}

TEST_F(BitmapTest, SetAllHints) {
  BITMAP* bm = BMCREATE(10, 10);
  BMSETALL(bm, 1);
  EXPECT_EQ(bm->bits[0], 0xFF);
  EXPECT_EQ(bm->bits[1], 0xC0);  // padding stays 0
  EXPECT_EQ(bm->first0, 1);      // n is not a multiple of 8: the last byte
  EXPECT_EQ(bm->first1, 0);
  EXPECT_EQ(bm->nones, 10);
  EXPECT_EQ(bm->hwm, 10);
  // The hint still names byte 1, because its zero padding makes it differ from 0xFF; the search
  // must not take a padding bit for a free id.
  EXPECT_EQ(BMFIRST0(bm), 0);
  BMSETALL(bm, 0);
  EXPECT_EQ(bm->first0, 0);
  EXPECT_EQ(bm->first1, 2);
  EXPECT_EQ(bm->hwm, 0);
  BMFREE(bm);
  bm = BMCREATE(16, 16);
  BMSETALL(bm, 1);
  // Sixteen bits leave no padding, so the hint runs past the last byte to nchars.
  EXPECT_EQ(bm->first0, 2);
  BMFREE(bm);
}

TEST_F(BitmapTest, FailedGrowthLeavesTheBitmap) {
  BITMAP* bm = BMCREATE(8, 1000);
  BMSETALL(bm, 1);
  ::testing::internal::CaptureStderr();
  // Zero makes the very next allocation fail, and just that one: growing from 8 to 16 bits asks
  // for 2 bytes and fails, then the second BMALLOC grows the pool and returns 9.
  arena_fail_after(0);
  EXPECT_EQ(BMALLOC(bm), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "GIREALOC - memory allocation failed for size 2\n");
  EXPECT_EQ(bm->nbits, 8);
  EXPECT_EQ(bm->nchars, 1);
  EXPECT_EQ(BMALLOC(bm), 9);
  BMFREE(bm);
}

TEST_F(BitmapTest, FailedCreationReleasesEverything) {
  // The first failure hits the control area. The second hits the bit string of (100 + 7) / 8 = 13
  // bytes, when the control area already exists and has to be given back.
  for (int fail : {0, 1}) {
    ::testing::internal::CaptureStderr();
    arena_fail_after(fail);
    EXPECT_EQ(BMCREATE(100, 200), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, fail == 0 ? "GIGETMEM - memory allocation failed for size " +
                                   std::to_string(sizeof(BITMAP)) + "\n"
                             : std::string("GIGETCLR - memory allocation failed for size 13\n"));
    EXPECT_EQ(arena_stats().blocks, blocks0_);
  }
}

TEST_F(BitmapTest, FreeMarksTheControlArea) {
  BITMAP* bm = BMCREATE(4, 4);
  addr32 a = arena_addr(bm);
  EXPECT_EQ(BMFREE(bm), 0);
  EXPECT_EQ(arena_block_size(a), 0u);
  EXPECT_EQ(arena_stats().blocks, blocks0_);
  // The released bytes still hold what BMFREE wrote last (freed space is poisoned in the
  // sanitizer build; look at it through a short unpoisoned window there).
  auto* p = static_cast<unsigned char*>(arena_ptr(a));
#if defined(__SANITIZE_ADDRESS__)
  __asan_unpoison_memory_region(p, sizeof(BITMAP));
#endif
  // The bytes are copied out so that the poison can be restored before any check runs.
  char insig[8];
  int32_t nbits = -1;
  std::memcpy(insig, p, 8);
  std::memcpy(&nbits, p + offsetof(BITMAP, nbits), sizeof nbits);
#if defined(__SANITIZE_ADDRESS__)
  __asan_poison_memory_region(p, sizeof(BITMAP));
#endif
  EXPECT_EQ(std::memcmp(insig, "EXBITMP", 8), 0);
  EXPECT_EQ(nbits, 0);
}

TEST_F(BitmapTest, CheckOffLetsABrokenControlAreaThrough) {
  BITMAP* bm = BMCREATE(4, 4);
  gica.chksw = 6;
  bm->insig[0] = 'X';
  EXPECT_EQ(BMALLOC(bm), 1);
  // The insignia has to be right again before the switch goes back to 7, or BMFREE would end the
  // process.
  bm->insig[0] = 'B';
  gica.chksw = 7;
  BMFREE(bm);
}

TEST_F(BitmapTest, DumpAsText) {
  BITMAP* bm = BMCREATE(210, 400);
  for (int i = 0; i < 9; ++i) BMALLOC(bm);
  Names names{{bm, "<C>"}, {bm->bits, "<S>"}};
  std::string bytes = "FF80";
  // A dump line holds 25 bytes, or 200 bits. The 210 bits take 27 bytes, so the last two go on a
  // second line that starts at bit 201.
  for (int i = 2; i < 25; ++i) bytes += "00";
  const std::string want =
      " Bitmap control area pointer: <C>\n"
      " insignia: BITMAP\n"
      " in hex  : 4249544D41500000\n"
      " size (bits):  210\n"
      " size (chars): 27\n"
      " max size(bits): 400\n"
      " zero bits: 201\n"
      " one  bits: 9\n"
      " highwater: 9\n"
      " index of 1st char with a 0-bit: 1\n"
      " index of 1st char with a 1-bit: 0\n"
      " pointer to bit string: <S>\n"
      " \n"
      " Proceeding with bit string dump:\n"
      "\n       1   " +
      bytes + "\n     201   0000\n\n";
  EXPECT_EQ(Normalise(Written([&](std::FILE* f) { BMDUMP(bm, f); }), names), want);

  ::testing::internal::CaptureStderr();
  BMDUMP(bm, nullptr);
  BMDAR(bm);
  BMDUMP(nullptr, nullptr);
  EXPECT_EQ(Normalise(::testing::internal::GetCapturedStderr(), names),
            want + "\n DARdump: Bitmap Control Area\n" + want +
                " Bitmap control area pointer: 0000000000000000\n");

  // The dump compares the counts but only warns and carries on. The count is put back below
  // because BMFREE does not tolerate a mismatch.
  bm->nones += 1;  // inconsistent: the dump says so
  std::string bad = Written([&](std::FILE* f) { BMDUMP(bm, f); });
  EXPECT_NE(bad.find(" \n WARNING:  Validity test failed\n\n Proceeding"), std::string::npos);
  bm->nones -= 1;
  BMFREE(bm);
}

// ---- fatal paths ---------------------------------------------------------------------

BITMAP* wbm;

enum class End { Abort, Survives };

struct FatalCase {
  const char* name;
  int32_t chksw;
  // Runs in the child process, where it damages the child's copy of the bitmap and then calls the
  // function that should notice.
  std::function<void()> act;
  End end;
  bool dumped;  // the text goes on with the control area's DARdump
  const char* text;
};

TEST(BitmapFatal, FatalPaths) {
  const char* kInvalid =
      "******* Fatal internal error *******\n"
      "BMCHECK - invalid or inconsistent\n"
      "          bitmap control area\n";
  const std::vector<FatalCase> cases = {
      {"null control area", 7, [] { BMALLOC(nullptr); }, End::Abort, false,
       "******* Fatal internal error *******\n"
       "BMCHECK - null ptr for bitmap control area\n"},
      {"null control area, checking off", 6, [] { BMTSTBIT(nullptr, 1); }, End::Abort, false,
       "******* Fatal internal error *******\n"
       "BMCHECK - null ptr for bitmap control area\n"},
      {"wrong insignia", 7,
       [] {
         std::memcpy(wbm->insig, "BITMAQ", 6);
         BMSETBIT(wbm, 1);
       },
       End::Abort, true, kInvalid},
      {"a freed bitmap's insignia", 1,
       [] {
         std::memcpy(wbm->insig, "EXBITMP", 8);
         BMCLRBIT(wbm, 1);
       },
       End::Abort, true, kInvalid},
      {"size 0", 7,
       [] {
         wbm->nbits = 0;
         BMFIRST0(wbm);
       },
       End::Abort, true, kInvalid},
      {"counts disagree", 7,
       [] {
         wbm->nzero -= 1;
         BMFREE(wbm);
       },
       End::Abort, true, kInvalid},
      {"wrong insignia, checking off", 6,
       [] {
         std::memcpy(wbm->insig, "BITMAQ", 6);
         BMSETBIT(wbm, 1);
       },
       End::Survives, false, ""},
  };

  // The fast style forks without starting the program anew, so the child inherits wbm at the same
  // address and the case being run. The pointer expected in the dump relies on that.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arena_reset_for_tests();
    gi_castart();
    wbm = BMCREATE(12, 12);
    BMALLOC(wbm);
    gica.chksw = c.chksw;
    std::string path = ::testing::TempDir() + "bmfatal_" + std::to_string(getpid()) + ".txt";
    auto body = [&] {
      // The child's messages go to a file so that the whole text can be compared rather than
      // matched by a pattern. Exit code 99 fits neither expectation, so a failed reopen fails the
      // test.
      if (std::freopen(path.c_str(), "w", stderr) == nullptr) std::_Exit(99);
      c.act();
      // Reached when the call returns. Status 0 is what a surviving case expects, and it fails a
      // case that should have aborted.
      std::exit(0);
    };
    if (c.end == End::Abort) {
      EXPECT_EXIT(body(), ::testing::KilledBySignal(SIGABRT), "");
    } else {
      EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
    }
    std::string text = ReadFile(path);
    std::remove(path.c_str());
    std::string head(c.text);
    ASSERT_EQ(text.substr(0, head.size()), head);
    if (c.dumped) {
      // The child changed its own copy: rebuild that state here for the expected dump.
      std::string rest = text.substr(head.size());
      EXPECT_EQ(rest.rfind("\n DARdump: Bitmap Control Area\n Bitmap control area pointer: " +
                               Hex(wbm) + "\n",
                           0),
                0u);
      EXPECT_NE(rest.find(" WARNING:  Validity test failed\n\n"), std::string::npos);
      EXPECT_NE(rest.find(" Proceeding with bit string dump:\n\n       1   8000\n\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(text, head);
    }
  }
  gi_castart();
}

}  // namespace

namespace {

// The hint rule byte by byte: the first byte from `from` on that differs from `full`, or nchars.
int32_t NextByteNot(const BITMAP* bm, int32_t from, unsigned char full) {
  int32_t i = from;
  while (i < bm->nchars && bm->bits[i] == full) ++i;
  return i;
}

// A byte that fills up moves the hint to the next byte that still has the wanted bit, however
// far it lies and wherever it falls within the words of the bit string.
TEST_F(BitmapTest, HintsMoveToTheNextByteAcrossLongRuns) {
  // The size is a whole number of bytes, so there is no padding and a hint with nothing left to
  // find is exactly kChars.
  constexpr int32_t kChars = 400;
  BITMAP* bm = BMCREATE(8 * kChars, 8 * kChars);
  ASSERT_NE(bm, nullptr);
  for (int32_t j = 0; j < 40; ++j) {
    // Each distance up to 140 bytes is tried, then steps of 37 keep the run short. For j 1 and 38
    // the steps land on kChars itself, the case with no further byte.
    for (int32_t t = j + 1; t <= kChars; t += (t < j + 140 ? 1 : 37)) {
      // first-0: all in use except one bit in byte j and (when t < kChars) one in byte t.
      BMSETALL(bm, 1);
      BMCLRBIT(bm, 8 * j + 3);
      if (t < kChars) BMCLRBIT(bm, 8 * t + 8);
      ASSERT_EQ(bm->first0, j);
      // Taking the one free bit of byte j fills that byte, which is what forces the hint to move.
      // With j 0 and t 1 the call gives id 3, and the next free id is 16.
      EXPECT_EQ(BMALLOC(bm), 8 * j + 3);
      ASSERT_EQ(bm->first0, t) << "j " << j << " t " << t;
      ASSERT_EQ(bm->first0, NextByteNot(bm, j + 1, 0xFF));
      EXPECT_EQ(BMFIRST0(bm), t < kChars ? 8 * t + 8 : 0);
      // first-1: all free except one bit in byte j and one in byte t.
      BMSETALL(bm, 0);
      BMSETBIT(bm, 8 * j + 5);
      if (t < kChars) BMSETBIT(bm, 8 * t + 1);
      ASSERT_EQ(bm->first1, j);
      // The mirror case: clearing the last one in byte j empties it, so first1 must skip the zero
      // bytes up to t.
      EXPECT_EQ(BMCLRBIT(bm, 8 * j + 5), 1);
      ASSERT_EQ(bm->first1, t) << "j " << j << " t " << t;
      EXPECT_EQ(BMFIRST1(bm), t < kChars ? 8 * t + 1 : 0);
    }
  }
  BMFREE(bm);
  EXPECT_EQ(arena_stats().blocks, blocks0_);
}

}  // namespace
