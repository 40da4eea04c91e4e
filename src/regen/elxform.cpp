/*
 * Moves element geometry between two 2-D placements by reading an element's stored values, mapping
 * them and writing them back in place. el_xform looks up the type and takes one of three paths:
 * the element's own geometry through xformgeom, a dimension through xf_dim, or a referencing
 * element member by member. xformgeom first fills an Xf with the adjusted target, angle and ratio,
 * which prepare takes from xf_delta or from a per-thread cache, and then picks the branch for the
 * type. Nothing records that a move was made, so applying the same pair twice moves the geometry
 * twice.
 */
#include "regen/elxform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "base/vec2.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/views/mfdview.h"
#include "modelfile/copy/mfxform.h"
#include "regen/afrec.h"
#include "regen/rasxform.h"
#include "regen/rgxfhelp.h"
#include "regen/xfdim.h"
#include "session/profgroups.h"
#include "ui/angfmt.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A rotation below 0.01 degree counts as none in the circle and type-21 branches.
constexpr double kRotTol = 0.0001745329;
// The most members or segments one element is walked over (a damaged count ends there).
constexpr int32_t kMaxWalk = 1 << 20;

// One prepared move, handed to the branches. from is borrowed from the caller and must outlive the
// struct. The member order matters, since xformgeom initialises it by position.
struct Xf {
  const double* from;
  double adj[5];
  double r = 0;  // angle difference
  double k = 1;  // scale ratio
  void pt(double* p) const { xf_pt2to2(from, adj, p); }
  // Turns a direction; scaling is left to the caller, as xf_curve does by multiplying with k
  // afterwards.
  void vec(double* v) const {
    const MF_PLACE a{from[0], from[1], from[2], from[3], from[4]};
    const MF_PLACE b{adj[0], adj[1], adj[2], adj[3], adj[4]};
    mf_rot2(a, b, v);
  }
  // The exact comparison works because xf_delta copies from's cosine and sine into adj when the
  // turn is below its tolerance.
  bool turns() const { return adj[2] != from[2] || adj[3] != from[3]; }
};

// i counts single values and n counts points: i = 1, n = 5 covers values 1 to 10. The caller makes
// sure they exist. An n of zero or less, which short elements can produce, returns before the
// buffer size could go negative.
void map_points(const Xf& x, const ELEM_REF& e, int32_t i, int32_t n) {
  if (n <= 0) return;
  std::vector<double> v(static_cast<std::size_t>(2 * n));
  el_getpts(e, 2 * n, i, v.data());
  for (int32_t j = 0; j < n; ++j) x.pt(&v[static_cast<std::size_t>(2 * j)]);
  el_putpts(e, 2 * n, i, v.data());
}

int32_t values_of(const ELEM_REF& e) {
  int32_t n = 0;
  el_datcount(2, e, n);
  return n;
}

void xf_line(const Xf& x, const ELEM_REF& e) {
  if (values_of(e) < 5) return;
  // The end points of the normal form: c n + t (n.y, -n.x).
  double v[5];
  el_getpts(e, 5, 0, v);
  // With v = {0, 1, 5, 2, 7} the end points are (2, 5) and (7, 5). Mapping them carries the scale
  // along, so k is not applied separately.
  double p1[2] = {v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0]};
  double p2[2] = {v[2] * v[0] + v[4] * v[1], v[2] * v[1] - v[4] * v[0]};
  int32_t st = 0;
  x.pt(p1);
  x.pt(p2);
  LINE2N l{};
  vec_line2n(p1, p2, l, st);
  double w[5];
  if (st == 0 && (p1[0] != p2[0] || p1[1] != p2[1])) {
    w[0] = l.a;
    w[1] = l.b;
    w[2] = l.c;
    w[3] = l.t1;
    w[4] = l.t2;
  } else {
    // Coinciding end points give no direction: the stored normal is turned instead, and
    // the positions along the line are those of the direction (n.y, -n.x).
    x.vec(v);
    w[0] = v[0];
    w[1] = v[1];
    w[2] = v[0] * p1[0] + v[1] * p1[1];
    w[3] = v[1] * p1[0] - v[0] * p1[1];
    w[4] = v[1] * p2[0] - v[0] * p2[1];
  }
  el_putpts(e, 5, 0, w);
}

void xf_circle(const Xf& x, const ELEM_REF& e, int32_t sub) {
  const int32_t n = values_of(e) >= 5 ? 5 : 3;
  if (values_of(e) < 3) return;
  // An element with three values stores no angles. The defaults make it count as a full circle,
  // and n = 3 keeps them from being written.
  double v[5] = {0, 0, 0, 0, kTwoPi};
  el_getpts(e, n, 0, v);
  x.pt(v);
  v[2] *= x.k;
  const bool full = std::fabs(v[4] - v[3] - kTwoPi) <= kRotTol;
  const bool turn = n == 5 && std::fabs(x.r) > kRotTol && (!full || sub == 3);
  if (turn) {
    v[3] += x.r;
    v[4] += x.r;
  }
  if (turn && full) {
    // The arc normalisation would put a full circle back to 0 - 2 pi; a turned full circle
    // of sub-type 3 keeps its turned start, brought into 0 - 2 pi.
    v[3] = std::fmod(v[3], kTwoPi);
    // fmod keeps the sign: a start of 0 turned by -1 is still -1 here and becomes 5.283, with the
    // end at 11.566.
    if (v[3] < 0) v[3] += kTwoPi;
    v[4] = v[3] + kTwoPi;
  }
  el_putpts(e, n, 0, v);
  int32_t st = 0;
  if (n == 5 && !full) mf_upg_arc(e, st);
}

void xf_curve(const Xf& x, const ELEM_REF& e, int32_t type) {
  int32_t count = 0, k1 = 0, k2 = 0;
  double t1 = 0, t2 = 0, d = 0;
  el_geomcurve(e, count, k1, t1, k2, t2, d);
  // A count past the limit leaves the segments untouched instead of moving part of them; the
  // references of a 3011 are still scaled below.
  if (count > kMaxWalk) count = 0;
  double seg[12];
  for (int32_t i = 1; i <= count; ++i) {
    el_geom3011(e, i, seg);
    x.pt(seg);
    x.vec(seg + 2);
    x.vec(seg + 8);
    for (int j : {2, 3, 8, 9}) seg[j] *= x.k;
    crv_putseg(e, i, seg);
    // The point at seg + 10 is mapped for the last segment alone; earlier segments write it back
    // as read.
    if (i == count) {
      x.pt(seg + 10);
      crv_putseg(e, i, seg);
    }
  }
  if (type == 3011) {
    const int32_t n = std::min(el_datlen(e), kMaxWalk);
    std::vector<ELEM_REF> refs(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) el_getrefs(e, n, 0, refs.data());
    for (const ELEM_REF& r : refs) {
      if (r.off == 0 || !el_reflive(r) || values_of(r) < 5) continue;
      double v = 0;
      el_getpts(r, 1, 4, &v);
      v *= x.k;
      el_putpts(r, 1, 4, &v);
    }
  }
}

void xf_poly(const Xf& x, const ELEM_REF& e, int32_t sub) {
  if (sub == 1) {
    if (values_of(e) < 11) return;
    // Near a quarter turn the five points are mapped one by one. At other angles the figure keeps
    // its orientation: only its centre is mapped, and the offsets from it are scaled but not
    // turned. The centre is the middle of points 2 and 4, so for corners (0,0), (4,0), (4,2),
    // (0,2) it is (2,1), and with k = 2 the first corner lands at the mapped centre plus (-4,-2).
    if (std::fabs(std::cos(x.r)) <= kRotTol) {
      map_points(x, e, 1, 5);
      return;
    }
    double v[10];
    el_getpts(e, 10, 1, v);
    const double m[2] = {(v[2] + v[6]) * 0.5, (v[3] + v[7]) * 0.5};
    double q[2] = {m[0], m[1]};
    x.pt(q);
    for (int j = 0; j < 5; ++j) {
      v[2 * j] = q[0] + (v[2 * j] - m[0]) * x.k;
      v[2 * j + 1] = q[1] + (v[2 * j + 1] - m[1]) * x.k;
    }
    el_putpts(e, 10, 1, v);
  } else if (sub == 2) {
    pl_mapsketch(e, 1.0, [&](double* p) { x.pt(p); });
  } else {
    // Value 0 is no coordinate: 9 values give 4 points, starting at index 1.
    map_points(x, e, 1, (values_of(e) - 1) / 2);
  }
}

void xf_placed(const Xf& x, const ELEM_REF& e, int32_t sub) {
  if (values_of(e) < 5) return;
  double v[5];
  el_getpts(e, 5, 0, v);
  x.pt(v);
  if (x.turns()) x.vec(v + 2);
  if (sub != 3) v[4] *= x.k;
  double u[2], len = 0;
  vec_unit2(v + 2, u, len);
  // A direction of length zero has no unit form and is stored as it is.
  if (len > 0) {
    v[2] = u[0];
    v[3] = u[1];
  }
  el_putpts(e, 5, 0, v);
}

void scale_sizes(int32_t* at, double k) {
  for (int32_t i = 0; i < 4; ++i) txt_setreal(at, i, static_cast<float>(txt_real(at, i) * k));
}

void xf_text(const Xf& x, const ELEM_REF& e, int32_t type, int32_t sub) {
  int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
  double pts[2 * TXT_QPOINTS] = {};
  std::vector<TEXT16> text(TXT_TEXTMAX + 1);
  txt_query(0, e, types, pts, at, bytes, text, st);
  if (st != 0) return;
  const bool prof = pf_getcrvopt() == 1;
  if (type == 1002) {
    x.pt(pts);
    // at[6] selects what follows the placement: above 1 the angle turns, at 1 or 3 the sizes
    // scale, so 3 does both. The profile option scales the sizes whatever at[6] says.
    if (at[6] > 1) {
      double rad = x.r, deg = 0;
      int32_t dms[4];
      angconv(1, rad, deg, dms);
      // Rounded to the nearest tenth either side of zero and kept within 0-3599.
      const long a = std::lround((at[5] / 10.0 + deg) * 10.0);
      // 3550 turned by 10 degrees gives 3650 and is stored as 50. 50 turned by -10 degrees gives
      // -50, whose remainder stays negative in C++, and the added 3600 makes it 3550.
      at[5] = static_cast<int32_t>(((a % 3600) + 3600) % 3600);
    }
    if (at[6] == 1 || at[6] == 3 || prof) scale_sizes(at, x.k);
  } else if (sub == 2 || sub == 3) {
    x.pt(pts);
    if (sub == 2) {
      if (xf_scalesw() == 1) pts[2] *= x.k;
      if (prof) scale_sizes(at, x.k);
    }
  } else if (sub == 1) {
    // Must be taken before the points are mapped. The third point keeps its offset from the
    // second, scaled but not turned: (10, 0) with k = 2 becomes (20, 0) at any angle.
    const double d[2] = {pts[4] - pts[2], pts[5] - pts[3]};
    x.pt(pts);
    x.pt(pts + 2);
    pts[4] = pts[2] + x.k * d[0];
    pts[5] = pts[3] + x.k * d[1];
    if (prof) scale_sizes(at, x.k);
  } else if (sub == 4) {
    for (int j = 0; j < 3; ++j) x.pt(pts + 2 * j);
    if (prof) scale_sizes(at, x.k);
  }
  txt_modtxent(0, e, types, pts, at, 0, text.data(), st);
}

void xf_fill(const Xf& x, const ELEM_REF& e, int32_t sub) {
  ELEM_REF fill{0, 0}, second{0, 0};
  int32_t st = 0;
  el_fillparts(e, fill, second, st);
  if (st != 0 || fill.off == 0) return;
  int32_t rec[8] = {};
  double v[6] = {};
  el_fillgeom(e, rec, v, st);
  if (st != 0) return;
  x.pt(v + 1);
  v[3] += x.r;
  v[4] *= x.k;
  af_setinfo(fill, af_info(rec), v, st);
  const int32_t loops = std::min(af_info(rec).loops, AF_MAXLOOPS);
  for (int32_t k = 1; k <= loops; ++k) {
    int32_t pos = 0, n = 0, flag = 0;
    af_findloop(fill, k, pos, st);
    // Called with no buffer, just for n, the loop's count of values. The points start one value
    // after pos. A failure ends the walk, and loops already mapped stay mapped.
    if (st == 0) af_getloop(1, fill, pos, 0, nullptr, n, flag, st);
    if (st != 0) break;
    map_points(x, fill, pos + 1, n / 2);
  }
  if (sub == 1) af_updgeom(e, st);
}

void xf_raster(const Xf& x, const ELEM_REF& e) {
  int32_t st = 0, xo = 0;
  ELEM_REF cur{0, 0};
  const float k = static_cast<float>(x.k);
  // Scaling comes before the reference point is read, so that the move below starts from the point
  // it leaves. A ratio that rounds to 1 as a float skips it.
  if (k != 1.0f) {
    // The reference point that keeps the resampled image's corner where the placement maps
    // the original corner (see ras_xfscale).
    ras_xfscalecorner(e, k, cur, st);
    if (st != 0) return;
  }
  int32_t w[2] = {0, 0};
  el_getints6(e, 2, 0, w, st);
  if (st != 0) return;
  double p[2] = {word_toflt(w[0]), word_toflt(w[1])};
  x.pt(p);
  // Testing for exact zero is enough, because xf_delta sets angles below 1e-6 to 0.0. The image
  // then needs no rotation, just new reference words.
  if (x.r == 0.0) {
    w[0] = word_fromflt(static_cast<float>(p[0]));
    w[1] = word_fromflt(static_cast<float>(p[1]));
    el_putintst(e, 2, 0, w, st);
  } else {
    const float pivot[2] = {static_cast<float>(x.adj[0]), static_cast<float>(x.adj[1])};
    ras_xfrotate(0, e, pivot, x.r, cur, xo, st);
  }
}

// xf_delta for the pair, kept for the next element: a selection is moved by one pair, and
// the angle difference costs two arc tangents.
void prepare(const double* from, const double* to, Xf& x) {
  static thread_local double last_from[5], last_to[5], last_adj[5], last_r = 0, last_k = 1;
  static thread_local bool have = false;
  // Compared by content, not by address, so a caller may reuse its arrays for another pair.
  if (have && std::memcmp(last_from, from, sizeof last_from) == 0 &&
      std::memcmp(last_to, to, sizeof last_to) == 0) {
    std::memcpy(x.adj, last_adj, sizeof last_adj);
    x.r = last_r;
    x.k = last_k;
    return;
  }
  xf_delta(from, to, x.adj, x.r, x.k);
  std::memcpy(last_from, from, sizeof last_from);
  std::memcpy(last_to, to, sizeof last_to);
  std::memcpy(last_adj, x.adj, sizeof last_adj);
  last_r = x.r;
  last_k = x.k;
  have = true;
}

}  // namespace

void xf_delta(const double* from, const double* to, double* adjusted, double& angle,
              double& scale) {
  for (int i = 0; i < 5; ++i) adjusted[i] = to[i];
  // The difference is not wrapped: from 170 to -170 degrees gives -340, not 20.
  angle = std::atan2(adjusted[3], adjusted[2]) - std::atan2(from[3], from[2]);
  if (std::fabs(angle) < 1.0e-6) {
    angle = 0.0;
    adjusted[2] = from[2];
    adjusted[3] = from[3];
  }
  if (std::fabs(adjusted[4] - from[4]) < 1.0e-6) {
    scale = 1.0;
    adjusted[4] = from[4];
  } else {
    // A zero source scale has no ratio, so sizes are then left alone.
    scale = from[4] != 0.0 ? adjusted[4] / from[4] : 1.0;
  }
}

namespace {

// el_xformgeom of an element known to be live.
void xformgeom(const int32_t type, const int32_t s, const double* from, const double* to,
               const ELEM_REF& e) {
  Xf x{from, {}, 0, 1};
  prepare(from, to, x);
  switch (type) {
    case 1:
      if (values_of(e) >= 2) map_points(x, e, 0, 1);
      break;
    case 2:
      xf_line(x, e);
      break;
    case 3:
      xf_circle(x, e, s);
      break;
    case 12:
      if (s == 2 || s == 5 || s == 6 || s == 7) {
        if (values_of(e) >= 5) {
          double v = 0;
          el_getpts(e, 1, 4, &v);
          v *= x.k;
          el_putpts(e, 1, 4, &v);
        }
      } else if (s == 3) {
        int32_t count = 0, k1 = 0, k2 = 0;
        double t1 = 0, t2 = 0, d = 0;
        el_geomcurve(e, count, k1, t1, k2, t2, d);
        // The points begin at value 4, and count segments have count + 1 points: 3 segments need
        // 12 values. The room limit keeps a larger count inside the stored values.
        const int32_t room = (values_of(e) - 4) / 2;
        map_points(x, e, 4, std::min(count + 1, room));
      } else {
        xf_curve(x, e, 12);
      }
      break;
    case 3011:
      if (s == 1) xf_curve(x, e, 3011);
      break;
    case 21:
      xf_poly(x, e, s);
      break;
    case 2000:
    case 2001:
    case 2002:
    case 2005:
      xf_placed(x, e, s);
      break;
    case 1002:
      xf_text(x, e, 1002, s);
      break;
    case 3018:
      if (s != 5) xf_text(x, e, 3018, s);
      break;
    case 3025:
      xf_fill(x, e, s);
      break;
    case 2050:
      xf_raster(x, e);
      break;
    default:
      break;
  }
}

}  // namespace

void el_xformgeom(const int32_t& type, const int32_t& subtype, const double* from,
                  const double* to, const ELEM_REF& e) {
  // type and subtype are taken as given, not read from e; a pair that does not fit would have the
  // values read in the wrong layout.
  if (e.off == 0 || !el_reflive(e)) return;
  xformgeom(type, subtype, from, to, e);
}

void el_xform(const double* from, const double* to, const ELEM_REF& e) {
  if (e.off == 0 || !el_reflive(e)) return;
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (t < 3000 || t == 3025 || t == 3011 || (t == 3018 && s != 5)) {
    xformgeom(t, s, from, to, e);
    return;
  }
  if (t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022) {
    double adj[5], r = 0, k = 1;
    // xf_dim receives the adjusted target, so dimensions follow the same tolerances as other
    // geometry.
    xf_delta(from, to, adj, r, k);
    int32_t mode = 1, st = 0;
    xf_dim(mode, from, adj, e, st);
    return;
  }
  // Only sub-type 5 gets this far, and it is left unmoved.
  if (t == 3018) return;
  int32_t pair[2] = {0, 0}, kind = 0;
  el_typeclass3(0, e, pair, kind);
  if (kind != 1) return;
  int32_t mt = 0, comps = 0, groups = 0;
  el_getmembers(e, mt, comps, groups);
  // The smallest of the three bounds the read, so a component count larger than the stored list
  // cannot run past it.
  const int32_t n = std::min({comps, el_datlen(e), kMaxWalk});
  if (n <= 0) return;
  std::vector<ELEM_REF> refs(static_cast<std::size_t>(n));
  el_getrefs(e, n, 0, refs.data());
  for (const ELEM_REF& r : refs) {
    if (r.off == 0 || !el_reflive(r)) continue;
    int32_t rt = 0, rs = 0;
    el_gettypes(r, rt, rs);
    // Goes to xformgeom and not back to el_xform: dimensions and referencing elements among the
    // members have no branch there and stay as they are, so a list that leads back to e cannot
    // recurse.
    xformgeom(rt, rs, from, to, r);
  }
}

void pa_regenel(const double* from, const double* to, const ELEM_REF& e) {
  el_xform(from, to, e);
}

void pa_rebuild(const int32_t& type, const int32_t& subtype, const double* from,
                const double* to, const ELEM_REF& e) {
  el_xformgeom(type, subtype, from, to, e);
}
