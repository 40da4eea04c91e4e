// Display of grid elements (type 2004): dot markers at the grid points each window showing
// the element's structure can see.
#pragma once

#include <cstdint>

// Most grid points generated for one window; a window that would need more is treated as
// too dense (the window's density test bounds it on the screen already).
constexpr int64_t DP_GRIDMAXPTS = 4000000;

// data addresses the element's offset; drawn: 1 markers were drawn for some window, else
// 2 the grid was too dense for some window, else 0. Action and precision are not read.
void dp_drw2004(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl);
