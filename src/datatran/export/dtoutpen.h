// The drawing tables of the export: the pen table group of the attribute control element
// (colour definitions and named colours), the check of the five standard colour slots
// against the colour table, the two line-width table groups, and the usage lists that
// name the groups drawn with each pen and each line width.
//
// The writers take the record's version code from the record-code table: the code that
// selects their layout writes, -1 writes and reports nothing, and any other code reports
// the element (800157 naming msg) and writes nothing. A group that does not fit reports
// 800014 and gives status 99 with nothing of it written.
#pragma once

#include <cstdint>

#include "model/elhdr.h"
#include "model/mdtab.h"

// Pen table group (code 1) at the fill position: header (kind 9, length 127 plus the named
// entries), the colour count and current colour with the number 5, the seven display
// attribute values with the switch byte, the four priorities, the words of colours 1 to the
// highest index and zeros up to the group's word 126, then one word per named entry: the
// names of the attribute control element that no element of the model bears, and with the
// view-colour flag the coloured elements of the current model's main view. A colour that
// cannot be read is reported (800163) and written as 0. An entry that does not fit ends the
// entries with 800014 and status 99; those before it stay. recno: the group's position.
void dt_outpens(const int32_t& code, const int32_t& msg, int32_t& recno, const ELEM_REF& ctl,
                int32_t& status);
// The same under the name the view writer calls it by.
void dt_outatctl(const int32_t& code, const int32_t& msg, int32_t& recno, const ELEM_REF& ctl,
                 int32_t& status);
// The fixed part of the pen table: colours (highest colour index, current colour), the seven
// display attribute values, the switch values (1, switches 4, 2, 1, 3, 5, then 0, 0) and the
// priorities of colour sources 1 to 4 with source 5 taken out of the order (those above it
// lowered by 1). What cannot be read is 0.
void dt_outpen2(int32_t* colours, int32_t* attrs, int32_t* switches, int32_t* prios);
// Compares the model's five standard colour slots (percent) with the colour table's colours
// 6, 5, 4, 7 and 1 (fractions times 100, rounded); a slot that differs is reported (800166
// with the slot's text). Status 0.
void dt_chkcolors(int32_t& status);
void dt_chkcolours(int32_t& status);  // the same
// Line-width table group of table 2 (code 2) or table 1 (code 1) at the fill position:
// header (kind 9, the current view, length n + 2), the table word (4 or 310), then the n
// entries as short reals. A table of 240 or more entries is reported (800274) and written
// with 239. An entry that cannot be read or is not a finite number is reported (800277,
// 800289 for table 2) and written as 0.
void dt_outwidths(const int32_t& code, const int32_t& msg, int32_t& recno, int32_t& status);
// Adds the position of the element's written group to the usage list of its pen (colour)
// or line width, taken from its first member when it has members. Nothing for an element
// without a written group, pen or width 0, a width above 240 or without usage group; a pen
// without usage group (or outside 1 to 120) is reported (800166 with the element's
// description). A usage group is never written past its own length. Status 0.
void dt_usepen(const ELEM_REF& elem, const ELEM_INFO& info, int32_t& status);
void dt_usewidth(const ELEM_REF& elem, const ELEM_INFO& info, int32_t& status);
