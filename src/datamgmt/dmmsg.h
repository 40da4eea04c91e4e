// Messages of data-management statuses: dmmsg (exported, tavrin.h) shows the messages of
// a status and gives its severity; dm_negstat shows the message of a negative file status;
// dm_showmsg shows one message in message format 4.
#pragma once

#include <cstdint>

#include "tavrin.h"  // dmmsg

void dm_negstat(const int32_t& status);
void dm_showmsg(const int32_t& number);

// The messages the last dmmsg or dm_negstat showed (at most two), for tests.
struct DM_MSGREC {
  int32_t count;
  int32_t numbers[2];
};
extern DM_MSGREC dm_msgrec;
