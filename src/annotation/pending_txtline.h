// pending: the text services of the dimension and text subsystem that the macro sources
// call. The subsystem is not built: maktxt makes a bare text element (no text attributes,
// no geometry beyond its reference point) and the text lives in property sub-record 300.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// Property sub-record that holds the 16-bit text of a text element (value kind 7).
constexpr int32_t TXT_TEXTCODE = 300;

// Makes a text element of type 1002 with the given subtype in the current model and gives
// it the 16-bit text (zero-terminated). Status 0; that of the creation or of the text
// write otherwise (no element is left behind then: e is (0, 0)).
void maktxt(const int32_t& kind, const TEXT16* text, ELEM_REF& e, int32_t& status);

// Text requests of txt_settext.
constexpr int32_t TXT_GET = 1;
constexpr int32_t TXT_SET = 2;

// TXT_GET: the element's text into text[0..room-1], cut to room - 1 units and ended by a
// 0 unit; count gets the whole text's length in units (so a caller can grow its buffer
// and ask again). Status 3 when the element holds no text (text empty, count 0); an empty text is
// a text.
// TXT_SET: replaces the element's text by the first count units of text. Status 0, 103
// when the element is not of type 1002, 12 for another request, 3 for a text too long
// for a sub-record, else the write's status.
void txt_settext(const int32_t& request, const ELEM_REF& e, TEXT16* text, const int32_t& room,
                 int32_t& count, int32_t& status);
