// The plot record of the current model, read by the window and view tasks.
// pending: the window task's own plot-record state is not built: the sheet record of the
// current view's model (getplt) is read directly; status 1 when there is none.
#pragma once

#include <cstdint>

// name: 20 characters; values: six; extra: the record's number.
void vw_pltrec(char* name, double* values, double& extra, int32_t& status);
