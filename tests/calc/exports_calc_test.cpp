// The calculator's exported routines, called through their C declarations: a typical
// call and absent arguments.
#include <gtest/gtest.h>

#include "base/blkall.h"
#include "tavrin.h"

namespace {

class CalcExports : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
  void TearDown() override { blkall(); }
};

TEST_F(CalcExports, SetAndGetTheFeetInchFractionSwitch) {
  int32_t flag = 1;
  double den = 8.0;
  setfif(&flag, &den);
  int32_t f = -1;
  double d = -1.0;
  getfif(&f, &d);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(d, 8.0);
  flag = 0;
  den = 64.0;
  setfif(&flag, &den);
  getfif(&f, &d);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(d, 64.0);
}

TEST_F(CalcExports, AbsentArgumentsChangeNothing) {
  int32_t flag = 1;
  double den = 4.0;
  setfif(&flag, nullptr);
  setfif(nullptr, &den);
  setfif(nullptr, nullptr);
  int32_t f = -1;
  double d = -1.0;
  getfif(&f, &d);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(d, 16.0);
  getfif(nullptr, &d);
  getfif(&f, nullptr);
  getfif(nullptr, nullptr);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(d, 16.0);
}

// blkall gives the switch its start values again.
TEST_F(CalcExports, StartValuesFromBlkall) {
  int32_t flag = 3;
  double den = 2.0;
  setfif(&flag, &den);
  blkall();
  getfif(&flag, &den);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(den, 16.0);
}

}  // namespace
