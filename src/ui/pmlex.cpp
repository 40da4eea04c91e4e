// Lexer of the panel definition language: a longest-match scanner over ten rules, the
// keyword table, the error report of the parser and the parse entry points.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/pm_gram.h"
#include "ui/pmparse.h"
#include "ui/pnrec.h"

namespace {

// Holds the whole input in memory. Only take moves pos forward, counting newlines on the way, so
// line stays in step with pos. As there is one global instance, one input can be scanned at a
// time; pm_setin and setbytes replace it completely.
struct Lexer {
  std::string buf;  // the input stream's bytes
  std::size_t pos = 0;
  std::size_t start = 0;  // start of the current match
  int32_t line = 1;
  std::string text;  // text of the current match (words: for the report)
};
Lexer lex;

struct Keyword {
  const char* word;
  int code;
};
// Sorted by word for the binary search.
constexpr Keyword kKeywords[43] = {
    {"bars", 286},     {"button", 271},     {"choice", 268},     {"close", 305},
    {"delta", 285},    {"dir", 277},        {"dline", 266},      {"fields", 288},
    {"gravity", 295},  {"horizontal", 289}, {"icon", 304},       {"icons", 301},
    {"label", 276},    {"len", 283},        {"line", 265},       {"ll", 298},
    {"lr", 297},       {"maxsize", 287},    {"md", 281},         {"menu", 267},
    {"minsize", 306},  {"move", 302},       {"no", 292},         {"on", 294},
    {"panel", 300},    {"parm", 270},       {"pick", 279},       {"pos", 275},
    {"pts", 280},      {"radio", 269},      {"scrollarea", 273}, {"selection", 274},
    {"size", 303},     {"slider", 272},     {"span", 284},       {"text", 264},
    {"title", 263},    {"ul", 296},         {"underline", 299},  {"value", 282},
    {"vertical", 290}, {"vis", 278},        {"yes", 291}};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Gives -1 past the end, which no rule matches, so the scanning loops can look ahead without a
// bounds check. The unsigned cast keeps bytes above 127 positive and thus apart from -1.
int peek(std::size_t at) {
  return at < lex.buf.size() ? static_cast<unsigned char>(lex.buf[at]) : -1;
}

// Moves the position to end, counting the newlines passed.
void take(std::size_t end) {
  for (std::size_t k = lex.pos; k < end; ++k)
    if (lex.buf[k] == '\n') ++lex.line;
  lex.pos = end;
}

// Length of a real number at at (0 none): digits "." digits* or "." digits, then an
// optional exponent.
std::size_t real_len(std::size_t at) {
  std::size_t k = at;
  while (is_digit(peek(k))) ++k;
  const bool lead = k > at;
  // Without a point there is no real: "1e5" gives 0 here and is scanned as 1, the word "e" and 5,
  // while "12.5e3" gives 6.
  if (peek(k) != '.') return 0;
  ++k;
  const std::size_t frac = k;
  while (is_digit(peek(k))) ++k;
  if (!lead && k == frac) return 0;
  if (peek(k) == 'e' || peek(k) == 'E') {
    std::size_t e = k + 1;
    if (peek(e) == '+' || peek(e) == '-') ++e;
    const std::size_t d = e;
    while (is_digit(peek(e))) ++e;
    // An exponent counts only with a digit: for "2.5em" the length stays 3 and "em" is left for
    // the word rule.
    if (e > d) k = e;
  }
  return k - at;
}

void record_unknown(int c) {
  char msg[32];
  char ch[2] = {static_cast<char>(c), '\0'};
  std::snprintf(msg, sizeof msg, "Unknown character:%s\n", ch);
  pn_errline(msg);
  std::fputs(msg, stdout);
}

}  // namespace

int32_t pm_lineno() {
  return lex.line;
}

void pm_setin(FILE* in) {
  lex = Lexer{};
  if (in == nullptr) return;
  char chunk[8192];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) lex.buf.append(chunk, n);
}

namespace {
void setbytes(const char* data, std::size_t size) {
  lex = Lexer{};
  if (data != nullptr) lex.buf.assign(data, size);
}
}  // namespace

int pm_yywrap() {
  return 1;
}

// Returns the number of the rule matched, or 0 at the end, and pm_yylex makes the token from it.
// The real rule must be tried before the integer rule, or "12.5" would split into 12 and ".5".
// Blanks and unknown characters loop on without returning.
int pm_yylook() {
  for (;;) {
    lex.start = lex.pos;
    const int c = peek(lex.pos);
    if (c < 0) {
      if (pm_yywrap()) return 0;
      continue;
    }
    if (c == ',') return take(lex.pos + 1), 1;
    if (c == ':') return take(lex.pos + 1), 2;
    if (c == '\n') return take(lex.pos + 1), 3;
    // The quote is not consumed here: pos stays on it until pm_yylex takes the whole string, so a
    // second call before that returns 4 again.
    if (c == '"') return 4;
    if (is_letter(c)) {
      std::size_t k = lex.pos;
      while (is_letter(peek(k))) ++k;
      lex.text.assign(lex.buf, lex.pos, k - lex.pos);
      take(k);
      return 5;
    }
    if (c == '#') {
      const std::size_t nl = lex.buf.find('\n', lex.pos);
      if (nl != std::string::npos) {
        // Bytes above 127 belong to no rule: reported even inside a comment.
        for (std::size_t k = lex.pos + 1; k < nl; ++k)
          if (static_cast<unsigned char>(lex.buf[k]) > 127)
            record_unknown(static_cast<unsigned char>(lex.buf[k]));
        take(nl + 1);
        return 6;
      }
    }
    if (const std::size_t n = real_len(lex.pos); n > 0) {
      lex.text.assign(lex.buf, lex.pos, n);
      take(lex.pos + n);
      return 7;
    }
    if (is_digit(c)) {
      std::size_t k = lex.pos;
      while (is_digit(peek(k))) ++k;
      lex.text.assign(lex.buf, lex.pos, k - lex.pos);
      take(k);
      return 8;
    }
    if (c == ' ' || c == '\t') {
      take(lex.pos + 1);
      continue;  // rule 9: skipped
    }
    take(lex.pos + 1);
    record_unknown(c);  // rule 10
  }
}

int pm_keyword() {
  char low[16];
  const std::size_t n = lex.text.size();
  if (n < sizeof low) {
    // Setting bit 0x20 lowercases ASCII letters, and the word rule lets nothing else in: "Menu"
    // and "MENU" both find "menu".
    for (std::size_t k = 0; k < n; ++k) low[k] = static_cast<char>(lex.text[k] | 0x20);
    low[n] = '\0';
    // 42 is the last index of the table and has to grow with it; new words must keep the strcmp
    // order.
    int lo = 0, hi = 42;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const int cmp = std::strcmp(low, kKeywords[mid].word);
      if (cmp == 0) return kKeywords[mid].code;
      if (cmp < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
  }
  char msg[96];
  std::snprintf(msg, sizeof msg, "unknown keyword %.40s on line %d", lex.text.c_str(), lex.line);
  pn_errline(msg);
  std::printf("%s\n", msg);
  return UNKNOWN;
}

int pm_yylex() {
  switch (pm_yylook()) {
    case 0:
      return 0;
    case 1:
      return COMMA;
    case 2:
      return COLON;
    case 3:
    case 6:
      return NEWLINE;
    case 4: {
      // The string: up to the next double quote or the end; the first 100 kept.
      std::size_t k = lex.pos + 1;
      const std::size_t q = lex.buf.find('"', k);
      const std::size_t end = q == std::string::npos ? lex.buf.size() : q;
      // sval has room for 100 characters and the terminator. Of a 130 character string 100 are
      // kept, yet take still moves past the closing quote and counts the newlines inside.
      const std::size_t keep = std::min<std::size_t>(end - k, PM_STRMAX);
      std::memcpy(pm_yylval.sval, lex.buf.data() + k, keep);
      pm_yylval.sval[keep] = '\0';
      take(q == std::string::npos ? end : end + 1);
      return STRING;
    }
    case 5:
      return pm_keyword();
    case 7: {
      double v = 0.0;
      const char* b = lex.text.data();
      const auto r = std::from_chars(b, b + lex.text.size(), v);
      // Beyond a double: the largest finite value a float keeps; below: 0.
      if (r.ec == std::errc::result_out_of_range) {
        const std::size_t e = lex.text.find_first_of("eE");
        // A minus after the exponent letter tells too small from too large: "1.0e-999" becomes 0,
        // "1.0e999" becomes 3.0e38.
        const bool small = e != std::string::npos && lex.text.find('-', e) != std::string::npos;
        v = small ? 0.0 : 3.0e38;
      }
      pm_yylval.dval = v;
      return REAL;
    }
    case 8: {
      // Saturating: a number beyond 32 bits is the largest integer.
      long long v = 0;
      const char* b = lex.text.data();
      const auto r = std::from_chars(b, b + lex.text.size(), v);
      // 3000000000 fits a long long and is cut to 2147483647 by the comparison. A number too long
      // even for that leaves v at 0, so the error code has to be tested as well.
      if (r.ec == std::errc::result_out_of_range || v > INT_MAX) v = INT_MAX;
      pm_yylval.ival = static_cast<int32_t>(v);
      return INT;
    }
    default:
      return 0;
  }
}

void pm_yyerror(const char* message) {
  // A plain "syntax error" is dropped without a record; other messages are reported.
  if (message == nullptr || std::strcmp(message, "syntax error") == 0) return;
  if (std::strcmp(message, "memory exhausted") == 0) message = "yacc stack overflow";
  char msg[160];
  std::snprintf(msg, sizeof msg, "%.100s on line %d", message, lex.line - 1);
  pn_errline(msg);
  std::printf("%s\n", msg);
}

int pm_yyparse() {
  return pm_yyrun() == 0 ? 0 : 1;
}

namespace {
// size goes both ways: it seeds pm_cur.size and receives what stands there afterwards, so values
// the parse does not touch come back unchanged. The result of pm_yyparse is not passed on.
void run_parse(const int32_t& panel, float size[2]) {
  std::memset(pm_cur.on, 0, sizeof pm_cur.on);
  pm_cur.panel = panel;
  pm_cur.nosize = 0;
  pm_cur.size[0] = size[0];
  pm_cur.size[1] = size[1];
  pm_yyparse();
  size[0] = pm_cur.size[0];
  size[1] = pm_cur.size[1];
  // A row block that no scroll area took.
  delete[] pm_cur.rowbuf;
  // Cleared so that the next parse does not free the same block again.
  pm_cur.rowbuf = nullptr;
  lex.buf.clear();
  lex.buf.shrink_to_fit();
}
}  // namespace

int32_t pn_parse(const char* file, const int32_t& panel, float size[2]) {
  if (file == nullptr) return 2;
  FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return 2;
  pm_setin(in);
  // The file can be closed before parsing because pm_setin has already read it into the buffer.
  std::fclose(in);
  run_parse(panel, size);
  return 0;
}

void pn_parsebytes(const char* data, std::size_t size, const int32_t& panel, float out[2]) {
  setbytes(data, size);
  run_parse(panel, out);
}
