// Line-width helpers of the width panel.
#include "display/screen/dpwidth.h"

#include <cmath>

#include "display/screen/wrenum.h"
#include "graphics/giphigs.h"
#include "model/attr.h"

// Links the width panel's table of values to the model's width entries, which are known by index:
// the two are matched by value, within a tolerance.
float WP_TABVAL[WP_TABMAX + 1];
int32_t WP_MARKIDX = 0;

void dp_widthstart() {
  for (float& v : WP_TABVAL) v = 0.0f;
  WP_MARKIDX = 0;
}

void dp_stlabel(const int32_t& mode, int32_t& status) {
  if (mode != 4) return;
  const int32_t w = at_getwidth();
  if (w < 1) {
    WP_MARKIDX = 0;
    return;
  }
  int32_t flag = 0, st = 0;
  double v = 0.0;
  at_entry(1, 1, w, flag, v, st);
  int32_t n = 0;
  at_getval(2, 1, 0.0, n, st);
  if (st != 0) n = 0;
  if (n > WP_TABMAX) n = WP_TABMAX;
  // Index 0 is unused, so the search starts at 1, and the lowest index wins when a value occurs
  // twice. A match leaves status unwritten, so the caller must set it to 0 beforehand.
  for (int32_t i = 1; i <= n; ++i) {
    if (std::fabs(static_cast<double>(WP_TABVAL[i]) - v) < 0.00001) {
      WP_MARKIDX = i;
      return;
    }
  }
  status = 1;
}

void dp_plcolr2(const int32_t& count, const float* x, const float* y, const int32_t& colour) {
  gi_psplci(colour);
  gi_ppl(count, x, y);
}

void dp_widthren(const int32_t& operation, const int32_t& index, int32_t& status) {
  if (operation != 1) {
    status = 12;
    return;
  }
  at_wrenum(operation, index, status);
}
