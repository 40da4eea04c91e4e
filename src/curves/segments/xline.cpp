// Line and cubic intersection: subdivision of the Bezier pieces of a segment by the sign
// changes of their control points' distances from the line, and Brent's method for the
// single crossings and touching points that the subdivision isolates.
#include "curves/segments/xline.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "model/geom.h"

namespace {

constexpr int kStack = 15;

double dist(const double* line, double x, double y) {
  return line[0] * x + line[1] * y - line[2];
}

// The crossing count of four control points (X, Y, W each): an end pair counts when the
// product of its distances is at most t, the middle pair when it is below 0.
int xcount(const double* line, const double* q, double t) {
  double e[4];
  for (int i = 0; i < 4; ++i)
    e[i] = dist(line, q[3 * i] / q[3 * i + 2], q[3 * i + 1] / q[3 * i + 2]);
  return (e[0] * e[1] <= t ? 1 : 0) + (e[1] * e[2] < 0.0 ? 1 : 0) + (e[2] * e[3] <= t ? 1 : 0);
}

void addrec(LXREC* table, int32_t& count, const double* p, const double* t, double u) {
  table[count] = LXREC{p[0], p[1], t[0], t[1], 0.0, u};
  ++count;
}

// Adds the record of u unless this piece search has just added the same parameter: a
// crossing exactly at a split parameter is counted in both parts. false when the table is
// full.
bool put(LXREC* table, int32_t& count, int32_t base, int32_t max, const double* p, const double* t,
         double u) {
  if (count > base && table[count - 1].u == u) return true;
  if (count >= max) return false;
  addrec(table, count, p, t, u);
  return true;
}

// The record of the one crossing of the offset curve with the line in [lo, hi].
// false when the table is full.
bool single(const double* line, const POWSEG& pow, double d, double lo, double hi, int32_t base,
            int32_t max, int32_t& count, LXREC* table) {
  if (count >= max && count == base) return false;
  const double u = crv_zeroline(lo, hi, d, pow, line, 1e-7);
  double p[2], t[2];
  el_geom3011b(u, pow, d, p, t);
  return put(table, count, base, max, p, t, u);
}

// A touching point in [lo, hi]: the record where the tangent is parallel to the line, when
// the point there lies within lim of the line. false when the table is full.
bool touching(const double* line, const POWSEG& pow, double d, double lo, double hi, double lim,
              int32_t base, int32_t max, int32_t& count, LXREC* table) {
  double u = 0.0;
  int32_t st = 0;
  crv_zerotan(lo, hi, d, pow, line, 1e-7, u, st);
  if (st != 0) return true;
  double p[2], t[2];
  el_geom3011b(u, pow, d, p, t);
  if (std::fabs(dist(line, p[0], p[1])) >= lim) return true;
  return put(table, count, base, max, p, t, u);
}

double machine_eps() {
  double eps = 1.0;
  double t = 0.0;
  do {
    eps /= 2.0;
    t = 1.0 + eps;
  } while (t > 1.0);
  return eps;
}

// Brent's zero finder on [lo, hi]. A function value that is not finite ends the search at
// the bracket end reached last with a finite value; so does a 200th step, which finite
// data never reach.
template <class F>
double brent(double lo, double hi, double tol, F f) {
  static const double eps = machine_eps();
  constexpr int kMaxSteps = 200;
  double a = lo, b = hi;
  double fa = f(a);
  if (!std::isfinite(fa)) return a;
  double fb = f(b);
  if (!std::isfinite(fb)) return a;
  double c = a, fc = fa, d = b - a, e = d;
  bool reset = true;
  for (int step = 0;; ++step) {
    if (reset) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
      reset = false;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * tol;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0 || step >= kMaxSteps) return b;
    if (std::fabs(e) < tol1 || std::fabs(fa) <= std::fabs(fb)) {
      d = xm;
      e = d;
    } else {
      double p = 0.0, q = 0.0;
      const double s = fb / fa;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        const double qq = fa / fc, r = fb / fc;
        p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
        q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      if (2.0 * p < 3.0 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * e * q)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = f(b);
    if (!std::isfinite(fb)) return a;
    if (fb * (fc / std::fabs(fc)) > 0.0) reset = true;
  }
}

}  // namespace

double crv_zeroline(const double& lo, const double& hi, const double& d, const POWSEG& pow,
                    const double* line, const double& tol) {
  return brent(lo, hi, tol, [&](double u) {
    double p[2];
    crv_cubptoff(u, pow, d, p);
    return dist(line, p[0], p[1]);
  });
}

void crv_zerotan(const double& lo, const double& hi, const double& d, const POWSEG& pow,
                 const double* line, const double& tol, double& u, int32_t& status) {
  auto g = [&](double s) {
    double p[2], t[2];
    el_geom3011b(s, pow, d, p, t);
    return t[0] * line[0] + t[1] * line[1];
  };
  if (g(lo) * g(hi) > 0.0) {
    status = 1;
    return;
  }
  status = 0;
  u = brent(lo, hi, tol, g);
}

void crv_xlinebez(const double* line, const BEZSEG& piece, const POWSEG& pow, const double& lo,
                  const double& hi, const int32_t& max, int32_t& count, LXREC* table,
                  int32_t& full) {
  const double zero = 0.0;
  bool on = true;
  for (int i = 0; i < 4 && on; ++i) {
    const double* q = piece + 3 * i;
    on = std::fabs(dist(line, q[0] / q[2], q[1] / q[2])) < 1e-4;
  }
  if (on) {
    for (double u : {lo, hi}) {
      if (count >= max) {
        full = 1;
        return;
      }
      double p[2], t[2];
      el_geom3011b(u, pow, zero, p, t);
      addrec(table, count, p, t, u);
    }
    full = 0;
    return;
  }
  full = 0;
  const int32_t base = count;
  const int n0 = xcount(line, piece, 1e-7);
  if (n0 == 0) return;
  struct Entry {
    BEZSEG b;
    double lo, hi;
    int n;
  };
  Entry stack[kStack];
  int top = 1;
  std::memcpy(stack[0].b, piece, sizeof(BEZSEG));
  stack[0].lo = lo;
  stack[0].hi = hi;
  stack[0].n = n0;
  int k = 0;
  while (top > 0) {
    ++k;
    Entry& en = stack[top - 1];
    if (en.n == 1) {
      if (!single(line, pow, zero, en.lo, en.hi, base, max, count, table)) {
        full = 1;
        return;
      }
      --top;
      k = 0;
    } else if (k >= 6 && en.n == 2) {
      // Two crossings that do not separate: taken for one touching point.
      if (!touching(line, pow, zero, en.lo, en.hi, 1e-4, base, max, count, table)) {
        full = 1;
        return;
      }
      --top;
      k = 0;
    } else {
      BEZSEG l, r;
      crv_extcrv(en.b, 0.469, l, r);
      const double mid = en.lo + 0.469 * (en.hi - en.lo);
      const int nl = xcount(line, l, 0.0), nr = xcount(line, r, 0.0);
      if (nl > 0 && nr > 0) {
        if (top < kStack) {
          const double elo = en.lo;
          std::memcpy(en.b, r, sizeof r);
          en.lo = mid;
          en.n = nr;
          Entry& left = stack[top++];
          std::memcpy(left.b, l, sizeof l);
          left.lo = elo;
          left.hi = mid;
          left.n = nl;
        } else {
          --top;
          k = 0;
        }
      } else if (nl > 0) {
        std::memcpy(en.b, l, sizeof l);
        en.hi = mid;
        en.n = nl;
      } else if (nr > 0) {
        std::memcpy(en.b, r, sizeof r);
        en.lo = mid;
        en.n = nr;
      } else {
        --top;
        k = 0;
      }
    }
  }
  full = 0;
}

void crv_xlinebezoff(const double* line, const BEZSEG& piece, const POWSEG& pow, const double& d,
                     const double& lo, const double& hi, const int32_t& max, int32_t& count,
                     LXREC* table, int32_t& full) {
  struct Entry {
    BEZSEG b;
    double lo, hi;
    double plo[2], tlo[2], phi[2], thi[2];
  };
  const double w = piece[5];
  const int32_t base = count;
  Entry stack[kStack];
  int top = 1;
  Entry& e0 = stack[0];
  std::memcpy(e0.b, piece, sizeof(BEZSEG));
  e0.lo = lo;
  e0.hi = hi;
  el_geom3011b(lo, pow, d, e0.plo, e0.tlo);
  el_geom3011b(hi, pow, d, e0.phi, e0.thi);
  full = 0;
  while (top > 0) {
    Entry& en = stack[top - 1];
    int n = 9;  // a piece that is not flat is split
    if (crv_bezflat(en.b, 0.95) != 0) {
      // A local cubic of the offset curve over [lo, hi] from its end points and tangents.
      const double h = 0.3 * (en.hi - en.lo);
      const double q[12] = {en.plo[0],
                            en.plo[1],
                            1.0,
                            w * en.plo[0] + h * en.tlo[0],
                            w * en.plo[1] + h * en.tlo[1],
                            w,
                            w * en.phi[0] - h * en.thi[0],
                            w * en.phi[1] - h * en.thi[1],
                            w,
                            en.phi[0],
                            en.phi[1],
                            1.0};
      n = xcount(line, q, 0.0);
    }
    if (n == 1) {
      if (!single(line, pow, d, en.lo, en.hi, base, max, count, table)) {
        full = 1;
        return;
      }
      --top;
    } else if (n == 2 && en.hi - en.lo < 0.02) {
      if (!touching(line, pow, d, en.lo, en.hi, 1e-5, base, max, count, table)) {
        full = 1;
        return;
      }
      --top;
    } else if (n >= 2) {
      if (top < kStack) {
        BEZSEG l, r;
        crv_extcrv(en.b, 0.5, l, r);
        const double mid = 0.5 * (en.lo + en.hi);
        double pm[2], tm[2];
        el_geom3011b(mid, pow, d, pm, tm);
        Entry& left = stack[top];
        std::memcpy(left.b, l, sizeof l);
        left.lo = en.lo;
        left.hi = mid;
        std::memcpy(left.plo, en.plo, sizeof en.plo);
        std::memcpy(left.tlo, en.tlo, sizeof en.tlo);
        std::memcpy(left.phi, pm, sizeof pm);
        std::memcpy(left.thi, tm, sizeof tm);
        std::memcpy(en.b, r, sizeof r);
        en.lo = mid;
        std::memcpy(en.plo, pm, sizeof pm);
        std::memcpy(en.tlo, tm, sizeof tm);
        ++top;
      } else {
        --top;
      }
    } else {
      --top;
    }
  }
  full = 0;
}

void crv_xlinecub(const double* line, const ELEM_REF& e, const int32_t& first, const double& start,
                  const int32_t& last, const double& end, const double& d, const int32_t& max,
                  int32_t& count, LXREC* table, int32_t& full) {
  count = 0;
  full = 0;
  if (first > last) return;
  // Segments the element does not hold are not searched, so a damaged range ends quickly.
  const int32_t nseg = crv_segcount(e);
  const int32_t from = first < 1 ? 1 : first;
  const int32_t to = last > nseg ? nseg : last;
  for (int32_t k = from; k <= to; ++k) {
    BEZSEG piece;
    POWSEG pow;
    double lo = 0.0, hi = 1.0;
    if (!crv_segpiece(e, k, k == first, start, k == last, end, piece, pow, lo, hi)) continue;
    const int32_t before = count;
    int32_t flag = 0;
    if (d == 0.0)
      crv_xlinebez(line, piece, pow, lo, hi, max, count, table, flag);
    else
      crv_xlinebezoff(line, piece, pow, d, lo, hi, max, count, table, flag);
    for (int32_t i = before; i < count; ++i) table[i].seg = static_cast<double>(k);
    if (flag != 0) {
      full = 1;
      return;
    }
  }
  full = 0;
}
