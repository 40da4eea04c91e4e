// Markup codes of 16-bit texts: internal codes (U+F700-U+F716) to visible markup (modes 1
// and 2) and visible markup to internal codes (mode 3).
#pragma once

#include <cstdint>

#include "ui/cstab.h"
#include "ui/text16.h"

// The visible markup characters and the internal codes (the language tables).
inline TEXT16 (&TXCODE_VIS)[26] = TXTCODES.first;
inline TEXT16 (&TXCODE_INT)[22] = TXTCODES.second;

// Longest text converted; the result is cut there and needs room for one more unit.
constexpr int32_t MF_TXTCODESMAX = 256;

// text: 0-terminated (at most MF_TXTCODESMAX units are read). result: room for
// MF_TXTCODESMAX + 1 units; length receives its length in bytes. Status 0; 1 a mode other
// than 1-3 (length 0) or an empty result.
void mf_txtcodes(const int32_t& mode, const int32_t& unused, const TEXT16* text, int32_t& length,
                 TEXT16* result, int32_t& status);
// 1 when ch is one of the first count units of table.
int32_t mf_charin(const TEXT16& ch, const int32_t& count, const TEXT16* table);
