/*
 * Converts host-coded text into 16-bit units (direction 1) or single bytes (direction 2), working
 * on a zero-padded copy of the input. Converted runs collect in a vector counted from 1; a
 * character that does not convert is reported as hex digits through tx_hexcode and replaced by a
 * substitute, and the scan goes on behind it. For direction 1 two passes then rewrite paired codes
 * and bars in place, before the result is cut to the caller's room.
 */
#include "datatran/common/dtcnvtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datatran/common/dtcom.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"

namespace {

constexpr int32_t kHostSbcs = 1000;   // ZEL-037
constexpr int32_t kHostJapan = 1001;  // ZEL-930
constexpr int32_t kNames037 = 1201;   // HST-037NAM
constexpr int32_t kNames930 = 1202;   // HST-930NAM

TEXT16 S(int i) {
  return TXTCODES.second[i];
}

void record(const uint8_t* b, int32_t n) {
  char code[8];
  if (n == 1)
    std::snprintf(code, sizeof code, "%02X", b[0]);
  else
    std::snprintf(code, sizeof code, "%02X%02X", b[0], b[1]);
  tx_hexcode(code, n == 1 ? 2 : 4, 1);
}

// First index j > k (1-based, up to n) whose unit is u; 0 when none.
int32_t next_of(const std::vector<TEXT16>& t, int32_t k, int32_t n, TEXT16 u) {
  for (int32_t j = k + 1; j <= n; ++j)
    if (t[j] == u) return j;
  return 0;
}

// S(3), S(12) and S(14) each claim the next S(2), which becomes S(4) after S(3) and S(13) after
// the others; without one the whole pass ends. Two S(1) with no S(2) between them become S(1) and
// S(2). Setting k to the partner keeps it from opening a pair of its own.
void pair_codes(std::vector<TEXT16>& t, int32_t n) {
  for (int32_t k = 1; k < n; ++k) {
    if (t[k] == S(3) || t[k] == S(12) || t[k] == S(14)) {
      const int32_t j = next_of(t, k, n, S(2));
      if (j == 0) break;
      t[j] = t[k] == S(3) ? S(4) : S(13);
      k = j;
    } else if (t[k] == S(1)) {
      const int32_t j1 = next_of(t, k, n, S(1)), j2 = next_of(t, k, n, S(2));
      if (j1 != 0 && (j2 == 0 || j1 < j2)) {
        t[j1] = S(2);
        k = j1;
      }
    }
  }
}

// Bars are marked in groups that end at an S(0). With no S(0), the units | A | B | become S(16) A
// S(17) B S(6): first, middle and last bar. A lone bar stays as it is, and so does an opening bar
// directly before S(0).
void pair_bars(std::vector<TEXT16>& t, int32_t n) {
  const TEXT16 bar = TEXT16::of('|');
  int32_t k = 1, last = 0;
  for (;;) {
    const int32_t a = t[k] == bar ? k : next_of(t, k, n, bar);
    if (a == 0 || next_of(t, a, n, bar) == 0) break;
    if (!(a + 1 <= n && t[a + 1] == S(0))) t[a] = S(16);
    k = a + 1;
    bool restart = false;
    while (k <= n) {
      const int32_t b = t[k] == bar ? k : next_of(t, k, n, bar);
      const int32_t z = t[k] == S(0) ? k : next_of(t, k, n, S(0));
      if (b == 0) break;
      if (z != 0 && z < b) {
        if (last != 0) t[last] = S(6);
        k = z + 1;
        restart = k < n;
        break;
      }
      t[b] = S(17);
      last = b;
      k = b + 1;
      if (k >= n) break;
    }
    if (!restart) break;
  }
  if (last != 0) t[last] = S(6);
}

}  // namespace

void dt_cnvtext(const int32_t& direction, const int32_t& length, const void* input, void* out,
                const int32_t& cap, int32_t& status) {
  if (direction != 1 && direction != 2) return;
  status = 0;
  // The spare zero bytes let work[p + 1] be read when an odd length cuts the last two-byte unit
  // short.
  uint8_t work[DT_CNVINPUT + 4] = {};
  const int32_t len = input == nullptr ? 0 : std::clamp(length, 0, DT_CNVINPUT);
  if (len > 0) std::memcpy(work, input, static_cast<std::size_t>(len));
  int32_t cset = DTCOM.hcset != 0 ? DTCOM.hcset : kHostSbcs;
  int32_t unit = 1, pos = 0;
  if (len >= 2 && work[0] == 0x39 && work[1] == 0x00) {
    cset = DTCOM.hcset2;
    unit = 2;
    status = 1;
    pos = 2;
    // A zero unit not after 0x00 0x31 is an unconvertible character, not the text's end.
    for (int32_t k = 2; k <= (len - 3) / 2; ++k) {
      uint8_t* u = work + 2 * k - 2;
      if (u[0] == 0 && u[1] == 0 && !(u[-2] == 0x00 && u[-1] == 0x31)) u[0] = 0x02;
    }
  }
  // Replaces the set chosen above, even after the two-byte prefix; unit and pos stay as the prefix
  // left them.
  if (direction == 2) cset = DTCOM.hcset == kHostJapan ? kNames930 : kNames037;
  std::vector<TEXT16> t;
  // Room for a unit per byte and the two ends: one allocation for most texts.
  t.reserve(static_cast<std::size_t>(len) + 2);
  t.push_back(TX_END);  // t[0] unused: units from 1
  bool have_sub = false;
  TEXT16 sub = TEXT16::of(0x1A);
  while (pos < len && static_cast<int32_t>(t.size()) <= DT_CNVINPUT) {
    uint8_t res[2 * CV_MAXUNITS + 4];
    int32_t left = len - pos, reslen = 0, st = 0;
    cs_ucs2natn(3, cset, work + pos, left, res, reslen, st);
    if (st == 3) left = len - pos;  // no converter: nothing converts
    bool ended = false;             // a 0 unit ends the text
    for (int32_t k = 0; k + 1 < reslen && !ended; k += 2) {
      TEXT16 u;
      std::memcpy(&u, res + k, sizeof u);
      ended = u.is_end();
      if (!ended) t.push_back(u);
    }
    if (left <= 0 || ended) break;
    if (st != 3 && reslen > 0) {
      // The converter's room was full, or it stopped at what it lacks: the next call tells.
      pos = len - left;
      continue;
    }
    // Replaces the 1 of two-byte input, so a caller sees only the failure.
    status = -1;
    const int32_t p = len - left;
    int32_t skip = unit;
    if (unit == 1) {
      if ((work[p] == 0x30 || work[p] == 0x31) && p + 1 < len) {
        record(work + p, 2);
        skip = 2;
      } else {
        record(work + p, 1);
      }
    } else if (work[p] == 0x02) {
      record(work + p, 2);
    } else if ((work[p + 1] == 0x30 || work[p + 1] == 0x31) && p + 3 < len) {
      // The low bytes of two units form one code: 00 31 00 41 is recorded as 3141 and all four
      // bytes are skipped.
      const uint8_t two[2] = {work[p + 1], work[p + 3]};
      record(two, 2);
      skip = 4;
    } else {
      record(work + p, 2);
    }
    // The first failing character settles the substitute for the whole call; 0x1A stays when
    // cs_nat2ucs yields nothing for it.
    if (!have_sub) {
      have_sub = true;
      uint8_t one[8] = {};
      std::memcpy(one, work + p, static_cast<std::size_t>(std::min(skip, 4)));
      TEXT16 s[CV_MAXUNITS + 1];
      int32_t st2 = 0;
      cs_nat2ucs(3, cset, one, s, st2);
      if (!s[0].is_end()) sub = s[0];
    }
    t.push_back(sub);
    pos = p + skip;
  }
  // The last batch can run past the loop's limit, so the count is cut here. An empty text still
  // has t[1] as TX_END, which pair_bars reads.
  const int32_t n = std::min(static_cast<int32_t>(t.size()) - 1, DT_CNVINPUT);
  t.resize(static_cast<std::size_t>(n) + 2, TX_END);
  if (direction == 1) {
    pair_codes(t, n);
    pair_bars(t, n);
  }
  // Without room for output, the status is still set and the failing codes are already recorded.
  if (out == nullptr || cap < 1) return;
  if (direction == 1) {
    auto* o = static_cast<TEXT16*>(out);
    int32_t k = 0;
    // Here cap counts units, not bytes, and includes the end: a cap of 5 gives at most 4 units.
    for (; k < std::min(n, cap - 1) && !t[k + 1].is_end(); ++k) o[k] = t[k + 1];
    o[k] = TX_END;
  } else {
    auto* o = static_cast<char*>(out);
    int32_t k = 0;
    for (; k < std::min(n, cap - 1); ++k) {
      // Only the low byte survives: 0x0141 gives 0x41, and 0x0100 ends the text.
      const char c = static_cast<char>(t[k + 1].value() & 0xFF);
      if (c == '\0') break;
      o[k] = c;
    }
    o[k] = '\0';
  }
}
