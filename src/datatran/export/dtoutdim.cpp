#include "datatran/export/dtoutdim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutdimcomp.h"
#include "datatran/export/dtprop.h"
#include "datatran/import/dtdimst.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/io/mfload.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFar = 10000000.0;
constexpr int32_t kClosing = 0x583C0001;
constexpr int32_t kMarkProp = 33000;
constexpr int32_t kMaxPlain = 31;  // list entries a mode-2 group holds before plain lines

// Dimension codes of modes 0 and 1 by kind (1 to 13).
constexpr int32_t kCode01[14] = {0, 1, 2, 3, 9, 10, 0, 4, 7, 5, 6, 8, 30, 11};

struct Codes {
  int32_t dim, form;
};
// Mode 2 by kind (rows) and type 3015, 3016, 3020, 3021, 3022 (columns).
constexpr Codes kCode2[14][5] = {
    {},
    {{1, 5}, {16, 3}, {1, 0}, {1, 1}, {18, 8}},
    {{2, 5}, {16, 3}, {2, 0}, {2, 1}, {18, 8}},
    {{3, 5}, {16, 3}, {3, 0}, {3, 1}, {18, 8}},
    {{9, 6}, {14, 3}, {9, 4}, {14, 1}, {14, 8}},
    {{10, 6}, {15, 3}, {10, 4}, {15, 1}, {15, 8}},
    {},
    {{4, 5}, {19, 3}, {4, 0}, {4, 1}, {19, 8}},
    {{7, 5}, {21, 3}, {7, 0}, {7, 3}, {7, 3}},
    {{5, 5}, {12, 2}, {5, 0}, {12, 2}, {5, 8}},
    {{6, 5}, {13, 2}, {6, 0}, {13, 2}, {6, 8}},
    {{8, 5}, {22, 3}, {8, 0}, {8, 3}, {20, 3}},
    {},
    {{11, 5}, {17, 2}, {11, 0}, {11, 1}, {11, 8}},
};

int32_t type_column(int32_t type) {
  switch (type) {
    case 3015:
      return 0;
    case 3016:
      return 1;
    case 3020:
      return 2;
    case 3021:
      return 3;
    case 3022:
      return 4;
    default:
      return -1;
  }
}

// The working box of the extent: x minimum, x maximum, y minimum, y maximum.
struct Box {
  double b[4] = {kFar, -kFar, kFar, -kFar};
  void add(double x, double y) { dt_bboxadd(x, y, b, b); }
};

// The extension of a line end by its end mark, in model units; negative: no extension.
double mark_extension(int32_t mark, double u) {
  switch (mark) {
    case 3:
    case 4:
      return DTCOM.marks[1] * u;
    case 9:
      return 0.0;
    case 10:
      return DTCOM.marks[0] * u;
    default:
      return -1.0;
  }
}

// One end of a member line or arc: its point, then the point of its extended end or the
// cross of marks 11 to 14. Both ends are extended outward, away from the member.
void add_end(Box& box, int32_t kind, const double* v, int32_t end, int32_t mark, double u,
             double s) {
  const double t = end == 1 ? v[3] : v[4];
  const double sign = end == 1 ? -1.0 : 1.0;
  double x = 0.0, y = 0.0;
  if (kind == 3) {
    x = v[0] + v[2] * std::cos(t);
    y = v[1] + v[2] * std::sin(t);
  } else {
    x = v[0] * v[2] + v[1] * t;
    y = v[1] * v[2] - v[0] * t;
  }
  box.add(x, y);
  const double e = mark_extension(mark, u);
  if (e >= 0.0) {
    if (kind == 2) {
      const double te = t + sign * e;
      box.add(v[0] * v[2] + v[1] * te, v[1] * v[2] - v[0] * te);
    } else if (kind == 3 && v[2] != 0.0) {
      const double a = t + sign * std::atan(e / v[2]);
      box.add(v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a));
    }
  } else if (mark >= 11 && mark <= 14) {
    box.add(x + s, y);
    box.add(x - s, y);
    box.add(x, y + s);
    box.add(x, y - s);
  }
}

// The first member of a type-3014 subtype-1 element or dimension, read as points.
bool linked_points(const ELEM_REF& elem, std::vector<double>& pts, int32_t& n) {
  ELEM_REF first{0, 0}, l13{0, 0}, l14{0, 0};
  int32_t st = 0, v = 0;
  el_parts3014(elem, first, l13, l14, st);
  if (st == 0 && first.off != 0) el_datcount(2, first, v);
  pts.assign(static_cast<size_t>(std::max(v, 0)), 0.0);
  dt_elemlink(elem, n, pts, st);
  return st == 0 && n >= 0;
}

// The display flag of an element's header: 1 unless its display state reads 8 (state 0
// with the hold bit), read from the header word without unpacking it.
int32_t disp_flag(const ELEM_REF& e) {
  return el_getdisp(e) == 0 && el_getbit27(e) != 0 ? 0 : 1;
}

// The approximation layer's name blank-padded to 40 characters.
void apx_name(char* name) {
  std::memset(name, ' ', 40);
  std::memcpy(name, DT_APXNAME, sizeof DT_APXNAME - 1);
}

// Saves the long-real option (and the caller's switch it came from) and clears both;
// restores them when the converter leaves by any way.
class ShortReals {
 public:
  ShortReals() : exp_(DTEXP.longreal), com_(DTCOM.longreal) {
    DTEXP.longreal = 0;
    DTCOM.longreal = 0;
  }
  ~ShortReals() {
    DTEXP.longreal = exp_;
    DTCOM.longreal = com_;
  }
  ShortReals(const ShortReals&) = delete;
  ShortReals& operator=(const ShortReals&) = delete;

 private:
  int32_t exp_, com_;
};

// Gives up a group: its words from start on cleared, the fill position set back.
void give_up(int32_t start) {
  const int32_t zero = 0;
  for (int32_t p = start; p < DTREC.fill; ++p) dt_putwords(p, 1, -1, &zero);
  DTREC.fill = start;
}

// Reserves the group header word at the fill position (a zero word of length 1).
void reserve_header(int32_t start, int32_t& status) {
  const int32_t zero = 0;
  dt_putwords(start, 1, -1, &zero);
  dt_putblock(start, &zero, 1, status);
}

int32_t kind_word(int32_t form, int32_t hostkind) {
  return static_cast<int32_t>(((static_cast<uint32_t>(form) & 0xFFu) << 24) |
                              ((static_cast<uint32_t>(hostkind) & 0xFFu) << 16) | 8u);
}

// Host kind and form of the group's kind word: unless the record code is 2, form 4 for
// the datum kinds 9 and 10 and 0 for the others.
void host_codes(const ELEM_REF& elem, int32_t code, int32_t& hostkind, int32_t& form,
                int32_t& status) {
  dt_outdimpts(elem, code, hostkind, form, status);
  if (code != 2) form = hostkind == 9 || hostkind == 10 ? 4 : 0;
}

// The line of a member in normal form; false when it cannot be read.
bool line_of(const ELEM_REF& e, LINE2N& l) {
  if (e.off == 0) return false;
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(e, 5, 0, v);
  l = LINE2N{v[0], v[1], v[2], v[3], v[4]};
  return true;
}

// Host kind 16 with a third part: 1 when the first witness line meets the dimension line
// nearer to the text's projection than the second one.
int32_t swap_flag(const ELEM_REF* parts) {
  LINE2N dl{}, w1{}, w2{};
  if (!line_of(parts[DIMP_LINE], dl) || !line_of(parts[DIMP_WIT1], w1) ||
      !line_of(parts[DIMP_WIT2], w2) || parts[DIMP_TEXT].off == 0)
    return 0;
  double x1[2] = {0, 0}, x2[2] = {0, 0}, pt[2 * TXT_QPOINTS] = {}, foot[2] = {0, 0};
  int32_t s1 = 0, s2 = 0, st = 0, type = 0, bytes = 0;
  vec_xline2(w1, dl, x1, s1);
  vec_xline2(w2, dl, x2, s2);
  txt_settext(1, parts[DIMP_TEXT], type, pt, nullptr, bytes, nullptr, st);
  if (s1 != 0 || s2 != 0 || st != 0) return 0;
  vec_ptonln2(pt, dl, foot);
  const double d1 = std::hypot(x1[0] - foot[0], x1[1] - foot[1]);
  const double d2 = std::hypot(x2[0] - foot[0], x2[1] - foot[1]);
  return d1 < d2 ? 1 : 0;
}

// The failure report of a dimension: message 800026 with the text of the message that
// names the failure, then the dimension's kind and place.
void report_failure(const ELEM_REF& elem, int32_t type, int32_t kind, int32_t msg, int32_t failure,
                    const ELEM_REF* parts, int32_t& status) {
  int32_t named = msg;
  if (failure == -1)
    named = type == 3015 ? 800310 : type == 3020 ? 800312 : 800018;
  else if (failure == 9)
    named = 800284;
  else if (failure == 10)
    named = 800392;
  else if (failure == 11)
    named = 800305;
  dt_chkstat(named, -5, status);
  double pt[2 * TXT_QPOINTS] = {};
  if (parts != nullptr && parts[DIMP_TEXT].off != 0) {
    int32_t t = 0, bytes = 0, st = 0;
    txt_settext(1, parts[DIMP_TEXT], t, pt, nullptr, bytes, nullptr, st);
    if (st != 0 || !std::isfinite(pt[0]) || !std::isfinite(pt[1])) pt[0] = pt[1] = 0.0;
  }
  dt_dimname(elem.off, kind, pt, ELEM_REF{0, 0});
  // A failure that was not reported as a stop still leaves the element out.
  if (status == 0) status = 100;
}

}  // namespace

void dt_bboxadd(const double& x, const double& y, const double* in, double* out) {
  double b[4] = {in[0], in[1], in[2], in[3]};
  if (x < b[0]) b[0] = x;
  if (x > b[1]) b[1] = x;
  if (y < b[2]) b[2] = y;
  if (y > b[3]) b[3] = y;
  std::copy(b, b + 4, out);
}

void dt_dimcodes(const ELEM_REF& elem, const int32_t& mode, int32_t& dimcode, int32_t& formcode,
                 int32_t& status) {
  dimcode = formcode = status = 0;
  int32_t type = 0, kind = 0;
  el_gettypes(elem, type, kind);
  if (kind == 12) {
    dimcode = 30;
    status = 1;
    return;
  }
  if (kind < 1 || kind > 13) return;
  if (mode != 2) {
    dimcode = kCode01[kind];
    return;
  }
  const int32_t col = type_column(type);
  if (col < 0) return;
  dimcode = kCode2[kind][col].dim;
  formcode = kCode2[kind][col].form;
}

void dt_outdimpts(const ELEM_REF& elem, const int32_t& mode, int32_t& dimcode, int32_t& formcode,
                  int32_t& status) {
  dt_dimcodes(elem, mode, dimcode, formcode, status);
}

void dt_dimextent(const ELEM_REF& elem, int32_t& cx, int32_t& cy, int32_t& r, int32_t& status) {
  cx = cy = r = status = 0;
  const double u = mf_getreal(0);
  const double s = DTCOM.marks[2] * u;
  int32_t type = 0, members = 0, related = 0, groups = 0;
  el_memrelcnt(elem, type, members, related, groups);
  const int32_t n = std::clamp(members, 0, DT_DIMMEMBERS);
  ELEM_REF refs[DT_DIMMEMBERS];
  if (n > 0) el_getrefs(elem, n, 0, refs);
  Box box;
  for (int32_t i = 0; i < n; ++i) {
    const ELEM_REF& m = refs[i];
    if (m.off == 0) continue;
    ELEM_INFO info{};
    el_gettypes(m, info.w[0], info.w[1]);
    if (info.w[0] == 1002) {
      double c[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      mf_upg_w11(m, c);
      for (int32_t k = 0; k < 4; ++k) box.add(c[2 * k], c[2 * k + 1]);
    } else if (info.w[0] == 21 && info.w[1] == 3) {
      std::vector<double> pts;
      int32_t segs = 0;
      if (!linked_points(elem, pts, segs)) {
        status = 12;
        continue;
      }
      for (int32_t k = 0; k <= segs; ++k) box.add(pts[2 * k], pts[2 * k + 1]);
    } else {
      int32_t count = 0;
      el_unpack(m, info, count);
      double v[5] = {0, 0, 0, 0, 0};
      el_getpts(m, 5, 0, v);
      const int32_t kind = info.w[0] == 3 ? 3 : info.w[0] == 2 ? 2 : 0;
      if (kind == 3 && std::fabs(v[4] - v[3]) > kPi) {
        box.add(v[0] + v[2], v[1] + v[2]);
        box.add(v[0] - v[2], v[1] - v[2]);
      }
      add_end(box, kind, v, 1, info.w[6], u, s);
      add_end(box, kind, v, 2, info.w[7], u, s);
    }
  }
  const double* b = box.b;
  dt_dbl2hfp((b[0] + b[1]) * 0.5, cx);
  dt_dbl2hfp((b[2] + b[3]) * 0.5, cy);
  dt_dbl2hfp(0.5 * std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2])), r);
}

void dt_outdimgeo(const ELEM_REF& elem, int32_t& cx, int32_t& cy, int32_t& r, int32_t& status) {
  dt_dimextent(elem, cx, cy, r, status);
}

void dt_apxmarked(const char* name, const ELEM_REF& elem, int32_t& status) {
  status = 1;
  int32_t count = 0;
  el_relcount(elem, count);
  for (int32_t i = 1; i <= count; ++i) {
    ELEM_REF r{0, 0};
    el_getrels(elem, 1, i - 1, &r);
    if (r.off == 0) continue;
    char field[20];
    int32_t st = 0;
    el_getname40(r, field, st, 20);
    if (st != 0) continue;
    bool same = true;
    for (int32_t k = 0; k < 40 && same; ++k) same = name[k] == (k < 20 ? field[k] : ' ');
    if (same) {
      status = 0;
      return;
    }
  }
}

void dt_outdimref(const char* name, const ELEM_REF& elem, int32_t& status) {
  dt_apxmarked(name, elem, status);
}

void dt_outdim(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (code < 0 || code > 2) {
    dt_rptelem(msg);
    return;
  }
  const ShortReals shortreals;
  DTEXP.approxret = 0;
  const int32_t start = DTREC.fill;
  recno = start;
  const int32_t type = info.w[0], kind = info.w[1];
  ELEM_REF parts[DIMP_COUNT] = {};
  int32_t st = 0;
  auto fail = [&](int32_t failure) {
    give_up(start);
    recno = 0;
    status = failure;
    if (failure != DTREC.stop) report_failure(elem, type, kind, msg, failure, parts, status);
  };

  int32_t etype = 0, members = 0, related = 0, groups = 0;
  el_memrelcnt(elem, etype, members, related, groups);
  if (members <= 0) return fail(-1);
  reserve_header(start, st);
  if (st != 0) return fail(st);

  int32_t hostkind = 0, form = 0;
  host_codes(elem, code, hostkind, form, st);
  if (st != 0) return fail(st);
  int32_t w[7] = {kind_word(form, hostkind), 0, 0, 0, 0, 0, 0};
  dt_outdimgeo(elem, w[1], w[2], w[3], st);
  if (st != 0) return fail(st);
  double value[2] = {0.0, 0.0};
  int32_t pform = 0, nread = 0;
  el_propget_v(elem, 100, 0, 4, 0, pform, value, nread, st);
  if (st != 0 || nread < 2) value[0] = 0.0;
  float v104 = 0.0f;
  el_propget_v(elem, 104, 0, 1, 0, pform, &v104, nread, st);
  if (st != 0 || nread < 1) v104 = 0.0f;

  el_dimparts(elem, parts, st);
  // A dimension the import approximated gets its former type back.
  if ((form == 5 || form == 6) && parts[DIMP_LEADER1].off != 0) {
    char name[40];
    apx_name(name);
    int32_t marked = 1, former = 0, ms = 0;
    dt_outdimref(name, elem, marked);
    if (marked == 0) el_propget(elem, kMarkProp, 0, 1, 0, pform, &former, nread, ms);
    if (marked == 0 && ms == 0 && nread >= 1) {
      DTEXP.approxret = 1;
      el_settype(former == 3016 ? 3016 : 3022, elem);
      host_codes(elem, code, hostkind, form, st);
      if (st != 0) return fail(st);
      w[0] = kind_word(form, hostkind);
    }
  }
  dt_dbl2hfpl(value[0], &w[4]);
  dt_dbl2hfp(static_cast<double>(v104), w[6]);

  if (v104 != 0.0f) {
    const bool leader = parts[DIMP_LEADER1].off != 0;
    const bool refused =
        hostkind == 16 || ((hostkind == 14 || hostkind == 15 || hostkind == 19) && form == 3) ||
        (leader && (hostkind < 5 || hostkind == 9 || hostkind == 10 || hostkind == 14 ||
                    hostkind == 15 || hostkind == 16 || hostkind == 18 || hostkind == 19));
    if (refused) return fail(11);
  }
  dt_putblock(start, w, 7, st);
  if (st != 0) return fail(st);

  const bool third = hostkind == 16 && parts[DIMP_END2].off != 0;
  const int32_t swap = third ? swap_flag(parts) : 0;
  int32_t added = 0, nlines = 0;
  int32_t lines[DT_DIMMEMBERS * DT_LISTWORDS] = {};
  dt_outdimapx(code, msg, elem, hostkind, added, lines, nlines, swap, st);
  if (st != 0) return fail(st);

  // The header covers the group up to and with the closing word.
  const int32_t desc[4] = {disp_flag(elem), 5, 8, DTEXP.view};
  const int32_t hdr = dt_hdrword(desc, DTREC.fill - start);
  dt_putwords(start, 1, -1, &hdr);
  if (third) {
    const int32_t k = kind_word(2, hostkind);
    dt_putwords(start, 1, 0, &k);
  }
  dt_putblock(start, &kClosing, 1, st);
  if (st != 0) return fail(st);

  if (nlines > kMaxPlain + 1 && code == 2) {
    dt_rptmsg(800303, DTRPT, 0);
    int32_t mode = 0;
    dt_getrec(120, 800145, mode, status);
    if (status != 0) return;
  }
  for (int32_t i = 0; i < nlines; ++i) {
    const int32_t* e = &lines[DT_LISTWORDS * i];
    if (e[2] != 1 || (code == 2 && i < kMaxPlain)) continue;
    const ELEM_REF line{e[0], e[1]};
    ELEM_INFO li{};
    int32_t lcount = 0;
    el_unpack(line, li, lcount);
    li.w[0] = 2;
    li.w[1] = 0;
    li.w[3] = 1;
    int32_t mode = 0, rn = 0;
    dt_getrec(13, 800145, mode, status);
    if (status != 0) return;
    dt_outtype2(mode, 800145, line, li, lcount, rn, status);
    if (status != 0) return;
    dt_markdone(line, rn);
  }
  dt_putattr(0, type, kind, elem, status);
}

void dt_out3014s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (!dt_tabletest(code, msg)) return;
  const ShortReals shortreals;
  const int32_t start = DTREC.fill;
  recno = start;
  const int32_t view = DTEXP.view;
  auto run = [&]() -> int32_t {
    int32_t st = 0;
    reserve_header(start, st);
    if (st != 0) return st;
    int32_t w[4] = {static_cast<int32_t>(0x80010005u), 0, 0, 0};
    dt_outdimgeo(elem, w[1], w[2], w[3], st);
    if (st != 0) return st;
    dt_putblock(start, w, 4, st);
    if (st != 0) return st;
    ELEM_REF first{0, 0}, l13{0, 0}, l14{0, 0};
    el_parts3014(elem, first, l13, l14, st);
    if (st != 0) return DT_SHORTELEM;
    std::vector<double> pts;
    int32_t segs = 0;
    if (!linked_points(elem, pts, segs)) return DT_SHORTELEM;
    for (int32_t i = 0; i < segs; ++i) {
      LINE2N l{};
      vec_line2n(&pts[2 * static_cast<size_t>(i)], &pts[2 * static_cast<size_t>(i) + 2], l, st);
      if (st != 0) return DT_SHORTELEM;
      int32_t ld[4] = {1, 6, 2, view};
      const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
      int32_t rn = 0;
      dt_putcoords(ld, 5, v, rn, st);
      if (st != 0) return st;
      int32_t half = -32, ctl = 0;
      dt_packhalf(half, 0, 0, ctl);
      const int32_t cd[4] = {1, 5, 15, view};
      dt_newrec(cd, 1, &ctl, rn, st);
      if (st != 0) return st;
    }
    const double U = curupi();
    for (const ELEM_REF& m : {l13, l14}) {
      if (m.off == 0) continue;
      double a[5] = {0, 0, 0, 0, 0};
      el_getpts(m, 5, 0, a);
      double t1 = -a[3] - 0.3 * U;
      if (std::fabs(std::fabs(a[4] - a[3]) - 0.3 * U) < drwunits.pttol) t1 += 0.01;
      const double v[5] = {-a[0], -a[1], -a[2], -a[4], t1};
      int32_t ld[4] = {1, 2, 2, view}, rn = 0;
      dt_putcoords(ld, 5, v, rn, st);
      if (st != 0) return st;
      const int32_t grow = 0x00070000;
      dt_putblock(rn, &grow, 1, st);
      if (st != 0) return st;
    }
    const int32_t ed[4] = {1, 5, 8, view};
    int32_t rn = 0;
    dt_newrec(ed, 0, nullptr, rn, st);
    if (st != 0) return st;
    const int32_t gd[4] = {disp_flag(elem), 5, 8, view};
    const int32_t hdr = dt_hdrword(gd, DTREC.fill - start);
    dt_putwords(start, 1, -1, &hdr);
    return 0;
  };
  const int32_t failure = run();
  if (failure != 0) {
    give_up(start);
    recno = 0;
  }
  dt_putattr(failure, info.w[0], info.w[1], elem, status);
  // A group given up is an element left out, also when the attribute step reported it.
  if (failure != 0 && status == 0) status = 100;
}
