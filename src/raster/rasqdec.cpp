// The adaptive binary arithmetic coding: 12-bit registers, 30 probability states, 128 contexts
// of a 7-pixel template.
//
// Template: for the pixel at x, bit 0 of the context is the current line's pixel x-1, bit 1
// pixel x-2, and bits 6 to 2 the reference line's pixels x-2 to x+2 (bit 2 the rightmost).
// Reference pixels left of the line or at and past the width are white. At the start of a
// line bits 0 and 1 keep the last two pixels of the previous line (the context carries over)
// and bits 2 to 6 are taken from the new reference line.
#include <cstdint>

#include "raster/rasbits.h"
#include "raster/rasdec.h"

namespace {

constexpr uint16_t kQe[30] = {
    0xAC1, 0xA81, 0xA01, 0x901, 0x701, 0x681, 0x601, 0x501, 0x481, 0x441,
    0x381, 0x301, 0x2C1, 0x281, 0x241, 0x181, 0x121, 0xE1,  0xA1,  0x71,
    0x59,  0x53,  0x27,  0x17,  0x13,  0xB,   0x7,   0x5,   0x3,   0x1,
};
constexpr uint8_t kNextLps[30] = {0,  0,  1,  2,  3,  4,  5,  5,  6,  7,  8,  9,  10, 11, 12,
                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 21, 23, 23, 25, 25, 27};

// Doubles C and takes the next input bit into it. After the last bit of a byte 0xFF, the
// top bit of the following byte is added to C at once and reading goes on with its bit 6.
int qshift(RASDEC& r) {
  if (r.qmask == 0) {
    if (ras_byte(r, r.qbyte) != 0) return -1;
    r.qmask = 0x80;
  }
  r.qc = (r.qc << 1) | ((r.qbyte & r.qmask) != 0 ? 1u : 0u);
  r.qmask = uint8_t(r.qmask >> 1);
  if (r.qmask == 0) {
    r.qff = r.qbyte == 0xFF;
    if (r.qff) {
      if (ras_byte(r, r.qbyte) != 0) return -1;
      r.qc += r.qbyte >> 7;
      r.qmask = 0x40;
    }
  }
  return 0;
}

// One decision in context cx into pix.
inline int qdecide(RASDEC& r, uint32_t cx, uint32_t& pix) {
  const uint32_t code = r.qcode[cx];
  const uint32_t qe = code >> 1;
  uint32_t mps = code & 1u;
  uint32_t s = r.qstate[cx];
  if (r.qc < qe) {
    pix = mps ^ 1u;
    r.qa = qe;
    if (s == 0)
      mps ^= 1u;
    else
      s = kNextLps[s];
  } else {
    pix = mps;
    r.qc -= qe;
    r.qa -= qe;
    if (r.qa >= 0x1000) return 0;
    if (s < 29) ++s;
  }
  r.qstate[cx] = uint8_t(s);
  r.qcode[cx] = uint16_t(2 * kQe[s] + mps);
  while (r.qa < 0x1000) {
    r.qa <<= 1;
    if (qshift(r) != 0) return -1;
  }
  return 0;
}

}  // namespace

int ras_qinit(RASDEC& r) {
  if (r.wwidth == 0) {
    // only the EOLs of the run-length codings can give a width
    r.status = RAS_NOWIDTH;
    return -1;
  }
  r.refline = r.linea;
  r.curline = r.lineb;
  ras_whiteline(r.refline, r.wwidth);
  for (int cx = 0; cx < 128; ++cx) {
    r.qstate[cx] = 0;
    r.qcode[cx] = uint16_t(2 * kQe[0]);
  }
  r.qc = 0;
  r.qmask = 0;
  for (int k = 0; k < 12; ++k)
    if (qshift(r) != 0) return -1;
  r.qa = 0x1000;
  r.qcx = 0;
  return 0;
}

int ras_qdecode(RASDEC& r) {
  uint8_t* cur = r.curline;
  const uint8_t* ref = r.refline;
  const uint32_t w = r.wwidth;
  const uint32_t cap = (uint32_t(r.lbsize) - 16) / 2;
  const uint32_t refbytes = ras_lget(ref, 0);
  const uint32_t refn = refbytes >= 16 ? refbytes / 2 - 8 : 0;
  const size_t jrend = RAS_LHEAD + (refn < cap ? refn : cap);
  size_t jr = RAS_LHEAD;
  uint32_t rc = 0;  // colour of the reference line at the last position asked for
  auto refat = [&](uint32_t p) -> uint32_t {
    if (p >= w) return 0;
    while (jr < jrend && ras_lget(ref, jr) <= p) {
      rc ^= 1u;
      ++jr;
    }
    return rc;
  };
  uint32_t cx = r.qcx & 3u;
  cx |= refat(0) << 4;
  cx |= refat(1) << 3;
  cx |= refat(2) << 2;
  uint32_t n = 0, colour = 0;
  for (uint32_t x = 0; x < w; ++x) {
    uint32_t pix = 0;
    if (qdecide(r, cx, pix) != 0) return -1;
    if (pix != colour) {
      if (n >= cap) {
        r.status = RAS_TOOLONG;
        return -1;
      }
      ras_lput(cur, RAS_LHEAD + n, uint16_t(x));
      ++n;
      colour = pix;
    }
    cx = ((cx << 1) & 0x78u) | ((cx & 1u) << 1) | pix | (refat(x + 3) << 2);
  }
  r.qcx = uint8_t(cx);
  ras_endline(r, cur, n, uint16_t(w));
  return 0;
}
