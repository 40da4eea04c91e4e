// Multi-key sort of fixed-size records in place by up to four keys (byte position,
// length, type, direction), with the comparators of the key types.
#pragma once

#include <cstdint>

// Key descriptor words (low byte of each, signed): position from 1, length (text keys),
// type (0 float, 1 int32, 2 text, 3 double), direction (-1 descending).
struct UT_SORTKEY {
  int32_t pos, len, type, dir;
};

// Stores the key table (nkeys 1-4 from keys: 4 words each) and sorts nrec records of
// recsize bytes. One sort at a time: the key table is one per process.
void ut_qsort(const int32_t* keys, const int32_t& nkeys, void* records, const int32_t& recsize,
              const int32_t& nrec);
// The record comparison under the stored key table.
int ut_sortcmp(const void* a, const void* b);
// -1, 0, 1; a not-a-number orders above every number and equal to another one.
int32_t ut_cmpflt(const float& a, const float& b);
int32_t ut_cmpint(const int32_t& a, const int32_t& b);
int32_t ut_cmpdbl(const double& a, const double& b);
// Texts of length bytes, each cut at its first NUL, by the locale's collation order.
int32_t ut_cmpstr(const char* a, const char* b, int32_t length);
