// A model for the text tests: root, main view list and main view record (ElStore), with
// builders for text elements made through the store's calls and an image of the model's
// arrays to show that a refused call changed nothing.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "base/vec2.h"
#include "base/words.h"
#include "model/complist.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/upgrade/mfupgview.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "support/elstore_fixture.h"

class TxtModel : public ElStore {
 protected:
  ELEM_REF hdrrec{0, 0};

  // Gives the model a rotation (radians): property kind 12 of its header record, which
  // is made (root entry 3) on first use.
  void rotate(double radians) {
    int32_t st = 0;
    if (hdrrec.off == 0) {
      const int32_t d[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
      int32_t idx = 0;
      el_create(d, 13, hdrrec, idx, st);
      ASSERT_EQ(st, 0);
      md_setrootent(1, 4, root, hdrrec, 0, st);
      ASSERT_EQ(st, 0);
    }
    int32_t w[2];
    std::memcpy(w, &radians, sizeof w);
    el_putsub(hdrrec, 12, 0, 6, 2, w, st);
    if (st == 2) el_subset(hdrrec, 12, 0, 6, 2, w, st);
    ASSERT_EQ(st, 0);
  }
  // A second view record (type 20601), for elements that it owns.
  ELEM_REF aux_view() {
    const int32_t d[8] = {20601, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF v{0, 0};
    int32_t idx = 0, st = -1;
    el_create(d, 4, v, idx, st);
    EXPECT_EQ(st, 0);
    return v;
  }
  // Gives the main view a placement record (type 2000 subtype 1): origin, the direction of
  // its rotation (degrees) and its scale.
  void place_view(double scale, double degrees = 0.0) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double v[5] = {0.0, 0.0, std::cos(r), std::sin(r), scale};
    const int32_t d[8] = {2000, 1, 1, 0, 0, 0, 0, 0};
    int32_t id = 0, st = -1;
    ELEM_REF p{0, 0};
    el_newrec(d, 5, v, id, p, st);
    ASSERT_EQ(st, 0);
  }
  // The main view gets its lists of texts, as a model's first note would give it.
  void text_lists() {
    int32_t st = -1;
    mf_upg_pv2(view, st);
    ASSERT_EQ(st, 0);
  }
  // A text element or group made by maktxt from up to three points.
  ELEM_REF made(int32_t mode, int32_t type, int32_t sub, std::vector<double> pts,
                const std::string& s, const TXT_ATTRW& a, int32_t& status) {
    pts.resize(6, 0.0);
    const std::vector<TEXT16> t = t16(s);
    const int32_t types[2] = {type, sub};
    ELEM_REF e{0, 0};
    maktxt(mode, types, pts.data(), a.data(), t.data(), e, status);
    return e;
  }
  // The members of a group, in order.
  static std::vector<ELEM_REF> members(const ELEM_REF& g) {
    int32_t type = 0, comps = 0, groups = 0;
    el_getmembers(g, type, comps, groups);
    std::vector<ELEM_REF> v;
    for (int32_t k = 0; k < comps; ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(g, 1, k, &r);
      if (r.off != 0) v.push_back(r);
    }
    return v;
  }
  static std::vector<TEXT16> t16(const std::string& s) {
    std::vector<TEXT16> v;
    for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    v.push_back(TX_END);
    return v;
  }
  static std::string narrow(const TEXT16* t) {
    std::string s;
    for (int32_t k = 0; !t[k].is_end(); ++k) s += static_cast<char>(t[k].value() & 0xFF);
    return s;
  }
  // A record of height h, width w, pitch 1.1 h, line pitch 1.5 h and the given angle.
  static TXT_ATTRW attrs(float h = 2.0f, float w = 1.5f, int32_t angle = 0) {
    TXT_ATTRW a{};
    txt_setreal(a.data(), 0, h);
    txt_setreal(a.data(), 1, w);
    txt_setreal(a.data(), 2, 1.1f * h);
    txt_setreal(a.data(), 3, 1.5f * h);
    a[5] = angle;
    return a;
  }
  // A new text element (kind 1) at (x, y) holding s.
  ELEM_REF newtext(const std::string& s, double x = 0.0, double y = 0.0,
                   const TXT_ATTRW& a = attrs(), int32_t kind = 1) {
    const std::vector<TEXT16> t = t16(s);
    const double o[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    txt_mkrecord(kind, o, a, static_cast<int32_t>(2 * s.size()), t.data(), e, st);
    EXPECT_EQ(st, 0) << s;
    return e;
  }
  // The data words of an element.
  static std::vector<int32_t> words(const ELEM_REF& e) {
    const int32_t n = el_datlen(e);
    std::vector<int32_t> w(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0) el_getwords(e, n, 0, w.data());
    return w;
  }
  // Every word of the model's element and data arrays in use, with their end marks.
  std::vector<int32_t> image() const {
    const int32_t* rec = md_recptr(h);
    std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND], rec[MR_FREE]};
    for (int32_t o = 1; o < rec[MR_ELEMEND]; ++o) v.push_back(el_hdrp(rec, 1)[o - 1]);
    for (int32_t d = 1; d < rec[MR_DATAEND]; ++d) v.push_back(md_datw(rec, d)[0]);
    return v;
  }

  // An element through el_newrec with the given values.
  ELEM_REF mk(int32_t type, int32_t sub, const std::vector<double>& v) {
    const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    int32_t id = 0, st = -1;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
    EXPECT_EQ(st, 0) << type;
    return r;
  }
  // A line (type 2) from p to q.
  ELEM_REF segment(double px, double py, double qx, double qy) {
    const double p[2] = {px, py}, q[2] = {qx, qy};
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(p, q, l, st);
    EXPECT_EQ(st, 0);
    return mk(2, 0, {l.a, l.b, l.c, l.t1, l.t2});
  }
  // A group of the type and subtype with the members in order.
  ELEM_REF group(int32_t type, int32_t sub, const std::vector<ELEM_REF>& members) {
    ELEM_REF g{0, 0};
    int32_t st = -1;
    el_mkelem(type, sub, static_cast<int32_t>(members.size()), 0, g, st);
    EXPECT_EQ(st, 0);
    // Components and the members' back references, in order.
    el_insrels(g, static_cast<int32_t>(members.size()), 0, members.data(), st);
    EXPECT_EQ(st, 0);
    return g;
  }
  // A leader note: line p-q, and a text at t when s is given.
  ELEM_REF leader(const double* p, const double* q, const double* t, const std::string& s,
                  const TXT_ATTRW& a = attrs()) {
    std::vector<ELEM_REF> m{segment(p[0], p[1], q[0], q[1])};
    if (t != nullptr) m.push_back(newtext(s, t[0], t[1], a));
    return group(3018, 1, m);
  }
  // A circle note: circle (cx, cy, r), and a text when s is given.
  ELEM_REF circlenote(double cx, double cy, double r, const std::string* s) {
    std::vector<ELEM_REF> m{mk(3, 0, {cx, cy, r, 0.0, 6.0})};
    if (s != nullptr) m.push_back(newtext(*s, cx, cy));
    return group(3018, 2, m);
  }
  // A frame text: one text per character, the master text (header bit 27) and the frame,
  // with the side flag as property 500 unless side < 0.
  ELEM_REF frametext(const std::string& s, int32_t frametype, int32_t side,
                     const TXT_ATTRW& a = attrs()) {
    std::vector<ELEM_REF> m;
    for (std::size_t k = 0; k < s.size(); ++k)
      m.push_back(newtext(s.substr(k, 1), static_cast<double>(k), 0.0, a));
    ELEM_REF master = newtext(s, 5.0, 6.0, a);
    el_setbit27(1, master);
    m.insert(m.begin() + static_cast<std::ptrdiff_t>(m.size() / 2), master);
    m.push_back(frametype == 3 ? mk(3, 0, {0.0, 0.0, 4.0, 0.0, 6.0})
                               : mk(12, 1, {1.0, 0.0, 4.0, 1.0, 0.0}));
    ELEM_REF g = group(3014, 2, m);
    if (side >= 0) {
      int32_t st = -1;
      el_putsub(g, 500, 0, 3, 1, &side, st);
      EXPECT_EQ(st, 0);
    }
    return g;
  }
};
