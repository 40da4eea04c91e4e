// The extent box of what a context holds.
// pending: the window-layout issue builds wm_ctxext; this stand-in always reports the empty
// box (1e10, 1e10, -1e10, -1e10) with status 0.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

void wm_ctxext(const ELEM_REF& e, double* box, int32_t& status);
