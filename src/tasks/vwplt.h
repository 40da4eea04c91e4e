// The plot record of the current model, read by the window and view tasks.
// pending: the plot record is not kept yet; the read always fails (status 1).
#pragma once

#include <cstdint>

// name: 20 characters; values: six; extra: one further value.
void vw_pltrec(char* name, double* values, double& extra, int32_t& status);
