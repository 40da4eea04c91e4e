// A double-precision model with a root element and a main view, and builders of the
// element forms that the transformation, mirroring and copy tests use.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "modelfile/mfconic.h"
#include "support/elstore_fixture.h"

class XfModel : public ElStore {
 protected:
  static constexpr double kPi = 3.141592653589793;

  void SetUp() override {
    blkall();
    ElStore::SetUp();
    md_setflagbyte(md_recptr(h), 0, 1);
  }

  // An element of the given kind with these values (doubles), attached to the main view.
  ELEM_REF mk(int32_t type, int32_t sub, const std::vector<double>& v) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_isdouble(r), 1);
    return r;
  }

  // An associative conic (type 12 subtype 1) from centre, two semi-diameters and angles.
  ELEM_REF conic(const double (&in)[8]) {
    ELEM_REF c{0, 0};
    int32_t st = -1;
    mf_openel9(in, c, st);
    EXPECT_EQ(st, 0);
    return c;
  }

  // An element outside the view's kinds, made directly in the model.
  ELEM_REF raw(int32_t type, int32_t sub, const std::vector<double>& v) {
    ELEM_REF r = tm_newelem(h, type, sub, static_cast<int32_t>(v.size()), true);
    EXPECT_NE(r.off, 0);
    if (!v.empty()) el_putpts(r, static_cast<int32_t>(v.size()), 0, v.data());
    return r;
  }

  std::vector<double> vals(const ELEM_REF& e) {
    int32_t t = 0, s = 0, d = 0, n = 0;
    el_gethdr(e, t, s, d, n);
    std::vector<double> v(static_cast<std::size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }

  // A line in normal form from p to q.
  ELEM_REF line(double px, double py, double qx, double qy, int32_t sub = 0) {
    double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    return mk(2, sub, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }

  // A text element made by the text service (maktxt): subtype sub at (x, y), character
  // height h and width w, attribute kind (word 6) and angle (word 5, tenths of a degree).
  ELEM_REF text(int32_t sub, double x, double y, const std::u16string& s, float h = 1.0f,
                float w = 1.0f, int32_t kind = 0, int32_t angle = 0) {
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, h);
    txt_setreal(a, 1, w);
    a[5] = angle;
    a[6] = kind;
    std::vector<TEXT16> t;
    for (char16_t c : s) t.push_back(TEXT16::of(c));
    t.push_back(TX_END);
    const int32_t types[2] = {1002, sub};
    const double at[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    maktxt(0, types, at, a, t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A text element read back through the text service.
  struct TextRead {
    double p[TXT_QPOINTS] = {};
    int32_t a[TXT_ATTRWORDS] = {};
    std::u16string s;
    int32_t status = -1;
  };
  TextRead readtext(const ELEM_REF& e) {
    TextRead r;
    std::vector<TEXT16> t(TXT_TEXTMAX + 1);
    int32_t type = 0, bytes = 0;
    txt_settext(0, e, type, r.p, r.a, bytes, t.data(), r.status);
    for (int32_t k = 0; k < bytes / 2; ++k) r.s.push_back(t[static_cast<std::size_t>(k)].value());
    return r;
  }

  // Makes m a member of owner: appended to its member list (and owner to m's back
  // references).
  void own(const ELEM_REF& owner, const ELEM_REF& m) {
    int32_t st = 0;
    el_insrels(owner, 1, -1, &m, st);
    EXPECT_EQ(st, 0);
  }
};

inline void expect_near2(const double* a, const double* b, double tol, const char* what = "") {
  EXPECT_NEAR(a[0], b[0], tol) << what;
  EXPECT_NEAR(a[1], b[1], tol) << what;
}
