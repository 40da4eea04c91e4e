// Scans arbitrary bytes as macro source, twice: as the lines of a text document of the
// model (split at newlines, a line's first byte choosing whether it is read) and as a
// ".mcl" file of the macro folder. Each scan runs to its end; every token text must be the
// whole text the scanner took, and the model stays sound while the listing writes into it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "calc/mclex.h"
#include "calc/mcstream.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgview.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "win32/win32.h"

namespace {

std::string folder;

void start() {
  char dir[] = "/tmp/tavrin-macro-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  folder = dir;
  setenv("MCPPATH", dir, 1);
  // The installation root has no ZUR folder; it lends the source tree's conversion tables.
  setenv("ZLD_ROOT", dir, 1);
  const std::string tables =
      std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert/tables";
  std::filesystem::create_directories(folder + "/PROFILE/convert");
  std::filesystem::create_directory_symlink(tables, folder + "/PROFILE/convert/tables");
  std::atexit([] {
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  rootcache_start();
  kernel32_set_locale(1252, "English");
  blkall();
  int32_t st = 0;
  cs_langinit(st);
}

// A fresh store with one model, its main view and the view lists of texts and documents.
void fresh_model() {
  arena_reset_for_tests();
  md_hookstart();
  md_idmodelstart();
  md_ctlstart();
  mf_storestart();
  el_catstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0}, root{0, 0}, vlist{0, 0}, view{0, 0};
  md_allocrec(1, sizes, ref, st);
  md_select(1);
  int32_t idx = 0;
  int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root, idx, st);
  int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 0, vlist, idx, st);
  md_setrootent(1, 1, root, vlist, 0, st);
  int32_t pos = 0;
  el_createfull(0, 0, view, pos, st);
  if (st != 0) std::abort();
  mf_upg_pv2(view, st);
  mc_start();
}

std::vector<TEXT16> name16(const char* s) {
  std::vector<TEXT16> v;
  for (; *s != '\0'; ++s) v.push_back(TEXT16::of(static_cast<unsigned char>(*s)));
  v.push_back(TX_END);
  return v;
}

void scan(int32_t stream) {
  if (stream <= 0) std::abort();
  mc_setinput(stream);
  mc_setline(1);
  for (int32_t t = MC_lex(), n = 0; t != 0; t = MC_lex(), ++n) {
    const std::string& text = mc_lexstate.text;
    // A token is never empty, never holds the end mark, and a string keeps both quotes.
    if (text.empty() || text.find('\0') != std::string::npos) std::abort();
    if (t == MC_TSTRING && (text.size() < 2 || text.front() != '"' || text.back() != '"'))
      std::abort();
    if (n > 1 << 22) std::abort();
  }
  mc_close(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  if (size > 1 << 16) return 0;
  // The model starts afresh now and then, so the free space its deletions leave is bounded.
  static int runs = 0;
  if (runs++ % 1000 == 0) fresh_model();
  // The document: a line per newline; lines starting with 0x01 have the value 0.
  ELEM_REF doc{0, 0};
  int32_t st = 0;
  mc_outdoc(name16("fz").data(), doc, st);
  if (st != 0) std::abort();
  std::size_t at = 0;
  while (at <= size) {
    std::size_t end = at;
    while (end < size && data[end] != '\n') ++end;
    std::vector<TEXT16> line;
    for (std::size_t k = at; k < end; ++k) line.push_back(TEXT16::of(data[k]));
    line.push_back(TX_END);
    const int32_t value = end > at && data[at] == 1 ? 0 : 1;
    ELEM_REF made{0, 0};
    mc_wrline("", line.data(), value, doc, -1, made, st);
    if (st != 0) std::abort();
    at = end + 1;
  }
  scan(mc_open(name16("fz").data(), MC_INPUT));
  // The file.
  const std::string path = folder + "/fz.mcl";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  int32_t dst = 0;
  el_delete(doc, dst);
  scan(mc_open(name16("fz").data(), MC_INPUT));
  mc_close(mc_stdstream(1));
  mc_setlist(0);
  ELEM_REF listed{0, 0};
  mf_findtext(name16("stdout").data(), listed, st);
  if (st == 0) el_delete(listed, dst);
  return 0;
}
