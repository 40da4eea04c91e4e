// Moving an element from one view's element table into another's.
// pending: the element move of dimensions and text (subsystem 11) is not built; this
// stand-in does mode 1 through the element store's owner unlinking and chain linking.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1: target is (model, view offset, header word 4 high half, -1). Status 1 when the
// element stands in no view table, 2 another mode; else that of the chain linking.
void el_moveview(const int32_t& mode, const ELEM_REF& element, const int32_t* target,
                 int32_t& status);
