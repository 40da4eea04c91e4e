// The step for files of level 18: the view-set sub-records and text heights of note texts
// that level-18 programs wrote, and the mark on the dimensions of marked dimension texts.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_upg_at18(const int32_t& handle, const int32_t& level, int32_t& status);
// A note text (type 1002, subtype 50 to 52; status 103 otherwise) takes the height when
// its sub-record 100 holds another.
void mf_upg_18(const ELEM_REF& text, const double* values, int32_t& status);
