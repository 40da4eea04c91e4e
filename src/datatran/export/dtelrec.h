// The element converter frame of the export and the converters whose record is the
// element's own values with at most a small transformation: points, lines, circles, view
// elements, two kinds of type 2002 and the view transformation; the handled mark of an
// exported element and its test.
//
// Every converter takes the record code (0 converts; any other code reports the element
// with 800157 and writes nothing), the report message number of the element kind, the
// element, its unpacked header, its value count, the record number (out: the position of
// the record's header word) and the status (out): 0, 99 (the record buffer is full) or
// DT_SHORTELEM (the data block holds fewer values than the record takes; nothing written).
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

constexpr int32_t DT_SHORTELEM = 12;
// The line font that draws a closed shape filled; the marks of the host say it by the sign
// of their size (positive filled, negative an outline).
constexpr int32_t DT_FILLED = -1;

// True when the n values are all finite; else status DT_NONFINITE: the converter writes
// nothing and its attribute step reports the element as left out.
bool dt_finitevals(const double* values, const int32_t& n, int32_t& status);

// The report of a filled element written as its outline, the host form having no fill for
// its kind (800342 with the kind's description); a status of 0 becomes 100.
void dt_fillloss(const ELEM_INFO& info, int32_t& status);
// A line or arc with line-end symbols: the host's records of them hold no end symbols, so
// the element goes without them, reported (status 100 when it was 0).
void dt_endloss(const ELEM_INFO& info, int32_t& status);

// Writes the handled mark: record number recno in property sub-record 5/0, display state
// 7 (a record was written) or 6 (none), with header bit 27 toggled.
void dt_markdone(const ELEM_REF& elem, const int32_t& recno);
void dt_elemcount(const ELEM_REF& elem, const int32_t& recno);  // the same
// Display state 6: recno 0, status 0; 7: the record number of the mark, status 0; any
// other state: recno 0, status 1 (the element still has to be written).
void dt_handled(const ELEM_REF& elem, int32_t& recno, int32_t& status);
void dt_outattr7(const ELEM_REF& elem, int32_t& recno, int32_t& status);  // the same

// The position (from 1) of the first of the n characters of text that differs from ch; 0
// when all equal it or n is below 1.
int32_t dt_firstdiff(const char* text, const char& ch, const int32_t& n);
int32_t dt_countnz(const char* text, const char& ch, const int32_t& n);  // the same

// The table test of the frame: true for record code 0; any other code reports the element
// kind msg (800157) and is false.
bool dt_tabletest(const int32_t& code, const int32_t& msg);
// True when the data block of elem holds at least need values; else status DT_SHORTELEM.
bool dt_hasvalues(const ELEM_REF& elem, const int32_t& need, int32_t& status);

void dt_out1s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out1s1(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out1s5(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_outtype2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2s8(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out3s0(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out3s2(const int32_t& code, const int32_t& msg, const ELEM_REF& elem, const ELEM_INFO& info,
               int32_t& count, int32_t& recno, int32_t& status);
void dt_out2000(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2000v(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2002s3(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out2002s4(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
void dt_out3006(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status);
