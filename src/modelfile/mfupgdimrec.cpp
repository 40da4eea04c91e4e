#include "modelfile/mfupgdimrec.h"

#include <vector>

// pending: the drawing parameters are not read from the drafting settings yet; the end
// code of new witness lines keeps its start value.
int32_t mf_witend = 10;

int32_t mf_witcode() {
  return mf_witend;
}

namespace {

constexpr uint16_t kTolSep = 0xF700, kTolSep2 = 0xF70A, kTol3End = 0xF703;

bool unit_char(uint16_t c) {
  return c == 0x27 || c == 0x22 || c == 0xB0 || c == 0x20;
}

// The number that follows position k (1-based): its decimal digits, read directly (they
// are the same in every code set), up to the unit characters or the mark after them; 0
// when there is none.
int32_t number_after(const std::vector<uint16_t>& t, int32_t k) {
  int64_t v = 0;
  for (std::size_t i = static_cast<std::size_t>(k); i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
    if (v < 100000000) v = 10 * v + (t[i] - '0');
  return static_cast<int32_t>(v);
}

}  // namespace

void mf_dimvalcls(const int32_t& mode, const TEXT16* text, int32_t& format, int32_t& status) {
  status = 0;
  std::vector<uint16_t> t;
  for (int32_t i = 0; i < 4096 && !text[i].is_end(); ++i) t.push_back(text[i].value());
  const int32_t n = static_cast<int32_t>(t.size());
  // t(i) for i from 1; characters before the text are no unit characters.
  auto at = [&](int32_t i) -> uint16_t {
    return i >= 1 && i <= n ? t[static_cast<std::size_t>(i - 1)] : 0;
  };
  const uint16_t L = at(n), P = at(n - 1), Q = at(n - 2);
  auto at_end = [&](uint16_t x) {
    return n >= 2 && (P == x || (P == 0x20 && Q == x) || (L == kTol3End && Q == x));
  };
  bool point = false;
  for (uint16_t c : t) point = point || c == '.';
  if (mode == 2) {
    if (at_end(0x22)) {
      format = point ? -4 : -3;
      return;
    }
    if (at_end(0x27)) {
      format = -2;
      return;
    }
    if (at_end(0xB0) && !point) {
      format = -1;
      return;
    }
  }
  int32_t k = 0;
  for (int32_t i = n; i >= 1 && k == 0; --i) {
    const uint16_t c = at(i);
    if (c == '.' || c == '/' || c == kTolSep || c == kTolSep2) k = i;
  }
  if (k == 0) {
    format = -1;
    return;
  }
  const uint16_t c = at(k);
  const bool end3 = L == kTol3End;
  if (c == '.') {
    int32_t f = n - k - 1 - (end3 ? 1 : 0);
    for (int32_t i = end3 ? n - 2 : n - 1; i > k && unit_char(at(i)); --i) --f;
    format = f;
  } else if (c == '/') {
    format = -number_after(t, k);
  } else {
    int32_t e = n - (end3 ? 1 : 0);
    if (unit_char(end3 ? Q : P)) --e;
    e -= c == kTolSep ? 1 : 2;
    format = k < e ? 100 + number_after(t, k) : 0;
  }
}
