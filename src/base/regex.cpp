// Basic regular expressions over the C library's regcomp/regexec.
//
// A compiled array holds, after the anchor word, an insignia, the length of the final
// expression text (after wildcard conversion and case folding) and that text. The
// matcher's own compiled form (a regex_t, which owns heap memory) never goes into the
// caller's words: it lives in a small process-wide cache keyed by the expression text and
// is rebuilt from the words whenever it is not there.
#include "base/regex.h"

#include <regex.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/packword.h"

namespace {

constexpr int32_t kInsignia = 0x52584331;  // "RXC1"
constexpr std::size_t kCacheMax = 64;

int32_t map_error(int rc) {
  switch (rc) {
    case REG_EBRACK:
      return RX_EBRACKET;
    case REG_EPAREN:
      return RX_EPAREN;
    case REG_EBRACE:
      return RX_EBRACE;
    case REG_BADBR:
      return RX_EBADNUM;
    case REG_ERANGE:
      return RX_ERANGE;
    case REG_ESUBREG:
      return RX_EDIGIT;
    case REG_ESPACE:
      return RX_EOVERFLOW;
    default:
      return RX_EDELIM;  // REG_BADPAT, REG_ECOLLATE, REG_ECTYPE, REG_EESCAPE, REG_BADRPT
  }
}

// A bound whose first number exceeds the second ("\{3,2\}") gets its own number.
bool bounds_reversed(const std::string& e) {
  for (std::size_t i = 0; i + 1 < e.size(); ++i) {
    if (e[i] == '\\' && e[i + 1] == '\\') {
      ++i;
      continue;
    }
    if (e[i] != '\\' || e[i + 1] != '{') continue;
    std::size_t j = i + 2;
    long a = 0, b = 0;
    bool da = false, db = false;
    while (j < e.size() && e[j] >= '0' && e[j] <= '9' && a < 100000)
      a = a * 10 + (e[j++] - '0'), da = true;
    if (j >= e.size() || e[j] != ',') continue;
    ++j;
    while (j < e.size() && e[j] >= '0' && e[j] <= '9' && b < 100000)
      b = b * 10 + (e[j++] - '0'), db = true;
    if (da && db && a > b) return true;
  }
  return false;
}

struct Entry {
  std::string text;
  regex_t re;
  uint64_t used;
};

struct Cache {
  std::vector<Entry> entries;
  uint64_t clock = 0;
  ~Cache() {
    for (auto& e : entries) regfree(&e.re);
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

// Compiles (or finds) an expression text. Result the cached regex_t, or null with rc set.
const regex_t* get_compiled(const std::string& text, int& rc) {
  Cache& c = cache();
  for (auto& e : c.entries) {
    if (e.text == text) {
      e.used = ++c.clock;
      rc = 0;
      return &e.re;
    }
  }
  regex_t re;
  rc = regcomp(&re, text.c_str(), 0);
  if (rc != 0) return nullptr;
  if (c.entries.size() >= kCacheMax) {
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < c.entries.size(); ++i)
      if (c.entries[i].used < c.entries[oldest].used) oldest = i;
    regfree(&c.entries[oldest].re);
    c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(oldest));
  }
  c.entries.push_back(Entry{text, re, ++c.clock});
  return &c.entries.back().re;
}

// The expression text kept in a compiled array, or false when the array holds none.
bool stored_text(const int32_t* compiled, std::string& text) {
  if (compiled == nullptr || compiled[0] == -1 || compiled[1] != kInsignia) return false;
  int32_t n = compiled[2];
  if (n < 0 || n > (1 << 20)) return false;
  const char* p = reinterpret_cast<const char*>(compiled + 3);
  if (p[n] != '\0') return false;
  text.assign(p, static_cast<std::size_t>(n));
  return true;
}

const regex_t* expression_of(const int32_t* compiled) {
  std::string text;
  if (!stored_text(compiled, text)) return nullptr;
  int rc = 0;
  return get_compiled(text, rc);
}

}  // namespace

int32_t rx_wild2re(const char* wild, char* out, int32_t size) {
  if (size < 3 || out == nullptr) return -1;
  const char* w = ut_ctext(wild);
  int32_t k = 0;
  auto put = [&](const char* s) {
    int32_t n = static_cast<int32_t>(std::strlen(s));
    if (k + n > size) return false;
    std::memcpy(out + k, s, static_cast<std::size_t>(n));
    k += n;
    return true;
  };
  if (!put("^")) return -1;
  std::size_t len = std::strlen(w);
  for (std::size_t i = 0; i < len; ++i) {
    char c = w[i];
    char one[2] = {c, '\0'};
    bool ok;
    if (c == '*')
      ok = put(".*");
    else if (c == '?')
      ok = put(".");
    else if (c == '.')
      ok = put("\\.");
    else if (c == '[' && w[i + 1] == '!') {
      ok = put("[^");
      ++i;
    } else
      ok = put(one);
    if (!ok) return -1;
  }
  const char* ending = (len > 0 && w[len - 1] == '*') ? "$" : " *$";
  // The ending, its terminator and one byte more must fit.
  int32_t need = static_cast<int32_t>(std::strlen(ending)) + 2;
  if (k + need > size) return -1;
  put(ending);
  out[k] = '\0';
  return 0;
}

int32_t rx_compile(const char* pattern, int32_t wild, int32_t casef, int32_t* compiled,
                   int32_t size) {
  if (compiled == nullptr || size < 1) return RX_EOVERFLOW;
  const char* p = ut_ctext(pattern);
  std::string expr;
  int32_t work = 0;
  if (wild == 1) {
    int64_t bytes = static_cast<int64_t>(size) * 8;
    if (bytes > INT32_MAX) bytes = INT32_MAX;
    work = ut_getmem(0, static_cast<int32_t>(bytes), nullptr);
    if (work == 0) return RX_ENOMEM;
    char* area = arena_as<char>(static_cast<addr32>(work));
    int32_t rc = rx_wild2re(p, area, static_cast<int32_t>(bytes));
    if (rc != 0) {
      int32_t z = 0;
      rlvmem(&z, work);
      compiled[0] = -1;  // never leave an earlier expression usable after a failure
      return rc;
    }
    expr = area;
  } else if (casef == 1 || casef == 2) {
    int32_t n = static_cast<int32_t>(std::strlen(p));
    work = ut_getmem(0, n + 1, nullptr);
    if (work == 0) return RX_ENOMEM;
    char* area = arena_as<char>(static_cast<addr32>(work));
    std::memcpy(area, p, static_cast<std::size_t>(n) + 1);
    expr = area;
  } else {
    expr = p;
  }
  if (work != 0) {
    int32_t z = 0;
    rlvmem(&z, work);
  }
  if (casef == 1) {
    for (char& c : expr)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  } else if (casef == 2) {
    for (char& c : expr)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }

  compiled[0] = -1;
  int32_t n = static_cast<int32_t>(expr.size());
  if (size < rx_words_for(n)) return RX_EOVERFLOW;
  int rc = 0;
  const regex_t* re = get_compiled(expr, rc);
  if (re == nullptr) return bounds_reversed(expr) ? RX_EBOUNDS : map_error(rc);
  if (re->re_nsub > 9) return RX_ETOOMANY;
  compiled[1] = kInsignia;
  compiled[2] = n;
  std::memcpy(compiled + 3, expr.c_str(), static_cast<std::size_t>(n) + 1);
  compiled[0] = (!expr.empty() && expr[0] == '^') ? 1 : 0;
  return 0;
}

int32_t rx_match(const char* text, const int32_t* compiled) {
  const regex_t* re = expression_of(compiled);
  if (re == nullptr) return -1;
  const char* t = ut_ctext(text);
  regmatch_t m[1];
  if (regexec(re, t, 1, m, 0) != 0) return 1;
  // Leftmost-longest: a match of the whole text, when there is one, starts at 0 and
  // ends at the end.
  return (m[0].rm_so == 0 && static_cast<std::size_t>(m[0].rm_eo) == std::strlen(t)) ? 0 : 1;
}

int32_t rx_search(const char* text, const int32_t* compiled, int32_t& start, int32_t& end) {
  const regex_t* re = expression_of(compiled);
  if (re == nullptr) return -1;
  regmatch_t m[1];
  if (regexec(re, ut_ctext(text), 1, m, 0) != 0) return 1;
  start = static_cast<int32_t>(m[0].rm_so) + 1;
  end = static_cast<int32_t>(m[0].rm_eo) + 1;
  return 0;
}

int32_t rx_matchsub(const char* text, const int32_t* compiled, int32_t starts[9], int32_t ends[9]) {
  const regex_t* re = expression_of(compiled);
  if (re == nullptr) return -1;
  const char* t = ut_ctext(text);
  regmatch_t m[10];
  if (regexec(re, t, 10, m, 0) != 0) return 1;
  if (!(m[0].rm_so == 0 && static_cast<std::size_t>(m[0].rm_eo) == std::strlen(t))) return 1;
  for (int i = 0; i < 9; ++i) {
    bool took_part = static_cast<std::size_t>(i + 1) <= re->re_nsub && m[i + 1].rm_so >= 0;
    starts[i] = took_part ? static_cast<int32_t>(m[i + 1].rm_so) + 1 : 0;
    ends[i] = took_part ? static_cast<int32_t>(m[i + 1].rm_eo) + 1 : 0;
  }
  return 0;
}

void rx_cache_reset() {
  Cache& c = cache();
  for (auto& e : c.entries) regfree(&e.re);
  c.entries.clear();
}
