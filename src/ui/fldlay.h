// List-layout words: the field layout of a list (count, widths with their start and end
// columns) and three further words.
// The profile's list settings store them; the plot request list switches them.
#pragma once

#include <cstdint>

constexpr int32_t UT_MAXFIELDS = 10;

struct UT_FLDLAY {
  int32_t count;
  int32_t width[UT_MAXFIELDS];
  int32_t first[UT_MAXFIELDS];  // start column of field k (1-based)
  int32_t last[UT_MAXFIELDS];   // end column
  int32_t
      part[UT_MAXFIELDS];  // a field of 11 or more characters: end of its 10-column part, else 0
  int32_t words[3];
};
extern UT_FLDLAY ut_fldlay;
// The list-layout switch: 1 while the plot request list runs, 0 once a layout is stored.
extern int32_t FLDLAYSW;

// Stores the layout of count fields (cut to UT_MAXFIELDS; a negative count gives 0) and
// the three words.
void ut_setfldlay(const int32_t& count, const int32_t* widths, const int32_t& a, const int32_t& b,
                  const int32_t& c);
