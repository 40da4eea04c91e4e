// The solving kernel with every real step on a trimmed surface built in a model: a plane
// with an outer loop and a square hole. Solutions outside the trimmed region are no
// solutions; without one inside, the nearest points of the trim curves are delivered. The
// model holds no element more after every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curves/surfaces/splsolvsteps.h"
#include "curves/surfaces/srfsolve.h"
#include "modelfile/vectol.h"
#include "trimsurface_fixture.h"

namespace {

constexpr int32_t L = SRFSOL_LEN;

class TrimSolve : public TrimModel {
 protected:
  void SetUp() override {
    TrimModel::SetUp();
    spl_solvsetsteps(nullptr);
    keep_ = vectol;
    vectol.trimuv = 1e-6;
    as_components = true;
    // The trim box words follow the trim record's members, where the checker would read
    // them as components: the list comparison is left out, every other invariant holds.
    opt.lists = false;
  }
  void TearDown() override {
    vectol = keep_;
    TrimModel::TearDown();
  }
  std::vector<int32_t> holder(const ELEM_REF& e) {
    std::vector<int32_t> v(SH_REC, 0);
    v[SH_HDL] = e.hdl;
    v[SH_OFF] = e.off;
    return v;
  }
  struct Run {
    int32_t count = -1, status = -1, error = -1;
    double dmin = -1;
    std::vector<double> sol;
  };
  Run solve(const std::vector<int32_t>& srf, const double* p, int32_t max = 10) {
    Run r;
    r.sol.assign(static_cast<std::size_t>(max) * L, 0.0);
    SRFCACHE cache;
    const double tol[3] = {1e-4, 1e-4, 1e-4}, z[3] = {0, 0, 1};
    bsp_solvdrv(200, p, srf.data(), tol, max, z, z, cache, r.count, r.sol.data(), r.dmin, 3,
                r.status);
    return r;
  }
  VECTOL keep_{};
};

TEST_F(TrimSolve, AHoleIsNoSolution) {
  const ELEM_REF surface = base();
  const Loop a = loop3(outer), b = loop3(hole);
  const ELEM_REF s = trimmed(surface, {a.loop, b.loop}, kBox);
  const auto srf = holder(s);
  ASSERT_EQ(checked(), "");
  const int32_t live = tm_livecount(h);
  struct Case {
    const char* what;
    double p[3];
    std::vector<std::vector<double>> uv;  // the solutions, in any order
    double dmin;
  };
  const double r01 = std::sqrt(0.01 + 0.09);
  const std::vector<std::vector<double>> mids = {{0.5, 0.4}, {0.6, 0.5}, {0.5, 0.6}, {0.4, 0.5}};
  const Case cases[] = {
      {"over the region", {0.2, 0.2, 0.3}, {{0.2, 0.2}}, 0.3},
      {"on the region", {0.3, 0.7, 0.0}, {{0.3, 0.7}}, 0.0},
      {"over the hole: the middles of its four edges", {0.5, 0.5, 0.3}, mids, r01},
      {"in the hole on the plane", {0.5, 0.5, 0.0}, mids, 0.1},
      {"beside the outer loop", {0.0, 0.5, 0.2}, {{0.05, 0.5}}, std::sqrt(0.0025 + 0.04)},
      {"in the hole off its middle", {0.45, 0.52, 0.1}, {{0.4, 0.52}}, std::sqrt(0.0025 + 0.01)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run r = solve(srf, c.p);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.count, static_cast<int32_t>(c.uv.size()));
    EXPECT_NEAR(r.dmin, c.dmin, 1e-6);
    std::vector<bool> seen(c.uv.size(), false);
    for (int32_t i = 0; i < r.count; ++i) {
      const double* row = r.sol.data() + static_cast<std::ptrdiff_t>(i) * L;
      bool hit = false;
      for (std::size_t k = 0; k < c.uv.size() && !hit; ++k)
        if (!seen[k] && std::fabs(row[0] - c.uv[k][0]) < 1e-5 &&
            std::fabs(row[1] - c.uv[k][1]) < 1e-5)
          seen[k] = hit = true;
      EXPECT_TRUE(hit) << "solution " << i << " at " << row[0] << ", " << row[1];
      // The point on the plane and its normal.
      EXPECT_NEAR(row[2], row[0], 1e-7);
      EXPECT_NEAR(row[3], row[1], 1e-7);
      EXPECT_NEAR(row[4], 0.0, 1e-9);
      EXPECT_NEAR(std::fabs(row[13]), 1.0, 1e-9);
      // No solution lies in the hole.
      EXPECT_FALSE(row[0] > 0.4 + 1e-6 && row[0] < 0.6 - 1e-6 && row[1] > 0.4 + 1e-6 &&
                   row[1] < 0.6 - 1e-6);
    }
    EXPECT_EQ(checked(), "");
    EXPECT_EQ(tm_livecount(h), live) << "no temporary element is left";
  }
  // Room for two of the four equally near edge points: two, and the driver's status 0.
  const double over[3] = {0.5, 0.5, 0.3};
  const Run r = solve(srf, over, 2);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(tm_livecount(h), live);
}

TEST_F(TrimSolve, ARegionTestThatFailsGives32) {
  const ELEM_REF surface = base();
  const Loop a = loop3(outer);
  // The hole's plane curves hold no curves: the crossings cannot be counted.
  const Loop b = loop(hole, SPL_TRIMSCRV, SPL_TRIMPCRV);
  const ELEM_REF s = trimmed(surface, {a.loop, b.loop}, kBox);
  const auto srf = holder(s);
  const int32_t live = tm_livecount(h);
  const double p[3] = {0.2, 0.2, 0.0};
  SRFCACHE cache;
  const double tol[3] = {1e-4, 1e-4, 1e-4}, z[3] = {0, 0, 1};
  ELEM_REF temp[SPL_NTEMP] = {};
  std::vector<double> sol(10 * L);
  int32_t count = -1, error = -1;
  double dmin = -1;
  bsp_solvkern(200, p, srf.data(), tol, 10, z, z, cache, temp, z, count, sol.data(), dmin, 3,
               error);
  EXPECT_EQ(error, 32);
  EXPECT_EQ(count, 0);
  // Through the driver: no solution, status 1.
  const Run r = solve(srf, p);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(checked(), "");
  EXPECT_EQ(tm_livecount(h), live);
}

}  // namespace
