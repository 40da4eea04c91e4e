// pending: see pending_rgshow.h.
#include "regen/pending_rgshow.h"

#include <cstring>

#include "display/dpraster.h"
#include "model/elarray.h"
#include "model/elhdr.h"

void rg_showel(const ELEM_REF& e) {
  // Words 5 and 6 are read below, so an element of fewer than seven words is left alone.
  if (e.off == 0 || el_gettype(e) != 2050 || el_datlen(e) < 7) return;
  int32_t w[7] = {};
  el_getwords(e, 7, 0, w);
  float res = 0;
  std::memcpy(&res, &w[5], 4);
  if (w[6] != 0) dp_gtxtdrw(w[6], res);
}
