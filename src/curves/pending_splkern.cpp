/*
 * Rescales knots and reads header counts directly in spline records stored as 32-bit words.
 */
#include "curves/pending_splkern.h"

#include "base/words.h"

void spl_knotmap(const int32_t& first, const int32_t& m, int32_t* values, const double& a,
                 const double& b) {
  // The 64-bit index keeps first + m and the doubled word offset from overflowing.
  for (int64_t q = first; q < static_cast<int64_t>(first) + m; ++q)
    word_putdbl(values + 2 * q, word_getdbl(values + 2 * q) * a + b);
}

void spl_hdrwords(const int32_t* rec, const int32_t& base, int32_t& dim, int32_t& usedu,
                  int32_t& usedv, int32_t& roomu, int32_t& roomv) {
  const int32_t* h = rec + (static_cast<int64_t>(rec[base + 6]) + base);
  dim = h[2];
  usedu = h[3];
  usedv = h[4];
  roomu = h[5];
  roomv = h[6];
}
