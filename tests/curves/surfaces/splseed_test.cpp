// Start candidates on the six iso curves of a surface built as a height field.
#include "curves/surfaces/splseed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curvemodel_fixture.h"
#include "curves/srfeval_support.h"
#include "heightfield_support.h"

namespace {

using srftest::Surf;

using srftest::height_field;

class SplSeed : public CurveModel {
 protected:
  struct Out {
    double recs[6 * 11] = {};
    double dist[6] = {};
    int32_t order[6] = {}, flags[6] = {};
    ELEM_REF isos[6] = {};
    int32_t status = -1;
  };
  void run(int32_t k, Surf& s, const double* p, double tol, Out& o) {
    SRFCACHE cache;
    const double ref[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
    spl_seedsrf(k, -2, p, s.h.data(), 3, tol, ref, dir, cache, o.recs, o.dist, o.order, o.flags,
                o.isos, o.status);
  }
  void drop_all(Out& o) {
    for (ELEM_REF& e : o.isos)
      if (e.off != 0) {
        int32_t st = 0;
        el_delete(e, st);
        e = ELEM_REF{0, 0};
      }
  }
};

TEST_F(SplSeed, NearestOnTheMiddleLineComesFirstWithFlagZero) {
  Surf s = height_field([](double x, double y) { return 0.3 * std::sin(2.0 * x) + 0.1 * y; });
  // Above the surface point at (0.5, 1.0), on the middle line v = 1.
  const int32_t su = srftest::span_of(s.uk, 4, 5, 0.5), sv = srftest::span_of(s.vk, 4, 5, 1.0);
  const double z = srftest::reference(s, 0.5, 1.0, 1, su, sv)[2];
  const double p[3] = {0.5, 1.0, z + 0.01};
  Out o;
  run(1, s, p, 1e-6, o);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.order[0], 2);
  EXPECT_EQ(o.flags[1], 0);
  const int32_t want[6] = {1, 0, 1, 1, 0, 1};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(o.flags[i], want[i]);
  EXPECT_LE(o.dist[1], 0.01 + 1e-9);
  EXPECT_NEAR(o.recs[11 * 1 + 1], 1.0, 1e-12);  // v is the fixed value
  EXPECT_NEAR(o.recs[11 * 1 + 0], 0.5, 0.05);   // u the curve parameter
  EXPECT_NEAR(o.recs[11 * 1 + 5], 1.0, 1e-9);   // Su = (1, 0, z_u)
  for (int32_t i = 1; i < 6; ++i) EXPECT_LE(o.dist[o.order[i - 1] - 1], o.dist[o.order[i] - 1]);
  drop_all(o);
  EXPECT_EQ(checked(), "");
}

TEST_F(SplSeed, TiesKeepTheOrderOfTheCandidates) {
  Surf s = height_field([](double, double) { return 0.0; });
  const double p[3] = {1.0, 1.0, 1.0};
  Out o;
  run(1, s, p, 1e-6, o);
  ASSERT_EQ(o.status, 0);
  // Middle lines at distance 1, the edges at sqrt(2): 2, 5, then 1, 3, 4, 6.
  const int32_t want[6] = {2, 5, 1, 3, 4, 6};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(o.order[i], want[i]) << i;
  EXPECT_NEAR(o.dist[1], 1.0, 1e-9);
  EXPECT_NEAR(o.dist[0], std::sqrt(2.0), 1e-9);
  drop_all(o);
}

TEST_F(SplSeed, NarrowRangeAndAFailedSearch) {
  Surf s = height_field([](double x, double) { return x; });
  const double p[3] = {0.4, 0.3, 1.0};
  Out o;
  run(1, s, p, 3.0, o);  // both ranges are 2 long
  EXPECT_EQ(o.status, 11);
  for (const ELEM_REF& e : o.isos) EXPECT_EQ(e.off, 0);  // nothing made
  // The curves made once and handed in again (K 11); the third one is no curve.
  Out a;
  run(1, s, p, 1e-6, a);
  ASSERT_EQ(a.status, 0);
  Out b;
  for (int32_t i = 0; i < 6; ++i) b.isos[i] = a.isos[i];
  b.isos[2] = ELEM_REF{0, 0};
  run(11, s, p, 1e-6, b);
  EXPECT_EQ(b.status, 0);
  EXPECT_TRUE(std::isinf(b.dist[2]));
  EXPECT_EQ(b.order[5], 0);  // sorted last and never delivered
  for (int32_t i = 0; i < 5; ++i) EXPECT_NE(b.order[i], 3);
  for (int32_t i = 0; i < 6; ++i)
    if (i != 2) {
      EXPECT_EQ(b.dist[i], a.dist[i]);
    }
  drop_all(a);
  EXPECT_EQ(checked(), "");
}

}  // namespace
