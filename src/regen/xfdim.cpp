/*
 * Carries one dimension element through a placement change or a matrix transformation. Member
 * elements are moved first, since the later steps read the moved geometry to rebuild the
 * dimension, correct its text angle, choose its subtype and add a missing leader. Lengths and
 * points held in the dimension's own sub-records belong to no member, so they are rewritten
 * separately. Text and leaders of some kinds keep their orientation and get a transformation of
 * their own.
 */
#include "regen/xfdim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimtxtangle.h"
#include "annotation/dimbuild.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "datatran/import/dtrotview.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/copy/mfxform.h"
#include "regen/elxform.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFlat = 0.0001;
// The most members of one dimension walked over.
constexpr int32_t kMaxMembers = 4096;

bool is_leader(const ELEM_REF& r) {
  int32_t t = 0, s = 0;
  el_gettypes(r, t, s);
  return t == 2 && s == 5;
}

// The x component of the line's normal: near 0 for a horizontal line, near 1 or -1 for a vertical
// one.
double line_nx(const ELEM_REF& r) {
  double v[2] = {0, 1};
  el_getpts(r, 2, 0, v);
  return v[0];
}

// A zero-length horizontal leader (2/5) at the position of the dimension text, made from
// the header of model and inserted first in the dimension's member list.
void new_leader(const ELEM_REF& dim, const ELEM_REF& text, const ELEM_REF& model, bool clear_byte2,
                int32_t& status) {
  // The five line values are normal, offset and two equal parameters, so text at (30, 12) gives 0,
  // 1, 12, 30, 30. Without a text element the leader lies at the origin.
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  double pts[2 * TXT_QPOINTS] = {};
  if (text.off != 0) txt_query(1, text, types, pts, nullptr, bytes, {}, st);
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(model, info, count);
  info.w[1] = 5;
  if (clear_byte2) info.w[6] = 0;
  const double w[5] = {0.0, 1.0, pts[1], pts[0], pts[0]};
  ELEM_REF n{0, 0};
  int32_t id = 0;
  el_newrec(info.w, 5, w, id, n, status);
  if (status != 0 || n.off == 0) {
    if (status == 0) status = 1;
    return;
  }
  el_puthdr(n, info);
  el_insrels(dim, 1, 0, &n, status);
}

}  // namespace

void xf_dim(int32_t& mode, const double* from, const double* to, const ELEM_REF& dim,
            int32_t& status) {
  status = 0;
  bool opening = false;
  if (mode == -2) {
    // The caller's mode is rewritten too, because it is passed by reference.
    mode = 2;
    opening = true;
  }
  // Up to mode 10, from and to are placements of five values, the last being the scale; above it,
  // to is a matrix. The tens of the mode select the operation: 13 gives code 10, a scaling, and 21
  // gives code 20.
  const bool place = mode <= 10;
  const int32_t code = mode - mode % 10;
  const bool scaling = place ? from[4] != to[4] : code == 10;
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  if (!dim_istype(type)) return;
  if (kind == DIMK_HDATUM || kind == DIMK_VDATUM) {
    int32_t form = 0, count = 0, fsub = 0, st = 0;
    const int32_t pos = el_findsub(dim, DIMSR_VSET, DIMSR_VS_MEASURED, form, count, fsub, st);
    if (pos != 0 && st == 0) return;
    status = st != 0 ? st : 1;
  }
  ELEM_REF parts[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(dim, parts, st);
  const bool has7 = parts[DIMP_LEADER1].off != 0, has8 = parts[DIMP_LEADER2].off != 0;
  // full means that every member takes the given transformation; when false, text and 2/5 leaders
  // are not turned.
  bool full = true;
  if (type == 3016 || type == 3022)
    full = !has8 || (type == 3016 && (kind == 9 || kind == 10 || kind == 13) && !has7);
  else if (type == 3021 && (kind == 9 || kind == 10) && has7)
    full = false;

  // The transformation of the text and the leader when they keep their own orientation.
  double q[5] = {0, 0, 1, 0, 1}, tm[6] = {1, 0, 0, 1, 0, 0};
  if (!full && has8) {
    double a[3] = {0, 0, 0}, b[3], t1[3], t2[3];
    el_geom(parts[DIMP_LEADER2], a, b, t1, t2, st);
    if (place) {
      // Turns the leader's start point about the source origin only, without scaling. The
      // difference p - a becomes a shift in q, and q keeps the source direction, so the text and
      // leader move and scale but do not rotate.
      const double turn[5] = {from[0], from[1], to[2], to[3], from[4]};
      double p[2] = {a[0], a[1]};
      xf_pt2to2(from, turn, p);
      q[0] = to[0] + (p[0] - a[0]) * to[4];
      q[1] = to[1] + (p[1] - a[1]) * to[4];
      q[2] = from[2];
      q[3] = from[3];
      q[4] = to[4];
    } else {
      double p[2];
      mf_xfpt2(1, to, a, p);
      // The matrix case reduces to a pure shift by the displacement of the leader's start: a start
      // going from (2, 1) to (5, 1) gives (3, 0).
      const double d[2] = {p[0] - a[0], p[1] - a[1]};
      const double ident[5] = {0, 0, 1, 0, 1};
      mf_openel4(1000, ident, d, tm, st);
    }
  }

  const DIM_MEMBERS mem = dim_members(dim);
  // The member references are collected before any is changed, so the loop does not depend on the
  // list while it works; each is checked again for being live.
  std::vector<ELEM_REF> members;
  for (int32_t i = 0; i < mem.count && i < kMaxMembers; ++i)
    if (mem.slot[i] != 0) members.push_back(ELEM_REF{dim.hdl, mem.slot[i]});
  for (const ELEM_REF& m : members) {
    if (!el_reflive(m)) continue;
    int32_t mt = 0, ms = 0;
    el_gettypes(m, mt, ms);
    if (opening && mt == 12 && (ms == 5 || ms == 6)) continue;
    const bool own = !full && (mt == 1002 || (mt == 2 && ms == 5));
    if (full && mt == 12 && ms == 6) {
      double v = 0;
      el_getpts(m, 1, 4, &v);
      // A source scale of 0 would make the ratio meaningless, so the value is then left unscaled.
      v *= place ? (from[4] != 0.0 ? to[4] / from[4] : 1.0) : from[0];
      el_putpts(m, 1, 4, &v);
    } else if (place) {
      el_xformgeom(mt, ms, from, own ? q : to, m);
    } else {
      mf_openel3(code, from, own ? tm : to, m, mt, ms, st);
      // A failed member does not stop the loop; the last failure is the one reported.
      if (st != 0) status = st;
    }
  }

  if ((type == 3015 || type == 3020) && (kind >= 4 && kind <= 6) && scaling) {
    mf_openel8(dim);
  } else if (type == 3016 || type == 3022 ||
             (type == 3021 && (kind == 8 || kind == 11 || kind == 12))) {
    int32_t ust = 0;
    dim_update(0, dim, ust);
  }

  // Read again because the rebuild may have changed the parts; lead8 therefore describes the
  // present state, has8 the state before the move.
  el_dimparts(dim, parts, st);
  const bool lead8 = parts[DIMP_LEADER2].off != 0;
  const bool reads = type == 3015 || type == 3020 ||
                     (type == 3021 && ((kind >= 1 && kind <= 5) || kind == 7 || kind == 13 ||
                                       ((kind == 8 || kind == 11 || kind == 12) && lead8)));
  if (reads && parts[DIMP_TEXT].off != 0) {
    int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, tst = 0;
    txt_query(2, parts[DIMP_TEXT], types, nullptr, at, bytes, {}, tst);
    if (tst == 0) {
      // The text angle is in tenths of a degree: 900 gives t = pi/2 and the direction (-1, 0)
      // passed on.
      const double t = at[5] / 10.0 * kPi / 180.0;
      int32_t angle = at[5];
      dim_txtangle(type, kind, -std::sin(t), std::cos(t), angle);
      // Brings a result of a full turn or more back into range: 3700 becomes 100.
      at[5] = angle % 3600;
      txt_modtxent(2, parts[DIMP_TEXT], types, nullptr, at, 0, nullptr, tst);
    }
  }

  if (place && scaling) {
    int32_t form = 0, words[4] = {}, nread = 0, wst = 0;
    el_propget(dim, DIMSR_WITNESS, 0, 4, 0, form, words, nread, wst);
    if (wst == 0 && nread == 4) {
      // The length is a double spread over the last two integer words, so it is copied out and
      // back bytewise.
      double len = 0;
      std::memcpy(&len, &words[2], sizeof len);
      len *= from[4] != 0.0 ? to[4] / from[4] : 1.0;
      std::memcpy(&words[2], &len, sizeof len);
      el_subset(dim, DIMSR_WITNESS, 0, form, 4, words, wst);
    }
    status = wst;
  }

  if ((type == 3016 && kind == 13) || kind == 9 || kind == 10) {
    if (kind == 9 || kind == 10) {
      int32_t form = 0, words[4] = {}, nread = 0, cst = 0;
      el_propget(dim, DIMSR_CENTRE, -1, 4, 0, form, words, nread, cst);
      if (cst == 0 && nread == 4) {
        double p[2];
        std::memcpy(p, words, sizeof p);
        if (place)
          xf_pt2to2(from, to, p);
        else
          mf_xfpt2(1, to, p, p);
        std::memcpy(words, p, sizeof p);
        el_subset(dim, DIMSR_CENTRE, 0, form, 4, words, cst);
        status = cst;
      }
    }
    // A sloping second leader with no first one needs a horizontal shoulder at the text. The
    // existing line becomes subtype 4, leaving 2/5 to the new leader.
    if (lead8 && parts[DIMP_LEADER1].off == 0 && std::fabs(line_nx(parts[DIMP_LEADER2])) > kFlat) {
      el_setsubtype(4, parts[DIMP_LEADER2]);
      new_leader(dim, parts[DIMP_TEXT], parts[DIMP_LEADER2], true, status);
      if (status != 0) return;
    }
  }

  if (kind >= 1 && kind <= 3 && parts[DIMP_LINE].off != 0) {
    double n[2] = {0, 1};
    el_getpts(parts[DIMP_LINE], 2, 0, n);
    // The subtype follows the direction of the moved line: 1 horizontal, 2 vertical, 3 oblique. A
    // quarter turn thus makes 1 into 2, and a normal of (0.6, 0.8) gives 3.
    const int32_t k = std::fabs(n[0]) <= kFlat ? 1 : std::fabs(n[1]) <= kFlat ? 2 : 3;
    el_setsubtype(k, dim);
    if (type == 3016 && full && parts[DIMP_END2].off != 0 && !is_leader(parts[DIMP_END2]) &&
        std::fabs(line_nx(parts[DIMP_END2])) > kFlat) {
      new_leader(dim, parts[DIMP_TEXT], parts[DIMP_END2], false, status);
      if (status != 0) return;
    }
  }

  // A spline dimension is rebuilt about its moved text: at the text point while it has no
  // shoulder, else refitted in place to its model's rotation.
  if (kind == DIMK_SPLINE && !opening) {
    if (parts[DIMP_LEADER1].off == 0) {
      // Taken before the rebuild so that it can be put back on the dimension and its members
      // afterwards.
      const int32_t disp = el_getdisp(dim);
      int32_t types[2] = {0, 0}, bytes = 0, tst = 0;
      double pts[2 * TXT_QPOINTS] = {};
      if (parts[DIMP_TEXT].off != 0)
        txt_query(1, parts[DIMP_TEXT], types, pts, nullptr, bytes, {}, tst);
      double was[2] = {0.0, 0.0};
      dim_build(-2, dim, pts, was, status);
      el_setattrs_tree(disp, dim);
    } else {
      double angle = 0.0;
      int32_t ast = 0;
      md_rotangle(dim, angle, ast);
      dt_settrans(dim, angle, angle, status);
    }
  }
}

void pa_regen(const int32_t& mode, const double* from, const double* to, const ELEM_REF& dim,
              int32_t& status) {
  // Works on a copy, since xf_dim may change its mode argument and this caller's is const.
  int32_t m = mode;
  xf_dim(m, from, to, dim, status);
}
