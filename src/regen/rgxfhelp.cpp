#include "regen/rgxfhelp.h"

#include <cmath>
#include <limits>
#include <vector>

#include "base/units.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "modelfile/views/mfdraft.h"

const int8_t PL_JITTER[100] = {
    0,  1,  2,  3,  2,  1,  0,  -1, -3, -1, 0,  -2, 0,  1,  4,  7,  5,  1,  3,  0,
    -1, -4, -6, -9, -6, -3, -2, -1, 0,  -1, 1,  2,  3,  5,  2,  4,  8,  5,  2,  1,
    0,  -1, 1,  2,  -1, 0,  -2, -3, -7, -4, -5, -3, -1, 0,  -1, -2, 0,  1,  2,  4,
    2,  3,  1,  -1, 1,  3,  5,  4,  7,  9,  6,  5,  6,  4,  2,  0,  2,  1,  -1, -2,
    -1, 0,  -2, -4, -2, 1,  -1, -2, -1, 4,  5,  1,  -2, -1, -4, -7, -8, -5, -2, 0};

namespace {

constexpr int32_t kSketchCode = 6;
// Most values a sketch line may hold (its points as x, y pairs and the two first ones).
constexpr double kMaxSketchValues = 1 << 20;

bool fits_float(double v) {
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

int32_t value_count(const ELEM_REF& e) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  return n;
}

}  // namespace

void crv_putseg(const ELEM_REF& e, const int32_t& k, const double* seg) {
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (k < 1 || e.off == 0) return;
  const int32_t base = 10 * (k - 1);
  ELEM_REF target{0, 0};
  int32_t pos = 0;
  if (type == 12 && (sub == 1 || sub == 4)) {
    target = e, pos = base + 4;
  } else if (type == 12 && (sub == 2 || sub == 5 || sub == 6 || sub == 7)) {
    ELEM_REF b{0, 0};
    el_getrels(e, 1, 0, &b);
    if (b.off != 0) el_owngroup(b, target);
    pos = base;
  } else if (type == 3011 && sub == 1) {
    el_owngroup(e, target);
    pos = base;
  } else if (type == 12 && sub == 3) {
    if (value_count(e) < 2 * k + 6) return;
    el_putpts(e, 2, 2 * k + 2, seg);
    el_putpts(e, 2, 2 * k + 4, seg + 10);
    return;
  }
  if (target.off == 0) return;
  const int32_t n = value_count(target) - pos;
  if (n <= 0) return;
  el_putpts(target, n < 12 ? n : 12, pos, seg);
}

void pa_symref(const ELEM_REF& e, const int32_t& k, const double* seg) { crv_putseg(e, k, seg); }

void el_putintst(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* words,
                 int32_t& status) {
  el_putints(e, n, i, words);
  status = 0;
}

void pa_getvals(const ELEM_REF& e, const int32_t& n, const int32_t& i, const int32_t* words,
                int32_t& status) {
  el_putintst(e, n, i, words, status);
}

void el_getints6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                 int32_t& status) {
  status = 1;
  if (n < 0 || i < 0 || i + n > 6 || el_datablk(e) == nullptr || i + n > value_count(e)) return;
  el_getints(e, n, i, words);
  status = 0;
}

void el_getvals6(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                 int32_t& status) {
  el_getints6(e, n, i, words, status);
}
void pa_addvals(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                int32_t& status) {
  el_getints6(e, n, i, words, status);
}
void pa_getints(const ELEM_REF& e, const int32_t& n, const int32_t& i, int32_t* words,
                int32_t& status) {
  el_getints6(e, n, i, words, status);
}

void pl_getsketch(const ELEM_REF& e, double& s, int32_t& n, double* points, int32_t& status) {
  float w[9] = {};
  int32_t form = 0, got = 0;
  el_propget_v(e, kSketchCode, 0, 9, 0, form, w, got, status);
  if (status != 0) return;
  if (got < 0) got = 0;
  if (got > 9) got = 9;
  s = static_cast<double>(w[0] * 500.0f);
  n = got >= 1 ? (got - 1) / 2 : 0;
  for (int32_t i = 1; i < got; ++i) points[i - 1] = static_cast<double>(w[i]);
}

void pa_getval(const ELEM_REF& e, double& s, int32_t& n, double* points, int32_t& status) {
  pl_getsketch(e, s, n, points, status);
}

void pl_mksketch(const int32_t& mode, ELEM_REF& e, const double& s, const int32_t& n,
                 const double* points, int32_t& status) {
  // A count the generator cannot take changes nothing.
  status = 2;
  if (n < 2 || n > 4) return;
  // The factor and the points are kept in single precision: each must be a finite value of
  // that range, and so must the factor after its scaling.
  status = 3;
  if (!fits_float(s)) return;
  const float a = static_cast<float>(s) / 500.0f;
  if (!std::isfinite(a)) return;
  for (int32_t i = 0; i < 2 * n; ++i)
    if (!fits_float(points[i])) return;
  double P[5][2];
  for (int32_t i = 0; i < n; ++i) P[i][0] = points[2 * i], P[i][1] = points[2 * i + 1];
  if (n == 4) P[4][0] = P[0][0], P[4][1] = P[0][1];
  const int32_t m = n == 4 ? 4 : n - 1;
  // The steps are counted in double precision and bounded before anything is made.
  int32_t q[4] = {0, 0, 0, 0};
  double steps = 0.0;
  for (int32_t j = 0; j < m; ++j) {
    const double d = std::hypot(P[j + 1][0] - P[j][0], P[j + 1][1] - P[j][1]);
    if (d <= drwunits.tol2) continue;
    const double qj = std::floor(std::sqrt(100.0 * d + 24.0));
    steps += qj;
    if (2.0 * steps + 2.0 > kMaxSketchValues) return;
    q[j] = static_cast<int32_t>(qj);
  }
  const int32_t V = 2 * static_cast<int32_t>(steps) + 2;

  if (mode == 2) {
    const int32_t c = value_count(e);
    const int32_t D = V - (c - 1);
    if (D < 0) {
      const int32_t words = (V + 1) * (el_isdouble(e) != 0 ? 2 : 1);
      el_datresize(0, e, words, status);
    } else if (D > 0) {
      const std::vector<double> zeros(static_cast<std::size_t>(D), 0.0);
      el_putvals(1, e, D, -1, zeros.data(), status);
    } else {
      status = 0;
    }
    if (status != 0) return;
  } else {
    // Made at once with its V + 1 values (slot 0 and V empty slots, the zeros a new
    // element's values start as): the same element as one value grown by V, without moving
    // its data block.
    const int32_t desc[8] = {21, 2, 1, 0, 0, 0, 0, 0};
    int32_t id = 0;
    el_newrec(desc, V + 1, nullptr, id, e, status);
    if (status != 0) return;
  }

  float rec[9] = {a};
  for (int32_t i = 0; i < 2 * n; ++i) rec[1 + i] = static_cast<float>(points[i]);
  el_subset_v(e, kSketchCode, 0, 5, 2 * n + 1, rec, status);
  if (status == 1) el_putsub_v(e, kSketchCode, 0, 5, 2 * n + 1, rec, status);
  if (status != 0) return;

  // Span polynomials per coordinate: A3 t^3 + A2 t^2 + A1 t + P(j).
  double A[4][3][2] = {};
  for (int c = 0; c < 2; ++c) {
    const double p1 = P[0][c], p2 = P[1][c], p3 = n > 2 ? P[2][c] : 0.0, p4 = n > 3 ? P[3][c] : 0.0;
    if (n == 4) {
      A[0][0][c] = 0.25 * (5 * p1 - 5 * p2 + 3 * p3 - 3 * p4);
      A[0][1][c] = 0.25 * (-9 * p1 + 6 * p2 - 3 * p3 + 6 * p4);
      A[0][2][c] = 0.75 * (p2 - p4);
      A[1][0][c] = 0.25 * (-3 * p1 + 5 * p2 - 5 * p3 + 3 * p4);
      A[1][1][c] = 0.25 * (6 * p1 - 9 * p2 + 6 * p3 - 3 * p4);
      A[1][2][c] = 0.75 * (p3 - p1);
      A[2][0][c] = 0.25 * (3 * p1 - 3 * p2 + 5 * p3 - 5 * p4);
      A[2][1][c] = 0.25 * (-3 * p1 + 6 * p2 - 9 * p3 + 6 * p4);
      A[2][2][c] = 0.75 * (p4 - p2);
      A[3][0][c] = 0.25 * (-5 * p1 + 3 * p2 - 3 * p3 + 5 * p4);
      A[3][1][c] = 0.25 * (6 * p1 - 3 * p2 + 6 * p3 - 9 * p4);
      A[3][2][c] = 0.75 * (p1 - p3);
    } else if (n == 3) {
      A[0][0][c] = 0.25 * (p1 - 2 * p2 + p3);
      A[0][1][c] = 0.0;
      A[0][2][c] = 0.25 * (-5 * p1 + 6 * p2 - p3);
      A[1][0][c] = -0.25 * (p1 - 2 * p2 + p3);
      A[1][1][c] = 0.75 * (p1 - 2 * p2 + p3);
      A[1][2][c] = 0.5 * (p3 - p1);
    } else {
      A[0][2][c] = p2 - p1;
    }
  }

  // The points in one pass, written with one store call: the values are those the span
  // by span writes of at most 100 values would leave. The buffer is kept between calls.
  static std::vector<double> out;
  if (out.size() < static_cast<std::size_t>(V)) out.resize(static_cast<std::size_t>(V));
  double* o = out.data();
  o[0] = P[0][0];
  o[1] = P[0][1];
  o += 2;
  const double ad = a;
  for (int32_t j = 0; j < m; ++j) {
    const int32_t qj = q[j];
    if (qj <= 0) continue;
    // The polynomial segment (weight 1) and its derivative, as the segment evaluation
    // forms them; the derivative's factors 3 A3 and 2 A2 are the same for every step.
    const double x3 = A[j][0][0], x2 = A[j][1][0], x1 = A[j][2][0], x0 = P[j][0];
    const double y3 = A[j][0][1], y2 = A[j][1][1], y1 = A[j][2][1], y0 = P[j][1];
    const double dx3 = 3.0 * x3, dx2 = 2.0 * x2, dy3 = 3.0 * y3, dy2 = 2.0 * y2;
    const double dt = 1.0 / qj;
    auto put = [&](double t, double v) {
      const double qx = ((x3 * t + x2) * t + x1) * t + x0;
      const double qy = ((y3 * t + y2) * t + y1) * t + y0;
      const double tx = (dx3 * t + dx2) * t + x1;
      const double ty = (dy3 * t + dy2) * t + y1;
      o[0] = qx - v * ad * ty;
      o[1] = qy + v * ad * tx;
      o += 2;
    };
    // Table index 2 for the first step, wrapping from 100 back to 1; the last step takes
    // index 1 (value 0), so the span ends on the curve.
    double t = 0.0;
    int32_t idx = 2;
    for (int32_t i = 1; i < qj; ++i) {
      t += dt;
      put(t, PL_JITTER[idx - 1]);
      if (++idx > 100) idx = 1;
    }
    t += dt;
    put(t, PL_JITTER[0]);
  }
  const int32_t nb = static_cast<int32_t>(o - out.data());
  el_putpts(e, nb, 1, out.data());
  status = 0;
}

void pa_regcomp(const int32_t& mode, ELEM_REF& e, const double& s, const int32_t& n,
                const double* points, int32_t& status) {
  pl_mksketch(mode, e, s, n, points, status);
}

int32_t xf_scalesw() { return mf_symscalesw; }
