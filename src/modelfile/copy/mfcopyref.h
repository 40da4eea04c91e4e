// The copy reference of an element: data-block sub-record 8/0 (kind 3, two words) naming
// the element's copy, written without marking the model modified.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_setcopyref(const ELEM_REF& e, const ELEM_REF& ref, int32_t& status);
// ref := the two words of sub-record 8/0; status that of the read.
void mf_getcopyref(const ELEM_REF& e, ELEM_REF& ref, int32_t& status);
// The reference under value code 8 of a context record (the copy reference).
void mf_getctxref(const ELEM_REF& rec, ELEM_REF& ref, int32_t& status);
