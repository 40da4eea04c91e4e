// Current attributes, the attribute control element, the attribute value table, the colour
// table's palette operations and the hatch pattern table.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "graphics/gicolor.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/hatch.h"
#include "model/mkrec.h"
#include "model/root.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"
#include "support/selmodel.h"
#include "tavrin.h"

namespace {

// ---- hatch table ---------------------------------------------------------------------------

struct PatternCase {
  // Entry length in words, which is also the distance to the next pattern's entry.
  int32_t number;
  const char* name;
  int32_t words;
  std::vector<int32_t> items;  // items per family
  std::vector<int32_t> lines;  // lines per item, all families in order
};

// Rows must stand in table order, because the test adds up the lengths to predict where each entry
// starts: NOPATT at 0, HATCH at 8, GRID at 8 + 23 = 31, STEEL at 31 + 38 = 69.
const PatternCase kPatterns[] = {
    {0, "NOPATT", 8, {}, {}},
    {1, "HATCH", 23, {1}, {1}},
    {2, "GRID", 38, {1, 1}, {1, 1}},
    {3, "STEEL", 26, {1}, {2}},
    {4, "DASHES", 39, {2}, {1, 1}},
    {5, "BRICK", 58, {1, 2}, {1, 1, 1}},
    {6, "SOIL", 102, {2, 2}, {4, 4, 4, 4}},
    {7, "HEX", 95, {2, 2, 2}, {1, 1, 1, 1, 1, 1}},
    {8, "HERRNG", 112, {4, 4}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {9, "COPPER", 34, {2}, {1, 1}},
    {10, "RUBBER", 32, {1}, {4}},
    {11, "ALUM1", 50, {1, 2}, {1, 1, 1}},
    {12, "ALUM2", 29, {1}, {3}},
    {13, "TITANM", 37, {2}, {2, 1}},
    {14, "PLY", 41, {1, 1, 1}, {1, 1, 1}},
    {15, "PLANK", 25, {1}, {1}},
    {16, "TILE", 42, {1, 1}, {1, 1}},
};

class Hatch : public ::testing::Test {
 protected:
  // The table is a global that one of the tests overwrites, so it is filled again before each
  // test.
  void SetUp() override { bd_hatchtab(); }
};

TEST_F(Hatch, EveryPatternIsFoundWithItsNameLengthAndFamilies) {
  int32_t at = 0;
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.name);
    int32_t p = hatch_find(c.number);
    ASSERT_EQ(p, at);
    const int32_t* w = hatchtab.w + p;
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(w[1], c.words);
    char name[9] = {};
    // The name is eight characters in two words, padded with blanks and without a terminator; the
    // ninth byte of the buffer supplies the terminator.
    std::memcpy(name, &w[3], 4);
    std::memcpy(name + 4, &w[4], 4);
    std::string expect(c.name);
    expect.resize(8, ' ');
    EXPECT_EQ(std::string(name, 8), expect);
    EXPECT_EQ(w[5], c.number == 0 ? 0 : 1);
    EXPECT_EQ(w[6], 0);
    EXPECT_EQ(w[7], 0);
    std::vector<int32_t> items, lines;
    // Both walks hand back word offsets into hatchtab.w and end on a negative one. The item walk
    // starts from 0, then continues from the previous item. Line counts go into one flat list, so
    // their order is family first, then item.
    for (int32_t f = hatch_firstfamily(p); f >= 0; f = hatch_nextfamily(p, f)) {
      EXPECT_EQ(hatchtab.w[f], HATCH_FAMILY);
      int32_t n = 0;
      for (int32_t it = hatch_nextitem(f, 0); it >= 0; it = hatch_nextitem(f, it)) {
        ++n;
        lines.push_back(hatch_linecount(it));
        HATCH_LINE l{};
        ASSERT_TRUE(hatch_line(it, 0, l));
        EXPECT_FLOAT_EQ(l.start, -1e10f);
        EXPECT_FLOAT_EQ(l.end, 1e10f);
        // The normal must have unit length; the tolerance leaves room for components given to six
        // or seven decimals.
        EXPECT_NEAR(l.nx * l.nx + l.ny * l.ny, 1.0, 1e-5);
      }
      items.push_back(n);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(lines, c.lines);
    at += c.words;
  }
  // The seventeen lengths add up to 791. TILE is the last entry, starts at 791 - 42 = 749, and is
  // followed by a zero word.
  EXPECT_EQ(at, 791);
  EXPECT_EQ(hatchtab.w[791], 0);
  EXPECT_EQ(hatch_find(16), 749);
  EXPECT_EQ(hatch_find(17), -1);
  EXPECT_EQ(hatch_firstfamily(hatch_find(0)), -1);
}

TEST_F(Hatch, DashedItemAndStoredFloats) {
  int32_t f = hatch_firstfamily(hatch_find(4));
  int32_t it = hatch_nextitem(f, 0);
  const int32_t* w = hatchtab.w + it;
  // Two 16-bit numbers share this word, 2 in the upper half and 11 in the lower. The word checked
  // at w[3] is packed the same way, with 3 in the lower half and 5 in the upper.
  EXPECT_EQ(w[0], (2 << 16) | 11);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 2);
  EXPECT_EQ(w[3], 3 | (5 << 16));
  EXPECT_EQ(word_toflt(w[4]), 0.0f);
  // Floats are kept as bit patterns in integer words. Exact comparison works because both sides
  // are the same decimal rounded to float.
  EXPECT_EQ(word_toflt(w[5]), 0.03f);
  HATCH_LINE l{};
  ASSERT_TRUE(hatch_line(hatch_nextitem(f, it), 0, l));
  EXPECT_EQ(l.phase, 0.12f);
  EXPECT_EQ(l.offset, 0.125f);
  // Parameter records: angle, named sizes.
  int32_t brick = hatch_find(5);
  EXPECT_EQ(hatchtab.w[brick + 8], 131);
  EXPECT_EQ(word_toflt(hatchtab.w[brick + 11]), 8.0f);
  EXPECT_EQ(word_toflt(hatchtab.w[brick + 17]), 8.0f / 3.0f);
  // HEX and PLY normals are the floats of the decimals given.
  int32_t hex = hatch_find(7);
  int32_t f2 = hatch_nextfamily(hex, hatch_firstfamily(hex));
  HATCH_LINE h{};
  ASSERT_TRUE(hatch_line(hatch_nextitem(f2, 0), 0, h));
  // HEX carries seven decimals and PLY, below, six. These round to different floats, so the exact
  // comparisons would notice if one were used for the other.
  EXPECT_EQ(h.nx, 0.8660254f);
  EXPECT_EQ(h.phase, 0.2886751f);
  int32_t ply = hatch_find(14);
  int32_t pf = hatch_nextfamily(ply, hatch_firstfamily(ply));
  HATCH_LINE p{};
  ASSERT_TRUE(hatch_line(hatch_nextitem(pf, 0), 0, p));
  EXPECT_EQ(p.nx, -0.866025f);
  // HERRNG phases and offsets of the second family.
  int32_t her = hatch_find(8);
  int32_t hf = hatch_nextfamily(her, hatch_firstfamily(her));
  // Phase and offset both fall by 0.5 from one item to the next, which is why the order of the
  // walk matters here.
  const float phases[4] = {1.25f, 0.75f, 0.25f, -0.25f}, offs[4] = {0, -0.5f, -1, -1.5f};
  int k = 0;
  for (int32_t i = hatch_nextitem(hf, 0); i >= 0; i = hatch_nextitem(hf, i), ++k) {
    HATCH_LINE x{};
    ASSERT_TRUE(hatch_line(i, 0, x));
    EXPECT_EQ(x.phase, phases[k]);
    EXPECT_EQ(x.offset, offs[k]);
    EXPECT_EQ(x.dash[0], 1);
    EXPECT_EQ(x.dash[1], 3);
  }
  EXPECT_EQ(k, 4);
}

TEST_F(Hatch, DamagedTableEndsTheWalks) {
  hatchtab.w[1] = 0;  // entry length 0 would loop
  // Pattern 3 lies behind the damaged first entry, so the search has to step over a length of 0
  // and gives up with -1.
  EXPECT_EQ(hatch_find(3), -1);
  // Undoes the first damage, so that the second is tested by itself.
  bd_hatchtab();
  int32_t p = hatch_find(1);
  // Records follow the 8 header words of an entry; NOPATT, which has no records, is exactly 8
  // words long.
  hatchtab.w[p + 8 + 2] = 0;  // record length 0
  EXPECT_EQ(hatch_firstfamily(p), -1);
}

// ---- store fixtures ---------------------------------------------------------------------

class Attr : public StoreTest {
 protected:
  // The store has to be up before the model is made. Rebuilding the colour table matters as well,
  // since tests change its colour count and current colour. The model is selected last because
  // calls such as at_ctlrec take no model argument.
  void SetUp() override {
    StoreTest::SetUp();
    ut_unitstart();
    bd_colrtab();
    h = tm_newmodel(3);
    root = tm_newelem(h, 20, 0, 20);
    ASSERT_EQ(root.off, 1);
    md_select(h);
  }
  int32_t h = 0;
  ELEM_REF root{0, 0};
};

int32_t pctof(float c) {
  // Rounds instead of cutting off: 0.47f is slightly below 0.47, so times 100 it gives 46.9999...,
  // which truncation would turn into 46.
  return static_cast<int32_t>(std::lround(c * 100.0));
}

TEST_F(Attr, CurrentAttributeFieldsRoundTrip) {
  AT_CUR();
  EXPECT_EQ(at_isactive(), -1);
  // In and out differ where a field is narrower than the argument. The width byte keeps 300 - 256
  // = 44, the second colour getter sees 70000 - 65536 = 4464, and 8192 in the second font field
  // comes back as -8192, one past its largest value 8191.
  struct F {
    void (*set)(const int32_t&);
    int32_t (*get)();
    int32_t in, out;
  } cases[] = {
      {at_setcolor, at_getcolor, -3, -3},     {at_setcolor, at_getcolor2, 70000, 70000 - 65536},
      {at_setfont, at_getfont, 25, 25},       {at_setfont, at_getfont, -2, -2},
      {at_setfont2, at_getfont2, 8191, 8191}, {at_setfont2, at_getfont2, 8192, -8192},
      {at_setwidth, at_getwidth, 300, 44},    {at_setwbyte, at_getwbyte, 7, 7},
      {at_setbyte2, at_getbyte2, 59, 59},     {at_setbyte3, at_getbyte3, 60, 60}};
  for (const F& c : cases) {
    AT_CUR();
    c.set(c.in);
    EXPECT_EQ(c.get(), c.out) << c.in;
    // Setting a field must leave the active value as AT_CUR put it.
    EXPECT_EQ(at_isactive(), -1);
  }
  at_setactive(0);
  EXPECT_EQ(at_isactive(), 0);
  at_setactive(0x10000);  // 16 bits kept
  EXPECT_EQ(at_isactive(), 0);
}

TEST_F(Attr, CtlCreationCopiesTheGlobalWordsAndColours) {
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  // Mode -1 creates the control element. A second call finds one already there and reports 2.
  at_ctlrec(-1, 0, w, state, st);
  EXPECT_EQ(st, 2);
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  ASSERT_NE(ctl.off, 0);
  EXPECT_EQ(el_gettype(ctl), 4504);
  EXPECT_EQ(el_getsubtype(ctl), 1);
  // 16 leading words, then two words for each of the 120 colours, 256 in all.
  EXPECT_EQ(el_datlen(ctl), 2 * 120 + 16);
  int32_t words[6];
  el_getwords(ctl, 6, 0, words);
  EXPECT_EQ(static_cast<uint32_t>(words[0]), (120u << 24) | (120u << 16) | 0x80u | 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(words[1]), 0x0501060Bu);
  EXPECT_EQ(static_cast<uint32_t>(words[2]), 0x080A0400u);
  EXPECT_EQ(words[3], 0);
  EXPECT_EQ(words[4], 5);
  EXPECT_EQ(static_cast<uint32_t>(words[5]), 0x04030201u);
  EXPECT_EQ(colrtab.current, 120);
  EXPECT_EQ(md_check(h), "");
  // Priority colour k is the fixed colour of priority role k.
  const int32_t fixed[5] = {6, 5, 4, 7, 1};
  for (int32_t k = 1; k <= 5; ++k) {
    // Mode 5 reads a priority colour as percentages with a fourth value of 50. Role 3, for
    // example, is fixed colour 4, (1.0, 0.47, 0.0), and reads as 100, 47, 0, 50.
    at_ctlrec(5, k, w, state, st);
    ASSERT_EQ(st, 0);
    const float* c = colrtab.fixed[fixed[k - 1]];
    EXPECT_EQ(w[0], pctof(c[0]));
    EXPECT_EQ(w[1], pctof(c[1]));
    EXPECT_EQ(w[2], pctof(c[2]));
    EXPECT_EQ(w[3], 50);
  }
  at_ctlrec(6, 27, w, state, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w[0], 80);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 0);
}

TEST_F(Attr, CtlRoundTripsOfEveryMode) {
  int32_t w[4] = {}, state = 0, st = -1;
  // Modes 2-8 need the record.
  for (int32_t m : {2, 3, 4, 5, 6, 7, 8}) {
    at_ctlrec(-m, 1, w, state, st);
    EXPECT_EQ(st, m == 5 || m == 6 ? 1 : 1) << m;
  }
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  // Mode -7 writes a priority colour and mode -8 a table colour. The rows probe the limits:
  // indexes 1 to 5 for -7, 0 to 120 for -8, and components from 0 to 100. Anything outside gives
  // status 3.
  struct Case {
    int32_t mode, index, in[4], status;
  } cases[] = {
      {-7, 2, {10, 20, 30, 40}, 0}, {-8, 1, {1, 2, 3, 4}, 0},   {-8, 120, {100, 0, 100, 0}, 0},
      {-8, 0, {5, 6, 7, 8}, 0},     {-7, 6, {1, 1, 1, 1}, 3},   {-7, 0, {1, 1, 1, 1}, 3},
      {-8, 121, {1, 1, 1, 1}, 3},   {-7, 3, {101, 0, 0, 0}, 3}, {-8, 5, {0, -1, 0, 0}, 3},
      {-8, 9, {0, 0, 0, 101}, 3},
  };
  for (const Case& c : cases) {
    int32_t in[4];
    std::memcpy(in, c.in, sizeof in);
    at_ctlrec(c.mode, c.index, in, state, st);
    EXPECT_EQ(st, c.status) << c.mode << " " << c.index;
    if (c.status != 0) continue;
    int32_t out[4] = {};
    // Reads back through the mode that matches the write, 5 for priority colours and 6 for table
    // colours.
    at_ctlrec(c.mode == -7 ? 5 : 6, c.index, out, state, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), std::vector<int32_t>(c.in, c.in + 4));
  }
  // Colour 0 is priority colour 1.
  int32_t p1[4] = {};
  // The values 5, 6, 7, 8 were written by the {-8, 0} row above and are read here under their
  // priority number.
  at_ctlrec(5, 1, p1, state, st);
  EXPECT_EQ(std::vector<int32_t>(p1, p1 + 4), (std::vector<int32_t>{5, 6, 7, 8}));
  // Mode -3 rewrites the priority colours from the global table; mode -4 the table.
  at_ctlrec(-3, 0, w, state, st);
  EXPECT_EQ(st, 0);
  at_ctlrec(5, 2, w, state, st);
  EXPECT_EQ(w[0], 100);  // fixed colour 5 (1.0, 1.0, 0.0)
  EXPECT_EQ(w[2], 0);
  // Table colour 1 still holds 1, 2, 3, 4 from the {-8, 1} row, which mode -3 must leave alone.
  at_ctlrec(6, 1, w, state, st);
  EXPECT_EQ(w[0], 1);  // the table colours were not touched
  at_ctlrec(-4, 0, w, state, st);
  at_ctlrec(6, 1, w, state, st);
  EXPECT_EQ(w[0], 100);
  EXPECT_EQ(w[3], 50);
  // A protected colour refuses a change.
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  int32_t two = 2;
  // Colour k has its two words at 16 + 2 * (k - 1), so this is the second word of colour 5, word
  // 25. The value 2 written there is what makes the next write end with status 4.
  el_putwords(ctl, 1, 16 + 2 * 4 + 1, &two);
  int32_t in[4] = {1, 1, 1, 1};
  at_ctlrec(-8, 5, in, state, st);
  EXPECT_EQ(st, 4);
  // Global reads: mode 9 the fixed colours of the roles, mode 10 the table.
  at_ctlrec(9, 5, w, state, st);
  EXPECT_EQ(std::vector<int32_t>(w, w + 4), (std::vector<int32_t>{7, 7, 13, 50}));
  // Mode 10 leaves the fourth value alone for a table colour, so the 77 must survive the next
  // call. For index 0 the call does fill it, with 50.
  w[3] = 77;
  at_ctlrec(10, 3, w, state, st);
  EXPECT_EQ(std::vector<int32_t>(w, w + 4), (std::vector<int32_t>{7, 13, 100, 77}));
  at_ctlrec(10, 0, w, state, st);
  EXPECT_EQ(std::vector<int32_t>(w, w + 4), (std::vector<int32_t>{0, 100, 0, 50}));
  at_ctlrec(10, 121, w, state, st);
  EXPECT_EQ(st, 3);
  at_ctlrec(-9, 1, w, state, st);
  EXPECT_EQ(st, 1) << "a read mode without a signed form";
  at_ctlrec(11, 1, w, state, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(Attr, SmallerRecordIsBoundByItsOwnCount) {
  // role[13] holds the number of colours in the global table, and the record takes its own count
  // from it when it is created.
  colrtab.role[13] = 10;  // a record made while the table held 10 colours
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  colrtab.role[13] = 120;
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  EXPECT_EQ(at_ctlcount(ctl), 10);
  at_ctlrec(-2, 0, w, state, st);
  EXPECT_EQ(st, 0);
  // The global table has 120 colours again, yet the rewrite may fill only the 10 this record has
  // room for; md_check at the end looks at the model after that.
  at_ctlrec(-4, 0, w, state, st);
  EXPECT_EQ(st, 0);
  at_ctlrec(6, 10, w, state, st);
  EXPECT_EQ(st, 0);
  // Index 11 would be valid for the global table but not for this record.
  at_ctlrec(6, 11, w, state, st);
  EXPECT_EQ(st, 3);
  int32_t in[4] = {1, 2, 3, 4};
  at_ctlrec(-8, 11, in, state, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(Attr, PrioritiesSwitchesAndCurrentColour) {
  int32_t op = 1, st = -1, pri[5] = {}, sws[8] = {};
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 1);  // no attribute control element yet
  int32_t w[4] = {}, state = 0;
  at_ctlrec(-1, 0, w, state, st);
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(pri, pri + 5), (std::vector<int32_t>{4, 3, 2, 1, 5}));
  op = 2;
  // 4 appears twice and 5 is missing, so this is no ordering of the five roles and is refused with
  // 2.
  int32_t bad[5] = {1, 2, 3, 4, 4};
  pccpri(&op, bad, &st);
  EXPECT_EQ(st, 2);
  int32_t good[5] = {5, 1, 2, 3, 4};
  pccpri(&op, good, &st);
  EXPECT_EQ(st, 0);
  op = 1;
  pccpri(&op, pri, &st);
  EXPECT_EQ(std::vector<int32_t>(pri, pri + 5), (std::vector<int32_t>{5, 1, 2, 3, 4}));
  op = 3;
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 1);
  // Switches: bit 0 survives op 2; the eighth value is ignored.
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  int32_t w0 = 0;
  el_getwords(ctl, 1, 0, &w0);
  // Sets bit 0 by hand. The write below passes 0 as its eighth value, yet the read returns 1
  // there, which shows that the bit was neither cleared nor taken from the input.
  w0 |= 1;
  el_putwords(ctl, 1, 0, &w0);
  op = 2;
  int32_t set[8] = {0, 1, 1, 0, 0, 1, 1, 0};
  pccsws(&op, set, &st);
  EXPECT_EQ(st, 0);
  op = 1;
  pccsws(&op, sws, &st);
  EXPECT_EQ(std::vector<int32_t>(sws, sws + 8), (std::vector<int32_t>{0, 1, 1, 0, 0, 1, 1, 1}));
  op = 2;
  int32_t two[8] = {0, 2, 0, 0, 0, 0, 0, 0};
  pccsws(&op, two, &st);
  EXPECT_EQ(st, 2);
  int32_t c = 0;
  // Op 1 reads the current colour, op 3 sets it and op 2 gives the number of colours, which stays
  // 120 after the current colour becomes 17.
  at_curcolor(1, c, st);
  EXPECT_EQ(c, 120);
  c = 121;
  at_curcolor(3, c, st);
  EXPECT_EQ(st, 2);
  c = 17;
  at_curcolor(3, c, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(colrtab.current, 17);
  at_curcolor(1, c, st);
  EXPECT_EQ(c, 17);
  at_curcolor(2, c, st);
  EXPECT_EQ(c, 120);
  at_curcolor(4, c, st);
  EXPECT_EQ(st, 1);
}

// ---- attribute value table ---------------------------------------------------------------

TEST_F(Attr, EntriesAppendSetReadAndRefuse) {
  int32_t flag = 0, st = 0, entry = 0;
  double v = 0;
  // With no value table in the model yet, a read gives status 9.
  at_entry(1, 1, 1, flag, v, st);
  EXPECT_EQ(st, 9);
  // Op 3 appends, so the entry argument is passed as 0. Fifteen appends take places 1 to 15, which
  // puts the next one at the place that is passed over.
  for (int k = 1; k <= 15; ++k) {
    flag = 0;
    v = 0.01 * k;
    at_entry(3, 2, 0, flag, v, st);
    ASSERT_EQ(st, 0);
  }
  flag = 1;
  v = 0.25;
  at_entry(3, 2, 0, flag, v, st);
  at_getval(2, 2, 0, entry, st);
  EXPECT_EQ(entry, 17);  // entry 16 is passed over
  at_getval(1, 2, 0.25, entry, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(entry, 17);
  at_entry(1, 2, 17, flag, v, st);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(v, static_cast<double>(0.25f));
  flag = 0;
  v = 1.0;
  // Tables 1 and 3 are still empty, so entries 2, 240 and 32 would all leave unused places before
  // them.
  at_entry(2, 1, 2, flag, v, st);
  EXPECT_EQ(st, 1);  // no gaps
  at_entry(2, 1, 240, flag, v, st);
  EXPECT_EQ(st, 1);
  at_entry(2, 3, 32, flag, v, st);
  EXPECT_EQ(st, 1);
  at_entry(4, 2, 17, flag, v, st);
  at_getval(2, 2, 0, entry, st);
  // Removing entry 17 brings the highest entry back to 15, not 16.
  EXPECT_EQ(entry, 15);
  ELEM_REF e = tm_newelem(h, 2, 0, 2);
  int32_t t = 2, en = 16, code = 0;
  el_widthcode(3, e, t, en, code, st);
  // Op 3 refuses to make a code for table 2, entry 16, while op 4 still accepts code 256 and reads
  // it as that pair.
  EXPECT_EQ(st, 1);
  code = 256;
  el_widthcode(4, e, t, en, code, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(en, 16);
  EXPECT_EQ(md_check(h), "");
}

// Width code of an element as the width rule reads it.
int32_t code_of(const ELEM_REF& e) {
  return el_getwidth(e);
}

TEST_F(Attr, RemovingAnEntryRenumbersOnlyItsTable) {
  int32_t flag = 0, st = 0;
  double v = 0;
  for (int t = 1; t <= 3; ++t)
    for (int k = 1; k <= 20; ++k) {
      // The value names its table and its turn, for example 3.04 for the fourth append to table 3,
      // so a moved entry can be recognised. Table 2 ends at entry 21, because its sixteenth append
      // goes to 17.
      v = t + 0.01 * k;
      at_entry(3, t, 0, flag, v, st);
      ASSERT_EQ(st, 0);
    }
  // Elements with codes in every table: lines carry table-1 codes, texts table-2 codes.
  struct El {
    int32_t type, t, entry;
    ELEM_REF e;
  };
  // The last row is a line with a table 2 code. It shows that renumbering goes by the table in the
  // code and not by the element type. Entries 15 and 17 stand on either side of the unused 16.
  std::vector<El> els = {{2, 1, 2, {}},     {2, 1, 3, {}},    {2, 1, 4, {}},     {2, 1, 20, {}},
                         {1002, 2, 2, {}},  {1002, 2, 3, {}}, {1002, 2, 15, {}}, {1002, 2, 17, {}},
                         {1002, 2, 19, {}}, {2, 2, 5, {}}};
  // The elements are members of a main view, where the renumbering walk finds them.
  SelModel m;
  m.h = h;
  m.root = root;
  m.kinds = {2};
  m.mains.push_back(sm_owner(m, 20600, 0));
  sm_setroot(m, 0, sm_list(m, m.mains));
  md_recptr(h)[MR_MAINVIEW] = m.mains[0];
  for (El& x : els) {
    x.e = ELEM_REF{h, sm_member(m, m.mains[0], 2, x.type)};
    int32_t t = x.t, en = x.entry, code = 0;
    el_widthcode(2, x.e, t, en, code, st);
    ASSERT_EQ(st, 0) << x.type << " " << x.entry;
  }
  // Sums up each element's code as table * 1000 + entry, so 1003 is table 1, entry 3. An element
  // whose code names no entry gives 0.
  auto entries = [&] {
    std::vector<int32_t> r;
    for (El& x : els) {
      int32_t t = 0, en = 0, code = 0, s2 = 0;
      el_widthcode(1, x.e, t, en, code, s2);
      r.push_back(s2 == 0 ? t * 1000 + en : 0);
    }
    return r;
  };
  double entry3 = 0;
  at_entry(1, 3, 4, flag, entry3, st);
  // Table 3: entries move, no width code changes.
  std::vector<int32_t> before = entries();
  at_entry(4, 3, 2, flag, v, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(entries(), before);
  double moved = 0;
  at_entry(1, 3, 3, flag, moved, st);
  // Entry 4 of table 3 must now be found at place 3 with its value unchanged.
  EXPECT_DOUBLE_EQ(moved, entry3);
  // Table 1 entry 3 leaves: codes above drop, the users of 3 go to the default.
  at_entry(4, 1, 3, flag, v, st);
  // Entry 2 lies below the gap and stays, 3 falls to 0, 4 becomes 3 and 20 becomes 19. The table 2
  // codes do not change.
  EXPECT_EQ(entries(),
            (std::vector<int32_t>{1002, 0, 1003, 1019, 2002, 2003, 2015, 2017, 2019, 2005}));
  // Table 2 entry 3 leaves: entry 17 takes place 15 (16 is never used).
  at_entry(4, 2, 3, flag, v, st);
  EXPECT_EQ(entries(),
            (std::vector<int32_t>{1002, 0, 1003, 1019, 2002, 0, 2014, 2015, 2018, 2004}));
  int32_t count = 0;
  at_getval(2, 2, 0, count, st);
  // Table 2 went up to entry 21 and has lost one.
  EXPECT_EQ(count, 20);
  EXPECT_EQ(code_of(els[0].e), 2);
  EXPECT_EQ(md_check(h), "");
}

// ---- colour pushes -----------------------------------------------------------------------

class Colours : public Attr {
 protected:
  void SetUp() override {
    Attr::SetUp();
    // The graphics layer keeps its state between tests. It is cleared and opened here, but no
    // workstation is, since each test picks its own type.
    phigs_reset();
    int32_t len = 0;
    copph(&len, "", &len);
  }
  void TearDown() override { phigs_reset(); }
  void open(int32_t wtype) {
    int32_t wk = 1, len = 0;
    copwk(&wk, &len, "", &wtype);
  }
  std::vector<float> colour(int32_t ci) {
    int32_t wk = 1, ccs = 3, type = 0, err = 0, ol = 0;
    // -1 lies outside the range of a colour component, so an inquiry that fills nothing in cannot
    // pass for a real colour.
    float c[3] = {-1, -1, -1};
    pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);
    return {c[0], c[1], c[2]};
  }
  // Colour indexes set through gi_setcolr: each inquires the index once before it sets a
  // changed colour (pscr), so the inquiries count the indexes addressed.
  int32_t pushes() {
    int32_t n = 0;
    for (const std::string& l : phigs_log())
      if (l.rfind("pqcr", 0) == 0) ++n;
    return n;
  }
};

TEST_F(Colours, NoWorkstationIsStatus3) {
  int32_t st = 0;
  at_colortab(1, 0, nullptr, st);
  EXPECT_EQ(st, 3);
}

TEST_F(Colours, Op1PushesFixedWhiteAndTableColours) {
  open(7971);
  int32_t s = gi_ncolors(gi_curwk());
  ASSERT_GT(s, 8);
  phigs_log_enable(1);
  int32_t st = -1;
  at_colortab(1, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  // Table colours start at index 8 and white fills 128 to 255, both cut off at the workstation's
  // count. With 256 indexes this gives 120 table colours, 128 whites and 7 + 128 + 120 = 255
  // pushes.
  int32_t n = std::min(s - 8, 120);
  int32_t white = std::max(0, std::min(s, 256) - 128);
  EXPECT_EQ(pushes(), 7 + white + n);
  EXPECT_EQ(colour(4), (std::vector<float>{1.0f, 0.47f, 0.0f}));
  EXPECT_EQ(colour(8), (std::vector<float>{1.0f, 0.0f, 0.0f}));
  // Workstation index 34 is table colour 27, since table colour k sits at index 7 + k.
  EXPECT_EQ(colour(8 + 26), (std::vector<float>{0.8f, 0.0f, 0.0f}));
  if (s > 128) {
    EXPECT_EQ(colour(127), (std::vector<float>{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(colour(s - 1), (std::vector<float>{1.0f, 1.0f, 1.0f}));
  }
  EXPECT_EQ(phigs_error_count(), 0);  // nothing past the workstation's indexes
  // The colour() calls above make the same inquiry that pushes() counts, so the log has to be
  // emptied first.
  phigs_log_clear();
  at_colortab(2, 0, nullptr, st);
  EXPECT_EQ(pushes(), 7 + white);
  phigs_log_clear();
  at_colortab(3, 0, nullptr, st);
  EXPECT_EQ(pushes(), n);
}

// System colour indexes addressed through gi_setcolr, in order: the workstation index of
// each inquiry mapped back (1 and 3 are exchanged on the way to the workstation).
std::vector<int32_t> pushed_indexes() {
  std::vector<int32_t> r;
  for (const std::string& l : phigs_log()) {
    int32_t wk = 0, ci = 0;
    // Lines of other calls do not yield two numbers and are dropped. Applying gi_mapcolr again
    // restores the system index, because exchanging 1 and 3 twice changes nothing.
    if (std::sscanf(l.c_str(), "pqcr %d %d", &wk, &ci) == 2) r.push_back(gi_mapcolr(ci));
  }
  return r;
}

TEST_F(Colours, PushesAreClippedToTheWorkstationsIndexes) {
  struct Case {
    int32_t wtype, ncolours, table;  // table colours that fit: min(s - 8, 120)
  };
  // 64 - 8 leaves room for 56 table colours and 128 - 8 for exactly 120; with 256 the table size
  // is the limit.
  const Case cases[] = {{7001, 64, 56}, {7002, 128, 120}, {7971, 256, 120}};
  int32_t w[4] = {}, state = 0, cst = -1;
  // Done once before the loop: the control record is part of the model, and phigs_reset clears the
  // graphics layer.
  at_ctlrec(-1, 0, w, state, cst);  // the model's colours for the single pushes
  ASSERT_EQ(cst, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ncolours);
    phigs_reset();
    int32_t len = 0;
    copph(&len, "", &len);
    ASSERT_EQ(phigs_set_type_colours(c.wtype, c.ncolours), 0);
    open(c.wtype);
    int32_t err = -1, ncoli = 0, cola = 0, npci = 0;
    pqcf(&c.wtype, &err, &ncoli, &cola, &npci);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(ncoli, c.ncolours);
    EXPECT_EQ(gi_ncolors(gi_curwk()), c.ncolours);
    phigs_log_enable(1);
    int32_t st = -1;
    at_colortab(1, 0, nullptr, st);
    EXPECT_EQ(st, 0);
    // Fixed colours 1-7, white on 128 up to the last index there is, then the table from 8.
    std::vector<int32_t> expect;
    for (int32_t ci = 1; ci <= 7; ++ci) expect.push_back(ci);
    for (int32_t ci = 128; ci < c.ncolours; ++ci) expect.push_back(ci);
    for (int32_t i = 0; i < c.table; ++i) expect.push_back(8 + i);
    EXPECT_EQ(pushed_indexes(), expect);
    EXPECT_EQ(phigs_error_count(), 0);
    const float* last = colrtab.table[c.table - 1];
    EXPECT_EQ(colour(8 + c.table - 1), (std::vector<float>{last[0], last[1], last[2]}));
    EXPECT_EQ(colour(8), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    // A single push past the workstation's indexes is skipped, not refused by the layer.
    phigs_log_clear();
    int32_t rgb[3] = {10, 20, 30};
    at_colortab(8, 120, rgb, st);
    // Table colour 120 needs index 127, which a workstation with 64 indexes does not have.
    EXPECT_EQ(st, c.table >= 120 ? 0 : 2);
    at_colortab(8, c.table, rgb, st);
    EXPECT_EQ(st, 0);
    // The parentheses build a vector of repeated values. With 120 table colours both calls address
    // index 127, giving two entries; with 56 only the second call gets through, at index 63.
    EXPECT_EQ(pushed_indexes(), (std::vector<int32_t>(c.table >= 120 ? 2 : 1, 8 + c.table - 1)));
    EXPECT_EQ(phigs_error_count(), 0);
    phigs_log_enable(0);
  }
}

TEST_F(Colours, LayerKeepsEachTypesIndexCount) {
  EXPECT_EQ(phigs_set_type_colours(7001, 100), 1);
  EXPECT_EQ(phigs_set_type_colours(0, 64), 1);
  ASSERT_EQ(phigs_set_type_colours(7001, 64), 0);
  open(7001);
  // With 64 indexes, 0 to 63 exist, so 64 is the first one refused.
  int32_t wk = 1, ci = 64, ncc = 3, ccs = 3, type = 0, err = 0, ol = 0;
  float c[3] = {0.5f, 0.5f, 0.5f};
  pscr(&wk, &ci, &ncc, c);
  EXPECT_EQ(phigs_last_error(), 103);
  pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);
  EXPECT_EQ(err, 103);
  ci = 63;
  pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);
  EXPECT_EQ(err, 0);
  int32_t wt = 7001, n[8] = {}, mcoli = 0, mvte = 0;
  pqwksl(&wt, &err, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &mcoli, &mvte);
  EXPECT_EQ(mcoli, 64);
  wt = 7971;
  pqwksl(&wt, &err, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &mcoli, &mvte);
  EXPECT_EQ(mcoli, 256);  // other types keep 256
}

TEST_F(Colours, ModelColoursAndSingleIndexes) {
  open(7971);
  int32_t w[4] = {}, state = 0, st = 0;
  at_ctlrec(-1, 0, w, state, st);
  int32_t in[4] = {10, 20, 30, 50};
  at_ctlrec(-8, 2, in, state, st);
  int32_t p[4] = {40, 50, 60, 50};
  at_ctlrec(-7, 3, p, state, st);
  // Op 6 pushes the model's table colours and op 5, below, its priority colours. Table colour 2
  // therefore shows at index 9.
  at_colortab(6, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(colour(9), (std::vector<float>{0.1f, 0.2f, 0.3f}));
  at_colortab(5, 0, nullptr, st);
  EXPECT_EQ(colour(4), (std::vector<float>{0.4f, 0.5f, 0.6f}));  // role 3: fixed colour 4
  int32_t rgb[3] = {0, 0, 100};
  at_colortab(8, 0, rgb, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(colour(6), (std::vector<float>{0.0f, 0.0f, 1.0f}));  // priority role 1
  int32_t bad[3] = {0, 101, 0};
  phigs_log_enable(1);
  at_colortab(7, 1, bad, st);
  EXPECT_EQ(st, 2);
  // A component of 101 has to be rejected before anything reaches the workstation, hence no
  // inquiry in the log.
  EXPECT_EQ(pushes(), 0);
  at_colortab(7, 6, rgb, st);
  EXPECT_EQ(st, 2);
  at_colortab(9, 0, rgb, st);
  EXPECT_EQ(st, 1);
}

}  // namespace
