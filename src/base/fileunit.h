// File units and records: opening a file into a packed file unit word, reading and writing
// records in seven formats, positioning, truncation and closing, and the byte-order
// reversal of 32-bit file words.
#pragma once

#include <cstdint>

#include "tavrin.h"  // filopn

// FILE_UNIT: bits 0-11 the descriptor, 12-14 the file kind, 15 the position-inside flag;
// the whole word -1 means no file.
constexpr int32_t FU_NOFILE = -1;
constexpr int32_t FU_FDMASK = 0xFFF;
constexpr int32_t FU_INSIDE = 0x8000;
constexpr int32_t FU_KIND_UNKNOWN = 0;
constexpr int32_t FU_KIND_REGULAR = 1;
constexpr int32_t FU_KIND_FIFO = 2;
constexpr int32_t FU_KIND_DEVICE = 3;
constexpr int32_t FU_KIND_DIR = 4;
// The descriptor of a unit. Text-line reads of a regular file keep the unit's position
// beside the descriptor and leave the descriptor's own position behind; asking for the
// descriptor moves it to the unit's position first, so a caller that reads, writes or
// seeks the descriptor itself starts where the unit stands. Ask again after further
// line reads.
int32_t fu_fd(int32_t unit);
inline int32_t fu_kind(int32_t unit) {
  return (unit >> 12) & 7;
}

// Record statuses (besides 0 and the layer's error numbers).
constexpr int32_t REC_EOF = -1;  // no whole record could be read
constexpr int32_t REC_BADWIDTH = 1001;
constexpr int32_t REC_BADFORMAT = 1002;  // format outside 0-6, bad length for the format
constexpr int32_t REC_DAMAGED = 1003;
constexpr int32_t REC_TOOLONG = 1004;  // longer than the caller's field (length read < 0)
constexpr int32_t REC_CUT = 1005;      // an in-place rewrite kept only the old record's length

void sys_wrrec(int32_t& unit, const void* data, int32_t length, int32_t recindex, int32_t closeflag,
               int32_t& status, int32_t format, int32_t repeat, int32_t width);
void sys_bufio(int32_t& unit, const void* data, int32_t length, int32_t recindex, int32_t closeflag,
               int32_t& status, int32_t format, int32_t repeat, int32_t width);  // = sys_wrrec
void sys_rdrec(int32_t& unit, void* buffer, int32_t& lenread, int32_t recindex, int32_t& status,
               int32_t format, int32_t width);
int32_t sys_seek(int32_t how, int32_t& unit, int32_t& position);
int32_t sys_fstat(int32_t& unit);
int32_t sys_ftrunc(int32_t& unit, int32_t length);
void sys_close(int32_t& unit);
int32_t sys_closekeep(int32_t& unit);
void ut_swap4(int32_t n, const int32_t* src, int32_t* dst);

// Reads n bytes, or fewer at the end of the file. Result the count, or -1 on an error
// (errno set, nothing recorded).
int32_t fu_readfull(int fd, void* buffer, int32_t n);
