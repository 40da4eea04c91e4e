// Models on a file server's library: fetching one into a model slot of the session and
// loading it as a model file is loaded (rrdum), and storing one (rwrum); both exported.
#pragma once

#include <cstdint>

#include "tavrin.h"  // rrdum, rwrum

// System slot that holds a model set aside while another is made or read.
constexpr int32_t DM_SLOT_ASIDE = 230;

// Flags of rrdum beyond the load flags of the model files.
constexpr int32_t DM_RKEEPCASE = 1 << 16;  // the name's case is kept

// Loads a fetched record of count bytes (machine word order) into the slot of handle (0:
// slot 1, made active) as rrdum does from step 5 on; the record is not freed. Status 0; -1
// a record that cannot be a model (too short, or arrays beyond its bytes); else the
// translation's or the load's.
void dm_loadrec(const int32_t& flags, const int32_t& handle, const char* field, uint8_t* record,
                const int32_t& count, bool& headerform, int32_t& status);
