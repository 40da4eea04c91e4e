/*
 * Rebuilds a dimension around a new text point while keeping its element. dim_build checks the
 * arguments, Saved selects the dimension's model and later restores the earlier state, and
 * Build::run takes the steps in a fixed order. The old parts, attributes and description are read
 * first, the description is adjusted to the new point, and a second element is built from it that
 * shares the old value text. That element gets its attributes and extra pieces, the text is moved,
 * and its components are merged into the old element. The steps pass their data on through Build's
 * fields: op_ holds the old pieces, np_ the new ones and desc_ the description.
 */
#include "annotation/dimbuild.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimplace.h"
#include "annotation/dimregen.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "display/dpelem.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "modelfile/copy/mfxform.h"
#include "tasks/edptonel.h"
#include "tavrin.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 0.0001745329;  // the angle below which two directions agree

// Offset 0 marks an empty slot and is tested first, so el_reflive is asked only about a real
// reference.
bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

// The five values are the unit normal (a, b), the distance c with a*x + b*y = c, and the
// parameters t1 and t2 of the two ends.
LINE2N line_of(const ELEM_REF& e) {
  double v[5] = {};
  el_getpts(e, 5, 0, v);
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}

// The position of p along the direction (n[1], -n[0]). With the normal (0, 1) the point (5, 2)
// gives 5.
double param(const double* n, const double* p) {
  return n[1] * p[0] - n[0] * p[1];
}
double param(const LINE2N& l, const double* p) {
  return l.b * p[0] - l.a * p[1];
}

// The inverse of param as long as (a, b) has unit length: a = 0, b = 1, c = 2 and t = 5 give (5,
// 2).
void point_at(const LINE2N& l, double t, double* p) {
  p[0] = l.c * l.a + t * l.b;
  p[1] = l.c * l.b - t * l.a;
}

void foot(const double* p, const LINE2N& l, double* r) {
  vec_ptonln2(p, l, r);
}

// The line from p to q; when they coincide, the line through p with normal n and both
// parameters p's.
LINE2N from_to(const double* p, const double* q, const double* n) {
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  if (st != 0) {
    l = LINE2N{n[0], n[1], n[0] * p[0] + n[1] * p[1], 0.0, 0.0};
    l.t1 = l.t2 = param(l, p);
  }
  return l;
}

void redraw_el(bool on, int32_t action, const ELEM_REF& e) {
  if (!on || !present(e)) return;
  int32_t r = 0;
  dp_elem(5, action, e, r);
}

// The attributes a piece is given: display state, font, width, colour, terminator codes.
struct Attrs {
  int32_t disp = 1, font = 1, width = 0, colour = 0, code1 = 0, code2 = 0;
};

// The header is read whole and written back, so words other than 2 to 7 keep their values. The
// codes are passed apart from the other attributes because a leader often gets 0 where the line
// gets a code.
void apply(const ELEM_REF& e, const Attrs& a, int32_t c1, int32_t c2) {
  if (!present(e)) return;
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(e, info, count);
  info.w[2] = a.disp, info.w[3] = a.font, info.w[4] = a.width, info.w[5] = a.colour;
  info.w[6] = c1, info.w[7] = c2;
  el_puthdr(e, info);
}

// A new line or arc of the rebuild with the attributes and codes, appended to the new
// dimension's member list. Status 0 or the failing step's (nothing of it left).
void make_piece(int32_t type, int32_t sub, const double* v, const Attrs& a, int32_t c1, int32_t c2,
                const ELEM_REF& into, ELEM_REF& piece, int32_t& status) {
  const int32_t d[8] = {type, sub, a.disp, a.font, a.width, a.colour, c1, c2};
  int32_t id = 0;
  piece = ELEM_REF{0, 0};
  el_newrec(d, 5, v, id, piece, status);
  if (status != 0) {
    piece = ELEM_REF{0, 0};
    return;
  }
  el_insrels(into, 1, 10000, &piece, status);
  if (status != 0) {
    // The delete has its own status, so the caller still sees why the insertion failed.
    int32_t st = 0;
    el_delete(piece, st);
    piece = ELEM_REF{0, 0};
  }
}

bool radial(int32_t kind) {
  return kind == DIMK_RADIUS || kind == DIMK_DIAMETER;
}
bool datum(int32_t kind) {
  return kind >= 4 && kind <= 6;
}

// Folds theta into the turn of the arc a1..a2 as the inside test does.
double fold(double theta, double a1, double a2) {
  if (a2 - theta >= 2.0 * kPi) theta += 2.0 * kPi;
  if (theta - a1 >= 2.0 * kPi) theta -= 2.0 * kPi;
  return theta;
}

// The current model, attribute switch and view, restored on every return.
class Saved {
 public:
  // The model in use is noted before md_select replaces it, and the view is read after that, so it
  // belongs to the dimension's model.
  explicit Saved(const ELEM_REF& dim) {
    model_ = md_curhdl();
    md_select(dim.hdl);
    active_ = at_isactive();
    at_setactive(0);
    int32_t ref[2] = {0, 0};
    getvdt(&kind_, ref);
    view_ = ELEM_REF{ref[0], ref[1]};
  }
  ~Saved() {
    // The reverse of the constructor: the view is put back while the dimension's model is still
    // selected, and the earlier model comes last.
    if (view_.off != 0) make_current(view_);
    at_setactive(active_);
    md_select(model_);
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  int32_t view_kind() const { return kind_; }

  // Goes by the view's four-character name; when the lookup or mf_curview fails, md_setview takes
  // the reference itself. The lookup gets a copy, so `view` is unchanged for that fallback.
  static void make_current(const ELEM_REF& view) {
    char name[5] = {' ', ' ', ' ', ' ', '\0'};
    ELEM_REF v = view;
    int32_t st = 0;
    el_byname4(2, name, v, st);
    if (st == 0) mf_curview(name, st);
    if (st != 0) md_setview(view);
  }

 private:
  int32_t model_ = 0;
  int32_t active_ = 0;
  int32_t kind_ = 0;
  ELEM_REF view_{0, 0};
};

// The whole of one rebuild; run() returns the status.
class Build {
 public:
  Build(const int32_t& mode, const ELEM_REF& dim, double* P, double* oldpoint)
      : mode_(mode), dim_(dim), P_(P), old_(oldpoint) {}
  int32_t run();

 private:
  int32_t setup();
  void old_attributes();
  int32_t inside_outside();
  void adjust();
  int32_t build_and_link();
  int32_t new_attributes();
  int32_t outside_pieces();
  int32_t move_text();
  int32_t update_and_merge();
  void discard();
  void restore_spline();
  void text_to_old();

  const int32_t mode_;
  const ELEM_REF dim_;
  // P_ and old_ are the caller's arrays: adjust may shift the text point in place and writes the
  // previous point to old_.
  double* P_;
  double* old_;
  bool redraw_ = false;
  int32_t buildmode_ = 2;
  // When set, kinds 7, 8 and 11 skip their inside test and count as inside.
  bool mark11_ = false;
  double n_[2] = {0.0, 1.0};  // the view's horizontal: its unit normal
  // Set back to 0 once outside_pieces has placed the text, so that update_and_merge does not place
  // it a second time.
  double txangle_ = 0.0;
  int32_t type_ = 0, kind_ = 0;
  ELEM_REF op_[DIMP_COUNT] = {};
  ELEM_REF np_[DIMP_COUNT] = {};
  ELEM_REF text_{0, 0};
  Attrs attrs_;
  int32_t top_ = 0;
  bool armed_ = false;
  bool spline_saved_ = false;
  double spline_[2] = {0.0, 0.0};
  double desc_[DIM_DESCLEN] = {};
  // desc_[3] and desc_[4] as they were before adjust replaced them.
  double asave_[2] = {0.0, 0.0};
  bool has_term_ = false;
  bool outside_ = false;
  double offset13_[2] = {0.0, 0.0};
  double vertex_[2] = {0.0, 0.0};
  bool subtracted_ = false;
  // Valid only when subtracted_ is set; run puts it back on a failure.
  int32_t size_before_ = 0;
  ELEM_REF new_{0, 0};
  // False from the moment move_text takes the text out of the old dimension until text_to_old or
  // the merge returns it.
  bool text_in_old_ = true;
};

int32_t Build::setup() {
  // The sign of the mode decides on redrawing and on the build mode; its size matters only in
  // adjust, where -2 counts like 2.
  redraw_ = mode_ >= 0;
  buildmode_ = mode_ >= 0 ? 2 : 3;
  int32_t m = 0;
  mf_kindbit(11, m);
  mark11_ = m != 0;
  double a = 0.0;
  int32_t st = 0;
  md_rotangle(ELEM_REF{dim_.hdl, 0}, a, st);
  int32_t vk = 0, ref[2] = {0, 0};
  getvdt(&vk, ref);
  // Without a usable rotation, or in a view of kind 1, the horizontal is that of the model.
  if (st != 0 || vk == 1) a = 0.0;
  // The normal belongs to the direction (cos a, sin a): an angle of 0 gives (0, 1), so param then
  // measures along x.
  n_[0] = -std::sin(a), n_[1] = std::cos(a);
  // The angle and the view kind above are read before this switch to the view the dimension is
  // linked to; Saved's destructor undoes the switch.
  Saved::make_current(ELEM_REF{dim_.hdl, el_getlink(dim_)});
  float ta = 0.0f;
  int32_t w = 0, form = 0, nread = 0;
  el_propget(dim_, DIMSR_TXANGLE, 0, 1, 0, form, &w, nread, st);
  // The property word holds the bits of a float, so they are copied, not converted. Without the
  // property the angle stays 0.
  if (st == 0 && nread == 1) std::memcpy(&ta, &w, sizeof ta);
  txangle_ = ta;
  el_dimparts(dim_, op_, st);
  el_gettypes(dim_, type_, kind_);
  text_ = op_[DIMP_TEXT];
  return 0;
}

void Build::old_attributes() {
  // The first live piece of line, first leader and second leader is the model for the new
  // attributes. The last is taken untested, hence the check that follows.
  const ELEM_REF src = present(op_[DIMP_LINE])      ? op_[DIMP_LINE]
                       : present(op_[DIMP_LEADER1]) ? op_[DIMP_LEADER1]
                                                    : op_[DIMP_LEADER2];
  if (present(src)) {
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(src, info, count);
    attrs_.disp = info.w[2], attrs_.font = info.w[3], attrs_.width = info.w[4];
    attrs_.colour = info.w[5], attrs_.code1 = info.w[6], attrs_.code2 = info.w[7];
    top_ = el_gettop(src);
  }
  const bool end2 = type_ == 3016 || type_ == 3022 ||
                    (type_ == 3021 && (kind_ == 8 || kind_ == 11 || kind_ == 12));
  // For these types the second code is taken from the second piece of the line when there is one.
  if (present(op_[DIMP_END1]) && end2) attrs_.code2 = el_getbyte3(op_[DIMP_END1]);
  if (radial(kind_) && (type_ == 3016 || type_ == 3021)) {
    if (present(op_[DIMP_LINE])) {
      // Must be read before the subtraction, which removes the difference: codes 43 and 12 become
      // 3 and 12, and armed_ is false because of the 43.
      armed_ = attrs_.code1 <= 39 && attrs_.code2 <= 39;
      if (attrs_.code1 > 39) attrs_.code1 -= 40;
      if (attrs_.code2 > 39) attrs_.code2 -= 40;
    } else {
      attrs_.code2 = attrs_.code1;
    }
  }
  if (kind_ == DIMK_SPLINE && (type_ == 3016 || type_ == 3021 || type_ == 3022) &&
      present(op_[DIMP_LINE])) {
    // Kept because the old curve may have to be put back by restore_spline when the build or the
    // update fails.
    el_getpts(op_[DIMP_LINE], 2, 2, spline_);
    spline_saved_ = true;
  }
  int32_t t = 0, k = 0;
  mf_upg_dim(dim_, t, k, desc_);
  if (kind_ == DIMK_SPLINE) {
    // The description names the composite curve that owns the dimension curve; the build
    // makes its parallel of a conic piece: the measured piece, else the old dimension curve.
    ELEM_REF named{0, 0};
    // This slot of the description holds the bits of an ELEM_REF, not a number, so it is read and
    // written with memcpy.
    std::memcpy(&named, &desc_[7], sizeof named);
    if (!present(named) || el_gettype(named) != 12) {
      ELEM_REF m{dim_.hdl, 0};
      int32_t st = 0;
      el_getviewsub(DIMSR_VSET, DIMSR_VS_MEASURED, dim_, 1, 0, &m, st);
      if (st != 0 || !present(m) || el_gettype(m) != 12) m = op_[DIMP_LINE];
      // If neither candidate is of type 12, the description keeps the reference it had.
      if (present(m) && el_gettype(m) == 12) std::memcpy(&desc_[7], &m, sizeof m);
    }
  }
  int32_t w[3] = {}, form = 0, nread = 0, st = 0;
  // Read after the codes of the old pieces, so that the override wins. Word 0 picks the end, word
  // 1 is the code, and a 1 in word 2 also calls dim_witedit: {2, 7, 1} sets code2 to 7 and edits
  // side 2.
  el_propget(dim_, DIMSR_TERM, 0, 3, 0, form, w, nread, st);
  if (st == 0 && nread == 3) {
    has_term_ = true;
    if (w[0] == 1)
      attrs_.code1 = w[1];
    else
      attrs_.code2 = w[1];
    if (w[2] == 1) {
      const double v[2] = {0.0, 0.0};
      dim_witedit(5, dim_, ELEM_REF{dim_.hdl, w[0]}, v, st);
    }
  }
}

// Sets outside_ for type 3016 by comparing the text point with the span between the witness lines
// or line ends. Types other than that stay inside. Status 9 means that a linear kind lacks a
// witness line or has one that the parallel through the text point does not cross.
int32_t Build::inside_outside() {
  outside_ = false;
  if (type_ != 3016) return 0;
  const double* P = P_;
  const ELEM_REF& line = op_[DIMP_LINE];
  if (kind_ == 13 && present(text_) && present(op_[DIMP_LEADER2])) {
    double s[3] = {}, e[3] = {}, ts[3] = {}, te[3] = {};
    int32_t gs = 0;
    el_geom(op_[DIMP_LEADER2], s, e, ts, te, gs);
    // The offset of the description's point from the leader's start; adjust takes it off the new
    // text point to find where the leader should start.
    offset13_[0] = desc_[0] - s[0], offset13_[1] = desc_[1] - s[1];
  }
  if ((kind_ >= 1 && kind_ <= 3) || (kind_ == 7 && !mark11_)) {
    if (!present(line)) return 0;
    const LINE2N L = line_of(line);
    const double ln[2] = {L.a, L.b};
    double ang = 0.0;
    vec_angle2(n_, ln, ang);
    if (ang <= kTurn) return 0;  // a horizontal dimension line: always inside
    if (kind_ == 7) {
      double f[2];
      foot(P, L, f);
      const double t = param(L, f);
      // The line may be split around the text, and then its far end is that of the second piece.
      // With ends at 0 and 10, a foot at 12 is outside.
      const double t2 = present(op_[DIMP_END1]) ? line_of(op_[DIMP_END1]).t2 : L.t2;
      outside_ = t < L.t1 || t > t2;
      return 0;
    }
    if (!present(op_[DIMP_WIT1]) || !present(op_[DIMP_WIT2])) return 9;
    // The parallel to the dimension line through the text point is cut with both witness lines,
    // which gives the span at the height of the text. Cuts at 2 and 8 put 9 outside, while 8
    // itself is still inside.
    const LINE2N through{L.a, L.b, L.a * P[0] + L.b * P[1], 0.0, 0.0};
    double x1[2], x2[2];
    int32_t s1 = 0, s2 = 0;
    vec_xline2(through, line_of(op_[DIMP_WIT1]), x1, s1);
    vec_xline2(through, line_of(op_[DIMP_WIT2]), x2, s2);
    if (s1 != 0 || s2 != 0) return 9;
    double e1 = param(ln, x1), e2 = param(ln, x2);
    // The witness lines may come in either order along the line.
    if (e1 > e2) std::swap(e1, e2);
    const double tp = param(ln, P);
    outside_ = tp < e1 || tp > e2;
    return 0;
  }
  if (kind_ == 8 && !mark11_) {
    const double C = desc_[7];
    double D = desc_[8];
    // Makes the span run upwards across the zero angle: 6.0 to 0.5 becomes 6.0 to 6.783. A text at
    // 0.2 is folded to 6.483 and so counts as inside.
    if (D < C) D += 2.0 * kPi;
    // Starts as a failure, so missing witness lines lead to the same fallback vertex as parallel
    // ones: the midpoint of the two points in desc_[3] to desc_[6]. outside_pieces uses this
    // vertex again for kind 8.
    int32_t st = 1;
    if (present(op_[DIMP_WIT1]) && present(op_[DIMP_WIT2]))
      vec_xline2(line_of(op_[DIMP_WIT1]), line_of(op_[DIMP_WIT2]), vertex_, st);
    if (st != 0) {
      vertex_[0] = 0.5 * (desc_[3] + desc_[5]);
      vertex_[1] = 0.5 * (desc_[4] + desc_[6]);
    }
    const double th = fold(std::atan2(P[1] - vertex_[1], P[0] - vertex_[0]), C, D);
    outside_ = th > D || th < C;
    return 0;
  }
  if (kind_ == 11 && !mark11_) {
    const double A[2] = {desc_[3], desc_[4]}, B[2] = {desc_[5], desc_[6]};
    LINE2N ab{};
    int32_t st = 0;
    vec_line2n(A, B, ab, st);
    // Unlike the linear kinds, this one takes missing or parallel lines as outside and does not
    // report an error.
    if (st != 0 || !present(op_[DIMP_WIT1]) || !present(op_[DIMP_WIT2])) {
      outside_ = true;
      return 0;
    }
    const LINE2N through{ab.a, ab.b, ab.a * P[0] + ab.b * P[1], 0.0, 0.0};
    const LINE2N w1 = line_of(op_[DIMP_WIT1]), w2 = line_of(op_[DIMP_WIT2]);
    double x1[2], x2[2];
    int32_t s1 = 0, s2 = 0;
    vec_xline2(through, w1, x1, s1);
    vec_xline2(through, w2, x2, s2);
    if (s1 != 0 || s2 != 0) {
      outside_ = true;
      return 0;
    }
    const double abn[2] = {ab.a, ab.b};
    double e1 = param(abn, x1), e2 = param(abn, x2);
    if (e1 > e2) std::swap(e1, e2);
    const double centre[2] = {desc_[7], desc_[8]};
    double F[2], W1[2];
    // L is drawn from the centre's foot F towards the start of the second witness line, so a
    // parameter below F's means that the text lies on the far side of the centre.
    foot(centre, w2, F);
    point_at(w2, w2.t1, W1);
    LINE2N L = w2;
    LINE2N fl{};
    int32_t fs = 0;
    vec_line2n(F, W1, fl, fs);
    if (fs == 0) L = fl;
    double pf[2];
    foot(P, L, pf);
    const double tp = param(abn, P);
    outside_ = param(L, pf) < param(L, F) || tp < e1 || tp > e2;
    if (present(line) && el_gettype(line) == 3) {
      double a[5];
      el_getpts(line, 5, 0, a);
      double a1 = a[3], a2 = a[4];
      if (present(op_[DIMP_END1])) {
        double b[5];
        el_getpts(op_[DIMP_END1], 5, 0, b);
        a2 = b[4];
      }
      if (a2 < a1) a2 += 2.0 * kPi;
      // The strip between the witness lines describes an arc of up to half a turn. For a longer
      // one the answer is reversed: a sweep of 270 degrees flips it, one of 180 does not.
      if (a2 - a1 > kPi + DIMSET::lentol()) outside_ = !outside_;
    }
  }
  return 0;
}

// Turns the old description into that of the new dimension. The order counts: desc_[3] and
// desc_[4] are saved before they are replaced, and old_ is filled before desc_[0] and desc_[1]
// take the new point.
void Build::adjust() {
  double* P = P_;
  const bool flat = type_ == 3015 || type_ == 3020;
  if (datum(kind_) && flat) {
    if (present(op_[DIMP_WIT1])) {
      double f[2];
      foot(P, line_of(op_[DIMP_WIT1]), f);
      // The projection is written to the caller's point, so later steps and the caller see the
      // text on the witness line.
      P[0] = f[0], P[1] = f[1];
    }
    if (present(op_[DIMP_LINE])) {
      const LINE2N l = line_of(op_[DIMP_LINE]);
      // Puts the line's end in desc_[0] and desc_[1], which makes it the old point reported below.
      point_at(l, l.t2, desc_);
    }
  }
  const bool radial_line = radial(kind_) && (flat || type_ == 3022);
  asave_[0] = desc_[3], asave_[1] = desc_[4];
  if (radial_line && std::abs(mode_) == 2) desc_[3] = P[0], desc_[4] = P[1];
  if (kind_ == DIMK_CHAMFER) {
    double q[2] = {P[0], P[1]};
    if (type_ == 3016) q[0] -= offset13_[0], q[1] -= offset13_[1];
    const double A[2] = {desc_[3], desc_[4]}, B[2] = {desc_[5], desc_[6]};
    // The line through A in the direction B. With A = (1, 2) and B = (1, 0), the point (4, 7)
    // moves A to (4, 2).
    const LINE2N along{-B[1], B[0], -B[1] * A[0] + B[0] * A[1], 0.0, 0.0};
    double f[2];
    foot(q, along, f);
    desc_[3] = f[0], desc_[4] = f[1];
  }
  old_[0] = desc_[0], old_[1] = desc_[1];
  // With the text inside, the description takes the text point. Outside, it takes that point's
  // projection on the old line or arc, which keeps the line where it was; outside_pieces then
  // bridges the gap to the text.
  if (!outside_) {
    desc_[0] = P[0], desc_[1] = P[1];
  } else if (!datum(kind_) && kind_ != DIMK_SPLINE && present(op_[DIMP_LINE])) {
    if (kind_ == 8 || kind_ == 11) {
      double a[5];
      el_getpts(op_[DIMP_LINE], 5, 0, a);
      const CIRCLE2 c{a[0], a[1], a[2]};
      double p[2] = {P[0], P[1]}, r[2] = {P[0], P[1]};
      int32_t st = 0;
      vec_cirpt2(p, c, P, r, st);
      desc_[0] = r[0], desc_[1] = r[1];
    } else {
      double f[2];
      foot(P, line_of(op_[DIMP_LINE]), f);
      desc_[0] = f[0], desc_[1] = f[1];
    }
  }
  // A text point this close to desc_[5] and desc_[6] would make the two points of the description
  // coincide, so the saved one comes back.
  if (radial_line && std::fabs(P[0] - desc_[5]) < 0.0001 && std::fabs(P[1] - desc_[6]) < 0.0001)
    desc_[3] = asave_[0], desc_[4] = asave_[1];
  int32_t m1 = 0;
  mf_kindbit(1, m1);
  if (m1 != 0) {
    int32_t st = 0;
    // Read before the subtraction, so that a failed rebuild can restore the exact count.
    size_before_ = md_getsize(dim_.hdl);
    md_subsize(dim_, st);
    subtracted_ = st == 0;
  }
}

// Makes the new element and links the old value text into it. Until move_text runs, the text is a
// member of both elements. If the link fails, new_ stays set so that discard can remove the
// element.
int32_t Build::build_and_link() {
  int32_t st = 0;
  dim_loaddesc(buildmode_, type_, kind_, desc_, new_, st);
  if (st != 0) {
    new_ = ELEM_REF{0, 0};
    return st;
  }
  if (present(text_)) {
    el_insrels(new_, 1, 0, &text_, st);
    if (st != 0) return st;
  }
  el_dimparts(new_, np_, st);
  return 0;
}

int32_t Build::new_attributes() {
  const bool leaderradial = radial(kind_) && (type_ == 3016 || type_ == 3021);
  int32_t st = 0;
  if (!present(np_[DIMP_LINE]) && leaderradial) {
    const ELEM_REF src = present(np_[DIMP_LEADER1]) ? np_[DIMP_LEADER1] : np_[DIMP_LEADER2];
    if (present(src) && el_gettype(src) == 2) {
      const LINE2N s = line_of(src);
      const double B[2] = {desc_[5], desc_[6]}, C = desc_[7];
      const double pB = param(s, B);
      // The leader starts beyond the point B of the description, seen along its own direction.
      if (s.t1 > pB) {
        if (!armed_) {
          // The change is made in attrs_ itself, so the leaders further down get the lowered codes
          // too: 3 becomes 1 and 26 becomes 24.
          for (int32_t* c : {&attrs_.code1, &attrs_.code2}) {
            const int32_t v = *c;
            if (v == 3 || v == 4 || v == 7 || v == 8 || v == 19 || v == 20 || v == 25 || v == 26)
              *c = v - 2;
          }
        } else {
          // With B at 10 and C = 5, a radius gets a line from 10 to 15 and a diameter one from 5
          // to 15. The radius has no code at its B end.
          const double v[5] = {s.a, s.b, s.c, kind_ == DIMK_RADIUS ? pB : pB - C, pB + C};
          ELEM_REF line{0, 0};
          make_piece(el_gettype(src), 1, v, attrs_, kind_ == DIMK_RADIUS ? 0 : attrs_.code1,
                     attrs_.code2, new_, line, st);
          if (st != 0) return st;
          // Entered by hand because the parts were listed before this piece existed; the leaders
          // below then see that there is a line and get no codes.
          np_[DIMP_LINE] = line;
        }
      }
    }
  } else if (present(np_[DIMP_LINE])) {
    apply(np_[DIMP_LINE], attrs_, attrs_.code1, attrs_.code2);
  }
  const bool has_line = present(np_[DIMP_LINE]);
  if (present(np_[DIMP_LEADER1])) {
    int32_t c1 = attrs_.code1, c2 = attrs_.code2;
    // A radial leader carries a code only when there is no line, and then the second code goes to
    // its first end.
    if (leaderradial) {
      if (!has_line)
        c1 = attrs_.code2, c2 = 0;
      else
        c1 = 0, c2 = 0;
    }
    apply(np_[DIMP_LEADER1], attrs_, c1, c2);
  }
  if (present(np_[DIMP_LEADER2])) {
    int32_t c1 = attrs_.code1, c2 = attrs_.code2;
    // The second leader has codes only when it stands alone, with neither a first leader nor a
    // line.
    if (!present(np_[DIMP_LEADER1]) && !has_line) {
      if (leaderradial) c1 = attrs_.code2, c2 = 0;
    } else {
      c1 = 0, c2 = 0;
    }
    apply(np_[DIMP_LEADER2], attrs_, c1, c2);
  }
  return 0;
}

// For text outside the span, adds a leader that runs along the view's horizontal from the line to
// the text, and an extension of the line to where that leader meets it. Both have the line's look
// but no terminator codes.
int32_t Build::outside_pieces() {
  if (type_ != 3016 || !outside_ || datum(kind_) || kind_ == DIMK_SPLINE) return 0;
  if (kind_ != 1 && kind_ != 2 && kind_ != 3 && kind_ != 7 && kind_ != 8 && kind_ != 11) return 0;
  const ELEM_REF line = np_[DIMP_LINE];
  if (!present(line)) return 9;
  const double* P = P_;
  const double tp = param(n_, P);
  // The leader starts with both ends at the text point; its real ends are written once the
  // crossing is known.
  const double lv[5] = {n_[0], n_[1], n_[0] * P[0] + n_[1] * P[1], tp, tp};
  const Attrs none{attrs_.disp, attrs_.font, attrs_.width, attrs_.colour, 0, 0};
  int32_t st = 0;
  if (kind_ == 8 || kind_ == 11) {
    ELEM_REF leader{0, 0};
    make_piece(2, 5, lv, none, 0, 0, new_, leader, st);
    if (st != 0) return st;
    double a[5];
    el_getpts(line, 5, 0, a);
    const CIRCLE2 circle{a[0], a[1], a[2]};
    const LINE2N hl{lv[0], lv[1], lv[2], lv[3], lv[4]};
    double X[2];
    vec_xlincir2(hl, circle, P, X, st);
    if (st != 0) return 9;
    const LINE2N l = from_to(X, P, n_);
    const double nv[5] = {l.a, l.b, l.c, l.t1, l.t2};
    el_putpts(leader, 5, 0, nv);
    const double centre[2] = {kind_ == 11 ? desc_[7] : vertex_[0],
                              kind_ == 11 ? desc_[8] : vertex_[1]};
    double a1 = a[3], a2 = a[4];
    if (present(np_[DIMP_END1]) && el_gettype(np_[DIMP_END1]) == 3) {
      double b[5];
      el_getpts(np_[DIMP_END1], 5, 0, b);
      a2 = b[4];
    }
    if (a2 < a1) a2 += 2.0 * kPi;
    const double th = fold(std::atan2(X[1] - centre[1], X[0] - centre[0]), a1, a2);
    // A crossing within the arc leaves nothing to extend, and the rebuild fails with 9.
    if (a1 < th && th < a2) return 9;
    const double m = 0.5 * (a1 + a2);
    double s = 0.0, e = 0.0;
    // The extension leaves from the end that is nearer around the circle. For an arc from 0 to 1,
    // a crossing at 2 gives 1 to 2, while one at 5 is more than half a turn from the middle and
    // gives -1.283 to 0.
    if (th >= a1) {
      if (th - m < kPi)
        s = a2, e = th;
      else
        s = th - 2.0 * kPi, e = a1;
    } else {
      if (m - th < kPi)
        s = th, e = a1;
      else
        s = a2, e = th + 2.0 * kPi;
    }
    const double av[5] = {a[0], a[1], a[2], s, e};
    ELEM_REF ext{0, 0};
    make_piece(el_gettype(line), 5, av, none, 0, 0, new_, ext, st);
    if (st != 0) return st;
    // A separate status: the outcome of this call does not decide that of the rebuild.
    int32_t ns = 0;
    mf_upg_arc(ext, ns);
    return 0;
  }
  // Slanted text is placed before the pieces are computed. The parts are then listed again, and
  // the line is taken afresh from np_.
  if (txangle_ != 0.0) {
    double oldangle = 0.0;
    dim_placetext(0, 0, new_, txangle_, oldangle, P, st);
    if (st != 0) return st;
    txangle_ = 0.0;
    el_dimparts(new_, np_, st);
  }
  const ELEM_REF dl = np_[DIMP_LINE];
  if (!present(dl)) return 9;
  ELEM_REF leader{0, 0};
  make_piece(el_gettype(dl), 5, lv, none, 0, 0, new_, leader, st);
  if (st != 0) return st;
  const LINE2N L = line_of(dl);
  const LINE2N hl{lv[0], lv[1], lv[2], lv[3], lv[4]};
  double X[2];
  vec_xline2(hl, L, X, st);
  if (st != 0) return 9;
  const double tx = param(L, X);
  if (L.t1 < tx && tx < L.t2) return 9;
  const LINE2N l = from_to(X, P, n_);
  const double nv[5] = {l.a, l.b, l.c, l.t1, l.t2};
  el_putpts(leader, 5, 0, nv);
  double S[2], E[2];
  point_at(L, L.t1, S);
  point_at(L, L.t2, E);
  int32_t which = 1;
  vec_nearer2(S, E, X, which);
  LINE2N ex{};
  if (which == 1) {
    // An extension at the start runs against the line, so its normal is reversed as well.
    const double rn[2] = {-L.a, -L.b};
    ex = from_to(S, X, rn);
    if (ex.t1 == ex.t2 && std::hypot(S[0] - X[0], S[1] - X[1]) <= 0.0001) {
      // Negating all three values gives the same line in the opposite direction: (0, 1, 2) and (0,
      // -1, -2) are both y = 2. Both ends are then set to the parameter of S.
      ex = LINE2N{-L.a, -L.b, -L.c, 0.0, 0.0};
      ex.t1 = ex.t2 = param(ex, S);
    }
  } else {
    const double dn[2] = {L.a, L.b};
    ex = from_to(E, X, dn);
  }
  const double ev[5] = {ex.a, ex.b, ex.c, ex.t1, ex.t2};
  ELEM_REF ext{0, 0};
  make_piece(el_gettype(dl), 12, ev, none, 0, 0, new_, ext, st);
  return st;
}

int32_t Build::move_text() {
  if (!present(text_)) return 0;
  redraw_el(redraw_, 1, text_);
  int32_t st = 0;
  el_delmember(dim_, text_, st);
  // Cleared before the steps that can fail below, so that text_to_old knows it must link the text
  // again.
  text_in_old_ = false;
  int32_t types[2] = {0, 0};
  double pts[TXT_QPOINTS] = {};
  // The points are read first and only the leading pair is changed, so the rest go back as they
  // were.
  txt_queryw(1, text_, types, pts, nullptr, {}, st);
  if (st == 0) {
    pts[0] = P_[0], pts[1] = P_[1];
    txt_modtxent(1, text_, types, pts, nullptr, 0, nullptr, st);
  }
  if (st != 0) return st;
  // Reads the attributes, lets `edit` change some and writes them all back. If the query fails,
  // the text keeps what it had.
  auto set_attrs = [&](auto edit) {
    TXT_ATTRW a{};
    int32_t t2[2] = {0, 0}, s = 0;
    txt_queryw(2, text_, t2, nullptr, a.data(), {}, s);
    if (s != 0) return;
    edit(a);
    txt_modtxent(2, text_, t2, nullptr, a.data(), 0, nullptr, s);
  };
  if (type_ == 3021 && (kind_ == 8 || kind_ == 11 || kind_ == 12))
    set_attrs([](TXT_ATTRW& a) { a[5] = 0, a[6] = 0, a[11] = 2; });
  if (type_ == 3015 || type_ == 3020) {
    const ELEM_REF dl = np_[DIMP_LINE];
    // The direction handed to dim_txtangle is normal to the dimension line at the text: the ray
    // from an arc's centre, a curve's tangent (x, y) turned to (y, -x), or the normal of a
    // straight line. A text exactly on the centre has no such direction and is not turned.
    bool turn = false;
    double dx = 0.0, dy = 0.0;
    if (datum(kind_)) {
      mf_openel8(new_);
    } else if ((kind_ == 8 || kind_ == 11) && present(dl)) {
      double a[5];
      el_getpts(dl, 5, 0, a);
      const double len = std::hypot(P_[0] - a[0], P_[1] - a[1]);
      if (len > 0.0) dx = (P_[0] - a[0]) / len, dy = (P_[1] - a[1]) / len, turn = true;
    } else if (kind_ == DIMK_SPLINE && present(dl)) {
      double q[2] = {P_[0], P_[1]}, pt[2] = {}, tg[2] = {}, prm = 0.0;
      int32_t seg = 0, s = 0;
      ed_ptonelem0(P_, dl, q, pt, tg, seg, prm, s);
      if (s == 0) dx = tg[1], dy = -tg[0], turn = true;
    } else if (radial(kind_) && present(dl)) {
      const LINE2N l = line_of(dl);
      dx = l.a, dy = l.b, turn = true;
    }
    if (turn) {
      int32_t angle = 0;
      dim_txtangle(type_, kind_, dx, dy, angle);
      // A full turn of 3600 is stored as 0.
      set_attrs([&](TXT_ATTRW& a) { a[5] = angle == 3600 ? 0 : angle; });
    }
  }
  redraw_el(redraw_, 1, dim_);
  return 0;
}

int32_t Build::update_and_merge() {
  int32_t st = 0;
  const bool flat = type_ == 3015 || type_ == 3020;
  if (txangle_ == 0.0) {
    if (!(datum(kind_) && flat)) {
      dim_update(0, new_, st);
      // Undone here because run's handler for this step does not restore the curve. The text also
      // gets its old point back, which linking it to the old dimension alone would not do.
      if (st == 9 && kind_ == DIMK_SPLINE && (type_ == 3016 || type_ == 3021 || type_ == 3022)) {
        restore_spline();
        text_to_old();
        if (present(text_)) {
          int32_t types[2] = {0, 0}, s = 0;
          double pts[TXT_QPOINTS] = {};
          txt_queryw(1, text_, types, pts, nullptr, {}, s);
          if (s == 0) {
            pts[0] = old_[0], pts[1] = old_[1];
            txt_modtxent(1, text_, types, pts, nullptr, 0, nullptr, s);
          }
          el_setattrs_tree(2, text_);
        }
        return 9;
      }
    }
  } else {
    // Placed as the regeneration places it; without redrawing in a negative mode.
    double oldangle = 0.0;
    dim_placetext(redraw_ ? 1 : 0, 0, new_, txangle_, oldangle, P_, st);
  }
  // A shift of up to a millionth of upi counts as no move and selects the other edit code.
  const double moved = std::hypot(old_[0] - P_[0], old_[1] - P_[1]);
  const double none[2] = {0.0, 0.0};
  dim_witedit(moved <= DIMSET::upi() * 1e-6 ? 4 : 1, new_, dim_, none, st);
  bool frac_read = false;
  double frac = 0.5;
  if (radial(kind_)) {
    // Worked out now because it needs the new element, which the merge uses up; the value is
    // stored on the old one afterwards. If the calculation fails, 0.5 is kept.
    ELEM_REF measured{dim_.hdl, 0};
    el_getviewsub(DIMSR_VSET, DIMSR_VS_MEASURED, dim_, 1, 0, &measured, st);
    if (st == 0 && measured.off != 0 && el_reflive(measured)) {
      frac_read = true;
      dim_radfrac(new_, measured, frac, st);
      if (st != 0) frac = 0.5;
    }
  }
  int32_t w107[4] = {}, form = 0, nread = 0;
  // Also read ahead of the merge and written to the old element after it.
  el_propget(new_, DIMSR_WITNESS, 0, 4, 0, form, w107, nread, st);
  const bool read107 = st == 0 && nread == 4;
  dim_updcomps(0, dim_, new_, st);
  if (st != 0) return st;
  // Cleared so that nothing later treats the merged element as one to discard.
  new_ = ELEM_REF{0, 0};
  text_in_old_ = true;  // the merge made the text a member of the old element again
  if (read107) el_subset(dim_, DIMSR_WITNESS, 0, form, 4, w107, st);
  if (frac_read) {
    int32_t w[2];
    // The fraction is a double stored as two 32-bit words, bit for bit. If el_subset cannot set
    // them, el_putsubx is tried.
    std::memcpy(w, &frac, sizeof w);
    el_subset(dim_, DIMSR_RADFRAC, 0, 6, 2, w, st);
    if (st != 0) el_putsubx(dim_, DIMSR_RADFRAC, 0, 6, 2, w, 0, st);
  }
  // The override has served the rebuild: its words go now that the rebuild stands.
  if (has_term_) el_subcut(dim_, DIMSR_TERM, 0, 3, 0, st);
  el_settop_tree(top_, dim_);
  ELEM_REF note{0, 0};
  dim_findtext(dim_, note, st);
  if (st == 0 && note.off != 0 && el_getbit27(note) == 0) mf_upg_pv3(-1, dim_, st);
  el_setattrs_tree(2, dim_);
  redraw_el(redraw_, 0, dim_);
  return 0;
}

void Build::restore_spline() {
  if (spline_saved_ && present(op_[DIMP_LINE])) el_putpts(op_[DIMP_LINE], 2, 2, spline_);
}

// The value text back as a component of the old dimension, and of it alone.
void Build::text_to_old() {
  // The flag makes a second call harmless: the text is linked only if it is not yet a member of
  // the old dimension. fail relies on this, since discard has often made the call already.
  if (!present(text_)) return;
  int32_t st = 0;
  if (present(new_)) el_delmember(new_, text_, st);
  if (!text_in_old_) {
    el_insrels(dim_, 1, 10000, &text_, st);
    text_in_old_ = true;
  }
}

void Build::discard() {
  if (!present(new_)) return;
  // The text has to leave the new element before that is deleted, because it belongs to the old
  // dimension.
  text_to_old();
  std::vector<ELEM_REF> pieces;
  // The members are noted while the element still exists; afterwards those that are still live are
  // deleted one by one.
  const DIM_MEMBERS m = dim_members(new_);
  for (int32_t k = 0; k < m.count; ++k)
    if (m.slot[k] != 0 && m.slot[k] != text_.off) pieces.push_back(ELEM_REF{new_.hdl, m.slot[k]});
  int32_t st = 0;
  el_delete(new_, st);
  for (const ELEM_REF& p : pieces)
    if (present(p)) el_delete(p, st);
  new_ = ELEM_REF{0, 0};
}

int32_t Build::run() {
  setup();
  old_attributes();
  int32_t st = inside_outside();
  // Up to here there is no new element and no changed size count, so a plain return is enough.
  if (st != 0) return st;
  adjust();
  auto fail = [&](int32_t s, bool spline) {
    if (spline) restore_spline();
    discard();
    // Repeated for the case in which discard returned early because there was no new element.
    text_to_old();
    // The size count the rebuild took off comes back, whatever the limit that may have
    // stopped the build (adding it through the limit check could be refused again).
    if (subtracted_) md_setsize(dim_.hdl, size_before_);
    return s;
  };
  st = build_and_link();
  if (st != 0) return fail(st, true);
  st = new_attributes();
  if (st != 0) return fail(st, false);
  st = outside_pieces();
  if (st != 0) return fail(st, false);
  st = move_text();
  if (st != 0) return fail(st, false);
  st = update_and_merge();
  if (st != 0) return fail(st, false);
  // The old dimension's count stays off: its pieces gave way to the new ones, which
  // were counted as they were made.
  return 0;
}

}  // namespace

// `textpoint` is both input and output, as the rebuild may project it; `oldpoint` may be null when
// the caller does not need the previous point. A null text point, an element that is not a
// dimension or a dead reference gives status 103 before anything is changed.
void dim_build(const int32_t& mode, const ELEM_REF& dim, double* textpoint, double* oldpoint,
               int32_t& status) {
  double scratch[2] = {0.0, 0.0};
  if (oldpoint == nullptr) oldpoint = scratch;
  if (textpoint == nullptr || !dim_istype(el_gettype(dim)) || !el_reflive(dim)) {
    status = 103;
    return;
  }
  // Constructed before the build and destroyed after it, so the model, view and attribute switch
  // come back whatever status run returns.
  const Saved saved(dim);
  Build b(mode, dim, textpoint, oldpoint);
  status = b.run();
}
