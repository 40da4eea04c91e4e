// Number texts and numeric formatting.
#include "base/numtext.h"

#include <locale.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/packword.h"

namespace {

constexpr char kDigits[] = "0123456789";
constexpr int kWork = 48;     // work area of the real formatters
constexpr int kMaxPrec = 40;  // "-" + 40 digits + "." + "e+308" or "0.000" fit in it

// The C locale, for formatting and scanning whatever the process locale is.
locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Runs snprintf with the C locale in force on this thread only.
template <typename... A>
int c_snprintf(char* buf, std::size_t n, const char* fmt, A... args) {
  locale_t old = uselocale(c_locale());
  int r = std::snprintf(buf, n, fmt, args...);
  uselocale(old);
  return r;
}

bool is_sep(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Writes n characters as a word array (then a zero word) or a text (then a NUL).
int32_t put_out(void* output, const char* s, int32_t n, int32_t wordflag) {
  if (wordflag == 1) {
    auto* w = static_cast<int32_t*>(output);
    for (int32_t i = 0; i < n; ++i) w[i] = static_cast<int32_t>(static_cast<unsigned char>(s[i]));
    w[n] = 0;
  } else {
    auto* c = static_cast<char*>(output);
    std::memcpy(c, s, static_cast<std::size_t>(n));
    c[n] = '\0';
  }
  return n;
}

int32_t put_stars(void* output, int32_t width, int32_t wordflag) {
  if (wordflag == 1) {
    auto* w = static_cast<int32_t*>(output);
    for (int32_t i = 0; i < width; ++i) w[i] = '*';
    w[width] = 0;
  } else {
    auto* c = static_cast<char*>(output);
    std::memset(c, '*', static_cast<std::size_t>(width));
    c[width] = '\0';
  }
  return width;
}

// The text of a scan: text itself, "" when its first byte is NUL. pos must lie within
// the text (1 to its length + 1); otherwise there is nothing to scan.
const char* scan_at(const char* text, int32_t pos) {
  const char* t = ut_ctext(text);
  if (pos < 1) return nullptr;
  const std::size_t len = std::strlen(t);
  if (static_cast<std::size_t>(pos - 1) > len) return nullptr;
  return t + (pos - 1);
}

int32_t fmt_real(double value, const char* fmt, void* output, int32_t ndig, int32_t width,
                 int32_t wordflag) {
  if (output == nullptr) return 0;
  char work[kWork];
  const int prec = ndig > kMaxPrec ? kMaxPrec : ndig;
  int n = c_snprintf(work, sizeof work, fmt, prec, value);
  if (n < 0) n = 0;
  if (n >= kWork) n = kWork - 1;
  return ut_fitnum(work, n, output, width, wordflag);
}

}  // namespace

int32_t ut_dig2int(const int32_t& n, const char* text, int32_t& value) {
  int64_t v = 0;
  int sign = 1;
  bool signed_seen = false;
  value = 0;
  if (text == nullptr) return 0;
  for (int32_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '-' || c == '+') {
      if (signed_seen) return 0;
      signed_seen = true;
      if (c == '-') sign = -1;
    } else if (c == ' ') {
      continue;
    } else if (is_digit(c)) {
      if (v > 214748364) return 0;
      v = 10 * v + (c - '0');
    } else {
      return 0;
    }
  }
  v *= sign;
  // The check before each digit lets 2147483648 and 2147483649 through: only what a
  // 32-bit word holds is a result.
  if (v > INT32_MAX || v < INT32_MIN) return 0;
  value = static_cast<int32_t>(v);
  return value;
}

void ut_int2txt(const int32_t& value, char* field, int32_t len) {
  if (field == nullptr || len < 1) return;
  char work[12];
  std::memset(work, '0', sizeof work);
  // The magnitude in 64 bits: -2147483648 has no 32-bit magnitude.
  int64_t m = value < 0 ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  int count = 0;
  do {
    work[count++] = kDigits[m % 10];
    m /= 10;
  } while (m != 0);
  if (value < 0) work[count++] = '-';
  const int take = count < len ? count : len;
  for (int i = 0; i < take; ++i) field[i] = work[take - 1 - i];
  std::memset(field + take, ' ', static_cast<std::size_t>(len - take));
}

int32_t ut_fmtint(const int32_t& value, void* output, const int32_t& width, int32_t wordflag) {
  if (output == nullptr || width < 0) return 0;
  if (width == 0) return put_out(output, "", 0, wordflag);
  char buf[16];
  const int n = c_snprintf(buf, sizeof buf, "%ld", static_cast<long>(value));
  if (n > width) return put_stars(output, width, wordflag);
  return put_out(output, buf, n, wordflag);
}

int32_t ut_fmtintw(const int32_t& value, int32_t* output, const int32_t& width) {
  return ut_fmtint(value, output, width, 1);
}
int32_t ut_fmtintc(const int32_t& value, char* output, const int32_t& width) {
  return ut_fmtint(value, output, width, 0);
}

int32_t ut_fmtrgw(const float& value, int32_t* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(static_cast<double>(value), "%-.*g", output, ndig, width, 1);
}
int32_t ut_fmtrgc(const float& value, char* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(static_cast<double>(value), "%-.*g", output, ndig, width, 0);
}
int32_t ut_fmtdgw(const double& value, int32_t* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(value, "%-.*lg", output, ndig, width, 1);
}
int32_t ut_fmtdgc(const double& value, char* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(value, "%-.*lg", output, ndig, width, 0);
}
int32_t ut_fmtrpw(const float& value, int32_t* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(static_cast<double>(value), "%-#.*G", output, ndig, width, 1);
}
int32_t ut_fmtrpc(const float& value, char* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(static_cast<double>(value), "%-#.*G", output, ndig, width, 0);
}
int32_t ut_fmtdpw(const double& value, int32_t* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(value, "%-#.*lG", output, ndig, width, 1);
}
int32_t ut_fmtdpc(const double& value, char* output, const int32_t& ndig, const int32_t& width) {
  return fmt_real(value, "%-#.*lG", output, ndig, width, 0);
}

int32_t ut_fitnum(const char* text, const int32_t& length, void* output, const int32_t& width,
                  int32_t wordflag) {
  if (output == nullptr || width < 1) return 0;
  if (width == 1) return put_out(output, "", 0, wordflag);
  std::string_view in;
  if (text != nullptr && length > 0) {
    const void* z = std::memchr(text, 0, static_cast<std::size_t>(length));
    in = std::string_view(text, z == nullptr
                                    ? static_cast<std::size_t>(length)
                                    : static_cast<std::size_t>(static_cast<const char*>(z) - text));
  }

  // Exponent: letter, optional "-", digits without leading zeros; dropped when empty.
  std::string_view mant = in;
  std::string expo;
  const std::size_t epos = in.find_first_of("eE");
  if (epos != std::string_view::npos) {
    mant = in.substr(0, epos);
    std::string_view rest = in.substr(epos + 1);
    bool neg = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      neg = rest[0] == '-';
      rest.remove_prefix(1);
    }
    while (!rest.empty() && rest[0] == '0') rest.remove_prefix(1);
    if (!rest.empty()) {
      expo.push_back(in[epos]);
      if (neg) expo.push_back('-');
      expo.append(rest);
    }
  }

  // Mantissa: "+" dropped, "-" kept, zeros after the sign dropped.
  std::string m;
  if (!mant.empty() && mant[0] == '+') {
    mant.remove_prefix(1);
  } else if (!mant.empty() && mant[0] == '-') {
    m.push_back('-');
    mant.remove_prefix(1);
  }
  while (!mant.empty() && mant[0] == '0') mant.remove_prefix(1);
  if (mant.empty()) {
    m.assign(1, '0');
    expo.clear();
  } else {
    m.append(mant);
  }

  // Cut the fraction (no rounding) when the point lies within the room left.
  const int64_t room = static_cast<int64_t>(width) - static_cast<int64_t>(expo.size());
  if (static_cast<int64_t>(m.size()) > room) {
    const std::size_t dot = m.find('.');
    if (dot != std::string::npos && static_cast<int64_t>(dot) < room)
      m.resize(static_cast<std::size_t>(room));
  }
  if (static_cast<int64_t>(m.size() + expo.size()) > width)
    return put_stars(output, width, wordflag);
  m.append(expo);
  return put_out(output, m.data(), static_cast<int32_t>(m.size()), wordflag);
}

int32_t ut_scannum(const char* text, int32_t& pos, char* numtext, int32_t capacity) {
  const char* s = scan_at(text, pos);
  if (numtext != nullptr && capacity > 0) numtext[0] = '\0';
  if (s == nullptr || numtext == nullptr || capacity < 1) return 0;
  // Room for the number itself: a blank and the NUL end it.
  const int32_t room = capacity - 2;
  int32_t n = 0;
  auto put = [&](char c) {
    if (n < room) numtext[n++] = c;
  };
  const char* p = s;
  while (is_sep(*p)) ++p;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    put('-');
    ++p;
  }
  while (*p == '0') ++p;
  while (is_digit(*p)) put(*p++);
  if (*p == '.') {
    put(*p++);
    while (is_digit(*p)) put(*p++);
  }
  if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
    ++p;
    char esign = '+';
    if (*p == '+' || *p == '-') esign = *p++;
    while (*p == '0') ++p;
    const char* d0 = p;
    while (is_digit(*p)) ++p;
    const int32_t nd = static_cast<int32_t>(p - d0);
    // "e", the sign and at least one digit, or no exponent at all.
    if (nd > 0 && room - n >= 3) {
      put('e');
      put(esign);
      for (int32_t i = 0; i < nd; ++i) put(d0[i]);
    }
  }
  pos += static_cast<int32_t>(p - s);
  if (n == 1 && (numtext[0] == '.' || numtext[0] == '-')) n = 0;
  if (n > 0 && capacity >= 2) {
    numtext[n] = ' ';
    numtext[n + 1] = '\0';
  } else {
    numtext[0] = '\0';
    n = 0;
  }
  return n;
}

float ut_scanreal(const char* text, int32_t& pos) {
  char num[kWork];
  if (ut_scannum(text, pos, num, kWork) == 0) return 0.0f;
  char* end = nullptr;
  const float v = strtof_l(num, &end, c_locale());
  return end == num ? 0.0f : v;
}

double ut_scandbl(const char* text, int32_t& pos) {
  char num[kWork];
  if (ut_scannum(text, pos, num, kWork) == 0) return 0.0;
  char* end = nullptr;
  const double v = strtod_l(num, &end, c_locale());
  return end == num ? 0.0 : v;
}

int32_t ut_scanint(const char* text, int32_t& pos) {
  const char* s = scan_at(text, pos);
  if (s == nullptr) return 0;
  char num[16];
  int n = 0;
  const char* p = s;
  while (is_sep(*p)) ++p;
  if (*p == '+' || *p == '-') num[n++] = *p++;
  while (*p == '0') ++p;
  bool digits = false;
  while (is_digit(*p)) {
    if (n < 15) num[n++] = *p;
    digits = true;
    ++p;
  }
  num[n] = '\0';
  pos += static_cast<int32_t>(p - s);
  if (!digits) return 0;
  // More digits than a 32-bit word holds: the nearest 32-bit value.
  const long long v = std::strtoll(num, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
