/*
 * Checks the small spline helpers on records built in memory, without a model. Relative comparison
 * is tried on plain numbers, while knot mapping and header reading work on one cubic curve made by
 * the real store. Both are called on a bare record with a start word and on a whole holder, and
 * damaged or out-of-range input must change nothing or give zeros.
 */
#include "curves/splutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/words.h"
#include "curves/splrec.h"
#include "splrec_support.h"

namespace {

using Words = std::vector<int32_t>;

TEST(SplUtil, RelativeEquality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    int32_t eq;
  };
  // The tolerance scales with the values: 1e-10 beside 1 is equal and 1e-8 is not. Nothing
  // absolute is added, so 0 and 1e-20 differ.
  const Case cases[] = {{1.0, 1.0, 1},        {1.0, 1.0 + 1e-10, 1},
                        {1.0, 1.0 + 1e-8, 0}, {0.0, 1e-20, 0},
                        {0.0, 0.0, 1},        {-1.0, -1.0 - 1e-10, 1},
                        {1.0, -1.0, 0},       {1e300, 1e300 * (1 + 1e-12), 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(spl_releq(c.a, c.b), c.eq) << c.a << " " << c.b;
    EXPECT_EQ(spl_relne(c.a, c.b), 1 - c.eq) << c.a << " " << c.b;
  }
  // A NaN is unequal to everything, itself included, so the two functions stay exact opposites
  // here too.
  EXPECT_EQ(spl_relne(nan, 1.0), 1);
  EXPECT_EQ(spl_relne(1.0, nan), 1);
  EXPECT_EQ(spl_relne(nan, nan), 1);
  EXPECT_EQ(spl_releq(nan, 1.0), 0);
}

// The record's knot values as stored.
std::vector<double> knots_of(const Words& hold) {
  const int32_t* rec = hold.data() + SH_REC;
  const int32_t* h = rec + rec[SR_OHDR];
  // The order shares its word with the kind in the upper half, so this sum is the knot count only
  // for kind 0, which cubic() uses.
  const int32_t count = h[CH_N] + h[CH_ORDER];
  std::vector<double> out;
  for (int32_t q = 0; q < count; ++q) out.push_back(word_getdbl(rec + rec[SR_OKNOT] + 2 * q));
  return out;
}

// Order 4 with five points in three dimensions gives nine knots and a record of 76 words.
Words cubic() {
  return inline_curve(4, 0, 3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
                      {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 0, 0, 4, 1, 1});
}

TEST(SplUtil, KnotMapOnRecordAndHolder) {
  Words hold = cubic();
  const std::vector<double> before = knots_of(hold);
  // Identity map and empty runs leave the words as they are.
  const Words keep = hold;
  spl_knotmaprec(hold.data() + SH_REC, 0, 0, 9, 1.0, 0.0);
  spl_knotmaprec(hold.data() + SH_REC, 0, 2, 0, 5.0, 5.0);
  spl_knotmapent(hold.data(), 99, 2, -3, 5.0, 5.0);
  EXPECT_EQ(hold, keep);

  // The record form with a start k inside a larger array.
  Words shifted(5, 0);
  shifted.insert(shifted.end(), hold.begin() + SH_REC, hold.end());
  spl_knotmaprec(shifted.data(), 5, 4, 3, 2.0, 1.0);
  for (int32_t q = 0; q < 9; ++q) {
    // Knots count from 0, so start 4 and count 3 change knots 4 to 6: 1, 2, 2 become 3, 5, 5.
    const double want = q >= 4 && q < 7 ? before[q] * 2 + 1 : before[q];
    EXPECT_EQ(word_getdbl(shifted.data() + 5 + shifted[5 + SR_OKNOT] + 2 * q), want) << q;
  }

  // The holder form changes the knots of the record stored inside the holder.
  spl_knotmapent(hold.data(), 0, 0, 9, -1.0, 2.0);
  std::vector<double> after = knots_of(hold);
  // The negative scale leaves the knots descending from 2 to 0; the map does not sort them again.
  for (int32_t q = 0; q < 9; ++q) EXPECT_EQ(after[q], 2.0 - before[q]) << q;
  // A run that leaves the record is refused whole.
  const Words now = hold;
  spl_knotmapent(hold.data(), 0, 0, 100000, 3.0, 0.0);
  spl_knotmapent(hold.data(), 0, -100000, 2, 3.0, 0.0);
  EXPECT_EQ(hold, now);
}

TEST(SplUtil, HeaderWords) {
  Words hold = cubic();
  const int32_t* rec = hold.data() + SH_REC;
  const int32_t* h = rec + rec[SR_OHDR];
  int32_t w[5] = {-1, -1, -1, -1, -1};
  const int32_t got = spl_hdrwords(rec, 0, w[0], w[1], w[2], w[3], w[4]);
  // The header starts at record word 14, so the outputs are words 16 to 20. The last one, also
  // returned, is already the first word of the knot block.
  for (int q = 0; q < 5; ++q) EXPECT_EQ(w[q], h[2 + q]) << q;
  EXPECT_EQ(got, h[6]);
  EXPECT_EQ(w[1], 5);  // the control-point count

  int32_t e[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(spl_hdrwordsent(hold.data(), 0, e[0], e[1], e[2], e[3], e[4]), h[6]);
  for (int q = 0; q < 5; ++q) EXPECT_EQ(e[q], w[q]) << q;

  // Damaged header offsets, lengths and starts give zeros.
  struct Damage {
    int32_t word, value;
  };
  const Damage damages[] = {
      {SR_OHDR, -20}, {SR_OHDR, 1 << 30}, {SR_ALLOC, 3}, {SR_ALLOC, -1}, {SR_ALLOC, 1 << 30}};
  for (const Damage& d : damages) {
    Words bad = hold;
    bad[int32_t{SH_REC} + d.word] = d.value;
    if (d.word == SR_OHDR) bad[int32_t{SH_REC} + d.word] = d.value;
    int32_t z[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(spl_hdrwordsent(bad.data(), 0, z[0], z[1], z[2], z[3], z[4]), 0);
    for (int q = 0; q < 5; ++q) EXPECT_EQ(z[q], 0) << d.word << " " << d.value;
    if (d.value >= 0 && d.value < (1 << 20) && d.word == SR_OHDR) {
      EXPECT_EQ(spl_hdrwords(bad.data() + SH_REC, 0, z[0], z[1], z[2], z[3], z[4]), 0);
    }
  }
  // The header offset pointing at the last words of the record.
  Words edge = hold;
  // The header now starts at word 70 of 76, so the last word wanted would be word 76, one past the
  // end. Everything must then read as zero.
  edge[int32_t{SH_REC} + SR_OHDR] = edge[int32_t{SH_REC} + SR_ALLOC] - 6;
  int32_t z[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(spl_hdrwords(edge.data() + SH_REC, 0, z[0], z[1], z[2], z[3], z[4]), 0);
  EXPECT_EQ(z[4], 0);
  int32_t z2[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(spl_hdrwordsent(hold.data(), -1, z2[0], z2[1], z2[2], z2[3], z2[4]), 0);
  EXPECT_EQ(z2[0], 0);
  // An inline area too small for the record it claims.
  Words small = hold;
  // The words are all still there; only the stated room is too small, so the zeros must come from
  // comparing it with the record's length.
  small[SH_ROOM] = 4;
  EXPECT_EQ(spl_hdrwordsent(small.data(), 0, z2[0], z2[1], z2[2], z2[3], z2[4]), 0);
}

}  // namespace
