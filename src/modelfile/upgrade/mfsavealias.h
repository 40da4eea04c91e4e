// The data-block, chain and table workers under the names the element store's callers use.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void mf_ringlink(const ELEM_REF& a, const ELEM_REF& b);
void mf_ringcheck(const int32_t& dir, const int32_t& k, const ELEM_REF& owner, int32_t& bad,
                  int32_t& broken);
void mf_ringown(const int32_t& k, const ELEM_REF& owner, int32_t& status);
void mf_nextnamed(const ELEM_REF& ref, ELEM_REF& next, char* name);
void el_firstvsref(const ELEM_REF& ref, ELEM_REF& first);
void mf_split5(const ELEM_REF& ref, int32_t* high, int32_t* low, int32_t& status);
