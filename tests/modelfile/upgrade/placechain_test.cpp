// Flattening nested instance placements onto an element (the composed placement, the
// scale, arc angles exchanged through an odd number of mirrored instances) and the copy of
// an element from one placement to another.
#include <gtest/gtest.h>

#include <vector>

#include "model/elhdr.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "modelfile/xf_fixture.h"

namespace {

class PlaceChain : public XfModel {
 protected:
  // An instance placed at (x, y) turned by angle a and scaled by k, mirrored or not.
  ELEM_REF instance(double x, double y, double a, double k, bool mirrored) {
    ELEM_REF i = raw(2002, 0, {x, y, std::cos(a), std::sin(a), k});
    if (mirrored)
      el_hdrw(i)[1] = static_cast<int32_t>((static_cast<uint32_t>(el_hdrw(i)[1]) & ~0xFFu) | 1u);
    return i;
  }
  void near(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << i;
  }
};

}  // namespace

TEST_F(PlaceChain, InnermostPlacementFirstThenTheOuter) {
  ELEM_REF arc = mk(3, 0, {1.0, 0.0, 1.0, 0.0, kPi / 2});
  // Inner: scale 2 at (10, 0); outer: a quarter turn about the origin.
  const ELEM_REF chain[2] = {instance(10, 0, 0, 2, false), instance(0, 0, kPi / 2, 1, false)};
  int32_t st = -1;
  mf_placechain(arc, 2, chain, st);
  EXPECT_EQ(st, 0);
  // Centre (1, 0) -> (12, 0) -> (0, 12); radius 2; angles turned a quarter.
  near(vals(arc), {0.0, 12.0, 2.0, kPi / 2, kPi});
}

TEST_F(PlaceChain, MirroredInstancesExchangeArcAnglesWhenOdd) {
  struct Row {
    int mirrors;
    std::vector<double> arc, want;
  };
  const Row rows[] = {
      // Mirrored across x: the arc from 0 to a quarter turns into the one from -quarter to 0.
      {1, {1.0, 0.0, 1.0, 0.0, kPi / 2}, {1.0, 0.0, 1.0, -kPi / 2, 0.0}},
      {2, {1.0, 0.0, 1.0, 0.0, kPi / 2}, {1.0, 0.0, 1.0, 0.0, kPi / 2}},
      {1, {1.0, 2.0, 1.0, 0.0, 2 * kPi}, {1.0, -2.0, 1.0, 0.0, 2 * kPi}},  // full circle kept
  };
  for (const Row& r : rows) {
    ELEM_REF arc = mk(3, 0, r.arc);
    std::vector<ELEM_REF> chain;
    for (int k = 0; k < r.mirrors; ++k) chain.push_back(instance(0, 0, 0, 1, true));
    int32_t st = -1;
    mf_placechain(arc, static_cast<int32_t>(chain.size()), chain.data(), st);
    EXPECT_EQ(st, 0);
    near(vals(arc), r.want);
  }
}

TEST_F(PlaceChain, NoPlacementLeavesTheElement) {
  ELEM_REF arc = mk(3, 0, {1.0, 0.0, 1.0, 0.0, kPi / 2});
  int32_t st = -1;
  mf_placechain(arc, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  near(vals(arc), {1.0, 0.0, 1.0, 0.0, kPi / 2});
}

TEST_F(PlaceChain, CopyMovedFromOnePlacementToAnother) {
  struct Row {
    double to[5];
    double x, y;
  };
  const double from[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const Row rows[] = {
      {{5.0, 0.0, 1.0, 0.0, 1.0}, 6.0, 2.0},    // moved along x
      {{0.0, 0.0, 0.0, 1.0, 1.0}, -2.0, 1.0},   // turned a quarter
      {{0.005, 0.0, 1.0, 0.0, 1.0}, 1.0, 2.0},  // the same placement within the tolerance
  };
  for (const Row& r : rows) {
    ELEM_REF p = mk(1, 0, {1.0, 2.0});
    ELEM_REF c{0, 0};
    int32_t st = -1;
    pa_copymove(p, from, r.to, c, st);
    EXPECT_EQ(st, 0);
    ASSERT_NE(c.off, 0);
    EXPECT_NE(c.off, p.off);
    near(vals(p), {1.0, 2.0});
    near(vals(c), {r.x, r.y});
  }
}
