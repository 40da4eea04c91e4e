// The changed-element dispatch: derived elements rebuilt from their dependency records,
// then every marked element handed to the regeneration of its type.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Rebuilds every marked element of the current model's views in scope; bit 0 of flag is
// written into the changed mark of each element processed.
void rg_dispatch(const int32_t& flag);
// Rebuilds one derived element from the elements its dependency record (34001, 50) lists,
// keeping its reference. Status 0 rebuilt; 1 no record, no element listed or one that
// names no live element; 2 no memory; 3 the list could not be read; else the rebuild's.
void rg_relpass(const ELEM_REF& e, int32_t& status);
// Start values: no filters yet (the next dispatch creates them).
void rg_dispstart();
