// The plot queue status list: one row per plot status file, the file's 100-byte status
// line, loaded from the status directory for the list display, with the selection state of
// its delete modes.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/pltstatus.h"

// The rows of the list and the selection state.
struct PLT_STLIST {
  std::vector<char> rows;       // count rows of PLT_STLINE bytes, in directory order
  std::vector<int32_t> flagsa;  // one word per row (the list's row attributes)
  std::vector<int32_t> flagsb;  // one word per row
  int32_t count;
  int32_t mode;       // 0 browse, 1 delete one, 2 delete a range
  int32_t selected;   // selected row (1-based), 0 none
  int32_t ends[2];    // range ends (1-based), 0 none
  int32_t failures;   // rows of a range delete that were not deleted
};
extern PLT_STLIST plt_stlist;
// Start values: no rows, browse mode, nothing selected.
void plt_stliststart();

// Loads one row per entry of directory whose name begins with "st": the first 100 bytes
// of the file (blank-padded); entries that cannot be opened or are not regular files are
// skipped. Status 0, 3 when the directory cannot be read or is not a directory, 5 when
// memory is short (the previous rows stay in both failures).
void plt_stload(const char* directory, PLT_STLIST& list, int32_t& status);

// The fill routine of the list: with rowcap and rows both -1 it releases the rows (status
// 0); else it loads them from the status directory, resets the selection state and returns
// width 100, several and gap 0, the row count, the rows and their first flag array; the
// status is plt_stload's (3 also when there is no status directory).
void plt_stscan(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
                int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
                int32_t& status);
