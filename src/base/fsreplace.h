// Whole rewrites of shared files (tables of the installation): the new bytes go to a
// temporary file beside the file, created exclusively under a name of its own (a link
// planted under any name is neither followed nor removed), with the file's own permission
// bits, and are renamed over the file only when every byte was written and flushed. Two
// writers at once each write their own temporary; the last rename wins and the file is
// always one writer's whole file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/fileunit.h"

// One rewrite under way.
struct SYS_REPLACE {
  std::string path;          // the file replaced
  std::string temp;          // the temporary beside it; empty when none is open
  int32_t unit = FU_NOFILE;  // the temporary, open for writing (a file unit word)
};

// Creates the temporary of path, open for writing in r.unit. It takes the permission bits
// of the file when the file exists, else newmode less the umask. 0, or the error number.
int32_t sys_replbegin(const char* path, mode_t newmode, SYS_REPLACE& r);
// Ends the rewrite: keep flushes and closes the temporary and renames it over the file;
// otherwise, or when any of that fails, the temporary is removed and the file stays as it
// was. A unit the caller closed already is not flushed again. 0, or the error number.
int32_t sys_replend(SYS_REPLACE& r, bool keep);
// Replaces the file with n bytes, as sys_replbegin and sys_replend do. 0, or the error
// number (the file as it was).
int32_t sys_replwrite(const char* path, const void* bytes, std::size_t n, mode_t newmode);
