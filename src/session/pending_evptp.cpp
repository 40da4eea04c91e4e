// pending: see pending_evptp.h.
#include "session/pending_evptp.h"

#include "phigs/phigs.h"

void ev_ptp(const float& x, const float& y, const float m[3][3], int32_t& err, float& xo,
            float& yo) {
  // The result goes to locals first, so a failed transform leaves no partial point in xo, yo.
  float ox = x, oy = y;
  err = 0;
  ptp(&x, &y, m, &err, &ox, &oy);
  if (err == 0) {
    xo = ox;
    yo = oy;
  } else {
    xo = x;
    yo = y;
  }
}
