// The numbered memory blocks of the remote file-system protocol.
// pending: the protocol's own allocator is not built: a block comes from the engine's
// memory service, its number is its address value, and it is released through that
// service as well.
#pragma once

#include <cstdint>

// A block of bytes; 0 when memory is short or bytes is not positive.
int32_t GetMem(const int32_t& bytes);
// Blocks handed out and not released, for tests.
extern int32_t rfs_memblocks;
// Releases a block of GetMem (0 does nothing).
void rfs_freemem(const int32_t& block);
