// Bit and byte reading of the image decoder over its 256-byte input window.
#pragma once

#include "raster/rasdec.h"

// The run-length code table of a colour (0 white, 1 black).
const void* ras_runtab(int colour);

// Makes at least n bits (n at most 25) available in rec.bitbuf while input lasts; once the
// input is used up, the bits past its end read as 0 and rec.inend is set. Returns -1 (status
// set) only when the input callback asked to end the decoding.
inline int ras_fill(RASDEC& r, int n) {
  while (r.bitcnt < n) {
    if (r.rdptr >= r.wend) {
      if (r.inend) return 0;
      if (ras_refill(r) != 0) {
        if (r.status != RAS_NOINPUT) return -1;
        r.inend = 1;
        return 0;
      }
    }
    r.bitbuf |= uint32_t(r.window[r.rdptr++]) << (24 - r.bitcnt);
    r.bitcnt = uint16_t(r.bitcnt + 8);
  }
  return 0;
}

// The next n bits (1 to 16) without taking them.
inline uint32_t ras_peek(const RASDEC& r, int n) {
  return r.bitbuf >> (32 - n);
}

// Takes n bits (at most 16) that ras_fill made available; -1 with status 32776 when the
// input ended before them.
inline int ras_take(RASDEC& r, int n) {
  if (n > r.bitcnt) {
    r.status = RAS_NOINPUT;
    return -1;
  }
  r.bitbuf <<= n;
  r.bitcnt = uint16_t(r.bitcnt - n);
  return 0;
}

// Reads one bit into `bit`; -1 with the status set when there is none.
inline int ras_bit(RASDEC& r, uint32_t& bit) {
  if (ras_fill(r, 1) != 0) return -1;
  bit = ras_peek(r, 1);
  return ras_take(r, 1);
}

// Next byte of the input; -1 with the status set when there is none.
inline int ras_byte(RASDEC& r, uint8_t& b) {
  if (r.rdptr >= r.wend && ras_refill(r) != 0) return -1;
  b = r.window[r.rdptr++];
  return 0;
}

// A line list with no changing positions (all white) of `w` pixels.
inline void ras_whiteline(uint8_t* line, uint16_t w) {
  ras_lput(line, 0, 16);
  for (size_t i = 1; i < RAS_LHEAD; ++i) ras_lput(line, i, 0);
  for (size_t k = 0; k < 4; ++k) ras_lput(line, RAS_LHEAD + k, w);
}

// Ends the line list `line` of n changing positions with the width `w` as its end marks and
// makes it the reference line; counts the line.
inline void ras_endline(RASDEC& r, uint8_t* line, uint32_t n, uint16_t w) {
  for (size_t k = 0; k < 4; ++k) ras_lput(line, RAS_LHEAD + n + k, w);
  const uint32_t bytes = 2 * uint32_t(RAS_LHEAD + n + 4);
  ras_lput(line, 0, uint16_t(bytes));
  for (size_t i = 1; i < RAS_LHEAD; ++i) ras_lput(line, i, 0);
  if (bytes > r.maxlist) r.maxlist = uint16_t(bytes);
  r.eolcnt = 0;
  ++r.linecnt;
  if (r.explines != 0 && r.linecnt == r.explines) r.lastline = 1;
  r.curline = r.refline;
  r.refline = line;
}
