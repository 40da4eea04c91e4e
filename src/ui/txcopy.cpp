#include "ui/txcopy.h"

#include <cstring>

int32_t tx_copyn(const int32_t& n, const uint16_t* src, uint16_t* dst) {
  if (n > 0) std::memmove(dst, src, sizeof(uint16_t) * static_cast<std::size_t>(n));
  dst[n > 0 ? n : 0] = 0;
  return n;
}
