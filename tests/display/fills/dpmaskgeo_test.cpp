// Plane geometry of the masking: segment intersection, points on and near segments, the
// split of a segment at a loop set and the crossing-count tests.
#include "display/fills/dpmaskgeo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "tavrin.h"

namespace {

class MaskGeo : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

struct SegCase {
  const char* what;
  float a[4], b[4];
  int32_t kind, ona, onb;
  float x, y;
};

TEST_F(MaskGeo, SegmentIntersectionTable) {
  const SegCase cases[] = {
      {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, 1, 1, 1, 1, 1},
      {"lines cross beyond B", {0, 0, 2, 2}, {0, 2, 0.5f, 1.5f}, 1, 1, 0, 1, 1},
      {"lines cross beyond A", {0, 0, 0.5f, 0.5f}, {0, 2, 2, 0}, 1, 0, 1, 1, 1},
      {"parallel apart", {0, 0, 2, 0}, {0, 1, 2, 1}, 0, 0, 0, 0, 0},
      {"collinear overlap", {1, 0, 3, 0}, {1, 0, 4, 0}, 2, 1, 1, 0, 0},
      {"equal segments", {0, 0, 2, 0}, {0, 0, 2, 0}, 2, 1, 1, 0, 0},
      // B wholly inside A: B touches A, but neither end of A lies within B's length of both
      // of B's ends, so no kind, and the on-A flag alone.
      {"B inside A", {0, 0, 4, 0}, {1, 0, 3, 0}, 0, 1, 0, 0, 0},
      {"B along A the other way", {0, 0, 4, 0}, {3, 0, -1, 0}, 1, 1, 1, 3, 0},
      {"B starts at A's end", {0, 0, 2, 0}, {2, 0, 5, 0}, 1, 1, 1, 2, 0},
      {"collinear apart", {0, 0, 1, 0}, {2, 0, 3, 0}, 0, 0, 0, 0, 0},
      {"touching A's end", {0, 0, 2, 0}, {2, -1, 2, 1}, 1, 1, 1, 2, 0},
  };
  for (const SegCase& c : cases) {
    int32_t kind = -1, ona = -1, onb = -1;
    float x = -9, y = -9;
    dp_segint(c.a, c.b, kind, x, y, onb, ona);
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(ona, c.ona) << c.what;
    EXPECT_EQ(onb, c.onb) << c.what;
    if (c.kind == 1) {
      EXPECT_NEAR(x, c.x, 1e-6) << c.what;
      EXPECT_NEAR(y, c.y, 1e-6) << c.what;
    }
  }
}

TEST_F(MaskGeo, OnSegmentAndNearAroundTheUnitTolerance) {
  const double upi = curupi();
  const float seg[4] = {0, 0, 10, 0};
  // The sum of the distances exceeds the length by about 2 d^2 / 10 for a point d off the
  // middle: just under and just over 0.001 units per inch.
  const double lim = 0.001 * upi;
  const float in = static_cast<float>(std::sqrt(lim * 5.0 * 0.8));
  const float out = static_cast<float>(std::sqrt(lim * 5.0 * 1.25));
  EXPECT_EQ(dp_ptonseg(seg, 10.0, 5.0f, in), 1);
  EXPECT_EQ(dp_ptonseg(seg, 10.0, 5.0f, out), 0);
  EXPECT_EQ(dp_ptonseg(seg, 10.0, 10.0f + static_cast<float>(0.4 * lim), 0.0f), 1);
  EXPECT_EQ(dp_ptonseg(seg, 10.0, 10.0f + static_cast<float>(0.6 * lim), 0.0f), 0);
  int32_t f = -1;
  dp_ptnear2(seg, 100.0, 5.0f, 3.0f, f);
  EXPECT_EQ(f, 1);
  dp_ptnear2(seg, 100.0, 10.0f, 0.0f, f);
  EXPECT_EQ(f, 1) << "at an end: the other end is exactly the length away";
  dp_ptnear2(seg, 100.0, 10.001f, 0.0f, f);
  EXPECT_EQ(f, 0);
}

TEST_F(MaskGeo, CrossingCountOfLoops) {
  // An unclosed square: dp_ptinloop adds the closing edge, the loop-set test does not.
  const std::vector<float> open = {0, 0, 4, 0, 4, 4, 0, 4};
  int32_t in = -1;
  EXPECT_EQ(dp_ptinloop(4, open.data(), 2.0f, 2.0f, in), 0);
  EXPECT_EQ(in, 1);
  dp_ptinloop(4, open.data(), 5.0f, 2.0f, in);
  EXPECT_EQ(in, 0);
  // A square with a square hole, both closed; below both the ray crosses 4 edges.
  const std::vector<float> set = {0, 0, 9, 0, 9, 9, 0, 9, 0, 0, 3, 3, 6, 3, 6, 6, 3, 6, 3, 3};
  const int32_t counts[2] = {5, 5};
  EXPECT_EQ(dp_ptinloops(2, counts, set.data(), 1.0f, 1.0f, in), 0);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(dp_ptinloops(2, counts, set.data(), 4.0f, 4.0f, in), 1);
  EXPECT_EQ(in, 0) << "in the hole";
  EXPECT_EQ(dp_ptinloops(2, counts, set.data(), 4.0f, -1.0f, in), 2);
  EXPECT_EQ(in, 0);
  // Vertical edges never count; a vertex takes the half-open range.
  EXPECT_EQ(dp_ptinloops(1, counts, set.data(), 9.0f, 1.0f, in), 0);
  EXPECT_EQ(in, 1) << "on the right edge's x the range (0, 9] holds it";
  dp_ptinloops(1, counts, set.data(), 0.0f, 1.0f, in);
  EXPECT_EQ(in, 0);
}

TEST_F(MaskGeo, SegmentSplitAtALoopSet) {
  const std::vector<float> sq = {2, -1, 4, -1, 4, 1, 2, 1, 2, -1};
  const int32_t c5 = 5;
  std::vector<float> pts;
  std::vector<int32_t> inside;
  int32_t n = 0;
  const float seg[4] = {0, 0, 6, 0};
  dp_segsplit(seg, 0, 1, &c5, sq.data(), pts, n, inside);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(pts, (std::vector<float>{2, 0, 4, 0, 6, 0}));
  EXPECT_EQ(inside, (std::vector<int32_t>{0, 1, 0}));
  // Running the other way sorts the crossings the other way.
  const float back[4] = {6, 0, 0, 0};
  dp_segsplit(back, 0, 1, &c5, sq.data(), pts, n, inside);
  EXPECT_EQ(pts, (std::vector<float>{4, 0, 2, 0, 0, 0}));
  const float up[4] = {3, -3, 3, 3};
  dp_segsplit(up, 0, 1, &c5, sq.data(), pts, n, inside);
  EXPECT_EQ(pts, (std::vector<float>{3, -1, 3, 1, 3, 3}));
  const float down[4] = {3, 3, 3, -3};
  dp_segsplit(down, 0, 1, &c5, sq.data(), pts, n, inside);
  EXPECT_EQ(pts, (std::vector<float>{3, 1, 3, -1, 3, -3}));
  EXPECT_EQ(inside, (std::vector<int32_t>{0, 1, 0}));
}

TEST_F(MaskGeo, CloseCrossingsAreSplitOnce) {
  // The threshold is a squared distance against 0.0001 times the units per inch (as given):
  // two crossings that close are one.
  const double thr = 0.0001 * curupi();
  const float d_in = static_cast<float>(std::sqrt(thr) * 0.5);
  const float d_out = static_cast<float>(std::sqrt(thr) * 2.0);
  for (const auto& [d, want] : {std::pair{d_in, 2}, std::pair{d_out, 3}}) {
    // A thin spike: its two edges cross the segment d apart.
    const std::vector<float> spike = {5, -2, 5 + d, 2, 5 + 2 * d, -2, 5, -2};
    const int32_t c4 = 4;
    std::vector<float> pts;
    std::vector<int32_t> inside;
    int32_t n = 0;
    const float seg[4] = {0, 0, 10, 0};
    dp_segsplit(seg, 0, 1, &c4, spike.data(), pts, n, inside);
    EXPECT_EQ(n, want) << d;
  }
}

}  // namespace
