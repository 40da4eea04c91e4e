#include "curves/splplane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/vec3.h"
#include "curves/splbasis.h"
#include "curves/srfeval.h"

namespace {

constexpr int32_t kStride = SPL_PLANEMAXN + 1;  // doubles per level in w3
constexpr double kWide = 0.3;                   // widest level that is polished
constexpr double kTiny = 1e-13;                 // narrowest level that is still split
constexpr int32_t kGuard = 1 << 14;             // steps of one search

int32_t sign_of(double x) {
  return x > 0.0 ? 1 : x < 0.0 ? -1 : 0;
}

// Sign changes among the coefficients, zeros ignored.
int32_t changes(const double* c, int32_t n) {
  int32_t v = 0, last = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = sign_of(c[i]);
    if (s == 0) continue;
    if (last != 0 && s != last) ++v;
    last = s;
  }
  return v;
}

bool both_signs(const double* c, int32_t n) {
  bool pos = false, neg = false;
  for (int32_t i = 0; i < n; ++i) {
    pos = pos || c[i] > 0.0;
    neg = neg || c[i] < 0.0;
  }
  return pos && neg;
}

void flush(double* c, int32_t n, double z) {
  for (int32_t i = 0; i < n; ++i)
    if (std::fabs(c[i]) < z) c[i] = 0.0;
}

// One call's segment, results and subdivision stack.
struct Cut {
  int32_t n = 0, dim = 0, nc = 0, rational = 0, dpc = 1;
  const double* plane = nullptr;
  double tol = 0.0, ztol = 0.0;
  const double* coef = nullptr;  // power coefficients of the segment
  const double* poly = nullptr;  // distance polynomial in power form
  int32_t limit = 0, first = 0;
  int32_t* count = nullptr;
  double* records = nullptr;
  double* levc = nullptr;  // level coefficients
  double* levi = nullptr;  // level intervals
  bool full = false;       // a crossing was due with the limit reached
  bool mark = false;       // a crossing was just found at a split point
  double markt = 0.0;

  int32_t added() const { return *count - first; }

  // Signed distance of the segment's point at t (the quotient for a rational segment).
  double dist(double t) const {
    double v[2] = {0.0, 0.0};
    int32_t od = 0;
    spl_powereval(1, n, rational, dpc, t, poly, od, v);
    return v[0] - plane[3];
  }

  void point(double t, double* pt, double* der) const {
    double v[2 * SPL_MAXDIM] = {};
    int32_t od = 0;
    spl_powereval(2, n, rational, dim, t, coef, od, v);
    for (int32_t c = 0; c < 3; ++c) {
      pt[c] = c < nc ? v[c] : 0.0;
      der[c] = c < nc ? v[od + c] : 0.0;
    }
  }

  bool add(double t) {
    if (added() >= limit) {
      full = true;
      return false;
    }
    double* r = records + static_cast<std::ptrdiff_t>(8) * *count;
    double pt[3], der[3];
    point(t, pt, der);
    std::memcpy(r, pt, sizeof pt);
    std::memcpy(r + 3, der, sizeof der);
    r[7] = t;
    ++*count;
    return true;
  }

  double param(int32_t j) const { return records[static_cast<std::ptrdiff_t>(8) * j + 7]; }

  // This call's results in ascending order of the parameter.
  void sort() {
    for (int32_t i = first + 1; i < *count; ++i)
      for (int32_t j = i; j > first && param(j - 1) > param(j); --j) {
        double tmp[8];
        double* a = records + static_cast<std::ptrdiff_t>(8) * (j - 1);
        std::memcpy(tmp, a, sizeof tmp);
        std::memcpy(a, a + 8, sizeof tmp);
        std::memcpy(a + 8, tmp, sizeof tmp);
      }
  }

  // Two results at one place: the same parameter or points within tol.
  bool same(int32_t i, int32_t j) const {
    const double* a = records + static_cast<std::ptrdiff_t>(8) * i;
    const double* b = records + static_cast<std::ptrdiff_t>(8) * j;
    return std::fabs(a[7] - b[7]) <= 1e-12 || vec_dist3(a, b) <= tol;
  }

  void remove(int32_t j) {
    double* r = records + static_cast<std::ptrdiff_t>(8) * j;
    const int32_t after = *count - 1 - j;
    if (after > 0) std::memmove(r, r + 8, sizeof(double) * static_cast<std::size_t>(8 * after));
    --*count;
  }

  // A crossing within tol of the plane all the way to t belongs to the same contact.
  bool one_contact(double a, double t) const { return std::fabs(dist(0.5 * (a + t))) <= tol; }

  // t lies on the contact of a result of this call: the segment stays within tol of the plane
  // from that result to t (or t is no further from it than a level too narrow to split).
  bool known(double t) const {
    for (int32_t j = first; j < *count; ++j) {
      const double p = param(j);
      if (std::fabs(p - t) <= 4 * kTiny) return true;
      if (std::fabs(dist(0.25 * (3 * p + t))) <= tol && std::fabs(dist(0.5 * (p + t))) <= tol &&
          std::fabs(dist(0.25 * (p + 3 * t))) <= tol)
        return true;
    }
    return false;
  }

  double* C(int32_t j) const { return levc + static_cast<std::ptrdiff_t>(kStride) * j; }
  double* I(int32_t j) const { return levi + 2 * j; }

  void search(const double* c, double t0, double t1);
  void bisect(int32_t& L, bool keep = false);
  void distribute(int32_t& L, double* left, double* right, double lo, double s, double hi);
  void tiny(int32_t L);
  void in_place(const double* b, double lo, double hi);
  void consider(double t);
  double bracket(double x, double y) const;
};

// The search of step after step on the level stack, the top level at L - 1.
void Cut::search(const double* c, double t0, double t1) {
  int32_t L = 1;
  std::memcpy(C(0), c, sizeof(double) * static_cast<std::size_t>(n));
  I(0)[0] = t0;
  I(0)[1] = t1;
  mark = false;
  for (int32_t guard = 0; L > 0 && guard < kGuard && !full; ++guard) {
    double* cc = C(L - 1);
    const double lo = I(L - 1)[0], hi = I(L - 1)[1];
    if (hi - lo > kWide) {
      bisect(L);
      continue;
    }
    if (added() >= limit) {
      full = true;
      return;
    }
    const int32_t v = changes(cc, n);
    if (v == 0) {
      --L;
      continue;
    }
    int32_t nst = 0;
    const double r = spl_planenewton(0, lo, hi, poly, plane, ztol, n, dpc, rational, nst, nullptr);
    if (nst != 0) {
      bisect(L);
      continue;
    }
    // A level whose new crossing is the known one at its split point may still hold other
    // crossings (its coefficients still change sign): it is bisected, and the known crossing
    // stays marked, so that finding it again in a half adds nothing.
    auto give_up = [&] { bisect(L, true); };
    if ((mark && one_contact(markt, r)) || known(r)) {
      // One contact with the crossing at the split point (or one found before).
      give_up();
      continue;
    }
    if (!add(r)) return;
    if (v == 1 && !mark) {
      --L;
      continue;
    }
    const double rel = (r - lo) / (hi - lo);
    if (!(rel > 0.0 && rel < 1.0)) {
      // At the level's very end: the crossing there is already known.
      remove(*count - 1);
      give_up();
      continue;
    }
    mark = true;
    markt = r;
    double left[kStride], right[kStride];
    spl_bezsplit(rel, cc, 1, n, left, right);
    distribute(L, left, right, lo, r, hi);
  }
}

// keep: the marked crossing stays marked unless the middle is a crossing itself.
void Cut::bisect(int32_t& L, bool keep) {
  double* cc = C(L - 1);
  const double lo = I(L - 1)[0], hi = I(L - 1)[1];
  const double mid = 0.5 * (lo + hi);
  if (!(mid > lo && mid < hi) || hi - lo < kTiny) {
    tiny(L);
    --L;
    return;
  }
  double left[kStride], right[kStride];
  spl_bezsplit(0.5, cc, 1, n, left, right);
  mark = keep && mark;
  if (std::fabs(right[0]) <= ztol) {
    if ((rational == 0 || std::fabs(dist(mid)) <= ztol) && !known(mid) && !add(mid)) return;
    mark = true;
    markt = mid;
  }
  distribute(L, left, right, lo, mid, hi);
}

void Cut::distribute(int32_t& L, double* left, double* right, double lo, double s, double hi) {
  if (mark) {
    flush(left, n, ztol);
    flush(right, n, ztol);
  }
  const bool rb = both_signs(right, n), lb = both_signs(left, n);
  const int32_t j = L - 1;
  if (rb) {
    std::memcpy(C(j), right, sizeof(double) * static_cast<std::size_t>(n));
    I(j)[0] = s;
    I(j)[1] = hi;
    if (lb) {
      if (L < SPL_PLANELEVELS) {
        std::memcpy(C(L), left, sizeof(double) * static_cast<std::size_t>(n));
        I(L)[0] = lo;
        I(L)[1] = s;
        ++L;
      } else {
        // The stack is full: the left half is searched here and now.
        in_place(left, lo, s);
      }
    }
  } else if (lb) {
    std::memcpy(C(j), left, sizeof(double) * static_cast<std::size_t>(n));
    I(j)[0] = lo;
    I(j)[1] = s;
  } else {
    --L;
  }
}

// A level too narrow to split that still changes sign: one crossing at its middle.
void Cut::tiny(int32_t L) {
  const double lo = I(L - 1)[0], hi = I(L - 1)[1];
  if (changes(C(L - 1), n) == 0) return;
  const double m = 0.5 * (lo + hi);
  if ((mark && one_contact(markt, m)) || known(m)) return;
  add(m);
}

// The single crossing between x and y (the distance changes sign once there): Newton's
// method, else bisection on the distance's sign.
double Cut::bracket(double x, double y) const {
  int32_t nst = 0;
  const double r = spl_planenewton(0, x, y, poly, plane, ztol, n, dpc, rational, nst, nullptr);
  if (nst == 0) return r;
  const int32_t sx = sign_of(dist(x));
  if (sx == 0) return x;
  for (int32_t it = 0; it < 200; ++it) {
    const double m = 0.5 * (x + y);
    if (!(m > x && m < y)) break;
    const double fm = dist(m);
    if (std::fabs(fm) < ztol) return m;
    if (sign_of(fm) == sx)
      x = m;
    else
      y = m;
  }
  return 0.5 * (x + y);
}

void Cut::consider(double t) {
  if ((mark && one_contact(markt, t)) || known(t)) return;
  add(t);
}

// The crossings of one level from left to right without the stack: narrow the rest of the
// level by bisection to its leftmost part with one sign change, solve there, go on after it.
void Cut::in_place(const double* b, double lo, double hi) {
  double a = lo;
  for (int32_t it = 0; it < 4 * n + 8 && a < hi && !full; ++it) {
    double cur[kStride], l[kStride], r[kStride];
    const double rel = (a - lo) / (hi - lo);
    if (rel > 0.0)
      spl_bezsplit(rel, b, 1, n, l, cur);
    else
      std::memcpy(cur, b, sizeof(double) * static_cast<std::size_t>(n));
    if (a > lo && std::fabs(cur[0]) <= ztol) consider(a);
    flush(cur, n, ztol);
    if (changes(cur, n) == 0) return;
    double x = a, y = hi;
    bool at_mid = false;
    for (int32_t depth = 0; depth < 64 && changes(cur, n) > 1; ++depth) {
      const double m = 0.5 * (x + y);
      if (!(m > x && m < y)) break;
      spl_bezsplit(0.5, cur, 1, n, l, r);
      if (changes(l, n) >= 1) {
        y = m;
        std::memcpy(cur, l, sizeof(double) * static_cast<std::size_t>(n));
      } else if (std::fabs(r[0]) <= ztol) {
        y = m;
        at_mid = true;
        break;
      } else {
        x = m;
        std::memcpy(cur, r, sizeof(double) * static_cast<std::size_t>(n));
      }
    }
    if (at_mid)
      consider(y);
    else if (changes(cur, n) == 1)
      consider(bracket(x, y));
    else
      consider(0.5 * (x + y));
    a = y;
  }
}

void planecut(const int32_t& kind, const int32_t& dim, const int32_t& n, const int32_t& rational,
              const double* q, const double* given, double& t0, double& t1, const double* plane,
              const double& tol, const int32_t& limit, int32_t& count, double* records,
              int32_t& status, double* w1, double* w2, double* w3, double* w4) {
  status = 3;
  const int32_t rat = rational == 1 ? 1 : 0;
  const int32_t nc = rat != 0 ? dim - 1 : dim;
  if (n < 1 || n > SPL_PLANEMAXN || dim < 1 || dim > SPL_MAXDIM || nc < 1 || nc > 3 ||
      q == nullptr || plane == nullptr || records == nullptr || w1 == nullptr || w2 == nullptr ||
      w3 == nullptr || w4 == nullptr || (kind >= 11 && given == nullptr) || !std::isfinite(t0) ||
      !std::isfinite(t1))
    return;
  for (int32_t c = 0; c < 4; ++c)
    if (!std::isfinite(plane[c])) return;
  // Distance coefficients.
  double d[kStride];
  double wmax = 0.0;
  if (rat != 0)
    for (int32_t i = 0; i < n; ++i) {
      const double w = q[i * dim + dim - 1];
      if (!(w > 0.0) || !std::isfinite(w)) return;
      wmax = std::fmax(wmax, w);
    }
  for (int32_t i = 0; i < n; ++i) {
    double e = 0.0;
    if (kind >= 11) {
      e = given[i];
    } else {
      const double* x = q + i * dim;
      e = -(rat != 0 ? x[dim - 1] : 1.0) * plane[3];
      for (int32_t c = 0; c < nc; ++c) e += plane[c] * x[c];
    }
    if (!std::isfinite(e)) return;
    d[i] = e;
  }
  if (rat != 0 && wmax > 1.001)
    for (int32_t i = 0; i < n; ++i) d[i] /= wmax;
  Cut cut;
  cut.n = n;
  cut.dim = dim;
  cut.nc = nc;
  cut.rational = rat;
  cut.dpc = rat != 0 ? 2 : 1;
  cut.plane = plane;
  cut.tol = tol > 0.0 ? tol : 1e-9;
  cut.ztol = cut.tol / 10.0;
  flush(d, n, cut.ztol);
  if (t0 > t1) std::swap(t0, t1);
  t0 = std::fmin(std::fmax(t0, 0.0), 1.0);
  t1 = std::fmin(std::fmax(t1, 0.0), 1.0);
  // The segment and its distance in power form.
  bsp_cubeval(n, dim, q, nullptr, w1);
  for (int32_t k = 0; k < n; ++k) {
    double e = 0.0;
    for (int32_t c = 0; c < nc; ++c) e += w1[k * dim + c] * plane[c];
    w2[k * cut.dpc] = e;
    if (rat != 0) w2[k * cut.dpc + 1] = w1[k * dim + dim - 1];
  }
  cut.coef = w1;
  cut.poly = w2;
  cut.limit = limit;
  cut.first = count;
  cut.count = &count;
  cut.records = records;
  cut.levc = w3;
  cut.levi = w4;
  status = 0;
  // Restrict the distances to [t0, t1].
  double c[kStride], rest[kStride];
  std::memcpy(c, d, sizeof(double) * static_cast<std::size_t>(n));
  const bool cut1 = t1 < 1.0;
  if (cut1) spl_bezsplit(t1, c, 1, n, c, rest);
  if (t0 > 0.0) spl_bezsplit(cut1 ? (t1 > 0.0 ? t0 / t1 : 0.0) : t0, c, 1, n, rest, c);
  flush(c, n, cut.ztol);
  const bool pos = std::any_of(c, c + n, [](double x) { return x > 0.0; });
  const bool neg = std::any_of(c, c + n, [](double x) { return x < 0.0; });
  const bool first_change = n > 1 && c[0] * c[1] < 0.0;
  const bool last_change = n > 1 && c[n - 2] * c[n - 1] < 0.0;
  const int32_t small = static_cast<int32_t>(
      std::count_if(c, c + n, [&cut](double x) { return std::fabs(x) <= cut.tol; }));
  // In the plane.
  if (small == n) {
    const double mid = 0.5 * (t0 + t1);
    bool inplane = true;
    if (rat != 0)
      inplane = std::fabs(cut.dist(t0)) <= cut.tol && std::fabs(cut.dist(mid)) <= cut.tol &&
                std::fabs(cut.dist(t1)) <= cut.tol;
    if (inplane) {
      double pa[3], pm[3], pb[3], der[3];
      cut.point(t0, pa, der);
      cut.point(mid, pm, der);
      cut.point(t1, pb, der);
      if (vec_dist3(pa, pb) > cut.tol || vec_dist3(pb, pm) > cut.tol) {
        status = 2;
        return;
      }
      status = cut.add(t0) ? -1 : 1;
      return;
    }
  }
  // Start point on the plane.
  bool skip = false;
  if (!first_change && std::fabs(c[0]) <= cut.ztol) {
    if ((rat == 0 || std::fabs(cut.dist(t0)) <= cut.ztol) && !cut.add(t0)) {
      status = 1;
      return;
    }
    skip = n == 2;
  }
  if (!skip && pos && neg) {
    cut.search(c, t0, t1);
    if (cut.full) {
      cut.sort();
      status = 1;
      return;
    }
  }
  // End point on the plane.
  if (!last_change && std::fabs(c[n - 1]) <= cut.ztol &&
      (rat == 0 || std::fabs(cut.dist(t1)) <= cut.ztol) && !cut.add(t1)) {
    cut.sort();
    status = 1;
    return;
  }
  cut.sort();
  // One result at each end.
  if (cut.added() > 1 && !last_change && cut.same(count - 2, count - 1)) cut.remove(count - 1);
  if (cut.added() > 1 && !first_change && cut.same(cut.first, cut.first + 1))
    cut.remove(cut.first + 1);
}

}  // namespace

double spl_planenewton(const int32_t& /*unused*/, const double& lo, const double& hi,
                       const double* poly, const double* plane, const double& tol, const int32_t& n,
                       const int32_t& dpc, const int32_t& rational, int32_t& status,
                       double* /*work*/) {
  status = -1;
  const double mid = 0.5 * (lo + hi);
  if (poly == nullptr || plane == nullptr) return mid;
  double t = mid;
  int32_t below = 0, above = 0;
  for (int32_t it = 0; it < 12; ++it) {
    double v[2] = {0.0, 0.0};
    int32_t od = 0;
    spl_powereval(2, n, rational != 0 ? 1 : 0, dpc, t, poly, od, v);
    if (od == 0) return mid;
    const double f = v[0] - plane[3], fp = v[1];
    if (!std::isfinite(f) || !std::isfinite(fp)) return mid;
    if (std::fabs(f) < tol) {
      status = 0;
      return t;
    }
    if (fp == 0.0) return mid;
    t -= f / fp;
    if (t < lo) {
      if (++below > 1) return mid;
      t = lo;
    } else if (t > hi) {
      if (++above > 1) return mid;
      t = hi;
    }
  }
  return mid;
}

void spl_planecut(const int32_t& kind, const int32_t& dim, const int32_t& n,
                  const int32_t& rational, const double* q, const double* given, double& t0,
                  double& t1, const double* plane, const double& tol, const int32_t& limit,
                  int32_t& count, double* records, int32_t& status, double* w1, double* w2,
                  double* w3, double* w4) {
  planecut(kind, dim, n, rational, q, given, t0, t1, plane, tol, limit, count, records, status, w1,
           w2, w3, w4);
}

void spl_fitcubic(const int32_t& mode, const int32_t& dim, const int32_t& n, const int32_t& kind,
                  const double* q, const double* given, double& t0, double& t1, const double* plane,
                  const double& tol, const int32_t& limit, int32_t& count, double* records,
                  int32_t& status, double* w1, double* w2, double* w3, double* w4) {
  planecut(mode, dim, n, kind, q, given, t0, t1, plane, tol, limit, count, records, status, w1, w2,
           w3, w4);
}
