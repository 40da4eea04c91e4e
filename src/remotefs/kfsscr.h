// The state of the protocol's command-script reader, and the line reader that feeds the
// message parser.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int KFS_SCRNAMEMAX = 255;
// The most characters read as one script line; a longer line is read as several.
constexpr int32_t KFS_SCRLINEMAX = 119;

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
// The next data line of a script for the message parser: blank lines and "*" comments
// skipped, command lines ("!") run where they stand. At most maximum - 1 (and at most 119)
// characters are read as one line, the newline cut; line holds maximum bytes. 0 with the
// line, a command's code other than 0, or -1 at the end of the file (which stays open).
int32_t ScrNextData(std::FILE* file, int32_t maximum, char* line);
