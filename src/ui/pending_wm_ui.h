// Texts and the font the window manager draws in its ACTIVE icons.
// pending: the message catalogues (messages 3037 and 3038) and the current code set's font
// of the language environment are not built; these give fixed stand-in values.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// The 16-bit text of a window-manager message (3037 2-D window, 3038 3-D window) into out
// (at most max units, not ended); units receives the number written, 0 for another number.
void ms_wmtext(const int32_t& msgno, TEXT16* out, const int32_t& max, int32_t& units);
// The PHIGS text font of the current code set.
int32_t cs_wmfont();
