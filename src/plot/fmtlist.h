// The sheet-format list of the plot preview: the format table shown as a grouped list
// (every title with its formats) or as a title list, and the chosen format returned with
// its size in the session's units.
#pragma once

#include <cstdint>

// The shared area of the format list. The five tables are blocks of the word-array pool
// (based at the arena's base), taken at each call of plt_fmtlist and given back at its end.
struct FMTLSTCA {
  int32_t assheet;    // 1 after option key 4 in the list; 0 at every fill
  int32_t names;      // 20-character names, 5T + F + 4 entries
  int32_t blklen;     // rows of each title's block in the grouped list (T + 4 entries)
  int32_t blkstart;   // names entry of each title's header row (T + 4 entries)
  int32_t rowmark;    // 0 plain, -1 header (5T + F + 4 entries)
  int32_t rowstate;   // 1 can be chosen, 2 any other row (5T + F + 4 entries)
  int32_t state;      // 1 title list shown, 2 formats of one title shown
  int32_t chosen;     // row of the title picked in the title list
  int32_t ntitles;    // T
  int32_t nformats;   // F
  int32_t fillonce;   // 1 until the first fill of a call has built the tables
  int32_t titlesw;    // 0 grouped list first, 1 title list first; lives between calls
};
extern FMTLSTCA fmtlstca;

constexpr int32_t FL_NAMELEN = 20;

// Start values of the area (grouped list first, no tables).
void plt_fmtlststart();

// The format list. Status 0 chosen (all outputs set), 1 a function key ended it, 2 a menu
// choice other than the list's own, 3 the list display failed (message 9164), 4 the table
// cannot be read, has no title or is too large, 5 no memory, else gtfmrc's status (13, 3).
// The size is converted by the session's units per inch over the format's own; a format
// whose units per inch are not a finite positive number counts as not found (13).
void plt_fmtlist(double& height, double& width, int32_t& kind, char name[FL_NAMELEN],
                 int32_t& status);

// The preparation of a list run: the table read (status 4 when it cannot be read, has no
// title or is too large) and the five tables taken (5 when memory is short, nothing kept).
void plt_flprep(int32_t& status);
// Gives the five tables back to the pool.
void plt_flrelease();

// The list routines handed to the list display.
void plt_flfill(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
                int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
                int32_t& status);
void plt_flpick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status);
void plt_flmenu(int32_t& menu, int32_t& item, int32_t& page, int32_t& word, int32_t& status);
void plt_flsheet(int32_t& page, int32_t& word, int32_t& status);
// The chosen names entry: mode 1 stores value, any other mode returns the stored one.
int32_t plt_flsel(const int32_t& mode, const int32_t& value);
