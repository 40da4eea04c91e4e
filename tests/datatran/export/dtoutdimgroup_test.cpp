// Dimension group records of the export (dimensions and polylines with end lines): the
// group's fixed words, its components, its closing word, the lines written after it, the
// type an approximated dimension gets back, and what a failure leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "annotation/txtquery.h"
#include "base/units.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/export/dtelrec.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindimrec.h"
#include "dtoutdim_fixture.h"

using namespace dtexp_test;
using namespace dtdim_test;

namespace {

// A real of the record read back.
double real_at(int32_t pos) {
  const int32_t w = static_cast<int32_t>(dtimp_test::word(pos));
  const int32_t low = 0;
  double v = 0.0;
  dt_hfp2dbl(&w, &low, 1, &v);
  return v;
}

// The text of n host words from pos, read back by the import's converter.
std::string host_text(int32_t pos, int32_t n) {
  std::vector<uint32_t> raw(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) raw[static_cast<size_t>(k)] = DTREC.w[pos - 1 + k];
  std::vector<TEXT16> out(static_cast<size_t>(4 * n + 1), TX_END);
  int32_t st = -1;
  dt_cnvtext(1, 4 * n, raw.data(), out.data(), 4 * n + 1, st);
  std::string s;
  for (const TEXT16& t : out) {
    if (t.is_end()) break;
    s += static_cast<char>(t.value() & 0xFF);
  }
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

}  // namespace

class DtOutDimGroup : public DtOutDimTest {
 protected:
  // A horizontal dimension from x = 0 to x = 10 at y = 5 with its text "10" above the
  // middle, a first-side and a second-side extension line, and more extension lines on
  // each side when asked.
  ELEM_REF horizontal(int32_t type, int32_t kind, int32_t further = 0) {
    dl = seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3);
    e1 = seg(2, 0.0, 0.0, 0.0, 6.0);
    e2 = seg(3, 10.0, 0.0, 10.0, 6.0);
    tx = text("10", 5.0, 5.5);
    std::vector<ELEM_REF> m{dl, e1, e2, tx};
    for (int32_t k = 0; k < further; ++k) {
      m.push_back(seg(2, -0.5 - k, 0.0, -0.5 - k, 6.0));
      m.push_back(seg(3, 10.5 + k, 0.0, 10.5 + k, 6.0));
    }
    return dim(type, kind, m);
  }
  ELEM_REF dl{0, 0}, e1{0, 0}, e2{0, 0}, tx{0, 0};

  int32_t run(int32_t code, const ELEM_REF& d, int32_t& recno) {
    int32_t count = 0, st = -1;
    const ELEM_INFO i = info_of(d, count);
    dt_outdim(code, 800018, d, i, count, recno, st);
    return st;
  }
  // The group's length from its header word.
  static int32_t length(int32_t pos) {
    return static_cast<int32_t>(dtimp_test::word(pos) & 0xFFFF);
  }
};

TEST_F(DtOutDimGroup, Mode0GroupHoldsFixedWordsComponentsAndClosingWord) {
  DTEXP.view = 3;
  const ELEM_REF d = horizontal(3015, 1);
  put_double(d, 100, 0, {10.0, 0.0});
  const int32_t start = DTREC.fill;
  int32_t recno = -1;
  ASSERT_EQ(run(0, d, recno), 0);
  EXPECT_EQ(recno, start);
  const int32_t len = length(start);
  EXPECT_EQ(dtimp_test::word(start), hdrw(1, 5, 8, 3, len));
  EXPECT_EQ(dtimp_test::word(start + 1), (1u << 16) | 8u);
  int32_t g[3], gs = 0;
  dt_outdimgeo(d, g[0], g[1], g[2], gs);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(dtimp_test::word(start + 2 + k), static_cast<uint32_t>(g[k]));
  EXPECT_EQ(dtimp_test::word(start + 5), hs(10.0));
  EXPECT_EQ(dtimp_test::word(start + 6), hl(10.0));
  EXPECT_EQ(dtimp_test::word(start + 7), 0u);

  // The dimension line with its arrows (end mark 3 is host code 2 in mode 0) and the text.
  int32_t p = start + 8;
  std::vector<uint32_t> dlw = record(1, 1, 2, 10, vals(dl), false);
  const int32_t dlen = length(p);
  ASSERT_GE(dlen, 12);
  dlw[0] = hdrw(1, 1, 2, 10, dlen);
  EXPECT_EQ(words(p, p + 6), dlw);
  EXPECT_EQ(dtimp_test::word(p + 6), 0x02020000u);
  // Text: size, attribute word, position along the line, font word, host text.
  int32_t ttype = 0, attr[14] = {}, bytes = 0, st = 0;
  double P[12] = {};
  txt_settext(0, tx, ttype, P, attr, bytes, nullptr, st);
  EXPECT_EQ(dtimp_test::word(p + 7), hs(static_cast<double>(txt_real(attr, 0))));
  const uint32_t aw =
      (static_cast<uint32_t>(attr[6] & 3) << 12) |
      ((attr[8] != 0 && attr[8] != 2) ? 1u << 11 : 0u) | ((attr[6] & 2) != 0 ? 1u << 10 : 0u) |
      (static_cast<uint32_t>(attr[9] & 3) << 8) | (static_cast<uint32_t>(attr[10] & 15) << 4) |
      static_cast<uint32_t>(attr[11] & 15);
  EXPECT_EQ(dtimp_test::word(p + 8), aw);  // angle code 0: the line runs along x
  EXPECT_EQ(real_at(p + 9), 5.0);
  EXPECT_EQ(host_text(p + 11, dlen - 11), "10");
  p += dlen;
  // One extension line of each side, first end code 4.
  for (const ELEM_REF& e : {e1, e2}) {
    std::vector<uint32_t> w = record(1, 1, 2, 20, vals(e), false);
    w[0] = hdrw(1, 1, 2, 20, 7);
    EXPECT_EQ(words(p, p + 6), w);
    EXPECT_EQ(dtimp_test::word(p + 6), 0x04000000u);
    p += 7;
  }
  EXPECT_EQ(dtimp_test::word(p), 0x583C0001u);
  EXPECT_EQ(p, start + len - 1);
  // The components are marked written with their group's position.
  int32_t rn = 0, hs_ = 0;
  dt_handled(e1, rn, hs_);
  EXPECT_EQ(hs_, 0);
  EXPECT_EQ(rn, start + 8 + dlen);
}

// The group's display flag over every display state with and without the hold bit: 0 only
// where the unpacked header's display word reads 8.
TEST_F(DtOutDimGroup, DisplayFlagOfTheGroupFollowsTheUnpackedState) {
  DTEXP.view = 3;
  for (int32_t disp = 0; disp < 8; ++disp) {
    for (int32_t hold = 0; hold < 2; ++hold) {
      SCOPED_TRACE(testing::Message() << "state " << disp << " hold " << hold);
      const ELEM_REF d = horizontal(3015, 1);
      int32_t* h = el_hdrw(d);
      ASSERT_NE(h, nullptr);
      uint32_t w0 = static_cast<uint32_t>(h[EH_TYPE]) & ~(15u << 24);
      h[EH_TYPE] = static_cast<int32_t>(w0 | (static_cast<uint32_t>(disp) << 24) |
                                        (static_cast<uint32_t>(hold) << 27));
      ELEM_INFO x{};
      int32_t count = 0;
      el_unpackx(d, x, count);
      const int32_t flag = x.w[2] == 8 ? 0 : 1;
      const int32_t start = DTREC.fill;
      int32_t recno = -1;
      ASSERT_EQ(run(0, d, recno), 0);
      EXPECT_EQ(dtimp_test::word(start), hdrw(flag, 5, 8, 3, length(start)));
    }
  }
}

TEST_F(DtOutDimGroup, DatumKindsTakeForm4UnlessTheRecordCodeIs2) {
  for (int32_t code : {0, 1, 2}) {
    for (int32_t kind : {4, 5}) {
      const ELEM_REF d = horizontal(3015, kind);
      const int32_t start = DTREC.fill;
      int32_t recno = 0;
      ASSERT_EQ(run(code, d, recno), 0) << code << " " << kind;
      const uint32_t host = kind == 4 ? 9u : 10u;
      const uint32_t form = code == 2 ? 6u : 4u;
      EXPECT_EQ(dtimp_test::word(start + 1), (form << 24) | (host << 16) | 8u);
    }
  }
  // Another kind gets form 0 under record code 0 and keeps its form under 2.
  const ELEM_REF d = horizontal(3021, 1);
  int32_t start = DTREC.fill, recno = 0;
  ASSERT_EQ(run(0, d, recno), 0);
  EXPECT_EQ(dtimp_test::word(start + 1), (1u << 16) | 8u);
  start = DTREC.fill;
  ASSERT_EQ(run(2, horizontal(3021, 1), recno), 0);
  EXPECT_EQ(dtimp_test::word(start + 1), (1u << 24) | (1u << 16) | 8u);
}

TEST_F(DtOutDimGroup, ClosingWordIgnoresTheView) {
  for (int32_t view : {0, 5, 63}) {
    DTEXP.view = view;
    const int32_t start = DTREC.fill;
    int32_t recno = 0;
    ASSERT_EQ(run(0, horizontal(3015, 1), recno), 0);
    const int32_t len = length(start);
    EXPECT_EQ(fields(start)[DT_HLAYER], view);
    EXPECT_EQ(dtimp_test::word(start + len - 1), 0x583C0001u);
  }
}

TEST_F(DtOutDimGroup, ApproximatedDimensionGetsItsFormerTypeBack) {
  ELEM_REF layer{0, 0};
  for (int32_t former : {3016, 3022}) {
    const ELEM_REF r4 = seg(4, 0.0, 5.0, -3.0, 5.0);
    const ELEM_REF d = horizontal(3015, 1);
    int32_t st = 0;
    el_insrels(d, 1, -1, &r4, st);
    put_int(d, 33000, 0, {former});
    if (layer.off == 0) {
      layer = layer_of(d, "DTR compat approx");
    } else {
      el_insrels(layer, 1, 0, &d, st);
      ASSERT_EQ(st, 0);
    }
    const int32_t start = DTREC.fill;
    int32_t recno = 0;
    ASSERT_EQ(run(2, d, recno), 0);
    EXPECT_EQ(el_gettype(d), former);
    EXPECT_EQ(DTEXP.approxret, 1);
    // 3016 kind 1 is host kind 16 form 3; 3022 kind 1 host kind 18 form 8.
    const uint32_t want =
        former == 3016 ? (3u << 24) | (16u << 16) | 8u : (8u << 24) | (18u << 16) | 8u;
    EXPECT_EQ(dtimp_test::word(start + 1), want);
  }
  // Without the layer the type stays.
  const ELEM_REF r4 = seg(4, 0.0, 5.0, -3.0, 5.0);
  const ELEM_REF d = horizontal(3015, 1);
  int32_t st = 0, recno = 0;
  el_insrels(d, 1, -1, &r4, st);
  put_int(d, 33000, 0, {3016});
  const int32_t start = DTREC.fill;
  ASSERT_EQ(run(2, d, recno), 0);
  EXPECT_EQ(el_gettype(d), 3015);
  EXPECT_EQ(dtimp_test::word(start + 1), (5u << 24) | (1u << 16) | 8u);
}

TEST_F(DtOutDimGroup, FailureLeavesZerosAndTheNextRecordStartsThere) {
  // A value of property 104 that host kind 16 cannot hold.
  const ELEM_REF d = horizontal(3016, 1);
  const float v = 1.5f;
  int32_t w = 0, st = 0;
  std::memcpy(&w, &v, sizeof w);
  el_putsub(d, 104, 0, 5, 1, &w, st);
  const int32_t start = DTREC.fill;
  int32_t recno = -1;
  EXPECT_EQ(run(2, d, recno), 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTREC.fill, start);
  EXPECT_EQ(words(start, start + 12), std::vector<uint32_t>(12, 0u));
  EXPECT_NE(report_text().find(msgtext(800305)), std::string::npos);
  // An end mark without a host code fails after the fixed words and a component.
  const ELEM_REF bad = seg(3, 10.0, 0.0, 10.0, 6.0, 99, 0);
  const ELEM_REF e = dim(
      3015, 1,
      {seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3), text("10", 5.0, 5.5), seg(2, 0.0, 0.0, 0.0, 6.0), bad});
  EXPECT_EQ(run(0, e, recno), 100);
  EXPECT_EQ(DTREC.fill, start);
  EXPECT_EQ(words(start, start + 40), std::vector<uint32_t>(40, 0u));
  EXPECT_NE(report_text().find(msgtext(800284)), std::string::npos);
  // The next dimension is written where the failed one began.
  ASSERT_EQ(run(0, horizontal(3015, 1), recno), 0);
  EXPECT_EQ(recno, start);
}

TEST_F(DtOutDimGroup, DimensionWithoutMembersIsReported) {
  for (auto [type, msg] : {std::pair{3015, 800310}, {3020, 800312}, {3016, 800018}}) {
    const int32_t start = DTREC.fill;
    int32_t recno = -1;
    EXPECT_EQ(run(0, dim(type, 1, {}), recno), 100);
    EXPECT_EQ(recno, 0);
    EXPECT_EQ(DTREC.fill, start);
    EXPECT_NE(report_text().find(msgtext(msg)), std::string::npos) << type;
  }
}

TEST_F(DtOutDimGroup, OtherRecordCodesOnlyReport) {
  const int32_t start = DTREC.fill;
  int32_t recno = -1;
  EXPECT_EQ(run(3, horizontal(3015, 1), recno), 0);
  EXPECT_EQ(DTREC.fill, start);
  EXPECT_EQ(lines().back(), 800157);
}

TEST_F(DtOutDimGroup, LinesBeyondTheGroupAreWrittenAsPlainLines) {
  // Mode 0: the further extension lines follow the group as plain lines.
  const ELEM_REF d = horizontal(3015, 1, 1);
  const int32_t start = DTREC.fill;
  int32_t recno = 0;
  ASSERT_EQ(run(0, d, recno), 0);
  int32_t p = start + length(start);
  int32_t plain = 0;
  while (p < DTREC.fill) {
    const std::vector<int32_t> f = fields(p);
    if (f[DT_HKIND] == 2 && f[DT_HSUB] == 1) ++plain;
    p += std::max(f[DT_HLEN], 1);
  }
  EXPECT_EQ(plain, 2);

  // Mode 2: 40 lines on the first side; 31 listed inside, 8 from the 32nd entry on written
  // plain, after message 800303.
  dl = seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3);
  std::vector<ELEM_REF> m{dl};
  for (int32_t k = 0; k < 40; ++k) m.push_back(seg(2, -1.0 * k, 0.0, -1.0 * k, 6.0));
  const ELEM_REF big = dim(3015, 1, m);
  const int32_t s2 = DTREC.fill;
  ASSERT_EQ(run(2, big, recno), 0);
  EXPECT_NE(std::find(lines().begin(), lines().end(), 800303), lines().end());
  p = s2 + length(s2);
  plain = 0;
  while (p < DTREC.fill) {
    const std::vector<int32_t> f = fields(p);
    if (f[DT_HKIND] == 2 && f[DT_HSUB] == 1) ++plain;
    p += std::max(f[DT_HLEN], 1);
  }
  EXPECT_EQ(plain, 8);
}

TEST_F(DtOutDimGroup, LongRealOptionGivesShortComponentGroupsAndIsRestored) {
  DTEXP.longreal = 1;
  const ELEM_REF d = horizontal(3015, 1, 1);
  const int32_t start = DTREC.fill;
  int32_t recno = 0;
  ASSERT_EQ(run(0, d, recno), 0);
  EXPECT_EQ(DTEXP.longreal, 1);
  const int32_t end = start + length(start) - 1;
  int32_t p = start + 8, groups = 0;
  while (p < end) {
    const std::vector<int32_t> f = fields(p);
    ASSERT_TRUE(f[DT_HKIND] == 2 || f[DT_HKIND] == 3) << "kind " << f[DT_HKIND] << " at " << p;
    // A line or arc group holds 7 or 8 words; one with a text 4 more and the text's words.
    const int32_t len = f[DT_HLEN];
    EXPECT_TRUE(len == 7 || len == 8 || len >= 11) << len;
    if (len >= 11) {
      EXPECT_EQ(host_text(p + 11, len - 11), "10");
    }
    p += len;
    ++groups;
  }
  EXPECT_EQ(p, end);
  EXPECT_EQ(groups, 3);
  // The plain lines after the group are short too: six words each, nothing in between.
  p = end + 1;
  while (p < DTREC.fill) {
    const std::vector<int32_t> f = fields(p);
    EXPECT_NE(f[DT_HKIND], 15);
    p += std::max(f[DT_HLEN], 1);
  }
  // A failure restores it as well.
  EXPECT_EQ(run(0, dim(3015, 1, {}), recno), 100);
  EXPECT_EQ(DTEXP.longreal, 1);
}

TEST_F(DtOutDimGroup, PolylineWithEndLines) {
  DTEXP.view = 2;
  // First member: a count word, then the points (0, 0), (4, 0), (4, 3).
  const ELEM_REF chain = make(21, 3, {3.0, 0.0, 0.0, 4.0, 0.0, 4.0, 3.0});
  const double U = curupi();
  const ELEM_REF l13 = line(13, 0.0, 1.0, 1.0, 2.0, 6.0);
  const ELEM_REF l14 = line(14, 1.0, 0.0, 2.0, 1.0, 1.0 + 0.3 * U);
  const ELEM_REF e = make(3014, 1, {0.0});
  const ELEM_REF mem[3] = {chain, l13, l14};
  int32_t st = 0;
  el_insrels(e, 3, -1, mem, st);
  ASSERT_EQ(st, 0);
  const int32_t start = DTREC.fill;
  int32_t count = 0, recno = -1;
  const ELEM_INFO i = info_of(e, count);
  dt_out3014s1(0, 800090, e, i, count, recno, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(recno, start);
  const int32_t len = length(start);
  EXPECT_EQ(dtimp_test::word(start), hdrw(1, 5, 8, 2, len));
  EXPECT_EQ(dtimp_test::word(start + 1), 0x80010005u);
  int32_t g[3], gs = 0;
  dt_outdimgeo(e, g[0], g[1], g[2], gs);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(dtimp_test::word(start + 2 + k), static_cast<uint32_t>(g[k]));
  int32_t p = start + 5;
  const double pts[3][2] = {{0, 0}, {4, 0}, {4, 3}};
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(dtimp_test::word(p) & 0xFFFF0000u, hdrw(1, 6, 2, 2, 0));
    EXPECT_EQ(length(p), 6);
    double v[5];
    for (int k = 0; k < 5; ++k) v[k] = real_at(p + 1 + k);
    // A unit normal, and the segment's two points at the two parameters.
    EXPECT_NEAR(v[0] * v[0] + v[1] * v[1], 1.0, 1e-6);
    for (int k = 0; k < 2; ++k) {
      const double t = v[3 + k];
      EXPECT_NEAR(v[0] * v[2] + v[1] * t, pts[s + k][0], 1e-5);
      EXPECT_NEAR(v[1] * v[2] - v[0] * t, pts[s + k][1], 1e-5);
    }
    EXPECT_EQ(dtimp_test::word(p + 6), hdrw(1, 5, 15, 2, 2));
    EXPECT_EQ(dtimp_test::word(p + 7), 0xFFE00000u);
    p += 8;
  }
  // The end lines run the other way, their first parameter 0.3 inch further on; the
  // second, of length 0.3 inch, 0.01 more.
  const std::vector<double> a = vals(l13), b = vals(l14);
  std::vector<uint32_t> w13 =
      record(1, 2, 2, 2, {-a[0], -a[1], -a[2], -a[4], -a[3] - 0.3 * U}, false);
  w13[0] = hdrw(1, 2, 2, 2, 7);
  w13.push_back(0x00070000u);
  EXPECT_EQ(words(p, p + 7), w13);
  p += 7;
  std::vector<uint32_t> w14 =
      record(1, 2, 2, 2, {-b[0], -b[1], -b[2], -b[4], -b[3] - 0.3 * U + 0.01}, false);
  w14[0] = hdrw(1, 2, 2, 2, 7);
  w14.push_back(0x00070000u);
  EXPECT_EQ(words(p, p + 7), w14);
  p += 7;
  EXPECT_EQ(dtimp_test::word(p), hdrw(1, 5, 8, 2, 1));
  EXPECT_EQ(p, start + len - 1);

  // Two coincident points give the group up.
  const ELEM_REF flat = make(21, 3, {2.0, 1.0, 1.0, 1.0, 1.0});
  const ELEM_REF f = make(3014, 1, {0.0});
  el_insrels(f, 1, -1, &flat, st);
  const int32_t s2 = DTREC.fill;
  DTEXP.longreal = 1;
  const ELEM_INFO fi = info_of(f, count);
  dt_out3014s1(0, 800090, f, fi, count, recno, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(recno, 0);
  EXPECT_EQ(DTEXP.longreal, 1);
  EXPECT_EQ(words(s2, s2 + 10), std::vector<uint32_t>(10, 0u));
}

TEST_F(DtOutDimGroup, TheImportReadsTheGroupBack) {
  const ELEM_REF d = horizontal(3015, 1);
  const int32_t start = DTREC.fill;
  int32_t recno = 0;
  ASSERT_EQ(run(0, d, recno), 0);
  // The group alone as the drawing's element area, closed by a zero word.
  const int32_t end = start + length(start);
  dtimp_test::setword(end, 0);
  DTRECTAB.first = start;
  DTRECTAB.arealen = end - start + 1;
  dt_dimststart();
  DTIMP.dflttxth = 2.5;
  DTIMP.txtbase = 1.0;
  DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
  ELEM_REF back{0, 0};
  int32_t st = -9;
  dt_indimrec(0, 800106, start, nullptr, back, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(back.off, 0);
  std::vector<ELEM_REF> m(static_cast<size_t>(el_datlen(back)));
  el_getrefs(back, static_cast<int32_t>(m.size()), 0, m.data());
  int32_t lines1 = 0, ext = 0, texts = 0;
  for (const ELEM_REF& e : m) {
    if (e.off == 0) continue;
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (t == 2 && s == 1) {
      ++lines1;
      const std::vector<double> v = vals(e), w = vals(dl);
      for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[k], w[k], 1e-5) << k;
    }
    if (t == 2 && (s == 2 || s == 3)) ++ext;
    if (t == 1002 && s == 10) {
      ++texts;
      std::vector<TEXT16> txt;
      ASSERT_TRUE(txt_querytext(e, txt));
      std::string str;
      for (const TEXT16& u : txt) {
        if (u.is_end()) break;
        str += static_cast<char>(u.value() & 0xFF);
      }
      EXPECT_EQ(str, "10");
    }
  }
  EXPECT_EQ(lines1, 1);
  EXPECT_EQ(ext, 2);
  EXPECT_EQ(texts, 1);
}

// The group of dimension d written with record code `code` and read back by the import: the
// dimension it makes.
class DtOutDimBack : public DtOutDimGroup {
 protected:
  ELEM_REF back(int32_t code, const ELEM_REF& d) {
    const int32_t start = DTREC.fill;
    int32_t recno = 0;
    EXPECT_EQ(run(code, d, recno), 0);
    const int32_t end = start + length(start);
    dtimp_test::setword(end, 0);
    DTRECTAB.first = start;
    DTRECTAB.arealen = end - start + 1;
    dt_dimststart();
    DTIMP.dflttxth = 2.5;
    DTIMP.txtbase = 1.0;
    DTCOM.txtprop[0] = DTCOM.txtprop[1] = DTCOM.txtprop[2] = 1.0f;
    ELEM_REF out{0, 0};
    int32_t st = -9;
    dt_indimrec(code, 800106, start, nullptr, out, st);
    EXPECT_EQ(st, 0);
    return out;
  }
  static std::vector<ELEM_REF> members(const ELEM_REF& d, int32_t type, int32_t sub) {
    std::vector<ELEM_REF> m(static_cast<size_t>(el_datlen(d))), out;
    if (!m.empty()) el_getrefs(d, static_cast<int32_t>(m.size()), 0, m.data());
    for (const ELEM_REF& e : m) {
      if (e.off == 0) continue;
      int32_t t = 0, s = 0;
      el_gettypes(e, t, s);
      if (t == type && s == sub) out.push_back(e);
    }
    return out;
  }
  static std::pair<int32_t, int32_t> end_marks(const ELEM_REF& e) {
    ELEM_INFO i{};
    int32_t n = 0;
    el_unpack(e, i, n);
    return {i.w[6], i.w[7]};
  }
};

// A dimension line drawn in two pieces around its text goes to the host's own dimension
// (modes 0 and 1) as one line over both pieces, with the arrows of its two outer ends,
// whichever way the second piece runs.
TEST_F(DtOutDimBack, ATwoPieceDimensionLineGoesOutWhole) {
  struct Case {
    int32_t type, code;
    bool turned;  // the second piece runs against the first
  };
  const Case cases[] = {
      {3016, 0, false}, {3016, 1, false}, {3016, 0, true}, {3021, 0, false}, {3022, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.code * 10 + (c.turned ? 1 : 0));
    // From (0, 5) to (4, 5), a gap for the text, and from (6, 5) to (10, 5); arrows (end
    // mark 3) at x = 0 and x = 10.
    const ELEM_REF p1 = seg(1, 0.0, 5.0, 4.0, 5.0, 3, 0);
    const ELEM_REF p2 =
        c.turned ? seg(6, 10.0, 5.0, 6.0, 5.0, 3, 0) : seg(6, 6.0, 5.0, 10.0, 5.0, 0, 3);
    const ELEM_REF d = dim(
        c.type, 1,
        {p1, p2, seg(2, 0.0, 0.0, 0.0, 6.0), seg(3, 10.0, 0.0, 10.0, 6.0), text("10", 5.0, 5.5)});
    const ELEM_REF got = back(c.code, d);
    ASSERT_NE(got.off, 0);
    const std::vector<ELEM_REF> l = members(got, 2, 1);
    ASSERT_EQ(l.size(), 1u);
    // The line from (0, 5) to (10, 5): direction (1, 0) = (ny, -nx).
    const std::vector<double> v = vals(l[0]);
    const double want[5] = {0.0, 1.0, 5.0, 0.0, 10.0};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[static_cast<size_t>(k)], want[k], 1e-5) << k;
    EXPECT_EQ(end_marks(l[0]), (std::pair<int32_t, int32_t>{3, 3}));
  }
  // Arc pieces: from 0.2 to 0.6 and from 0.8 to 1.2 radians around (1, 2), radius 3.
  const ELEM_REF a1 = arc(3, 1.0, 2.0, 3.0, 0.2, 0.6, 3, 0);
  const ELEM_REF a2 = arc(4, 1.0, 2.0, 3.0, 0.8, 1.2, 0, 3);
  const ELEM_REF d =
      dim(3016, 8,
          {a1, a2, seg(2, 1.0, 2.0, 1.0 + 4.0 * std::cos(0.2), 2.0 + 4.0 * std::sin(0.2)),
           seg(3, 1.0, 2.0, 1.0 + 4.0 * std::cos(1.2), 2.0 + 4.0 * std::sin(1.2)),
           text("23", 1.0 + 3.0 * std::cos(0.7), 2.0 + 3.0 * std::sin(0.7))});
  const ELEM_REF got = back(0, d);
  ASSERT_NE(got.off, 0);
  const std::vector<ELEM_REF> a = members(got, 3, 3);
  ASSERT_EQ(a.size(), 1u);
  const std::vector<double> v = vals(a[0]);
  const double want[5] = {1.0, 2.0, 3.0, 0.2, 1.2};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[static_cast<size_t>(k)], want[k], 1e-5) << k;
  EXPECT_EQ(end_marks(a[0]), (std::pair<int32_t, int32_t>{3, 3}));
}

// The placement code of a dimension text (0 to 3) comes back as it went out.
TEST_F(DtOutDimBack, TheTextPlacementComesBack) {
  for (int32_t placement = 0; placement <= 3; ++placement) {
    SCOPED_TRACE(placement);
    TXT_ATTRW a{};
    a[6] = placement;
    const ELEM_REF t = text("10", 5.0, 5.5, 0.5f, &a);
    const ELEM_REF d = dim(3016, 1,
                           {seg(1, 0.0, 5.0, 10.0, 5.0, 3, 3), seg(2, 0.0, 0.0, 0.0, 6.0),
                            seg(3, 10.0, 0.0, 10.0, 6.0), t});
    int32_t tt = 0, before[14] = {}, bytes = 0, st = 0;
    double P[12] = {};
    txt_settext(0, t, tt, P, before, bytes, nullptr, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(before[6], placement);
    const ELEM_REF got = back(2, d);
    ASSERT_NE(got.off, 0);
    ASSERT_NE(el_gettype(got), 3015);
    ASSERT_NE(el_gettype(got), 3020);
    const std::vector<ELEM_REF> texts = members(got, 1002, 10);
    ASSERT_EQ(texts.size(), 1u);
    int32_t after[14] = {};
    txt_settext(0, texts[0], tt, P, after, bytes, nullptr, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(after[6], placement);
  }
}
