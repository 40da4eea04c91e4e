// A chain of line picks: each construction copy ends at the corners it shares with its
// neighbours, and no point element of the searches stays in the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "edchain_fixture.h"
#include "model/elarray.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edpick.h"
#include "tasks/geometry/edside.h"
#include "tasks/geometry/edtrim.h"

class EdPickChain : public EdChain {};

TEST_F(EdPickChain, ZigzagChainMeetsItsCornersAndLeavesNoPoint) {
  // Lines through (i, i mod 2) and (i + 1, (i + 1) mod 2), each overrunning its corners.
  const int32_t n = 12;
  std::vector<ELEM_REF> lines;
  for (int32_t i = 0; i < n; ++i) {
    const double ax = i, ay = i % 2, bx = i + 1, by = (i + 1) % 2;
    const double ex = 0.1 * (bx - ax), ey = 0.1 * (by - ay);
    lines.push_back(line(ax - ex, ay - ey, bx + ex, by + ey));
  }
  int32_t st = -1;
  const int32_t start = live();
  ed_histinit(st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> cons;
  for (int32_t i = 0; i < n; ++i) {
    EDPICK& c = EDCA.cur;
    c = EDPICK{};
    c.picked = lines[static_cast<std::size_t>(i)];
    c.type = 2;
    c.pickx = static_cast<float>(i + 0.5), c.picky = 0.5f;
    c.user = 1;
    int32_t step = i == 0 ? 1 : 2;
    ed_pickclass(step, st);
    ASSERT_EQ(st, 0) << i;
    cons.push_back(EDCA.cur.cons);
  }
  // Every inner corner ends one copy and starts the next (the pick positions are floats).
  for (int32_t i = 1; i < n; ++i) {
    SCOPED_TRACE(i);
    const double cx = i, cy = i % 2;
    for (const ELEM_REF& e : {cons[static_cast<std::size_t>(i - 1)],
                              cons[static_cast<std::size_t>(i)]}) {
      const auto v = vals(e, 5);
      const double t = v[1] * cx - v[0] * cy;
      const double d = std::min(std::fabs(t - v[3]), std::fabs(t - v[4]));
      EXPECT_LT(d, 1e-5);
    }
  }
  EXPECT_EQ(live(), start + n) << "one copy per pick, no point element";
  ed_histfree(st);
}
