// Model size and compatibility checks: the size in host records, the view count and the
// element features that the kind masks refuse.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Compatibility of the model, then its size (-3 above the limit) and its views (86).
void mf_chksize(const int32_t& handle, int32_t& status);
// Size of the current model, stored as its size count.
void mf_walksize(int32_t& size);
// Status 84 for the first element or model property that kind mask `mask` (1 or 2: MF_CA
// word 1 or 2) refuses; a and b are not used.
void mf_compat(const int32_t& a, const int32_t& b, const int32_t& handle, const int32_t& mask,
               int32_t& status);
void mf_dimcompat(const ELEM_REF& ref, const int32_t& mask, int32_t& status);
void mf_dimalign(const ELEM_REF& a, const ELEM_REF& b, int32_t& status);
void mf_fontset(const ELEM_REF& ref, int32_t& status);
int32_t mf_bittest(const int32_t& mask, const int32_t& bit);
int32_t mf_blanklen(const char* text);
