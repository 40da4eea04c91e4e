// pending: see pending_dmqfs.h.
#include "datamgmt/pending_dmqfs.h"

#include <cstring>

void rdmqfs(const int32_t& code, const char* /*name*/, uint8_t* entry, int32_t& status) {
  // Cleared before the code is checked, so the caller reads zeros after a 531 as well.
  if (entry != nullptr) std::memset(entry, 0, DM_FSENTRYLEN);
  if (code != 4444 && code != 3333) {
    status = 531;
    return;
  }
  status = 1002;
}
