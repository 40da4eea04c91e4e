// The transfer record buffer: hexadecimal reals in both forms against an encoder of the
// test's own, record headers and the capacity rules, the group writers, the record-code
// check over its report modes, counted lists, and the EBCDIC of the transfer file.
#include "datatran/common/dtrec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/common/dtrpt.h"
#include "datatran/common/dtrptline.h"
#include "datatran/dt_fixture.h"
#include "datatran/export/dtgroup.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/upgrade/mfupgw.h"
#include "support/model_checker.h"

namespace {

uint32_t hfp(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return static_cast<uint32_t>(w);
}
std::pair<uint32_t, uint32_t> hfpl(double x) {
  int32_t w[2] = {0, 0};
  dt_dbl2hfpl(x, w);
  return {static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1])};
}

TEST(Hfp, PublishedValuesAndEdges) {
  struct Row {
    double x;
    uint32_t shortw, high, low;
  };
  const Row rows[] = {
      {1.0, 0x41100000, 0x41100000, 0},
      {-1.0, 0xC1100000, 0xC1100000, 0},
      {0.5, 0x40800000, 0x40800000, 0},
      {1.0 / 16, 0x40100000, 0x40100000, 0},
      {0.0, 0, 0, 0},
      {-0.0, 0, 0, 0},
      {1.0 + std::ldexp(1.0, -52), 0x41100000, 0x41100000, 0x00000001},
      {-118.625, 0xC276A000, 0xC276A000, 0},
      {0.1, 0x40199999, 0x40199999, 0x9999999A},
      // Beyond the range: the largest value of the value's own sign.
      {std::ldexp(1.0, 252), 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF},
      {-std::ldexp(1.0, 252), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {std::ldexp(1.0, -260), 0x00100000, 0x00100000, 0},
      {std::ldexp(1.0, -261), 0x00100000, 0x00100000, 0},
      {1.0e80, 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF},
      {-1.0e80, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {std::numeric_limits<double>::max(), 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF},
      {-std::numeric_limits<double>::max(), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      // Not finite: 0 (the writers refuse the element before, or report it).
      {std::numeric_limits<double>::infinity(), 0, 0, 0},
      {-std::numeric_limits<double>::infinity(), 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
      {std::numeric_limits<double>::denorm_min(), 0x00100000, 0x00100000, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(hfp(r.x), r.shortw);
    EXPECT_EQ(hfpl(r.x).first, r.high);
    EXPECT_EQ(hfpl(r.x).second, r.low);
    int32_t w2[2] = {0, 0};
    dt_dbl2hfp2(r.x, w2);
    EXPECT_EQ(static_cast<uint32_t>(w2[0]), r.high);
  }
}

// The writers count the values the host form could not hold: each finite value beyond the
// range once, each value that is not finite once, in both forms; values in the range and
// below it count nothing.
TEST(Hfp, ValuesTheHostCannotHoldAreCounted) {
  dt_recstart();
  const double inf = std::numeric_limits<double>::infinity();
  const double in[] = {1.0,
                       -1e80,
                       1e300,
                       std::ldexp(1.0, -300),
                       inf,
                       -inf,
                       std::numeric_limits<double>::quiet_NaN()};
  for (double x : in) {
    hfp(x);
    hfpl(x);
  }
  EXPECT_EQ(DTREC.clamped, 4);
  EXPECT_EQ(DTREC.nonfinite, 6);
  dt_recmodel();
  EXPECT_EQ(DTREC.clamped, 0);
  EXPECT_EQ(DTREC.nonfinite, 0);
}

// The test's own encoder: |x| = f 2^k (frexp), E = ceil(k / 4), F = |x| / 16^E in [1/16, 1);
// the fraction bits are the 53-bit integer mantissa shifted, never rounded.
struct Ref {
  bool in_range;
  uint32_t high;
  uint64_t frac56;
  int32_t c;
};
Ref reference(double x) {
  int k = 0;
  const double f = std::frexp(std::fabs(x), &k);
  const int32_t E = k >= 0 ? (k + 3) / 4 : -((-k) / 4);
  const int32_t c = E + 64;
  Ref r{c >= 0 && c <= 127, 0, 0, c};
  if (!r.in_range) return r;
  const uint64_t M = static_cast<uint64_t>(std::ldexp(f, 53));  // exact: 53 bits
  const int32_t shift = 4 * E - k;                              // 0 to 3
  r.frac56 = (M << 3) >> shift;                                 // 56 fraction bits of F
  r.high = (std::signbit(x) ? 0x80000000u : 0u) | (static_cast<uint32_t>(c) << 24) |
           static_cast<uint32_t>(r.frac56 >> 32);
  return r;
}

TEST(Hfp, MillionDoublesAgainstTheReferenceEncoder) {
  std::mt19937_64 g(20261227);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_real_distribution<double> unit(-1e6, 1e6);
  for (int32_t i = 0; i < 1000000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0: {
        const uint64_t b = bits(g);
        std::memcpy(&x, &b, sizeof x);
        if (std::isnan(x)) x = 1.5;
        break;
      }
      case 1:
        x = unit(g);
        break;
      case 2:
        x = std::ldexp(unit(g), static_cast<int>(bits(g) % 600) - 300);
        break;
      default: {
        const uint64_t b = bits(g) & 0x800FFFFFFFFFFFFFull;  // subnormals
        std::memcpy(&x, &b, sizeof x);
        break;
      }
    }
    if (x == 0.0) continue;
    const Ref r = reference(x);
    const uint32_t w = hfp(x);
    const auto [hi, lo] = hfpl(x);
    if (!std::isfinite(x)) continue;
    if (!r.in_range) {
      const uint32_t big = std::signbit(x) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
      ASSERT_EQ(w, r.c > 127 ? big : 0x00100000u) << x;
      continue;
    }
    ASSERT_EQ(w, r.high) << x;
    ASSERT_EQ(hi, r.high) << x;
    ASSERT_EQ(lo, static_cast<uint32_t>(r.frac56)) << x;
    // Short: truncated, within one unit of its last digit, never above |x|.
    const double unit24 = std::ldexp(1.0, 4 * (r.c - 64) - 24);
    const double d = static_cast<double>(w & 0xFFFFFF) * unit24;
    ASSERT_LE(d, std::fabs(x));
    ASSERT_LT(std::fabs(x) - d, unit24) << x;
    // Long: exact.
    const uint64_t f56 = (static_cast<uint64_t>(hi & 0xFFFFFF) << 32) | lo;
    const double back = std::ldexp(static_cast<double>(f56), 4 * (r.c - 64) - 56);
    ASSERT_EQ(back, std::fabs(x)) << x;
  }
}

// The report's catalogue: the source tree's texts of category 800.
class DtRec : public DtInstallTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    copy_catalogues();
    start();
  }
  static int32_t word(int32_t pos) {
    int32_t v = 0;
    dt_getwords(pos, 1, -1, &v);
    return v;
  }
  static std::string last() { return std::string(dt_rptlast()).substr(0, 8); }
};

TEST_F(DtRec, HeaderWordAndTheCapacityOfNewRecordsAndBlocks) {
  const int32_t desc[4] = {0, 0, 9, -1}, two[2] = {5, 6};
  int32_t pos = 0, st = -1;
  dt_newrec(desc, 2, two, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, DT_FIRSTREC);
  EXPECT_EQ(static_cast<uint32_t>(word(pos)), 0x097F0003u);
  EXPECT_EQ(word(pos + 2), 6);
  // The bytes of the buffer are the transfer stream: most significant byte first.
  const auto* bytes = reinterpret_cast<const unsigned char*>(DTREC.w);
  EXPECT_EQ(bytes[4 * (pos - 1)], 0x09);
  EXPECT_EQ(bytes[4 * (pos - 1) + 3], 0x03);
  EXPECT_EQ(DTREC.fill, pos + 3);
  struct Row {
    bool block;
    int32_t n;
    int32_t status;
  };
  for (const Row& r : {Row{false, 2, 0}, Row{false, 3, 99}, Row{true, 2, 0}, Row{true, 3, 99}}) {
    SCOPED_TRACE(::testing::Message() << r.block << " " << r.n);
    dt_recmodel();
    dt_reccapacity(1000);
    int32_t hp = 0;
    dt_newrec(desc, 0, nullptr, hp, st);
    DTREC.fill = DTREC.capacity - 2;
    const int32_t before = DTREC.fill;
    const int32_t w[3] = {1, 2, 3};
    if (r.block) {
      dt_putblock(hp, w, r.n, st);
    } else {
      int32_t p2 = 0;
      dt_newrec(desc, r.n, w, p2, st);
    }
    EXPECT_EQ(st, r.status);
    if (st != 0) {
      EXPECT_EQ(DTREC.fill, before) << "nothing written";
      EXPECT_EQ(last(), "DTR0014E");
    }
    if (r.block && st == 0) {
      EXPECT_EQ(word(hp) & 0xFFFF, 3);
    }
  }
  // A block that would take the length past 65,535 words is refused.
  dt_recmodel();
  dt_reccapacity(100000);
  EXPECT_EQ(DTREC.capacity, DT_RECWORDS) << "the host's capacity is held to the buffer";
  int32_t hp = 0;
  dt_newrec(desc, 0, nullptr, hp, st);
  std::vector<int32_t> big(65534, 7);
  dt_putblock(hp, big.data(), 65534, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(word(hp) & 0xFFFF, 65535);
  dt_putblock(hp, big.data(), 1, st);
  EXPECT_EQ(st, 99);
  EXPECT_EQ(word(hp) & 0xFFFF, 65535);
}

TEST_F(DtRec, TheAccessorRefusesPositionsOutsideTheBuffer) {
  DTREC.refused = 0;
  const int32_t v[2] = {11, 12};
  dt_putwords(DT_RECWORDS, 2, -1, v);
  EXPECT_EQ(word(DT_RECWORDS), 11);
  EXPECT_EQ(DTREC.refused, 1);
  DTREC.refused = 0;
  int32_t out[2] = {9, 9};
  dt_getwords(0, 2, -1, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(DTREC.refused, 1);
}

TEST_F(DtRec, CoordinateGroups) {
  dt_recmodel();
  // Short form: header, then the values.
  int32_t hdr[4] = {1, 22, 1, -1}, hp = 0, st = -1;
  const double v[3] = {0.1, 1.0, -118.625};
  dt_putcoords(hdr, 2, v, hp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hdr[1], 0) << "a font of 22 is written as 0 and stored back";
  EXPECT_EQ(static_cast<uint32_t>(word(hp)), 0x817F0003u) << "view -1 as 127";
  EXPECT_EQ(static_cast<uint32_t>(word(hp + 1)), 0x40199999u);
  EXPECT_EQ(DTREC.fill, hp + 3);
  // Long form under the option: the low words in the extension group.
  DTEXP.longreal = 1;
  int32_t h2[4] = {0, 1, 1, 2};
  dt_putcoords(h2, 2, v, hp, st);
  const std::vector<uint32_t> want = {0x11020003, 0x40199999, 0x41100000, 0xDF020004,
                                      0xFFFD0302, 0x9999999A, 0x00000000};
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(static_cast<uint32_t>(word(hp + static_cast<int32_t>(k))), want[k]) << k;
  EXPECT_EQ(DTREC.fill, hp + 7);
  // Kind 6 leaves the word after the header; its long form is 2n + 2 words.
  DTEXP.longreal = 0;
  const int32_t keep = 0x5A5A5A5A;
  dt_putwords(DTREC.fill, 1, 0, &keep);
  int32_t h6[4] = {0, 1, 6, 0};
  dt_putcoords(h6, 3, v, hp, st);
  EXPECT_EQ(word(hp + 1), keep);
  EXPECT_EQ(static_cast<uint32_t>(word(hp + 2)), 0x41100000u);
  EXPECT_EQ(DTREC.fill - hp, 2 * 3 + 2);
  // n = 0: one header word.
  int32_t h0[4] = {0, 0, 3, 0};
  dt_putcoords(h0, 0, v, hp, st);
  EXPECT_EQ(word(hp) & 0xFFFF, 1);
  EXPECT_EQ(DTREC.fill, hp + 1);
  // An exact fit is taken; one word less is refused and leaves the record.
  for (const int32_t room : {0, -1}) {
    dt_recmodel();
    dt_reccapacity(DT_FIRSTREC + 3 + room);
    int32_t hx[4] = {0, 0, 1, 0};
    dt_putcoords(hx, 3, v, hp, st);
    EXPECT_EQ(st, room == 0 ? 0 : 99);
    EXPECT_EQ(DTREC.fill, room == 0 ? DT_FIRSTREC + 4 : DT_FIRSTREC);
  }
  dt_reccapacity(DT_RECWORDS);
}

TEST_F(DtRec, RealFormRulesAndWordGroups) {
  struct Row {
    int32_t kind, font, length, form;
  };
  for (const Row& r :
       {Row{13, 0, 2, 1}, Row{7, 0, 2, 1}, Row{9, 0, 2, 1}, Row{2, 0, 12, 1}, Row{2, 0, 11, 0},
        Row{5, 3, 2, 1}, Row{5, 1, 2, 2}, Row{6, 0, 2, 2}, Row{1, 0, 40, 0}}) {
    int32_t f = -1;
    dt_realform(r.kind, r.font, r.length, f);
    EXPECT_EQ(f, r.form) << r.kind << " " << r.font << " " << r.length;
  }
  dt_recmodel();
  const int32_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int32_t hp = 0, st = -1;
  const int32_t attr[5] = {0, 3, 15, 0x21, 2};
  dt_putgroup(attr, 0x12345678, data, hp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(static_cast<uint32_t>(word(hp)), 0xBF210004u);
  EXPECT_EQ(word(hp + 1), 0x12345678);
  EXPECT_EQ(word(hp + 3), 2);
  int32_t half = 32706, type = 0;
  dt_packhalf(half, 0, 8, type);
  const int32_t plain[5] = {0, 1, 4, 0, 0};
  for (const int32_t flag : {1, 0}) {
    DTEXP.parametric = flag;
    dt_putgroup(plain, type, data, hp, st);
    EXPECT_EQ(word(hp) & 0xFF, (flag == 1 ? 2 : 8) + 2);
    EXPECT_EQ(DTREC.fill, hp + 2 + (flag == 1 ? 2 : 8));
  }
  DTEXP.parametric = 0;
  // A count of 254 or 255 would wrap the length byte: refused, nothing written.
  for (const int32_t count : {254, 255}) {
    const int32_t before = DTREC.fill;
    std::vector<int32_t> d(255, 1);
    int32_t t = 0, hw = 9;
    dt_packhalf(hw, 0, count, t);
    dt_putgroup(plain, t, d.data(), hp, st);
    EXPECT_EQ(st, 99);
    EXPECT_EQ(DTREC.fill, before);
  }
  // Appending: length 3 + 4 = 7, the words as they are.
  const int32_t three[2] = {1, 2}, raw[4] = {0x01020304, 5, 6, 7};
  const int32_t d3[4] = {0, 0, 3, 0};
  int32_t p3 = 0;
  dt_newrec(d3, 2, three, p3, st);
  dt_outwords(p3, raw, 4, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(word(p3) & 0xFFFF, 7);
  uint32_t* w = nullptr;
  ASSERT_TRUE(dt_recword(p3 + 3, w));
  EXPECT_EQ(*w, 0x01020304u) << "unchanged bytes";
  int32_t h43 = -43, out = 0;
  dt_packhalf(h43, 1, 2, out);
  EXPECT_EQ(h43, 65493);
  EXPECT_EQ(static_cast<uint32_t>(out), 0xFFD50102u);
  dt_pack4b(0x1AB, 2, 3, 0x104, out);
  EXPECT_EQ(static_cast<uint32_t>(out), 0xAB020304u);
}

TEST_F(DtRec, RecordCodeCheckOverItsReportModes) {
  // status per code (-10 to 1) for report modes 1 to 4, and the report line's number.
  struct Cell {
    int32_t status;
    const char* line;  // first 8 characters, "" for none
  };
  auto cell = [](int32_t code, int32_t mode) -> Cell {
    if (code >= -1 || code < -9) return Cell{0, ""};
    if (code == -2) {
      if (mode <= 2) return Cell{0, "DTR0158N"};
      return mode == 3 ? Cell{100, "DTR0159W"} : Cell{101, "DTR0160W"};
    }
    static const char* const names[7] = {"DTR0160W", "DTR0025W", "DTR0026W", "DTR0167W",
                                         "DTR0168W", "",         "DTR0335W"};
    return Cell{mode == 1 || mode == 3 ? 100 : 101, names[-code - 3]};
  };
  for (int32_t mode = 1; mode <= 4; ++mode)
    for (int32_t code = -10; code <= 1; ++code) {
      SCOPED_TRACE(::testing::Message() << mode << " " << code);
      DTCOM.onerror = mode;
      char blank[] = "none";
      dt_rptval(800157, DTRPT, 0, 1, blank, 4);  // a marker line before
      int32_t st = -1;
      dt_chkstat(800025, code, st);
      const Cell want = cell(code, mode);
      EXPECT_EQ(st, want.status);
      EXPECT_EQ(last(), std::string(want.line).empty() ? "DTR0157W" : want.line);
      if (!std::string(want.line).empty()) {
        EXPECT_NE(std::string(dt_rptlast()).find("DTR0025W"), std::string::npos)
            << "the text of the message as its value: " << dt_rptlast();
      }
    }
  // dt_getrec: the column of the host version.
  DTCOM.onerror = 1;
  DTCODES[3 * 4 - 2] = 22;  // kind 4, column 2
  DTCODES[3 * 4 - 1] = -3;  // kind 4, column 3
  int32_t code = 0, st = -1;
  DTCOM.version = 2010;
  dt_getrec(4, 800025, code, st);
  EXPECT_EQ(code, 22);
  EXPECT_EQ(st, 0);
  DTCOM.version = 3300;
  dt_getrec(4, 800025, code, st);
  EXPECT_EQ(code, -3);
  EXPECT_EQ(st, 100);
  DTCOM.onerror = 4;
}

TEST_F(DtRec, CountedListEntries) {
  store_start();
  h = tm_newmodel(1);
  md_select(h);
  ELEM_REF e = tm_newelem(h, 3100, 0, 4);
  const int32_t w[4] = {static_cast<int32_t>((0x00ABu << 16) | 2u),
                        static_cast<int32_t>(0x01020300u), static_cast<int32_t>(0xAB050600u), 0};
  el_putwords(e, 4, 0, w);
  int32_t top = 0, lastw = 0, second = 0, third = 0, st = -1;
  dt_listent(e, 1, top, lastw, second, third, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(third, 3);
  EXPECT_EQ(lastw, 0);
  dt_listent(e, 2, top, lastw, second, third, st);
  EXPECT_EQ(lastw, 1) << "the end mark";
  for (const int32_t i : {0, 3}) {
    dt_listent(e, i, top, lastw, second, third, st);
    EXPECT_EQ(st, 2) << i;
  }
}

// The six-value item list: the model keeps each item as two doubles and two integers (six
// words); the group gives the doubles as long reals and the integers as short reals.
TEST_F(DtRec, ItemListGroupFromTheModelsSixWordTable) {
  store_start();
  h = tm_newmodel(1);
  md_select(h);
  ELEM_REF root = tm_newelem(h, 4000, 0, 20);
  ELEM_REF holder = tm_newelem(h, 3002, 0, 16), table = tm_newelem(h, 3009, 0, 12);
  el_putwords(root, 1, 19, &holder.off);
  el_putwords(holder, 1, 14, &table.off);
  int32_t st = -1;
  mf_upg_13d(1, 1.5, -2.25, 7, 8, st);
  mf_upg_13d(2, 0.1, 0.0, -1, 0, st);
  ASSERT_EQ(st, 0);
  dt_recmodel();
  dt_reccapacity(1000);
  DTEXP.view = 5;
  int32_t hp = -4;
  dt_putitem6(0, 0, 2, hp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hp, -4) << "the header position is not set";
  const uint32_t golden[15] = {0xA905000Fu, 210,         2,           0x41180000u, 0,
                               0xC1240000u, 0,           0x41700000u, 0x41800000u, 0x40199999u,
                               0x9999999Au, 0,           0,           0xC1100000u, 0};
  for (int32_t k = 0; k < 15; ++k)
    EXPECT_EQ(static_cast<uint32_t>(word(DT_FIRSTREC + k)), golden[k]) << k;
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC + 15);
  // Refusals leave the record as it was: a list shorter than asked for, a negative count,
  // one word too few; the exact fit is taken. The second name does the same.
  struct Row {
    const char* what;
    int32_t n, room, status;
  };
  const Row rows[] = {{"three items of two", 3, 100, 1},
                      {"negative count", -1, 100, 1},
                      {"one word too few", 2, 14, 99},
                      {"exact fit", 2, 15, 0},
                      {"no items", 0, 3, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    dt_recmodel();
    dt_reccapacity(1000);
    DTREC.fill = DTREC.capacity - r.room + 1;
    const int32_t before = DTREC.fill, guard = word(before);
    dt_outreftab(0, 0, r.n, hp, st);
    EXPECT_EQ(st, r.status);
    if (st != 0) {
      EXPECT_EQ(DTREC.fill, before);
      EXPECT_EQ(word(before), guard);
      if (st == 99) {
        EXPECT_EQ(last(), "DTR0014E");
      }
    } else {
      EXPECT_EQ(DTREC.fill, before + 6 * r.n + 3);
      EXPECT_EQ(word(before + 2), r.n);
    }
  }
  // The record code decides: a version without the record (-1, or any code but 0) gets no
  // list, and the list is named as not converted.
  for (const int32_t code : {-1, 1}) {
    SCOPED_TRACE(code);
    dt_recmodel();
    dt_reccapacity(1000);
    const int32_t before = DTREC.fill, guard = word(before);
    dt_outreftab(code, 800332, 2, hp, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(DTREC.fill, before);
    EXPECT_EQ(word(before), guard);
    EXPECT_EQ(last(), "DTR0157W");
  }
  DTEXP.view = 0;
}

TEST(DtEbcdic, CodePage037WithItsFiveDifferences) {
  const uint8_t cp037[128] = {
      0x00, 0x01, 0x02, 0x03, 0x37, 0x2D, 0x2E, 0x2F, 0x16, 0x05, 0x25, 0x0B, 0x0C, 0x0D, 0x0E,
      0x0F, 0x10, 0x11, 0x12, 0x13, 0x3C, 0x3D, 0x32, 0x26, 0x18, 0x19, 0x3F, 0x27, 0x1C, 0x1D,
      0x1E, 0x1F, 0x40, 0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E, 0x6B,
      0x60, 0x4B, 0x61, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x5E,
      0x4C, 0x7E, 0x6E, 0x6F, 0x7C, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1,
      0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
      0xE9, 0xBA, 0xE0, 0xBB, 0xB0, 0x6D, 0x79, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
      0x89, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
      0xA7, 0xA8, 0xA9, 0xC0, 0x4F, 0xD0, 0xA1, 0x07};
  for (int b = 0; b < 256; ++b) {
    uint8_t in = static_cast<uint8_t>(b), out = 0;
    dt_toebcdic(&in, 1, &out);
    uint8_t want = b < 128 ? cp037[b] : 0x40;
    if (b == 0x04 || b == 0x13 || b == 0x5E) want = 0x40;
    if (b == 0x5B) want = 0xAD;
    if (b == 0x5D) want = 0xBD;
    EXPECT_EQ(out, want) << b;
  }
  uint8_t in = 0xE9, out = 0;
  dt_toebcdic(&in, 1, &out);
  EXPECT_EQ(out, 0x40);
}

}  // namespace
