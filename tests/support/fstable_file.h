// The bytes of a file-system table file as the tests, benchmarks and fuzz targets write it:
// a header of 64 bytes (the version text, the date, the entry count and the entries' length),
// the entries of 176 bytes, and the header again as the trailer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline void fstable_put32(std::string& b, size_t at, int32_t v) {
  std::memcpy(&b[at], &v, 4);
}

// An entry for the file system name with unit 1.0: server level, host release, language,
// and the host record's words (0: not given).
inline std::string fstable_entry(const char* name, int32_t level, int32_t release, int32_t lang,
                                 int32_t words = 0) {
  std::string e(176, '\0');
  const double unit = 1.0;
  std::memcpy(&e[0], &unit, 8);
  std::memcpy(&e[8], name, std::strlen(name));
  fstable_put32(e, 148, level);
  fstable_put32(e, 152, release);
  fstable_put32(e, 160, lang);
  if (words != 0) fstable_put32(e, 164, words);
  return e;
}

// The whole file of the entries.
inline std::string fstable_file(const std::vector<std::string>& entries) {
  std::string h(64, '\0');
  std::memcpy(&h[0], "ZELAN FSTABLE Version 1", 23);
  std::memcpy(&h[24], "Sun Dec 27 10:00:00 2026\n", 25);
  const auto n = static_cast<int32_t>(entries.size());
  fstable_put32(h, 56, n);
  fstable_put32(h, 60, n * 176);
  std::string body;
  for (const auto& e : entries) body += e;
  return h + body + h;
}

// The file of one entry: the current file system "HOST" of server level 1, host release
// 3300, language 1.
inline std::string fstable_onehost() {
  return fstable_file({fstable_entry("HOST", 1, 3300, 1)});
}
