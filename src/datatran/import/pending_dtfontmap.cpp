// pending: the text record converters of the import (dt_fontmap).
#include "datatran/import/pending_dtfontmap.h"

// Scans the rows for the code and takes the column chosen by table. Code 9 gives 5 in column 1,
// but its -1 in column 0 leads to status 1 with value unchanged. Code 0 is a real entry giving 0,
// not a miss.
void dt_fontmap(const int32_t& table, const int32_t& code, int32_t& value, int32_t& status) {
  status = 0;
  if (table < 0 || table > 2) return;
  struct Row {
    int32_t code, v[3];  // -1: not in the column
  };
  static constexpr Row kRows[] = {
      {0, {0, 0, 0}},       {1, {1, 1, 1}},      {2, {3, 3, 3}},     {3, {11, 12, 12}},
      {4, {0, 0, 0}},       {5, {10, 10, 10}},   {6, {9, 9, 9}},     {9, {-1, 5, 5}},
      {10, {-1, 7, 7}},     {11, {-1, 23, 23}},  {12, {-1, 25, 25}}, {13, {-1, 16, 16}},
      {14, {-1, 14, 14}},   {15, {-1, -1, 15}},  {17, {-1, -1, 2}},  {18, {-1, -1, 4}},
      {130, {-1, -1, 41}},  {138, {-1, -1, 45}},
  };
  for (const Row& r : kRows)
    if (r.code == code && r.v[table] >= 0) {
      value = r.v[table];
      return;
    }
  status = 1;
}
