// The protocol's wire form as the tests and their peers build it by hand: big-endian header
// words (a block's length, then its object id) in front of each block's data, and bytes
// written as lower-case hexadecimal for the peer's command line.
#pragma once

#include <cstdint>
#include <string>

namespace kfswire {

inline std::string be(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return std::string{static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 8), static_cast<char>(u)};
}
inline std::string wire(int32_t id, const std::string& body) {
  return be(static_cast<int32_t>(8 + body.size())) + be(id) + body;
}
inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace kfswire
