/*
 * Counts, copies and case-changes NUL-terminated multibyte texts. Counting and copying both step
 * through char_at, so they agree on character boundaries; the case change converts the whole text
 * to wide characters and back. Callers supply the output buffers, and the copies do not check
 * their room.
 */
#include "ui/txnat.h"

#include <cstring>
#include <memory>

#include "nutc/nutmb.h"

namespace {
constexpr int32_t kScan = 1024;

// Bytes of the character at text[at], 0 at the end, -1 when invalid.
int char_at(const char* text, int32_t at) {
  if (at >= kScan) return 0;
  int k = nut_mblen(text + at, static_cast<std::size_t>(nut_mb_cur_max()));
  // A character crossing the limit counts as the end: two bytes starting at 1023 would reach 1025,
  // giving 0.
  if (k > 0 && at + k > kScan) return 0;
  return k;
}
}  // namespace

void tx_strlen(const char* text, int32_t& n) {
  n = static_cast<int32_t>(std::strlen(text));
}

int32_t tx_mbchars(const char* text) {
  int32_t count = 0, at = 0;
  for (;;) {
    int k = char_at(text, at);
    if (k == 0) return count;
    // An invalid first byte gives -1, a count for which tx_mbcopy copies nothing.
    if (k < 0) return count - 1;
    ++count;
    at += k;
  }
}

void tx_mblen(const char* text, int32_t& n) {
  n = tx_mbchars(text);
}

void tx_mbcopy(char* dst, const char* src, const int32_t& n) {
  std::size_t end = std::strlen(dst);
  int32_t at = 0;
  for (int32_t c = 0; c < n; ++c) {
    int k = char_at(src, at);
    if (k <= 0) break;
    at += k;
  }
  std::memcpy(dst + end, src, static_cast<std::size_t>(at));
  dst[end + static_cast<std::size_t>(at)] = '\0';
}

void tx_nat2wcs(const int32_t& n, const char* src, char* dst) {
  // Emptying dst first turns the append into a plain copy, so src must be a different buffer.
  dst[0] = '\0';
  tx_mbcopy(dst, src, n);
}

void tx_ncopy(const int32_t& mode, const int32_t& n, const char* src, char* dst) {
  if (mode == 1) {
    int32_t k = n > 0 ? n : 0;
    // Raw bytes, embedded NULs included; memmove allows the buffers to overlap.
    std::memmove(dst, src, static_cast<std::size_t>(k));
    dst[k] = '\0';
    return;
  }
  dst[0] = '\0';
  tx_mbcopy(dst, src, n);
}

void tx_casechange(const char* src, int32_t length, char* dst, bool upper) {
  if (src == nullptr || dst == nullptr || length <= 0) return;
  auto n = static_cast<std::size_t>(length);
  auto work = std::make_unique<char[]>(n + 1);
  // The work text ends at the source's NUL anyway: nothing after it is read.
  std::size_t k0 = strnlen(src, n);
  std::memcpy(work.get(), src, k0);
  work[k0] = '\0';
  auto wide = std::make_unique<wchar_t[]>(n + 1);
  std::size_t k = nut_mbstowcs(wide.get(), work.get(), n + 1);
  if (k == 0 || k == static_cast<std::size_t>(-1)) return;
  for (std::size_t i = 0; i < k; ++i) {
    wchar_t c = wide[i];
    if (c > 127) continue;
    wide[i] = upper ? nut_towupper(c) : nut_towlower(c);
  }
  // A result that fills all n bytes gets no NUL: "abc" with length 3 becomes "ABC" unterminated.
  nut_wcstombs(dst, wide.get(), n);
}

extern "C" TAVRIN_API void lc2uc(const char* source, int32_t* length, char* destination) {
  if (length == nullptr) return;
  tx_casechange(source, *length, destination, true);
}
