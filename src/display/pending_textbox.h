// Text drawing of display generation, as far as the element store uses it.
// pending: text layout through the companion text library is not built; mode 4 gives a
// box from the text size record's first two reals (character width, height) only.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Mode 4: the text's box, four corners (x then y each) as eight 4-byte reals in out.
void dp_textdraw(const int32_t& mode, const float& x, const float& y, const TEXT16* text,
                 const int32_t& bytes, const int32_t* sizerec, const int32_t* sizerec5,
                 const float& tol, float* out, int32_t& status);
