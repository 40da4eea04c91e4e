#include "curves/splspan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplSpan, DropFrontMovesKnotsAndPointsDown) {
  // k = 3, dim = 2, a window of 4 points and 4 + 3 - 2 = 5 knots.
  std::vector<double> knots = {1, 2, 3, 4, 5, 99};
  std::vector<double> pts = {1, 2, 3, 4, 5, 6, 7, 8, 99};
  spl_dropfront(2, 3, 2, 4, knots.data(), pts.data());
  EXPECT_EQ(knots, (std::vector<double>{3, 4, 5, 4, 5, 99}));
  EXPECT_EQ(pts, (std::vector<double>{5, 6, 7, 8, 5, 6, 7, 8, 99}));
  // Nothing to drop, or all of it: unchanged.
  const std::vector<double> k0 = knots, p0 = pts;
  spl_dropfront(0, 3, 2, 4, knots.data(), pts.data());
  spl_dropfront(-1, 3, 2, 4, knots.data(), pts.data());
  spl_dropfront(4, 3, 2, 4, knots.data(), pts.data());
  EXPECT_EQ(knots, k0);
  EXPECT_EQ(pts, p0);
}

}  // namespace
