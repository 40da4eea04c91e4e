// The protocol's numbered-block memory manager. Every block carries a 16-byte header
// before the caller's address (block size, serial number, user size, check word); the
// manager counts what is held, keeps high-water marks, refuses blocks it did not hand out
// or already took back, and traces every call under the MEMORY trace option.
#pragma once

#include <cstdint>
#include <cstdio>

// Largest size a caller may ask for (below 2 to the power 24).
constexpr int32_t KFS_MEMMAX = 16777215;
// Header bytes before the caller's address, and the rounding of block sizes.
constexpr int32_t KFS_MEMHDR = 16;
constexpr int32_t KFS_MEMINCR = 8;

struct KFS_MEMSTATE {
  int32_t authword;    // check word; -1 until the first GetMem chooses it
  int32_t highserial;  // number of the most recent block
  int32_t blocks;      // blocks held
  int32_t usermem;     // sum of the user sizes held
  int32_t userhigh;    // highest value usermem reached
  int32_t totalmem;    // sum of the block sizes held
  int32_t totalhigh;   // highest value totalmem reached
};
extern KFS_MEMSTATE kfs_memstate;

// Start values of the manager (and an empty block registry).
void kfs_memstart();

// Address value (engine arena) of the caller address of a new block of size bytes;
// 0 when the size is not 1 to 16777215 or memory is short.
int32_t GetMem(int32_t size);
// GetMem with its result as a pointer (null for none).
void* kfs_getblock(int32_t size);
// Resizes a block of GetMem; a larger block moves, and the old place is cleared before it
// is given back. Null on any refusal, the old block then still valid and unchanged.
void* ReallocMem(void* block, int32_t size);
// Clears a block of GetMem and gives it back; null is ignored, a foreign or released block
// is reported and not touched.
void FreeMem(const void* block);
// FreeMem of a block whose caller bytes past the first `written` were never written: only
// those are cleared (the rest holds nothing of the caller's).
void kfs_freewritten(const void* block, int32_t written);
// Blocks held, user memory held, its high-water mark, total memory held, its high-water mark.
void MemStatsGet(int32_t out[5]);
// The five counters under a title, through the trace writer.
void MemStats(const char* title);
// The counters, the check word, the highest number and the rounding (stdout for null).
void MemDump(std::FILE* stream);
