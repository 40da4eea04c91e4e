// Settings of dimensions read from their old records and texts: the number format of a
// dimension value text and the end code of new witness lines.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Mode 2 also reads the unit characters at the end (feet, inches, degrees).
void mf_dimvalcls(const int32_t& mode, const TEXT16* text, int32_t& format, int32_t& status);
// The end code of new witness lines (drawing parameter, 10 at start).
int32_t mf_witcode();
extern int32_t mf_witend;
