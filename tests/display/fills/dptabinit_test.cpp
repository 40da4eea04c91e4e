// The loop chainer: closed pieces, nearest-end chaining with its tolerances, its limits.
#include "display/fills/dptabinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "display/dpcollect.h"
#include "display/dspstat.h"

namespace {

using Poly = std::vector<std::pair<float, float>>;

class Chainer : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    dp_collreset();
  }
  static void add(const Poly& p) {
    std::vector<float> x, y;
    for (const auto& [a, b] : p) {
      x.push_back(a);
      y.push_back(b);
    }
    int32_t st = -1;
    dp_colladd1(static_cast<int32_t>(p.size()), x.data(), y.data(), st);
    ASSERT_EQ(st, 0);
  }
  static Poly loop(int32_t j) {
    const DSPSTAT& d = dspstat;
    const int32_t from = j == 0 ? 0 : d.loop_end[j - 1];
    Poly p;
    for (int32_t i = from; i < d.loop_end[j]; ++i) p.emplace_back(d.loop_x[i], d.loop_y[i]);
    return p;
  }
  // True when b is a rotation of a, or of a reversed.
  static bool same_cycle(const Poly& a, Poly b) {
    if (a.size() != b.size()) return false;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t r = 0; r < b.size(); ++r) {
        Poly c = b;
        std::rotate(c.begin(), c.begin() + static_cast<long>(r), c.end());
        if (c == a) return true;
      }
      std::reverse(b.begin(), b.end());
    }
    return false;
  }
};

TEST_F(Chainer, ClosedPolylineGivesOneLoopWithoutItsRepeatedPoint) {
  add({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  add({{5, 5}, {6, 5}, {5, 5}});  // closed, 3 points: 2 in the loop, dropped
  add({{7, 7}, {7, 7}});          // closed piece of 2 points: no loop
  int32_t st = -1;
  dp_tabinit(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(dspstat.loop_count, 1);
  EXPECT_EQ(loop(0), (Poly{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST_F(Chainer, ShuffledAndReversedEdgesChainBackIntoOneLoop) {
  Poly poly;
  for (int i = 0; i < 40; ++i) {
    const double a = 2 * 3.14159265 * i / 40;
    poly.emplace_back(static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)));
  }
  std::vector<Poly> edges;
  for (size_t i = 0; i < poly.size(); ++i) edges.push_back({poly[i], poly[(i + 1) % poly.size()]});
  std::mt19937 rng(7);
  std::shuffle(edges.begin(), edges.end(), rng);
  for (Poly& e : edges)
    if (rng() % 2) std::reverse(e.begin(), e.end());
  for (const Poly& e : edges) add(e);
  int32_t st = -1;
  dp_tabinit(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(dspstat.loop_count, 1);
  EXPECT_TRUE(same_cycle(poly, loop(0)));
}

TEST_F(Chainer, EndsJoinWithinTheAcceptanceAndAreDroppedBeyond) {
  // Two arcs whose ends meet within 0.005: one loop.
  add({{0, 0}, {1, 1}, {2, 0}});
  add({{2.005f, 0}, {1, -1}, {0.003f, 0.002f}});
  int32_t st = -1;
  dp_tabinit(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(dspstat.loop_count, 1);
  EXPECT_EQ(dspstat.loop_end[0], 4);
  // 0.02 apart: both dropped.
  dp_collreset();
  add({{0, 0}, {1, 1}, {2, 0}});
  add({{2.02f, 0}, {1, -1}, {0.02f, 0}});
  dp_tabinit(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(dspstat.loop_count, 0);
  EXPECT_EQ(dspstat.piece_mark[0], -1);
  EXPECT_EQ(dspstat.piece_mark[1], -1);
}

TEST_F(Chainer, TheNearestEndWins) {
  // A chain starts at the first piece's first point, (0, 0): a piece ending 0.008 away and one
  // ending 0.002 away; the nearer one is taken even though it comes later.
  add({{0, 0}, {5, 5}, {10, 0}});
  add({{0.008f, 0}, {5, -7}, {10, 0.0f}});
  add({{0.002f, 0}, {5, -5}, {10, 0.0f}});
  int32_t st = -1;
  dp_tabinit(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(dspstat.loop_count, 1);
  const Poly l = loop(0);
  EXPECT_NE(std::find(l.begin(), l.end(), std::pair{5.0f, -5.0f}), l.end());
  EXPECT_EQ(std::find(l.begin(), l.end(), std::pair{5.0f, -7.0f}), l.end());
}

TEST_F(Chainer, NoPieceAndTheLimits) {
  int32_t st = -1;
  dp_tabinit(st);
  EXPECT_EQ(st, 1);
  // 256 closed triangles: the 256th loop is refused, the 255 before stay.
  for (int k = 0; k < 256; ++k) {
    const float o = static_cast<float>(3 * k);
    add({{o, 0}, {o + 1, 0}, {o, 1}, {o, 0}});
  }
  dp_tabinit(st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(dspstat.loop_count, 255);
  EXPECT_EQ(loop(254).front(), (std::pair{762.0f, 0.0f}));
}

TEST_F(Chainer, PointLimitKeepsTheEarlierLoops) {
  // The collector holds 7999 points, but pieces may share them: three pieces over the same
  // closed run of 3000 points ask for 3 x 2999 loop points, past the 8000 of the table.
  std::vector<float> x(3000), y(3000);
  for (int i = 0; i < 3000; ++i) {
    const double a = 2 * 3.14159265 * i / 2999;
    x[static_cast<size_t>(i)] = static_cast<float>(10 * std::cos(a));
    y[static_cast<size_t>(i)] = static_cast<float>(10 * std::sin(a));
  }
  x.back() = x.front();
  y.back() = y.front();
  int32_t st = -1;
  dp_colladd1(3000, x.data(), y.data(), st);
  ASSERT_EQ(st, 0);
  for (int k = 1; k < 3; ++k) {
    dp_coll.first[k] = 1;
    dp_coll.last[k] = 3000;
  }
  dspstat.piece_count = 3;
  dp_tabinit(st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(dspstat.loop_count, 2);
  EXPECT_EQ(dspstat.loop_end[1], 2 * 2999);
}

}  // namespace
