// Grid elements read by the geometry task, and the grid arithmetic in the frame of the
// current view: nearest grid points and the positions of grid points.
#include "tasks/edgrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class EdGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    int32_t st = -1;
    strtdr("Grid", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    mf_curview("PV  ", st);
    ASSERT_EQ(st, 0);
  }
  // Sets the placement of the current view (origin, direction angle, scale).
  static void frame(double x, double y, double angle, double scale) {
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    ELEM_REF place{0, 0};
    mf_find2000(ELEM_REF{ref[0], ref[1]}, place);
    ASSERT_NE(place.off, 0);
    // The direction is stored as the unit vector (cos, sin), which keeps the rotation apart from
    // the scale in the fifth value.
    const double v[5] = {x, y, std::cos(angle), std::sin(angle), scale};
    el_putpts(place, 5, 0, v);
  }
};

TEST_F(EdGrid, ReadsEveryFieldOfTheGrid) {
  // Counted from 1, values 5 and 6 are the origin, 7 to 9 the column steps, and 10 and 11 the row
  // steps. The start position 10 therefore gives 10 - 7 = 3 column steps and leaves 11 - 10 + 1 =
  // 2 row steps.
  const std::vector<double> v = {0, 0, 0, 0, 1.5, -2.5, 1.0, 2.0, 3.0, 4.0, 5.0};
  int32_t d[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, id = 0, st = -1;
  ELEM_REF e{0, 0};
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
  ASSERT_EQ(st, 0);
  // Three column steps (row steps from value 10), limits (-3, -4) to (7, 8), snap switch 1.
  const int32_t w[4] = {10, (1 << 16) | 2, static_cast<int32_t>((0xFFFDu << 16) | 0xFFFCu),
                        (7 << 16) | 8};
  // Four words fill the space of two doubles, so they replace only the first two zeros of v. The
  // limits are packed as two signed 16-bit halves: 0xFFFD is 65533 - 65536 = -3 and 0xFFFC is -4.
  el_putwords(e, 4, 0, w);
  int32_t info[9];
  double o[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
  ed_rdmarker(0, e, info, o, xs, ys, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(info, info + 9),
            (std::vector<int32_t>{1, 1, 2, 3, 2, -3, -4, 7, 8}));
  EXPECT_DOUBLE_EQ(o[0], 1.5);
  EXPECT_DOUBLE_EQ(o[1], -2.5);
  EXPECT_EQ(std::vector<double>(xs, xs + 3), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(std::vector<double>(ys, ys + 2), (std::vector<double>{4.0, 5.0}));
}

TEST_F(EdGrid, NearestPointsAndPositionsOnAPlainFrame) {
  // The steps 1 and 2 repeat with a period of 3. Two columns make one period, so column 3 lies at
  // 3 + 1 = 4, and column -1 at -3 + 1 = -2 rather than at -1.
  const double origin[2] = {0.0, 0.0}, xs[2] = {1.0, 2.0}, ys[1] = {10.0};
  struct Row {
    double x;
    int32_t col;
  };
  // Columns 0, 1, 3, 4, 6 to the right, -2, -3, -5 to the left.
  const Row rows[] = {{0.0, 0},   {0.4, 0},   {0.6, 1},   {1.9, 1},   {2.1, 2},
                      {3.0, 2},   {6.2, 4},   {-0.9, 0},  {-1.1, -1}, {-2.0, -1},
                      {-2.6, -2}, {-4.9, -3}, {-5.2, -3}, {-5.8, -4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    // The row step is 10, so y = 4 is nearer to row 0 than to row 1 and the row number stays 0 for
    // each x.
    double p[2] = {r.x, 4.0};
    int32_t num[2] = {99, 99};
    ed_snapmark(1, p, num, origin, xs, ys, 2, 1);
    EXPECT_EQ(num[0], r.col);
    EXPECT_EQ(num[1], 0);
  }
  const double want[] = {0.0, 1.0, 3.0, 4.0, 6.0, -2.0, -3.0, -5.0};
  const int32_t cols[] = {0, 1, 2, 3, 4, -1, -2, -3};
  for (int k = 0; k < 8; ++k) {
    double p[2];
    // Row -1 with the single step 10 gives y = -10 whichever column is asked for.
    int32_t num[2] = {cols[k], -1};
    ed_snapmark(2, p, num, origin, xs, ys, 2, 1);
    EXPECT_DOUBLE_EQ(p[0], want[k]) << cols[k];
    EXPECT_DOUBLE_EQ(p[1], -10.0);
  }
}

TEST_F(EdGrid, RoundTripOnRandomGridsAndFrames) {
  // The fixed seed gives the same grids and frames on each run, so a failing trial can be
  // repeated.
  std::mt19937 rng(47);
  // Steps of at least 0.2 keep neighbouring lines well apart, so rounding in the rotated and
  // scaled frame cannot carry a grid point to the next number.
  std::uniform_real_distribution<double> step(0.2, 5.0), pos(-200.0, 200.0), ang(-3.0, 3.0);
  std::uniform_int_distribution<int32_t> count(1, ED_GRIDMAX), num(-300, 300);
  for (int trial = 0; trial < 40; ++trial) {
    frame(pos(rng), pos(rng), ang(rng), std::uniform_real_distribution<double>(0.1, 4.0)(rng));
    const int32_t nx = count(rng), ny = count(rng);
    std::vector<double> xs(static_cast<std::size_t>(nx)), ys(static_cast<std::size_t>(ny));
    for (double& s : xs) s = step(rng);
    for (double& s : ys) s = step(rng);
    const double origin[2] = {pos(rng) / 10, pos(rng) / 10};
    for (int k = 0; k < 20; ++k) {
      int32_t n0[2] = {num(rng), num(rng)}, n1[2] = {0, 0};
      double p[2];
      // Mode 2 turns the numbers into a position and mode 1 must find the same numbers from it. n1
      // is separate from n0, so the second call cannot pass by leaving its output alone.
      ed_snapmark(2, p, n0, origin, xs.data(), ys.data(), nx, ny);
      ed_snapmark(1, p, n1, origin, xs.data(), ys.data(), nx, ny);
      ASSERT_EQ(n1[0], n0[0]) << trial << " " << k;
      ASSERT_EQ(n1[1], n0[1]) << trial << " " << k;
    }
  }
}

TEST_F(EdGrid, StepsAddingUpToNothingHaveNoPoints) {
  // The column steps add up to 2 - 2 = 0, so there is no period to divide by. The row step of 1 is
  // still good, and y = 7 from the origin 3 gives row 4: one bad axis must not spoil the other.
  const double origin[2] = {3.0, 3.0}, xs[2] = {2.0, -2.0}, ys[1] = {1.0};
  double p[2] = {50.0, 7.0};
  int32_t n[2] = {9, 9};
  ed_snapmark(1, p, n, origin, xs, ys, 2, 1);
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], 4);
  // With no columns the number 5 is ignored and x falls back to the origin, 3. The row number 4
  // from the call above still gives 3 + 4 = 7.
  n[0] = 5;
  ed_snapmark(2, p, n, origin, xs, ys, 2, 1);
  EXPECT_DOUBLE_EQ(p[0], 3.0);
  EXPECT_DOUBLE_EQ(p[1], 7.0);
  // A position far beyond 32-bit numbers stays bounded.
  double far[2] = {1e300, -1e300};
  // With this step the column number would be 1e300 / 1e-9 = 1e309, which is beyond even the
  // largest double, about 1.8e308, so the result has to be limited before it becomes an integer.
  const double one[1] = {1e-9};
  ed_snapmark(1, far, n, origin, one, one, 1, 1);
  // The number is widened to double before abs, since the absolute value of the smallest 32-bit
  // integer does not fit in 32 bits.
  EXPECT_LE(std::abs(static_cast<double>(n[0])), 1.0e9 + 1.0);
}

TEST_F(EdGrid, TheTaskNamesReadAndSnapAsTheDisplayNamesDo) {
  struct Grid {
    std::vector<double> v;
    std::array<int32_t, 4> w;
  } grids[] = {
      {{0, 0, 0, 0, 1.5, -2.5, 1.0, 2.0, 3.0, 4.0, 5.0}, {10, (1 << 16) | 2, 0, (7 << 16) | 8}},
      {{0, 0, 0, 0, 0, 0, 1.0, 2.0}, {8, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0, 1.0}, {30, 0, 0, 0}},  // the row steps would begin past the end
  };
  for (const Grid& g : grids) {
    int32_t d[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, id = 0, st = -1;
    ELEM_REF e{0, 0};
    el_newrec(d, static_cast<int32_t>(g.v.size()), g.v.data(), id, e, st);
    ASSERT_EQ(st, 0);
    el_putwords(e, 4, 0, g.w.data());
    // All outputs start out equal, so the arrays can be compared over their full ED_GRIDMAX
    // length, including entries that neither reader fills.
    int32_t i1[9] = {}, i2[9] = {}, s1 = -1, s2 = -1;
    double o1[2] = {}, o2[2] = {}, x1[ED_GRIDMAX] = {}, x2[ED_GRIDMAX] = {}, y1[ED_GRIDMAX] = {},
           y2[ED_GRIDMAX] = {};
    ed_rdmarker(0, e, i1, o1, x1, y1, s1);
    ed_rdgrid(e, i2, o2, x2, y2, s2);
    // The two statuses are compared with each other and not with 0, so the grid whose row steps
    // start at 30 of 7 values may be refused, as long as both names refuse it alike.
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(std::vector<int32_t>(i1, i1 + 9), std::vector<int32_t>(i2, i2 + 9));
    EXPECT_EQ(std::vector<double>(o1, o1 + 2), std::vector<double>(o2, o2 + 2));
    EXPECT_EQ(std::vector<double>(x1, x1 + ED_GRIDMAX), std::vector<double>(x2, x2 + ED_GRIDMAX));
    EXPECT_EQ(std::vector<double>(y1, y1 + ED_GRIDMAX), std::vector<double>(y2, y2 + ED_GRIDMAX));
  }
}

TEST_F(EdGrid, SnapByTheTaskName) {
  const double origin[2] = {0.0, 0.0}, xs[2] = {1.0, 2.0}, ys[1] = {10.0};
  struct Row {
    double u;
    int32_t col;
    double back;
  } rows[] = {
      {4.4, 3, 4.0},
      {-1.4, -1, -2.0},
      {0.5, 0, 0.0},    // half way between 0 and 1: the line nearer the origin
      {-2.5, -1, -2.0}, // half way between -2 and -3
      {3.0 - 4.4e-16, 2, 3.0},  // a rounding step below a whole period
      {3.0e6 - 4.7e-10, 2000000, 3.0e6},
      {6.0 - 8.9e-16, 4, 6.0},
  };
  // Just below 3.0 a plain division by the period 3 still counts 0 whole periods and leaves almost
  // 3, yet the answer must be column 2, the start of the next period. At 3.0e6 there are 1000000
  // periods of two columns each, hence column 2000000.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.u);
    double p[2] = {r.u, 0.0};
    int32_t num[2] = {99, 99};
    ed_gridsnap(1, p, num, origin, xs, ys, 2, 1);
    EXPECT_EQ(num[0], r.col);
    // Mode 1 alone goes from position to number here; 0, 2 and 3 must all turn the number back
    // into the position. That position is the grid line, so 4.4 comes back as 4.0.
    for (int32_t mode : {0, 2, 3}) {
      double q[2] = {-7, -7};
      ed_gridsnap(mode, q, num, origin, xs, ys, 2, 1);
      EXPECT_DOUBLE_EQ(q[0], r.back) << mode;
      EXPECT_DOUBLE_EQ(q[1], 0.0) << mode;
    }
  }
  double p[2] = {0.0, 0.0};
  // Starting from 5 shows that a result of 0 is really written.
  int32_t num[2] = {5, 5};
  ed_gridsnap(1, p, num, origin, xs, ys, 2, 1);
  EXPECT_EQ(num[0], 0);
  EXPECT_EQ(num[1], 0);
}

}  // namespace
