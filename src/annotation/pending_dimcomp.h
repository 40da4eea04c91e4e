// The element related to an element by the fixed relation query of the dimensions.
// pending: the relation query of the dimension subsystem is not built; no element is
// related (offset 0, status 201).
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void dim_getcomp(const ELEM_REF& elem, ELEM_REF& related, int32_t& status);
