// The plotter table "/PROFILE/plotter.tbl": one record per plotter, a 3-byte header
// (1, 0, body length) and a 230-byte fixed-column body. PLTT_TAB is its loaded form; the
// exported routines (plttini .. plttdel) are declared in tavrin.h.
#pragma once

#include <cstdint>
#include <memory>

constexpr int32_t PLTT_MAX = 128;
constexpr int32_t PLTT_BODY = 230;
constexpr int32_t PLTT_HEAD = 3;
// Widths a field is read back with (and the longest a change may store).
constexpr int32_t PLTT_NAMEW = 60;
constexpr int32_t PLTT_SHORT1W = 10;
constexpr int32_t PLTT_SHORT2W = 5;
constexpr int32_t PLTT_PATHW = 70;
// Statuses besides the open's error numbers.
constexpr int32_t PLTT_BAD = 1;     // a bad index, a field too long, no file open
constexpr int32_t PLTT_NOMEM = 12;  // no memory for a slot, or the table is full

// The loaded table: the count and five arrays of texts in file order (0-based here, the
// exports count from 1). Each slot's five texts live in one block of its own; a plotter
// without an options file has a null options text.
struct PLTT_TAB {
  int32_t count = 0;
  const char* names[PLTT_MAX] = {};
  const char* scripts[PLTT_MAX] = {};
  const char* short1[PLTT_MAX] = {};
  const char* short2[PLTT_MAX] = {};
  const char* options[PLTT_MAX] = {};
  std::unique_ptr<char[]> block[PLTT_MAX];
};

// Reads the whole table file into tab (at most 128 records); status 1 when the file
// cannot be opened.
void plt_tbrd(PLTT_TAB& tab, int32_t& status);
// Writes the record of loaded plotter index (0-based) at the current position of the
// open table file; status 1 when no file is open, else the write's error number.
void plt_tbwrline(int32_t index, int32_t& status);
// Builds slot index (0-based) of the loaded table from five texts in one new block;
// status 12 when memory is short.
void plt_tbnew(int32_t index, const char* name, const char* short1, const char* short2,
               const char* script, const char* options, int32_t& status);
// Releases slot index's block, or with index -1 the block saved by plt_tbsave.
void plt_tbfree(int32_t index);
// Saves slot index's five texts (and their block) aside / puts them back.
void plt_tbsave(int32_t index);
void plt_tbrestore(int32_t index);

// Start values: the session's table unloaded and empty.
void pltt_start();
