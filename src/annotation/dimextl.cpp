/*
 * Edits the parts that el_dimparts sorts out of a dimension, in one of two ways. Mode 1 passes
 * each witness line to lay, which swings it about its start point and writes it back to the same
 * element. Mode 2 moves the text, removes end pieces and leaders, then calls dim_update. The place
 * record is read differently by each: its last two values are angles in mode 1, a text position in
 * mode 2.
 */
#include "annotation/dimextl.h"

#include <cmath>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/txtmod.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"

namespace {

LINE2N line_of(const ELEM_REF& e) {
  double v[5] = {};
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// Lays one extension line; status 9 when it cannot meet the text's line.
void lay(const ELEM_REF& w, const LINE2N& dimline, const double* text, const double& angle,
         int32_t& status) {
  const LINE2N old = line_of(w);
  // Start point from the normal form a*x + b*y = c, where t = b*x - a*y runs along (b, -a).
  const double s[2] = {old.a * old.c + old.b * old.t1, old.b * old.c - old.a * old.t1};
  const double theta = std::atan2(-dimline.a, dimline.b) + angle;
  // The direction (cos, sin) is (b, -a) of the new carrier.
  const double a = -std::sin(theta), b = std::cos(theta);
  LINE2N carrier{a, b, a * s[0] + b * s[1], 0.0, 0.0};
  const LINE2N through{dimline.a, dimline.b, dimline.a * text[0] + dimline.b * text[1], 0.0, 0.0};
  double x[2] = {};
  int32_t st = 0;
  vec_xline2(carrier, through, x, st);
  if (st != 0) {
    status = 9;
    return;
  }
  carrier.t1 = b * s[0] - a * s[1];
  carrier.t2 = b * x[0] - a * x[1];
  double v[5] = {carrier.a, carrier.b, carrier.c, carrier.t1, carrier.t2};
  // Negating all five values describes the same points with the direction reversed, so t1 = 5, t2
  // = 2 becomes -5, -2: ascending, still starting at s.
  if (v[4] < v[3])
    for (double& z : v) z = -z;
  el_putpts(w, 5, 0, v);
}

}  // namespace

void dim_extlines(const int32_t& mode, const int32_t& display, const ELEM_REF& dim,
                  const double* place, int32_t& status) {
  status = 0;
  ELEM_REF p[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(dim, p, st);
  if (mode == 1) {
    if (p[DIMP_LINE].off == 0 || (p[DIMP_WIT1].off == 0 && p[DIMP_WIT2].off == 0)) {
      status = 9;
      return;
    }
    const LINE2N dl = line_of(p[DIMP_LINE]);
    const double angle = place[2] + place[3];
    for (int32_t r : {DIMP_WIT1, DIMP_WIT2}) {
      if (p[r].off == 0) continue;
      // A line that fails keeps its old values and the other is still laid; the 9 remains in
      // status.
      lay(p[r], dl, place, angle, st);
      if (st != 0) status = st;
    }
  } else if (mode == 2) {
    int32_t type = 0, kind = 0;
    el_gettypes(dim, type, kind);
    if ((type != 3015 && type != 3020) || (kind != 4 && kind != 5) || p[DIMP_LEADER1].off == 0) {
      status = 9;
      return;
    }
    if (p[DIMP_TEXT].off != 0) {
      const double at[2] = {place[2], place[3]};
      const int32_t types[2] = {el_gettype(p[DIMP_TEXT]), el_getsubtype(p[DIMP_TEXT])};
      txt_modtxent(1, p[DIMP_TEXT], types, at, nullptr, 0, nullptr, st);
      if (st != 0) {
        status = st;
        return;
      }
    }
    for (int32_t r : {DIMP_END1, DIMP_END2, DIMP_LEADER1, DIMP_LEADER2}) {
      if (p[r].off == 0) continue;
      // Unlinked before deletion, so the member list never names a deleted element; a failure
      // stops here with earlier parts already gone.
      el_delmember(dim, p[r], st);
      if (st == 0) el_delete(p[r], st);
      if (st != 0) {
        status = st;
        return;
      }
    }
    dim_update(0, dim, status);
  } else {
    status = 1;
    return;
  }
  if (display == 1) {
    int32_t r = 0;
    dp_elem(5, 0, dim, r);
  }
}
