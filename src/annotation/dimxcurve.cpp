// The meeting point of a line with the curve of a conic piece, and new conic pieces.
#include "annotation/dimxcurve.h"

#include <cmath>

#include "base/vec2.h"
#include "curves/segments/xline.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {

constexpr int32_t kRoom = 15;           // crossings delivered per search call
constexpr double kOnLine = 0.000001;    // squared distance of an end from its foot

struct Best {
  bool have = false;
  double d2 = 0.0;
  double pt[2] = {0.0, 0.0}, tan[2] = {0.0, 0.0};
  int32_t seg = 0;
  double u = 0.0;

  void offer(const double* p, const double* t, int32_t s, double par, const double* r) {
    const double dx = p[0] - r[0], dy = p[1] - r[1];
    const double d = dx * dx + dy * dy;
    if (have && !(d < d2)) return;
    have = true;
    d2 = d;
    pt[0] = p[0], pt[1] = p[1];
    tan[0] = t[0], tan[1] = t[1];
    seg = s;
    u = par;
  }
};

bool finite_n(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

void dim_xcurve(const int32_t& mode, const double* line, const ELEM_REF& conic, const double* r,
                double* point, double* tangent, int32_t& segment, double& param,
                int32_t& status) {
  if (mode < 0 || mode > 2) {
    status = 9;
    return;
  }
  status = 1;
  if (!finite_n(line, 5) || !finite_n(r, 2)) return;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, off = 0.0;
  el_geomcurve(conic, n, k1, t1, k2, t2, off);
  if (n < 1 || !std::isfinite(off)) return;

  const double a = line[0], b = line[1], s1 = line[3], s2 = line[4];
  auto inside = [&](const double* p) {
    if (mode == 0) return true;
    const double pos = b * p[0] - a * p[1];
    return (pos - s2) * (pos - s1) <= 0.0;
  };

  // The runs searched, and the two ends that compete.
  struct Run {
    int32_t first;
    double start;
    int32_t last;
    double end;
  };
  Run runs[2] = {{1, 0.0, n, 1.0}, {1, 0.0, n, 1.0}};
  int nruns = 1;
  int32_t e1 = 1, e2 = n;
  double u1 = 0.0, u2 = 1.0;
  if (mode == 2) {
    if (k1 < 1 || k1 > n || k2 < 1 || k2 > n || !std::isfinite(t1) || !std::isfinite(t2)) return;
    e1 = k1, u1 = t1, e2 = k2, u2 = t2;
    if (k2 < k1 || (k2 == k1 && t2 < t1)) {
      // A closed curve has four segments; a damaged one with another count is searched
      // only where the element has segments.
      runs[0] = Run{k1, t1, 4, 1.0};
      runs[1] = Run{1, 0.0, k2, t2};
      nruns = 2;
    } else {
      runs[0] = Run{k1, t1, k2, t2};
    }
  }

  Best best;
  for (int ri = 0; ri < nruns; ++ri) {
    int32_t first = runs[ri].first;
    double start = runs[ri].start;
    bool seen = false;
    int32_t lastseg = 0;
    double lastu = 0.0;
    // Each further call starts at the last crossing and takes only what lies strictly
    // after it; a call that adds nothing moves on to the next segment, and the rounds are
    // bounded by the segment count, so a line lying along a straight run cannot loop.
    const int32_t rounds = (runs[ri].last > n ? runs[ri].last : n) + 2;
    for (int32_t round = 0; round < rounds; ++round) {
      LXREC table[kRoom];
      int32_t count = 0, full = 0;
      crv_xlinecub(line, conic, first, start, runs[ri].last, runs[ri].end, off, kRoom, count,
                   table, full);
      if (count < 0) count = 0;
      if (count > kRoom) count = kRoom;
      int32_t added = 0;
      for (int32_t i = 0; i < count; ++i) {
        const LXREC& x = table[i];
        if (!std::isfinite(x.seg) || !std::isfinite(x.u)) continue;
        const int32_t s = static_cast<int32_t>(x.seg);
        if (seen && (s < lastseg || (s == lastseg && x.u <= lastu))) continue;
        seen = true;
        lastseg = s, lastu = x.u;
        ++added;
        const double p[2] = {x.x, x.y}, t[2] = {x.tx, x.ty};
        if (!finite_n(p, 2) || !inside(p)) continue;
        best.offer(p, t, s, x.u, r);
      }
      if (full == 0) break;
      if (added == 0 || lastu >= 1.0) {
        // No progress within the segment: the rest of it lies along the line.
        first = (added == 0 ? (first > lastseg ? first : lastseg) : lastseg) + 1;
        start = 0.0;
        lastseg = first, lastu = -1.0;
      } else {
        first = lastseg;
        start = lastu;
      }
      if (first > runs[ri].last || first > n) break;
    }
  }

  // The ends compete when they lie on the line (and on the piece).
  const int32_t es[2] = {e1, e2};
  const double us[2] = {u1, u2};
  for (int k = 0; k < 2; ++k) {
    double c[12], p[2], t[2];
    el_geom3011(conic, es[k], c);
    el_geom3011c(c, c);
    el_geom3011b(us[k], c, off, p, t);
    if (!finite_n(p, 2) || !finite_n(t, 2)) continue;
    const LINE2N l{line[0], line[1], line[2], line[3], line[4]};
    double f[2];
    vec_ptonln2(p, l, f);
    const double dx = p[0] - f[0], dy = p[1] - f[1];
    if (!(dx * dx + dy * dy < kOnLine) || !inside(p)) continue;
    best.offer(p, t, es[k], us[k], r);
  }
  if (!best.have) return;
  point[0] = best.pt[0], point[1] = best.pt[1];
  tangent[0] = best.tan[0], tangent[1] = best.tan[1];
  segment = best.seg;
  param = best.u;
  status = 0;
}

void dim_mkcurvepc(const int32_t& mode, const ELEM_REF& dim, const ELEM_REF& piece,
                   int32_t& fromseg, double& fromu, int32_t& toseg, double& tou,
                   int32_t& status) {
  const int32_t desc[8] = {el_gettype(piece), 7, el_getdisp(piece), el_fontof(piece),
                           el_getwidthb(piece), el_getcolor(piece) & 255, 0, 0};
  if (fromu == 1.0) {
    fromseg += 1;
    fromu = 0.0;
  }
  if (tou == 0.0) {
    toseg -= 1;
    tou = 1.0;
  }
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(piece, 5, 0, v);
  v[0] = fromseg, v[1] = fromu, v[2] = toseg, v[3] = tou;
  ELEM_REF owner{0, 0};
  el_getrels(piece, 1, 0, &owner);
  int32_t id = 0;
  ELEM_REF made{0, 0};
  el_newrec(desc, 5, v, id, made, status);
  if (status != 0) return;
  if (owner.off != 0) el_insrels(owner, 1, 1, &made, status);
  if (status == 0) el_insrels(dim, 1, 0, &made, status);
  if (status != 0) {
    // A piece listed by neither would be left behind in the view.
    int32_t st = 0;
    el_delete(made, st);
    return;
  }
  if (mode == 1) {
    int32_t r = 0;
    dp_elem(5, 0, made, r);
  }
}
