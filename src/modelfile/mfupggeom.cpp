#include "modelfile/mfupggeom.h"

#include <cmath>
#include <cstring>

void mf_upg_13a(const int32_t* words, const int32_t& n, double* values) {
  for (int32_t i = 0; i < n; ++i) values[i] = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    const uint32_t frac = w & 0xFFFFFFu;
    const int32_t ex = static_cast<int32_t>((w >> 24) & 0x7Fu);
    if (frac == 0 || ex == 0) continue;
    const int32_t e = ex - 64;
    float v = 0.0f;
    if (e >= 33) {
      const uint32_t big = 0x7EFFC99Eu;  // 1.7e38
      std::memcpy(&v, &big, 4);
    } else if (e < -32) {
      v = 0.0f;
    } else {
      // The fraction is exact in single precision; scaling by an exact power of two
      // keeps a value that fits although 16 to the power 32 alone does not.
      v = std::ldexp(static_cast<float>(frac) / 16777216.0f, 4 * e);
    }
    if ((w >> 31) != 0) v = -v;
    values[i] = static_cast<double>(v);
  }
}

void mf_xf2dcompose(const double* a, const double* b, double* out) {
  const double r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                       a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                       a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  for (int k = 0; k < 6; ++k) out[k] = r[k];
}
