// pending: stand-in for the warm-start process services.
#include "modelfile/pending_mfdata.h"

#include <unistd.h>

void ws_getpid(const int32_t& which, int32_t& id, int32_t& status) {
  status = 0;
  if (which == 1) {
    id = static_cast<int32_t>(getpid());
  } else if (which == 2) {
    id = static_cast<int32_t>(getppid());
  } else {
    status = 11;
  }
}
