// The export of one model into the record buffer.
// pending: data translation export driver: writes nothing and returns 101.
#pragma once

#include <cstdint>

// Status 0, the worst severity of the run (102-104), or 101 when nothing was written.
void dt_export(int32_t& status);
