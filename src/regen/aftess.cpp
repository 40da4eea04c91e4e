/*
 * Turns conics and curves into chains of x, y points for the fill loops. af_curvetess reads an
 * element's range and passes it segment by segment to af_cubtess, which appends to float arrays
 * through one running count. af_conicpts decides which conics may take that path, and af_loopwork
 * and af_piecepts send its result through hand_back, which sets the final status and order.
 * af_piecepts first narrows the range of a temporary copy, so that a piece is cut like a whole
 * conic. Both take their chord tolerance from the shared afca.tol, which must be set before they
 * are called.
 */
#include "regen/aftess.h"

#include <algorithm>
#include <cmath>

#include "base/units.h"
#include "display/lines/dptess.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/copy/mfxform.h"
#include "regen/afca.h"
#include "regen/afoffset.h"
#include "tasks/edptonel.h"

namespace {

// Nodes and weights of the five-point Gauss-Legendre rule on the interval 0 to 1. The weights add
// up to 1, so a sum over them is a mean value and still has to be multiplied by the interval's
// width.
constexpr double kGaussX[5] = {0.04691008, 0.2307653, 0.5, 0.7692347, 0.9530899};
constexpr double kGaussW[5] = {0.1184634, 0.2393143, 0.2844444, 0.2393143, 0.1184634};

// The curve's range and segment count.
struct Range {
  // The range runs from segment k1 at parameter t1 to segment k2 at t2, out of n segments. d is
  // only carried along, so that mf_upg_w6 can write it back unchanged.
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
};
Range range_of(const ELEM_REF& e) {
  Range r;
  el_geomcurve(e, r.n, r.k1, r.t1, r.k2, r.t2, r.d);
  return r;
}

// Doubles out of the float work arrays, reversed when asked; status 0, 2 cut, 1 closed.
void hand_back(int32_t got, const float* xs, const float* ys, int32_t maximum, bool reverse,
               double* points, int32_t& count, int32_t& status) {
  status = 3;
  count = 0;
  if (got < 1 || maximum < 1) return;
  status = 0;
  if (got > maximum) got = maximum, status = 2;
  for (int32_t i = 0; i < got; ++i) {
    const int32_t j = reverse ? got - 1 - i : i;
    points[2 * i] = xs[j];
    points[2 * i + 1] = ys[j];
  }
  count = got;
  // A cut chain does not end at the real end point, so comparing its first and last points would
  // say nothing about closure.
  if (status == 2) return;
  const double dx = points[0] - points[2 * got - 2], dy = points[1] - points[2 * got - 1];
  if (dx * dx + dy * dy < afca.tol * afca.tol) status = 1;
}

float chord_tolerance() {
  return static_cast<float>(8.0 * afca.tol);
}

}  // namespace

// Points are added behind the count already there and nothing is reset, so one chain can grow over
// several segments. Status 2 leaves count untouched.
void af_cubtess(const int32_t& maximum, const float& chordtol, const float* P0, const float* P1,
                const float* T0, const float* T1, const float& w4, const float& w5, const float& w6,
                const float& w7, const float& from, const float& to, const int32_t& flag,
                int32_t& count, float* xs, float* ys, int32_t& status) {
  if (maximum < 1) {
    status = 1;
    return;
  }
  // Written as a negated comparison so that a NaN parameter counts as an empty interval too.
  if (!(to - from > 0.0f)) {
    status = 2;
    return;
  }
  const double seg[12] = {P0[0], P0[1], T0[0], T0[1], w4, w5, w6, w7, T1[0], T1[1], P1[0], P1[1]};
  double c[12];
  el_geom3011c(seg, c);
  const double a = from, b = to, h = b - a, none = 0.0;
  // The ends of the interval: the segment's own end points and tangents where the interval
  // reaches them, else evaluated.
  double S[2] = {seg[0], seg[1]}, TS[2] = {seg[2], seg[3]};
  double E[2] = {seg[10], seg[11]}, TE[2] = {seg[8], seg[9]};
  // An end that coincides with the segment's own end is taken over, not evaluated, so rounding in
  // the power form cannot open a gap to the next segment.
  if (a != 0.0) el_geom3011b(a, c, none, S, TS);
  if (b != 1.0) el_geom3011b(b, c, none, E, TE);

  // Length: Gauss-Legendre of the speed for a polynomial segment, the control polygon of
  // the trimmed segment for a rational one.
  double L = 0.0;
  if (w5 == 0.0f) {
    // The speed from the derivative of the power form (coefficients of t^3, t^2, t, 1).
    for (int i = 0; i < 5; ++i) {
      const double t = a + kGaussX[i] * h;
      const double dx = (3.0 * c[0] * t + 2.0 * c[3]) * t + c[6];
      const double dy = (3.0 * c[1] * t + 2.0 * c[4]) * t + c[7];
      L += kGaussW[i] * std::sqrt(dx * dx + dy * dy);
    }
    L *= h;
  } else {
    const float fs[2] = {static_cast<float>(S[0]), static_cast<float>(S[1])};
    const float fe[2] = {static_cast<float>(E[0]), static_cast<float>(E[1])};
    // The tangents are scaled by h because the trimmed piece has its own parameter from 0 to 1,
    // over which the derivative is h times as large.
    const float ts[2] = {static_cast<float>(TS[0] * h), static_cast<float>(TS[1] * h)};
    const float te[2] = {static_cast<float>(TE[0] * h), static_cast<float>(TE[1] * h)};
    float poly[10] = {};
    float ratio = 0.0f;
    dp_tessest(poly, ratio, fs, fe, ts, te, w4, w5, w6, w7);
    for (int i = 0; i < 3; ++i)
      L += std::hypot(poly[2 * i + 2] - poly[2 * i], poly[2 * i + 3] - poly[2 * i + 1]);
  }

  int32_t n = 1;
  if (L > 1e-10) {
    const double cx = E[0] - S[0], cy = E[1] - S[1];
    // r is chord over length: 1 for a straight piece, where k becomes 0 and one piece is enough,
    // and smaller the more it bends. With L * k = 0.2 and chordtol = 0.01 the root is that of 2.5,
    // m is about 4.16 and the segment gets 4 pieces.
    const double r = std::sqrt(cx * cx + cy * cy) / L;
    const double k =
        r <= 0.9 ? ((((0.6091939 - 2.0916364 * r) * r + 1.6672571) * r - 5.6607356) * r + 6.2596078)
                 : 4.9179063 * std::sqrt(std::fabs(1.0 - r));
    const double m = 2.0 * std::sqrt(L * k / (8.0 * static_cast<double>(chordtol))) + 1.0;
    n = m < AF_TESSPIECES ? static_cast<int32_t>(m) : AF_TESSPIECES;  // NaN gives the most
    if (n < 1) n = 1;
  }

  auto put = [&](const double* p) {
    if (count + 1 > maximum) return false;
    xs[count] = static_cast<float>(p[0]);
    ys[count] = static_cast<float>(p[1]);
    ++count;
    return true;
  };
  // Status 1 stands in advance, so each return after a refused put reports that the arrays are
  // full.
  status = 1;
  if ((flag == 0 || flag == 3) && !put(S)) return;
  for (int32_t j = 1; j < n; ++j) {
    double p[2], d[2];
    el_geom3011b(a + j * h / n, c, none, p, d);
    if (!put(p)) return;
  }
  if (!put(E)) return;
  status = 0;
}

void af_curvetess(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                  int32_t& count, float* xs, float* ys) {
  count = 0;
  const Range r = range_of(element);
  if (r.k1 < 1 || r.n < 1 || r.k1 > r.n || r.k2 < 1 || r.k2 > r.n) return;
  if (!std::isfinite(r.t1) || !std::isfinite(r.t2)) return;
  if (r.k1 == r.k2 && std::fabs(r.t2 - r.t1) < 0.0001) return;
  struct Run {
    int32_t first;
    double start;
    int32_t last;
    double end;
  };
  Run runs[2];
  int nruns = 1;
  runs[0] = Run{r.k1, r.t1, r.k2, r.t2};
  // The range passes the curve's last segment. With n = 4, a range from segment 3 at 0.5 to
  // segment 2 at 0.25 becomes the runs 3 (0.5) to 4 (1.0) and 1 (0.0) to 2 (0.25).
  if (r.k2 < r.k1 || (r.k1 == r.k2 && r.t2 < r.t1)) {
    int32_t t = 0, s = 0;
    el_gettypes(element, t, s);
    if (s != 1) return;
    runs[0] = Run{r.k1, r.t1, r.n, 1.0};
    runs[1] = Run{1, 0.0, r.k2, r.t2};
    nruns = 2;
  }
  for (int i = 0; i < nruns; ++i) {
    const Run& run = runs[i];
    // The start of a run is emitted by the first segment that has an interval at all: a
    // run starting at the very end of a segment (or so near it that the interval vanishes
    // in single precision) would otherwise lose its start point.
    bool start_pending = !(i == 1 && count > 0);  // a second run goes on from the first
    for (int32_t k = run.first; k <= run.last; ++k) {
      double v[12];
      el_geom3011(element, k, v);
      float f[12];
      for (int j = 0; j < 12; ++j) f[j] = static_cast<float>(v[j]);
      const float from = k == run.first ? static_cast<float>(run.start) : 0.0f;
      const float to = k == run.last ? static_cast<float>(run.end) : 1.0f;
      const bool last = k == run.last;
      const int32_t flag = start_pending ? (last ? 3 : 0) : (last ? 2 : 1);
      int32_t st = 0;
      af_cubtess(maximum, chordtol, &f[0], &f[10], &f[2], &f[8], f[4], f[5], f[6], f[7], from, to,
                 flag, count, xs, ys, st);
      // Full arrays end the whole curve and the points so far stay. An empty interval (status 2)
      // leaves start_pending set, so a run from segment 2 at 1.0 gets its start point from segment
      // 3.
      if (st == 1) return;
      if (st == 0) start_pending = false;
    }
  }
}

void af_conicpts(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                 int32_t& count, float* xs, float* ys, int32_t& status) {
  count = 0;
  status = 1;
  if (element.off == 0) return;
  int32_t t = 0, s = 0;
  el_gettypes(element, t, s);
  if (t != 12) return;
  if (s == 2) {
    int32_t ty = 0, su = 0, d = 0, nv = 0;
    el_gethdr(element, ty, su, d, nv);
    // Starts away from 0 so that a record with fewer than five values is not taken for one with
    // offset 0.
    double off = 1.0;
    if (nv >= 5) el_getpts(element, 1, 4, &off);
    if (!(std::fabs(off) <= drwunits.pttol)) return;
  } else if (s != 1 && s != 4) {
    return;
  }
  af_curvetess(element, maximum, chordtol, count, xs, ys);
  // Status 0 only says that the type was accepted. The curve may still have given no points, which
  // hand_back turns into status 3.
  status = 0;
}

void af_conicseg(const ELEM_REF& element, const int32_t& maximum, const float& chordtol,
                 int32_t& count, float* xs, float* ys, int32_t& status) {
  af_conicpts(element, maximum, chordtol, count, xs, ys, status);
}

void af_loopwork(const ELEM_REF& element, const int32_t& maximum, double* points, int32_t& count,
                 int32_t& status) {
  status = 3;
  count = 0;
  float xs[AF_TESSMAX], ys[AF_TESSMAX];
  int32_t got = 0, st = 1;
  const int32_t room = AF_TESSMAX;
  af_conicpts(element, room, chord_tolerance(), got, xs, ys, st);
  if (st != 0) return;
  hand_back(got, xs, ys, maximum, false, points, count, status);
}

void af_looppts(const ELEM_REF& element, const int32_t& maximum, double* points, int32_t& count,
                int32_t& status) {
  af_loopwork(element, maximum, points, count, status);
}

void af_piecepts(const ELEM_REF& element, const int32_t& maximum, const double* a, const double* b,
                 const double* /*further*/, double* points, int32_t& count, int32_t& status) {
  status = 3;
  count = 0;
  // A copy at distance 0 through A; a copy that brought a curve record of its own (not the
  // source's) goes with it.
  ELEM_REF copy{0, 0};
  double dist = 0.0;
  int32_t st = 1;
  const int32_t mode = 0;
  af_offset(mode, element, a, dist, copy, st);
  if (st != 0 || copy.off == 0) return;
  ELEM_REF srcrec{0, 0}, rec{0, 0};
  el_getrels(element, 1, 0, &srcrec);
  el_getrels(copy, 1, 0, &rec);
  const bool own =
      rec.off != 0 && !(rec.hdl == srcrec.hdl && rec.off == srcrec.off) && el_gettype(rec) == 3011;
  // Built as soon as the copy exists, so every return below removes it. The copy is deleted first
  // and then its own curve record; a record shared with the source is left alone.
  struct Cleanup {
    ELEM_REF copy, rec;
    bool own;
    ~Cleanup() {
      int32_t s = 0;
      el_delete(copy, s);
      if (own) el_delete(rec, s);
    }
  } cleanup{copy, rec, own};

  ELEM_INFO info{};
  int32_t nv = 0;
  el_unpack(copy, info, nv);
  info.w[2] = 1;
  el_puthdr(copy, info);

  double f[2], tan[2], ta = 0.0, tb = 0.0;
  int32_t ka = 0, kb = 0, sa = 1, sb = 1;
  const int32_t mask = ED_PT_ENDS;
  ed_ptonelem(mask, a, copy, a, f, tan, ka, ta, sa);
  ed_ptonelem(mask, b, copy, b, f, tan, kb, tb, sb);
  if ((sa != 0 && sa != -1) || (sb != 0 && sb != -1)) return;
  // Segment plus parameter gives one number that orders positions along the curve. With A at 3.5
  // and B at 1.25 the range is written as 1.25 to 3.5, and hand_back reverses the chain so that it
  // starts at A.
  const double posa = ka + ta, posb = kb + tb;
  const Range r = range_of(copy);
  if (posa <= posb) {
    mf_upg_w6(copy, ka, ta, kb, tb, r.d);
  } else {
    mf_upg_w6(copy, kb, tb, ka, ta, r.d);
  }
  float xs[AF_TESSMAX], ys[AF_TESSMAX];
  int32_t got = 0;
  const int32_t room = AF_TESSMAX;
  af_conicpts(copy, room, chord_tolerance(), got, xs, ys, st);
  if (st != 0) return;
  hand_back(got, xs, ys, maximum, posa > posb, points, count, status);
}

void af_conpts(const ELEM_REF& element, const int32_t& maximum, const double* a, const double* b,
               const double* further, double* points, int32_t& count, int32_t& status) {
  af_piecepts(element, maximum, a, b, further, points, count, status);
}
