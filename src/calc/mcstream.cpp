// Macro source streams.
#include "calc/mcstream.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtquery.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "calc/mclex.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupgview.h"
#include "tavrin.h"
#include "ui/cvtext.h"

// Gives the macro scanner and its listing a character stream over a document, a file or a string.
// A stream number is the arena address of its record; mc_stream turns it into a pointer, and the
// pointer is fetched again after calls that make elements. For documents and strings mc_getc hands
// out a held line and closes it with a newline. On output mc_putc gathers a line in buf and stores
// it through mc_wrline, in a document that mc_outdoc makes at the first character. mc_start
// empties the standard slots, and mc_close is needed to store an unfinished last line.
MC_STDSTREAMS mc_std;

namespace {

// Property kind of a text line that holds its 16-bit text.
constexpr int32_t kLineTextCode = 300;
// Most units a text line can hold (one data block).
constexpr std::size_t kLineUnitsMax = 2u * 0xFFFFu;

// Units of a 16-bit text up to its 0 unit, at most cap.
int32_t units(const TEXT16* t, int32_t cap) {
  int32_t n = 0;
  while (t != nullptr && n < cap && !t[n].is_end()) ++n;
  return n;
}

}  // namespace

void mc_tonative(const TEXT16* src, int32_t n, std::string& out) {
  out.clear();
  // Converted in pieces so that the result fits res even at 4 bytes a unit.
  constexpr int32_t PIECE = CV_MAXBYTES / 4;
  TEXT16 piece[PIECE + 1];
  char res[CV_MAXBYTES + 2];
  for (int32_t at = 0; at < n; at += PIECE) {
    const int32_t k = n - at < PIECE ? n - at : PIECE;
    std::memcpy(piece, src + at, 2u * static_cast<std::size_t>(k));
    piece[k] = TX_END;
    int32_t kind = 0, st = 0;
    cs_ucs2nat(2, piece, res, kind, st);
    if (kind != 3) {
      out.append(res, std::strlen(res));
      continue;
    }
    // Kind 3 means the piece is converted here instead: 0x41 becomes A, and a unit of 0x80 or more
    // a question mark.
    for (int32_t i = 0; i < k; ++i) {
      const uint16_t v = piece[i].value();
      out.push_back(v < 0x80 ? static_cast<char>(v) : '?');
    }
  }
}

bool mc_plainascii(const char* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(src[i]);
    if (c < 0x20 || c > 0x7D || c == '\\') return false;
  }
  return true;
}

void mc_toucs(const char* src, int32_t n, std::vector<TEXT16>& out) {
  out.assign(static_cast<std::size_t>(n) + 1, TX_END);
  int32_t st = 0;
  // Status 3 makes the loop below take each byte as the unit of the same value. The last of the n
  // + 1 units is an end mark in either case.
  cs_nat2ucsn(2, 0, src, out.data(), n, st);
  if (st == 3)
    for (int32_t i = 0; i < n; ++i)
      out[static_cast<std::size_t>(i)] = TEXT16::of(static_cast<unsigned char>(src[i]));
  out[static_cast<std::size_t>(n)] = TX_END;
}

namespace {

// Where the held line's characters are.
const char* line_text(const MC_STREAM& s) {
  // The grown block stays allocated when a shorter line follows, so the length decides where the
  // text lies, not the block alone.
  return s.big != 0 && s.len > MC_LINEMAX ? arena_as<const char>(static_cast<addr32>(s.big))
                                          : s.buf;
}

// Holds a native line as the input line: in buf when it fits, else in the grown block.
bool hold_line(MC_STREAM& s, const std::string& text) {
  const auto n = static_cast<int32_t>(text.size() < 0x7FFFFFF0u ? text.size() : 0x7FFFFFF0u);
  if (n <= MC_LINEMAX) {
    std::memcpy(s.buf, text.data(), static_cast<std::size_t>(n));
    s.buf[n] = '\0';
  } else {
    // The block only grows and serves later long lines; on failure the stream keeps its old line
    // length.
    if (n + 1 > s.bigcap) {
      int32_t st = 0;
      const int32_t a = ut_growtab(0, s.big, n + 1, &st);
      if (a == 0 || st != 0) return false;
      s.big = a;
      s.bigcap = n + 1;
    }
    char* b = arena_as<char>(static_cast<addr32>(s.big));
    std::memcpy(b, text.data(), static_cast<std::size_t>(n));
    b[n] = '\0';
  }
  s.len = n;
  return true;
}

void release(int32_t stream) {
  MC_STREAM* s = mc_stream(stream);
  if (s == nullptr) return;
  int32_t zone = 0;
  // The record holds the address of the grown block, so that block is released first.
  if (s->big != 0) rlvmem(&zone, s->big);
  rlvmem(&zone, stream);
}

// A new stream record, cleared, with the mode and the name (cut to MC_NAMEMAX).
int32_t new_stream(const TEXT16* name, int32_t mode) {
  int32_t st = 0;
  const int32_t a = ut_getmem(0, static_cast<int32_t>(sizeof(MC_STREAM)), &st);
  if (a <= 0 || st != 0) return 0;
  auto* s = arena_as<MC_STREAM>(static_cast<addr32>(a));
  // Later code relies on the zeros: no document, no open file and no grown block.
  std::memset(static_cast<void*>(s), 0, sizeof(MC_STREAM));
  s->mode = mode;
  const int32_t n = units(name, MC_NAMEMAX);
  if (n > 0) std::memcpy(s->name, name, 2u * static_cast<std::size_t>(n));
  s->name[n] = TX_END;
  return a;
}

// The file of an input stream: the installation's ZUR folder first, then the MCPPATH
// folder. Both paths join the name through the checked join.
std::FILE* open_file(const TEXT16* name) {
  std::string nat;
  mc_tonative(name, units(name, MC_NAMEMAX), nat);
  const std::string file = nat + ".mcl";
  char root[ROOT_AREA];
  int32_t rootlen = 0, rootst = 0;
  csqzel(root, &rootlen, &rootst);
  // Without an installation root the search ends here, and MCPPATH is not tried either.
  if (rootst != ROOT_FOUND) return nullptr;
  std::string path;
  if (sys_joinchecked(std::string(root, static_cast<std::size_t>(rootlen)) + "/ZUR", file, path) !=
      0)
    return nullptr;
  struct stat sb {};
  // MCPPATH counts only when the file is not found in the ZUR folder; unset or empty it gives no
  // file.
  if (::stat(path.c_str(), &sb) != 0) {
    const char* dir = std::getenv("MCPPATH");
    if (dir == nullptr || dir[0] == '\0') return nullptr;
    if (sys_joinchecked(dir, file, path) != 0) return nullptr;
    if (::stat(path.c_str(), &sb) != 0) return nullptr;
  }
  return std::fopen(path.c_str(), "r");
}

}  // namespace

void mc_start() {
  mc_std = MC_STDSTREAMS{};
  mc_lexstart();
}

MC_STREAM* mc_stream(int32_t stream) {
  if (stream <= 0) return nullptr;
  const auto a = static_cast<addr32>(stream);
  // A number whose block has another size than a stream record gives null, which the callers take
  // as no stream.
  if (arena_block_size(a) != sizeof(MC_STREAM)) return nullptr;
  return arena_as<MC_STREAM>(a);
}

int32_t mc_open(const TEXT16* name, const int32_t& mode) {
  if (mode != MC_OUTPUT && mode != MC_INPUT) return 0;
  const int32_t a = new_stream(name, mode);
  if (a == 0) return MC_NOSOURCE;
  MC_STREAM* s = mc_stream(a);
  if (mode == MC_OUTPUT) {
    // The document is not made yet; the first mc_putc does that, so a stream that gets no
    // character leaves none behind.
    s->pos = 0;
    s->kind = MC_DOC;
    return a;
  }
  // -2 says that no line is held, so the first mc_getc fetches one.
  s->pos = -2;
  ELEM_REF doc{0, 0};
  int32_t st = 0;
  mf_findtext(s->name, doc, st);
  if (st == 0 && doc.off > 0) {
    s->doc = doc;
    s->kind = MC_DOC;
    return a;
  }
  std::FILE* f = open_file(s->name);
  if (f == nullptr) {
    release(a);
    return MC_NOSOURCE;
  }
  s->file = f;
  s->kind = MC_FILE;
  return a;
}

void mc_close(const int32_t& stream) {
  MC_STREAM* s = mc_stream(stream);
  if (s == nullptr) return;
  // An unfinished line is stored by sending the newline it lacks; at pos 0 there is nothing to
  // store.
  if (s->mode == MC_OUTPUT && s->pos > 0) {
    mc_putc(stream, '\n');
    s = mc_stream(stream);
  }
  // A closed standard stream leaves its slot empty, so the next mc_stdstream opens a new one
  // instead of returning a dead number.
  for (int32_t& slot : mc_std.slot)
    if (slot == stream) slot = 0;
  if (s->file != nullptr) std::fclose(s->file);
  s->file = nullptr;
  release(stream);
}

int32_t mc_getc(const int32_t& stream) {
  MC_STREAM* s = mc_stream(stream);
  if (s == nullptr || s->mode != MC_INPUT) return -1;
  if (s->kind == MC_FILE) {
    const int c = s->file != nullptr ? std::fgetc(s->file) : EOF;
    return c == EOF ? -1 : c;
  }
  // A held "ab" gives a, b and a newline, after which pos is -2. A string stream then ends with
  // -1, having no document; a document goes on to its next line.
  if (s->pos >= 0) {
    if (s->pos < s->len) return static_cast<unsigned char>(line_text(*s)[s->pos++]);
    s->pos = -2;
    return '\n';
  }
  if (s->doc.off <= 0) return -1;
  // Members that are not lines to read (value 0, or not a text line) are passed over; the
  // walk ends at the document's last member.
  const int32_t members = el_datlen(s->doc);
  std::vector<TEXT16> text;
  for (int32_t guard = 0; guard <= members; ++guard) {
    ELEM_REF r{0, 0};
    el_getrefs(s->doc, 1, s->line, &r);
    if (r.off <= 0) return -1;
    ++s->line;
    int32_t attrs[MC_ATTRWORDS] = {}, value = 0, st = 0;
    mc_rdline(r, text, attrs, value, st);
    if (st != 0 || value == 0) continue;
    std::string nat;
    mc_tonative(text.data(), units(text.data(), static_cast<int32_t>(text.size())), nat);
    if (!hold_line(*s, nat)) return -1;
    s->cur = r;
    // An empty line has no first character, so its newline is returned at once.
    if (s->len == 0) {
      s->pos = -2;
      return '\n';
    }
    s->pos = 1;
    return static_cast<unsigned char>(line_text(*s)[0]);
  }
  return -1;
}

int32_t mc_putc(const int32_t& stream, const int32_t& c) {
  MC_STREAM* s = mc_stream(stream);
  if (s == nullptr || s->mode != MC_OUTPUT) return MC_NODOC;
  if (s->doc.off <= 0) {
    ELEM_REF doc{0, 0};
    int32_t st = 0;
    TEXT16 name[MC_NAMEMAX + 1];
    // s is not used across the call, so the name goes in as a copy, and s is fetched again
    // afterwards.
    std::memcpy(name, s->name, sizeof name);
    mc_outdoc(name, doc, st);
    s = mc_stream(stream);
    if (st != 0 || doc.off <= 0) return MC_NODOC;
    s->doc = doc;
  }
  if (c != '\n' && s->pos < MC_LINEMAX) {
    s->buf[s->pos++] = static_cast<char>(c);
    s->buf[s->pos] = '\0';
    s->len = s->pos;
    return 0;
  }
  // A newline, or a character at a full line, ends the line; that character is not kept.
  std::vector<TEXT16> text;
  mc_toucs(s->buf, s->pos, text);
  ELEM_REF line{0, 0};
  int32_t st = 0;
  char native[MC_LINEMAX + 1];
  std::memcpy(native, s->buf, sizeof native);
  const ELEM_REF doc = s->doc;
  // Value 1 makes mc_getc read the line back, since it passes over value 0.
  mc_wrline(native, text.data(), 1, doc, -1, line, st);
  s = mc_stream(stream);
  // On failure pos and buf stay as they are, so the next newline tries the same line again.
  if (st != 0) return MC_NODOC;
  s->cur = line;
  s->pos = 0;
  s->len = 0;
  s->buf[0] = '\0';
  ++s->line;
  return 0;
}

int32_t mc_stdstream(const int32_t& slot) {
  if (slot != 1 && slot != 2) return 0;
  int32_t& held = mc_std.slot[slot - 1];
  if (held == 0) {
    const char* n = slot == 1 ? "stdout" : "stderr";
    TEXT16 name[8];
    int32_t k = 0;
    for (; n[k] != '\0'; ++k) name[k] = TEXT16::of(static_cast<unsigned char>(n[k]));
    name[k] = TX_END;
    const int32_t s = mc_open(name, MC_OUTPUT);
    // A failed opening leaves 0, and the next call tries again.
    held = s > 0 ? s : 0;
  }
  return held;
}

int32_t mc_strstream(const char* text, const int32_t& mode) {
  if (mode != MC_INPUT || text == nullptr) return 0;
  const std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(MC_LINEMAX)) return 0;
  static const TEXT16 name[] = {TEXT16::of(u'S'),
                                TEXT16::of(u't'),
                                TEXT16::of(u'r'),
                                TEXT16::of(u'i'),
                                TEXT16::of(u'n'),
                                TEXT16::of(u'g'),
                                TX_END};
  const int32_t a = new_stream(name, mode);
  if (a == 0) return 0;
  MC_STREAM* s = mc_stream(a);
  s->kind = MC_STRING;
  // The text is copied, terminator included, so the caller's string need not outlive the call.
  std::memcpy(s->buf, text, n + 1);
  s->len = static_cast<int32_t>(n);
  s->pos = 0;
  return a;
}

void mc_rdline(const ELEM_REF& line, std::vector<TEXT16>& text, int32_t* attrs, int32_t& value,
               int32_t& status) {
  int32_t type = 0, sub = 0;
  if (el_hdrw(line) != nullptr) el_gettypes(line, type, sub);
  if (type != MC_LINETYPE || sub != MC_LINESUB) {
    status = 103;
    return;
  }
  txt_querytext(line, text);
  int32_t form = 0, nread = 0, st = 0;
  for (int32_t k = 0; k < MC_ATTRWORDS; ++k) attrs[k] = 0;
  el_propget(line, kLineTextCode, 0, MC_ATTRWORDS, 0, form, attrs, nread, st);
  value = 0;
  el_propget(line, MC_VALUECODE, 0, 1, 0, form, &value, nread, st);
  // A line without a readable value counts as 0, and mc_getc passes over it.
  if (st != 0 || nread != 1) value = 0;
  status = 0;
}

void mc_linetextprop(const ELEM_REF& line, const TEXT16* text16, int32_t& status) {
  std::size_t n = 0;
  while (text16 != nullptr && n < kLineUnitsMax && !text16[n].is_end()) ++n;
  // The property entry holds the units and at least one 0 unit in one sub-record.
  const std::size_t nw = (2 * n + 5) / 4;
  // nw counts 4-byte words with space for the end: 3 units give 11 / 4 = 2 words (6 bytes and one
  // 0 unit), 4 units give 13 / 4 = 3 words.
  if (nw > 0xFFFFu - 2u) {
    status = 3;
    return;
  }
  std::vector<int32_t> w(nw, 0);
  if (n > 0) std::memcpy(w.data(), text16, 2 * n);
  el_putsub_v(line, kLineTextCode, 0, 7, static_cast<int32_t>(w.size()), w.data(), status);
  // A line that has its entry already (a rewritten line) gets the entry's words replaced.
  if (status == 2)
    el_subset_v(line, kLineTextCode, 0, 7, static_cast<int32_t>(w.size()), w.data(), status);
}

void mc_wrline(const char* /*native*/, const TEXT16* text16, const int32_t& value,
               const ELEM_REF& doc, const int32_t& pos, ELEM_REF& line, int32_t& status) {
  line = ELEM_REF{0, 0};
  if (el_hdrw(doc) == nullptr || el_gettype(doc) != MC_DOCTYPE) {
    status = 103;
    return;
  }
  std::size_t n = 0;
  while (text16 != nullptr && n < kLineUnitsMax && !text16[n].is_end()) ++n;
  // The property entry holds the units and at least one 0 unit in one sub-record.
  const std::size_t nw = (2 * n + 5) / 4;
  if (nw > 0xFFFFu - 2u) {
    status = 3;
    return;
  }
  // The line is made in the document's model.
  const int32_t saved = md_ctl.curmdl;
  md_select(doc.hdl);
  ELEM_REF e{0, 0};
  const int32_t types[2] = {MC_LINETYPE, MC_LINESUB};
  const double at[2] = {0.0, 0.0};
  maktxt(2, types, at, nullptr, text16, e, status);
  if (status == 0) {
    mc_linetextprop(e, text16, status);
    if (status != 0) {
      int32_t st = 0;
      el_delete(e, st);
    }
  }
  // Restored before the status is looked at, so a failure too leaves the earlier model selected.
  md_select(saved);
  if (status != 0) return;
  el_setattrs(0, e);
  el_setbit27(0, e);
  el_putsub(e, MC_VALUECODE, 0, 3, 1, &value, status);
  // Inserting comes last, so a line joins the document only with its value in place; after a
  // failure it is deleted and line stays {0, 0}.
  if (status == 0) el_insrels(doc, 1, pos == -1 ? 10000 : pos, &e, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(e, st);
    return;
  }
  line = e;
}

void mc_outdoc(const TEXT16* name, ELEM_REF& doc, int32_t& status) {
  doc = ELEM_REF{0, 0};
  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  const ELEM_REF view{vref[0], vref[1]};
  int32_t st = 0;
  mf_upg_pv1(view, st);
  if (st == 201) mf_upg_pv2(view, st);
  ELEM_REF found{0, 0};
  mf_findtext(name, found, st);
  // A document found under the name is left alone; the caller gets status 11.
  if (st == 0) {
    status = 11;
    return;
  }
  ELEM_REF made{0, 0};
  mc_newdoc(0, made, status);
  if (status != 0) return;
  // The document is named after it is made; if that fails it is deleted, so none is left without
  // its name.
  mf_upg_grp(made, name, status);
  if (status != 0) {
    el_delete(made, st);
    return;
  }
  doc = made;
}

void mc_newdoc(const int32_t& model, ELEM_REF& doc, int32_t& status) {
  const int32_t saved = md_ctl.curmdl;
  if (model != 0) md_select(model);
  int32_t rec = 0;
  mf_upg_txt(MC_DOCTYPE, 0, 0, rec, doc, status);
  if (model != 0) md_select(saved);
  if (status != 0) return;
  el_setattrs(0, doc);
}
