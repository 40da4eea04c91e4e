// Record construction and the standard contents of filter records.
#include "model/mkrec.h"

#include <cstring>
#include <map>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "support/model_checker.h"

namespace {

using MkRec = StoreTest;

TEST_F(MkRec, FirstImagesAndOwnerKeys) {
  struct Case {
    int32_t s, len, status, v4;
  } cases[] = {{0, 7, 0, 0}, {3, 10, 0, (7 << 16) + 3}, {40000, 7, 1, 0}, {-1, 7, 2, 0}};
  for (const Case& c : cases) {
    int32_t img[16], len = 0, st = -9;
    std::memset(img, 0x55, sizeof img);
    el_propinit(1, c.s, img, len, st);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(img[0], 5 << 16);
    EXPECT_EQ(img[4], c.v4);
    for (int k = 1; k < len; ++k) {
      if (k != 4) {
        EXPECT_EQ(img[k], 0);
      }
    }
  }
  struct K {
    int32_t t, s, key;
  } keys[] = {{15000, 0, 56},   {17030, 0, 1002}, {17900, 0, 0},    {4001, 50, 1004},
              {4001, 0, 0},     {10500, 3, 51},   {19899, 0, 1004}, {19900, 0, 2003},
              {20502, 1, 2005}, {20502, 2, 0},    {20504, 0, 1006}, {3000, 0, 0}};
  for (const K& k : keys) {
    int32_t key = -1;
    el_ownerkey(k.t, k.s, key);
    EXPECT_EQ(key, k.key) << k.t << "/" << k.s;
  }
}

TEST_F(MkRec, AppliedAttributesByTypeRange) {
  AT_CUR();
  at_setfont(3);
  at_setfont2(5);
  at_setwidth(4);
  at_setcolor(9);
  at_setbyte2(1);
  at_setbyte3(2);
  struct Case {
    int32_t type, sub, font, colour;
    int32_t wantfont, wantcls, wantcolour, wantb2, wantb3;
  } cases[] = {
      {2, 0, 0, 0, 3, 1, 9, 59, 59},       // geometry: the geometry font with class 1
      {1002, 0, 0, 0, -1, -1, 9, -1, -1},  // text: the current colour
      {3015, 0, 0, 0, -1, -1, 9, -1, -1},  // reference kind 1: the current colour
      {3011, 0, 0, 0, -1, -1, 0, -1, -1},  // reference kind 2: colour kept
      {2, 0, 4, 7, 4, 0, 7, -1, -1},       // fields given are kept
  };
  for (const Case& c : cases) {
    int32_t d[8] = {c.type, c.sub, 0, c.font, 0, c.colour, 0, 0};
    int32_t hd[11];
    el_applyattr(d, hd);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(static_cast<int32_t>(hd[0] & 0xFFFF), c.type);
    if (c.wantfont >= 0) {
      EXPECT_EQ((hd[1] >> 16) & 16383, c.wantfont);
    }
    if (c.wantcls >= 0) {
      EXPECT_EQ(static_cast<uint32_t>(hd[1]) >> 30, static_cast<uint32_t>(c.wantcls));
    }
    EXPECT_EQ((hd[2] >> 16) & 255, c.wantcolour);
    if (c.wantb2 >= 0) {
      EXPECT_EQ((hd[2] >> 8) & 255, c.wantb2);
    }
    if (c.wantb3 >= 0) {
      EXPECT_EQ(hd[2] & 255, c.wantb3);
    }
  }
  at_setactive(0);
  int32_t d[8] = {2, 0, 0, -2, 0, 0, 0, 0};
  int32_t hd[11];
  el_applyattr(d, hd);
  EXPECT_EQ((hd[1] >> 16) & 16383, 16382);
  EXPECT_EQ(static_cast<uint32_t>(hd[1]) >> 30, 3u);
  EXPECT_EQ((hd[1] >> 8) & 1, 0);
  EXPECT_EQ((hd[2] >> 16) & 255, 0);
}

// The remaining type ranges, with the width byte and bytes 2 and 3: geometry that takes
// the current font, geometry given its own font (width from the width rules), type 1,
// surfaces 11000-12998 (font limit 6, 4 for 12000-12005; no width), 16000, symbols.
TEST_F(MkRec, AppliedAttributesOfEveryTypeRangeWithWidths) {
  struct Case {
    int32_t type, sub, font, g, wbyte;
    int32_t wantfont, wantcls, wantwidth, wantbit8, wantcolour, wantb2, wantb3;
  } cases[] = {
      // F = 3 admitted: font 3 class 1, width W, bytes 59; V set: bit 8 and V instead.
      {2, 0, 0, 5, 0, 3, 1, 4, 0, 9, 59, 59},
      {2, 0, 0, 5, 6, 3, 1, 6, 1, 9, 59, 59},
      {3, 0, 0, 5, 0, 3, 1, 4, 0, 9, 59, 59},
      // Font given: no font step; width W with bytes B2, B3 (type 2 sub-type 0 takes widths).
      {2, 0, 4, 5, 0, 4, 0, 4, 0, 9, 1, 2},
      // Type 1 takes font 7 only when G is 7.
      {1, 0, 0, 7, 0, 7, 0, 0, 0, 0, 0, 0},
      {1, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0},
      // 11000-12998: G within the limit becomes the font; no width; the current colour.
      {11500, 0, 0, 5, 0, 5, 0, 0, 0, 9, 0, 0},
      {12001, 0, 0, 5, 0, 0, 0, 0, 0, 9, 0, 0},
      {12001, 0, 0, 4, 0, 4, 0, 0, 0, 9, 0, 0},
      // 16000: no font admitted, no width, the current colour.
      {16000, 0, 0, 5, 0, 0, 0, 0, 0, 9, 0, 0},
      // 2001 is in no font table and takes no width: the colour only.
      {2001, 0, 0, 5, 0, 0, 0, 0, 0, 9, 0, 0},
  };
  for (const Case& c : cases) {
    AT_CUR();
    at_setfont(3);
    at_setfont2(c.g);
    at_setwidth(4);
    at_setwbyte(c.wbyte);
    at_setcolor(9);
    at_setbyte2(1);
    at_setbyte3(2);
    int32_t d[8] = {c.type, c.sub, 0, c.font, 0, 0, 0, 0};
    int32_t hd[11];
    el_applyattr(d, hd);
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.sub << " font " << c.font << " G "
                                    << c.g << " V " << c.wbyte);
    const uint32_t w1 = static_cast<uint32_t>(hd[1]), w2 = static_cast<uint32_t>(hd[2]);
    EXPECT_EQ(static_cast<int32_t>((w1 >> 16) & 16383u), c.wantfont);
    EXPECT_EQ(static_cast<int32_t>(w1 >> 30), c.wantcls);
    EXPECT_EQ(static_cast<int32_t>(w1 & 255u), c.wantwidth);
    EXPECT_EQ(static_cast<int32_t>((w1 >> 8) & 1u), c.wantbit8);
    EXPECT_EQ(static_cast<int32_t>((w2 >> 16) & 255u), c.wantcolour);
    EXPECT_EQ(static_cast<int32_t>((w2 >> 8) & 255u), c.wantb2);
    EXPECT_EQ(static_cast<int32_t>(w2 & 255u), c.wantb3);
  }
}

TEST_F(MkRec, PutvalsAtTheEndInValues) {
  int32_t h = tm_newmodel(4);
  md_select(h);
  ELEM_REF s = tm_newelem(h, 4600, 0, 5);
  ELEM_REF d = tm_newelem(h, 4600, 0, 3, true);
  int32_t st = -1;
  double v = 2.5;
  el_putvals(1, s, 2, -1, &v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_datlen(s), 7);
  double got[7];
  el_getpts(s, 7, 0, got);
  EXPECT_EQ(got[5], 2.5);
  EXPECT_EQ(got[6], 2.5);
  // Position -1 in a double-precision element is the end as well.
  double two[2] = {7.0, 8.0};
  el_putvals(2, d, 2, -1, two, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_datlen(d), 10);
  double dv[5];
  el_getpts(d, 5, 0, dv);
  EXPECT_EQ(dv[3], 7.0);
  EXPECT_EQ(dv[4], 8.0);
  el_putvals(2, d, 1, 6, two, st);
  EXPECT_EQ(st, 1);
  el_putvals(2, d, -1, 0, two, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(h), "");
}

// Values inserted and removed in single- and double-precision elements: the later values
// move, the block grows and shrinks, bad counts and indexes change nothing.
TEST_F(MkRec, InsvalsAndDelvalsInBothPrecisions) {
  int32_t h = tm_newmodel(4);
  md_select(h);
  for (bool dbl : {false, true}) {
    ELEM_REF e = tm_newelem(h, 4600, 0, 4, dbl);
    const double start[4] = {1, 2, 3, 4};
    el_putpts(e, 4, 0, start);
    const double ins[3] = {7.5, 8.5, 9.5};
    int32_t st = -1;
    el_insvals(e, 3, 1, ins, st);
    ASSERT_EQ(st, 0) << dbl;
    EXPECT_EQ(el_datlen(e), dbl ? 14 : 7);
    double got[7];
    el_getpts(e, 7, 0, got);
    const double want[7] = {1, 7.5, 8.5, 9.5, 2, 3, 4};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], want[k]) << dbl << " " << k;
    // At the end (index = value count), and refusals that change nothing.
    el_insvals(e, 1, 7, ins, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_datlen(e), dbl ? 16 : 8);
    for (int32_t bad : {-1, 9}) {
      el_insvals(e, 1, bad, ins, st);
      EXPECT_EQ(st, 2) << bad;
    }
    el_insvals(e, -1, 0, ins, st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(el_datlen(e), dbl ? 16 : 8);
    // Removal: the later values move down.
    el_delvals(e, 3, 1);
    EXPECT_EQ(el_datlen(e), dbl ? 10 : 5);
    double back[5];
    el_getpts(e, 5, 0, back);
    const double left[5] = {1, 2, 3, 4, 7.5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(back[k], left[k]) << dbl << " " << k;
    // Beyond the block, or no count: nothing.
    el_delvals(e, 2, 4);
    el_delvals(e, 0, 0);
    el_delvals(e, 1, -1);
    EXPECT_EQ(el_datlen(e), dbl ? 10 : 5);
  }
  EXPECT_EQ(md_check(h), "");
}

// Everything a model holds that md_stdrecs may touch: the live elements with their data
// words, header words 0-8 and property numbers.
std::map<int32_t, std::vector<int32_t>> snapshot(int32_t h) {
  std::map<int32_t, std::vector<int32_t>> out;
  int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    ELEM_REF e{h, off};
    if (el_gettype(e) == 0) continue;
    std::vector<int32_t> v(el_hdrc(e), el_hdrc(e) + 9);
    v[EH_ID] = 0;
    v.push_back(el_propword3(e));
    int32_t n = el_datlen(e);
    std::vector<int32_t> w(static_cast<std::size_t>(n));
    if (n > 0) el_getwords(e, n, 0, w.data());
    v.insert(v.end(), w.begin(), w.end());
    out[off] = v;
  }
  return out;
}

TEST_F(MkRec, StdrecsLeavesNothingBehindWhenAStepFails) {
  ut_unitstart();
  bd_colrtab();
  int32_t h = tm_newmodel(5);
  md_select(h);
  ELEM_REF root = tm_newelem(h, 20, 0, 20);
  ASSERT_EQ(root.off, 1);
  ELEM_REF base{0, 0};
  int32_t st = 0;
  md_mkbase(base, st);
  ASSERT_EQ(st, 0);
  CheckOptions opt;
  for (int32_t t : {20500, 20501, 20502, 20504}) opt.sectioned_types.insert(t);
  for (int32_t mode : {1, 2}) {
    bool done = false;
    for (int inject = 0; inject < 400 && !done; ++inject) {
      auto before = snapshot(h);
      ELEM_REF r{0, 0};
      int32_t setno = 0;
      arena_fail_after(inject);
      md_stdrecs(mode, h, r, setno, st);
      arena_fail_after(-1);
      ASSERT_EQ(md_check(h, opt), "") << mode << " " << inject;
      if (st == 0) {
        done = true;
        EXPECT_EQ(setno, 1);
        EXPECT_EQ(el_gettype(r), 20502);
        EXPECT_EQ(el_getsubtype(r), mode == 2 ? 1 : 0);
        // The set's working records were made with it: view, plane, four type-19000.
        std::map<int32_t, int32_t> made;
        auto after = snapshot(h);
        for (const auto& [off, v] : after)
          if (before.count(off) == 0) ++made[v[EH_TYPE] & 0xFFFF];
        EXPECT_EQ(made,
                  (std::map<int32_t, int32_t>{{20502, 1}, {20504, 1}, {16000, 1}, {19000, 4}}))
            << mode;
        int32_t flag = 0, fs = 0;
        ELEM_REF act{0, 0};
        md_getfiltrec(flag, act, fs);
        EXPECT_EQ(act.off, r.off);  // the new set is the active filter record
        continue;
      }
      EXPECT_EQ(r.off, 0);
      EXPECT_EQ(snapshot(h), before) << mode << " " << inject;
    }
    EXPECT_TRUE(done) << mode;
  }
  ELEM_REF r{0, 0};
  int32_t setno = 0;
  md_stdrecs(0, h, r, setno, st);
  EXPECT_EQ(st, 1);  // the default filter record exists
}

}  // namespace
