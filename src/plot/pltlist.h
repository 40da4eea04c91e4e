// The plotter list: the plotters of the installation's plotter table file, one row each,
// from which the user chooses the plotter of the requests and the number of copies,
// switches the hardcopy mode and submits the requests still pending.
#pragma once

#include <cstdint>

constexpr int32_t PLT_PLTMAX = 128;   // rows listed
constexpr int32_t PLT_PLTREAD = 129;  // records read for the list
constexpr int32_t PLT_PLTWIDTH = 90;  // characters of a row
constexpr int32_t PLT_PLTNAME = 80;   // characters of a plotter name
constexpr int32_t PLT_PLTLINE = 80;   // characters of a line of plt_ptabrd
constexpr int32_t PLT_PLTSTEP = 153;  // bytes from one record of the table file to the next
constexpr int32_t PLT_PLTDATA = 150;  // data bytes of a record
constexpr int32_t PLT_PLTFNLEN = 20;  // characters of the table file name setting

// The name of the plotter table file in the profile directory (blank-padded).
extern char PLTTABFN[PLT_PLTFNLEN];

// The list's tables (one instance).
struct PLT_PLTLIST {
  char rows[PLT_PLTMAX][PLT_PLTWIDTH];
  char names[PLT_PLTMAX][PLT_PLTNAME];
  int32_t flags[PLT_PLTMAX];  // 0 normal, -1 highlighted
  int32_t count;
  int32_t chosen;  // row of the plotter chosen in this list, 0 none
};
extern PLT_PLTLIST plt_pltab;

// Start values: the table file name "plotter_table", the tables blank, no plotter chosen.
void plt_pltliststart();

// Reads records first to last (1-based) of the plotter table file into lines: two lines of
// PLT_PLTLINE characters a record (the record number in 5 characters and data characters 1
// to 75, then data characters 76 to 150); lines holds room for them all. count: records
// read. Status 0 all read, 1 the table ended earlier, 2 the file could not be opened.
void plt_ptabrd(const int32_t& first, const int32_t& last, char* lines, int32_t& count,
                int32_t& status);

// Runs the plotter list. Status 0 go on to the request list, 1 leave the request list, 2
// the list was left in hardcopy mode.
void plt_pltlist(int32_t& status);

// Handlers of the plotter list.
void plt_pltrows(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
                 int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
                 int32_t& status);
void plt_pltpick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
void plt_pltmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
// Option key 4: takes the chosen plotter and ends the list (status 1), or without a plotter
// submits the requests pending (status 0, -1 when a request file failed).
void plt_pltdone(int32_t& page, int32_t& word, int32_t& status);
// Key-in of the plotter list and of the request list: the copies, or in comment mode 0 the
// comment. Status 1 ends the list.
void plt_keyin(int32_t& page, int32_t& word, int32_t& status);
