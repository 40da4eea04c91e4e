#include "base/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
  void TearDown() override { arena_reset_for_tests(); }
};

struct Ref {
  std::size_t size;
  unsigned char fill;
};

void expect_contents(addr32 a, const Ref& r) {
  auto* p = arena_as<unsigned char>(a);
  for (std::size_t i = 0; i < r.size; ++i) {
    if (p[i] != static_cast<unsigned char>(r.fill + i)) {
      FAIL() << "block " << a << " byte " << i << " changed";
    }
  }
}

void fill(addr32 a, const Ref& r) {
  auto* p = arena_as<unsigned char>(a);
  for (std::size_t i = 0; i < r.size; ++i) p[i] = static_cast<unsigned char>(r.fill + i);
}

TEST_F(ArenaTest, RandomSequencesAgainstReference) {
  std::mt19937 rng(12345);
  std::map<addr32, Ref> live;
  for (int step = 0; step < 20000; ++step) {
    int op = static_cast<int>(rng() % 10);
    if (op < 4 || live.empty()) {
      std::size_t n = 1 + rng() % (rng() % 8 == 0 ? 70000 : 300);
      addr32 a = arena_alloc(n);
      ASSERT_NE(a, 0u);
      ASSERT_EQ(a % 16, 0u);
      Ref r{n, static_cast<unsigned char>(rng())};
      fill(a, r);
      ASSERT_TRUE(live.emplace(a, r).second) << "address handed out twice";
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      if (op < 7) {
        expect_contents(it->first, it->second);
        arena_free(it->first);
        live.erase(it);
      } else {
        std::size_t n = 1 + rng() % 5000;
        Ref r = it->second;
        const bool here = arena_grows_in_place(it->first, n);
        addr32 b = arena_grow(it->first, n);
        ASSERT_NE(b, 0u);
        ASSERT_EQ(b == it->first, here) << "the forecast of growth in place";
        live.erase(it);
        Ref kept{std::min(n, r.size), r.fill};
        expect_contents(b, kept);
        Ref nr{n, static_cast<unsigned char>(rng())};
        fill(b, nr);
        ASSERT_TRUE(live.emplace(b, nr).second);
      }
    }
    if (step % 997 == 0) {
      // No two live blocks overlap, and every byte of each is as written.
      std::size_t end = 0;
      for (auto& [a, r] : live) {
        ASSERT_GE(a, end) << "blocks overlap";
        end = a + r.size;
        expect_contents(a, r);
        ASSERT_EQ(arena_block_size(a), r.size);
      }
    }
  }
  for (auto& [a, r] : live) arena_free(a);
  EXPECT_EQ(arena_stats().blocks, 0u);
  EXPECT_EQ(arena_stats().in_use, 0u);
}

// The places handed out for a fixed mix of allocations, releases and resizes, as one
// digest: a change of the free-space bookkeeping must keep every placement.
TEST_F(ArenaTest, PlacementsOfAFixedSequence) {
  std::mt19937 rng(2718);
  std::vector<addr32> live;
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&digest](uint64_t v) {
    digest ^= v;
    digest *= 1099511628211ull;
  };
  for (int step = 0; step < 50000; ++step) {
    const uint32_t op = rng() % 10;
    if (op < 4 || live.empty()) {
      // Two draws in a fixed order (the operands of one expression are unsequenced): the
      // size, then the bound it is taken modulo.
      const uint32_t draw = rng();
      const uint32_t bound = rng() % 16 == 0 ? 20000 : 4096;
      const std::size_t n = 1 + draw % bound;
      live.push_back(arena_alloc(n));
      mix(live.back());
    } else {
      const std::size_t i = rng() % live.size();
      if (op < 8) {
        arena_free(live[i]);
        live[i] = live.back();
        live.pop_back();
      } else {
        live[i] = arena_grow(live[i], 1 + rng() % 8000);
        mix(live[i]);
      }
    }
  }
  const ArenaStats st = arena_stats();
  mix(st.top);
  mix(st.free_runs);
  for (const addr32 a : live) arena_free(a);
  EXPECT_EQ(digest, 6912423388155366143ull);
}

TEST_F(ArenaTest, GrowsInPlaceWhenLastOrNextIsFree) {
  addr32 a = arena_alloc(100);
  addr32 b = arena_grow(a, 10000);
  EXPECT_EQ(a, b) << "the last block grows in place";
  addr32 c = arena_alloc(64);
  addr32 d = arena_alloc(64);
  arena_free(d);
  addr32 e = arena_alloc(64);  // c's neighbour is live: c must move
  addr32 c2 = arena_grow(c, 4096);
  EXPECT_NE(c2, c);
  arena_free(e);
  // c2 is last now; a free run after b (where c was) lets b grow in place.
  (void)c2;
  addr32 b2 = arena_grow(b, 10000 + 64);
  EXPECT_EQ(b2, b);
}

TEST_F(ArenaTest, ForecastOfGrowthInPlace) {
  addr32 a = arena_alloc(100);
  addr32 b = arena_alloc(100);
  EXPECT_FALSE(arena_grows_in_place(a, 200));     // a live neighbour
  EXPECT_TRUE(arena_grows_in_place(a, 112));      // within the rounded size
  EXPECT_TRUE(arena_grows_in_place(a, 0));        // shrinking stays
  EXPECT_TRUE(arena_grows_in_place(b, 1 << 20));  // the last block
  EXPECT_FALSE(arena_grows_in_place(0, 10));
  EXPECT_FALSE(arena_grows_in_place(a + 16, 10));  // not a block's start
  arena_free(b);
  EXPECT_FALSE(arena_grows_in_place(b, 10));      // released
  EXPECT_TRUE(arena_grows_in_place(a, 1 << 20));  // a is the last block now
  arena_set_limit(a + 4096);
  EXPECT_TRUE(arena_grows_in_place(a, 4096));
  EXPECT_FALSE(arena_grows_in_place(a, 4096 + 16));  // past the limit
  EXPECT_EQ(arena_grow(a, 4096 + 16), 0u);
  arena_set_limit(0);
}

TEST_F(ArenaTest, ZeroIsNeverHandedOutAndConversionsRoundTrip) {
  addr32 a = arena_alloc(8);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(arena_ptr(0), nullptr);
  EXPECT_EQ(arena_addr(arena_ptr(a)), a);
  int local = 0;
  EXPECT_EQ(arena_addr(&local), 0u);
  EXPECT_FALSE(arena_contains(&local));
  EXPECT_EQ(arena_addr(nullptr), 0u);
}

TEST_F(ArenaTest, ExhaustionFailsWithoutHarm) {
  addr32 a = arena_alloc(1000);
  std::memset(arena_ptr(a), 0x5A, 1000);
  arena_set_limit(arena_stats().top + 256);
  EXPECT_EQ(arena_alloc(4096), 0u);
  EXPECT_EQ(arena_grow(a, 1 << 20), 0u);
  auto* p = arena_as<unsigned char>(a);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0x5A);
  EXPECT_EQ(arena_block_size(a), 1000u);
  arena_set_limit(0);
  EXPECT_NE(arena_grow(a, 1 << 20), 0u);
}

TEST_F(ArenaTest, InjectedFailureHitsExactlyTheChosenCall) {
  arena_fail_after(2);
  EXPECT_NE(arena_alloc(16), 0u);
  EXPECT_NE(arena_alloc(16), 0u);
  EXPECT_EQ(arena_alloc(16), 0u);
  EXPECT_NE(arena_alloc(16), 0u);
}

TEST_F(ArenaTest, FreeOfUnknownAddressIsIgnored) {
  addr32 a = arena_alloc(32);
  arena_free(a + 16);
  arena_free(0);
  EXPECT_EQ(arena_block_size(a), 32u);
  arena_free(a);
  arena_free(a);
  EXPECT_EQ(arena_stats().blocks, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(ArenaTest, FreeSpaceIsPoisoned) {
  addr32 a = arena_alloc(32);
  auto* p = arena_as<volatile unsigned char>(a);
  arena_free(a);
  EXPECT_DEATH(p[0] = 1, "use-after-poison");
  addr32 b = arena_alloc(10);
  auto* q = arena_as<volatile unsigned char>(b);
  EXPECT_DEATH(q[10] = 1, "use-after-poison");
}
#endif

}  // namespace

namespace {

// The table of live blocks: many blocks released in random order, each look-up of a live
// block gives its size, of a released or inner address 0, and releasing those changes nothing.
TEST_F(ArenaTest, LiveBlocksAreKnownThroughManyReleases) {
  std::mt19937 rng(777);
  std::vector<std::pair<addr32, std::size_t>> live;
  for (int i = 0; i < 6000; ++i) {
    std::size_t n = 1 + rng() % 100;
    addr32 a = arena_alloc(n);
    ASSERT_NE(a, 0u);
    live.emplace_back(a, n);
  }
  std::vector<addr32> gone;
  while (live.size() > 100) {
    std::size_t k = rng() % live.size();
    gone.push_back(live[k].first);
    arena_free(live[k].first);
    live[k] = live.back();
    live.pop_back();
    if (live.size() % 500 == 0) {
      for (auto& [a, n] : live) {
        ASSERT_EQ(arena_block_size(a), n);
        if (n > 16) {
          ASSERT_EQ(arena_block_size(a + 16), 0u);  // inside the block
        }
      }
      ASSERT_EQ(arena_stats().blocks, live.size());
    }
  }
  std::size_t blocks = arena_stats().blocks;
  for (addr32 g : gone) {
    bool reused = false;
    for (auto& [a, n] : live) reused = reused || a == g;
    if (!reused) {
      EXPECT_EQ(arena_block_size(g), 0u);
      arena_free(g);
    }
  }
  EXPECT_EQ(arena_stats().blocks, blocks);
  for (auto& [a, n] : live) arena_free(a);
  EXPECT_EQ(arena_stats().blocks, 0u);
  EXPECT_EQ(arena_stats().in_use, 0u);
}

}  // namespace
