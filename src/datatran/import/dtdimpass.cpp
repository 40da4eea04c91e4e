/*
 * Goes over the imported dimensions once more and runs them through the dimension builder, putting
 * back the geometry that a rebuild would replace. dt_indims opens a selection context, drives a
 * Pass object through three rebuild rounds and three lighter walks, and returns to the caller's
 * context. A round first lists the dimensions of one type; for each it then saves lines, text
 * position and display state, rebuilds, and writes the saved values back. The rounds share the
 * stop and report flags that decide the final status. dt_dimradtext finishes radius and diameter
 * dimensions whose text had to change sides.
 */
#include "datatran/import/dtdimpass.h"

#include <cmath>
#include <vector>

#include "annotation/dimbuild.h"
#include "annotation/dimelem.h"
#include "annotation/dimextl.h"
#include "annotation/dimfit.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtdimst.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/sellist.h"
#include "model/vsrel.h"
#include "model/walkrels.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "tasks/edptonel.h"
#include "tasks/vwdisp.h"

namespace {

// The five reals are the normal (v[0], v[1]), the distance v[2] and the parameters of the two
// ends, v[3] and v[4]. An absent element yields zeros, a line without direction.
LINE2N line_of(const ELEM_REF& e) {
  double v[5] = {};
  if (e.off != 0) el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// x and y are compared separately, so the tolerance is a square around the point, its border
// included, and not a circle.
bool same(const double* p, const double* q) {
  const double e = drwunits.pttol;
  return std::fabs(p[0] - q[0]) <= e && std::fabs(p[1] - q[1]) <= e;
}

}  // namespace

void dt_nexttype(const int32_t& type, const ELEM_REF& after, ELEM_REF& next) {
  el_nexttype(type, -1, after, next);
}

void dt_dimextchk(const ELEM_REF& dim, const ELEM_REF& ext1, const ELEM_REF& ext2,
                  const ELEM_REF& piece1, const ELEM_REF& piece2, int32_t& result,
                  int32_t& status) {
  static_cast<void>(dim);
  result = 0;
  status = 0;
  // A missing piece is replaced by the other one, so both extension lines are then tested against
  // the same line. p1 is empty only when both pieces are.
  const ELEM_REF p1 = piece1.off != 0 ? piece1 : piece2;
  const ELEM_REF p2 = piece2.off != 0 ? piece2 : piece1;
  if (p1.off == 0) {
    status = 1;
    return;
  }
  const LINE2N e1 = line_of(ext1), e2 = line_of(ext2);
  double x1[2] = {}, x2[2] = {};
  vec_xline2(e1, line_of(p1), x1, status);
  if (status != 0) return;
  vec_xline2(e2, line_of(p2), x2, status);
  if (status != 0) return;
  // The ends A, B of piece 1 and C, D of piece 2; an absent piece's ends are (0, 0).
  double a[2] = {}, b[2] = {}, c[2] = {}, d[2] = {}, t[2][2];
  int32_t st = 0;
  // The ends come from piece1 and piece2 themselves, not from the substitutes p1 and p2. t only
  // takes the tangents, which are not used.
  if (piece1.off != 0) el_geom(piece1, a, b, t[0], t[1], st);
  st = 0;
  if (piece2.off != 0) el_geom(piece2, c, d, t[0], t[1], st);
  const double* ends[4] = {d, c, b, a};
  auto at_end = [&](const double* x) {
    for (const double* q : ends)
      if (same(x, q)) return true;
    return false;
  };
  if (!at_end(x1))
    result = 1;
  else if (!at_end(x2))
    result = 2;
}

namespace {

constexpr int32_t kMsgNotRebuilt = 800334;  // the dimension could not be rebuilt
// A datum's dimension line this short has no length (held in single precision).
constexpr float kNoLength = 0.0001f;
// Bound of the walks over the model: no model holds more elements.
constexpr int32_t kWalkBound = 1 << 26;

bool present(const ELEM_REF& e) {
  return e.off != 0;
}
bool linear_kind(int32_t k) {
  return k == 1 || k == 2 || k == 3 || k == 7;
}
bool datum_kind(int32_t k) {
  return k == 4 || k == 5 || k == 6;
}
bool radial_kind(int32_t k) {
  return k == 9 || k == 10;
}
// This header word is what el_setattrs_tree later gives back to the dimension, so it has to be
// read before the rebuild can change it.
int32_t display_state(const ELEM_REF& e) {
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(e, info, n);
  return info.w[2];
}
// The text position of a dimension's text member; false without one.
bool text_position(const ELEM_REF& text, double* at) {
  if (!present(text)) return false;
  int32_t attrs[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
  // The span over this array has length 0: the position is wanted, not the characters.
  TEXT16 none[1];
  txt_getattr(at, attrs, bytes, std::span<TEXT16>(none, 0), text, st);
  return st == 0;
}

// The state of one run of the pass.
class Pass {
 public:
  explicit Pass(int32_t& status) : status_(status) {}
  void rebuild_listed(int32_t type, char pass);
  void each(int32_t type, void (Pass::*work)(const ELEM_REF&));
  void curve_text(const ELEM_REF& d);
  void linear_record(const ELEM_REF& d);
  bool stopped() const { return stopped_; }
  bool reported() const { return reported_; }

 private:
  bool collect(int32_t type);
  void rebuild(const ELEM_REF& d, char pass);
  // Ends the whole pass and not just the current dimension, since the later rounds and walks test
  // stopped_. The -1 survives because dt_indims sets 100 only for a pass that was not stopped.
  void stop() {
    stopped_ = true;
    status_ = -1;
  }

  int32_t& status_;
  bool stopped_ = false;
  bool reported_ = false;
  double loc_[2] = {0.0, 0.0};  // the text position of the last rebuild, for the report
  // Data of sub-record 105: the first word takes the number of the missed extension line, 1 or 2,
  // and the other two stay 1.
  int32_t entry_[3] = {0, 1, 1};
  // The placement record that the datum step hands to the extension-line builder; it
  // starts at zeros and each datum leaves its own for the next.
  double place_[DIM_PLACEWORDS] = {0.0, 0.0, 0.0, 0.0};
  std::vector<TEXT16> text_ = std::vector<TEXT16>(TXT_TEXTMAX + 1, TEXT16::of(0));
};

bool Pass::collect(int32_t type) {
  int32_t st = 0;
  dt_listtype(type, st);
  if (st != 0) stop();
  return st == 0;
}

// Works from a list completed beforehand, because rebuild may delete the dimension it is given,
// and a walk over the model would then have to go on from a deleted element.
void Pass::rebuild_listed(int32_t type, char pass) {
  if (stopped_ || !collect(type)) return;
  ELEM_REF at{0, 0}, next{0, 0};
  for (int32_t n = 0; n < kWalkBound; ++n) {
    sel_next(at, next);
    if (!present(next)) break;
    at = next;
    rebuild(next, pass);
    if (stopped_) return;
  }
}

// Walks the model without a list: neither curve_text nor linear_record deletes its element, which
// therefore still serves as the start of the next search.
void Pass::each(int32_t type, void (Pass::*work)(const ELEM_REF&)) {
  if (stopped_) return;
  ELEM_REF at{0, 0}, next{0, 0};
  for (int32_t n = 0; n < kWalkBound; ++n) {
    dt_nexttype(type, at, next);
    if (!present(next)) break;
    (this->*work)(next);
    at = next;
  }
}

// Rebuild with preservation: pass 'A' (type 3016), 'B' (3022) or 'C' (3021).
void Pass::rebuild(const ELEM_REF& d, char pass) {
  int32_t st = 0;
  // The dimension's view is made the main or the second view.
  const ELEM_REF view{d.hdl, el_getowner(d)};
  if (present(view)) {
    if (el_gettype(view) == 20600) {
      md_setauxview(0, view);
      md_setview(view);
    } else {
      md_setauxview(1, view);
    }
  }
  ELEM_REF p[DIMP_COUNT] = {};
  el_dimparts(d, p, st);
  const int32_t kind = el_getsubtype(d);
  double rec[2] = {0.0, 0.0};
  bool has_point = false;
  int32_t disp = 0;
  // Pass B takes both values here; the other passes take them further down, where a mirrored text
  // can replace the position.
  if (pass == 'B') {
    has_point = text_position(p[DIMP_TEXT], rec);
    disp = display_state(d);
  }
  // A dimension line in two pieces that an extension line misses.
  int32_t result = 0;
  double l1[5] = {}, l2[5] = {};
  if (linear_kind(kind) && present(p[DIMP_LINE]) && present(p[DIMP_END1]) &&
      !present(p[DIMP_END2]) && !present(p[DIMP_LEADER1]) && !present(p[DIMP_LEADER2]) &&
      present(p[DIMP_WIT1]) && present(p[DIMP_WIT2])) {
    int32_t cst = 0;
    dt_dimextchk(d, p[DIMP_WIT1], p[DIMP_WIT2], p[DIMP_LINE], p[DIMP_END1], result, cst);
    if (cst != 0) {
      result = 0;
    } else if (result != 0) {
      // The two pieces are saved only when an extension line misses them; otherwise the dimension
      // line made by the rebuild stands.
      el_getpts(p[DIMP_LINE], 5, 0, l1);
      el_getpts(p[DIMP_END1], 5, 0, l2);
    }
  }
  // The side of a radius or diameter text against the imported centre.
  bool mirrored = false;
  double centre[2] = {0.0, 0.0}, stored[2] = {0.0, 0.0}, moved[2] = {0.0, 0.0};
  if (pass == 'A' && radial_kind(kind) && present(p[DIMP_LEADER1]) && present(p[DIMP_LEADER2])) {
    double a[5], b[5];
    el_getpts(p[DIMP_LEADER1], 5, 0, a);
    el_getpts(p[DIMP_LEADER2], 5, 0, b);
    int32_t xst = 0;
    vec_xline2(LINE2N{a[0], a[1], a[2], a[3], a[4]}, LINE2N{b[0], b[1], b[2], b[3], b[4]}, centre,
               xst);
    if (xst == 0) {
      double desc[DIM_DESCLEN] = {};
      int32_t t = 0, k = 0;
      mf_upg_dim(d, t, k, desc);
      const double r1 = desc[0], r6 = desc[5];
      // Only x decides. The text is reflected through the centre: with centre x = 10, r1 = 14 and
      // r6 = 20 the first case gives 10 - 4 = 6; with r1 = 7 and r6 = 5 the second gives 10 + 3 =
      // 13. With r1 exactly at the centre neither case applies.
      if (r1 <= r6 && centre[0] < r1) {
        moved[0] = centre[0] - std::fabs(r1 - centre[0]);
        mirrored = true;
      } else if (r1 > r6 && r1 < centre[0]) {
        moved[0] = centre[0] + std::fabs(centre[0] - r1);
        mirrored = true;
      }
      if (mirrored) {
        moved[1] = centre[1];
        stored[0] = r1, stored[1] = centre[1];
      }
    }
  }
  // The host's extension lines.
  double l4[5] = {}, l5[5] = {};
  const bool kept4 = present(p[DIMP_WIT1]), kept5 = present(p[DIMP_WIT2]);
  if (kept4) el_getpts(p[DIMP_WIT1], 5, 0, l4);
  if (kept5) el_getpts(p[DIMP_WIT2], 5, 0, l5);
  if (pass != 'B') {
    disp = display_state(d);
    has_point = text_position(p[DIMP_TEXT], rec);
    // The reflected point takes the place of the text's own position and allows a rebuild even
    // when the text gave none.
    if (mirrored) {
      rec[0] = moved[0], rec[1] = moved[1];
      has_point = true;
    }
  }
  // The rebuild; without a text position there is nothing to rebuild around.
  bool rebuilt = false;
  int32_t rst = 0, wst = 0;
  // The 1 is the mark that the conversion sets for a zero-length part. Such a dimension is not
  // rebuilt; its mark is taken off, and the steps below still put back its lines and display
  // state.
  if (pass == 'B' && el_getw4lo(d) == 1) {
    el_setw4lo(0, d);
  } else if (has_point &&
             ((pass == 'A' && !datum_kind(kind)) || pass == 'B' ||
              (pass == 'C' && !present(p[DIMP_LEADER1]) && !present(p[DIMP_LEADER2])))) {
    // Datums are kept out of pass A, and dimensions with a leader part out of pass C. They skip
    // the builder but still go through the steps that follow.
    dim_build(2, d, rec, loc_, rst);
    rebuilt = true;
    // In pass B this walk waits until the saved lines have been written back.
    if (rst == 0 && pass != 'B') vw_elwalk(1, d, wst);
  }
  if (rebuilt && rst != 0) {
    // Status 9 costs only this dimension; another failure ends the pass.
    if (rst != 9) {
      stop();
      return;
    }
    el_delete(d, st);
    dt_rptmsg(kMsgNotRebuilt, DTRPT, 0);
    reported_ = true;
    // The element is deleted by now, so the kind read earlier is used, and d.off merely has to be
    // non-zero. The call may turn loc_ into view coordinates in place.
    dt_dimname(d.off, kind, loc_, view);
    return;
  }
  // The parts are fetched again because the rebuild may have replaced members; the references
  // taken before it must not be written to.
  el_dimparts(d, p, st);
  // Kind 7 keeps the extension lines of the rebuild. For the other kinds a line goes back only if
  // it existed before and exists now.
  if (kind != 7) {
    if (kept4 && present(p[DIMP_WIT1])) el_putpts(p[DIMP_WIT1], 5, 0, l4);
    if (kept5 && present(p[DIMP_WIT2])) el_putpts(p[DIMP_WIT2], 5, 0, l5);
  }
  ELEM_REF missed{0, 0};
  if (result != 0) {
    if (present(p[DIMP_LINE])) el_putpts(p[DIMP_LINE], 5, 0, l1);
    if (present(p[DIMP_END1])) el_putpts(p[DIMP_END1], 5, 0, l2);
    entry_[0] = result;
    el_putsubx(d, 105, 0, 3, 3, entry_, 0, st);
    missed = result == 1 ? p[DIMP_WIT1] : p[DIMP_WIT2];
  }
  if (pass == 'B') vw_elwalk(1, d, wst);
  // Comes before the display state is given back, because it can build the dimension again and the
  // state must cover the members that result.
  if (mirrored) {
    int32_t xst = 0;
    dt_dimradtext(d, stored, centre, xst);
  }
  el_setattrs_tree(disp, d);
  // The display state given back to the members must not show the extension line that
  // misses the dimension line again: it is blanked after it.
  if (present(missed)) el_setattrs_tree(0, missed);
}

// A curve dimension's text reads horizontally.
void Pass::curve_text(const ELEM_REF& d) {
  ELEM_REF p[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(d, p, st);
  if (el_getsubtype(d) != 11 || present(p[DIMP_LEADER1]) || present(p[DIMP_LEADER2]) ||
      !present(p[DIMP_TEXT]))
    return;
  double at[TXT_QPOINTS] = {};
  int32_t attrs[TXT_ATTRWORDS] = {}, type = 0, bytes = 0;
  txt_settext(0, p[DIMP_TEXT], type, at, attrs, bytes, text_.data(), st);
  if (st != 0) return;
  // Text and attributes were read together, so everything but this angle is written back as it
  // was.
  attrs[5] = 0;
  int32_t types[2] = {0, 0};
  el_gettypes(p[DIMP_TEXT], types[0], types[1]);
  txt_modtxent(0, p[DIMP_TEXT], types, at, attrs, 0, text_.data(), st);
}

// Types 3015 and 3020: the record of a missed extension line, and the extension lines of
// horizontal and vertical datums.
void Pass::linear_record(const ELEM_REF& d) {
  ELEM_REF p[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(d, p, st);
  const int32_t kind = el_getsubtype(d);
  if (linear_kind(kind) && !present(p[DIMP_LEADER1]) && !present(p[DIMP_LEADER2]) &&
      (present(p[DIMP_LINE]) || (present(p[DIMP_END1]) && !present(p[DIMP_END2]))) &&
      present(p[DIMP_WIT1]) && present(p[DIMP_WIT2])) {
    // Unlike rebuild, this also accepts a dimension line in one piece, held by either part.
    // Nothing is rebuilt here, so a miss is only recorded and no line has to be restored.
    int32_t result = 0, cst = 0;
    dt_dimextchk(d, p[DIMP_WIT1], p[DIMP_WIT2], p[DIMP_LINE], p[DIMP_END1], result, cst);
    if (cst != 0) return;
    if (result != 0) {
      entry_[0] = result;
      el_putsubx(d, 105, 0, 3, 3, entry_, 0, st);
    }
  }
  // Every step of the datum needs its dimension line, first extension line and datum line.
  if ((kind != 4 && kind != 5) || !present(p[DIMP_LINE]) || !present(p[DIMP_WIT1]) ||
      !present(p[DIMP_LEADER1]))
    return;
  double l1[5], l4[5], l7[5], rec[2] = {0.0, 0.0};
  el_getpts(p[DIMP_LINE], 5, 0, l1);
  el_getpts(p[DIMP_WIT1], 5, 0, l4);
  el_getpts(p[DIMP_LEADER1], 5, 0, l7);
  const bool has_text = text_position(p[DIMP_TEXT], rec);
  if (std::fabs(l1[3] - l1[4]) <= static_cast<double>(kNoLength)) {
    // No length: the line runs at right angles to the first extension line through the
    // start of the datum line.
    double s[3] = {}, e[3] = {}, ts[3] = {}, te[3] = {};
    int32_t gst = 0;
    el_geom(p[DIMP_LEADER1], s, e, ts, te, gst);
    // The extension line's normal, turned by a right angle, becomes the new normal. With normal
    // (1, 0) and s = (3, 5) this gives normal (0, -1), distance -5 and both ends at -3: the line y
    // = 5, at x = 3. The length stays zero, but the line now has a direction for the angle below.
    l1[0] = l4[1], l1[1] = -l4[0];
    l1[2] = l1[0] * s[0] + l1[1] * s[1];
    l1[3] = l1[4] = l1[1] * s[0] - l1[0] * s[1];
    el_putpts(p[DIMP_LINE], 5, 0, l1);
  }
  int32_t est = 0;
  // This call is handed place_ as the datum before left it, so clearing it here would change its
  // input. The second call, made only when the text has a position, gets that position and the
  // angle between the normals of datum line and dimension line.
  dim_extlines(2, 0, d, place_, est);
  const double n7[2] = {l7[0], l7[1]}, n1[2] = {l1[0], l1[1]};
  double angle = 0.0;
  vec_angle2(n7, n1, angle);
  if (has_text) {
    place_[0] = rec[0], place_[1] = rec[1], place_[2] = angle, place_[3] = 0.0;
    dim_extlines(1, 0, d, place_, est);
  }
  int32_t wst = 0;
  vw_elwalk(2, d, wst);
  vw_elwalk(1, d, wst);
}

}  // namespace

void dt_listtype(const int32_t& type, int32_t& status) {
  status = 0;
  sel_clear();
  ELEM_REF at{0, 0}, next{0, 0};
  for (int32_t n = 0; n < kWalkBound; ++n) {
    dt_nexttype(type, at, next);
    if (!present(next)) return;
    sel_addnew(next, status);
    if (status != 0) return;
    at = next;
  }
}

void dt_indims(int32_t& status) {
  status = 0;
  // Noted before the push, so that ctx_popto finds the caller's level again even when the push
  // fails.
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {5, 0};
  int32_t st = 0;
  ctx_push(0, kinds, -65023, -1, -2, st);
  if (st != 0) {
    status = -1;
    ctx_popto(depth, st);
    return;
  }
  Pass pass(status);
  pass.rebuild_listed(3016, 'A');
  pass.rebuild_listed(3022, 'B');
  pass.rebuild_listed(3021, 'C');
  // Has to follow the rebuild of type 3021, which could otherwise make the text anew after its
  // angle was set.
  pass.each(3021, &Pass::curve_text);
  pass.each(3015, &Pass::linear_record);
  pass.each(3020, &Pass::linear_record);
  if (!pass.stopped() && pass.reported()) status = 100;
  ctx_popto(depth, st);
}

void dt_dimradtext(const ELEM_REF& dim, double* point, double* centre, int32_t& status) {
  status = 0;
  const double tol = drwunits.upi * 0.0001;
  ELEM_REF p[DIMP_COUNT] = {};
  int32_t st = 0;
  el_dimparts(dim, p, st);
  // LEADER1 stands in for a missing dimension line. Type 2 is handled as a line and type 3 as a
  // circle; for other types v stays zero and the text check is skipped.
  const ELEM_REF first = present(p[DIMP_LINE]) ? p[DIMP_LINE] : p[DIMP_LEADER1];
  const int32_t ftype = present(first) ? el_gettype(first) : 0;
  double v[5] = {};
  if (ftype == 2 || ftype == 3) el_getpts(first, 5, 0, v);
  const LINE2N line{v[0], v[1], v[2], v[3], v[4]};
  const CIRCLE2 circle{v[0], v[1], v[2]};
  if (present(p[DIMP_TEXT]) && (ftype == 2 || ftype == 3)) {
    double t[TXT_QPOINTS] = {};
    int32_t type = 0, bytes = 0;
    txt_settext(1, p[DIMP_TEXT], type, t, nullptr, bytes, nullptr, st);
    double f[2] = {t[0], t[1]};
    // f becomes the point of the piece that belongs to the text, so the distance from t to f tells
    // whether the text lies on it. The limit follows drwunits.upi: 25.4 gives 0.00254.
    if (st == 0) {
      if (ftype == 2) {
        vec_ptonln2(t, line, f);
      } else {
        double q[2] = {t[0], t[1]};
        vec_cirpt2(q, circle, t, f, st);
      }
    }
    if (st == 0 && vec_dist2(t, f) > tol && present(p[DIMP_LEADER2])) {
      // The text is off the piece: it goes beside the shoulder.
      double s[5];
      el_getpts(p[DIMP_LEADER2], 5, 0, s);
      double q[2];
      // Only the text moves, to the foot of point on LEADER2, and dim_update brings the rest into
      // line. The caller gets the text's former position in centre, while point stays as it was.
      vec_ptonln2(point, LINE2N{s[0], s[1], s[2], s[3], s[4]}, q);
      const int32_t types[2] = {el_gettype(p[DIMP_TEXT]), el_getsubtype(p[DIMP_TEXT])};
      txt_modtxent(1, p[DIMP_TEXT], types, q, nullptr, 0, nullptr, st);
      dim_update(0, dim, st);
      centre[0] = t[0], centre[1] = t[1];
      return;
    }
  }
  int32_t type = 0, kind = 0;
  el_gettypes(dim, type, kind);
  // Datums of types 3015 and 3020, and dimensions with neither part, go to the builder with the
  // point as given.
  if (present(first) && !((type == 3015 || type == 3020) && datum_kind(kind))) {
    double r[2] = {point[0], point[1]};
    if (ftype == 2) {
      vec_ptonln2(point, line, r);
    } else if (ftype == 3) {
      double q[2] = {point[0], point[1]};
      vec_cirpt2(q, circle, point, r, st);
      // For a circle only status 1 counts as failure; for the other element types below, any
      // non-zero status does. Both return before point is changed or the builder is called.
      if (st == 1) {
        status = 9;
        return;
      }
    } else {
      double tan[2] = {};
      int32_t seg = 0;
      double par = 0.0;
      ed_ptonelem0(point, first, point, r, tan, seg, par, st);
      if (st != 0) {
        status = 9;
        return;
      }
    }
    point[0] = r[0], point[1] = r[1];
  }
  double out[2] = {centre[0], centre[1]};
  // What the builder leaves in out goes back through centre. Its status is not passed on, so 9
  // above is the only failure a caller sees.
  dim_build(1, dim, point, out, st);
  centre[0] = out[0], centre[1] = out[1];
  status = 0;
}
