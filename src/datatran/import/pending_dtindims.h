// The dimension pass of the import.
// pending: data translation import dimension pass: nothing is converted; it returns 0.
// Calls are counted for tests.
#pragma once

#include <cstdint>

void dt_indims(int32_t& status);

extern int32_t dt_indimscalls;
