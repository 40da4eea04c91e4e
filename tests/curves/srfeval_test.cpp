/*
 * Checks the evaluation of spline surface records, and the Bezier and basis-table routines of the
 * same library, against results worked out independently. Surfaces come from srftest::Surf, whose
 * make() writes the record that bsp_srfeval reads; the numbers come back through eval(), which
 * fills its buffer with a marker first so that missing or stray writes show. The expected side is
 * srftest::reference() on explicit knot spans, a Bernstein or monomial sum, or a second evaluation
 * with a fresh SRFCACHE. The cache is the state carried from one call to the next, so several
 * tests depend on the exact order of their evaluations and record changes. The last test compares
 * bit digests instead of tolerances, so there a change in rounding or in the order of random draws
 * counts as a difference.
 */
#include "curves/srfeval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "curves/srfeval_support.h"
#include "model/colrtab.h"
#include "model/elarray.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "support/model_checker.h"

namespace {

using srftest::Surf;

// Marks result elements nobody wrote. It is compared exactly, so it has to stay representable and
// well outside the values the tests produce.
constexpr double kUntouched = -777.0;

// Result of one evaluation: od is the number of coordinates returned, 0 when the evaluator
// refuses. It starts at -9 so that a refusal can be told from an od that was not written.
struct Eval {
  int32_t od = -9;
  std::vector<double> r;
};

// Runs one evaluation into a marked buffer. Coordinate c of the partial derivative (a, b) lies at
// c + a od + b od nru. The cache belongs to the caller, who decides by passing the same one or a
// new one whether an earlier patch may be reused.
Eval eval(Surf& s, int32_t mode, int32_t nru, int32_t nrv, double u, double v, SRFCACHE& c) {
  Eval e;
  // Room for four coordinates per derivative plus 8 spare elements, so an overrun by a few
  // elements lands on markers, and nru or nrv of 0 still gives a buffer that is not empty.
  e.r.assign(static_cast<std::size_t>(nru * nrv * 4 + 8), kUntouched);
  bsp_srfeval(s.h.data(), mode, nru, nrv, u, v, e.od, e.r.data(), c);
  return e;
}

// Each partial derivative (a, b) of got against want (same layout, nd orders both ways):
// relative tolerance on the largest component of that order.
void expect_near_rel(const std::vector<double>& got, const std::vector<double>& want, int32_t od,
                     int32_t ndg, int32_t ndw, int32_t upto, double tol) {
  // upto must not exceed ndg or ndw. The two strides may differ, and scale starts at 1, so the
  // tolerance is absolute for small derivatives and relative for large ones.
  for (int32_t a = 0; a < upto; ++a)
    for (int32_t b = 0; b < upto; ++b) {
      double scale = 1.0;
      for (int32_t c = 0; c < od; ++c)
        scale = std::max(scale, std::fabs(want[static_cast<std::size_t>(c + a * od + b * od * ndw)]));
      for (int32_t c = 0; c < od; ++c)
        EXPECT_NEAR(got[static_cast<std::size_t>(c + a * od + b * od * ndg)],
                    want[static_cast<std::size_t>(c + a * od + b * od * ndw)], tol * scale)
            << "order " << a << "," << b << " coordinate " << c;
    }
}

// Fixture with a fresh model to hold the surface records. gtest builds a new fixture object for
// each test, so rng restarts from the same seed and a test's surfaces do not depend on which tests
// ran before it.
class SrfEval : public StoreTest {
 protected:
  int32_t model = 0;
  std::mt19937 rng{55};
  void SetUp() override {
    blkall();
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    model = tm_newmodel(1);
    md_select(model);
    ELEM_REF root = tm_newelem(model, 20, 0, 20);
    ASSERT_EQ(root.off, 1);
    ELEM_REF base{0, 0}, set{0, 0};
    int32_t st = 0, setno = 0;
    md_mkbase(base, st);
    ASSERT_EQ(st, 0);
    md_stdrecs(1, model, set, setno, st);
    ASSERT_EQ(st, 0);
  }
  // A random parameter pair of the surface's domain.
  std::pair<double, double> param(const Surf& s) {
    // The domain is t_k .. t_(n+1), which in the 0-based vectors are the elements k - 1 and n.
    const double u0 = s.uk[static_cast<std::size_t>(s.ku - 1)],
                 u1 = s.uk[static_cast<std::size_t>(s.nu)];
    const double v0 = s.vk[static_cast<std::size_t>(s.kv - 1)],
                 v1 = s.vk[static_cast<std::size_t>(s.nv)];
    std::uniform_real_distribution<double> f(0.0, 1.0);
    // The factor keeps the parameter below the upper end, where span_of would find no half-open
    // interval: on a domain 0 .. 2 the largest value is about 1.999998. The braces evaluate left
    // to right, so u takes its random number before v.
    return {u0 + f(rng) * (u1 - u0) * 0.999999, v0 + f(rng) * (v1 - v0) * 0.999999};
  }
  // Reference on the spans that hold the parameters. At an interior knot span_of picks the span to
  // the right; tests of the left side have to pass their spans to reference() themselves.
  std::vector<double> ref(Surf& s, double u, double v, int32_t nd) {
    return srftest::reference(s, u, v, nd, srftest::span_of(s.uk, s.ku, s.nu, u),
                              srftest::span_of(s.vk, s.kv, s.nv, v));
  }
};

// ---- evaluation against the tensor-product definition -----------------------------------

TEST_F(SrfEval, AgainstTensorProduct) {
  struct Kinds {
    int32_t ku, kv;
  };
  // One polynomial pair and four rational ones. A surface is rational as soon as either kind is
  // not 0, so the mixed pairs {1, 0} and {0, 2} carry a weight as well.
  const Kinds kinds[] = {{0, 0}, {1, 1}, {2, 2}, {1, 0}, {0, 2}};
  for (const Kinds& kd : kinds)
    for (int32_t ku = 1; ku <= 5; ++ku)
      for (int32_t kv = 1; kv <= 5; ++kv) {
        const bool rat = kd.ku != 0 || kd.kv != 0;
        // One to three coordinates, and one more for the weight when rational, so od stays within
        // 1 .. 3 for both sorts.
        const int32_t dim = 1 + static_cast<int32_t>(rng() % 3) + (rat ? 1 : 0);
        Surf s = srftest::random_surf(ku, kv, kd.ku, kd.kv, dim, rng);
        ASSERT_TRUE(s.make());
        SCOPED_TRACE(testing::Message() << "kinds " << kd.ku << kd.kv << " orders " << ku << " "
                                        << kv << " dim " << dim);
        // One cache for the twelve parameter pairs of a surface, so that both staying in a patch
        // and moving to another one are compared with the reference.
        SRFCACHE cache;
        // Polynomial surfaces: one order beyond the degree in each direction (zeros);
        // rational ones: every partial up to (2, 2).
        const int32_t nru = rat ? 3 : std::max(ku + 1, 3), nrv = rat ? 3 : std::max(kv + 1, 3);
        for (int q = 0; q < 12; ++q) {
          auto [u, v] = param(s);
          Eval e = eval(s, 0, nru, nrv, u, v, cache);
          ASSERT_EQ(e.od, s.od());
          const int32_t nd = std::max(nru, nrv);
          std::vector<double> want = ref(s, u, v, nd);
          // Re-lay the reference (nd x nd) onto the result (nru x nrv).
          std::vector<double> w2(static_cast<std::size_t>(nru * nrv * e.od));
          // reference() is square with stride nd, while the result has stride nru. With od 3, nru
          // 3 and nrv 6, the partial (1, 2) starts at 3 + 2 * 3 * 3 = 21 in the result but at 3 +
          // 2 * 3 * 6 = 39 in the reference.
          for (int32_t a = 0; a < nru; ++a)
            for (int32_t b = 0; b < nrv; ++b)
              for (int32_t c = 0; c < e.od; ++c)
                w2[static_cast<std::size_t>(c + a * e.od + b * e.od * nru)] =
                    want[static_cast<std::size_t>(c + a * e.od + b * e.od * nd)];
          for (int32_t a = 0; a < nru; ++a)
            for (int32_t b = 0; b < nrv; ++b) {
              double scale = 1.0;
              for (int32_t c = 0; c < e.od; ++c)
                scale = std::max(scale, std::fabs(w2[static_cast<std::size_t>(c + a * e.od +
                                                                               b * e.od * nru)]));
              for (int32_t c = 0; c < e.od; ++c) {
                const std::size_t at = static_cast<std::size_t>(c + a * e.od + b * e.od * nru);
                // Orders at or above the spline order must be exactly zero for a polynomial
                // surface, not merely small. A rational surface has no such cut-off, since the
                // quotient keeps nonzero derivatives of higher order.
                if (!rat && (a >= ku || b >= kv))
                  EXPECT_EQ(e.r[at], 0.0) << a << "," << b;
                else
                  EXPECT_NEAR(e.r[at], w2[at], 1e-12 * scale) << a << "," << b << " c " << c;
              }
            }
          // The first element past the last derivative must still hold the marker.
          EXPECT_EQ(e.r[static_cast<std::size_t>(nru * nrv * e.od)], kUntouched);
        }
      }
}

// Fractions of ranges other than 0 to 1: the point at low + f (high - low), derivatives
// with respect to the fractions.
TEST_F(SrfEval, FractionsOfTheRanges) {
  // The dimension is 3 for kind 0 and 4 for kind 2, so both give three coordinates.
  for (int32_t kind : {0, 2}) {
    Surf s = srftest::random_surf(4, 3, kind, kind, kind ? 4 : 3, rng);
    ASSERT_TRUE(s.make());
    const double u0 = s.uk[3], u1 = s.uk[static_cast<std::size_t>(s.nu)];
    const double v0 = s.vk[2], v1 = s.vk[static_cast<std::size_t>(s.nv)];
    // The clipped range covers 1 - 0.3 - 0.1 = 0.6 of the domain in u and 0.55 in v, so neither a
    // fraction nor its derivatives can match by chance with those of the full domain.
    const double ulo = u0 + 0.3 * (u1 - u0), uhi = u1 - 0.1 * (u1 - u0);
    const double vlo = v0 + 0.2 * (v1 - v0), vhi = v1 - 0.25 * (v1 - v0);
    bsp_srfcliprng(s.h.data(), ulo, uhi, vlo, vhi);
    SRFCACHE c1, c2;
    for (double f : {0.0, 0.37, 0.81})
      for (double g : {0.0, 0.5, 0.93}) {
        Eval a = eval(s, 1, 3, 3, f, g, c1);
        // The same point in knot parameters. Separate caches keep the fraction call and the
        // parameter call from feeding each other.
        Eval b = eval(s, 0, 3, 3, ulo + f * (uhi - ulo), vlo + g * (vhi - vlo), c2);
        ASSERT_EQ(a.od, s.od());
        ASSERT_EQ(b.od, s.od());
        for (int32_t i = 0; i < 3; ++i)
          for (int32_t j = 0; j < 3; ++j)
            for (int32_t c = 0; c < a.od; ++c) {
              const std::size_t at = static_cast<std::size_t>(c + i * a.od + j * a.od * 3);
              // Chain rule: the parameter is low + f (high - low), so each derivative in f brings
              // one factor of the range length. On a u domain of length 2 the range is 1.2 long,
              // and the second u derivative is multiplied by 1.44.
              const double want = b.r[at] * std::pow(uhi - ulo, i) * std::pow(vhi - vlo, j);
              EXPECT_NEAR(a.r[at], want, 1e-12 * std::max(1.0, std::fabs(want)));
            }
      }
  }
}

// ---- the cache --------------------------------------------------------------------------

// Scales every control point of the record (not the test's copy) by f.
void scale_record(Surf& s, double f) {
  // The factor applies to the test's points, not to what the record holds now, so factors do not
  // build up: scaling by 2 and then by 3 leaves 3 times the original. reference() keeps seeing the
  // unscaled points.
  std::vector<double> p = s.pts;
  for (double& x : p) x *= f;
  bsp_srfputpts(s.h.data(), 1, 1, s.nu, s.nv, p.data());
}

// Tells reuse from reloading by changing the points behind the cache's back: a result that ignores
// the change came from the cache, one that follows it was read again.
TEST_F(SrfEval, SecondEvaluationInsideThePatchUsesTheCache) {
  Surf s = srftest::random_surf(4, 4, 0, 0, 3, rng);
  // The random knots are replaced by 5 + 4 = 9 fixed ones with a single interior knot at 1, which
  // gives two patches in each direction. The points must then number 3 * 5 * 5 = 75.
  s.uk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  s.vk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  s.nu = s.nv = 5;
  s.pts.resize(75);
  ASSERT_TRUE(s.make());
  SRFCACHE cache;
  Eval first = eval(s, 0, 2, 2, 0.2, 0.3, cache);
  ASSERT_EQ(first.od, 3);
  EXPECT_EQ(cache.ids[0], s.h[SH_HDL]);
  EXPECT_EQ(cache.ids[1], s.h[SH_OFF]);
  Eval second = eval(s, 0, 2, 2, 0.7, 0.6, cache);
  SRFCACHE fresh;
  Eval again = eval(s, 0, 2, 2, 0.7, 0.6, fresh);
  // Compares the whole buffers to the bit, markers included: a cached patch must give what a new
  // load gives.
  EXPECT_EQ(second.r, again.r);
  // Changed under the same holder words: the cached patch stays until the pair leaves it.
  scale_record(s, 2.0);
  Eval stale = eval(s, 0, 2, 2, 0.7, 0.6, cache);
  EXPECT_EQ(stale.r, again.r);
  Eval other = eval(s, 0, 2, 2, 1.5, 0.6, cache);  // the next patch in u: reloaded
  SRFCACHE fresh2;
  EXPECT_EQ(other.r, eval(s, 0, 2, 2, 1.5, 0.6, fresh2).r);
  // Leaving the patch has overwritten it in the cache, so coming back reads the record again and
  // now gives the doubled points. The 12 elements are 2 x 2 derivatives of three coordinates.
  Eval back = eval(s, 0, 2, 2, 0.7, 0.6, cache);
  for (int q = 0; q < 12; ++q) EXPECT_NEAR(back.r[q], 2.0 * again.r[q], 1e-12);
}

// The surfaces differ in order, kind and dimension, and lie within one model, so a cache that
// missed the switch would evaluate with the wrong header as well as the wrong points.
TEST_F(SrfEval, AnotherSurfaceWithTheSameCacheReloads) {
  Surf a = srftest::random_surf(3, 3, 0, 0, 3, rng);
  Surf b = srftest::random_surf(3, 2, 1, 1, 4, rng);
  ASSERT_TRUE(a.make());      // inline: holder words (1, 0)
  ASSERT_TRUE(b.make(12));    // held by a new element
  ASSERT_NE(b.h[SH_OFF], 0);
  SRFCACHE shared;
  // Alternates a, b, a, b, so each step after the first finds the other surface in the cache.
  for (int q = 0; q < 6; ++q) {
    Surf& s = q % 2 == 0 ? a : b;
    auto [u, v] = param(s);
    SRFCACHE fresh;
    Eval got = eval(s, 0, 2, 2, u, v, shared);
    Eval want = eval(s, 0, 2, 2, u, v, fresh);
    ASSERT_EQ(got.od, s.od());
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(shared.ids[1], s.h[SH_OFF]);
  }
  EXPECT_EQ(md_check(model), "");
}

// A surface with a crease along u = 1 and along v = 1 (knots of multiplicity k - 1).
Surf creased(std::mt19937& rng) {
  // The random surface supplies the orders, kinds and dimension. Its counts may differ from 5 x 5,
  // so the knots are replaced and all 75 coordinates are drawn again.
  Surf s = srftest::random_surf(3, 3, 0, 0, 3, rng);
  s.nu = s.nv = 5;
  s.uk = {0, 0, 0, 1, 1, 2, 2, 2};
  s.vk = {0, 0, 0, 1, 1, 2, 2, 2};
  s.pts.resize(75);
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (double& x : s.pts) x = co(rng);
  return s;
}

// Compares the side chosen by the tens digit of the mode with the reference on explicit spans: 10
// takes the left patch in u, 20 in v, 30 in both. The cases at 1.0 without the digit pin down that
// the right patch is the normal choice.
TEST_F(SrfEval, LeftOrRightPatchAtAKnot) {
  Surf s = creased(rng);
  ASSERT_TRUE(s.make());
  struct Case {
    int32_t mode;
    double u, v;
    bool leftu, leftv;
  };
  // Spans: u in [0, 1) is span 3 (knot index), [1, 2) is span 5; likewise in v.
  const Case cases[] = {{0, 1.0, 0.4, false, false},  {10, 1.0, 0.4, true, false},
                        {0, 0.4, 1.0, false, false},  {20, 0.4, 1.0, false, true},
                        {30, 1.0, 1.0, true, true},   {0, 1.0, 1.0, false, false},
                        {10, 1.0, 1.0, true, false},  {20, 1.0, 1.0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.u << "," << c.v);
    SRFCACHE cache;
    Eval e = eval(s, c.mode, 2, 2, c.u, c.v, cache);
    ASSERT_EQ(e.od, 3);
    // At the knot 1 the side decides; elsewhere the span holding the parameter.
    auto span = [](double x, bool left) { return x < 1.0 || (x == 1.0 && left) ? 3 : 5; };
    // t_4 and t_5 are both 1, so span 4 is empty and the left neighbour of span 5 is span 3. A
    // parameter of 0.4 gives span 3 with either side.
    const std::vector<double> want =
        srftest::reference(s, c.u, c.v, 2, span(c.u, c.leftu), span(c.v, c.leftv));
    expect_near_rel(e.r, want, 3, 2, 2, 2, 1e-12);
    // After a left-at-knot call both holder words are 0, so the cache names no surface and the
    // next evaluation has to load its patch.
    if (c.mode != 0) {
      EXPECT_EQ(cache.ids[0] | cache.ids[1], 0);
    }
  }
  // The point is the same on both sides of the crease, the derivative across it is not.
  SRFCACHE c1, c2;
  // With nru 2 and nrv 1, elements 0 .. 2 are the point and 3 .. 5 the u derivative. At u = 1 the
  // left derivative depends on the second and third rows of points, the right one on the third and
  // fourth, so random points make them differ.
  Eval r = eval(s, 0, 2, 1, 1.0, 0.4, c1), l = eval(s, 10, 2, 1, 1.0, 0.4, c2);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(r.r[q], l.r[q], 1e-13);
  double diff = 0;
  for (int q = 3; q < 6; ++q) diff += std::fabs(r.r[q] - l.r[q]);
  EXPECT_GT(diff, 1e-3);
}

TEST_F(SrfEval, LeftAtKnotEvaluationReloadsItsselfAndTheNextCall) {
  Surf s = creased(rng);
  ASSERT_TRUE(s.make());
  SRFCACHE cache, fresh;
  // Puts a patch into the cache that the later calls could wrongly reuse. The order matters: the
  // record is changed after this call and again after the left-at-knot one.
  Eval plain = eval(s, 0, 1, 1, 0.5, 0.5, cache);  // patch (3, 3) cached
  ASSERT_EQ(plain.od, 3);
  scale_record(s, 2.0);
  // The left-at-knot call inside the same patch reads the changed record.
  Eval left = eval(s, 10, 1, 1, 1.0, 0.5, cache);
  // Taken from the unscaled points on the left spans (3, 3), hence the factor 2 below.
  const std::vector<double> want2 = srftest::reference(s, 1.0, 0.5, 1, 3, 3);
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(left.r[q], 2.0 * want2[q], 1e-12);
  scale_record(s, 3.0);
  // So does the plain call after it.
  Eval next = eval(s, 0, 1, 1, 0.5, 0.5, cache);
  // 0.5 lies in the patch cached at the start, yet the result must show the last scaling: the
  // left-at-knot call has emptied the holder words. The factor is 3, not 6, because scale_record
  // starts from the original points.
  for (int q = 0; q < 3; ++q) EXPECT_NEAR(next.r[q], 3.0 * plain.r[q], 1e-12);
  EXPECT_EQ(cache.ids[0], s.h[SH_HDL]);
}

// A mode with units digit 2 returns no coordinates and leaves the result alone, but still fills
// the cache header from the record.
TEST_F(SrfEval, UnitsDigitTwoOnlyChecksTheCache) {
  Surf s = srftest::random_surf(3, 4, 0, 0, 3, rng);
  ASSERT_TRUE(s.make());
  SRFCACHE cache;
  Eval e = eval(s, 2, 2, 2, 0.5, 0.5, cache);
  EXPECT_EQ(e.od, 0);
  for (double x : e.r) EXPECT_EQ(x, kUntouched);
  // The header and ranges are read into the cache.
  EXPECT_EQ(cache.ku, 3);
  EXPECT_EQ(cache.kv, 4);
  EXPECT_EQ(cache.nu, s.nu);
  // The upper range end is t_(nu+1), the end of the domain, because the range was not clipped
  // here.
  EXPECT_EQ(cache.uhi, s.uk[static_cast<std::size_t>(s.nu)]);
  EXPECT_EQ(cache.ids[0], 1);
}

// ---- limits -----------------------------------------------------------------------------

// A Bezier patch of orders ku x kv on [0, 1]^2 whose points (i / (ku - 1), j / (kv - 1), 1)
// give the surface (u, v, 1).
Surf linear_patch(int32_t ku, int32_t kv, int32_t dim) {
  // Points spaced evenly along a Bezier direction reproduce the parameter. For order 3 they are 0,
  // 0.5, 1, and at 0.3 the sum is 0.5 * 0.42 + 1 * 0.09 = 0.3. Needs dim of at least 2;
  // coordinates after the second stay 1.
  Surf s;
  s.ku = ku, s.kv = kv, s.dim = dim, s.nu = ku, s.nv = kv;
  s.uk.assign(static_cast<std::size_t>(2 * ku), 0.0);
  s.vk.assign(static_cast<std::size_t>(2 * kv), 0.0);
  std::fill(s.uk.begin() + ku, s.uk.end(), 1.0);
  std::fill(s.vk.begin() + kv, s.vk.end(), 1.0);
  s.pts.assign(static_cast<std::size_t>(dim * ku * kv), 1.0);
  for (int32_t i = 1; i <= ku; ++i)
    for (int32_t j = 1; j <= kv; ++j) {
      // Order 1 has a single point and would divide by 0, so it gets the constant 0.
      s.P(i, j, 0) = ku > 1 ? (i - 1.0) / (ku - 1) : 0.0;
      s.P(i, j, 1) = kv > 1 ? (j - 1.0) / (kv - 1) : 0.0;
    }
  return s;
}

// Order 24 is accepted in either direction and 25 is refused. At 24 x 24 four coordinates still
// pass and five do not. The record itself can be made in all six cases; the refusal comes from the
// evaluation.
TEST_F(SrfEval, OrderLimits) {
  struct Case {
    int32_t ku, kv, dim;
    bool ok;
  };
  const Case cases[] = {{24, 2, 3, true},  {2, 24, 3, true},   {24, 24, 4, true},
                        {25, 2, 3, false}, {2, 25, 3, false},  {24, 24, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ku << " x " << c.kv << " dim " << c.dim);
    Surf s = linear_patch(c.ku, c.kv, c.dim);
    ASSERT_TRUE(s.make());
    SRFCACHE cache;
    auto cache2 = std::make_unique<SRFCACHE>();
    Eval e = eval(s, 0, 2, 2, 0.3, 0.7, cache);
    if (!c.ok) {
      EXPECT_EQ(e.od, 0);
      for (double x : e.r) EXPECT_EQ(x, kUntouched);
      continue;
    }
    // The kinds are 0, so the fourth coordinate is an ordinary one and od equals dim.
    ASSERT_EQ(e.od, c.dim);
    const double want[] = {0.3, 0.7, 1.0};
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(e.r[q], want[q], 1e-9);
    // For dim 3 the u derivative starts at element 3 and the v derivative at 6; the checked
    // elements 3 and 7 are du/du and dv/dv, both 1. The tolerances are wide because of the cases
    // of order 24.
    EXPECT_NEAR(e.r[static_cast<std::size_t>(c.dim)], 1.0, 1e-7);  // Su
    EXPECT_NEAR(e.r[static_cast<std::size_t>(2 * c.dim + 1)], 1.0, 1e-7);  // Sv
    EXPECT_EQ(e.r[static_cast<std::size_t>(4 * c.dim)], kUntouched);
  }
}

// A weight of zero must be refused without touching the result, and the same cache must then serve
// a regular parameter.
TEST_F(SrfEval, ZeroWeightAtTheParameter) {
  // Bilinear, kind 1: weights 1 and -1 along u, so the weight is 1 - 2u.
  Surf s = linear_patch(2, 2, 4);
  // Kind 1 stores homogeneous points, so the coordinates are not multiplied by the weight, and the
  // last of the four coordinates now counts as the weight.
  s.kindu = s.kindv = 1;
  for (int32_t j = 1; j <= 2; ++j) s.P(2, j, 3) = -1.0;
  ASSERT_TRUE(s.make());
  SRFCACHE cache;
  Eval zero = eval(s, 0, 2, 2, 0.5, 0.3, cache);
  EXPECT_EQ(zero.od, 0);
  for (double x : zero.r) EXPECT_EQ(x, kUntouched);
  Eval near = eval(s, 0, 1, 1, 0.25, 0.3, cache);
  EXPECT_EQ(near.od, 3);
  // Homogeneous x 0.75 * 0 + 0.25 * 1 over the weight 0.75 * 1 + 0.25 * -1.
  EXPECT_NEAR(near.r[0], 0.25 / 0.5, 1e-14);
}

// Refusals must return od 0. They share one cache, so a refused call is followed by others on the
// same state.
TEST_F(SrfEval, BadArgumentsGiveNoResult) {
  Surf s = srftest::random_surf(3, 3, 0, 0, 3, rng);
  ASSERT_TRUE(s.make());
  SRFCACHE cache;
  EXPECT_EQ(eval(s, 0, 0, 1, 0.5, 0.5, cache).od, 0);
  EXPECT_EQ(eval(s, 0, 1, 0, 0.5, 0.5, cache).od, 0);
  EXPECT_EQ(eval(s, 0, 1, 1, NAN, 0.5, cache).od, 0);
  // Too few points for the order, and a holder that names no surface.
  Surf t = srftest::random_surf(3, 3, 0, 0, 3, rng);
  // Two points for order 3, with the knots cut to 2 + 3 = 5 and the points to match. Making the
  // record succeeds, so it is the evaluation that has to notice.
  t.nu = 2;
  t.uk.resize(5);
  t.pts.resize(static_cast<std::size_t>(3 * 2 * t.nv));
  ASSERT_TRUE(t.make());
  EXPECT_EQ(eval(t, 0, 1, 1, 0.5, 0.5, cache).od, 0);
  std::vector<int32_t> junk(40, 3);
  junk[SH_OFF] = 0;
  junk[SH_ROOM] = 28;
  Eval e;
  e.r.assign(4, kUntouched);
  bsp_srfeval(junk.data(), 0, 1, 1, 0.5, 0.5, e.od, e.r.data(), cache);
  EXPECT_EQ(e.od, 0);
  EXPECT_EQ(e.r[0], kUntouched);
}

// ---- Bezier pieces and patches ---------------------------------------------------------

double bernstein(int32_t n, int32_t i, double s) {
  // n is the degree here, not the order, so callers pass k - 1. std::pow(0, 0) is 1, which keeps
  // the end functions right at s = 0 and s = 1.
  return srftest::binom(n, i) * std::pow(s, i) * std::pow(1.0 - s, n - i);
}

TEST_F(SrfEval, CubevalOfTheCubicThroughZeroToThree) {
  const double pts[4] = {0, 1, 2, 3};
  // The 9s make sure that the zero coefficients are really written; the fifth element guards the
  // end.
  double coef[5] = {9, 9, 9, 9, kUntouched};
  bsp_cubeval(4, 1, pts, nullptr, coef);
  // Ascending powers of s. Evenly spaced points give 3s: the linear term is 3 * (1 - 0) = 3, the
  // quadratic one 3 * (0 - 2 + 2) = 0 and the cubic one 3 - 6 + 3 - 0 = 0.
  const double want[5] = {0, 3, 0, 0, kUntouched};
  for (int q = 0; q < 5; ++q) EXPECT_NEAR(coef[q], want[q], 1e-15);
}

TEST_F(SrfEval, CubevalPiecesAgainstBernstein) {
  std::uniform_real_distribution<double> co(-1.0, 1.0), at(0.0, 1.0);
  for (int32_t k : {1, 2, 3, 4, 5, 7, 12}) {
    for (int32_t dim : {1, 3}) {
      std::vector<double> p(static_cast<std::size_t>(k * dim)), a(p.size() + 1, kUntouched);
      for (double& x : p) x = co(rng);
      bsp_cubeval(k, dim, p.data(), nullptr, a.data());
      EXPECT_EQ(a.back(), kUntouched);
      for (int q = 0; q < 5; ++q) {
        const double s = at(rng);
        for (int32_t c = 0; c < dim; ++c) {
          double want = 0, got = 0;
          for (int32_t i = 0; i < k; ++i) {
            want += p[static_cast<std::size_t>(i * dim + c)] * bernstein(k - 1, i, s);
            got += a[static_cast<std::size_t>(i * dim + c)] * std::pow(s, i);
          }
          // Power coefficients grow with the order and cancel in the sum, so order 12 gets a
          // hundredfold tolerance.
          EXPECT_NEAR(got, want, 1e-12 * (k > 7 ? 100 : 1)) << k;
        }
      }
    }
  }
  double none[2] = {kUntouched, kUntouched};
  const double p[2] = {1, 2};
  // Orders outside the accepted range write nothing. The input has just two values, so order 25
  // must be turned away before any point is read.
  bsp_cubeval(25, 1, p, nullptr, none);
  bsp_cubeval(0, 1, p, nullptr, none);
  EXPECT_EQ(none[0], kUntouched);
}

TEST_F(SrfEval, Cubeval2OfABilinearPatch) {
  // Corners P11, P21, P12, P22 of two coordinates.
  const double pts[8] = {1, 2, 4, 3, 7, 5, 6, 11};
  double a[9];
  std::fill(a, a + 9, kUntouched);
  bsp_cubeval2(2, 2, 2, pts, nullptr, a);
  // In the order 1, s, t, st: P11, P21 - P11, P12 - P11, and P22 - P21 - P12 + P11, which is -4
  // and 5 for the two coordinates.
  const double want[9] = {1, 2, 3, 1, 6, 3, 6 - 4 - 7 + 1, 11 - 3 - 5 + 2, kUntouched};
  for (int q = 0; q < 9; ++q) EXPECT_DOUBLE_EQ(a[q], want[q]);
}

TEST_F(SrfEval, Cubeval2PatchesAgainstBernstein) {
  std::uniform_real_distribution<double> co(-1.0, 1.0), at(0.0, 1.0);
  // The unequal orders expose a mix-up of the two strides, and order 1 a direction that is
  // constant.
  for (auto [ku, kv] : {std::pair{1, 3}, {3, 3}, {4, 4}, {4, 2}, {5, 6}}) {
    const int32_t dim = 2;
    std::vector<double> p(static_cast<std::size_t>(ku * kv * dim)), a(p.size());
    for (double& x : p) x = co(rng);
    bsp_cubeval2(ku, kv, dim, p.data(), nullptr, a.data());
    for (int q = 0; q < 4; ++q) {
      const double s = at(rng), t = at(rng);
      for (int32_t c = 0; c < dim; ++c) {
        double want = 0, got = 0;
        for (int32_t i = 0; i < ku; ++i)
          for (int32_t j = 0; j < kv; ++j) {
            const std::size_t at_ = static_cast<std::size_t>(c + i * dim + j * dim * ku);
            want += p[at_] * bernstein(ku - 1, i, s) * bernstein(kv - 1, j, t);
            got += a[at_] * std::pow(s, i) * std::pow(t, j);
          }
        EXPECT_NEAR(got, want, 1e-12);
      }
    }
  }
}

TEST_F(SrfEval, CubfitFindsTheCrossingsOfTheFittingRoutine) {
  const double q[8] = {0, 0, 1, 1, 2, 0, 3, 1};
  const double plane[4] = {0, 1, 0, 0.5};
  double records[16];
  int32_t count = 0, st = -9;
  bsp_cubfit(1, 2, 4, 0, q, 0.25, 0.75, plane, 1e-6, 2, count, records, st);
  // y(s) - 0.5 = (2s - 1)^3 / 2: one (threefold) crossing at s = 0.5.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(st, 0);
  // The crossing is threefold, so the parameter is found less sharply than the height. An error of
  // 1e-5 in s moves x = 3s by 3e-5 but y by only (2e-5)^3 / 2, about 4e-15, which is why the
  // tolerances on the three values differ so much.
  EXPECT_NEAR(records[7], 0.5, 1e-5);
  EXPECT_NEAR(records[0], 1.5, 1e-4);
  EXPECT_NEAR(records[1], 0.5, 1e-9);
}

// ---- the kernel's basis tables -----------------------------------------------------------

TEST_F(SrfEval, CubbasisOrderFourAtZero) {
  double t[16];
  int32_t st = -9;
  spl_cubbasis(1.0, 3, 4, 0.0, 0, nullptr, 0, st, t, nullptr, nullptr, nullptr);
  EXPECT_EQ(st, 0);
  // Row R entry i at R * 4 + i.
  const double want[16] = {-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0};
  for (int q = 0; q < 16; ++q) EXPECT_EQ(t[q], want[q]) << q;
}

// The argument after the parameter switches between the closed forms (0) and the general scheme
// (1); the one before the status chooses derivatives divided by d! (0) or full ones (1).
TEST_F(SrfEval, CubbasisGeneralSchemeAgreesWithTheClosedForms) {
  std::uniform_real_distribution<double> at(0.0, 1.0);
  for (int32_t k : {2, 3, 4})
    for (int32_t mode : {0, 1})
      for (int q = 0; q < 3; ++q) {
        const double s = at(rng);
        double closed[16], general[16];
        int32_t st = 0;
        spl_cubbasis(1.0, k - 1, k, s, 0, nullptr, mode, st, closed, nullptr, nullptr, nullptr);
        spl_cubbasis(1.0, k - 1, k, s, 1, nullptr, mode, st, general, nullptr, nullptr, nullptr);
        for (int32_t e = 0; e < k * k; ++e) EXPECT_NEAR(closed[e], general[e], 1e-14) << k;
      }
  // Order 5 at 0.5, full derivatives: the values (1, 4, 6, 4, 1) / 16, derivative rows
  // summing to 0; and scaling 1 divides row 4 - d by h^d.
  double t[25], h2[25];
  int32_t st = 0;
  spl_cubbasis(1.0, 4, 5, 0.5, 0, nullptr, 1, st, t, nullptr, nullptr, nullptr);
  spl_cubbasis(2.0, 4, 5, 0.5, 1, nullptr, 1, st, h2, nullptr, nullptr, nullptr);
  const double vals[5] = {1, 4, 6, 4, 1};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(t[20 + i], vals[i] / 16);
  for (int r = 0; r < 4; ++r) {
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
      sum += t[r * 5 + i];
      // Row r holds derivative order 4 - r, so doubling the interval halves row 3 and divides row
      // 0 by 16.
      EXPECT_DOUBLE_EQ(h2[r * 5 + i], t[r * 5 + i] / std::pow(2.0, 4 - r));
    }
    EXPECT_NEAR(sum, 0.0, 1e-12);
  }
  // Against the Bernstein derivatives by differences of lower degrees.
  for (int32_t k : {5, 6, 9}) {
    const double s = at(rng);
    std::vector<double> tb(static_cast<std::size_t>(k * k));
    spl_cubbasis(1.0, k - 1, k, s, 0, nullptr, 0, st, tb.data(), nullptr, nullptr, nullptr);
    const int32_t n = k - 1;
    for (int32_t d = 0; d <= n; ++d)
      for (int32_t i = 0; i <= n; ++i) {
        // d-th derivative / d!: C(n, d) sum_m (-1)^(d - m) C(d, m) B(i - m, n - d).
        double want = 0;
        // Terms with i - m outside 0 .. n - d must be skipped, since binom returns 1 for a
        // negative r instead of 0. For n = 4, d = 1, i = 0 just m = 0 remains, giving -4 (1 -
        // s)^3, the derivative of (1 - s)^4.
        for (int32_t m = 0; m <= d; ++m)
          if (i - m >= 0 && i - m <= n - d)
            want += ((d - m) % 2 ? -1.0 : 1.0) * srftest::binom(d, m) * bernstein(n - d, i - m, s);
        want *= srftest::binom(n, d);
        EXPECT_NEAR(tb[static_cast<std::size_t>((n - d) * k + i)], want, 1e-10) << k << " " << d;
      }
  }
  double none = kUntouched;
  st = -9;
  // Order 25 must report status 1 before writing; the output is a single double, not a table.
  spl_cubbasis(1.0, 24, 25, 0.0, 0, nullptr, 0, st, &none, nullptr, nullptr, nullptr);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(none, kUntouched);
}

// The tables are filled with random numbers instead of basis values, so mode 2 is tested purely as
// a double sum, apart from how the tables are built.
TEST_F(SrfEval, BasistabModesTwoAndThreeAgainstDirectSums) {
  std::uniform_real_distribution<double> co(-1.0, 1.0);
  for (auto [ku, kv] : {std::pair{1, 1}, {2, 3}, {4, 4}, {5, 3}, {6, 6}}) {
    const int32_t dim = 2;
    SCOPED_TRACE(testing::Message() << ku << " x " << kv);
    std::vector<double> p(static_cast<std::size_t>(dim * ku * kv)), tu(static_cast<std::size_t>(ku * ku)),
        tv(static_cast<std::size_t>(kv * kv)), work(static_cast<std::size_t>(dim * ku));
    for (double& x : p) x = co(rng);
    for (double& x : tu) x = co(rng);
    for (double& x : tv) x = co(rng);
    // Mode 2 with fewer orders wanted in u than ku, one more in v than kv.
    const int32_t nu = std::max(1, ku - 1), nv = kv + 1;
    std::vector<double> r(static_cast<std::size_t>(dim * nu * nv), kUntouched);
    int32_t st = -9;
    // Takes the table rows from the bottom up, as spl_cubbasis lays them out: derivative a is row
    // ku - 1 - a. Order kv in v has no row and must come out as 0.
    spl_basistab(2, ku, kv, dim, p.data(), 0, 0, nu, nv, nullptr, nullptr, st, r.data(), tu.data(),
                 tv.data(), work.data());
    EXPECT_EQ(st, 0);
    for (int32_t a = 0; a < nu; ++a)
      for (int32_t b = 0; b < nv; ++b)
        for (int32_t c = 0; c < dim; ++c) {
          double want = 0;
          if (b < kv)
            for (int32_t i = 0; i < ku; ++i)
              for (int32_t j = 0; j < kv; ++j)
                want += p[static_cast<std::size_t>(c + i * dim + j * dim * ku)] *
                        tu[static_cast<std::size_t>((ku - 1 - a) * ku + i)] *
                        tv[static_cast<std::size_t>((kv - 1 - b) * kv + j)];
          EXPECT_NEAR(r[static_cast<std::size_t>(c + a * dim + b * dim * nu)], want, 1e-13);
        }
    // Mode 3: partial derivatives of the power form, by direct sums of the monomials' ones.
    const double x = 0.7, y = -0.4;
    // One order past the degree in both directions; there dmono is 0 and so must the result be.
    const int32_t mu = ku + 1, mv = kv + 1;
    std::vector<double> r3(static_cast<std::size_t>(dim * mu * mv), kUntouched);
    spl_basistab(3, ku, kv, dim, p.data(), x, y, mu, mv, nullptr, nullptr, st, r3.data(), nullptr,
                 nullptr, nullptr);
    // Full derivative of z^e, not divided by d!: for e = 3, d = 2 at 0.7 it is 3 * 2 * 0.7 = 4.2.
    // The exponent is a whole number, so the negative y is valid for std::pow.
    auto dmono = [](int32_t e, int32_t d, double z) {
      if (d > e) return 0.0;
      double f = 1;
      for (int32_t q = 0; q < d; ++q) f *= e - q;
      return f * std::pow(z, e - d);
    };
    for (int32_t a = 0; a < mu; ++a)
      for (int32_t b = 0; b < mv; ++b)
        for (int32_t c = 0; c < dim; ++c) {
          double want = 0;
          for (int32_t i = 0; i < ku; ++i)
            for (int32_t j = 0; j < kv; ++j)
              want += p[static_cast<std::size_t>(c + i * dim + j * dim * ku)] * dmono(i, a, x) *
                      dmono(j, b, y);
          EXPECT_NEAR(r3[static_cast<std::size_t>(c + a * dim + b * dim * mu)], want, 1e-11);
        }
  }
}

}  // namespace

namespace {

// FNV-1a over the bits of doubles.
void digest(uint64_t& h, const double* v, std::size_t n) {
  // Takes the bytes from the low end of the integer, so the digest does not depend on the
  // machine's byte order. Being over bits, it tells 0.0 from -0.0.
  for (std::size_t q = 0; q < n; ++q) {
    uint64_t b = 0;
    std::memcpy(&b, v + q, sizeof b);
    for (int s = 0; s < 64; s += 8) h = (h ^ ((b >> s) & 0xFFu)) * 0x100000001B3ull;
  }
}

// The patch coefficients and all derivatives over random surfaces of orders 1 to 6, every
// rational kind and every mode, to the bit: digests of the evaluator as first written.
TEST_F(SrfEval, PatchCoefficientsAndResultsKeepTheirBits) {
  const uint64_t want[3] = {0xb6d4015e2f4a0f5dull, 0xb10e857bdd258a94ull, 0xece8ab3fbd36c525ull};
  uint64_t got[3] = {0xCBF29CE484222325ull, 0xCBF29CE484222325ull, 0xCBF29CE484222325ull};
  // Hides the fixture's generator, so these surfaces do not depend on its seed. The digests do
  // depend on the number and order of the draws, and on the standard library, whose real
  // distributions are not specified to the bit.
  std::mt19937 rng(91);
  for (int32_t kind = 0; kind < 3; ++kind)
    for (int32_t ku = 1; ku <= 6; ++ku)
      for (int32_t kv = 1; kv <= 6; ++kv) {
        // For the rational kinds the v kind runs through 0, 1 and 2 with ku + kv, so mixed pairs
        // occur: ku = 1, kv = 2 gives 0.
        Surf s = srftest::random_surf(ku, kv, kind, kind == 0 ? 0 : (ku + kv) % 3, kind == 0 ? 3 : 4, rng);
        ASSERT_TRUE(s.make());
        const double ulo = s.uk[static_cast<std::size_t>(ku - 1)], uhi = s.uk[static_cast<std::size_t>(s.nu)];
        const double vlo = s.vk[static_cast<std::size_t>(kv - 1)], vhi = s.vk[static_cast<std::size_t>(s.nv)];
        std::uniform_real_distribution<double> fu(0.0, 1.0);
        SRFCACHE c;
        for (int32_t q = 0; q < 12; ++q) {
          // The tens digit cycles through 0 .. 3, and the middle four rounds use fractions: q = 5
          // gives mode 11, q = 10 gives 20.
          const int32_t mode = (q % 4) * 10 + (q / 4 == 1 ? 1 : 0);
          // On a knot now and then, so that the left patches are taken too.
          double u = q % 3 == 2 ? s.uk[static_cast<std::size_t>(ku - 1 + (s.nu - ku) / 2)] : ulo + fu(rng) * (uhi - ulo);
          // A knot inside the domain or at its lower end: with nv = kv the index is kv - 1. u is
          // on a knot for q = 2, 5, 8, 11 and v for q = 3, 8, so q = 8 has both.
          double v = q % 5 == 3 ? s.vk[static_cast<std::size_t>(kv - 1 + (s.nv - kv) / 2)] : vlo + fu(rng) * (vhi - vlo);
          // The record was not clipped, so its ranges are the whole domain, which knots() never
          // leaves empty; the divisions are by a positive length.
          if (mode % 10 == 1) u = (u - ulo) / (uhi - ulo), v = (v - vlo) / (vhi - vlo);
          const Eval e = eval(s, mode, ku + 1, kv, u, v, c);
          digest(got[0], c.coef, static_cast<std::size_t>(ku * kv * s.dim));
          // Covers the whole buffer with its markers, so a write past the results changes the
          // digest too.
          digest(got[1], e.r.data(), e.r.size());
          const double od = e.od;
          digest(got[2], &od, 1);
        }
      }
  for (int q = 0; q < 3; ++q) EXPECT_EQ(got[q], want[q]) << q << " 0x" << std::hex << got[q];
}

}  // namespace
