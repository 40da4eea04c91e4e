#include "datatran/export/dtoutcomp.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "base/units.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutconic.h"
#include "datatran/export/dtoutdimform.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "tasks/edptonel.h"

namespace {

constexpr double kOnNode = 1.0e-4;

// The geometry of a member or of the curve: span count, start and end span and parameter,
// and the fifth value.
struct Piece {
  int32_t m = 0, s1 = 0, s2 = 0;
  double t1 = 0.0, t2 = 0.0, x = 0.0;
};

Piece piece_of(const ELEM_REF& e) {
  Piece g;
  el_geomcurve(e, g.m, g.s1, g.t1, g.s2, g.t2, g.x);
  return g;
}

bool same(const ELEM_REF& a, const ELEM_REF& b) {
  return a.hdl == b.hdl && a.off == b.off;
}

// The record class of an element's line font: a patterned font by the element's width as
// the dispatcher takes it, then font 8 as 0.
int32_t font_class(const ELEM_REF& e) {
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(e, info, n);
  int32_t font = info.w[3];
  if (font >= 20) {
    const int32_t w = el_getwidthx(e);
    if (w == 0) font = 1;
    if (w == 1) font = 0;
    if (w == 2) font = 2;
  }
  return font == 8 ? 0 : font;
}

// The position at parameter t of span s of the curve, located on the exported geometry:
// its span and parameter there. Spans divided into k equal pieces serve when it cannot be
// located.
void locate(const ELEM_REF& curve, const ELEM_REF& used, int32_t k, int32_t& s, double& t) {
  double v[12], coef[12], pt[3] = {}, tan[3] = {};
  el_geom3011(curve, s, v);
  el_geom3011c(v, coef);
  el_geom3011b(t, coef, 0.0, pt, tan);
  double foot[3] = {}, dir[3] = {}, par = 0.0;
  int32_t seg = 0, st = 1;
  if (std::isfinite(pt[0]) && std::isfinite(pt[1]))
    ed_ptonelem(0, pt, used, pt, foot, dir, seg, par, st);
  if (st == 0) {
    s = seg, t = par;
    return;
  }
  const double at = std::clamp(t, 0.0, 1.0) * k;
  const int32_t whole = std::min(static_cast<int32_t>(at), k - 1);
  s = (s - 1) * k + 1 + whole;
  t = at - whole;
}

// Start and end of a piece renumbered for spans divided into k pieces each.
void renumber(const ELEM_REF& curve, const ELEM_REF& used, int32_t k, Piece& g) {
  if (std::fabs(g.t1) < kOnNode)
    g.s1 = (g.s1 - 1) * k + 1;
  else
    locate(curve, used, k, g.s1, g.t1);
  if (std::fabs(g.t2 - 1.0) < kOnNode)
    g.s2 = k * g.s2;
  else
    locate(curve, used, k, g.s2, g.t2);
}

// The curve made for the export goes once the converter is done with it.
struct DropMade {
  const ELEM_REF& elem;
  ELEM_REF used{0, 0};
  ~DropMade() { dt_dropcurve(elem, used); }
};

// The spline dimension related to a dimension piece, of type 3022, else 3016, else 3021;
// its type, or 0 for none.
int32_t spline_dim(const ELEM_REF& piece, ELEM_REF& dim) {
  for (int32_t type : {3022, 3016, 3021}) {
    const int32_t pair[2] = {type, 12};
    el_findrel(pair, piece, 1, 0, &dim);
    if (dim.off != 0) return type;
  }
  return 0;
}

}  // namespace

void dt_out3011s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (!dt_tabletest(code, msg)) return;
  // The members: the base member and the count of the others.
  int32_t type = 0, comps = 0, brefs = 0, groups = 0;
  el_memrelcnt(elem, type, comps, brefs, groups);
  std::vector<ELEM_REF> members(static_cast<size_t>(std::max(comps, 0)));
  el_getrefs(elem, comps, 0, members.data());
  ELEM_REF base{0, 0};
  Piece g;
  double counted = 0.0;
  for (const ELEM_REF& m : members) {
    if (m.off == 0 || !el_reflive(m)) continue;
    const Piece mg = piece_of(m);
    int32_t t = 0, s = 0;
    el_gettypes(m, t, s);
    if (base.off == 0 && mg.x == 0.0) {
      base = m;
      g = mg;
    } else if (!(t == 12 && s == 6)) {
      counted += 1.0;
    }
  }
  int32_t desc[4] = {0, 7, 12, DTEXP.view};
  if (base.off != 0) {
    desc[0] = el_getdisp(base) & 1;
    desc[1] = font_class(base);
  } else {
    g = piece_of(elem);
    g.s1 = 1, g.t1 = 0.0, g.s2 = 1, g.t2 = drwunits.pttol / 100000.0;
  }

  // The exported geometry; spans divided into k pieces are numbered anew.
  std::vector<double> A(2 * DT_CURVEPTS), B(2 * DT_CURVEPTS), C(DT_CURVEPTS);
  int32_t p = 0;
  DropMade made{elem};
  dt_outtype12g(1, elem, p, A.data(), B.data(), C.data(), made.used, status);
  if (status != 0) return;
  int32_t k = 1;
  if (g.m >= 1 && p - 1 > g.m) {
    k = p / g.m;
    renumber(elem, made.used, k, g);
  }
  const int32_t m = p - 1;
  const auto scale = [&](int32_t s, double& c) {
    if (s < 1 || s > p) return false;
    c = C[static_cast<size_t>(s) - 1];
    return true;
  };
  double c1 = 0.0, c2 = 0.0;
  if (!scale(g.s1, c1) || !scale(g.s2, c2)) {
    status = DT_CRVKIND;
    return;
  }
  std::vector<double> v(static_cast<size_t>(5 * m + 9), 0.0);
  v[0] = g.s1, v[1] = g.t1 * c1, v[2] = g.s2, v[3] = g.t2 * c2;
  for (int32_t i = 1; i <= m + 1; ++i) {
    double* at = &v[static_cast<size_t>(5 * i - 1)];
    at[0] = A[static_cast<size_t>(2 * (i - 1))], at[1] = A[static_cast<size_t>(2 * i - 1)];
    at[2] = B[static_cast<size_t>(2 * (i - 1))], at[3] = B[static_cast<size_t>(2 * i - 1)];
    if (i <= m) at[4] = C[static_cast<size_t>(i - 1)];
  }
  v[static_cast<size_t>(5 * m + 8)] = counted;
  dt_putcoords(desc, static_cast<int32_t>(v.size()), v.data(), recno, status);
  if (status == DTREC.stop) return;
  const ELEM_REF owner = base.off != 0 ? base : elem;
  dt_putattr(status, info.w[0], info.w[1], owner, status);
  if (status == DTREC.stop) return;

  ELEM_REF carrier{0, 0};
  int32_t form = 0, entries = 0, st = 0;
  mf_openel12(elem, carrier, form, entries, st);
  if (st == 0) {
    int32_t setpos = 0;
    dt_outtype12(elem, form, setpos, st);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
  }
  if (base.off != 0) dt_markdone(base, recno);

  const std::span<const double> scales(C.data(), static_cast<size_t>(p));
  for (const ELEM_REF& mem : members) {
    if (mem.off == 0 || !el_reflive(mem) || same(mem, base)) continue;
    int32_t t = 0, s = 0;
    el_gettypes(mem, t, s);
    if (t == 12 && (s == 6 || s == 7)) continue;
    if (t == 12 && s == 5) {
      ELEM_REF dim{0, 0};
      const int32_t dtype = spline_dim(mem, dim);
      if (dtype == 0) continue;
      int32_t dcode = 0, dmsg = 800134;
      dt_getrec(105, 800134, dcode, st);
      if (st == 0 && dtype == 3016) {
        int32_t other = 0;
        dmsg = 800309;
        dt_getrec(121, dmsg, other, st);
      } else if (st == 0 && dtype == 3021) {
        int32_t other = 0;
        dmsg = 800311;
        dt_getrec(140, dmsg, other, st);
      }
      if (st != 0) {
        status = st;
        continue;
      }
      ELEM_INFO dinfo{};
      int32_t dcount = 0, drec = 0;
      el_unpack(dim, dinfo, dcount);
      dt_outdimform(dcode, dmsg, dim, dinfo, dcount, recno, scales, drec, st);
      if (st == DTREC.stop) {
        status = st;
        return;
      }
      if (st != 0) status = st;
      continue;
    }
    Piece mg = piece_of(mem);
    if (k > 1) renumber(elem, made.used, k, mg);
    double mc1 = 0.0, mc2 = 0.0;
    if (!scale(mg.s1, mc1) || !scale(mg.s2, mc2)) {
      status = DT_CRVKIND;
      continue;
    }
    const double mv[6] = {static_cast<double>(mg.s1),
                          mg.t1 * mc1,
                          static_cast<double>(mg.s2),
                          mg.t2 * mc2,
                          0.0,
                          mg.x};
    int32_t mdesc[4] = {el_getdisp(mem) & 1, font_class(mem), 12, DTEXP.view};
    int32_t mrec = 0;
    dt_putcoords(mdesc, 6, mv, mrec, st);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
    dt_markdone(mem, mrec);
    dt_putwords(mrec, 1, 4, &recno);
    dt_putattr(st, info.w[0], info.w[1], mem, st);
    if (st == DTREC.stop) {
      status = st;
      return;
    }
  }
}
