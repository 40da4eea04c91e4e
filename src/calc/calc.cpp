// Desk calculator evaluation: the entry point, the functions and operators, the messages
// of a statement and the storing of its value.
#include "calc/calc.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "calc/calc_gram.h"
#include "calc/calcparse.h"

CALC_CTX calc_ctx;

namespace {

// Sorted by name (compared without regard to case) for the binary search.
constexpr CALC_KEYWORD kKeywords[] = {
    {"abs", CALC_KWFN1, CALC_ABS},       {"arcos", CALC_KWFN1, CALC_ARCOS},
    {"arsin", CALC_KWFN1, CALC_ARSIN},   {"artan", CALC_KWFN1, CALC_ARTAN},
    {"artan2", CALC_KWFN2, CALC_ARTAN2}, {"cos", CALC_KWFN1, CALC_COS},
    {"cosh", CALC_KWFN1, CALC_COSH},     {"exp", CALC_KWFN1, CALC_EXP},
    {"int", CALC_KWFN1, CALC_INT},       {"log", CALC_KWFN1, CALC_LOG},
    {"log10", CALC_KWFN1, CALC_LOG10},   {"mod", CALC_KWFN2, CALC_MOD},
    {"sin", CALC_KWFN1, CALC_SIN},       {"sinh", CALC_KWFN1, CALC_SINH},
    {"sqrt", CALC_KWFN1, CALC_SQRT},     {"tan", CALC_KWFN1, CALC_TAN},
    {"tanh", CALC_KWFN1, CALC_TANH},     {"upi", CALC_KWUPI, 0},
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// <0, 0, >0 as the n characters at w sort before, equal to or after key.
int compare(const char* w, int32_t n, const char* key) {
  for (int32_t i = 0;; ++i) {
    const char k = key[i];
    if (i == n) return k == '\0' ? 0 : -1;
    if (k == '\0') return 1;
    const char c = lower(w[i]);
    if (c != k) return static_cast<unsigned char>(c) < static_cast<unsigned char>(k) ? -1 : 1;
  }
}

constexpr int kNone = 0, kDomain = 1, kRange = 2;

// Raises the status to at least s.
void raise_status(int32_t s) {
  if (calc_ctx.status < s) calc_ctx.status = s;
}

}  // namespace

const CALC_KEYWORD* calc_kwfind(const char* word, int32_t n) {
  if (word == nullptr || n <= 0) return nullptr;
  int lo = 0, hi = static_cast<int>(std::size(kKeywords)) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = compare(word, n, kKeywords[mid].word);
    if (c == 0) return &kKeywords[mid];
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

// Math errors are decided from the floating-point exception flags of the library call
// (invalid: domain error; overflow or division by zero: range error; underflow: none),
// not from errno, together with the cases checked explicitly:
//   sqrt(a), a < 0                      domain  22 "sqrt"
//   arsin(a), arcos(a), |a| > 1         domain  23 "asin", 24 "acos"
//   artan2(0, 0)                        domain  25 "atan2" (the library flags nothing)
//   log(a), log10(a), a < 0             domain  26 "log", "log10"
//   log(0), log10(0)                    range   29 "log", "log10"
//   exp, power, cosh, sinh overflowing  range   30 "exp", "power", 35 "cosh", 36 "sinh"
//   power, base 0 and exponent < 0      range   30 "power"
//   power, base < 0, fractional exponent  domain, no message
//   mod(a, 0)                           domain, no message
// A math error makes the result 0 and raises the status to 4.
double calc_func(int32_t code, double a, double b) {
  int err = kNone;
  double r = 0.0;
  if (code == CALC_MUL) {
    r = a * b;
    if (r < -CALC_HUGE) {
      r = -CALC_HUGE;
      calc_msg(CALC_MLOW, "*");
    } else if (r > CALC_HUGE) {
      r = CALC_HUGE;
      calc_msg(CALC_MHIGH, "*");
    }
    return r;
  }
  if (code == CALC_DIV) {
    if (std::fabs(b) > CALC_MINDIV) return a / b;
    calc_msg(CALC_MDIV, nullptr);
    raise_status(CALC_MATHERR);
    return 0.0;
  }
  if (code == CALC_FACT) {
    const double t = std::fabs(a) > 1.0 ? std::fabs(a) : 1.0;
    if (t / std::floor(t) == 1.0) {
      // Multiplying stops once the product is past the largest value a statement keeps:
      // for a large argument a - 1 rounds to a, and the product would never end.
      r = t;
      for (double f = a - 1.0; f > 1.0 && r <= CALC_HUGE; f -= 1.0) r *= f;
      return r;
    }
    calc_msg(CALC_MFACT, nullptr);
    raise_status(CALC_MATHERR);
    return 0.0;
  }
  if (code < CALC_ABS || code > CALC_TANH || code == 297) return 0.0;

  const double fac = calc_state.anglefac[calc_state.anglemode == 1 ? 1 : 0];
  std::fexcept_t saved;
  std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile double out = 0.0;  // the call is done before the flags are read
  switch (code) {
    case CALC_ABS:
      out = std::fabs(a);
      break;
    case CALC_ARCOS:
      out = std::acos(a) / fac;
      break;
    case CALC_ARSIN:
      out = std::asin(a) / fac;
      break;
    case CALC_ARTAN:
      out = std::atan(a) / fac;
      break;
    case CALC_ARTAN2:
      out = std::atan2(a, b) / fac;
      break;
    case CALC_COS:
      out = std::cos(a * fac);
      break;
    case CALC_COSH:
      out = std::cosh(a * fac);
      break;
    case CALC_EXP:
      out = std::exp(a);
      break;
    case CALC_INT:
      out = std::floor(a);
      break;
    case CALC_LOG:
      out = std::log(a);
      break;
    case CALC_LOG10:
      out = std::log10(a);
      break;
    case CALC_MOD:
      out = std::fmod(a, b);
      break;
    case CALC_POWER:
      out = std::pow(a, b);
      break;
    case CALC_SIN:
      out = std::sin(a * fac);
      break;
    case CALC_SINH:
      out = std::sinh(a * fac);
      break;
    case CALC_SQRT:
      out = std::sqrt(a);
      break;
    case CALC_TAN:
      out = std::tan(a * fac);
      break;
    case CALC_TANH:
      out = std::tanh(a * fac);
      break;
    default:
      break;
  }
  r = out;
  const int flags = std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
  std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
  if (flags & FE_INVALID)
    err = kDomain;
  else if (flags & (FE_OVERFLOW | FE_DIVBYZERO))
    err = kRange;

  switch (code) {
    case CALC_SQRT:
      if (a < 0.0) err = kDomain;
      break;
    case CALC_ARCOS:
    case CALC_ARSIN:
      if (std::fabs(a) > 1.0) err = kDomain;
      break;
    case CALC_ARTAN2:
      if (a == 0.0 && b == 0.0) err = kDomain;
      break;
    case CALC_LOG:
    case CALC_LOG10:
      if (a < 0.0)
        err = kDomain;
      else if (a == 0.0)
        err = kRange;
      break;
    case CALC_EXP:
    case CALC_COSH:
    case CALC_SINH:
      if (std::isinf(r) && std::isfinite(a)) err = kRange;
      break;
    case CALC_POWER:
      if (a < 0.0 && std::isfinite(b) && b != std::floor(b))
        err = kDomain;
      else if (a == 0.0 && b < 0.0)
        err = kRange;
      else if (std::isinf(r) && std::isfinite(a) && std::isfinite(b))
        err = kRange;
      break;
    case CALC_MOD:
      if (b == 0.0) err = kDomain;
      break;
    default:
      break;
  }
  if (err == kNone) return r;

  const char* text = nullptr;
  int32_t msg = 0;
  if (err == kDomain) {
    switch (code) {
      case CALC_SQRT:
        msg = CALC_MSQRT, text = "sqrt";
        break;
      case CALC_ARSIN:
        msg = CALC_MASIN, text = "asin";
        break;
      case CALC_ARCOS:
        msg = CALC_MACOS, text = "acos";
        break;
      case CALC_ARTAN2:
        msg = CALC_MATAN2, text = "atan2";
        break;
      case CALC_LOG:
        msg = CALC_MLOGDOM, text = "log";
        break;
      case CALC_LOG10:
        msg = CALC_MLOGDOM, text = "log10";
        break;
      default:
        break;
    }
  } else {
    switch (code) {
      case CALC_LOG:
        msg = CALC_MLOGRANGE, text = "log";
        break;
      case CALC_LOG10:
        msg = CALC_MLOGRANGE, text = "log10";
        break;
      case CALC_EXP:
        msg = CALC_MEXP, text = "exp";
        break;
      case CALC_POWER:
        msg = CALC_MEXP, text = "power";
        break;
      case CALC_COS:
        msg = CALC_MCOS, text = "cos";
        break;
      case CALC_COSH:
        msg = CALC_MCOS, text = "cosh";
        break;
      case CALC_SIN:
        msg = CALC_MSIN, text = "sin";
        break;
      case CALC_SINH:
        msg = CALC_MSIN, text = "sinh";
        break;
      case CALC_TAN:
        msg = CALC_MTAN, text = "tan";
        break;
      case CALC_TANH:
        msg = CALC_MTAN, text = "tanh";
        break;
      default:
        break;
    }
  }
  if (msg != 0) calc_msg(msg, text);
  raise_status(CALC_MATHERR);
  return 0.0;
}

void calc_msg(int32_t code, const char* text) {
  CALC_CTX& c = calc_ctx;
  if (c.width <= 0 || c.count >= c.limit) return;
  if (c.codes[c.count] >= code) return;
  c.codes[c.count] = code;
  if (text == nullptr || c.texts == nullptr) return;
  const std::size_t width = static_cast<std::size_t>(c.width);
  char* field = c.texts + static_cast<std::size_t>(c.count) * width;
  std::size_t n = std::strlen(text);
  if (n > width - 1) n = width - 1;
  std::memcpy(field, text, n);
  field[n] = '\0';
  std::memset(field + n + 1, ' ', width - n - 1);
}

void calc_chkrange(double v) {
  CALC_CTX& c = calc_ctx;
  if (c.count >= c.limit) {
    c.status = CALC_NOSLOT;
    return;
  }
  double s = v;
  if (std::isnan(v)) {
    // An undefined result (from infinite intermediate values) is a math error.
    s = 0.0;
    raise_status(CALC_MATHERR);
  } else if (std::fabs(v) < CALC_TINY) {
    s = 0.0;
  } else if (v < -CALC_HUGE) {
    s = -CALC_HUGE;
    calc_msg(CALC_MLOW, nullptr);
  } else if (v > CALC_HUGE) {
    s = CALC_HUGE;
    calc_msg(CALC_MHIGH, nullptr);
  }
  c.values[c.count] = s;
  ++c.count;
}

int dlm_yyparse() {
  // The generated parser answers 1 for an error it could not recover from and 2 for an
  // exhausted stack; both are a give-up here.
  return calcyyparse() == 0 ? 0 : 1;
}

void dlm_yyerror(const char* text) {
  if (text == nullptr || std::strcmp(text, "syntax error") != 0) calc_msg(CALC_MSYNTAX, nullptr);
}

int32_t calc_eval(const int32_t& length, const char* line, const int32_t& limit,
                  const int32_t& width, int32_t& count, double* values, int32_t* codes, char* texts,
                  int32_t& status) {
  CALC_CTX& c = calc_ctx;
  c.line = line;
  c.length = line == nullptr || length < 0 ? 0 : length;
  c.pos = 0;
  c.limit = values == nullptr ? 0 : limit;
  c.count = 0;
  c.values = values;
  c.width = width < 0 || codes == nullptr ? 0 : width;
  c.codes = codes;
  c.texts = texts;
  c.status = 0;
  c.closed = 0;
  c.closedvalue = 0.0;
  if (c.width != 0)
    for (int32_t k = 0; k < c.limit; ++k) c.codes[k] = 0;
  calc_lexstart();
  if (dlm_yyparse() != 0) c.status = CALC_GAVEUP;
  count = c.count;
  status = c.status;
  return status;
}
