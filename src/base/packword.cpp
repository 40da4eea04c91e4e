// Packed words and fixed-width character fields.
#include "base/packword.h"

#include <cstring>

#include "tavrin.h"

namespace {

constexpr char kLower[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Length of a NUL-terminated text, looking at no more than max bytes.
std::size_t bounded_len(const char* s, std::size_t max) {
  const void* z = std::memchr(s, 0, max);
  return z == nullptr ? max : static_cast<std::size_t>(static_cast<const char*>(z) - s);
}

}  // namespace

extern "C" TAVRIN_API void upacki(int32_t* word, int32_t* b3, int32_t* b2, int32_t* b1,
                                  int32_t* b0) {
  if (word == nullptr) return;
  const auto w = static_cast<uint32_t>(*word);
  if (b3 != nullptr) *b3 = static_cast<int32_t>(word_bits(w, 24, 8));
  if (b2 != nullptr) *b2 = static_cast<int32_t>(word_bits(w, 16, 8));
  if (b1 != nullptr) *b1 = static_cast<int32_t>(word_bits(w, 8, 8));
  if (b0 != nullptr) *b0 = static_cast<int32_t>(word_bits(w, 0, 8));
}

void ut_pack4(const int32_t& b3, const int32_t& b2, const int32_t& b1, const int32_t& b0,
              int32_t& word) {
  uint32_t w = 0;
  w = word_setbits(w, 24, 8, static_cast<uint32_t>(b3));
  w = word_setbits(w, 16, 8, static_cast<uint32_t>(b2));
  w = word_setbits(w, 8, 8, static_cast<uint32_t>(b1));
  w = word_setbits(w, 0, 8, static_cast<uint32_t>(b0));
  word = static_cast<int32_t>(w);
}

void ut_blankfill(char* buffer, int32_t n) {
  if (buffer == nullptr || n < 1) return;
  std::memset(buffer, ' ', static_cast<std::size_t>(n - 1));
  buffer[n - 1] = '\0';
}

int32_t ut_lentrim(std::string_view text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    const char c = text[i - 1];
    if (c != ' ' && c != '\0' && c != '\n' && c != '\r') return static_cast<int32_t>(i);
  }
  return 0;
}

void ut_case(const int32_t& n, const char* in, char* out) {
  if (in == nullptr || out == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    const char c = in[i];
    const char* hit = c == '\0' ? nullptr : std::strchr(kLower, c);
    out[i] = hit != nullptr ? kUpper[hit - kLower] : c;
  }
}

int32_t ut_strcasecmp(const char* a, const char* b) {
  a = ut_ctext(a);
  b = ut_ctext(b);
  for (;; ++a, ++b) {
    auto fa = static_cast<signed char>(*a);
    auto fb = static_cast<signed char>(*b);
    if (fa >= 'A' && fa <= 'Z') fa = static_cast<signed char>(fa - 'A' + 'a');
    if (fb >= 'A' && fb <= 'Z') fb = static_cast<signed char>(fb - 'A' + 'a');
    if (fa != fb) return static_cast<int32_t>(fa) - static_cast<int32_t>(fb);
    if (fa == 0) return 0;
  }
}

void ut_wrd2byt(const int32_t* words, char* bytes, const int32_t& n) {
  if (words == nullptr || bytes == nullptr) return;
  for (int32_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>(word_bits(static_cast<uint32_t>(words[i]), 0, 8));
}

void ut_byt2wrd(const char* bytes, int32_t* words, const int32_t& n) {
  if (words == nullptr || bytes == nullptr) return;
  for (int32_t i = 0; i < n; ++i)
    words[i] = static_cast<int32_t>(static_cast<unsigned char>(bytes[i]));
}

const char* ut_ctext(const char* text) {
  return text == nullptr || text[0] == '\0' ? "" : text;
}

// Item arrays.

extern "C" TAVRIN_API void putitem(char* buffer, int32_t* width, int32_t* index, const char* text) {
  if (buffer == nullptr || width == nullptr || index == nullptr || *width < 1 || *index < 1) return;
  const auto w = static_cast<std::size_t>(*width);
  char* slot = buffer + static_cast<std::size_t>(*index - 1) * w;
  const std::size_t n = text == nullptr ? 0 : bounded_len(text, w);
  std::memcpy(slot, text == nullptr ? "" : text, n);
  std::memset(slot + n, ' ', w - n);
}

void getitem(const char* buffer, const int32_t& width, const int32_t& index, char* output) {
  if (buffer == nullptr || output == nullptr || index < 1) return;
  if (width < 1) {
    output[0] = '\0';
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  std::memcpy(output, buffer + static_cast<std::size_t>(index - 1) * w, w);
  output[w] = '\0';
}

void delitem(char* buffer, const int32_t& width, const int32_t& count, const int32_t& index) {
  if (buffer == nullptr || width < 1 || index < 1) return;
  const auto w = static_cast<std::size_t>(width);
  for (int32_t k = index + 1; k <= count; ++k) {
    std::memmove(buffer + static_cast<std::size_t>(k - 2) * w,
                 buffer + static_cast<std::size_t>(k - 1) * w, w);
  }
}

void fnditem(const char* buffer, const int32_t& width, const int32_t& count, const char* text,
             int32_t& result) {
  if (width >= 21) {
    result = -2;
    return;
  }
  result = -1;
  if (buffer == nullptr) return;
  const char* want = ut_ctext(text);
  const std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
  char work[21];
  for (int32_t k = 1; k <= count; ++k) {
    std::memcpy(work, buffer + static_cast<std::size_t>(k - 1) * w, w);
    std::size_t len = w;
    while (len > 0 && work[len - 1] == ' ') --len;
    work[len] = '\0';
    if (std::strcmp(work, want) == 0) {
      result = k;
      return;
    }
  }
}

extern "C" TAVRIN_API void catitem(const char* a, const char* b, int32_t* wa, int32_t* wb,
                                   char* output) {
  if (output == nullptr || wa == nullptr || wb == nullptr || *wa < 0 || *wb < 0) return;
  const int64_t total = static_cast<int64_t>(*wa) + *wb;
  if (total < 1 || total > INT32_MAX) return;
  ut_blankfill(output, static_cast<int32_t>(total));
  const auto na = static_cast<std::size_t>(*wa);
  if (a != nullptr)
    std::memcpy(output, a, bounded_len(a, na < static_cast<std::size_t>(total) ? na : na - 1));
  if (*wb < 1) return;
  // Text b and its NUL stay inside the last wb bytes of the field.
  const std::size_t nb = b == nullptr ? 0 : bounded_len(b, static_cast<std::size_t>(*wb - 1));
  if (nb > 0) std::memcpy(output + na, b, nb);
  output[na + nb] = '\0';
}
