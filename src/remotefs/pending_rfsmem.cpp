// pending: see pending_rfsmem.h.
#include "remotefs/pending_rfsmem.h"

#include "base/memory.h"

// Only blocks really obtained are counted: a refused request returns 0 and leaves the count as it
// was.
int32_t rfs_memblocks = 0;

int32_t GetMem(const int32_t& bytes) {
  if (bytes <= 0) return 0;
  int32_t st = 0;
  int32_t b = ut_getmem(0, bytes, &st);
  if (b != 0) ++rfs_memblocks;
  return b;
}

void rfs_freemem(const int32_t& block) {
  if (block == 0) return;
  int32_t z = 0;
  rlvmem(&z, block);
  --rfs_memblocks;
}
