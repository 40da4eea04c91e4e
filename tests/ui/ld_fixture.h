// The sample installation's catalogues, the language environment for code page 1252, the
// screen workstation, the graphics interface (palettes, id pool, viewports) and the message
// area: what a list needs to run headless. Helpers build item tables and script input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/graphics.h"
#include "support/lang_fixture.h"
#include "phigs/phigs.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evseam.h"
#include "support/screen_fixture.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "winlib/winlib.h"

class LdTest : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    screen_sample_catalogues(screen_install_dirs(inst.dir, true));
    phigs_reset();
    winlib_reset();
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    screen_catinit(work.path, st);
    ASSERT_EQ(st, 0);
    screen_open(st);
    ASSERT_EQ(st, 0);
    gi_setscrn();
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    dp_iniareas(st);  // message area, menu band and prompt strip
    ASSERT_EQ(st, 0);
    ms_areaids(st);
    ASSERT_EQ(st, 0);
    ms_areainit(st);
    ev_scripted.clear();
  }
  void TearDown() override {
    while (ldca.current != nullptr) {
      int32_t st = 0;
      ld_free(ldca.current, st);
    }
    ev_scripted.clear();
    ev_ldclear();
    phigs_reset();
    winlib_reset();
  }

 public:
  // Texts of items of width w: "item<k>" blank-padded.
  static std::vector<char> items(int32_t n, int32_t w) {
    std::vector<char> v(static_cast<size_t>(n) * w, ' ');
    for (int32_t k = 1; k <= n; ++k) {
      std::string s = "item" + std::to_string(k);
      s.resize(static_cast<size_t>(w), ' ');
      std::copy(s.begin(), s.begin() + w, v.begin() + static_cast<long>(k - 1) * w);
    }
    return v;
  }
  // 16-bit texts of a structure (as ASCII) in element order.
  static std::vector<std::string> texts(int32_t id) {
    std::vector<std::string> r;
    StructElement el;
    for (int32_t e = 1; struct_element(id, e, el); ++e) {
      if (el.type != PHIGS_EL_X_TEXT16) continue;
      std::string t = struct_text16(el);
      while (!t.empty() && t.back() == ' ') t.pop_back();
      r.push_back(t);
    }
    return r;
  }
  static int32_t element_count(int32_t id) { return struct_element_count(id); }
};
