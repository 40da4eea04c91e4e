#include "datatran/export/dtelrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/dt_ebcdic.h"
#include "datatran/export/dtconic.h"
#include "dtexp_fixture.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

using Conv = void (*)(const int32_t&, const int32_t&, const ELEM_REF&, const ELEM_INFO&, int32_t&,
                      int32_t&, int32_t&);

class DtElRecTest : public DtExpTest {
 protected:
  // Runs a converter with record code 0 on e; the record number and status.
  int32_t recno = 0;
  int32_t run(Conv conv, const ELEM_REF& e, int32_t code = 0) {
    int32_t count = 0, st = -1;
    const ELEM_INFO info = info_of(e, count);
    recno = -1;
    conv(code, 800039, e, info, count, recno, st);
    return st;
  }
};

struct ConvCase {
  const char* name;
  Conv conv;
  int32_t type, sub, font, width;
  std::vector<double> values;
  int32_t kind, cls;
  // The values the record holds, from the element's.
  std::function<std::vector<double>(const std::vector<double>&)> expect;
  int32_t need;  // values the converter reads
};

std::vector<double> same(const std::vector<double>& d) {
  return d;
}

TEST_F(DtElRecTest, EveryConverterInTheShortAndTheLongForm) {
  const std::vector<double> d5 = {1.5, -2.25, 3.0, 0.5, 4.0};
  const std::vector<ConvCase> cases = {
      {"point", dt_out1s0, 1, 0, 0, 0, {1.5, 2.5}, 1, 0, same, 2},
      {"point font 7", dt_out1s0, 1, 0, 7, 0, {1.5, 2.5}, 1, 7, same, 2},
      {"point 1/1", dt_out1s1, 1, 1, 0, 0, {1.5, 2.5}, 1, 2, same, 2},
      {"point 1/5", dt_out1s5, 1, 5, 0, 0, {1.5, 2.5, 3.5}, 1, 0, same, 3},
      {"line", dt_outtype2, 2, 0, 3, 0, d5, 2, 3, same, 5},
      {"line font 8", dt_outtype2, 2, 0, 8, 0, d5, 14, 0,
       [](const std::vector<double>& d) {
         return std::vector<double>{d[0], d[1], d[0] * d[2] + d[1] * d[3],
                                    d[1] * d[2] - d[0] * d[3], d[4] - d[3]};
       },
       5},
      {"line 2/8",
       dt_out2s8,
       2,
       8,
       0,
       0,
       {0.5, 0.75, 2.0, 1.0, 3.0},
       14,
       1,
       [](const std::vector<double>& d) {
         // The end point of the line in normal form (a, b, c, t1, t2).
         return std::vector<double>{-d[1], d[0], d[0] * d[2] + d[1] * d[4],
                                    d[1] * d[2] - d[0] * d[4]};
       },
       5},
      {"circle", dt_out3s0, 3, 0, 2, 0, d5, 3, 2, same, 5},
      {"circle font 8", dt_out3s0, 3, 0, 8, 0, d5, 3, 0, same, 5},
      {"arc 3/2",
       dt_out3s2,
       3,
       2,
       0,
       0,
       {1.5, 2.5, 3.5},
       1,
       3,
       [](const std::vector<double>& d) {
         return std::vector<double>{d[0], d[1], -d[2]};
       },
       3},
      // Every font but the filled one is an outline: the size goes out negative.
      {"arc 3/2 font 1",
       dt_out3s2,
       3,
       2,
       1,
       0,
       {1.5, 2.5, 3.5},
       1,
       3,
       [](const std::vector<double>& d) {
         return std::vector<double>{d[0], d[1], -d[2]};
       },
       3},
      {"arc 3/2 filled", dt_out3s2, 3, 2, -1, 0, {1.5, 2.5, 3.5}, 1, 3, same, 3},
      {"view", dt_out2000, 2000, 0, 0, 0, d5, 5, 0, same, 5},
      {"2002/3", dt_out2002s3, 2002, 3, 0, 0, d5, 1, 5,
       [](const std::vector<double>& d) {
         return std::vector<double>{d[0], d[1], d[2] * d[4] * 0.5, d[3] * d[4] * 0.5};
       },
       5},
      {"2002/4 font 1", dt_out2002s4, 2002, 4, 1, 0, d5, 1, 4,
       [](const std::vector<double>& d) {
         return std::vector<double>{d[0], d[1], d[2], d[3], -d[4]};
       },
       5},
      {"2002/4 filled", dt_out2002s4, 2002, 4, -1, 0, d5, 1, 4, same, 5},
      {"2002/4 font 0 width 1",
       dt_out2002s4,
       2002,
       4,
       0,
       1,
       {1.0, 2.0, 0.0, 0.5, 2.0},
       1,
       4,
       [](const std::vector<double>& d) {
         const double a = 2.0;  // |-d5|
         return std::vector<double>{d[0] + a * d[2], d[1] + a * d[3], 0.0, -d[3], -d[4]};
       },
       5},
  };
  for (int longreal = 0; longreal <= 1; ++longreal) {
    for (const ConvCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " long " << longreal);
      dt_recmodel();
      DTEXP.longreal = longreal;
      DTEXP.view = 3;
      const ELEM_REF e = make(c.type, c.sub, c.values, c.font, c.width);
      const int32_t p = DTREC.fill;
      ASSERT_EQ(run(c.conv, e), 0);
      EXPECT_EQ(recno, p);
      const bool lf = c.kind == 5 || (longreal == 1 && c.kind != 14);
      const std::vector<uint32_t> want = record(0, c.cls, c.kind, 3, c.expect(c.values), lf);
      EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
      // No attributes to write: the record is all.
      EXPECT_EQ(DTREC.fill, p + static_cast<int32_t>(want.size()));
      // A data block shorter than the record: nothing written, the failure status.
      dt_recmodel();
      std::vector<double> shorter(c.values.begin(), c.values.begin() + (c.need - 1));
      const ELEM_REF s = make(c.type, c.sub, shorter, c.font, c.width);
      EXPECT_EQ(run(c.conv, s), DT_SHORTELEM);
      EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
    }
  }
}

// A filled full circle goes out as the host's filled disc (a mark of positive size); a
// filled arc as its outline in font 0, its loss reported; never in the font 7 that the
// filled font's low bits would give.
TEST_F(DtElRecTest, FilledCirclesAndArcs) {
  const double two_pi = 6.283185307179586;
  for (int longreal = 0; longreal <= 1; ++longreal) {
    SCOPED_TRACE(longreal);
    dt_recmodel();
    DTEXP.longreal = longreal;
    DTEXP.view = 3;
    const ELEM_REF disc = make(3, 0, {1.5, -2.25, 3.0, 0.0, two_pi}, -1);
    int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out3s0, disc), 0);
    std::vector<uint32_t> want = record(0, 3, 1, 3, {1.5, -2.25, 3.0}, longreal == 1);
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
    const ELEM_REF arc = make(3, 0, {1.5, -2.25, 3.0, 0.5, 2.0}, -1);
    p = DTREC.fill;
    EXPECT_EQ(run(dt_out3s0, arc), 100);
    want = record(0, 0, 3, 3, {1.5, -2.25, 3.0, 0.5, 2.0}, longreal == 1);
    EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
  }
  // A filled arc left out for a value that is not finite: only that is reported.
  const ELEM_REF bad =
      make(3, 0, {1.5, std::numeric_limits<double>::quiet_NaN(), 3.0, 0.5, 2.0}, -1);
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out3s0, bad), 100);
  EXPECT_EQ(DTREC.fill, p);
  close_report();
  EXPECT_EQ(lines(), (std::vector<int32_t>{800342, 800342, 800340}));
}

// The host's line and arc records hold no line-end symbols: a line or arc with them goes
// out whole, and the loss of its end symbols is reported; one without them reports nothing.
TEST_F(DtElRecTest, LineEndSymbolsAreReportedAsLost) {
  struct Row {
    Conv conv;
    int32_t type, start, end;
    int32_t status;
  };
  const Row rows[] = {{dt_outtype2, 2, 0, 0, 0}, {dt_outtype2, 2, 1, 0, 100},
                      {dt_outtype2, 2, 0, 9, 100}, {dt_out3s0, 3, 3, 4, 100},
                      {dt_out3s0, 3, 0, 0, 0}};
  int32_t lost = 0;
  for (const Row& r : rows) {
    dt_recmodel();
    const ELEM_REF e = make(r.type, 0, {0.6, 0.8, 1.0, 0.25, 2.0}, 1, 0, 2, r.start, r.end);
    const int32_t p = DTREC.fill;
    EXPECT_EQ(run(r.conv, e), r.status) << r.type << " " << r.start << " " << r.end;
    EXPECT_GT(DTREC.fill, p) << "the element is written";
    if (r.status != 0) ++lost;
  }
  close_report();
  EXPECT_EQ(lines(), std::vector<int32_t>(static_cast<size_t>(lost), 800343));
}

// A value beyond the host's range goes out as the largest value of its own sign and is
// reported; a value that is not finite leaves the element out, reported. Both count as a
// loss of the element (status 100).
TEST_F(DtElRecTest, ValuesTheHostRealsCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* what;
    Conv conv;
    int32_t type;
    double v;        // the third value of the element
    bool written;    // the record is written
    uint32_t third;  // its third value's word
    int32_t line;    // the report line
  } rows[] = {
      {"line -1e80", dt_outtype2, 2, -1e80, true, 0xFFFFFFFFu, 800339},
      {"line 1e80", dt_outtype2, 2, 1e80, true, 0x7FFFFFFFu, 800339},
      {"line inf", dt_outtype2, 2, inf, false, 0, 800340},
      {"line nan", dt_outtype2, 2, std::numeric_limits<double>::quiet_NaN(), false, 0, 800340},
      {"point 1/5 -inf", dt_out1s5, 1, -inf, false, 0, 800340},
      {"point 1/5 -1e300", dt_out1s5, 1, -1e300, true, 0xFFFFFFFFu, 800339},
      {"polyline inf", dt_out21s0, 21, inf, false, 0, 800340},
  };
  md_setflag88(h, 1);  // a model of double precision holds values beyond the host's range
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_recmodel();
    const int32_t sub = r.type == 1 ? 5 : 0;
    const ELEM_REF e = r.type == 21 ? make(21, 0, {0.0, 0.5, 1.5, r.v, 2.0})
                                    : make(r.type, sub, {0.5, 1.5, r.v, 2.0, 3.0});
    marker();
    const size_t before = lines().size();
    const int32_t p = DTREC.fill;
    EXPECT_EQ(run(r.conv, e), 100);
    if (r.written) {
      EXPECT_EQ(word(p + 3), r.third);
      EXPECT_EQ(word(p + 1), hs(0.5));
    } else {
      EXPECT_EQ(DTREC.fill, p);
    }
    const std::vector<int32_t> l = lines();
    ASSERT_GT(l.size(), before);
    EXPECT_EQ(l.back(), r.line);
    EXPECT_EQ(DTREC.clamped, 0);
    EXPECT_EQ(DTREC.nonfinite, 0);
  }
}

TEST_F(DtElRecTest, ZeroDirectionOfAWidthOneSymbolStaysPositiveZero) {
  const ELEM_REF e = make(2002, 4, {1.0, 2.0, 0.0, 0.0, 2.0}, 1, 1);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out2002s4, e), 0);
  EXPECT_EQ(word(p + 3), 0x00000000u);
  EXPECT_EQ(word(p + 4), 0x00000000u);
}

TEST_F(DtElRecTest, RecordCodeOtherThanZeroIsReportedAndWritesNothing) {
  const ELEM_REF e = make(2, 0, {1, 2, 3, 4, 5});
  EXPECT_EQ(run(dt_outtype2, e, 1), 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  close_report();
  EXPECT_EQ(lines(), std::vector<int32_t>{800157});
}

TEST_F(DtElRecTest, FullBufferGivesStatus99AndAlwaysWrittenAttributesReportIt) {
  const ELEM_REF e = make(2000, 0, {1, 2, 3, 4, 5});
  DTREC.capacity = DTREC.fill + 5;
  EXPECT_EQ(run(dt_out2000, e), 99);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  close_report();
  EXPECT_EQ(lines(), (std::vector<int32_t>{800014, 800026}));
}

TEST_F(DtElRecTest, LineWithAttributesAfterItsRecord) {
  const ELEM_REF e = make(2, 0, {1, 2, 3, 4, 5}, 0, 0, 6);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_outtype2, e), 0);
  EXPECT_EQ(word(p + 6), hdrw(1, 3, 15, 0, 2));
  EXPECT_EQ(word(p + 7), 0x00000600u);
}

TEST_F(DtElRecTest, NamedOriginPointOfAnAuxiliaryViewOnce) {
  DTEXP.view = -2;
  const ELEM_REF a = make(1, 0, {0.0, 0.0});
  char name[4] = {'O', 'R', 'I', 'G'};
  int32_t nw = 0, st = 0;
  std::memcpy(&nw, name, 4);
  el_putsub(a, 3, 0, 0, 1, &nw, st);
  ASSERT_EQ(st, 0);
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out1s0, a), 0);
  EXPECT_EQ(words(p, p + 3), record(0, 1, 1, -2, {0.0, 0.0}, false));
  // The origin-name record: length 4, the control word with 4 in its low byte, the name.
  const std::vector<uint32_t> nm = dtimp_test::ebcdic_words("ORIG", 8);
  EXPECT_EQ(words(p + 3, p + 7),
            (std::vector<uint32_t>{hdrw(0, 5, 15, -2, 4), 0xFFD50104u, nm[0], nm[1]}));
  EXPECT_EQ(DTEXP.orgflag[2], 1);
  EXPECT_EQ(DTEXP.orgrec[2], p);
  // A second origin point of the same view writes nothing.
  const ELEM_REF b = make(1, 0, {0.00005, -0.00005});
  const int32_t q = DTREC.fill;
  EXPECT_EQ(run(dt_out1s0, b), 0);
  EXPECT_EQ(DTREC.fill, q);
  // Another point of the view is written.
  const ELEM_REF c = make(1, 0, {1.0, 0.0});
  EXPECT_EQ(run(dt_out1s0, c), 0);
  EXPECT_EQ(words(q, q + 3), record(0, 0, 1, -2, {1.0, 0.0}, false));
}

TEST_F(DtElRecTest, ViewTablesHoldViewsOneTo63Only) {
  const ELEM_REF v = make(2000, 0, {1, 2, 3, 4, 5});
  const ELEM_REF t = make(1, 1, {1, 2});
  for (const int32_t view : {63, 64, -5}) {
    SCOPED_TRACE(view);
    dt_expmodel();
    DTEXP.view = view;
    DTEXP.auxview = view;
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out2000v, v), 0);
    EXPECT_EQ(recno, p);
    ASSERT_EQ(run(dt_out1s1, t), 0);
    const int32_t q = recno;
    EXPECT_NE(q, p);
    for (int32_t k = 1; k <= DT_VIEWTAB; ++k) {
      EXPECT_EQ(DTEXP.vxrec[k], k == view && k <= 63 ? p : 0) << k;
      EXPECT_EQ(DTEXP.p1s1rec[k], k == std::abs(view) && k <= 63 ? q : 0) << k;
    }
  }
  // In the main view the view's own element writes nothing.
  dt_expmodel();
  const int32_t p = DTREC.fill;
  EXPECT_EQ(run(dt_out2000v, v), 0);
  EXPECT_EQ(DTREC.fill, p);
}

TEST_F(DtElRecTest, HandledMarkReadsBackAsStateAndRecordNumber) {
  for (const int32_t rec : {0, 4711}) {
    SCOPED_TRACE(rec);
    const ELEM_REF e = make(2, 0, {1, 2, 3, 4, 5});
    const int32_t bit27 = el_getbit27(e);
    int32_t got = -1, st = -1;
    dt_handled(e, got, st);
    EXPECT_EQ(st, 1);
    dt_markdone(e, rec);
    EXPECT_EQ(el_getdisp(e), rec != 0 ? 7 : 6);
    EXPECT_EQ(el_getbit27(e), 1 - bit27);
    dt_outattr7(e, got, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(got, rec);
    int32_t form = 0, v = -1, n = 0;
    el_propget(e, 5, 0, 1, 0, form, &v, n, st);
    EXPECT_EQ(v, rec);
    // The second name writes the same mark.
    const ELEM_REF f = make(2, 0, {1, 2, 3, 4, 5});
    dt_elemcount(f, rec);
    EXPECT_EQ(el_getdisp(f), el_getdisp(e));
  }
}

TEST_F(DtElRecTest, FirstDifferentCharacter) {
  EXPECT_EQ(dt_firstdiff("  AB", ' ', 4), 3);
  EXPECT_EQ(dt_countnz("ABC ", ' ', 4), 1);
  EXPECT_EQ(dt_firstdiff("    ", ' ', 4), 0);
  EXPECT_EQ(dt_firstdiff("A", ' ', 0), 0);
}

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

TEST_F(DtElRecTest, ViewTransformationSkipsTheIdentityOfTheMainViewOnly) {
  const ELEM_REF e = make(3006, 0, kIdentity);
  std::memcpy(DTEXP.viewname, "  AB", 4);
  EXPECT_EQ(run(dt_out3006, e), 0);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  DTEXP.view = 2;
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(dt_out3006, e), 0);
  std::vector<double> v{0.0};
  v.insert(v.end(), kIdentity.begin(), kIdentity.end());
  const uint32_t nameword = (0xC1u << 24) | (0xC2u << 16);
  const std::vector<uint32_t> want = record(0, 1, 6, 2, v, true, nameword);
  EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
  EXPECT_EQ(DTEXP.xfrec[2], p);
}

TEST_F(DtElRecTest, ViewNameWordFromTheFirstNonBlankCharacter) {
  struct {
    const char* name;
    uint32_t word;
    std::vector<int32_t> lines;
  } cases[] = {
      {"  AB", (0xC1u << 24) | (0xC2u << 16), {}},
      {"ABC ", (0xC1u << 24) | (0xC2u << 16), {800140}},
      {"    ", 0u, {}},  // no name: the placeholder stays
  };
  std::vector<double> v = kIdentity;
  v[9] = 5.0;
  const ELEM_REF e = make(3006, 0, v);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    close_report();
    open_report();
    std::memcpy(DTEXP.viewname, c.name, 4);
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(dt_out3006, e), 0);
    EXPECT_EQ(word(p + 1), c.word);
    close_report();
    EXPECT_EQ(lines(), c.lines);
  }
}

}  // namespace

// The handled mark as the unpack-and-rewrite sequence wrote it: the header and the property
// sub-record read back word for word the same from twin elements, and the model's modified
// flag the same, over types, fonts (negative and patterned), width forms, the hold bit, a
// second mark, and both record numbers.
TEST_F(DtElRecTest, HandledMarkMatchesTheUnpackAndRewrite) {
  auto old_mark = [](const ELEM_REF& e, int32_t rec) {
    ELEM_INFO info{};
    int32_t count = 0, st = 0;
    el_unpack(e, info, count);
    el_putsub(e, 5, 0, 0, 1, &rec, st);
    info.w[2] = rec != 0 ? 15 : 14;
    el_puthdr(e, info);
  };
  struct Case {
    int32_t type, sub, font, width, colour, b2, b3;
    bool hold, pattern, twice;
    bool noclass = false;  // font class bits cleared under a negative font
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0, 0, 0, 0, false, false, false},    {2, 0, 7, 3, 5, 1, 2, false, false, false},
      {2, 0, -3, 1, -2, 0, 0, false, false, false},  {2, 0, 25, 2, 0, 0, 0, false, false, false},
      {2, 0, 0, 0, 0, 0, 0, true, false, false},     {2, 0, 4, 2, 0, 0, 0, false, true, false},
      {1002, 0, 0, 7, 0, 0, 0, false, false, false}, {3014, 2, 0, 0, 0, 0, 0, false, false, true},
      {3, 2, 2, 4, 7, 3, 4, true, false, true},
      {2, 0, -5, 2, 0, 0, 0, false, false, false, true},
  };
  const std::vector<double> v = {1, 2, 3, 4, 5};
  int32_t* rec = md_recptr(md_curhdl());
  ASSERT_NE(rec, nullptr);
  for (const int32_t number : {0, 4711}) {
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "case " << k << " record " << number);
      const Case& c = cases[k];
      ELEM_REF twin[2];
      for (ELEM_REF& e : twin) {
        e = make(c.type, c.sub, v, c.font, c.width, c.colour, c.b2, c.b3);
        if (c.hold) el_setbit27(1, e);
        if (c.pattern) el_setpatwidth(3, e);
        if (c.noclass) el_hdrw(e)[EH_ATTR] &= 0x3FFFFFFF;
      }
      uint32_t flags[2];
      for (int t = 0; t < 2; ++t) {
        for (int n = 0; n < (c.twice ? 2 : 1); ++n) {
          rec[MR_FLAGS] = static_cast<int32_t>(static_cast<uint32_t>(rec[MR_FLAGS]) & 0xFFFF00FFu);
          if (t == 0)
            old_mark(twin[t], number + n);
          else
            dt_markdone(twin[t], number + n);
        }
        flags[t] = static_cast<uint32_t>(rec[MR_FLAGS]) & 0xFF00u;
      }
      EXPECT_EQ(flags[0], flags[1]);
      for (const int w : {EH_TYPE, EH_ATTR, EH_COLR})
        EXPECT_EQ(el_hdrc(twin[0])[w], el_hdrc(twin[1])[w]) << "header word " << w;
      const int32_t* a = el_datablk(twin[0]);
      const int32_t* b = el_datablk(twin[1]);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(a[0], b[0]);
      // A word naming the element itself names each twin.
      for (int32_t i = 1; i < a[0]; ++i) {
        if (a[i] != twin[0].off || b[i] != twin[1].off) {
          EXPECT_EQ(a[i], b[i]) << "data word " << i;
        }
      }
    }
  }
}
