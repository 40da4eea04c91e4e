// Name patterns and regular expressions from outside (name templates of data management,
// patterns read from tables): compiling, then matching, searching and sub-expressions.
// Input: byte 0 selects the wildcard flag, the case flag and the array size; the rest is
// the pattern, a NUL, and the text to match.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t wild = data[0] & 1;
  const int32_t casef = (data[0] >> 1) % 3;
  const int32_t words = 1 + ((data[0] >> 3) & 31) * 8;  // 1 .. 249 words
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t nul = rest.find('\0');
  std::string pattern = rest.substr(0, nul);
  std::string text = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  text = text.substr(0, text.find('\0'));

  std::vector<int32_t> compiled(static_cast<std::size_t>(words), 0);
  const int32_t rc = rx_compile(pattern.c_str(), wild, casef, compiled.data(), words);
  const bool known = rc == 0 || rc == -1 || rc == RX_ENOMEM || (rc >= 11 && rc <= 50);
  if (!known) std::abort();

  const int32_t m = rx_match(text.c_str(), compiled.data());
  int32_t start = 0, end = 0;
  const int32_t s = rx_search(text.c_str(), compiled.data(), start, end);
  int32_t starts[9], ends[9];
  const int32_t ms = rx_matchsub(text.c_str(), compiled.data(), starts, ends);

  if (rc != 0) {
    // A failed compile leaves nothing usable.
    if (m != -1 || s != -1 || ms != -1) std::abort();
    return 0;
  }
  if (m < 0 || m > 1 || s < 0 || s > 1 || ms != m) std::abort();
  const int32_t len = static_cast<int32_t>(text.size());
  if (s == 0 && (start < 1 || end < start || end > len + 1)) std::abort();
  if (m == 0 && s != 0) std::abort();  // a whole-text match is also found by a search
  if (ms == 0) {
    for (int i = 0; i < 9; ++i)
      if (starts[i] < 0 || ends[i] < starts[i] || ends[i] > len + 1) std::abort();
  }
  return 0;
}
