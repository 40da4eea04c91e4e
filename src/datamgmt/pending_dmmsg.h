// The data-management message of a status.
// pending: data management's message table is not built: dmmsg shows message 9000 plus
// the status for the statuses 1 to 999 and the message of a negative file status (3000
// for -1, 3025 for -2 and -3, 3094 for -4), returns the number it showed (0 none) and
// keeps the last status for its callers' tests.
#pragma once

#include <cstdint>

int32_t dmmsg(const int32_t& status);
extern int32_t dm_lastmsg;
