// The view rotation of the import.
// pending: data translation import view rotation: nothing is turned; it returns 0. Calls
// are counted for tests.
#pragma once

#include <cstdint>

void dt_rotview(const int32_t& model, const double& angle, int32_t& status);

extern int32_t dt_rotviewcalls;
