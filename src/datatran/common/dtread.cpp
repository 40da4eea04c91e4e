#include "datatran/common/dtread.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "modelfile/upgrade/mfupggeom.h"

DTRECTAB_AREA DTRECTAB{};

namespace {

// The buffer word at w, its bytes high first.
int32_t in_place(const uint32_t* w) {
  unsigned char b[4];
  std::memcpy(b, w, 4);
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                              (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}
// Buffer word p in native order (dt_getwords' reading): the walk reads many single
// words, so a position inside the buffer is read in place.
int32_t be_word(int32_t p) {
  if (p < 1 || p > DT_RECWORDS) {
    int32_t v = 0;
    dt_getwords(p, 1, -1, &v);
    return v;
  }
  return in_place(&DTREC.w[p - 1]);
}
int32_t header(int32_t p) {
  return be_word(p);
}
// n words from position p on into v; in place when they all lie in the buffer.
void be_words(int32_t p, int32_t n, int32_t* v) {
  if (p >= 1 && static_cast<int64_t>(p) + n - 1 <= DT_RECWORDS) {
    const uint32_t* w = &DTREC.w[p - 1];
    for (int32_t i = 0; i < n; ++i) v[i] = in_place(w + i);
    return;
  }
  dt_getwords(p, n, -1, v);
}
int32_t kind_of(int32_t h) {
  return (h >> 24) & 0xF;
}
int32_t sub_of(int32_t h) {
  return (h >> 28) & 0x7;
}
int32_t len_of(int32_t h) {
  return h & 0xFFFF;
}

// The raw buffer word at p (0 outside the buffer), for the walk's record of what it read.
uint32_t raw(int32_t p) {
  return p >= 1 && p <= DT_RECWORDS ? DTREC.w[p - 1] : 0;
}

// The positions whose words a walk read, so that a later call can tell whether the buffer
// still holds what the walk saw.
struct Trail {
  static constexpr int32_t kMax = 12;
  int32_t n = 0;
  bool full = false;
  int32_t pos[kMax] = {};
  uint32_t word[kMax] = {};
  void note(int32_t p) {
    if (n == kMax) {
      full = true;
      return;
    }
    pos[n] = p;
    word[n++] = raw(p);
  }
  bool same() const {
    for (int32_t i = 0; i < n; ++i)
      if (raw(pos[i]) != word[i]) return false;
    return true;
  }
};

// The ".pelto" fix-up: three words that a host writer left behind an element of kind 5,
// sub-kind 1 become a filler of length 3. Done only when all three lie in the area.
constexpr uint8_t kPelto[3][4] = {
    {0xC1, 0x40, 0x00, 0xFF}, {0xC1, 0x97, 0x34, 0x62}, {0x41, 0x97, 0x33, 0x50}};

void pelto(int32_t p, int32_t& len) {
  const int32_t q = p + len;
  if (!dt_inarea(q, 3)) return;
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t w = raw(q + i);
    if (std::memcmp(&w, kPelto[i], 4) != 0) return;
  }
  const int32_t three = 3;
  dt_putwords(q, 1, -1, &three);
  len += 3;
}

void walk(int32_t mode, int32_t cur, int32_t& next, int32_t& kind, int32_t& sub, Trail* trail) {
  next = kind = sub = 0;
  const int64_t bound = static_cast<int64_t>(DTRECTAB.first) + DTRECTAB.arealen - 1;
  int32_t p = cur;
  bool first = cur == 0;
  if (first) next = DTRECTAB.first;
  // Every pass advances by a length of 1 or more, so the walk ends within the area.
  for (;;) {
    int32_t len = 1;
    if (!first) {
      if (trail) trail->note(p);
      const int32_t h = header(p);
      len = len_of(h);
      if (DTRECTAB.pelto != 0 && kind_of(h) == 5 && sub_of(h) == 1 && len != 0) pelto(p, len);
      next = p + len;
    }
    first = false;
    if (next >= bound || len == 0 || next < 1 || next > DT_RECWORDS) {
      kind = sub = 0;
      return;
    }
    if (trail) trail->note(next);
    const int32_t h = header(next);
    const int32_t k = kind_of(h);
    if (k == DT_KFILLER || (mode == 1 && k == DT_KCONT)) {
      p = next;
      continue;
    }
    kind = k;
    sub = sub_of(h);
    return;
  }
}

// The precision extension of the element at p (0 when its reals are one-word), and the
// words the search read.
int32_t find_ext(int32_t p, Trail& trail) {
  trail.note(p);
  const int32_t h = header(p);
  const bool setinst = kind_of(h) == 1 && sub_of(h) == 6;
  int32_t q = p;
  for (;;) {
    int32_t r = 0, k = 0, s = 0;
    walk(2, q, r, k, s, &trail);
    if (k != DT_KCONT) return 0;
    if (s == 5) {
      trail.note(r + 1);
      int32_t hi = 0, b1 = 0, b0 = 0;
      dt_wordfld(r, hi, b1, b0);
      if (hi == -3) return r;
    } else if (!setinst) {
      return 0;
    }
    q = r;
  }
}

// The last search of dt_readelem: an element is read by several calls, and the search runs
// again only when the element, the area or a word that the search read has changed.
struct ExtCache {
  int32_t p = 0, first = 0, arealen = 0, pelto = 0, ext = 0;
  Trail trail;
  bool valid = false;
} cache;

int32_t ext_of(int32_t p) {
  if (cache.valid && cache.p == p && cache.first == DTRECTAB.first &&
      cache.arealen == DTRECTAB.arealen && cache.pelto == DTRECTAB.pelto && cache.trail.same())
    return cache.ext;
  Trail t;
  const int32_t ext = find_ext(p, t);
  cache.p = p;
  cache.first = DTRECTAB.first;
  cache.arealen = DTRECTAB.arealen;
  cache.pelto = DTRECTAB.pelto;
  cache.ext = ext;
  cache.trail = t;
  cache.valid = !t.full;
  return ext;
}

}  // namespace

bool dt_inarea(const int32_t& p, const int32_t& n) {
  if (n < 1) return false;
  const int64_t last = static_cast<int64_t>(p) + n - 1;
  const int64_t areaend = static_cast<int64_t>(DTRECTAB.first) + DTRECTAB.arealen - 1;
  return p >= DTRECTAB.first && p >= 1 && last <= areaend && last <= DT_RECWORDS;
}

void dt_hdrbits(const int32_t& p, int32_t* fields) {
  const uint32_t h = static_cast<uint32_t>(header(p));
  fields[DT_HVIS] = static_cast<int32_t>(h >> 31);
  fields[DT_HSUB] = static_cast<int32_t>((h >> 28) & 7u);
  fields[DT_HKIND] = static_cast<int32_t>((h >> 24) & 15u);
  fields[DT_HBIT23] = static_cast<int32_t>((h >> 23) & 1u);
  const int32_t y = static_cast<int32_t>((h >> 16) & 0x7Fu);
  fields[DT_HLAYER] = y > 64 ? y - 128 : y;
  fields[DT_HLEN] = static_cast<int32_t>(h & 0xFFFFu);
}

void dt_wordfld(const int32_t& p, int32_t& high, int32_t& b1, int32_t& b0) {
  int32_t w = 0;
  dt_getwords(p, 1, 0, &w);
  const uint32_t u = static_cast<uint32_t>(w);
  const int32_t hi = static_cast<int32_t>(u >> 16);
  high = hi > 32767 ? hi - 65536 : hi;
  b1 = static_cast<int32_t>((u >> 8) & 0xFFu);
  b0 = static_cast<int32_t>(u & 0xFFu);
}

void dt_nextelem(const int32_t& mode, const int32_t& cur, int32_t& next, int32_t& kind,
                 int32_t& sub) {
  walk(mode, cur, next, kind, sub, nullptr);
}

void dt_skiprec(const int32_t& cur, int32_t& next) {
  int32_t kind = 0, sub = 0;
  walk(1, cur, next, kind, sub, nullptr);
  if (kind == 0 && sub == 0) next = 0;
}

void dt_readelem(const int32_t& p, const int32_t& n, const int32_t& k, double* values) {
  if (n <= 0 || values == nullptr) return;
  const int32_t ext = ext_of(p);
  // A view record (kind 6) keeps its name in data word 1, which has no low word: the low
  // words of its reals start at once, so data word j pairs with extension word j.
  const int32_t lowat = k >= 1 && kind_of(header(p)) == 6 ? 1 : 2;
  constexpr int32_t kChunk = 64;
  int32_t hi[kChunk], lo[kChunk];
  for (int32_t done = 0; done < n; done += kChunk) {
    const int32_t m = n - done < kChunk ? n - done : kChunk;
    be_words(p + k + done + 1, m, hi);
    if (ext == 0) {
      mf_upg_13a(hi, m, values + done);
    } else {
      be_words(ext + k + done + lowat, m, lo);
      dt_hfp2dbl(hi, lo, m, values + done);
    }
  }
}

bool dt_fitsflt(double v) {
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

void dt_hfp2dbl(const int32_t* high, const int32_t* low, const int32_t& n, double* values) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t h = static_cast<uint32_t>(high[i]);
    const uint32_t l = static_cast<uint32_t>(low[i]);
    const uint32_t f = h & 0xFFFFFFu;
    const int32_t e = static_cast<int32_t>((h >> 24) & 0x7Fu);
    if ((l == 0 && f == 0) || e == 0) {
      values[i] = 0.0;
      continue;
    }
    // The 56 fraction bits added from the lowest upward, each addition rounded: the sums
    // stay exact while they fit 53 bits, so the lower 53 bits convert at once and only the
    // three highest bits are added one by one.
    const uint64_t m = (static_cast<uint64_t>(f) << 32) | l;
    constexpr double k2m56 = 1.0 / 72057594037927936.0;  // 2^-56
    double sum = static_cast<double>(m & ((uint64_t{1} << 53) - 1)) * k2m56;
    if ((m >> 53) & 1u) sum += 0.125;
    if ((m >> 54) & 1u) sum += 0.25;
    if ((m >> 55) & 1u) sum += 0.5;
    // 16^(e - 64) as a double built from its exponent field (2^-252 to 2^252, all normal);
    // the product with a sum of 2^-56 or more stays normal, so it is exact.
    const uint64_t scale_bits = static_cast<uint64_t>(1023 + 4 * (e - 64)) << 52;
    double scale = 0.0;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    const double v = sum * scale;
    values[i] = (h >> 31) != 0 ? -v : v;
  }
}

void dt_getraw(const int32_t& p, const int32_t& n, const int32_t& k, int32_t* words) {
  if (words == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = raw(p + k + 1 + i);
    std::memcpy(&words[i], &w, 4);
  }
}


void dt_refpos(const int32_t& stored, int32_t& pos) {
  const int64_t at = static_cast<int64_t>(stored) - DT_REFBIAS + DTRECTAB.first;
  const int64_t last = static_cast<int64_t>(DTRECTAB.first) + DTRECTAB.arealen - 2;
  pos = at >= DTRECTAB.first && at >= 1 && at <= last && at <= DT_RECWORDS
            ? static_cast<int32_t>(at)
            : 0;
}


int32_t dt_dataword(const int32_t& p, int32_t j) {
  int32_t w = 0;
  dt_getwords(p, 1, j - 1, &w);
  return w;
}

double dt_datareal(const int32_t& p, int32_t j) {
  double v = 0.0;
  dt_readelem(p, 1, j - 1, &v);
  return v;
}
