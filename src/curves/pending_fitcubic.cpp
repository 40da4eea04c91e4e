// pending: the spline kernel's cubic fitting routine is not built; this stand-in gives its
// mode 1, the crossings of a Bezier piece with a plane, and records every call.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/splbasis.h"
#include "curves/spline.h"
#include "curves/srfeval.h"

SPLFITCALL splfitcall;

namespace {

constexpr int32_t kMaxPts = SPL_MAXORDER;  // control points of one piece
constexpr int32_t kMaxCand = 4 * kMaxPts;  // candidate crossings before merging
constexpr int32_t kDepth = 48;             // subdivision levels: intervals down to 2^-48

// de Casteljau split of the n Bezier coefficients c at s: left part into l, right into r
// (either may be c).
void split(const double* c, int32_t n, double s, double* l, double* r) {
  double w[kMaxPts], left[kMaxPts], right[kMaxPts];
  std::memcpy(w, c, sizeof(double) * static_cast<std::size_t>(n));
  // Level j of the scheme holds n - j values: its first belongs to the left part, its last
  // to the right part.
  for (int32_t j = 0; j < n; ++j) {
    left[j] = w[0];
    right[n - 1 - j] = w[n - 1 - j];
    for (int32_t i = 0; i + 1 < n - j; ++i) w[i] = (1.0 - s) * w[i] + s * w[i + 1];
  }
  if (l != nullptr) std::memcpy(l, left, sizeof(double) * static_cast<std::size_t>(n));
  if (r != nullptr) std::memcpy(r, right, sizeof(double) * static_cast<std::size_t>(n));
}

// Value at s of the n Bezier coefficients c.
double bez(const double* c, int32_t n, double s) {
  double w[kMaxPts];
  std::memcpy(w, c, sizeof(double) * static_cast<std::size_t>(n));
  for (int32_t j = n - 1; j > 0; --j)
    for (int32_t i = 0; i < j; ++i) w[i] = (1.0 - s) * w[i] + s * w[i + 1];
  return w[0];
}

// One piece under search.
struct Piece {
  int32_t n = 0, dim = 0, nc = 0;
  bool rational = false;
  const double* q = nullptr;
  double dist[kMaxPts] = {};           // distance coefficients on 0 .. 1
  double coef[kMaxPts * 4] = {};       // power-basis coefficients of the points
  double ztol = 0.0;                   // zero test of the distances
  double cand[kMaxCand] = {};
  int32_t ncand = 0;
  bool full = false;

  void add(double t) {
    if (ncand < kMaxCand)
      cand[ncand++] = t;
    else
      full = true;
  }
  double f(double t) const { return bez(dist, n, t); }

  // Point and derivative with respect to the piece's parameter at t (3 coordinates each).
  void eval(double t, double* pt, double* der) const {
    double v[2 * 4];
    int32_t st = 0;
    bsp_ptderiv(3, n, dim, coef, t, 2, nullptr, st, v, nullptr);
    for (int32_t c = 0; c < 3; ++c) pt[c] = der[c] = 0.0;
    if (rational) {
      const double w = v[dim - 1], dw = v[2 * dim - 1];
      for (int32_t c = 0; c < nc; ++c) {
        pt[c] = v[c] / w;
        der[c] = (v[dim + c] - pt[c] * dw) / w;
      }
    } else {
      for (int32_t c = 0; c < nc; ++c) {
        pt[c] = v[c];
        der[c] = n > 1 ? v[dim + c] : 0.0;
      }
    }
  }

  // The single crossing between lo and hi, where the distance has the sign sl just above
  // lo and the opposite sign below hi: bisection, sped up by Newton steps that stay inside.
  double solve(double lo, double hi, int32_t sl) const {
    double a = lo, b = hi, t = 0.5 * (lo + hi);
    double dc[kMaxPts];
    for (int32_t i = 0; i + 1 < n; ++i) dc[i] = (n - 1) * (dist[i + 1] - dist[i]);
    for (int32_t it = 0; it < 200; ++it) {
      const double v = f(t);
      if (v == 0.0) return t;
      if ((v > 0.0) == (sl > 0))
        a = t;
      else
        b = t;
      const double d = n > 1 ? bez(dc, n - 1, t) : 0.0;
      double next = d != 0.0 ? t - v / d : a - 1.0;
      if (!(next > a && next < b)) next = 0.5 * (a + b);
      if (next == t || b - a <= 4e-16 * std::fmax(1.0, std::fabs(t))) return next;
      t = next;
    }
    return t;
  }

  // Crossings inside lo .. hi of the coefficients c of the distance restricted to it.
  void search(const double* c, double lo, double hi, int32_t depth) {
    if (full) return;
    int32_t changes = 0, first = 0, last = 0;
    bool small = true;
    for (int32_t i = 0; i < n; ++i) {
      if (std::fabs(c[i]) <= ztol) continue;
      small = false;
      const int32_t s = c[i] > 0.0 ? 1 : -1;
      if (first == 0) first = s;
      if (last != 0 && s != last) ++changes;
      last = s;
    }
    if (small) {
      // The piece runs along the plane here: one contact.
      add(0.5 * (lo + hi));
      return;
    }
    if (changes == 0) return;
    if (changes == 1) {
      // Exactly one crossing inside (the coefficients' sign changes bound the roots).
      add(solve(lo, hi, first));
      return;
    }
    const double m = 0.5 * (lo + hi);
    if (depth >= kDepth || !(m > lo && m < hi)) {
      if (std::fabs(f(m)) <= ztol) add(m);
      return;
    }
    double l[kMaxPts], r[kMaxPts];
    split(c, n, 0.5, l, r);
    if (std::fabs(r[0]) <= ztol) add(m);
    search(l, lo, m, depth + 1);
    search(r, m, hi, depth + 1);
  }
};

Piece piece;  // shared work area: the stand-in is not re-entrant

double dist3(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

// The crossings of the piece with the plane.
void planecut(const int32_t& dim, const int32_t& n, const int32_t& kind, const double* q,
              const double& tlo, const double& thi, const double* plane, const double& tol,
              const int32_t& max, int32_t& count, double* records, int32_t& status) {
  Piece& p = piece;
  status = 3;
  p.rational = kind == 1;
  p.nc = p.rational ? dim - 1 : dim;
  if (n < 1 || n > kMaxPts || dim < 1 || dim > 4 || p.nc < 1 || p.nc > 3 || q == nullptr ||
      plane == nullptr || records == nullptr || !std::isfinite(tlo) || !std::isfinite(thi))
    return;
  p.n = n;
  p.dim = dim;
  p.q = q;
  double wmax = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double* x = q + i * dim;
    const double w = p.rational ? x[dim - 1] : 1.0;
    if (!(w > 0.0) || !std::isfinite(w)) return;
    wmax = std::fmax(wmax, w);
    double d = -w * plane[3];
    for (int32_t c = 0; c < p.nc; ++c) d += plane[c] * x[c];
    if (!std::isfinite(d)) return;
    p.dist[i] = d;
  }
  if (p.rational && wmax > 1.001)
    for (int32_t i = 0; i < n; ++i) p.dist[i] /= wmax;
  // The power-basis coefficients of the points, for the points and derivatives.
  bsp_cubeval(n, dim, q, nullptr, p.coef);
  status = 0;
  const double ttol = tol > 0.0 ? tol : 1e-9;
  p.ztol = ttol / 10.0;
  double lo = std::fmin(std::fmax(std::fmin(tlo, thi), 0.0), 1.0);
  double hi = std::fmin(std::fmax(std::fmax(tlo, thi), 0.0), 1.0);
  // The distance restricted to lo .. hi.
  double c[kMaxPts];
  std::memcpy(c, p.dist, sizeof(double) * static_cast<std::size_t>(n));
  if (hi < 1.0) split(c, n, hi, c, nullptr);
  if (lo > 0.0) {
    if (hi < 1.0)
      split(c, n, hi > 0.0 ? lo / hi : 0.0, nullptr, c);
    else
      split(c, n, lo, nullptr, c);
  }
  const int32_t limit = std::min(max, std::max(n - 1, 1));
  double pt[3], der[3], pm[3], ph[3];
  auto put = [&](int32_t j, double t) {
    double* r = records + static_cast<std::ptrdiff_t>(8) * (count + j);
    p.eval(t, pt, der);
    std::memcpy(r, pt, sizeof pt);
    std::memcpy(r + 3, der, sizeof der);
    r[7] = t;
  };
  // The piece lying in the plane.
  bool inplane = true;
  for (int32_t i = 0; i < n && inplane; ++i) inplane = std::fabs(c[i]) <= ttol;
  if (inplane) {
    p.eval(lo, pt, der);
    p.eval(0.5 * (lo + hi), pm, der);
    p.eval(hi, ph, der);
    if (dist3(pt, ph) > ttol || dist3(ph, pm) > ttol) {
      status = 2;
      return;
    }
    if (limit < 1) {
      status = 1;
      return;
    }
    put(0, lo);
    ++count;
    status = -1;
    return;
  }
  p.ncand = 0;
  p.full = false;
  if (std::fabs(c[0]) <= p.ztol) p.add(lo);
  if (hi > lo) {
    p.search(c, lo, hi, 0);
    if (std::fabs(c[n - 1]) <= p.ztol) p.add(hi);
  }
  std::sort(p.cand, p.cand + p.ncand);
  // One crossing for points within the tolerance and for stretches along the plane.
  int32_t kept = 0;
  double prev[3] = {0, 0, 0};
  for (int32_t i = 0; i < p.ncand; ++i) {
    const double t = p.cand[i];
    p.eval(t, pt, der);
    if (kept > 0) {
      const double tp = p.cand[kept - 1];
      if (dist3(pt, prev) <= ttol || std::fabs(p.f(0.5 * (t + tp))) <= p.ztol) continue;
    }
    p.cand[kept++] = t;
    std::memcpy(prev, pt, sizeof pt);
  }
  const int32_t write = std::min(kept, std::max(limit, 0));
  for (int32_t j = 0; j < write; ++j) put(j, p.cand[j]);
  count += write;
  if (kept > write || p.full) status = 1;
}

}  // namespace

void spl_fitcubic(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                  const double* q, double& /*values*/, const double& tlo, const double& thi,
                  const double* plane, const double& tol, const int32_t& max, int32_t& count,
                  double* records, int32_t& status, double* w1, double* w2, double* w3,
                  double* w4) {
  SPLFITCALL& f = splfitcall;
  ++f.calls;
  f.mode = mode;
  f.dim = dim;
  f.n = n;
  f.kind = kind;
  f.q = q;
  f.tlo = tlo;
  f.thi = thi;
  f.plane = plane;
  f.tol = tol;
  f.max = max;
  f.w1 = w1;
  f.w2 = w2;
  f.w3 = w3;
  f.w4 = w4;
  status = 0;
  if (mode == 1) planecut(dim, n, kind, q, tlo, thi, plane, tol, max, count, records, status);
}
