#include "datatran/import/dtrotview.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimbuild.h"
#include "annotation/dimelem.h"
#include "annotation/dimextl.h"
#include "annotation/dimloadhelp.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtlayout.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/place.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfsettings.h"
#include "regen/afoffset.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegPerRad = 57.29577951308232;
// Property kind of the settings element that holds the view angle, and its value type (a
// double in two words).
constexpr int32_t kAngleProp = 12;
constexpr int32_t kDoubleForm = 6;
// The drawing's oblique angle of extension lines, in degrees. No setting of the drawing
// changes it, so it keeps its start value.
constexpr double kObliqueDeg = 0.0;
// Largest offset of a spline dimension's text from its dimension curve at which the
// dimension is rebuilt about the text.
constexpr double kSplineReach = 0.001;

// The model's stored view angle: status 0 and the angle; 1 no entry; else the read's.
void read_angle(const ELEM_REF& settings, double& angle, int32_t& status) {
  angle = 0.0;
  int32_t form = 0, w[2] = {0, 0}, n = 0;
  el_propget(settings, kAngleProp, -1, 2, 0, form, w, n, status);
  if (status != 0) return;
  if (n == 2) std::memcpy(&angle, w, sizeof angle);
  // A stored angle that is no number counts as no turn.
  if (!std::isfinite(angle)) angle = 0.0;
}

void angle_words(double a, int32_t* w) {
  std::memcpy(w, &a, 2 * sizeof(int32_t));
}

// The first five values of an element (zeros for a missing element or values).
void five(const ELEM_REF& e, double* v) {
  for (int32_t k = 0; k < 5; ++k) v[k] = 0.0;
  if (e.off == 0 || !el_reflive(e)) return;
  int32_t n = 0;
  el_datcount(2, e, n);
  el_getpts(e, n < 5 ? n : 5, 0, v);
}

LINE2N line_of(const double* v) {
  LINE2N l{};
  l.a = v[0];
  l.b = v[1];
  l.c = v[2];
  l.t1 = v[3];
  l.t2 = v[4];
  return l;
}

bool is_datum(int32_t type, int32_t kind) {
  return (type == 3015 || type == 3020) && (kind == DIMK_HDATUM || kind == DIMK_VDATUM);
}

struct Turn {
  double previous;  // P
  double angle;     // A
  int32_t tenths;   // what a turning text's angle grows by
  int32_t status;   // the last failure
};

void note(Turn& t, int32_t st) {
  if (st != 0) t.status = st;
}

// A free text: its angle grows by the change, in whole degrees, unless its placement mode
// keeps it still.
void turn_text(const ELEM_REF& e, Turn& t) {
  int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
  txt_query(6, e, types, nullptr, at, bytes, {}, st);
  if (st != 0) {
    note(t, st);
    return;
  }
  if (at[6] == 2 || at[6] == 3 || t.tenths == 0) return;
  at[5] += t.tenths;
  txt_modtxent(6, e, types, nullptr, at, 0, nullptr, st);
  note(t, st);
}

// A reference (type 3018): circle and symbol notes are laid out again where they stand; a
// leader note has its text origin turned back about the leader's end by the previous angle
// first; a note of subtype 5 turns as a free text (through its text element e).
void turn_reference(const ELEM_REF& e, const ELEM_REF& r, int32_t sub, Turn& t) {
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  double p[TXT_QPOINTS] = {};
  if (sub == 2 || sub == 3) {
    txt_query(1, r, types, p, nullptr, bytes, {}, st);
    if (st == 0) txt_modtxent(1, r, types, p, nullptr, 0, nullptr, st);
    note(t, st);
  } else if (sub == 1) {
    txt_query(5, r, types, p, nullptr, bytes, {}, st);
    if (st == 0) {
      if (t.previous != 0.0) {
        const PLACE2 from{p[2], p[3], std::cos(t.previous), std::sin(t.previous), 1.0};
        const PLACE2 to{p[2], p[3], 1.0, 0.0, 1.0};
        xf_pt2to2(from, to, p + 4);
      }
      txt_modtxent(1, r, types, p, nullptr, 0, nullptr, st);
    }
    note(t, st);
  } else if (sub == 5) {
    turn_text(e, t);
  }
}

// One element of the text walk.
void turn_element(const ELEM_REF& e, Turn& t) {
  ELEM_REF r{0, 0};
  if (el_relfind(e, r) == 0) {
    turn_text(e, t);
    return;
  }
  int32_t type = 0, sub = 0;
  el_gettypes(r, type, sub);
  if (type == 3018) {
    turn_reference(e, r, sub, t);
  } else if (dim_istype(type)) {
    int32_t st = 0;
    dt_dimreorient(r, t.previous, t.angle, st);
    note(t, st);
  }
  // Any other related element (an area fill, a parametric link, a text document) keeps
  // its own layout, and so does the text it holds.
}

// The most steps a walk over the model's elements can take.
int32_t walk_bound(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 1;
}

// Instances of other models (2002/2) hold the cosine and sine of the view angle.
void turn_instances(int32_t h, Turn& t) {
  int32_t flt = -1, st = 0;
  el_fltnew(flt, st);
  if (st != 0) {
    note(t, st);
    return;
  }
  const int32_t types[1] = {2002}, subs[1] = {2};
  el_flttype(flt, 1, 1, types, subs, st);
  const int32_t kinds[2] = {4, 0};
  if (st == 0) ctx_set(0, kinds, 4, h, flt, st);
  if (st == 0) {
    const double cs[2] = {std::cos(t.angle), std::sin(t.angle)};
    const int32_t bound = walk_bound(h);
    ELEM_REF p{0, 0}, n{0, 0};
    for (int32_t k = 0; k < bound && ctx_next(p, n) != 0; ++k) {
      el_putpts(n, 2, 2, cs);
      p = n;
    }
  }
  note(t, st);
  int32_t fst = 0;
  el_fltfree(flt, fst);
}

void turn_model(int32_t h, Turn& t) {
  const int32_t saved = md_curhdl();
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {3, 0};
  int32_t st = 0;
  ctx_push(0x10000, kinds, 4, h, -99, st);
  if (st != 0) {
    note(t, st);
  } else {
    // The walk runs backwards, so that what a rebuild adds at the end of a list is not
    // visited again; the next element is taken before the current one is worked on, as
    // that work may delete the current one.
    const int32_t bound = walk_bound(h);
    ELEM_REF e{0, 0}, next{0, 0};
    int32_t more = ctx_next(e, next);
    for (int32_t k = 0; k < bound && more != 0; ++k) {
      e = next;
      more = ctx_next(e, next);
      turn_element(e, t);
      // A next element that the work removed leaves no place to go on from.
      if (more != 0 && !el_reflive(next)) break;
    }
    turn_instances(h, t);
    int32_t mode = 4;
    update(&mode);
  }
  int32_t pst = 0;
  ctx_popto(depth, pst);
  if (md_curhdl() != saved) md_select(saved);
}

}  // namespace

double dt_extangle(const double& a7, const double& b7, const double& previous) {
  double e = std::fabs(std::atan2(a7, b7) + previous);
  if (!std::isfinite(e)) return 0.0;
  // Whole turns come off first; a line's direction repeats after a half turn.
  if (e > kTwoPi) e = std::fmod(e, kTwoPi);
  if (e > kPi) e -= kPi;
  if (e <= 0.0) e += kPi;
  if (e > kPi / 2) e = kPi - e;
  return e;
}

void dt_dimreorient(const ELEM_REF& dim, const double& previous, const double& angle,
                    int32_t& status) {
  static_cast<void>(angle);
  status = 0;
  if (dim.off == 0 || !el_reflive(dim)) {
    status = 1;
    return;
  }
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  const int32_t disp = el_getdisp(dim);
  if (!dim_istype(type)) {
    status = 1;
    return;
  }
  ELEM_REF parts[DIMP_COUNT] = {};
  int32_t st = 0, bad = 0;
  el_dimparts(dim, parts, st);
  if (st != 0) bad = 1;
  double l1[5];
  five(parts[DIMP_LINE], l1);
  const double u[2] = {is_datum(type, kind) ? -l1[1] : l1[0], is_datum(type, kind) ? l1[0] : l1[1]};

  // The value text: its reading angle by type and kind, written back with its placement.
  const ELEM_REF text = parts[DIMP_TEXT];
  if (text.off == 0) {
    el_setattrs_tree(disp, dim);
    status = 1;
    return;
  }
  int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0;
  double pts[TXT_QPOINTS] = {};
  std::vector<TEXT16> str(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
  txt_query(0, text, types, pts, at, bytes, std::span<TEXT16>(str), st);
  if (st != 0) {
    el_setattrs_tree(disp, dim);
    status = 1;
    return;
  }
  double t[2] = {pts[0], pts[1]};
  int32_t a = 0;
  if (type == 3015 || type == 3020 || (type == 3021 && (kind < DIMK_ANGLE || kind > DIMK_SPLINE))) {
    dim_txtangle(type, kind, u[0], u[1], a);
    at[6] = 2;
  } else {
    at[6] = 0;
    if (type == 3021 && (kind == DIMK_ANGLE || kind == DIMK_CURVE || kind == DIMK_SPLINE) &&
        parts[DIMP_LEADER2].off != 0)
      dim_txtangle(type, kind, u[0], u[1], a);
  }
  at[5] = a % 3600;
  if (is_datum(type, kind)) {
    double l4[5];
    five(parts[DIMP_WIT1], l4);
    int32_t xs = 1;
    if (parts[DIMP_WIT1].off != 0) vec_xline2(line_of(l1), line_of(l4), t, xs);
    if (xs != 0) bad = 1;
  }
  txt_modtxent(2, text, types, t, at, 0, str.data(), st);
  if (st != 0) bad = 1;

  // Rebuild: the extension lines alone, or the whole dimension about its text.
  const bool radial =
      (type == 3016 || type == 3021) && (kind == DIMK_RADIUS || kind == DIMK_DIAMETER);
  if (parts[DIMP_END1].off != 0 && parts[DIMP_LEADER2].off != 0 && !radial) {
    const double oblique = kObliqueDeg / kDegPerRad;
    double l7[5];
    five(parts[DIMP_LEADER1], l7);
    double e = 0.0;
    if (parts[DIMP_LEADER1].off == 0) {
      // No centre line to measure the extension angle against.
      bad = 1;
    } else if (type == 3016 || type == 3022) {
      e = dt_extangle(l7[0], l7[1], previous);
    } else {
      double v[2] = {l1[0], l1[1]};
      if (kind == DIMK_ANGLE || kind == DIMK_CURVE) {
        const double m = (l1[3] + l1[4]) * 0.5;
        v[0] = std::cos(m);
        v[1] = std::sin(m);
      } else if (kind == DIMK_SPLINE) {
        double p[2] = {0.0, 0.0}, d[2] = {0.0, 0.0};
        dim_curvept(parts[DIMP_LINE], p, d, st);
        if (st != 0) bad = 1;
        v[0] = -d[1];
        v[1] = d[0];
      }
      vec_angle2(l7, v, e);
    }
    if (parts[DIMP_LEADER1].off != 0) {
      const double rec[4] = {t[0], t[1], e, oblique};
      dim_extlines(1, 0, dim, rec, st);
      if (st != 0) bad = 1;
    }
  } else {
    bool rebuild = true;
    if (kind == DIMK_SPLINE) {
      // A spline dimension is rebuilt only about a text on its dimension curve; the
      // parallel made to measure that is not kept.
      double dist = 0.0;
      ELEM_REF made{0, 0};
      af_mkfill(1, parts[DIMP_LINE], t, dist, made, st);
      if (made.off != 0 && el_reflive(made)) {
        int32_t dst = 0;
        el_delete(made, dst);
      }
      if (st != 0) bad = 1;
      rebuild = st == 0 && std::fabs(dist) <= kSplineReach;
    }
    if (rebuild) {
      double was[2] = {0.0, 0.0};
      dim_build(-2, dim, t, was, st);
      if (st != 0) bad = 1;
    }
  }
  if (bad != 0) status = 1;
  el_setattrs_tree(disp, dim);
}

void dt_rotview(const int32_t& model, const double& angle, int32_t& status) {
  if (!std::isfinite(angle)) {
    status = 3;
    return;
  }
  const double a = std::fabs(angle) < TXT_LEASTROT ? 0.0 : angle;
  ELEM_REF e0{0, 0};
  mf_setdirty(model, e0);
  if (e0.off == 0 || !el_reflive(e0)) {
    status = -1;
    return;
  }
  int32_t w[2];
  angle_words(a, w);
  double p = 0.0;
  int32_t st = 0;
  read_angle(e0, p, st);
  if (st == 1) {
    p = 0.0;
    el_putsub(e0, kAngleProp, 0, kDoubleForm, 2, w, st);
    if (st != 0) {
      status = st;
      return;
    }
    if (a == 0.0) {
      status = 0;
      return;
    }
  } else if (st != 0) {
    status = st;
    return;
  } else {
    if (std::fabs(a - p) <= TXT_LEASTROT) {
      status = 1;
      return;
    }
    el_subset(e0, kAngleProp, 0, kDoubleForm, 2, w, st);
    if (st != 0) {
      status = st;
      return;
    }
    if (std::fabs(p) < TXT_LEASTROT) p = 0.0;
  }
  status = 0;
  if ((e0.hdl & 0xFF) == MD_SLOT_ALIAS) return;
  Turn t{p, a, txt_wholetenths(a - p), 0};
  turn_model(e0.hdl, t);
  status = t.status;
}

void dt_rotview(const int32_t& model, const ELEM_REF& element, int32_t& status) {
  double a = 0.0;
  if (element.off != 0 && el_reflive(element)) {
    ELEM_REF s{0, 0};
    mf_setdirty(element.hdl, s);
    int32_t st = 0;
    if (s.off != 0 && el_reflive(s)) read_angle(s, a, st);
    if (st != 0) a = 0.0;
  }
  dt_rotview(model, a, status);
}

void dt_mkview(const int32_t& model, const double& angle, int32_t& status) {
  dt_rotview(model, angle, status);
}

void dt_mkview(const int32_t& model, const ELEM_REF& element, int32_t& status) {
  dt_rotview(model, element, status);
}

void dt_settrans(const ELEM_REF& dim, const double& oldangle, const double& newangle,
                 int32_t& status) {
  dt_dimreorient(dim, oldangle, newangle, status);
}
