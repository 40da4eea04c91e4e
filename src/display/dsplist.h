// The display control area DSPCA and its display list: for every model token, the PHIGS
// structures (with a tag each) that display generation built for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/sllqueue.h"

struct DSPCA {
  char insig[8];   // "DSPCA", zero-padded
  int32_t init;    // 1 once DPINIT ran
  SLLQUE* dlist;   // DP_LSTENT entries in order of creation
  int32_t vsdisp;  // view-set display switch, 0
};
extern DSPCA dspca;

// One entry of the display list.
// The pairs pointer follows the queue element header directly (byte 24).
struct DP_LSTENT {
  SLLQEL hdr;      // id = model token
  int32_t* pairs;  // cap (structure id, tag) pairs
  int32_t npairs;  // pairs in use
  int32_t cap;     // pairs allocated: 5, grown by 5
};
static_assert(offsetof(DP_LSTENT, pairs) == 24, "pairs pointer at byte 24");
constexpr int32_t DP_LSTGROW = 5;

// Start values: insignia "DSPCA", not initialised, no list.
void dsp_start();
// Adds (structure id, tag) to the token's entry, creating it: status 0, 3 the entry holds
// the structure id already, 4 no memory or no display list.
void DPADDLST(const int32_t& token, const int32_t& strid, const int32_t& tag, int32_t& status);
// The entry of a token, null when none (through an index by token).
DP_LSTENT* dp_findent(int32_t token);
// Unlinks an entry from the display list and frees it with its pairs.
void dp_dropent(DP_LSTENT* ent);
