// Attached properties of an exported element: text and parametric property groups after
// the element's own group, the one text-group writer, the description of an element kind
// for report lines, and the vertex list of a polyline with end lines (type 3014 subtype 1).
#pragma once

#include <cstdint>
#include <span>

#include "model/mdtab.h"

// Writes the element's attached property records as property groups. Status 0, 99 (the
// record buffer is full: stops at once) or that of the record-code check of a text.
void dt_outsubent(const ELEM_REF& elem, int32_t& status);
// One parametric property (codes 32701 to 32712) of a parametric drawing: record, code,
// kind, its value words as read (text units in stored order), byte count (changed), an
// unused word, status.
void dt_outcomprop(const ELEM_REF& record, const int32_t& code, const int32_t& kind,
                   const int32_t* words, int32_t& bytes, const int32_t& unused, int32_t& status);
// One text group at the fill position from the four header values (flag, class, kind,
// view). type: code (bits 16-31, signed), kind (8-15); its count byte (0-7) is set to the
// text's length in 16-bit characters. text: 16-bit text, or for code -43 a native name of
// which the first 8 characters (the count byte times 4 bytes) are written in two words.
// Codes 32701, 32705, 32708 and 32709 of kind 1 start with one zero word that is kept in
// front of the converted text. Status 0, 99 (800014) when it does not fit, or that of the
// record-code check of a text that does not convert (nothing written then).
void dt_outtxtblk(const int32_t* desc, int32_t& type, const void* text, int32_t& hdrpos,
                  int32_t& status);
// The description message of an element type and subtype and its text, blank-padded or
// cut to textlen characters.
void dt_typedesc(const int32_t& type, const int32_t& subtype, int32_t& msg, char* text,
                 const int32_t& textlen);
// The same under the name the converters call it by.
void dt_outmsgtxt(const int32_t& type, const int32_t& subtype, int32_t& msg, char* text,
                  const int32_t& textlen);
// The first member's values after the first, as points into points; n the segment count
// (points less 1). Status 12 when the element has no first member, when the member holds
// fewer than three values or when its points do not fit into points; n and points are
// then not set.
void dt_elemlink(const ELEM_REF& elem, int32_t& n, std::span<double> points, int32_t& status);
