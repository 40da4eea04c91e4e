// The dimension pass and the view rotation of the import.
// pending: data translation import dimension pass and view rotation: nothing is converted
// or turned; both return 0. Calls are counted for tests.
#pragma once

#include <cstdint>

void dt_indims(int32_t& status);
void dt_rotview(const int32_t& model, const double& angle, int32_t& status);

extern int32_t dt_indimscalls, dt_rotviewcalls;
