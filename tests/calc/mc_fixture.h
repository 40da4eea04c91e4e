// A model with a main view and the native code page 1252 started, a temporary
// installation root and macro folder, and helpers for the macro stream and scanner tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "annotation/txtmake.h"
#include "base/arena.h"
#include "calc/mclex.h"
#include "calc/mcstream.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/upgrade/mfupgview.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/mfnames.h"
#include "support/elstore_fixture.h"
#include "support/tempdir.h"
#include "support/lang_fixture.h"

// A 16-bit text of an ASCII string (with its 0 unit).
inline std::vector<TEXT16> w16(const std::string& s) {
  std::vector<TEXT16> v;
  for (unsigned char c : s) v.push_back(TEXT16::of(c));
  v.push_back(TX_END);
  return v;
}

inline std::string ascii(const TEXT16* t) {
  std::string s;
  for (int i = 0; !t[i].is_end(); ++i) s.push_back(static_cast<char>(t[i].value()));
  return s;
}

class McTest : public ElStore {
 protected:
  LangInstall inst;
  TempDir macros;
  EnvGuard mcppath{"MCPPATH"};

  void SetUp() override {
    ASSERT_EQ(inst.start(1252), 0);
    mcppath.set(macros.path);
    std::filesystem::create_directories(inst.dir / "ZUR");
    SetUp0();
    // The view record gets its lists of texts and documents, as a model's first output
    // document would give it.
    int32_t st = -1;
    mf_upg_pv2(view, st);
    ASSERT_EQ(st, 0);
  }
  // A fresh model whose view record has only its first lists, and fresh streams.
  void SetUp0() {
    ElStore::SetUp();
    mc_start();
  }

  void zur_file(const std::string& name, const std::string& text) {
    write_file(inst.dir / ("ZUR/" + name + ".mcl"), text);
  }
  void user_file(const std::string& name, const std::string& text) {
    write_file(macros / (name + ".mcl"), text);
  }

  // A text document of the name in the current model, with no lines.
  ELEM_REF document(const std::string& name) {
    ELEM_REF d{0, 0};
    int32_t st = -1;
    mc_newdoc(0, d, st);
    EXPECT_EQ(st, 0);
    mf_upg_grp(d, w16(name).data(), st);
    EXPECT_EQ(st, 0);
    return d;
  }
  // Appends a line of the text and value to the document.
  ELEM_REF add_line(const ELEM_REF& doc, const std::string& text, int32_t value = 1) {
    ELEM_REF line{0, 0};
    int32_t st = -1;
    mc_wrline(text.c_str(), w16(text).data(), value, doc, -1, line, st);
    EXPECT_EQ(st, 0);
    return line;
  }

  // The text of every line of a document, in order, as "value:text".
  std::vector<std::string> lines(const ELEM_REF& doc) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < el_datlen(doc); ++k) {
      ELEM_REF r{0, 0};
      el_getrefs(doc, 1, k, &r);
      if (r.off <= 0) break;
      std::vector<TEXT16> t;
      int32_t attrs[MC_ATTRWORDS], value = -1, st = -1;
      mc_rdline(r, t, attrs, value, st);
      out.push_back(st != 0 ? "?" : std::to_string(value) + ":" + ascii(t.data()));
    }
    return out;
  }

  // Every character of a stream up to its end (-1), at most cap of them.
  std::string drain(int32_t s, std::size_t cap = 100000) {
    std::string out;
    for (int32_t c = mc_getc(s); c >= 0 && out.size() < cap; c = mc_getc(s))
      out.push_back(static_cast<char>(c));
    return out;
  }

  // The text document of a name, (0, 0) when none.
  ELEM_REF find(const std::string& name) {
    ELEM_REF d{0, 0};
    int32_t st = 0;
    mf_findtext(w16(name).data(), d, st);
    return st == 0 ? d : ELEM_REF{0, 0};
  }

  int32_t live_docs() {
    int32_t n = 0;
    const int32_t* r = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < r[MR_ELEMEND]; off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      if (alive(e) && el_gettype(e) == MC_DOCTYPE) ++n;
    }
    return n;
  }
};
