// The solving kernel with every real step on the trimmed domain of random bicubic height
// fields built in a model: an outer rectangle and a rectangular hole, each edge a straight
// parameter-plane curve whose space curve is the surface's iso curve there. Against the
// brute-force nearest point of the region; the model holds no element more after a call.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "curves/surfaces/splsolvsteps.h"
#include "curves/surfaces/srfiso.h"
#include "curves/surfaces/srfsolve.h"
#include "modelfile/vectol.h"
#include "nearest_support.h"
#include "trimsurface_fixture.h"

namespace {

using namespace srftest;

class TrimSolveE2E : public TrimModel {
 protected:
  void SetUp() override {
    TrimModel::SetUp();
    spl_solvsetsteps(nullptr);
    keep_ = vectol;
    // The trim curves' nearest points are found to the search's coincidence tolerances:
    // tight ones here, so that they compare with the brute force to 1e-5.
    vectol.coincide = 1e-8;
    vectol.coincide2 = 1e-7;
    vectol.zerolen = 1e-8;
    vectol.trimuv = 1e-7;
    as_components = true;
    // The trim box words follow the trim record's members, where the checker would read
    // them as components: the list comparison is left out, every other invariant holds.
    opt.lists = false;
  }
  void TearDown() override {
    vectol = keep_;
    TrimModel::TearDown();
  }
  // The surface as a 12000 element.
  ELEM_REF surface(Surf& s, std::vector<int32_t>& hold) {
    const ELEM_REF e = tm_newelem(h, 12000, 0, 0);
    hold.assign(SH_REC, 0);
    hold[SH_HDL] = e.hdl;
    hold[SH_OFF] = e.off;
    int32_t st = -1;
    bsp_srfnew(11, hold.data(), kDesc, s.ku, s.kv, 0, 0, 3, s.nu, s.nv, s.uk.data(), s.vk.data(),
               s.pts.data(), st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A rectangle of the parameter plane as a loop: each edge's space curve is the iso curve
  // of the surface along it.
  Loop rect(const std::vector<int32_t>& hold, const Dom& r) {
    const Pts pts = {{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}};
    return make_loop(
        pts, [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
          const bool alongu = a.second == b.second;
          const double lo = alongu ? std::fmin(a.first, b.first) : std::fmin(a.second, b.second);
          const double hi = alongu ? std::fmax(a.first, b.first) : std::fmax(a.second, b.second);
          std::vector<int32_t> crv(SH_REC, 0);
          int32_t st = -1;
          spl_srfiso(-12, hold.data(), alongu ? 1 : 2, lo, hi, alongu ? a.second : a.first,
                     crv.data(), st);
          EXPECT_EQ(st, 0);
          return ELEM_REF{crv[SH_HDL], crv[SH_OFF]};
        });
  }
  VECTOL keep_{};
};

TEST_F(TrimSolveE2E, RandomHeightFieldsWithAHole) {
  std::mt19937 rng(1151);
  int32_t inhole = 0, onedge = 0;
  for (int32_t k = 0; k < 4; ++k) {
    Surf s = random_bicubic(rng, 0.0);
    std::vector<int32_t> hold;
    const ELEM_REF base = surface(s, hold);
    const Dom dm = domain(s);
    const double wu = dm.u1 - dm.u0, wv = dm.v1 - dm.v0;
    const Dom outer{dm.u0 + 0.1 * wu, dm.u1 - 0.1 * wu, dm.v0 + 0.1 * wv, dm.v1 - 0.1 * wv};
    const Dom hole{dm.u0 + 0.4 * wu, dm.u0 + 0.6 * wu, dm.v0 + 0.35 * wv, dm.v0 + 0.6 * wv};
    const Loop a = rect(hold, outer), b = rect(hold, hole);
    const double box[4] = {outer.u0, outer.v0, outer.u1, outer.v1};
    const ELEM_REF t = trimmed(base, {a.loop, b.loop}, box);
    std::vector<int32_t> srf(SH_REC, 0);
    srf[SH_HDL] = t.hdl;
    srf[SH_OFF] = t.off;
    ASSERT_EQ(checked(), "");
    const int32_t live = tm_livecount(h);
    std::uniform_real_distribution<double> xu(dm.u0, dm.u1), yv(dm.v0, dm.v1), ht(-0.8, 0.8);
    for (int32_t q = 0; q < 10; ++q) {
      // Every other point over the hole, where the nearest point lies on a trim curve.
      V3 p{xu(rng), yv(rng), ht(rng)};
      if (q % 2 == 1) {
        p[0] = hole.u0 + (hole.u1 - hole.u0) * (0.2 + 0.6 * (q / 10.0));
        p[1] = hole.v0 + (hole.v1 - hole.v0) * 0.5;
      }
      SCOPED_TRACE(testing::Message() << "surface " << k << " point " << q << " (" << p[0] << ", "
                                      << p[1] << ", " << p[2] << ")");
      const Nearest ref = brute_in(s, p, outer, &hole);
      const double tol[3] = {1e-6, 1e-6, 1e-6}, z[3] = {0, 0, 1};
      std::vector<double> sol(14 * 4, -99.0);
      int32_t count = -1, status = -1;
      double dmin = -1;
      SRFCACHE cache;
      bsp_solvdrv(200, p.data(), srf.data(), tol, 4, z, z, cache, count, sol.data(), dmin, 3,
                  status);
      EXPECT_EQ(status, 0);
      ASSERT_GE(count, 1);
      EXPECT_NEAR(dmin, ref.d, 1e-5) << "reference at (" << ref.u << ", " << ref.v << ")";
      for (int32_t i = 0; i < count; ++i) {
        const double* r = sol.data() + 14 * i;
        SCOPED_TRACE(i);
        // Inside the region (its boundary included), a point of the surface there.
        EXPECT_GE(r[0], outer.u0 - 1e-6);
        EXPECT_LE(r[0], outer.u1 + 1e-6);
        EXPECT_GE(r[1], outer.v0 - 1e-6);
        EXPECT_LE(r[1], outer.v1 + 1e-6);
        EXPECT_FALSE(r[0] > hole.u0 + 1e-6 && r[0] < hole.u1 - 1e-6 && r[1] > hole.v0 + 1e-6 &&
                     r[1] < hole.v1 - 1e-6);
        const Eval e = eval(s, r[0], r[1]);
        EXPECT_LT(norm(sub(at3(r + 2), e.s)), 1e-7);
        EXPECT_NEAR(norm(sub(at3(r + 2), p)), ref.d, 1e-5);
      }
      const double* r0 = sol.data();
      if (r0[0] > hole.u0 - 1e-6 && r0[0] < hole.u1 + 1e-6 && r0[1] > hole.v0 - 1e-6 &&
          r0[1] < hole.v1 + 1e-6)
        ++inhole;
      if (std::fabs(r0[0] - outer.u0) < 1e-6 || std::fabs(r0[0] - outer.u1) < 1e-6 ||
          std::fabs(r0[1] - outer.v0) < 1e-6 || std::fabs(r0[1] - outer.v1) < 1e-6)
        ++onedge;
      EXPECT_EQ(tm_livecount(h), live) << "no temporary element is left";
      EXPECT_EQ(checked(), "");
    }
  }
  // The cases reach the hole's curves and the outer loop's.
  EXPECT_GT(inhole, 4);
  EXPECT_GT(onedge, 0);
}

}  // namespace
