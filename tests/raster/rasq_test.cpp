// The arithmetic coding of the image decoder (mode 65535) against an encoder written here
// from the coder's description: its probability tables, the 7-pixel template with the edge
// handling that the decoder documents, and the 0xFF rule of the byte stream.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "raster/rashelp.h"

namespace {

constexpr uint16_t kQe[30] = {0xAC1, 0xA81, 0xA01, 0x901, 0x701, 0x681, 0x601, 0x501, 0x481, 0x441,
                              0x381, 0x301, 0x2C1, 0x281, 0x241, 0x181, 0x121, 0xE1,  0xA1,  0x71,
                              0x59,  0x53,  0x27,  0x17,  0x13,  0xB,   0x7,   0x5,   0x3,   0x1};
constexpr uint8_t kNext[30] = {0,  0,  1,  2,  3,  4,  5,  5,  6,  7,  8,  9,  10, 11, 12,
                               13, 14, 15, 16, 17, 18, 19, 20, 21, 21, 23, 23, 25, 25, 27};

// The code value as exact bits (index 0 the most significant); the 12 bits from `s` on are
// the encoder's register, aligned with the interval A.
struct QEncoder {
  std::vector<uint8_t> bits = std::vector<uint8_t>(12, 0);
  size_t s = 0;
  uint32_t a = 0x1000;
  uint8_t state[128] = {};
  uint8_t mps[128] = {};

  void add(uint32_t q) {
    int carry = 0;
    for (int i = 11; i >= 0; --i) {
      const int v = bits[s + i] + int((q >> (11 - i)) & 1) + carry;
      bits[s + i] = uint8_t(v & 1);
      carry = v >> 1;
    }
    for (size_t i = s; carry != 0 && i-- > 0;) {
      const int v = bits[i] + carry;
      bits[i] = uint8_t(v & 1);
      carry = v >> 1;
    }
  }
  void renorm() {
    while (a < 0x1000) {
      a <<= 1;
      ++s;
      bits.push_back(0);
    }
  }
  void encode(int cx, int pix) {
    const uint32_t qe = kQe[state[cx]];
    if (pix == mps[cx]) {
      add(qe);  // the more probable symbol takes the upper part of the interval
      a -= qe;
      if (a < 0x1000) {
        renorm();
        if (state[cx] < 29) ++state[cx];
      }
    } else {
      a = qe;
      if (state[cx] == 0)
        mps[cx] ^= 1;
      else
        state[cx] = kNext[state[cx]];
      renorm();
    }
  }
  // The bytes: after a byte 0xFF the next one carries a 0 carry bit and 7 bits of the value.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    size_t p = 0;
    while (p < bits.size()) {
      const int nb = !out.empty() && out.back() == 0xFF ? 7 : 8;
      uint8_t b = 0;
      for (int k = 0; k < nb; ++k) b = uint8_t((b << 1) | (p + k < bits.size() ? bits[p + k] : 0));
      out.push_back(b);
      p += size_t(nb);
    }
    if (!out.empty() && out.back() == 0xFF) out.push_back(0);
    return out;
  }
};

// Pixel of row y at x, where x below 0 reaches back into the previous rows' ends (the
// current-line part of the context carries over from line to line).
int stream_px(const Bitmap& b, int y, int x) {
  long i = long(y) * b.w + x;
  if (i < 0) return 0;
  return b.px(int(i % b.w), int(i / b.w));
}
int ref_px(const Bitmap& b, int y, int x) {
  if (y == 0 || x < 0 || x >= b.w) return 0;
  return b.px(x, y - 1);
}
int context(const Bitmap& b, int y, int x) {
  return stream_px(b, y, x - 1) | stream_px(b, y, x - 2) << 1 | ref_px(b, y, x + 2) << 2 |
         ref_px(b, y, x + 1) << 3 | ref_px(b, y, x) << 4 | ref_px(b, y, x - 1) << 5 |
         ref_px(b, y, x - 2) << 6;
}

std::vector<uint8_t> qencode(const Bitmap& b) {
  QEncoder e;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) e.encode(context(b, y, x), b.px(x, y));
  return e.bytes();
}

class RasQ : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

TEST_F(RasQ, RandomImagesRoundTrip) {
  unsigned seed = 11;
  for (int w : {1, 2, 5, 8, 33, 200, 1000}) {
    for (double density : {0.02, 0.3, 0.9}) {
      SCOPED_TRACE("width " + std::to_string(w) + " density " + std::to_string(density));
      const Bitmap b = random_bitmap(w, 23, ++seed, density);
      const std::vector<uint8_t> in = qencode(b);
      // with the number of lines given, exactly the image
      Decoder d(65535, uint16_t(w), in, b.bits.size());
      d.r().explines = uint16_t(b.h);
      d.run();
      EXPECT_EQ(d.r().status, RAS_EXPLINES);
      EXPECT_EQ(d.written(), b.bits);
      // as the display decodes: until the input is used up; the image comes first
      Decoder dd(65535, uint16_t(w), in, b.bits.size() * 4);
      dd.run();
      EXPECT_EQ(dd.r().status, RAS_NOINPUT);
      ASSERT_GE(dd.r().outused, b.bits.size());
      EXPECT_TRUE(std::equal(b.bits.begin(), b.bits.end(), dd.out.begin()));
    }
  }
}

TEST_F(RasQ, CodeRegisterStart) {
  struct Case {
    std::vector<uint8_t> in;
    uint32_t c;
    uint8_t mask;  // the next bit to read
  };
  const Case cases[] = {
      {{0x12, 0x34}, 0x123, 0x08},
      // first byte 0xFF: the top bit of the second byte is a carry, bits 6 to 3 follow
      {{0xFF, 0xB4}, ((0xFF + 1) << 4) + 0x6, 0x04},
      {{0xFF, 0x34}, (0xFF << 4) + 0x6, 0x04},
  };
  for (const Case& c : cases) {
    Decoder d(65535, 8, c.in, 8);
    RASDEC& r = d.r();
    ASSERT_EQ(ras_hdrchk(r), 0);
    r.rdptr = r.wend = sizeof r.window;
    ASSERT_EQ(ras_qinit(r), 0);
    EXPECT_EQ(r.qc, c.c);
    EXPECT_EQ(r.qmask, c.mask);
    EXPECT_EQ(r.qa, 0x1000u);
  }
  // one byte only: no register
  Decoder d(65535, 8, {0x12}, 8);
  d.run();
  EXPECT_EQ(d.r().status, RAS_NOINPUT);
  EXPECT_EQ(d.r().outused, 0u);
}

// The bits of a byte stream without 0xFF bytes.
std::vector<uint8_t> bits_of(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> v;
  for (uint8_t b : bytes)
    for (int k = 7; k >= 0; --k) v.push_back(uint8_t((b >> k) & 1));
  return v;
}
// Packs bits from p on with the 0xFF rule (a 0 carry bit after every 0xFF).
void pack_from(const std::vector<uint8_t>& bits, size_t p, std::vector<uint8_t>& out) {
  while (p < bits.size()) {
    const int nb = out.back() == 0xFF ? 7 : 8;
    uint8_t b = 0;
    for (int k = 0; k < nb; ++k) b = uint8_t((b << 1) | (p + k < bits.size() ? bits[p + k] : 0));
    out.push_back(b);
    p += size_t(nb);
  }
  if (out.back() == 0xFF) out.push_back(0);
}

TEST_F(RasQ, CarryAfterAByte0xFFGivesTheSameDecisions) {
  // Bytes X, 0x00 are the same value as X - 1, 0xFF with a carry: the top bit of the byte
  // after 0xFF is 1 and its other seven bits go on with the value.
  for (size_t at : {size_t(0), size_t(1), size_t(3), size_t(9)}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> plain;
    for (int k = 0; k < 40; ++k) plain.push_back(uint8_t((k * 37 + 11) % 251));
    plain[at] = 0x5A;
    plain[at + 1] = 0x00;
    std::vector<uint8_t> carried(plain.begin(), plain.begin() + long(at));
    carried.push_back(0x59);
    carried.push_back(0xFF);
    const std::vector<uint8_t> bits = bits_of(plain);
    const size_t p = 8 * (at + 2);  // bits after the 0x00 byte
    uint8_t next = 0x80;            // the carry
    for (int k = 0; k < 7; ++k) next = uint8_t(next | (bits[p + k] << (6 - k)));
    carried.push_back(next);
    pack_from(bits, p + 7, carried);

    Decoder a(65535, 21, plain, 64), b(65535, 21, carried, 64);
    a.r().explines = b.r().explines = 12;
    a.run();
    b.run();
    EXPECT_EQ(a.r().status, RAS_EXPLINES);
    EXPECT_EQ(b.r().status, a.r().status);
    EXPECT_EQ(b.written(), a.written());
    EXPECT_EQ(a.r().outused, 12u * 3u);
  }
}

TEST_F(RasQ, StreamEndingInsideALineDropsIt) {
  const Bitmap b = random_bitmap(64, 10, 5, 0.4);
  std::vector<uint8_t> in = qencode(b);
  in.resize(in.size() / 2);
  Decoder d(65535, 64, in, b.bits.size());
  d.run();
  EXPECT_EQ(d.r().status, RAS_NOINPUT);
  EXPECT_LT(d.r().outused, b.bits.size());
  EXPECT_EQ(d.r().outused % 8, 0u);
  EXPECT_TRUE(std::equal(d.out.begin(), d.out.begin() + d.r().outused, b.bits.begin()));
}

}  // namespace
