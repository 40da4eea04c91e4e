// What data management keeps of a slot beside its DM_SLOT: the new file of a write, a
// memory image, the read position and whether the slot's file was read or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datamgmt/dmca.h"

struct DM_SLOTX {
  std::string temp;          // the new file beside the target (writing), empty when none
  bool memory = false;       // the slot reads a memory image
  std::vector<uint8_t> mem;  // the image
  int64_t pos = 0;           // next byte of the image
  bool done = false;         // dmread or dmwrit has run
};
extern DM_SLOTX dm_slotx[DM_NSLOTS];

// The slot of a number 0-4 that is open in one of the modes (bit m for mode m), or null.
DM_SLOT* dm_slotof(int32_t slot, int32_t modes);
// Status of an error number on the write side: 13, 31 and 1 give 528, 28 (and the quota)
// 536, any other that of sys_errstat.
int32_t dm_wrerr(int err);
// Closes the slot's file and removes a new file that was never moved into place.
void dm_slotrelease(int32_t slot);
// Opens the new file beside the slot's target (making missing directories), writes the
// header bytes when there are any. Status 0 or that of the failure (nothing left behind).
int32_t dm_newfile(int32_t slot, const uint8_t* header, int32_t len);
