#include "datatran/export/dtouttext.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtputtext.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "modelfile/text/mfdimtext.h"

namespace {

constexpr int32_t kTextWords = 129;  // the most words a record keeps
constexpr uint32_t kBlanks = 0x40404040u;
constexpr int32_t kMsgTextCut = 800279;

// What txt_settext gives for a text-bearing element.
struct TextOf {
  double p[10] = {};
  int32_t attr[DT_TXTATTR] = {};
  int32_t bytes = 0;
  TEXT16 text[TXT_TEXTMAX + 1] = {};
  int32_t status = 0;
};

// Reads the element; status 0 with or without a text, else that of the reading.
void read_text(const ELEM_REF& e, TextOf& t) {
  int32_t type = 0;
  t.bytes = 0;
  t.text[0] = TX_END;
  txt_settext(0, e, type, t.p, t.attr, t.bytes, t.text, t.status);
  if (t.status == 4) {
    t.status = 0;
    t.bytes = 0;
  }
}

// The text as host text words (blank-filled first), at most cap of them; w the words kept.
// A text longer than that is cut between characters and reported (800279 naming the kind
// of message msg).
void host_words(const TextOf& t, int32_t cap, const int32_t& msg, int32_t* words, int32_t& w) {
  for (int32_t k = 0; k < kTextWords + 1; ++k) std::memcpy(&words[k], &kBlanks, 4);
  w = 0;
  if (t.bytes <= 0) return;
  int32_t mode = 1, st = 0;
  bool cut = false;
  dt_puttext(mode, 0, t.bytes, t.text, words, cap, w, st, &cut);
  if (w > cap) w = cap;
  if (!cut) return;
  int32_t a = 0, b = 0, c = 0;
  char name[13], text[40];
  dt_rptnum(msg, a, b, name, text, 40, c);
  dt_rptval(kMsgTextCut, DTRPT, 0, 1, text, 40);
}

// The record: k values then w text words (their slots 0.0 until the words replace them).
void write_rec(int32_t* desc, const double* v, int32_t k, const int32_t* words, int32_t w,
               int32_t& recno, int32_t& status) {
  std::vector<double> all(static_cast<size_t>(k + w), 0.0);
  for (int32_t i = 0; i < k; ++i) all[static_cast<size_t>(i)] = v[i];
  dt_putcoords(desc, k + w, all.data(), recno, status);
  if (status == DTREC.stop) return;
  if (w > 0) dt_putraw(recno, w, k, words);
}

void attrs_unless_full(const ELEM_INFO& info, const ELEM_REF& elem, int32_t& status) {
  if (status == DTREC.stop) return;
  const int32_t prev = status;
  dt_putattr(prev, info.w[0], info.w[1], elem, status);
}

// The element could not be read or its geometry is unusable: 800026 with its kind.
void refuse(const int32_t& msg, int32_t& status) {
  dt_chkstat(msg, -5, status);
}

// The font of a packed word B: the record's, or the default block's when outside 0-255.
int32_t font_of(const int32_t* attr, const int32_t* dflt) {
  return attr[7] < 0 || attr[7] > 255 ? dflt[7] : attr[7];
}

int32_t word_b(const int32_t* attr, const int32_t* dflt) {
  int32_t w = 0, slant = attr[12], last = attr[13], font = font_of(attr, dflt);
  txt_unpkfont(0, w, slant, last, font);
  return w;
}

// The start of the notes of subtypes 1 to 3: the element becomes the current text, the
// table test, the element read (a failure reported). False when nothing is to be written.
bool begin_note(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, TextOf& t,
                int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  DTEXP.curtext = elem;
  if (!dt_tabletest(code, msg)) return false;
  read_text(elem, t);
  if (t.status == 0) return true;
  refuse(msg, status);
  return false;
}

std::vector<ELEM_REF> members_of_note(const ELEM_REF& e) {
  int32_t comps = 0;
  return dt_grpmembers(e, comps);
}

}  // namespace

std::vector<ELEM_REF> dt_grpmembers(const ELEM_REF& e, int32_t& comps) {
  int32_t type = 0, groups = 0;
  el_getmembers(e, type, comps, groups);
  const int32_t held = el_datlen(e) - groups;
  const int32_t n = comps < held ? comps : held;
  std::vector<ELEM_REF> v;
  for (int32_t k = 0; k < n; ++k) {
    ELEM_REF r{0, 0};
    el_getrefs(e, 1, k, &r);
    if (r.off != 0) v.push_back(r);
  }
  return v;
}

void dt_out1002(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  if (code != 0 && code != 2) {
    dt_rptelem(msg);
    return;
  }
  DTEXP.curtext = elem;
  int32_t words[kTextWords + 1];
  int32_t dflt[DT_PARMWORDS];
  dt_parmblk(1, dflt);
  static TextOf t;
  read_text(elem, t);
  if (t.status != 0) {
    refuse(msg, status);
    return;
  }
  const int32_t* a = t.attr;
  const float h = txt_real(a, 0), w2 = txt_real(a, 1), w3 = txt_real(a, 2), w4 = txt_real(a, 3);
  const float w5 = txt_real(a, 4), d5 = word_getflt(&dflt[4]);
  // The standard ratios of the sizes to the transfer's reference height.
  const auto near = [h](float w, float standard) {
    return std::fabs(w / h - standard / 0.1640625f) <= 0.005f;
  };
  const int32_t t13 = static_cast<int32_t>(static_cast<double>(dflt[12]) * 572.958 + 0.5);
  const int32_t width = info.w[4];
  const bool second_kind = width >= 241 && width <= 480;
  int32_t wb = word_b(a, dflt);
  const bool compact = h >= 0.0f && w2 >= 0.0f && w3 >= 0.0f && w4 >= 0.0f &&
                       near(w2, 0.1171880f) && near(w3, 0.1640630f) && near(w4, 0.2460940f) &&
                       std::abs(a[12] - t13) < 2 && a[13] == dflt[13] &&
                       std::fabs(w5 - d5) <= 0.005f && !second_kind && (wb & 0xFF) == 0;
  // Word A: bit 11 from the flags word, bit 10 from the view dependence.
  int32_t wa = 0, angle = a[5], viewdep = a[6], f1 = a[8] == 1 || a[8] == 3 ? 1 : 0,
          f2 = a[6] == 0 || a[6] == 1 ? 1 : 0, just = a[9], ha = a[10], va = a[11];
  txt_unpkattr(0, wa, angle, viewdep, f1, f2, just, ha, va);
  int32_t w = 0;
  host_words(t, kTextWords, msg, words, w);
  int32_t desc[4] = {info.w[2], compact ? 3 : 1, 8, DTEXP.view};
  if (compact) {
    const double v[4] = {h, 0.0, t.p[0], t.p[1]};
    write_rec(desc, v, 4, words, w, recno, status);
    if (status == DTREC.stop) return;
    dt_putwords(recno, 1, 1, &wa);
  } else {
    double wv = 0.0;
    if (second_kind) {
      int32_t flag = 0, st = 0;
      at_entry(1, 2, width - 240, flag, wv, st);
      if (st != 0) wv = 0.0;
    }
    const double v[9] = {h, 0.0, t.p[0], t.p[1], w2, 0.0, w3, w4, wv};
    write_rec(desc, v, 9, words, w, recno, status);
    if (status == DTREC.stop) return;
    dt_putwords(recno, 1, 1, &wa);
    dt_putwords(recno, 1, 5, &wb);
  }
  attrs_unless_full(info, elem, status);
}

void dt_out3018s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  static TextOf t;
  if (!begin_note(code, msg, elem, t, recno, status)) return;
  const double x1 = t.p[0], y1 = t.p[1], x2 = t.p[2], y2 = t.p[3], x3 = t.p[4], y3 = t.p[5];
  const double L = std::hypot(x1 - x2, y1 - y2);
  // A reference line without length has no normal: the element is reported, not written.
  if (!(L > 0.0) || !std::isfinite(L)) return refuse(msg, status);
  double v[6] = {-(y1 - y2) / L, (x1 - x2) / L, x1, y1, L, 0.0};
  int32_t k = 5, w = 0;
  int32_t words[kTextWords + 1];
  if (t.bytes > 0) {
    const double d = std::hypot(x2 - x3, y2 - y3);
    v[5] = x3 < x2 ? -d : d;
    k = 6;
  }
  host_words(t, kTextWords, msg, words, w);
  int32_t desc[4] = {info.w[2], 3, 14, DTEXP.view};
  write_rec(desc, v, k, words, w, recno, status);
  attrs_unless_full(info, elem, status);
}

void dt_out3018s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  static TextOf t;
  if (!begin_note(code, msg, elem, t, recno, status)) return;
  double v[3] = {t.p[0], t.p[1], t.p[2]};
  if (t.bytes > 0 && t.attr[9] == 1 && DTCOM.version == 3300) v[2] = -v[2];
  int32_t words[kTextWords + 1], w = 0;
  host_words(t, 36, msg, words, w);
  int32_t desc[4] = {info.w[2], 5, 14, DTEXP.view};
  write_rec(desc, v, 3, words, w, recno, status);
  attrs_unless_full(info, elem, status);
}

void dt_out3018s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  static TextOf t;
  if (!begin_note(code, msg, elem, t, recno, status)) return;
  const double v[4] = {0.0, 0.0, t.p[0], t.p[1]};
  int32_t words[kTextWords + 1], w = 0;
  host_words(t, 2, msg, words, w);
  if (t.bytes <= 0) w = 2;  // blanks in place of a text
  int32_t desc[4] = {info.w[2], 4, 14, DTEXP.view};
  write_rec(desc, v, 4, words, w, recno, status);
  attrs_unless_full(info, elem, status);
}

void dt_outgrp3018(int32_t& code, const int32_t& msg, const ELEM_REF& elem, const int32_t* attr,
                   double* p, int32_t* h, const ELEM_INFO& /*info*/, int32_t& status) {
  status = 0;
  if (code == 0 || code == 1) {
    const int32_t orient = attr[5];
    if (orient == 0 || orient == 900) {
      const bool along_x = orient == 0;
      h[1] = along_x ? 4 : 6;
      h[2] = 8;
      const double p1 = p[0], p2 = p[1], p3 = p[2], p4 = p[3], p5 = p[4], p6 = p[5];
      p[0] = along_x ? p5 - p1 : p6 - p2;
      const double extent = along_x ? p3 - p5 : p4 - p6;
      if (extent <= 0.0) {
        // The far side of the last text member's box.
        for (const ELEM_REF& m : members_of_note(elem)) {
          if (el_gettype(m) != 1002) continue;
          double box[8] = {};
          mf_upg_w11(m, box);
          p[1] = along_x ? box[2] - p5 : box[3] - p6;
        }
      } else {
        p[1] = extent;
      }
      p[2] = p5;
      p[3] = p6;
      return;
    }
    // Another angle: the members on their own, when the host takes them so.
    int32_t kcode = 0;
    dt_getrec(114, 800171, kcode, status);
    if (status != 0) return;
    if (kcode != -2) {
      dt_rptelem(800171);
      return;
    }
    const std::vector<ELEM_REF> ms = members_of_note(elem);
    for (int pass = 0; pass < 2; ++pass) {
      for (const ELEM_REF& m : ms) {
        const int32_t t = el_gettype(m);
        const bool text = pass == 0 && t == 1002;
        const bool line = pass == 1 && t == 2 && el_getbit27(m) == 0;
        if (!text && !line) continue;
        const int32_t kind = text ? 93 : 13, mmsg = text ? 800124 : 800039;
        int32_t mcode = 0, count = 0, recno = 0;
        dt_getrec(kind, mmsg, mcode, status);
        if (status != 0) return;
        ELEM_INFO mi{};
        el_unpack(m, mi, count);
        if (text)
          dt_out1002(mcode, mmsg, m, mi, count, recno, status);
        else
          dt_outtype2(mcode, mmsg, m, mi, count, recno, status);
        if (status != 0) return;
        dt_elemcount(m, recno);
      }
    }
    return;
  }
  h[1] = 0;
  h[2] = 2;
  const double a[2] = {p[0], p[1]}, b[2] = {p[2], p[3]};
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(a, b, l, st);
  if (st != 0) {
    refuse(msg, status);
    return;
  }
  const double x3 = p[4], y3 = p[5];
  const double v[10] = {l.a,
                        l.b,
                        l.c,
                        l.t1,
                        l.t2,
                        0.0,
                        static_cast<double>(txt_real(attr, 0)),
                        0.0,
                        l.b * x3 - l.a * y3,
                        0.0};
  for (int k = 0; k < 10; ++k) p[k] = v[k];
}

void dt_out3018s4(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  int32_t font = 0;
  for (const ELEM_REF& m : members_of_note(elem)) {
    int32_t type = 0, sub = 0;
    el_gettypes(m, type, sub);
    if (type == 1002) DTEXP.curtext = m;
    if (sub != 9) continue;
    font = el_fontof(m);
    if (font == 8) {
      dt_chkstat(msg, -8, status);
      int32_t a = 0, b = 0, c = 0;
      char name[13], text[40];
      dt_rptnum(msg, a, b, name, text, 40, c);
      dt_rptval(800336, DTRPT, 0, 1, text, 40);
      return;
    }
  }
  if (code < 0 || code > 2) {
    dt_rptelem(msg);
    return;
  }
  static TextOf t;
  read_text(elem, t);
  if (t.status != 0) return refuse(msg, status);
  int32_t c = code, h[4] = {info.w[2], 0, 0, DTEXP.view};
  dt_outgrp3018(c, msg, elem, t.attr, t.p, h, info, status);
  if (status != 0) return;
  int32_t words[kTextWords + 1], w = 0;
  host_words(t, 36, msg, words, w);
  if (code == 2) {
    h[1] = font;
    write_rec(h, t.p, 10, words, w, recno, status);
    if (status == DTREC.stop) return;
    int32_t dflt[DT_PARMWORDS];
    dt_parmblk(1, dflt);
    const int32_t* a = t.attr;
    // Word A of the leader: no angle; bit 11 unless the flags word is 0 or 2, bit 10 unless
    // the view dependence is 0 or 1.
    int32_t wa = 0, zero = 0, viewdep = a[6], f1 = a[8] == 0 || a[8] == 2 ? 0 : 1,
            f2 = a[6] == 0 || a[6] == 1 ? 0 : 1, just = a[9], ha = a[10], va = a[11];
    txt_unpkattr(0, wa, zero, viewdep, f1, f2, just, ha, va);
    const int32_t wb = word_b(a, dflt);
    dt_putwords(recno, 1, 7, &wa);
    dt_putwords(recno, 1, 9, &wb);
  } else {
    if (t.attr[5] != 0 && t.attr[5] != 900) return;  // its members were written, or reported
    write_rec(h, t.p, 4, words, w, recno, status);
  }
  attrs_unless_full(info, elem, status);
}
