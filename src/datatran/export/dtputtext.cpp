#include "datatran/export/dtputtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "datatran/common/dtcom.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kHostSbcs = 1000;  // ZEL-037 when the driver has chosen none
constexpr int32_t kMaxUnits = CV_MAXUNITS;

// The host bytes of one text: a marker, converted pieces, substitutes and the padding.
// Bytes beyond its room are dropped (the caller's capacity is far below it).
struct HostBytes {
  uint8_t b[2 * CV_MAXBYTES + 16];
  int32_t n = 0;
  void add(const uint8_t* p, int32_t len) {
    const int32_t m = std::min(len, static_cast<int32_t>(sizeof b) - n);
    if (m <= 0) return;
    std::memcpy(b + n, p, static_cast<std::size_t>(m));
    n += m;
  }
  void add(std::initializer_list<uint8_t> l) { add(l.begin(), static_cast<int32_t>(l.size())); }
};

// Stores the bytes into the caller's words, at most cap words; bytes past them are dropped.
void store(const HostBytes& bytes, int32_t* out, int32_t cap) {
  const std::size_t room = static_cast<std::size_t>(cap) * 4;
  std::memcpy(out, bytes.b, std::min(static_cast<std::size_t>(bytes.n), room));
}

// The 16-bit units converted to code set cset up to the first that it lacks: the bytes, and
// the number of units taken. The conversion runs over the whole rest of the text at once;
// it stops at an unmapped unit or when its room is full, and a call that takes no unit
// means the next unit is one the set lacks.
int32_t convert(int32_t cset, const TEXT16* units, int32_t n, HostBytes& bytes) {
  int32_t k = 0;
  while (k < n) {
    uint8_t res[CV_MAXBYTES + 2];
    int32_t left = 2 * (n - k), len = 0, st = 0;
    cs_ucs2natn(4, cset, units + k, left, res, len, st);
    const int32_t took = (2 * (n - k) - left) / 2;
    if (took <= 0 || len < 1 || len > CV_MAXBYTES) break;
    bytes.add(res, len);
    k += took;
    if (left == 0) break;
  }
  return k;
}

}  // namespace

void dt_puttext(int32_t& mode, const int32_t& upper, const int32_t& nbytes, const void* text,
                int32_t* out, const int32_t& cap, int32_t& nwords, int32_t& status) {
  status = 0;
  if ((mode != 1 && mode != 2) || text == nullptr || out == nullptr || cap < 1) return;
  int32_t nb = std::clamp(nbytes, 0, 2 * kMaxUnits);
  const int32_t w = (nb + 3) / 4;
  for (int32_t k = 0; k < std::min(w, cap); ++k) std::memset(out + k, 0x40, 4);
  TEXT16 units[kMaxUnits + 1];
  int32_t n = 0;
  if (mode == 1 && upper == 1) {
    // 16-bit text to native, so that it is put into upper case as native text.
    TEXT16 src[kMaxUnits + 1];
    const int32_t count = nb / 2;
    std::memcpy(src, text, sizeof(TEXT16) * static_cast<std::size_t>(count));
    src[count] = TX_END;
    static char native[CV_MAXBYTES + 2];
    int32_t st = 0;
    uc2nat_text(langwords.native, src, native, st);
    nb = static_cast<int32_t>(strnlen(native, static_cast<std::size_t>(count)));
    mode = 2;
    text = native;
  }
  if (mode == 1) {
    const auto* src = static_cast<const TEXT16*>(text);
    const int32_t count = std::min(nb / 2, 2 * w);
    while (n < count && !src[n].is_end()) {
      units[n] = src[n];
      ++n;
    }
  } else {
    static char native[CV_MAXBYTES + 2];
    const int32_t len = std::min(nb, CV_MAXBYTES);
    std::memcpy(native, text, static_cast<std::size_t>(len));
    native[len] = '\0';
    if (upper == 1) {
      int32_t l = len;
      static char up[CV_MAXBYTES + 2];
      lc2uc(native, &l, up);
      std::memcpy(native, up, static_cast<std::size_t>(len));
    }
    int32_t st = 0;
    cs_nat2ucs(2, 0, native, units, st);
    if (st != 0) {
      status = -1;
      return;
    }
    while (n < kMaxUnits && !units[n].is_end()) ++n;
    while (n < std::min(len, kMaxUnits)) units[n++] = TEXT16::of(' ');
  }
  const int32_t sbcs = DTCOM.hcset != 0 ? DTCOM.hcset : kHostSbcs;
  HostBytes bytes;
  const int32_t taken = convert(sbcs, units, n, bytes);
  bool dbcs = false;
  if (taken < n && mode == 1) {
    // The double-byte set from the first character on, each character it lacks replaced by
    // the double-byte blank 0x40 0x40 and listed. The blank words are the byte pairs 0x00 0x40.
    status = -2;
    dbcs = true;
    for (int32_t k = 0; k < std::min(w, cap); ++k) {
      const uint8_t pat[4] = {0x00, 0x40, 0x00, 0x40};
      std::memcpy(out + k, pat, 4);
    }
    bytes.n = 0;
    bytes.add({0x39, 0x00});
    for (int32_t k = 0; k < n; ++k) {
      if (DTCOM.hcset2 != 0 && convert(DTCOM.hcset2, units + k, 1, bytes) == 1) continue;
      status = -3;
      char code[8];
      std::snprintf(code, sizeof code, "%04X", units[k].value());
      tx_hexcode(code, 4, 1);
      bytes.add({0x40, 0x40});
    }
  }
  const int32_t count = bytes.n;
  nwords = std::min((count + 3) / 4, cap);
  const int32_t r = count % 4;
  if (r == 1) bytes.add({0x40, 0x40, 0x40});
  if (r == 2) bytes.add({static_cast<uint8_t>(dbcs ? 0x00 : 0x40), 0x40});
  if (r == 3) bytes.add({0x40});
  // The word after the last: blank in the text's form.
  if (r == 0 && dbcs)
    bytes.add({0x00, 0x40, 0x00, 0x40});
  else
    bytes.add({0x40, 0x40, 0x40, 0x40});
  store(bytes, out, cap);
}
