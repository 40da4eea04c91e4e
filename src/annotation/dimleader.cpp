// The leader of a dimension's value text: see dimleader.h.
#include "annotation/dimleader.h"

#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimpiece.h"
#include "annotation/dimfit.h"
#include "annotation/dimloadhelp.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtxt.h"
#include "tavrin.h"

namespace {

using namespace dimpiece;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;





bool in(int32_t k, std::initializer_list<int32_t> set) {
  for (int32_t x : set)
    if (k == x) return true;
  return false;
}

// The rotation of the current model, or 0 when the current view data is of kind 1.
double view_rotation() {
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (vk == 1) return 0.0;
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{0, 0}, r, st);
  return st == 0 ? r : 0.0;
}

// The arc's middle, its end angle taken from the second piece when there is one.
void arc_middle(const ELEM_REF& line, const ELEM_REF& piece2, double* R, double* d) {
  const auto v = values_of(line);
  double a2 = v[4];
  if (present(piece2)) {
    a2 = values_of(piece2)[4];
    // Without the added turn the middle would fall on the wrong side of the circle: from 5.5 to
    // 0.5 the end becomes 6.78 and the middle 6.14, not 3.0.
    if (a2 < v[3]) a2 += kTwoPi;
  }
  const double m = (v[3] + a2) * 0.5;
  R[0] = v[0] + v[2] * std::cos(m);
  R[1] = v[1] + v[2] * std::sin(m);
  // The tangent at the middle, by the same rule as for a straight line: normal (cos m, sin m)
  // gives direction (sin m, -cos m).
  d[0] = std::sin(m);
  d[1] = -std::cos(m);
}

// The curve point of the dimension line, with values 3 and 4 of the second piece for the
// call when there is one (restored afterwards).
void curve_middle(const ELEM_REF& line, const ELEM_REF& piece2, double* R, double* d) {
  auto v = values_of(line);
  const auto keep = v;
  if (present(piece2)) {
    const auto w = values_of(piece2);
    v[2] = w[2];
    v[3] = w[3];
    // dim_curvept is given the element, not its values, so the range up to the second piece's end
    // has to be written into the element for the call.
    el_putpts(line, 5, 0, v.data());
  }
  int32_t st = 0;
  dim_curvept(line, R, d, st);
  if (present(piece2)) el_putpts(line, 5, 0, keep.data());
}

// Reference point R and base direction d of mode 1 by group and kind.
void reference(int32_t type, int32_t kind, bool groupb, const std::array<ELEM_REF, DIMP_COUNT>& p,
               double* R, double* d) {
  const ELEM_REF& line = p[DIMP_LINE];
  auto v = values_of(line);
  // The line's direction of rising parameter; the arc and curve cases below replace it outside
  // group b.
  d[0] = v[1];
  d[1] = -v[0];
  const bool a1520 = type == 3015 || type == 3020;
  if (!groupb) {
    if (kind == DIMK_CHAMFER) {
      line_point(v, v[4], R);
    } else if (in(kind, {DIMK_ANGLE, DIMK_CURVE})) {
      // Only type 3021 treats END1 as the continuation of the dimension line here; for the other
      // types it is passed as absent.
      arc_middle(line, type == 3021 ? p[DIMP_END1] : ELEM_REF{0, 0}, R, d);
    } else if (a1520 && in(kind, {4, 5, 6})) {
      const auto w = values_of(p[DIMP_WIT1]);
      const LINE2N l1{v[0], v[1], v[2], 0, 0}, l2{w[0], w[1], w[2], 0, 0};
      int32_t st = 0;
      vec_xline2(l1, l2, R, st);
      // When the dimension line and the witness line have no intersection, R falls back to the
      // dimension line's start.
      if (st != 0) line_point(v, v[3], R);
    } else if (type == 3021 && in(kind, {4, 5})) {
      line_point(v, v[3], R);
    } else if (kind == DIMK_SPLINE) {
      curve_middle(line, type == 3021 ? p[DIMP_END1] : ELEM_REF{0, 0}, R, d);
    } else {
      line_point(v, (v[3] + v[4]) * 0.5, R);
    }
    return;
  }
  double unused[2];
  if (in(kind, {DIMK_ANGLE, DIMK_CURVE})) {
    arc_middle(line, p[DIMP_END1], R, unused);
  } else if (in(kind, {4, 5, DIMK_CHAMFER})) {
    // An existing leader already fixes R at its start. Otherwise R is the text's own point, and if
    // the line is split, the first piece is also extended or cut to R, which changes the element
    // itself.
    if (present(p[DIMP_LEADER1])) {
      line_point(values_of(p[DIMP_LEADER1]), values_of(p[DIMP_LEADER1])[3], R);
    } else {
      int32_t types[2] = {0, 0}, st = 0;
      double pts[TXT_QPOINTS] = {};
      txt_queryw(5, p[DIMP_TEXT], types, pts, nullptr, {}, st);
      R[0] = pts[0];
      R[1] = pts[1];
      if (present(p[DIMP_END1])) {
        v[kind == DIMK_CHAMFER ? 4 : 3] = param(v.data(), R);
        el_putpts(line, 5, 0, v.data());
      }
    }
  } else if (kind == DIMK_SPLINE) {
    curve_middle(line, p[DIMP_END1], R, unused);
  } else {
    // The middle of the whole line, gap included: pieces 0 to 4 and 6 to 10 give 5.
    const double t2 = present(p[DIMP_END1]) ? values_of(p[DIMP_END1])[4] : v[4];
    line_point(v, (v[3] + t2) * 0.5, R);
  }
}

// Reads the value text's attribute record, lets edit change it and writes it back.
template <class F>
void edit_attrs(const ELEM_REF& text, F edit) {
  int32_t types[2] = {0, 0}, st = 0;
  TXT_ATTRW a{};
  txt_queryw(2, text, types, nullptr, a.data(), {}, st);
  // If the attributes cannot be read, the text is left as it is rather than overwritten with a
  // zeroed record.
  if (st != 0) return;
  edit(a);
  txt_modtxent(2, text, types, nullptr, a.data(), 0, nullptr, st);
}


int32_t reading_angle(int32_t type, int32_t kind, double f) {
  int32_t angle = 0;
  // dim_txtangle takes a normal, not a direction: (sin f, -cos f) is perpendicular to the
  // direction f.
  dim_txtangle(type, kind, std::sin(f), -std::cos(f), angle);
  return angle;
}


void draw(int32_t redraw, int32_t action, const ELEM_REF& dim) {
  if (redraw != 1) return;
  int32_t r = 0;
  dp_elem(5, action, dim, r);
}

}  // namespace

void dim_leader(const int32_t& mode_in, const int32_t& redraw, const ELEM_REF& dim, double* leader,
                int32_t& status) {
  const int32_t mode = mode_in >= 1 && mode_in <= 4 ? mode_in : 1;
  status = 0;
  // The dimension's model is made current for the work, so every return has to select the saved
  // one again.
  int32_t saved = 0;
  getmdl(&saved);
  if (dim.hdl != 0) md_select(dim.hdl);
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  std::array<ELEM_REF, DIMP_COUNT> p{};
  int32_t st = 0;
  el_dimparts(dim, p.data(), st);
  if (!dim_istype(type) || !present(p[DIMP_LINE])) {
    status = 9;
    md_select(saved);
    return;
  }
  // In group b the settings are measured from the view rotation, in the other types from the
  // dimension line's direction; END1 is the line's second piece in all its kinds.
  const bool groupb = type == 3016 || type == 3022;
  const ELEM_REF& line = p[DIMP_LINE];
  const ELEM_REF& text = p[DIMP_TEXT];
  ELEM_INFO linfo{};
  int32_t n = 0;
  el_unpack(line, linfo, n);

  if ((mode == 2 && !present(p[DIMP_LEADER1])) || (mode == 3 && present(p[DIMP_LEADER1]))) {
    status = 9;
    md_select(saved);
    return;
  }
  double rec[6];
  // Work goes on in a copy: the caller's record stays unchanged if building or linking the lines
  // fails, and the settings can still be read from leader after R has overwritten them in rec.
  std::memcpy(rec, leader, sizeof rec);
  if (mode == 1) {
    double d[2] = {1.0, 0.0};
    reference(type, kind, groupb, p, rec + 2, d);
    const double base = groupb ? 0.0 : std::atan2(d[1], d[0]);
    double alpha = leader[2], beta = leader[3];
    const double w = groupb ? view_rotation() : 0.0;
    alpha += w;
    beta += w;
    double phi = std::atan2(rec[1] - rec[3], rec[0] - rec[2]) - base;
    if (phi < w) phi += kTwoPi;
    const double q = phi - w;
    // The quadrant in which T lies around R decides the leader's slope; opposite quadrants share
    // one, since e is the angle of a line and need not point towards T. With base and w 0 and a
    // setting of pi/4, the first quadrant gives pi/4, the second 7 pi/4, and the third 9 pi/4,
    // which the subtraction below brings back to pi/4. A q exactly on an axis takes the last
    // branch.
    double e;
    if (q > 0.0 && q < kPi / 2)
      e = alpha + base;
    else if (q > kPi / 2 && q < kPi)
      e = base + 2 * w + kTwoPi - alpha;
    else if (q > kPi && q < 1.5 * kPi)
      e = alpha + base + kTwoPi;
    else
      e = base + 2 * w + kTwoPi - alpha;
    if (e > kTwoPi) e -= kTwoPi;
    rec[4] = e;
    rec[5] = base + beta;
  }
  if (mode == 1 || mode == 3) {
    ELEM_REF refs[2];
    dim_ldrlines(rec, refs, status);
    if (status != 0) {
      draw(redraw, 0, dim);
      md_select(saved);
      return;
    }
    // The dimension is erased before the new lines are linked to it, so they are not yet part of
    // what is erased.
    draw(redraw, 1, dim);
    for (const ELEM_REF& r : refs) {
      ELEM_INFO info{};
      el_unpack(r, info, n);
      // The new lines take these three header words from the dimension line; the rest of their
      // headers stays as built.
      info.w[3] = linfo.w[3];
      info.w[4] = linfo.w[4];
      info.w[5] = linfo.w[5];
      el_puthdr(r, info);
    }
    el_insrels(dim, 2, 0, refs, status);
    // The deletions report into st, so status still carries the linking error to the caller.
    if (status != 0) {
      // Unlinked lines would stay in the drawing as stray geometry.
      for (const ELEM_REF& r : refs) el_delete(r, st);
      draw(redraw, 0, dim);
      md_select(saved);
      return;
    }
    // The steps below read the text point, R and the shoulder angle from leader, so the finished
    // record has to be in place before them.
    std::memcpy(leader, rec, sizeof rec);
  } else if (mode == 2) {
    draw(redraw, 1, dim);
  } else {
    draw(redraw, 1, dim);
  }

  // The value text.
  if (mode <= 3 && present(text)) {
    const bool radialkinds = in(kind, {DIMK_ANGLE, DIMK_CURVE, DIMK_SPLINE});
    // In mode 2 this slot carries no shoulder angle, and no branch for that mode uses f.
    const double f = leader[5];
    if ((type == 3015 || type == 3020) && radialkinds && mode == 1) {
      edit_attrs(text, [&](TXT_ATTRW& a) { a[5] = reading_angle(type, kind, f); });
    } else if (type == 3021 && radialkinds) {
      edit_attrs(text, [&](TXT_ATTRW& a) {
        if (mode == 2) {
          a[5] = 0, a[6] = 0, a[11] = 2;
        } else {
          a[5] = reading_angle(type, kind, f), a[6] = 2, a[11] = 5;
        }
      });
    } else if ((type == 3015 || type == 3020) && in(kind, {4, 5, 6})) {
      edit_attrs(text, [&](TXT_ATTRW& a) {
        // In mode 2 the reading angle is set only after the update, from the witness line.
        if (mode != 2) a[5] = reading_angle(type, kind, f);
        a[6] = 2, a[10] = 2, a[11] = type == 3015 ? 5 : 0;
      });
    }
    move_text(text, mode == 2 ? leader + 2 : leader);
  }

  // Clearing.
  drop(dim, p[DIMP_LEADER1]);
  drop(dim, p[DIMP_LEADER2]);
  // Mode 3 does not pass through reference, so the line's end is brought to R here.
  if (groupb && mode == 3 && in(kind, {4, 5, DIMK_CHAMFER})) {
    auto v = values_of(line);
    v[kind == DIMK_CHAMFER ? 4 : 3] = param(v.data(), leader + 2);
    el_putpts(line, 5, 0, v.data());
  }
  if (present(p[DIMP_END1])) {
    const bool joined =
        groupb || (type == 3021 && in(kind, {DIMK_ANGLE, DIMK_CURVE, DIMK_SPLINE}));
    if (!joined) {
      drop(dim, p[DIMP_END1]);
    } else if (mode != 2) {
      // The second piece is merged into the first by taking over its far end. Mode 2 skips this
      // and keeps both pieces.
      auto v = values_of(line);
      const auto w = values_of(p[DIMP_END1]);
      const int32_t lt = el_gettype(line);
      if (lt == 2) {
        v[4] = w[4];
      } else if (lt == 3) {
        // Keeps the end above the start: start 5 and end 1 become 5 and 7.28.
        v[4] = w[4] < v[3] ? w[4] + kTwoPi : w[4];
      } else {
        v[2] = w[2];
        v[3] = w[3];
      }
      el_putpts(line, 5, 0, v.data());
      // The terminator code of the far end sits on the second piece and has to be carried over
      // before that piece is dropped.
      el_setbyte3(el_getbyte3(p[DIMP_END1]), line);
      drop(dim, p[DIMP_END1]);
    }
  }
  drop(dim, p[DIMP_END2]);
  if (mode <= 3) dim_update(0, dim, st);
  if (type == 3016 && (mode == 2 || mode == 3) && !in(kind, {9, 10, 11}) && present(text)) {
    const double ny = values_of(line)[1];
    edit_attrs(text, [&](TXT_ATTRW& a) {
      if (mode == 3)
        a[11] = 3;
      else if (1.0 - std::fabs(ny) < 0.0001)
        a[11] = 2;
    });
  }
  if ((type == 3015 || type == 3020) && in(kind, {4, 5, 6}) && mode == 2 && present(text)) {
    // The parts are read again because the update may have changed them since p was filled.
    ELEM_REF wit[DIMP_COUNT];
    el_dimparts(dim, wit, st);
    if (present(wit[DIMP_WIT1])) {
      const auto w = values_of(wit[DIMP_WIT1]);
      edit_attrs(text, [&](TXT_ATTRW& a) {
        dim_txtangle(type, kind, w[0], w[1], a[5]);
        a[10] = 2, a[11] = 2;
      });
      mf_openel8(dim);
    }
  }
  draw(redraw, 0, dim);
  // The model is switched back only after the redraw, which still works on the dimension's own
  // model.
  md_select(saved);
}
