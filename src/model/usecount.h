// Use counts: designation-table entries of types 2002 and 14010 (with the model-reference
// elements behind them) and the instance counts of the elements that 2001, 2005 and 14000
// refer to, with the readers of value blocks.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// entry receives the 1-based designation entry number.
void el_reftarget(const ELEM_REF& e, int32_t& entry, int32_t& status);
void el_unreftarget(const ELEM_REF& e, const int32_t& d);
void el_dsgrelease(const ELEM_REF& e, const int32_t& i, int32_t& status);
void el_shiftval(const ELEM_REF& e, const int32_t& d);
void el_findrootmem(const ELEM_REF& e, int32_t& pos, ELEM_REF& ref);
// values holds cap words; count receives the block's full count, at most cap are copied.
void el_getvals(const ELEM_REF& e, const int32_t& code, const int32_t& sub, int32_t& kind2,
                int32_t& form, int32_t& count, int32_t* values, const int32_t& cap,
                int32_t& status);
void el_getvals10(const ELEM_REF& e, int32_t* values, int32_t& status);
void el_getvals16(const int32_t& mode, const ELEM_REF& e, ELEM_REF& ref, double* values,
                  int32_t& status);
void el_putcount10(const ELEM_REF& e, const int32_t* values, int32_t& status);
