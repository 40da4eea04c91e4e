// Child processes: the child table that the child-exit handler fills in, the start of
// child programs (tracked children are told when the session ends) and private
// semaphore sets with which the engine waits for a child to take up its work.
#pragma once

#include <cstdint>

// One child record: process id (0 free, -1 reserved and not yet started), state
// (-1 running or unknown, 1 ended) and wait status (-1 until the child ended). The
// child-exit handler writes state and status asynchronously.
struct CHILDREC {
  volatile int32_t pid;
  volatile int32_t state;
  volatile int32_t wstat;
};

constexpr int32_t CHILD_BLKSIZE = 50;

// A block of the child table; blocks are chained and never given back.
struct CHILDBLK {
  CHILDBLK* next;
  int32_t used;
  int32_t capacity;
  CHILDREC rec[CHILD_BLKSIZE];
};

// A reserved child record (all three words -1), or null when memory is short.
CHILDREC* sys_childnew();
// The record with that process id, or null; an id below 1 gives null. Safe in a handler.
CHILDREC* sys_childfind(int32_t pid);

// Starts a child program. mode 1 tracked, 2 detached; program an absolute path under the
// installation root; reserved must be empty (or null); n arguments (0-50), argument i
// (from 1) at args + (i - 1) * stride, each NUL-terminated.
// Status: 0 done, 10 set-up failed, 11 bad argument, 12 system call failed, 13 no room,
// 15 started but no tracked slot free.
void sys_spawn(int32_t mode, const char* program, const char* reserved, int32_t n, int32_t stride,
               const char* args, int32_t& pid, int32_t& status);

// Private semaphore sets, known by their registry slot (table 2). Status: 0 done, 10 set-up
// failed, 11 bad argument, 12 system call failed, 13 registry refused, 20 no such set or
// semaphore, 25 not this process's set.
void sys_semsetnew(int32_t n, int32_t& slot, int32_t& status);
void sys_semsetop(int32_t op, int32_t slot, int32_t semnum, int32_t& status);
void sys_semsetrm(int32_t slot, int32_t& status);

// The child-exit handler (installed by the session set-up).
void sys_childexit(int hostsig);
// The directory under which child programs must lie (the installation root, no trailing
// slash); false when it cannot be found.
bool sys_spawnroot(char* out, int size);
