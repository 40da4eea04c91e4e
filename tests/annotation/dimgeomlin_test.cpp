// The normal-dimension geometry between two picked points or lines (and a line with a
// circle), as the comparison of two picks takes it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "annotation/pending_dimgeomlin.h"
#include "tasks/ed_fixture.h"

namespace {

std::vector<double> line(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py, l = std::hypot(dx, dy);
  const double a = -dy / l, b = dx / l;
  return {a, b, a * px + b * py, b * px - a * py, b * qx - a * qy};
}

using DimGeomlin = EdModel;

TEST_F(DimGeomlin, Cases) {
  const ELEM_REF l1 = make(2, 0, line(0, 0, 10, 0)), l2 = make(2, 0, line(0, 4, 10, 4));
  const ELEM_REF cross = make(2, 0, line(0, -5, 0, 5)), p = make(1, 0, {3, 7});
  const ELEM_REF q = make(1, 0, {6, 11}), c = make(3, 0, {5, 0, 2, 0, 6.3});
  const ELEM_REF far = make(3, 0, {5, 9, 1, 0, 6.3}), text = make(1002, 0, {0, 0});
  struct Row {
    ELEM_REF a, b;
    double pa[2];
    int32_t status;
    double d, f1[2], f2[2];
  };
  const Row rows[] = {
      {l1, l2, {2, 1}, 0, 4, {2, 0}, {2, 4}},     // parallel: feet from the first pick
      {l1, cross, {2, 1}, 1, 0, {0, 0}, {0, 0}},  // crossing
      {p, l1, {0, 0}, 0, 7, {3, 7}, {3, 0}},      // a point and a line
      {l2, p, {0, 0}, 0, 3, {3, 4}, {3, 7}},      // a line and a point
      {p, q, {0, 0}, 0, 5, {3, 7}, {6, 11}},      // two points
      {l1, c, {6, 0}, 1, 0, {7, 0}, {0, 0}},      // a line meeting a circle: nearer the pick
      {l1, far, {6, 0}, 2, 0, {0, 0}, {0, 0}},    // a line missing the circle
      {text, l1, {0, 0}, 2, 0, {0, 0}, {0, 0}},   // another kind
  };
  for (const Row& r : rows) {
    double d = -1, f1[2] = {-1, -1}, f2[2] = {-1, -1};
    const double pb[2] = {0, 0};
    int32_t st = -9;
    dim_geomlin(r.a, r.b, r.pa, pb, d, f1, f2, st);
    EXPECT_EQ(st, r.status) << r.a.off << " " << r.b.off;
    if (st == 0) {
      EXPECT_NEAR(d, r.d, 1e-12);
      EXPECT_NEAR(f2[0], r.f2[0], 1e-12);
      EXPECT_NEAR(f2[1], r.f2[1], 1e-12);
    }
    if (st == 0 || st == 1) {
      EXPECT_NEAR(f1[0], r.f1[0], 1e-12);
      EXPECT_NEAR(f1[1], r.f1[1], 1e-12);
    }
    if (st == 2) {
      EXPECT_EQ(d, -1.0) << "nothing written";
    }
  }
}

}  // namespace
