// The model-array stream against the reference codec's streams, its statuses and limits,
// and the two-array step.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfpack.h"
#include "support/model_checker.h"

namespace {

#include "mfpack_golden.inc"

using Bytes = std::vector<uint8_t>;

// For a kind other than 0 the bytes cycle through 251 different values, because 37 and 251 share
// no factor: 0, 37, 74, 111, 148, 185, 222, 8 and so on. Lengths 255 to 257 therefore hold a few
// values twice and the rest once.
Bytes gen(int n, int kind) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(kind == 0 ? 0x41 : (i * 37) % 251));
  return b;
}

// The same n and x give the same bytes on each run, which the stored length and hash rely on. A
// seed of 0 would stay 0 and yield only zero bytes, so callers pass a nonzero one.
Bytes xorshift(std::size_t n, uint32_t x) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<uint8_t>(x);
  }
  return b;
}

uint64_t fnv1a(const Bytes& b) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t c : b) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// The output buffer has exactly the size mf_packsize promises, so a status other than 0 also shows
// a promise that was too small. Only status 0 trims the result to the stream; otherwise the whole
// buffer comes back and len is not used.
Bytes pack(const Bytes& in, int32_t& status) {
  int64_t cap = 0;
  mf_packsize(static_cast<int64_t>(in.size()), cap);
  Bytes out(static_cast<std::size_t>(cap));
  int64_t len = -7;
  mf_compress(in.data(), static_cast<int32_t>(in.size()), out.data(), cap, len, status);
  if (status == 0) out.resize(static_cast<std::size_t>(len));
  return out;
}

// The buffer is filled with 0xAA so that a caller can tell bytes that were never written. After a
// failure it is returned at full size for that check. A cap of 0 still gets one byte of storage,
// while the routine is told 0.
Bytes unpack(const Bytes& s, int64_t cap, int32_t& status) {
  Bytes out(static_cast<std::size_t>(cap < 1 ? 1 : cap), 0xAA);
  int64_t len = -7;
  mf_decompress(s.data(), static_cast<int64_t>(s.size()), out.data(), cap, len, status);
  if (status == 0) out.resize(static_cast<std::size_t>(len));
  return out;
}

// The stream pointer refers to a static array from the included golden data and owns nothing.
struct Golden {
  const char* name;
  Bytes input;
  const unsigned char* stream;
  std::size_t len;
};

std::vector<Golden> goldens() {
  // Value v occurs v % 7 + 1 times, so the counts run from 1 to 7 and the 256 values make 1018
  // bytes with uneven frequencies.
  Bytes all;
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < v % 7 + 1; ++k) all.push_back(static_cast<uint8_t>(v));
  return {
      {"empty", {}, kGolden_empty, sizeof kGolden_empty},
      {"repeated", Bytes(100, 0x41), kGolden_repeated, sizeof kGolden_repeated},
      {"all256", all, kGolden_all256, sizeof kGolden_all256},
      {"len255", gen(255, 1), kGolden_len255, sizeof kGolden_len255},
      {"len256", gen(256, 1), kGolden_len256, sizeof kGolden_len256},
      {"len257", gen(257, 1), kGolden_len257, sizeof kGolden_len257},
  };
}

}  // namespace

TEST(MfPack, StreamsMatchTheReferenceCodecAndReadBack) {
  for (const Golden& g : goldens()) {
    int32_t st = -9;
    Bytes s = pack(g.input, st);
    ASSERT_EQ(st, 0) << g.name;
    EXPECT_EQ(s, Bytes(g.stream, g.stream + g.len)) << g.name;
    // The capacity is exactly the input length, so decoding has to manage without spare room, down
    // to 0 bytes for the empty input.
    Bytes back = unpack(s, static_cast<int64_t>(g.input.size()), st);
    EXPECT_EQ(st, 0) << g.name;
    EXPECT_EQ(back, g.input) << g.name;
  }
}

TEST(MfPack, EdgeStreams) {
  int32_t st = 0;
  // Empty input: 13 bytes; one value: s = 1 and one bit a byte; all 256 values: s = 256.
  EXPECT_EQ(pack({}, st), (Bytes{0xC0, 0xDE, 1, 0, 0, 0, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}));
  Bytes one = pack(Bytes(64, 7), st);
  // 9 bytes of header and count, 1 table byte, 64 one-bit codes in 8 bytes and the 4-byte end
  // marker make 22.
  ASSERT_EQ(one.size(), 13u + 1u + 8u);
  EXPECT_EQ(one[8], 1);
  EXPECT_EQ(one[9], 7);
  EXPECT_EQ(one[10], 0xFF);
  Bytes all;
  for (int v = 0; v < 256; ++v) all.push_back(static_cast<uint8_t>(v));
  Bytes s = pack(all, st);
  // The count s is stored high byte first in bytes 7 and 8, so 256 reads as 1, 0.
  EXPECT_EQ(s[7], 1);
  EXPECT_EQ(s[8], 0);
}

TEST(MfPack, OneMebibyteOfRandomBytes) {
  Bytes in = xorshift(std::size_t{1} << 20, 2463534242u);
  int32_t st = -1;
  Bytes s = pack(in, st);
  ASSERT_EQ(st, 0);
  // A stream this long is compared by length and hash instead of byte by byte.
  EXPECT_EQ(s.size(), kGoldenRandomLen);
  EXPECT_EQ(fnv1a(s), kGoldenRandomHash);
  Bytes back = unpack(s, static_cast<int64_t>(in.size()), st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(back == in);
}

TEST(MfPack, EveryInputFitsThePackSize) {
  // The worst case: all 256 values equally often, plus the table and marker.
  for (int reps : {1, 2, 3, 17}) {
    Bytes in;
    for (int r = 0; r < reps; ++r)
      for (int v = 0; v < 256; ++v) in.push_back(static_cast<uint8_t>(v));
    int32_t st = -1;
    pack(in, st);
    EXPECT_EQ(st, 0) << reps;
  }
  // Each length from 0 to 595 in steps of 7 gets its own seed, so the byte mixes differ as well as
  // the sizes.
  for (int n = 0; n < 600; n += 7) {
    int32_t st = -1;
    pack(xorshift(static_cast<std::size_t>(n), 99u + static_cast<uint32_t>(n)), st);
    EXPECT_EQ(st, 0) << n;
  }
  int64_t cap = 0;
  mf_packsize(0, cap);
  EXPECT_EQ(cap, 272);
  mf_packsize(3, cap);
  EXPECT_EQ(cap, 276);  // floor(4.5) + 272 = 276
}

TEST(MfPack, StatusesOfTheRoutines) {
  int32_t st = 0;
  Bytes s = pack(gen(40, 1), st);
  // Compression that would not fit: status 1, nothing written, outlen kept.
  Bytes small(s.size() - 1, 0x55);
  int64_t len = -7;
  mf_compress(gen(40, 1).data(), 40, small.data(), static_cast<int64_t>(small.size()), len, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(len, -7);
  EXPECT_EQ(small, Bytes(s.size() - 1, 0x55));
  struct Row {
    Bytes stream;
    int64_t cap;
    int32_t want;
  };
  Bytes v2 = s;
  v2[2] = 2;
  Bytes bad = s;
  bad[0] = 0xC1;
  // Byte 0 belongs to the magic number and gives status 2; byte 2 is the version and gives 3. A
  // capacity of 39 for 40 bytes gives 1, and 40 is just enough.
  const Row rows[] = {{bad, 40, 2}, {v2, 40, 3}, {s, 39, 1}, {s, 40, 0}};
  for (const Row& r : rows) {
    Bytes out = unpack(r.stream, r.cap, st);
    EXPECT_EQ(st, r.want);
    if (r.want != 0) {
      EXPECT_EQ(out[0], 0xAA);
    }
  }
  // The length field 5 is rounded to 8.
  const uint8_t h5[] = {0xC0, 0xDE, 1, 0, 0, 0, 5};
  // The seven bytes up to the end of the length field are enough for mf_packhdr; two bytes are not
  // and give status 3.
  int64_t rounded = 0;
  mf_packhdr(h5, 7, rounded, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rounded, 8);
  mf_packhdr(h5, 2, rounded, st);
  EXPECT_EQ(st, 3);
}

TEST(MfPack, DamagedStreamsEndWithStatusFour) {
  int32_t st = 0;
  Bytes s = pack(gen(300, 1), st);
  // Returns a copy of the stream with only its table count replaced. The cast to unsigned before
  // the shift makes -1 store as FF FF; 300 stores as 01 2C, more entries than there are byte
  // values.
  auto with_s = [&](int16_t count) {
    Bytes d = s;
    d[7] = static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8);
    d[8] = static_cast<uint8_t>(count);
    return d;
  };
  Bytes truncated(s.begin(), s.begin() + static_cast<long>(s.size() / 2));
  Bytes empty_table = with_s(0);
  // A table of 1 entry makes every rank above 0 damage.
  Bytes short_table = with_s(1);
  // The last case keeps 8 bytes and so ends between the two bytes of the count.
  const Bytes cases[] = {with_s(-1), with_s(300), truncated, empty_table, short_table,
                         Bytes(s.begin(), s.begin() + 8)};
  for (const Bytes& d : cases) {
    Bytes out = unpack(d, 300, st);
    EXPECT_EQ(st, 4);
    // A byte may be 0 (cleared) or 0xAA (never touched); anything else is decoded data left behind
    // after the failure.
    for (uint8_t c : Bytes(out.begin(), out.begin() + 300)) {
      if (c != 0 && c != 0xAA) {
        ADD_FAILURE() << "damaged stream left output";
        break;
      }
    }
  }
}

TEST(MfPack, TwoArrayStepRoundTripsAndFailsCleanly) {
  store_start();
  const int32_t ne = 12, nd = 300;
  int32_t st = 0;
  int32_t a = ut_getmem(0, 4 * ne, &st), b = ut_getmem(0, 4 * nd, &st);
  for (int32_t k = 0; k < ne; ++k) arena_as<int32_t>(static_cast<addr32>(a))[k] = k * 3;
  for (int32_t k = 0; k < nd; ++k) arena_as<int32_t>(static_cast<addr32>(b))[k] = k * k;
  MF_HDR hdr{};
  hdr.w[0] = ne;
  hdr.w[1] = nd;
  int32_t in[2] = {a, b}, out[2] = {0, 0};
  int64_t lens[2] = {0, 0};
  mf_pack(1, hdr, in, out, lens, st);
  ASSERT_EQ(st, 0);
  // Packing reports lengths in words, with the stream bytes of header words 3 and 5 rounded up: 13
  // bytes would count as 4 words.
  EXPECT_EQ(lens[0], (hdr.w[3] + 3) / 4);
  EXPECT_EQ(lens[1], (hdr.w[5] + 3) / 4);
  // Back into fresh arrays.
  int32_t da = ut_getmem(0, 4 * ne, &st), db = ut_getmem(0, 4 * nd, &st);
  int32_t back[2] = {da, db};
  // Unpacking takes its capacities in bytes, here 48 and 1200, unlike the word counts that packing
  // returned.
  int64_t caps[2] = {4 * ne, 4 * nd};
  mf_pack(2, hdr, out, back, caps, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(caps[0], 4 * ne);
  EXPECT_EQ(caps[1], 4 * nd);
  EXPECT_EQ(std::memcmp(arena_ptr(static_cast<addr32>(db)), arena_ptr(static_cast<addr32>(b)), 4 * nd), 0);
  // A capacity below the rounded length: -1.
  int64_t tight[2] = {4 * ne, 4 * nd - 4};
  mf_pack(2, hdr, out, back, tight, st);
  EXPECT_EQ(st, -1);
  int32_t z = 0;
  // The two stream buffers that packing handed out are the caller's to release, along with the
  // four arrays allocated here.
  for (int32_t p : {a, b, da, db, out[0], out[1]}) rlvmem(&z, p);
  // Without memory for the second buffer: -1, the first released again.
  arena_fail_after(1);
  int32_t out2[2] = {0, 0};
  mf_pack(1, hdr, in, out2, lens, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, -1);
}

// Long outputs are decoded by windows of several codes: lengths at and around the length
// where that starts and around the last whole window, skewed and even byte mixes, and
// damage that the window steps meet deep in the stream.
TEST(MfPack, LongStreamsDecodeByWindowsAndTheirEnds) {
  // About 78 percent of the bytes become 0 and 12 percent become 1; values from 230 up stay. Short
  // codes thus mix with longer ones, and a window covers a varying number of values.
  auto skewed = [](std::size_t n, uint32_t seed) {
    Bytes b = xorshift(n, seed);
    for (uint8_t& c : b) c = c < 200 ? 0 : c < 230 ? 1 : c;  // mostly one-bit codes
    return b;
  };
  // Three lengths lie around 16384, three around 16392, which is 8 more, and 65539 is 3 past
  // 65536.
  const std::size_t lengths[] = {16383, 16384, 16385, 16391, 16392, 16393, 65539};
  for (std::size_t n : lengths) {
    const Bytes inputs[] = {skewed(n, 7u), xorshift(n, 99u), Bytes(n, 0x41),
                            gen(static_cast<int>(n), 1)};
    for (const Bytes& in : inputs) {
      int32_t st = -1;
      Bytes s = pack(in, st);
      ASSERT_EQ(st, 0) << n;
      Bytes back = unpack(s, static_cast<int64_t>(n), st);
      EXPECT_EQ(st, 0) << n;
      EXPECT_EQ(back, in) << n;
    }
  }
  // Damage: the symbol table cut to two entries (the first rank of 2 or more is damage),
  // and the stream cut short; the output is cleared whatever the window steps stored.
  Bytes in = skewed(40000, 3u);
  // The skewed bytes are only 0, 1 and 230 to 255, so 0x77 (119) occurs exactly once, three
  // quarters of the way in.
  in[30000] = 0x77;
  int32_t st = 0;
  Bytes s = pack(in, st);
  ASSERT_EQ(st, 0);
  Bytes table2 = s;
  table2[7] = 0;
  table2[8] = 2;
  Bytes cut(s.begin(), s.begin() + static_cast<long>(s.size() / 2));
  for (const Bytes& d : {table2, cut}) {
    Bytes out = unpack(d, 40000, st);
    EXPECT_EQ(st, 4);
    // Wrong bytes are counted and checked once, so a failure gives one message instead of up to
    // 40000.
    std::size_t bad = 0;
    for (uint8_t c : out) bad += c != 0 && c != 0xAA ? 1 : 0;
    EXPECT_EQ(bad, 0u) << "damaged stream left output";
  }
}
