// The plot queue status list: one row per plot status file, the file's 100-byte status
// line, loaded from the status directory for the list display, with the selection state of
// its delete modes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/pltstatus.h"

// The rows of the list and the selection state.
struct PLT_STLIST {
  std::vector<char> rows;       // count rows of PLT_STLINE bytes, in directory order
  std::vector<int32_t> flagsa;  // one word per row (the list's row attributes)
  std::vector<int32_t> flagsb;  // one word per row
  std::vector<std::string> names;  // the status file of each row (its directory entry)
  int32_t count;
  int32_t mode;       // 0 browse, 1 delete one, 2 delete a range
  int32_t selected;   // selected row (1-based), 0 none
  int32_t ends[2];    // range ends (1-based), 0 none
  int32_t failures;   // rows of a range delete that were not deleted
};
extern PLT_STLIST plt_stlist;
// Start values: no rows, browse mode, nothing selected.
void plt_stliststart();

// Menus and messages of the list.
constexpr int32_t PLT_QMENU = 9026;     // Delete / Refresh
constexpr int32_t PLT_QRANGE = 9027;    // the same in range mode
constexpr int32_t PLT_QBROWSE = 9444;   // browse prompt
constexpr int32_t PLT_QPICK1 = 9168;    // pick the request to delete
constexpr int32_t PLT_QDEL1 = 9169;     // option key 4 deletes the picked request
constexpr int32_t PLT_QREFUSED = 9170;  // a request that cannot be deleted
constexpr int32_t PLT_QFIRST = 9172;    // pick the first end of a range
constexpr int32_t PLT_QSECOND = 9173;   // pick the second end of a range
constexpr int32_t PLT_QDELRNG = 9174;   // option key 4 deletes the range

// True when row (1-based) may be deleted: its state column begins with "F" or "D" (a
// failed or done plot), its user columns are the session user's, and its status file can
// be opened for reading and writing.
bool plt_stdeletable(int32_t row);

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

// The menu routine (menus 9026 and 9027): item 1 switches delete mode on or off, item 2
// reads the rows again (a row whose file went leaves the list). Status 0.
void plt_stmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// Option key 4: in delete mode the selected request (or, without one, range mode begins),
// in range mode every deletable row between the two ends. Status 0.
void plt_stdel(int32_t& page, int32_t& word, int32_t& status);
// A pick on a row: the selection of delete mode, the ends of range mode. Status 0.
void plt_stpick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);

// The plot queue status list (command 108): status 1 when it ended with a function key or
// the list display failed, else 0.
void plt_qstat(int32_t& status);
