// Services of associative regeneration that the element store calls.
// pending: the update pass is not built: update only reports success; the update list
// reader is complete.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// (current model, its update list: record word 26); result 1 when there is none, else 0.
int32_t rg_curmdlupd(ELEM_REF& ref);
// The update pass in a mode; counts its calls per mode for the callers' tests.
void update(const int32_t& mode, int32_t& status);
extern int32_t rg_updatecalls[8];
