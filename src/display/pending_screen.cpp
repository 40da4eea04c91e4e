/*
 * Holds the screen-area table and screen box and writes box words of scrgeo. dp_screenstart resets
 * the table and box along with display-state words and the element log, but leaves scrgeo alone.
 */
#include "display/pending_screen.h"

#include <cstring>

#include "graphics/giscreen.h"

AREATB areatb;
float dp_scrbox[4];

int32_t dp_areaofview(int32_t viewi) {
  // View 0 marks a free slot, so it must be refused here or the search would return that slot.
  if (viewi <= 0) return 0;
  int32_t n = areatb.narea < AREATB_MAX ? areatb.narea : AREATB_MAX;
  for (int32_t k = 1; k <= n; ++k)
    if (areatb.view[k - 1] == viewi) return k;
  return 0;
}

void dp_qbox4(float& xmin, float& xmax, float& ymin, float& ymax) {
  xmin = dp_scrbox[0];
  xmax = dp_scrbox[1];
  ymin = dp_scrbox[2];
  ymax = dp_scrbox[3];
}

void gi_setscr4(const float& xmin, const float& xmax, const float& ymin, const float& ymax) {
  // The words are numbered from 1 and the array from 0, so word 4 is w[3].
  scrgeo.w[3] = xmin;
  scrgeo.w[4] = xmax;
  scrgeo.w[5] = ymin;
  scrgeo.w[6] = ymax;
}

void gi_setgeo4(const float& xmin, const float& xmax, const float& ymin, const float& ymax) {
  scrgeo.w[15] = xmin;
  scrgeo.w[16] = xmax;
  scrgeo.w[17] = ymin;
  scrgeo.w[18] = ymax;
}

void dp_screenstart() {
  std::memset(&areatb, 0, sizeof areatb);
  dp_devscl = DP_DEVSCL{};
  dp_txtlw = DP_TXTLW{};
  std::memset(dp_scrbox, 0, sizeof dp_scrbox);
  dp_elemlog.clear();
}
