// A running FNV-1a digest of the bytes of values, for checking that every output word of a
// routine stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>

struct Digest {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void add(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};
