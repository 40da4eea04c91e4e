// Dimension and text services that the element store's change notice and deletion call.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Dissolves a dimension's association: drops its view-set relations.
void dim_dissolve(const ELEM_REF& d, int32_t& status);
// Rewrites the texts that name a note text being deleted.
void tx_replace(const ELEM_REF& e);
