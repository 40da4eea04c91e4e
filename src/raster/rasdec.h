// Decoder of compressed bi-level images: the modified Huffman and two-dimensional run-length
// codings (modes 0 to 6) and an adaptive binary arithmetic coding (mode 65535).
//
// The caller allocates one record of `fixsize` bytes followed by two line buffers of `lbsize`
// bytes each, fills the parameters and calls ras_decode once; the rows come back in the output
// buffer (one bit per pixel, black = 1, most significant bit first) and the outcome in `status`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct RASDEC;

// Input and output callbacks: 0 to go on, anything else ends the decoding.
using RAS_CALLBACK = int (*)(RASDEC& rec);

struct RASDEC {
  // Parameters (set by the caller).
  uint16_t fixsize;  // bytes of the fixed part; the line buffers begin there
  uint16_t status;   // outcome of the last step
  uint16_t count1;   // two counters, cleared at set-up
  uint16_t count2;
  uint16_t setup;    // set-up word: bit 12 allows decoding of modes 0 to 6
  uint8_t chgflags;  // output parameters changed since the last line
  uint8_t options;   // bits 0-1 output form, bit 6 no line check, bit 7 end after the line
  const uint8_t* indata;
  uint32_t inpos;  // bytes of indata already taken
  uint32_t inlen;  // bytes of indata available
  uint8_t* outdata;
  uint32_t outused;  // bytes written so far
  uint32_t outsize;  // capacity of outdata in bytes
  uint8_t* linea;    // the two line buffers, behind the fixed part
  uint8_t* lineb;
  uint16_t lbsize;      // bytes per line buffer
  uint16_t width;       // pixels per line; 0: from the first line ended by an EOL
  uint16_t outpix;      // pixels per output row, margins included
  uint16_t outbytes;    // bytes per output row
  uint16_t leftskip;    // input pixels left out at the left of each row
  uint16_t skiplines;   // lines to skip (not supported: must be 0)
  uint16_t explines;    // expected lines; 0 when no line count is given
  uint16_t bitoff;      // bit offset of the first pixel in the row's first byte
  uint16_t striplines;  // lines per strip (not supported: must be 0)
  uint16_t lmargin;     // white pixels written before and after the row's pixels
  uint16_t rmargin;
  uint8_t invert1;  // exactly one of the two set: black and white exchanged
  uint8_t invert2;
  uint16_t mode;       // 1 T.4 one-dimensional, 6 the same byte-aligned without EOL,
                       // 0 and 2 to 5 two-dimensional, 65535 arithmetic coding
  RAS_CALLBACK incb;   // input used up: may set indata, inpos and inlen again
  RAS_CALLBACK outcb;  // output full (status 5376): must make room

  // Working state (cleared at set-up).
  uint32_t bitbuf;    // bits not yet taken, most significant first
  uint16_t bitcnt;    // valid bits in bitbuf
  uint16_t rdptr;     // next byte of the window
  uint16_t wend;      // end of the window (its size)
  uint8_t inend;      // no further input: bits past the end read as 0
  uint8_t line1d;     // the line being decoded is one-dimensional
  uint8_t img1d;      // every line is one-dimensional
  uint8_t eolend;     // consecutive EOLs that end the image (0: none does)
  uint8_t anycode;    // a code of the image has been read
  uint8_t lastline;   // the expected number of lines is reached
  uint8_t wgiven;     // the width came from the caller (not from an EOL)
  uint8_t tagpend;    // the bit after an EOL (coding of the next line) is still to be read
  uint16_t eolcnt;    // consecutive EOLs since the last complete line
  uint16_t wwidth;    // working copy of the width
  uint16_t maxlist;   // largest line list seen, in bytes
  uint32_t linecnt;   // lines decoded
  uint8_t* refline;   // reference line (the previous line)
  uint8_t* curline;   // line being decoded
  const void* whtab;  // run-length code tables of the two colours
  const void* bktab;
  uint8_t rmask[9];  // 0xFF, 0x7F, ... 0x00: the right part of a byte
  uint8_t lmask[9];  // 0x00, 0x80, 0xC0, ... 0xFF: the left part of a byte
  // Arithmetic coding.
  uint32_t qc;          // code register C
  uint32_t qa;          // interval register A
  uint16_t qcode[128];  // per context: 2 Qe + MPS
  uint8_t qstate[128];  // per context: state index 0 to 29
  uint8_t qcx;          // current context
  uint8_t qmask;        // next bit of qbyte to take (0: take a new byte)
  uint8_t qbyte;        // byte being read
  uint8_t qff;          // qbyte is 0xFF: its successor's top bit is a carry
  // Input window: the bytes of one refill end at its end; a sentinel word follows.
  uint8_t window[256];
  uint32_t sentinel;
};

// The smallest fixed part the decoder accepts; the record must fit in it.
constexpr uint16_t RAS_MINFIXED = 1031;
static_assert(sizeof(RASDEC) <= RAS_MINFIXED, "RASDEC must fit in the smallest fixed part");

// Statuses.
enum : uint16_t {
  RAS_OUTFULL = 5376,    // output buffer full, output callback being called
  RAS_EXPLINES = 7937,   // the expected number of lines decoded
  RAS_NOSETUP = 7938,    // decoding started without the set-up bit
  RAS_ENDFLAG = 7939,    // end by the options' end flag
  RAS_INWAIT = 8192,     // input used up, input callback being called
  RAS_LBSIZE = 20234,    // line buffer too small for the width
  RAS_NOINPUT = 32776,   // no more input
  RAS_OUTPARM = 34056,   // output used beyond the output size (34057 to 34062: see ras_chkparm)
  RAS_BADLIST = 34064,   // a decoded line list is not well formed
  RAS_FIXSIZE = 36616,   // fixed part too small
  RAS_EOLLEN = 36617,    // a line ended by an EOL has another length (the line is dropped)
  RAS_NOWIDTH = 36618,   // no width and none can be found
  RAS_BADMODE = 36619,   // mode not supported
  RAS_TOOLONG = 36620,   // a line runs past the width
  RAS_TOOSHORT = 36621,  // a line does not reach the width
  RAS_BADCODE = 36622,   // invalid code
  RAS_BADUNCMP = 36623,  // invalid code in uncompressed mode
  RAS_SHORTEOL = 36624,  // a line short of the width after two or more EOLs in a row
  RAS_ENDIMAGE = 40704,  // end of image (EOL sequence)
};

// Decodes one image; the outcome is in rec.status, rec.outused and the output buffer.
void ras_decode(RASDEC& rec);

// Steps of ras_decode: each returns 0, or -1 with rec.status set.
int ras_hdrchk(RASDEC& rec);
int ras_lineinit(RASDEC& rec);
int ras_line2d(RASDEC& rec);
int ras_lineend(RASDEC& rec);
int ras_qinit(RASDEC& rec);
int ras_qdecode(RASDEC& rec);
int ras_lineout(RASDEC& rec);
int ras_chkparm(RASDEC& rec);
int ras_linelen(RASDEC& rec);
int ras_refill(RASDEC& rec);
// Writes bytes [from, to) of the current row of `line` (a line list) to `dst`.
void ras_clip2(const RASDEC& rec, const uint8_t* line, uint8_t* dst, uint32_t from, uint32_t to);

// Line lists: 16-bit entries; entry 0 the length in bytes, entries 1 to 3 zero, the changing
// positions, then four copies of the width. The buffers need not be aligned: the entries are
// copied in and out as two bytes.
inline uint16_t ras_lget(const uint8_t* line, size_t i) {
  uint16_t v;
  std::memcpy(&v, line + 2 * i, sizeof v);
  return v;
}
inline void ras_lput(uint8_t* line, size_t i, uint16_t v) {
  std::memcpy(line + 2 * i, &v, sizeof v);
}
// Entry index of the first changing position.
constexpr size_t RAS_LHEAD = 4;
