// Reading and writing the words of transfer files: whole reads and writes, the opening of a
// named output beside its input, big-endian words, and the blank and END words of the card
// and stream layouts.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "datatran/control/dtxfer.h"

namespace dtio {

inline constexpr unsigned char kEnd[4] = {0x40, 0xC5, 0xD5, 0xC4};
inline constexpr unsigned char kBlank = 0x40;

// Reads up to n bytes, following short reads; the bytes read, or -1 on an error.
inline int64_t dt_readfull(int fd, unsigned char* buf, int64_t n) {
  int64_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buf + got, static_cast<size_t>(n - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += r;
  }
  return got;
}

// Writes the n bytes at once: 0, 28 (no space left) when the write wrote fewer bytes than
// asked, or the error number. A short write is reported itself: a further write would fail
// with an error of its own (EFBIG under a file-size limit, EDQUOT under a quota).
inline int32_t dt_writefull(int fd, const unsigned char* buf, int64_t n) {
  for (;;) {
    const ssize_t w = ::write(fd, buf, static_cast<size_t>(n));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    return w < n ? 28 : 0;
  }
}

// Opens a named output for reading and writing, created when missing, and cuts a regular
// file to 0 bytes, unless it is the file open as in (the same path, a hard link or a
// symbolic link to it): then it is closed untouched, same is set and the result is -1.
// -1 with err set when it cannot be opened or cut.
inline int dt_openoutput(const char* path, int in, bool& same, int32_t& err) {
  same = false;
  const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  struct stat si {
  }, so{};
  if (::fstat(in, &si) != 0 || ::fstat(fd, &so) != 0) {
    err = errno;
    ::close(fd);
    return -1;
  }
  if (si.st_dev == so.st_dev && si.st_ino == so.st_ino) {
    same = true;
    ::close(fd);
    return -1;
  }
  if (S_ISREG(so.st_mode) && ::ftruncate(fd, 0) != 0) {
    err = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

inline uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline bool is_end(const unsigned char* p) { return std::memcmp(p, kEnd, 4) == 0; }
inline bool is_blankword(const unsigned char* p) {
  return p[0] == kBlank && p[1] == kBlank && p[2] == kBlank && p[3] == kBlank;
}
// The word count at bytes 28-31 when it lies in 1..59,999, else 0.
inline int32_t dt_wordcount(const unsigned char* hdr) {
  const uint32_t n = be32(hdr + 28);
  return n >= 1 && n <= static_cast<uint32_t>(DT_MAXWORDS) ? static_cast<int32_t>(n) : 0;
}

}  // namespace dtio
