// Reading and writing 64-bit values and bit fields inside arrays of 32-bit words.
// The one place where the engine reinterprets words: always through memcpy.
#pragma once

#include <cstdint>
#include <cstring>

// A double stored in two consecutive words (native byte order, as in model files).
inline double word_getdbl(const int32_t* w) {
  double d;
  std::memcpy(&d, w, sizeof d);
  return d;
}
inline void word_putdbl(int32_t* w, double d) {
  std::memcpy(w, &d, sizeof d);
}

inline float word_getflt(const int32_t* w) {
  float f;
  std::memcpy(&f, w, sizeof f);
  return f;
}
inline void word_putflt(int32_t* w, float f) {
  std::memcpy(w, &f, sizeof f);
}

inline int64_t word_geti64(const int32_t* w) {
  int64_t v;
  std::memcpy(&v, w, sizeof v);
  return v;
}
inline void word_puti64(int32_t* w, int64_t v) {
  std::memcpy(w, &v, sizeof v);
}

// The bits of a float or of a word, without type punning.
inline int32_t word_fromflt(float f) {
  int32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}
inline float word_toflt(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

// Mask of the low `width` bits, width 0..32 (32 gives all ones, 0 gives none).
constexpr uint32_t word_mask(int width) {
  return width <= 0 ? 0u : width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
}

// Field of `width` bits starting at bit `pos` (bit 0 the least significant), zero-extended.
// Bits above bit 31 read as 0.
constexpr uint32_t word_bits(uint32_t word, int pos, int width) {
  if (pos < 0 || pos >= 32) return 0;
  return (word >> pos) & word_mask(width);
}

// The word with the field replaced by the low bits of value; bits above 31 are dropped.
constexpr uint32_t word_setbits(uint32_t word, int pos, int width, uint32_t value) {
  if (pos < 0 || pos >= 32) return word;
  uint32_t m = word_mask(width) << pos;
  return (word & ~m) | ((value << pos) & m);
}
