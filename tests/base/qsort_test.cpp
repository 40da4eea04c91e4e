#include "base/qsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/arena.h"

namespace {

// Records of 32 bytes: int at 1, float at 5, text of 6 at 9, double at 17, filler.
struct Rec {
  unsigned char b[32];
};
int32_t get_i(const Rec& r) {
  int32_t v;
  std::memcpy(&v, r.b, 4);
  return v;
}
float get_f(const Rec& r) {
  float v;
  std::memcpy(&v, r.b + 4, 4);
  return v;
}
double get_d(const Rec& r) {
  double v;
  std::memcpy(&v, r.b + 16, 8);
  return v;
}

// Reference orders, written independently: NaN above every number and equal to NaN.
template <typename T>
int ref_cmp_real(T a, T b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) - std::isnan(b);
  return (a > b) - (a < b);
}
int ref_cmp_text(const Rec& a, const Rec& b) {
  char x[7] = {}, y[7] = {};
  std::memcpy(x, a.b + 8, 6);
  std::memcpy(y, b.b + 8, 6);
  const int r = std::strcmp(x, y);  // the C locale collates by byte
  return (r > 0) - (r < 0);
}

class QsortTest : public ::testing::Test {
 protected:
  void SetUp() override { arena_reset_for_tests(); }
  std::mt19937 rng{1234};

  Rec random_rec(int spread) {
    Rec r{};
    for (auto& c : r.b) c = static_cast<unsigned char>(rng());
    const int32_t i = static_cast<int32_t>(rng() % spread) - spread / 2;
    std::memcpy(r.b, &i, 4);
    float f = static_cast<float>(rng() % spread) / 2.0f;
    if (rng() % 10 == 0) f = NAN;
    std::memcpy(r.b + 4, &f, 4);
    for (int k = 0; k < 6; ++k) r.b[8 + k] = static_cast<unsigned char>('a' + rng() % 3);
    if (rng() % 4 == 0)
      r.b[8 + rng() % 6] = 0;  // a NUL cuts the text; the bytes after it do not count
    double d = static_cast<double>(rng() % spread) - 1.5;
    if (rng() % 10 == 0) d = -NAN;
    std::memcpy(r.b + 16, &d, 8);
    return r;
  }
};

TEST_F(QsortTest, ComparatorsOrderNanAboveNumbers) {
  const float fn = NAN;
  EXPECT_EQ(ut_cmpflt(fn, 1.0f), 1);
  EXPECT_EQ(ut_cmpflt(1.0f, fn), -1);
  EXPECT_EQ(ut_cmpflt(fn, fn), 0);
  EXPECT_EQ(ut_cmpflt(INFINITY, fn), -1);
  EXPECT_EQ(ut_cmpflt(-0.0f, 0.0f), 0);
  const double dn = NAN;
  EXPECT_EQ(ut_cmpdbl(dn, -1e300), 1);
  EXPECT_EQ(ut_cmpdbl(-1e300, dn), -1);
  EXPECT_EQ(ut_cmpdbl(dn, -dn), 0);
  EXPECT_EQ(ut_cmpdbl(1.0, 2.0), -1);
  EXPECT_EQ(ut_cmpint(INT32_MIN, INT32_MAX), -1);
  EXPECT_EQ(ut_cmpint(5, 5), 0);
  EXPECT_EQ(ut_cmpstr("ab\0xy", "ab\0zz", 5), 0);
  EXPECT_EQ(ut_cmpstr("abc", "abd", 3), -1);
  EXPECT_EQ(ut_cmpstr("abd", "abc", 2), 0);
}

TEST_F(QsortTest, OneIntegerKeyDescending) {
  struct R8 {
    int32_t key, tag;
  };
  std::vector<R8> v = {{3, 0}, {-1, 1}, {7, 2}, {0, 3}, {7, 4}};
  const int32_t keys[4] = {1, 4, 1, -1};
  ut_qsort(keys, 1, v.data(), 8, static_cast<int32_t>(v.size()));
  const int32_t want[] = {7, 7, 3, 0, -1};
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].key, want[i]);
}

TEST_F(QsortTest, RealThenTextKey) {
  // A descending real at position 5 and an ascending text of 6 bytes at position 9;
  // the direction word given as its low byte 255.
  std::vector<Rec> v;
  const float reals[] = {1.5f, 2.5f, 1.5f, NAN, 2.5f};
  const char* texts[] = {"zeta  ", "alpha ", "beta  ", "gamma ", "aaa   "};
  for (int i = 0; i < 5; ++i) {
    Rec r{};
    std::memcpy(r.b + 4, &reals[i], 4);
    std::memcpy(r.b + 8, texts[i], 6);
    v.push_back(r);
  }
  const int32_t keys[8] = {5, 4, 0, 255, 9, 6, 2, 1};
  ut_qsort(keys, 2, v.data(), 32, 5);
  const char* want[] = {"gamma ", "aaa   ", "alpha ", "beta  ", "zeta  "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(v[i].b + 8, want[i], 6), 0) << i;
}

// The sort against std::stable_sort with an equivalent comparison, NaN keys included.
TEST_F(QsortTest, MatchesStableSortOnRandomRecords) {
  const int32_t keys[16] = {5, 4, 0, 1, 9, 6, 2, -1, 1, 4, 1, 1, 17, 8, 3, -1};
  for (int round = 0; round < 20; ++round) {
    const int n = 1 + static_cast<int>(rng() % 600);
    const int spread = 2 + static_cast<int>(rng() % 20);
    std::vector<Rec> v;
    for (int i = 0; i < n; ++i) v.push_back(random_rec(spread));
    for (int32_t nk = 1; nk <= 4; ++nk) {
      std::vector<Rec> got = v;
      ut_qsort(keys, nk, got.data(), 32, n);
      std::vector<Rec> w = v;
      auto less_nk = [&](const Rec& a, const Rec& b) {
        int r = ref_cmp_real(get_f(a), get_f(b));
        if (r == 0 && nk > 1) r = -ref_cmp_text(a, b);
        if (r == 0 && nk > 2) r = (get_i(a) > get_i(b)) - (get_i(a) < get_i(b));
        if (r == 0 && nk > 3) r = -ref_cmp_real(get_d(a), get_d(b));
        return r < 0;
      };
      std::stable_sort(w.begin(), w.end(), less_nk);
      for (int i = 0; i < n; ++i) {
        // Same keys at every place: neither is before the other.
        ASSERT_FALSE(less_nk(got[i], w[i]) || less_nk(w[i], got[i]))
            << "keys " << nk << " at " << i;
      }
      // Nothing lost or duplicated.
      auto bytes_less = [](const Rec& a, const Rec& b) { return std::memcmp(a.b, b.b, 32) < 0; };
      std::vector<Rec> s1 = got, s2 = v;
      std::sort(s1.begin(), s1.end(), bytes_less);
      std::sort(s2.begin(), s2.end(), bytes_less);
      for (int i = 0; i < n; ++i) ASSERT_EQ(std::memcmp(s1[i].b, s2[i].b, 32), 0);
    }
  }
}

// A key of a type outside 0-3 compares equal, so the next key decides; a direction
// other than -1 (here 1, 0 and -2) is ascending.
TEST_F(QsortTest, UnknownTypeIsEqualAndOnlyMinusOneDescends) {
  for (int32_t dir : {1, 0, -2, 254}) {
    std::vector<int32_t> v = {3, -1, 2, 0};
    const int32_t keys[8] = {1, 4, 4, -1, 1, 4, 1, dir};
    ut_qsort(keys, 2, v.data(), 4, 4);
    EXPECT_EQ(v, (std::vector<int32_t>{-1, 0, 2, 3})) << dir;
  }
}

TEST_F(QsortTest, KeysOutsideTheRecordCompareEqual) {
  std::vector<int32_t> v = {3, 1, 2};
  const int32_t keys[8] = {3, 4, 1, 1, 0, 4, 1, 1};  // both keys reach past the 4-byte record
  ut_qsort(keys, 2, v.data(), 4, 3);
  std::vector<int32_t> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3}));
  const int32_t good[4] = {1, 4, 1, 0};
  ut_qsort(good, 1, v.data(), 4, 3);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
