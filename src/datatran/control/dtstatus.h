// The status report of translation requests: the installation's file
// "/DATATRAN/REPORTS/dt_status_file". No report is ever read into memory, so a call only
// tests whether the file exists and changes nothing.
#pragma once

#include <cstdint>

// Status 3 when the status file cannot be examined (it does not exist); else -1, nothing
// held to write back. request and line are not used.
void dt_status(const int32_t& mode, const int32_t& request, const int32_t& line, int32_t& status);
