// Statements that use a deleted name.
#include "annotation/txreplace.h"

#include <vector>

#include "annotation/txtmod.h"
#include "annotation/txtnote.h"
#include "annotation/txtquery.h"
#include "calc/mcstream.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"

namespace {

bool is_letter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_alnum(int c) {
  return is_letter(c) || is_digit(c);
}
bool is_identchar(int c) {
  return is_alnum(c) || c == '_' || c == '.' || c == '$';
}
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (is_space(static_cast<unsigned char>(s[a])) || s[a] == '\n')) ++a;
  while (b > a && (is_space(static_cast<unsigned char>(s[b - 1])) || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

// 16-bit text to native text: printable ASCII is the same in every native code set, the
// rest goes through the code-set converter.
void to_native(const TEXT16* t, int32_t n, std::string& out) {
  out.resize(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = t[i].value();
    if (v < 0x20 || v > 0x7D || v == '\\') {
      mc_tonative(t, n, out);
      return;
    }
    out[static_cast<std::size_t>(i)] = static_cast<char>(v);
  }
}

// Native text to 16-bit text with its 0 unit.
void to_text16(std::string_view s, std::vector<TEXT16>& out) {
  const std::string z(s);
  if (mc_plainascii(z.data(), static_cast<int32_t>(z.size()))) {
    out.clear();
    for (const char c : z) out.push_back(TEXT16::of(static_cast<unsigned char>(c)));
    out.push_back(TX_END);
    return;
  }
  mc_toucs(z.c_str(), static_cast<int32_t>(z.size()), out);
}

int32_t units(const std::vector<TEXT16>& t) {
  int32_t n = 0;
  while (static_cast<std::size_t>(n) < t.size() && !t[static_cast<std::size_t>(n)].is_end()) ++n;
  return n;
}

// Writes a line's text and its property entry together: when the entry cannot take the
// text, the old text is written back.
void write_line(const ELEM_REF& line, const TEXT16* text, int32_t& status) {
  std::vector<TEXT16> old;
  if (!txt_querytext(line, old)) {
    status = 3;
    return;
  }
  const int32_t types[2] = {MC_LINETYPE, MC_LINESUB};
  modtxt(3, line, types, nullptr, nullptr, text, status);
  if (status != 0) return;
  // The element must hold the whole new text (a text beyond its room would lose its end),
  // and the property entry must take it as well; else the old text is written back.
  std::vector<TEXT16> now;
  int32_t n = 0;
  while (!text[n].is_end()) ++n;
  bool whole = txt_querytext(line, now) && units(now) == n;
  for (int32_t i = 0; whole && i < n; ++i)
    whole = now[static_cast<std::size_t>(i)].value() == text[i].value();
  if (whole) mc_linetextprop(line, text, status);
  if (whole && status == 0) return;
  status = 3;
  int32_t st = 0;
  modtxt(3, line, types, nullptr, nullptr, old.data(), st);
}

}  // namespace

namespace {

// True when a line read at a statement's start, outside comments, gives one statement that
// cannot use the name and changes no scan state: printable ASCII without "/" and "#", at
// least two characters after its leading blanks (so the statement ends with the line), and
// without the name anywhere. The scan passes over such a line without converting it.
bool passes_over(const std::vector<TEXT16>& text, int32_t n, std::string_view name) {
  if (name.empty()) return false;
  int32_t lead = 0;
  while (lead < n && text[static_cast<std::size_t>(lead)].value() == ' ') ++lead;
  if (n - lead < 2) return false;
  const auto first = static_cast<unsigned char>(name[0]);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t v = text[static_cast<std::size_t>(i)].value();
    if (v < 0x20 || v > 0x7D || v == '\\' || v == '/' || v == '#') return false;
    if (v != first || n - i < static_cast<int32_t>(name.size())) continue;
    bool same = true;
    for (std::size_t k = 1; same && k < name.size(); ++k)
      same = text[static_cast<std::size_t>(i) + k].value() == static_cast<unsigned char>(name[k]);
    if (same) return false;
  }
  return true;
}

}  // namespace

bool tx_nextline(std::string& buffer, const ELEM_REF& doc, const int32_t& count, int32_t& index,
                 ELEM_REF& line, std::string_view skipname) {
  line = ELEM_REF{0, 0};
  buffer.clear();
  static thread_local std::vector<TEXT16> text;
  // Each step takes a further line of the document: the walk ends within its count.
  while (index >= 0 && index < count) {
    ELEM_REF r{0, 0};
    el_getrefs(doc, 1, index, &r);
    if (r.off <= 0) return false;
    ++index;
    line = r;
    // A line that cannot be read is taken as empty: the scan goes on with the next one.
    if (!txt_querytext(r, text)) return true;
    const int32_t n = units(text);
    if (passes_over(text, n, skipname)) continue;
    to_native(text.data(), n, buffer);
    return true;
  }
  line = ELEM_REF{0, 0};
  return false;
}

int32_t tx_nextchar(TX_SCAN& s, const ELEM_REF& doc, ELEM_REF& line) {
  if (s.eol) {
    if (s.count < 0) s.count = el_reflive(doc) ? el_datlen(doc) : 0;
    if (!tx_nextline(s.buf, doc, s.count, s.line, s.cur, s.clean ? s.skipname : std::string_view{})) {
      line = ELEM_REF{0, 0};
      return -1;
    }
    s.pos = 0;
    while (s.pos < static_cast<int32_t>(s.buf.size()) &&
           is_space(static_cast<unsigned char>(s.buf[static_cast<std::size_t>(s.pos)])))
      ++s.pos;
    s.lineread = true;
    s.lineinblock = s.inblock;
    s.eol = false;
  }
  line = s.cur;
  if (s.pos < static_cast<int32_t>(s.buf.size()))
    return static_cast<unsigned char>(s.buf[static_cast<std::size_t>(s.pos++)]);
  s.eol = true;
  return 0;
}

int32_t tx_nextstmt(TX_SCAN& s, const ELEM_REF& doc, std::string& stmt, ELEM_REF& line) {
  if (s.first) {
    const std::string_view keep = s.skipname;
    s = TX_SCAN{};
    s.skipname = keep;
    s.first = false;
  }
  stmt.clear();
  s.tail = 0;
  bool held = false;  // a "/" waits for the character after it
  for (;;) {
    // Runs of characters that change no state are taken from the line at once.
    if (!s.eol && !held) {
      const std::string_view rest = std::string_view(s.buf).substr(static_cast<std::size_t>(s.pos));
      std::size_t k = rest.size();
      if (s.inslash || s.inhash) {
        // The comment goes to the line's end.
      } else if (s.inblock) {
        if (!(s.armed && !rest.empty() && rest[0] == '/')) {
          const std::size_t j = rest.find("*/");
          if (j != std::string_view::npos) {
            k = j + 1;
            s.armed = true;
          } else if (!rest.empty()) {
            s.armed = rest.back() == '*';
          }
        } else {
          k = 0;
        }
      } else {
        k = 0;
        while (k < rest.size() && rest[k] != '/' && rest[k] != '#') ++k;
        std::size_t a = 0;
        if (stmt.empty())
          while (a < k && is_space(static_cast<unsigned char>(rest[a]))) ++a;
        stmt.append(rest.substr(a, k - a));
      }
      s.pos += static_cast<int32_t>(k);
      line = s.cur;
    }
    s.clean = stmt.empty() && !held && !s.inblock && !s.inslash && !s.inhash;
    const int32_t c = tx_nextchar(s, doc, line);
    if (c < 0) return 0;
    if (s.inblock) {
      // A block comment ends at "*/", as the macro language reads it.
      if (s.armed && c == '/') {
        s.inblock = false;
        s.armed = false;
        stmt.clear();
        s.tail = 0;
      } else {
        s.armed = c == '*';
      }
      continue;
    }
    if (s.inslash || s.inhash) {
      if (c == 0 || c == '\n') s.inslash = s.inhash = false;
      continue;
    }
    if (held) {
      held = false;
      if (c == '*' || c == '/') {
        if (c == '*') {
          s.inblock = true;
          s.armed = false;
        } else {
          s.inslash = true;
        }
        // The held "/" and what was gathered: more than one character is a statement.
        if (!stmt.empty()) return 1;
        continue;
      }
      stmt.push_back('/');
    }
    if (c == '#' && s.lineread) {
      s.inhash = true;
      if (stmt.size() >= 2) return 1;
      stmt.clear();
      s.tail = 0;
      continue;
    }
    if (c == '/') {
      held = true;
      continue;
    }
    if (c == 0 || c == '\n') {
      if (stmt.empty()) continue;
      if (stmt.size() >= 2) return 1;
      // A statement goes on over the line's end.
      stmt.push_back(' ');
      s.tail = stmt.size();
      continue;
    }
    // White space before a statement is not part of it.
    if (stmt.empty() && is_space(c)) continue;
    stmt.push_back(static_cast<char>(c));
  }
}

void tx_firstident(std::string_view stmt, int32_t& position, int32_t& length) {
  std::size_t p = 0;
  while (p < stmt.size() && (is_space(static_cast<unsigned char>(stmt[p])) || stmt[p] == '\n'))
    ++p;
  length = 0;
  if (p >= stmt.size() || !is_letter(static_cast<unsigned char>(stmt[p]))) {
    position = -1;
    return;
  }
  position = static_cast<int32_t>(p);
  std::size_t q = p;
  while (q < stmt.size() && is_identchar(static_cast<unsigned char>(stmt[q]))) ++q;
  length = static_cast<int32_t>(q - p);
}

int32_t tx_findident(std::string_view stmt, std::string_view name, int32_t& role,
                     int32_t& position, int32_t& length) {
  if (name.empty()) return 0;
  std::size_t from = 0, hit = std::string_view::npos;
  while (from <= stmt.size()) {
    const std::size_t at = stmt.find(name, from);
    if (at == std::string_view::npos) return 0;
    const std::size_t end = at + name.size();
    // "_" and "$" belong to an identifier as letters and digits do: "A_N" and "$N" are
    // other names. A "." before the name does not ("x.N" uses N).
    const bool before_ok =
        at == 0 || !(is_alnum(static_cast<unsigned char>(stmt[at - 1])) || stmt[at - 1] == '_' ||
                     stmt[at - 1] == '$');
    const bool after_ok = end >= stmt.size() || !is_identchar(static_cast<unsigned char>(stmt[end]));
    if (before_ok && after_ok) {
      hit = at;
      break;
    }
    from = end;
  }
  if (hit == std::string_view::npos) return 0;
  const std::size_t eq = stmt.find('=');
  position = -1;
  length = 0;
  if (eq == std::string_view::npos) {
    role = 0;
  } else if (hit < eq) {
    role = 1;
  } else {
    role = 2;
    tx_firstident(stmt, position, length);
  }
  return 1;
}

bool tx_canrewrite(std::string_view text, bool startsinblock, std::string_view stmt) {
  if (startsinblock) return false;
  std::string code;
  bool block = false, armed = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (block) {
      if (armed && c == '/') {
        block = false;
        code.push_back(' ');
      }
      armed = c == '*';
      continue;
    }
    if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) break;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      block = true;
      armed = false;
      ++i;
      continue;
    }
    code.push_back(c);
  }
  return !block && trimmed(code) == trimmed(stmt);
}

void tx_commentline(const ELEM_REF& line, std::string_view stmt, const int32_t& role,
                    const int32_t& position, const int32_t& length, int32_t& status) {
  // The line's text is "// " and the statement without its trailing white space, which the
  // text element would not keep and its property entry then would.
  std::string out = "// ";
  out.append(trimmed(stmt));
  std::vector<TEXT16> text;
  to_text16(out, text);
  write_line(line, text.data(), status);
  if (status != 0 || role != 2 || position < 0 || length <= 0) return;
  std::vector<TEXT16> name;
  to_text16(stmt.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)),
            name);
  if (units(name) > EL_NAME16MAX) return;
  ELEM_REF note{0, 0};
  if (txt_findnote(name.data(), note) == 0) return;
  el_setsubtyp(52, note);
  ELEM_REF owner{0, 0};
  int32_t st = 0;
  txt_noteowner(note, owner, st);
  if (owner.off != 0) dim_markdisp(1, owner);
}

void tx_repldoc(const ELEM_REF& doc, std::string_view name) {
  TX_SCAN s;  // first set: the scan starts from the document's first line
  s.skipname = name;
  std::string stmt;
  ELEM_REF line{0, 0};
  while (tx_nextstmt(s, doc, stmt, line) == 1) {
    int32_t role = 0, position = -1, length = 0;
    if (tx_findident(stmt, name, role, position, length) == 0) continue;
    // A line whose code is more than the statement's part on it (another statement, the
    // start or end of a block comment that spans lines) keeps its text: "// " would hide or
    // drop code.
    const std::string_view part = std::string_view(stmt).substr(s.tail < stmt.size() ? s.tail : stmt.size());
    if (line.off == 0 || !tx_canrewrite(s.buf, s.lineinblock, part)) continue;
    int32_t st = 0;
    tx_commentline(line, stmt, role, position, length, st);
  }
}

void tx_replace(const ELEM_REF& e) {
  TEXT16 name16[EL_NAME16MAX + 1];
  int32_t st = 0;
  txt_getname(e, name16, st);
  if (st != 0 || name16[0].is_end()) return;
  int32_t n = 0;
  while (n < EL_NAME16MAX && !name16[n].is_end()) ++n;
  std::string name;  // sized to the converted name, released on every way out
  to_native(name16, n, name);
  if (name.empty()) return;
  const int32_t* rec = md_recptr(md_curhdl());
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] : 0;
  ELEM_REF cur{0, 0}, next{0, 0};
  TEXT16 docname[EL_NAME16MAX + 1];
  for (int32_t guard = 0; guard <= bound; ++guard) {
    txt_nextdoc(cur, docname, next);
    if (next.off == 0) return;
    tx_repldoc(next, name);
    cur = next;
  }
}
