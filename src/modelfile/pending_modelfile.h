// Stand-ins for model-file services not built yet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// pending: the type-2000 element related to an element (answers offset 0).
void mf_find2000(const ELEM_REF& e, ELEM_REF& found);
// pending: keeping the placement record (mode 3 only stores word 28).
void mf_marktype2000(const int32_t& mode, ELEM_REF& e);
// pending: flag word of the current function-key box record (answers 0).
int32_t mf_mdlflag(int32_t& flag);
// pending: registers the unit conversion of the current model for model event 1.
void mf_registerunitcvt();
