// The pattern-list record of the export: the model's numbered lists 1 to 20 of byte-coded
// entries in one record of kind 9, written before the model references and the elements.
#pragma once

#include <cstdint>

constexpr int32_t DT_PATLISTS = 20;

// code: the record code of the pattern-list record for the target version. Code 1 writes
// the record (header, the word 0x000200CA, the mask of the lists present, per list its
// entry count and its entries packed three bytes each, then 0xFFFFFFFF when any entry was
// written) and marks each list element with it; code 0 reports each non-empty list
// (800241) and marks it without record; another code reports the record kind (800157).
// Status 0, 99 when the record buffer is full, 100 when a list was left out.
void dt_outhead(const int32_t& code, int32_t& status);
