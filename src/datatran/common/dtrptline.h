// Report lines of a translation: one numbered message with up to ten values formatted as
// native text, its severity (column 8) kept in DTCOM, and the line written to the report
// file.
#pragma once

#include <cstdint>

#include "datatran/common/dtrpt.h"

// Severity codes of column 8: "E" 102, "W" 103, "N" 104.
constexpr int32_t DT_SEVERR = 102, DT_SEVWARN = 103, DT_SEVNOTE = 104;
// Room of a report line: 132 characters (a printer line), then the NUL byte.
constexpr int32_t DT_RPTLINE = 133;

// Kind 0 no values, 1 count integers, 2 count reals, 3 count texts of width characters
// (each taken up to its first NUL byte or its whole width); any other kind writes nothing.
// The values are substituted as data into the catalogue text; a line longer than the room
// is cut there. The reserved word is not used.
void dt_rptline(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& count,
                const int32_t& kind, const int32_t* ints, const char* texts, const double* reals,
                const int32_t& width);
// Kind 2: count reals.
void dt_rptline3(const int32_t& msg, DTRPT_AREA& rpt, const int32_t& word, const int32_t& count,
                 const double* reals);
// The last line written (for the report's readers and tests).
const char* dt_rptlast();
