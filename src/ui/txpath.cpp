// pending: stand-in for the messages subsystem's tx_lowerpath until its national-language
// services (code sets, converters) exist.
#include "ui/txpath.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

void tx_lowerpath(const char* text, int32_t& n, char* output) {
  if (text == nullptr || output == nullptr || n <= 0) return;
  const std::size_t limit = static_cast<std::size_t>(n);
  std::string result;
  result.reserve(limit);
  std::mbstate_t in{};
  std::mbstate_t out{};
  std::size_t at = 0;
  while (at < limit) {
    wchar_t wc = 0;
    std::size_t r = std::mbrtowc(&wc, text + at, limit - at, &in);
    if (r == 0) break;  // the text's own terminator
    if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2)) {
      // A byte that is no character of the current code set passes through unchanged.
      in = std::mbstate_t{};
      result.push_back(text[at]);
      ++at;
      continue;
    }
    at += r;
    if (wc >= L'A' && wc <= L'Z') wc = static_cast<wchar_t>(wc - L'A' + L'a');
    char one[MB_LEN_MAX];
    std::size_t k = std::wcrtomb(one, wc, &out);
    if (k == static_cast<std::size_t>(-1)) break;
    result.append(one, k);
  }
  if (result.empty()) return;
  std::size_t k = result.size() < limit ? result.size() : limit;
  std::memcpy(output, result.data(), k);
  if (k < limit) output[k] = '\0';
}
