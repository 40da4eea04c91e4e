// The geometry converters of the import: each record of the test's writer converted into its
// model element, the values computed here from the record, the line fonts of filled and
// outlined shapes, the full-circle rule and the reported reversed arc, polylines by their
// length, settings other than 0, short records, and the value insertion of dt_insvals.
#include "datatran/import/dtingeom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

uint32_t r1(double x) { return hfp2(x).first; }

class DtGeom : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
  }
  // One element of kind/sub-kind with the reals given (or raw words), converted by conv.
  using Conv = void (*)(const int32_t&, const int32_t&, const int32_t&, const int32_t*, ELEM_REF&,
                        int32_t&);
  int32_t put(int32_t kind, int32_t sub, const std::vector<double>& reals) {
    dt_recstart();
    Writer w;
    std::vector<uint32_t> d;
    for (double x : reals) d.push_back(r1(x));
    const int32_t p = w.elemv(sub, kind, 0, d);
    w.finish();
    return p;
  }
  std::vector<double> values(const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, n = 0;
    el_gethdr(e, type, sub, disp, n);
    std::vector<double> v(static_cast<size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
  static int32_t type_of(const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, n = 0;
    el_gethdr(e, type, sub, disp, n);
    return type * 100 + sub;
  }
};

void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;
}

TEST_F(DtGeom, ConverterValuesAsOneTable) {
  const double twopi = 6.283185307179586;
  struct Row {
    const char* what;
    Conv conv;
    int32_t kind, sub;
    std::vector<double> reals;
    int32_t type;  // type * 100 + subtype
    std::vector<double> want;
    int32_t font;  // -99: the header's sub-kind
  };
  const Row rows[] = {
      {"point", dt_inpoint, 1, 0, {3, 4}, 100, {3, 4}, -99},
      {"3-D point", dt_inpoint3, 1, 0, {3, 4, 5}, 105, {3, 4, 5}, -99},
      {"filled circle mark", dt_inmarkcir, 1, 3, {1, 2, 5}, 302, {1, 2, 5, 0, twopi}, -1},
      {"outlined circle mark", dt_inmarkcir, 1, 3, {1, 2, -5}, 302, {1, 2, 5, 0, twopi}, 0},
      {"circle mark of size 0", dt_inmarkcir, 1, 3, {1, 2, 0}, 302, {1, 2, 0, 0, twopi}, -99},
      {"outlined rectangle", dt_inmarkrect, 1, 3, {10, 20, -2, 1}, 2101,
       {0, 8, 21, 8, 19, 12, 19, 12, 21, 8, 21}, 0},
      {"filled rectangle", dt_inmarkrect, 1, 3, {10, 20, 2, 1}, 2101,
       {0, 8, 21, 8, 19, 12, 19, 12, 21, 8, 21}, -1},
      {"line", dt_inline, 2, 0, {0, 1, 4, 3, 13}, 200, {0, 1, 4, 3, 13}, -99},
      {"line by length", dt_inlinelen, 14, 0, {0, 1, 3, 4, 10}, 200, {0, 1, 4, 3, 13}, 8},
      {"arc", dt_inarc, 3, 0, {1, 2, 3, 0.5, 1.5}, 300, {1, 2, 3, 0.5, 1.5}, -99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t p = put(r.kind, r.sub, r.reals);
    const int32_t info[8] = {0, 0, 1, r.sub, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    r.conv(0, 800027, p, info, e, st);
    EXPECT_EQ(st, 0);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(type_of(e), r.type);
    expect_values(values(e), r.want);
    EXPECT_EQ(el_fontof(e), r.font == -99 ? r.sub : r.font);
  }
}

TEST_F(DtGeom, FullCircleAndReversedArc) {
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  int32_t p = put(3, 0, {0, 0, 1, 0.2, 0.2 + 6.283185307179586 - 0.0005});
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_inarc(0, 800040, p, info, e, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(e.off, 0);
  const std::vector<double> v = values(e);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_NEAR(v[4], 6.283185307179586, 1e-6);
  // An arc that starts above its end is reported and builds nothing.
  p = put(3, 0, {0, 0, 1, 2, 1});
  marker();
  dt_inarc(0, 800040, p, info, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0107W");
}

TEST_F(DtGeom, LineByDirectionInInchAndMillimetreModels) {
  const int32_t info[8] = {0, 0, 1, 1, 0, 0, 0, 0};
  for (const double upi : {1.0, 25.4}) {
    SCOPED_TRACE(upi);
    double u = upi;
    chunit(&u);
    const int32_t p = put(14, 1, {1, 0, 2, 3});
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_inlinedir(0, 800114, p, info, e, st);
    EXPECT_EQ(st, 0);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(type_of(e), 208);
    EXPECT_EQ(el_fontof(e), 2);
    // From P1 = (2 + 0.675 U, 3) to P0 = (2, 3): direction (-1, 0), normal (0, -1).
    const double len = static_cast<double>(0.675f) * curupi();
    const std::vector<double> v = values(e);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[0], 0, 1e-9);
    EXPECT_NEAR(v[1], -1, 1e-9);
    EXPECT_NEAR(v[2], -3, 1e-9);
    EXPECT_NEAR(v[3], -(2 + len), 1e-6);
    EXPECT_NEAR(v[4], -2, 1e-6);
  }
  // A direction of (0, 0): coincident points, reported as not converted.
  const int32_t p = put(14, 1, {0, 0, 2, 3});
  ELEM_REF e{0, 0};
  int32_t st = -1;
  dt_inlinedir(0, 800114, p, info, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(e.off, 0);
}

TEST_F(DtGeom, PolylinesByTheirLength) {
  struct Row {
    int32_t len;
    int32_t points;  // 0: no element
  };
  for (const Row& r : {Row{7, 2}, Row{11, 4}, Row{10, 3}, Row{6, 0}}) {
    SCOPED_TRACE(r.len);
    dt_recstart();
    Writer w;
    std::vector<uint32_t> d = {49, 77};
    for (int32_t k = 3; k < r.len; ++k) d.push_back(r1(k));
    const int32_t p = w.elemv(0, 10, 0, d);
    w.finish();
    int32_t hdrf[6];
    dt_hdrbits(p, hdrf);
    const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    dt_inpolyline(0, 800080, hdrf, p, info, e, st);
    EXPECT_EQ(st, 0);
    if (r.points == 0) {
      EXPECT_EQ(e.off, 0);
      continue;
    }
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(type_of(e), 2100);
    const std::vector<double> v = values(e);
    ASSERT_EQ(v.size(), static_cast<size_t>(1 + 2 * r.points));
    int32_t lead = 0;
    el_getints(e, 1, 0, &lead);
    EXPECT_EQ(lead, 77) << "the record's integer word in the first slot";
    for (int32_t k = 0; k < 2 * r.points; ++k) EXPECT_EQ(v[static_cast<size_t>(1 + k)], 3 + k);
  }
}

TEST_F(DtGeom, SettingsOtherThanZeroAndShortRecordsBuildNothing) {
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  int32_t p = put(1, 0, {3, 4});
  ELEM_REF e{0, 0};
  int32_t st = -1;
  marker();
  dt_inpoint(1, 800027, p, info, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0157W");
  // A line record of two reals: too short for its five values.
  p = put(2, 0, {1, 2});
  marker();
  dt_inline(0, 800039, p, info, e, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(last(), "DTR0107W");
}

TEST_F(DtGeom, ValuesInsertedIntoTheDataBlock) {
  const int32_t desc[8] = {21, 0, 1, 0, 0, 0, 0, 0};
  const double v0[5] = {0, 1, 2, 3, 4};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(desc, 5, v0, id, e, st);
  ASSERT_EQ(st, 0);
  const double two[2] = {8, 9};
  dt_insvals(e, 2, 1, two, st);
  EXPECT_EQ(st, 0);
  expect_values(values(e), {0, 8, 9, 1, 2, 3, 4});
  dt_elemsel(e, 2, -1, two, st);
  EXPECT_EQ(st, 0);
  expect_values(values(e), {0, 8, 9, 1, 2, 3, 4, 8, 9});
  for (const auto& [n, k] : {std::pair{2, 10}, std::pair{-1, 0}, std::pair{2, -2}}) {
    dt_insvals(e, n, k, two, st);
    EXPECT_EQ(st, 1) << n << " " << k;
  }
  EXPECT_EQ(values(e).size(), 9u);
}

TEST(DtSbits, SignedHalves) {
  int32_t hi = 0, lo = 0;
  dt_sbits(static_cast<int32_t>(0xFFFE0009u), hi, lo);
  EXPECT_EQ(hi, -2);
  EXPECT_EQ(lo, 9);
  dt_sbits(0x00018000, hi, lo);
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(lo, -32768);
}

// A record whose reals a model of single precision cannot hold (a two-word real of 7e75)
// is not kept there: the dispatcher finds the infinity its element would hold, deletes what
// was made and reports the record as not converted (status 100). A model of double
// precision holds the same record.
TEST_F(DtGeom, GeometryBeyondTheModelsPrecisionIsNotKept) {
  const double huge = 7.0e75;
  const uint32_t hi = hfp2(huge).first, lo = hfp2(huge).second;
  struct Row {
    const char* what;
    int32_t kind, sub;
    std::vector<uint32_t> data;
    int32_t at;  // the data word of the two-word real
  };
  const Row rows[] = {
      {"point", 1, 0, {r1(3), hi}, 2},
      {"line", 2, 0, {r1(0), r1(1), hi, r1(3), r1(13)}, 3},
      {"arc", 3, 0, {r1(1), r1(2), hi, r1(0.5), r1(1.5)}, 3},
  };
  open_report();
  for (const bool dbl : {false, true}) {
    md_setflagbyte(md_recptr(h), 0, dbl ? 1 : 0);
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (dbl ? " in double precision" : " in single precision"));
      dt_recstart();
      Writer w;
      const int32_t p = w.elemv(r.sub, r.kind, 0, r.data);
      w.ext_at(r.at, lo);
      w.finish();
      ASSERT_EQ(dt_datareal(p, r.at), huge);
      const int32_t before = tm_livecount(h);
      ELEM_REF e{0, 0};
      int32_t st = -1;
      dt_indisp(p, e, st);
      if (!dbl) {
        EXPECT_EQ(st, 100);
        EXPECT_EQ(e.off, 0);
        EXPECT_EQ(last(), "DTR0107W");
        EXPECT_EQ(tm_livecount(h), before) << "nothing is kept";
      } else {
        EXPECT_EQ(st, 0);
        ASSERT_NE(e.off, 0);
        const std::vector<double> v = values(e);
        EXPECT_NE(std::find(v.begin(), v.end(), huge), v.end()) << "the model holds the real";
      }
      EXPECT_EQ(md_checkreals(h), "");
    }
  }
  close_report();
}

}  // namespace
