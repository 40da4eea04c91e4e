/*
 * Evaluates comma-separated option texts. ini_parseopt cuts out each item and ini_evalnum copies
 * it into a fixed buffer, where Parser reads the characters directly through p. expr, term and
 * primary call each other to apply precedence, and fail() sets the error flag that stops their
 * loops. A failed item gives 0, so the positions of the others do not shift.
 */
#include "session/parseopt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Newline and zero byte take two places, so an expression may have at most 98 characters.
constexpr std::size_t kBuffer = 100;  // the expression buffer: text, newline, zero byte
constexpr int kMaxNumber = 50;
constexpr double kLimit = 1.7e38;

struct Parser {
  const char* p;
  bool error = false;
  // Counts open parentheses and pending unary signs, which bounds the recursion.
  int depth = 0;

  // Skips spaces only; a tab is a syntax error. The closing newline stops the loop inside the
  // buffer.
  void blanks() {
    while (*p == ' ') ++p;
  }

  // A number of at most 50 characters; the exponent letters e, E, d and D are all e.
  double number() {
    std::string s;
    bool dot = false, exp = false, sign = false;
    while (true) {
      const char c = *p;
      if (c >= '0' && c <= '9') {
        s += c;
      } else if (c == '.') {
        if (dot || exp) return fail();
        dot = true;
        s += c;
      } else if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        if (exp) return fail();
        exp = true;
        // An exponent sign is accepted only directly after this letter; elsewhere + or - ends the
        // number.
        s += 'e';
      } else if ((c == '+' || c == '-') && exp && !sign && !s.empty() && s.back() == 'e') {
        sign = true;
        s += c;
      } else {
        break;
      }
      ++p;
      if (static_cast<int>(s.size()) > kMaxNumber) return fail();
    }
    double v = 0.0;
    const char* b = s.data();
    if (!s.empty() && s[0] == '.' && s.size() == 1) return fail();
    auto r = std::from_chars(b, b + s.size(), v);  // C form whatever the locale
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars leaves v unchanged when out of range, so the value is chosen here: 1e-999
      // becomes 0, and 1e999 becomes infinity, which ini_parseopt later limits to 1.7e38.
      v = s.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc() || r.ptr != b + s.size()) {
      return fail();
    }
    return v;
  }

  double fail() {
    error = true;
    return 0.0;
  }

  double primary() {
    blanks();
    const char c = *p;
    if (c == '(') {
      ++p;
      if (++depth > static_cast<int>(kBuffer)) return fail();
      double v = expr();
      --depth;
      blanks();
      if (*p != ')') return fail();
      ++p;
      return v;
    }
    if (c == '-' || c == '+') {
      ++p;
      if (++depth > static_cast<int>(kBuffer)) return fail();
      double v = primary();
      --depth;
      return c == '-' ? -v : v;
    }
    if ((c >= '0' && c <= '9') || c == '.') return number();
    return fail();
  }

  double term() {
    double v = primary();
    while (!error) {
      blanks();
      const char c = *p;
      if (c != '*' && c != '/') break;
      ++p;
      double r = primary();
      if (c == '*') {
        v *= r;
      } else {
        // Written as a negated comparison so that a NaN divisor fails as well.
        if (!(std::fabs(r) >= 1e-10)) return fail();
        v /= r;
      }
    }
    return v;
  }

  double expr() {
    double v = term();
    while (!error) {
      blanks();
      const char c = *p;
      if (c != '+' && c != '-') break;
      ++p;
      double r = term();
      v = c == '+' ? v + r : v - r;
    }
    return v;
  }
};

}  // namespace

double ini_evalnum(const char* text, bool& error) {
  error = false;
  const std::size_t n = std::strlen(text);
  if (n + 2 > kBuffer) {
    error = true;
    return 0.0;
  }
  char buf[kBuffer];
  std::memcpy(buf, text, n);
  buf[n] = '\n';
  buf[n + 1] = '\0';
  Parser ps{buf};
  double v = ps.expr();
  ps.blanks();
  // Text left after a complete expression is an error, as in "2 3".
  if (!ps.error && *ps.p != '\n') ps.error = true;
  // Infinities can cancel to NaN, as in 1e999-1e999; that counts as an error.
  if (ps.error || std::isnan(v)) {
    error = true;
    return 0.0;
  }
  return v;
}

// values must have room for maximum entries. "1/2,,x" with maximum 5 gives 0.5, 0 and 0: the
// second item is empty and the third is no expression.
void ini_parseopt(const int32_t& length, const char* text, const int32_t& maximum, int32_t& count,
                  double* values) {
  count = 0;
  if (maximum < 1) return;
  const int32_t len = length < 0 ? 0 : length;
  int32_t pos = 0;
  while (true) {
    bool blank = true;
    for (int32_t k = pos; k < len; ++k)
      if (text[k] != ' ') {
        blank = false;
        break;
      }
    // A trailing comma therefore adds a 0: "1/2," gives two values.
    if (pos >= len || blank) {
      values[count++] = 0.0;
      return;
    }
    int32_t end = pos;
    while (end < len && text[end] != ',') ++end;
    values[count] = 0.0;
    if (end > pos) {
      std::string item(text + pos, static_cast<std::size_t>(end - pos));
      bool error = false;
      double v = ini_evalnum(item.c_str(), error);
      // The limits also catch infinities, so an overflowing product is stored as 1.7e38 or
      // -1.7e38.
      if (!error) values[count] = v > kLimit ? kLimit : v < -kLimit ? -kLimit : v;
    }
    ++count;
    if (end >= len || count >= maximum) return;
    pos = end + 1;
  }
}
