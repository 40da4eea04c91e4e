// Reading and writing the words of transfer files: whole reads and writes, big-endian words,
// and the blank and END words of the card and stream layouts.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "datatran/export/dtxfer.h"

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

// Writes all n bytes: 0, 28 when fewer were written, or the error number.
inline int32_t dt_writefull(int fd, const unsigned char* buf, int64_t n) {
  int64_t put = 0;
  while (put < n) {
    const ssize_t w = ::write(fd, buf + put, static_cast<size_t>(n - put));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return 28;
    put += w;
  }
  return 0;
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
