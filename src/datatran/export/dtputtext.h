// Host text words of the transfer file: a 16-bit or native text converted to the host's
// single-byte code set, or to its double-byte code set behind the marker 0x39 0x00, packed
// four bytes to a word and padded with blanks.
#pragma once

#include <cstdint>

// The most characters one call converts (a 16-bit text's longest); a longer text is cut.
constexpr int32_t DT_PUTUNITS = 2048;

// MODE 1 16-bit text of nbytes bytes, 2 native text of nbytes characters (in/out: a MODE-1
// text put into upper case leaves with 2); upper 1 asks for upper case. out: room for cap
// words (transfer byte order, as dt_putraw takes them); nwords the words of the text (the
// blank word after them counts only when it fits). A text that needs more than cap words is
// cut after its last whole character that fits, and *cut (when given) is set.
// Status 0; -1 the native text could not be converted (out blank, nwords unset); -2 the
// double-byte set was used; -3 characters that no host set holds were replaced, each listed
// once in the unconvertible list. A text goes to the double-byte set only in MODE 1 and only
// when that set holds a character the single-byte set lacks; otherwise it stays single-byte,
// each character the set lacks replaced alone.
void dt_puttext(int32_t& mode, const int32_t& upper, const int32_t& nbytes, const void* text,
                int32_t* out, const int32_t& cap, int32_t& nwords, int32_t& status,
                bool* cut = nullptr);
