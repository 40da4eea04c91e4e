// The rows of the weight table not covered by the size-accounting table test, with the
// double-weight word and the format version that steer them.
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class WeightRows : public ElStore {};

// The weight starts at -1, a value no row expects, so a call that leaves it unset fails the
// comparison. Type and sub-type are the first two header words, the rest are zero, and no value
// array is passed.
int32_t weigh(int32_t t, int32_t s, int32_t n) {
  int32_t info[15] = {t, s, 0, 0, 0, 0};
  int32_t w = -1;
  el_weight(info, nullptr, n, w);
  return w;
}

TEST_F(WeightRows, EveryRowByTypeSubTypeDoubleWeightAndVersion) {
  // dbl and ver are the two global words set before weighing, n is the count passed in and want
  // the expected weight. Double weight is not a plain factor of two: 2005 goes from 7 to 14, but
  // 12/2 from 7 to 15. A row may also turn on the version alone, as 3016/10 does with 9 at 2000
  // and 10 at 2100.
  struct Case {
    int32_t t, s, n, dbl, ver, want;
  } cases[] = {
      // type 1
      {1, 1, 0, 0, 2100, 3},
      {1, 0, 0, 1, 2100, 7},
      {1, 5, 0, 0, 2100, 4},
      {1, 2, 0, 0, 2100, 0},
      // types 2 and 3
      {2, 13, 0, 0, 2100, 6},
      {2, 14, 0, 1, 2100, 6},
      {2, 8, 0, 1, 2100, 5},
      {3, 0, 0, 1, 2100, 13},
      {3, 2, 0, 1, 2100, 4},
      {3, 1, 0, 0, 2100, 0},
      // conics
      {12, 1, 0, 1, 2100, 21},
      {12, 2, 0, 0, 2100, 7},
      {12, 2, 0, 1, 2100, 15},
      {12, 4, 10, 1, 2100, 21},
      {12, 5, 0, 0, 2100, 0},
      // type 21
      {21, 1, 0, 1, 2100, 5},
      {21, 2, 0, 0, 2100, 10},
      {21, 3, 5, 0, 2100, 8},
      {21, 4, 0, 0, 2100, 0},
      // texts
      {1002, 1, 0, 0, 2100, 5},
      {1002, 0, 3, 0, 2100, 4},
      {1002, 2, 9, 0, 2100, 0},
      // symbols and designations
      {2000, 0, 0, 1, 2100, 13},
      {2001, 0, 0, 0, 2100, 7},
      {2005, 9, 0, 0, 2100, 7},
      {2005, 9, 0, 1, 2100, 14},
      {2002, 0, 0, 0, 2100, 8},
      {2002, 1, 0, 1, 2100, 8},
      {2002, 3, 0, 0, 2100, 5},
      {2002, 4, 0, 0, 2100, 6},
      {2002, 20, 0, 0, 2100, 16},
      {2004, 0, 3, 1, 2100, 10},
      {2010, 0, 0, 0, 2100, 4},
      {2011, 0, 6, 0, 2100, 6},
      // records from 3006 on
      {3006, 0, 0, 0, 2100, 28},
      {3006, 2, 0, 0, 2100, 0},
      {3008, 1, 0, 0, 2100, 1},
      {3009, 0, 9, 0, 2100, 10},
      {3009, 0, 10, 0, 2100, 15},
      {3009, 1, 0, 0, 2100, 0},
      {3014, 1, 0, 0, 2100, 5},
      {3014, 0, 0, 0, 2100, 0},
      {3020, 12, 5, 0, 2100, 12},
      {3020, 13, 3, 0, 2100, 16},
      {3020, 2, 3, 0, 2100, 23},
      {3016, 9, 2, 0, 2000, 9},
      {3016, 10, 2, 0, 2100, 10},
      {3016, 10, 2, 0, 2000, 9},
      {3018, 1, 0, 0, 2100, 7},
      {3018, 2, 0, 0, 2100, 4},
      {3018, 3, 0, 0, 2100, 6},
      {3018, 4, 0, 0, 2000, 5},
      {3018, 5, 0, 0, 2100, 8},
      {3021, 12, 0, 0, 2100, 12},
      {3021, 13, 3, 0, 2100, 16},
      {3021, 10, 3, 0, 2100, 17},
      {3021, 11, 3, 0, 2100, 16},
      {3021, 0, 3, 0, 2100, 23},
      // type 3022 through el_weightsub mode 1: by sub-type below version 2100
      {3022, 1, 3, 0, 2000, 9},
      {3022, 6, 3, 0, 2000, 9},
      {3022, 7, 3, 0, 2000, 7},
      {3022, 8, 3, 0, 2000, 11},
      {3022, 11, 3, 0, 2000, 11},
      {3022, 9, 3, 0, 2000, 6},
      {3022, 10, 3, 0, 2000, 6},
      {3022, 12, 3, 0, 2000, 12},
      {3022, 13, 3, 0, 2000, 0},
      {3700, 0, 0, 1, 2100, 2},
      {3701, 0, 0, 0, 2100, 0},
  };
  for (const Case& c : cases) {
    // Both words are global and are written for every row, so no row depends on the one before it.
    mf_ca.w[MF_CA_DBLWT] = c.dbl;
    mf_ca.w[MF_CA_VERSION] = c.ver;
    EXPECT_EQ(weigh(c.t, c.s, c.n), c.want)
        << c.t << "/" << c.s << " n " << c.n << " D " << c.dbl << " version " << c.ver;
  }
}

TEST_F(WeightRows, WeightSubByModeAndVersion) {
  int32_t info[15] = {3022, 1, 0, 0, 0, 0};
  int32_t w = -1;
  mf_ca.w[MF_CA_VERSION] = 2100;
  // For sub-type 1 and n 3 the formula gives 7 * 3 - 5 = 16.
  el_weightsub(1, info, nullptr, 3, w);
  EXPECT_EQ(w, 16);  // 7n - 5
  // Mode 0 gives 9 even at version 2100, the same weight the table above expects for this sub-type
  // at version 2000.
  el_weightsub(0, info, nullptr, 3, w);
  EXPECT_EQ(w, 9);  // mode other than 1: by sub-type
  // Sub-type 12 keeps its weight of 12 in mode 1 at version 2100, where the formula would give 16.
  info[1] = 12;
  el_weightsub(1, info, nullptr, 3, w);
  EXPECT_EQ(w, 12);
}

TEST_F(WeightRows, Type3701RaisesTheCountedFlag) {
  // Weighing type 3701 has a side effect on the model record: the low byte of word 33 goes from 0
  // to 1 although the weight is 0. The check beforehand ensures that the flag was not already
  // raised.
  int32_t* rec = md_recptr(h);
  ASSERT_EQ(rec[33] & 255, 0);
  EXPECT_EQ(weigh(3701, 0, 0), 0);
  EXPECT_EQ(rec[33] & 255, 1);
}

}  // namespace
