/*
 * Makes dumps comparable between runs: Written captures a writer's output and Normalise swaps the
 * addresses, in the form Hex gives, for fixed names.
 */
#include "support/dump_text.h"

#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

std::string Hex(const void* p) {
  char b[32];
  std::snprintf(b, sizeof b, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(p));
  return b;
}

std::string Normalise(std::string s, const Names& names) {
  for (const auto& [p, name] : names) {
    std::string h = Hex(p);
    // The search resumes after the inserted name, so the name itself is never searched.
    for (std::size_t at = s.find(h); at != std::string::npos; at = s.find(h, at + name.size()))
      s.replace(at, h.size(), name);
  }
  return s;
}

std::string Written(const std::function<void(std::FILE*)>& write) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  write(f);
  // Closing flushes the stream and settles buf and len, so it must precede the copy.
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
