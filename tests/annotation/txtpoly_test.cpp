// Points in a closed polygon: inside by the crossing count, on an edge within 1e-6, and the
// vertices straight above a point counted once.
#include "annotation/txtpoly.h"

#include <gtest/gtest.h>

namespace {

TEST(TxtPtOnPoly, CasesAsOneTable) {
  // A unit square, closed as the callers pass it, and a triangle given open.
  const double square[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  const double tri[6] = {0, 0, 4, 0, 2, 2};
  struct Case {
    const double* poly;
    int32_t n;
    double x, y;
    int32_t want;
  } cases[] = {
      {square, 5, 0.5, 0.5, 1},       {square, 5, 1.5, 0.5, 0},
      {square, 5, 1.0 + 5e-7, 0.5, 1},  // on an edge within 1e-6
      {square, 5, 1.0 + 5e-6, 0.5, 0},  {square, 5, 0.0, 0.0, 1},  // a corner
      {square, 5, 0.5, -0.5, 0},        {tri, 3, 2.0, 1.0, 1},
      {tri, 3, 2.0, -1.0, 0},  // below the apex: the two edges meeting there count once each
      {tri, 3, 2.0, 2.5, 0},   {tri, 3, 3.9, 0.05, 1},
      {square, 0, 0.5, 0.5, 0},
  };
  for (const Case& c : cases) {
    int32_t r = -1;
    txt_ptonpoly(c.n, c.poly, c.x, c.y, r);
    EXPECT_EQ(r, c.want) << c.x << ", " << c.y;
  }
}

}  // namespace
