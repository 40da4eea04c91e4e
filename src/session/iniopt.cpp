/*
 * Turns an option string into doubles. ini_parseopt cuts it at commas and hands each item to
 * ini_evalnum, which runs a Scanner over a private copy. The scanner holds one token of lookahead:
 * next() reads it, and expr, term and primary call each other to apply precedence. The first error
 * sets a flag that ends the loops, and the item then counts as 0.
 */
#include "session/iniopt.h"

#include <charconv>
#include <string>

namespace {

// The expression buffer: the item, a newline and a zero byte; a read cursor.
struct Scanner {
  // The closing newline arrives as an ordinary kChar token and marks the end of the expression;
  // the zero byte keeps next() from moving past the buffer.
  std::string buf;
  std::size_t pos = 0;
  bool error = false;

  enum Kind { kNum, kChar, kBad, kEnd };
  struct Token {
    Kind kind;
    char c;
    double value;
  };
  Token tok{kEnd, 0, 0.0};

  static bool exp_letter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  void next() {
    while (buf[pos] == ' ' || buf[pos] == '\t') ++pos;
    const char c = buf[pos];
    if (c == '\0') {
      tok = {kEnd, 0, 0.0};
      return;
    }
    if (!digit(c) && c != '.') {
      ++pos;
      tok = {kChar, c, 0.0};
      return;
    }
    // A number: digits, one '.', one exponent letter, a sign only right after it; at
    // most 50 characters.
    std::string text;
    bool dot = false, exp = false, bad = false;
    while (true) {
      const char d = buf[pos];
      if (digit(d)) {
      } else if (d == '.') {
        if (dot || exp) bad = true;
        dot = true;
      } else if (exp_letter(d)) {
        if (exp) bad = true;
        // All exponent letters are stored as 'e', the form from_chars accepts: 2d3 becomes 2e3,
        // which is 2000.
        exp = true;
      } else if ((d == '+' || d == '-') && !text.empty() && text.back() == 'e') {
      } else {
        break;
      }
      text.push_back(exp_letter(d) ? 'e' : d);
      ++pos;
      if (bad) break;
      if (text.size() > 50) {
        bad = true;
        break;
      }
    }
    if (bad) {
      tok = {kBad, 0, 0.0};
      return;
    }
    // Converted in the fixed form whatever the user's locale.
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // A conversion that stops early is refused too: for "1e" only the 1 is read. A number too
    // large for a double also makes the item bad.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
      tok = {kBad, 0, 0.0};
      return;
    }
    tok = {kNum, 0, v};
  }

  bool is(char c) const { return tok.kind == kChar && tok.c == c; }

  double primary() {
    if (error) return 0.0;
    if (tok.kind == kNum) {
      const double v = tok.value;
      next();
      return v;
    }
    if (is('(')) {
      next();
      const double v = expr();
      if (!is(')')) {
        error = true;
        return 0.0;
      }
      next();
      return v;
    }
    if (is('-')) {
      next();
      // The sign applies to the next primary only, so it binds tighter than * and /, and 2*-3 is
      // valid.
      return -primary();
    }
    if (is('+')) {
      next();
      return primary();
    }
    error = true;
    return 0.0;
  }

  // Works from left to right: 8/4/2 gives 2 and then 1.
  double term() {
    double v = primary();
    while (!error && (is('*') || is('/'))) {
      const bool div = is('/');
      next();
      const double r = primary();
      if (div) {
        if (r > -1e-10 && r < 1e-10) {
          error = true;
          return 0.0;
        }
        v /= r;
      } else {
        v *= r;
      }
    }
    return v;
  }

  // Each operand is a whole term, so 2+3*4 adds 12 to 2.
  double expr() {
    double v = term();
    while (!error && (is('+') || is('-'))) {
      const bool minus = is('-');
      next();
      const double r = term();
      v = minus ? v - r : v + r;
    }
    return v;
  }
};

}  // namespace

bool ini_evalnum(std::string_view item, double& result) {
  Scanner s;
  // The buffer is sized to the item (never a fixed 100 bytes).
  s.buf.reserve(item.size() + 2);
  s.buf.append(item);
  s.buf.push_back('\n');
  s.buf.push_back('\0');
  s.next();
  if (s.tok.kind == Scanner::kChar && s.tok.c == '\n') return false;  // empty line
  const double v = s.expr();
  // The newline must be the next token; in "5 5" it is the second number, so the item fails.
  // result is written only on success.
  if (s.error || !s.is('\n')) return false;
  result = v;
  return true;
}

void ini_parseopt(const int32_t& length, const char* text, const int32_t& maximum, int32_t& count,
                  double* values) {
  count = 0;
  if (maximum < 1) return;
  const std::string_view all(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  std::size_t pos = 0;
  while (true) {
    if (pos >= all.size() || all.find_first_not_of(' ', pos) == std::string_view::npos) {
      // A blank rest still counts as one value: "1," gives 1 and 0, and an empty text gives a
      // single 0.
      values[count++] = 0.0;
      return;
    }
    const std::size_t comma = all.find(',', pos);
    const std::string_view item =
        all.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    values[count] = 0.0;
    double v = 0.0;
    if (!item.empty() && ini_evalnum(item, v)) {
      if (v > 1.7e38) v = 1.7e38;
      if (v < -1.7e38) v = -1.7e38;
      values[count] = v;
    }
    ++count;
    // Leaving here when there is no comma is essential: npos + 1 wraps to 0 and would start the
    // text again.
    if (comma == std::string_view::npos || count >= maximum) return;
    pos = comma + 1;
  }
}
