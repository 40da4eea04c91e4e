// Showing a newly made element.
// pending: the element copy helpers of associative regeneration; until they are built the
// element keeps the display priority and the place it was made with.
#pragma once

#include "model/mdtab.h"

void rg_showel(const ELEM_REF& element);
