// Element weights and the model size accounting: every writer that adds an element or
// values to a user model asks md_addsize or md_addelsize first (-3 at the limit).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// info: an unpacked header (ELEM_INFO words: 0 type, 1 sub-type, 3 font, 4 width, 5 colour).
void el_weight(const int32_t* info, const double* values, const int32_t& n, int32_t& w);
void el_weightsub(const int32_t& mode, const int32_t* info, const double* values, const int32_t& n,
                  int32_t& w);
void md_addsize(const int32_t* info, const int32_t& n, const double* values, int32_t& status);
void md_addelsize(const ELEM_REF& e, int32_t& status);
void md_subsize(const ELEM_REF& e, int32_t& status);
void md_sizereset(const int32_t& handle);
void md_setsize(const int32_t& handle, const int32_t& value);
void md_setcounted(const int32_t& handle);
void md_addcount2(const int32_t& n, const int32_t& handle, int32_t& count);
int32_t md_getsize(const int32_t& handle);
