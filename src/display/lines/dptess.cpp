// Conic segment tessellation.
#include "display/lines/dptess.h"

#include <cmath>

#include "display/dspstat.h"
#include "display/lines/dpcurve.h"

namespace {

// Turns cubic Hermite pieces, plain or weighted, and curves offset from them into chords for
// dp_curve. dp_hermseg and dp_offseg build the coefficients, estimate the length, derive a chord
// count from length and end-to-end distance, and pass an evaluator to output. The points gather in
// the shared dp_ptbuf, which together with the path flags of dspstat lives on between calls. A
// path therefore has to come in order: kind 0 opens it, 1 continues it and 2 closes and sends it,
// while kind 3 is a complete path.
constexpr const float* kG5x = dp_gl5x;
constexpr const float* kG5w = dp_gl5w;
constexpr const float* kG7x = dp_gl7x;
constexpr const float* kG7w = dp_gl7w;

// Turning estimate of a piece whose chord is r times its length.
float turning(float r) {
  // The rules' weights sum to 1 only within rounding, so a straight piece gives r a few units
  // of the last place away from 1: that is straight, not a sliver of a turn.
  if (std::fabs(1.0f - r) < 1e-6f) return 0.0f;
  // The result is an angle in radians: r = 0.6366, chord over length of a half circle, gives about
  // 3.145, and r = 0 gives about 6.26. The square root form serves nearly straight pieces.
  if (r <= 0.9f)
    return (((0.6091939f - 2.0916364f * r) * r + 1.6672571f) * r - 5.6607356f) * r + 6.2596078f;
  return 4.9179063f * std::sqrt(std::fabs(1.0f - r));
}

// Truncates a chord estimate capped at 200; a value that is not finite gives fewest.
int32_t capped(float m, int32_t fewest) {
  // Both tests stand before the conversion, since converting a float outside the integer range is
  // undefined. A zero length arrives here as not a number and gets the fewest chords.
  if (!std::isfinite(m)) return fewest;
  if (m >= 200.0f) return 200;
  const int32_t n = static_cast<int32_t>(m);
  return n < fewest ? fewest : n;
}

float hyp(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Hands the point buffer to the curve output (through a copy: the curve output may use the
// buffer for its own work).
void send(const ELEM_REF& elem, const int32_t& action) {
  // Static work arrays, overwritten by each call, so send must not be entered again from within
  // dp_curve.
  static float x[DP_PTMAX], y[DP_PTMAX];
  const int32_t n = dp_ptbuf.n;
  for (int32_t k = 0; k < n; ++k) {
    x[k] = dp_ptbuf.x[k];
    y[k] = dp_ptbuf.y[k];
  }
  dp_curve(elem, 1, action, n, x, y);
}

void restart_with_last(const ELEM_REF& elem, const int32_t& action) {
  send(elem, action);
  dp_ptbuf.x[0] = dp_ptbuf.x[dp_ptbuf.n - 1];
  dp_ptbuf.y[0] = dp_ptbuf.y[dp_ptbuf.n - 1];
  dp_ptbuf.n = 1;
  // Only the first buffer of a path goes out with path_begin 1; output sets it again when the next
  // path opens.
  dspstat.path_begin = 0;
}

void append(float x, float y) {
  // A count outside the buffer is taken as empty, which prevents a write past the arrays but
  // discards the points held.
  if (dp_ptbuf.n < 0 || dp_ptbuf.n >= DP_PTMAX) dp_ptbuf.n = 0;
  dp_ptbuf.x[dp_ptbuf.n] = x;
  dp_ptbuf.y[dp_ptbuf.n] = y;
  ++dp_ptbuf.n;
}

// The shared output of both routines: start point, n - 1 interior points of at(t), end point.
template <class At>
void output(const ELEM_REF& elem, const int32_t& action, int32_t kind, int32_t n, float t0,
            float t1, const float* start, const float* end, At at) {
  DSPSTAT& d = dspstat;
  d.path_jstart = 0;
  d.path_jend = 0;
  // Kinds 1 and 2 add no start point: they rely on the end point left by the piece before.
  if (kind == 0 || kind == 3) {
    dp_ptbuf.n = 0;
    append(start[0], start[1]);
    d.path_begin = 1;
    d.path_end = 0;
  }
  const bool last = kind == 2 || kind == 3;
  const float dt = (t1 - t0) / static_cast<float>(n);
  // Four chords over 0 to 1 add points at 0.25, 0.5 and 0.75; one chord adds none.
  for (int32_t j = 1; j < n; ++j) {
    float p[2];
    at(t0 + static_cast<float>(j) * dt, p);
    append(p[0], p[1]);
    if (dp_ptbuf.n >= DP_PTMAX) {
      if (j == n - 1 && last) d.path_end = 1;
      restart_with_last(elem, action);
    }
  }
  // The end point is stored as given, not evaluated, so rounding in at cannot move the joint with
  // the next piece.
  append(end[0], end[1]);
  if (!last) {
    // Makes room for the next piece; with a full buffer, append would start again at 0 and lose
    // the path so far.
    if (dp_ptbuf.n >= DP_PTMAX) restart_with_last(elem, action);
    return;
  }
  d.path_end = 1;
  if (dp_ptbuf.n > 1) send(elem, action);
  dp_ptbuf.n = 0;
}

}  // namespace

// Estimates a vector's length without a square root: (3, 4) gives about 4.97 and (10, 0) about
// 9.48. Good enough for scaling normals and for tests against small limits.
float dp_aplen(const float& vx, const float& vy) {
  const float ax = std::fabs(vx), ay = std::fabs(vy);
  return ax > ay ? 0.9475436f * ax + 0.3924854f * ay : 0.9475436f * ay + 0.3924854f * ax;
}

// Tells where X lies on the line through A and C: 0 between them, 1 at A, 3 outside and nearer to
// A, 4 outside and nearer to C; 2 means the product q vanishes, as when X is at C. With X at 0 and
// A at 1, C at -2 gives 0, C at 3 gives 3 and C at 0.5 gives 4.
int32_t dp_ptside(const float* A, const float* X, const float* C) {
  const float vx = A[0] - X[0], vy = A[1] - X[1];
  const float p = vx * vx + vy * vy;
  const float q = (C[0] - X[0]) * vx + (C[1] - X[1]) * vy;
  if (std::fabs(p) < 1e-5f) return 1;
  if (std::fabs(q) < 1e-5f) return 2;
  if (p * q < 0.0f) return 0;
  return std::fabs(p) < std::fabs(q) ? 3 : 4;
}

namespace {

// Intersection of the lines m0.X = c0 and m1.X = c1 (det of the normals already checked).
void meet(const float* m0, float c0, const float* m1, float c1, float det, float* X) {
  X[0] = (c0 * m1[1] - c1 * m0[1]) / det;
  X[1] = (m0[0] * c1 - m1[0] * c0) / det;
}

void set(float* poly, int k, const float* p) {
  poly[2 * k] = p[0];
  poly[2 * k + 1] = p[1];
}

}  // namespace

void dp_tessest(float* poly, float& ratio, const float* P0, const float* P1, const float* T0,
                const float* T1, const float& w0, const float& w0d, const float& w1,
                const float& w1d) {
  set(poly, 0, P0);
  set(poly, 4, P0);
  ratio = 0.0f;
  const bool polynomial = w0 == 1.0f && w0d == 0.0f && w1 == 1.0f && w1d == 0.0f;
  if (!polynomial) {
    const float l1 = dp_aplen(T1[0], T1[1]), l0 = dp_aplen(T0[0], T0[1]);
    if (l1 >= 1e-4f && l0 >= 1e-4f) {
      const float m1[2] = {-T1[1] / l1, T1[0] / l1}, m0[2] = {-T0[1] / l0, T0[0] / l0};
      const float det = m0[0] * m1[1] - m0[1] * m1[0];
      // The normals have nearly unit length, so det is about the sine of the angle between the
      // tangents; nearly parallel ones would put X very far away.
      if (std::fabs(det) >= 0.001f) {
        float X[2];
        meet(m0, m0[0] * P0[0] + m0[1] * P0[1], m1, m1[0] * P1[0] + m1[1] * P1[1], det, X);
        const float k = w0 + 0.5f * w0d;
        // k is the middle weight of the conic. Weights w0 = w1 = 1 with w0d = 2 give k = 2 and
        // ratio 2/3, so q1 and q2 lie two thirds of the way from the ends to X.
        ratio = k / (std::sqrt(w0 * w1) + k);
        const float q1[2] = {P0[0] + ratio * (X[0] - P0[0]), P0[1] + ratio * (X[1] - P0[1])};
        const float q2[2] = {P1[0] + ratio * (X[0] - P1[0]), P1[1] + ratio * (X[1] - P1[1])};
        set(poly, 1, q1);
        set(poly, 2, q2);
        set(poly, 3, P1);
        return;
      }
    }
    const float q1[2] = {P0[0] + 0.5f * T0[0], P0[1] + 0.5f * T0[1]};
    const float q2[2] = {P1[0] - 0.5f * T1[0], P1[1] - 0.5f * T1[1]};
    set(poly, 1, q1);
    set(poly, 2, q2);
    set(poly, 3, P1);
    return;
  }
  // The inner control points lie about a third of a tangent from the ends. The cases below reorder
  // the four points so that the polygon goes round them without crossing itself.
  const float Q1[2] = {P0[0] + 0.334f * T0[0], P0[1] + 0.334f * T0[1]};
  const float W[2] = {P1[0] - 0.334f * T1[0], P1[1] - 0.334f * T1[1]};
  const float* q[4] = {P0, Q1, W, P1};
  const float cx = P1[0] - P0[0], cy = P1[1] - P0[1];
  const float ux = W[0] - Q1[0], uy = W[1] - Q1[1];
  const float lc = dp_aplen(cx, cy), lu = dp_aplen(ux, uy);
  if (lc >= 1e-4f && lu >= 1e-4f) {
    const float m0[2] = {-cy / lc, cx / lc}, m1[2] = {-uy / lu, ux / lu};
    const float det = m0[0] * m1[1] - m0[1] * m1[0];
    if (std::fabs(det) >= 0.001f) {
      float X[2];
      meet(m0, m0[0] * P0[0] + m0[1] * P0[1], m1, m1[0] * Q1[0] + m1[1] * Q1[1], det, X);
      const int32_t s1 = dp_ptside(P0, X, P1), s2 = dp_ptside(Q1, X, W);
      const bool far1 = s1 == 3 || s1 == 4, far2 = s2 == 3 || s2 == 4;
      // The two segments cross and are the diagonals: P0 (0, 0), P1 (10, 0), Q1 (5, 5) and W (5,
      // -5) give the order P0, Q1, P1, W.
      if (s1 == 0 && s2 == 0) {
        q[0] = P0, q[1] = Q1, q[2] = P1, q[3] = W;
      } else if (s1 < 3 || s2 < 3) {
        if (far1 || s2 == 0) {
          // P0 or P1 falls inside the triangle of the others: the one nearer to X is left out, and
          // the closing point becomes Q1 because the polygon now starts there.
          q[0] = Q1, q[1] = Q1, q[2] = W, q[3] = (s1 == 2 || s1 == 4) ? P0 : P1;
          set(poly, 4, Q1);
        } else if (s2 == 2 || s2 == 4) {
          q[0] = P0, q[1] = Q1, q[2] = P1, q[3] = P1;
        } else {
          q[0] = P0, q[1] = W, q[2] = P1, q[3] = P1;
        }
      } else if (far1 && far2 && s1 != s2) {
        q[0] = P0, q[1] = W, q[2] = Q1, q[3] = P1;
      }
    }
  }
  for (int k = 0; k < 4; ++k) set(poly, k, q[k]);
}

// A chord over 1/n of the piece misses the curve by about L * f / (8 n * n), and the root is
// doubled for margin. A half circle of length 8 with tolerance 0.01 gives 36 chords.
int32_t dp_hermchords(const float& L, const float& chord) {
  const float f = turning(chord / L);
  return capped(2.0f * std::sqrt(L * f / (dspstat.chord_tol * 8.0f)) + 1.0f, 1);
}

// The same estimate with one chord more, so even a straight piece gets 2.
int32_t dp_offchords(const float& L, const float& chord) {
  const float f = turning(chord / L);
  return capped(2.0f * std::sqrt(L * f * 0.125f / dspstat.chord_tol) + 2.0f, 2);
}

float dp_hermlen(const float* P0, const float* P1, const float* T0, const float* T1,
                 const float& t0, const float& t1) {
  float A[2], B[2], C[2];
  for (int k = 0; k < 2; ++k) {
    A[k] = 2.0f * P0[k] - 2.0f * P1[k] + T0[k] + T1[k];
    B[k] = 3.0f * (P1[k] - P0[k]) - 2.0f * T0[k] - T1[k];
    C[k] = T0[k];
  }
  const float h = t1 - t0;
  float L = 0.0f;
  for (int g = 0; g < 5; ++g) {
    const float t = t0 + kG5x[g] * h;
    const float dx = (3.0f * A[0] * t + 2.0f * B[0]) * t + C[0];
    const float dy = (3.0f * A[1] * t + 2.0f * B[1]) * t + C[1];
    L += kG5w[g] * hyp(dx, dy);
  }
  return L * h;
}

void dp_hermseg(const ELEM_REF& elem, const int32_t& action, float* P0, float* P1, float* T0,
                float* T1, const float& w0, const float& w0d, const float& w1, const float& w1d,
                const float& t0, const float& t1, const int32_t& kind) {
  // Written as a negation so that a range that is not a number is refused too; buffer and path
  // flags stay untouched.
  if (!(t1 - t0 > 0.0f)) return;
  float A[2], B[2], C[2], D[2];
  for (int k = 0; k < 2; ++k) {
    // Coefficients of weight times position, whose end derivative is w' P + w T; at divides by the
    // weight again.
    A[k] =
        2.0f * w0 * P0[k] - 2.0f * w1 * P1[k] + w0 * T0[k] + w1 * T1[k] + w0d * P0[k] + w1d * P1[k];
    B[k] = 3.0f * (w1 * P1[k] - w0 * P0[k]) - 2.0f * (w0d * P0[k] + w0 * T0[k]) - w1 * T1[k] -
           w1d * P1[k];
    C[k] = w0d * P0[k] + w0 * T0[k];
    D[k] = w0 * P0[k];
  }
  // The weight is only quadratic, so the input has to satisfy 2 w0 - 2 w1 + w0d + w1d = 0 for it
  // to reach w1 at t = 1. Weights 1, 2, 1, -2 give -2 t * t + 2 t + 1.
  const float wa = 3.0f * (w1 - w0) - 2.0f * w0d - w1d, wb = w0d, wc = w0;
  auto at = [&](float t, float* p) {
    const float w = (wa * t + wb) * t + wc;
    for (int k = 0; k < 2; ++k) p[k] = (((A[k] * t + B[k]) * t + C[k]) * t + D[k]) / w;
  };
  auto trim = [&](float t, float* P, float* T) {
    const float w = (wa * t + wb) * t + wc, wd = 2.0f * wa * t + wb;
    for (int k = 0; k < 2; ++k) {
      P[k] = (((A[k] * t + B[k]) * t + C[k]) * t + D[k]) / w;
      const float nd = (3.0f * A[k] * t + 2.0f * B[k]) * t + C[k];
      // Quotient rule, then scaled to the shortened range: keeping 0.25 to 0.75 halves the
      // tangent.
      T[k] = (nd - P[k] * wd) / w * (t1 - t0);
    }
  };
  const bool polynomial = w0 == 1.0f && w0d == 0.0f && w1 == 1.0f && w1d == 0.0f;
  float L = 0.0f;
  // Has to run before the trims, because dp_hermlen takes t0 and t1 on the full piece and the
  // trims overwrite the caller's points and tangents.
  if (polynomial) L = dp_hermlen(P0, P1, T0, T1, t0, t1);
  if (t0 > 0.0f) trim(t0, P0, T0);
  if (t1 < 1.0f) trim(t1, P1, T1);

  if (!polynomial) {
    float q[10], ratio = 0.0f;
    dp_tessest(q, ratio, P0, P1, T0, T1, w0, w0d, w1, w1d);
    for (int k = 0; k < 3; ++k) L += hyp(q[2 * k + 2] - q[2 * k], q[2 * k + 3] - q[2 * k + 1]);
  }
  int32_t n = 1;
  const float screen = static_cast<float>(dspstat.sym_scale) * L / dspstat.view_scale;
  // A piece this short on the screen, or without a finite length, stays a single chord.
  if (std::isfinite(screen) && screen > 0.03f)
    n = dp_hermchords(L, hyp(P1[0] - P0[0], P1[1] - P0[1]));
  output(elem, action, kind, n, t0, t1, P0, P1, at);
}

void dp_offseg(const ELEM_REF& elem, const int32_t& action, const float& d, const float* P0,
               const float* P1, const float* T0, const float* T1, const float& t0, const float& t1,
               const int32_t& kind) {
  if (!(t1 - t0 > 0.0f)) return;
  float A[2], B[2], C[2], D[2];
  for (int k = 0; k < 2; ++k) {
    A[k] = 2.0f * (P0[k] - P1[k]) + T0[k] + T1[k];
    B[k] = 3.0f * (P1[k] - P0[k]) - 2.0f * T0[k] - T1[k];
    C[k] = T0[k];
    D[k] = P0[k];
  }
  auto deriv = [&](float t, int k) { return (3.0f * A[k] * t + 2.0f * B[k]) * t + C[k]; };
  auto at = [&](float t, float* p) {
    const float hx = deriv(t, 0), hy = deriv(t, 1);
    float l = hyp(hx, hy);
    // Keeps the division defined where the derivative vanishes.
    if (l < 5e-5f) l = 5e-5f;
    for (int k = 0; k < 2; ++k) p[k] = ((A[k] * t + B[k]) * t + C[k]) * t + D[k];
    // A positive d lies to the left of the direction of travel: derivative (1, 0) and d = 2 shift
    // the point by (0, 2).
    p[0] += d * -hy / l;
    p[1] += d * hx / l;
  };
  // |O'(t)|: O' = H' + d n', n = (-H'y, H'x) / |H'|.
  auto speed = [&](float t) {
    const float hx = deriv(t, 0), hy = deriv(t, 1);
    const float sx = 2.0f * B[0] + 6.0f * A[0] * t, sy = 2.0f * B[1] + 6.0f * A[1] * t;
    float l = hyp(hx, hy);
    if (l < 5e-5f) l = 5e-5f;
    // cross is the curvature, so the offset's speed is the curve's speed times |1 - d * cross|:
    // speed 10, curvature 0.1 and d = 4 give 6.
    const float cross = (hx * sy - hy * sx) / (l * l * l);
    // n' = (-H''y, H''x)/|H'| - (-H'y, H'x) (H'.H'')/|H'|^3 = -(H' x H'') H' / |H'|^3
    const float ox = hx - d * cross * hx, oy = hy - d * cross * hy;
    return hyp(ox, oy);
  };
  const float h = t1 - t0;
  float L = 0.0f;
  for (int g = 0; g < 7; ++g) L += kG7w[g] * speed(t0 + kG7x[g] * h);
  L *= h;
  float s[2], e[2];
  // The ends are evaluated on the offset itself, so neighbouring pieces join only where their
  // tangent directions agree.
  at(t0, s);
  at(t1, e);
  const int32_t n = dp_offchords(L, hyp(e[0] - s[0], e[1] - s[1]));
  output(elem, action, kind, n, t0, t1, s, e, at);
}
