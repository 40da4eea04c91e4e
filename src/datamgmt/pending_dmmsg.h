// The data-management message of a status.
// pending: data management's message table is not built: dmmsg shows message 9000 plus
// the status for the statuses 1 to 999 and keeps the last status for its callers' tests.
#pragma once

#include <cstdint>

void dmmsg(const int32_t& status);
extern int32_t dm_lastmsg;
