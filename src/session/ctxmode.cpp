// pending: the start of the model store (mode 0) and the stamping of every model's
// header record (mode 1) belong to the start-up code.
#include "session/ctxmode.h"

namespace {
uint32_t g_compbits = 1;
}

void ini_ctxmode(const int32_t& mode, const int32_t& bit, int32_t& status) {
  uint32_t b = static_cast<uint32_t>(bit);
  switch (mode) {
    case 0:
      g_compbits |= b;
      status = 0;
      break;
    case 1:
      g_compbits &= ~b;
      if (g_compbits == 0) g_compbits = 1;
      status = 0;
      break;
    case 2:
      status = static_cast<int32_t>(g_compbits);
      break;
    default:
      status = 1;
      break;
  }
}
