// The work-space wrapper of the cubic-piece approximation: one pool block for the four
// work areas, handed to the approximation and given back on every path.
#include "curves/splfit.h"

#include <vector>

#include "base/arena.h"
#include "support/elstore_fixture.h"

namespace {

class SplFit : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    spl_cubrecstart();
  }
  void TearDown() override {
    arena_fail_after(-1);
    ElStore::TearDown();
  }
};

struct Call {
  std::vector<double> values, knots, points;
  double u0 = -1, u1 = -1;
  int32_t nk = -1, np = -1, status = -7;
  void run(int32_t n) {
    values.assign(static_cast<std::size_t>(std::max(13 * n + 3, 1)), 0.5);
    knots.assign(static_cast<std::size_t>(std::max(3 * n + 5, 1)), 0.0);
    points.assign(static_cast<std::size_t>(std::max(4 * (3 * n + 1), 1)), 0.0);
    bsp_cubapprx(n, values.data(), 3, 0.25, 5, 0.75, u0, u1, nk, np, knots.data(), points.data(),
                 status);
  }
};

TEST_F(SplFit, OneBlockForTheFourAreas) {
  for (int32_t n : {0, 1, 4, 7}) {
    spl_cubrecstart();
    const std::size_t used = arena_stats().in_use;
    Call c;
    c.run(n);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(arena_stats().in_use, used) << "block given back";
    const SPLCUBREC& r = spl_cubrec;
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.n, n);
    EXPECT_EQ(r.values, c.values.data());
    EXPECT_EQ(r.k1, 3);
    EXPECT_EQ(r.w2, 0.25);
    EXPECT_EQ(r.k3, 5);
    EXPECT_EQ(r.w4, 0.75);
    EXPECT_EQ(r.knots, c.knots.data());
    EXPECT_EQ(r.points, c.points.data());
    // In this order, back to back: 2(3n + 1), 6(3n + 1), 2(3n + 5) words, then the last.
    EXPECT_TRUE(arena_contains(r.area[0]));
    EXPECT_EQ(r.area[1] - r.area[0], 3 * n + 1);
    EXPECT_EQ(r.area[2] - r.area[1], 3 * (3 * n + 1));
    EXPECT_EQ(r.area[3] - r.area[2], 3 * n + 5);
    // One block from the first area's start holds all four (the words of the four sizes).
    EXPECT_GE(r.block, static_cast<uint64_t>(4 * (2 * (3 * n + 1) + 6 * (3 * n + 1) +
                                                  2 * (3 * n + 5) + 2 * (n / 2 + 1))));
    EXPECT_EQ(arena_addr(r.area[0]) % 16, 0u);
  }
}

TEST_F(SplFit, StatusesAndTheBlockGivenBack) {
  const std::size_t used = arena_stats().in_use;
  Call c;
  // A non-positive work size: nothing runs.
  c.run(-1);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(spl_cubrec.calls, 0);
  // The pool short: its status, nothing runs.
  arena_fail_after(0);
  c.run(3);
  arena_fail_after(-1);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(spl_cubrec.calls, 0);
  EXPECT_EQ(arena_stats().in_use, used);
  // The approximation's own status comes back, the block is given back all the same.
  spl_cubrec.result = 7;
  c.run(3);
  EXPECT_EQ(c.status, 7);
  EXPECT_EQ(spl_cubrec.calls, 1);
  EXPECT_EQ(arena_stats().in_use, used);
}

}  // namespace
