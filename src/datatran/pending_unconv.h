// The list of character codes that a transfer could not convert: at most 50 four-byte
// entries (blank when unused) and their count.
// pending: data translation sets and reports the list around a transfer; only the list and
// its start values are here.
#pragma once

#include <cstdint>

constexpr int32_t DT_UNCONVMAX = 50;

struct DT_UNCONV {
  char code[DT_UNCONVMAX][4];
  int32_t count;
};
extern DT_UNCONV dt_unconv;

// Every entry blank, count 0.
void dt_unconvstart();
