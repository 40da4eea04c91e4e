// Byte-order repair of model arrays read from a big-endian file: every used word is
// reversed, then the 64-bit reals (whose halves end up exchanged) and the 8-bit texts
// (whose characters end up reversed within each word) are put right by element type.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Converts the model in the slot; the arrays are checked (status 80) after the word
// reversal and before any block is walked. status is left as given unless a step sets it.
void mf_rdsegs(const int32_t& handle, int32_t& status);
// Data-block rules of one element (header: its 11 header words).
void mf_rdseg(const ELEM_REF& ref, const int32_t* header);
// Property-block rules of one element.
void mf_rdseg2(const int32_t& handle, const int32_t* header);
// Rules of the records listed by root entry 19.
void mf_fixlen(const int32_t& handle, int32_t& status);
// Exchanges the 32-bit halves of each 64-bit value in n words (an odd last word stays).
void mf_swappairs(const int32_t& n, int32_t* words);
// Exchanges the 16-bit halves of each of n words from `from` into `to` (may be the same).
void mf_swaphalves(const int32_t& n, const int32_t* from, int32_t* to);
// Sub-record range of a type-information record: first value index and count from value
// 3; status 1 when the data block has fewer than 7 words.
void mf_subrange(const ELEM_REF& ref, int32_t& first, int32_t& count, int32_t& status);
