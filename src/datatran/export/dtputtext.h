// Host text words of the transfer file: a 16-bit or native text converted to the host's
// single-byte code set, or to its double-byte code set behind the marker 0x39 0x00, packed
// four bytes to a word and padded with blanks.
#pragma once

#include <cstdint>

// MODE 1 16-bit text of nbytes bytes, 2 native text of nbytes characters (in/out: a MODE-1
// text put into upper case leaves with 2); upper 1 asks for upper case. out: room for cap
// words (transfer byte order, as dt_putraw takes them); nwords the words of the text (the
// blank word after them counts only when it fits). Status 0, -1 the native text could not
// be converted, -2 the double-byte set was used, -3 besides that characters were replaced.
// Nothing is written past cap words.
void dt_puttext(int32_t& mode, const int32_t& upper, const int32_t& nbytes, const void* text,
                int32_t* out, const int32_t& cap, int32_t& nwords, int32_t& status);
