/*
 * Numbers the values of a segment array by their 1-based position, so that what each accessor
 * returns names the place it points at.
 */
#include "curves/approx/segcurve.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SegCurve, LayoutPositions) {
  // 1-based positions of the layout: segment s from 5 + 13(s - 1), the last end point at
  // 5 + 13S, 13S + 7 doubles in all.
  for (int64_t S = 1; S <= 4; ++S) {
    std::vector<double> c(static_cast<std::size_t>(seg_len(S)));
    for (std::size_t q = 0; q < c.size(); ++q) c[q] = static_cast<double>(q + 1);
    EXPECT_EQ(seg_len(S), 13 * S + 7);
    EXPECT_EQ(seg_count(seg_len(S)), S);
    for (int64_t s = 1; s <= S; ++s) {
      EXPECT_EQ(seg_point(c.data(), s)[0], 5 + 13 * (s - 1));
      EXPECT_EQ(seg_tanstart(c.data(), s)[0], 8 + 13 * (s - 1));
      EXPECT_EQ(seg_weight(c.data(), s)[3], 14 + 13 * (s - 1));
      EXPECT_EQ(seg_tanend(c.data(), s)[2], 17 + 13 * (s - 1));
    }
    const std::vector<double>& k = c;
    EXPECT_EQ(seg_endpoint(k.data(), S)[0], 5 + 13 * S);
    EXPECT_EQ(seg_endpoint(k.data(), S)[2], 7 + 13 * S);
    EXPECT_EQ(k[SEG_LASTFRAC], 4);
  }
  EXPECT_EQ(seg_len(0), 0);
  // One segment takes 20 values, so 19 and 21 fit no whole number of segments; 7 would mean zero
  // segments and is refused too.
  EXPECT_EQ(seg_count(19), -1);
  EXPECT_EQ(seg_count(7), -1);
  EXPECT_EQ(seg_count(21), -1);
}

}  // namespace
