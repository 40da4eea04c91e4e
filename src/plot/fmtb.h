// The sheet-format table "/PROFILE/format.tbl": a count record, the title records and the
// format records, 88 little-endian bytes each, loaded into two ordered lists. The exported
// routines (rdfmtb .. dlfmtl) are declared in tavrin.h.
#pragma once

#include <cstdint>

// Statuses of the table routines.
constexpr int32_t FMT_EXISTS = 1;      // the table file exists and is not empty
constexpr int32_t FMT_NOFILE = 2;      // the file cannot be opened, positioned or written
constexpr int32_t FMT_NOTLOADED = 3;   // the table is not loaded
constexpr int32_t FMT_NOTUPDATE = 4;   // the table was not loaded for update
constexpr int32_t FMT_TITLEFULL = 5;   // 200 titles, or no memory for a title
constexpr int32_t FMT_TITLENAME = 6;   // another title has this name
constexpr int32_t FMT_TITLENUM = 7;    // another title has this number
constexpr int32_t FMT_NONAME = 8;      // no title or format of this name
constexpr int32_t FMT_HASFORMATS = 9;  // the title still has formats
constexpr int32_t FMT_END = 10;        // no further record
constexpr int32_t FMT_FULL = 11;       // 20000 formats, or no memory for a format
constexpr int32_t FMT_FMTNAME = 12;    // another format has this name
constexpr int32_t FMT_NOTFOUND = 13;   // no format of this name
constexpr int32_t FMT_DAMAGED = 14;    // a read error, counts outside the limits, no memory
constexpr int32_t FMT_SHORT = 15;      // the file ends before the counted records
constexpr int32_t FMT_NOTITLE = 16;    // no title has this number (or none can carry it)

// Bytes of a record; limits of the table.
constexpr int32_t FMT_RECLEN = 88;
constexpr int32_t FMT_NAMELEN = 20;
constexpr int32_t FMT_MAXTITLES = 200;
constexpr int32_t FMT_MAXFORMATS = 20000;

// Start values: not loaded, lists empty, no file open.
void fmt_tabstart();
