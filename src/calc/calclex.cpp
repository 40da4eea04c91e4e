// The desk calculator's scanner: the longest match over ten token classes, tried in
// this order among equally long matches:
//   1 "**" and 2 "^" (power), 3 newline or "," (end of a statement), 4 "?" (help),
//   5 numbers (digits, an optional point and digits, or a point and digits, each with an
//     optional exponent e or E, sign, digits), 6 "[" up to the last "]" of the line,
//   7 "_" and digits, 8 words (a letter, then letters, digits and "_"), 9 blanks and tabs
//   (skipped), 10 any other single character, which in feet-inch-fraction mode may be one
//   of the three symbols.
// Position length of the line reads as a newline; later positions, a zero and a character
// with the top bit set read as the end of input.
#include <charconv>
#include <cstring>

#include "calc/calc.h"
#include "calc/calc_gram.h"
#include "calc/calcparse.h"

namespace {

bool ended = false;  // the end of input was returned: nothing is read after it
// The part of the line up to its next newline or end whose last "]" is known, so a line of
// many "[" is read once: positions before seg_end, last "]" at seg_last (-1 none).
int32_t seg_end = -1;
int32_t seg_last = -1;

int char_at(int32_t p) {
  const CALC_CTX& c = calc_ctx;
  if (p < c.length) {
    const auto ch = static_cast<unsigned char>(c.line[p]);
    return ch >= 128 ? 0 : ch;
  }
  return p == c.length ? '\n' : 0;
}

bool is_digit(int ch) {
  return ch >= '0' && ch <= '9';
}
bool is_letter(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Value of the number text [s, e): a magnitude below 1.17e-38 becomes 0, one above
// 1.7e38 becomes 1.7e38.
double number(const char* s, const char* e) {
  double v = 0.0;
  const auto r = std::from_chars(s, e, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Past the range of a double: an overflow when the first significant digit stands
    // before the point (or the exponent lifts it there), else an underflow.
    const char* p = s;
    int64_t mag = 0;  // decimal exponent of the first significant digit
    while (p < e && *p == '0') ++p;
    if (p < e && is_digit(*p)) {
      while (p < e && is_digit(*p)) ++p, ++mag;
      --mag;
    } else {
      if (p < e && *p == '.') ++p;
      mag = -1;
      while (p < e && *p == '0') ++p, --mag;
    }
    while (p < e && *p != 'e' && *p != 'E') ++p;
    int64_t x = 0;
    bool neg = false;
    if (p < e) {
      ++p;
      if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
      for (; p < e && x < 100000; ++p) x = x * 10 + (*p - '0');
    }
    return mag + (neg ? -x : x) > 0 ? CALC_HUGE : 0.0;
  }
  if (v < CALC_TINY) return 0.0;
  if (v > CALC_HUGE) return CALC_HUGE;
  return v;
}

void set_name(const char* s, int32_t n) {
  if (n > CALC_NAMEMAX) n = CALC_NAMEMAX;
  std::memcpy(calcyylval.name, s, static_cast<std::size_t>(n));
  calcyylval.name[n] = '\0';
}

}  // namespace

void calc_lexstart() {
  ended = false;
  seg_end = -1;
  seg_last = -1;
}

int dlm_yylex() {
  CALC_CTX& c = calc_ctx;
  if (ended) return CALCTOK_YYEOF;
  int ch = char_at(c.pos);
  while (ch == ' ' || ch == '\t') ch = char_at(++c.pos);
  const int32_t start = c.pos;
  ++c.pos;
  switch (ch) {
    case 0:
      ended = true;
      return CALCTOK_YYEOF;
    case '*':
      if (char_at(c.pos) != '*') break;
      ++c.pos;
      return CALCTOK_EXPON;
    case '^':
      return CALCTOK_EXPON;
    case '\n':
    case ',':
      return CALCTOK_EOLN;
    case '?':
      return CALCTOK_HELP;
    case '[': {
      if (c.pos > seg_end) {
        seg_last = -1;
        int32_t p = c.pos;
        for (int k = char_at(p); k != 0 && k != '\n'; k = char_at(++p))
          if (k == ']') seg_last = p;
        seg_end = p;
      }
      if (seg_last < c.pos) break;
      c.pos = seg_last + 1;
      set_name(c.line + start, c.pos - start);
      return CALCTOK_VAR_ID;
    }
    case '_':
      if (!is_digit(char_at(c.pos))) break;
      while (is_digit(char_at(c.pos))) ++c.pos;
      set_name(c.line + start, c.pos - start);
      return CALCTOK_VAR_ID;
    default:
      break;
  }
  if (is_digit(ch) || (ch == '.' && is_digit(char_at(c.pos)))) {
    int32_t p = start;
    while (is_digit(char_at(p))) ++p;
    if (char_at(p) == '.') {
      ++p;
      while (is_digit(char_at(p))) ++p;
    }
    if (char_at(p) == 'e' || char_at(p) == 'E') {
      int32_t q = p + 1;
      if (char_at(q) == '+' || char_at(q) == '-') ++q;
      if (is_digit(char_at(q))) {
        while (is_digit(char_at(q))) ++q;
        p = q;
      }
    }
    c.pos = p;
    calcyylval.value = number(c.line + start, c.line + p);
    return CALCTOK_CONSTANT;
  }
  if (is_letter(ch)) {
    int32_t p = c.pos;
    for (int k = char_at(p); is_letter(k) || is_digit(k) || k == '_'; k = char_at(++p)) {
    }
    c.pos = p;
    const int32_t n = p - start;
    if (const CALC_KEYWORD* kw = calc_kwfind(c.line + start, n)) {
      calcyylval.code = kw->code;
      return kw->kind == CALC_KWFN1   ? CALCTOK_FN1
             : kw->kind == CALC_KWFN2 ? CALCTOK_FN2
                                      : CALCTOK_UPI;
    }
    set_name(c.line + start, n);
    return CALCTOK_VAR_ID;
  }
  // A single character.
  if (calc_state.fif != 0) {
    if (ch == calc_state.footsym[0]) return CALCTOK_FOOT;
    if (ch == calc_state.inchsym[0]) return CALCTOK_INCH;
    if (ch == calc_state.fractsym[0]) return CALCTOK_FRACT;
  }
  return ch;
}
