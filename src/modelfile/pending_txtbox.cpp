// pending: see pending_txtbox.h.
#include "modelfile/pending_txtbox.h"

#include "model/elarray.h"
#include "model/elhdr.h"

void txt_boxcorners(const ELEM_REF& e, double corners[8]) {
  int32_t t = 0, s = 0, d = 0, n = 0;
  el_gethdr(e, t, s, d, n);
  double p[2] = {0.0, 0.0};
  // Fewer than two values leave the point at (0, 0), so all four corners then fall on the origin.
  if (n >= 2) el_getpts(e, 2, 0, p);
  for (int k = 0; k < 4; ++k) {
    corners[2 * k] = p[0];
    corners[2 * k + 1] = p[1];
  }
}
