// The work-space wrapper of the cubic-piece conversion: one pool block for the four work
// areas, the conversion run on them, the block given back on every path.
#include "curves/approx/splfit.h"

#include <vector>

#include "base/arena.h"
#include "support/elstore_fixture.h"

namespace {

class SplFit : public ElStore {
 protected:
  void TearDown() override {
    arena_fail_after(-1);
    ElStore::TearDown();
  }
};

struct Call {
  std::vector<double> values, knots, points;
  double u0 = -1, u1 = -1;
  int32_t nk = -1, np = -1, status = -7;
  // n straight unit segments along x, weight data of polynomial segments (w0 for the first).
  void run(int32_t n, double w0 = 1.0) {
    values.clear();
    for (int32_t j = 0; j < n; ++j)
      values.insert(values.end(), {double(j), 0, 0, 1, 0, 0, j == 0 ? w0 : 1.0, 0, 1, 0, 1, 0, 0});
    values.insert(values.end(), {double(n), 0, 0});
    knots.assign(static_cast<std::size_t>(std::max(3 * n + 5, 1)), 0.0);
    points.assign(static_cast<std::size_t>(std::max(4 * (3 * n + 1), 1)), 0.0);
    bsp_cubapprx(n, values.data(), 1, 0.25, n, 0.75, u0, u1, nk, np, knots.data(), points.data(),
                 status);
  }
};

TEST_F(SplFit, TheConversionRunsOnOneBlock) {
  for (int32_t n : {1, 4, 7}) {
    const std::size_t used = arena_stats().in_use;
    Call c;
    c.run(n);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(arena_stats().in_use, used) << "block given back";
    EXPECT_EQ(c.np, 2 * (n + 1));
    EXPECT_EQ(c.nk, c.np + 2);
    EXPECT_DOUBLE_EQ(c.u0, 0.25);
    EXPECT_DOUBLE_EQ(c.u1, n - 1 + 0.75);
    EXPECT_EQ(c.points[4 * (c.np - 1)], n) << "the last point";
  }
}

TEST_F(SplFit, StatusesAndTheBlockGivenBack) {
  const std::size_t used = arena_stats().in_use;
  Call c;
  // A non-positive work size: nothing runs.
  c.run(-1);
  EXPECT_EQ(c.status, 1);
  // The pool short: its status.
  arena_fail_after(0);
  c.run(3);
  arena_fail_after(-1);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(arena_stats().in_use, used);
  // The conversion's own status comes back, the block is given back all the same.
  c.run(3, 0.0);
  EXPECT_EQ(c.status, 4);
  EXPECT_EQ(arena_stats().in_use, used);
}

}  // namespace
