// The macro scanner and its source listing.
#include "calc/mclex.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calc/mcstream.h"

// Turns characters from the current input stream into tokens and, on request, into a numbered
// listing. MC_lex asks MC_look for the longest match, and MC_look reads ahead through Ahead::at
// and MC_input, then gives the surplus back with MC_unput. The rule table decides what can match;
// StartTable narrows it to the rules possible at the first byte. The steps share mc_lexstate: the
// token text, the pushed-back characters, the line counter and the listing position. mc_lexstart
// sets the start values, and an input stream has to be set before the first token, because input 0
// reads as the end.
MC_LEXSTATE mc_lexstate;

namespace {

struct Keyword {
  const char* word;
  int32_t token;
};
// mc_keyword goes through the table from the top and reads the word of each entry, so the size has
// to match the number of entries: an unfilled one would hold a null word.
constexpr Keyword keywords[MC_NKEYWORDS] = {
    {"break", 290},  {"char", 278},   {"continue", 289}, {"const", 259}, {"debug", 313},
    {"do", 287},     {"double", 262}, {"drop", 276},     {"else", 285},  {"elseif", 280},
    {"find", 282},   {"for", 288},    {"global", 283},   {"if", 284},    {"return", 291},
    {"sizeof", 275}, {"solve", 281},  {"while", 286},
};

// What a rule accepts. Literal rules accept their text.
enum class Rk {
  Ident,
  Int,
  Exp,
  Frac,
  Point,
  String,
  Lit,
  Comment,
  ListOn,
  ListOff,
  Skip,
  Space,
  Other
};

// Kinds with matching code of their own have a null lit; the rest are compared with lit, which
// must then be set. token is 0 where MC_lex does not return it.
struct Rule {
  Rk kind;
  const char* lit;
  int32_t token;
};

// The rules in their order: on equal length the earlier one wins.
constexpr Rule rules[] = {
    {Rk::Ident, nullptr, MC_TIDENT},
    {Rk::Int, nullptr, MC_TNUMBER},
    {Rk::Exp, nullptr, MC_TNUMBER},
    {Rk::Frac, nullptr, MC_TNUMBER},
    {Rk::Point, nullptr, MC_TNUMBER},
    {Rk::String, nullptr, MC_TSTRING},
    {Rk::Lit, "[", 260},
    {Rk::Lit, "]", 261},
    {Rk::Lit, "++", 263},
    {Rk::Lit, "--", 264},
    {Rk::Lit, "<=", 265},
    {Rk::Lit, ".le.", 265},
    {Rk::Lit, ".LE.", 265},
    {Rk::Lit, ">=", 266},
    {Rk::Lit, ".ge.", 266},
    {Rk::Lit, ".GE.", 266},
    {Rk::Lit, "==", 267},
    {Rk::Lit, ".eq.", 267},
    {Rk::Lit, ".EQ.", 267},
    {Rk::Lit, "!=", 268},
    {Rk::Lit, "<>", 268},
    {Rk::Lit, ".ne.", 268},
    {Rk::Lit, ".NE.", 268},
    {Rk::Lit, ">", 269},
    {Rk::Lit, ".gt.", 269},
    {Rk::Lit, ".GT.", 269},
    {Rk::Lit, "<", 270},
    {Rk::Lit, ".lt.", 270},
    {Rk::Lit, ".LT.", 270},
    {Rk::Lit, "*=", 271},
    {Rk::Lit, "/=", 272},
    {Rk::Lit, "+=", 273},
    {Rk::Lit, "-=", 274},
    {Rk::Lit, "&", 279},
    {Rk::Lit, ";", 292},
    {Rk::Lit, "{", 293},
    {Rk::Lit, "}", 294},
    {Rk::Lit, ",", 295},
    {Rk::Lit, ":", 296},
    {Rk::Lit, "=", 297},
    {Rk::Lit, "(", 298},
    {Rk::Lit, ")", 299},
    {Rk::Lit, "&&", 301},
    {Rk::Lit, ".and.", 301},
    {Rk::Lit, ".AND.", 301},
    {Rk::Lit, "!", 302},
    {Rk::Lit, ".not.", 302},
    {Rk::Lit, ".NOT.", 302},
    {Rk::Lit, "~", 303},
    {Rk::Lit, ".xor.", 303},
    {Rk::Lit, ".XOR.", 303},
    {Rk::Lit, "-", 304},
    {Rk::Lit, "+", 305},
    {Rk::Lit, "*", 306},
    {Rk::Lit, "/", 307},
    {Rk::Lit, "^", 308},
    {Rk::Lit, "**", 308},
    {Rk::Lit, "|", 309},
    {Rk::Lit, "||", 309},
    {Rk::Lit, ".or.", 309},
    {Rk::Lit, ".OR.", 309},
    {Rk::Lit, "?", 310},
    {Rk::Comment, "/*", 0},
    {Rk::ListOn, "#liston", 0},
    {Rk::ListOff, "#listoff", 0},
    {Rk::Skip, "#", 0},
    {Rk::Skip, "//", 0},
    {Rk::Space, nullptr, 0},
    {Rk::Other, nullptr, 0},
};
constexpr int32_t NRULES = static_cast<int32_t>(sizeof rules / sizeof rules[0]);

// Character classes of the bytes (index c + 1, so that -1, past the end, has none).
enum : uint8_t { C_LETTER = 1, C_DIGIT = 2, C_WORD = 4, C_SPACE = 8 };
struct Classes {
  std::array<uint8_t, 257> of{};
  Classes() {
    for (int32_t c = 0; c < 256; ++c) {
      uint8_t k = 0;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) k |= C_LETTER | C_WORD;
      if (c >= '0' && c <= '9') k |= C_DIGIT | C_WORD;
      // The dot is a word character, so a.eq.b is read as one identifier; a .eq. b gives three
      // tokens.
      if (c == '_' || c == '.' || c == '$') k |= C_WORD;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\n') k |= C_SPACE;
      of[static_cast<std::size_t>(c) + 1] = k;
    }
  }
};
const Classes classes;
inline bool has(int32_t c, uint8_t k) {
  return (classes.of[static_cast<std::size_t>(c + 1)] & k) != 0;
}
bool is_letter(int32_t c) {
  return has(c, C_LETTER);
}
bool is_digit(int32_t c) {
  return has(c, C_DIGIT);
}
bool is_space(int32_t c) {
  return has(c, C_SPACE);
}

// Whether a rule can accept text that begins with byte c.
bool may_start(const Rule& r, int32_t c) {
  // Only a filter: it may let through a rule that match then rejects, but a rule refused here is
  // never tried.
  switch (r.kind) {
    case Rk::Ident:
      return is_letter(c) || c == '$';
    case Rk::Int:
    case Rk::Exp:
    case Rk::Point:
      return is_digit(c);
    case Rk::Frac:
      return is_digit(c) || c == '.';
    case Rk::String:
      return c == '"';
    case Rk::Space:
      return is_space(c);
    case Rk::Other:
      return true;
    default:
      return static_cast<unsigned char>(r.lit[0]) == c;
  }
}

// The rules that can begin at each byte, in rule order.
struct StartTable {
  // 31 rules fit in a row, the last entry being kept for the -1 that ends it; further rules would
  // be left out. The fullest row, that of the dot, has 22.
  std::array<std::array<int8_t, 32>, 256> rule{};
  std::array<std::size_t, NRULES> most{};  // the longest text a rule accepts
  StartTable() {
    for (int32_t r = 0; r < NRULES; ++r) {
      const Rule& x = rules[r];
      // MC_look skips a rule whose limit does not exceed the best match, so a limit set too low
      // would lose matches. SIZE_MAX marks rules with no fixed length.
      most[static_cast<std::size_t>(r)] = x.kind == Rk::Space || x.kind == Rk::Other ? 1
                                          : x.lit != nullptr ? std::strlen(x.lit)
                                                             : SIZE_MAX;
    }
    for (int32_t c = 0; c < 256; ++c) {
      std::size_t k = 0;
      for (int32_t r = 0; r < NRULES; ++r)
        if (may_start(rules[r], c) && k + 1 < rule[static_cast<std::size_t>(c)].size())
          rule[static_cast<std::size_t>(c)][k++] = static_cast<int8_t>(r);
      rule[static_cast<std::size_t>(c)][k] = -1;
    }
  }
};
// Must stay below classes: objects in one source file are initialized in order of definition, and
// building this table calls may_start, which reads classes.
const StartTable starts;

// The characters read ahead by one match.
struct Ahead {
  std::string& la;
  bool end = false;
  explicit Ahead(std::string& text) : la(text) { la.clear(); }
  // Character i of the text ahead; -1 past the end of input.
  int32_t at(std::size_t i) {
    if (i < la.size()) return static_cast<unsigned char>(la[i]);
    while (la.size() <= i && !end) {
      const int32_t c = MC_input();
      if (c == 0)
        end = true;
      else
        la.push_back(static_cast<char>(c));
    }
    return i < la.size() ? static_cast<unsigned char>(la[i]) : -1;
  }
  std::size_t digits(std::size_t i) {
    std::size_t n = 0;
    while (is_digit(at(i + n))) ++n;
    return n;
  }
  // Length of an exponent at i (e or E, an optional sign, digits); 0 for none.
  std::size_t exponent(std::size_t i) {
    const int32_t c = at(i);
    if (c != 'e' && c != 'E') return 0;
    std::size_t j = i + 1;
    if (at(j) == '+' || at(j) == '-') ++j;
    const std::size_t d = digits(j);
    // Without digits there is no exponent: in "2e+" the number ends after the 2. In "12e+5", i is
    // 2, j becomes 4 and d is 1, which gives 3.
    return d == 0 ? 0 : j + d - i;
  }
  std::size_t suffix(std::size_t n, const char* letters) {
    const int32_t c = at(n);
    // At the end of input c is -1, which is no character to search for.
    return c > 0 && std::strchr(letters, c) != nullptr ? n + 1 : n;
  }
  // Length of the longest text at the start that the rule accepts; 0 for none.
  std::size_t match(const Rule& r) {
    switch (r.kind) {
      case Rk::Ident: {
        std::size_t n = 1;
        while (has(at(n), C_WORD)) ++n;
        return n;
      }
      case Rk::Int: {
        const std::size_t d = digits(0);
        return d == 0 ? 0 : suffix(d, "lL");
      }
      case Rk::Exp: {
        const std::size_t d = digits(0);
        const std::size_t e = d == 0 ? 0 : exponent(d);
        return e == 0 ? 0 : suffix(d + e, "fFlL");
      }
      case Rk::Frac: {
        const std::size_t d = digits(0);
        if (at(d) != '.') return 0;
        const std::size_t f = digits(d + 1);
        if (f == 0) return 0;
        // For "1.5e3f" d and f are 1, so n is 3; the exponent adds 2 and the suffix 1, six in all.
        const std::size_t n = d + 1 + f;
        return suffix(n + exponent(n), "fFlL");
      }
      case Rk::Point: {
        const std::size_t d = digits(0);
        if (d == 0 || at(d) != '.') return 0;
        const std::size_t n = d + 1;
        return suffix(n + exponent(n), "fFlL");
      }
      case Rk::String: {
        for (std::size_t i = 1;;) {
          const int32_t c = at(i);
          // An unclosed string does not match at all, however far it was read; MC_look gives the
          // characters back.
          if (c < 0) return 0;
          if (c == '"') return i + 1;
          // The character after a backslash is passed over with it, so \" does not close the
          // string. The token text keeps both.
          if (c == '\\') {
            if (at(i + 1) < 0) return 0;
            i += 2;
          } else {
            ++i;
          }
        }
      }
      case Rk::Space:
      case Rk::Other:
        return 1;
      default: {
        std::size_t n = 0;
        for (; r.lit[n] != '\0'; ++n)
          if (at(n) != static_cast<unsigned char>(r.lit[n])) return 0;
        return n;
      }
    }
  }
};

// One listed character to the standard output stream.
void list_put(int32_t c) {
  // The stream is opened by its first use; if none is to be had the character is dropped.
  const int32_t s = mc_stdstream(1);
  if (s > 0) mc_putc(s, c);
}

}  // namespace

void mc_lexstart() {
  mc_lexstate.input = 0;
  mc_lexstate.line = 1;
  mc_lexstate.list = 0;
  mc_lexstate.col = 0;
  // Makes the first listed character count as the start of a line, so it gets a prefix.
  mc_lexstate.prev = '\n';
  mc_lexstate.text.clear();
  mc_lexstate.back.clear();
}

int32_t mc_keyword(const char* word) {
  if (word == nullptr) return MC_TIDENT;
  for (const Keyword& k : keywords)
    if (k.word[0] == word[0] && std::strcmp(k.word, word) == 0) return k.token;
  return MC_TIDENT;
}

void mc_setinput(const int32_t& stream) {
  mc_lexstate.input = stream;
  // Characters read ahead from the previous input do not belong to the new one.
  mc_lexstate.back.clear();
}

int32_t mc_getinput() {
  return mc_lexstate.input;
}

void mc_setlist(const int32_t& on) {
  mc_lexstate.list = on;
}

int32_t mc_getcol() {
  return mc_lexstate.col;
}

int32_t mc_setline(const int32_t& line) {
  const int32_t old = mc_lexstate.line;
  mc_lexstate.line = line;
  return old;
}

int32_t MC_input() {
  int32_t c = 0;
  if (!mc_lexstate.back.empty()) {
    c = mc_lexstate.back.back();
    mc_lexstate.back.pop_back();
  } else {
    c = mc_lexstate.input > 0 ? mc_getc(mc_lexstate.input) : -1;
    if (c < 0) c = 0;
  }
  // Lines are counted as characters are taken and uncounted in MC_unput, so reading ahead over a
  // newline leaves the counter right.
  if (c == '\n') ++mc_lexstate.line;
  return c;
}

void MC_unput(const int32_t& c) {
  if (c == '\n') --mc_lexstate.line;
  mc_lexstate.back.push_back(c);
}

void MC_output(const int32_t& c) {
  mc_echo(c);
}

int32_t MC_wrap() {
  return 1;
}

void mc_echo(const int32_t& c) {
  MC_LEXSTATE& s = mc_lexstate;
  if (s.list != 0 && (s.prev == '\n' || s.prev == '\r')) {
    char prefix[32];
    const int n = std::snprintf(prefix, sizeof prefix, "|  %5d  | :", s.line);
    for (int i = 0; i < n && i < static_cast<int>(sizeof prefix) - 1; ++i)
      list_put(static_cast<unsigned char>(prefix[i]));
  }
  // A tab goes to the next multiple of 8: from column 3 to 8, from 8 to 16.
  if (c == '\n' || c == '\r')
    s.col = 0;
  else if (c == '\t')
    s.col = (s.col / 8 + 1) * 8;
  else
    ++s.col;
  if (s.list != 0) list_put(c);
  s.prev = c;
}

void mc_echotok() {
  MC_LEXSTATE& s = mc_lexstate;
  // Both branches have to move col and prev in the same way, or switching the listing would change
  // what mc_getcol returns.
  if (s.list != 0) {
    for (const char ch : s.text) mc_echo(static_cast<unsigned char>(ch));
    return;
  }
  // With the listing off only the column and the previous character move.
  for (const char ch : s.text) {
    const int32_t c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r')
      s.col = 0;
    else if (c == '\t')
      s.col = (s.col / 8 + 1) * 8;
    else
      ++s.col;
    s.prev = c;
  }
}

int32_t mc_comment() {
  mc_echo('/');
  mc_echo('*');
  const int32_t start = mc_lexstate.line;
  bool open = true;
  for (;;) {
    const int32_t c = MC_input();
    if (c == 0) break;
    if (c != '*') {
      mc_echo(c);
      continue;
    }
    const int32_t d = MC_input();
    if (d == '/') {
      open = false;
      break;
    }
    if (d == 0) break;
    mc_echo('*');
    MC_unput(d);
  }
  mc_echo('*');
  mc_echo('/');
  if (!open) return MC_TCOMMENT;
  // For an unclosed comment the counter goes back to the line where the comment began.
  mc_lexstate.line = start;
  return MC_TOPENCOMMENT;
}

void mc_skipline() {
  mc_echo('#');
  for (;;) {
    const int32_t c = MC_input();
    if (c == 0) return;
    // A semicolon ends the skipped text and goes back to the input, where it becomes a token of
    // its own.
    if (c == ';') {
      MC_unput(c);
      return;
    }
    mc_echo(c);
    if (c == '\n' || c == '\r') return;
  }
}

int32_t MC_look() {
  Ahead a(mc_lexstate.text);
  const int32_t c0 = a.at(0);
  if (c0 < 0) return -1;
  int32_t best = -1;
  std::size_t bestlen = 0;
  // For "<=" the row is "<=", "<>", "<" and the catch-all. The first matches 2 characters, and the
  // others are passed over because their limits are 2, 1 and 1.
  for (const int8_t r : starts.rule[static_cast<std::size_t>(c0)]) {
    if (r < 0) break;
    // A rule that cannot take more than the best match so far cannot win.
    if (starts.most[static_cast<std::size_t>(r)] <= bestlen) continue;
    const std::size_t n = a.match(rules[r]);
    // Only a longer match replaces the best one, which keeps the earlier rule on a tie: a blank
    // goes to Rk::Space, not to Rk::Other, though both accept 1.
    if (n > bestlen) {
      bestlen = n;
      best = r;
    }
  }
  // Back-up: what was read beyond the match goes back, the last character first.
  std::string& la = mc_lexstate.text;
  while (la.size() > bestlen) {
    MC_unput(static_cast<unsigned char>(la.back()));
    la.pop_back();
  }
  return best;
}

int32_t MC_lex() {
  for (;;) {
    const int32_t r = MC_look();
    if (r < 0) {
      if (MC_wrap() != 0) {
        mc_lexstate.text.clear();
        return 0;
      }
      continue;
    }
    const Rule& rule = rules[r];
    switch (rule.kind) {
      case Rk::Ident:
        mc_echotok();
        return mc_keyword(mc_lexstate.text.c_str());
      case Rk::Comment:
        return mc_comment();
      case Rk::ListOn:
      case Rk::ListOff:
        // Set before the rest of the line is read, so the new setting already applies to that
        // rest.
        mc_lexstate.list = rule.kind == Rk::ListOn ? 1 : 0;
        mc_skipline();
        break;
      case Rk::Skip:
        mc_skipline();
        break;
      case Rk::Space:
        mc_echo(static_cast<unsigned char>(mc_lexstate.text[0]));
        break;
      case Rk::Other:
        break;
      default:
        mc_echotok();
        return rule.token;
    }
  }
}
