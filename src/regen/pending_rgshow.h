// Display of a newly made element in the current view.
// pending: the element copy (its display step) is not built; rg_showel draws a raster
// element's image only and leaves other elements to the next regeneration.
#pragma once

#include "model/mdtab.h"

void rg_showel(const ELEM_REF& e);
