// Model-file services that the element store calls.
#pragma once

#include <cstdint>

#include "model/mdtab.h"
#include "modelfile/mfupg.h"  // mf_find2000

// The current type-2000 element: the name the store calls mf_cur2000 by.
void mf_marktype2000(const int32_t& mode, ELEM_REF& e);
// Flag word of the current function-key box record: its id (1 or 2), 0 when none.
int32_t mf_mdlflag(int32_t& flag);
// Registers the unit conversion of the current model for model event 1.
void mf_registerunitcvt();
