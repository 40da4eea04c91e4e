#include "curves/surfaces/srfiso.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/spline.h"
#include "curves/splkern.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"

namespace {

// Inserts x once into the curve of n points (cd doubles each) over the knots T (n + k):
// in the span mu (1-based, T_mu <= x <= T_(mu+1)) by Boehm's rule.
void insert_knot(int32_t k, int32_t cd, double x, int32_t mu, std::vector<double>& T,
                 std::vector<double>& P) {
  const auto n = static_cast<int32_t>(P.size()) / cd;
  std::vector<double> Q(static_cast<std::size_t>((n + 1) * cd));
  auto p = [&](int32_t i) { return P.data() + static_cast<std::ptrdiff_t>(i - 1) * cd; };
  auto q = [&](int32_t i) { return Q.data() + static_cast<std::ptrdiff_t>(i - 1) * cd; };
  for (int32_t i = 1; i <= n + 1; ++i) {
    if (i <= mu - k + 1) {
      std::copy(p(i), p(i) + cd, q(i));
    } else if (i > mu) {
      std::copy(p(i - 1), p(i - 1) + cd, q(i));
    } else {
      const double ti = T[static_cast<std::size_t>(i - 1)], tk = T[static_cast<std::size_t>(i + k - 2)];
      const double al = tk > ti ? (x - ti) / (tk - ti) : 1.0;
      for (int32_t c = 0; c < cd; ++c) q(i)[c] = (1.0 - al) * p(i - 1)[c] + al * p(i)[c];
    }
  }
  T.insert(T.begin() + mu, x);
  P.swap(Q);
}

// The span (1-based knot index mu, k <= mu <= n) that holds x, the last one for x at the end.
int32_t span_of(const std::vector<double>& T, int32_t k, int32_t n, double x) {
  int32_t mu = k;
  for (int32_t q = k; q <= n; ++q)
    if (T[static_cast<std::size_t>(q - 1)] <= x && T[static_cast<std::size_t>(q - 1)] < T[static_cast<std::size_t>(q)]) mu = q;
  return mu;
}

}  // namespace

void bsp_isocurve(const int32_t& mode, const int32_t* srf, const int32_t& d, const double& a_in,
                  const double& b_in, const double& w_in, int32_t* curve, int32_t& status) {
  status = 1;
  SRFREC rec;
  if (!srf_resolve(srf, rec) || (d != 1 && d != 2)) return;
  const int32_t e = 3 - d;
  const int32_t kd = d == 1 ? rec.ku : rec.kv, ke = e == 1 ? rec.ku : rec.kv;
  const int32_t nd = d == 1 ? rec.nu : rec.nv, ne = e == 1 ? rec.nu : rec.nv;
  const int32_t rd = d == 1 ? rec.kindu : rec.kindv, re = e == 1 ? rec.kindu : rec.kindv;
  const int32_t dim = rec.dim;
  if (kd < 1 || ke < 1 || nd < kd || ne < ke || kd > 24 || ke > 24) return;
  // The knots of both directions, and a, b, w held to the domain.
  std::vector<double> Td(static_cast<std::size_t>(nd + kd)), Te(static_cast<std::size_t>(ne + ke));
  bsp_srfkblk(srf, d, 0, 1, nd + kd, Td.data());
  bsp_srfkblk(srf, e, 0, 1, ne + ke, Te.data());
  const double dlo = Td[static_cast<std::size_t>(kd - 1)], dhi = Td[static_cast<std::size_t>(nd)];
  const double elo = Te[static_cast<std::size_t>(ke - 1)], ehi = Te[static_cast<std::size_t>(ne)];
  const double a = std::clamp(a_in, dlo, dhi), b = std::clamp(b_in, dlo, dhi), w = std::clamp(w_in, elo, ehi);
  if (!(a < b) || !(w >= elo)) return;
  // Spans (first point index) of a, b in d and of w in e.
  const int32_t sa = span_of(Td, kd, nd, a) - kd + 1, sb = span_of(Td, kd, nd, b) - kd + 1;
  const int32_t sw = span_of(Te, ke, ne, w) - ke + 1;
  const int32_t cd = re != 0 && rd == 0 ? dim - 1 : dim;
  // The rows sa .. sb + kd - 1 blended to w.
  std::vector<double> te(static_cast<std::size_t>(2 * ke)), row(static_cast<std::size_t>(ke * dim)), P;
  if (ke >= 2) std::copy(Te.begin() + sw, Te.begin() + sw + 2 * ke - 2, te.begin());
  for (int32_t i = sa; i <= sb + kd - 1; ++i) {
    if (d == 1) bsp_srfgetpts(srf, i, sw, 1, ke, row.data());
    else bsp_srfgetpts(srf, sw, i, ke, 1, row.data());
    if (re == 2) bsp_tohomog(dim, ke, row.data());
    bsp_deboor(ke, dim, w, te.data(), row.data());
    if (re != 0 && rd != 1) bsp_fromhomog(dim, 1, row.data());
    P.insert(P.end(), row.begin(), row.begin() + cd);
  }
  std::vector<double> T(Td.begin() + (sa - 1), Td.begin() + (sb + 2 * kd - 1));
  // a and b once each, and the points outside [a, b] dropped; a curve of plain
  // coordinates and weights is blended in homogeneous form.
  const int32_t ncd = static_cast<int32_t>(P.size()) / cd;
  if (rd == 2) bsp_tohomog(cd, ncd, P.data());
  insert_knot(kd, cd, a, span_of(T, kd, static_cast<int32_t>(P.size()) / cd, a), T, P);
  T.erase(T.begin());
  P.erase(P.begin(), P.begin() + cd);
  const auto n1 = static_cast<int32_t>(P.size()) / cd;
  int32_t mu = span_of(T, kd, n1, b);
  insert_knot(kd, cd, b, mu, T, P);
  T.pop_back();
  P.resize(P.size() - static_cast<std::size_t>(cd));
  const auto n = static_cast<int32_t>(P.size()) / cd;
  if (rd == 2) bsp_fromhomog(cd, n, P.data());
  const bool allknots = (std::abs(mode) / 10) % 10 == 1;
  crv_newcurve(mode, curve, kd, rd, cd, n, allknots ? T.data() : T.data() + 1, P.data(), status);
  if (status != 0) return;
  double lo = 0, hi = 0, tk = 0, tn = 0;
  crv_setrange(curve, lo, hi, tk, tn);
  crv_getdomain(curve, tk, tn);
}

void spl_srfiso(const int32_t& mode, const int32_t* srf, const int32_t& d, const double& a,
                const double& b, const double& w, int32_t* curve, int32_t& status) {
  bsp_isocurve(mode, srf, d, a, b, w, curve, status);
}

namespace {

// One blending step of the patch clamping on point `to` of a line, with point `from` its
// neighbour: at the left end to = be * from + al * to, at the right end
// to = (be * to + al * from) / den.
struct Blend {
  int32_t to, from;
  double al, be, den;
};
// Steps of a line of up to 24 points: (k - 2) (k - 1) / 2 at most at each end.
constexpr int32_t kMaxBlends = 253;

// The steps that raise both span ends of the 2k - 2 local knots t0 to multiplicity k - 1
// (orders 3 to 24): those of the left end into left, then those of the right end into
// right; their counts are returned in nl and nr. The factors depend on the knots alone.
// The order is K when K is not 0.
template <int K>
void clamp_plan(int32_t kr, const double* t0, Blend* left, int32_t& nlout, Blend* right,
                int32_t& nrout) {
  const int32_t k = K != 0 ? K : kr;
  int32_t nl = 0, nr = 0;
  auto t = [t0](int32_t q) { return t0[q - 1]; };  // t_1 .. t_(2k-2)
  double R[26], L[26];
  // Left end: the span's lower knot tl. Afterwards every knot up to t_(k-1) equals tl.
  const double tl = t(k - 1);
  int32_t m = 1;
  for (int32_t q = k - 2; q >= 1 && t(q) == tl; --q) ++m;
  if (m < k - 1) {
    for (int32_t j = 1; j <= k - 2; ++j) R[j] = t(k - 1 + j) - tl, L[j] = tl - t(j);
    for (int32_t pass = 1; pass <= k - 1 - m; ++pass)
      for (int32_t j = 1; j <= k - 1 - pass; ++j) {
        const double den = R[j] + L[j + pass - 1];
        const double al = den != 0.0 ? R[j] / den : 1.0, be = den != 0.0 ? L[j + pass - 1] / den : 0.0;
        left[nl++] = Blend{j - 1, j, al, be, den};
      }
  }
  // Right end: the upper knot tr likewise, with tl now in place of t_2 .. t_(k-1).
  const double tr = t(k);
  m = 1;
  for (int32_t q = k + 1; q <= 2 * k - 2 && t(q) == tr; ++q) ++m;
  if (m < k - 1) {
    for (int32_t j = 2; j <= k - 1; ++j) R[j] = t(k - 1 + j) - tr;
    const double be = tr - tl;
    for (int32_t pass = 1; pass <= k - 1 - m; ++pass)
      for (int32_t j = k - 1; j >= pass + 1; --j) {
        const double al = R[j - pass + 1];
        const double den = al + be;
        if (den != 0.0) right[nr++] = Blend{j, j - 1, al, be, den};
      }
  }
  nlout = nl;
  nrout = nr;
}

void clamp_plan_of(int32_t k, const double* t0, Blend* left, int32_t& nl, Blend* right, int32_t& nr) {
  if (k == 4)
    clamp_plan<4>(k, t0, left, nl, right, nr);
  else
    clamp_plan<0>(k, t0, left, nl, right, nr);
}

// One step on lines of points: point j of line l starts at p + l * lstep + j * stride and
// has width doubles (W of them when W is not 0); neighbouring points do not overlap. The
// step comes by value, so that its factors stay in registers while the net is written.
template <int W, bool Right>
inline void clamp_step(const Blend b, double* p, std::ptrdiff_t stride, int32_t width,
                       int32_t lines, std::ptrdiff_t lstep) {
  const int32_t w = W != 0 ? W : width;
  for (int32_t l = 0; l < lines; ++l) {
    double* to = p + l * lstep + b.to * stride;
    const double* from = p + l * lstep + b.from * stride;
    if constexpr (W != 0) {
      double x[W], y[W];
      for (int32_t c = 0; c < W; ++c) x[c] = to[c], y[c] = from[c];
      for (int32_t c = 0; c < W; ++c)
        to[c] = Right ? (b.be * x[c] + b.al * y[c]) / b.den : b.be * y[c] + b.al * x[c];
    } else {
      for (int32_t c = 0; c < w; ++c)
        to[c] = Right ? (b.be * to[c] + b.al * from[c]) / b.den : b.be * from[c] + b.al * to[c];
    }
  }
}

// Applies the steps to the lines, each step over all lines at once: they are independent.
template <int W>
void clamp_apply(const Blend* left, int32_t nl, const Blend* right, int32_t nr, double* p,
                 std::ptrdiff_t stride, int32_t width, int32_t lines, std::ptrdiff_t lstep) {
  for (int32_t q = 0; q < nl; ++q) clamp_step<W, false>(left[q], p, stride, width, lines, lstep);
  for (int32_t q = 0; q < nr; ++q) clamp_step<W, true>(right[q], p, stride, width, lines, lstep);
}

}  // namespace

void bsp_patchbez(const int32_t& /*mode*/, const int32_t* srf, const int32_t& su, const int32_t& sv,
                  const int32_t& dim, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                  const int32_t& kindv, double* net, int32_t& status) {
  status = 0;
  if (ku < 1 || kv < 1 || dim < 1) return;
  if (kindu == 2 || kindv == 2) bsp_tohomog(dim, ku * kv, net);
  if (ku > 24 || kv > 24) return;
  double tu[48], tv[48];
  if (ku >= 3 || kv >= 3) {
    SRFREC r;
    srf_resolve(srf, r);
    if (ku >= 3) srf_kblk(r, 1, su, 1, 2 * ku - 2, tu);
    if (kv >= 3) srf_kblk(r, 2, sv, 1, 2 * kv - 2, tv);
  }
  // The rows in u (kv lines of ku points), then the columns in v: the kv rows of the net
  // side by side, as one line of points ku * dim doubles wide. Widths of cubic nets of 3-D
  // and 4-D points are known at compile time.
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(ku) * dim;
  Blend left[kMaxBlends], right[kMaxBlends];
  int32_t nl = 0, nr = 0;
  if (ku >= 3) {
    clamp_plan_of(ku, tu, left, nl, right, nr);
    const auto u = dim == 3 ? clamp_apply<3> : dim == 4 ? clamp_apply<4> : clamp_apply<0>;
    u(left, nl, right, nr, net, dim, dim, kv, row);
  }
  if (kv >= 3) {
    clamp_plan_of(kv, tv, left, nl, right, nr);
    const auto v = row == 12 ? clamp_apply<12> : row == 16 ? clamp_apply<16> : clamp_apply<0>;
    v(left, nl, right, nr, net, row, static_cast<int32_t>(row), 1, 0);
  }
}

void spl_patchprep(const int32_t& mode, const int32_t* srf, const int32_t& su, const int32_t& sv,
                   const int32_t& dim, const int32_t& ku, const int32_t& kv, const int32_t& kindu,
                   const int32_t& kindv, double* net, double* /*work*/) {
  int32_t st = 0;
  bsp_patchbez(mode, srf, su, sv, dim, ku, kv, kindu, kindv, net, st);
}
