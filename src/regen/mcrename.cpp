// Renaming an identifier in macro sources.
#include "regen/mcrename.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "annotation/txtnote.h"
#include "annotation/txtmod.h"
#include "calc/mclex.h"
#include "calc/mcstream.h"
#include "model/mdrec.h"
#include "model/names.h"

namespace {

// The scanner's state and the listing stream, kept across a scan for renaming: the scan
// lists nothing (a "#liston" in a source must not write into the model's "stdout"
// document) and leaves the scanner as it found it.
class ScanGuard {
 public:
  ScanGuard() : lex_(mc_lexstate), out_(mc_std.slot[0]) {
    mc_std.slot[0] = -1;  // a stream value that names no stream: the listing goes nowhere
    mc_lexstate.line = 1;
    mc_lexstate.list = 0;
    mc_lexstate.col = 0;
    mc_lexstate.prev = '\n';
    mc_lexstate.text.clear();
  }
  ~ScanGuard() {
    mc_lexstate = lex_;
    mc_std.slot[0] = out_;
  }
  ScanGuard(const ScanGuard&) = delete;
  ScanGuard& operator=(const ScanGuard&) = delete;

 private:
  MC_LEXSTATE lex_;
  int32_t out_;
};

// True when text scans as exactly one identifier token (not a keyword, no quote, no
// second token).
bool one_identifier(const std::string& text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(MC_LINEMAX)) return false;
  ScanGuard guard;
  const int32_t s = mc_strstream(text.c_str(), MC_INPUT);
  if (s <= 0) return false;
  mc_setinput(s);
  const int32_t first = MC_lex();
  const bool same = mc_lexstate.text == text;
  const int32_t second = first == MC_TIDENT ? MC_lex() : -1;
  mc_close(s);
  return first == MC_TIDENT && same && second == 0;
}

// The units of the 16-bit form of the first n bytes of a native line.
int32_t units_of_prefix(const std::string& native, std::size_t n) {
  if (mc_plainascii(native.data(), static_cast<int32_t>(n))) return static_cast<int32_t>(n);
  std::vector<TEXT16> u;
  mc_toucs(native.substr(0, n).c_str(), static_cast<int32_t>(n), u);
  int32_t k = 0;
  while (k < static_cast<int32_t>(u.size()) && !u[static_cast<std::size_t>(k)].is_end()) ++k;
  return k;
}

// Rewrites one line: old replaced at each of the byte columns of its native form (sorted)
// where both the native and the 16-bit text hold it.
void rewrite_line(const ELEM_REF& line, const std::vector<int32_t>& cols, const std::string& old,
                  const std::string& neu) {
  std::vector<TEXT16> text;
  int32_t attrs[MC_ATTRWORDS] = {}, value = 0, st = 0;
  mc_rdline(line, text, attrs, value, st);
  if (st != 0) return;
  int32_t n = 0;
  while (n < static_cast<int32_t>(text.size()) && !text[static_cast<std::size_t>(n)].is_end()) ++n;
  std::string native;
  mc_tonative(text.data(), n, native);
  const auto len = static_cast<int32_t>(old.size());
  std::vector<TEXT16> out;
  int32_t from = 0;
  bool changed = false;
  for (const int32_t col : cols) {
    if (col < 0 || native.compare(static_cast<std::size_t>(col), old.size(), old) != 0) continue;
    const int32_t u = units_of_prefix(native, static_cast<std::size_t>(col));
    if (u < from || u + len > n) continue;
    bool holds = true;
    for (int32_t i = 0; i < len && holds; ++i)
      holds = text[static_cast<std::size_t>(u + i)].value() == static_cast<unsigned char>(old[i]);
    if (!holds) continue;
    out.insert(out.end(), text.begin() + from, text.begin() + u);
    for (const char c : neu) out.push_back(TEXT16::of(static_cast<unsigned char>(c)));
    from = u + len;
    changed = true;
  }
  if (!changed) return;
  out.insert(out.end(), text.begin() + from, text.begin() + n);
  out.push_back(TX_END);
  // The line's text is changed as a text, and its property entry with it.
  const int32_t types[2] = {MC_LINETYPE, MC_LINESUB};
  modtxt(3, line, types, nullptr, nullptr, out.data(), st);
  if (st == 0) mc_linetextprop(line, out.data(), st);
}

}  // namespace

void mc_rename(const TEXT16* source, const char* old, const char* neu) {
  if (old == nullptr || neu == nullptr || old[0] == '\0') return;
  const std::string o(old), w(neu);
  if (!one_identifier(w)) return;
  // Byte columns of the old name, by line element.
  std::map<int32_t, std::vector<int32_t>> hits;
  int32_t hdl = 0;
  {
    ScanGuard guard;
    const int32_t s = mc_open(source, MC_INPUT);
    if (s <= 0) return;
    const MC_STREAM* m = mc_stream(s);
    if (m == nullptr || m->kind != MC_DOC) {
      mc_close(s);
      return;
    }
    hdl = m->doc.hdl;
    mc_setinput(s);
    // Each token takes at least one character; the scan ends at the end of the source.
    for (;;) {
      const int32_t tok = MC_lex();
      if (tok == 0) break;
      if (tok != MC_TIDENT || mc_lexstate.text != o) continue;
      m = mc_stream(s);
      // The characters the stream has given from its current line, less those the
      // scanner holds back, end the token.
      const int32_t given = m->pos == -2 ? m->len + 1 : m->pos;
      const auto back = static_cast<int32_t>(mc_lexstate.back.size());
      const int32_t col = given - back - static_cast<int32_t>(o.size());
      if (m->cur.off <= 0 || col < 0) continue;
      hits[m->cur.off].push_back(col);
    }
    mc_close(s);
  }
  for (auto& [off, cols] : hits) {
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    rewrite_line(ELEM_REF{hdl, off}, cols, o, w);
  }
}

void pa_mclrun(const TEXT16* source, const char* old, const char* neu) {
  mc_rename(source, old, neu);
}

void mc_renameall(const char* old, const char* neu) {
  ELEM_REF cur{0, 0}, next{0, 0};
  TEXT16 name[EL_NAME16MAX + 1];
  const int32_t* rec = md_recptr(md_curhdl());
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] : 0;
  for (int32_t guard = 0; guard <= bound; ++guard) {
    txt_nextdoc(cur, name, next);
    if (next.off == 0) return;
    mc_rename(name, old, neu);
    cur = next;
  }
}
