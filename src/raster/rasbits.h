// Shared pieces of the image decoder's codings: the byte reader over the 256-byte input
// window, the run-length code tables, and the ending of a line list.
#pragma once

#include "raster/rasdec.h"

// The run-length code table of a colour (0 white, 1 black).
const void* ras_runtab(int colour);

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
