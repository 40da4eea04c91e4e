/*
 * Owns the single log-on record; zeroing it leaves all three strings empty.
 */
#include "remotefs/kfssess.h"

#include <cstring>

KFS_SESSDEF kfs_sessdef;

void kfs_sessstart() {
  std::memset(&kfs_sessdef, 0, sizeof kfs_sessdef);
}
