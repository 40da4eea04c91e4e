// The state of the protocol's command-script reader.
#pragma once

#include <cstdint>

constexpr int KFS_SCRNAMEMAX = 255;

struct KFS_SCRSTATE {
  char file[KFS_SCRNAMEMAX + 1];  // path of the script being run (or the last one)
  int32_t lineno;                 // number of the last line read from it
  int32_t nesting;                // script files open at the moment
  int32_t nofile;                 // 1 while a command line without a script file runs
};
extern KFS_SCRSTATE kfs_scrstate;

// Start values: no file, line 0, nothing open.
void kfs_scrstart();
// The current line number.
int32_t ScrLineNo();
