// The protocol session's log-on record: the current file system and the user's log-on.
#pragma once

#include <cstdint>

constexpr int32_t KFS_FSNAMEMAX = 11;
constexpr int32_t KFS_LOGINMAX = 24;

struct KFS_SESSDEF {
  char fsname[KFS_FSNAMEMAX + 1];    // current file system; empty before a log-on
  char login[KFS_LOGINMAX + 1];      // terminated
  char password[KFS_LOGINMAX + 1];   // terminated; never written to a trace or a file
};
extern KFS_SESSDEF kfs_sessdef;

// Start values: no file system, no log-on.
void kfs_sessstart();
