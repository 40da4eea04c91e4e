// Model files of data management: the header codec, the five file slots (0 to 4, over
// files or over a memory image), segment reads and the release of a slot. dmofl, dmclos
// and rdmhed are exported (tavrin.h); writing (dmwrit) is in dmwrite.h.
#pragma once

#include <cstdint>

#include "datamgmt/dmca.h"
#include "modelfile/mfhdr.h"
#include "tavrin.h"  // dmofl, dmclos, rdmhed

// Direction 1: file bytes to hdr; direction 2: hdr to file bytes, stamping the time of
// writing. Status always 0.
void dm_rdhead(const int32_t& direction, MF_FILEHDR& record, MF_HDR& hdr, int32_t& status);

// The same as dmofl mode 1 kind 1 over a memory image of a model file (copied into the
// slot). Status 0; 513 not started; 531 a bad argument; 533 every slot in use; 528 an
// image shorter than the header.
void dm_openmem(const uint8_t* data, const int64_t& len, int32_t& slot, MF_HDR& hdr,
                int32_t& status);

// Reads n (1 or 2) consecutive segments of sizes[k] bytes into buffers[k] (arena address
// values; 0 or a negative size skips the segment with count 0) and closes the file.
// Status 0; 513 not started; 531 a bad slot, count or mode; 527 the file is gone; 528 no
// access; 539 a segment was read short (counts[k] the bytes read, later ones 0); 532-536
// another error.
void dmread(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int64_t* counts, int32_t& status);

// Bytes of the slot's file (header included); -1 for a slot that is not open.
int64_t dm_slotsize(const int32_t& slot);

// Failure injection for tests: the k-th following call (1 = the next) of the operation
// (1 open, 2 read, 3 write, 4 rename, 5 close of a written file, 6 a block of a model or
// user list's tables) fails; 0 switches it off.
void dm_failinject(const int32_t& op, const int32_t& k);
// Whether the injected failure of op is due now (counts the call).
bool dm_injected(const int32_t& op);
// Slots in use, for tests.
int32_t dm_openslots();
