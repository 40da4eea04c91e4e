// Shared set-up of the panel tests: a temporary installation root, the PHIGS layer reset
// and the screen workstation started, the graphics interface started (palettes, id pool,
// panel manager, viewport manager); helpers over structure elements and panel files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/pmparse.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"
#include "win32/win32.h"
#include "winlib/winlib.h"

// One element of a structure: type, integers, reals.
struct PnEl {
  int32_t type = 0;
  std::vector<int32_t> ia;
  std::vector<float> ra;
};

class PnTest : public ::testing::Test {
 public:
  void SetUp() override {
    for (const char* d :
         {"TMP", "BIN", "PLOT", "PLOT/STATUS", "PROFILE", "En_US", "En_US/PANELS", "work"})
      ::mkdir((root / d).c_str(), 0755);
    const std::string tables = root / "PROFILE/convert/tables";
    std::filesystem::create_directories(tables);
    for (const auto& e : std::filesystem::directory_iterator(
             std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/convert/tables"))
      std::filesystem::copy_file(e.path(), tables + "/" + e.path().filename().string());
    root_env.set(root.path);
    rootcache_start();
    phigs_reset();
    winlib_reset();
    kernel32_set_locale(1252, "English");
    blkall();
    int32_t ls = -1;
    cs_langinit(ls);
    ASSERT_EQ(ls, 0);
    before_workstation();
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
    phstat.wdomode = 2;
    int32_t st = -1;
    gi_iniwk(st);
    gi_setscrn();
    GIINIT(1, st);
    pn_init((root / "work").c_str());
  }
  // Runs after the areas' start values, before the workstation opens.
  virtual void before_workstation() {}
  void TearDown() override {
    while (pnca.panels != nullptr) {
      int32_t st = 0;
      pn_delete(pnca.panels->id, st);
    }
    int32_t cs = 0;
    cs_closecv(0, 0, cs);
    phigs_reset();
    winlib_reset();
    kernel32_reset_locale();
    rootcache_start();
  }

  // Elements 1 .. n of a structure.
  static std::vector<PnEl> elements(int32_t str) {
    std::vector<PnEl> r;
    for (int32_t e = 1;; ++e) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&str, &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      PnEl el;
      el.type = type;
      el.ia.resize(static_cast<std::size_t>(il) + 1);
      el.ra.resize(static_cast<std::size_t>(rl) + 1);
      std::vector<char> s(static_cast<std::size_t>(sl) + 64);
      std::vector<int32_t> lstr(16);
      const int32_t iil = il, irl = rl, isl = sl + 63;
      int32_t ol = 0, orl = 0, osl = 0;
      pqeco(&str, &e, &iil, &irl, &isl, &err, &ol, el.ia.data(), &orl, el.ra.data(), &osl,
            lstr.data(), s.data());
      el.ia.resize(static_cast<std::size_t>(il));
      el.ra.resize(static_cast<std::size_t>(rl));
      r.push_back(el);
    }
    return r;
  }
  static std::vector<int32_t> types(int32_t str) {
    std::vector<int32_t> t;
    for (const PnEl& e : elements(str)) t.push_back(e.type);
    return t;
  }
  // Index of the label element of value v (-1 none).
  static int32_t label_at(const std::vector<PnEl>& els, int32_t v) {
    for (std::size_t k = 0; k < els.size(); ++k)
      if (els[k].type == PHIGS_EL_LABEL && !els[k].ia.empty() && els[k].ia[0] == v)
        return static_cast<int32_t>(k);
    return -1;
  }
  // The elements strictly between labels a and b.
  static std::vector<PnEl> section(int32_t str, int32_t a, int32_t b) {
    const auto els = elements(str);
    const int32_t i = label_at(els, a), j = label_at(els, b);
    if (i < 0 || j < i) return {};
    return std::vector<PnEl>(els.begin() + i + 1, els.begin() + j);
  }
  // A panel record with its structure in the list, as pn_open makes it, without a file.
  static PN_PANEL* bare_panel() {
    PN_PANEL* p = pn_newpanel();
    int32_t st = 0;
    pn_mkstruct(p->str, st);
    EXPECT_EQ(st, 0);
    p->id = p->str;
    p->next = pnca.panels;
    pnca.panels = p;
    return p;
  }
  static std::vector<TEXT16> u16(const std::string& s) {
    std::vector<TEXT16> r;
    for (unsigned char c : s) r.push_back(TEXT16::of(c));
    r.push_back(TX_END);
    return r;
  }
  static std::vector<std::string> errors() {
    std::vector<std::string> r;
    for (int32_t k = 0; k < pnca.nerr; ++k) {
      std::string l(pnca.err[k], PN_ERRW);
      while (!l.empty() && l.back() == ' ') l.pop_back();
      r.push_back(l);
    }
    return r;
  }
  // Parses bytes into a bare panel; the error lines it recorded.
  std::vector<std::string> parse(const std::string& text, PN_PANEL** out = nullptr) {
    PN_PANEL* p = bare_panel();
    pnca.nerr = 0;
    float size[2] = {0, 0};
    pn_parsebytes(text.data(), text.size(), p->id, size);
    p->dsize[0] = size[0];
    p->dsize[1] = size[1];
    if (out != nullptr) *out = p;
    return errors();
  }
  void write(const std::string& dir, const std::string& name, const std::string& text) {
    std::ofstream f(root / (dir + "/" + name), std::ios::binary);
    f << text;
  }

  TempDir root;
  EnvGuard root_env{"ZLD_ROOT"};
};
