/*
 * Keeps a pool of numbered bits in which the lowest free number is found without scanning from the
 * start. The public operations pass through BMCHECK, test the range of k, and then change single
 * bits through set_bit and clear_bit, which hold nzero, nones and hwm in step with the bit string.
 * Those two hand the rewritten byte to BMAFTSET or BMAFTCLR, which move the hints first0 and
 * first1. BMALLOC reads the byte at first0 and calls BMGROW once the pool is full. Bits of the
 * last byte beyond nbits stay 0, and both the searches and the growth rely on that.
 */
#include "base/bitmap.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "base/sllqueue.h"
#include "graphics/gica.h"

namespace {

uintptr_t pv(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// Rounds up, so 9 bits need 2 bytes. The 64-bit parameter keeps the added 7 from overflowing for
// sizes near the int32_t maximum.
int32_t chars_for(int64_t nbits) {
  return static_cast<int32_t>((nbits + 7) / 8);
}

// k counts from 1: k = 1 gives 0x80, k = 8 gives 0x01, and k = 9 gives 0x80 again, in the next
// byte.
unsigned mask_of(int32_t k) {
  return 128u >> ((k - 1) % 8);
}

// rlvmem takes a 32-bit address value, so the pointer is converted first; a null pointer becomes
// 0.
void release(void* block) {
  int32_t zone = 0;
  rlvmem(&zone, static_cast<int32_t>(arena_addr(block)));
}

// The two counts are added in 64 bits, so damaged values cannot overflow the sum.
bool valid(const BITMAP* bm) {
  // The same test as strncmp(insig, "BITMAP", 8) == 0: the six letters and the NUL.
  return std::memcmp(bm->insig, "BITMAP", 7) == 0 && bm->nbits > 0 &&
         static_cast<int64_t>(bm->nzero) + bm->nones == bm->nbits;
}

// Number (1-8, from the most significant bit) of the first bit of byte b equal to want,
// 0 when there is none.
int first_in_byte(unsigned b, bool want) {
  for (int pos = 1; pos <= 8; ++pos) {
    bool set = (b & (128u >> (pos - 1))) != 0;
    if (set == want) return pos;
  }
  return 0;
}

// First k of a wanted bit in the byte at the hint index; 0 when that byte has none.
int32_t first_at_hint(const BITMAP* bm, int32_t index, bool want) {
  if (index < 0 || index >= bm->nchars) return 0;
  int pos = first_in_byte(bm->bits[index], want);
  if (pos == 0) return 0;
  int64_t k = 8 * static_cast<int64_t>(index) + pos;
  // The hit may be an unused bit of the last byte. With nbits = 10 and a second byte of 0xC0, the
  // first 0-bit is at pos 3, giving k = 11, which is past the end and so counts as none.
  return k <= bm->nbits ? static_cast<int32_t>(k) : 0;
}

// The caller must have checked that k is in range and the bit is clear; otherwise the counts would
// drift from the bit string and valid would not notice, since their sum stays the same. The byte
// is stored before BMAFTSET runs because the hint depends on its new value.
void set_bit(BITMAP* bm, int32_t k) {
  bm->nones += 1;
  if (bm->nones > bm->hwm) bm->hwm = bm->nones;
  bm->nzero -= 1;
  int32_t i = (k - 1) / 8;
  bm->bits[i] = static_cast<unsigned char>(bm->bits[i] | mask_of(k));
  BMAFTSET(bm, i, bm->bits[i]);
}

// Needs a bit that is in range and set. hwm is left alone, as it records the peak and not the
// current count.
void clear_bit(BITMAP* bm, int32_t k) {
  bm->nones -= 1;
  bm->nzero += 1;
  int32_t i = (k - 1) / 8;
  bm->bits[i] = static_cast<unsigned char>(bm->bits[i] & ~mask_of(k));
  BMAFTCLR(bm, i, bm->bits[i]);
}

// Index of the first byte from i on that differs from b (all 0xFF or all 0), or nchars.
// After the bytes up to an 8-byte boundary, the string is read 64 bytes and then 8 bytes
// at a time; the differing byte inside a word is located from the word's first set bit
// of (word ^ run), so a long run of full bytes is passed at memory speed.
int32_t skip_bytes(const BITMAP* bm, int32_t i, unsigned char b) {
  const unsigned char* s = bm->bits;
  const int32_t n = bm->nchars;
  const uint64_t run = b == 0 ? uint64_t{0} : ~uint64_t{0};
  while (i < n && (reinterpret_cast<uintptr_t>(s + i) & 7u) != 0) {
    if (s[i] != b) return i;
    ++i;
  }
  while (n - i >= 64) {
    // Four 16-byte lanes; the compiler keeps them in vector registers.
    typedef uint64_t lane __attribute__((vector_size(16)));
    lane w0, w1, w2, w3;
    std::memcpy(&w0, s + i, 16);
    std::memcpy(&w1, s + i + 16, 16);
    std::memcpy(&w2, s + i + 32, 16);
    std::memcpy(&w3, s + i + 48, 16);
    lane d = (w0 ^ run) | (w1 ^ run) | (w2 ^ run) | (w3 ^ run);
    // Some byte in these 64 differs. i still points at their start, so the 8-byte loop below finds
    // which one.
    if ((d[0] | d[1]) != 0) break;
    i += 64;
  }
  while (n - i >= 8) {
    uint64_t w;
    std::memcpy(&w, s + i, sizeof w);
    uint64_t d = w ^ run;
    if (d != 0) {
      // The byte at the lowest address is the low end of the word on a little-endian machine and
      // the high end on a big-endian one, hence the two counts. On little-endian, bytes FF FF FF
      // FE against a run of FF give a first set bit of 24, so byte 3.
      int bit =
          std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
      return i + bit / 8;
    }
    i += 8;
  }
  while (i < n && s[i] == b) ++i;
  return i;
}

bool in_range(const BITMAP* bm, int32_t k) {
  return k >= 1 && k <= bm->nbits;
}

bool is_set(const BITMAP* bm, int32_t k) {
  return (bm->bits[(k - 1) / 8] & mask_of(k)) != 0;
}

}  // namespace

// A null pointer is fatal whatever the switches say; only the consistency test depends on bit 0 of
// chksw.
void BMCHECK(BITMAP* bm) {
  if (bm == nullptr) {
    std::fputs("******* Fatal internal error *******\n", stderr);
    std::fputs("BMCHECK - null ptr for bitmap control area\n", stderr);
    ut_fatalexit();
  }
  if ((gica.chksw & 1) != 0 && !valid(bm)) {
    std::fputs("******* Fatal internal error *******\n", stderr);
    std::fputs("BMCHECK - invalid or inconsistent\n", stderr);
    std::fputs("          bitmap control area\n", stderr);
    BMDAR(bm);
    ut_fatalexit();
  }
}

BITMAP* BMCREATE(int32_t n, int32_t max) {
  if (n < 1) return nullptr;
  auto* bm = static_cast<BITMAP*>(gi_getmemp(static_cast<int32_t>(sizeof(BITMAP))));
  if (bm == nullptr) return nullptr;
  std::memset(bm, 0, sizeof *bm);
  int32_t nchars = chars_for(n);
  bm->bits = static_cast<unsigned char*>(gi_getclrp(nchars, 1));
  if (bm->bits == nullptr) {
    // Without its bit string the control area is useless, so it is given back before reporting
    // failure.
    release(bm);
    return nullptr;
  }
  std::memcpy(bm->insig, "BITMAP", 7);
  bm->nbits = n;
  bm->nchars = nchars;
  bm->maxbits = max > n ? max : n;
  bm->first0 = 0;
  bm->nzero = n;
  bm->first1 = nchars;
  bm->nones = 0;
  bm->hwm = 0;
  return bm;
}

int32_t BMFREE(BITMAP* bm) {
  BMCHECK(bm);
  // The changed insignia and the zero size both make valid fail, so a stale pointer can be noticed
  // as long as the block has not been reused.
  std::memcpy(bm->insig, "EXBITMP", 8);
  bm->nbits = 0;
  release(bm->bits);
  release(bm);
  return 0;
}

int32_t BMSETALL(BITMAP* bm, int32_t value) {
  BMCHECK(bm);
  int32_t n = bm->nbits;
  if (value != 0) {
    int32_t full = n / 8;
    std::memset(bm->bits, 0xFF, static_cast<std::size_t>(full));
    // Sets just the leading n % 8 bits: for n = 10, 0xFF00 >> 2 is 0x3FC0, cut to 0xC0.
    if (n % 8 != 0) bm->bits[full] = static_cast<unsigned char>(0xFF00u >> (n % 8));
    // A partly used last byte never reaches 0xFF, so first0 rests on it, just as it does after
    // setting the bits one by one.
    bm->first0 = n % 8 == 0 ? bm->nchars : bm->nchars - 1;
    bm->nzero = 0;
    bm->first1 = 0;
    bm->nones = n;
    bm->hwm = n;
  } else {
    std::memset(bm->bits, 0, static_cast<std::size_t>(bm->nchars));
    bm->first0 = 0;
    bm->nzero = n;
    bm->first1 = bm->nchars;
    bm->nones = 0;
    bm->hwm = 0;
  }
  return 0;
}

int32_t BMSETBIT(BITMAP* bm, int32_t k) {
  BMCHECK(bm);
  if (!in_range(bm, k)) return -1;
  if (!is_set(bm, k)) set_bit(bm, k);
  return 0;
}

// The result is the bit's earlier state, 1 or 0, or -1 when k is out of range.
int32_t BMTSTSET(BITMAP* bm, int32_t k) {
  BMCHECK(bm);
  if (!in_range(bm, k)) return -1;
  if (is_set(bm, k)) return 1;
  set_bit(bm, k);
  return 0;
}

int32_t BMRESBIT(BITMAP* bm, int32_t k) {
  BMCHECK(bm);
  if (!in_range(bm, k)) return -1;
  if (is_set(bm, k)) clear_bit(bm, k);
  return 0;
}

int32_t BMCLRBIT(BITMAP* bm, int32_t k) {
  BMCHECK(bm);
  if (!in_range(bm, k)) return -1;
  if (!is_set(bm, k)) return 0;
  clear_bit(bm, k);
  return 1;
}

int32_t BMTSTBIT(BITMAP* bm, int32_t k) {
  BMCHECK(bm);
  if (!in_range(bm, k)) return -1;
  return is_set(bm, k) ? 1 : 0;
}

int32_t BMFIRST0(BITMAP* bm) {
  BMCHECK(bm);
  if (bm->nzero == 0) return 0;
  return first_at_hint(bm, bm->first0, false);
}

int32_t BMFIRST1(BITMAP* bm) {
  BMCHECK(bm);
  if (bm->nones == 0) return 0;
  return first_at_hint(bm, bm->first1, true);
}

int32_t BMALLOC(BITMAP* bm) {
  BMCHECK(bm);
  if (bm->nzero == 0) BMGROW(bm);
  // BMGROW returns nothing, so the count is tested again; it is still 0 when the pool is at
  // maxbits or no memory was available.
  if (bm->nzero == 0) return 0;
  int32_t k = first_at_hint(bm, bm->first0, false);
  if (k != 0) set_bit(bm, k);
  return k;
}

void BMGROW(BITMAP* bm) {
  if (bm == nullptr || bm->nbits >= bm->maxbits) return;
  // Doubling in 64 bits avoids overflow before the cap applies: 100 bits with a maximum of 150
  // grow to 150.
  int64_t grown = std::min<int64_t>(2 * static_cast<int64_t>(bm->nbits), bm->maxbits);
  int32_t newsize = static_cast<int32_t>(grown);
  int32_t newchars = chars_for(newsize);
  // Growth inside the last byte, such as 3 to 6 bits, needs no new memory because its spare bits
  // are already 0.
  if (newchars > bm->nchars) {
    auto* b = static_cast<unsigned char*>(gi_realocp(bm->bits, newchars));
    // No field has been changed yet, so a failed growth leaves the control area as it was.
    if (b == nullptr) return;
    std::memset(b + bm->nchars, 0, static_cast<std::size_t>(newchars - bm->nchars));
    bm->bits = b;
    bm->nchars = newchars;
  }
  // Must come before nbits is updated, since it uses the old size. first0 needs no change: in a
  // full pool it already names the partly used last byte or the first new one.
  bm->nzero += newsize - bm->nbits;
  bm->nbits = newsize;
}

void BMAFTSET(BITMAP* bm, int32_t index, int32_t byte) {
  if (bm == nullptr) return;
  if (bm->first1 > index) bm->first1 = index;
  // Bytes below first0 are all full, so the hint moves only when its own byte fills up. With bytes
  // FF FE FF 00, setting bit 16 fills byte 1, and the search from byte 2 stops at 3.
  if (bm->first0 == index && (byte & 0xFF) == 0xFF) {
    bm->first0 = skip_bytes(bm, index + 1, 0xFF);
  }
}

// Mirror of BMAFTSET: a cleared bit can pull first0 down, and first1 moves on only when its own
// byte has become 0.
void BMAFTCLR(BITMAP* bm, int32_t index, int32_t byte) {
  if (bm == nullptr) return;
  if (bm->first0 > index) bm->first0 = index;
  if (bm->first1 == index && (byte & 0xFF) == 0) {
    bm->first1 = skip_bytes(bm, index + 1, 0);
  }
}

// Neither this nor BMDUMP calls BMCHECK, so BMCHECK can use it on a broken control area without
// recursing.
void BMDAR(const BITMAP* bm) {
  std::fputs("\n DARdump: Bitmap Control Area\n", stderr);
  BMDUMP(bm, stderr);
}

void BMDUMP(const BITMAP* bm, std::FILE* stream) {
  std::FILE* out = stream != nullptr ? stream : stderr;
  std::fprintf(out, " Bitmap control area pointer: %016" PRIXPTR "\n", pv(bm));
  if (bm == nullptr) return;
  std::fprintf(out, " insignia: %.8s\n", bm->insig);
  std::fputs(" in hex  : ", out);
  rec_dumphex(bm->insig, out);
  std::fputs("\n", out);
  std::fprintf(out, " size (bits):  %d\n", bm->nbits);
  std::fprintf(out, " size (chars): %d\n", bm->nchars);
  std::fprintf(out, " max size(bits): %d\n", bm->maxbits);
  std::fprintf(out, " zero bits: %d\n", bm->nzero);
  std::fprintf(out, " one  bits: %d\n", bm->nones);
  std::fprintf(out, " highwater: %d\n", bm->hwm);
  std::fprintf(out, " index of 1st char with a 0-bit: %d\n", bm->first0);
  std::fprintf(out, " index of 1st char with a 1-bit: %d\n", bm->first1);
  std::fprintf(out, " pointer to bit string: %016" PRIXPTR "\n", pv(bm->bits));
  std::fputs(" \n", out);
  if (!valid(bm)) std::fputs(" WARNING:  Validity test failed\n\n", out);
  if (bm->bits != nullptr) {
    std::fputs(" Proceeding with bit string dump:\n", out);
    // A damaged control area never makes the dump read past the bit string's own block.
    std::size_t n = bm->nchars > 0 ? static_cast<std::size_t>(bm->nchars) : 0;
    n = arena_contains(bm->bits) ? std::min(n, arena_block_size(arena_addr(bm->bits))) : 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Each row holds 25 bytes and starts with the number of its first bit: 1, 201, 401.
      if (i % 25 == 0) std::fprintf(out, "\n% 8lld   ", static_cast<long long>(8 * i + 1));
      std::fprintf(out, "%02X", static_cast<unsigned>(bm->bits[i]));
    }
    std::fputs("\n\n", out);
  }
}
