/*
 * Keeps a chain of pattern tables read from files and uses their templates in two directions:
 * building a path from variable values, and recovering the values from a path. dm_patrd checks
 * each table fully before it joins the chain, and the later steps index by the template bytes
 * without checking again. Both directions find a template by name, the earliest loaded table
 * first. Matching turns the template into an expression on first use and keeps it in the table's
 * link for later calls, while expansion falls back to the environment when no template has the
 * name.
 */
#include "datamgmt/dmtmpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "base/regex.h"

namespace {

constexpr int32_t kHeadLen = 56;
constexpr char kIdent[] = "QUOM PATTERN TABLE";  // with its zero byte: 19 bytes
constexpr int32_t kVarLen = 12;
constexpr int32_t kResultMax = PAT_RESULT - 1;  // 132 bytes written at most

// One capture of a template's expression.
struct Capture {
  int32_t varno;   // 1-based variable number of the table
  int32_t caller;  // 0-based index in the caller's names
  int32_t start;   // 1-based position of the value the capture fills
  // A matched "," comes back as "/" when the caller asks for conversion.
  bool convert;
};
struct Compiled {
  std::string text;  // the expression
  std::vector<int32_t> words;
  // Distinct variables, fewer than the captures when one variable is captured in several pieces.
  int32_t nvars = 0;
  std::vector<Capture> caps;
};

// One link of the chain: the templates, the variable names and the compiled expressions.
struct Link {
  std::vector<PAT_REC> tmpl;
  std::vector<char> names;  // m * 12 bytes
  // Runs parallel to tmpl by index; an entry is null until dm_tmpl2re has compiled that template.
  std::vector<std::unique_ptr<Compiled>> re;
};
// Links are held by pointer, so a Link* from find stays good while the vector grows, until
// dm_patreset.
std::vector<std::unique_ptr<Link>>& chain() {
  static std::vector<std::unique_ptr<Link>> c;
  return c;
}

// A 12-byte name field with blank or zero padding, compared as the text before the padding.
std::string field_name(const char* p, std::size_t n) {
  std::size_t k = strnlen(p, n);
  while (k > 0 && p[k - 1] == ' ') --k;
  return std::string(p, k);
}

// Codes 7 and 10 stand for the whole value, 8 and 11 for a range of it without trailing blanks, 9
// and 12 for a range padded to full width. Of these, 7 to 9 also take part in the "/" and ","
// conversion.
bool is_code(uint8_t c) {
  return c >= 7 && c <= 12;
}
bool has_range(uint8_t c) {
  return c == 8 || c == 9 || c == 11 || c == 12;
}
bool converts(uint8_t c) {
  return c >= 7 && c <= 9;
}

// Bytes of the template text before its first zero byte.
int32_t text_len(const PAT_REC& r) {
  int32_t n = 0;
  while (n < PAT_TEXTLEN && r.text[n] != 0) ++n;
  return n;
}

// Each placeholder lies whole within the text, names a variable of the table and, for the
// substring codes, a range 1 <= s <= e <= 80.
bool sound_template(const PAT_REC& r, int32_t m) {
  const int32_t n = text_len(r);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = r.text[i];
    if (!is_code(c)) continue;
    // Operands after the code: the variable number, and for a range also s and e. In a text of 10
    // bytes a range code at index 7 would need index 10, so the table is refused.
    const int32_t need = has_range(c) ? 3 : 1;
    if (i + need >= n) return false;
    const int32_t k = r.text[i + 1];
    if (k < 1 || k > m) return false;
    if (has_range(c)) {
      const int32_t s = r.text[i + 2], e = r.text[i + 3];
      if (s < 1 || s > e || e > PAT_TEXTLEN) return false;
    }
    // The operands are stepped over because their values may themselves lie between 7 and 12 and
    // would be taken for codes.
    i += need;
  }
  return true;
}

int32_t le_word(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// The first template of the name in the chain, with its link and index.
const PAT_REC* find(const char* name, Link** link, std::size_t* index) {
  // Names are compared without their padding, and the first hit wins, so a table loaded later
  // cannot replace a name of an earlier one.
  const std::string want = field_name(name, PAT_NAMELEN);
  for (auto& l : chain())
    for (std::size_t i = 0; i < l->tmpl.size(); ++i)
      if (field_name(l->tmpl[i].name, PAT_NAMELEN) == want) {
        if (link != nullptr) *link = l.get();
        if (index != nullptr) *index = i;
        return &l->tmpl[i];
      }
  return nullptr;
}

// Appends text to the expression buffer; false when it would not fit with the closing "$"
// and the terminator.
bool put(std::string& re, const std::string& text) {
  // The text may grow to 394 of the 396 bytes; the last two are for "$" and the zero byte.
  if (re.size() + text.size() + 2 > static_cast<std::size_t>(PAT_REBUF)) return false;
  re += text;
  return true;
}

}  // namespace

// The file is a 56-byte header, n templates of 96 bytes, m variable names of 12 bytes and a
// trailer that repeats the header. The table is built in a link of its own and joins the chain as
// the last step, so any failure leaves the chain unchanged.
void dm_patrd(const char* path, int32_t& status) {
  const int fd = path != nullptr ? open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    status = path != nullptr ? errno : EINVAL;
    return;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  uint8_t head[kHeadLen];
  const int32_t got = fu_readfull(fd, head, kHeadLen);
  if (got < 0) {
    status = errno;
    return;
  }
  if (got != kHeadLen || std::memcmp(head, kIdent, sizeof kIdent) != 0) {
    status = PAT_DAMAGED;
    return;
  }
  struct stat sb {};
  if (fstat(fd, &sb) != 0) {
    status = errno;
    return;
  }
  // The counts are widened to 64 bits so that the size sum cannot wrap. For n = 2 and m = 3 the
  // file must hold at least 112 + 192 + 36 = 340 bytes.
  const int64_t n = le_word(head + 48), m = le_word(head + 52);
  // The counts must fit the file before anything is allocated for them.
  if (n < 0 || m < 0 || 2 * kHeadLen + 96 * n + kVarLen * m > static_cast<int64_t>(sb.st_size)) {
    status = PAT_DAMAGED;
    return;
  }
  std::unique_ptr<Link> link;
  try {
    link = std::make_unique<Link>();
    link->tmpl.resize(static_cast<std::size_t>(n));
    link->names.resize(static_cast<std::size_t>(kVarLen * m));
    link->re.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    status = PAT_NOMEM;
    return;
  }
  uint8_t trailer[kHeadLen];
  const int32_t tbytes = static_cast<int32_t>(96 * n), nbytes = static_cast<int32_t>(kVarLen * m);
  if (fu_readfull(fd, link->tmpl.data(), tbytes) != tbytes ||
      fu_readfull(fd, link->names.data(), nbytes) != nbytes ||
      fu_readfull(fd, trailer, kHeadLen) != kHeadLen || std::memcmp(trailer, head, kHeadLen) != 0) {
    status = PAT_DAMAGED;
    return;
  }
  // dm_tmplexp and dm_tmpl2re use the operands as indexes with no check of their own, so one bad
  // template refuses the whole table.
  for (PAT_REC& r : link->tmpl) {
    if (!sound_template(r, static_cast<int32_t>(m))) {
      status = PAT_DAMAGED;
      return;
    }
    std::memset(r.spare, 0, sizeof r.spare);
  }
  try {
    chain().push_back(std::move(link));
  } catch (const std::bad_alloc&) {
    status = PAT_NOMEM;
    return;
  }
  status = 0;
}

int32_t dm_getenv(const char* name, char* result) {
  result[0] = '\0';
  const std::string n = field_name(name, PAT_NAMELEN);
  const char* v = n.empty() ? nullptr : std::getenv(n.c_str());
  if (v == nullptr) return PAT_NOTMPL;
  // Looking one byte past the limit tells a value of exactly 132 characters, which is accepted,
  // from a longer one.
  const std::size_t len = strnlen(v, kResultMax + 1);
  const std::size_t k = len > static_cast<std::size_t>(kResultMax) ? kResultMax : len;
  std::memcpy(result, v, k);
  result[k] = '\0';
  return len > static_cast<std::size_t>(kResultMax) ? PAT_TOOLONG : 0;
}

void dm_tmplexp(const char* name, const int32_t& convert, const int32_t& count, const char* names,
                const char* values, const int32_t& stride, char* result, int32_t& status) {
  result[0] = '\0';
  Link* link = nullptr;
  const PAT_REC* r = find(name, &link, nullptr);
  if (r == nullptr) {
    status = dm_getenv(name, result);
    return;
  }
  const int32_t n = text_len(*r);
  // Variable numbers start at 1, so value has m + 1 entries and entry 0 stays unused.
  const int32_t m = static_cast<int32_t>(link->names.size() / kVarLen);
  // First pass: the caller's value of every variable the template names.
  std::vector<const char*> value(static_cast<std::size_t>(m) + 1, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = r->text[i];
    if (!is_code(c)) continue;
    const int32_t k = r->text[i + 1];
    if (value[k] == nullptr) {
      const std::string want =
          field_name(&link->names[static_cast<std::size_t>(kVarLen * (k - 1))], kVarLen);
      for (int32_t j = 0; j < count && value[k] == nullptr; ++j)
        if (field_name(names + static_cast<std::ptrdiff_t>(kVarLen) * j, kVarLen) == want)
          value[k] = values + static_cast<std::ptrdiff_t>(stride) * j;
      // Missing values are found before any output is made, so result is still the empty text on
      // this return.
      if (value[k] == nullptr) {
        status = PAT_NOVAR;
        return;
      }
    }
    // Together with the loop's own ++i this steps over the code and its operands.
    i += has_range(c) ? 3 : 1;
  }
  // Second pass: at most 132 bytes.
  char out[PAT_RESULT];
  int32_t w = 0;
  auto emit = [&](char ch) {
    if (w < kResultMax) out[w++] = ch;
  };
  // The stride bounds the length of a value, so one that fills its field without a zero byte does
  // not run into the next.
  const std::size_t vmax = stride > 0 ? static_cast<std::size_t>(stride) : std::size_t{256};
  for (int32_t i = 0; i < n && w < kResultMax; ++i) {
    const uint8_t c = r->text[i];
    if (!is_code(c)) {
      emit(static_cast<char>(c));
      continue;
    }
    const char* v = value[r->text[i + 1]];
    const int32_t vlen = static_cast<int32_t>(strnlen(v, vmax));
    const bool conv = convert != 0 && converts(c);
    auto put_char = [&](char ch) { emit(conv && ch == '/' ? ',' : ch); };
    if (c == 7 || c == 10) {
      for (int32_t j = 0; j < vlen; ++j) put_char(v[j]);
      i += 1;
      continue;
    }
    const int32_t s = r->text[i + 2], e = r->text[i + 3];
    // With s = 2, e = 5 and the value "abc", last is 3: codes 8 and 11 give "bc", codes 9 and 12
    // give "bc" and two blanks.
    int32_t last = e < vlen ? e : vlen;  // 1-based, as far as the value reaches
    if (c == 8 || c == 11) {
      while (last >= s && v[last - 1] == ' ') --last;
      for (int32_t j = s; j <= last; ++j) put_char(v[j - 1]);
    } else {
      for (int32_t j = s; j <= e; ++j) put_char(j <= last ? v[j - 1] : ' ');
    }
    i += 3;
  }
  // A full buffer counts as too long even when the text was exactly 132 characters. The last one
  // gives way to the zero byte, which leaves 131.
  if (w == kResultMax) {
    out[kResultMax - 1] = '\0';
    std::memcpy(result, out, kResultMax);
    status = PAT_TOOLONG;
    return;
  }
  out[w] = '\0';
  std::memcpy(result, out, static_cast<std::size_t>(w) + 1);
  status = 0;
}

// Variables are matched by name, not number. With count 2 and a new name, the name goes into the
// third field, 2 is returned and count becomes 3, so names must have room for one more entry.
int32_t dm_tmplvar(const int32_t& varno, const char* tablenames, int32_t& count, char* names) {
  const char* want = tablenames + static_cast<std::ptrdiff_t>(kVarLen) * (varno - 1);
  const std::string w = field_name(want, kVarLen);
  for (int32_t j = 0; j < count; ++j)
    if (field_name(names + static_cast<std::ptrdiff_t>(kVarLen) * j, kVarLen) == w) return j;
  std::memset(names + static_cast<std::ptrdiff_t>(kVarLen) * count, ' ', kVarLen);
  std::memcpy(names + static_cast<std::ptrdiff_t>(kVarLen) * count, w.data(), w.size());
  return count++;
}

// The expression is built on the first call for a template and reused afterwards; names and values
// are filled anew on each call.
void dm_tmpl2re(const char* name, const char* text, const int32_t& convert, const int32_t& width,
                int32_t& count, char* names, char* values, int32_t& status) {
  count = 0;
  Link* link = nullptr;
  std::size_t index = 0;
  const PAT_REC* r = find(name, &link, &index);
  if (r == nullptr) {
    status = PAT_NOTMPL;
    return;
  }
  if (width < 2) {
    status = PAT_CUT;
    return;
  }
  Compiled* cx = link->re[index].get();
  if (cx == nullptr) {
    auto made = std::make_unique<Compiled>();
    std::string re = "^";
    const int32_t n = text_len(*r);
    int32_t nvars = 0;
    // At most nine captures are accepted, so there are never more than nine names to store here.
    char callers[PAT_MAXCAPS * kVarLen];
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t c = r->text[i];
      if (is_code(c)) {
        if (made->caps.size() == PAT_MAXCAPS) {
          status = PAT_TOOMANY;
          return;
        }
        Capture cap{};
        cap.varno = r->text[i + 1];
        cap.caller = dm_tmplvar(cap.varno, link->names.data(), nvars, callers);
        cap.convert = converts(c);
        cap.start = 1;
        std::string piece = "\\(.*\\)";
        if (has_range(c)) {
          const int32_t s = r->text[i + 2], e = r->text[i + 3];
          cap.start = s;
          // For s = 3 and e = 5 the length is 3: codes 8 and 11 accept up to three characters,
          // codes 9 and 12 exactly three.
          const std::string len = std::to_string(e - s + 1);
          piece = (c == 8 || c == 11) ? "\\(.\\{0," + len + "\\}\\)" : "\\(.\\{" + len + "\\}\\)";
          i += 3;
        } else {
          i += 1;
        }
        made->caps.push_back(cap);
        if (!put(re, piece)) {
          status = PAT_TOOLONG;
          return;
        }
        continue;
      }
      const char ch = static_cast<char>(c);
      // These characters have a meaning in the expression, so a backslash makes them match as
      // themselves.
      const std::string piece = (ch == '*' || ch == '.' || ch == '[' || ch == '\\')
                                    ? std::string{'\\', ch}
                                    : std::string{ch};
      if (!put(re, piece)) {
        status = PAT_TOOLONG;
        return;
      }
    }
    re += "$";
    made->words.assign(static_cast<std::size_t>(rx_words_for(PAT_REBUF)), 0);
    if (rx_compile(re.c_str(), 0, 0, made->words.data(),
                   static_cast<int32_t>(made->words.size())) != 0 ||
        made->words[0] < 0) {
      status = PAT_TOOLONG;
      return;
    }
    made->nvars = nvars;
    made->text = re;
    // The expression is stored only once it has compiled; after a failure the next call builds it
    // again.
    cx = made.get();
    link->re[index] = std::move(made);
  }
  // The caller's names from the captures.
  count = cx->nvars;
  for (const Capture& cap : cx->caps) {
    const char* tn = &link->names[static_cast<std::size_t>(kVarLen * (cap.varno - 1))];
    const std::string w = field_name(tn, kVarLen);
    char* dst = names + static_cast<std::ptrdiff_t>(kVarLen) * cap.caller;
    std::memset(dst, ' ', kVarLen);
    std::memcpy(dst, w.data(), w.size());
  }
  int32_t starts[9] = {}, ends[9] = {};
  if (rx_matchsub(text, cx->words.data(), starts, ends) != 0) {
    status = PAT_NOMATCH;
    return;
  }
  // Blanks fill the places that no piece reaches, and the trailing ones are removed at the end.
  std::memset(values, ' ', static_cast<std::size_t>(count) * static_cast<std::size_t>(width));
  status = 0;
  for (std::size_t k = 0; k < cx->caps.size(); ++k) {
    const Capture& cap = cx->caps[k];
    if (starts[k] < 1 || ends[k] < starts[k]) continue;
    // Positions count from 1 and the end is exclusive: start 5 and end 8 give the three characters
    // text[4] to text[6].
    int32_t len = ends[k] - starts[k];
    // Pieces of one variable share a field. Ranges 1-3 and 4-6 land at offsets 0 and 3 and so join
    // up again.
    char* field = values + static_cast<std::ptrdiff_t>(width) * cap.caller;
    // A piece that would reach the field's last byte is cut.
    if (cap.start - 1 + len >= width - 1) {
      len = width - cap.start - 1;
      // A start beyond the field gives a negative length, such as 10 - 20 - 1 = -11 for width 10
      // and start 20; nothing is copied then.
      if (len < 0) len = 0;
      status = PAT_CUT;
    }
    for (int32_t j = 0; j < len; ++j) {
      char ch = text[starts[k] - 1 + j];
      // This reverses the change of "/" to "," that dm_tmplexp makes for the same codes.
      if (cap.convert && convert != 0 && ch == ',') ch = '/';
      field[cap.start - 1 + j] = ch;
    }
  }
  for (int32_t v = 0; v < count; ++v) {
    char* field = values + static_cast<std::ptrdiff_t>(width) * v;
    int32_t k = width;
    while (k > 0 && field[k - 1] == ' ') --k;
    // A field that received nothing but blanks becomes the empty text.
    field[k < width ? k : width - 1] = '\0';
  }
}

int32_t dm_wildmat(const char* pattern, const char* name) {
  // The recursive rule's answers by one pass that returns only to the last "*": with the
  // pattern used up, the rest of the name must be blanks.
  const char* p = pattern;
  const char* s = name;
  const char* star = nullptr;
  const char* mark = nullptr;
  auto blanks = [](const char* t) {
    while (*t == ' ') ++t;
    return *t == '\0';
  };
  for (;;) {
    if (*p == '*') {
      while (*p == '*') ++p;
      // star is the pattern after the "*", mark the place in the name where the run is taken to
      // end. The run starts empty.
      star = p;
      mark = s;
      continue;
    }
    if (*s == '\0') {
      while (*p == '*') ++p;
      if (*p == '\0') return 1;
    } else if (*p == '\0') {
      if (blanks(s)) return 1;
    } else if (*p == '?' || *p == *s) {
      ++p;
      ++s;
      continue;
    }
    // On a mismatch the last "*" takes one more character. With "a*c" and "abcbc" the first "c"
    // leaves "bc" over, so mark moves on until the final "c" ends both texts. With no "*" seen, or
    // the name used up, there is no match.
    if (star == nullptr || *mark == '\0') return 0;
    p = star;
    s = ++mark;
  }
}

// The pointer belongs to the link and ends with dm_patreset.
const char* dm_patexpr(const char* name) {
  Link* link = nullptr;
  std::size_t index = 0;
  if (find(name, &link, &index) == nullptr || link->re[index] == nullptr) return nullptr;
  return link->re[index]->text.c_str();
}

void dm_patreset() {
  chain().clear();
}

int32_t dm_patcount() {
  return static_cast<int32_t>(chain().size());
}

int32_t dm_patname(int32_t link, int32_t i, char* name) {
  if (link < 0 || link >= dm_patcount()) return 0;
  const Link& l = *chain()[static_cast<std::size_t>(link)];
  const int32_t n = static_cast<int32_t>(l.tmpl.size());
  // The 12 bytes are copied as stored, with no zero byte added. An index out of range leaves name
  // alone, but the count is still returned.
  if (i >= 0 && i < n && name != nullptr)
    std::memcpy(name, l.tmpl[static_cast<std::size_t>(i)].name, PAT_NAMELEN);
  return n;
}
