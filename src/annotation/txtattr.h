// Text elements (types 1002 and 13000) read into the 14-word text attribute record, and the
// two packed attribute words of their data blocks.
//
// Record words (1-based, [k - 1] here): 1 height, 2 width, 3 pitch, 4 line pitch, 5 weight
// (reals as words); 6 angle in tenths of a degree; 7 view dependence, which the display
// takes as the text's display class; 8 font byte; 9 flags 0-3; 10 line justification;
// 11 horizontal and 12 vertical alignment; 13 slant in tenths of a degree; 14 last byte,
// which the display takes as the fixed line length in characters.
#pragma once

#include <array>
#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

constexpr int32_t TXT_ATTRWORDS = 14;
using TXT_ATTRW = std::array<int32_t, TXT_ATTRWORDS>;

// Longest text txt_getattr hands back, in units; a longer stored text is cut there. The
// caller's text field holds TXT_TEXTMAX + 1 units (the end unit).
constexpr int32_t TXT_TEXTMAX = 2048;

// Mode 1 unpacks word A into the seven values (the angle as the signed high half); mode 0
// builds word from them; other modes do nothing.
void txt_unpkattr(const int32_t& mode, int32_t& word, int32_t& angle, int32_t& viewdep,
                  int32_t& flag1, int32_t& flag2, int32_t& just, int32_t& halign, int32_t& valign);
// The same for word B: slant (signed high half), last byte, font byte.
void txt_unpkfont(const int32_t& mode, int32_t& word, int32_t& slant, int32_t& lastbyte,
                  int32_t& font);

// Reads a text element: origin, record, byte count (2 per unit) and the text (0-ended).
// Status 0; 1 when the element is not a text element or its block is shorter than the
// nine fixed words (then only the text is set, to the empty text).
void txt_getattr(double* origin, TXT_ATTRW& attrs, int32_t& bytes, TEXT16* text,
                 const ELEM_REF& elref, int32_t& status);
