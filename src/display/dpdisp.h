// The display dispatcher: routes an element to the display routine of its type and subtype,
// and an erase request to the segment erasure of the element structures.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dp_elemdrw(const ELEM_REF& elref, const int32_t& type, const int32_t& subtype,
                const int32_t& action, int32_t& drawn);
// Clears the counted-call counter and its switch.
void dp_ctrclr();
// Word 1 (the owner word) of a live element's data block, nullptr when there is none.
int32_t* dp_datap(const ELEM_REF& elref);
