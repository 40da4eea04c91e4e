// Dimensions of a test model for the dimension export: members made in the current view
// and listed in the dimension's member list, texts of subtype 10, the model's unit factor
// and the mark sizes of the host entry, and a reader of the groups a writer appended.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "datatran/common/dtcom.h"
#include "datatran/export/dtoutdim.h"
#include "datatran/export/dtoutdimcomp.h"
#include "datatran/common/dtread.h"
#include "dtexp_fixture.h"
#include "model/complist.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/mfnames.h"
#include "modelfile/upgrade/mfupgview.h"

namespace dtdim_test {

constexpr double kU = 2.0;  // the model's unit factor
constexpr double kA = 0.1, kB = 0.25, kC = 0.5;

// The header fields of the group at pos (dt_hdrbits order).
inline std::vector<int32_t> fields(int32_t pos) {
  std::vector<int32_t> f(6, 0);
  dt_hdrbits(pos, f.data());
  return f;
}

}  // namespace dtdim_test

class DtOutDimTest : public DtExpTest {
 protected:
  void SetUp() override {
    DtExpTest::SetUp();
    // A double-precision model in slot 2, so that values stay exact.
    h = tm_newmodel(2, 1);
    ASSERT_NE(h, 0);
    md_select(h);
    int32_t st = -1, pos = 0, ix = 0;
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, ix, st);
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, vlist, ix, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    el_createfull(0, 0, mainview, pos, st);
    ASSERT_EQ(st, 0);
    DTIMP.model = h;
    mf_upg_pv2(mainview, st);
    ASSERT_EQ(st, 0);
    // The parameter record with the unit factor.
    const int32_t d[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    ELEM_REF prm{0, 0};
    el_create(d, 13, prm, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 4, root, prm, 0, st);
    ASSERT_EQ(st, 0);
    const float u = static_cast<float>(dtdim_test::kU);
    int32_t w = 0;
    std::memcpy(&w, &u, sizeof w);
    el_putwords(prm, 1, 1, &w);
    ASSERT_EQ(mf_getreal(0), dtdim_test::kU);
    DTCOM.marks[0] = dtdim_test::kA;
    DTCOM.marks[1] = dtdim_test::kB;
    DTCOM.marks[2] = dtdim_test::kC;
    DTEXP.longreal = 0;
    DTEXP.shortover = 0;
  }

  // A line of role sub in normal form with end marks m1 and m2.
  ELEM_REF line(int32_t sub, double nx, double ny, double d, double t1, double t2, int32_t m1 = 0,
                int32_t m2 = 0) {
    return make(2, sub, {nx, ny, d, t1, t2}, 0, 0, 0, m1, m2);
  }
  // The line through two points, of role sub.
  ELEM_REF seg(int32_t sub, double x1, double y1, double x2, double y2, int32_t m1 = 0,
               int32_t m2 = 0) {
    const double l = std::hypot(x2 - x1, y2 - y1);
    const double dx = (x2 - x1) / l, dy = (y2 - y1) / l;
    // Direction (ny, -nx) = (dx, dy).
    const double nx = -dy, ny = dx;
    const double d = nx * x1 + ny * y1;
    const double t1 = ny * x1 - nx * y1, t2 = ny * x2 - nx * y2;
    return line(sub, nx, ny, d, t1, t2, m1, m2);
  }
  ELEM_REF arc(int32_t sub, double cx, double cy, double r, double a1, double a2, int32_t m1 = 0,
               int32_t m2 = 0) {
    return make(3, sub, {cx, cy, r, a1, a2}, 0, 0, 0, m1, m2);
  }
  // A text of subtype 10 at (x, y) holding s; height h, attribute words as given.
  ELEM_REF text(const std::string& s, double x, double y, float h = 0.5f,
                const TXT_ATTRW* a = nullptr) {
    TXT_ATTRW r{};
    if (a != nullptr) r = *a;
    txt_setreal(r.data(), 0, h);
    txt_setreal(r.data(), 1, 0.8f * h);
    txt_setreal(r.data(), 2, h);
    txt_setreal(r.data(), 3, 1.5f * h);
    return dtexp_test::make_text(10, s, x, y, r);
  }
  // A dimension of type and kind listing the members in this order.
  ELEM_REF dim(int32_t type, int32_t kind, const std::vector<ELEM_REF>& members) {
    ELEM_REF d = make(type, kind, {0.0});
    if (!members.empty()) {
      int32_t st = 0;
      el_insrels(d, static_cast<int32_t>(members.size()), -1, members.data(), st);
      EXPECT_EQ(st, 0);
    }
    return d;
  }
  // An element named name that holds e among its members.
  ELEM_REF layer_of(const ELEM_REF& e, const std::string& name) {
    ELEM_REF g = make(3012, 0, {0.0});
    char field[72];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, name.data(), name.size());
    int32_t st = -1;
    mf_openel6(g, field, st);
    EXPECT_EQ(st, 0);
    el_insrels(g, 1, 0, &e, st);
    EXPECT_EQ(st, 0);
    return g;
  }
  static void put_double(const ELEM_REF& e, int32_t code, int32_t sub, std::vector<double> v) {
    std::vector<int32_t> w(2 * v.size());
    std::memcpy(w.data(), v.data(), 8 * v.size());
    int32_t st = -1;
    el_putsub(e, code, sub, 6, static_cast<int32_t>(w.size()), w.data(), st);
    EXPECT_EQ(st, 0);
  }
  static void put_int(const ELEM_REF& e, int32_t code, int32_t sub, std::vector<int32_t> v) {
    int32_t st = -1;
    el_putsub(e, code, sub, 3, static_cast<int32_t>(v.size()), v.data(), st);
    EXPECT_EQ(st, 0);
  }
  static std::vector<double> vals(const ELEM_REF& e) {
    std::vector<double> v(5, 0.0);
    el_getpts(e, 5, 0, v.data());
    return v;
  }
  static ELEM_INFO info(const ELEM_REF& e) {
    int32_t c = 0;
    return info_of(e, c);
  }
  // The first words of the text of message msg, as a report line quotes it.
  static std::string msgtext(int32_t msg) {
    int32_t a = 0, b = 0, c = 0;
    char name[13], t[60];
    dt_rptnum(msg, a, b, name, t, 60, c);
    const std::string s(t, 60);
    const std::string body = s.compare(0, 3, "DTR") == 0 ? s.substr(9) : s;
    return body.substr(0, std::min<size_t>(20, body.find_last_not_of(' ') + 1));
  }
  std::string report_text() const { return dtexp_test::file_text(report); }
};
