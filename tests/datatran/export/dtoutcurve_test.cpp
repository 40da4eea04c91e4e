// The curve, surface and layer elements of the export: the groups of points, arcs, lines and
// planes with their integer form words, read back by the import's curve records; splines
// through their segment chains, with the tolerance retries and the chain never left in the
// model; the second dispatcher's table; the layer counting.
#include "datatran/export/dtoutcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "curves/approx/splconvert.h"
#include "curves/splrec.h"
#include "datatran/common/dtcom.h"
#include "datatran/export/dtelrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtincurv.h"
#include "dtexp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "support/elstore_fixture.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                      int32_t&, int32_t&);

class DtOutCurve : public DtExpTest {
 protected:
  void SetUp() override {
    DtExpTest::SetUp();
    md_setflagbyte(md_recptr(h), 0, 1);  // double precision: values kept as given
    entity_set();
  }
  // Outputs of the latest run: recno is the position where the record starts, count the number of
  // values info_of found in the element.
  int32_t recno = 0, count = 0;
  // Both outputs get values beforehand that the tests do not expect back, -7 for the status and -1
  // for recno, so a converter that leaves one unset shows up. The message number is the same for
  // every converter, also for those the dispatcher pairs with another one.
  int32_t run(Conv conv, const ELEM_REF& e, int32_t code = 1) {
    int32_t st = -7;
    const ELEM_INFO info = info_of(e, count);
    recno = -1;
    conv(code, 800313, e, info, count, recno, st);
    return st;
  }
  // Live elements of a type in the current model.
  int32_t live(int32_t type) const {
    const int32_t* rec = md_recptr(h);
    int32_t n = 0;
    // Headers lie one after another from offset 1 in steps of EL_HDRWORDS, and the loop stops when
    // a whole header no longer fits below MR_ELEMEND.
    for (int32_t off = 1; off + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      // A header without data is a free slot; it is sorted out before its type is looked at.
      if (el_hdrc(e)[EH_DATA] != 0 && el_gettype(e) == type) ++n;
    }
    return n;
  }
  // A polynomial spline of order k with 3-d points and a clamped uniform knot vector.
  ELEM_REF spline(int32_t k, const std::vector<double>& pts) {
    // Points come as x, y, z triples. The knots are k zeros, the inner values 1 to n - k, and k
    // times n - k + 1, so n + k in all: order 4 with 5 points gives 0 0 0 0 1 2 2 2 2.
    const int32_t n = static_cast<int32_t>(pts.size() / 3);
    std::vector<double> knots;
    for (int32_t i = 0; i < k; ++i) knots.push_back(0.0);
    for (int32_t i = 1; i < n - k + 1; ++i) knots.push_back(i);
    for (int32_t i = 0; i < k; ++i) knots.push_back(n - k + 1);
    const int32_t desc[8] = {11000, 0, 1, 2, 0, 0, 0, 0};
    int32_t hold[SH_REC] = {};
    int32_t st = 0;
    crv_newrec(2, hold, desc, k, 0, 3, n, knots.data(), pts.data(), st);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    EXPECT_EQ(st, 0);
    return ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
  }
  // DTCODES holds three entries per kind, kinds counted from 1, and this sets the third: kind 122
  // is index 365. The import test below sets the second entry of a row instead, and the rows
  // differ too: a point is 122 here and 120 there.
  static void setcode(int32_t kind, int32_t v) { DTCODES[3 * kind - 1] = v; }  // version 3300
  // The values of a chain element, which is deleted.
  static std::vector<double> take_chain(const ELEM_REF& r) {
    int32_t n = 0, st = 0;
    ELEM_INFO i{};
    el_unpack(r, i, n);
    std::vector<double> chain(static_cast<size_t>(n));
    // The values are copied out before the delete, which has to happen here because
    // expect_chain_group demands that no element of type 11003 is left in the model.
    el_getpts(r, n, 0, chain.data());
    el_delete(r, st);
    return chain;
  }
  // The spline's group at p: form 3 and the chain's values from its fifth on; no chain left.
  void expect_chain_group(int32_t p, const std::vector<double>& chain) {
    // The chain's first four values are not exported; the 0.0 put in front keeps the place of the
    // form word. A chain of N values thus gives a group of N - 3.
    std::vector<double> vals = {0.0};
    vals.insert(vals.end(), chain.begin() + 4, chain.end());
    std::vector<uint32_t> want = record(1, 2, 10, 0, vals, false);
    want[1] = 3;
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    EXPECT_EQ(live(11003), 0);
  }
};

TEST_F(DtOutCurve, PointIsAGroupOfSixWithTheFormCodeAsAnIntegerWord) {
  for (int longreal = 0; longreal <= 1; ++longreal) {
    SCOPED_TRACE(longreal);
    // Puts DTREC.fill back to the first record position, so that each pass writes to an unused
    // buffer.
    dt_recmodel();
    DTEXP.longreal = longreal;
    DTEXP.view = 3;
    const ELEM_REF e = make(10000, 0, {1.5, -2.25, 3.0}, 5);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out10000, e), 0);
    EXPECT_EQ(recno, p);
    std::vector<uint32_t> want = record(0, 1, 10, 3, {0.0, 1.5, -2.25, 3.0, 0.0}, longreal == 1);
    want[1] = 51;
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    // The low 16 bits of the header word are 6 for short and long reals alike: the header itself,
    // the form and the four reals.
    EXPECT_EQ(word(p) & 0xFFFFu, 6u);
  }
}

// The angles are the last two of the element's eleven values. From 0.0001 to 6.2832 the sweep is
// 6.2831, about 0.00009 short of a full turn, and the group must hold 0 and exactly two pi, so
// both ends move. A sweep of 2.5 is written as it is.
TEST_F(DtOutCurve, ArcRangeNearAFullTurnIsMadeExact) {
  struct Case {
    Conv conv;
    int32_t type, form;
    double a10, a11, w10, w11;
  };
  const Case cases[] = {
      {dt_out11004, 11004, 4, 0.0001, 6.2832, 0.0, kTwoPi},
      {dt_out11005, 11005, 5, 0.0001, 6.2832, 0.0, kTwoPi},
      {dt_out11004, 11004, 4, 0.5, 3.0, 0.5, 3.0},  // not a full turn: kept
  };
  for (const Case& c : cases) {
    for (int longreal = 0; longreal <= 1; ++longreal) {
      SCOPED_TRACE(c.type * 10 + longreal);
      dt_recmodel();
      DTEXP.longreal = longreal;
      const std::vector<double> v = {1, 2, 3, 0, 0, 1, 1, 0, 0, c.a10, c.a11};
      const ELEM_REF e = make(c.type, 0, v, 2);
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(c.conv, e), 0);
      std::vector<double> wv = {0.0, 1, 2, 3, 0, 0, 1, 1, 0, 0, c.w10, c.w11};
      std::vector<uint32_t> want = record(0, 2, 10, 0, wv, longreal == 1);
      want[1] = static_cast<uint32_t>(c.form);
      EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    }
  }
}

TEST_F(DtOutCurve, LinesAndPlanesCarryTheirFormsAndHeaderFonts) {
  // Origin (1, 2, 3), direction (0, 0, 1), parameters 0.5 to 4.5. Subtype 0 is written with these
  // eight values; subtype 1 starts at z = 3 + 0.5 = 3.5 and has the length 4.5 - 0.5 = 4.0.
  const std::vector<double> line = {1, 2, 3, 0, 0, 1, 0.5, 4.5};
  const ELEM_REF l0 = make(11008, 0, line, 3);
  const ELEM_REF l1 = make(11008, 1, line, 4);
  std::vector<double> plane(12);
  // Twelve different values, 0.25 to 3.0, so that two exchanged ones would be noticed.
  for (int k = 0; k < 12; ++k) plane[static_cast<size_t>(k)] = 0.25 * (k + 1);
  const ELEM_REF q0 = make(16000, 0, plane, 6), q1 = make(16000, 1, plane, 6);
  struct Case {
    Conv conv;
    ELEM_REF e;
    // A line's group carries the font its element was made with, 3 or 4. Both planes are made with
    // 6 and share form 50; only the font, 0 or 1 after the subtype, tells their groups apart.
    int32_t font, kind, form;
    std::vector<double> vals;
  };
  // 11008/1: start point (origin + t1 d), unit direction, length (t2 - t1) |d|, then 0.
  const Case cases[] = {
      {dt_out11008, l0, 3, 10, 8, {0, 1, 2, 3, 0, 0, 1, 0.5, 4.5}},
      {dt_out11008s1, l1, 4, 10, 6, {0, 1, 2, 3.5, 0, 0, 1, 4.0, 0}},
      {dt_out16000, q0, 0, 11, 50, {}},
      {dt_out16000s1, q1, 1, 11, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form * 10 + c.font);
    dt_recmodel();
    std::vector<double> vals = c.vals;
    // Empty values mark the plane cases, whose twelve values follow the form's place unchanged.
    if (vals.empty()) {
      vals.push_back(0.0);
      vals.insert(vals.end(), plane.begin(), plane.end());
    }
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(c.conv, c.e), 0);
    std::vector<uint32_t> want = record(0, c.font, c.kind, 0, vals, false);
    want[1] = static_cast<uint32_t>(c.form);
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
  }
}

TEST_F(DtOutCurve, OtherRecordCodesOnlyReport) {
  const ELEM_REF e = make(10000, 0, {1, 2, 3});
  const ELEM_REF s = spline(4, {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1});
  struct Case {
    Conv conv;
    ELEM_REF e;
    int32_t code;
  };
  // The spline converter writes on code 0 and the others on code 1, so each code here is a wrong
  // one for its converter. The plane converter can be given a point, because the code is turned
  // down with status 0 before the three values could be found too few.
  for (const Case& c : {Case{dt_out10000, e, 0}, Case{dt_out10000, e, 2}, Case{dt_outspline, s, 1},
                        Case{dt_out16000, e, -1}}) {
    const int32_t p = DTREC.fill;
    const size_t before = lines().size();
    EXPECT_EQ(run(c.conv, c.e, c.code), 0);
    EXPECT_EQ(DTREC.fill, p);
    // Exactly one line more, so a converter that reported twice or not at all fails here.
    ASSERT_EQ(lines().size(), before + 1);
    EXPECT_EQ(lines().back(), 800157);
  }
  // A block too short for the values read writes nothing.
  const ELEM_REF shortarc = make(11004, 0, {1, 2, 3});
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out11004, shortarc), DT_SHORTELEM);
  EXPECT_EQ(DTREC.fill, p);
}

TEST_F(DtOutCurve, FullRecordStopsBeforeTheFormWord) {
  const ELEM_REF e = make(11004, 0, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1});
  DTREC.capacity = DTREC.fill + 10;  // 12 words needed
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out11004, e), 99);
  EXPECT_EQ(DTREC.fill, p);
  // The form belongs at p + 1. Were it stored without looking at the status of the group, a 4
  // would stand here, behind a fill that has not moved.
  EXPECT_EQ(word(p + 1), 0u);
  EXPECT_EQ(lines().back(), 800014);
}

// Exported and imported again: the import reads the record code from bits 0-15 of the first
// data word, so each record comes back as the element it was.
TEST_F(DtOutCurve, PointArcLineAndPlaneComeBackThroughTheImport) {
  std::vector<double> plane(12);
  for (int k = 0; k < 12; ++k) plane[static_cast<size_t>(k)] = 0.5 * k - 2.0;
  struct Case {
    Conv conv;
    // Subtype, group kind and the element's row in DTCODES as the import counts it.
    int32_t type, sub, kind, slot;
    std::vector<double> v;
  };
  const Case cases[] = {
      {dt_out10000, 10000, 0, 10, 120, {1.5, -2.25, 3.0}},
      {dt_out11004, 11004, 0, 10, 122, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0.5, 2.5}},
      {dt_out11008, 11008, 0, 10, 121, {1, 2, 3, 0, 0, 1, 0.5, 4.5}},
      {dt_out16000, 16000, 0, 11, 131, plane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    dt_recmodel();
    const ELEM_REF e = make(c.type, c.sub, c.v, 0);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(c.conv, e), 0);
    // The import's view of the buffer: the element area from the record on.
    DTRECTAB.first = p;
    DTRECTAB.arealen = DTREC.fill - p + 1;
    // Only the row under test is switched on, so a record taken for another element type would not
    // be let through by its row.
    std::memset(DTCODES, 0, sizeof DTCODES);
    DTCODES[3 * (c.slot - 1) + 1] = 1;
    const int32_t code = static_cast<int32_t>(word(p + 1) & 0xFFFFu);
    ELEM_REF back{0, 0};
    int32_t msg = 0, report = 0, st = -1;
    dt_incurvrec(p, c.kind, code, back, msg, report, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(report, 0);
    ASSERT_NE(back.off, 0);
    EXPECT_EQ(el_gettype(back), c.type);
    EXPECT_EQ(el_getsubtype(back), c.sub);
    std::vector<double> got(c.v.size());
    el_getpts(back, static_cast<int32_t>(got.size()), 0, got.data());
    // Exact comparison is possible although the record holds short reals: all values used are
    // multiples of a quarter and small, so single precision keeps them unchanged.
    EXPECT_EQ(got, c.v);
    // The table is global and the export reads its codes from it as well, so the import's entry
    // must not stay behind.
    std::memset(DTCODES, 0, sizeof DTCODES);
  }
}

TEST_F(DtOutCurve, SplineIsWrittenAsItsChainAndTheChainIsDeleted) {
  const ELEM_REF s = spline(4, {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1, 4, 1, 0});
  int32_t hold[SH_REC] = {s.hdl, s.off};
  ELEM_REF direct{0, 0};
  int32_t st = 0;
  // The reference chain comes from the same conversion the converter uses. A polynomial cubic
  // converts exactly, so the tolerance given here need not be the one the export starts with.
  spl_convert(1, hold, drwunits.pttol, direct, st);
  ASSERT_EQ(st, 0);
  const std::vector<double> chain = take_chain(direct);
  // Makes sure that a chain found after the export would be the export's own.
  ASSERT_EQ(live(11003), 0);

  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_outspline, s, 0), 0);
  EXPECT_EQ(recno, p);
  expect_chain_group(p, chain);
}

TEST_F(DtOutCurve, SplineTriesTenTimesTheToleranceUntilItConverts) {
  // A wavy curve scaled up until it no longer converts at 1e-3 but still does at 1e-2.
  std::vector<double> pts;
  for (int i = 0; i < 12; ++i) {
    pts.push_back(i);
    pts.push_back(i % 2 == 0 ? 1.0 : -1.0);
    pts.push_back(i % 3 == 0 ? 1.0 : 0.0);
  }
  // The two successive tolerances of the export that the search has to separate: status 4 at t1
  // and success at t2.
  const double t1 = drwunits.pttol * 10.0, t2 = t1 * 10.0;
  // A rational cubic is approximated by the kernel (a polynomial one would be exact).
  ELEM_REF s{0, 0};
  bool found = false;
  // The tolerance stays fixed while the curve grows, so the error grows with the scale. Steps of
  // 1.4 are small against the factor 10 between t1 and t2, which leaves several scales in the
  // wanted range.
  for (double scale = 1.0; scale < 1e8 && !found; scale *= 1.4) {
    const int32_t n = 12;
    std::vector<double> w4, knots;
    for (int i = 0; i < n; ++i) {
      const double wt = i % 2 == 0 ? 1.0 : 3.0;
      // Rational points are stored as coordinates times weight, then the weight: at scale 1 the
      // second point (1, -1, 0) with weight 3 becomes 3, -3, 0, 3.
      w4.push_back(pts[3 * i] * scale * wt);
      w4.push_back(pts[3 * i + 1] * scale * wt);
      w4.push_back(pts[3 * i + 2] * scale * wt);
      w4.push_back(wt);
    }
    for (int i = 0; i < 4; ++i) knots.push_back(0.0);
    for (int i = 1; i < n - 3; ++i) knots.push_back(i);
    for (int i = 0; i < 4; ++i) knots.push_back(n - 3);
    const int32_t desc[8] = {11000, 0, 1, 2, 0, 0, 0, 0};
    int32_t hold[SH_REC] = {};
    int32_t st = 0;
    crv_newrec(2, hold, desc, 4, 1, 4, n, knots.data(), w4.data(), st);
    ASSERT_EQ(st, 0);
    s = ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
    ELEM_REF r1{0, 0}, r2{0, 0};
    int32_t s1 = 0, s2 = 0;
    spl_convert(1, hold, t1, r1, s1);
    // A failed conversion may leave no chain, hence the test of the offset. Whatever it did leave
    // must go, or the count of chains after the export would not be 0.
    if (r1.off != 0) el_delete(r1, st);
    spl_convert(1, hold, t2, r2, s2);
    if (s1 == 4 && s2 == 0) {
      found = true;
      const std::vector<double> chain = take_chain(r2);
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(dt_outspline, s, 0), 0);
      // Equality with the chain made at t2 shows that the export went on after status 4 and which
      // tolerance it ended with.
      expect_chain_group(p, chain);
    } else {
      if (r2.off != 0) el_delete(r2, st);
      // The spline is removed too, so rejected scales do not pile up in the model; the one that is
      // found stays for the export.
      el_delete(s, st);
    }
  }
  // Without this the test would pass when no scale met both conditions and nothing had been
  // compared.
  EXPECT_TRUE(found);
}

TEST_F(DtOutCurve, ChainIsDeletedWhenTheRecordIsFullOrNoWorkMemoryIsLeft) {
  const ELEM_REF s = spline(4, {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1, 4, 1, 0});
  DTREC.capacity = DTREC.fill + 5;
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_outspline, s, 0), 99);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(live(11003), 0);
  // The full capacity has to be back before the memory passes, or they would end with 99 again.
  DTREC.capacity = DT_RECWORDS;

  // The work block of the export is the last request: fail the n-th allocation from the
  // start until the conversion gets through and only the export's own request fails.
  bool seen = false;
  for (int n = 0; n < 200 && !seen; ++n) {
    const size_t before = lines().size();
    arena_fail_after(n);
    const int32_t st = run(dt_outspline, s, 0);
    // Switched off right after the run, so the checks and the next pass get their memory.
    arena_fail_after(-1);
    const std::vector<int32_t> l = lines();
    // Report lines add up over the passes, so the last one counts only if this pass added a line.
    if (l.size() > before && l.back() == 800299) {
      seen = true;
      EXPECT_EQ(st, 100);
      EXPECT_EQ(DTREC.fill, p);
    }
    // Checked in every pass, also when the failed request lay inside the conversion.
    EXPECT_EQ(live(11003), 0);
    // Once the failing request lies beyond the last one made, the spline is written; the reset
    // brings the fill back to p for the comparison in a later pass.
    dt_recmodel();
  }
  EXPECT_TRUE(seen);
}

TEST_F(DtOutCurve, ASingleSpanCubicGoesOut) {
  // Four points, one span (the stored knots t2 to t7 given: 0 0 0 1 1 1): a chain of one
  // segment is written.
  const std::vector<double> pts = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 0};
  // Order 4 with 4 points has 8 knots in full; the list leaves out the outermost one at each end,
  // which makes 6.
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  const int32_t desc[8] = {11000, 0, 1, 2, 0, 0, 0, 0};
  int32_t hold[SH_REC] = {};
  int32_t st = 0;
  crv_newrec(2, hold, desc, 4, 0, 3, 4, knots.data(), pts.data(), st);
  ASSERT_EQ(st, 0);
  double u0 = 0, u1 = 0, tk = 0, tn1 = 0;
  // The range is confirmed as 0 to 1 first, since the test says something about a single span only
  // if the knots were taken as meant.
  crv_getrange(hold, u0, u1, tk, tn1);
  ASSERT_EQ(u0, 0.0);
  ASSERT_EQ(u1, 1.0);
  const ELEM_REF s{hold[SH_HDL], hold[SH_OFF]};
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_outspline, s, 0), 0);
  EXPECT_EQ(recno, p);
  EXPECT_GT(DTREC.fill, p);
  EXPECT_EQ(live(11003), 0);
}

TEST_F(DtOutCurve, SplineOfOrderFiveIsReported) {
  const ELEM_REF s = spline(5, {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1, 4, 1, 0});
  const int32_t p = DTREC.fill;
  // Left out, so the run does not close as complete (report mode 1: status 100).
  EXPECT_EQ(run(dt_outspline, s, 0), 100);
  EXPECT_EQ(DTREC.fill, p);
  // run had set -1, so the converter itself must have put 0 here.
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(lines().back(), 800358);
  EXPECT_EQ(live(11003), 0);
}

TEST_F(DtOutCurve, SecondNamesAreTheConverters) {
  std::vector<double> twelve(12, 0.5);
  struct Case {
    Conv a, b;
    int32_t type, sub;
    std::vector<double> v;
  };
  const Case cases[] = {
      {dt_out2050g, dt_out10000, 10000, 0, {1, 2, 3}},
      {dt_out2050a, dt_out11004, 11004, 0, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1}},
      {dt_out2050f, dt_out11005, 11005, 0, {1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1}},
      {dt_out2050b, dt_out11008, 11008, 0, {1, 2, 3, 0, 0, 1, 0, 2}},
      {dt_out2050e, dt_out11008s1, 11008, 1, {1, 2, 3, 0, 0, 1, 0, 2}},
      {dt_out2050d, dt_out16000, 16000, 0, twelve},
      {dt_out2050c, dt_out16000s1, 16000, 1, twelve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.sub);
    const ELEM_REF e = make(c.type, c.sub, c.v);
    dt_recmodel();
    ASSERT_EQ(run(c.a, e), 0);
    const std::vector<uint32_t> a = words(DT_FIRSTREC, DTREC.fill);
    // Both converters must start at the same position with the same buffer, otherwise the words
    // could not be compared as a whole.
    dt_recmodel();
    ASSERT_EQ(run(c.b, e), 0);
    EXPECT_EQ(words(DT_FIRSTREC, DTREC.fill), a);
  }
}

TEST_F(DtOutCurve, DispatchTable) {
  struct Case {
    // A msg of -5 means the dispatcher left the caller's number alone. With skip 1 the element is
    // passed over under its own message, and status -1 marks the two layer subtypes of 17000,
    // which are counted and not written.
    int32_t type, sub, msg, skip, status;
    bool written;
  };
  const Case cases[] = {
      {10000, 0, 800313, 0, 0, true},  {10000, 1, -5, 0, 0, false},
      {11004, 0, 800315, 0, 0, true},  {11004, 2, -5, 0, 0, false},
      {11005, 0, 800316, 0, 0, true},  {11008, 0, 800314, 0, 0, true},
      {11008, 1, 800317, 0, 0, true},  {11008, 3, -5, 0, 0, false},
      {16000, 0, 800323, 0, 0, true},  {16000, 1, 800324, 0, 0, true},
      {16000, 2, -5, 0, 0, false},     {17000, 0, -5, 0, -1, false},
      {17000, 1, -5, 0, -1, false},    {17000, 2, -5, 0, 0, false},
      {17040, 3, 800100, 0, 0, false}, {11003, 0, -5, 0, 0, false},
      {11007, 0, 800320, 1, 0, false}, {11007, 1, -5, 0, 0, false},
      {11010, 4, 800325, 1, 0, false}, {12000, 0, 800322, 1, 0, false},
      {12005, 1, 800326, 1, 0, false}, {13000, 0, 800351, 1, 0, false},
      {14000, 2, 800327, 1, 0, false}, {14010, 0, 800352, 1, 0, false},
      {15000, 0, 800353, 1, 0, false}, {19000, 0, 800354, 1, 0, false},
      {18000, 0, 800355, 1, 0, false}, {10001, 0, 800355, 1, 0, false},
  };
  // Code 1 lets the converters write; the spline's row 127 is not among them because its converter
  // wants 0.
  for (int32_t kind : {122, 123, 124, 125, 126, 133, 134}) setcode(kind, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.sub);
    std::vector<double> v(12, 1.0);
    // Values 10 and 11 are an arc's angles; with all ones its range would be empty.
    v[9] = 0.0;
    v[10] = 1.0;
    const ELEM_REF e = make(c.type, c.sub, v);
    dt_recmodel();
    // The layer count runs on through the table, so each case is judged by the difference.
    const int32_t layers = dt_layerstate[DT_LAYCOUNT];
    int32_t recno = -9, msg = -5, skip = -9, st = -9;
    dt_outcurve(e, c.type, c.sub, recno, msg, skip, st);
    EXPECT_EQ(msg, c.msg);
    EXPECT_EQ(skip, c.skip);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(recno, c.written ? DT_FIRSTREC : 0);
    EXPECT_EQ(DTREC.fill > DT_FIRSTREC, c.written);
    EXPECT_EQ(dt_layerstate[DT_LAYCOUNT], layers + (c.status == -1 ? 1 : 0));
  }
}

TEST_F(DtOutCurve, FailedRecordCodeCheckStopsBeforeTheConverter) {
  setcode(122, -5);  // report 800026, status 100 in report mode 1
  const ELEM_REF e = make(10000, 0, {1, 2, 3});
  int32_t recno = -9, msg = 0, skip = -9, st = -9;
  dt_outcurve(e, 10000, 0, recno, msg, skip, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(lines().back(), 800026);
  // A spline whose code is 0 converts; 1 (the others' code) only reports.
  const ELEM_REF s = spline(4, {0, 0, 0, 1, 2, 0, 2, 2, 1, 3, 0, 1, 4, 1, 0});
  setcode(127, 0);
  dt_outcurve(s, 11000, 0, recno, msg, skip, st);
  EXPECT_EQ(st, 0);
  // The refused point has used no space, so the spline still gets the first record position.
  EXPECT_EQ(recno, DT_FIRSTREC);
  EXPECT_EQ(msg, 800318);
}

// A counted name takes one word plus one for every four characters begun: 8 characters give 3, 9
// give 4, 20 give 6. The reserved name adds no words and has its offset kept instead, but only on
// an exact match: one letter more and its 18 characters give 1 + 5 = 6.
TEST_F(DtOutCurve, LayerNamesCountTheirWords) {
  struct Case {
    int32_t type, sub;
    std::string name;
    int32_t words;
  };
  const Case cases[] = {
      {17000, 0, "ABCDEFGH", 3},
      {17000, 1, "ABCDEFGHI", 4},
      {3013, 2, "A", 2},
      {3012, 0, "TWENTY CHARACTERS XY", 6},
      {3012, 1, "", 0},
      {3013, 1, "NOT A LAYER NAME", 0},
      {17000, 0, "DTR compat approx", 0},
      {17000, 0, "DTR compat approxx", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the counters back, so each case expects a layer count of 1.
    dt_expmodel();
    const ELEM_REF e = make(c.type, c.sub, {});
    if (!c.name.empty()) {
      char w[20];
      // The name is stored as five words filled up with blanks. The blanks do not count: \"A\"
      // gives 2 words, not 6.
      std::memset(w, ' ', sizeof w);
      std::memcpy(w, c.name.data(), c.name.size());
      int32_t st = 0;
      el_putsub_v(e, 3, 0, 0, 5, w, st);
      ASSERT_EQ(st, 0);
    }
    int32_t n = 0;
    const ELEM_INFO info = info_of(e, n);
    dt_cntnames(e, info);
    EXPECT_EQ(dt_layerstate[DT_LAYCOUNT], 1);
    EXPECT_EQ(dt_layerstate[DT_LAYNAMEWORDS], c.words);
    EXPECT_EQ(dt_layerstate[DT_LAYAPPROX], c.name == "DTR compat approx" ? e.off : 0);
  }
}

TEST_F(DtOutCurve, SplineThatCannotBeConvertedIsReported) {
  // Plane points: the segment chain holds 3-d points only.
  const int32_t desc[8] = {11000, 0, 1, 2, 0, 0, 0, 0};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1}, pts[8] = {0, 0, 1, 2, 2, 2, 3, 0};
  int32_t hold[SH_REC] = {};
  int32_t st = 0;
  crv_newrec(2, hold, desc, 4, 0, 2, 4, knots, pts, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF s{hold[SH_HDL], hold[SH_OFF]};
  const int32_t p = DTREC.fill;
  const int32_t rs = run(dt_outspline, s, 0);
  EXPECT_NE(rs, 0);
  // Status 4 is the one that leads to another try with a larger tolerance. Plane points must fail
  // in another way, as no tolerance would help them.
  EXPECT_NE(rs, 4);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(lines().back(), 800391);
  EXPECT_EQ(live(11003), 0);
}

}  // namespace
