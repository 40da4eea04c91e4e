// Bicubic height fields z = F(x, y) over [0, 2] x [0, 2] with two spans each way: the
// control points sit at the Greville abscissae, so that x = u and y = v exactly.
#pragma once

#include "curves/srfeval_support.h"

namespace srftest {

template <class F>
Surf height_field(F zf) {
  Surf s;
  s.ku = s.kv = 4, s.dim = 3, s.nu = s.nv = 5;
  s.uk = s.vk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  const double g[5] = {0.0, 1.0 / 3.0, 1.0, 5.0 / 3.0, 2.0};
  s.pts.resize(75);
  for (int32_t i = 1; i <= 5; ++i)
    for (int32_t j = 1; j <= 5; ++j) {
      s.P(i, j, 0) = g[i - 1];
      s.P(i, j, 1) = g[j - 1];
      s.P(i, j, 2) = zf(g[i - 1], g[j - 1]);
    }
  EXPECT_TRUE(s.make());
  return s;
}

}  // namespace srftest
