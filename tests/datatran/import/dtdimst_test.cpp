// Dimension records of the import, the parts that stand alone: kind and type from the
// dimension and form codes in every translation mode, the direction test of codes 16 and 18
// in a plain and a turned view, the unit code of the value group, the kind names and
// locations of the report, and the reversal of a member line.
#include "datatran/import/dtdimst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrevline.h"
#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) {
  return hfp2(x).first;
}

// The kind of a dimension code and the type of a form code in mode 2, written out from the
// host's code table; 0: no type.
struct Want {
  int32_t kind;
  int32_t type[9];
};
Want expected(int32_t code) {
  switch (code) {
    case 2:
      return {2, {3020, 3021, 0, 0, 0, 3015, 0, 0, 0}};
    case 3:
      return {3, {3020, 3021, 0, 0, 0, 3015, 0, 0, 0}};
    case 4:
    case 19:
      return {7, {3020, 3021, 0, 3016, 0, 3015, 0, 0, 3022}};
    case 5:
    case 12:
      return {9, {3020, 0, 3016, 0, 0, 3015, 0, 0, 3022}};
    case 6:
    case 13:
      return {10, {3020, 0, 3016, 0, 0, 3015, 0, 0, 3022}};
    case 7:
      return {8, {3020, 0, 0, 3022, 0, 3015, 0, 0, 0}};
    case 21:
      return {8, {3020, 0, 0, 3016, 0, 3015, 0, 0, 0}};
    case 8:
      return {11, {3020, 0, 0, 3021, 0, 3015, 0, 0, 0}};
    case 20:
      return {11, {3020, 0, 0, 3022, 0, 3015, 0, 0, 0}};
    case 22:
      return {11, {3020, 0, 0, 3016, 0, 3015, 0, 0, 0}};
    case 9:
    case 14:
      return {4, {3020, 3021, 0, 3016, 3020, 0, 3015, 0, 3022}};
    case 10:
    case 15:
      return {5, {3020, 3021, 0, 3016, 3020, 0, 3015, 0, 3022}};
    case 11:
    case 17:
      return {13, {3020, 3021, 3016, 0, 0, 3015, 0, 0, 3022}};
    default:
      return {1, {3020, 3021, 0, 0, 0, 3015, 0, 0, 0}};
  }
}

class DtDim : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    dt_dimststart();
  }
  // A line sub-element with normal (nx, ny); its position.
  int32_t line(double nx, double ny) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elemv(0, 2, 10, {r1(nx), r1(ny), 0, 0, r1(1)});
    w.finish();
    return p;
  }
};

TEST_F(DtDim, KindAndTypeByCodeFormAndMode) {
  const int32_t first = line(0, 1);
  for (int32_t mode = 0; mode <= 2; ++mode)
    for (int32_t code = 0; code <= 23; ++code) {
      if (code == 16 || code == 18) continue;
      for (int32_t form = 0; form <= 8; ++form) {
        SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(code) + " " + std::to_string(form));
        const Want want = expected(code);
        int32_t type = -7;
        dt_dimtype(mode, code, first, form, type);
        EXPECT_EQ(DTDIMST.kind, want.kind);
        if (mode == 2 && want.type[form] != 0)
          EXPECT_EQ(type, want.type[form]);
        else
          EXPECT_EQ(type, -7) << "left to the caller (3020 in modes 0 and 1)";
      }
    }
}

TEST_F(DtDim, CodesSixteenAndEighteenByDirection) {
  struct Row {
    double nx, ny;
    int32_t kind;
  };
  // Unturned view: a = |ny|.
  for (const Row& r : {Row{0, 1, 1}, Row{1, 0, 2}, Row{0.6, 0.8, 3}}) {
    for (int32_t code : {16, 18})
      for (int32_t mode : {0, 2}) {
        int32_t type = 0;
        dt_dimtype(mode, code, line(r.nx, r.ny), 5, type);
        EXPECT_EQ(DTDIMST.kind, r.kind) << r.nx << " " << code;
        EXPECT_EQ(type, code == 16 ? 3016 : 3022) << "whatever the mode and form";
      }
  }
  // The view turned by 90 degrees: a = |s nx|, so the normal (1, 0) gives kind 1.
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  const double turned[5] = {0, 0, 0, 1, 1};
  ELEM_REF place{0, 0};
  mf_find2000(ELEM_REF{vref[0], vref[1]}, place);
  if (place.off == 0) {
    int32_t st = 0;
    mf_mkplace(1, vref[0], vref[1], turned, place, st);
    ASSERT_EQ(st, 0);
  }
  el_putpts(place, 5, 0, turned);
  double seen[5] = {};
  el_viewplace2(ELEM_REF{vref[0], vref[1]}, seen);
  ASSERT_NEAR(seen[3], 1.0, 1e-12) << "the view is turned";
  int32_t type = 0;
  dt_dimtype(0, 16, line(1, 0), 0, type);
  EXPECT_EQ(DTDIMST.kind, 1);
  dt_dimtype(0, 16, line(0, 1), 0, type);
  EXPECT_EQ(DTDIMST.kind, 2);
}

TEST(DtDimUnit, UnitCodes) {
  const double e = 0.001;
  EXPECT_EQ(dt_dimunit(1.0, e), 5);
  const double bases[4] = {25.4, 2.54, 0.0254, 1.0 / 12.0};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(dt_dimunit(bases[k] + e / 2, e), k + 1) << k;
    EXPECT_EQ(dt_dimunit(bases[k] - e / 2, e), k + 1) << k;
  }
  EXPECT_EQ(dt_dimunit(25.4 + 2 * e, e), 5);
  EXPECT_EQ(dt_dimunit(1.0 + 1e-12, 0.5), 5) << "1.0 only exactly; near 1 nothing else matches";
}

class DtDimName : public DtDim {
 protected:
  // The value of the last line: what follows "DTR0nnnW ".
  static std::string value() {
    const std::string l = dt_rptlast();
    return l.size() > 9 ? l.substr(9) : "";
  }
  static std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  void view(const char* name, const double* place) {
    DTEXP.viewnum = 0;
    std::memcpy(DTEXP.viewname, name, 4);
    DTEXP.viewxf = ELEM_REF{0, 0};
    if (place != nullptr) {
      int32_t d[8] = {2000, 1, 1, 0, 0, 0, 0, 0};
      ELEM_REF e{0, 0};
      int32_t id = 0, st = 0;
      el_newrec(d, 5, place, id, e, st);
      ASSERT_EQ(st, 0);
      DTEXP.viewxf = e;
    }
  }
};

TEST_F(DtDimName, KindNamesAndLocations) {
  const double ident[5] = {0, 0, 1, 0, 1};
  view("AB  ", ident);
  double pt[2] = {12.5, 3.0};
  dt_dimname(5, 1, pt, ELEM_REF{h, 0});
  EXPECT_EQ(last(), "DTR0364W");
  EXPECT_EQ(rtrim(value()), "type Horizontal in view AB   at     12.50,     3.00");
  // Kinds without a name.
  for (int32_t k : {0, 6, 14, 99}) {
    double p0[2] = {0, 0};
    dt_dimname(5, k, p0, ELEM_REF{h, 0});
    EXPECT_EQ(rtrim(value()), "type Unknown in view AB") << k;
  }
  // Datum names: the suspect flag first; with a detail's full location the 61st character
  // is cut.
  DTDIMST.suspect = 1;
  DTDIMST.flagged = 1;
  double p1[2] = {1, 2};
  dt_dimname(5, 4, p1, ELEM_REF{h, -1});
  const std::string want = "type Suspect Horz Datum in detail    1 at      1.00,     2.0";
  EXPECT_EQ(want.size(), 60u);
  EXPECT_EQ(value(), want);
  view("AB  ", ident);
  DTDIMST.suspect = 0;
  double p2[2] = {0, 0};
  dt_dimname(5, 5, p2, ELEM_REF{h, 0});
  EXPECT_EQ(rtrim(value()), "type Flagged Vert Datum in view AB");
  DTDIMST.flagged = 0;
  // A detail: its number, short and long.
  double p3[2] = {0, 0};
  dt_dimname(5, 8, p3, ELEM_REF{h, -7});
  EXPECT_EQ(rtrim(value()), "type Angle in detail    7");
  double p4[2] = {-1.5, 2.25};
  dt_dimname(5, 9, p4, ELEM_REF{h, 0});
  EXPECT_EQ(rtrim(value()), "type Radius in detail    7 at     -1.50,     2.25")
      << "a view reference of offset 0 keeps the last location";
  EXPECT_EQ(p4[0], -1.5) << "a detail's point is not rewritten";
}

TEST_F(DtDimName, ViewCoordinatesScaleZeroApproximatedAndOffsetZero) {
  // Origin (10, 20), turned by 90 degrees, scale 2: (12, 20) is (0, -1) in view units.
  const double turned[5] = {10, 20, 0, 1, 2};
  view("V1  ", turned);
  double p[2] = {12, 20};
  dt_dimname(9, 2, p, ELEM_REF{h, 0});
  EXPECT_NEAR(p[0], 0.0, 1e-12);
  EXPECT_NEAR(p[1], -1.0, 1e-12);
  EXPECT_EQ(rtrim(value()), "type Vertical in view V1   at      0.00,    -1.00");
  // Scale 0.0: no division.
  const double flat[5] = {0, 0, 1, 0, 0};
  view("V2  ", flat);
  double q[2] = {3, 4};
  dt_dimname(9, 3, q, ELEM_REF{h, 0});
  EXPECT_EQ(q[0], 3.0);
  EXPECT_EQ(q[1], 4.0);
  // Approximated: 800366 with the name, then 800367 with the location.
  DTDIMST.approx = 1;
  double r[2] = {0, 0};
  dt_dimname(9, 10, r, ELEM_REF{h, 0});
  EXPECT_EQ(last(), "DTR0367N");
  EXPECT_EQ(rtrim(value()), "view V2");
  DTDIMST.approx = 0;
  // Offset 0 writes nothing.
  marker();
  const std::string mark = dt_rptlast();
  dt_dimname(0, 1, r, ELEM_REF{h, 0});
  EXPECT_EQ(std::string(dt_rptlast()), mark);
}

TEST_F(DtDim, ReversingALine) {
  int32_t d[8] = {2, 1, 1, 0, 0, 0, 3, 10};
  const double v[5] = {0.6, 0.8, 5, -1, 4};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, e, st);
  ASSERT_EQ(st, 0);
  dt_revline(e, st);
  EXPECT_EQ(st, 0);
  double got[5];
  el_getpts(e, 5, 0, got);
  const double want[5] = {-0.6, -0.8, -5, -4, 1};
  for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;
  ELEM_INFO info{};
  int32_t n = 0;
  el_unpack(e, info, n);
  EXPECT_EQ(info.w[6], 10);
  EXPECT_EQ(info.w[7], 3);
  dt_revline(ELEM_REF{h, 0}, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
