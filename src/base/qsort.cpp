// Multi-key sort over the standard library's qsort.
#include "base/qsort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/words.h"

namespace {

// The key table in force until the next ut_qsort.
struct SortTable {
  int32_t count;
  UT_SORTKEY key[4];
};
SortTable g_keys;

// Low byte of a descriptor word as a signed 8-bit value.
int32_t low_byte(int32_t w) {
  return static_cast<int32_t>(static_cast<int8_t>(static_cast<uint8_t>(w & 0xFF)));
}

}  // namespace

int32_t ut_cmpflt(const float& a, const float& b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t ut_cmpint(const int32_t& a, const int32_t& b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t ut_cmpdbl(const double& a, const double& b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t ut_cmpstr(const char* a, const char* b, int32_t length) {
  const std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length);
  // Two scratch copies, each cut at its first NUL within the length.
  std::string sa(a, n), sb(b, n);
  sa.resize(std::strlen(sa.c_str()));
  sb.resize(std::strlen(sb.c_str()));
  const int r = std::strcoll(sa.c_str(), sb.c_str());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int ut_sortcmp(const void* a, const void* b) {
  const auto* ra = static_cast<const char*>(a);
  const auto* rb = static_cast<const char*>(b);
  int32_t result = 0;
  for (int32_t k = 0; k < g_keys.count && result == 0; ++k) {
    const UT_SORTKEY& key = g_keys.key[k];
    const char* fa = ra + (key.pos - 1);
    const char* fb = rb + (key.pos - 1);
    switch (key.type) {
      case 0: {
        float x, y;
        std::memcpy(&x, fa, sizeof x);
        std::memcpy(&y, fb, sizeof y);
        result = ut_cmpflt(x, y);
        break;
      }
      case 1: {
        int32_t x, y;
        std::memcpy(&x, fa, sizeof x);
        std::memcpy(&y, fb, sizeof y);
        result = ut_cmpint(x, y);
        break;
      }
      case 2:
        result = ut_cmpstr(fa, fb, key.len);
        break;
      case 3: {
        double x, y;
        std::memcpy(&x, fa, sizeof x);
        std::memcpy(&y, fb, sizeof y);
        result = ut_cmpdbl(x, y);
        break;
      }
      default:
        result = 0;
        break;
    }
    if (key.dir == -1) result = -result;
  }
  return result;
}

void ut_qsort(const int32_t* keys, const int32_t& nkeys, void* records, const int32_t& recsize,
              const int32_t& nrec) {
  if (keys == nullptr) return;
  int32_t n = low_byte(nkeys);
  if (n < 0) n = 0;
  if (n > 4) n = 4;
  g_keys.count = 0;
  for (int32_t k = 0; k < n; ++k) {
    UT_SORTKEY key{low_byte(keys[4 * k]), low_byte(keys[4 * k + 1]), low_byte(keys[4 * k + 2]),
                   low_byte(keys[4 * k + 3])};
    // A key must lie inside the record: position from 1, its bytes within the size.
    const int32_t size = key.type == 0 || key.type == 1 ? 4
                         : key.type == 3                ? 8
                         : key.type == 2                ? key.len
                                                        : 0;
    if (key.pos < 1 || size < 0 || key.pos - 1 + size > recsize) key.type = -1;
    g_keys.key[k] = key;
  }
  g_keys.count = n;
  if (records == nullptr || recsize < 1 || nrec < 2) return;
  std::qsort(records, static_cast<std::size_t>(nrec), static_cast<std::size_t>(recsize),
             ut_sortcmp);
}
