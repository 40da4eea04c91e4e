// Operations on 16-bit texts (TEXT16). Positions and counts are 1-based where one is passed
// or returned; a text ends at its first 0 unit.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Units before the terminator; tx_bytes twice that.
void tx_len(const TEXT16* text, int32_t& n);
void tx_bytes(const TEXT16* text, int32_t& n);
// Length up to and including the last unit that is not a blank (0 for blanks only).
void tx_lentrim(const TEXT16* text, int32_t& n);
// Copies n units from src to dst (the source's terminator is not looked at) and writes a
// terminator after them; returns n. n 0 (or less) gives the empty text.
int32_t tx_copyn(const int32_t& n, const TEXT16* src, TEXT16* dst);
// Appends src to the end of dst and terminates it; the new length of dst.
int32_t tx_cat(const TEXT16* src, TEXT16* dst);
// Appends one unit to text and terminates it.
void tx_catch(const TEXT16& unit, TEXT16* text);
// Copies n units of src into dst from position pos on; no terminator is written.
void tx_put(const TEXT16* src, const int32_t& pos, const int32_t& n, TEXT16* dst);
// Writes unit into n positions of dst from position pos on.
void tx_fill(const TEXT16& unit, const int32_t& pos, const int32_t& n, TEXT16* dst);
// Removes n units at position pos, moving the rest of the text and its terminator n places
// left. Nothing happens unless the n units lie within the text.
void tx_shiftl(const int32_t& pos, const int32_t& n, TEXT16* text);
// Position of the first unit equal to `unit`, 0 when there is none.
void tx_index(const TEXT16& unit, const TEXT16* text, int32_t& pos);
// Position of the first unit that differs from `unit`, 0 when every unit equals it (or
// the text is empty).
void tx_span(const TEXT16& unit, const TEXT16* text, int32_t& pos);
// Compares the first max(length a, length b) units: 0 when equal, else -1 or 1 by the
// first differing unit's value.
int32_t tx_cmp(const TEXT16* a, const TEXT16* b);
void tx_cmpr(const TEXT16* a, const TEXT16* b, int32_t& result);
