// Helpers of the markup item queue tests: add, select and fill items, read the current
// item's position.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlqueue.h"

namespace wlt {

// Adds an item of the widths and returns its position.
inline int32_t add(int32_t w1 = 2, int32_t w2 = 0) {
  int32_t pos = 0, st = -1;
  wl_qadd(w1, w2, pos, st);
  EXPECT_EQ(st, 0);
  return pos;
}
inline void sel(int32_t p) {
  int32_t st = -1;
  wl_select(p, st);
  EXPECT_EQ(st, 0);
}
// Appends the first array (a, b) to the current item, second array none.
inline void app(int32_t a, int32_t b) {
  int32_t w[2] = {a, b}, st = -1;
  wl_qappend(w, nullptr, st);
  EXPECT_EQ(st, 0);
}
// The current item's position, or minus the status of wl_qcur.
inline int32_t curpos() {
  int32_t p = -1, w1 = 0, w2 = 0, st = 0;
  wl_qcur(p, w1, w2, st);
  return st == 0 ? p : -st;
}

}  // namespace wlt
