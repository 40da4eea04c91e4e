/*
 * Turns a rational quadratic curve into a chain of cubic Hermite segments, one for each span
 * walked, and hands it to dt_mkcurve as one flat array. The array holds four range marks, then 13
 * doubles a segment (start point, scaled start derivative, four weight values, scaled end
 * derivative), then one closing point. A segment's end point is not stored with it, because it is
 * the start of the next one. The element is created last, so a span that fails leaves nothing
 * behind.
 */
#include "curves/approx/splconvseg.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/vec3.h"
#include "curves/approx/segcurve.h"
#include "curves/approx/splconv.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "datatran/import/dtmkcurve.h"
#include "modelfile/vectol.h"

namespace {

void cross3(const double* a, const double* b, double* r) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

bool unit3(const double* a, double* r) {
  const double l = std::sqrt(vec_dot3(a, a));
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  for (int32_t c = 0; c < 3; ++c) r[c] = a[c] / l;
  return true;
}

}  // namespace

double spl_cosa() {
  // The default sine is about 1.745e-4, which puts the cosine about 1.5e-8 below 1. The negated
  // tests also send a NaN to the default.
  double s = vectol.parallel;
  if (!(s > 0.0) || !(s < 1.0)) s = std::sin(0.01 * 3.14159265358979323846 / 180.0);
  return std::sqrt(1.0 - s * s);
}

void spl_convseg(const int32_t* hold, ELEM_REF& result, int32_t& status) {
  status = 0;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  if (k != 3 || kind == 0 || dim != 4 || n < k) {
    status = 1;
    return;
  }
  double u0 = 0, u1 = 0, tk = 0, tn1 = 0;
  crv_getrange(hold, u0, u1, tk, tn1);
  int32_t sf = 0, sl = 0, code = 0;
  double af = 0, bf = 0, al = 0, bl = 0;
  crv_findspan(hold, u0, sf, af, bf, code);
  crv_findspan(hold, u1, sl, al, bl, code);
  const double cosa = spl_cosa();
  // The chain: sized from the spans the record can have, not from a fixed area.
  const int32_t spans = n - k + 1;
  // Two spans need at most 13 * 2 + 7 = 33 doubles. The guard on the walk below keeps j within
  // this size.
  std::vector<double> seg(static_cast<std::size_t>(13 * spans + 7), 0.0);
  std::vector<double> cross(static_cast<std::size_t>(8 * (2 * spans + 2)));
  double knots[3 * 3], pts[5 * 4];
  int32_t s = 0, j = 0;
  double tlo = 0, thi = 0, p1[3] = {0, 0, 0};
  bsp_knotnext(hold, 0, s, tlo, thi);
  for (int32_t guard = 0; s > 0 && guard < spans; ++guard) {
    ++j;
    int32_t prev = 0, got = 0;
    spl_getdata(hold, s, prev, got, knots, pts);
    if (got < k) {
      status = 1;
      return;
    }
    for (int32_t i = 0; i < 3; ++i)
      if (!(pts[4 * i + 3] > 0.0)) {
        status = 2;
        return;
      }
    // A range mark is a 1-based segment number and a fraction of that span: u0 = 2.5 in the span 2
    // to 4 gives 0.25.
    if (s == sf) {
      seg[0] = j;
      seg[1] = bf > af ? (u0 - af) / (bf - af) : 0.0;
    }
    if (s == sl) {
      seg[2] = j;
      seg[3] = bl > al ? (u1 - al) / (bl - al) : 0.0;
    }
    double r0[6], r1[6];
    int32_t od = 0;
    bsp_evalderv(0, hold, 1, 2, tlo, od, r0);
    if (od != 3) {
      status = 1;
      return;
    }
    evbcjn(0, hold, 3, 1, 2, s, od, r1);
    if (od != 3) {
      status = 1;
      return;
    }
    const double* P0 = r0;
    const double* D0 = r0 + 3;
    const double* P1 = r1;
    const double* D1 = r1 + 3;
    double c[3], t0[3], t1[3];
    const double chord[3] = {P1[0] - P0[0], P1[1] - P0[1], P1[2] - P0[2]};
    double w[4] = {1.0, 0.0, 1.0, 0.0};
    const bool ok = unit3(chord, c) && unit3(D0, t0) && unit3(D1, t1);
    if (!ok) {
      status = 4;
      return;
    }
    // The cosines are taken absolute, so a tangent running against the chord also counts as lying
    // along it.
    if (!(std::fabs(vec_dot3(c, t0)) > cosa && std::fabs(vec_dot3(c, t1)) > cosa)) {
      // A conic span: the shoulder point on the plane through the apex and the chord's middle.
      double x0[3], x1[3], dist = 0;
      int32_t apart = 0, parallel = 0;
      bsp_lineclose(P0, t0, P1, t1, x0, x1, dist, apart, parallel);
      if (parallel != 0) {
        status = 4;
        return;
      }
      double A[3], M[3], v[3], nv[3], pw[3];
      for (int32_t i = 0; i < 3; ++i) {
        // Computed tangent lines may miss each other slightly in space, so the apex is the middle
        // of their closest points.
        A[i] = 0.5 * (x0[i] + x1[i]);
        M[i] = 0.5 * (P0[i] + P1[i]);
        v[i] = M[i] - A[i];
      }
      cross3(c, v, nv);
      double wn[3];
      // pw lies in the arc's plane at right angles to v, so the plane through M with this normal
      // also holds the apex. It vanishes when v is zero or runs along the chord.
      cross3(nv, v, pw);
      if (!unit3(pw, wn)) {
        status = 4;
        return;
      }
      std::memcpy(cross.data(), wn, sizeof wn);
      cross[3] = vec_dot3(wn, M);
      const int32_t max = static_cast<int32_t>(cross.size() / 8);
      int32_t cnt = 0, st = 0;
      // The plane goes in and the 8-double records come out through the same array. A crossing may
      // belong to another span, hence the test of its parameter, the record's last double.
      bsp_tocubics(11, hold, nullptr, max, cross.data(), cnt, st);
      if (st != 0) {
        status = 5;
        return;
      }
      const double* S = nullptr;
      for (int32_t q = 0; q < cnt && S == nullptr; ++q) {
        const double* rec = cross.data() + 8 * q;
        if (rec[7] >= tlo && rec[7] <= thi) S = rec;
      }
      if (S == nullptr) {
        status = 6;
        return;
      }
      double sm = 0, ma = 0;
      for (int32_t i = 0; i < 3; ++i) {
        sm += (S[i] - M[i]) * (S[i] - M[i]);
        ma += v[i] * v[i];
      }
      // A parabola has r = 0.5, so a = 1 and the weights are (1, 0, 1, 0). A quarter circle has r
      // = 0.4142, so a = 1.1716 and w[1] = -0.6863.
      const double r = std::sqrt(sm / ma), a = 2.0 * (1.0 - r);
      w[0] = a;
      w[1] = 4.0 * (1.0 - a);
      w[2] = a;
      w[3] = -4.0 * (1.0 - a);
    }
    double* g = seg.data() + 4 + 13 * (j - 1);
    // The derivatives are per unit of the curve's parameter; multiplied by h they fit a segment
    // that runs from 0 to 1.
    const double h = thi - tlo;
    for (int32_t i = 0; i < 3; ++i) {
      g[i] = P0[i];
      g[3 + i] = h * D0[i];
      g[10 + i] = h * D1[i];
    }
    std::memcpy(g + 6, w, sizeof w);
    std::memcpy(p1, P1, sizeof p1);
    const int32_t s0 = s;
    bsp_knotnext(hold, s0, s, tlo, thi);
  }
  if (j == 0) {
    status = 1;
    return;
  }
  std::memcpy(seg.data() + 4 + 13 * j, p1, sizeof p1);
  dt_mkcurve(2, result, 13 * j + 7, seg.data(), status);
}
