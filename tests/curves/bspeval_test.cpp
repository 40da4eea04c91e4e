// Spline curve evaluation: the cached evaluator, basis functions, span polynomials, the
// quotient rule, the evaluator through derivative curves and one-sided values at knots.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <random>
#include <vector>

#include "curves/spline.h"
#include "curves/splkern.h"
#include "curves/splutil.h"
#include "curves/splrec_support.h"
#include "model/geom.h"
#include "support/elstore_fixture.h"

namespace {

// The base fixture is set up first and bsp_cachestart runs after it, before the body of each test.
// Most tests then pass their own BSPCACHE; the one that reads the shared bspcache sets its words
// itself first.
class BspEval : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    bsp_cachestart();
  }
};

// All words start at 0, so the identity words BC_ID0 and BC_ID1 hold the same 0, 0 that the tests
// write when they want a curve read again. BC_USER gets 500, a non-zero mark that lets a test see
// whether an evaluation leaves the word alone.
BSPCACHE fresh_cache() {
  BSPCACHE c{};
  c.w[BC_USER] = 500;
  return c;
}

// outdim starts at -1 because 0 is a real answer, "no result"; a call that never wrote it would
// show as -1.
struct Eval {
  int32_t outdim = -1;
  std::vector<double> r;
};
// Rows come back packed at a stride of outdim, not of 530: with outdim 2, row 1 starts at r[2] and
// row 3 at r[6]. The 530 per row is only room. The cache is taken by reference, so consecutive
// calls with the same one continue from the span the last call left in it.
Eval evalpt(const std::vector<int32_t>& h, int32_t nrows, double u, BSPCACHE& c) {
  Eval e;
  e.r.assign(static_cast<std::size_t>(nrows) * 530, 0.0);
  bsp_evalpt(h.data(), nrows, u, e.outdim, e.r.data(), c);
  return e;
}

// Order 4 with four-fold knots at 0 and 1 makes a single Bezier span. The points are x, y pairs:
// (0,0), (1,2), (3,2), (4,0).
const std::vector<double> kBezT = {0, 0, 0, 0, 1, 1, 1, 1};
const std::vector<double> kBezP = {0, 0, 1, 2, 3, 2, 4, 0};

TEST_F(BspEval, CubicBezierKnownValues) {
  std::vector<int32_t> h = inline_curve(4, 0, 2, kBezT, kBezP);
  BSPCACHE c = fresh_cache();
  Eval e = evalpt(h, 3, 0.5, c);
  ASSERT_EQ(e.outdim, 2);
  // Point, first and second derivative at 0.5, two values each. The Bernstein weights are 1/8,
  // 3/8, 3/8, 1/8, so x = (0 + 3 + 9 + 4) / 8 = 2 and y = (6 + 6) / 8 = 1.5. The point differences
  // (1,2), (2,0), (1,-2) weighted 1/4, 1/2, 1/4 and multiplied by 3 give (4.5, 0). The second
  // differences (1,-2) and (-1,-2), halved, added and multiplied by 6, give (0, -12).
  const double want[6] = {2, 1.5, 4.5, 0, 0, -12};
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(e.r[q], want[q], 1e-14) << q;
  EXPECT_EQ(c.w[BC_CODE], 4) << "one span, valid for every u";
  EXPECT_EQ(c.w[BC_USER], 500) << "word 2 stays the caller's";
  // Extrapolation at u = 2 is the same cubic.
  e = evalpt(h, 2, 2.0, c);
  auto bez = [](double u, const double* p) {
    double a = 1 - u;
    return a * a * a * p[0] + 3 * a * a * u * p[1] + 3 * a * u * u * p[2] + u * u * u * p[3];
  };
  const double px[4] = {0, 1, 3, 4}, py[4] = {0, 2, 2, 0};
  EXPECT_NEAR(e.r[0], bez(2.0, px), 1e-12);
  EXPECT_NEAR(e.r[1], bez(2.0, py), 1e-12);
  // Rows beyond the degree are 0: row 4 is the constant third derivative.
  e = evalpt(h, 6, 0.3, c);
  // r[6] is the x value of the row with index 3: 6 * (4 - 9 + 3 - 0) = -12. Entries 8 to 11 are
  // the rows with index 4 and 5, and these have to be exactly 0, not merely small.
  EXPECT_NEAR(e.r[6], 6 * (px[3] - 3 * px[2] + 3 * px[1] - px[0]), 1e-12);
  for (int q = 8; q < 12; ++q) EXPECT_EQ(e.r[q], 0.0) << q;
}

TEST_F(BspEval, TinyComponentsBecomeZero) {
  // Both end points are equal, so the curve is constant and its value at 0 is the first point
  // without any rounding. The two components sit on either side of the cut: 1e-17 is flushed,
  // while 1e-16 stays because the comparison is a strict "less than".
  std::vector<int32_t> h = inline_curve(2, 0, 2, {0, 0, 1, 1}, {1e-17, 1e-16, 1e-17, 1e-16});
  BSPCACHE c = fresh_cache();
  Eval e = evalpt(h, 1, 0.0, c);
  EXPECT_EQ(e.r[0], 0.0);
  EXPECT_EQ(e.r[1], 1e-16);
  double raw[2];
  int32_t od = 0;
  // Starting from an empty cache makes bsp_eval read the curve itself instead of taking over the
  // span that bsp_evalpt left.
  c = fresh_cache();
  bsp_eval(h.data(), 1, 0.0, od, raw, c.w);
  EXPECT_EQ(raw[0], 1e-17) << "the evaluator proper does not zero";
}

TEST_F(BspEval, QuarterCircle) {
  const double w = std::sqrt(0.5);
  // Kind 2 stores plain coordinates with the weight last, so the middle point is (1, 1) with
  // weight w, not (w, w). At u = 0.5 the x value is (0.25 + 0.5 w) / (0.5 + 0.5 w) = 0.60355 /
  // 0.85355 = 0.70711, which is on the unit circle.
  std::vector<int32_t> h = inline_curve(3, 2, 3, {0, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 1, w, 0, 1, 1});
  BSPCACHE c = fresh_cache();
  for (int q = 0; q <= 100; ++q) {
    Eval e = evalpt(h, 2, q / 100.0, c);
    ASSERT_EQ(e.outdim, 2);
    EXPECT_NEAR(std::hypot(e.r[0], e.r[1]), 1.0, 1e-14) << q;
    // Row 0 is the point and row 1 the first derivative. Their dot product vanishes because the
    // distance from the origin is constant, which checks the derivative without fixing its length.
    EXPECT_NEAR(e.r[0] * e.r[2] + e.r[1] * e.r[3], 0.0, 1e-13) << "tangent perpendicular";
  }
}

// ---- against evaluations written here ------------------------------------------------

// Derivatives 0 .. nd of every basis function N_(i,k) at u, by the Cox-de Boor definition
// on half-open intervals and the derivative formula of B-splines (0 for empty spans).
std::vector<std::vector<double>> basis_ref(const std::vector<double>& t, int32_t k, double u,
                                           int32_t nd) {
  const int32_t m = static_cast<int32_t>(t.size());
  // D[d][q][i]: d-th derivative of N_(i,q), i 0-based.
  std::vector<std::vector<std::vector<double>>> D(
      static_cast<std::size_t>(nd + 1),
      std::vector<std::vector<double>>(static_cast<std::size_t>(k + 1),
                                       std::vector<double>(static_cast<std::size_t>(m), 0.0)));
  // Knots are indexed from 0 here, while the kernel calls in this file count spans and knot
  // intervals from 1.
  auto T = [&](int32_t i) { return t[static_cast<std::size_t>(i)]; };
  // Order 1 functions are 1 on their own half-open interval. At the last knot of a clamped curve
  // no interval contains u and every function is 0, so a caller has to keep u below the end of the
  // domain to get a usable reference.
  for (int32_t i = 0; i + 1 < m; ++i) D[0][1][i] = T(i) <= u && u < T(i + 1) ? 1.0 : 0.0;
  for (int32_t q = 2; q <= k; ++q)
    for (int32_t i = 0; i + q < m; ++i) {
      // a and b are the supports of the two lower-order functions that are blended. With repeated
      // knots a width can be 0, and leaving that term out is the usual 0/0 = 0 convention of the
      // definition.
      double a = T(i + q - 1) - T(i), b = T(i + q) - T(i + 1);
      for (int32_t d = 0; d <= nd; ++d) {
        double v = 0;
        if (d == 0) {
          if (a > 0) v += (u - T(i)) / a * D[0][q - 1][i];
          if (b > 0) v += (T(i + q) - u) / b * D[0][q - 1][i + 1];
        } else {
          // Derivative d at order q needs only derivative d - 1 at order q - 1, so raising q in
          // the outer loop has everything ready. On knots 0, 1, 2 with q = 2 both widths are 1,
          // which gives the slope 1 on the first interval and -1 on the second. Order 1 keeps its
          // zeros for d > 0, so derivatives beyond the degree come out as 0.
          if (a > 0) v += (q - 1) * D[d - 1][q - 1][i] / a;
          if (b > 0) v -= (q - 1) * D[d - 1][q - 1][i + 1] / b;
        }
        D[d][q][i] = v;
      }
    }
  std::vector<std::vector<double>> out;
  for (int32_t d = 0; d <= nd; ++d) out.push_back(D[d][k]);
  return out;
}

// Rows 0 .. nrows - 1 of the curve at u (rational ones divided out by the quotient rule
// up to order 3, 0 beyond). scale (when given) receives per row the size of the terms
// summed, the measure of the rounding a row can carry.
std::vector<double> curve_ref(const std::vector<double>& t, int32_t k, int32_t kind, int32_t dim,
                              const std::vector<double>& p, double u, int32_t nrows,
                              std::vector<double>* scale = nullptr) {
  const int32_t n = static_cast<int32_t>(p.size()) / dim;
  auto N = basis_ref(t, k, u, nrows - 1);
  std::vector<double> h(static_cast<std::size_t>(nrows * dim), 0.0);
  if (scale != nullptr) scale->assign(static_cast<std::size_t>(nrows), 1.0);
  for (int32_t d = 0; d < nrows; ++d) {
    double mag = 0;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t c = 0; c < dim; ++c) {
        double v = p[static_cast<std::size_t>(i * dim + c)];
        // Only kind 2 has to be multiplied by the weight; kind 1 is stored homogeneous already.
        // The test c + 1 < dim keeps the weight column itself from being squared.
        if (kind == 2 && c + 1 < dim) v *= p[static_cast<std::size_t>(i * dim + dim - 1)];
        const double term = N[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)] * v;
        h[static_cast<std::size_t>(d * dim + c)] += term;
        // The absolute values are summed, not the signed terms, since large terms that cancel
        // still leave their rounding in a small result. The floor of 1 below turns the later
        // comparison into an absolute one for small rows.
        mag += std::fabs(term);
      }
    if (scale != nullptr) (*scale)[static_cast<std::size_t>(d)] = std::max(1.0, mag);
  }
  if (kind == 0) return h;
  const int32_t od = dim - 1;
  std::vector<double> r(static_cast<std::size_t>(nrows * od), 0.0);
  auto W = [&](int32_t d) { return h[static_cast<std::size_t>(d * dim + od)]; };
  // The rows must be done in rising order, because row d subtracts products with the already
  // divided rows d - 1 down to 0. b runs through the binomial coefficients without a table: for d
  // = 3 it takes 3, 3 * 2 / 2 = 3 and 3 * 1 / 3 = 1. Rows after the third keep their initial 0.
  for (int32_t d = 0; d < nrows && d <= 3; ++d)
    for (int32_t c = 0; c < od; ++c) {
      double v = h[static_cast<std::size_t>(d * dim + c)];
      double b = 1;
      for (int32_t s = 1; s <= d; ++s) {
        b = b * (d - s + 1) / s;
        v -= b * W(s) * r[static_cast<std::size_t>((d - s) * od + c)];
      }
      r[static_cast<std::size_t>(d * od + c)] = v / W(0);
    }
  return r;
}

// dim counts the stored values per point, so it includes the weight when kind is not 0. t holds n
// + k knots and p holds n * dim values.
struct RandomCurve {
  int32_t k, kind, dim;
  std::vector<double> t, p;
};

// Shape 0 is clamped, shape 1 has all knots distinct, and shape 2 repeats some inner knots between
// distinct end knots. The number of points runs from k to k + 5. The knots are drawn before the
// points from the one generator, so adding or moving a draw changes every later curve of the test.
RandomCurve random_curve(std::mt19937& rng, int32_t k, int32_t kind, int32_t dim, int shape) {
  RandomCurve c{k, kind, dim, {}, {}};
  const int32_t n = k + static_cast<int32_t>(rng() % 6);
  double v = 0;
  for (int32_t q = 0; q < n + k; ++q) {
    const bool end = q < k || q >= n;
    bool step = true;
    // At the ends of a clamped vector the value moves only at q = n. The first k knots therefore
    // stay at 0 and the last k share one value greater than all inner ones.
    if (shape == 0 && end) step = q == n;           // clamped
    if (shape == 2 && !end) step = rng() % 3 != 0;  // repeated inner knots
    // Steps are whole quarters, which a double holds exactly, so the equality test on knots
    // further down is reliable.
    if (step) v += 0.25 * (1 + rng() % 4);
    c.t.push_back(v);
  }
  if (shape == 2)  // at most k - 1 repeats inside, so every span stays continuous enough
    for (int32_t q = k; q < n; ++q)
      if (c.t[static_cast<std::size_t>(q)] == c.t[static_cast<std::size_t>(q - k + 1)])
        c.t[static_cast<std::size_t>(q)] += 0.125;
  // Raising one knot by 0.125 can put it above its right neighbour, and this running maximum
  // restores the order. With k = 2 the inner knots 1, 1, 1 first become 1, 1.125, 1 and then 1,
  // 1.125, 1.125. The knot at index n lies at least 0.25 above the one before it, so the end of
  // the domain does not move.
  for (int32_t q = 1; q < n + k; ++q)
    c.t[static_cast<std::size_t>(q)] =
        std::max(c.t[static_cast<std::size_t>(q)], c.t[static_cast<std::size_t>(q - 1)]);
  // Weights between 0.5 and 2 keep the denominator of a rational curve away from 0 everywhere in
  // its domain, since it is a weighted mean of them.
  std::uniform_real_distribution<double> coord(-2.0, 2.0), weight(0.5, 2.0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t d = 0; d < dim; ++d)
      c.p.push_back(kind != 0 && d == dim - 1 ? weight(rng) : coord(rng));
  return c;
}

// Rows agree to rel relative to the size of the terms of each row (for rational rows,
// those of the homogeneous rows up to that order).
void expect_rows(const std::vector<double>& got, const std::vector<double>& want, int32_t nrows,
                 int32_t od, const std::vector<double>& sizes, double rel, const char* what) {
  for (int32_t d = 0; d < nrows; ++d) {
    // A divided row is built from all homogeneous rows up to its own order, so the tolerance takes
    // the largest size among rows 0 to d and also the largest expected value in the row.
    double scale = 1.0;
    for (int32_t e = 0; e <= d; ++e) scale = std::max(scale, sizes[static_cast<std::size_t>(e)]);
    for (int32_t c = 0; c < od; ++c)
      scale = std::max(scale, std::fabs(want[static_cast<std::size_t>(d * od + c)]));
    // The factor 1e-12 returns in the comparison, so the tolerance is rel times the scale: with
    // rel = 1e-6 and a scale of 3 it is 3e-6.
    scale *= rel / 1e-12;
    for (int32_t c = 0; c < od; ++c)
      EXPECT_NEAR(got[static_cast<std::size_t>(d * od + c)],
                  want[static_cast<std::size_t>(d * od + c)], 1e-12 * scale)
          << what << " row " << d << " coordinate " << c;
  }
}

TEST_F(BspEval, AgainstDefinitionOverRandomCurves) {
  std::mt19937 rng(1012);
  // One cache serves all trials, so moving from curve to curve is tested too. That works because
  // the identity words are cleared before each new curve.
  BSPCACHE c = fresh_cache();
  int trial = 0;
  for (int32_t k : {1, 2, 3, 4, 5, 6, 7, 8, 23}) {
    for (int32_t kind : {0, 1, 2}) {
      for (int32_t dim = 1; dim <= 4; ++dim) {
        // A rational curve needs at least one coordinate beside its weight.
        if (kind != 0 && dim < 2) continue;
        for (int shape = 0; shape < 3; ++shape) {
          ++trial;
          RandomCurve rc = random_curve(rng, k, kind, dim, shape);
          const int32_t n = static_cast<int32_t>(rc.p.size()) / dim;
          std::vector<int32_t> h = inline_curve(k, kind, dim, rc.t, rc.p);
          // One row more than the order, so that the first row past the degree is included.
          // Rational rows are capped at 100 doubles in total; order 23 in dimension 4 takes 24 * 4
          // = 96.
          const int32_t nrows = kind != 0 ? std::min(k + 1, 100 / dim) : k + 1;
          const int32_t od = kind != 0 ? dim - 1 : dim;
          // The domain runs from knot k - 1 to knot n, counted from 0. Both series of parameters
          // below can reach lo but stay under hi, where the half-open reference would be all 0.
          const double lo = rc.t[static_cast<std::size_t>(k - 1)],
                       hi = rc.t[static_cast<std::size_t>(n)];
          std::vector<double> us;
          for (int q = 0; q < 12; ++q) us.push_back(lo + (hi - lo) * q / 12.0);  // increasing
          for (int q = 0; q < 12; ++q) us.push_back(lo + (hi - lo) * (rng() % 997) / 997.0);
          SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k << " kind " << kind
                                            << " dim " << dim << " shape " << shape);
          c.w[BC_ID0] = c.w[BC_ID1] = 0;  // a new curve in the same holder form
          for (double u : us) {
            Eval e = evalpt(h, nrows, u, c);
            ASSERT_EQ(e.outdim, od) << u;
            std::vector<double> sizes;
            std::vector<double> want = curve_ref(rc.t, k, kind, dim, rc.p, u, nrows, &sizes);
            // The span polynomial in powers of u - tlo carries rounding that grows with
            // the order: at order 23 it keeps about 8 digits of the terms' size.
            const double rel = k <= 8 ? 1e-12 : 1e-6;
            // bsp_evalpt flushes components under 1e-16, so the reference is treated the same way
            // before the comparison.
            for (double& x : want)
              if (std::fabs(x) < 1e-16) x = 0.0;
            expect_rows(e.r, want, nrows, od, sizes, rel, "evalpt");
            // Polynomial rows end with the degree, rational ones with the third derivative; what
            // follows has to be an exact 0.
            for (int32_t d = (kind != 0 ? 4 : k); d < nrows; ++d)
              for (int32_t q = 0; q < od; ++q)
                EXPECT_EQ(e.r[static_cast<std::size_t>(d * od + q)], 0.0);
            if (k <= 24 && dim <= 4 && nrows <= 24) {
              // The derivative-curve evaluator agrees (rational rows up to order 3).
              std::vector<double> r2(static_cast<std::size_t>(nrows * dim + 8), 0.0);
              int32_t od2 = -1;
              // Mode 1 asks for divided coordinates, so the result has the same width as that of
              // bsp_evalpt. It reads the curve without a cache argument, which makes it a second
              // opinion on the cached polynomial.
              bsp_evalderv(0, h.data(), 1, nrows, u, od2, r2.data());
              ASSERT_EQ(od2, od);
              const int32_t rows = kind != 0 ? std::min(nrows, 4) : nrows;
              for (double& x : r2)
                if (std::fabs(x) < 1e-16) x = 0.0;
              expect_rows(r2, want, rows, od, sizes, 1e-12, "evalderv");
            }
          }
        }
      }
    }
  }
}

// bsp_evalpt against the evaluator proper with the flush of tiny components, on a copy of
// the same cache: the results, outdim and every cache word agree bit for bit, whether the
// span is cached or not, for the cubic's point and for the cases beside it.
TEST_F(BspEval, PointOnTheCachedSpanAsTheEvaluatorGivesIt) {
  std::mt19937 rng(4711);
  int trial = 0;
  for (int32_t k : {3, 4, 5})
    for (int32_t kind : {0, 2})
      for (int32_t dim = 1; dim <= 4; ++dim)
        for (int shape = 0; shape < 3; ++shape) {
          if (kind != 0 && dim < 2) continue;
          ++trial;
          RandomCurve rc = random_curve(rng, k, kind, dim, shape);
          const int32_t n = static_cast<int32_t>(rc.p.size()) / dim;
          // Point 0 gets a first component under the flush limit.
          if (shape == 2) rc.p[0] = 1e-17;  // a component to flush at the start
          std::vector<int32_t> h = inline_curve(k, kind, dim, rc.t, rc.p);
          const double lo = rc.t[static_cast<std::size_t>(k - 1)],
                       hi = rc.t[static_cast<std::size_t>(n)];
          // The start of the domain comes back after the non-finite values, which shows that both
          // sides also treat the cache alike following a parameter that has no span. The loops
          // below add each knot of the domain, a rising sweep that mostly stays in the cached
          // span, and random jumps.
          std::vector<double> us = {lo, hi, lo - 0.5, hi + 0.5, std::nan(""), INFINITY,
                                    -INFINITY, lo};
          for (int32_t q = k - 1; q <= n; ++q) us.push_back(rc.t[static_cast<std::size_t>(q)]);
          for (int q = 0; q < 40; ++q) us.push_back(lo + (hi - lo) * q / 40.0);
          for (int q = 0; q < 40; ++q) us.push_back(lo + (hi - lo) * (rng() % 997) / 997.0);
          BSPCACHE fast = fresh_cache(), slow = fresh_cache();
          for (std::size_t q = 0; q < us.size(); ++q) {
            // Every seventh parameter, from index 3 on, asks for two rows, so single points and
            // derivative requests alternate on the same cached span.
            const int32_t nrows = q % 7 == 3 ? 2 : 1;
            SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k << " kind "
                                              << kind << " dim " << dim << " u " << us[q]);
            // Two rows of at most four values fill the 8 entries. When fewer are produced the rest
            // keeps -5 on both sides, so a write past the result shows up in the comparison.
            double r1[8], r2[8];
            std::fill(r1, r1 + 8, -5.0);
            std::fill(r2, r2 + 8, -5.0);
            int32_t od1 = -1, od2 = -1;
            bsp_evalpt(h.data(), nrows, us[q], od1, r1, fast);
            bsp_eval(h.data(), nrows, us[q], od2, r2, slow.w);
            for (int32_t e = 0; e < od2 * nrows; ++e)
              if (std::fabs(r2[e]) < 1e-16) r2[e] = 0.0;
            ASSERT_EQ(od1, od2);
            // Comparing bytes is stricter than comparing values: it tells 0.0 from -0.0, and it
            // accepts equal NaN patterns, which == would reject. The cache is compared after each
            // call, so the first step at which the two drift apart is the one reported.
            EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0);
            EXPECT_EQ(std::memcmp(fast.w, slow.w, sizeof fast.w), 0);
          }
        }
}

// The evaluators through derivative curves as they were written on the record accessors
// (one resolution per access): the same span, knots and points, so the same bits.
void evbcjn_by_accessors(const int32_t* hold, int32_t side, int32_t mode, int32_t nrows,
                         int32_t s, bool at_u, double u, int32_t& outdim, double* result) {
  // Cleared before any check, so each early return reports "no result" and leaves the result array
  // as it was.
  outdim = 0;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  if (!(k >= 1 && n >= k && nrows >= 1 && (kind == 0 || dim >= 2))) return;
  int32_t span = s;
  double t = u;
  // With at_u the span is looked up from u and the side is ignored; otherwise s names the span and
  // the side decides which end is evaluated and from which polynomial.
  if (at_u) {
    if (!std::isfinite(u)) return;
    int32_t code = 0;
    double tlo = 0, thi = 0;
    crv_findspan(hold, u, span, tlo, thi, code);
    if (span < 1) return;
  } else {
    // There are n - k + 1 spans counted from 1, empty ones between repeated knots included.
    if (s < 1 || s > n - k + 1) return;
    // Span s lies between knots s + k - 1 and s + k, counted from 1. For order 4 and s = 1 these
    // are the fourth and fifth knot, 0 and 1 on the Bezier curve above.
    double ends[2] = {0, 0};
    crv_getknots(hold, 0, s + k - 1, 2, ends);
    int32_t other = 0, d = 0;
    double ta = 0, tb = 0;
    // Side 1 is the value from the left at the start of the span: it takes the previous span's
    // polynomial at that span's upper end. If there is none (other = 0), it uses the span's own
    // polynomial at its own start. Side 4 mirrors this with the next span.
    if (side == 1) {
      crv_knotprev(hold, s, other, d, ta, tb);
      span = other != 0 ? other : s;
      t = other != 0 ? tb : ends[0];
    } else if (side == 2) {
      t = ends[0];
    } else if (side == 3) {
      t = ends[1];
    } else if (side == 4) {
      crv_knotnext(hold, s, other, d, ta, tb);
      span = other != 0 ? other : s;
      t = other != 0 ? ta : ends[1];
    } else {
      return;
    }
  }
  // The sizes allow order 24 in four dimensions: 24 * 4 = 96 values, and 2 * 23 = 46 knots in the
  // 48 places.
  double knots[48] = {}, pts[96] = {}, work[96] = {}, rows[96] = {};
  bsp_spanknots(hold, span, k, knots);
  crv_getpts(hold, span, k, pts);
  // The points have to be homogeneous before the derivative curves are formed, because differences
  // of undivided coordinates are only linear in that form. Kinds 0 and 1 are stored ready for use.
  // bspevc overwrites pts, so it works on this local copy.
  if (kind == 2) bsp_tohomog(dim, k, pts);
  bspevc(nrows, k, dim, t, knots, pts, work, rows);
  bsp_dervout(mode, kind, dim, nrows, rows, outdim, result);
}

TEST_F(BspEval, DerivativeCurveEvaluatorsAsOnTheAccessors) {
  std::mt19937 rng(97);
  int trial = 0;
  for (int32_t k : {1, 2, 3, 4, 6})
    for (int32_t kind : {0, 1, 2})
      for (int32_t dim = 1; dim <= 4; ++dim)
        for (int shape = 0; shape < 3; ++shape) {
          if (kind != 0 && dim < 2) continue;
          ++trial;
          RandomCurve rc = random_curve(rng, k, kind, dim, shape);
          const int32_t n = static_cast<int32_t>(rc.p.size()) / dim;
          std::vector<int32_t> h = inline_curve(k, kind, dim, rc.t, rc.p);
          const double lo = rc.t[static_cast<std::size_t>(k - 1)],
                       hi = rc.t[static_cast<std::size_t>(n)];
          // Four rows on orders below 4 also compare the zero rows after the degree.
          for (int32_t nrows : {1, 2, 4})
            for (int32_t mode : {0, 1, 2}) {
              SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k << " kind "
                                                << kind << " dim " << dim << " nrows " << nrows
                                                << " mode " << mode);
              // Spans 0 and n - k + 2 lie one outside the valid range and sides 0 and 5 do not
              // exist, so refusals are compared as well: the width must agree and both arrays must
              // keep their -3 fill.
              for (int32_t s = 0; s <= n - k + 2; ++s)
                for (int32_t side = 0; side <= 5; ++side) {
                  double r1[128], r2[128];
                  std::fill(r1, r1 + 128, -3.0);
                  std::fill(r2, r2 + 128, -3.0);
                  int32_t od1 = -1, od2 = -1;
                  evbcjn(0, h.data(), side, mode, nrows, s, od1, r1);
                  evbcjn_by_accessors(h.data(), side, mode, nrows, s, false, 0.0, od2, r2);
                  ASSERT_EQ(od1, od2) << "span " << s << " side " << side;
                  EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0) << "span " << s << " side " << side;
                }
              // Both ends of the domain, points outside on either side, one inside and a NaN,
              // which the reference refuses with outdim 0.
              for (double u : {lo, hi, lo - 1.0, (lo + hi) / 3, hi + 2.0, std::nan("")}) {
                double r1[128], r2[128];
                std::fill(r1, r1 + 128, -3.0);
                std::fill(r2, r2 + 128, -3.0);
                int32_t od1 = -1, od2 = -1;
                bsp_evalderv(0, h.data(), mode, nrows, u, od1, r1);
                evbcjn_by_accessors(h.data(), 0, mode, nrows, 0, true, u, od2, r2);
                ASSERT_EQ(od1, od2) << "u " << u;
                EXPECT_EQ(std::memcmp(r1, r2, sizeof r1), 0) << "u " << u;
              }
            }
        }
}

TEST_F(BspEval, CacheIdentityAndStaleRecords) {
  std::vector<int32_t> a = inline_curve(4, 0, 2, kBezT, kBezP);
  // A straight line from (0, 0, 0) to (2, 4, 6), so the z value at 0.5 is 3. It differs from the
  // first curve in order and dimension, which makes a stale header visible.
  std::vector<int32_t> b = inline_curve(2, 0, 3, {0, 0, 1, 1}, {0, 0, 0, 2, 4, 6});
  BSPCACHE c = fresh_cache();
  Eval e = evalpt(a, 1, 0.5, c);
  EXPECT_NEAR(e.r[1], 1.5, 1e-14);
  // Another curve: the identity (1, 0) is the same for every inline record, so the caller
  // resets it; then the header is read again.
  c.w[BC_ID0] = c.w[BC_ID1] = 0;
  e = evalpt(b, 1, 0.5, c);
  EXPECT_EQ(e.outdim, 3);
  EXPECT_NEAR(e.r[2], 3.0, 1e-14);
  EXPECT_EQ(c.w[BC_DIM], 3);
  // A changed record without a reset keeps the old span polynomial while u stays in the
  // cached span (the callers' contract).
  std::vector<int32_t> s = inline_curve(2, 0, 1, {0, 0, 1, 2, 2}, {0, 1, 5});
  c.w[BC_ID0] = c.w[BC_ID1] = 0;
  e = evalpt(s, 1, 0.25, c);
  EXPECT_NEAR(e.r[0], 0.25, 1e-14);
  EXPECT_EQ(c.w[BC_CODE], 1);
  const double moved = 9;
  // Replaces the first point, 0, by 9 in the record behind the cache's back. The old polynomial
  // still gives 0.5 at u = 0.5.
  crv_putpts(s.data(), 1, 1, &moved);
  e = evalpt(s, 1, 0.5, c);
  EXPECT_NEAR(e.r[0], 0.5, 1e-14) << "the cached polynomial";
  // This span does not use the changed point: halfway between 1 and 5 is 3.
  e = evalpt(s, 1, 1.5, c);  // another span: read afresh
  EXPECT_NEAR(e.r[0], 3.0, 1e-14);
  // Clearing the identity makes the evaluator read the record again, and the new first point now
  // counts: (9 + 1) / 2 = 5.
  c.w[BC_ID0] = c.w[BC_ID1] = 0;
  e = evalpt(s, 1, 0.5, c);
  EXPECT_NEAR(e.r[0], 5.0, 1e-14);
  // Element-held curves are told apart by their references.
  std::vector<int32_t> h1 = element_holder(h), h2 = element_holder(h);
  int32_t st = 0;
  crv_newcurve(11, h1.data(), 4, 0, 2, 4, kBezT.data(), kBezP.data(), st);
  const double bt[4] = {0, 0, 1, 1}, bp[6] = {0, 0, 0, 2, 4, 6};
  crv_newcurve(11, h2.data(), 2, 0, 3, 2, bt, bp, st);
  // No identity is cleared between these two evaluations, unlike for the inline records above.
  e = evalpt(h1, 1, 0.5, c);
  EXPECT_EQ(e.outdim, 2);
  e = evalpt(h2, 1, 0.5, c);
  EXPECT_EQ(e.outdim, 3);
  EXPECT_NEAR(e.r[2], 3.0, 1e-14);
}

TEST_F(BspEval, SharedCacheStartValues) {
  // The 7 is planted so that the 0 found after blkall must have been written by it.
  bspcache.w[BC_ID0] = 7;
  blkall();
  EXPECT_EQ(bspcache.w[BC_ID0], 0);
  EXPECT_EQ(bspcache.w[BC_USER], 500);
}

TEST_F(BspEval, CacheTest) {
  // The span is 1 to 2 in each case. Code 1 checks only the upper limit (u < 2), code 2 only the
  // lower one (u >= 1), code 3 both, and code 4 accepts any u. Every other code, such as 0 or 7,
  // means the cached span cannot be used. The upper limit is exclusive and the lower inclusive, so
  // a knot belongs to the span that starts there.
  struct {
    double u;
    int32_t code, want;
  } cases[] = {{0.5, 1, 1}, {2.0, 1, 0}, {-9, 1, 1},  {1.0, 2, 1}, {0.99, 2, 0}, {9, 2, 1},
               {1.0, 3, 1}, {2.0, 3, 0}, {0.5, 3, 0}, {-5, 4, 1},  {1.5, 0, 0},  {1.5, 7, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(bsp_cachetest(c.u, 1.0, 2.0, c.code), c.want) << c.u << " " << c.code;
}

// ---- one-sided values and output modes -----------------------------------------------

TEST_F(BspEval, OneSidedValuesAtKnots) {
  // A cubic with a triple knot at 1 and a corner at its point 4 = (3, 0).
  std::vector<int32_t> h = inline_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                                        {0, 0, 1, 1, 2, 1, 3, 0, 4, 2, 5, 2, 6, 0});
  // Three rows of two values: r[0], r[1] is the point, r[2], r[3] the first derivative.
  auto side = [&](int32_t sd, int32_t s) {
    std::vector<double> r(6, 0.0);
    int32_t od = -1;
    evbcjn(0, h.data(), sd, 0, 3, s, od, r.data());
    EXPECT_EQ(od, 2);
    return r;
  };
  // The triple knot makes spans 2 and 3 empty, so from span 4 the left side has to reach back to
  // span 1. Its end derivative is 3 * ((3,0) - (2,1)) = (3, -3); the start derivative of span 4 is
  // 3 * ((4,2) - (3,0)) = (3, 6). Both sides share the point (3, 0).
  std::vector<double> left = side(1, 4), right = side(2, 4);
  EXPECT_NEAR(left[0], 3, 1e-14);
  EXPECT_NEAR(right[0], 3, 1e-14);
  EXPECT_NEAR(left[2], 3, 1e-13);
  EXPECT_NEAR(left[3], -3, 1e-13);
  EXPECT_NEAR(right[2], 3, 1e-13);
  EXPECT_NEAR(right[3], 6, 1e-13);
  // The last span's end, with no next span: side 4 falls back to side 3.
  EXPECT_EQ(side(4, 4), side(3, 4));
  EXPECT_NEAR(side(3, 4)[0], 6, 1e-14);
  // The first span's start, with no previous span: side 1 falls back to side 2.
  EXPECT_EQ(side(1, 1), side(2, 1));
  EXPECT_NEAR(side(1, 1)[1], 0, 1e-14);
  // At a simple knot of a C2 cubic both sides agree up to the second derivative.
  std::vector<int32_t> c2 =
      inline_curve(4, 0, 2, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 1, 3, 2, -1, 4, 2, 5, 0});
  // Span 2 starts at the simple knot 1. Side 1 evaluates the polynomial of span 1 there and side 2
  // that of span 2, so the agreement holds only up to rounding.
  std::vector<double> a(6), b(6);
  int32_t od = 0;
  evbcjn(0, c2.data(), 1, 0, 3, 2, od, a.data());
  evbcjn(0, c2.data(), 2, 0, 3, 2, od, b.data());
  for (int q = 0; q < 6; ++q) EXPECT_NEAR(a[q], b[q], 1e-12) << q;
  evbcjn(0, c2.data(), 5, 0, 3, 2, od, a.data());
  EXPECT_EQ(od, 0) << "no such side";
}

TEST_F(BspEval, OutputModes) {
  const double w = std::sqrt(0.5);
  std::vector<int32_t> poly = inline_curve(4, 0, 2, kBezT, kBezP);
  std::vector<int32_t> rat = inline_curve(3, 2, 3, {0, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 1, w, 0, 1, 1});
  // Mode 0 keeps the stored dimension, so the rational curve reports 3 with its weight. Mode 1
  // gives plain coordinates, 2 for both curves. Mode 2 gives homogeneous rows, for which the
  // polynomial curve gains a weight column.
  struct {
    const std::vector<int32_t>* h;
    int32_t mode, outdim;
  } cases[] = {{&poly, 0, 2}, {&poly, 1, 2}, {&poly, 2, 3},
               {&rat, 0, 3},  {&rat, 1, 2},  {&rat, 2, 3}};
  for (const auto& c : cases) {
    std::vector<double> r(12, -7.0);
    int32_t od = -1;
    bsp_evalderv(0, c.h->data(), c.mode, 2, 0.5, od, r.data());
    EXPECT_EQ(od, c.outdim) << c.mode;
    std::vector<double> s(12, -7.0);
    evbcjn(0, c.h->data(), 2, c.mode, 2, 1, od, s.data());
    EXPECT_EQ(od, c.outdim) << c.mode;
  }
  // Mode 1 on the rational curve lies on the circle; mode 2 gives homogeneous rows.
  std::vector<double> r(6);
  int32_t od = 0;
  bsp_evalderv(0, rat.data(), 1, 1, 0.3, od, r.data());
  EXPECT_NEAR(std::hypot(r[0], r[1]), 1.0, 1e-14);
  bsp_evalderv(0, poly.data(), 2, 2, 0.5, od, r.data());
  // Entries 2 and 5 are the added weight column of the point and of the first derivative: a
  // constant weight of 1 has the derivative 0.
  EXPECT_EQ(std::vector<double>({r[2], r[5]}), (std::vector<double>{1.0, 0.0})) << "weight 1, 0";
  // The skip flag returns at once.
  od = -1;
  bsp_evalderv(1, poly.data(), 0, 2, 0.5, od, r.data());
  EXPECT_EQ(od, 0);
}

using BspEvalDeath = BspEval;

TEST_F(BspEvalDeath, BeyondTheDerivativeWorkAreas) {
  // The pattern is anchored at both ends, so the child process may print this line and nothing
  // else. Three limits are passed one at a time below: 4 values per point, order 24 and 24 rows.
  // EXPECT_EXIT runs the call in a child, so od and r keep their values here.
  const char* line = "^evbcjn: requested computation exceeds static array allocation\\.\n$";
  std::vector<double> r(200);
  int32_t od = 0;
  std::vector<int32_t> d5 = inline_curve(2, 0, 5, {0, 0, 1, 1}, std::vector<double>(10, 1.0));
  EXPECT_EXIT(bsp_evalderv(0, d5.data(), 0, 1, 0.5, od, r.data()),
              ::testing::KilledBySignal(SIGABRT), line);
  std::vector<double> t25(50, 0.0);
  for (int q = 25; q < 50; ++q) t25[static_cast<std::size_t>(q)] = 1.0;
  std::vector<int32_t> k25 = inline_curve(25, 0, 1, t25, std::vector<double>(25, 1.0));
  EXPECT_EXIT(evbcjn(0, k25.data(), 2, 0, 1, 1, od, r.data()), ::testing::KilledBySignal(SIGABRT),
              line);
  std::vector<int32_t> ok = inline_curve(4, 0, 2, kBezT, kBezP);
  // The row count is limited by itself, even on an order 4 curve whose rows after the third
  // derivative would all be 0.
  EXPECT_EXIT(bsp_evalderv(0, ok.data(), 0, 25, 0.5, od, r.data()),
              ::testing::KilledBySignal(SIGABRT), line);
  // Just inside: 24 rows of order 24 in 4-D.
  std::vector<double> t24(48, 0.0);
  for (int q = 24; q < 48; ++q) t24[static_cast<std::size_t>(q)] = 1.0;
  std::vector<int32_t> k24 = inline_curve(24, 0, 4, t24, std::vector<double>(96, 1.0));
  bsp_evalderv(0, k24.data(), 0, 24, 0.5, od, r.data());
  EXPECT_EQ(od, 4);
  // All control points are 1 and the basis functions add up to 1, so the value is 1 whatever the
  // order.
  EXPECT_NEAR(r[0], 1.0, 1e-12);
}

TEST_F(BspEval, LimitsOfTheWorkAreas) {
  std::vector<double> sentinel(2000, -7.0);
  // Evaluates a one-span curve whose control values are all 1 and returns the width together with
  // the whole array, so that a refusal can be checked for stray writes. The 2000 entries cover the
  // largest request, 200 rows of 4.
  auto run = [&](int32_t k, int32_t kind, int32_t dim, int32_t nrows) {
    std::vector<double> t(static_cast<std::size_t>(2 * k), 0.0);
    for (int32_t q = k; q < 2 * k; ++q) t[static_cast<std::size_t>(q)] = 1.0;
    std::vector<double> p(static_cast<std::size_t>(k * dim), 1.0);
    std::vector<int32_t> hc = inline_curve(k, kind, dim, t, p);
    std::vector<double> r(sentinel);
    BSPCACHE c = fresh_cache();
    int32_t od = -1;
    bsp_evalpt(hc.data(), nrows, 0.5, od, r.data(), c);
    return std::pair{od, r};
  };
  EXPECT_EQ(run(23, 0, 22, 2).first, 22);  // k * dim = 506
  auto [od, r] = run(23, 0, 23, 2);        // 529 > 522
  EXPECT_EQ(od, 0);
  EXPECT_EQ(r, sentinel) << "the result is left alone";
  // Order 23 is the highest that bsp_evalpt takes, one less than the derivative-curve evaluators.
  // Going beyond it is answered with outdim 0, not with an abort.
  EXPECT_EQ(run(24, 0, 1, 2).first, 0);  // order 24
  EXPECT_EQ(run(4, 1, 4, 25).first, 3);  // 25 * 4 = 100 rational doubles
  EXPECT_EQ(run(4, 1, 4, 26).first, 0);
  EXPECT_EQ(run(4, 0, 4, 0).first, 0);    // no row
  EXPECT_EQ(run(4, 0, 4, 200).first, 4);  // polynomial rows have no limit
  // Fewer points than the order is no curve.
  std::vector<int32_t> few = inline_curve(4, 0, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1});
  BSPCACHE c = fresh_cache();
  std::vector<double> rr(sentinel);
  int32_t o = -1;
  bsp_evalpt(few.data(), 2, 0.5, o, rr.data(), c);
  EXPECT_EQ(o, 0);
  EXPECT_EQ(rr, sentinel);
  bsp_evalpt(few.data(), 2, std::nan(""), o, rr.data(), c);
  EXPECT_EQ(o, 0);
}

TEST_F(BspEval, ZeroWeightGivesNoResult) {
  // Weights 1 and -1 (stored homogeneous): the weight is 0 at u = 0.5.
  std::vector<int32_t> h = inline_curve(2, 1, 3, {0, 0, 1, 1}, {1, 0, 1, -1, 0, -1});
  BSPCACHE c = fresh_cache();
  std::vector<double> r(9, -7.0);
  int32_t od = -1;
  bsp_evalpt(h.data(), 3, 0.5, od, r.data(), c);
  EXPECT_EQ(od, 0);
  EXPECT_EQ(r, std::vector<double>(9, -7.0));
  // The evaluator through derivative curves meets the same zero divisor in mode 1 and has to
  // refuse in the same way, without touching the array.
  bsp_evalderv(0, h.data(), 1, 2, 0.5, od, r.data());
  EXPECT_EQ(od, 0);
  EXPECT_EQ(r, std::vector<double>(9, -7.0));
  // At 0.25 the weight is 0.75 - 0.25 = 0.5, so the division works. The refusal before belongs to
  // the parameter and does not stick to the cache.
  bsp_evalpt(h.data(), 1, 0.25, od, r.data(), c);
  EXPECT_EQ(od, 2) << "elsewhere the curve has points";
  // A non-finite weight as well.
  std::vector<int32_t> g = inline_curve(2, 1, 3, {0, 0, 1, 1}, {1, 0, INFINITY, 1, 1, 1});
  c = fresh_cache();
  bsp_evalpt(g.data(), 1, 0.0, od, r.data(), c);
  EXPECT_EQ(od, 0);
}

// ---- building blocks --------------------------------------------------------------------

TEST_F(BspEval, BasisFunctionProperties) {
  std::mt19937 rng(575);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t k = 1 + static_cast<int32_t>(rng() % 8), p = k - 1;
    std::vector<double> T;
    double v = 0;
    for (int32_t q = 0; q < 2 * k; ++q) {
      // The step at q = k is forced, so knots k and k + 1, counted from 1, differ and the interval
      // has a positive width. The others may repeat.
      if (rng() % 3 != 0 || q == k) v += 0.5 * (1 + rng() % 3);
      T.push_back(v);
    }
    const int32_t i = k;  // interval T_k .. T_(k+1), non-empty
    // u may equal the lower knot but stays below the upper one, as the half-open reference
    // requires.
    const double u = T[static_cast<std::size_t>(i - 1)] +
                     (T[static_cast<std::size_t>(i)] - T[static_cast<std::size_t>(i - 1)]) *
                         (rng() % 100) / 100.0;
    // The table is k by k, column after column, filled with -1 beforehand so that columns a mode
    // leaves out can be recognised.
    auto table = [&](int32_t mode) {
      std::vector<double> tb(static_cast<std::size_t>(k * k), -1.0), l(static_cast<std::size_t>(k)),
          r(static_cast<std::size_t>(k));
      int32_t st = -1;
      bsp_basisfn(T.data(), p, k, u, i, 0, mode, st, tb.data(), l.data(), r.data());
      EXPECT_EQ(st, 0);
      return tb;
    };
    auto col = [&](const std::vector<double>& tb, int32_t c) {
      return std::vector<double>(tb.begin() + (c - 1) * k, tb.begin() + c * k);
    };
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " k " << k);
    // Column k holds the function values and column k - j derivative j. Mode 1 gives true
    // derivatives, mode 0 the same divided by j!, and mode 11 is compared for its values alone.
    std::vector<double> m1 = table(1), m0 = table(0), m11 = table(11);
    double sum = 0;
    for (double x : col(m1, k)) sum += x;
    EXPECT_NEAR(sum, 1.0, 1e-13);
    // With 2k knots there are exactly k functions of order k, and since i = k the table's row r is
    // function r - 1 of the reference.
    auto ref = basis_ref(T, k, u, p);  // N_(j,k) for j = i - k .. i - 1 (0-based)
    double fact = 1;
    for (int32_t j = 0; j <= p; ++j) {
      if (j > 0) fact *= j;
      double s = 0;
      for (int32_t r = 1; r <= k; ++r) {
        const double x = m1[static_cast<std::size_t>((k - j - 1) * k + r - 1)];
        s += x;
        EXPECT_NEAR(x, ref[static_cast<std::size_t>(j)][static_cast<std::size_t>(i - k + r - 1)],
                    1e-10 * (1 + std::fabs(x)))
            << "derivative " << j << " row " << r;
        EXPECT_NEAR(m0[static_cast<std::size_t>((k - j - 1) * k + r - 1)], x / fact,
                    1e-12 * (1 + std::fabs(x)));
      }
      // The functions add up to the constant 1, so each derivative column adds up to 0.
      if (j > 0) {
        EXPECT_NEAR(s, 0.0, 1e-9) << "derivative column " << j;
      }
    }
    EXPECT_EQ(col(m11, k), col(m1, k));
    // The modes 2 to 10 must give the same table as mode 11, entry by entry.
    for (int32_t mode = 2; mode <= 10; ++mode) EXPECT_EQ(table(mode), m11) << mode;
    for (int32_t j = 1; j <= p + 2; ++j) {
      std::vector<double> mj = table(11 + j);
      // Mode 11 + j adds the first j derivatives, capped at the degree p. With k = 3, mode 12 has
      // the first derivative and leaves column 1 as in mode 11, while 13 and above fill
      // everything.
      const int32_t got = std::min(j, p);
      for (int32_t d = 1; d <= got; ++d) EXPECT_EQ(col(mj, k - d), col(m1, k - d)) << j << " " << d;
      if (got < p) {
        EXPECT_EQ(col(mj, k - got - 1), col(m11, k - got - 1)) << j;
      }
    }
  }
  // A degenerate interval gives zeros.
  const double T[6] = {0, 1, 1, 1, 1, 2};
  double tb[9], l[3], r[3];
  int32_t st = 0;
  bsp_basisfn(T, 2, 3, 1.0, 2, 0, 1, st, tb, l, r);
  for (int q = 0; q < 3; ++q) EXPECT_EQ(tb[6 + q], 0.0);
}

TEST_F(BspEval, SpanPolynomialModes) {
  // Bernstein polynomials of orders 2 to 4 as coefficient rows (column 1 the top power).
  for (int32_t k = 2; k <= 4; ++k) {
    std::vector<double> polys(static_cast<std::size_t>(k * k), 0.0);
    const int32_t p = k - 1;
    auto binom = [](int32_t n, int32_t r) {
      double b = 1;
      for (int32_t q = 1; q <= r; ++q) b = b * (n - r + q) / q;
      return b;
    };
    for (int32_t r = 0; r <= p; ++r)      // B_r = C(p, r) x^r (1 - x)^(p - r)
      for (int32_t e = r; e <= p; ++e) {  // coefficient of x^e
        // Expands (1 - x)^(p - r) by the binomial theorem. For k = 3, r = 1, e = 2 it gives 2 * 1
        // * (-1) = -2, the x^2 coefficient of 2x(1 - x). It is stored in column k - e, here the
        // first.
        double c = binom(p, r) * binom(p - r, e - r) * ((e - r) % 2 == 0 ? 1 : -1);
        polys[static_cast<std::size_t>((k - e - 1) * k + r)] = c;
      }
    std::vector<double> P;
    // Gives k points in the plane, stored as pairs.
    for (int32_t q = 0; q < 2 * k; ++q) P.push_back(q * q * 0.5 - q);
    const double x = 0.3;
    std::vector<double> bez(static_cast<std::size_t>(2 * k), 0.0);
    for (int32_t q = 0; q < k; ++q) bez[static_cast<std::size_t>(k + q)] = 1.0;
    std::vector<double> tb(static_cast<std::size_t>(k * k)), l(static_cast<std::size_t>(k)),
        rr(static_cast<std::size_t>(k));
    int32_t st = 0;
    bsp_basisfn(bez.data(), p, k, x, k, 0, 1, st, tb.data(), l.data(), rr.data());
    std::vector<double> m2(static_cast<std::size_t>(2 * (k + 2))), m0(m2), m1(m2),
        work(static_cast<std::size_t>(k * k));
    // Mode 2 takes the finished table of basis derivatives and needs no work array. Modes 0 and 1
    // start from the coefficient rows and must reach the same k + 2 rows, of which the last two
    // lie beyond the degree.
    bsp_ptderiv(2, k, 2, P.data(), x, k + 2, tb.data(), st, m2.data(), nullptr);
    bsp_ptderiv(0, k, 2, P.data(), x, k + 2, polys.data(), st, m0.data(), work.data());
    bsp_ptderiv(1, k, 2, P.data(), x, k + 2, polys.data(), st, m1.data(), work.data());
    for (std::size_t q = 0; q < m2.size(); ++q) {
      EXPECT_NEAR(m0[q], m2[q], 1e-12) << k << " " << q;
      EXPECT_NEAR(m1[q], m2[q], 1e-12) << k << " " << q;
    }
  }
  // Mode 3 for orders 1 to 6 against the polynomial itself.
  for (int32_t k = 1; k <= 6; ++k) {
    std::vector<double> c;
    // Mode 3 takes one polynomial with the constant term first, the reverse of the coefficient
    // rows above. Order 3 has 1.5, 0.75, 0, so its first derivative is 0.75 and its second 0.
    for (int32_t j = 0; j < k; ++j) c.push_back(1.5 - 0.75 * j);
    const double x = -0.7;
    // Filled with 9, so the two rows after the degree must be written as 0 to pass.
    std::vector<double> out(static_cast<std::size_t>(k + 2), 9.0);
    int32_t st = 0;
    bsp_ptderiv(3, k, 1, c.data(), x, k + 2, nullptr, st, out.data(), nullptr);
    for (int32_t d = 0; d < k + 2; ++d) {
      double want = 0;
      for (int32_t j = d; j < k; ++j) {
        double f = 1;
        for (int32_t q = 0; q < d; ++q) f *= j - q;
        want += c[static_cast<std::size_t>(j)] * f * std::pow(x, j - d);
      }
      EXPECT_NEAR(out[static_cast<std::size_t>(d)], want, 1e-12) << k << " " << d;
    }
  }
}

TEST_F(BspEval, RationalPartialsOfASurface) {
  // S0 = u / ((1 + u^2)(1 + v^2)) and S1 = v / (1 + v^2), homogeneous over w = a(u) b(v).
  const double u = 0.4, v = -0.8;
  // Each array holds derivatives 0 to 3 of one factor: au and bv of the weight's factors 1 + u^2
  // and 1 + v^2, xu and vv of u and v themselves.
  const double au[4] = {1 + u * u, 2 * u, 2, 0}, bv[4] = {1 + v * v, 2 * v, 2, 0};
  const double xu[4] = {u, 1, 0, 0}, vv[4] = {v, 1, 0, 0};
  const int32_t nu = 4, nv = 4, dim = 3;
  std::vector<double> H(static_cast<std::size_t>(nu * nv * dim)),
      R(static_cast<std::size_t>(nu * nv * 2), 9.0);
  for (int32_t i = 0; i < nu; ++i)
    for (int32_t j = 0; j < nv; ++j) {
      // Derivative i in u and j in v is at (i + j * nu) * dim, with u running fastest. The first
      // numerator, S0 * w, is just u, so it has no derivative in v; the second is v * (1 + u^2).
      double* h = &H[static_cast<std::size_t>((i + j * nu) * dim)];
      h[0] = xu[i] * (j == 0 ? 1.0 : 0.0);
      h[1] = au[i] * vv[j];
      h[2] = au[i] * bv[j];
    }
  bsp_ratderiv(dim, 2, 0, 1, H.data(), 0, R.data(), nu, nv);
  auto f = [](int32_t d, double x) {  // derivatives of x / (1 + x^2)
    const double q = 1 + x * x;
    switch (d) {
      case 0:
        return x / q;
      case 1:
        return (1 - x * x) / (q * q);
      case 2:
        return 2 * x * (x * x - 3) / (q * q * q);
      default:
        return -6 * (x * x * x * x - 6 * x * x + 1) / (q * q * q * q);
    }
  };
  auto g = [](int32_t d, double x) {  // derivatives of 1 / (1 + x^2)
    const double q = 1 + x * x;
    switch (d) {
      case 0:
        return 1 / q;
      case 1:
        return -2 * x / (q * q);
      case 2:
        return (6 * x * x - 2) / (q * q * q);
      default:
        return -24 * x * (x * x - 1) / (q * q * q * q);
    }
  };
  for (int32_t i = 0; i < nu; ++i)
    for (int32_t j = 0; j < nv; ++j) {
      // S0 separates into f(u) * g(v), so a mixed partial is a product of two one-variable
      // derivatives.
      EXPECT_NEAR(R[static_cast<std::size_t>((i + j * nu) * 2)], f(i, u) * g(j, v), 1e-12)
          << i << " " << j;
      // S1 does not depend on u although its numerator and the weight both do. The quotient rule
      // must cancel those terms, leaving 0 for every i > 0.
      EXPECT_NEAR(R[static_cast<std::size_t>((i + j * nu) * 2 + 1)], i == 0 ? f(j, v) : 0.0, 1e-12)
          << i << " " << j;
    }
}

TEST_F(BspEval, DerivativeCurvesOfASpan) {
  // A cubic span: nd 4 gives the constant third derivative, a linear span a zero third row.
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  std::vector<double> pts = {0, 1, 3, 4}, work(4), table(5, 9.0);
  bspevc(4, 4, 1, 0.5, knots, pts.data(), work.data(), table.data());
  EXPECT_NEAR(table[0], 2.0, 1e-14);
  EXPECT_NEAR(table[3], 6 * (4 - 3 * 3 + 3 * 1 - 0), 1e-12);
  // A caller that still needs the control points has to keep a copy.
  EXPECT_NE(pts[0], 0.0) << "the span points are overwritten";
  const double lk[2] = {0, 1};
  std::vector<double> lp = {1, 3}, lt(3, 9.0);
  bspevc(3, 2, 1, 0.25, lk, lp.data(), work.data(), lt.data());
  // The line runs from 1 to 3, so at 0.25 the value is 1.5 and the slope 2. The last entry held 9
  // before, so the 0 has been written.
  EXPECT_EQ(std::vector<double>(lt.begin(), lt.end()), (std::vector<double>{1.5, 2.0, 0.0}));
  // Weights all 1: the homogeneous derivatives come back unchanged.
  std::vector<double> rows = {1, 2, 1, 3, 4, 0, 5, 6, 0};
  const std::vector<double> before(rows);
  // The third value of each row is the weight: 1 for the point and 0 for the derivatives, so every
  // correction term of the quotient rule drops out and the division is by 1.
  bsp_ratdervs(2, 3, rows.data());
  EXPECT_EQ(rows, before);
  double a[6] = {1, 2, 3, 4, 5, 6}, b[6];
  bsp_transp(2, 3, a, b);  // 2 x 3 column after column -> 3 x 2
  EXPECT_EQ(std::vector<double>(b, b + 6), (std::vector<double>{1, 3, 5, 2, 4, 6}));
  bsp_copyd(6, a, b);
  EXPECT_EQ(std::vector<double>(b, b + 6), std::vector<double>(a, a + 6));
  double hp[3] = {2, 4, 2};
  bsp_tohomog(3, 1, hp);
  EXPECT_EQ(std::vector<double>(hp, hp + 3), (std::vector<double>{4, 8, 2}));
  bsp_fromhomog(3, 1, hp);
  EXPECT_EQ(std::vector<double>(hp, hp + 3), (std::vector<double>{2, 4, 2}));
}

TEST_F(BspEval, KernelHelpers) {
  EXPECT_EQ(spl_releq(1.0, 1.0), 1);
  EXPECT_EQ(spl_releq(1.0, 1.0 + 1e-10), 1);
  // The tolerance is relative and lies between 1e-10 and 1e-8. Being relative, it gives no slack
  // next to 0, so 0 and 1e-300 count as different.
  EXPECT_EQ(spl_releq(1.0, 1.0 + 1e-8), 0);
  EXPECT_EQ(spl_releq(0.0, 1e-300), 0);
  double w[4] = {7, 7, 7, 7};
  const double p[2] = {1, 2}, kn[2] = {0, 1};
  spl_evdcrv(0, 2, 0.5, kn, p, w);
  EXPECT_EQ(w[0], 7.0) << "order 0 leaves the work array";
  spl_evdcrv(1, 2, 0.5, kn, p, w);
  EXPECT_EQ(std::vector<double>(w, w + 2), (std::vector<double>{1, 2}));
  double q[3] = {0, 1, 4};
  const double k3[4] = {0, 0, 1, 1};
  spl_dcrvpts(1, 3, 1, k3, q);  // quadratic Bezier: derivative points 2 (P2 - P1)
  EXPECT_EQ(std::vector<double>(q, q + 2), (std::vector<double>{2, 6}));
}

// de Boor's triangle as the general loop runs it, on 1-based knots.
void deboor_general(int32_t k, int32_t dim, double u, const double* t, double* p) {
  // Level r leaves k - r + 1 points, and after level k the result is in the first dim values.
  // Working in place is fine because j rises: point j is overwritten after it was read, and point
  // j + 1 still holds the previous level.
  for (int32_t r = 2; r <= k; ++r)
    for (int32_t j = 1; j <= k - r + 1; ++j) {
      // For k = 4 the knots used run from t[0] to t[5], the 2(k - 1) around the span.
      const double left = t[r + j - 3], right = t[k + j - 2], den = right - left;
      // On a zero-width interval the point is left as it is, which avoids 0/0 at repeated knots. A
      // special case for some order has to do the same to match.
      if (den == 0.0) continue;
      double* pj = p + (j - 1) * dim;
      const double* pn = p + j * dim;
      // The order of the operations matters: the test compares bits, so an algebraically equal
      // form that rounds differently would fail.
      for (int32_t c = 0; c < dim; ++c) pj[c] = ((u - left) * pn[c] + (right - u) * pj[c]) / den;
    }
}

TEST_F(BspEval, DeBoorOnEveryOrderAndDimensionAsTheGeneralLoop) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> c(-5.0, 5.0);
  for (int32_t k = 1; k <= 6; ++k)
    for (int32_t dim = 1; dim <= 5; ++dim)
      for (int rep = 0; rep < 30; ++rep) {
        std::vector<double> t(static_cast<std::size_t>(2 * k)), p(static_cast<std::size_t>(k * dim));
        double v = 0.0;
        for (double& x : t) {
          v += rep % 3 == 0 && rng() % 3 == 0 ? 0.0 : 0.25 + (rng() % 7) * 0.5;  // repeated knots
          x = v;
        }
        for (double& x : p) x = c(rng);
        // Indices k - 2 and k - 1 are the lower and upper end of the span, and for k = 1 the first
        // is held at 0. The other parameters spread from 0 to just under the last knot, so many of
        // them extrapolate.
        const double u = rep % 5 == 0   ? t[static_cast<std::size_t>(std::max(k - 2, 0))]
                         : rep % 5 == 1 ? t[static_cast<std::size_t>(k - 1)]
                                        : v * (rng() % 1000) / 1000.0;
        std::vector<double> a = p, b = p;
        bsp_deboor(k, dim, u, t.data(), a.data());
        deboor_general(k, dim, u, t.data(), b.data());
        // The whole array is compared, so the intermediate points left behind in the triangle have
        // to agree as well as the result.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0)
            << "k " << k << " dim " << dim << " rep " << rep;
      }
}

TEST_F(BspEval, ElementStoreCurveEnds) {
  for (int32_t type : {11000, 15100}) {
    ELEM_REF e = tm_newelem(h, type, 0, 0);
    // The holder starts with the element's reference in its first two words; the other ten begin
    // at 0.
    std::vector<int32_t> hold = {e.hdl, e.off, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t st = -7;
    crv_newcurve(11, hold.data(), 4, 0, 2, 4, kBezT.data(), kBezP.data(), st);
    ASSERT_EQ(st, 0);
    double sp[3], ep[3], stan[3], etan[3];
    // The tangents are unnormalised first derivatives: 3 * ((1,2) - (0,0)) = (3, 6) at the start
    // and 3 * ((4,0) - (3,2)) = (3, -6) at the end.
    el_geom(e, sp, ep, stan, etan, st);
    ASSERT_EQ(st, 0) << type;
    EXPECT_NEAR(sp[0], 0, 1e-14);
    EXPECT_NEAR(ep[0], 4, 1e-14);
    EXPECT_NEAR(stan[0], 3, 1e-13);
    EXPECT_NEAR(stan[1], 6, 1e-13);
    EXPECT_NEAR(etan[1], -6, 1e-13);
  }
}

}  // namespace
