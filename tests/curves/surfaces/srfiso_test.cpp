// Iso-parametric curves and patch Bezier nets of spline surfaces against the tensor-product
// definition, and the projection step's solver and box clip.
#include "curves/surfaces/srfiso.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "curves/srfeval.h"
#include "curves/srfeval_support.h"
#include "curves/surfaces/splstep.h"

namespace {

using Vec = std::vector<double>;
using srftest::Surf;

// The record-based tests run on this fixture; the solver and clip tables further down are plain
// TESTs, since their calls take nothing but numbers.
class SrfIso : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// The surface point at (x, y) from the definition.
Vec surf_at(Surf& s, double x, double y) {
  // The reference comes back with the weight divided out, so callers can compare its first three
  // components directly with an evaluated curve point or with a homogeneous sum already divided by
  // its weight.
  const int32_t spu = srftest::span_of(s.uk, s.ku, s.nu, x), spv = srftest::span_of(s.vk, s.kv, s.nv, y);
  return srftest::reference(s, x, y, 1, spu, spv);
}

// A random surface whose weights (when rational) vary only along the rational directions.
Surf make(int32_t kindu, int32_t kindv, uint32_t seed) {
  std::mt19937 rng(seed);
  // One rational direction is enough to give the points a fourth component, the weight, in the
  // whole net.
  const bool rat = kindu != 0 || kindv != 0;
  Surf s = srftest::random_surf(4, 3, kindu, kindv, rat ? 4 : 3, rng);
  if (rat) {
    std::uniform_real_distribution<double> wt(0.5, 2.0);
    // The weight of point (i, j) is wu[i] * wv[j], with the factor fixed at 1 in a direction of
    // kind 0. With kinds (2, 0) the weight is therefore constant along v, which lets an iso curve
    // in that direction drop its weight.
    Vec wu(static_cast<std::size_t>(s.nu), 1.0), wv(static_cast<std::size_t>(s.nv), 1.0);
    for (double& w : wu) w = kindu != 0 ? wt(rng) : 1.0;
    for (double& w : wv) w = kindv != 0 ? wt(rng) : 1.0;
    for (int32_t i = 1; i <= s.nu; ++i)
      for (int32_t j = 1; j <= s.nv; ++j) {
        const double w = wu[static_cast<std::size_t>(i - 1)] * wv[static_cast<std::size_t>(j - 1)];
        const bool hom = kindu == 1 || kindv == 1;
        // Where a direction has kind 1 the coordinates are stored already multiplied by the
        // weight, otherwise as they are with the weight beside them. With w = 1.5 a coordinate 2
        // is stored as 3 in the first case and as 2 in the second.
        for (int32_t c = 0; c < 3; ++c) s.P(i, j, c) = (hom ? w : 1.0) * s.P(i, j, c);
        s.P(i, j, 3) = w;
      }
  }
  // The points and weights must be final before this call, because the tests work on the record
  // s.h it leaves behind.
  EXPECT_TRUE(s.make());
  return s;
}

TEST_F(SrfIso, IsoCurvesAreTheSurfacesLines) {
  const std::pair<int32_t, int32_t> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {0, 2}, {1, 0}};
  uint32_t seed = 1;
  for (const auto& [ku, kv] : kinds) {
    Surf s = make(ku, kv, seed++);
    const std::vector<int32_t> before = s.h;
    // The vectors count from 0, so the domain starts at index order - 1, which is 3 for order 4 in
    // u and 2 for order 3 in v, and ends at the index equal to the number of points.
    const double ulo = s.uk[3], uhi = s.uk[static_cast<std::size_t>(s.nu)];
    const double vlo = s.vk[2], vhi = s.vk[static_cast<std::size_t>(s.nv)];
    // With d = 1 the curve runs along u at a fixed v, with d = 2 along v at a fixed u. lo and hi
    // bound the running parameter, elo and ehi the fixed one, and ek holds the knots of the fixed
    // direction.
    for (int32_t d : {1, 2}) {
      const double lo = d == 1 ? ulo : vlo, hi = d == 1 ? uhi : vhi;
      const double elo = d == 1 ? vlo : ulo, ehi = d == 1 ? vhi : uhi;
      const Vec& ek = d == 1 ? s.vk : s.uk;
      // Inside, on knots of both directions, and the whole domain.
      const double cases[][3] = {{lo + 0.3 * (hi - lo), lo + 0.8 * (hi - lo), elo + 0.37 * (ehi - elo)},
                                 {lo, hi, elo},
                                 {(d == 1 ? s.uk : s.vk)[static_cast<std::size_t>(d == 1 ? 4 : 3)], hi, ek[static_cast<std::size_t>(d == 1 ? 3 : 4)]},
                                 {lo + 0.1 * (hi - lo), lo + 0.15 * (hi - lo), ehi}};
      for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << ku << kv << " d" << d << " a " << c[0] << " b " << c[1] << " w " << c[2]);
        // The third case starts at a knot taken from the random vector; an interval that is empty
        // would be refused, and refusal is tested separately below.
        if (!(c[0] < c[1])) continue;
        auto crv = inline_holder(rec_len(4, 16, 4));
        int32_t st = -1;
        bsp_isocurve(13, s.h.data(), d, c[0], c[1], c[2], crv.data(), st);
        ASSERT_EQ(st, 0);
        int32_t k = 0, kind = 0, dim = 0, n = 0;
        crv_gethdr(crv.data(), k, kind, dim, n);
        EXPECT_EQ(k, d == 1 ? s.ku : s.kv);
        // The curve loses the weight component only if the fixed direction is rational and the
        // running one is not. For kinds (2, 0) the curve along v has dimension 3, the one along u
        // dimension 4.
        EXPECT_EQ(dim, (d == 1 ? kv : ku) != 0 && (d == 1 ? ku : kv) == 0 ? s.dim - 1 : s.dim);
        double a = 0, b = 0, tk = 0, tn = 0;
        crv_getrange(crv.data(), a, b, tk, tn);
        // The bounds must come back exactly: the curve keeps the surface's own parameter instead
        // of being rescaled, so the same t can be put into curve and surface below.
        EXPECT_EQ(a, c[0]);
        EXPECT_EQ(b, c[1]);
        EXPECT_EQ(tk, c[0]);
        EXPECT_EQ(tn, c[1]);
        BSPCACHE cc{};
        for (int32_t q = 0; q <= 200; ++q) {
          const double t = c[0] + (c[1] - c[0]) * q / 200.0;
          double v[3];
          int32_t od = 0;
          bsp_evalpt(crv.data(), 1, t, od, v, cc);
          // Three components are expected even from a curve of dimension 4, so the evaluator has
          // already divided by the weight.
          ASSERT_EQ(od, 3);
          const Vec r = d == 1 ? surf_at(s, t, c[2]) : surf_at(s, c[2], t);
          for (int32_t x = 0; x < 3; ++x) EXPECT_NEAR(v[x], r[static_cast<std::size_t>(x)], 1e-12) << t;
        }
      }
      // w outside the domain: held to it; a not below b: refused, nothing made.
      auto crv = inline_holder(rec_len(4, 16, 4));
      int32_t st = -1;
      bsp_isocurve(13, s.h.data(), d, lo, hi, ehi + 5.0, crv.data(), st);
      ASSERT_EQ(st, 0);
      BSPCACHE cc{};
      double v[3];
      int32_t od = 0;
      const double t = lo + 0.4 * (hi - lo);
      bsp_evalpt(crv.data(), 1, t, od, v, cc);
      // The request was for ehi + 5, so the reference is taken on the domain's edge ehi.
      const Vec r = d == 1 ? surf_at(s, t, ehi) : surf_at(s, ehi, t);
      EXPECT_NEAR(v[0], r[0], 1e-12);
      auto none = inline_holder(rec_len(4, 16, 4));
      // The copy of the untouched holder shows that a refused call writes nothing into it.
      const std::vector<int32_t> blank = none;
      bsp_isocurve(13, s.h.data(), d, hi, lo, elo, none.data(), st);
      EXPECT_EQ(st, 1);
      EXPECT_EQ(none, blank);
      spl_srfiso(13, s.h.data(), d, hi + 1.0, hi + 2.0, elo, none.data(), st);  // both clamped to hi
      EXPECT_EQ(st, 1);
    }
    EXPECT_EQ(s.h, before);  // the surface record is only read
  }
}

TEST_F(SrfIso, PatchNetsAreBezierNets) {
  const std::pair<int32_t, int32_t> kinds[] = {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {0, 1}};
  uint32_t seed = 40;
  for (const auto& [ku, kv] : kinds) {
    SCOPED_TRACE(ku * 10 + kv);
    std::mt19937 rng(seed++);
    const bool rat = ku != 0 || kv != 0;
    // The surface is used as random_surf gives it, without the product weights of make.
    Surf s = srftest::random_surf(4, 4, ku, kv, rat ? 4 : 3, rng);
    ASSERT_TRUE(s.make());
    const std::vector<int32_t> before = s.h;
    int32_t i0 = 0, i = 0, dd = 0, patches = 0;
    double ua = 0, ub = 0;
    // The walk starts from index 0 and ends when index 0 comes back. The index it yields is also
    // the first control point of the patch, and ua and ub are the ends of its span.
    bsp_srfknotnx(s.h.data(), 1, i0, i, dd, ua, ub);
    while (i != 0) {
      int32_t j0 = 0, j = 0;
      double va = 0, vb = 0;
      bsp_srfknotnx(s.h.data(), 2, j0, j, dd, va, vb);
      while (j != 0) {
        Vec net(static_cast<std::size_t>(16 * s.dim));
        bsp_srfgetpts(s.h.data(), i, j, 4, 4, net.data());
        int32_t st = -1;
        bsp_patchbez(0, s.h.data(), i, j, s.dim, 4, 4, ku, kv, net.data(), st);
        EXPECT_EQ(st, 0);
        ++patches;
        // The samples are fractions of the patch, mapped to surface parameters below: on a span
        // from 0.2 to 0.6, x = 0.25 is u = 0.3. The values 0 and 1 test the patch's own edges.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{0.25, 0.7}, std::pair{1.0, 1.0}, std::pair{0.5, 0.0}}) {
          // Rational nets (kind 2 too) come back homogeneous: the sums divided by the weight.
          Vec q = srftest::netpoint(net, 4, 4, s.dim, x, y);
          if (rat) for (int32_t c = 0; c < 3; ++c) q[static_cast<std::size_t>(c)] /= q[3];
          const Vec r = surf_at(s, ua + x * (ub - ua), va + y * (vb - va));
          for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(q[static_cast<std::size_t>(c)], r[static_cast<std::size_t>(c)], 1e-11);
        }
        // The next search goes on from the span just done; without this step it would find the
        // same span again and the loop would not end.
        j0 = j;
        bsp_srfknotnx(s.h.data(), 2, j0, j, dd, va, vb);
      }
      i0 = i;
      bsp_srfknotnx(s.h.data(), 1, i0, i, dd, ua, ub);
    }
    // Without this check a walk that finds no span would pass with nothing compared.
    EXPECT_GT(patches, 0);
    EXPECT_EQ(s.h, before);
  }
  // A Bezier patch is left as it is.
  Surf b;
  // Four points per direction with fourfold end knots make a single span whose control points are
  // already its Bezier net, so the comparison below can be exact.
  b.ku = b.kv = 4, b.dim = 3, b.nu = b.nv = 4;
  b.uk = b.vk = {0, 0, 0, 0, 1, 1, 1, 1};
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> co(-1, 1);
  b.pts.resize(48);
  for (double& v : b.pts) v = co(rng);
  ASSERT_TRUE(b.make());
  Vec net = b.pts;
  int32_t st = -1;
  spl_patchprep(0, b.h.data(), 1, 1, 3, 4, 4, 0, 0, net.data(), nullptr);
  EXPECT_EQ(net, b.pts);
  (void)st;
}

// The patch clamping line by line, each line finding its own blending factors: the
// net must come out the same to the bit.
void line_clamp(int32_t k, int32_t dim, const double* t0, double* p, std::ptrdiff_t stride) {
  // Below order 3 the span's two end knots are already enough and nothing needs blending. The
  // upper limit keeps the indices within the arrays: order 24 uses t up to 46 and R and L up to
  // 23.
  if (k < 3 || k > 24) return;
  double t[48], R[26], L[26];
  // Shifted to count from 1, so that the span is [t[k-1], t[k]] with k - 1 knots on either side,
  // its ends included.
  std::copy(t0, t0 + 2 * k - 2, t + 1);
  const double tl = t[k - 1];
  // m counts how often the left end already occurs, by exact comparison. A Bezier net needs it k -
  // 1 times, so k - 1 - m passes follow, each acting as one knot insertion.
  int32_t m = 1;
  for (int32_t q = k - 2; q >= 1 && t[q] == tl; --q) ++m;
  if (m < k - 1) {
    for (int32_t j = 1; j <= k - 2; ++j) R[j] = t[k - 1 + j] - tl, L[j] = tl - t[j];
    for (int32_t pass = 1; pass <= k - 1 - m; ++pass) {
      // Going upwards, each point is blended with a right neighbour that this pass has not changed
      // yet. For k = 4 and knots 0 to 5 the span is [2, 3] and two passes run: the first gives (p1
      // + 2 p2) / 3 and (2 p2 + p3) / 3, the second averages these to (p1 + 4 p2 + p3) / 6, the
      // surface line's value at 2.
      for (int32_t j = 1; j <= k - 1 - pass; ++j) {
        const double den = R[j] + L[j + pass - 1];
        // Both distances can vanish on an empty span, as in the second pass for k = 5 with t[3] to
        // t[6] equal; the factors 1 and 0 then leave the point as it is.
        const double al = den != 0.0 ? R[j] / den : 1.0, be = den != 0.0 ? L[j + pass - 1] / den : 0.0;
        double* pj = p + (j - 1) * stride;
        const double* pn = pj + stride;
        for (int32_t c = 0; c < dim; ++c) pj[c] = be * pn[c] + al * pj[c];
      }
      // Records the inserted knot. The right side below computes its L from these knots, so it
      // must see the left end already at full multiplicity.
      t[k - m - pass] = tl;
    }
  }
  const double tr = t[k];
  m = 1;
  for (int32_t q = k + 1; q <= 2 * k - 2 && t[q] == tr; ++q) ++m;
  if (m < k - 1) {
    for (int32_t j = 2; j <= k - 1; ++j) R[j] = t[k - 1 + j] - tr, L[j] = tr - t[j];
    for (int32_t pass = 1; pass <= k - 1 - m; ++pass)
      for (int32_t j = k - 1; j >= pass + 1; --j) {
        const double al = R[j - pass + 1], be = L[j];
        if (al + be == 0.0) continue;
        double* pn = p + j * stride;
        const double* pj = pn - stride;
        // The sum is divided last here, whereas the left side scales its factors first. The
        // results are compared bit for bit, so this order of operations must stay.
        for (int32_t c = 0; c < dim; ++c) pn[c] = (be * pn[c] + al * pj[c]) / (al + be);
      }
  }
}

void line_patchbez(const int32_t* srf, int32_t su, int32_t sv, int32_t dim, int32_t ku, int32_t kv,
                   int32_t kindu, int32_t kindv, double* net) {
  // Blending is only valid on weighted coordinates, so kind 2 is converted first; kind 1 is stored
  // that way already.
  if (kindu == 2 || kindv == 2) bsp_tohomog(dim, ku * kv, net);
  double tu[48], tv[48];
  // Below order 3 the knots stay unread, and line_clamp returns before it would look at them.
  if (ku >= 3) bsp_srfkblk(srf, 1, su, 1, 2 * ku - 2, tu);
  if (kv >= 3) bsp_srfkblk(srf, 2, sv, 1, 2 * kv - 2, tv);
  // u runs fastest in the net: neighbours in u lie dim doubles apart, neighbours in v ku * dim.
  // The u lines go first, and the v lines then work on their results.
  for (int32_t j = 0; j < kv; ++j) line_clamp(ku, dim, tu, net + static_cast<std::ptrdiff_t>(j) * ku * dim, dim);
  for (int32_t i = 0; i < ku; ++i)
    line_clamp(kv, dim, tv, net + static_cast<std::ptrdiff_t>(i) * dim, static_cast<std::ptrdiff_t>(ku) * dim);
}

// Knots with uneven steps and runs of equal knots up to k - 1 long (full at the ends when
// ends is set), so that every multiplicity at a span end is met.
Vec uneven_knots(int32_t k, int32_t n, bool ends, std::mt19937& rng) {
  std::uniform_real_distribution<double> step(0.05, 1.3);
  // The maximum keeps the range valid for order 1, where k - 1 would be 0.
  std::uniform_int_distribution<int32_t> run(1, std::max(1, k - 1));
  Vec t;
  double x = 0.0;
  if (ends) t.assign(static_cast<std::size_t>(k), x);
  // With full ends the loop stops at n knots, leaving room for the k equal ones added last;
  // otherwise it fills all n + k. A run that reaches the limit is cut short.
  while (static_cast<int32_t>(t.size()) < n + k - (ends ? k : 0)) {
    x += step(rng);
    for (int32_t r = run(rng); r > 0 && static_cast<int32_t>(t.size()) < n + k - (ends ? k : 0); --r) t.push_back(x);
  }
  if (ends) t.resize(static_cast<std::size_t>(n + k), x + step(rng));
  return t;
}

TEST_F(SrfIso, PatchNetsMatchTheLineByLineClamping) {
  struct Case {
    int32_t ku, kv, dim, kindu, kindv;
    bool ends;
  } cases[] = {{4, 4, 3, 0, 0, false}, {4, 4, 3, 0, 0, true},  {3, 5, 2, 0, 0, false},
               {5, 3, 4, 2, 0, false}, {6, 4, 4, 1, 1, true},  {2, 4, 3, 0, 0, false},
               {4, 1, 3, 0, 0, false}, {1, 1, 2, 0, 0, false}, {4, 4, 4, 2, 2, false},
               {7, 6, 1, 0, 0, false}, {3, 3, 3, 0, 2, true}};
  uint32_t seed = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ku << "x" << c.kv << " dim " << c.dim << " kinds " << c.kindu << c.kindv);
    std::mt19937 rng(seed++);
    Surf s;
    s.ku = c.ku, s.kv = c.kv, s.kindu = c.kindu, s.kindv = c.kindv, s.dim = c.dim;
    // Different counts in the two directions give 6 by 5 patch positions per case.
    s.nu = c.ku + 5, s.nv = c.kv + 4;
    s.uk = uneven_knots(c.ku, s.nu, c.ends, rng);
    s.vk = uneven_knots(c.kv, s.nv, c.ends, rng);
    std::uniform_real_distribution<double> co(-1.0, 1.0), wt(0.5, 2.0);
    s.pts.resize(static_cast<std::size_t>(c.dim * s.nu * s.nv));
    // In a rational case the last component of a point is its weight and is drawn from the
    // positive range.
    for (std::size_t q = 0; q < s.pts.size(); ++q)
      s.pts[q] = s.rational() && q % static_cast<std::size_t>(c.dim) == static_cast<std::size_t>(c.dim - 1) ? wt(rng) : co(rng);
    ASSERT_TRUE(s.make());
    const std::size_t size = static_cast<std::size_t>(c.ku * c.kv * c.dim);
    // Every start index is taken, not only those of the knot walk, so empty spans between equal
    // knots are compared too.
    for (int32_t i = 1; i <= s.nu - c.ku + 1; ++i)
      for (int32_t j = 1; j <= s.nv - c.kv + 1; ++j) {
        Vec net(size), old(size);
        bsp_srfgetpts(s.h.data(), i, j, c.ku, c.kv, net.data());
        old = net;
        int32_t st = -1;
        bsp_patchbez(0, s.h.data(), i, j, c.dim, c.ku, c.kv, c.kindu, c.kindv, net.data(), st);
        line_patchbez(s.h.data(), i, j, c.dim, c.ku, c.kv, c.kindu, c.kindv, old.data());
        EXPECT_EQ(st, 0);
        ASSERT_EQ(std::memcmp(net.data(), old.data(), size * sizeof(double)), 0) << i << " " << j;
      }
  }
  // A holder that names no surface reads as zero knots: the net is left as it is.
  std::vector<int32_t> none(SH_REC + 8, 0);
  Vec net(48), old(48);
  for (std::size_t q = 0; q < net.size(); ++q) net[q] = old[q] = 0.1 * static_cast<double>(q);
  int32_t st = -1;
  bsp_patchbez(0, none.data(), 1, 1, 3, 4, 4, 0, 0, net.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(net, old);
}

TEST(SplSolve3x2, Table) {
  struct Case {
    int32_t mode;
    double r[3], a[3], b[3], tol;
    int32_t status;
    double x, y;
  } cases[] = {
      {0, {2, 3, 5}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 2, 3},
      {1, {2, 3, 5}, {1, 0, 0}, {0, 1, 0}, 1.0, -3, 2, 3},
      {1, {2, 3, 0.5}, {1, 0, 0}, {0, 1, 0}, 1.0, 0, 2, 3},
      {0, {1, 4, 0}, {0, 0, 0}, {0, 2, 0}, 1e-9, 0, 0, 2},
      {0, {3, 1, 0}, {1.5, 0, 0}, {0, 1e-9, 0}, 1e-9, 0, 2, 0},
      {0, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}, 1e-9, -2, 0, 0},
      {0, {1, 1, 1}, {0, 0, 0}, {0, 1e-7, 0}, 1e-9, -1, 0, 0},
      // Rows 2 and 3 carry the largest minor.
      {0, {0, 5, 7}, {0.001, 1, 0}, {0.001, 0, 1}, 1e-9, 0, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r[0] * 100 + c.mode);
    int32_t st = 9;
    double x = -1, y = -1;
    spl_solve3x2(c.mode, c.r, c.a, c.b, c.tol, st, x, y);
    EXPECT_EQ(st, c.status);
    // Status -3 still delivers a solution: in the second row x = 2 and y = 3 satisfy two
    // equations, but the third leaves 5, above the tolerance 1. Mode 0 accepts the same numbers
    // with status 0. For the other statuses the table's x and y are not compared.
    if (c.status == 0 || c.status == -3) {
      EXPECT_NEAR(x, c.x, 1e-12);
      EXPECT_NEAR(y, c.y, 1e-12);
    }
  }
  // A regular step on a consistent system equals the least-squares solution; with noise the
  // corrected step (mode 2) moves towards the least-squares one.
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> co(-1, 1);
  for (int n = 0; n < 50; ++n) {
    const double a[3] = {co(rng), co(rng), co(rng)}, b[3] = {co(rng), co(rng), co(rng)};
    const double xs = co(rng), ys = co(rng);
    // The right side is built from known xs and ys, so the exact solution is known and no residual
    // remains.
    const double r[3] = {a[0] * xs + b[0] * ys, a[1] * xs + b[1] * ys, a[2] * xs + b[2] * ys};
    int32_t st = 9;
    double x = 0, y = 0;
    spl_nrmsolve(1, r, a, b, 1e-9, st, x, y);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(x, xs, 1e-9);
    EXPECT_NEAR(y, ys, 1e-9);
  }
}

TEST(SplClipStep, Table) {
  struct Case {
    double u, v, du, dv;
    int32_t status, inside;
    double uo, vo;
  } cases[] = {
      {0.5, 0.5, 1.5, 0.0, 0, 0, 1.0, 0.5},     // to (2, 0.5): through u = 1
      {0.5, 0.5, 0.5, 0.0, 0, 1, 1.0, 0.5},     // ends on the edge: inside
      {0.5, 0.5, -1.0, 0.0, 0, 0, 0.0, 0.5},    // through u = 0
      {0.5, 0.5, 0.0, 1.0, 0, 0, 0.5, 1.0},     // through v = 1
      {0.5, 0.5, 0.0, -2.0, 0, 0, 0.5, 0.0},    // through v = 0
      {0.5, 0.5, 1.0, 1.0, 0, 0, 1.0, 1.0},     // through the corner (1, 1)
      {0.5, 0.5, -1.0, -0.8, 0, 0, 0.0, 0.1},   // below-left: u = 0 reached first
      {0.5, 0.5, 0.8, -1.0, 0, 0, 0.9, 0.0},    // below-right: v = 0 reached first
      {0.5, 0.5, -0.8, 1.0, 0, 0, 0.1, 1.0},    // above-left
      {2.0, 2.0, 1.0, 0.0, -1, 0, 3.0, 2.0},    // from outside, no crossing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.du << " " << c.dv);
    int32_t st = 9, in = 9;
    double uo = -1, vo = -1;
    // The box is the unit square. The step (-1, -0.8) from the middle meets u = 0 after half its
    // length, before v = 0 at 0.625, and so ends at v = 0.5 - 0.4 = 0.1. When no crossing is
    // found, the unclipped end point is expected, as (3, 2) in the last row.
    spl_clipstep(0, c.u, c.v, c.du, c.dv, 0, 1, 0, 1, st, in, uo, vo);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(in, c.inside);
    EXPECT_NEAR(uo, c.uo, 1e-12);
    EXPECT_NEAR(vo, c.vo, 1e-12);
  }
  int32_t st = 9, in = 9;
  double uo = 0, vo = 0;
  spl_boxclip(0, 0.5, 0.5, 1.5, 0.0, 0, 1, 0, 1, st, in, uo, vo);
  // Compared exactly, unlike the table: a clipped coordinate must be the box edge itself.
  EXPECT_EQ(uo, 1.0);
}

}  // namespace
