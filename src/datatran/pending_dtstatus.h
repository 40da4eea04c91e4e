// The data-translation status report.
// pending: the status report of translation requests is not built; with nothing held in
// memory, operation 4 only tests whether the report file exists.
#pragma once

#include <cstdint>

// Operation 4: status 3 when "/DATATRAN/REPORTS/dt_status_file" does not exist, else -1
// (no report held). Other operations: status 3.
void dt_status(const int32_t& op, const int32_t& index, const int32_t& value, int32_t& status);
extern int32_t dt_statuscalls;
