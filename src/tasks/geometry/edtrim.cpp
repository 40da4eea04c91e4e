// Trimming lines, arcs, polylines and conics to a point, with the trim state that lets
// the chain building take a trim back.
#include "tasks/geometry/edtrim.h"

#include <cmath>

#include "base/blkall.h"
#include "base/units.h"
#include "display/dpelem.h"
#include "graphics/wm.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/sellist.h"
#include "modelfile/mfconic.h"
#include "modelfile/mfstore.h"
#include "modelfile/copy/mfxform.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/geometry/edhist.h"
#include "tasks/edptonel.h"
#include "tasks/geometry/edside.h"

EDTRIM_REC EDTRIM{};

void ed_trimstart() {
  EDTRIM = EDTRIM_REC{};
  EDTRIM.sign = 1.0;
}

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kArcTol = 0.0001745329;
// The session's second tolerance: set once at start and never changed.
constexpr double kSpanTol = 0.0001;

double d2(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// 1 when E1 is not farther from R than E2.
int32_t nearer_end(const double* e1, const double* e2, const double* r) {
  return d2(e1, r) <= d2(e2, r) ? 1 : 2;
}

// Whether an element of type 3022 stands in the element's relation list.
bool has_3022(const ELEM_REF& e) {
  int32_t n = 0;
  el_relcount(e, n);
  // The list may hold cleared slots between its entries: walk until n entries were seen,
  // bounded by the list's largest possible length.
  int32_t seen = 0;
  for (int32_t p = 0; seen < n && p < (1 << 20); ++p) {
    ELEM_REF r{0, 0};
    el_getrels(e, 1, p, &r);
    if (r.off == 0) continue;
    ++seen;
    if (el_gettype(r) == 3022) return true;
  }
  return false;
}

// The difference of two angles brought into (-pi, pi].
double angle_diff(double a, double b) { return std::remainder(a - b, kTwoPi); }

struct Ends {
  double e1[2], e2[2];
};

bool element_ends(const int32_t& mode, const ELEM_REF& e, Ends& out) {
  if (mode == 1 || mode == 2) {
    int32_t found = 0;
    double v[4];
    ed_viewclip(ed_eventwindow(), e, found, v);
    if (found == 1) {
      out = Ends{{v[0], v[1]}, {v[2], v[3]}};
      return true;
    }
    // Nothing visible: the element's own ends decide.
  }
  double t1[2], t2[2];
  int32_t st = 0;
  el_geom(e, out.e1, out.e2, t1, t2, st);
  return st == 0;
}

// Chooses the end to move: status 0 with end set, else 1.
int32_t choose_end(const int32_t& mode, const ELEM_REF& e, int32_t type, int32_t sub,
                   const double* r, int32_t& end) {
  Ends en{};
  if (!element_ends(mode, e, en)) return 1;
  const double tol = drwunits.pttol;
  double pt[2], tan[2], par = 0.0;
  int32_t seg = 0, st = 0;
  if (type == 12 && sub == 1) {
    if (std::fabs(en.e1[0] - en.e2[0]) < tol && std::fabs(en.e1[1] - en.e2[1]) < tol) {
      ed_ptonelem0(r, e, r, pt, tan, seg, par, st);
      if (st != 0) return 1;
      end = seg >= 3 ? 2 : 1;
      return 0;
    }
  } else if (type == 12) {
    ed_ptonelem0(r, e, r, pt, tan, seg, par, st);
    if (st != 0) return 1;
  } else if (type == 3) {
    double c[5];
    el_getpts(e, 5, 0, c);
    const double lim = c[2] > 1.0 ? 0.000001 * c[2] : 0.000001;
    if (std::sqrt(d2(en.e1, en.e2)) < lim) {
      end = std::atan2(r[1] - c[1], r[0] - c[0]) < 0.0 ? 2 : 1;
      return 0;
    }
  }
  end = nearer_end(en.e1, en.e2, r);
  return 0;
}

int32_t trim_line(const ELEM_REF& e, int32_t sub, bool chose, const double* m, int32_t& end) {
  double v[5];
  el_getpts(e, 5, 0, v);
  const double own[5] = {v[0], v[1], v[2], v[3], v[4]};
  // The far end under the dimension rule comes from this element's own range, whoever
  // chose the end.
  double copies[2] = {v[3], v[4]};
  if (chose) {
    EDTRIM.saved[0] = v[3], EDTRIM.saved[1] = v[4];
    EDTRIM.copies[0] = v[3], EDTRIM.copies[1] = v[4];
    EDTRIM.sign = 1.0;
  }
  double t = v[1] * m[0] - v[0] * m[1];
  if (sub == 9) {
    end = 1;
    if (t > v[4]) return 1;
  } else if (sub == 10) {
    end = 2;
    if (t < v[3]) return 1;
  }
  bool rule = false;
  if (sub == 2 || sub == 3) {
    int32_t n = 0;
    mf_kindbit(3, n);
    rule = n == 2 && has_3022(e);
  }
  if (rule) {
    if (t > v[4]) {
      const double t1 = v[3], t2 = v[4];
      v[0] = -v[0], v[1] = -v[1], v[2] = -v[2], v[3] = -t1;
      copies[0] = -t1;
      copies[1] = 2.0 * dm_cur.d[10] - t2;
      EDTRIM.copies[0] = copies[0], EDTRIM.copies[1] = copies[1];
      EDTRIM.sign = -EDTRIM.sign;
      t = -t;
    }
    v[3] = t;
    v[4] = copies[1];
  } else if (end == 1) {
    v[3] = t;
    v[4] = EDTRIM.saved[1];
  } else {
    v[3] = EDTRIM.saved[0];
    v[4] = t;
  }
  el_putpts(e, 5, 0, v);
  int32_t st = 0;
  mf_upg_arc(e, st);
  if (st != 0) {
    const double back[5] = {own[0], own[1], own[2], EDTRIM.saved[0], EDTRIM.saved[1]};
    el_putpts(e, 5, 0, back);
    return 1;
  }
  return 0;
}

int32_t trim_arc(const ELEM_REF& e, bool chose, const double* m, const int32_t& end) {
  double v[5];
  el_getpts(e, 5, 0, v);
  const double own[2] = {v[3], v[4]};
  const double tol = v[2] > 1.0 ? kArcTol / v[2] : kArcTol;
  const double phi = std::atan2(m[1] - v[1], m[0] - v[0]);
  if (chose) {
    EDTRIM.saved[0] = v[3], EDTRIM.saved[1] = v[4];
    if (std::fabs(v[4] - v[3] - kTwoPi) < tol) v[3] = 0.0, v[4] = kTwoPi;
  }
  if (end == 1) {
    if (std::fabs(angle_diff(phi, v[4])) < tol)
      v[3] = 0.0, v[4] = kTwoPi;
    else
      v[3] = phi;
  } else {
    if (std::fabs(angle_diff(phi, v[3])) < tol)
      v[3] = 0.0, v[4] = kTwoPi;
    else
      v[4] = phi;
  }
  el_putpts(e, 2, 3, v + 3);
  int32_t st = 0;
  mf_upg_arc(e, st);
  if (st != 0) {
    el_putpts(e, 2, 3, own);
    return 1;
  }
  return 0;
}

int32_t trim_poly(const ELEM_REF& e, bool chose, const double* m, const double* r,
                  int32_t& end) {
  int32_t n = 0, s = 0, st = 0;
  double l[5];
  el_geomconv(2, e, m, n, l, st);
  el_geomconv(4, e, m, s, l, st);
  // The current-segment word comes from the model: one outside 1..n is refused.
  if (n < 1 || st != 0 || s < 1 || s > n) return 1;
  double f[2], last[2];
  el_getpts(e, 2, 1, f);
  el_getpts(e, 2, 2 * n + 1, last);
  if (chose) {
    EDTRIM.saved[0] = f[0], EDTRIM.saved[1] = f[1];
    EDTRIM.copies[0] = last[0], EDTRIM.copies[1] = last[1];
  }
  if (s > 1) {
    if (s != n) return 1;
    end = 2;
  } else if (chose) {
    // A single segment: the end nearer to R; several with the first current: the first
    // point, so that the move stays on the current segment's line.
    end = n == 1 ? (d2(f, r) < d2(last, r) ? 1 : 2) : 1;
  }
  el_putpts(e, 2, end == 1 ? 1 : 2 * n + 1, m);
  return 0;
}

int32_t trim_conic(const ELEM_REF& e, int32_t sub, bool chose, const double* m,
                   const int32_t& end) {
  int32_t n = 0, s1 = 0, s2 = 0;
  double p1 = 0.0, p2 = 0.0, off = 0.0;
  el_geomcurve(e, n, s1, p1, s2, p2, off);
  double keep[5] = {0, 0, 0, 0, 0};
  el_getpts(e, sub == 2 || sub == 5 || sub == 6 || sub == 7 ? 5 : 4, 0, keep);
  if (chose) {
    EDTRIM.saved[0] = p1, EDTRIM.saved[1] = p2;
    EDTRIM.segs[0] = s1, EDTRIM.segs[1] = s2;
  }
  // A degenerate or failed trim is undone from this element's own range, not from what an
  // earlier trim of another element left in the trim state.
  auto restore = [&] { mf_upg_w6(e, s1, p1, s2, p2, keep[4]); };
  double pt[2], tan[2], par = 0.0;
  int32_t k = 0, st = 0;
  ed_ptonelem(end + 7, m, e, m, pt, tan, k, par, st);
  if (st == 1 || k < 1 || k > n) return 1;
  int32_t a = s1, b = s2;
  double ta = p1, tb = p2;
  if (end == 1)
    a = k, ta = par;
  else
    b = k, tb = par;
  if (sub != 1 && a == b && el_curvelen(e, a, ta, b, tb) <= kSpanTol) {
    restore();
    return 1;
  }
  mf_upg_w6(e, a, ta, b, tb, keep[4]);
  mf_upg_arc(e, st);
  if (st != 0) {
    restore();
    return 1;
  }
  return 0;
}

}  // namespace

void ed_trimpt(const int32_t& mode, const ELEM_REF& e, const ELEM_REF& other,
               const double* target, int32_t& end, const double* ref, int32_t& status) {
  status = 0;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if ((type != 2 && type != 3 && type != 12 && type != 21) ||
      (mode != 1 && mode != 2 && mode != 11 && mode != 12)) {
    status = 2;
    return;
  }
  const double before[2] = {EDTRIM.trimpt[0], EDTRIM.trimpt[1]};
  const bool chose = end == 0;
  if (chose && choose_end(mode, e, type, sub, ref, end) != 0) {
    status = 1;
    return;
  }
  double m[2] = {0.0, 0.0};
  int32_t st = 0;
  if (mode == 1 || mode == 11) {
    // The point element is only the partner of the meeting-point search.
    EdScratchPt p(1, target);
    if (p.status != 0) {
      status = 1;
      return;
    }
    ed_consgeom(p.e, e, target, target, m, st);
  } else {
    ed_consgeom(e, other, target, target, m, st);
  }
  if (st != 0) {
    status = 1;
    return;
  }
  EDTRIM.trimpt[0] = m[0], EDTRIM.trimpt[1] = m[1];
  if (type == 2)
    status = trim_line(e, sub, chose, m, end);
  else if (type == 3)
    status = trim_arc(e, chose, m, end);
  else if (type == 21)
    status = trim_poly(e, chose, m, ref, end);
  else
    status = trim_conic(e, sub, chose, m, end);
  if (status != 0) EDTRIM.trimpt[0] = before[0], EDTRIM.trimpt[1] = before[1];
}

void ed_trimelem(const int32_t& mode, const ELEM_REF& e, const ELEM_REF& other,
                 const double* point, int32_t& side, const double* refpoint, int32_t& status) {
  // Only the trim at a point (mode 1) exists; other is not used by it.
  if (mode != 1) {
    status = 2;
    return;
  }
  int32_t r = 0;
  dp_elem(5, 1, e, r);
  const int32_t tmode = 1;
  ed_trimpt(tmode, e, other, point, side, refpoint, status);
  if (status == 0) el_setattrs_tree(2, e);
  dp_elem(5, 0, e, r);
}

void ed_farend(const EDPICK& record, const double* point, double* end, int32_t& status) {
  double s[2], e[2], t1[2], t2[2];
  el_geom(record.cons, s, e, t1, t2, status);
  if (status != 0) return;
  const double* f = d2(s, point) <= d2(e, point) ? e : s;
  end[0] = f[0], end[1] = f[1];
}

void ed_hiliteset(const int32_t& state) {
  const int32_t m = state < 0 ? -state : state;
  int32_t r = 0;
  const ELEM_REF none{0, 0};
  if (m == 0) dp_elem(4, 1, none, r);
  bool changed = false;
  int32_t symbols = 0;
  ELEM_REF cur{0, 0};
  // Bounded by the list's length: every step moves the cursor on.
  for (int32_t k = 0; k <= sel_list.count; ++k) {
    sel_next(cur, cur);
    if (cur.hdl == 0 && cur.off == 0) break;
    if (el_getdisp(cur) != m) changed = true;
    el_setattrs_tree(m, cur);
    const int32_t t = el_gettype(cur);
    if (t == 2001 || t == 2002) ++symbols;
  }
  if (state < 1 || !changed) return;
  if (symbols > 14) gi_deferupd(5, 0);
  dp_elem(4, 1, none, r);
  dp_elem(4, 0, none, r);
}
