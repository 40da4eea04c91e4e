// The text changer of the markup edit panel: a picked text is highlighted and its string
// offered as the default of the next key-in; the keyed string replaces it; the second button
// gives the old string back.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// The change tool's changer 2; state 2 at any menu choice or function key.
void wl_chgtext(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// Offers the 16-bit text as the default of the next key-in: modes 1 and 2 rewrite its
// special codes first, 3 and 4 take it as it is (as 1 and 2); mode 2 always shows it in the
// pop-up text window. The default text keeps at most 80 characters; a text with a drafting
// symbol, one longer than 80 characters, or one that does not convert goes to the text
// window; otherwise a 16-bit text goes to the window library's text field and a native text
// to the prompt echo. target is passed on to the text window or the text field.
void wl_txtecho(const int32_t& mode, const TEXT16* text, const int32_t& target);
// The 1-based position of the first of the first length characters that is a drafting
// symbol (the 24 symbol codes, or U+E000 to U+F6FE); 0 when there is none.
int32_t tx_findsym(const TEXT16* text, const int32_t& length);
