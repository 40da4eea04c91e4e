// The sheet-format table "/PROFILE/format.tbl" as the view task reads it.
// pending: the plotting subsystem's sheet-format table is not built; these stand-ins load
// the table read-only and answer a format by name (no update, no other listing).
#pragma once

#include <cstdint>

// Statuses of the table.
constexpr int32_t FMT_NOFILE = 2;     // the file cannot be opened
constexpr int32_t FMT_NOTLOADED = 3;  // the table is not loaded
constexpr int32_t FMT_NOTFOUND = 13;  // no format of this name
constexpr int32_t FMT_DAMAGED = 14;   // a read error, a record of the wrong kind, or counts
                                      // outside the limits
constexpr int32_t FMT_SHORT = 15;     // the file ends before the counted records

// Bytes of a record; limits of the table.
constexpr int32_t FMT_RECLEN = 88;
constexpr int32_t FMT_MAXTITLES = 200;
constexpr int32_t FMT_MAXFORMATS = 20000;

// Loads the table (any mode: read-only) and returns its title and format counts. The
// counts are checked against the file's length and the limits before anything is kept; a
// failed load leaves the table not loaded.
void rdfmtb(const int32_t& mode, int32_t& titles, int32_t& formats, int32_t& status);
// The format of a name (20 characters, blank-padded or ended by a zero byte): its title
// number, its seven values and its sheet flag (1 for a sheet).
void gtfmrc(const char* name, int32_t& title, double* values, int32_t& sheet, int32_t& status);

// Start values: not loaded.
void fmt_tabstart();
