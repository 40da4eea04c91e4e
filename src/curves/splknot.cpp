// Knot insertion (Boehm's blend), clamping of a span's ends by repeated insertion, the
// one-span curve and the appended span, and knot removal within a tolerance.
#include "curves/splknot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/splgrow.h"
#include "curves/spline.h"
#include "curves/splutil.h"
#include "curves/splrec.h"

namespace {

// Static work areas: the knots t_s .. t_(s+2k-1) around a span and up to k + 2 points.
struct KnotWork {
  double knots[2 * BSP_MAXORDER + 2];
  double pts[3 * BSP_MAXSPAN];
  double out[3 * BSP_MAXSPAN];
  double left[3 * BSP_MAXSPAN];
  double right[3 * BSP_MAXSPAN];
};
KnotWork knw;

constexpr double kRemoveTol = 1e-4;

// A curve the work areas take, with span s inside it.
bool usable(const SPLREC& r, int32_t s) {
  return r.rec != nullptr && r.k >= 1 && r.k <= BSP_MAXORDER &&
         static_cast<int64_t>(r.k) * r.dim <= BSP_MAXSPAN && r.n >= r.k && s >= 1 &&
         s <= r.n - r.k + 1;
}

// Resolves the record for an edit of span s: news s, and status 11 when it is refused.
bool open_span(const int32_t* hold, int32_t s, SPLREC& r, int32_t& news, int32_t& status) {
  news = s;
  if (crv_resolve(hold, r) && usable(r, s)) return true;
  status = 11;
  return false;
}

double maxdiff(int32_t dim, const double* a, const double* b) {
  double m = 0.0;
  for (int32_t c = 0; c < dim; ++c) {
    const double d = std::fabs(a[c] - b[c]);
    if (!(d <= m)) m = d;  // NaN counts as a difference beyond every tolerance
  }
  return m;
}

}  // namespace

void bsp_insblend(const int32_t& k, const int32_t& dim, const double& u, const double* K,
                  double* P) {
  auto Kn = [K](int32_t j) { return K[j - 1]; };
  for (int32_t j = k - 1; j >= 1; --j) {
    const double a = u - Kn(j), b = Kn(k - 1 + j) - u, d = Kn(k - 1 + j) - Kn(j);
    double* pj1 = P + j * dim;
    const double* pj = P + (j - 1) * dim;
    for (int32_t c = 0; c < dim; ++c) pj1[c] = (a * pj1[c] + b * pj[c]) / d;
  }
}

void bsp_insknot(int32_t* hold, const int32_t& s, double& u, int32_t& news, int32_t& status) {
  SPLREC r;
  if (!open_span(hold, s, r, news, status)) return;
  const int32_t k = r.k, kind = r.kind, dim = r.dim;
  // W[0 ..] = t_s .. t_(s+2k-1); the window K_1 .. K_(2k-2) starts at W[1].
  double* W = knw.knots;
  double* P = knw.pts;
  // Read from the resolved record (knot q at oknot + 2(q - 1), point i at
  // ocoord + 2(i - 1) dim): the accessors would resolve it again.
  std::memcpy(W, r.rec + r.oknot + 2 * (s - 1), sizeof(double) * static_cast<std::size_t>(2 * k));
  std::memcpy(P, r.rec + r.ocoord + 2 * (s - 1) * dim,
              sizeof(double) * static_cast<std::size_t>(k * dim));
  const double lo = W[k - 1], hi = W[k];
  double v = u;
  if (spl_releq(v, lo) != 0)
    v = lo;
  else if (spl_releq(v, hi) != 0)
    v = hi;
  // A u outside the span would change the curve; so would a blend over an empty interval.
  bool ok = v >= lo && v <= hi;
  for (int32_t j = 1; ok && j <= k - 1; ++j) ok = W[k - 1 + j] - W[j] > 0.0;
  if (!ok) {
    status = 1;
    return;
  }
  u = v;
  // k = 1: the end rule of crv_putknots would also overwrite a neighbour of the new knot.
  const double first = W[0], last = W[1];
  crv_resize(hold, s + k - 1, 1, 1, status);
  if (status != 0) return;
  // The grown record, found once for the stores (they change neither its layout nor n
  // beyond what they set).
  SPLREC g;
  const bool found = crv_resolve(hold, g);
  if (found) crv_putknotsof(g, s + k - 1, 1, 1, &v);
  if (k == 1) {
    if (s == 1) crv_putknots(hold, 0, 1, 1, &first);
    if (s == r.n) crv_putknots(hold, s + 1, 1, 1, &last);
    crv_putpts(hold, s, 1, P);  // the inserted point repeats the span's constant
  } else {
    if (kind == 2) bsp_tohomog(dim, k, P);
    bsp_insblend(k, dim, v, W + 1, P);
    if (kind == 2) bsp_fromhomog(dim, k - 1, P + dim);
    if (found) crv_putptsof(g, s + 1, k - 1, P + dim);
  }
  news = s + 1;
}

void bsp_insknots(const int32_t& m, const int32_t& r, const int32_t& k, const int32_t& dim,
                  double* K, double* P) {
  auto Kn = [K](int32_t j) -> double& { return K[j - 1]; };
  auto Pt = [P, dim](int32_t j) { return P + (j - 1) * dim; };
  for (int32_t e = 0; e <= r - m - 1; ++e) {
    const double v = Kn(k - 1 + e);
    // Points P_(k-m) .. P_(k+e) move up by one place.
    std::memmove(Pt(k - m + 1), Pt(k - m),
                 sizeof(double) * static_cast<std::size_t>((e + m + 1) * dim));
    for (int32_t i = k - m - 1; i >= e + 1; --i) {
      const double ki = Kn(i), kr = Kn(k - 1 + i), d = kr - ki;
      double* pi1 = Pt(i + 1);
      const double* pi = Pt(i);
      for (int32_t c = 0; c < dim; ++c) pi1[c] = ((kr - v) * pi[c] + (v - ki) * pi1[c]) / d;
    }
    // Knots K_(k+e) .. K_(2k-2+e) move up by one place; K_(k+e) repeats K_(k-1+e).
    std::memmove(&Kn(k + e + 1), &Kn(k + e), sizeof(double) * static_cast<std::size_t>(k - 1));
    Kn(k + e) = Kn(k - 1 + e);
  }
}

void bsp_clampa(const int32_t& k, const int32_t& dim, double* K, double* P, int32_t& index) {
  index = 1;
  if (k < 3) return;  // k - 1 <= 1 copies: the span's start is clamped already
  int32_t m = 1;
  while (m < k - 1 && K[k - 2 - m] == K[k - 2]) ++m;
  if (m == k - 1) return;
  bsp_insknots(m, k - 1, k, dim, K, P);
  index = k - m;
}

void bsp_clampb(const int32_t& k, const int32_t& dim, double* K, double* P, int32_t& index) {
  index = 1;
  if (k < 3) return;
  int32_t m = 1;
  while (m < k - 1 && K[k - 1 + m] == K[k - 1]) ++m;
  if (m == k - 1) return;
  bsp_insknots(m, k - 1, k, dim, K + m, P + m * dim);
  index = k - m;
}

void bsp_endknots(const int32_t& k, const double& a, const double& b, double* knots) {
  for (int32_t q = 0; q < k - 1; ++q) {
    knots[q] = a;
    knots[k - 1 + q] = b;
  }
}

void bsp_remtest(const int32_t& r, const int32_t& mult, const int32_t& dim, const int32_t& k,
                 const double* knots, const double* pts, const double& tol, int32_t& status,
                 double* out) {
  if (mult >= k || mult < 1 || dim < 1 || dim > BSP_MAXSPAN ||
      static_cast<int64_t>(k - mult + 2) * dim > 3 * BSP_MAXSPAN) {
    status = -1;
    return;
  }
  const int32_t fail = mult == k - 1 ? -5 : -6;
  auto U = [knots](int32_t j) { return knots[j - 1]; };
  auto Pt = [pts, dim](int32_t j) { return pts + (j - 1) * dim; };
  const double u = U(r);
  const int32_t first = r - k + 1, last = r - mult;
  auto alpha = [&](int32_t x) { return (u - U(x)) / (U(x + k) - U(x)); };
  // L_x from the left (L_(first-1) = P_(first-1)), R_x from the right (R_last =
  // P_(last+1)); both solve P_x = a_x Q_x + (1 - a_x) Q_(x-1). Slot x - first + 1.
  double* L = knw.left;
  double* R = knw.right;
  auto Ls = [L, dim, first](int32_t x) { return L + (x - first + 1) * dim; };
  auto Rs = [R, dim, first](int32_t x) { return R + (x - first + 1) * dim; };
  std::memcpy(Ls(first - 1), Pt(first - 1), sizeof(double) * static_cast<std::size_t>(dim));
  std::memcpy(Rs(last), Pt(last + 1), sizeof(double) * static_cast<std::size_t>(dim));
  int32_t i = first, j = last;
  while (j - i > 0) {
    const double ai = alpha(i), aj = alpha(j);
    for (int32_t c = 0; c < dim; ++c) {
      Ls(i)[c] = (Pt(i)[c] - (1.0 - ai) * Ls(i - 1)[c]) / ai;
      Rs(j - 1)[c] = (Pt(j)[c] - aj * Rs(j)[c]) / (1.0 - aj);
    }
    ++i;
    --j;
  }
  double diff = 0.0;
  if (j < i) {
    diff = maxdiff(dim, Ls(i - 1), Rs(i - 1));
  } else {
    const double ai = alpha(i);
    double q[BSP_MAXSPAN];
    for (int32_t c = 0; c < dim; ++c) q[c] = ai * Rs(i)[c] + (1.0 - ai) * Ls(i - 1)[c];
    diff = maxdiff(dim, q, Pt(i));
  }
  if (!(diff <= tol)) {
    status = fail;
    return;
  }
  for (int32_t x = first; x <= last - 1; ++x) {
    const double* src = x <= i - 1 ? Ls(x) : Rs(x);
    for (int32_t c = 0; c < dim; ++c)
      if (!std::isfinite(src[c])) {
        status = fail;
        return;
      }
    std::memcpy(out + (x - first) * dim, src, sizeof(double) * static_cast<std::size_t>(dim));
  }
  status = 0;
}

void bsp_remknot(int32_t* hold, const int32_t& s, int32_t& news, int32_t& status) {
  SPLREC r;
  if (!open_span(hold, s, r, news, status)) return;
  const int32_t k = r.k, kind = r.kind, dim = r.dim;
  int32_t sp = 0, d = 0;
  double ta = 0.0, tb = 0.0;
  crv_knotprev(hold, s, sp, d, ta, tb);
  double span[2];
  crv_getknots(hold, s + k - 2, 1, 2, span);
  if (s < 2 || d >= k || !(span[0] < span[1])) {
    status = -1;
    return;
  }
  // K_1 stands for knot s - 1 (never read); K_2 .. K_(2k-d+1) are knots s ...
  double* K = knw.knots;
  double* P = knw.pts;
  K[0] = 0.0;
  crv_getknots(hold, s - 1, 1, 2 * k - d, K + 1);
  crv_getpts(hold, s - 1, k - d + 2, P);
  if (kind == 2) bsp_tohomog(dim, k - d + 2, P);
  bsp_remtest(k + 1, d, dim, k, K, P, kRemoveTol, status, knw.out);
  if (status != 0) return;
  if (kind == 2) bsp_fromhomog(dim, k - d - 1, knw.out);
  // crv_setcnt's removal, with its status looked at: the new points go in only when the
  // point and the knot are out.
  crv_resize(hold, s, -1, -1, status);
  if (status != 0) return;
  if (k - d - 1 > 0) crv_putpts(hold, s, k - d - 1, knw.out);
  news = s - 1;
}

void bsp_addbez(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& k,
                const int32_t& kind, const int32_t& dim, const double& a, const double& b,
                const double* pts, int32_t& status) {
  if (mode != 4) {
    const int32_t units = mode < 0 ? -((-static_cast<int64_t>(mode)) % 10) : mode % 10;
    if (k < 1 || k > BSP_MAXORDER) {
      status = 10;
      return;
    }
    double knots[2 * BSP_MAXORDER + 2];
    bsp_endknots(k, a, b, knots);
    crv_newrec(units, hold, desc, k, kind, dim, k, knots, pts, status);
    return;
  }
  SPLREC r;
  if (!crv_resolve(hold, r) || r.n < r.k || r.k != k || r.kind != kind || r.dim != dim || k < 2) {
    status = 11;
    return;
  }
  const int32_t n = r.n;
  crv_resize(hold, n + 1, -1, k - 1, status);
  if (status != 0) return;
  crv_putpts(hold, n + 1, k - 1, pts + dim);
  double knots[BSP_MAXORDER + 1];
  for (int32_t q = 0; q < k - 1; ++q) knots[q] = b;
  crv_putknots(hold, n + k - 1, 1, k - 1, knots);
  int32_t news = 0, st = 0;
  bsp_remknot(hold, n, news, st);
  double lo = 0.0, hi = 0.0, tk = 0.0, tn1 = 0.0;
  crv_getrange(hold, lo, hi, tk, tn1);
  crv_cliprange(hold, tk, tn1);
  status = 0;
}
