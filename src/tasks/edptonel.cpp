// Perpendicular feet on conics and curve containers: the foot condition is the zero of the
// unit tangent dotted with the unit vector from the curve point to P, bracketed on nine
// sub-intervals of every segment and refined by false position (Illinois rule).
#include "tasks/edptonel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/vec2.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {

constexpr double kTol = 0.000001;      // root, bracket and on-curve tolerance
constexpr double kRepeat = 0.000001;   // squared distance of a repeated foot
constexpr double kTie = 1e-12;         // squared distances this close are equal
constexpr double kEndNear = 0.0001;    // Q at an end (bit 4)
constexpr int32_t kMaxSteps = 100;     // false-position steps on one sub-interval
constexpr int32_t kMaxPasses = 100000; // continuation passes (each finds a new foot)

// f(t) of the foot condition and the distance |C(t) - P|; point and unit tangent at t.
struct Probe {
  double f = 0.0, dist = 0.0;
  double pt[2] = {0.0, 0.0}, tan[2] = {0.0, 0.0};
};

// v made a unit vector when at least 5e-06 long (else left as it is); its length.
inline double unit(double* v) {
  constexpr double kUnitTol = 5e-06;
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (len >= kUnitTol) {
    const double x = v[0] / len, y = v[1] / len;
    v[0] = x, v[1] = y;
  }
  return len;
}

Probe probe(const double* p, const double* coef, double t, double offset) {
  Probe r;
  el_geom3011b(t, coef, offset, r.pt, r.tan);
  unit(r.tan);
  double d[2] = {p[0] - r.pt[0], p[1] - r.pt[1]};
  r.dist = unit(d);
  r.f = r.tan[0] * d[0] + r.tan[1] * d[1];
  return r;
}

bool finite(const Probe& r) {
  return std::isfinite(r.f) && std::isfinite(r.dist) && std::isfinite(r.pt[0]) &&
         std::isfinite(r.pt[1]);
}

// D(t) . (C(t) - P): zero where f is, but smooth also where the curve passes through P.
double hval(const double* p, const double* coef, double t, double offset) {
  double pt[2], der[2];
  el_geom3011b(t, coef, offset, pt, der);
  return der[0] * (pt[0] - p[0]) + der[1] * (pt[1] - p[1]);
}

// The false-position answer is good to the 1e-6 of its stopping rules; the root of the
// smooth h next to it, kept inside [lo, hi], gives the foot to rounding. t is left as it
// is when h does not change sign around it.
double polish(const double* p, const double* coef, double lo, double hi, double offset,
              double t) {
  constexpr double kReach = 4e-6;
  double a = std::max(lo, t - kReach), b = std::min(hi, t + kReach);
  if (!(a <= b)) return t;
  double ha = hval(p, coef, a, offset), hb = hval(p, coef, b, offset);
  if (!std::isfinite(ha) || !std::isfinite(hb) || ha * hb > 0.0) return t;
  if (ha == 0.0) return a;
  if (hb == 0.0) return b;
  double side = 0.0, m = t;
  for (int i = 0; i < 60 && b - a > 1e-15; ++i) {
    m = (ha * b - hb * a) / (ha - hb);
    if (!(m > a && m < b)) m = 0.5 * (a + b);
    const double hm = hval(p, coef, m, offset);
    if (!std::isfinite(hm)) return t;
    if (hm == 0.0) return m;
    if (ha * hm < 0.0) {
      b = m, hb = hm;
      if (side < 0.0) ha *= 0.5;
      side = -1.0;
    } else {
      a = m, ha = hm;
      if (side > 0.0) hb *= 0.5;
      side = 1.0;
    }
  }
  return m;
}

void answer(const double* p, const double* coef, double lo, double hi, double offset, double t,
            double* point, double* tangent, double& tout) {
  const double tp = polish(p, coef, lo, hi, offset, t);
  const Probe r = probe(p, coef, tp, offset);
  point[0] = r.pt[0], point[1] = r.pt[1];
  tangent[0] = r.tan[0], tangent[1] = r.tan[1];
  tout = tp;
}

double qdist2(const CRVPT& c, const double* q) {
  const double dx = c.x - q[0], dy = c.y - q[1];
  return dx * dx + dy * dy;
}

// True when candidate c is to replace cur as the record nearest q.
bool better(const CRVPT& c, const CRVPT& cur, const double* q, bool tie_last) {
  const double dc = qdist2(c, q), dk = qdist2(cur, q);
  if (std::fabs(dc - dk) <= kTie) return tie_last;
  return dc < dk;
}

// Segment number of the j-th segment (1-based) of a run from first over a chain of n.
int32_t run_segment(int32_t first, int32_t j, int32_t n) {
  int32_t s = first + j - 1;
  return s > n ? s - n : s;
}

// ed_perproot with the probes at the two ends already made.
void perproot(const double* p, const double* coef, double ta, const Probe& a, double tb,
              const Probe& b, double offset, double* point, double* tangent, double& t,
              int32_t& status);

// One segment of a chain: its coefficients and a box holding every point of it, the offset
// included (boxed false when no box is known).
struct Seg {
  double c[12];
  double lo[2], hi[2];
  bool boxed;
};

// The coefficients and box of the segment of `values` (as el_geom3011 gives them). For a
// polynomial segment the box is that of its Bezier points; a rational one (weight
// 1 + r t (1 - t)) lies in the hull of its Bezier points while every Bezier weight, 1 and
// 1 + r / 3, is positive.
void load_seg(const double* values, double offset, Seg& s) {
  el_geom3011c(values, s.c);
  const double* C3 = s.c;
  const double* C2 = s.c + 3;
  const double* C1 = s.c + 6;
  const double* C0 = s.c + 9;
  const double w1 = C0[2] + C1[2] / 3.0, w2 = C0[2] + 2.0 * C1[2] / 3.0 + C2[2] / 3.0;
  const double w3 = C0[2] + C1[2] + C2[2] + C3[2];
  s.boxed = C0[2] == 1.0 && w1 > 0.0 && w2 > 0.0 && w3 > 0.0 && std::isfinite(offset);
  for (int a = 0; a < 2 && s.boxed; ++a) {
    const double b[4] = {C0[a], (C0[a] + C1[a] / 3.0) / w1,
                         (C0[a] + 2.0 * C1[a] / 3.0 + C2[a] / 3.0) / w2,
                         (C0[a] + C1[a] + C2[a] + C3[a]) / w3};
    s.lo[a] = std::min(std::min(b[0], b[1]), std::min(b[2], b[3])) - std::fabs(offset);
    s.hi[a] = std::max(std::max(b[0], b[1]), std::max(b[2], b[3])) + std::fabs(offset);
    if (!std::isfinite(s.lo[a]) || !std::isfinite(s.hi[a])) s.boxed = false;
  }
}

// Distance from q to the segment's box (0 inside it, and for a segment without a box).
double box_dist(const Seg& s, const double* q) {
  if (!s.boxed) return 0.0;
  const double dx = std::max(0.0, std::max(s.lo[0] - q[0], q[0] - s.hi[0]));
  const double dy = std::max(0.0, std::max(s.lo[1] - q[1], q[1] - s.hi[1]));
  return std::hypot(dx, dy);
}

// The feet of p on the nine sub-intervals of [ta, tb] of one segment, in order; each
// sub-interval starts where the one before ended, so its end probe is carried over.
template <class Take>
void segment_feet(const double* p, const double* c, double ta, double tb, double offset,
                  Take take) {
  const double step = (tb - ta) / 9.0;
  Probe pb = probe(p, c, ta, offset);
  for (int32_t i = 0; i < 9; ++i) {
    const double a = ta + i * step, b = i == 8 ? tb : ta + (i + 1) * step;
    const Probe pa = pb;
    pb = probe(p, c, b, offset);
    double pt[2], tan[2], t = 0.0;
    int32_t st = 1;
    if (!std::isfinite(a) || !std::isfinite(b)) continue;
    perproot(p, c, a, pa, b, pb, offset, pt, tan, t, st);
    if (st == 0 && !take(pt, tan, t)) return;
  }
}

// A search that keeps only the foot nearest q: segments whose box lies farther from q than
// the nearest foot met so far (bound2, its squared distance), by more than the repeat and
// tie tolerances, hold no foot that could be taken and are not searched.
struct Nearest {
  const double* q = nullptr;
  const Seg* segs = nullptr;
  double bound2 = INFINITY;
};
constexpr double kSkipMargin = 0.002;

// The feet of a run; seed (may be null) is the record before the run, for the repeat test.
// lastj receives the run position of the last record written. With near, segments are read
// from its table and those that cannot hold the nearest foot are passed over.
void run_feet(const double* p, const ELEM_REF& e, int32_t n, int32_t first, int32_t count,
              double t0, double t1, double offset, int32_t max, const CRVPT* seed, int32_t& found,
              CRVPT* list, int32_t& lastj, int32_t& status, Nearest* near = nullptr) {
  found = 0;
  lastj = 0;
  status = 9;
  if (n < 1 || first < 1 || first > n || count < 1 || count > n + 1 || max < 1) return;
  const CRVPT* last = seed;
  Seg own;
  for (int32_t j = 1; j <= count; ++j) {
    const int32_t seg = run_segment(first, j, n);
    const double ta = j == 1 ? t0 : 0.0, tb = j == count ? t1 : 1.0;
    const double* c = own.c;
    if (near != nullptr) {
      const Seg& s = near->segs[seg - 1];
      // A passed-over segment leaves no record for the repeat test: the next foot is kept.
      if (box_dist(s, near->q) > std::sqrt(near->bound2) + kSkipMargin) {
        last = nullptr;
        continue;
      }
      c = s.c;
    } else {
      el_geom3011(e, seg, own.c);
      el_geom3011c(own.c, own.c);
    }
    bool full = false;
    segment_feet(p, c, ta, tb, offset, [&](const double* pt, const double* tan, double t) {
      if (last != nullptr) {
        const double dx = pt[0] - last->x, dy = pt[1] - last->y;
        if (dx * dx + dy * dy < kRepeat) return true;
      }
      if (found >= max) {
        full = true;
        return false;
      }
      list[found] = CRVPT{pt[0], pt[1], tan[0], tan[1], static_cast<double>(seg), t};
      last = &list[found];
      ++found;
      lastj = j;
      if (near != nullptr) {
        const double dx = pt[0] - near->q[0], dy = pt[1] - near->q[1];
        near->bound2 = std::min(near->bound2, dx * dx + dy * dy);
      }
      return true;
    });
    if (full) {
      status = 1;
      return;
    }
  }
  status = 0;
}

// Start of segment 1 or end of segment n, with the unit tangent and the offset applied.
bool chain_end(const ELEM_REF& e, int32_t seg, double t, double offset, CRVPT& r) {
  double c[12], pt[2], tan[2];
  el_geom3011(e, seg, c);
  el_geom3011c(c, c);
  el_geom3011b(t, c, offset, pt, tan);
  double len = 0.0;
  vec_unit2(tan, tan, len);
  r = CRVPT{pt[0], pt[1], tan[0], tan[1], static_cast<double>(seg), t};
  return std::isfinite(pt[0]) && std::isfinite(pt[1]) && std::isfinite(tan[0]) &&
         std::isfinite(tan[1]);
}

void put(const CRVPT& r, double* point, double* tangent, int32_t& segment, double& param) {
  point[0] = r.x, point[1] = r.y;
  tangent[0] = r.tx, tangent[1] = r.ty;
  segment = static_cast<int32_t>(std::lround(r.seg));
  param = r.t;
}

bool finite_all(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The foot on a line's carrier; the tangent is the line's direction (b, -a).
void line_foot(const double* p, const ELEM_REF& e, double* point, double* tangent,
               int32_t& segment, double& param, int32_t& status) {
  double v[5];
  el_getpts(e, 5, 0, v);
  if (!finite_all(v, 5) || !finite_all(p, 2)) return;
  const LINE2N l{v[0], v[1], v[2], v[3], v[4]};
  vec_ptonln2(p, l, point);
  tangent[0] = v[1], tangent[1] = -v[0];
  segment = 0, param = 0.0;
  status = 0;
}

// The point of the whole circle on the ray from the centre through P, or its diametral
// point when that is nearer Q; the tangent (-sin, cos) there.
void circle_foot(const double* p, const ELEM_REF& e, const double* q, double* point,
                 double* tangent, int32_t& segment, double& param, int32_t& status) {
  double v[3];
  el_getpts(e, 3, 0, v);
  if (!finite_all(v, 3) || !finite_all(p, 2) || !finite_all(q, 2)) return;
  const CIRCLE2 c{v[0], v[1], v[2]};
  double pp[2] = {p[0], p[1]}, r[2];
  int32_t st = 0;
  vec_cirpt2(pp, c, q, r, st);
  if (st != 0) return;
  double dir[2] = {r[0] - c.cx, r[1] - c.cy};
  if (std::hypot(dir[0], dir[1]) <= 0.0) dir[0] = pp[0] - c.cx, dir[1] = pp[1] - c.cy;
  const double a = std::atan2(dir[1], dir[0]);
  point[0] = r[0], point[1] = r[1];
  tangent[0] = -std::sin(a), tangent[1] = std::cos(a);
  segment = 0, param = 0.0;
  status = 0;
}

}  // namespace

void ed_perproot(const double* p, const double* coef, const double& ta, const double& tb,
                 const double& offset, double* point, double* tangent, double& t, int32_t& status) {
  status = 1;
  if (!std::isfinite(ta) || !std::isfinite(tb)) return;
  const Probe a = probe(p, coef, ta, offset);
  if (!finite(a)) return;
  const Probe b = probe(p, coef, tb, offset);
  perproot(p, coef, ta, a, tb, b, offset, point, tangent, t, status);
}

namespace {

void perproot(const double* p, const double* coef, const double ta_in, const Probe& a,
              const double tb_in, const Probe& b, double offset, double* point, double* tangent,
              double& t, int32_t& status) {
  status = 1;
  double ta = ta_in, tb = tb_in;
  if (!finite(a)) return;
  if (std::fabs(a.f) < kTol || a.dist < kTol) {
    answer(p, coef, ta, tb, offset, ta, point, tangent, t);
    status = 0;
    return;
  }
  if (!finite(b)) return;
  if (std::fabs(b.f) < kTol || b.dist < kTol) {
    answer(p, coef, ta, tb, offset, tb, point, tangent, t);
    status = 0;
    return;
  }
  double fa = a.f, fb = b.f;
  if (fa * fb > 0.0) return;
  double fp = fa;
  for (int32_t step = 0; step < kMaxSteps; ++step) {
    const double width = std::fabs(tb - ta);
    const double tn = (fa * tb - fb * ta) / (fa - fb);
    if (!std::isfinite(tn)) return;
    const Probe m = probe(p, coef, tn, offset);
    if (!finite(m)) return;
    if (width < kTol || std::fabs(m.f) < kTol || m.dist < kTol) {
      answer(p, coef, ta_in, tb_in, offset, tn, point, tangent, t);
      status = 0;
      return;
    }
    const double fm = m.f;
    if (fa * fm > 0.0) {
      if (fm * fb > 0.0) return;
      ta = tn, fa = fm;
      if (fm * fp > 0.0) fb *= 0.5;
    } else {
      tb = tn, fb = fm;
      if (fm * fp > 0.0) fa *= 0.5;
    }
    fp = fm;
  }
  // The bracket did not close within the step bound: no foot.
}

}  // namespace

void ed_perpfeet(const double* p, const ELEM_REF& e, const int32_t& first, const int32_t& count,
                 const double& t0, const double& t1, const double& offset, const int32_t& max,
                 int32_t& found, CRVPT* list, int32_t& status) {
  int32_t n = 0, k1 = 0, k2 = 0;
  double a = 0.0, b = 0.0, d = 0.0;
  el_geomcurve(e, n, k1, a, k2, b, d);
  int32_t lastj = 0;
  run_feet(p, e, n, first, count, t0, t1, offset, max, nullptr, found, list, lastj, status);
}

void ed_ptonelem(const int32_t& mask, const double* p, const ELEM_REF& e, const double* q,
                 double* point, double* tangent, int32_t& segment, double& param,
                 int32_t& status) {
  status = 1;
  if (mask < 0 || mask > 15 || (mask & (ED_PT_ENDNEAR | ED_PT_ENDS)) ==
                                   (ED_PT_ENDNEAR | ED_PT_ENDS))
    return;
  if (e.off == 0) return;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 2) {
    line_foot(p, e, point, tangent, segment, param, status);
    return;
  }
  if (type == 3) {
    circle_foot(p, e, q, point, tangent, segment, param, status);
    return;
  }
  if (!(type == 12 && sub >= 1 && sub <= 7) && !(type == 3011 && sub == 1)) return;
  if (!finite_all(p, 2) || !finite_all(q, 2)) return;

  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
  el_geomcurve(e, n, k1, t1, k2, t2, off);
  if (n < 1 || !std::isfinite(off)) return;
  const bool tie_last = (mask & ED_PT_TIELAST) != 0;
  const bool ends = (mask & (ED_PT_ENDNEAR | ED_PT_ENDS)) != 0;
  CRVPT start{}, end{};
  if (ends && (!chain_end(e, 1, 0.0, off, start) || !chain_end(e, n, 1.0, off, end))) return;

  int32_t first = 1, count = n;
  double ta = 0.0, tb = 1.0;
  if ((mask & ED_PT_RANGE) != 0) {
    if (k1 < 1 || k1 > n || k2 < 1 || k2 > n || !std::isfinite(t1) || !std::isfinite(t2))
      return;
    first = k1, ta = t1, tb = t2;
    count = k2 - k1 + 1;
    if (count < 1 || (count == 1 && t2 < t1)) count += n;
  }

  // Each segment read once; the feet on the segment whose box lies nearest Q bound the
  // distance of the answer before the run is searched.
  std::vector<Seg> segs(static_cast<std::size_t>(n));
  {
    std::vector<double> values(12 * static_cast<std::size_t>(n));
    el_geom3011all(e, n, values.data());
    for (std::size_t k = 0; k < segs.size(); ++k) load_seg(values.data() + 12 * k, off, segs[k]);
  }
  Nearest near;
  near.q = q;
  near.segs = segs.data();
  if (count <= n + 1 && first >= 1 && first <= n) {
    int32_t bj = 0;
    double bd = INFINITY;
    for (int32_t j = 1; j <= count; ++j) {
      const Seg& s = segs[static_cast<std::size_t>(run_segment(first, j, n) - 1)];
      const double d = s.boxed ? box_dist(s, q) : INFINITY;
      if (d < bd) bd = d, bj = j;
    }
    if (bj > 0) {
      const Seg& s = segs[static_cast<std::size_t>(run_segment(first, bj, n) - 1)];
      segment_feet(p, s.c, bj == 1 ? ta : 0.0, bj == count ? tb : 1.0, off,
                   [&](const double* pt, const double*, double) {
                     const double dx = pt[0] - q[0], dy = pt[1] - q[1];
                     near.bound2 = std::min(near.bound2, dx * dx + dy * dy);
                     return true;
                   });
    }
  }

  CRVPT ans{}, seedrec{};
  const CRVPT* seed = nullptr;
  CRVPT list[10];
  for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
    int32_t found = 0, lastj = 0, st = 0;
    run_feet(p, e, n, first, count, ta, tb, off, 10, seed, found, list, lastj, st, &near);
    if (st == 9) return;
    if (found == 0) {
      if (pass > 0) break;
      if (!ends) return;
      ans = better(end, start, q, tie_last) ? end : start;
      put(ans, point, tangent, segment, param);
      status = -1;
      return;
    }
    CRVPT best = list[0];
    for (int32_t i = 1; i < found; ++i)
      if (better(list[i], best, q, tie_last)) best = list[i];
    if (pass == 0 || better(best, ans, q, tie_last)) ans = best;
    if (st == 0) break;
    // The list was full: go on strictly after its last record, over the rest of the run.
    seedrec = list[found - 1];
    seed = &seedrec;
    first = static_cast<int32_t>(std::lround(seedrec.seg));
    ta = seedrec.t;
    count = count - lastj + 1;
  }

  status = 0;
  if (ends) {
    const bool near_only = (mask & ED_PT_ENDNEAR) != 0;
    const CRVPT* cand[2] = {&start, &end};
    for (const CRVPT* c : cand) {
      if (!better(*c, ans, q, tie_last)) continue;
      if (near_only && std::sqrt(qdist2(*c, q)) > kEndNear) continue;
      ans = *c;
      status = -1;
    }
  }
  put(ans, point, tangent, segment, param);
}

void ed_ptonelem0(const double* p, const ELEM_REF& e, const double* q, double* point,
                  double* tangent, int32_t& segment, double& param, int32_t& status) {
  const int32_t mask = 0;
  ed_ptonelem(mask, p, e, q, point, tangent, segment, param, status);
}
