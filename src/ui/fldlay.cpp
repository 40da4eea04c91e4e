/*
 * Places a list's fields side by side from column 1 and replaces the stored layout in one
 * assignment.
 */
#include "ui/fldlay.h"

UT_FLDLAY ut_fldlay;
int32_t FLDLAYSW;

void ut_setfldlay(const int32_t& count, const int32_t* widths, const int32_t& a, const int32_t& b,
                  const int32_t& c) {
  UT_FLDLAY l{};
  l.count = count < 0 ? 0 : count > UT_MAXFIELDS ? UT_MAXFIELDS : count;
  int32_t col = 1;
  for (int32_t k = 0; k < l.count; ++k) {
    const int32_t w = widths[k] < 0 ? 0 : widths[k] > 4096 ? 4096 : widths[k];
    l.width[k] = w;
    l.first[k] = col;
    l.last[k] = col + w - 1;
    // Widths 5 and 12 give columns 1-5 and 6-17, the second's part ending at 15.
    l.part[k] = w >= 11 ? col + 9 : 0;
    col += w;
  }
  l.words[0] = a;
  l.words[1] = b;
  l.words[2] = c;
  ut_fldlay = l;
  FLDLAYSW = 0;
}
