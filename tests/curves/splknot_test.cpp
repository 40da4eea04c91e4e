// Knot insertion, clamping of span windows, the one-span curve and the appended span, and
// knot removal: the curve keeps its shape, the record its structure.
#include "curves/splknot.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "curves/spline.h"
#include "curves/splgrow.h"
#include "curves/splutil.h"
#include "curves/splrec_support.h"
#include "curves/splspan.h"
#include "support/elstore_fixture.h"

namespace {

// Each test starts from the element store set up by the base fixture, which has to run first, and
// then from a newly started span cache.
class SplKnot : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    bsp_cachestart();
  }
};

// The curve of a holder, read back through the accessors.
struct Curve {
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  // t holds n + k knots and p holds n * dim values, point after point. Both are 0-based, while
  // spans, knots and points of a record are numbered from 1, so knot i of the record is t[i - 1].
  std::vector<double> t, p;
};
// The header is read first because n, k and dim size the two arrays. The accessors fill them
// completely, so a later comparison sees the whole knot vector and not just the knots around an
// edit.
Curve read_curve(const int32_t* hold) {
  Curve c;
  crv_gethdr(hold, c.k, c.kind, c.dim, c.n);
  c.t.assign(static_cast<std::size_t>(c.n + c.k), 0.0);
  c.p.assign(static_cast<std::size_t>(c.n * c.dim), 0.0);
  crv_getknots(hold, 0, 1, c.n + c.k, c.t.data());
  crv_getpts(hold, 1, c.n, c.p.data());
  return c;
}

// An inline curve over all n + k knots with room for extra more points.
std::vector<int32_t> make_curve(int32_t k, int32_t kind, int32_t dim, const std::vector<double>& t,
                                const std::vector<double>& p, int32_t extra = 4) {
  // The point count follows from the data, so p must hold a multiple of dim values and t must hold
  // n + k knots. Nothing here checks the length of t.
  const int32_t n = static_cast<int32_t>(p.size()) / dim;
  std::vector<int32_t> hold = inline_holder(rec_len(k, std::max(n, 1) + extra, dim) + 16);
  // The status starts at a value the tests never expect, so a call that fails to set it shows up
  // as a failure. The other tests use -7 in the same way.
  int32_t st = -7;
  crv_newcurve(13, hold.data(), k, kind, dim, n, t.data(), p.data(), st);
  EXPECT_EQ(st, 0);
  return hold;
}

// de Boor at u in the span whose left knot is knot l (0-based, knot l <= u <= knot l + 1)
// over the k points from P_(l-k+1) (0-based, point i on knots i .. i + k), on dim values
// per point. Knot i is T[i - toff]; the points start at P_(l-k+1).
std::vector<double> deboor(const double* Tk, const double* P, int32_t k, int32_t dim, int32_t l,
                           double u, int32_t toff = 0) {
  // toff allows a window that leaves out knot 0. The recursion reads knots l - k + 2 to l + k - 1
  // only, which makes 2k - 2 knots.
  auto T = [Tk, toff](int32_t i) { return Tk[i - toff]; };
  std::vector<double> d(P, P + k * dim);
  // j runs downwards because d is overwritten in place: point j of level r needs point j - 1 of
  // level r - 1, which must still be there.
  for (int32_t r = 1; r < k; ++r)
    for (int32_t j = k - 1; j >= r; --j) {
      const int32_t i = l - k + 1 + j;
      // Here i <= l and i + k - r >= l + 1, so the divisor is at least the length of the span. It
      // is nonzero whenever the span is not empty; an empty span must not be passed in.
      const double a = (u - T(i)) / (T(i + k - r) - T(i));
      for (int32_t c = 0; c < dim; ++c)
        d[static_cast<std::size_t>(j * dim + c)] =
            (1 - a) * d[static_cast<std::size_t>((j - 1) * dim + c)] +
            a * d[static_cast<std::size_t>(j * dim + c)];
    }
  // After the last level the curve point stands in the last of the k points, so the final dim
  // values are the result.
  return std::vector<double>(d.end() - dim, d.end());
}

// The curve point at u (divided out when rational) by de Boor over the whole curve.
std::vector<double> point_of(const Curve& c, double u) {
  std::vector<double> w = c.p;
  if (c.kind == 2)
    for (int32_t i = 0; i < c.n; ++i)
      for (int32_t q = 0; q + 1 < c.dim; ++q)
        w[static_cast<std::size_t>(i * c.dim + q)] *=
            w[static_cast<std::size_t>(i * c.dim + c.dim - 1)];
  // The search passes repeated knots and stops at n - 1 at the latest, so a u at the end of the
  // range is evaluated in the last span instead of running past the points. A u before the range
  // stays in the first span.
  int32_t l = c.k - 1;  // 0-based left knot of the span holding u
  while (l + 1 < c.n && c.t[static_cast<std::size_t>(l + 1)] <= u) ++l;
  std::vector<double> h = deboor(c.t.data(), w.data() + (l - c.k + 1) * c.dim, c.k, c.dim, l, u);
  if (c.kind == 0) return h;
  std::vector<double> r(h.begin(), h.end() - 1);
  for (double& x : r) x /= h.back();
  return r;
}

struct Eval {
  int32_t outdim = -1;
  std::vector<double> r;
};
// Each call has a zeroed cache of its own, so a value computed after an edit cannot come from span
// data kept before it. An outdim still at -1 gives an empty result, not a huge resize.
Eval evalpt(const int32_t* hold, double u) {
  BSPCACHE cache{};
  cache.w[BC_USER] = 500;
  Eval e;
  e.r.assign(600, 0.0);
  bsp_evalpt(hold, 1, u, e.outdim, e.r.data(), cache);
  e.r.resize(static_cast<std::size_t>(std::max(e.outdim, 0)));
  return e;
}

// A random curve: clamped or open knots with some repeats, weights in 0.5 .. 2.
Curve random_curve(std::mt19937& rng, int32_t k, int32_t kind, int32_t dim) {
  Curve c;
  c.k = k;
  c.kind = kind;
  c.dim = dim;
  c.n = k + static_cast<int32_t>(rng() % 6);
  const bool clamped = rng() % 2 == 0;
  double v = 0;
  for (int32_t q = 0; q < c.n + c.k; ++q) {
    const bool end = q < k || q >= c.n;
    // With clamped ends the first k knots stay equal and so do the last k, but knot n (0-based)
    // must still step up. That keeps the last span non-empty even when n equals k.
    bool step = !(clamped && end) || q == c.n;
    // A repeat is allowed only if knot q - 1 is greater than knot q - k + 1, so that the run
    // ending at q has at most k - 1 members. For k = 2 both indexes are the same and no repeat
    // arises. Starting at k + 1 leaves the first span non-empty.
    if (!end && k >= 2 && rng() % 4 == 0 && q >= k + 1 &&
        c.t[static_cast<std::size_t>(q - 1)] > c.t[static_cast<std::size_t>(q - k + 1)])
      step = false;  // a repeat inside, multiplicity at most k - 1
    if (q == 0) step = false;
    if (step) v += 0.25 * (1 + rng() % 4);
    c.t.push_back(v);
  }
  std::uniform_real_distribution<double> coord(-2.0, 2.0), weight(0.5, 2.0);
  for (int32_t i = 0; i < c.n; ++i)
    for (int32_t d = 0; d < dim; ++d)
      c.p.push_back(kind != 0 && d == dim - 1 ? weight(rng) : coord(rng));
  return c;
}

// The ASSERT leaves only this helper when the sizes differ; the calling test goes on. A NaN in
// either vector fails the comparison, which the NaN-filled windows below rely on.
void expect_near_all(const std::vector<double>& a, const std::vector<double>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t q = 0; q < a.size(); ++q) EXPECT_NEAR(a[q], b[q], tol) << "at " << q;
}

// Compares 200 evaluated points before and after one random insertion, then checks that the knots
// differ by the new one alone. Both storage forms take turns: inline holders with spare room, and
// element holders that have to grow.
TEST_F(SplKnot, InsertionKeepsTheShape) {
  std::mt19937 rng(53);
  for (int32_t k = 2; k <= 6; ++k)
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (int rep = 0; rep < 8; ++rep) {
        const int32_t dim = (kind == 0 ? 2 : 3) + static_cast<int32_t>(rng() % 2);
        Curve c = random_curve(rng, k, kind, dim);
        std::vector<int32_t> hold;
        if (rep % 2 == 0) {
          hold = make_curve(k, kind, dim, c.t, c.p);
        } else {  // element-held, grown by the insertion
          hold = element_holder(h);
          int32_t st = -7;
          crv_newcurve(11, hold.data(), k, kind, dim, c.n, c.t.data(), c.p.data(), st);
          ASSERT_EQ(st, 0);
        }
        // A random non-empty span and a parameter inside it.
        std::vector<int32_t> spans;
        // Span s runs from t[s + k - 2] to t[s + k - 1]. With k = 4, span 1 is t[3] to t[4]. Empty
        // spans are left out because no parameter lies strictly inside them.
        for (int32_t s = 1; s <= c.n - k + 1; ++s)
          if (c.t[static_cast<std::size_t>(s + k - 2)] < c.t[static_cast<std::size_t>(s + k - 1)])
            spans.push_back(s);
        const int32_t s = spans[rng() % spans.size()];
        const double lo = c.t[static_cast<std::size_t>(s + k - 2)];
        const double hi = c.t[static_cast<std::size_t>(s + k - 1)];
        // The fraction stays within 0.05 to 0.95, well away from both knots, so no snapping takes
        // place and u must come back bit for bit.
        double u = lo + (hi - lo) * std::uniform_real_distribution<double>(0.05, 0.95)(rng);
        const double u0 = u;
        const double a = c.t[static_cast<std::size_t>(k - 1)],
                     b = c.t[static_cast<std::size_t>(c.n)];
        std::vector<Eval> before;
        for (int q = 0; q < 200; ++q)
          before.push_back(evalpt(hold.data(), a + (b - a) * q / 199.0));
        int32_t news = 0, st = -7;
        bsp_insknot(hold.data(), s, u, news, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(u, u0);
        // The old span is split in two, and the returned number is that of its right half, which
        // begins at the new knot.
        EXPECT_EQ(news, s + 1);
        Curve after = read_curve(hold.data());
        ASSERT_EQ(after.n, c.n + 1);
        EXPECT_EQ(after.t[static_cast<std::size_t>(s + k - 1)], u);  // knot s + k
        // Knots before the new one keep their place and those from it on move up by one, with
        // their values untouched.
        for (int32_t q = 0; q < c.n + k; ++q)
          EXPECT_EQ(after.t[static_cast<std::size_t>(q < s + k - 1 ? q : q + 1)],
                    c.t[static_cast<std::size_t>(q)]);
        for (int q = 0; q < 200; ++q) {
          Eval e = evalpt(hold.data(), a + (b - a) * q / 199.0);
          ASSERT_EQ(e.outdim, before[static_cast<std::size_t>(q)].outdim);
          expect_near_all(e.r, before[static_cast<std::size_t>(q)].r, 1e-12);
        }
        if (kind != 0) {  // weights blended, not copied: the inserted weights are new values
          bool blended = false;
          // The insertion replaces the k - 1 points with 0-based index s to s + k - 2. Comparing
          // their last coordinates with the old values at the same places shows whether new
          // weights were formed.
          for (int32_t i = s; i < s + k - 1; ++i)
            blended |= after.p[static_cast<std::size_t>(i * dim + dim - 1)] !=
                       c.p[static_cast<std::size_t>(i * dim + dim - 1)];
          EXPECT_TRUE(blended);
        }
      }
}

// One insertion as it was written on the record accessors, each resolving the record.
void insknot_by_accessors(int32_t* hold, int32_t s, double& u, int32_t& news, int32_t& status) {
  news = s;
  SPLREC r;
  if (!crv_resolve(hold, r) || r.k > BSP_MAXORDER || r.k * r.dim > BSP_MAXSPAN || r.n < r.k ||
      s < 1 || s > r.n - r.k + 1) {
    status = 11;
    return;
  }
  const int32_t k = r.k, kind = r.kind, dim = r.dim;
  std::vector<double> W(static_cast<std::size_t>(2 * k)), P(static_cast<std::size_t>(k * dim));
  crv_getknots(hold, 0, s, 2 * k, W.data());
  crv_getpts(hold, s, k, P.data());
  // W starts at knot s, so the span's ends are W[k - 1] and W[k], the knots s + k - 1 and s + k of
  // the record.
  const double lo = W[static_cast<std::size_t>(k - 1)], hi = W[static_cast<std::size_t>(k)];
  // Snapping comes before the range test, so a parameter a rounding error outside the span is
  // still accepted, and it then equals the knot exactly, not nearly.
  double v = u;
  if (spl_releq(v, lo) != 0)
    v = lo;
  else if (spl_releq(v, hi) != 0)
    v = hi;
  bool ok = v >= lo && v <= hi;
  // These k - 1 knot differences are the divisors of the blend. A zero one, from too many equal
  // knots, must end the insertion here with status 1, before anything has been written.
  for (int32_t j = 1; ok && j <= k - 1; ++j)
    ok = W[static_cast<std::size_t>(k - 1 + j)] - W[static_cast<std::size_t>(j)] > 0.0;
  if (!ok) {
    status = 1;
    return;
  }
  // u takes the snapped value before the resize, so the caller sees it changed even if the resize
  // then fails. The comparison of u below covers that case too.
  u = v;
  const double first = W[0], last = W[1];
  // The resize opens one place for a knot and one for a point. Everything needed from the old
  // layout is already in W, P, first and last, so it does not matter what the resize moves.
  crv_resize(hold, s + k - 1, 1, 1, status);
  if (status != 0) return;
  crv_putknots(hold, s + k - 1, 1, 1, &v);
  // Order 1 has nothing to blend: the span's point is written again so that both halves carry it.
  // In the first or last span the outer knot of the record is also written back with its old
  // value.
  if (k == 1) {
    if (s == 1) crv_putknots(hold, 0, 1, 1, &first);
    if (s == r.n) crv_putknots(hold, s + 1, 1, 1, &last);
    crv_putpts(hold, s, 1, P.data());
  } else {
    // Points stored divided by their weights must be blended in weighted form, or the curve would
    // change shape. The first of the k points stays as it is, so only the k - 1 new ones behind it
    // are divided again and stored.
    if (kind == 2) bsp_tohomog(dim, k, P.data());
    bsp_insblend(k, dim, v, W.data() + 1, P.data());
    if (kind == 2) bsp_fromhomog(dim, k - 1, P.data() + dim);
    crv_putpts(hold, s + 1, k - 1, P.data() + dim);
  }
  news = s + 1;
}

// The record's words as stored (its used length).
std::vector<int32_t> stored_words(const int32_t* hold) {
  SPLREC r;
  if (!crv_resolve(hold, r)) return {};
  return std::vector<int32_t>(r.rec, r.rec + r.rec[SR_USED]);
}

// Runs ten insertions in a row on two identical holders, one by bsp_insknot and one by the
// reference, and expects the same status, span, parameter and stored words after each. Refused
// insertions count as well, so failures must match too.
TEST_F(SplKnot, RepeatedInsertionsStoreWhatTheAccessorsStored) {
  std::mt19937 rng(211);
  for (int32_t k = 1; k <= 5; ++k)
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (int where = 0; where < 3; ++where) {  // inline without room, inline with room, element
        const int32_t dim = (kind == 0 ? 1 : 2) + static_cast<int32_t>(rng() % 3);
        Curve c = random_curve(rng, k, kind, dim);
        std::vector<int32_t> a, b;
        if (where < 2) {
          a = make_curve(k, kind, dim, c.t, c.p, where == 0 ? 0 : 6);
          b = a;
        } else {
          a = element_holder(h);
          b = element_holder(h);
          int32_t st = -7;
          crv_newcurve(11, a.data(), k, kind, dim, c.n, c.t.data(), c.p.data(), st);
          ASSERT_EQ(st, 0);
          crv_newcurve(11, b.data(), k, kind, dim, c.n, c.t.data(), c.p.data(), st);
          ASSERT_EQ(st, 0);
        }
        const double lo = c.t[static_cast<std::size_t>(k - 1)], hi = c.t[static_cast<std::size_t>(c.n)];
        for (int q = 0; q < 10; ++q) {
          SCOPED_TRACE(::testing::Message() << "k " << k << " kind " << kind << " where " << where
                                            << " insertion " << q);
          // Insertions 3 and 4 take the ends of the range, where clamped knots already repeat. The
          // others fall on a grid of thousandths, which includes the left end but not the right.
          double u = q == 3 ? lo : q == 4 ? hi : lo + (hi - lo) * (rng() % 1000) / 1000.0;
          int32_t s = 0, code = 0;
          double tlo = 0, thi = 0;
          // The span is looked up on the first holder alone. That serves both, because the two
          // records have been equal up to this point.
          crv_findspan(a.data(), u, s, tlo, thi, code);
          if (q == 5) s += 1;  // a span that does not hold u
          double ua = u, ub = u;
          int32_t na = -1, nb = -1, sa = -9, sb = -9;
          bsp_insknot(a.data(), s, ua, na, sa);
          insknot_by_accessors(b.data(), s, ub, nb, sb);
          ASSERT_EQ(sa, sb);
          EXPECT_EQ(na, nb);
          // A bitwise comparison, stricter than ==, which would take 0.0 and -0.0 as equal.
          EXPECT_EQ(std::memcmp(&ua, &ub, sizeof ua), 0);
          EXPECT_EQ(stored_words(a.data()), stored_words(b.data()));
          if (where < 2) {
            // For inline holders even the words beyond the used length must agree, so neither
            // version may leave different remains there.
            EXPECT_EQ(a, b);
          }
        }
      }
}

// A case that can be checked by hand: with knots only at 0 and 1 every blend ratio at 0.5 is one
// half, so the new points are midpoints. (0,0) and (1,2) give (0.5,1), (1,2) and (3,2) give (2,2),
// (3,2) and (4,0) give (3.5,1).
TEST_F(SplKnot, HalfIntoACubicBezier) {
  const std::vector<double> t = {0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<double> p = {0, 0, 1, 2, 3, 2, 4, 0};
  std::vector<int32_t> hold = make_curve(4, 0, 2, t, p);
  Curve c0 = read_curve(hold.data());
  double u = 0.5;
  int32_t news = 0, st = -7;
  bsp_insknot(hold.data(), 1, u, news, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(news, 2);
  Curve c = read_curve(hold.data());
  EXPECT_EQ(c.n, 5);
  EXPECT_EQ(c.t, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  // Boehm's points of the halved Bezier polygon.
  expect_near_all(c.p, {0, 0, 0.5, 1, 2, 2, 3.5, 1, 4, 0}, 1e-15);
  for (int q = 0; q <= 20; ++q)
    expect_near_all(point_of(c, q / 20.0), point_of(c0, q / 20.0), 1e-14);
}

// For order 3 and these knots, span 1 is 0 to 1 and span 2 is 1 to 2. A parameter 1e-10 outside
// span 2 is moved onto the knot, while one 1e-6 outside is refused with status 1.
TEST_F(SplKnot, SnappingAndParametersOutsideTheSpan) {
  const std::vector<double> t = {0, 0, 0, 1, 2, 3, 3, 3};
  const std::vector<double> p = {0, 0, 1, 1, 2, 0, 3, 1, 4, 0};
  struct Case {
    int32_t s;
    double u;
    int32_t status;
    double stored;  // the knot stored (and passed back)
  };
  const Case cases[] = {
      {2, 1.0 + 1e-10, 0, 1.0},  // left knot within 1e-9: becomes 1 exactly
      {2, 1.0 - 1e-10, 0, 1.0}, {2, 2.0 - 1e-10, 0, 2.0},  // right knot
      {2, 1.5, 0, 1.5},         {2, 1.0 - 1e-6, 1, 0.0},  // outside after snapping: nothing changes
      {2, 2.5, 1, 0.0},         {1, -0.5, 1, 0.0},
  };
  for (const Case& cs : cases) {
    std::vector<int32_t> hold = make_curve(3, 0, 2, t, p);
    const std::vector<int32_t> words = hold;
    Curve c0 = read_curve(hold.data());
    double u = cs.u;
    int32_t news = -3, st = -7;
    bsp_insknot(hold.data(), cs.s, u, news, st);
    ASSERT_EQ(st, cs.status) << cs.u;
    if (cs.status != 0) {
      // A refusal must leave the whole holder, the parameter and the span number as they were
      // passed in.
      EXPECT_EQ(hold, words);
      EXPECT_EQ(u, cs.u);
      EXPECT_EQ(news, cs.s);
      continue;
    }
    EXPECT_EQ(u, cs.stored);
    Curve c = read_curve(hold.data());
    EXPECT_EQ(c.t[static_cast<std::size_t>(cs.s + 2)], cs.stored);
    // Counting with == shows that the stored knot equals its neighbour exactly. A knot that was
    // merely close would leave the multiplicity unchanged and create a tiny span.
    int32_t mult = 0, mult0 = 0;
    for (double x : c.t) mult += x == cs.stored;
    for (double x : c0.t) mult0 += x == cs.stored;
    EXPECT_EQ(mult, mult0 + 1);
    for (int q = 0; q <= 30; ++q)
      expect_near_all(point_of(c, q * 0.1), point_of(c0, q * 0.1), 1e-13);
  }
}

// Each refusal is checked against a copy of the holder taken before the call, so a partly done
// edit would be noticed.
TEST_F(SplKnot, FailuresLeaveTheRecord) {
  const std::vector<double> t = {0, 0, 0, 1, 2, 2, 2};
  const std::vector<double> p = {0, 0, 1, 1, 2, 0, 3, 1};
  // An inline holder with room for exactly the record: crv_resize has no room.
  std::vector<int32_t> hold = inline_holder(rec_len(3, 4, 2));
  int32_t st = -7;
  crv_newcurve(13, hold.data(), 3, 0, 2, 4, t.data(), p.data(), st);
  ASSERT_EQ(st, 0);
  const std::vector<int32_t> words = hold;
  double u = 0.5;
  int32_t news = 0;
  bsp_insknot(hold.data(), 1, u, news, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(news, 1);
  EXPECT_EQ(hold, words);
  // Spans outside the record, a record that is no curve.
  for (int32_t s : {0, 3, -1}) {
    bsp_insknot(hold.data(), s, u, news, st);
    EXPECT_EQ(st, 11) << s;
    EXPECT_EQ(hold, words);
  }
  std::vector<int32_t> broken = hold;
  // Clearing this header word makes the holder stop resolving to a curve. Insertion and removal
  // must both report 11 and write nothing.
  broken[SH_REC] = 0;
  const std::vector<int32_t> bw = broken;
  bsp_insknot(broken.data(), 1, u, news, st);
  EXPECT_EQ(st, 11);
  bsp_remknot(broken.data(), 2, news, st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(broken, bw);
}

// An order 1 curve is constant on each span, so splitting a span has to repeat its value.
// Splitting 0 to 1 at 0.5 turns the points 5, 7 into 5, 5, 7.
TEST_F(SplKnot, OrderOneInsertion) {
  const std::vector<double> t = {0, 1, 2};
  const std::vector<double> p = {5, 7};
  for (int32_t s : {1, 2}) {
    std::vector<int32_t> hold = make_curve(1, 0, 1, t, p);
    double u = s - 0.5;
    int32_t news = 0, st = -7;
    bsp_insknot(hold.data(), s, u, news, st);
    ASSERT_EQ(st, 0);
    Curve c = read_curve(hold.data());
    EXPECT_EQ(c.t,
              s == 1 ? (std::vector<double>{0, 0.5, 1, 2}) : (std::vector<double>{0, 1, 1.5, 2}));
    EXPECT_EQ(c.p, s == 1 ? (std::vector<double>{5, 5, 7}) : (std::vector<double>{5, 7, 7}));
  }
}

// A window of exactly 3k - 3 knots and 2k - 1 points, each in an allocation of its own,
// so that a write one slot further is caught by the address sanitizer. Slots beyond the
// given ones hold NaN: no result may depend on them.
struct Window {
  int32_t k, dim;
  std::unique_ptr<double[]> K, P;
  Window(int32_t k_, int32_t dim_, const std::vector<double>& knots, const std::vector<double>& pts)
      : k(k_),
        dim(dim_),
        K(new double[static_cast<std::size_t>(bsp_winknots(k_))]),
        P(new double[static_cast<std::size_t>(bsp_winpts(k_) * dim_)]) {
    for (int32_t q = 0; q < bsp_winknots(k); ++q)
      K[static_cast<std::size_t>(q)] = q < 2 * k - 2 ? knots[static_cast<std::size_t>(q)] : NAN;
    for (int32_t q = 0; q < bsp_winpts(k) * dim; ++q)
      P[static_cast<std::size_t>(q)] = q < k * dim ? pts[static_cast<std::size_t>(q)] : NAN;
  }
  // The span polynomial at u by de Boor on the window shifted by off places.
  std::vector<double> at(int32_t off, double u) const {
    // With toff = 1 the array starts at knot 1 of the recursion, so the span lies between K[off +
    // k - 2] and K[off + k - 1].
    return deboor(K.get() + off, P.get() + off * dim, k, dim, k - 1, u, 1);
  }
};

// Clamping raises the knot at one end of the span to k - 1 copies and returns the number of copies
// added plus one. For k = 4 and knots 1 to 6 the span is 3 to 4: clamping the start adds two
// copies of 3 and returns 3. With three copies already there it returns 1.
TEST_F(SplKnot, ClampingWindows) {
  struct Case {
    bool start;  // bsp_clampa, else bsp_clampb
    int32_t k;
    std::vector<double> knots;
    int32_t index;
    std::vector<double> after;  // the window's knots afterwards
  };
  const Case cases[] = {
      {true, 4, {1, 2, 3, 4, 5, 6}, 3, {1, 2, 3, 3, 3, 4, 5, 6}},
      {true, 4, {3, 3, 3, 4, 5, 6}, 1, {3, 3, 3, 4, 5, 6}},
      {true, 4, {2, 3, 3, 4, 5, 6}, 2, {2, 3, 3, 3, 4, 5, 6}},
      {true, 5, {1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4, 4, 4, 4, 5, 6, 7, 8}},
      {true, 3, {1, 2, 3, 4}, 2, {1, 2, 2, 3, 4}},
      {true, 2, {1, 2}, 1, {1, 2}},
      {false, 4, {1, 2, 3, 4, 5, 6}, 3, {1, 2, 3, 4, 4, 4, 5, 6}},
      {false, 4, {1, 2, 3, 4, 4, 4}, 1, {1, 2, 3, 4, 4, 4}},
      {false, 4, {1, 2, 3, 4, 4, 6}, 2, {1, 2, 3, 4, 4, 4, 6}},
      {false, 5, {1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 2, 3, 4, 5, 5, 5, 5, 6, 7, 8}},
      {false, 6, {0, 1, 2, 3, 4, 5, 5, 7, 8, 9}, 4, {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 7, 8, 9}},
      {false, 3, {1, 2, 3, 4}, 2, {1, 2, 3, 3, 4}},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-3.0, 3.0);
  for (const Case& cs : cases)
    for (int32_t dim : {1, 3}) {
      std::vector<double> pts;
      for (int32_t q = 0; q < cs.k * dim; ++q) pts.push_back(coord(rng));
      const Window old(cs.k, dim, cs.knots, pts);
      Window w(cs.k, dim, cs.knots, pts);
      int32_t index = -9;
      if (cs.start)
        bsp_clampa(cs.k, dim, w.K.get(), w.P.get(), index);
      else
        bsp_clampb(cs.k, dim, w.K.get(), w.P.get(), index);
      EXPECT_EQ(index, cs.index) << cs.k << " " << cs.start;
      const int32_t ins = static_cast<int32_t>(cs.after.size()) - (2 * cs.k - 2);
      EXPECT_EQ(ins, index - 1);
      // Knots are compared exactly, since clamping only copies and moves them. Points are blended
      // and need a tolerance.
      for (std::size_t q = 0; q < cs.after.size(); ++q) EXPECT_EQ(w.K[q], cs.after[q]) << q;
      // The span polynomial is unchanged; its clamped end point is a control point.
      const int32_t off = cs.start ? ins : 0;
      const double lo = cs.knots[static_cast<std::size_t>(cs.k - 2)];
      const double hi = cs.knots[static_cast<std::size_t>(cs.k - 1)];
      for (int q = 0; q <= 10; ++q) {
        const double u = lo + (hi - lo) * q / 10.0;
        expect_near_all(w.at(off, u), old.at(0, u), 1e-12);
      }
      for (int32_t c = 0; c < dim; ++c) {
        // After a start clamp the returned number is the 1-based place of the point on the curve
        // at the span's start. After an end clamp the k-th point is the one on the curve.
        if (cs.start)
          EXPECT_NEAR(w.P[static_cast<std::size_t>((index - 1) * dim + c)],
                      old.at(0, lo)[static_cast<std::size_t>(c)], 1e-12);
        else
          EXPECT_NEAR(w.P[static_cast<std::size_t>((cs.k - 1) * dim + c)],
                      old.at(0, hi)[static_cast<std::size_t>(c)], 1e-12);
      }
    }
}

TEST_F(SplKnot, BothEndsClampedGiveTheBezierPoints) {
  // Clamp the start, drop what lies before the span, then clamp the end.
  for (int32_t k = 3; k <= 7; ++k) {
    std::vector<double> knots, pts;
    // The steps are 0.6, 0.6 and 0.3 in turn, so the knots are uneven and strictly increasing.
    // Each end starts with one copy and needs k - 2 more.
    for (int32_t q = 0; q < 2 * k - 2; ++q) knots.push_back(q * 0.5 + (q % 3) * 0.1);
    for (int32_t q = 0; q < k * 2; ++q) pts.push_back(std::sin(q + k));
    const Window old(k, 2, knots, pts);
    std::vector<double> K(static_cast<std::size_t>(bsp_winknots(k)), NAN);
    std::vector<double> P(static_cast<std::size_t>(bsp_winpts(k) * 2), NAN);
    std::copy(knots.begin(), knots.end(), K.begin());
    std::copy(pts.begin(), pts.end(), P.begin());
    int32_t c1 = 0, c2 = 0;
    bsp_clampa(k, 2, K.data(), P.data(), c1);
    // The clamp at the end expects the span between slots k - 2 and k - 1, so the c1 - 1 leading
    // knots and points must go first. Refilling with NaN restores the full window size and exposes
    // any use of a slot that holds no data.
    K.erase(K.begin(), K.begin() + (c1 - 1));
    P.erase(P.begin(), P.begin() + (c1 - 1) * 2);
    K.resize(static_cast<std::size_t>(bsp_winknots(k)), NAN);
    P.resize(static_cast<std::size_t>(bsp_winpts(k) * 2), NAN);
    bsp_clampb(k, 2, K.data(), P.data(), c2);
    const double lo = knots[static_cast<std::size_t>(k - 2)],
                 hi = knots[static_cast<std::size_t>(k - 1)];
    // The first k points are the span's Bezier polygon: the Bernstein sum gives the curve.
    for (int q = 0; q <= 8; ++q) {
      const double x = q / 8.0, u = lo + (hi - lo) * x;
      std::vector<double> bez(2, 0.0);
      double binom = 1;
      for (int32_t i = 0; i < k; ++i) {
        const double b = binom * std::pow(x, i) * std::pow(1 - x, k - 1 - i);
        for (int32_t c = 0; c < 2; ++c)
          bez[static_cast<std::size_t>(c)] += b * P[static_cast<std::size_t>(i * 2 + c)];
        // Steps from one binomial coefficient of degree k - 1 to the next. For k = 4 the values
        // are 1, 3, 3, 1.
        binom = binom * (k - 1 - i) / (i + 1);
      }
      expect_near_all(bez, old.at(0, u), 1e-11);
    }
  }
}

// The output is k - 1 copies of the first value and k - 1 of the second. For k = 3 that is 0.25,
// 0.25, 4, 4 and the last two slots keep their -1; for k = 1 nothing is written.
TEST_F(SplKnot, EndKnots) {
  for (int32_t k = 1; k <= 5; ++k) {
    std::vector<double> out(static_cast<std::size_t>(2 * k), -1.0);
    bsp_endknots(k, 0.25, 4.0, out.data());
    for (int32_t q = 0; q < 2 * k; ++q)
      EXPECT_EQ(out[static_cast<std::size_t>(q)], q < k - 1 ? 0.25 : q < 2 * k - 2 ? 4.0 : -1.0);
  }
}

// Inserts a knot into a non-empty span and takes it out again. The removal is given the span that
// begins at the new knot and returns the one before it, the span first split. Knots must come back
// exactly, points within rounding.
TEST_F(SplKnot, RemovalUndoesAnInsertion) {
  std::mt19937 rng(11);
  for (int32_t k = 2; k <= 6; ++k)
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (int rep = 0; rep < 6; ++rep) {
        const int32_t dim = kind == 0 ? 2 : 3;
        Curve c = random_curve(rng, k, kind, dim);
        std::vector<int32_t> hold = make_curve(k, kind, dim, c.t, c.p);
        const int32_t s = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(c.n - k + 1));
        const double lo = c.t[static_cast<std::size_t>(s + k - 2)];
        const double hi = c.t[static_cast<std::size_t>(s + k - 1)];
        if (!(lo < hi)) continue;
        double u = lo + (hi - lo) * 0.375;
        int32_t news = 0, st = -7, back = 0;
        bsp_insknot(hold.data(), s, u, news, st);
        ASSERT_EQ(st, 0);
        bsp_remknot(hold.data(), news, back, st);
        ASSERT_EQ(st, 0) << k << " " << kind;
        EXPECT_EQ(back, s);
        Curve r = read_curve(hold.data());
        ASSERT_EQ(r.n, c.n);
        EXPECT_EQ(r.t, c.t);
        expect_near_all(r.p, c.p, 1e-12);
      }
}

// The removal works on the knot at the left end of the given span. For order 4 that is t[s + 2],
// so in the first case s = 4 names the third copy of 1. Every refusal must leave the holder and
// the span number alone.
TEST_F(SplKnot, RemovalRefusals) {
  // Cubic with the knot 1 of multiplicity 1, 2, 3 or 4 and a corner (mult 3) or a kink.
  struct Case {
    std::vector<double> t;
    std::vector<double> p;  // 1-D points
    int32_t s;              // span that begins at the knot
    int32_t status;
  };
  const Case cases[] = {
      // Multiplicity 3 with a corner: -5.
      {{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 2, 5, 1, 0, 0}, 4, -5},
      // Multiplicity 1, a curve that needs its knot: -6.
      {{0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 1, 5, 1, 0}, 2, -6},
      // Multiplicity 2: -6 as well.
      {{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, {0, 1, 5, -3, 1, 0}, 3, -6},
      // Multiplicity 4 (a break): -1.
      {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 2, 3, 4, 5, 6, 7}, 5, -1},
      // The first span has no knot before it; an empty span is no joint.
      {{0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 1, 5, 1, 0}, 1, -1},
      {{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 2, 5, 1, 0, 0}, 3, -1},
  };
  for (const Case& cs : cases) {
    std::vector<int32_t> hold = make_curve(4, 0, 1, cs.t, cs.p);
    const std::vector<int32_t> words = hold;
    int32_t news = -3, st = -7;
    bsp_remknot(hold.data(), cs.s, news, st);
    EXPECT_EQ(st, cs.status) << cs.s;
    EXPECT_EQ(news, cs.s);
    EXPECT_EQ(hold, words);
  }
  // Multiplicity k - 1 at a smooth joint is removed; one just beyond 1e-4 is not.
  for (double bend : {0.0, 5e-5, 2e-4}) {
    std::vector<int32_t> hold =
        make_curve(4, 0, 1, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 2, 3 + bend, 4, 5, 6});
    int32_t news = 0, st = -7;
    bsp_remknot(hold.data(), 4, news, st);
    EXPECT_EQ(st, bend < 1e-4 ? 0 : -5) << bend;
    if (st == 0) {
      EXPECT_EQ(news, 3);
      Curve c = read_curve(hold.data());
      EXPECT_EQ(c.t, (std::vector<double>{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}));
      // The joint point is simply dropped, so the result does not depend on bend.
      expect_near_all(c.p, {0, 1, 2, 4, 5, 6}, 1e-12);
    }
  }
}

TEST_F(SplKnot, RemovalTestDirect) {
  // Even and odd numbers of new points, on one cubic with an inserted knot.
  const std::vector<double> t = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  const std::vector<double> p = {0, 2, -1, 3, 0, 1};
  for (int32_t mult : {1, 2}) {
    std::vector<int32_t> hold = make_curve(4, 0, 1, t, p);
    double u = 1.5;
    int32_t news = 0, st = -7;
    // The first insertion splits span 2, the second goes into span 3, which by then begins at 1.5.
    // Its parameter is the left knot of that span, so it adds a second copy.
    for (int32_t q = 0; q < mult; ++q) bsp_insknot(hold.data(), 2 + q, u, news, st);
    Curve c = read_curve(hold.data());
    // K_1 .. aligned with P_1 ..; the last copy of 1.5 is knot 5 + mult (1-based).
    const int32_t r = 5 + mult, first = r - 3;
    std::vector<double> out(8, -9.0);
    // The test itself changes no record: it hands back the 4 - mult - 1 replacement points in out,
    // two for one copy and one for two copies. The lines below build the reduced curve from them
    // by hand.
    bsp_remtest(r, mult, 1, 4, c.t.data(), c.p.data(), 1e-10, st, out.data());
    EXPECT_EQ(st, 0);
    Curve want = c;
    for (int32_t x = 0; x < 4 - mult - 1; ++x)
      want.p[static_cast<std::size_t>(first - 1 + x)] = out[static_cast<std::size_t>(x)];
    // The replacements cover one point fewer than they stand for, so one point goes along with the
    // last copy of the knot. Both erasures are needed to keep n + k knots for n points.
    want.p.erase(want.p.begin() + (r - mult - 1));
    want.t.erase(want.t.begin() + (r - 1));
    want.n -= 1;
    for (int q = 0; q <= 30; ++q)
      expect_near_all(point_of(want, q * 0.1), point_of(c, q * 0.1), 1e-12);
  }
  int32_t st = 0;
  double out[4];
  const double kn[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double pp[4] = {0, 1, 2, 3};
  // Multiplicity 4 equals the order, so the curve may break at the knot, and the call reports -1.
  bsp_remtest(4, 4, 1, 4, kn, pp, 1e-4, st, out);
  EXPECT_EQ(st, -1);
}

// Covers building a curve from one Bezier segment and appending a segment to an existing curve. In
// the second case a smooth joint loses one copy of its knot and a corner keeps its copies.
TEST_F(SplKnot, OneSpanCurveAndAppendedSpans) {
  const int32_t desc[8] = {11000, 0, 1, 0, 0, 0, 0, 0};
  // Modes other than 4: k copies of a and b, the points as given.
  for (int32_t mode : {3, 23}) {
    std::vector<int32_t> hold = inline_holder(400);
    const double pts[6] = {0, 0, 1, 2, 3, 0};
    int32_t st = -7;
    bsp_addbez(mode, hold.data(), desc, 3, 0, 2, 0.5, 1.5, pts, st);
    ASSERT_EQ(st, 0);
    Curve c = read_curve(hold.data());
    EXPECT_EQ(c.t, (std::vector<double>{0.5, 0.5, 0.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(c.p, (std::vector<double>(pts, pts + 6)));
    double lo, hi, tk, tn1;
    crv_getrange(hold.data(), lo, hi, tk, tn1);
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 1.5);
  }
  {
    std::vector<int32_t> hold = inline_holder(400);
    int32_t st = -7;
    bsp_addbez(5, hold.data(), desc, 3, 0, 2, 0, 1, nullptr, st);
    EXPECT_EQ(st, 10);
  }
  // Mode 4: a cubic on 0 .. 2 split at 1; the second half continues the first smoothly.
  const std::vector<double> whole = {0, 0, 1, 3, 3, -1, 4, 1};
  std::vector<int32_t> ref = make_curve(4, 0, 2, {0, 0, 0, 0, 2, 2, 2, 2}, whole);
  double u = 1.0;
  int32_t news = 0, st = -7;
  // Each insertion moves the span that begins at 1 on by one, hence spans 1, 2 and 3. Three copies
  // of the knot make the curve pass through a control point there, which splits it into two Bezier
  // halves.
  bsp_insknot(ref.data(), 1, u, news, st);
  bsp_insknot(ref.data(), 2, u, news, st);
  bsp_insknot(ref.data(), 3, u, news, st);
  Curve split = read_curve(ref.data());  // knots 0^4 1^3 2^4, 7 points
  ASSERT_EQ(split.n, 7);
  for (bool corner : {false, true}) {
    std::vector<double> first(split.p.begin(), split.p.begin() + 8);
    // The halves share the point at the joint, so the second starts at value 6, the fourth point,
    // which is also the last of the first half.
    std::vector<double> second(split.p.begin() + 6, split.p.end());
    if (corner) second[3] += 0.5;  // the tangent at the joint no longer matches
    std::vector<int32_t> hold = make_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, first, 8);
    // The range is narrowed before the append, so the checks of 0.0 and 2.0 below show that
    // appending sets the range to the full curve again.
    crv_cliprange(hold.data(), 0.25, 0.75);
    bsp_addbez(4, hold.data(), desc, 4, 0, 2, 1.0, 2.0, second.data(), st);
    ASSERT_EQ(st, 0);
    Curve c = read_curve(hold.data());
    double lo, hi, tk, tn1;
    crv_getrange(hold.data(), lo, hi, tk, tn1);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 2.0);
    if (!corner) {
      // Only one of the three copies is removed, although both halves come from a single cubic
      // that needs no knot at 1 at all.
      EXPECT_EQ(c.t, (std::vector<double>{0, 0, 0, 0, 1, 1, 2, 2, 2, 2}));
      for (int q = 0; q <= 20; ++q)
        expect_near_all(point_of(c, q * 0.1), point_of(split, q * 0.1), 1e-12);
    } else {
      EXPECT_EQ(c.t, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
      // With a corner the points are joined unchanged, except that the shared joint point is
      // stored once: 4 + 4 - 1 = 7 points.
      std::vector<double> want = first;
      want.insert(want.end(), second.begin() + 2, second.end());
      EXPECT_EQ(c.p, want);
    }
  }
  // Mode 4 refusals: no curve, a different order.
  std::vector<int32_t> empty = inline_holder(100);
  bsp_addbez(4, empty.data(), desc, 4, 0, 2, 1.0, 2.0, whole.data(), st);
  EXPECT_EQ(st, 11);
  std::vector<int32_t> hold = make_curve(4, 0, 2, {0, 0, 0, 0, 1, 1, 1, 1}, whole);
  const std::vector<int32_t> words = hold;
  bsp_addbez(4, hold.data(), desc, 3, 0, 2, 1.0, 2.0, whole.data(), st);
  EXPECT_EQ(st, 11);
  EXPECT_EQ(hold, words);
}

// Walks along the spans with one pair of buffers, so that spl_getdata can reuse what the previous
// span left in them, and compares each window with one fetched from scratch. prev, count and the
// buffers belong together and must be handed from call to call untouched.
TEST_F(SplKnot, SpanWalkShiftedWindowMatchesFullFetch) {
  std::mt19937 rng(23);
  int32_t shifted = 0;
  for (int32_t k = 2; k <= 4; ++k)
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (int rep = 0; rep < 12; ++rep) {
        const int32_t dim = kind == 0 ? 3 : 4;
        Curve c = random_curve(rng, k, kind, dim);
        std::vector<int32_t> hold = make_curve(k, kind, dim, c.t, c.p);
        const std::size_t nk = static_cast<std::size_t>(bsp_winknots(k)),
                          np = static_cast<std::size_t>(bsp_winpts(k) * dim);
        std::vector<double> K(nk, 0.0), P(np, 0.0);
        int32_t prev = 0, count = 0;
        BSPCACHE cache{};
        for (int32_t s = 1; s <= c.n - k + 1; ++s) {
          const double lo = c.t[static_cast<std::size_t>(s + k - 2)],
                       hi = c.t[static_cast<std::size_t>(s + k - 1)];
          if (!(lo < hi)) continue;
          // Counted before the call, since the call sets prev to s. For k = 2 the condition cannot
          // hold, so only orders 3 and 4 add to the count.
          if (prev >= 1 && s - prev < k - 1) ++shifted;
          spl_getdata(hold.data(), s, prev, count, K.data(), P.data());
          std::vector<double> K2(nk, 0.0), P2(np, 0.0);
          // With prev2 at 0 there is no earlier span to build on, so this window is fetched in
          // full.
          int32_t prev2 = 0, count2 = 0;
          spl_getdata(hold.data(), s, prev2, count2, K2.data(), P2.data());
          ASSERT_EQ(count, count2) << k << " " << kind << " " << s;
          EXPECT_EQ(prev, s);
          // count points of order k use count + k - 2 knots. Slots beyond that are left out,
          // because the two ways may leave different values there.
          for (int32_t q = 0; q < count + k - 2; ++q)
            EXPECT_NEAR(K[static_cast<std::size_t>(q)], K2[static_cast<std::size_t>(q)], 1e-13);
          for (int32_t q = 0; q < count * dim; ++q)
            EXPECT_NEAR(P[static_cast<std::size_t>(q)], P2[static_cast<std::size_t>(q)], 1e-11)
                << k << " " << kind << " " << s << " " << q;
          // The first point lies on the curve at the span's start, the k-th at its end.
          for (int end = 0; end < 2; ++end) {
            int32_t outdim = 0;
            double pt[8] = {};
            bsp_evalpt(hold.data(), 1, end == 0 ? lo : hi, outdim, pt, cache);
            const double* b = P.data() + (end == 0 ? 0 : (k - 1) * dim);
            for (int32_t d = 0; d < outdim; ++d)
              EXPECT_NEAR(kind == 0 ? b[d] : b[d] / b[dim - 1], pt[d], 1e-10)
                  << k << " " << kind << " " << s << " " << end;
          }
        }
      }
  // Without this the test could pass even if hardly any step qualified for reuse.
  EXPECT_GT(shifted, 20);  // the walks did use the shifted window
}

// Fetches each non-empty span into new buffers and checks that its first k points are the Bezier
// points of that span. The expected values come from de Boor on the whole curve, in weighted form
// for the rational kinds.
TEST_F(SplKnot, SpanInBezierForm) {
  std::mt19937 rng(19);
  for (int32_t k = 1; k <= 6; ++k)
    for (int32_t kind = 0; kind <= 2; ++kind)
      for (int rep = 0; rep < 4; ++rep) {
        const int32_t dim = kind == 0 ? 2 : 4;
        Curve c = random_curve(rng, k, kind, dim);
        std::vector<int32_t> hold = make_curve(k, kind, dim, c.t, c.p);
        Curve w = c;  // weighted
        if (kind == 2)
          for (int32_t i = 0; i < c.n; ++i)
            for (int32_t q = 0; q + 1 < dim; ++q)
              w.p[static_cast<std::size_t>(i * dim + q)] *=
                  c.p[static_cast<std::size_t>(i * dim + dim - 1)];
        for (int32_t s = 1; s <= c.n - k + 1; ++s) {
          const double lo = c.t[static_cast<std::size_t>(s + k - 2)],
                       hi = c.t[static_cast<std::size_t>(s + k - 1)];
          if (!(lo < hi)) continue;
          // Exact sizes, each its own allocation: a write beyond is caught.
          std::unique_ptr<double[]> K(
              new double[static_cast<std::size_t>(std::max(bsp_winknots(k), 1))]);
          std::unique_ptr<double[]> P(new double[static_cast<std::size_t>(bsp_winpts(k) * dim)]);
          int32_t prev = -1, count = -1;
          spl_getdata(hold.data(), s, prev, count, K.get(), P.get());
          EXPECT_EQ(prev, s);
          ASSERT_GE(count, k);
          ASSERT_LE(count, bsp_winpts(k));
          // Both ends are clamped: k - 1 copies of the span's start come first, followed by k - 1
          // copies of its end, equal to the curve's knots without rounding.
          for (int32_t q = 0; q < k - 1; ++q) {
            EXPECT_EQ(K[static_cast<std::size_t>(q)], lo);
            EXPECT_EQ(K[static_cast<std::size_t>(k - 1 + q)], hi);
          }
          for (int q = 0; q <= 6; ++q) {
            const double x = q / 6.0, u = lo + (hi - lo) * x;
            std::vector<double> bez(static_cast<std::size_t>(dim), 0.0);
            double binom = 1;
            for (int32_t i = 0; i < k; ++i) {
              const double b = binom * std::pow(x, i) * std::pow(1 - x, k - 1 - i);
              for (int32_t d = 0; d < dim; ++d)
                bez[static_cast<std::size_t>(d)] += b * P[static_cast<std::size_t>(i * dim + d)];
              binom = binom * (k - 1 - i) / (i + 1);
            }
            // The k points that act on span s start at 0-based index s - 1, and its left knot is s
            // + k - 2.
            const std::vector<double> want =
                deboor(w.t.data(), w.p.data() + (s - 1) * dim, k, dim, s + k - 2, u);
            expect_near_all(bez, want, 1e-11);
          }
        }
      }
  // A holder without a curve yields a count of 0 and leaves prev as passed, so a caller can tell
  // that no window was loaded.
  int32_t prev = 7, count = -1;
  std::vector<int32_t> none = inline_holder(40);
  double K[3], P[6];
  spl_getdata(none.data(), 1, prev, count, K, P);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(prev, 7);
}

}  // namespace
