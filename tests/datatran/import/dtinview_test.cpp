// View, drawing and group records of the import: the sheet-format word as integer and real
// with its name look-up and reports, the default text height on the drafting element, the
// view values, groups of two- and three-dimensional members with the group table, groups
// that list themselves or each other, a set instance on an empty set, kind-4 conics and
// pattern polylines.
#include "datatran/import/dtinview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datatran/common/dtfmtnam.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtmkcurve.h"
#include "datatran/common/dtread.h"
#include "dtimp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "tavrin.h"

namespace {

using namespace dtimp_test;

// Only the first word of the pair from hfp2 is kept, so each real takes one 32-bit data word of a
// record.
uint32_t r1(double x) {
  return hfp2(x).first;
}

// Base for the view tests: a model, and a sheet-format name table whose one entry has number 42,
// so 42 is the one sheet number a look-up can find.
class DtView : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    make_model();
    DTNAMES.entries.assign(1, DT_FMTNAME{});
    // Copies exactly eight characters and no terminator, so a longer name needs its length changed
    // here too.
    std::memcpy(DTNAMES.entries[0].name, "A4-SHEET", 8);
    DTNAMES.entries[0].number = 42;
    DTNAMES.count = 1;
  }
  void TearDown() override {
    // DTNAMES is global and outlives the fixture; without this the entry for 42 would still be
    // there for later tests.
    DTNAMES.entries.clear();
    DTNAMES.count = 0;
    DtImpTest::TearDown();
  }
  // Writes one drawing record of 15 data words and returns its position. The reals are 10 times
  // their place, except the fifth (1) and the eighth (0.5); the sheet word comes last, as given,
  // so a caller can pass either an integer or a packed real.
  int32_t drawing(uint32_t sheet) {
    dt_recstart();
    Writer w;
    std::vector<uint32_t> d;
    for (int32_t k = 1; k <= 14; ++k) d.push_back(r1(k == 8 ? 0.5 : k == 5 ? 1 : 10 * k));
    d.push_back(sheet);
    const int32_t p = w.elemv(3, 5, 0, d);
    w.finish();
    return p;
  }
  // Turns a record position into the biased form that records use to refer to each other: kFirst
  // gives DT_REFBIAS, kFirst + 4 gives DT_REFBIAS + 4.
  static int32_t pos_ref(int32_t pos) { return pos - kFirst + DT_REFBIAS; }
};

TEST_F(DtView, SheetFormatWord) {
  struct Row {
    const char* what;
    uint32_t word;
    const char* line;  // "" no report
  };
  // The last row has 5 in the upper half and 42 in the lower; as a whole it would be 327722, so
  // the missing report shows that the lower half alone is looked up.
  const Row rows[] = {
      {"integer 42, found", 42u, ""},
      {"real 99.0: no look-up", r1(99.0), ""},
      {"integer 43, not found", 43u, "DTR0199W"},
      {"flag word and code", (5u << 16) | 42u, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int32_t p = drawing(r.word);
    marker();
    // Copied before the call, so that a row without a report can be recognised by the last report
    // staying the same.
    const std::string mark = dt_rptlast();
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    dt_indrawing(0, 800044, p, ref, st);
    EXPECT_EQ(st, 0);
    if (std::string(r.line).empty())
      EXPECT_EQ(std::string(dt_rptlast()), mark);
    else
      EXPECT_EQ(last(), r.line);
    // The eighth real of the record, whatever the sheet word holds.
    EXPECT_DOUBLE_EQ(DTIMP.viewangle, 0.5);
  }
}

TEST_F(DtView, TheDefaultTextHeightLandsInTheDraftingElement) {
  DTIMP.dflttxth = 3.25;
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indrawing(0, 800044, drawing(42u), ref, st);
  ASSERT_EQ(st, 0);
  int32_t plt[2] = {0, 0};
  getplt(plt);
  // The offset must be checked first, since the property is read from the element this pair names.
  ASSERT_NE(plt[1], 0);
  double v = 0;
  int32_t form = 0, got = 0;
  el_propget_v(ELEM_REF{plt[0], plt[1]}, 9, 0, 2, 0, form, &v, got, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(v, 3.25);
  // The same record with a first argument of 1 instead of 0 is answered with a report.
  dt_indrawing(1, 800044, drawing(42u), ref, st);
  EXPECT_EQ(last(), "DTR0157W");
}

// Adds the entity set and the builders for group records. Members are written first, their
// positions are collected, and group() then packs those positions into one record.
class DtGroup : public DtView {
 protected:
  void SetUp() override {
    DtView::SetUp();
    entity_set();
  }
  // Shared by done() and group(), so a test resets it after dt_recstart and calls finish() before
  // converting anything.
  Writer w;
  // A record converted already into element off (a filler whose data word 1 holds it).
  int32_t done(int32_t off) {
    const int32_t at = w.pos;
    // This header word has a zero upper half, the same mark of a converted record that later tests
    // look for with word(...) >> 16.
    w.raw(2);
    w.raw(static_cast<uint32_t>(off));
    return at;
  }
  // Data are a word with a and b, a word with the member count in its upper half, then the
  // references two to a word. Three members give four data words, the low half of the last one
  // being 0. Each biased reference must fit in 16 bits, or it would spill into its neighbour. The
  // casts to unsigned come before the shifts because 65535 << 16 does not fit a signed int.
  int32_t group(int32_t a, int32_t b, const std::vector<int32_t>& members) {
    std::vector<uint32_t> d = {(static_cast<uint32_t>(a) << 16) | static_cast<uint32_t>(b),
                               static_cast<uint32_t>(members.size()) << 16};
    for (size_t k = 0; k < members.size(); k += 2) {
      const uint32_t hi = static_cast<uint32_t>(pos_ref(members[k]));
      const uint32_t lo = k + 1 < members.size() ? static_cast<uint32_t>(pos_ref(members[k + 1])) : 0;
      d.push_back((hi << 16) | lo);
    }
    return w.elemv(4, 7, 0, d);
  }
  // Reads all reference slots of the element and drops those with offset 0, so the size of the
  // result is the number of real members, not of slots.
  static std::vector<ELEM_REF> members(const ELEM_REF& c) {
    std::vector<ELEM_REF> r(static_cast<size_t>(el_datlen(c)));
    if (!r.empty()) el_getrefs(c, static_cast<int32_t>(r.size()), 0, r.data());
    std::vector<ELEM_REF> out;
    for (const ELEM_REF& e : r)
      if (e.off != 0) out.push_back(e);
    return out;
  }
};

TEST_F(DtGroup, TwoAndThreeDimensionalMembers) {
  dt_recstart();
  w = Writer{};
  std::vector<int32_t> at;
  for (int32_t k = 0; k < 12; ++k) {
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {0, 1, static_cast<double>(k), 0, 1};
    ELEM_REF e{0, 0};
    int32_t id = 0, st = 0;
    el_newrec(d, 5, v, id, e, st);
    ASSERT_EQ(st, 0);
    at.push_back(done(e.off));
  }
  for (int32_t k = 0; k < 3; ++k) {
    const double v[3] = {1, 2, static_cast<double>(k)};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    dt_mk10000(2, e, v, st);
    ASSERT_EQ(st, 0);
    // Inserting at 0, 4 and 8 puts a three-dimensional member before each of the first three runs
    // of three flat ones, so the group must be sorted by kind and cannot simply be cut in two.
    at.insert(at.begin() + 4 * k, done(e.off));
  }
  const int32_t p = group(65535, 1, at);
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  // 15 is the member count, 12 flat and 3 three-dimensional; 65535 repeats the group number packed
  // into the record.
  dt_ingroup(0, 800141, p, 1, 15, ref, 65535, st);
  ASSERT_EQ(st, 0);
  int32_t t = 0, s = 0;
  el_gettypes(ref, t, s);
  // Type and subtype are folded into one number: 301201 is type 3012, subtype 1.
  EXPECT_EQ(t * 100 + s, 301201);
  EXPECT_EQ(members(ref).size(), 12u);
  const ELEM_REF part = DTGROUPS[65535];
  el_gettypes(part, t, s);
  EXPECT_EQ(t * 100 + s, 1700001) << "entered under the highest group number";
  EXPECT_EQ(members(part).size(), 3u);
  for (const ELEM_REF& m : members(part)) EXPECT_EQ(el_gettype(m), 10000);
}

TEST_F(DtGroup, GroupsThatListThemselvesOrEachOther) {
  // Through the dispatcher, so that the in-progress set meets the repetition.
  dt_recstart();
  w = Writer{};
  const int32_t g1 = w.pos;
  // g1 lists itself and g2; g2 lists g1.
  const int32_t g2 = g1 + 4;
  group(1, 1, {g1, g2});
  // g1 names g2 before g2 is written, so its position was worked out ahead: one header word and
  // three data words (numbers, count, both references) make 4. A change to the layout in group()
  // stops the test here.
  ASSERT_EQ(w.pos, g2);
  group(2, 1, {g1});
  w.finish();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_indisp(g1, ref, st);
  // Status 0 does not mean that a group was made; the offset tells.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ref.off, 0) << "no member left: no group";
  EXPECT_EQ(last(), "DTR0107W");
  EXPECT_EQ(word(g1) >> 16, 0u) << "marked converted";
  EXPECT_EQ(word(g2) >> 16, 0u);
}

TEST_F(DtGroup, SetInstanceOnAnEmptySet) {
  dt_recstart();
  w = Writer{};
  const int32_t p = w.elemv(6, 1, 0, {r1(1), r1(2), r1(0), r1(1), r1(-1)});
  const int32_t q = w.pos;
  // Written word by word to choose the header values directly; dt_hdrbits then unpacks them into
  // hq, which the call takes beside the position of the instance.
  w.raw(hdr(0, 2, 1, -5, 2));
  w.raw(0);
  w.finish();
  int32_t hq[6];
  dt_hdrbits(q, hq);
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_insetinst(0, 800035, p, nullptr, hq, ref, st);
  EXPECT_EQ(last(), "DTR0395W");
  EXPECT_EQ(ref.off, 0);
  EXPECT_EQ(word(q) >> 16, 0u) << "the inner element became a filler";
}

TEST_F(DtGroup, ConicsAndPatternPolylines) {
  dt_recstart();
  w = Writer{};
  // The fourth and fifth values are both 1 here, while the next record has 0 and 1.5.
  const int32_t flat = w.elemv(2, 4, 0, {r1(0), r1(0), 0, r1(1), r1(1), r1(2), 0, 0, r1(1)});
  const int32_t real = w.elemv(2, 4, 0, {r1(0), r1(0), 0, 0, r1(1.5), r1(2), 0, 0, r1(1)});
  const int32_t pat = w.elemv(1, 10, 0, {0x41100064u, r1(0), r1(0), r1(4), r1(0), r1(9)});
  w.finish();
  marker();
  const std::string mark = dt_rptlast();
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inconic4(0, 800041, flat, nullptr, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ref.off, 0);
  EXPECT_EQ(std::string(dt_rptlast()), mark) << "r5 = r4: nothing, no report";
  // ref still has offset 0 from the call before, so a non-zero offset can only come from this one.
  dt_inconic4(0, 800041, real, nullptr, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(ref.off, 0);
  int32_t hp[6];
  dt_hdrbits(pat, hp);
  dt_inpatline(0, 800083, hp, pat, nullptr, ref, st);
  ASSERT_EQ(st, 0);
  int32_t t = 0, s = 0;
  el_gettypes(ref, t, s);
  EXPECT_EQ(t * 100 + s, 2102);
  dt_inpatline(-3, 800083, hp, pat, nullptr, ref, st);
  EXPECT_EQ(last(), "DTR0157W");
}

// Pattern polylines the sketch-line generator cannot make, through the dispatcher: a
// pattern word of 1.7e38 (x 500 infinite in single precision), two points 2.25e16 apart,
// three points with two spans of 1.3e16. Each is refused through the report with status
// 100, nothing is made and no exception leaves the dispatcher; a sound one is made.
TEST_F(DtGroup, PatternPolylinesTheGeneratorCannotMakeAreRefused) {
  struct Row {
    const char* what;
    std::vector<uint32_t> data;
    int32_t status;
  };
  // In the third row neither span reaches the 2.25e16 of the second, but together they make
  // 2.6e16, so the length of the whole line matters.
  const Row rows[] = {
      {"huge pattern value", {0x7F100064u, r1(0), r1(0), r1(4), r1(0), r1(9)}, 100},
      {"two far points", {0x41100064u, r1(0), r1(0), r1(2.25e16), r1(0)}, 100},
      {"two far spans",
       {0x41100064u, r1(0), r1(0), r1(1.3e16), r1(0), r1(1.3e16), r1(1.3e16)},
       100},
      {"a sound line", {0x41100064u, r1(0), r1(0), r1(4), r1(0), r1(9)}, 0},
  };
  open_report();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_recstart();
    w = Writer{};
    const int32_t p = w.elemv(1, 10, 0, r.data);
    w.finish();
    // Counted anew for each row, after its record is written, so that only what the dispatcher
    // makes can change the number.
    const int32_t before = tm_livecount(h);
    ELEM_REF ref{0, 0};
    int32_t st = -9;
    ASSERT_NO_THROW(dt_indisp(p, ref, st));
    EXPECT_EQ(st, r.status);
    if (r.status != 0) {
      EXPECT_EQ(ref.off, 0);
      EXPECT_EQ(tm_livecount(h), before) << "nothing was made";
      EXPECT_EQ(last(), "DTR0107W");
    } else {
      EXPECT_EQ(el_gettype(ref) * 100 + el_getsubtype(ref), 2102);
    }
    EXPECT_EQ(md_checkreals(h), "");
  }
  close_report();
}

TEST_F(DtGroup, SetNameMarkAndViewValues) {
  ELEM_REF ref{0, 0};
  int32_t st = -9;
  dt_inparmark(0, 800048, 77, st, 0);
  EXPECT_EQ(DTIMP.setnamepos, 77);
  // A different value, 99, is passed so that an overwritten position would show.
  dt_inparmark(1, 800048, 99, st, 0);
  EXPECT_EQ(DTIMP.setnamepos, 77);
  EXPECT_EQ(last(), "DTR0157W");
  dt_recstart();
  w = Writer{};
  const int32_t p = w.elemv(0, 5, 0, {r1(1), r1(2), r1(0), r1(1), r1(1)});
  w.finish();
  dt_inviewvals(0, 800042, p, nullptr, ref, st);
  EXPECT_TRUE(st == 0 || st == 100) << st;
}

}  // namespace
