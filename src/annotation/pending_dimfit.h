// The spline branches of the dimension fitting.
// pending: the spline dimension lines of the dimension subsystem are not built; these
// branches change nothing and report 0.
#pragma once

#include <cstdint>

#include "annotation/dimfit.h"

void dim_fitsplext(DIM_FIT& f, int32_t& status);
void dim_fitsplgap(DIM_FIT& f, int32_t& status);
