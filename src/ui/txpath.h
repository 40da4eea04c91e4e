// Lower case of a path text in the native code set, for comparing directories.
#pragma once

#include <cstdint>

// The first n bytes of text as a native multibyte text, every upper-case letter whose code
// is at most 127 lowered, written as at most n bytes into output (a NUL follows when there
// is room). Letters outside the 7-bit range and characters of other scripts, trail bytes
// included, stay as they are. When the text yields no character nothing is written.
void tx_lowerpath(const char* text, int32_t& n, char* output);
