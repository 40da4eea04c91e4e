/*
 * Turns a chain of cubic Hermite segments with weights into one rational cubic B-spline. The chain
 * routine gives each segment a parameter length that carries the speed across the junction, and
 * has the control points around each breakpoint computed in homogeneous form. Junctions that need
 * a point of their own are flagged, and the flags later decide the knot multiplicities. The
 * breakpoint array is then expanded into the knot vector in place, so whatever needs the plain
 * breakpoints must read them first.
 */
#include "curves/approx/splseg.h"

#include <cmath>
#include <cstring>

#include "base/vec3.h"

namespace {

constexpr double kZero = 1e-6;

// Weighted x, y, z and then the weight, so that sums and scalings act on all four alike.
struct H4 {
  double v[4];
};

// Weight 1 at the breakpoint itself: the form there is taken as already divided by the piece's
// weight.
H4 lift(const double* p) {
  return {{p[0], p[1], p[2], 1.0}};
}

H4 axpy(const H4& a, double s, const H4& d) {
  H4 r;
  for (int32_t c = 0; c < 4; ++c) r.v[c] = a.v[c] + s * d.v[c];
  return r;
}

// Homogeneous derivative divided by the weight, per unit of the curve parameter, at one end of
// a piece window (0-based: P0 0..2, T0 3..5, w 6, w'(0) 7, w'(1) 9, T1 10..12, P1 13..15).
H4 derivative(const double* r, double h, bool start) {
  const double c = 1.0 / h;
  // The product rule on w P, divided by w, gives P' + (w'/w) P, and 1/h converts to the curve
  // parameter. With w = 2, w' = 1 and h = 2, f is 0.25.
  const double f = c * (1.0 / r[6]) * (start ? r[7] : r[9]);
  const double* p = start ? r : r + 13;
  const double* t = start ? r + 3 : r + 10;
  H4 d;
  for (int32_t i = 0; i < 3; ++i) d.v[i] = c * t[i] + f * p[i];
  d.v[3] = f;
  return d;
}

bool start_ok(const double* r, double h) {
  return !(std::fabs(r[6]) < kZero || std::fabs(h) < kZero);
}

bool finite_n(const double* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}

}  // namespace

void spl_cubctlpts(const int32_t& mode, const double* t, const double* cur, const double* next,
                   double* pts, double* wts, int32_t& count, int32_t& status) {
  H4 q[3];
  int32_t nq = 0;
  if (mode == 1) {
    const double h = t[1] - t[0];
    if (!start_ok(cur, h)) {
      status = 3;
      return;
    }
    const H4 h0 = lift(cur);
    q[0] = h0;
    q[1] = axpy(h0, h / 3, derivative(cur, h, true));
    nq = 2;
  } else if (mode == 2) {
    const double h1 = t[1] - t[0], h2 = t[2] - t[1];
    auto off = [](double w) { return w > 1.0001 || w < 0.9999; };
    const bool rational = off(cur[6]) || off(next[6]);
    const H4 j = lift(cur + 13);
    const H4 d1 = derivative(cur, h1, false);
    // The Bezier handles lie a third of the piece length from the breakpoint along the derivative,
    // backward here and forward for the next piece.
    q[0] = axpy(j, -h1 / 3, d1);
    if (rational) {
      if (!start_ok(next, h2)) {
        status = 3;
        return;
      }
      q[1] = j;
      q[2] = axpy(j, h2 / 3, derivative(next, h2, true));
      nq = 3;
    } else {
      // One derivative serves both sides, so the junction lies on the line between its two handles
      // and a double knot is enough. With d1 = 3, h1 = 1 and h2 = 2, the handles sit at -1 and +2
      // from it.
      q[1] = axpy(j, h2 / 3, d1);
      nq = 2;
    }
  } else {
    const double h = t[1] - t[0];
    const H4 h1 = lift(cur + 13);
    q[0] = axpy(h1, -h / 3, derivative(cur, h, false));
    q[1] = h1;
    nq = 2;
  }
  for (int32_t k = 0; k < nq; ++k) {
    const double w = q[k].v[3];
    wts[k] = w;
    // A weight at 0, or a point that is not finite (an end form of a piece whose weight or
    // length is 0), cannot be stored.
    if ((w > -kZero && w < kZero) || !finite_n(q[k].v, 4)) {
      status = 1;
      return;
    }
    for (int32_t c = 0; c < 3; ++c) pts[3 * k + c] = q[k].v[c] * (1.0 / w);
  }
  // Reached only when every point passed; after a failure the output places may be partly written,
  // but count does not cover them.
  count += nq;
  status = 0;
}

void spl_segemit(const int32_t& mode, const double* t, const double* cur, const double* next,
                 double* pts, double* wts, int32_t& count, int32_t& status) {
  spl_cubctlpts(mode, t, cur, next, pts, wts, count, status);
}

void spl_cubknots(const int32_t& nbrk, double* t, const int32_t* flags, const int32_t& ncp,
                  int32_t& status) {
  const int32_t m = nbrk - 1;
  int64_t s = 0;
  for (int32_t j = 2; j <= m; ++j) s += flags[j - 1];
  // Each breakpoint brings two control points and each flagged junction one more: 3 breakpoints
  // with one flag need ncp = 7.
  if (nbrk < 2 || 2 * static_cast<int64_t>(nbrk) + s != ncp) {
    status = 1;
    return;
  }
  auto T = [t](int32_t i) -> double& { return t[i - 1]; };
  // Read before the array grows, since the writes below can cover the last breakpoint's place.
  const double last = T(nbrk);
  for (int32_t i = ncp + 1; i <= ncp + 4; ++i) T(i) = last;
  int32_t p = ncp + 1;
  // Runs from the back so that no breakpoint is overwritten before it is read. For a, b, c with b
  // flagged, places 8 to 11 get c, 5 to 7 get b, and 2 to 4 get a.
  for (int32_t j = m; j >= 2; --j) {
    const int32_t r = flags[j - 1] == 1 ? 3 : 2;
    const double v = T(j);
    for (int32_t q = 1; q <= r; ++q) T(p - q) = v;
    p -= r;
  }
  T(2) = T(3) = T(4) = T(1);
}

void spl_knotvec(const int32_t& nbrk, double* t, const int32_t* flags, const int32_t& ncp,
                 int32_t& status) {
  spl_cubknots(nbrk, t, flags, ncp, status);
}

void spl_segtospl(const int32_t& n, const double* segs, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status, double* area1,
                  double* area2, double* area3, double* area4) {
  u0 = 0.0;
  u1 = 0.0;
  nknots = 0;
  np = 0;
  // The work areas and the 13n + 3 doubles must be countable in 32-bit words.
  if (n < 1 || n > (INT32_MAX - 16) / 26) {
    status = 1;
    return;
  }
  // Two points at the start, at most three at each of the n - 1 junctions, and two at the end.
  const int32_t cap = 3 * n + 1;
  double* K = area3;  // break parameters, 1-based K[j] at K[j - 1]; later the knots
  auto* flags = static_cast<int32_t*>(static_cast<void*>(area4));
  // Windows are 16 doubles at a stride of 13: the last three are the next segment's start point,
  // which serves as this one's end point.
  auto win = [segs](int32_t j) { return segs + 13 * static_cast<int64_t>(j - 1); };
  // A mark names segment k at a fraction in [0, 1]; otherwise the curve's end stands.
  auto names = [n](int32_t k, double f, int32_t j) {
    return k == j && k >= 1 && k <= n && std::isfinite(f) && f >= 0.0 && f <= 1.0;
  };
  bool have0 = false, have1 = false;
  // The first segment.
  const double* s1 = win(1);
  if (!finite_n(s1, 16)) {
    status = 4;
    return;
  }
  // A length equal to the start tangent's gives the curve unit speed there: tangent (3, 4, 0)
  // gives L = 5. Without a usable tangent the chord is taken, and failing that 1.
  double L = vec_len3(s1 + 3);
  if (L < kZero) {
    const double d[3] = {s1[13] - s1[0], s1[14] - s1[1], s1[15] - s1[2]};
    L = vec_len3(d);
    if (L < kZero) L = 1.0;
  }
  if (!std::isfinite(L)) {  // finite data whose length overflows
    status = 4;
    return;
  }
  K[0] = 0.0;
  K[1] = L;
  if (names(k1, w2, 1)) u0 = w2 * L, have0 = true;
  if (names(k3, w4, 1)) u1 = w4 * L, have1 = true;
  double u[3] = {s1[10] / L, s1[11] / L, s1[12] / L};
  int32_t count = 0, st = 0;
  spl_segemit(1, K, s1, nullptr, area2, area1, count, st);
  if (st != 0) {
    status = 4;
    return;
  }
  flags[0] = 0;
  for (int32_t j = 2; j <= n; ++j) {
    const double* sj = win(j);
    if (!finite_n(sj, 16)) {
      status = 5;
      return;
    }
    const double a = vec_len3(u), b = vec_len3(sj + 3);
    // Makes the new segment start at the speed a at which the last one ended: a = 2 and b = 6 give
    // Lj = 3. A vanishing tangent on either side gives length 1.
    const double Lj = a < kZero || b < kZero ? 1.0 : b / a;
    if (!std::isfinite(Lj)) {
      status = 5;
      return;
    }
    // The end tangent per unit of curve parameter, carried to the next junction.
    for (int32_t c = 0; c < 3; ++c) u[c] = sj[10 + c] / Lj;
    // A mark halfway along a segment that starts at 5 with length 3 becomes 6.5.
    if (names(k1, w2, j)) u0 = w2 * Lj + K[j - 1], have0 = true;
    if (names(k3, w4, j)) u1 = w4 * Lj + K[j - 1], have1 = true;
    K[j] = K[j - 1] + Lj;
    if (!std::isfinite(K[j])) {
      status = 5;
      return;
    }
    const int32_t before = count;
    // Reads K[j - 2] to K[j], so K[j] must be set before this call.
    spl_segemit(2, K + j - 2, win(j - 1), sj, area2 + 3 * count, area1 + count, count, st);
    if (st != 0) {
      status = 5;
      return;
    }
    if (count + 1 > cap) {
      status = 6;
      return;
    }
    // A third point means the junction itself was stored, which calls for a triple knot.
    flags[j - 1] = count - before > 2 ? 1 : 0;
  }
  flags[n] = 0;
  spl_segemit(3, K + n - 1, win(n), nullptr, area2 + 3 * count, area1 + count, count, st);
  if (st != 0) {
    status = 7;
    return;
  }
  // Must precede spl_knotvec, which overwrites the breakpoints in K.
  if (!have0) u0 = K[0];
  if (!have1) u1 = K[n];
  const int32_t m = count;
  spl_knotvec(n + 1, K, flags, m, st);
  if (st != 0) {
    status = 8;
    return;
  }
  // The first and last of the m + 4 knots are dropped: one segment gives 0, 0, 0, L, L, L.
  for (int32_t i = 0; i < m + 2; ++i) knots[i] = K[i + 1];
  for (int32_t i = 0; i < m; ++i) {
    // The coordinates stay Euclidean, not multiplied by the weight stored beside them.
    std::memcpy(points + 4 * i, area2 + 3 * i, 3 * sizeof(double));
    points[4 * i + 3] = area1[i];
  }
  nknots = m + 2;
  np = m;
  status = 0;
}
