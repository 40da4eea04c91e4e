// One line of the run-length codings: the modified Huffman runs and the two-dimensional modes
// of ITU-T T.4 and T.6, with EOLs and the uncompressed-mode extension.
#include <array>
#include <cstdint>

#include "raster/rasbits.h"
#include "raster/rasdec.h"

namespace {

// Kinds of table entries.
enum : uint8_t {
  K_BAD = 0,  // no code
  K_TERM,     // terminating run code (0 to 63)
  K_MAKEUP,   // make-up code (multiples of 64)
  K_ZEROS,    // eight or more zeros: an EOL or the uncompressed-mode entry
  K_PASS,     // two-dimensional modes
  K_HORIZ,
  K_VERT,
  K_EXT,  // extension (0000001xxx)
};

struct Code {
  uint16_t run;  // run length, or for K_VERT the offset + 3
  uint8_t len;   // code length in bits
  uint8_t kind;
};

struct Def {
  const char* bits;
  uint16_t run;
};

// White codes: terminating 0 to 63, then the make-up codes 64 to 1728.
constexpr Def kWhite[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},
    {"1011", 4},         {"1100", 5},         {"1110", 6},         {"1111", 7},
    {"10011", 8},        {"10100", 9},        {"00111", 10},       {"01000", 11},
    {"001000", 12},      {"000011", 13},      {"110100", 14},      {"110101", 15},
    {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},
    {"0101000", 24},     {"0101011", 25},     {"0010011", 26},     {"0100100", 27},
    {"0011000", 28},     {"00000010", 29},    {"00000011", 30},    {"00011010", 31},
    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},    {"00010100", 35},
    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},
    {"00101101", 44},    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},
    {"00001011", 48},    {"01010010", 49},    {"01010011", 50},    {"01010100", 51},
    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},    {"01011000", 55},
    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},
    {"11011", 64},       {"10010", 128},      {"010111", 192},     {"0110111", 256},
    {"00110110", 320},   {"00110111", 384},   {"01100100", 448},   {"01100101", 512},
    {"01101000", 576},   {"01100111", 640},   {"011001100", 704},  {"011001101", 768},
    {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280},
    {"011011010", 1344}, {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536},
    {"010011010", 1600}, {"011000", 1664},    {"010011011", 1728},
};

// Black codes: terminating 0 to 63, then the make-up codes 64 to 1728.
constexpr Def kBlack[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// Extended make-up codes 1792 to 2560, common to both colours.
constexpr Def kExtended[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

constexpr int clen(const char* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}
constexpr uint32_t cval(const char* s) {
  uint32_t v = 0;
  for (int i = 0; s[i] != 0; ++i) v = (v << 1) | uint32_t(s[i] == '1');
  return v;
}

// Fills every index of a `bits`-bit table whose leading bits are the code.
template <size_t N>
constexpr void enter(std::array<Code, N>& t, int bits, const char* code, Code c) {
  const int len = clen(code);
  const uint32_t base = cval(code) << (bits - len);
  for (uint32_t i = 0; i < (1u << (bits - len)); ++i) t[base + i] = c;
}

template <int BITS, size_t N>
constexpr std::array<Code, (1u << BITS)> runtable(const Def (&defs)[N]) {
  std::array<Code, (1u << BITS)> t{};
  for (const Def& d : defs)
    enter(t, BITS, d.bits, Code{d.run, uint8_t(clen(d.bits)), d.run < 64 ? K_TERM : K_MAKEUP});
  for (const Def& d : kExtended)
    enter(t, BITS, d.bits, Code{d.run, uint8_t(clen(d.bits)), K_MAKEUP});
  enter(t, BITS, "00000000", Code{0, 8, K_ZEROS});
  return t;
}

constexpr std::array<Code, 128> modetable() {
  std::array<Code, 128> t{};
  enter(t, 7, "0001", Code{0, 4, K_PASS});
  enter(t, 7, "001", Code{0, 3, K_HORIZ});
  enter(t, 7, "1", Code{3, 1, K_VERT});
  enter(t, 7, "011", Code{4, 3, K_VERT});
  enter(t, 7, "000011", Code{5, 6, K_VERT});
  enter(t, 7, "0000011", Code{6, 7, K_VERT});
  enter(t, 7, "010", Code{2, 3, K_VERT});
  enter(t, 7, "000010", Code{1, 6, K_VERT});
  enter(t, 7, "0000010", Code{0, 7, K_VERT});
  enter(t, 7, "0000001", Code{0, 7, K_EXT});
  enter(t, 7, "0000000", Code{0, 7, K_ZEROS});
  return t;
}

constexpr std::array<Code, 4096> kWhiteTab = runtable<12>(kWhite);
constexpr std::array<Code, 8192> kBlackTab = runtable<13>(kBlack);
constexpr std::array<Code, 128> kModeTab = modetable();

// Decoding state of one line.
struct Line {
  RASDEC& r;
  uint8_t* cur;
  const uint8_t* ref;
  uint32_t cap;       // changing positions the buffer can hold
  uint32_t limit;     // the width, or the capacity while the width is unknown
  bool known;         // the width is known: the line ends when it reaches it
  uint32_t n = 0;     // changing positions stored
  uint32_t pos = 0;   // a0: pixels of the line decoded
  int32_t srch = -1;  // b1 lies to the right of this position (-1 at the line start)
  uint32_t colour = 0;
  size_t j = RAS_LHEAD;     // index into the reference line near b1
  size_t jend = RAS_LHEAD;  // index of the reference line's first end mark

  // The bit reader, kept here while the line is decoded (the record's bitbuf, bitcnt and rdptr):
  // bits most significant first, bits past the end of the input read as 0.
  uint32_t buf = 0;
  int cnt = 0;
  uint32_t rd = 0;
  const uint8_t* win = nullptr;

  bool anycode = false;  // a code of the image has been read

  void load() {
    anycode = r.anycode != 0;
    buf = r.bitbuf;
    cnt = r.bitcnt;
    rd = r.rdptr;
    win = r.window;
  }
  void sync() {
    r.anycode = anycode;
    r.bitbuf = buf;
    r.bitcnt = uint16_t(cnt);
    r.rdptr = uint16_t(rd);
  }
  int fill(int k) {
    if (cnt >= k) return 0;
    // whole bytes of the window while they fit; the window is refilled only when needed
    while (cnt <= 24 && rd < sizeof r.window) {
      buf |= uint32_t(win[rd++]) << (24 - cnt);
      cnt += 8;
    }
    while (cnt < k) {
      if (rd >= sizeof r.window) {
        if (r.inend) return 0;
        sync();
        const int rc = ras_refill(r);
        rd = r.rdptr;
        if (rc != 0) {
          if (r.status != RAS_NOINPUT) return -1;
          r.inend = 1;
          return 0;
        }
      }
      buf |= uint32_t(win[rd++]) << (24 - cnt);
      cnt += 8;
    }
    return 0;
  }
  uint32_t peek(int k) const { return buf >> (32 - k); }
  int take(int k) {
    if (k > cnt) {
      r.status = RAS_NOINPUT;
      return -1;
    }
    buf = k < 32 ? buf << k : 0;
    cnt -= k;
    return 0;
  }
  int bit(uint32_t& b) {
    if (fill(1) != 0) return -1;
    b = peek(1);
    return take(1);
  }

  int fail(uint16_t st) {
    r.status = st;
    return -1;
  }
  int toolong() { return fail(known ? RAS_TOOLONG : RAS_NOWIDTH); }

  // A colour change at p (p not left of pos, not past the limit); a change at p equal to the
  // last one cancels it (a run of length 0).
  int push(uint32_t p) {
    if (n > 0) {
      const uint32_t last = ras_lget(cur, RAS_LHEAD + n - 1);
      if (p <= last) {
        if (p < last) return fail(RAS_BADCODE);
        --n;
        return 0;
      }
    }
    if (n >= cap) return toolong();
    ras_lput(cur, RAS_LHEAD + n, uint16_t(p));
    ++n;
    return 0;
  }

  // b1: the first change of the reference line right of srch that turns to the colour
  // opposite to the current one; returns its index.
  // Kept in j from code to code: found again from scratch only after uncompressed mode, and
  // moved on after each mode (after a vertical mode it may step back by one).
  void findb1() {
    while (j > RAS_LHEAD && int32_t(ras_lget(ref, j - 1)) > srch) --j;
    while (j < jend && int32_t(ras_lget(ref, j)) <= srch) ++j;
    if (((j - RAS_LHEAD) & 1u) != colour) ++j;
  }
  // b1 after a vertical mode: the colour has changed and srch is the new a0.
  void nextb1v() {
    if (j > RAS_LHEAD && int32_t(ras_lget(ref, j - 1)) > srch) {
      --j;
      return;
    }
    ++j;
    nextb1();
  }
  // b1 after a horizontal or pass mode (same colour, srch moved right), or after nextb1v.
  void nextb1() {
    while (j < jend && int32_t(ras_lget(ref, j)) <= srch) j += 2;
    if (j > jend + 1) j = jend + 1;  // the end marks are all alike
  }

  // Ends the line at the current position with the width as its end marks.
  void finish(uint32_t w) {
    ras_endline(r, cur, n, uint16_t(w));
    if (r.mode == 6) take(cnt % 8);
  }

  // Pixels of one colour appended in uncompressed mode.
  int append(uint32_t c, uint32_t k) {
    if (k == 0) return 0;
    if (pos + k > limit) return toolong();
    if (c != colour) {
      if (push(pos) != 0) return -1;
      colour = c;
    }
    pos += k;
    return 0;
  }
};

// The common codes of a two-dimensional line (vertical and pass modes inside the line, with
// the window holding the bits) decoded with the state in locals; any other code, the line's
// end and anything to check further are left to the general loop, which reads that code again.
inline __attribute__((always_inline)) void vertical_run(Line& l) {
  // a 64-bit copy of the bit buffer; whole bytes past its 32 bits go back to the window
  uint64_t buf = uint64_t(l.buf) << 32;
  int cnt = l.cnt;
  uint32_t rd = l.rd, pos = l.pos, n = l.n, colour = l.colour;
  size_t j = l.j;
  const uint8_t* const win = l.win;
  const uint8_t* const ref = l.ref;
  uint8_t* const cur = l.cur;
  const size_t jend = l.jend;
  const uint32_t limit = l.limit, cap = l.cap;
  uint32_t last = n > 0 ? ras_lget(cur, RAS_LHEAD + n - 1) : 0;
  bool taken = false;
  auto nextb1 = [&] {
    while (j < jend && ras_lget(ref, j) <= pos) j += 2;
    if (j > jend + 1) j = jend + 1;
  };
  for (;;) {
    if (cnt < 29) {
      if (rd + 8 <= sizeof l.r.window) {
        while (cnt <= 56) {
          buf |= uint64_t(win[rd++]) << (56 - cnt);
          cnt += 8;
        }
      } else if (cnt < 7) {
        break;
      }
    }
    const Code c = kModeTab[buf >> 57];
    if (c.kind == K_VERT) {
      // a1 left of b1 - 3 below 0 wraps to a large value: left to the general loop
      const uint32_t a1 = uint32_t(ras_lget(ref, j)) + c.run - 3;
      if (a1 >= limit || a1 < pos || (n > 0 && a1 <= last) || n >= cap) break;
      buf <<= c.len;
      cnt -= c.len;
      ras_lput(cur, RAS_LHEAD + n, uint16_t(a1));
      ++n;
      last = pos = a1;
      colour ^= 1;
      taken = true;
      if (j > RAS_LHEAD && ras_lget(ref, j - 1) > pos) {
        --j;
      } else {
        ++j;
        nextb1();
      }
      continue;
    }
    if (c.kind == K_PASS) {
      const uint32_t b2 = ras_lget(ref, j + 1);
      if (b2 < pos || b2 >= limit) break;
      buf <<= c.len;
      cnt -= c.len;
      pos = b2;
      taken = true;
      nextb1();
      continue;
    }
    if (c.kind == K_HORIZ) {
      // two terminating codes only
      const uint64_t b1bits = buf << 3;
      const Code c1 = colour ? kBlackTab[b1bits >> 51] : kWhiteTab[b1bits >> 52];
      if (c1.kind != K_TERM) break;
      const uint64_t b2bits = b1bits << c1.len;
      const Code c2 = colour ? kWhiteTab[b2bits >> 52] : kBlackTab[b2bits >> 51];
      if (c2.kind != K_TERM) break;
      const int total = 3 + c1.len + c2.len;
      const uint32_t p1 = pos + c1.run, p2 = p1 + c2.run;
      if (total > cnt || p2 >= limit || p2 <= p1 || (n > 0 && p1 <= last) || n + 2 > cap) break;
      buf <<= total;
      cnt -= total;
      ras_lput(cur, RAS_LHEAD + n, uint16_t(p1));
      ras_lput(cur, RAS_LHEAD + n + 1, uint16_t(p2));
      n += 2;
      last = pos = p2;
      taken = true;
      nextb1();
      continue;
    }
    break;
  }
  if (cnt > 32) {
    const int back = (cnt - 32 + 7) / 8;
    cnt -= 8 * back;
    rd -= uint32_t(back);
  }
  buf = cnt > 0 ? buf & (~uint64_t(0) << (64 - cnt)) : 0;
  l.buf = uint32_t(buf >> 32);
  l.cnt = cnt;
  l.rd = rd;
  if (!taken) return;
  l.anycode = true;
  l.pos = pos;
  l.n = n;
  l.colour = colour;
  l.j = j;
  l.srch = int32_t(pos);
}

// Counts zero bits up to the next 1 and takes them with the 1.
inline __attribute__((always_inline)) int zscan(Line& l, uint32_t& z) {
  RASDEC& r = l.r;
  z = 0;
  for (;;) {
    if (l.fill(16) != 0) return -1;
    if (l.cnt == 0) {
      r.status = RAS_NOINPUT;
      return -1;
    }
    if (l.buf == 0) {
      if (z < 0x10000) z += l.cnt;
      l.cnt = 0;
      continue;
    }
    const int lz = __builtin_clz(l.buf);
    if (z < 0x10000) z += uint32_t(lz);
    return l.take(lz + 1);
  }
}

// After the end of the input: whether the bits left are the start of a code of the table
// (then the input ended inside it: 32776, not an invalid code).
template <size_t N>
inline __attribute__((always_inline)) bool cutshort(const Line& l, const std::array<Code, N>& tab,
                                                    int bits) {
  const RASDEC& r = l.r;
  if (!r.inend || l.cnt >= bits) return false;
  const uint32_t from = l.peek(bits), count = 1u << (bits - l.cnt);
  for (uint32_t i = 0; i < count; ++i)
    if (tab[from + i].kind != K_BAD) return true;
  return false;
}

// Whether k more bits are wanted than the input has left.
bool lacks(const Line& l, int k) {
  return l.r.inend && l.cnt < k;
}

// One run of `colour`: make-up codes and a terminating code. Returns 1 (and sets kind) when an
// eight-zero prefix comes instead of the run's first code.
inline __attribute__((always_inline)) int readrun(Line& l, uint32_t colour, uint32_t room,
                                                  uint32_t& run, uint8_t& kind) {
  run = 0;
  kind = K_TERM;
  for (;;) {
    if (l.fill(13) != 0) return -1;
    const Code c = colour ? kBlackTab[l.peek(13)] : kWhiteTab[l.peek(12)];
    if (c.kind == K_TERM || c.kind == K_MAKEUP) {
      if (l.take(c.len) != 0) return -1;
      run += c.run;
      if (run > room) return l.toolong();
      if (c.kind == K_TERM) return 0;
      continue;
    }
    if (c.kind == K_ZEROS && lacks(l, 8)) return l.fail(RAS_NOINPUT);
    if (c.kind == K_ZEROS && run == 0) {
      kind = K_ZEROS;
      return 1;
    }
    const bool cut = colour ? cutshort(l, kBlackTab, 13) : cutshort(l, kWhiteTab, 12);
    return l.fail(cut ? RAS_NOINPUT : RAS_BADCODE);
  }
}

// Uncompressed mode, entered after its code: pixels coded bit by bit until an exit code.
inline __attribute__((always_inline)) int uncompressed(Line& l) {
  for (;;) {
    uint32_t z = 0;
    if (zscan(l, z) != 0) return -1;
    if (z < 5) {
      if (l.append(0, z) != 0 || l.append(1, 1) != 0) return -1;
    } else if (z == 5) {
      if (l.append(0, 5) != 0) return -1;
    } else if (z <= 10) {
      if (l.append(0, z - 6) != 0) return -1;
      uint32_t t = 0;
      if (l.bit(t) != 0) return -1;
      if (t != l.colour && l.pos < l.limit) {
        if (l.push(l.pos) != 0) return -1;
        l.colour = t;
      }
      return 0;
    } else {
      return l.fail(RAS_BADUNCMP);
    }
  }
}

// The codes of one line up to its end (see ras_line2d).
int decode_line(Line& l) {
  RASDEC& r = l.r;
  for (;;) {
    if (r.tagpend) {
      // The bit after an EOL chooses the coding of the line; an EOL that follows at once (the
      // end-of-block of T.6, which has no such bits) leaves it for after that EOL.
      if (l.fill(12) != 0) return -1;
      if (l.peek(11) != 0) {
        uint32_t t = 0;
        if (l.bit(t) != 0) return -1;
        r.line1d = uint8_t(t);
        r.tagpend = 0;
      }
    }
    uint8_t kind = K_BAD;
    uint32_t z = 0;
    const bool first = !l.anycode;  // the very first code of the image
    if (r.line1d) {
      uint32_t run = 0;
      const int rc = readrun(l, l.colour, l.limit - l.pos, run, kind);
      if (rc < 0) return -1;
      l.anycode = true;
      if (rc == 0) {
        const uint32_t p = l.pos + run;
        if (l.known && p == l.limit) {
          l.pos = p;
          l.finish(l.limit);
          return 0;
        }
        if (l.push(p) != 0) return -1;
        l.pos = p;
        l.colour ^= 1;
        continue;
      }
      // eight zeros: an EOL, or (eight zeros, then 1111) the uncompressed mode
      if (zscan(l, z) != 0) return -1;
      if (z == 8) {
        if (l.fill(3) != 0) return -1;
        if (lacks(l, 3)) return l.fail(RAS_NOINPUT);
        if (l.peek(3) != 7) return l.fail(RAS_BADCODE);
        if (l.take(3) != 0 || uncompressed(l) != 0) return -1;
        if (l.known && l.pos == l.limit) {
          l.finish(l.limit);
          return 0;
        }
        continue;
      }
    } else {
      vertical_run(l);
      if (l.fill(7) != 0) return -1;
      const Code c = kModeTab[l.peek(7)];
      if (c.kind == K_BAD) return l.fail(cutshort(l, kModeTab, 7) ? RAS_NOINPUT : RAS_BADCODE);
      if (l.take(c.len) != 0) return -1;
      l.anycode = true;
      kind = c.kind;
      if (kind == K_VERT) {
        const int32_t a1 = int32_t(ras_lget(l.ref, l.j)) + int32_t(c.run) - 3;
        if (a1 < int32_t(l.pos)) return l.fail(RAS_BADCODE);
        if (uint32_t(a1) > l.limit) return l.toolong();
        l.pos = uint32_t(a1);
        if (l.known && l.pos == l.limit) {
          l.finish(l.limit);
          return 0;
        }
        if (l.push(l.pos) != 0) return -1;
        l.colour ^= 1;
        l.srch = int32_t(l.pos);
        l.nextb1v();
        continue;
      }
      if (kind == K_HORIZ) {
        uint32_t run1 = 0, run2 = 0;
        uint8_t k2 = K_BAD;
        int rc = readrun(l, l.colour, l.limit - l.pos, run1, k2);
        if (rc < 0) return -1;
        if (rc > 0) return l.fail(RAS_BADCODE);
        rc = readrun(l, l.colour ^ 1, l.limit - l.pos - run1, run2, k2);
        if (rc < 0) return -1;
        if (rc > 0) return l.fail(RAS_BADCODE);
        const uint32_t p1 = l.pos + run1, p2 = p1 + run2;
        if (l.known && p1 == l.limit) {
          l.pos = p1;
          l.finish(l.limit);
          return 0;
        }
        if (l.push(p1) != 0) return -1;
        l.pos = p1;
        l.colour ^= 1;
        if (l.known && p2 == l.limit) {
          l.pos = p2;
          l.finish(l.limit);
          return 0;
        }
        if (l.push(p2) != 0) return -1;
        l.pos = p2;
        l.colour ^= 1;
        l.srch = int32_t(l.pos);
        l.nextb1();
        continue;
      }
      if (kind == K_PASS) {
        const uint32_t b2 = ras_lget(l.ref, l.j + 1);
        if (b2 < l.pos) return l.fail(RAS_BADCODE);
        if (b2 > l.limit) return l.toolong();
        l.pos = b2;
        if (l.known && l.pos == l.limit) {
          l.finish(l.limit);
          return 0;
        }
        l.srch = int32_t(l.pos);
        l.nextb1();
        continue;
      }
      if (kind == K_EXT) {
        if (l.fill(3) != 0) return -1;
        if (lacks(l, 3)) return l.fail(RAS_NOINPUT);
        if (l.peek(3) != 7) return l.fail(RAS_BADCODE);
        if (l.take(3) != 0 || uncompressed(l) != 0) return -1;
        if (l.known && l.pos == l.limit) {
          l.finish(l.limit);
          return 0;
        }
        l.srch = int32_t(l.pos);
        l.findb1();
        continue;
      }
      // seven zeros taken: the rest of an EOL
      if (zscan(l, z) != 0) return -1;
      z += 7;
    }

    // An EOL: at least eleven zeros (fill bits included) and a 1.
    if (z < 11) return l.fail(RAS_BADCODE);
    if (l.pos == 0) {
      // at the start of a line: counts towards the end of the image
      if (first && r.eolend != 0) r.eolend = 6;
      ++r.eolcnt;
      if (r.eolend != 0 && r.eolcnt >= r.eolend && r.linecnt > 0) return l.fail(RAS_ENDIMAGE);
      l.n = 0;
      l.colour = 0;
      l.srch = -1;
      l.j = RAS_LHEAD;
      if (!r.img1d) r.tagpend = 1;
      continue;
    }
    // after part of a line
    if (!r.img1d) r.tagpend = 1;
    if (r.wwidth == 0) {
      // the first line ended by an EOL gives the width
      if (l.n > 0 && ras_lget(l.cur, RAS_LHEAD + l.n - 1) == l.pos) --l.n;
      r.wwidth = uint16_t(l.pos);
      r.width = r.wwidth;
      if (ras_linelen(r) != 0) return -1;
      l.finish(l.pos);
      r.eolcnt = 1;
      return 0;
    }
    if (!r.wgiven) {
      r.eolcnt = 1;
      return l.fail(RAS_EOLLEN);
    }
    return l.fail(r.eolcnt >= 2 ? RAS_SHORTEOL : RAS_TOOSHORT);
  }
}

}  // namespace

const void* ras_runtab(int colour) {
  return colour ? static_cast<const void*>(kBlackTab.data())
                : static_cast<const void*>(kWhiteTab.data());
}

int ras_line2d(RASDEC& r) {
  const uint32_t cap = (uint32_t(r.lbsize) - 16) / 2;
  Line l{r, r.curline, r.refline, cap, r.wwidth ? r.wwidth : cap, r.wwidth != 0};
  const uint32_t refbytes = ras_lget(l.ref, 0);
  const size_t refn = refbytes >= 16 ? refbytes / 2 - 8 : 0;
  l.jend = RAS_LHEAD + (refn < cap ? refn : cap);
  l.load();
  const int rc = decode_line(l);
  l.sync();
  return rc;
}
