// Compact dimension records of the import: the degree, minute and second marks of an angle
// dimension's text.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Copies in (zero-ended) to out with the marks U+00B0, U+0027, U+0022 written after the
// numbers of each field: a comma between numbers is replaced by the next mark, a blank or
// part separator U+F700 after a number gets the mark before it, a number at the end gets it
// after it; a text that carries its own degree sign, or anything but numbers, is copied as
// it stands from there on. out: room for twice the units of in, and one.
void dt_angmarks(const TEXT16* in, TEXT16* out);
