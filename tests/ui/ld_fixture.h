// The sample installation's catalogues, the language environment for code page 1252, the
// screen workstation, the graphics interface (palettes, id pool, viewports) and the message
// area: what a list needs to run headless. Helpers build item tables and script input.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/dparea.h"
#include "graphics/graphics.h"
#include "support/lang_fixture.h"
#include "phigs/phigs.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evseam.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "winlib/winlib.h"

class LdTest : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  void SetUp() override {
    for (const char* d : {"TMP", "BIN", "PLOT", "PLOT/STATUS", "PROFILE", "DATATRAN/REPORTS"})
      std::filesystem::create_directories(inst.dir / d);
    const std::string m = inst.dir / "En_US/MSGFILS";
    std::filesystem::create_directories(m);
    for (const auto& e : std::filesystem::directory_iterator(std::string(TAVRIN_SOURCE_DIR) +
                                                             "/installation/En_US/MSGFILS"))
      std::filesystem::copy_file(e.path(), m + "/" + e.path().filename().string());
    phigs_reset();
    winlib_reset();
    ASSERT_EQ(inst.start(1252), 0);
    int32_t st = -1;
    testing::internal::CaptureStdout();
    ms_catinit(work.path.c_str(), st);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
    phstat.wdomode = 2;
    gi_iniwk(st);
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
    for (int32_t e = 1;; ++e) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      if (type != PHIGS_EL_X_TEXT16) continue;
      std::vector<int32_t> ia(il + 1);
      std::vector<float> ra(rl + 1);
      std::vector<int32_t> lstr(sl + 1);
      std::vector<char> s(4096);
      const int32_t iil = il, irl = rl, isl = 4096;
      int32_t a = 0, b = 0, c = 0;
      pqeco(&id, &e, &iil, &irl, &isl, &err, &a, ia.data(), &b, ra.data(), &c, lstr.data(),
            s.data());
      std::string t;
      for (int32_t i = 0; i < il; ++i) t.push_back(static_cast<char>(ia[i] & 0x7F));
      while (!t.empty() && t.back() == ' ') t.pop_back();
      r.push_back(t);
    }
    return r;
  }
  static int32_t element_count(int32_t id) {
    int32_t n = 0;
    for (int32_t e = 1;; ++e) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&id, &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      ++n;
    }
    return n;
  }
};
