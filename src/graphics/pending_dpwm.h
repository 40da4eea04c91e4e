// What display generation needs of the window views that are not built yet.
// pending: the 3-D window view inquiry of the window layouts and views; this one answers
// from the window record: view scale first, then the application values.
#pragma once

#include <cstdint>

void WMQVW3D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status);
