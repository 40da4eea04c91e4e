#include "datatran/export/dtoutnames.h"

#include <algorithm>
#include <cstring>

#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtebcdic.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtputtext.h"
#include "model/mdtab.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfwrite.h"
#include "tavrin.h"
#include "ui/cvtext.h"

namespace {

constexpr uint32_t kBlanks = 0x40404040u;  // four EBCDIC blanks, as a raw word

// A raw word (transfer byte order) from four bytes.
uint32_t raw(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t x[4] = {a, b, c, d};
  uint32_t w = 0;
  std::memcpy(&w, x, 4);
  return w;
}

// The same word with its four bytes in reverse order.
uint32_t reversed(uint32_t w) {
  uint8_t x[4];
  std::memcpy(x, &w, 4);
  return raw(x[3], x[2], x[1], x[0]);
}

// A big-endian integer as a raw word.
uint32_t be(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  return raw(static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
             static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u));
}

uint32_t hfp(double x) {
  int32_t w = 0;
  dt_dbl2hfp(x, w);
  return be(w);
}

// Stores n raw words from position p on.
void put(int32_t p, const uint32_t* w, int32_t n) {
  dt_putraw(p, n, -1, reinterpret_cast<const int32_t*>(w));
}

// Raw words of an EBCDIC text of 4n characters (the native text blank-padded or cut).
void ebcdic(const char* text, int32_t len, uint32_t* out, int32_t n) {
  uint8_t src[64], dst[64];
  const int32_t m = std::min(4 * n, 64);
  std::memset(src, ' ', sizeof src);
  for (int32_t k = 0; k < len && k < m && text[k] != '\0'; ++k)
    src[k] = static_cast<uint8_t>(text[k]);
  dt_toebcdic(src, m, dst);
  std::memcpy(out, dst, static_cast<std::size_t>(m));
}

// A native text field converted to host text words with upper case: n words, EBCDIC blanks
// where the text ends.
void hostwords(const char* text, int32_t len, uint32_t* out, int32_t n, int32_t upper) {
  std::fill(out, out + n, kBlanks);
  int32_t used = len;
  while (used > 0 && (text[used - 1] == ' ' || text[used - 1] == '\0')) --used;
  if (used == 0) return;
  int32_t mode = 2, nw = 0, st = 0;
  int32_t words[32];
  std::fill(words, words + 32, static_cast<int32_t>(kBlanks));
  dt_puttext(mode, upper, used, text, words, n, nw, st);
  if (st == -1) {
    ebcdic(text, used, out, n);
    return;
  }
  std::memcpy(out, words, 4 * static_cast<std::size_t>(n));
}

// The view entry of main view i and the auxiliary entry of auxiliary view j.
uint32_t viewentry(int32_t i) {
  return static_cast<uint32_t>(dt_viewva(i) & 0xFFFF) << 16 |
         static_cast<uint32_t>(dt_viewvb(i) & 0xFFFF);
}
uint32_t auxentry(int32_t j) {
  const int32_t c = dt_viewvc(j), d = dt_viewvd(j);
  if (c == 0 && d == 0) return 10;
  if (c == 0) return static_cast<uint32_t>(d & 0xFFFF) << 16 | 10u;
  if (d == 0) return static_cast<uint32_t>(c);
  return static_cast<uint32_t>(d & 0xFFFF) << 16 | static_cast<uint32_t>(c & 0xFFFF);
}

// The version text words of the host version.
void versionwords(uint32_t* w) {
  if (DTCOM.version == 2010) {
    w[0] = raw(0xAD, 0xC4, 0xD3, 0x40);
    w[1] = raw(0xF2, 0xF0, 0x4B, 0xF2);  // "20.2"
  } else if (DTCOM.version == 2100) {
    w[0] = raw(0xD9, 0xF2, 0xF1, 0x4B);  // "R21."
    w[1] = raw(0xF4, 0x40, 0x40, 0x40);
  } else {
    w[0] = raw(0xE5, 0xF3, 0xD9, 0xF3);  // "V3R3"
    w[1] = raw(0xD4, 0xF0, 0x40, 0x40);
  }
}

bool packed_layout() {
  return DTCOM.version == 3300;
}

// The compressor's work area.
uint8_t g_work[DT_PACKWORK];

}  // namespace

int32_t dt_viewva(const int32_t& i) {
  return i >= 1 && i <= DT_VIEWTAB ? DTEXP.xfrec[i - 1] : 0;
}
int32_t dt_viewvb(const int32_t& i) {
  return i >= 1 && i <= DT_VIEWTAB ? DTEXP.vxrec[i - 1] : 0;
}
int32_t dt_viewvc(const int32_t& j) {
  return j >= 1 && j <= DT_VIEWTAB ? DTEXP.orgrec[j] : 0;
}
int32_t dt_viewvd(const int32_t& j) {
  return j >= 1 && j <= DT_VIEWTAB ? DTEXP.p1s1rec[j] : 0;
}

void dt_outdir(const int32_t& packed, const int32_t& nv, const int32_t& na, const int32_t& e,
               int32_t& l) {
  l = 0;
  if (packed != 1) {
    const int32_t d = 128 - (nv + 6 + na);
    uint32_t w[DT_FIRSTREC];
    int32_t k = 0;
    w[k++] = hfp(static_cast<double>(e) - 128.0);
    w[k++] = hfp(-1.0);
    w[k++] = hfp(nv);
    w[k++] = hfp(-(na + 1.0));
    w[k++] = 0;
    for (int32_t i = 1; i <= nv; ++i) w[k++] = be(static_cast<int32_t>(viewentry(i)));
    w[k++] = 0;
    for (int32_t j = na; j >= 1; --j) w[k++] = be(static_cast<int32_t>(auxentry(j)));
    put(d, w, k);
    return;
  }
  int32_t head[7] = {e - 1, nv, -(na + 1), 1, 0, 0, 0};
  dt_putwords(1, 4, -1, head);
  const uint32_t v3[2] = {raw(0xE5, 0xF3, 0xD9, 0xF3), raw(0xD4, 0xF0, 0x40, 0x40)};
  put(5, v3, 2);
  const uint32_t unit = hfp(drwunits.upi);
  put(7, &unit, 1);
  for (int32_t i = 1; i <= nv; ++i) {
    const uint32_t w = be(static_cast<int32_t>(viewentry(i)));
    put(DT_PACKVIEWS - 1 + i, &w, 1);
  }
  for (int32_t j = na, p = DT_FIRSTREC - na; j >= 1; --j, ++p) {
    const uint32_t w = be(static_cast<int32_t>(auxentry(j)));
    put(p, &w, 1);
  }
  // The stream: the buffer's first e words in buffer byte order.
  const int64_t bytes = 4 * static_cast<int64_t>(std::clamp(e, 0, DT_RECWORDS));
  int64_t out = 0;
  int32_t st = 0;
  mf_compress(reinterpret_cast<const uint8_t*>(DTREC.w), static_cast<int32_t>(bytes), g_work,
              DT_PACKWORK, out, st);
  const int64_t words = (out + 3) / 4;
  if (st != 0 || out < 0 || DT_PACKFROM - 1 + words + DT_NAMEWORDS > DTREC.capacity) {
    std::memset(DTREC.w, 0, 4 * (DT_FIRSTREC - 1));
    l = -1;
    return;
  }
  // The bytes of the last word past the stream's end are zero.
  std::memset(g_work + out, 0, static_cast<std::size_t>(4 * words - out));
  std::memcpy(&DTREC.w[DT_PACKFROM - 1], g_work, static_cast<std::size_t>(4 * words));
  l = static_cast<int32_t>(words);
}

void dt_outnames(const char* subgroup, const char* modelname, const char* t, const int32_t& nv,
                 const int32_t& na, int32_t& trailend, int32_t& e, int32_t& start,
                 int32_t& status) {
  status = 0;
  const bool packed = packed_layout();
  const int32_t p0 = DTREC.fill;
  // Version record, when it fits.
  if (static_cast<int64_t>(p0) + DT_VERWORDS - 1 <= DTREC.capacity) {
    uint32_t v[DT_VERWORDS];
    v[0] = be(8);
    v[1] = raw(0xD4, 0xC5, 0xE5, 0xC2);
    versionwords(v + 2);
    v[4] = v[5] = kBlanks;
    v[6] = hfp(drwunits.upi);
    v[7] = be(8);
    put(p0, v, DT_VERWORDS);
    DTREC.fill += DT_VERWORDS;
  }
  // The end words, and in the plain layout the trailing copy behind them, must fit.
  const int64_t last = static_cast<int64_t>(DTREC.fill) + 1 + (packed ? 0 : DT_NAMEWORDS);
  if (last > DTREC.capacity) {
    status = DTREC.stop;
    return;
  }
  const uint32_t zeros[2] = {0, 0};
  put(DTREC.fill, zeros, 2);
  e = DTREC.fill + 1;
  DTREC.fill += 2;
  // The name record.
  uint32_t rec[DT_NAMEWORDS];
  // Words 5-6: six characters of the subgroup, upper case, and two blanks.
  hostwords(subgroup, 6, rec + 5, 2, 1);
  uint8_t b6[4];
  std::memcpy(b6, &rec[6], 4);
  rec[6] = raw(b6[0], b6[1], 0x40, 0x40);
  int32_t s = e - 127 + nv + 6 + na;
  const int32_t f = (DTEXP.sheet == 1 ? 1 : 0) | (packed ? 20 << 16 : 0);
  if (!packed && s > DTREC.capacity) {
    status = DTREC.stop;
    return;
  }
  if (packed && static_cast<int64_t>(e) + 1 > DTREC.capacity) {
    status = DTREC.stop;
    return;
  }
  int32_t l = 0;
  dt_outdir(packed ? 1 : 0, nv, na, e, l);
  if (packed) {
    if (l < 0) {
      status = DTREC.stop;
      return;
    }
    s = l;
  }
  if (DTCOM.popt13 != 0) ptdate(md_curhdl());
  // The description, case unchanged.
  int32_t h = md_curhdl();
  char text[73];
  std::memset(text, ' ', sizeof text);
  gmdtxt(&h, text);
  hostwords(text, 72, rec + 8, 18, 0);
  rec[7] = be(s);
  rec[26] = be(f);
  // The trailing copy.
  uint32_t tr[DT_NAMEWORDS];
  tr[0] = kBlanks;
  tr[1] = raw(0x44, 0x60, 0x15, 0xFA);
  tr[2] = tr[3] = tr[4] = kBlanks;
  tr[5] = rec[5];
  tr[6] = rec[6];
  for (int32_t k = 7; k < DT_NAMEWORDS; ++k) tr[k] = reversed(rec[k]);
  const int32_t at = packed ? l + DT_PACKFROM : DTREC.fill;
  put(at, tr, DT_NAMEWORDS);
  DTREC.fill = at + DT_NAMEWORDS;
  if (packed) {
    e = l + DT_PACKFROM - 1;
  } else {
    trailend = at + DT_NAMEWORDS - 1;
  }
  // The model name, through the native copy, upper case when names are folded.
  char name[81], copied[CV_MAXBYTES + 2];
  std::memset(name, 0, sizeof name);
  for (int32_t k = 0; k < 80 && modelname != nullptr && modelname[k] != '\0'; ++k)
    name[k] = modelname[k];
  std::memset(copied, 0, sizeof copied);
  int32_t dir = 0, zero = 0;
  ntxcpy(&dir, copied, name);
  const int32_t upper = forcas(&zero) == 1 ? 1 : 0;
  hostwords(copied, static_cast<int32_t>(strnlen(copied, 20)), rec, 5, upper);
  const int32_t d = 128 - (nv + 6 + na);
  start = packed ? 1 : d - 32;
  put(start + 5, rec, DT_NAMEWORDS);
  uint32_t tw[5];
  hostwords(t, 20, tw, 5, 1);
  put(start, tw, 5);
  DTCOM.respos = start + 5;
  DTCOM.reswords = s + 59;
}
