// pending: the start of the model store (mode 0) and the stamping of every model's
// header record (mode 1) belong to the start-up code.
#include "session/ctxmode.h"

#include "session/bd_session.h"

// The session's component bit set is the shared word that blkall starts at 1.
void ini_ctxmode(const int32_t& mode, const int32_t& bit, int32_t& status) {
  uint32_t bits = static_cast<uint32_t>(ini_compbits);
  const uint32_t b = static_cast<uint32_t>(bit);
  switch (mode) {
    case 0:
      bits |= b;
      status = 0;
      break;
    case 1:
      bits &= ~b;
      if (bits == 0) bits = 1;
      status = 0;
      break;
    case 2:
      status = static_cast<int32_t>(bits);
      return;
    default:
      status = 1;
      return;
  }
  ini_compbits = static_cast<int32_t>(bits);
}
