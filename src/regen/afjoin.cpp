/*
 * Finds where boundary pieces of an area fill meet. Lines and circles are solved by direct
 * formulas on their five-value records, while curves go through the segment searches crv_xcubcub
 * and crv_xlinecub, whose hits are gathered in a local table and copied out as records of six
 * doubles. Lengths are mostly compared with the drawing's point tolerance, read anew from
 * drwunits. The line and circle routines leave their output points unwritten when nothing is
 * found, so status has to be checked before a point is used.
 */
#include "regen/afjoin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/units.h"
#include "base/vec2.h"
#include "curves/segments/xcubcub.h"
#include "curves/segments/xline.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kArcSlack = 0.0001745329;  // 0.01 degree

double tol() { return drwunits.pttol; }

// The line runs in the direction (b, -a), and p counts from the foot of the origin. For y = 2,
// stored as a = 0, b = 1, c = 2, position 5 gives (5, 2).
void line_point(const double* l, double p, double* out) {
  out[0] = l[1] * p + l[0] * l[2];
  out[1] = l[1] * l[2] - l[0] * p;
}

double sq(double x) { return x * x; }

double dist2(const double* a, const double* b) { return sq(a[0] - b[0]) + sq(a[1] - b[1]); }

// The angle of a point of the circle when it lies on the arc (end slack of 0.01 degree in
// every mode, start slack in mode 3).
bool on_arc(int32_t mode, const double* c, const double* p, double& theta) {
  // atan2 gives -pi to pi while the arc's end may lie beyond pi, so the angle is moved by a full
  // turn where needed. On an arc from 3 to 4 a point at -2.78 becomes 3.50 and passes the start
  // test. theta is set even when the result is false.
  double th = std::atan2(p[1] - c[1], p[0] - c[0]);
  const double start = c[3], end = c[4];
  if (th > end) th -= kTwoPi;
  if (th + kTwoPi - kArcSlack < end) th += kTwoPi;
  theta = th;
  return th + (mode == 3 ? kArcSlack : 0.0) >= start;
}

}  // namespace

// Equal or negated (a, b, c) within the tolerance means one carrying line; the ends are then
// matched as positions along it, sorted first because a piece may run backwards.
void af_linejoin(const int32_t& mode, const ELEM_REF& e1, const ELEM_REF& e2, double* r1,
                 double* r2, double* point, int32_t& status) {
  double l1[5], l2[5];
  if (mode == 1) {
    el_getpts(e1, 5, 0, l1);
    el_getpts(e2, 5, 0, l2);
    if (r1 != nullptr) std::memcpy(r1, l1, sizeof l1);
    if (r2 != nullptr) std::memcpy(r2, l2, sizeof l2);
  } else {
    std::memcpy(l1, r1, sizeof l1);
    std::memcpy(l2, r2, sizeof l2);
  }
  const double e = tol();
  const bool same = std::fabs(l1[0] - l2[0]) < e && std::fabs(l1[1] - l2[1]) < e &&
                    std::fabs(l1[2] - l2[2]) < e;
  const bool opposite = std::fabs(l1[0] + l2[0]) < e && std::fabs(l1[1] + l2[1]) < e &&
                        std::fabs(l1[2] + l2[2]) < e;
  status = 2;
  if (!same && !opposite) return;
  const double lo1 = std::min(l1[3], l1[4]), hi1 = std::max(l1[3], l1[4]);
  const double lo2 = std::min(l2[3], l2[4]), hi2 = std::max(l2[3], l2[4]);
  double at = 0.0;
  if (same && std::fabs(hi1 - lo2) < e) {
    at = hi1;
  } else if (same && std::fabs(lo1 - hi2) < e) {
    at = lo1;
  } else if (opposite && std::fabs(hi1 + hi2) < e) {
    // On a negated record positions count the other way, so q on the second line is -q on the
    // first. Ends 0 and 5 against -9 and -5 touch because 5 + (-5) = 0, and the joint is at 5.
    at = hi1;
  } else if (opposite && std::fabs(lo1 + lo2) < e) {
    at = lo1;
  } else {
    status = 1;
    return;
  }
  line_point(l1, at, point);
  status = 0;
}

void af_linetouch(const int32_t& mode, const ELEM_REF& e1, const ELEM_REF& e2, double* r1,
                  double* r2, double* point, int32_t& status) {
  af_linejoin(mode, e1, e2, r1, r2, point, status);
}

// The second arc's start A is held against the first arc's end, and its end B against the first
// arc's start. ref says which of the two is wanted, so a single joint at the end farther from ref
// gives status 3. For arcs 0 to pi/2 and pi/2 to pi the joint is A.
void af_arcjoin(const ELEM_REF& e1, const ELEM_REF& e2, const double* /*unused*/,
                const double* ref, double* point, int32_t& status) {
  double c1[5], c2[5];
  el_getpts(e1, 5, 0, c1);
  el_getpts(e2, 5, 0, c2);
  const double e = tol();
  status = 3;
  if (!(std::fabs(c1[0] - c2[0]) < e && std::fabs(c1[1] - c2[1]) < e &&
        std::fabs(c1[2] - c2[2]) < e))
    return;
  if (!((c1[4] - c1[3]) + (c2[4] - c2[3]) < e + kTwoPi)) {
    status = 2;
    return;
  }
  const double A[2] = {c2[0] + c2[2] * std::cos(c2[3]), c2[1] + c2[2] * std::sin(c2[3])};
  const double B[2] = {c2[0] + c2[2] * std::cos(c2[4]), c2[1] + c2[2] * std::sin(c2[4])};
  const double dA = dist2(A, ref), dB = dist2(B, ref);
  // A gap of one full turn counts as closed too: arcs 0 to pi and pi to 2 pi also meet at the
  // angles 2 pi and 0.
  auto closed = [e](double g) { return g < e || std::fabs(g - kTwoPi) < e; };
  const bool g1 = closed(std::fabs(c2[3] - c1[4])), g2 = closed(std::fabs(c2[4] - c1[3]));
  const double* pick = nullptr;
  if (g1 && g2) {
    pick = dB < dA ? B : A;
    status = 1;
  } else if (dA <= dB && g1) {
    pick = A, status = 0;
  } else if (dB <= dA && g2) {
    pick = B, status = 0;
  } else {
    return;
  }
  point[0] = pick[0], point[1] = pick[1];
}

void af_circjoin(const ELEM_REF& e1, const ELEM_REF& e2, const double* unused, const double* ref,
                 double* point, int32_t& status) {
  af_arcjoin(e1, e2, unused, ref, point, status);
}

// d is the centre's signed distance from the line, which needs a unit normal; the hits lie half a
// chord h to both sides of the centre's foot. With radius 5 at the origin and the line y = 3, d is
// -3, h is 4 and the points are (-4, 3) and (4, 3).
void af_xlinearc(const int32_t& mode, const double* l, const double* c, double* p1, double* p2,
                 int32_t& status) {
  status = 1;
  const double e = tol();
  const double d = l[0] * c[0] + l[1] * c[1] - l[2], r = c[2];
  const int width = mode == 2 ? 3 : 2;
  auto put = [width](double* out, const double* p, double th) {
    out[0] = p[0], out[1] = p[1];
    if (width == 3) out[2] = th;
  };
  if (std::fabs(std::fabs(d) - r) <= e) {
    const double F[2] = {c[0] - d * l[0], c[1] - d * l[1]};
    double th = std::atan2(F[1] - c[1], F[0] - c[0]);
    if (mode != 0 && !on_arc(mode, c, F, th)) return;
    put(p1, F, th);
    put(p2, F, th);
    status = 0;
    return;
  }
  if (!(std::fabs(d) < r - e)) return;
  const double h = std::sqrt(r * r - d * d);
  const double P[2][2] = {{c[0] - d * l[0] - h * l[1], c[1] - d * l[1] + h * l[0]},
                          {c[0] - d * l[0] + h * l[1], c[1] - d * l[1] - h * l[0]}};
  double th[2] = {std::atan2(P[0][1] - c[1], P[0][0] - c[0]),
                  std::atan2(P[1][1] - c[1], P[1][0] - c[0])};
  bool ok[2] = {true, true};
  if (mode != 0)
    for (int k = 0; k < 2; ++k) ok[k] = on_arc(mode, c, P[k], th[k]);
  if (!ok[0] && !ok[1]) return;
  // With one hit off the arc both indexes fall on the other, so p1 and p2 come out equal, as for a
  // tangent.
  const int a = ok[0] ? 0 : 1, b = ok[1] ? 1 : 0;
  put(p1, P[a], th[a]);
  put(p2, P[b], th[b]);
  status = 0;
}

void af_xlincir(const int32_t& mode, const double* line, const double* circle, double* p1,
                double* p2, int32_t& status) {
  af_xlinearc(mode, line, circle, p1, p2, status);
}

// m is the distance from the first centre to the common chord and h half that chord. For radius 5
// at (0, 0) and (6, 0), m = 36 / 12 = 3 and h = 4; with ref above the axis the points are (3, 4),
// then (3, -4).
void af_xcirccirc(const double* c1, const double* c2, const double* ref, double* points,
                  int32_t& status) {
  status = 2;
  const double e = tol();
  const double dx = c2[0] - c1[0], dy = c2[1] - c1[1];
  const double D = std::hypot(dx, dy);
  if (!(D >= e)) return;
  const double r1 = c1[2], r2 = c2[2];
  const double m = (D * D + r1 * r1 - r2 * r2) / (2 * D);
  // Past the radius by more than the tolerance there is no meeting; within the tolerance h stays
  // exactly 0, which the last test relies on to report one point.
  if (r1 - std::fabs(m) < -e) return;
  double h = 0.0;
  if (!(r1 - std::fabs(m) < e)) {
    h = std::sqrt(std::max(0.0, r1 * r1 - m * m));
    if (!(dx * (ref[1] - c1[1]) - dy * (ref[0] - c1[0]) > 0.0)) h = -h;
  }
  const double w[2] = {dx / D, dy / D}, n[2] = {-w[1], w[0]};
  points[0] = c1[0] + m * w[0] + h * n[0];
  points[1] = c1[1] + m * w[1] + h * n[1];
  status = 0;
  if (h != 0.0) {
    points[2] = c1[0] + m * w[0] - h * n[0];
    points[3] = c1[1] + m * w[1] - h * n[1];
    status = 1;
  }
}

void af_xcircir(const double* c1, const double* c2, const double* ref, double* points,
                int32_t& status) {
  af_xcirccirc(c1, c2, ref, points, status);
}

// The curves' own ranges, returned into k and t, are not used: the search covers the complete
// chains. records needs room for 600 doubles.
void af_xcurves(const ELEM_REF& c1, const ELEM_REF& c2, int32_t& count, double* records,
                int32_t& status) {
  count = 0;
  status = 1;
  int32_t n1 = 0, n2 = 0, k = 0;
  double t = 0, d1 = 0, d2 = 0;
  el_geomcurve(c1, n1, k, t, k, t, d1);
  el_geomcurve(c2, n2, k, t, k, t, d2);
  if (n1 < 1 || n2 < 1) return;
  // The curve with more segments goes first; the pair is swapped back at the end.
  const bool swap = n2 > n1;
  const ELEM_REF& a = swap ? c2 : c1;
  const ELEM_REF& b = swap ? c1 : c2;
  const int32_t na = swap ? n2 : n1, nb = swap ? n1 : n2;
  const double da = swap ? d2 : d1, db = swap ? d1 : d2;
  // One search with room for every record: resuming both curves from the last hit would
  // lose the meetings of later segments of one with earlier ones of the other.
  CXREC table[AF_MAXX];
  int32_t full = 0;
  crv_xcubcub(a, 1, na, 0.0, 1.0, da, b, 1, nb, 0.0, 1.0, db, AF_MAXX, 0.001, count, table, full);
  count = std::clamp<int32_t>(count, 0, AF_MAXX);
  for (int32_t i = 0; i < count; ++i) {
    CXREC r = table[i];
    // Parameters and segment numbers were found for the exchanged pair, so they go back to the
    // caller's order.
    if (swap) std::swap(r.s, r.t), std::swap(r.seg1, r.seg2);
    const double v[6] = {r.x, r.y, r.s, r.t, r.seg1, r.seg2};
    std::memcpy(records + 6 * i, v, sizeof v);
  }
  status = count > 0 ? 0 : 1;
}

void af_xconcon(const ELEM_REF& c1, const ELEM_REF& c2, int32_t& count, double* records,
                int32_t& status) {
  af_xcurves(c1, c2, count, records, status);
}

void af_xlinecurve(const int32_t& mode, const double* line, const ELEM_REF& curve,
                   int32_t& count, double* records, int32_t& status) {
  count = 0;
  status = 1;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(curve, n, k1, t1, k2, t2, d);
  if (n < 1) return;
  const double u = drwunits.upi;
  double E1[2], E2[2];
  line_point(line, line[3], E1);
  line_point(line, line[4], E2);
  const double piece = std::sqrt(dist2(E1, E2));
  // On the piece the distances to both ends add up to its length. For a length of 10, a point 3 in
  // gives 3 + 7 = 10, while one 2 past the end gives 12 + 2 = 14 and is refused.
  auto on_piece = [&](const double* x) {
    if (mode != 1 && mode != 2) return true;
    return std::fabs(piece - (std::sqrt(dist2(E1, x)) + std::sqrt(dist2(E2, x)))) < u * 0.001;
  };
  // The runs: the whole chain, or the curve's range (a wrapped range in two runs).
  struct Run {
    int32_t first;
    double start;
    int32_t last;
    double end;
  };
  Run runs[2];
  int nruns = 1;
  runs[0] = Run{1, 0.0, n, 1.0};
  if (mode == 2) {
    if (k1 < 1 || k1 > n || k2 < 1 || k2 > n) return;
    // The range passes the chain's seam. With 8 segments, 5 at 0.5 to 2 at 0.3 becomes 5 at 0.5 to
    // 8 at 1, then 1 at 0 to 2 at 0.3.
    if (k2 < k1 || (k2 == k1 && t2 < t1)) {
      runs[0] = Run{k1, t1, n, 1.0};
      runs[1] = Run{1, 0.0, k2, t2};
      nruns = 2;
    } else {
      runs[0] = Run{k1, t1, k2, t2};
    }
  }
  LXREC kept[AF_MAXX];
  int32_t nk = 0;
  auto keep = [&](const LXREC& r) {
    if (nk >= AF_MAXX) return;
    const double p[2] = {r.x, r.y};
    if (!on_piece(p)) return;
    if (nk > 0) {
      const double q[2] = {kept[nk - 1].x, kept[nk - 1].y};
      // The bound is on the squared distance, so a hit within 0.001 of the previous one is
      // dropped. This removes a hit that a resumed search finds again.
      if (dist2(p, q) < 1e-6) return;
    }
    kept[nk++] = r;
  };
  for (int r = 0; r < nruns && nk < AF_MAXX; ++r) {
    int32_t first = runs[r].first;
    double start = runs[r].start;
    for (int guard = 0; guard < 1000 && nk < AF_MAXX; ++guard) {
      LXREC table[15];
      int32_t got = 0, full = 0;
      const int32_t room = std::min<int32_t>(AF_MAXX - nk, 15);
      crv_xlinecub(line, curve, first, start, runs[r].last, runs[r].end, d, room, got, table, full);
      got = std::clamp<int32_t>(got, 0, room);
      for (int32_t i = 0; i < got; ++i) keep(table[i]);
      if (full == 0 || got < 1) break;
      // Resume at the last result, or at the next segment's start when it ended one.
      const LXREC& last = table[got - 1];
      int32_t seg = static_cast<int32_t>(std::lround(last.seg));
      double par = last.u;
      if (par >= 1.0) ++seg, par = 0.0;
      // Without progress the same batch would come back, so the run ends here; guard limits the
      // number of batches as well.
      if (seg > runs[r].last || (seg == first && par <= start)) break;
      first = seg, start = par;
    }
  }
  // The curve's range ends on the line, which the cubic search may miss.
  const int32_t ks[2] = {k1, k2};
  const double ts[2] = {t1, t2};
  for (int i = 0; i < 2 && nk < AF_MAXX; ++i) {
    if (ks[i] < 1 || ks[i] > n) continue;
    double s[12], pt[2], tan[2];
    el_geom3011(curve, ks[i], s);
    el_geom3011c(s, s);
    el_geom3011b(ts[i], s, d, pt, tan);
    double foot[2];
    const LINE2N ln{line[0], line[1], line[2], line[3], line[4]};
    vec_ptonln2(pt, ln, foot);
    if (!(dist2(pt, foot) < 1e-6) || !on_piece(pt)) continue;
    bool dup = false;
    // The range's ends come out of order, so they are checked against the whole list and appended
    // behind the other hits.
    for (int32_t j = 0; j < nk && !dup; ++j) {
      const double q[2] = {kept[j].x, kept[j].y};
      dup = dist2(pt, q) < 1e-6;
    }
    if (!dup) kept[nk++] = LXREC{pt[0], pt[1], tan[0], tan[1], static_cast<double>(ks[i]), ts[i]};
  }
  for (int32_t i = 0; i < nk; ++i) {
    const double v[6] = {kept[i].x, kept[i].y, kept[i].tx, kept[i].ty, kept[i].seg, kept[i].u};
    std::memcpy(records + 6 * i, v, sizeof v);
  }
  count = nk;
  status = nk > 0 ? 0 : 1;
}

void af_xlinecon(const int32_t& mode, const double* line, const ELEM_REF& curve, int32_t& count,
                 double* records, int32_t& status) {
  af_xlinecurve(mode, line, curve, count, records, status);
}

// The circle is handed over as its centre, two perpendicular axis vectors (r, 0) and (0, r), and
// the start and end angles.
void af_geomrec(const double* circle, ELEM_REF& curve, int32_t& status) {
  const double desc[8] = {circle[0], circle[1], circle[2], 0.0, 0.0, circle[2], circle[3],
                          circle[4]};
  mf_openel9(desc, curve, status);
}

void af_equidist(const int32_t& preference, const double* a, const double* b, const double* c,
                 int32_t& choice) {
  const double da = dist2(a, c), db = dist2(b, c);
  if (std::fabs(da - db) <= 1e-12) {
    choice = preference + 1;
  } else {
    choice = da < db ? 1 : 2;
  }
}

void af_nearpt(const double* p, const ELEM_REF& e, const double* q, double* point,
               double* tangent, int32_t& segment, double& param, int32_t& status) {
  const int32_t mask = ED_PT_TIELAST;
  ed_ptonelem(mask, p, e, q, point, tangent, segment, param, status);
}
