// Element weights and the model size accounting.
#include <limits>

#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class Size : public ElStore {};

int32_t weigh(int32_t t, int32_t s, int32_t n, int32_t font = 0, int32_t width = 0,
              int32_t colour = 0, const double* v = nullptr) {
  int32_t info[15] = {t, s, 0, font, width, colour};
  int32_t w = -1;
  el_weight(info, v, n, w);
  return w;
}

TEST_F(Size, WeightTable) {
  struct Case {
    int32_t t, s, n, dbl, want;
  } cases[] = {
      {1, 0, 0, 0, 3},      {1, 5, 0, 1, 9},     {2, 0, 4, 0, 6},      {2, 0, 4, 1, 13},
      {2, 8, 0, 0, 5},      {2, 1, 0, 0, 0},     {3, 0, 4, 0, 6},      {3, 2, 0, 0, 4},
      {12, 1, 0, 0, 10},    {12, 3, 5, 0, 8},    {12, 3, 5, 1, 16},    {12, 4, 5, 0, 10},
      {21, 0, 5, 0, 7},     {21, 0, 5, 1, 11},   {21, 3, 9, 0, 24},    {21, 3, 1, 0, 0},
      {21, 3, 2, 0, 0},     {1002, 1, 4, 0, 9},  {1002, 2, 4, 0, 0},   {1002, 2, 12, 0, 3},
      {1002, 7, 4, 0, 5},   {2000, 0, 0, 0, 13}, {2001, 3, 0, 1, 14},  {2002, 20, 0, 1, 23},
      {2002, 2, 0, 0, 0},   {2003, 0, 0, 0, 0},  {2004, 0, 3, 0, 5},   {2010, 0, 3, 0, 7},
      {3006, 1, 0, 0, 36},  {3008, 0, 2, 0, 3},  {3009, 0, 25, 0, 20}, {3009, 0, 25, 1, 41},
      {3009, 4, 7, 0, 7},   {3015, 13, 0, 0, 0}, {3015, 13, 2, 0, 9},  {3015, 1, 2, 0, 16},
      {3016, 9, 2, 0, 10},  {3016, 1, 2, 0, 9},  {3016, 12, 2, 0, 12}, {3018, 4, 0, 0, 7},
      {3018, 9, 0, 0, 0},   {3021, 8, 2, 0, 9},  {3021, 9, 2, 0, 10},  {3021, 1, 2, 0, 16},
      {3022, 12, 3, 0, 12}, {3022, 1, 3, 0, 16}, {3700, 0, 0, 0, 2},   {9999, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    mf_ca.w[MF_CA_DBLWT] = c.dbl;
    EXPECT_EQ(weigh(c.t, c.s, c.n), c.want) << c.t << "/" << c.s << " n " << c.n << " D " << c.dbl;
  }
}

TEST_F(Size, AttributeWeights) {
  EXPECT_EQ(weigh(3, 0, 4, 0, 0, 5), 8);
  int32_t* rec = md_recptr(h);
  EXPECT_EQ(rec[33] & 255, 0);
  EXPECT_EQ(weigh(3, 0, 4, 25, 0, 0), 8);
  EXPECT_EQ(rec[33] & 255, 1);
  EXPECT_EQ(weigh(3, 0, 4, 3, 0, 0), 6);
  EXPECT_EQ(weigh(3, 0, 4, 0, 2, 0), 8);
  EXPECT_EQ(weigh(2001, 0, 0, 0, 2, 0), 7);   // no width weight for 2001 and 2002
  EXPECT_EQ(weigh(2, 1, 0, 0, 0, 5), 0);      // an unlisted sub-type gets no attribute weight
  EXPECT_EQ(weigh(3006, 0, 0, 0, 0, 5), 28);  // types from 3006 on have none either
}

TEST_F(Size, TheSecondCountSteersType3012) {
  // (n + 1) / 2 + 3 = 5 for n = 4; the first adds 4, the third 1, the others nothing.
  EXPECT_EQ(weigh(3012, 0, 4), 9);
  EXPECT_EQ(weigh(3012, 0, 4), 5);
  EXPECT_EQ(weigh(3012, 0, 4), 6);
  EXPECT_EQ(weigh(3012, 0, 4), 5);
  EXPECT_EQ(md_recptr(h)[32], 4);
}

TEST_F(Size, ConicWeight) {
  double v[26] = {};
  // k = (26 - 6) / 10 = 2 rounds, reading values 9-11 and 19-21 (1-based).
  v[8] = v[10] = v[18] = v[20] = 1.0;  // b = 0: u = 0.5, m = 0
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (10 + 10) + 10);
  v[8] = 4.0;
  v[9] = 1.0;  // t = 4.5, u = 4.5 / 6.5, m = trunc(40 * 0.1923) = 7
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (17 + 10) + 10);
  v[8] = -1.0;
  v[9] = 0.0;  // the square root of a negative product: the round adds its base weight only
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (10 + 10) + 10);
  // A zero denominator: 0 / 0 (a = b = c = 0), and -2 / 0 (a = c = -2, b = 0, so
  // sqrt(a c) + t = 2 - 2): no finite u, the round adds its base weight only.
  v[8] = v[9] = v[10] = 0.0;
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (10 + 10) + 10);
  v[8] = v[10] = -2.0;
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (10 + 10) + 10);
  v[8] = v[10] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(weigh(12, 4, 26, 0, 0, 0, v), 5 * (10 + 10) + 10);
}

TEST_F(Size, LimitRefusesAndWritesNothing) {
  int32_t info[15] = {12, 1};  // weight 10
  int32_t st = 0;
  md_setsize(h, 31990);
  md_addsize(info, 0, nullptr, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(md_getsize(h), 31990);
  int32_t i9[15] = {1002, 0, 0, 0, 0, 0};  // n + 1 = 9 for n = 8
  md_addsize(i9, 8, nullptr, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getsize(h), 31999);
  // The change-suppress counter and system models are exempt; model 217 is not.
  ++md_ctl.suppress;
  md_addsize(info, 0, nullptr, st);
  --md_ctl.suppress;
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getsize(h), 31999);
  for (int32_t slot : {200, 217}) {
    tm_newmodel(slot);
    md_select(slot);
    md_setsize(slot, 31995);
    md_addsize(info, 0, nullptr, st);
    EXPECT_EQ(st, slot == 217 ? -3 : 0) << slot;
  }
  md_select(h);
  // An element's own weight, and its subtraction.
  md_setsize(h, 100);
  ELEM_REF l = line();
  md_addelsize(l, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_getsize(h), 106);
  md_subsize(l, st);
  EXPECT_EQ(md_getsize(h), 100);
  md_sizereset(h);
  EXPECT_EQ(md_getsize(h), 0);
  md_setsize(h, 31999);
  md_addelsize(l, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(md_getsize(h), 31999);
}

}  // namespace
