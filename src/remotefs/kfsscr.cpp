#include "remotefs/kfsscr.h"

#include <cstring>

KFS_SCRSTATE kfs_scrstate;

void kfs_scrstart() {
  std::memset(&kfs_scrstate, 0, sizeof kfs_scrstate);
}

int32_t ScrLineNo() {
  return kfs_scrstate.lineno;
}
