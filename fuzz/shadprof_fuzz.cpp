// Reads arbitrary bytes as a shading profile.
#include <cstddef>
#include <cstdint>

#include "display/dpshade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DP_SHADE s = dp_shaddflt();
  dp_shadparse(reinterpret_cast<const char*>(data), size, s);
  return 0;
}
