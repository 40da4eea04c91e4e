// Text elements (types 1002 and 13000) read into and written from the 14-word text
// attribute record, and the two packed attribute words of their data blocks.
//
// Record words (1-based, [k - 1] here): 1 height, 2 width, 3 pitch, 4 line pitch, 5 weight
// (reals as words); 6 angle in tenths of a degree; 7 view dependence, which the display
// takes as the text's display class; 8 font byte; 9 flags 0-3; 10 line justification;
// 11 horizontal and 12 vertical alignment; 13 slant in tenths of a degree; 14 last byte,
// which the display takes as the fixed line length in characters.
//
// Data block of a text element: 1 height, 2 packed word A, 3-4 origin (single precision),
// 5 width, 6 packed word B, 7 pitch, 8 line pitch, 9 weight as last written, then the text,
// two units a word.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t TXT_ATTRWORDS = 14;
using TXT_ATTRW = std::array<int32_t, TXT_ATTRWORDS>;
// Fixed words of a text element's data block before its text.
constexpr int32_t TXT_FIXEDWORDS = 9;

// Longest text most callers keep, in units; their text fields hold TXT_TEXTMAX + 1 units
// (the end unit). The readers write at most their caller's room.
constexpr int32_t TXT_TEXTMAX = 2048;

// Real word i of an attribute record (height 0, width 1, pitch 2, line pitch 3, weight 4).
float txt_real(const int32_t* attr, int32_t i);
void txt_setreal(int32_t* attr, int32_t i, float v);

// Text units to and from data words: two units a word, the first in the word's low-order
// half, each half holding its unit high byte first (a blank is the half value 0x2000).
// txt_packunits fills ceil(n / 2) words (a zero unit in the last half of an odd count).
void txt_packunits(const TEXT16* units, int32_t n, int32_t* words);
void txt_unpackunits(const int32_t* words, int32_t n, TEXT16* units);

// Mode 1 unpacks word A into the seven values (the angle as the signed high half); mode 0
// builds word from them; other modes do nothing.
void txt_unpkattr(const int32_t& mode, int32_t& word, int32_t& angle, int32_t& viewdep,
                  int32_t& flag1, int32_t& flag2, int32_t& just, int32_t& halign, int32_t& valign);
// The same for word B: slant (signed high half), last byte, font byte.
void txt_unpkfont(const int32_t& mode, int32_t& word, int32_t& slant, int32_t& lastbyte,
                  int32_t& font);

// Reads a text element: origin, record, byte count (2 per unit) and the text, zero-ended.
// The text fills at most text.size() - 1 units of the caller's room; bytes counts what
// was written, so a caller whose room came back full may grow it and read again.
// Status 0; 1 when the element is not a text element or its block is shorter than the
// nine fixed words (then only the text is set, to the empty text).
void txt_getattr(double* origin, std::span<int32_t, TXT_ATTRWORDS> attrs, int32_t& bytes,
                 std::span<TEXT16> text, const ELEM_REF& elref, int32_t& status);

// Writes a text element from its record. |kind| 1 a new type-1002 element, 2 rewrites
// elref, 3 a new type-13000 element, >= 10 a new type-1002 element of that subtype; a
// negative kind creates in element kind 6. The text is its units up to the zero unit, at
// most bytes / 2 of them. Status 0; 9 a bad kind (nothing changed); else that of creation
// (1 no element kind, 401 no view link, -3 the model size limit) or of the weight step.
void txt_mkrecord(const int32_t& kind, const double* origin,
                  std::span<const int32_t, TXT_ATTRWORDS> attrs, const int32_t& bytes,
                  const TEXT16* text, ELEM_REF& elref, int32_t& status);
