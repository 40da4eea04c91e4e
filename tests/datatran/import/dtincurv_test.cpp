// The curve records of the import: the record-code table of dt_incurvrec, spline records
// through the segment-chain entity to the B-spline (evaluated against the record's own
// Hermite segments), the entity builders and their modes, the full-circle rule of the arcs,
// the rewrite of an existing 16000 record, settings that a converter refuses.
#include "datatran/import/dtincurv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/vec3.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "datatran/import/dtmkcurve.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/mkrec.h"

namespace {

using namespace dtimp_test;

// Writes curve records of kinds 10 and 11 into the record buffer, converts them and checks the
// model elements that come out. SetUp builds the model that receives the elements; put() lays down
// one record, setslot() chooses the setting a converter finds in DTCODES, and values() and
// type_of() read the result back. The spline tests cut a known cubic into segments and look at the
// curve made from it, in one case point by point. Other tests call the dispatcher or the entity
// builders directly and check their statuses.
constexpr double kTwoPi = 6.283185307179586;

// Just the high word is kept, which cuts the fraction to 24 bits: small integers and eighths come
// back exactly, while a value such as 1 + 2 pi is off by less than 1e-6.
uint32_t r1(double x) {
  return hfp2(x).first;
}

class DtCurv : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    entity_set();
  }
  // A kind-10 or kind-11 record: data word 1 the code, then the reals (or a given length).
  int32_t put(int32_t kind, int32_t sub, int32_t code, const std::vector<double>& reals,
              int32_t vis = 1, int32_t len = -1) {
    dt_recstart();
    Writer w;
    std::vector<uint32_t> d = {static_cast<uint32_t>(code)};
    for (double x : reals) d.push_back(r1(x));
    const int32_t at = w.pos;
    // The length counts the header and the code word too: 16 reals give 18. A given len goes into
    // the header as it is, whatever the number of words written.
    w.raw(hdr(vis, sub, kind, 0, len < 0 ? static_cast<int32_t>(d.size()) + 1 : len));
    for (uint32_t x : d) w.raw(x);
    w.finish();
    return at;
  }
  // Slots count from 1 and take three words each, the setting in the second: slot 125 is word 373.
  static void setslot(int32_t slot, int32_t v) { DTCODES[3 * (slot - 1) + 1] = v; }
  static std::vector<double> values(const ELEM_REF& e) {
    int32_t type = 0, sub = 0, disp = 0, n = 0;
    el_gethdr(e, type, sub, disp, n);
    std::vector<double> v(static_cast<size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
  static int32_t type_of(const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    return t * 100 + s;
  }
};

// A chain of segments of one cubic P over [0, n] cut at the integers, as the reals of a
// spline record: the start point, then per segment its tangent, weight data (1, 0, 1, 0),
// end tangent and end point (13 values).
struct Cubic {
  // Row i holds the factors of t to the power i for x, y and z; P and D work from the highest
  // power down. For x at t = 1 they give 3.625 and the tangent 2.375.
  double a[4][3] = {{1, -2, 0.5}, {3, 1, 0}, {-0.5, 0.25, 1}, {0.125, -0.25, 0}};
  double P(double t, int c) const { return ((a[3][c] * t + a[2][c]) * t + a[1][c]) * t + a[0][c]; }
  double D(double t, int c) const { return (3 * a[3][c] * t + 2 * a[2][c]) * t + a[1][c]; }
  // Gives 3 + 13 n reals, 16 for one segment and 55 for four. An inner joint's tangent is written
  // twice with the same value, as the end of one segment and the start of the next, so the chain
  // is smooth.
  std::vector<double> reals(int32_t n) const {
    std::vector<double> v = {P(0, 0), P(0, 1), P(0, 2)};
    for (int32_t j = 0; j < n; ++j) {
      for (int c = 0; c < 3; ++c) v.push_back(D(j, c));
      v.insert(v.end(), {1, 0, 1, 0});
      for (int c = 0; c < 3; ++c) v.push_back(D(j + 1, c));
      for (int c = 0; c < 3; ++c) v.push_back(P(j + 1, c));
    }
    return v;
  }
};

TEST_F(DtCurv, RecordCodeTable) {
  struct Row {
    int32_t kind, code, sub, len;
    int32_t msg, report;
    int32_t slot;  // 0: reported, nothing converted
  };
  // The length takes part in the choice: codes 0 and 3 convert at 18, which is one segment of 16
  // reals with header and code, and at 17 they are reported with 800321.
  const Row rows[] = {
      {10, 0, 0, 17, 800321, 1, 0},   {10, 0, 0, 18, 800318, 0, 125},
      {10, 1, 0, 18, 800356, 1, 0},   {10, 2, 0, 17, 800318, 1, 0},
      {10, 2, 0, 18, 800319, 0, 126}, {10, 3, 0, 17, 800321, 1, 0},
      {10, 3, 0, 18, 800318, 0, 125}, {10, 4, 0, 13, 800315, 0, 122},
      {10, 5, 0, 13, 800316, 0, 123}, {10, 6, 0, 9, 800317, 0, 124},
      {10, 7, 0, 9, 800320, 1, 0},    {10, 8, 0, 10, 800314, 0, 121},
      {10, 9, 0, 9, 800357, 1, 0},    {10, 51, 1, 5, 800313, 0, 120},
      {10, 11, 0, 5, 800355, 1, 0},   {11, 50, 0, 14, 800323, 0, 131},
      {11, 50, 1, 14, 800324, 0, 132}, {11, 50, 2, 14, 800087, 1, 0},
      {11, 50, 7, 14, 800087, 1, 0},  {11, 200, 0, 5, 800363, 1, 0},
      {11, 128, 0, 5, 800363, 1, 0},  {11, 300, 0, 5, 800322, 1, 0},
      {11, 0, 0, 5, 800322, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.code) + "/" +
                 std::to_string(r.sub) + "/" + std::to_string(r.len));
    // A setting no converter takes: a converted row reports the element, nothing is made.
    for (int32_t s = 120; s <= 132; ++s) setslot(s, 1);
    // The row's own slot alone gets 7, so the report of a refused setting also shows that this
    // slot was the one read.
    if (r.slot != 0) setslot(r.slot, 7);
    std::vector<double> reals(static_cast<size_t>(r.len - 2), 0.0);
    const int32_t p = put(r.kind, r.sub, r.code, reals);
    marker();
    // dt_rptlast() gives the line that is last at the time, so the marker's text is copied; equal
    // text after the call means that no line was written.
    const std::string mark = dt_rptlast();
    int32_t m = r.kind == 10 ? 800078 : 800087, rep = 1, st = -9;
    ELEM_REF ref{7, 7};
    dt_incurvrec(p, r.kind, r.code, ref, m, rep, st);
    EXPECT_EQ(m, r.msg);
    EXPECT_EQ(rep, r.report);
    EXPECT_EQ(st, 0);
    if (r.slot != 0) {
      EXPECT_EQ(last(), "DTR0157W");
      EXPECT_NE(std::string(dt_rptlast()), mark);
      EXPECT_EQ(ref.off, 0);
    } else {
      EXPECT_EQ(std::string(dt_rptlast()), mark) << "reported by the dispatcher, not here";
    }
  }
}

TEST_F(DtCurv, ConvertersThroughTheirSlots) {
  struct Row {
    int32_t kind, code, sub;
    std::vector<double> reals;
    int32_t type;
    std::vector<double> want;
  };
  // The last two values span a full turn less 0.0001. The result is a full circle from 0 to 2 pi,
  // so the start at 1 is dropped; the nine values before them pass unchanged.
  const std::vector<double> arc = {1, 2, 3, 1, 0, 0, 0, 1, 0, 1, 1 + kTwoPi - 0.0001};
  const std::vector<double> arc_full = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, kTwoPi};
  const std::vector<double> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Code 6 has seven reals and gets a 0 put in as the seventh value, the 5 moving to the eighth,
  // with sub-type 1; code 8 brings all eight and has sub-type 0.
  const Row rows[] = {
      {10, 4, 2, arc, 1100400, arc_full},
      {10, 5, 2, arc, 1100500, arc_full},
      {10, 6, 2, {1, 2, 3, 0, 1, 0, 5}, 1100801, {1, 2, 3, 0, 1, 0, 0, 5}},
      {10, 8, 2, {1, 2, 3, 0, 1, 0, 0.5, 5}, 1100800, {1, 2, 3, 0, 1, 0, 0.5, 5}},
      {10, 51, 1, {1, 2, 3}, 1000000, {1, 2, 3}},
      {11, 50, 0, twelve, 1600000, twelve},
  };
  for (int32_t s = 120; s <= 132; ++s) setslot(s, 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    const int32_t p = put(r.kind, r.sub, r.code, r.reals, 1);
    int32_t m = 0, rep = 1, st = -9;
    ELEM_REF ref{0, 0};
    dt_incurvrec(p, r.kind, r.code, ref, m, rep, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(ref.off, 0);
    EXPECT_EQ(type_of(ref), r.type);
    const std::vector<double> v = values(ref);
    ASSERT_EQ(v.size(), r.want.size());
    for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], r.want[k], 1e-6) << k;
    // The header's flag and sub-kind where the converter carries them.
    if (r.kind == 10 && r.code != 51) {
      EXPECT_EQ(el_getdisp(ref), 1);
      EXPECT_EQ(el_getfont(ref), r.sub);
    }
  }
}

TEST_F(DtCurv, HiddenPointsAndRecordsTakeDisplayState0) {
  for (int32_t s = 120; s <= 132; ++s) setslot(s, 1);
  for (int32_t vis : {0, 1}) {
    int32_t p = put(10, 1, 51, {1, 2, 3}, vis);
    int32_t m = 0, rep = 1, st = -9;
    ELEM_REF ref{0, 0};
    dt_incurvrec(p, 10, 51, ref, m, rep, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_getdisp(ref), vis);
    p = put(11, 0, 50, std::vector<double>(12, 1.0), vis);
    dt_incurvrec(p, 11, 50, ref, m, rep, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_getdisp(ref), vis);
  }
}

TEST_F(DtCurv, SplineOfLength30CarriesItsExtraReals) {
  Cubic cu;
  std::vector<double> reals = cu.reals(1);  // 16 reals: one segment
  for (int32_t k = 0; k < 12; ++k) reals.push_back(100 + k);
  ASSERT_EQ(reals.size(), 28u);
  const int32_t p = put(10, 3, 0, reals);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  // Words 3 and 4 of the info array, 1 and 3, come back below as display state and font. The
  // header and the code word bring the 28 reals to length 30.
  dt_inspline(0, 800318, p, std::vector<int32_t>{0, 0, 1, 3, 0, 0, 0, 0}.data(), ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ref), 11000);
  EXPECT_EQ(el_getdisp(ref), 1);
  EXPECT_EQ(el_getfont(ref), 3);
  int32_t hold[SH_REC + 1] = {ref.hdl, ref.off, 0};
  int32_t k = 0, kind = 0, dim = 0, np = 0;
  crv_gethdr(hold, k, kind, dim, np);
  EXPECT_EQ(np, 4) << "one segment";
}

TEST_F(DtCurv, SplineEntityAndItsRangeMarks) {
  Cubic cu;
  std::vector<double> reals = cu.reals(1);
  for (int32_t k = 0; k < 12; ++k) reals.push_back(100 + k);
  const int32_t p = put(10, 0, 0, reals);
  // Four leading values and the 28 reals of the record. The third leading value agrees with the
  // number of segments: 1 here, 2 in PolynomialSplineModes.
  std::vector<double> ent(32);
  ent[0] = 1, ent[1] = 0, ent[2] = 1, ent[3] = 1;
  dt_readelem(p, 28, 1, ent.data() + 4);
  // The builder keeps every value; the conversion reads only the first segment.
  ELEM_REF e{0, 0}, s{0, 0};
  int32_t st = -9;
  dt_mkcurve(-2, e, 32, ent.data(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(e), 11003);
  EXPECT_EQ(values(e), ent);
  EXPECT_EQ(values(e)[31], 111.0);
  dt_splcnv(2, e, s, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(s), 11000);
  // The entity stays in the model after the conversion.
  EXPECT_EQ(el_gettype(e), 11003);
}

TEST_F(DtCurv, SplineAgreesWithItsHermiteSegments) {
  Cubic cu;
  const int32_t n = 4;
  // At the joints all points and tangents are multiples of 1/8 and fit a one-word real exactly,
  // which is what lets the tolerance be as small as 1e-9 times the size.
  const std::vector<double> reals = cu.reals(n);
  const int32_t p = put(10, 0, 0, reals);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  dt_inspline(0, 800318, p, info, ref, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(el_gettype(ref), 11000);
  int32_t hold[SH_REC + 1] = {ref.hdl, ref.off, 0};
  int32_t k = 0, kind = 0, dim = 0, np = 0;
  crv_gethdr(hold, k, kind, dim, np);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(dim, 4);
  // The break parameters: each segment's parameter length is that of its tangent.
  double size = 0.0;
  for (int32_t j = 0; j <= n; ++j)
    for (int c = 0; c < 3; ++c) size = std::max(size, std::fabs(cu.P(j, c)));
  std::vector<double> K = {0.0};
  // From the second segment on L works out to the interval before it, as the tangent's length
  // cancels. All four intervals therefore have the length of the first tangent (3, 1, 0), about
  // 3.162, and the breaks are 0, 3.162, 6.325, 9.487 and 12.649.
  for (int32_t j = 0; j < n; ++j) {
    const double t[3] = {cu.D(j, 0), cu.D(j, 1), cu.D(j, 2)};
    const double prev = j == 0 ? vec_len3(t) : K.back() - K[K.size() - 2];
    double L = vec_len3(t);
    if (j > 0) {
      const double tp[3] = {cu.D(j, 0) / prev, cu.D(j, 1) / prev, cu.D(j, 2) / prev};
      L = vec_len3(t) / vec_len3(tp);
    }
    K.push_back(K.back() + L);
  }
  BSPCACHE cache{};
  for (int32_t j = 0; j < n; ++j)
    for (int32_t q = 0; q <= 100; ++q) {
      const double f = q / 100.0;
      const double u = K[static_cast<size_t>(j)] + f * (K[static_cast<size_t>(j) + 1] - K[static_cast<size_t>(j)]);
      double got[3];
      int32_t od = 0;
      bsp_evalpt(hold, 1, u, od, got, cache);
      ASSERT_EQ(od, 3);
      // The record's segment j + 1 in Hermite form at f.
      const double h00 = 2 * f * f * f - 3 * f * f + 1, h10 = f * f * f - 2 * f * f + f,
                   h01 = -2 * f * f * f + 3 * f * f, h11 = f * f * f - f * f;
      for (int c = 0; c < 3; ++c) {
        // The tangents go in unscaled, as each segment is one unit of t long and f runs from 0 to
        // 1 over it.
        const double want = h00 * cu.P(j, c) + h10 * cu.D(j, c) + h01 * cu.P(j + 1, c) +
                            h11 * cu.D(j + 1, c);
        EXPECT_NEAR(got[c], want, 1e-9 * size) << j << " " << q << " " << c;
      }
    }
}

TEST_F(DtCurv, SettingOneRewritesTheWeightData) {
  double a = 0.25, b = 9, c = 9, d = 9;
  dt_segfix(a, b, c, d);
  EXPECT_EQ(b, 3.0);
  EXPECT_EQ(c, 0.25);
  EXPECT_EQ(d, -3.0);
  // Through the converter: values 4 to 7 of every segment (after the 3 leading reals).
  Cubic cu;
  std::vector<double> reals = cu.reals(2);
  // Index 6 is the first weight value of the first segment, behind the start point and a tangent;
  // the next segment's is 13 further on, at 19.
  reals[3 + 3] = 0.25;
  reals[3 + 13 + 3] = 0.5;
  const int32_t p = put(10, 0, 0, reals);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  dt_inspline(1, 800318, p, info, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ref), 11000);
}

TEST_F(DtCurv, AFailingApproximationIsReported) {
  // A chain of zero tangents and coincident points has no segment length.
  const int32_t p = put(10, 0, 0, std::vector<double>(16, 0.0));
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  const int32_t info[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  std::vector<double> zero(20, 0.0);
  zero[0] = 1, zero[2] = 1, zero[3] = 1;
  ELEM_REF e{0, 0}, s{0, 0};
  // The chain is first built and converted by hand: the builder takes it, the conversion gives
  // status 1. dt_inspline turns the same failure into status 100, a report line and a null
  // reference.
  dt_mkcurve(-2, e, 20, zero.data(), st);
  ASSERT_EQ(st, 0);
  dt_splcnv(2, e, s, st);
  EXPECT_EQ(st, 1);
  dt_inspline(0, 800318, p, info, ref, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(ref.off, 0);
}

TEST_F(DtCurv, PolynomialSplineModes) {
  Cubic cu;
  std::vector<double> ent = {1, 0, 2, 1};
  const std::vector<double> r = cu.reals(2);
  ent.insert(ent.end(), r.begin(), r.end());
  ELEM_REF e{0, 0};
  int32_t st = -9;
  dt_mkcurve(2, e, static_cast<int32_t>(ent.size()), ent.data(), st);
  ASSERT_EQ(st, 0);
  for (int32_t mode : {2, 11, 12}) {
    ELEM_REF s{0, 0};
    dt_splcnv(mode, e, s, st);
    ASSERT_EQ(st, 0) << mode;
    int32_t hold[SH_REC + 1] = {s.hdl, s.off, 0};
    int32_t k = 0, kind = 0, dim = 0, np = 0;
    crv_gethdr(hold, k, kind, dim, np);
    EXPECT_EQ(dim, mode > 10 ? 3 : 4) << mode;
    EXPECT_EQ(kind, mode > 10 ? 0 : 2) << mode;
  }
}

TEST_F(DtCurv, BuilderModes) {
  const double v11[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const double w11[11] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  const double v3[3] = {1, 2, 3}, w3[3] = {4, 5, 6};
  int32_t st = -9;
  ELEM_REF a{0, 0}, b{0, 0}, c{0, 0};
  dt_mk11004(2, a, v11, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(a), 11004);
  EXPECT_EQ(el_getdisp(a), 1);
  dt_mk11004(-2, b, v11, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(a.off, b.off);
  // Mode 1 writes into the element that a already names; the nines differ from all values of v11
  // but one, so a rewrite that did nothing would show.
  dt_mk11004(1, a, w11, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(values(a), std::vector<double>(w11, w11 + 11));
  ELEM_REF none{0, 0};
  dt_mk11004(102, none, v11, st);
  EXPECT_EQ(st, 102);
  EXPECT_EQ(none.off, 0);
  // The builders differ in the modes they take: -1 is refused here, while dt_mk10000 below
  // rewrites with it and refuses 3.
  dt_mk11004(-1, a, v11, st);
  EXPECT_EQ(st, 102);
  dt_mk10000(2, c, v3, st);
  ASSERT_EQ(st, 0);
  dt_mk10000(-1, c, w3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(values(c), (std::vector<double>{4, 5, 6}));
  dt_mk10000(3, c, w3, st);
  EXPECT_EQ(st, 102);
  dt_mkcurve(102, c, 3, v3, st);
  EXPECT_EQ(st, 102);
  dt_mkcurve(-1, c, 3, v3, st);
  EXPECT_EQ(st, 102);
}

TEST_F(DtCurv, LineBuilderForms) {
  const double A[3] = {1, 2, 3}, B[3] = {4, 6, 3};
  double want[8];
  int32_t vs = -9;
  vec_line3(A, B, want, vs);
  ASSERT_EQ(vs, 0);
  const double two[6] = {1, 2, 3, 4, 6, 3}, vec[6] = {1, 2, 3, 3, 4, 0};
  // The tens digit picks the input form, 1 for two points and 2 for a point and a vector; B - A is
  // (3, 4, 0), so both describe the line of length 5 in want. The sign changes nothing in the
  // result.
  for (int32_t mode : {12, -12, 22, -22}) {
    ELEM_REF e{0, 0};
    int32_t st = -9;
    dt_mk11008(mode, e, std::abs(mode) / 10 == 1 ? two : vec, st);
    ASSERT_EQ(st, 0) << mode;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    EXPECT_EQ(t, 11008);
    EXPECT_EQ(s, 1);
    const std::vector<double> got = values(e);
    ASSERT_EQ(got.size(), 8u);
    for (int32_t k = 0; k < 8; ++k) EXPECT_NEAR(got[static_cast<size_t>(k)], want[k], 1e-12) << mode << " " << k;
  }
  ELEM_REF e{0, 0};
  int32_t st = -9;
  const double seven[7] = {1, 2, 3, 0, 0, 1, 8};
  dt_mk11008(2, e, seven, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(values(e), (std::vector<double>{1, 2, 3, 0, 0, 1, 0, 8}));
  // Rewrite through form 1 and -11.
  dt_mk11008(-11, e, two, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(values(e)[7], 5.0, 1e-12);
  // Coincident points: vec_line3's status, nothing made.
  const double same[6] = {1, 1, 1, 1, 1, 1};
  ELEM_REF f{0, 0};
  dt_mk11008(12, f, same, st);
  EXPECT_EQ(st, 101);
  EXPECT_EQ(f.off, 0);
  dt_mk11008(32, f, two, st);
  EXPECT_EQ(st, 102);
  dt_mk11008(13, f, two, st);  // another mode within a form does nothing
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f.off, 0);
}

TEST_F(DtCurv, An16000RecordFoundIsRewritten) {
  const std::vector<double> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const int32_t info[8] = {0, 0, 1, 1, 0, 0, 0, 0};
  const int32_t p = put(11, 1, 50, twelve, 1);
  // Nothing to find: a new record.
  ELEM_REF ref{0, 0}, found{9, 9};
  md_idlookup(found);
  ASSERT_EQ(found.off, 0);
  int32_t st = -9;
  dt_in16000u(1, 800324, p, info, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(ref), 16000);
  // In the active model the active set names its record (value group 2): that record is
  // rewritten in place and returned.
  md_ctl.active = h;
  md_idlookup(found);
  ASSERT_NE(found.off, 0);
  // Zeros go in first, so the twelve values read back below can come from the rewrite alone.
  el_mk16000(1, found, std::vector<double>(12, 0.0).data(), st);
  dt_in16000u(1, 800324, p, info, ref, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ref.off, found.off);
  EXPECT_EQ(values(found), twelve);
  // Setting 3 is refused; ref still names the record from the call before and has to be cleared.
  dt_in16000u(3, 800324, p, info, ref, st);
  EXPECT_EQ(last(), "DTR0157W");
  EXPECT_EQ(ref.off, 0);
}

TEST_F(DtCurv, ShortRecordsAreReported) {
  for (int32_t s = 120; s <= 132; ++s) setslot(s, 1);
  // Three reals make a length of 5, where RecordCodeTable has 13 for code 4. The slot holds a
  // setting that converts, so the failure is due to the length.
  const int32_t p = put(10, 0, 4, {1, 2, 3});
  int32_t m = 0, rep = 1, st = -9;
  ELEM_REF ref{0, 0};
  dt_incurvrec(p, 10, 4, ref, m, rep, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(ref.off, 0);
}

}  // namespace
