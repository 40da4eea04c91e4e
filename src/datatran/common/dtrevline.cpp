/*
 * Rewrites a line element's five values and two header words in place, so that it runs backwards.
 */
#include "datatran/common/dtrevline.h"

#include "model/elarray.h"
#include "model/elhdr.h"

void dt_revline(const ELEM_REF& line, int32_t& status) {
  if (line.off == 0) {
    status = 1;
    return;
  }
  double v[5];
  el_getpts(line, 5, 0, v);
  // Parameters 2 and 5 become -5 and -2, which keeps their order.
  const double r[5] = {-v[0], -v[1], -v[2], -v[4], -v[3]};
  el_putpts(line, 5, 0, r);
  ELEM_INFO info{};
  int32_t count = 0;
  el_unpack(line, info, count);
  const int32_t first = info.w[6];
  info.w[6] = info.w[7];
  info.w[7] = first;
  el_puthdr(line, info);
  status = 0;
}
