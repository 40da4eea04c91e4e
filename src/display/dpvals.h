// Reader of the values of a data block as the dispatcher hands it over (the owner word first,
// the block's length word before it), 1-based; values past the block read as 0.
#pragma once

#include <cstdint>

#include "base/words.h"

struct DP_VALS {
  const int32_t* v = nullptr;
  int32_t n = 0;  // values in the block
  bool dbl = false;
  DP_VALS(const int32_t* data, int32_t isdbl) : dbl(isdbl != 0) {
    if (data == nullptr) return;
    v = data + 1;
    const int32_t words = data[-1] - 2;
    n = words < 0 ? 0 : (dbl ? words / 2 : words);
  }
  // Value k as a 32-bit real (64-bit values converted).
  float operator()(int32_t k) const {
    if (k < 1 || k > n) return 0.0f;
    return dbl ? static_cast<float>(word_getdbl(v + 2 * (k - 1))) : word_getflt(v + k - 1);
  }
  // Value k as an integer word: the first 32-bit word of the value.
  int32_t word(int32_t k) const {
    if (k < 1 || k > n) return 0;
    return v[dbl ? 2 * (k - 1) : k - 1];
  }
  // Hermite segments whose record and end point the block holds, records after value first.
  int32_t segments(int32_t first) const { return n < first + 12 ? 0 : (n - first - 2) / 10; }
};
