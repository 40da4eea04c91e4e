// Whole-file writes of the settings and session files: the bytes go to a temporary file
// beside the target, which is renamed into place only when every byte was written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// A rewrite keeps the file's own permission bits; a new file gets newmode less the umask.
// 0, or the system error number (the target is then left as it was).
int32_t mf_writeatomic(const std::string& path, const void* bytes, std::size_t n,
                       mode_t newmode = 0666);
// Reads at most cap bytes of the file into bytes; the count read in n. 0 or the system
// error number (ENOENT for a missing file).
int32_t mf_readall(const std::string& path, void* bytes, std::size_t cap, std::size_t& n);
