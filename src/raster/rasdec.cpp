// The image decoder's driver, set-up and checks, input window and output stage.
#include "raster/rasdec.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "raster/rasbits.h"

namespace {

// Turns each coded line into a row of output bits, with one RASDEC record carrying all state
// between the steps. ras_decode runs ras_hdrchk first, since it clears the working state, and then
// the set-up of the chosen coding. Each pass decodes a line into a list of changing positions,
// which becomes refline, and ras_lineout paints that list through ras_clip2. The line decoders
// pull input through ras_refill. A step that fails returns -1 and leaves the reason in status,
// which ends the loop except for a dropped line.
int fail(RASDEC& r, uint16_t st) {
  r.status = st;
  return -1;
}

// Sets bits [b0, b1) of dst (bit 0 the most significant of dst[0]).
void setbits(const RASDEC& r, uint8_t* dst, uint64_t b0, uint64_t b1) {
  // The bits between are set by or-ing, so dst must be zeroed beforehand. For bits 3 to 13, byte 0
  // gets 0x1F and byte 1 gets 0xF8.
  if (b0 >= b1) return;
  const uint64_t i0 = b0 >> 3, i1 = (b1 - 1) >> 3;
  const uint8_t m0 = r.rmask[b0 & 7];
  const uint8_t m1 = r.lmask[((b1 - 1) & 7) + 1];
  if (i0 == i1) {
    dst[i0] |= uint8_t(m0 & m1);
    return;
  }
  dst[i0] |= m0;
  if (i1 > i0 + 1) std::memset(dst + i0 + 1, 0xFF, i1 - i0 - 1);
  dst[i1] |= m1;
}

}  // namespace

int ras_refill(RASDEC& r) {
  if (r.inpos >= r.inlen) {
    r.status = RAS_INWAIT;
    // A callback that stops the decoding leaves its own status or RAS_INWAIT, which the bit reader
    // treats as a failure; RAS_NOINPUT it treats as the end of the data, reading zeros from there
    // on.
    if (r.incb != nullptr && r.incb(r) != 0) return -1;
    if (r.inpos >= r.inlen || r.indata == nullptr) return fail(r, RAS_NOINPUT);
  }
  const uint32_t left = r.inlen - r.inpos;
  const uint32_t n = left < sizeof r.window ? left : uint32_t(sizeof r.window);
  // A short refill is placed against the end of the window, so readers can test for the end with
  // the constant window size: 10 bytes left go to 246 to 255.
  const uint32_t start = uint32_t(sizeof r.window) - n;
  std::memcpy(r.window + start, r.indata + r.inpos, n);
  r.inpos += n;
  r.rdptr = uint16_t(start);
  r.wend = uint16_t(sizeof r.window);
  return 0;
}

int ras_hdrchk(RASDEC& r) {
  if (r.fixsize < RAS_MINFIXED) return fail(r, RAS_FIXSIZE);
  // Clearing starts at bitbuf, so the caller's parameters in front of it survive; everything set
  // below must come after this.
  auto* work = reinterpret_cast<unsigned char*>(&r) + offsetof(RASDEC, bitbuf);
  std::memset(work, 0, sizeof(RASDEC) - offsetof(RASDEC, bitbuf));
  r.count1 = 0;
  r.count2 = 0;
  for (int k = 0; k <= 8; ++k) {
    r.rmask[k] = uint8_t(0xFFu >> k);
    r.lmask[k] = uint8_t((0xFF00u >> k) & 0xFFu);
  }
  // A list needs 16 bytes besides its changes, for four head entries and four end marks, so 216
  // bytes hold 100 changes. Testing for 17 first keeps the subtraction from wrapping.
  if (r.lbsize < 17 || (uint32_t(r.lbsize) - 16) / 2 < r.width) return fail(r, RAS_LBSIZE);
  r.linea = reinterpret_cast<uint8_t*>(&r) + r.fixsize;
  r.lineb = r.linea + r.lbsize;
  r.wwidth = r.width;
  r.wgiven = r.width != 0;
  r.setup &= 0x1000;
  return 0;
}

int ras_linelen(RASDEC& r) {
  if ((uint32_t(r.lbsize) - 16) / 2 < r.wwidth) return fail(r, RAS_LBSIZE);
  // Non-zero outpix and outbytes are the caller's and are kept. With width 100 and no offset or
  // margins, outpix becomes 100 and outbytes 13, then the 4 spare bits raise rmargin to 4 and
  // outpix to 104.
  if (r.outpix == 0) {
    const int32_t v = int32_t(r.wwidth) - r.leftskip + r.lmargin + r.rmargin;
    r.outpix = uint16_t(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
  }
  if (r.outbytes == 0) {
    const uint32_t bits = uint32_t(r.bitoff) + r.outpix;
    r.outbytes = uint16_t((bits + 7) / 8);
    // the bits that fill the last byte are margin pixels of the row
    const uint32_t pad = uint32_t(r.outbytes) * 8 - bits;
    r.rmargin = uint16_t(r.rmargin + pad);
    r.outpix = uint16_t(r.outpix + pad);
  }
  r.chgflags = 1;
  return 0;
}

int ras_lineinit(RASDEC& r) {
  r.whtab = ras_runtab(0);
  r.bktab = ras_runtab(1);
  r.bitbuf = 0;
  r.bitcnt = 0;
  r.line1d = 0;
  if (r.mode == 1 || r.mode == 6) {
    r.line1d = 1;
    r.img1d = 1;
  }
  r.eolend = r.mode == 6 ? 0 : 2;
  if (r.setup == 0) return fail(r, RAS_NOSETUP);
  // The set-up bit serves one run; the caller must set it again before the next.
  r.setup = 0;
  r.refline = r.linea;
  r.curline = r.lineb;
  // The first line is coded against an all-white one. With the width still unknown, the buffer's
  // capacity stands in, and ras_linelen waits until an EOL gives the width.
  ras_whiteline(r.refline, r.wwidth ? r.wwidth : uint16_t((uint32_t(r.lbsize) - 16) / 2));
  if (r.wwidth != 0) return ras_linelen(r);
  return 0;
}

int ras_lineend(RASDEC& r) {
  // ras_endline has already swapped the buffers, so the line just decoded is refline.
  const uint8_t* l = r.refline;
  const uint32_t bytes = ras_lget(l, 0);
  if (bytes < 16 || (bytes & 1) != 0 || bytes > r.lbsize) return fail(r, RAS_BADLIST);
  for (size_t i = 1; i < RAS_LHEAD; ++i)
    if (ras_lget(l, i) != 0) return fail(r, RAS_BADLIST);
  const size_t n = bytes / 2 - 8;
  // Starting at -1 admits a change at 0, a line that begins black; after that the positions must
  // rise strictly and stay below the width.
  int32_t prev = -1;
  for (size_t i = 0; i < n; ++i) {
    const int32_t p = ras_lget(l, RAS_LHEAD + i);
    if (p <= prev || p >= r.wwidth) return fail(r, RAS_BADLIST);
    prev = p;
  }
  for (size_t k = 0; k < 4; ++k)
    if (ras_lget(l, RAS_LHEAD + n + k) != r.wwidth) return fail(r, RAS_BADLIST);
  return 0;
}

int ras_chkparm(RASDEC& r) {
  // A buffer filled exactly to its end is acceptable, except under RAS_OUTFULL, where at least one
  // free byte is required.
  if (r.status == RAS_OUTFULL ? r.outused >= r.outsize : r.outused > r.outsize)
    return fail(r, RAS_OUTPARM);
  const int form = r.options & 3;
  if (form == 1) {
    if (((reinterpret_cast<uintptr_t>(r.outdata) + r.outused) & 1) != 0) return fail(r, 34061);
    if (((r.outsize - r.outused) & 1) != 0) return fail(r, 34062);
  }
  if (r.chgflags) {
    if (uint32_t(r.outbytes) * 8 < uint32_t(r.bitoff) + r.outpix) return fail(r, 34057);
    if (r.outpix < uint32_t(r.lmargin) + r.rmargin) return fail(r, 34058);
    if (int32_t(r.wwidth) - r.leftskip < int32_t(r.outpix) - r.lmargin - r.rmargin)
      return fail(r, 34059);
    // only the bit rows of form 0 are built
    if (form != 0) return fail(r, 34060);
    r.chgflags = 0;
  }
  return 0;
}

namespace {

// A whole row of the plain form: the line's pixels from bit 0 on, nothing skipped,
// no margins, no inversion.
void plainrow(const uint8_t* line, size_t n, uint32_t w, uint8_t* dst, uint32_t row) {
  std::memset(dst, 0, row);
  for (size_t i = 0; i < n; i += 2) {
    // Even entries turn to black and odd ones back to white; with an odd count the last black run
    // reaches the width.
    const uint32_t a = ras_lget(line, RAS_LHEAD + i);
    const uint32_t b = i + 1 < n ? ras_lget(line, RAS_LHEAD + i + 1) : w;
    if (a >= b || b > w) continue;
    const uint32_t i0 = a >> 3, i1 = (b - 1) >> 3;
    if constexpr (std::endian::native == std::endian::little) {
      // a run within 8 bytes of the row: one 64-bit OR (the row is zero after the run)
      const uint32_t sh = a & 7, len = b - a;
      // The second test keeps the 8-byte load and store inside the row. For a run from 3 to 13 the
      // mask starts with bytes 0x1F 0xF8, and the byte swap puts them in memory order.
      if (sh + len <= 64 && i0 + 8 <= row) {
        const uint64_t ones = ~uint64_t(0);
        const uint64_t m = (ones >> sh) & (sh + len == 64 ? ones : ~(ones >> (sh + len)));
        uint64_t v;
        std::memcpy(&v, dst + i0, 8);
        v |= __builtin_bswap64(m);
        std::memcpy(dst + i0, &v, 8);
        continue;
      }
    }
    const uint8_t m0 = uint8_t(0xFFu >> (a & 7)), m1 = uint8_t(0xFF00u >> (((b - 1) & 7) + 1));
    if (i0 == i1) {
      dst[i0] |= uint8_t(m0 & m1);
      continue;
    }
    dst[i0] |= m0;
    for (uint32_t k = i0 + 1; k < i1; ++k) dst[k] = 0xFF;
    dst[i1] |= m1;
  }
}

}  // namespace

void ras_clip2(const RASDEC& r, const uint8_t* line, uint8_t* dst, uint32_t from, uint32_t to) {
  const uint32_t bytes = ras_lget(line, 0);
  // The line check can be switched off by option bit 6, so a length below 16 is taken as no
  // changes.
  const size_t n = bytes >= 16 ? bytes / 2 - 8 : 0;
  const int32_t w = r.wwidth;
  if (from == 0 && r.leftskip == 0 && r.bitoff == 0 && r.lmargin == 0 && r.rmargin == 0 &&
      r.invert1 == r.invert2 && r.outpix == w && uint32_t(w + 7) / 8 == to) {
    plainrow(line, n, uint32_t(w), dst, to);
    return;
  }
  std::memset(dst, 0, to - from);
  // the row's pixels are input pixels [lo, hi), placed from bit bitoff + lmargin on
  int32_t np = int32_t(r.outpix) - r.lmargin - r.rmargin;
  if (np > w - r.leftskip) np = w - r.leftskip;
  if (np <= 0) return;
  const int32_t lo = r.leftskip, hi = lo + np;
  // With bitoff 2, lmargin 3 and leftskip 10 the shift is -5, so input pixel 10 lands on bit 5.
  const int64_t shift = int64_t(r.bitoff) + r.lmargin - lo;
  const uint64_t f = uint64_t(from) * 8, t = uint64_t(to) * 8;
  const uint32_t inv = (r.invert1 != 0) != (r.invert2 != 0) ? 1 : 0;
  // The set runs are the pairs of the boundary list: the changes and the width, with 0 in
  // front when the colours are exchanged (then the white runs are set).
  const size_t first = inv ? 0 : 1, count = n + 1 + (inv ? 1 : 0);
  // For changes 5 and 9 in width 20, the pairs give the run 5 to 9, or 0 to 5 and 9 to 20 when
  // exchanged.
  auto at = [&](size_t k) -> int32_t {
    const size_t i = k + first;  // 0: the line start, 1..n: the changes, n + 1: the width
    if (i == 0) return 0;
    if (i <= n) return ras_lget(line, RAS_LHEAD + i - 1);
    return w;
  };
  for (size_t k = 0; k + 1 < count; k += 2) {
    const int32_t a = std::max(at(k), lo), b = std::min(at(k + 1), hi);
    if (a >= b) continue;
    // Runs are clipped to the bytes asked for and rebased to dst, which stands for byte from and
    // not for the row's start.
    const uint64_t b0 = std::max(uint64_t(a + shift), f), b1 = std::min(uint64_t(b + shift), t);
    if (b0 < b1) setbits(r, dst, b0 - f, b1 - f);
  }
}

int ras_lineout(RASDEC& r) {
  if (r.chgflags && ras_chkparm(r) != 0) return -1;
  const uint8_t* line = r.refline;
  const uint32_t row = r.outbytes;
  uint32_t done = 0;
  // A row may be split over several buffers: with 13 bytes due and room for 5, bytes 0 to 5 go
  // out, then the callback runs and the rest follows.
  while (done < row) {
    uint32_t room = r.outdata != nullptr && r.outused < r.outsize ? r.outsize - r.outused : 0;
    if (room > 0xFFFF) room = 0xFFFF;
    const uint32_t k = row - done < room ? row - done : room;
    if (k > 0) {
      ras_clip2(r, line, r.outdata + r.outused, done, done + k);
      r.outused += k;
      done += k;
    }
    if (done < row) {
      r.status = RAS_OUTFULL;
      if (r.outcb == nullptr) return fail(r, RAS_OUTPARM);
      if (r.outcb(r) != 0) return -1;
      // the callback must have made room
      r.status = RAS_OUTFULL;
      if (ras_chkparm(r) != 0) return -1;
    }
  }
  return 0;
}

void ras_decode(RASDEC& r) {
  if (ras_hdrchk(r) != 0) return;
  // An empty window makes the first read refill; the zeros left by ras_hdrchk would pass for
  // input.
  r.rdptr = uint16_t(sizeof r.window);
  r.wend = uint16_t(sizeof r.window);
  r.chgflags = 1;
  if (r.mode == 65535) {
    if (ras_qinit(r) != 0) return;
    while (ras_qdecode(r) == 0 && ras_lineout(r) == 0) {
      if (r.lastline) {
        r.status = RAS_EXPLINES;
        return;
      }
    }
    return;
  }
  if (r.mode < 7) {
    if (ras_lineinit(r) != 0) return;
    while ((r.options & 0x80) == 0) {
      // A dropped line never reaches ras_endline, so the line before it stays the reference.
      if (ras_line2d(r) != 0) {
        // a line of another length than the width is dropped; decoding goes on
        if (r.status == RAS_EOLLEN) continue;
        return;
      }
      if ((r.options & 0x40) == 0 && ras_lineend(r) != 0) return;
      if (ras_lineout(r) != 0) return;
      // Tested after ras_lineout so that the last expected row is still written.
      if (r.lastline) {
        r.status = RAS_EXPLINES;
        return;
      }
    }
    r.status = RAS_ENDFLAG;
    return;
  }
  r.status = RAS_BADMODE;
}
