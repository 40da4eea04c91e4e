// The area-fill rebuild: loops traced from the boundary against closed forms, the statuses
// of the checks, the damaged association records, the work elements, the hatch retry.
#include "regen/afregen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "regen/afregen_fixture.h"

namespace {

class AfRegen : public AfRegenModel {};

TEST_F(AfRegen, RectangleOfFourLines) {
  const std::vector<ELEM_REF> r = rect(0, 0, 10, 6);
  const ELEM_REF af = assoc_fill(r, {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}});
  const int32_t before = live();
  int32_t st = -1;
  af_regen(af, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(live(), before);
  const std::vector<AfLoop> l = loops(af);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].flag, 0);
  ASSERT_EQ(l[0].pts.size(), 4u);
  EXPECT_NEAR(area(l[0].pts), 60.0, 1e-9);
  EXPECT_EQ(check(), "");
}

}  // namespace
