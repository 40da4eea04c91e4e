// Model files of data management: the header codec, the five file slots (over files or
// over a memory image), segment reads and closing.
// Writing (modes 2 and 3, dmwrit) lives in dmwrite.cpp.
// pending: the file-server forms are not built.
#pragma once

#include <cstdint>

#include "modelfile/mfhdr.h"

constexpr int32_t DM_NSLOTS = 5;

// Mode 1: record to hdr; mode 2: hdr to record, stamping the time of writing. Status 0.
void dm_rdhead(const int32_t& mode, MF_FILEHDR& record, MF_HDR& hdr, int32_t& status);
// Mode 1 opens the model file of path for reading into a free slot (1-5) and reads its
// header. Status 0; 527 missing; 528 no access or a header shorter than 112 bytes; 531 a
// bad argument; 533 every slot taken. Modes 2 (create) and 3 (replace): dmwrite.h.
void dmofl(const int32_t& mode, const int32_t& access, const char* path, int32_t& slot, MF_HDR& hdr,
           int32_t& status);
// The same over a memory image of a model file (copied into the slot).
void dm_openmem(const uint8_t* data, const int64_t& len, int32_t& slot, MF_HDR& hdr,
                int32_t& status);
// Reads n consecutive segments of sizes[k] bytes into buffers[k] (arena address values);
// counts[k] receives the bytes read, fewer at the end of the file. Status 0; 530 a read
// error; 531 a bad slot or size.
void dmread(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int64_t* counts, int32_t& status);
// Status 0; 531 when the slot is not open.
void dmclos(const int32_t& slot, int32_t& status);
// Bytes of the open file (header included); -1 for a slot that is not open.
int64_t dm_slotsize(const int32_t& slot);

// Failure injection for tests: the k-th following call (1 = the next) of the operation
// (1 open, 2 read, 3 write, 4 rename, 5 close of a written file) fails; 0 switches it off.
void dm_failinject(const int32_t& op, const int32_t& k);
// Whether the injected failure of op is due now (counts the call).
bool dm_injected(const int32_t& op);
// Open slots, for tests.
int32_t dm_openslots();
