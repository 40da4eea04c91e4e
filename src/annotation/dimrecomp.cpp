/*
 * Builds a dimension from the shared work area DIMCA and a description, and derives the witness
 * length and the fixed form of its text. dim_recompute controls the order: the routine chosen by
 * kind makes the lines, dim_mktext adds the text in mode 1, and dim_mkelem ties the pieces to a
 * new element. Text and dimension are tracked in dim_made as they are created, so that abandon can
 * remove a half-finished build. Once the witness record has been dealt with, the list is cleared
 * and the remaining steps only fit and mark the text. DIMCA must be filled before the call.
 */
#include "annotation/dimrecomp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimhelp.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "datatran/common/dtcom.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtxt.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "tavrin.h"
#include "ui/cstab.h"

namespace {

using KindFn = void (*)(const double*, int32_t&, ELEM_REF*, DIM_TXREC&, int32_t&);

// A null result is the test for an unknown kind; dim_recompute turns it into status 9 before
// anything is built.
KindFn kind_routine(int32_t kind) {
  switch (kind) {
    case DIMK_HORZ:
    case DIMK_VERT:
    case DIMK_PARALLEL:
      return dim_klinear;
    case DIMK_NORMAL:
      return dim_knormal;
    case DIMK_HDATUM:
    case DIMK_VDATUM:
      return dim_kdatum;
    case DIMK_ANGLE:
      return dim_kangle;
    case DIMK_RADIUS:
      return dim_kradius;
    case DIMK_DIAMETER:
      return dim_kdiameter;
    case DIMK_CURVE:
      return dim_kcurve;
    case DIMK_SPLINE:
      return dim_kspline;
    case DIMK_CHAMFER:
      return dim_kchamfer;
    default:
      return nullptr;
  }
}

bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}

// Deletes what the build made, newest first. An element that went with an element deleted
// before it (a member of the dimension) is no longer there and is passed over.
void abandon() {
  // Going backwards meets the dimension before its pieces, so present has to be asked anew for
  // each entry just before it is deleted.
  for (auto it = dim_made.rbegin(); it != dim_made.rend(); ++it) {
    if (!present(*it)) continue;
    int32_t st = 0;
    el_delete(*it, st);
  }
  dim_made.clear();
}

// Appends the units of a text up to its end, keeping at most TXT_TEXTMAX units in all.
void append(std::vector<TEXT16>& out, const TEXT16* t, int32_t room) {
  // room bounds the reading of a source that has no end mark. Units beyond the total limit are cut
  // without a status.
  for (int32_t i = 0; i < room && !t[i].is_end(); ++i) {
    if (static_cast<int32_t>(out.size()) >= TXT_TEXTMAX) return;
    out.push_back(t[i]);
  }
}

int32_t valign(int32_t T, int32_t K, double diry) {
  // The datum kinds matter only to types 3015 and 3020: kind 5 gives 2 there, but 5 for type 3021.
  const bool datum = K >= 4 && K <= 6;
  switch (T) {
    case 3015:
      return datum ? 2 : 5;
    case 3020:
      return datum ? 2 : 0;
    case 3016:
      if (K == 9 || K == 10 || K == 11) return 3;
      // Gives 2 only when the text direction is practically vertical: diry = 1 or -1 gives 2,
      // while 0.9 leaves a rest of 0.1 and gives 3.
      return 1.0 - std::fabs(diry) >= 0.0001 ? 3 : 2;
    case 3022:
      return K == 8 || K == 11 ? 2 : 3;
    default:  // 3021
      if (K == 8 || K == 11 || K == 12) return 2;
      return K == 9 || K == 10 ? 3 : 5;
  }
}

// The point of line values v at parameter t.
void line_point(const double* v, double t, double* p) {
  // The foot of the normal, c times (a, b), plus t along the direction (b, -a). Values (0, 1, 4)
  // at t = 3 give the point (3, 4).
  p[0] = v[2] * v[0] + t * v[1];
  p[1] = v[2] * v[1] - t * v[0];
}

// Distance from the first end of witness line w to its crossing with the dimension line;
// false when they do not cross.
bool witness_length(const double* line, const double* w, double& d) {
  const LINE2N a{line[0], line[1], line[2], line[3], line[4]};
  const LINE2N b{w[0], w[1], w[2], w[3], w[4]};
  double x[2];
  int32_t st = 0;
  vec_xline2(a, b, x, st);
  if (st != 0) return false;
  double p[2];
  line_point(w, w[3], p);
  // The length is unsigned here; dim_witlen decides the sign. When the lines do not cross, d keeps
  // the caller's value.
  d = std::hypot(x[0] - p[0], x[1] - p[1]);
  return true;
}

void put_doubles(const ELEM_REF& d, int32_t code, int32_t sub, const double* v, int32_t n,
                 int32_t& status) {
  // n counts doubles but the sub-record counts 32-bit words, hence twice n.
  el_putsub_v(d, code, sub, 6, 2 * n, v, status);
}

}  // namespace

void dim_mktext(const DIM_TXREC& txrec, ELEM_REF& textref, int32_t& status) {
  textref = ELEM_REF{0, 0};
  TXT_ATTRW a{};
  dt_parmblk(1, a.data());
  const int32_t T = dimca.dtype, K = dimca.kind;
  // These kinds of type 3021 take their rotation from DIMCA, as types 3016 and 3022 do, and not
  // from the direction in the text record.
  const bool radial21 = T == 3021 && K >= 8 && K <= 12;
  int32_t angle = 0;
  if (T == 3015 || T == 3020 || (T == 3021 && !radial21))
    dim_txtangle(T, K, txrec.dir[0], txrec.dir[1], angle);
  else
    angle = static_cast<int32_t>(std::lround(dimca.rotangle * 57.2957795 * 10.0));
  // The remainder keeps the sign of the angle, so a negative one is lifted by a full turn: -150
  // becomes 3450.
  angle %= 3600;
  if (angle < 0) angle += 3600;
  a[5] = angle;
  a[10] = 2;
  a[11] = valign(T, K, txrec.dir[1]);
  a[12] = 0;
  const double H = dimca.txheight * DIMSET::upi();
  // The old height is read before slot 0 is overwritten, because the other three sizes are scaled
  // by the ratio: a height going from 2.5 to 5 doubles them.
  const double h = txt_real(a.data(), 0);
  // An unset block (height 0) keeps its other sizes as they are.
  if (h > 0.0) {
    const double f = H / h;
    for (int32_t k = 1; k <= 3; ++k)
      txt_setreal(a.data(), k, static_cast<float>(txt_real(a.data(), k) * f));
  }
  txt_setreal(a.data(), 0, static_cast<float>(H));
  a[6] = T == 3016 || T == 3022 || radial21 ? 0 : 2;

  std::vector<TEXT16> text;
  text.reserve(4 * DIM_TEXTLEN);
  append(text, dimca.prefix, DIM_TEXTLEN);
  // A fixed text consists of the prefix alone. Otherwise value, middle text, second value and
  // suffix follow in this order, and the suffix appears only together with a second value, which
  // an angle never has.
  if (dimca.txfixed == 0) {
    TEXT16 v[DIM_TEXTLEN];
    // Ends the buffer in advance, so that append finds an empty string and not unset units if no
    // value is written.
    v[0] = TX_END;
    mf_openhlr(1, txrec.value, v);
    append(text, v, DIM_TEXTLEN);
    append(text, dimca.midtext, DIM_TEXTLEN);
    if (dimca.valfmt2 != 0 && K != DIMK_ANGLE) {
      v[0] = TX_END;
      mf_openhlr(2, txrec.value, v);
      append(text, v, DIM_TEXTLEN);
      append(text, dimca.suftext, DIM_TEXTLEN);
    }
  }
  // Counted before the end mark is added: five units give 10 bytes.
  const int32_t bytes = 2 * static_cast<int32_t>(text.size());
  text.push_back(TX_END);
  txt_mkrecord(10, txrec.pos, a, bytes, text.data(), textref, status);
  if (status != 0) {
    textref = ELEM_REF{0, 0};
    return;
  }
  // Tracked as soon as it exists, so that a later failure of the build can take it away again.
  dim_track(textref);
  int32_t st = 0;
  el_setcolor_tree(dimca.colour, textref, st);
}

void dim_mkelem(const double& value, const int32_t& count, const ELEM_REF* comps, ELEM_REF& dimref,
                int32_t& status) {
  const int32_t K = dimca.kind;
  dimref = ELEM_REF{0, 0};
  el_mkelem(dimca.dtype, K, count + 2, 0, dimref, status);
  if (status != 0) {
    dimref = ELEM_REF{0, 0};
    return;
  }
  // From here a failing step returns with dimref still set; the caller has to delete the element,
  // which dim_recompute does through abandon.
  dim_track(dimref);
  el_setattrs(dimca.dispst, dimref);
  const int32_t nf = K == DIMK_ANGLE ? dimca.angfmt : dimca.dec1;
  // With tolnum 0 the formats 1 and 4 are recorded as 0 and no tolerance values are written for
  // them; format 2 is kept regardless.
  auto stored = [](int32_t m) { return dimca.tolnum == 0 && (m == 1 || m == 4) ? 0 : m; };
  const int32_t m1 = stored(dimca.tolfmt1), m2 = stored(dimca.tolfmt2);
  status = 0;
  dim_putrelw(dimref, 0, dimca.valfmt1, nf, m1, dimca.dirgeom, dimca.txfixed, status);
  if (status == 0 && dimca.valfmt2 != 0 && K != DIMK_ANGLE)
    dim_putrelw(dimref, 1, dimca.valfmt2, dimca.dec2, m2, dimca.dirgeom, dimca.txfixed, status);
  if (status == 0) put_doubles(dimref, DIMSR_VALUE, 0, &value, 1, status);
  if (status == 0 && (m1 == 1 || m1 == 2)) {
    const double t[2] = {dimca.tolup1, dimca.tollo1};
    put_doubles(dimref, DIMSR_TOL, 0, t, 2, status);
  } else if (status == 0 && m1 == 4) {
    const double t[2] = {dimca.tolsym1, -dimca.tolsym1};
    put_doubles(dimref, DIMSR_TOL, 0, t, 2, status);
  }
  if (status == 0 && (m2 == 1 || m2 == 2)) {
    const double t[2] = {dimca.tolup2, dimca.tollo2};
    put_doubles(dimref, DIMSR_TOL, 1, t, 2, status);
  } else if (status == 0 && m2 == 4) {
    const double t[2] = {dimca.tolsym2, -dimca.tolsym2};
    put_doubles(dimref, DIMSR_TOL, 1, t, 2, status);
  }
  if (status == 0 && count > 0) el_insrels(dimref, count, 0, comps, status);
}

void dim_witlen(const ELEM_REF& dimref, int32_t& which, double& length, int32_t& status) {
  const int32_t K = el_getsubtype(dimref);
  if (!dim_istype(el_gettype(dimref)) || K == DIMK_RADIUS || K == DIMK_DIAMETER ||
      K == DIMK_CHAMFER) {
    status = 1;
    return;
  }
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dimref, parts, status);
  const ELEM_REF& line = parts[DIMP_LINE];
  const ELEM_REF& w1 = parts[DIMP_WIT1];
  const ELEM_REF& w2 = parts[DIMP_WIT2];
  // Replaces the status of el_dimparts: absent pieces are caught by present, and each early return
  // below reports 1 with which and length untouched.
  status = 1;
  if (!present(line)) return;
  double lv[5];
  el_getpts(line, 5, 0, lv);
  if (K == DIMK_ANGLE || K == DIMK_CURVE) {
    if (el_gettype(line) != 3) return;
    which = 1;
    length = lv[2];
    // The length is the arc's radius. For a curve it turns negative when the witness line starts
    // outside the arc: radius 10 with a start 12 from the centre gives -10.
    if (K == DIMK_CURVE && present(w1)) {
      double wv[5], p[2];
      el_getpts(w1, 5, 0, wv);
      line_point(wv, wv[3], p);
      if (std::hypot(p[0] - lv[0], p[1] - lv[1]) > lv[2]) length = -length;
    }
    status = 0;
    return;
  }
  if (!present(w1) || el_gettype(line) != 2) return;
  double v1[5], v2[5] = {};
  el_getpts(w1, 5, 0, v1);
  double d1 = 0.0, d2 = 300000.0;
  // A witness line that does not cross the dimension line gives no length.
  const bool has1 = witness_length(lv, v1, d1);
  bool has2 = false;
  if (present(w2)) {
    el_getpts(w2, 5, 0, v2);
    has2 = witness_length(lv, v2, d2);
    if (!has2) d2 = 300000.0;
  }
  if (!has1 && !has2) return;
  const double* w = nullptr;
  // The shorter witness line wins, and on equal lengths the second one does.
  if (has2 && (!has1 || d2 <= d1)) {
    which = 2, length = d2, w = v2;
  } else {
    which = 1, length = d1, w = v1;
  }
  double p[2];
  line_point(w, w[3], p);
  // The left side is the signed distance of the witness start from the dimension line. For the
  // line (0, 1, 4) and a start at (3, 10) it is 6, so a length of 6 is recorded as -6.
  if (lv[0] * p[0] + lv[1] * p[1] - lv[2] > 0.0) length = -length;
  // Two witness lines with exactly equal normals are recorded as 0, while the length stays that of
  // the line chosen above.
  if (present(w2) && v1[0] == v2[0] && v1[1] == v2[1]) which = 0;
  status = 0;
}

void dim_textfix(const ELEM_REF& dimref, TEXT16* work, int32_t& status) {
  ELEM_REF parts[DIMP_COUNT];
  el_dimparts(dimref, parts, status);
  const ELEM_REF text = parts[DIMP_TEXT];
  if (!present(text)) {
    status = 2;
    return;
  }
  int32_t st = 0;
  el_subcut(dimref, DIMSR_FIXED, -1, -1, -1, st);
  int32_t types[2] = {0, 0}, bytes = 0;
  // An end mark up front keeps the scan below within defined units even if the query writes no
  // text.
  work[0] = TX_END;
  txt_query(3, text, types, nullptr, nullptr, bytes,
            std::span<TEXT16>(work, static_cast<std::size_t>(TXT_TEXTMAX + 1)), st);
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
  st = 0;
  dim_getrelw(dimref, 0, f1, f2, f3, f4, f5, st);
  // The fifth value is the one dim_recompute passes as txfixed. This function does not set it: the
  // caller has to do so afterwards, or another call would get past this test and negate the value
  // again.
  if (st == 0 && f5 == 1) {
    status = 8;
    return;
  }
  if (st == 0 && f5 == 2) {
    status = 7;
    return;
  }
  double value = 0.0;
  int32_t form = 0, nread = 0;
  el_propget_v(dimref, DIMSR_VALUE, 0, 2, 0, form, &value, nread, st);
  const TEXT16 mark = TXTCODES.second[TXC_DROP];
  int32_t marks = 0, n = 0;
  while (n <= TXT_TEXTMAX && !work[n].is_end()) {
    if (work[n] == mark) ++marks;
    ++n;
  }
  // Marks come in pairs around a value, so an odd count means that one has no partner.
  if (marks % 2 != 0) {
    status = 9;
    return;
  }
  int32_t k = 0;
  // Closing the gaps in place works because k never runs ahead of i.
  for (int32_t i = 0; i < n; ++i)
    if (!(work[i] == mark)) work[k++] = work[i];
  work[k] = TX_END;
  txt_modtxent(3, text, types, nullptr, nullptr, 0, work, st);
  const double neg = -value;
  el_subset_v(dimref, DIMSR_VALUE, 0, 6, 2, &neg, st);
  dim_update(0, dimref, st);
  status = 0;
}

void dim_recompute(const int32_t& mode, const int32_t& dtype, const int32_t& kind,
                   const double* desc, ELEM_REF& dimref, int32_t& status) {
  // Set before the checks, so DIMCA holds the new type and kind even after status 9.
  dimca.dtype = dtype;
  dimca.kind = kind;
  dimref = ELEM_REF{0, 0};
  if (mode < 1 || mode > 3 || !dim_istype(dtype)) {
    status = 9;
    return;
  }
  // The acceptance step is left out in mode 3 and while dim_regen is at work, which sets regen to
  // 1.
  if (mode != 3 && dimca.regen != 1) {
    int32_t one = 1;
    update(&one);
  }
  // Only what this call makes is removed on a failure: earlier work that is not yet
  // accepted (a moved-text rebuild, a regeneration pass) stays.
  dim_made.clear();
  double d[DIM_DESCLEN];
  std::copy(desc, desc + DIM_DESCLEN, d);
  int32_t st = 0;
  const bool leader = dtype == 3016 || dtype == 3021;
  const bool radial = kind == DIMK_RADIUS || kind == DIMK_DIAMETER;
  if (mode == 1 && leader && radial) dim_halftext(d[2], d[4], st);
  const KindFn fn = kind_routine(kind);
  if (fn == nullptr) {
    status = 9;
    return;
  }
  int32_t count = 0;
  // One slot more than the kind routines need, for the text that mode 1 appends.
  ELEM_REF comps[DIM_MAXCOMPS + 1] = {};
  DIM_TXREC tr{};
  fn(d, count, comps, tr, status);
  if (status != 0) {
    abandon();
    return;
  }
  int32_t f = 0;
  if (mode == 1) {
    int32_t ans = 0;
    mf_kindbit(11, ans);
    f = ans == 2 ? 1 : 0;
    ELEM_REF text{0, 0};
    dim_mktext(tr, text, status);
    if (status != 0) {
      abandon();
      return;
    }
    comps[count++] = text;
  }
  ELEM_REF dim{0, 0};
  dim_mkelem(tr.value, count, comps, dim, status);
  if (status != 0) {
    abandon();
    return;
  }
  // f can be 1 only in mode 1. In modes 2 and 3 just a second value with tolerance format 2 leads
  // here, and then only the flag is set, as there is no text to fix.
  if (kind != DIMK_ANGLE &&
      ((dimca.tolfmt1 == 2 && f == 1) || (dimca.valfmt2 != 0 && dimca.tolfmt2 == 2) ||
       (f == 1 && dimca.valfmt2 != 0))) {
    if (mode == 1) {
      std::vector<TEXT16> work(TXT_TEXTMAX + 1);
      dim_textfix(dim, work.data(), st);
    }
    // Read back before writing, so that only the fixed flag changes: dim_mkelem may have recorded
    // another tolerance format than DIMCA holds.
    dim_getrelw(dim, 0, dimca.valfmt1, dimca.dec1, dimca.tolfmt1, dimca.dirgeom, dimca.txfixed, st);
    dimca.txfixed = 1;
    dim_setrelw(dim, 0, dimca.valfmt1, dimca.dec1, dimca.tolfmt1, dimca.dirgeom, dimca.txfixed, st);
  }
  if (radial) put_doubles(dim, DIMSR_CENTRE, 0, d + 5, 2, st);
  int32_t which = 0;
  double length = 0.0;
  dim_witlen(dim, which, length, st);
  if (st == 0) {
    // The record is four words: the choice, a 0, and the double copied bytewise into the last two.
    // Radial and chamfer kinds get none, because dim_witlen returns 1 for them.
    int32_t w[4] = {which, 0, 0, 0};
    std::memcpy(&w[2], &length, sizeof length);
    el_putsub(dim, DIMSR_WITNESS, 0, 2, 4, w, st);
  }
  // The dimension stands: what follows no longer undoes it.
  dim_made.clear();
  if (mode == 1) {
    const bool flat = dtype == 3015 || dtype == 3020;
    // A radial leader is fitted by its own placement; a flat datum by the datum update.
    if (flat && kind >= 4 && kind <= 6)
      mf_openel8(dim);
    else if (!(leader && radial))
      dim_update(0, dim, st);
    if (f == 1) {
      // Cleared because it still holds the result of the steps before, and the test below is meant
      // for this read alone.
      st = 0;
      dim_getrelw(dim, 1, dimca.valfmt2, dimca.dec2, dimca.tolfmt2, dimca.dirgeom, dimca.txfixed,
                  st);
      if (st == 0 && dimca.valfmt2 != 0) {
        dimca.txfixed = 1;
        dim_setrelw(dim, 1, dimca.valfmt2, dimca.dec2, dimca.tolfmt2, dimca.dirgeom, dimca.txfixed,
                    st);
      }
    }
  }
  dimref = dim;
  status = 0;
}
