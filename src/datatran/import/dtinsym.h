// Symbol instance records of the import: a kind-1 sub-kind-6 element with an inner element
// on layer 64 places a symbol named by 30 characters (dt_insymname) or by a symbol-table
// number and a symbol number, optionally with the texts of the symbol's text members
// (dt_insymnum); then the display state, line font and mirror flag of the record.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// The 30 characters of the name field of the designation record at q (its data words 2 to
// 9) in local text and text order, ended by a NUL (room 31); status -1 when they cannot be
// converted.
void dt_insymfield(const int32_t& q, char* name, int32_t& status);
// Setting 0 converts. A name part that names no symbol model (dt_safename) is reported
// (800025) and nothing is made; a symbol that is not found gives 800369 and status 0.
void dt_insymname(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status);
// q: the inner element and hdrq its header fields (dt_hdrbits). Setting 0 converts.
// Symbol tables 0 to 999 are reported missing once (800105); a higher number every time.
void dt_insymnum(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 const int32_t& q, const int32_t* hdrq, ELEM_REF& ref, int32_t& status);
// The symbol of a character-coded table: number n denotes EBCDIC code n + 63; out is its
// code-page-850 code less 31 for the punctuation, letters and digits of code page 037
// (status 0), status -1 for every other code and for n outside 1 to 200.
void dt_symchar(const int32_t& n, int32_t& out, int32_t& status);
// Distributes text (bytes bytes) over the text members 2 onward of a symbol reference of
// type 3018 subtype 5, each member text starting at a multiple of 4 characters; the blanks
// of a piece from its leading run on become drop marks. Status 1 for another element.
void dt_symtexts(const ELEM_REF& e, const TEXT16* text, const int32_t& bytes, int32_t& status);
