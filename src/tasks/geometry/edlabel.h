// The value texts of the option dialogues: texts of the drawing that begin with the label
// of a value take the value, and their labels back later; the label comparison they use.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "ui/text16.h"

// result 1 when text a (up to its 0 unit, within alen units) is no longer than b (within
// blen units) and b begins with it unit for unit, else 0. Nothing past either length is read.
void ed_prefix16(const TEXT16* a, const int32_t& alen, const TEXT16* b, const int32_t& blen,
                 int32_t& result);
// ed_prefix16 of the label and the text, then of the label in lower case and in upper case.
void ed_labelmatch(const TEXT16* label, const int32_t& llen, const TEXT16* text,
                   const int32_t& tlen, int32_t& result);

// Mode 1: every text of the drawing that begins with the text of label message k (and
// whose element has taken no other label) is replaced by value k and kept in element k;
// count the labels that found a text. Mode 2: the kept texts get their labels' texts back.
// status is the text changer's (-1, -3 failures).
void ed_valtexts(const int32_t& mode, const int32_t& n, const double* values,
                 const int32_t* labels, ELEM_REF* elements, int32_t& count, int32_t& status);
// The text of message n with up to 10 numbers (a larger count is lowered to 10 in count)
// formatted as parameters of the kind with the width and decimals; text holds
// MP_RESULT + 1 units.
void ed_msgnum(const int32_t& n, const int32_t& kind, const int32_t& width,
               const int32_t& decimals, int32_t& count, const double* values, TEXT16* text);
