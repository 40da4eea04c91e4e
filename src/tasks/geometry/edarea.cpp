// Area properties of a construction chain. The chain is read from the pick history of the
// selected construction; every element is replaced by directed edges whose integrals are
// summed relative to a reference point that the first chain of a run fixes.
#include "tasks/geometry/edarea.h"

#include <cmath>
#include <vector>

#include "base/place.h"
#include "base/units.h"
#include "curves/segments/crvseg.h"
#include "graphics/wmlayout.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "tasks/geometry/edhist.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kMaxRetries = 20;  // enlargements of the chord tolerance per segment
constexpr int32_t kMaxDepth = 15;    // halvings of an offset interval

// Each coordinate is tested on its own, so the tolerance is a square about q rather than a circle;
// a difference equal to tol, or a NaN, counts as not near.
bool near(const double* p, const double* q, double tol) {
  return std::fabs(p[0] - q[0]) < tol && std::fabs(p[1] - q[1]) < tol;
}

// Points are numbered from 1 in triples, so point k starts at double 3 * (k - 1).
void put(double* points, int32_t k, double x, double y, double pos) {
  double* p = points + 3 * (k - 1);
  p[0] = x;
  p[1] = y;
  p[2] = pos;
}

// The seven integrals of one chain and the caller's third moments; bx and by the
// integrals of x and of y along the boundary.
struct Sums {
  // sx and sy are the integrals of x and y over the area, syy and sxx those of y squared and x
  // squared, sxy that of x * y, all taken about the walk's reference point.
  double a = 0, l = 0, sx = 0, sy = 0, syy = 0, sxx = 0, sxy = 0;
  double bx = 0, by = 0;
};

}  // namespace

void ed_edgearea(const int32_t& mode, const double* p1, const double* p2, double& a, double& l,
                 double& sx, double& sy, double& syy, double& sxx, double& sxy, double* third) {
  const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
  // Positive when the edge runs counterclockwise about the origin; every area integral below
  // carries this sign, while the length does not.
  const double t = (x1 * y2 - x2 * y1) / 2.0;
  a += t;
  sx += (x1 + x2) * t / 3.0;
  sy += (y1 + y2) * t / 3.0;
  syy += (y1 * y1 + y1 * y2 + y2 * y2) * t / 6.0;
  sxx += (x1 * x1 + x1 * x2 + x2 * x2) * t / 6.0;
  sxy += (x1 * y1 + x2 * y2 + (x1 + x2) * (y1 + y2)) * t / 12.0;
  l += std::hypot(x2 - x1, y2 - y1);
  if (mode == 2 && third != nullptr) {
    // The four third moments are the integrals of y^3, x^3, x * y^2 and x^2 * y, in that order.
    third[0] += (y1 * y1 + y2 * y2) * (y1 + y2) * t / 10.0;
    third[1] += (x1 * x1 + x2 * x2) * (x1 + x2) * t / 10.0;
    third[2] += ((2 * y1 + 2 * y2) * (x2 * y2 + x1 * y1) + (y1 * y1 + y2 * y2) * (x1 + x2)) * t / 30.0;
    third[3] += ((y1 + y2) * (x1 * x1 + x2 * x2) + (x2 * y2 + x1 * y1) * (2 * x1 + 2 * x2)) * t / 30.0;
  }
}

// Treats the wall as mass spread along the edge itself, so its spread across the thickness adds
// nothing to the second moments. Edge (0,0) to (3,0) with thickness 2 gives w = 6, sxx 9 * 6 / 3 =
// 18 and syy 0. Unlike ed_edgearea, the result does not depend on the edge's direction.
void ed_edgewall(const int32_t& mode, const double* p1, const double* p2, const double& thickness,
                 double& a, double& l, double& sx, double& sy, double& syy, double& sxx,
                 double& sxy, double* third) {
  const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
  const double len = std::hypot(x2 - x1, y2 - y1);
  const double w = len * thickness;
  a += w;
  // Both long sides count towards the perimeter, the two short ends do not.
  l += 2.0 * len;
  sx += (x1 + x2) * w / 2.0;
  sy += (y1 + y2) * w / 2.0;
  syy += (y1 * y1 + y1 * y2 + y2 * y2) * w / 3.0;
  sxx += (x1 * x1 + x1 * x2 + x2 * x2) * w / 3.0;
  sxy += (x1 * y1 + x2 * y2 + (x1 + x2) * (y1 + y2)) * w / 6.0;
  if (mode == 2 && third != nullptr) {
    third[0] += (y1 * y1 + y2 * y2) * (y1 + y2) * w / 4.0;
    third[1] += (x1 * x1 + x2 * x2) * (x1 + x2) * w / 4.0;
    third[2] += ((2 * y1 + 2 * y2) * (x2 * y2 + x1 * y1) + (y1 * y1 + y2 * y2) * (x1 + x2)) * w / 12.0;
    third[3] += ((y1 + y2) * (x1 * x1 + x2 * x2) + (x2 * y2 + x1 * y1) * (2 * x1 + 2 * x2)) * w / 12.0;
  }
}

// A cubic has a constant third difference, so three additions per coordinate advance the table by
// one step. For t^3 and n = 2 the row is 0, 0.125, 0.75, 0.75; one step makes the value 0.125 and
// the first difference 0.875, the next makes the value 1. n must be at least 1.
void ed_fwddiff(const double* coef, const int32_t& n, double* table) {
  const double h = 1.0 / static_cast<double>(n);
  for (int32_t c = 0; c < 3; ++c) {
    const double a = coef[c], b = coef[3 + c], cc = coef[6 + c], d = coef[9 + c];
    table[4 * c + 0] = d;
    table[4 * c + 1] = ((a * h + b) * h + cc) * h;
    table[4 * c + 2] = 2.0 * h * h * (3.0 * a * h + b);
    table[4 * c + 3] = 6.0 * a * h * h * h;
  }
}

// Writes the part [ta, tb] of a rational cubic as equally spaced parameter steps, their number
// taken from a bound on the second derivative. The first point goes to index count itself, not
// after it, so a following segment overwrites the joint instead of doubling it.
void ed_flatseg(const double* seg, const double& ta, const double& tb, const double& chord,
                double* points, const int32_t& segno, int32_t& count, const int32_t& maximum,
                int32_t& status) {
  status = 0;
  BEZSEG bez, lo, hi;
  crv_extcrv2(*reinterpret_cast<const CRVSEG*>(seg), bez);
  // Cut to [ta, tb]: first at tb, then the left part at ta / tb.
  if (tb < 1.0) crv_extcrv(bez, tb, bez, hi);
  // Once the curve is cut at tb, the old parameter ta lies at ta / tb of what is left: 0.25 on a
  // curve cut at 0.5 becomes 0.5. The test on tb keeps the division away from zero.
  if (ta > 0.0 && tb > 0.0) crv_extcrv(bez, ta / tb, lo, bez);
  double q[4][2];
  for (int32_t i = 0; i < 4; ++i) {
    const double w = bez[3 * i + 2];
    q[i][0] = bez[3 * i] / w;
    q[i][1] = bez[3 * i + 1] / w;
  }
  double bound = 0.0;
  {
    // mv is the second derivative at the middle of the cubic through the projected control points,
    // and 6 * av its constant third derivative. Over half the interval the second derivative can
    // therefore grow by at most 3 * |av|, which gives the bound. With unequal weights this is an
    // estimate, since the projected points then no longer describe the same curve.
    double av[2], mv[2];
    for (int32_t c = 0; c < 2; ++c) {
      av[c] = (q[3][c] - q[0][c]) + 3.0 * (q[1][c] - q[2][c]);
      mv[c] = 3.0 * (q[0][c] - q[1][c] - q[2][c] + q[3][c]);
    }
    bound = 3.0 * std::hypot(av[0], av[1]) + std::hypot(mv[0], mv[1]);
  }
  // The piece count in double precision, held to the maximum before it is converted, so
  // that huge or non-finite stored values neither overflow nor run long.
  double dn = std::floor(std::sqrt(bound * 0.125 / chord)) + 1.0;
  const double cap = maximum > 1 ? static_cast<double>(maximum) : 1.0;
  // Written as a negation so that a NaN also ends up at the cap.
  if (!(dn <= cap)) dn = cap;
  if (dn < 1.0) dn = 1.0;
  const int32_t pieces = static_cast<int32_t>(dn);
  // Steps in the caller's parameter, used for the stored positions only; the cut curve itself is
  // evaluated over 0 to 1.
  const double step = (tb - ta) / static_cast<double>(pieces);
  POWSEG pow;
  crv_bezpow(bez, pow);
  auto at = [&](double u, double* p) {
    double v[3];
    for (int32_t c = 0; c < 3; ++c) v[c] = ((pow[c] * u + pow[3 + c]) * u + pow[6 + c]) * u + pow[9 + c];
    p[0] = v[0] / v[2];
    p[1] = v[1] / v[2];
  };
  int32_t k = count < 1 ? 1 : count;
  double p[2];
  at(0.0, p);
  put(points, k, p[0], p[1], segno + ta);
  count = k;
  // Status 1 means the buffer is full, even if the point just written happened to be the last one
  // needed.
  if (k >= maximum) {
    status = 1;
    return;
  }
  auto write = [&](double x, double y, double pos) {
    ++k;
    put(points, k, x, y, pos);
    count = k;
    if (k >= maximum) status = 1;
  };
  if (pieces >= 3) {
    double t[12];
    ed_fwddiff(pow, pieces, t);
    double pos = segno + ta;
    for (int32_t i = 1; i <= pieces && status == 0; ++i) {
      for (int32_t c = 0; c < 3; ++c) {
        // The order matters: each entry must take up the next higher difference before that one is
        // itself advanced.
        t[4 * c + 0] += t[4 * c + 1];
        t[4 * c + 1] += t[4 * c + 2];
        t[4 * c + 2] += t[4 * c + 3];
      }
      pos += step;
      // x, y and w start at entries 0, 4 and 8 of the table. The last position is set from tb
      // directly, so rounding in the summed steps does not reach it.
      write(t[0] / t[8], t[4] / t[8], i == pieces ? segno + tb : pos);
    }
  } else if (pieces == 2) {
    at(0.5, p);
    write(p[0], p[1], segno + ta + step);
    if (status == 0) {
      at(1.0, p);
      write(p[0], p[1], segno + tb);
    }
  } else {
    at(1.0, p);
    write(p[0], p[1], segno + tb);
  }
}

// Flattens the parallel curve at the given offset by halving intervals until the end tangents stay
// close to the chord. Index count is overwritten with the start point, as in ed_flatseg.
void ed_flatoffs(const double* seg, const double& offset, const double& ta, const double& tb,
                 const double& chord, const double& /*zero*/, double* points, const int32_t& segno,
                 int32_t& count, const int32_t& maximum, int32_t& status) {
  status = 0;
  double coef[12];
  el_geom3011c(seg, coef);
  struct Node {
    double u, v, pu[2], du[2], pv[2], dv[2];
    int32_t depth;
  };
  // Depth-first halving leaves at most one waiting right half per level, so no more than kMaxDepth
  // + 1 nodes are stacked at once.
  Node stack[kMaxDepth + 2];
  int32_t top = 0;
  Node n0{};
  n0.u = ta;
  n0.v = tb;
  n0.depth = 0;
  el_geom3011b(ta, coef, offset, n0.pu, n0.du);
  el_geom3011b(tb, coef, offset, n0.pv, n0.dv);
  int32_t k = count < 1 ? 1 : count;
  put(points, k, n0.pu[0], n0.pu[1], segno + ta);
  count = k;
  if (k >= maximum) {
    status = 1;
    return;
  }
  stack[top++] = n0;
  while (top > 0) {
    Node nd = stack[--top];
    bool flat = nd.depth >= kMaxDepth;
    if (!flat) {
      const double cx = nd.pv[0] - nd.pu[0], cy = nd.pv[1] - nd.pu[1];
      const double cl = std::hypot(cx, cy);
      // With coinciding ends there is no chord to measure against, so the interval is halved until
      // kMaxDepth ends it.
      if (cl > 0.0) {
        // A quarter of the interval along the end tangent rises as far as a parabola's middle
        // does: y = x(1 - x) on 0 to 1 has slope 1 at 0 and height 0.25 at 0.5. Testing both ends
        // also catches an S shape that crosses its chord in the middle.
        const double s = 0.25 * std::fabs(nd.v - nd.u);
        const double a[2] = {nd.pu[0] + s * nd.du[0], nd.pu[1] + s * nd.du[1]};
        const double b[2] = {nd.pv[0] - s * nd.dv[0], nd.pv[1] - s * nd.dv[1]};
        const double da = std::fabs((a[0] - nd.pu[0]) * cy - (a[1] - nd.pu[1]) * cx) / cl;
        const double db = std::fabs((b[0] - nd.pu[0]) * cy - (b[1] - nd.pu[1]) * cx) / cl;
        flat = da <= chord && db <= chord;
      }
    }
    if (flat) {
      ++k;
      // Only the far end is written, because the near end is already there as the end of the
      // previous interval.
      put(points, k, nd.pv[0], nd.pv[1], segno + nd.v);
      count = k;
      if (k >= maximum) {
        status = 1;
        return;
      }
      continue;
    }
    Node left = nd, right = nd;
    const double m = (nd.u + nd.v) / 2.0;
    double pm[2], dm[2];
    el_geom3011b(m, coef, offset, pm, dm);
    left.v = m;
    left.pv[0] = pm[0];
    left.pv[1] = pm[1];
    left.dv[0] = dm[0];
    left.dv[1] = dm[1];
    right.u = m;
    right.pu[0] = pm[0];
    right.pu[1] = pm[1];
    right.du[0] = dm[0];
    right.du[1] = dm[1];
    left.depth = right.depth = nd.depth + 1;
    // The left half is pushed last and so taken first, which keeps the points in rising parameter
    // order.
    stack[top++] = right;
    stack[top++] = left;
  }
}

// Runs segments first to last into one point list, each segment starting on the index where the
// previous one ended. ta applies only to the first segment and tb only to the last; a single
// segment gets both. An offset no larger than zero in size takes the plain flattening.
void ed_flatconic(const ELEM_REF& conic, const int32_t& first, const int32_t& last,
                  const double& ta, const double& tb, const double& offset, const double& chord,
                  const double& zero, double* points, int32_t& count, int32_t& status) {
  status = 0;
  // count is both input and output, so the limit must be saved before count is reset.
  const int32_t maximum = count;
  int32_t nseg = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  el_geomcurve(conic, nseg, k1, t1, k2, t2, d);
  count = 1;
  if (first < 1 || last > nseg || first > last) {
    status = 2;
    count = 0;
    return;
  }
  for (int32_t k = first; k <= last; ++k) {
    double seg[12];
    el_geom3011(conic, k, seg);
    const double a = k == first ? ta : 0.0;
    const double b = k == last ? tb : 1.0;
    if (std::fabs(offset) <= zero)
      ed_flatseg(seg, a, b, chord, points, k, count, maximum, status);
    else
      ed_flatoffs(seg, offset, a, b, chord, zero, points, k, count, maximum, status);
    if (status == 1) return;
  }
}

// Replaces the pick of the current history entry, and only if that entry belongs to the selected
// construction; otherwise nothing changes and status is 1. The history must therefore already
// stand on the member to be changed.
void ed_setpick(const EDPICK& record, int32_t& status) {
  status = 1;
  EDHENTRY* e = EDHIST.current;
  if (e == nullptr || e->q.id != EDHIST.curcons) return;
  e->pick = record;
  status = 0;
}

// The nine values are the area, sx, sy, syy, sxx, sxy, the perimeter, and the x and y of the
// reference point.
void ed_savesums(const double* sums, int32_t& status) {
  status = 1;
  if (EDHIST.results == nullptr) return;
  for (int32_t i = 0; i < 9; ++i) EDHIST.results->sums[i] = sums[i];
  status = 0;
}

// Without a result store the caller's array is left untouched and status is 1.
void ed_loadsums(double* sums, int32_t& status) {
  status = 1;
  if (EDHIST.results == nullptr) return;
  for (int32_t i = 0; i < 9; ++i) sums[i] = EDHIST.results->sums[i];
  status = 0;
}

namespace {

// One walk of a chain: the members in order, the reference point, and the edge sink.
struct Walk {
  int32_t mode, closing;
  double thickness;
  double ref[2];
  double* third;
  Sums s;
  // Both points must already have been made relative to ref by rel, or the sums would mix two
  // origins.
  void edge(const double* p1, const double* p2) {
    if (closing == 1)
      ed_edgearea(mode, p1, p2, s.a, s.l, s.sx, s.sy, s.syy, s.sxx, s.sxy, third);
    else
      ed_edgewall(mode, p1, p2, thickness, s.a, s.l, s.sx, s.sy, s.syy, s.sxx, s.sxy, third);
    // The boundary's first moments go with its length: a wall has both sides.
    const double w = std::hypot(p2[0] - p1[0], p2[1] - p1[1]) * (closing == 1 ? 0.5 : 1.0);
    s.bx += w * (p1[0] + p2[0]);
    s.by += w * (p1[1] + p2[1]);
  }
  void rel(const double* p, double* r) const {
    r[0] = p[0] - ref[0];
    r[1] = p[1] - ref[1];
  }
};

// The members of the selected construction, in order; the first one left current.
std::vector<EDPICK> members(int32_t& status) {
  std::vector<EDPICK> out;
  int32_t st = 0, one = 1, two = 2;
  ed_histseek(one, status);
  if (status != 0) return out;
  EDPICK p{};
  ed_histget(one, p, st);
  while (st == 0) {
    out.push_back(p);
    ed_histget(two, p, st);
  }
  // Going back to the first member is what lets ed_chainarea store a reversed first pick through
  // ed_setpick.
  ed_histseek(one, st);
  return out;
}

}  // namespace

// Walks the chain once, adds its edges to the sums and derives the results from the totals. Mode 1
// continues the stored run; other modes start from zero and clear third, which must then hold four
// values. ix and iy are set only in mode 1, and third moments are summed only in mode 2, about the
// reference point. Status 1 means a vanishing area, 2 an unsupported element or segment, 3 no
// members or an unusable arc. On 2 and 3 the stored sums stay as they were.
void ed_chainarea(const int32_t& mode, const int32_t& closing, const int32_t& sign,
                  const double& factor, const double& thickness, double* centroid, double& area,
                  double& ix, double& iy, double& perimeter, double* third, int32_t& status) {
  const double tol = drwunits.pttol;
  double sums[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st = 0;
  if (mode == 1) {
    ed_loadsums(sums, st);
    if (st != 0)
      for (double& v : sums) v = 0.0;
  } else {
    for (int32_t i = 0; i < 4; ++i) third[i] = 0.0;
  }
  std::vector<EDPICK> chain = members(status);
  if (status != 0 || chain.empty()) {
    status = 3;
    return;
  }
  status = 0;
  // Reference point: the centre of the extent of the first chain of a run.
  const bool first_chain = !(sums[6] > tol);
  if (first_chain) {
    double box[4] = {1e10, 1e10, -1e10, -1e10};
    for (const EDPICK& p : chain) wm_elmext(p.cons, box[0], box[1], box[2], box[3]);
    // Later chains of the run keep this point, since moments can be added only when taken about
    // the same origin.
    sums[7] = (box[0] + box[2]) / 2.0;
    sums[8] = (box[1] + box[3]) / 2.0;
  }
  // Direction of the first element: backwards when the second member starts at its near end.
  {
    EDPICK& f = chain[0];
    double sp[3], ep[3], stan[3], etan[3];
    int32_t gs = 0;
    el_geom(f.cons, sp, ep, stan, etan, gs);
    if (gs == 0 && chain.size() > 1) {
      const bool atstart = near(sp, f.entry, tol);
      const double* n = atstart ? sp : ep;
      const double* far = atstart ? ep : sp;
      // If the second member starts where the first was entered, the first has to be walked
      // towards that point. A line (0,0) to (5,0) entered at (0,0), with the next entry also at
      // (0,0), gets entry (5,0) and its direction flipped.
      if (near(chain[1].entry, n, tol)) {
        f.entry[0] = far[0];
        f.entry[1] = far[1];
        f.forward = f.forward == 1 ? 0 : 1;
        ed_setpick(f, st);
      }
    }
  }
  Walk w{mode, closing, thickness, {sums[7], sums[8]}, third, {}};
  double p0[2];
  w.rel(chain[0].entry, p0);
  // Declared outside the member loop, so an enlargement made for one conic stays in force for the
  // members after it.
  double chordtol = tol / 2.0;
  const std::size_t count = chain.size();
  std::vector<double> pts(3 * ED_FLATMAX);
  for (std::size_t i = 0; i < count; ++i) {
    const EDPICK& m = chain[i];
    const bool last = i + 1 == count;
    const bool fwd = m.forward == 1;
    // Where this member ends: the next entry point, or the chain's start when closed.
    double next[2] = {0, 0};
    // A member's last point is taken from the next entry, or from the chain's start, instead of
    // its own end. Only the last member of an open chain uses its own end.
    bool hasnext = !last || closing == 1;
    if (!last)
      w.rel(chain[i + 1].entry, next);
    else if (closing == 1)
      next[0] = p0[0], next[1] = p0[1];
    const int32_t type = el_gettype(m.cons);
    if (type == 2) {
      double p1[2], p2[2];
      w.rel(m.entry, p1);
      if (hasnext) {
        p2[0] = next[0];
        p2[1] = next[1];
      } else {
        double sp[3], ep[3], stan[3], etan[3];
        int32_t gs = 0;
        el_geom(m.cons, sp, ep, stan, etan, gs);
        w.rel(fwd ? ep : sp, p2);
      }
      w.edge(p1, p2);
    } else if (type == 3) {
      double v[5];
      el_getpts(m.cons, 5, 0, v);
      const double r = v[2];
      double a1 = v[3], a2 = v[4];
      if (!(r > tol) || !std::isfinite(r) || !std::isfinite(a1) || !std::isfinite(a2)) {
        status = 3;
        return;
      }
      // Puts the end angle after the start angle: 5.5 to 1.0 becomes 5.5 to 7.283.
      if (a2 < a1) a2 += kTwoPi;
      // The chord tolerance of an arc is at most half its radius, so that the step lies
      // between 0 and 120 degrees even after conics have enlarged the tolerance.
      const double t = std::min(chordtol, r / 2.0);
      // h is the half angle whose chord has sagitta t, from cos h = (r - t) / r. With t = r / 2 it
      // is 60 degrees, so a full step is 120.
      const double h = std::atan(std::sqrt((2.0 * r - t) * t) / (r - t));
      const double d = 2.0 * h;
      // On this radius the triangle of one step, big^2 * sin(d) / 2, has exactly the sector's area
      // r^2 * d / 2. For a step of 90 degrees big is 1.2533 * r.
      const double big = r * std::sqrt(d / std::sin(d));
      const double c[2] = {v[0] - w.ref[0], v[1] - w.ref[1]};
      double a = fwd ? a1 : a2;
      double p1[2] = {c[0] + big * std::cos(a), c[1] + big * std::sin(a)};
      for (;;) {
        a += fwd ? d : -d;
        double p2[2];
        const bool inside = fwd ? a < a2 : a > a1;
        if (inside) {
          p2[0] = c[0] + big * std::cos(a);
          p2[1] = c[1] + big * std::sin(a);
        } else if (hasnext) {
          p2[0] = next[0];
          p2[1] = next[1];
        } else {
          const double e = fwd ? a2 : a1;
          p2[0] = c[0] + big * std::cos(e);
          p2[1] = c[1] + big * std::sin(e);
        }
        w.edge(p1, p2);
        p1[0] = p2[0];
        p1[1] = p2[1];
        if (!inside) break;
      }
      double sp[3], ep[3], stan[3], etan[3];
      int32_t gs = 0;
      el_geom(m.cons, sp, ep, stan, etan, gs);
      // An element whose ends meet is an outline of its own and ends the walk, whatever members
      // follow.
      if (gs == 0 && near(sp, ep, tol)) break;
    } else if (type == 12) {
      int32_t n = 0, s1 = 0, s2 = 0;
      double q1 = 0, q2 = 0, off = 0;
      el_geomcurve(m.cons, n, s1, q1, s2, q2, off);
      if (s2 < 1 || s2 > n || s1 < 1 || s1 > n) {
        status = 2;
        return;
      }
      // A range that wraps past the end of a closed chain of segments: segment k <= 0
      // stands for k + n.
      if (s1 > s2 || (s1 == s2 && q1 > q2)) s1 -= n;
      for (int32_t k = s1; k <= s2; ++k) {
        const int32_t seg = k <= 0 ? k + n : k;
        // The range limits are tested on k and not on seg, because a wrapped range can meet the
        // same segment at both ends.
        const double ta = k == s1 ? q1 : 0.0;
        const double tb = k == s2 ? q2 : 1.0;
        int32_t np = 0, fs = 0;
        const double zero = static_cast<double>(1e-7f);
        for (int32_t tries = 0;; ++tries) {
          // Reset on every try, since ed_flatconic replaces the maximum with the number of points
          // written.
          np = ED_FLATMAX;
          ed_flatconic(m.cons, seg, seg, ta, tb, off, chordtol, zero, pts.data(), np, fs);
          if (fs != 1 || tries >= kMaxRetries) break;
          chordtol *= 1.5;
        }
        if (fs == 2 || np < 1) {
          status = 2;
          return;
        }
        double* pp = pts.data();
        for (int32_t j = 0; j < np; ++j) {
          pp[3 * j] -= w.ref[0];
          pp[3 * j + 1] -= w.ref[1];
        }
        if (hasnext && fwd && k == s2) {
          pp[3 * (np - 1)] = next[0];
          pp[3 * (np - 1) + 1] = next[1];
        }
        // Segments are visited in rising order even when the member is walked backwards, so its
        // far end is then the first point of the first segment.
        if (hasnext && !fwd && k == s1) {
          pp[0] = next[0];
          pp[1] = next[1];
        }
        // Swapping the end points gives each edge the walking direction and thus the right sign;
        // the order in which edges are added does not matter to the sums.
        for (int32_t j = 0; j + 1 < np; ++j) {
          const double* a = pp + 3 * j;
          const double* b = pp + 3 * (j + 1);
          if (fwd)
            w.edge(a, b);
          else
            w.edge(b, a);
        }
      }
      double sp[3], ep[3], stan[3], etan[3];
      int32_t gs = 0;
      el_geom(m.cons, sp, ep, stan, etan, gs);
      if (gs == 0 && near(sp, ep, tol)) break;
    } else {
      status = 2;
      return;
    }
  }
  Sums& s = w.s;
  // A clockwise walk makes every area integral negative, so they are turned together. Length and
  // boundary moments have no sign and stay.
  if (s.a < 0.0) {
    s.a = -s.a, s.sx = -s.sx, s.sy = -s.sy, s.syy = -s.syy, s.sxx = -s.sxx, s.sxy = -s.sxy;
    if (mode == 2)
      for (int32_t i = 0; i < 4; ++i) third[i] = -third[i];
  }
  if (mode == 1) {
    s.a *= factor, s.sx *= factor, s.sy *= factor, s.syy *= factor, s.sxx *= factor,
        s.sxy *= factor;
  }
  const double nv[7] = {s.a, s.sx, s.sy, s.syy, s.sxx, s.sxy, s.l};
  if (mode != 1) {
    for (int32_t i = 0; i < 7; ++i) sums[i] = nv[i];
  } else if (sign == 1) {
    for (int32_t i = 0; i < 7; ++i) sums[i] += nv[i];
  } else {
    // A subtracted chain takes away area and moments but its outline still adds to the perimeter:
    // a 2 by 2 hole in a 10 by 10 square leaves area 96 and perimeter 48 at factor 1.
    for (int32_t i = 0; i < 6; ++i) sums[i] -= nv[i];
    sums[6] += nv[6];
  }
  ed_savesums(sums, st);
  if (EDHIST.results != nullptr) {
    double* b = EDHIST.results->bound;
    if (mode != 1 || first_chain) b[0] = b[1] = 0.0;
    b[0] += s.bx;
    b[1] += s.by;
  }
  const double A = sums[0];
  double cx = 0.0, cy = 0.0;
  // With hardly any area the division is skipped, and the centroid falls on the reference point;
  // the remaining results are still set.
  if (A < tol * tol) {
    status = 1;
  } else {
    cx = sums[1] / A;
    cy = sums[2] / A;
  }
  // Parallel axis theorem: moves the second moments from the reference point to the centroid of
  // the whole run.
  const double ixx = sums[3] - A * cy * cy;
  const double iyy = sums[4] - A * cx * cx;
  const double ixy = sums[5] - A * cx * cy;
  const double cm[2] = {sums[7] + cx, sums[8] + cy};
  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  double place[5];
  el_viewplace2(ELEM_REF{vref[0], vref[1]}, place);
  const double c = place[2], sn = place[3], k = place[4];
  // Lengths are divided by the scale k, areas by its square and second moments by its fourth
  // power: at k = 0.5 an area of 25 becomes 100.
  area = A / (k * k);
  xf_pt2(2, place, cm, centroid);
  if (mode == 1) {
    // Turns the axes by the view's angle, with 1 - 2 * sn^2 as the cosine and 2 * c * sn as the
    // sine of twice that angle. The sum ix + iy is unchanged by the turn.
    const double mm = (ixx + iyy) / 2.0, dd = (ixx - iyy) / 2.0;
    const double k4 = k * k * k * k;
    ix = (mm + dd * (1.0 - 2.0 * sn * sn) - 2.0 * ixy * c * sn) / k4;
    iy = (mm - dd * (1.0 - 2.0 * sn * sn) + 2.0 * ixy * c * sn) / k4;
  }
  perimeter = sums[6] / k;
}
