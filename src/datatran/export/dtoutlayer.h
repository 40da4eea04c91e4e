// The layer table of the export: one record reserved between the element pass and the
// layer pass, sized by the layers the element pass counted, that receives each written
// layer's group position and name; the layer pass that sends layer elements to their
// writer.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Reserves the table record (flag 0, class 4, kind 7, view 0, short form) of
// L0 + name words data words, all 0 but word 2 (the count M in its upper half, 1 in its
// lower half for odd M). No layers counted: no record. Status 0, or 99 when it does not fit.
void dt_outlaytab(int32_t& status);
void dt_outusage(int32_t& status);  // the same under its second name

// The layer pass for one element: layers of types 3012 and 17000 (subtypes 0 and 1) and
// 3013 subtype 2 go to their record writer after the record-code check; other subtypes of
// these types are reported (800026); every other type is passed over. Status as for the
// element dispatcher.
void dt_outlayer(const ELEM_REF& elem, int32_t& status);

// Adds entry counter (1 to M) holding value (a group position, 0 to 65,535) and the name
// (20 characters, blank-padded) to the table. An entry beyond the reserved M, or a value
// that no halfword holds, is left out with its name (800223, status 100); a blank name or
// one of a generated set is not entered; a name that does not convert or does not fit into
// the reserved name words is left out (800222, status 100) and the later names close up.
// Without a table nothing is entered. status is changed only by these failures.
void dt_outlayent(const int32_t& counter, const int32_t& value, const char* name, int32_t& status);
void dt_outsym(const int32_t& counter, const int32_t& value, const char* name,
               int32_t& status);  // the same under the name the symbol writer calls it by

// Report line 800223: what (len characters, cut after its last non-blank) as the element
// and value as its status.
void dt_rptfailed(const char* what, const int32_t& len, const int32_t& value);
