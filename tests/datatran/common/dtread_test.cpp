// The element walk and the field readers of the import: fillers, the area bound, lengths
// of 0, the ".pelto" fix-up, modes 1 and 2, two-word reals and their precision extension,
// references by position and the conversion status table.
#include "datatran/common/dtread.h"

#include <gtest/gtest.h>

#include <random>

#include "datatran/export/dtgroup.h"
#include "datatran/import/dtmark.h"
#include "datatran/import/dtimp_fixture.h"

using namespace dtimp_test;

namespace {

class DtRead : public DtImpTest {};

// Positions the walk yields from the start in a mode, with their kinds.
std::vector<std::pair<int32_t, int32_t>> walk_all(int32_t mode) {
  std::vector<std::pair<int32_t, int32_t>> out;
  int32_t cur = 0, next = 0, k = 0, s = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    dt_nextelem(mode, cur, next, k, s);
    if (k == 0 && s == 0) break;
    out.emplace_back(next, k);
    cur = next;
  }
  return out;
}

TEST_F(DtRead, HeaderFieldsAndFirstWord) {
  Writer w;
  const int32_t p = w.elem(5, 9, -3, {0xFFFE0A07u}, -1, 1);
  w.finish();
  int32_t f[6];
  dt_hdrbits(p, f);
  EXPECT_EQ(f[DT_HVIS], 1);
  EXPECT_EQ(f[DT_HSUB], 5);
  EXPECT_EQ(f[DT_HKIND], 9);
  EXPECT_EQ(f[DT_HBIT23], 0);
  EXPECT_EQ(f[DT_HLAYER], -3);
  EXPECT_EQ(f[DT_HLEN], 2);
  setword(p, 0x00C00005u);  // bit 23 and layer 64
  dt_hdrbits(p, f);
  EXPECT_EQ(f[DT_HBIT23], 1);
  EXPECT_EQ(f[DT_HLAYER], 64);
  int32_t hi = 0, b1 = 0, b0 = 0;
  dt_wordfld(p, hi, b1, b0);
  EXPECT_EQ(hi, -2);
  EXPECT_EQ(b1, 10);
  EXPECT_EQ(b0, 7);
}

TEST_F(DtRead, WalkOverFillersContinuationsAndTheAreaBound) {
  Writer w;
  const int32_t f0 = w.elem(0, 0, 0, {1, 2});  // a filler first
  const int32_t a = w.elem(0, 2, 0, {1, 2, 3});
  const int32_t c = w.elem(3, 15, 0, {4});
  const int32_t b = w.elem(1, 1, 0, {5});
  w.finish();
  (void)f0;
  const auto m1 = walk_all(1);
  ASSERT_EQ(m1.size(), 2u);
  EXPECT_EQ(m1[0], std::make_pair(a, 2));
  EXPECT_EQ(m1[1], std::make_pair(b, 1));
  const auto m2 = walk_all(2);
  ASSERT_EQ(m2.size(), 3u);
  EXPECT_EQ(m2[1], std::make_pair(c, 15));
  // dt_skiprec ends with 0.
  int32_t next = -1;
  dt_skiprec(b, next);
  EXPECT_EQ(next, 0);
  // An element at the last position of the area is not returned.
  DTRECTAB.arealen = b - kFirst + 1;  // b = first + arealen - 1
  EXPECT_EQ(walk_all(1).size(), 1u);
  DTRECTAB.arealen = b - kFirst + 2;
  EXPECT_EQ(walk_all(1).size(), 2u);
}

TEST_F(DtRead, LengthZeroEndsTheWalk) {
  struct Case {
    bool zero_first;
    size_t yields;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& cs : cases) {
    dt_recstart();
    Writer w;
    if (cs.zero_first) {
      w.elem(0, 0, 0, {}, 0);  // a filler of length 0 at the start
    } else {
      w.elem(0, 2, 0, {1}, 0);  // an element of length 0
    }
    w.elem(0, 3, 0, {1, 2});
    w.finish();
    EXPECT_EQ(walk_all(1).size(), cs.yields) << cs.zero_first;
  }
}

TEST_F(DtRead, PeltoFixUpOnAndOff) {
  for (int32_t on = 0; on <= 1; ++on) {
    dt_recstart();
    DTRECTAB.pelto = on;
    Writer w;
    const int32_t v = w.elem(1, 5, 0, {7, 8});
    const int32_t q = w.pos;
    w.raw(0xC14000FFu);
    w.raw(0xC1973462u);
    w.raw(0x41973350u);
    const int32_t after = w.elem(0, 2, 0, {1, 2});
    w.finish();
    int32_t next = 0, k = 0, s = 0;
    dt_nextelem(1, v, next, k, s);
    if (on) {
      EXPECT_EQ(next, after);
      EXPECT_EQ(k, 2);
      EXPECT_EQ(word(q), 3u);  // now a filler of length 3
    } else {
      // The three words read as the next element's header (kind 1, length 255).
      EXPECT_EQ(next, q);
      EXPECT_EQ(k, 1);
      EXPECT_EQ(word(q), 0xC14000FFu);
    }
  }
}

TEST_F(DtRead, PeltoWordsOutsideTheAreaAreLeftAlone) {
  DTRECTAB.pelto = 1;
  Writer w;
  const int32_t v = w.elem(1, 5, 0, {7});
  w.raw(0xC14000FFu);
  w.raw(0xC1973462u);
  w.finish();  // the third word would lie beyond the area
  const int32_t q = v + 2;
  int32_t next = 0, k = 0, s = 0;
  dt_nextelem(1, v, next, k, s);
  EXPECT_EQ(word(q), 0xC14000FFu);
}

TEST_F(DtRead, TwoWordDecodings) {
  struct Case {
    uint32_t hi, lo;
    double want;
  } cases[] = {
      {0x41100000u, 0x00000000u, 1.0},
      {0x41100000u, 0x00000001u, 1.0 + std::ldexp(1.0, -52)},
      {0xC2640000u, 0x00000000u, -100.0},
      {0x80000000u, 0x00000000u, 0.0},
      {0x00123456u, 0xDEADBEEFu, 0.0},
      {0x7FFFFFFFu, 0xFFFFFFFFu, std::ldexp(1.0, 252)},  // the rounded sums reach 16^63
  };
  for (const Case& c : cases) {
    const int32_t hi = static_cast<int32_t>(c.hi), lo = static_cast<int32_t>(c.lo);
    double v = -7.0;
    dt_hfp2dbl(&hi, &lo, 1, &v);
    EXPECT_EQ(v, c.want) << std::hex << c.hi << " " << c.lo;
    EXPECT_FALSE(std::signbit(v) && v == 0.0);
  }
}

// The sum of the 56 fraction bits formed one addition at a time, as the reading defines it.
double by_additions(uint32_t hi, uint32_t lo) {
  const uint32_t f = hi & 0xFFFFFFu;
  const int32_t e = static_cast<int32_t>((hi >> 24) & 0x7F);
  if ((lo == 0 && f == 0) || e == 0) return 0.0;
  double sum = 0.0, weight = std::ldexp(1.0, -56);
  for (int b = 0; b < 32; ++b, weight *= 2) sum += ((lo >> b) & 1u) * weight;
  for (int b = 0; b < 24; ++b, weight *= 2) sum += ((f >> b) & 1u) * weight;
  const double v = sum * std::pow(16.0, e - 64);
  return (hi >> 31) ? -v : v;
}

TEST_F(DtRead, TwoWordRealsEqualTheBitByBitSum) {
  std::mt19937 g(155);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t hi = g(), lo = g();
    const int32_t h = static_cast<int32_t>(hi), l = static_cast<int32_t>(lo);
    double v = 0;
    dt_hfp2dbl(&h, &l, 1, &v);
    ASSERT_EQ(v, by_additions(hi, lo)) << std::hex << hi << " " << lo;
  }
}

TEST_F(DtRead, EveryDoubleWrittenTwoWordReadsBackExactly) {
  std::mt19937_64 g(20261228);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::ldexp(u(g), static_cast<int>(g() % 400) - 200);
    int32_t w[2] = {0, 0};
    dt_dbl2hfpl(x, w);
    double v = 0;
    dt_hfp2dbl(&w[0], &w[1], 1, &v);
    ASSERT_EQ(v, x == 0.0 ? 0.0 : x) << x;
  }
}

TEST_F(DtRead, OneAndTwoWordElementsAndTheirExtension) {
  const auto [h1, l1] = hfp2(1.0 + std::ldexp(1.0, -40));
  const auto [h2, l2] = hfp2(-2.5);
  struct Case {
    const char* what;
    int32_t kind, sub;
    int32_t between_sub;  // continuation before the extension: -1 none
    uint32_t ext_code;    // data word 1 of the sub-kind 5 continuation
    bool two;
  } cases[] = {
      {"extension right behind", 2, 0, -1, 0xFFFD0000u, true},
      {"after a component continuation", 2, 0, 5, 0xFFFD0000u, true},
      {"after an attribute continuation", 2, 0, 3, 0xFFFD0000u, false},
      {"after an attribute continuation, kind 1/6", 1, 6, 3, 0xFFFD0000u, true},
      {"sub-kind 5 whose high half is not -3", 2, 0, -1, 0xFFFC0000u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(c.sub, c.kind, 0, {h1, h2, 0x41100000u});
    if (c.between_sub == 5) w.elem(5, 15, 0, {0x00070000u});
    if (c.between_sub == 3) w.elem(3, 15, 0, {0});
    w.raw(hdr(0, 5, 15, 0, 5));
    w.raw(c.ext_code);
    w.raw(l1);
    w.raw(l2);
    w.raw(0);
    w.finish();
    double v[2] = {0, 0};
    dt_readelem(p, 2, 0, v);
    if (c.two) {
      EXPECT_EQ(v[0], 1.0 + std::ldexp(1.0, -40));
      EXPECT_EQ(v[1], -2.5);
    } else {
      EXPECT_EQ(v[0], 1.0);  // the high word alone, in single precision
      EXPECT_EQ(v[1], -2.5);
    }
    // An offset reads later words with their own low words.
    double v2 = 0;
    dt_readelem(p, 1, 1, &v2);
    EXPECT_EQ(v2, -2.5);
  }
}

TEST_F(DtRead, TheSearchRunsAgainWhenTheBufferChanged) {
  const auto [h1, l1] = hfp2(1.0 + std::ldexp(1.0, -40));
  Writer w;
  const int32_t p = w.elem(0, 2, 0, {h1});
  const int32_t e = w.ext({l1});
  w.finish();
  double v = 0;
  dt_readelem(p, 1, 0, &v);
  EXPECT_EQ(v, 1.0 + std::ldexp(1.0, -40));
  // The extension is marked converted: a filler, so the real is one-word.
  dt_markdone(e, ELEM_REF{0, 0});
  dt_readelem(p, 1, 0, &v);
  EXPECT_EQ(v, 1.0);
}

TEST_F(DtRead, OneWordRealsAtTheExponentEdges) {
  struct Case {
    uint32_t w;
    double want;
  } cases[] = {
      {hfp1(0, 65, 0x100000), 1.0},
      {hfp1(1, 66, 0x640000), -100.0},
      {hfp1(0, 97, 0x100000), static_cast<double>(1.7e38f)},
      {hfp1(1, 97, 0x100000), -static_cast<double>(1.7e38f)},
      {hfp1(0, 31, 0x100000), 0.0},
      {hfp1(0, 32, 0x100000), static_cast<double>(std::ldexp(1.0f, -132))},
  };
  for (const Case& c : cases) {
    dt_recstart();
    Writer w;
    const int32_t p = w.elem(0, 2, 0, {c.w});
    w.finish();
    double v = -1;
    dt_readelem(p, 1, 0, &v);
    EXPECT_EQ(v, c.want) << std::hex << c.w;
  }
}

TEST_F(DtRead, RawWordsReferencesAndPositions) {
  Writer w;
  const int32_t p = w.elem(0, 8, 0, {0xC1C2C3C4u, 0x40404040u});
  const int32_t q = w.elem(0, 2, 0, {77});
  w.finish();
  int32_t raw[2] = {0, 0};
  dt_getraw(p, 2, 0, raw);
  const uint8_t want[4] = {0xC1, 0xC2, 0xC3, 0xC4};
  EXPECT_EQ(std::memcmp(&raw[0], want, 4), 0);
  int32_t untouched = 5;
  dt_getraw(p, 0, 0, &untouched);
  EXPECT_EQ(untouched, 5);
  // References: 128 is the first element; one outside the area is refused (position 0).
  struct Case {
    int32_t stored, pos;
  } cases[] = {{128, kFirst}, {128 + (q - kFirst), q}, {127, 0}, {128 + 5000, 0}, {-70000, 0}};
  for (const Case& c : cases) {
    int32_t pos = -1;
    dt_refpos(c.stored, pos);
    EXPECT_EQ(pos, c.pos) << c.stored;
  }
  DTIMP.model = 7;
  ELEM_REF r{0, 0};
  dt_elemref(q, r);
  EXPECT_EQ(r.hdl, 7);
  EXPECT_EQ(r.off, 77);
}

TEST_F(DtRead, ConversionStatusByBaseAndColumn) {
  // Slot 4: words 9, 10, 11 (from 0); base 1 with column 2 reads word 10, column 3 word 11.
  DTCODES[10] = 7;
  DTCODES[11] = -3;
  int32_t value = 0, st = -1;
  DTIMP.codebase = 1;
  DTIMP.codecol = 2;
  dt_convstat(4, 800030, value, st);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(st, 0);
  DTIMP.codecol = 3;
  marker();
  dt_convstat(4, 800030, value, st);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(last(), "DTR0160W");
  // Values -1 to -9 through the check: statuses of report mode 1.
  const int32_t want[10] = {0, 0, 0, 100, 100, 100, 100, 100, 100, 100};
  for (int32_t v = -1; v >= -9; --v) {
    DTCODES[11] = v;
    dt_convstat(4, 800030, value, st);
    EXPECT_EQ(st, want[-v]) << v;
  }
  // A slot outside the table reads 0.
  dt_convstat(100000, 800030, value, st);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(st, 0);
}

TEST_F(DtRead, MarksAndHalves) {
  Writer w;
  const int32_t p = w.elem(0, 0, 0, {0x00010002u, 0xFFFF0000u});
  w.finish();
  setword(p, 0xC513000Fu);
  dt_markdone(p, ELEM_REF{3, 4242});
  EXPECT_EQ(word(p), 0x0000000Fu);
  EXPECT_EQ(word(p + 1), 4242u);
  setword(p + 1, 0x00010002u);
  int32_t a = -1, b = -1, c = -1, d = -1;
  dt_gethalves(p, a, b, c, d);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 65535);
  EXPECT_EQ(d, 0);
  // An element built at offset 0 keeps 0: a later reference finds no model element.
  dt_markdone(p, ELEM_REF{3, 0});
  ELEM_REF r{-1, -1};
  dt_elemref(p, r);
  EXPECT_EQ(r.off, 0);
}

}  // namespace
