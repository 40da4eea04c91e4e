// EBCDIC (code page 037) words of a text for the records of the import tests: letters,
// digits, blank and a few punctuation marks, four characters to a word, blank-padded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dtimp_test {

inline uint8_t ebcdic_of(char c) {
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  if (c >= 'a' && c <= 'i') return static_cast<uint8_t>(0x81 + (c - 'a'));
  if (c >= 'j' && c <= 'r') return static_cast<uint8_t>(0x91 + (c - 'j'));
  if (c >= 's' && c <= 'z') return static_cast<uint8_t>(0xA2 + (c - 's'));
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(0xF0 + (c - '0'));
  switch (c) {
    case '.':
      return 0x4B;
    case '/':
      return 0x61;
    case '-':
      return 0x60;
    case '_':
      return 0x6D;
    case ':':
      return 0x7A;
    default:
      return 0x40;
  }
}

// The text padded with blanks to chars characters, as big-endian words.
inline std::vector<uint32_t> ebcdic_words(const std::string& s, size_t chars) {
  std::vector<uint32_t> w((chars + 3) / 4, 0x40404040u);
  for (size_t k = 0; k < s.size() && k < chars; ++k) {
    const uint32_t shift = 8 * (3 - static_cast<uint32_t>(k % 4));
    w[k / 4] = (w[k / 4] & ~(0xFFu << shift)) | (static_cast<uint32_t>(ebcdic_of(s[k])) << shift);
  }
  return w;
}

}  // namespace dtimp_test
