// Placing a linear dimension's text at a new angle: see dimplace.h.
#include "annotation/dimplace.h"

#include <array>
#include <cmath>
#include <span>

#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimpiece.h"
#include "annotation/dimfit.h"
#include "annotation/dimleader.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "base/words.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"

namespace {

using namespace dimpiece;

// Turns the witness lines of a linear dimension by the change of its text angle, cuts the
// dimension line again between them and puts the text where it then belongs. dim_placetext drives
// this: it fetches the part references once, has dim_witedit turn the geometry, and then sends the
// text to its leader, inside the line, or outside it by way of outside and put_piece. Line values
// are read again after a step that changes them. The angle is stored last, as the base of the next
// change.
constexpr double kDegree = 57.29577951308232;






// Writes the five values into piece, or makes a new line of subtype sub with the
// dimension line's header and zero attribute bytes, first in the member list.
void put_piece(const ELEM_REF& dim, const ELEM_REF& line, ELEM_REF& piece, int32_t sub,
               const double* v, int32_t& status) {
  status = 0;
  if (present(piece)) {
    el_putpts(piece, 5, 0, v);
    return;
  }
  ELEM_INFO li{};
  int32_t n = 0;
  el_unpack(line, li, n);
  const int32_t desc[8] = {li.w[0], sub, li.w[2], li.w[3], li.w[4], li.w[5], 0, 0};
  int32_t id = 0;
  ELEM_REF r{0, 0};
  el_newrec(desc, 5, v, id, r, status);
  if (status != 0) return;
  // piece is assigned only at the very end, so a failed creation or insertion leaves it as it was.
  // A record that could not join the member list is deleted here, since no list of the dimension
  // would lead to it.
  el_insrels(dim, 1, 0, &r, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(r, st);
    return;
  }
  piece = r;
}

// Text outside the dimension line of a 3016: the leader from X to the text point and the
// extension from the nearer end of the line to X.
void outside(const ELEM_REF& dim, const ELEM_REF& line, std::array<ELEM_REF, DIMP_COUNT>& p,
             const double* X, const double* T, int32_t& status) {
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(X, T, l, st);
  double lv[5] = {l.a, l.b, l.c, l.t1, l.t2};
  // With X and T on one spot there is no direction, so a horizontal of zero length is used. For
  // both at (3, 4) param gives 3 for each end, and line_point leads back to (3, 4).
  if (st != 0) {
    const double h[5] = {0.0, 1.0, T[1], 0.0, 0.0};
    const double t = param(h, X);
    lv[0] = 0.0, lv[1] = 1.0, lv[2] = T[1], lv[3] = t, lv[4] = t;
  }
  put_piece(dim, line, p[DIMP_LEADER2], 5, lv, status);
  if (status != 0) return;
  const auto v = values_of(line);
  double s[2], e[2];
  line_point(v, v[3], s);
  line_point(v, v[4], e);
  int32_t which = 0;
  vec_nearer2(s, e, X, which);
  const double* end = which == 1 ? s : e;
  double ev[5];
  vec_line2n(end, X, l, st);
  if (st == 0) {
    ev[0] = l.a, ev[1] = l.b, ev[2] = l.c, ev[3] = l.t1, ev[4] = l.t2;
  } else {
    // X lies on the end itself: the extension gets zero length and the line's own direction,
    // reversed at the first end so that it points away from the line. param depends on the signs,
    // so it is taken after they are set.
    const double sign = which == 1 ? -1.0 : 1.0;
    ev[0] = sign * v[0], ev[1] = sign * v[1], ev[2] = sign * v[2];
    ev[3] = ev[4] = param(ev, end);
  }
  put_piece(dim, line, p[DIMP_END2], 12, ev, status);
}


}  // namespace

void dim_placetext(const int32_t& redraw, const int32_t& after, const ELEM_REF& dim,
                   const double& angle, double& oldangle, const double* point, int32_t& status) {
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  // Cleared before angle is read, so the caller must pass two different variables.
  oldangle = 0.0;
  if (!dim_istype(type) || (kind != 1 && kind != 2 && kind != 3 && kind != 7) ||
      !(angle >= -89.0 && angle <= 89.0)) {
    status = 9;
    return;
  }
  int32_t form = 0, w = 0, nread = 0, st = 0;
  el_propget(dim, DIMSR_TXANGLE, 0, 1, 0, form, &w, nread, st);
  const bool stored = st == 0 && nread >= 1;
  if (stored) oldangle = static_cast<double>(word_toflt(w));
  std::array<ELEM_REF, DIMP_COUNT> p{};
  el_dimparts(dim, p.data(), st);
  const ELEM_REF& line = p[DIMP_LINE];
  // Everything below turns and meets these three parts.
  if (!present(line) || !present(p[DIMP_WIT1]) || !present(p[DIMP_WIT2])) {
    status = 9;
    return;
  }
  const double delta = (angle - oldangle) / kDegree;
  const auto w1 = values_of(p[DIMP_WIT1]);
  // The normal turns against the change: at 90 degrees, with old angle 0 and new angle 30, it goes
  // to 60 degrees, or (0.5, 0.866). Only the difference counts, so the stored angle must match the
  // geometry.
  const double phi = std::atan2(w1[1], w1[0]) - delta;
  const double normal[2] = {std::cos(phi), std::sin(phi)};
  int32_t r = 0;
  if (redraw == 1 || after == 1) dp_elem(5, 1, dim, r);
  dim_witedit(2, dim, ELEM_REF{0, 0}, normal, st);
  if (st != 0) {
    dp_elem(5, 0, dim, r);
    status = 9;
    return;
  }
  auto dl = values_of(line);
  const LINE2N ld{dl[0], dl[1], dl[2], 0, 0};
  double x1[2], x2[2];
  int32_t s1 = 0, s2 = 0;
  // Read again because dim_witedit has turned the lines; w1 still holds the values from before.
  const auto n1 = values_of(p[DIMP_WIT1]), n2 = values_of(p[DIMP_WIT2]);
  vec_xline2(ld, LINE2N{n1[0], n1[1], n1[2], 0, 0}, x1, s1);
  vec_xline2(ld, LINE2N{n2[0], n2[1], n2[2], 0, 0}, x2, s2);
  if (s1 != 0 || s2 != 0) {
    if (after == 1) dp_elem(5, 0, dim, r);
    status = 9;
    return;
  }
  LINE2N nl{};
  vec_line2n(x1, x2, nl, st);
  // The line runs from the first crossing to the second. Crossings that coincide give no
  // direction, so the old one is kept with a length of 0.00001.
  if (st == 0) {
    dl = {nl.a, nl.b, nl.c, nl.t1, nl.t2};
  } else {
    dl[3] = param(dl.data(), x1);
    dl[4] = dl[3] + 0.00001;
  }
  el_putpts(line, 5, 0, dl.data());
  if ((type == 3016 || type == 3022) && present(p[DIMP_END1])) {
    // The byte has to be copied before drop deletes the piece it comes from.
    el_setbyte3(el_getbyte3(p[DIMP_END1]), line);
    drop(dim, p[DIMP_END1]);
    p[DIMP_END1] = ELEM_REF{0, 0};
  }
  status = 0;
  const ELEM_REF& text = p[DIMP_TEXT];
  bool leader = false;
  if (redraw == 1 && present(p[DIMP_LEADER1])) {
    leader = true;
    int32_t types[2] = {0, 0};
    double pts[TXT_QPOINTS] = {};
    txt_queryw(1, text, types, pts, nullptr, {}, st);
    double rec[6] = {pts[0], pts[1], 0, 0, 0, 0};
    const auto l1 = values_of(p[DIMP_LEADER1]);
    const auto l2 = present(p[DIMP_LEADER2]) ? values_of(p[DIMP_LEADER2]) : l1;
    const double e = std::atan2(-l1[0], l1[1]), f = std::atan2(-l2[0], l2[1]);
    rec[4] = e, rec[5] = f;
    dim_leader(4, 0, dim, rec, st);
    double sp[3], ep[3], s3[3], e3[3];
    el_geom(line, sp, ep, s3, e3, st);
    rec[2] = (sp[0] + ep[0]) * 0.5;
    rec[3] = (sp[1] + ep[1]) * 0.5;
    dim_leader(3, 0, dim, rec, st);
  } else if (redraw == 1 && type == 3016 && std::fabs(dl[0]) > 0.0001) {
    const LINE2N hz{0.0, 1.0, point[1], 0, 0};
    double X[2];
    vec_xline2(LINE2N{dl[0], dl[1], dl[2], 0, 0}, hz, X, st);
    if (st != 0) {
      if (after == 1) dp_elem(5, 0, dim, r);
      status = 9;
      return;
    }
    const double t = param(dl.data(), X);
    // For the line x = 5 from y = 10 to y = 2 the parameter is -y, running from -10 to -2: a text
    // point at y = 4 gives -4, inside, and one at y = 12 gives -12, outside.
    if (dl[3] <= t && t <= dl[4]) {
      move_text(text, X);
      drop(dim, p[DIMP_END2]);
      drop(dim, p[DIMP_LEADER2]);
    } else {
      outside(dim, line, p, X, point, status);
      if (status != 0) {
        if (after == 1) dp_elem(5, 0, dim, r);
        return;
      }
      // The text moves only once both the leader and the extension stand.
      move_text(text, point);
    }
  }
  if (!leader && redraw == 1) dim_update(0, dim, st);
  if (after == 1) dp_elem(5, 0, dim, r);
  const int32_t nw = word_fromflt(static_cast<float>(angle));
  if (stored)
    el_subset(dim, DIMSR_TXANGLE, 0, 5, 1, &nw, st);
  else
    el_putsubx(dim, DIMSR_TXANGLE, 0, 5, 1, &nw, 0, st);
}
