// The dimension service that the element store's change notice calls.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Dissolves a dimension's association: drops its view-set relations.
void dim_dissolve(const ELEM_REF& d, int32_t& status);
