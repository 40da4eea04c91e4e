// pending: the interactive geometry task's highlighting of one element; its display is
// not built yet.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Mode 1 or 2: changes the highlighting of the element; other modes do nothing.
void ed_hilite(const int32_t& mode, const ELEM_REF& e);
