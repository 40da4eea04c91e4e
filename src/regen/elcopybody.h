// The copy of one element of reference kind 0 into the current model and view, by the
// source's type: rasters, fill elements, symbol and view references from another model,
// texts and notes, the 10000 to 19999 records, and raw copies of the basic geometry with
// precision conversion; then the common steps every copy gets.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Status 0; 10 the element may not be copied (a note with a key-4 view-set link, or a type
// that no branch takes); -1, -3 and 401 failures, after which a copy made by this call is
// deleted and copy's offset set to 0. Other statuses of the builders become 0.
void el_copybody(const int32_t& desc, const ELEM_REF& src, ELEM_REF& copy, int32_t& status);

// The header image (EL_HDRWORDS words) of a raw copy: kind, attributes and colours of src.
void rg_rawhdr(const ELEM_REF& src, int32_t* tmpl);

// Values a fill-element loop is first read into; a longer loop is read again whole.
constexpr int32_t RG_LOOPFIRST = 1000;
