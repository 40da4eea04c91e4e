// The 16-bit text unit. A TEXT16 text is a run of UCS-2 units, each stored high byte first
// (in memory as in model data), ended by the first 0 unit. Code reads and builds units only
// through value() and of(), never by arithmetic on the stored bytes.
#pragma once

#include <cstdint>
#include <type_traits>

struct alignas(2) TEXT16 {
  uint8_t hi;
  uint8_t lo;

  constexpr uint16_t value() const { return static_cast<uint16_t>(hi << 8 | lo); }
  static constexpr TEXT16 of(uint16_t v) {
    return TEXT16{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
  }
  constexpr bool is_end() const { return hi == 0 && lo == 0; }
  friend constexpr bool operator==(const TEXT16& a, const TEXT16& b) {
    return a.hi == b.hi && a.lo == b.lo;
  }
};
static_assert(sizeof(TEXT16) == 2 && std::is_trivial_v<TEXT16>);

constexpr TEXT16 TX_BLANK = TEXT16::of(0x0020);
constexpr TEXT16 TX_COMMA = TEXT16::of(0x002C);
constexpr TEXT16 TX_SLASH = TEXT16::of(0x002F);
constexpr TEXT16 TX_END = TEXT16::of(0);
