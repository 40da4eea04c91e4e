// Every value of the hatch pattern table: parameter records, repeat vectors, item kinds,
// dash values, phases, units, normals and line offsets of all 17 patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/words.h"
#include "model/hatch.h"

namespace {

// One expected item of a family. The numbers are compared exactly, without a tolerance, so each
// literal must round to the same float as the table's value.
struct Item {
  int32_t kind;                 // 1 solid, 2 dashed
  std::vector<int32_t> dashes;  // dashed only
  float phase, unit;            // 0 and 1 for solid lines
  float nx, ny;
  std::vector<float> offsets;  // compared as a set
};
// dx and dy are the repeat vector. The items must stand in the same order as in the table.
struct Family {
  float dx, dy;
  std::vector<Item> items;
};
// The length counts the words of the whole record: 4 without a name, 6 when an eight-character
// name fills two more words.
struct Param {
  int32_t tag, second, length;
  float value;
  const char* name;  // nullptr for tags 128 and 130
};
// Parameters and families are both listed in table order, and either list may be empty, as for
// pattern 0.
struct Pattern {
  int32_t number;
  std::vector<Param> params;
  std::vector<Family> families;
};

// A solid line has no dash data of its own, so phase 0 and unit 1 are what hatch_line must report
// for it.
Item solid(float nx, float ny, std::vector<float> o) {
  return Item{1, {}, 0.0f, 1.0f, nx, ny, std::move(o)};
}
// Dashes are whole numbers to be scaled by the unit: {3, 5} with 0.03 gives 0.09 and 0.15, a
// period of 0.24, of which a phase of 0.12 is half.
Item dashed(std::vector<int32_t> d, float phase, float unit, float nx, float ny,
            std::vector<float> o) {
  return Item{2, std::move(d), phase, unit, nx, ny, std::move(o)};
}
const Param kAngle{128, 0, 4, 45.0f, nullptr};

// In pattern 5 the two dashed items have phases 0.5 and -0.5. They differ by 1, half of the period
// 2, so the upright strokes alternate from row to row.
std::vector<Pattern> patterns() {
  // These are sqrt(3) / 2, 1 / sqrt(3) and half of the latter. p has one digit less and is a
  // different float from -s, so the two can't be exchanged under exact comparison.
  const float s = 0.8660254f, hu = 0.5773503f, hp = 0.2886751f, p = -0.866025f;
  return {
      {0, {}, {}},
      {1, {kAngle}, {{0, 0.125f, {solid(0, 1, {0})}}}},
      {2,
       {kAngle, {130, 0, 4, 1.0f, nullptr}},
       {{0, 0.125f, {solid(0, 1, {0})}}, {-0.125f, 0, {solid(-1, 0, {0})}}}},
      {3, {kAngle}, {{0, 0.1875f, {solid(0, 1, {0, 0.0625f})}}}},
      {4,
       {kAngle},
       {{0,
         0.25f,
         {dashed({3, 5}, 0, 0.03f, 0, 1, {0}), dashed({3, 5}, 0.12f, 0.03f, 0, 1, {0.125f})}}}},
      {5,
       {{131, 1, 6, 8.0f, "width"}, {132, 1, 6, 8.0f / 3.0f, "height"} /* the float of 8/3 */},
       {{0, 1, {solid(0, 1, {0})}},
        {1, 0, {dashed({1, 1}, 0.5f, 1, -1, 0, {0}), dashed({1, 1}, -0.5f, 1, -1, 0, {0.5f})}}}},
      {6,
       {kAngle},
       {{0,
         0.6f,
         {dashed({1, 1}, 0, 0.3f, 0, 1, {-0.0375f, 0.0375f, -0.1125f, 0.1125f}),
          dashed({1, 1}, 0.3f, 0.3f, 0, 1, {0.1875f, 0.2625f, 0.3375f, 0.4125f})}},
        {0.6f,
         0,
         {dashed({1, 1}, 0.3f, 0.3f, -1, 0, {-0.0375f, 0.0375f, -0.1125f, 0.1125f}),
          dashed({1, 1}, 0, 0.3f, -1, 0, {0.1875f, 0.2625f, 0.3375f, 0.4125f})}}}},
      {7,
       {{131, 1, 6, 12.0f, "diameter"}},
       {{0, 1, {dashed({2, 1}, -hp, hu, 0, 1, {0}), dashed({2, 1}, hu, hu, 0, 1, {0.5f})}},
        {s, 0.5f, {dashed({2, 1}, hp, hu, s, 0.5f, {0}), dashed({2, 1}, -hu, hu, s, 0.5f, {0.5f})}},
        {-s,
         0.5f,
         {dashed({2, 1}, hp, hu, -s, 0.5f, {0}), dashed({2, 1}, -hu, hu, -s, 0.5f, {0.5f})}}}},
      {8,
       {{131, 1, 6, 8.0f, "length"}},
       {{0,
         2,
         {dashed({1, 3}, 2.25f, 0.5f, 0, 1, {0}), dashed({1, 3}, 1.75f, 0.5f, 0, 1, {0.5f}),
          dashed({1, 3}, 1.25f, 0.5f, 0, 1, {1}), dashed({1, 3}, 0.75f, 0.5f, 0, 1, {1.5f})}},
        {2,
         0,
         {dashed({1, 3}, 1.25f, 0.5f, -1, 0, {0}), dashed({1, 3}, 0.75f, 0.5f, -1, 0, {-0.5f}),
          dashed({1, 3}, 0.25f, 0.5f, -1, 0, {-1}),
          dashed({1, 3}, -0.25f, 0.5f, -1, 0, {-1.5f})}}}},
      {9, {kAngle}, {{0, 0.22f, {solid(0, 1, {0}), dashed({3, 5}, 0, 0.03f, 0, 1, {0.11f})}}}},
      {10, {kAngle}, {{0, 0.35f, {solid(0, 1, {0, 0.05f, 0.1f, 0.15f})}}}},
      {11,
       {kAngle},
       {{0, 0.1375f, {solid(0, 1, {0})}},
        {0.275f,
         0,
         {dashed({1, 1}, 0, 0.1375f, 1, 0, {0}),
          dashed({1, 1}, 0.1375f, 0.1375f, 1, 0, {0.1375f})}}}},
      {12, {kAngle}, {{0, 0.3f, {solid(0, 1, {0, 0.05f, 0.1f})}}}},
      {13,
       {kAngle},
       {{0, 0.3f, {solid(0, 1, {0, 0.1f}), dashed({3, 5}, 0, 0.03f, 0, 1, {0.05f})}}}},
      {14,
       {},
       {{0, 0.03f, {solid(0, 1, {0})}},
        {0.15f, 0, {solid(p, 0.5f, {0})}},
        {0.3f, 0, {solid(p, 0.5f, {0.03f})}}}},
      {15, {{131, 1, 6, 12.0f, "width"}}, {{0, 1, {solid(0, 1, {0})}}}},
      {16,
       {{131, 1, 6, 6.0f, "width"}, {132, 1, 6, 6.0f, "height"}},
       {{0, 1, {solid(0, 1, {0})}}, {-1, 0, {solid(-1, 0, {0})}}}},
  };
}

float flt(int32_t at) {
  return word_toflt(hatchtab.w[at]);
}

// Copies the bytes of two consecutive words in memory order. The name has no terminator, hence the
// explicit length.
std::string name8(int32_t at) {
  char c[8];
  std::memcpy(c, &hatchtab.w[at], 4);
  std::memcpy(c + 4, &hatchtab.w[at + 1], 4);
  return std::string(c, 8);
}

// Fills a name with blanks to the eight characters stored in the table: "width" gets three,
// "diameter" none. A longer name would be cut.
std::string padded(const char* s) {
  std::string r(s);
  r.resize(8, ' ');
  return r;
}

TEST(HatchValues, EveryPatternMatchesItsTableValueByValue) {
  // Has to come before hatch_find and the direct reads of hatchtab.
  bd_hatchtab();
  for (const Pattern& pat : patterns()) {
    SCOPED_TRACE(pat.number);
    const int32_t e = hatch_find(pat.number);
    // Stops here if the pattern is not found, since a negative index would be used for the reads
    // below.
    ASSERT_GE(e, 0);
    // The second word of the head is the length of the whole entry, so end is one past its last
    // word.
    const int32_t end = e + hatchtab.w[e + 1];
    // Parameter records, in order, right after the head.
    int32_t r = e + 8;
    for (const Param& prm : pat.params) {
      ASSERT_LT(r, end);
      EXPECT_EQ(hatchtab.w[r], prm.tag);
      EXPECT_EQ(hatchtab.w[r + 1], prm.second);
      EXPECT_EQ(hatchtab.w[r + 2], prm.length);
      EXPECT_EQ(flt(r + 3), prm.value);
      if (prm.name != nullptr) {
        EXPECT_EQ(name8(r + 4), padded(prm.name));
      }
      // Advances by the length in the table, not the expected one. After the last record r must
      // stand on the first family, so a surplus record is noticed too.
      r += hatchtab.w[r + 2];
    }
    // Then only line families, up to the end of the entry.
    EXPECT_EQ(hatch_firstfamily(e), pat.families.empty() ? -1 : r);
    std::size_t fi = 0;
    for (int32_t f = hatch_firstfamily(e); f >= 0; f = hatch_nextfamily(e, f), ++fi) {
      // Guards the index into the expected list when the table holds more families; the check
      // after the loop catches too few.
      ASSERT_LT(fi, pat.families.size());
      const Family& fam = pat.families[fi];
      SCOPED_TRACE(fi);
      EXPECT_EQ(hatchtab.w[f], 254);
      EXPECT_EQ(hatchtab.w[f + 1], 0);
      EXPECT_EQ(flt(f + 3), fam.dx);
      EXPECT_EQ(flt(f + 4), fam.dy);
      std::size_t ii = 0;
      // Starting from 0 gives the first item of the family, and a negative result ends the walk.
      for (int32_t it = hatch_nextitem(f, 0); it >= 0; it = hatch_nextitem(f, it), ++ii) {
        ASSERT_LT(ii, fam.items.size());
        const Item& want = fam.items[ii];
        SCOPED_TRACE(ii);
        // Kind in the upper half, length in words in the lower. Going through an unsigned type
        // keeps the shift from bringing in sign bits.
        const uint32_t head = static_cast<uint32_t>(hatchtab.w[it]);
        const int32_t m = static_cast<int32_t>(want.dashes.size());
        const int32_t n = static_cast<int32_t>(want.offsets.size());
        // Each offset takes three words and dashes are packed two to a word. A dashed item with
        // {3, 5} and one offset has 7 + 1 + 3 = 11 words, a solid one with one offset has 6.
        const int32_t len = want.kind == 1 ? 3 + 3 * n : 7 + (m + 1) / 2 + 3 * n;
        EXPECT_EQ(static_cast<int32_t>(head >> 16), want.kind);
        EXPECT_EQ(static_cast<int32_t>(head & 0xFFFFu), len);
        if (want.kind == 2) {
          EXPECT_EQ(hatchtab.w[it + 1], 0);
          EXPECT_EQ(hatchtab.w[it + 2], m);
          for (int32_t d = 0; d < m; ++d) {
            // Even dashes sit in the lower half and odd ones in the upper, so {3, 5} is stored as
            // 0x00050003.
            const uint32_t pw = static_cast<uint32_t>(hatchtab.w[it + 3 + d / 2]);
            EXPECT_EQ(static_cast<int32_t>(d % 2 == 0 ? pw & 0xFFFFu : pw >> 16), want.dashes[d]);
          }
        }
        ASSERT_EQ(hatch_linecount(it), n);
        std::vector<float> got;
        for (int32_t k = 0; k < n; ++k) {
          HATCH_LINE l{};
          ASSERT_TRUE(hatch_line(it, k, l));
          EXPECT_EQ(l.phase, want.phase);
          EXPECT_EQ(l.unit, want.unit);
          EXPECT_EQ(l.nx, want.nx);
          EXPECT_EQ(l.ny, want.ny);
          // Every line of these patterns reaches from -1e10 to 1e10, so no item has a bounded
          // extent.
          EXPECT_EQ(l.start, -1e10f);
          EXPECT_EQ(l.end, 1e10f);
          got.push_back(l.offset);
        }
        // Sorting both lists makes the order of the offsets irrelevant, but a repeated or missing
        // offset still fails.
        std::vector<float> expect = want.offsets;
        std::sort(got.begin(), got.end());
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(got, expect);
      }
      EXPECT_EQ(ii, fam.items.size());
    }
    EXPECT_EQ(fi, pat.families.size());
  }
}

}  // namespace
