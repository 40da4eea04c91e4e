// File system operations: stat with the Windows attribute fallback, directory creation,
// removal with pruning of emptied directories, directory lists, moving and copying,
// owner, group and permission bits, an existence test, and two helpers of the readers of
// binary tables (plain-descriptor operations and tagged records).
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "tavrin.h"  // dkcopy

// DIRLIST: a directory list. The path copy and the entry buffer are owned by the list.
// The buffer holds one DIRLIST_ENTRY-byte entry per member other than "." and "..":
// a 32-bit mark, a 16-bit entry length (268) and the NUL-terminated name.
constexpr int32_t DIRLIST_ENTRY = 268;
constexpr int32_t DIRLIST_NAMEMAX = 259;
struct DIRLIST {
  char* path = nullptr;
  unsigned char* buffer = nullptr;
  int32_t current = -1;  // offset of the current entry; -1 before the first
  int32_t used = 0;      // bytes used in the buffer
  int32_t capacity = 0;  // bytes allocated for the buffer
};

// Status of the last directory read (0 or a recorded error number).
extern int32_t DIRERR;
void direrr_start();

int32_t sys_stat(const char* path, struct stat& st);
int32_t sys_mkdirs(const char* path, int32_t permission);
int32_t sys_remove(const char* path, int32_t levels);
void sys_chkempty(const char* path, int32_t& size, int32_t& status);

void sys_dirctl(int32_t op, DIRLIST& list, const char* path);
void sys_dirmatch(int32_t op, DIRLIST& list, const char* path);  // = sys_dirctl
const char* sys_readdir(DIRLIST& list, int32_t* mark);
void sys_dirmark(DIRLIST& list, int16_t mark);

int32_t sys_movefile(const char* from, const char* to);
int32_t sys_setowner(int32_t op, const char* path, int32_t& uid, int32_t& gid, int32_t flags[9]);
void sys_exists(const char* path, int32_t& flag);
int32_t sys_fileop(int32_t op, const char* path, int32_t& position, int32_t& fd);
int32_t sys_openrd(int32_t op, const char* path, int32_t& position, int32_t& fd);  // = sys_fileop
int32_t sys_rdtag(int32_t fd, int32_t& tag, int32_t& nibble, unsigned char* buffer);
int32_t sys_rdbytes(int32_t fd, int32_t& tag, int32_t& nibble,
                    unsigned char* buffer);  // = sys_rdtag
