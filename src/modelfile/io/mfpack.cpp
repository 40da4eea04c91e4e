#include "modelfile/io/mfpack.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "modelfile/mfhdr.h"

namespace {

struct Code {
  uint32_t value;
  uint32_t len;
};

// Code of rank r: rank 0 is the bit 1; rank r >= 1 is 0, g = floor(log2 r) in 3 bits and
// r - 2^g in g bits.
constexpr std::array<Code, 256> make_codes() {
  std::array<Code, 256> c{};
  c[0] = Code{1, 1};
  for (uint32_t r = 1; r < 256; ++r) {
    uint32_t g = 0;
    while ((r >> (g + 1)) != 0) ++g;
    c[r] = Code{(g << g) + (r - (1u << g)), 4 + g};
  }
  return c;
}
constexpr std::array<Code, 256> kCodes = make_codes();

// Rank and code length for every 11-bit window: the longest code has 11 bits.
struct Peek {
  uint16_t rank;
  uint16_t len;
};
constexpr std::array<Peek, 2048> make_peek() {
  std::array<Peek, 2048> t{};
  for (uint32_t x = 0; x < 2048; ++x) {
    if ((x & 0x400u) != 0) {
      t[x] = Peek{0, 1};
      continue;
    }
    uint32_t g = (x >> 7) & 7u;
    uint32_t rank = g == 0 ? 1u : (1u << g) + ((x >> (7 - g)) & ((1u << g) - 1u));
    t[x] = Peek{static_cast<uint16_t>(rank), static_cast<uint16_t>(4 + g)};
  }
  return t;
}
constexpr std::array<Peek, 2048> kPeek = make_peek();

// Up to 8 bytes decoded from one 12-bit window, and the bits their codes take.
struct Run {
  uint8_t bytes[8] = {};
  uint8_t count = 0;
  uint8_t bits = 0;
};
// Outputs from this length on are decoded by windows (building the window table costs
// about as much as decoding a few thousand bytes one by one).
constexpr int64_t kRunMin = 16384;

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void mf_packsize(const int64_t& n, int64_t& cap) {
  int64_t m = n < 0 ? 0 : n;
  // floor(1.25 n + 0.75) in integers: (5 n + 3) / 4
  cap = ((5 * m + 3) / 4 + 272) & ~int64_t{3};
}

void mf_compress(const uint8_t* in, const int32_t& n, uint8_t* out, const int64_t& cap,
                 int64_t& outlen, int32_t& status) {
  int64_t cnt[256] = {};
  int32_t len = n < 0 ? 0 : n;
  for (int32_t i = 0; i < len; ++i) ++cnt[in[i]];
  // By falling count; equal counts by byte value.
  std::array<int32_t, 256> order;
  for (int32_t v = 0; v < 256; ++v) order[static_cast<std::size_t>(v)] = v;
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return cnt[a] > cnt[b]; });
  Code code[256];
  int32_t s = 0;
  int64_t bits = 0;
  for (int32_t r = 0; r < 256; ++r) {
    int32_t v = order[static_cast<std::size_t>(r)];
    code[v] = kCodes[static_cast<std::size_t>(r)];
    if (cnt[v] != 0) {
      s = r + 1;
      bits += cnt[v] * kCodes[static_cast<std::size_t>(r)].len;
    }
  }
  int64_t need = (bits + 7) / 8 + s + MF_PACKHEAD + MF_PACKTAIL;
  if (cap < need) {
    status = 1;
    return;
  }
  uint8_t* o = out;
  *o++ = 0xC0;
  *o++ = 0xDE;
  *o++ = 1;
  uint32_t un = static_cast<uint32_t>(len);
  *o++ = static_cast<uint8_t>(un >> 24);
  *o++ = static_cast<uint8_t>(un >> 16);
  *o++ = static_cast<uint8_t>(un >> 8);
  *o++ = static_cast<uint8_t>(un);
  *o++ = static_cast<uint8_t>(s >> 8);
  *o++ = static_cast<uint8_t>(s);
  for (int32_t r = 0; r < s; ++r) *o++ = static_cast<uint8_t>(order[static_cast<std::size_t>(r)]);
  // 64-bit accumulator: codes enter below the k bits held; whole bytes leave from the top.
  uint64_t acc = 0;
  uint32_t k = 0;
  for (int32_t i = 0; i < len; ++i) {
    const Code c = code[in[i]];
    acc |= uint64_t{c.value} << (64 - k - c.len);
    k += c.len;
    if (k >= 32) {
      o[0] = static_cast<uint8_t>(acc >> 56);
      o[1] = static_cast<uint8_t>(acc >> 48);
      o[2] = static_cast<uint8_t>(acc >> 40);
      o[3] = static_cast<uint8_t>(acc >> 32);
      o += 4;
      acc <<= 32;
      k -= 32;
    }
  }
  while (k > 0) {
    *o++ = static_cast<uint8_t>(acc >> 56);
    acc <<= 8;
    k = k >= 8 ? k - 8 : 0;
  }
  *o++ = 0xDE;
  *o++ = 0xAD;
  *o++ = 0xBE;
  *o++ = 0xEF;
  outlen = o - out;
  status = 0;
}

void mf_packhdr(const uint8_t* in, const int64_t& inlen, int64_t& len, int32_t& status) {
  if (inlen < 2 || in[0] != 0xC0 || in[1] != 0xDE) {
    status = 2;
  } else if (inlen < 3 || in[2] != 1) {
    status = 3;
  } else if (inlen < 7) {
    status = 4;
  } else {
    len = (int64_t{be32(in + 3)} + 3) & ~int64_t{3};
    status = 0;
  }
}

void mf_decompress(const uint8_t* in, const int64_t& inlen, uint8_t* out, const int64_t& cap,
                   int64_t& outlen, int32_t& status) {
  int64_t rounded = 0;
  mf_packhdr(in, inlen, rounded, status);
  if (status != 0) return;
  if (inlen < MF_PACKHEAD) {
    status = 4;
    return;
  }
  int64_t n = be32(in + 3);
  int32_t s = static_cast<int16_t>((in[7] << 8) | in[8]);
  if (cap < n) {
    status = 1;
    return;
  }
  if (s < 0 || s > 256 || (n > 0 && s < 1) || inlen < MF_PACKHEAD + s) {
    status = 4;
    return;
  }
  const uint8_t* sym = in + MF_PACKHEAD;
  const uint8_t* p = sym + s;
  const uint8_t* end = in + inlen;
  // Byte value and code length for every 11-bit window; length 0 marks a rank at or above
  // the symbol count.
  struct Entry {
    uint8_t value;
    uint8_t len;
  };
  Entry tab[2048];
  for (std::size_t x = 0; x < 2048; ++x) {
    const Peek pk = kPeek[x];
    tab[x] = pk.rank < s ? Entry{sym[pk.rank], static_cast<uint8_t>(pk.len)} : Entry{0, 0};
  }
  // Bits available for codes; bytes past the stream's end read as 0 but may not be used.
  const int64_t avail = 8 * (end - p);
  int64_t used = 0;
  uint64_t win = 0;
  int32_t held = 0;  // valid bits at the top of win
  int64_t i = 0;
  int64_t written = 0;  // end of the bytes stored so far (the run steps store 8 at a time)
  // Tops the window up with the next stream bytes (zeros past the end).
  auto refill = [&] {
    if (end - p >= 4) {
      const uint64_t w = be32(p);
      p += 4;
      win |= w << (32 - held);
      held += 32;
    } else {
      while (held <= 56) {
        const uint64_t b = p < end ? *p++ : 0;
        win |= b << (56 - held);
        held += 8;
      }
    }
  };
  if (n >= kRunMin) {
    // Long outputs: each 12-bit window gives every whole code it holds, up to 8 bytes, in
    // one step. A window that starts with a rank at or above the symbol count gives no
    // byte and leaves the damage to the byte-by-byte steps below.
    std::vector<Run> runs(4096);
    for (uint32_t x = 0; x < 4096; ++x) {
      Run& r = runs[x];
      while (r.count < 8) {
        const uint32_t at = r.bits;
        const Peek pk = kPeek[((x << at) >> 1) & 0x7FFu];
        if (at + pk.len > 12 || pk.rank >= s) break;
        r.bytes[r.count++] = sym[pk.rank];
        r.bits = static_cast<uint8_t>(at + pk.len);
      }
    }
    while (i + 8 <= n) {
      if (held < 12) refill();
      const Run& r = runs[win >> 52];
      if (r.count == 0) break;
      std::memcpy(out + i, r.bytes, 8);
      written = i + 8;
      i += r.count;
      win <<= r.bits;
      held -= r.bits;
      used += r.bits;
    }
  }
  for (; i < n; ++i) {
    if (held < 11) refill();
    const Entry e = tab[win >> 53];
    if (e.len == 0) {
      std::memset(out, 0, static_cast<std::size_t>(std::max(i, written)));
      status = 4;
      return;
    }
    out[i] = e.value;
    win <<= e.len;
    held -= e.len;
    used += e.len;
  }
  if (used > avail) {
    std::memset(out, 0, static_cast<std::size_t>(n));
    status = 4;
    return;
  }
  outlen = n;
  status = 0;
}

void mf_pack(const int32_t& mode, MF_HDR& hdr, const int32_t* inbuf, int32_t* outbuf,
             int64_t* lens, int32_t& status) {
  if (mode == 1) {
    int64_t in[2] = {4 * int64_t{hdr.w[0]}, 4 * int64_t{hdr.w[1]}};
    int64_t cap[2];
    int32_t buf[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      mf_packsize(in[k], cap[k]);
      int32_t st = 0;
      if (in[k] < 0 || cap[k] > INT32_MAX) {
        buf[k] = 0;
      } else {
        buf[k] = ut_getmem(0, static_cast<int32_t>(cap[k]), &st);
      }
      if (buf[k] == 0) {
        int32_t z = 0;
        if (k == 1) rlvmem(&z, buf[0]);
        status = -1;
        return;
      }
    }
    status = 0;
    for (int k = 0; k < 2; ++k) {
      int64_t outlen = 0;
      int32_t st = 0;
      mf_compress(arena_as<uint8_t>(static_cast<addr32>(inbuf[k])), static_cast<int32_t>(in[k]),
                  arena_as<uint8_t>(static_cast<addr32>(buf[k])), cap[k], outlen, st);
      // The first failure is the one reported: a later success does not hide it.
      if (st != 0) {
        if (status == 0) status = st;
        outlen = 0;
      }
      hdr.w[k == 0 ? 3 : 5] = static_cast<int32_t>(outlen);
      lens[k] = (outlen + 3) / 4;
      outbuf[k] = buf[k];
    }
    return;
  }
  int64_t inlen[2] = {hdr.w[3], hdr.w[5]};
  int64_t got[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const uint8_t* src = arena_as<uint8_t>(static_cast<addr32>(inbuf[k]));
    int64_t rounded = 0;
    int32_t st = 0;
    mf_packhdr(src, inlen[k], rounded, st);
    if (st != 0 || rounded > lens[k]) {
      status = -1;
      return;
    }
    mf_decompress(src, inlen[k], arena_as<uint8_t>(static_cast<addr32>(outbuf[k])), lens[k], got[k],
                  st);
    if (st != 0) {
      status = -1;
      return;
    }
  }
  lens[0] = got[0];
  lens[1] = got[1];
  status = 0;
}
