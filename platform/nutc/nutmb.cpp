/*
 * Converts between multibyte text and wide characters under a selectable code page, and changes
 * letter case. A wide character here holds the raw bytes, with the lead byte in the high half, so
 * no mapping tables are needed. The selected page is shared by all the functions, so text should
 * be converted back under the page it came from.
 */
#include "nutc/nutmb.h"

namespace {

int current = 1252;

bool two_byte_page(int cp) {
  return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

bool is_lead(int cp, unsigned char b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  if (two_byte_page(cp)) return b >= 0x81 && b <= 0xFE;
  return false;
}

bool is_trail(int cp, unsigned char b) {
  switch (cp) {
    case 932:
      return b >= 0x40 && b <= 0xFC && b != 0x7F;
    case 936:
      return b >= 0x40 && b <= 0xFE && b != 0x7F;
    case 949:
      return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950:
      return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    default:
      return false;
  }
}

}  // namespace

void nut_setcodepage(int codepage) {
  current = codepage;
}
int nut_codepage() {
  return current;
}
int nut_mb_cur_max() {
  return two_byte_page(current) ? 2 : 1;
}

int nut_mblen(const char* s, std::size_t n) {
  if (s == nullptr || n == 0) return -1;
  auto b = static_cast<unsigned char>(s[0]);
  if (b == 0) return 0;
  if (!is_lead(current, b)) return 1;
  // A lead byte at the end of the given range, or one with an invalid second byte, is an error and
  // not a single character.
  if (n < 2 || !is_trail(current, static_cast<unsigned char>(s[1]))) return -1;
  return 2;
}

std::size_t nut_mbstowcs(wchar_t* dst, const char* src, std::size_t n) {
  std::size_t count = 0, at = 0;
  while (dst == nullptr || count < n) {
    // A length of 2 cannot run past the terminator: the second byte is read only after a lead
    // byte, and a zero there is no valid trail.
    int k = nut_mblen(src + at, 2);
    if (k < 0) return static_cast<std::size_t>(-1);
    if (k == 0) {
      if (dst != nullptr) dst[count] = 0;
      return count;
    }
    wchar_t c = static_cast<unsigned char>(src[at]);
    // Under page 932 the bytes 0x82 0xA0 become 0x82A0.
    if (k == 2) c = static_cast<wchar_t>(c << 8 | static_cast<unsigned char>(src[at + 1]));
    if (dst != nullptr) dst[count] = c;
    ++count;
    at += static_cast<std::size_t>(k);
  }
  // Reached when n characters were stored before the end of the text; dst then has no terminator.
  return count;
}

std::size_t nut_wcstombs(char* dst, const wchar_t* src, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    wchar_t c = src[i];
    if (c == 0) {
      if (dst != nullptr && at < n) dst[at] = '\0';
      return at;
    }
    unsigned char b[2];
    std::size_t k;
    if (c < 0 || c > 0xFFFF) return static_cast<std::size_t>(-1);
    if (c <= 0xFF) {
      // A lone lead value would be read back as the start of a pair, so it is refused.
      if (is_lead(current, static_cast<unsigned char>(c))) return static_cast<std::size_t>(-1);
      b[0] = static_cast<unsigned char>(c);
      k = 1;
    } else {
      b[0] = static_cast<unsigned char>(c >> 8);
      b[1] = static_cast<unsigned char>(c & 0xFF);
      if (!is_lead(current, b[0]) || !is_trail(current, b[1])) return static_cast<std::size_t>(-1);
      k = 2;
    }
    if (dst != nullptr) {
      // A pair is never split: with n of 3 and two pairs, 2 bytes are written and 2 is returned,
      // without a terminator.
      if (at + k > n) return at;
      for (std::size_t j = 0; j < k; ++j) dst[at + j] = static_cast<char>(b[j]);
    }
    at += k;
  }
}

wchar_t nut_towupper(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  // Accented letters lie 0x20 apart, as 0xE9 and 0xC9 do; 0xF7 is the division sign. Two-byte
  // pages use these values differently, so they stay unchanged there.
  if (!two_byte_page(current) && c >= 0xE0 && c <= 0xFE && c != 0xF7)
    return static_cast<wchar_t>(c - 0x20);
  return c;
}

wchar_t nut_towlower(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 0x20);
  if (!two_byte_page(current) && c >= 0xC0 && c <= 0xDE && c != 0xD7)
    return static_cast<wchar_t>(c + 0x20);
  return c;
}
