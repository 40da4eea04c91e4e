// Area fills of the export: the items of the second part read by number and by offset, the
// record's fixed block, loops, box and items against words built here, the record codes,
// the exact room test, and the fill import reading the record back.
#include "datatran/export/dtoutfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/words.h"
#include "datatran/export/dtelrec.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinfill.h"
#include "display/fills/dpredrawm.h"
#include "dtexp_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "regen/afrec.h"

using namespace dtexp_test;
using dtimp_test::word;

namespace {

uint32_t flt(float f) {
  int32_t w = 0;
  word_putflt(&w, f);
  return static_cast<uint32_t>(w);
}

class DtOutFill : public DtExpTest {
 protected:
  int32_t recno = 0, count = 0;
  // An area fill of the subtype with the fill words and the loops (x, y pairs).
  ELEM_REF fill(int32_t sub, const AF_INFO& in, const std::vector<std::vector<double>>& loops) {
    const double pv[6] = {0.5, 1.5, 0.0, 2.0, 1.0, 0.25};
    ELEM_REF f{0, 0};
    int32_t st = 0;
    af_newfill(0, sub, in, pv, f, st);
    EXPECT_EQ(st, 0);
    for (size_t i = 0; i < loops.size(); ++i) {
      af_updrecs(f, static_cast<int32_t>(i + 1), static_cast<int32_t>(loops[i].size()),
                 loops[i].data(), st);
      EXPECT_EQ(st, 0);
    }
    return f;
  }
  // The second part of the fill with the given words.
  static ELEM_REF part(const ELEM_REF& f, const std::vector<int32_t>& w) {
    int32_t st = 0;
    dp_sortlst(f, 0, 0, nullptr, st);
    EXPECT_EQ(st, 0);
    ELEM_REF fe{0, 0}, p{0, 0};
    el_fillparts(f, fe, p, st);
    EXPECT_NE(p.off, 0);
    el_datresize(1, p, static_cast<int32_t>(w.size()), st);
    el_putwords(p, static_cast<int32_t>(w.size()), 0, w.data());
    return p;
  }
  static AF_INFO info(int32_t pattern, int32_t edge = 0, int32_t colour = 0, int32_t field = 3) {
    AF_INFO in{};
    in.colour = colour;
    in.edge = edge;
    in.pattern = pattern;
    in.field = field;
    return in;
  }
  int32_t run(const ELEM_REF& e, int32_t code) {
    const ELEM_INFO i = info_of(e, count);
    int32_t st = -9;
    recno = -1;
    dt_outafill(code, 800086, e, i, count, recno, st);
    return st;
  }
  // A kind-1 item of n floats.
  static std::vector<int32_t> item1(const std::vector<float>& v) {
    std::vector<int32_t> w{static_cast<int32_t>((1u << 16) | (v.size() + 1))};
    for (float x : v) w.push_back(static_cast<int32_t>(flt(x)));
    return w;
  }
  // A kind-2 item: the copied word, the count c, the codes two to a word (first in the high
  // half), then the floats.
  static std::vector<int32_t> item2(int32_t copied, const std::vector<int32_t>& codes,
                                    const std::vector<float>& v) {
    std::vector<int32_t> w{0, copied, static_cast<int32_t>(codes.size())};
    for (size_t j = 0; j < codes.size(); j += 2) {
      const uint32_t hi = static_cast<uint32_t>(codes[j]) & 0xFFFFu;
      const uint32_t lo = j + 1 < codes.size() ? static_cast<uint32_t>(codes[j + 1]) & 0xFFFFu : 0;
      w.push_back(static_cast<int32_t>((hi << 16) | lo));
    }
    for (float x : v) w.push_back(static_cast<int32_t>(flt(x)));
    w[0] = static_cast<int32_t>((2u << 16) | w.size());
    return w;
  }
};

TEST_F(DtOutFill, SeekStepsOverBoundariesAndStopsAtTheEndOrABadLength) {
  const ELEM_REF f = fill(1, info(1), {{0, 0, 1, 0, 1, 1}});
  std::vector<int32_t> w(14, 0);
  w[0] = (1 << 16) | 5;
  for (int k = 1; k < 5; ++k) w[static_cast<size_t>(k)] = 100 + k;
  w[5] = (7 << 16) | 9;
  for (int k = 6; k < 14; ++k) w[static_cast<size_t>(k)] = 200 + k;
  const ELEM_REF p = part(f, w);
  int32_t off = -1, st = -1;
  dt_fillseek(p, 2, off, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(off, 5);
  int32_t out[2000], n = 0, kind = 0;
  for (const ELEM_REF& e : {f, p}) {
    dt_outfill(0, e, 2, 2000, out, n, kind, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(std::vector<int32_t>(out, out + 8), std::vector<int32_t>(w.begin() + 6, w.end()));
  }
  // By offset, and cut to the maximum.
  dt_outfill(1, p, 5, 3, out, n, kind, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 3);
  dt_fillseek(p, 3, off, st);
  EXPECT_EQ(st, 2);
  dt_outfill(0, f, 3, 2000, out, n, kind, st);
  EXPECT_EQ(st, 2);
  // A length of 0, or a negative one, ends the walk instead of looping or going back.
  for (int32_t bad : {0, 0xFFFF, 0x8000}) {
    w[5] = (7 << 16) | bad;
    el_putwords(p, 14, 0, w.data());
    dt_fillseek(p, 3, off, st);
    EXPECT_EQ(st, 2);
    dt_fillseek(p, 2, off, st);
    EXPECT_EQ(st, 0);
    dt_outfill(0, p, 2, 2000, out, n, kind, st);
    EXPECT_EQ(st, 2);
  }
  // Not a fill part.
  const ELEM_REF line = make(2, 0, {0, 1, 0, 0, 1});
  dt_outfill(0, line, 1, 2000, out, n, kind, st);
  EXPECT_EQ(st, 1);
}

TEST_F(DtOutFill, RecordOfLoopsAndItems) {
  const std::vector<double> l1 = {1, 2, 5, 2, 5, 6, 1, 6}, l2 = {2, 3, 4, 3, 3, -1};
  const ELEM_REF f = fill(1, info(4, 0, 0, 3), {l1, l2});
  const std::vector<int32_t> i1 = item1({0.5f, 1.5f, -2.0f});
  const std::vector<int32_t> i2 = item2(77, {0x101, 0x102, 0x103, 0x104}, {3.0f, 4.0f});
  const std::vector<int32_t> i3 = item2(78, {1, 2, 3, 4, 0x1FF}, {6.0f});
  std::vector<int32_t> w = i1;
  w.insert(w.end(), i2.begin(), i2.end());
  w.insert(w.end(), i3.begin(), i3.end());
  part(f, w);
  DTEXP.view = -3;
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(f, 2), 0);
  EXPECT_EQ(recno, p);

  std::vector<uint32_t> want = {0, 0x050200CDu, hs(1), hs(-1), hs(5), hs(6)};
  const uint32_t loopwords = 9 + 7;
  want.push_back((4u << 16) | (8 + loopwords));
  want.push_back((1u << 24) | (3u << 16) | (0u << 8) | 2u);
  for (double r : {0.5, 1.5, 0.0, 2.0, 1.0, 0.25}) want.push_back(hs(r));
  ELEM_REF fe{0, 0}, sp{0, 0};
  int32_t st = 0;
  el_fillparts(f, fe, sp, st);
  double v[8];
  int32_t n = 0, flag1 = 0, flag2 = 0;
  af_getloop(0, fe, 1, 8, v, n, flag1, st);
  af_getloop(0, fe, 2, 8, v, n, flag2, st);
  want.push_back((static_cast<uint32_t>(flag1) << 16) | 9u);
  for (double x : l1) want.push_back(hs(x));
  want.push_back((static_cast<uint32_t>(flag2 & 0xFF) << 16) | 7u);
  for (double x : l2) want.push_back(hs(x));
  // Kind 1: its values; kind 2 with c = 4: one code word; with c = 5: two, the fifth code's
  // low byte on top of the second.
  want.insert(want.end(), {(1u << 24) | 4u, hs(0.5), hs(1.5), hs(-2.0)});
  want.insert(want.end(), {(2u << 24) | 5u, 4u << 24, 0x01020304u, hs(3.0), hs(4.0)});
  want.insert(want.end(), {(2u << 24) | 5u, 5u << 24, 0x01020304u, 0xFF000000u, hs(6.0)});
  int32_t cnt = 0;
  const uint32_t flag = static_cast<uint32_t>(info_of(f, cnt).w[2]) & 1u;
  want[0] = (flag << 31) | (10u << 24) | ((static_cast<uint32_t>(-3) & 0xFFu) << 16) |
            static_cast<uint32_t>(want.size());
  EXPECT_EQ(words(p, p + static_cast<int32_t>(want.size())), want);
  EXPECT_NE(want[0] & (1u << 23), 0u);  // the negative view sets bit 23
}

// The interior colour travels in one byte: 0 to 255 as it stands; any other colour would
// come back as another one, so it goes out as 0 and its loss is reported (status 100).
TEST_F(DtOutFill, AnInteriorColourOutsideItsByteIsReportedNotChanged) {
  for (int32_t colour : {0, 5, 255, -5, -1, 256, 300}) {
    SCOPED_TRACE(colour);
    dt_recmodel();
    const ELEM_REF f = fill(1, info(4, 0, colour), {{0, 0, 2, 0, 2, 2}});
    marker();
    const size_t before = lines().size();
    const int32_t p = DTREC.fill;
    const bool fits = colour >= 0 && colour <= 255;
    EXPECT_EQ(run(f, 2), fits ? 0 : 100);
    EXPECT_EQ((word(p + 7) >> 8) & 0xFFu, fits ? static_cast<uint32_t>(colour) : 0u);
    const std::vector<int32_t> l = lines();
    ASSERT_GE(l.size(), before);
    const std::vector<int32_t> added(l.begin() + static_cast<std::ptrdiff_t>(before), l.end());
    EXPECT_EQ(added, fits ? std::vector<int32_t>{} : std::vector<int32_t>{800341});
  }
}

TEST_F(DtOutFill, WithoutASecondPartFormAndLengthAreZeroUnlessTheEdgeFlagIsOne) {
  for (int32_t edge : {0, 1}) {
    SCOPED_TRACE(edge);
    dt_recmodel();
    const ELEM_REF f = fill(1, info(4, edge), {{0, 0, 2, 0, 2, 2}});
    const int32_t p = DTREC.fill;
    ASSERT_EQ(run(f, 2), 0);
    EXPECT_EQ(word(p + 6), (4u << 16) | (edge == 1 ? 8u : 0u));
    EXPECT_EQ(word(p + 7) >> 24, 0u);
    EXPECT_EQ(word(p) & 0xFFFFu, 14u + 7u);
  }
}

TEST_F(DtOutFill, RecordCodesAndRefusals) {
  const ELEM_REF f = fill(1, info(0, 1, 5), {{0, 0, 2, 0, 2, 2}});
  // Code 0: nothing written, nothing reported.
  marker();
  const size_t before = lines().size();
  EXPECT_EQ(run(f, 0), 100);
  EXPECT_EQ(lines().size(), before);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  EXPECT_EQ(recno, 0);
  // Another code is reported.
  EXPECT_EQ(run(f, 3), 0);
  EXPECT_EQ(lines().back(), 800157);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  // Code 1 without a pattern.
  EXPECT_EQ(run(f, 1), 100);
  EXPECT_EQ(lines().back(), 800026);
  EXPECT_EQ(lines()[lines().size() - 2], 800300);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
  // Code 1 drops the edge flag and the colour with a note each.
  const ELEM_REF g = fill(0, info(3, 1, 5), {{0, 0, 2, 0, 2, 2}});
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(g, 1), 0);
  EXPECT_EQ(word(p + 6), 3u << 16);
  EXPECT_EQ((word(p + 7) >> 8) & 0xFFu, 0u);
  const std::vector<int32_t> l = lines();
  EXPECT_NE(std::find(l.begin(), l.end(), 800301), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), 800302), l.end());
  // A subtype other than 0 or 1.
  const ELEM_REF h2 = fill(2, info(3), {{0, 0, 2, 0, 2, 2}});
  dt_recmodel();
  EXPECT_EQ(run(h2, 2), 100);
  EXPECT_EQ(lines().back(), 800292);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

// The record takes 14 fixed words, one word per loop and per item besides their values: a
// capacity that holds it exactly is enough, one word less refuses it whole. In a
// double-precision model the value counts of the parts are half their words, and kind-2
// items pack their codes four to a word, so the counts of the parts do not give the size.
TEST_F(DtOutFill, ExactFitIsAcceptedAndOneWordShortRefused) {
  md_setflagbyte(md_recptr(h), 0, 1);
  std::vector<std::vector<double>> loops;
  for (int i = 0; i < 6; ++i) loops.push_back({0, 0, 1.0 + i, 0, 1.0 + i, 1.0 + i});
  const ELEM_REF f = fill(1, info(2), loops);
  std::vector<int32_t> w;
  for (int i = 0; i < 10; ++i) {
    const std::vector<int32_t> it = item1({1.0f, 2.0f});
    w.insert(w.end(), it.begin(), it.end());
  }
  const std::vector<int32_t> k2 = item2(5, {1, 2, 3, 4, 5}, {1.0f, 2.0f});
  w.insert(w.end(), k2.begin(), k2.end());
  part(f, w);
  const int32_t size = 14 + 6 * 7 + 10 * 3 + 6;
  const int32_t p = DTREC.fill;
  DTREC.capacity = p + size - 2;
  EXPECT_EQ(run(f, 2), 99);
  EXPECT_EQ(lines().back(), 800014);
  EXPECT_EQ(DTREC.fill, p);
  EXPECT_EQ(recno, 0);
  for (int32_t q = p; q < p + size; ++q) EXPECT_EQ(word(q), 0u);
  DTREC.capacity = p + size - 1;
  EXPECT_EQ(run(f, 2), 0);
  EXPECT_EQ(recno, p);
  EXPECT_EQ(word(p) & 0xFFFFu, static_cast<uint32_t>(size));
  EXPECT_EQ(DTREC.fill, p + size);
}

TEST_F(DtOutFill, ADamagedKindTwoItemIsReportedAndNothingWritten) {
  const ELEM_REF f = fill(1, info(2), {{0, 0, 2, 0, 2, 2}});
  std::vector<int32_t> it = item2(5, {1, 2}, {1.0f});
  it[2] = 40;  // more codes than the item holds
  part(f, it);
  EXPECT_EQ(run(f, 2), 100);
  EXPECT_EQ(lines().back(), 800026);
  EXPECT_EQ(DTREC.fill, DT_FIRSTREC);
}

// The import reads the record back: the fill's words, reals and loops.
TEST_F(DtOutFill, ImportReadsTheRecordBack) {
  const std::vector<double> l1 = {1, 2, 5, 2, 5, 6, 1, 6}, l2 = {2, 3, 4, 3, 3, 5};
  const ELEM_REF f = fill(0, info(4, 0, 0, 3), {l1, l2});
  const int32_t p = DTREC.fill;
  ASSERT_EQ(run(f, 2), 0);
  DTRECTAB.first = p;
  DTRECTAB.arealen = DTREC.fill - p + 1;
  int32_t h6[6] = {};
  ELEM_REF back{0, 0};
  int32_t st = -1;
  dt_inareafill(2, 800086, p, h6, back, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(back.off, 0);
  EXPECT_EQ(el_gettype(back), 3025);
  int32_t fw[8], fw2[8];
  double r[6], r2[6];
  el_fillgeom(f, fw, r, st);
  el_fillgeom(back, fw2, r2, st);
  EXPECT_EQ(fw2[4], fw[4]);  // pattern
  EXPECT_EQ(fw2[5], fw[5]);
  EXPECT_EQ(fw2[6], 2);  // loops
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r2[k], r[k]);
  ELEM_REF fe{0, 0}, sp{0, 0};
  el_fillparts(back, fe, sp, st);
  for (int32_t i = 1; i <= 2; ++i) {
    double v[8] = {};
    int32_t n = 0, flag = 0;
    af_getloop(0, fe, i, 8, v, n, flag, st);
    const std::vector<double>& want = i == 1 ? l1 : l2;
    ASSERT_EQ(n, static_cast<int32_t>(want.size()));
    EXPECT_EQ(std::vector<double>(v, v + n), want);
  }
}

}  // namespace
