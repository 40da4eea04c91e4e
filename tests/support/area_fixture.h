// Shared set-up of the screen-area tests: a temporary installation with a small message
// catalogue (category "dsp" numbered 23 with the chart's row labels and heading, and message
// formats of 1, 2 and 12 fields), the language environment, PHIGS open with the screen
// workstation of a chosen size, colour count and key-box option, the graphics interface and
// the message area's structures; helpers that read structures and views back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giscreen.h"
#include "graphics/graphics.h"
#include "graphics/vm.h"
#include "phigs/phigs.h"
#include "support/lang_fixture.h"
#include "support/screen_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "win32/user32.h"
#include "winlib/winlib.h"

struct AreaScreen {
  int32_t rx, ry;   // pixels
  float mx, my;     // metres
  int32_t fbo;      // key-box option
  int32_t colours;  // colour indexes of the workstation type (64, 128 or 256)
};

// The catalogue of category 23: entry k (from 0) is message 23000 + k; 23175-23186 are the
// chart's row labels "Row 1" .. "Row 12", 23187 its heading, 23190 a text of 200 units.
inline std::string area_catalogue() {
  std::string s = "* screen-area test messages\n";
  for (int k = 0; k <= 190; ++k) {
    std::string text = "-";
    if (k >= 175 && k <= 186) text = "Row " + std::to_string(k - 174);
    if (k == 187) text = "Colours";
    if (k == 190) text = std::string(200, 'x');
    char name[16];
    std::snprintf(name, sizeof name, "M%05d", k);
    s += text + "\n1 1 1 0 " + name + "\n";
  }
  return s;
}

class AreaTest : public ::testing::Test {
 protected:
  LangInstall inst;
  TempDir work;
  // Set before start: the sample installation's catalogues instead of the test catalogue.
  bool sample_catalogue = false;

  void TearDown() override {
    phigs_reset();
    winlib_reset();
    user32_reset_screen_size();
  }

  // Everything up to the screen areas (not created): the screen of s, GIINIT, the message
  // area's structure ids and the screen layout.
  void start(const AreaScreen& s) {
    const std::string m = screen_install_dirs(inst.dir);
    screen_write_file(m + "/msgcat", "dsp 23\n");
    screen_write_file(m + "/msgprod", "PRODUCT: TAVRIN\ndsp\n");
    std::string twelve = "4 12";
    for (int k = 0; k < 12; ++k)
      twelve += " (" + std::to_string(8 * k + 1) + " " + std::to_string(8 * k + 6) + " L)";
    screen_write_file(m + "/msgfmt",
                      "MAXCHARS 100\n1 1 (1 100 L)\n2 2 (1 10 L) (21 60 R)\n" + twelve + "\n");
    screen_write_file(m + "/sdspmsg", area_catalogue());
    if (sample_catalogue) screen_sample_catalogues(m, true);
    phigs_reset();
    winlib_reset();
    ASSERT_EQ(inst.start(1252), 0);
    user32_set_screen_size(s.rx, s.ry);
    phstat.dsp_metres[0] = s.mx;
    phstat.dsp_metres[1] = s.my;
    phstat.fbo = s.fbo;
    // The screen workstation's type (the installation has no BIN/opengl).
    ASSERT_EQ(phigs_set_type_colours(8773, s.colours), 0);
    int32_t st = -1;
    screen_catinit(work.path, st);
    ASSERT_EQ(st, 0);
    screen_open(st);
    ASSERT_EQ(st, 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    ms_areaids(st);
    ASSERT_EQ(st, 0);
    gi_setscrn();
  }
  // start, then the screen areas and the message area's structures.
  void start_areas(const AreaScreen& s) {
    start(s);
    int32_t st = -1;
    dp_iniareas(st);
    ASSERT_EQ(st, 0);
    ms_areainit(st);
    ASSERT_EQ(st, 0);
  }

  // Free viewport ids are the pool's zero bits; the count of ones is what is taken.
  static int32_t vp_taken() { return vmca.vpipool != nullptr ? vmca.vpipool->nones : -1; }

  // One line per element: its type, its integers and its reals (4 decimals).
  static std::vector<std::string> listing(int32_t id) {
    std::vector<std::string> v;
    StructElement el;
    for (int32_t e = 1; struct_element(id, e, el); ++e) {
      std::string line = std::to_string(el.type);
      if (el.type == PHIGS_EL_X_TEXT16) {
        line += " \"" + struct_text16(el) + "\"";
      } else {
        for (const int32_t i : el.ints) line += " " + std::to_string(i);
      }
      for (const float r : el.reals) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.4f", static_cast<double>(r));
        line += buf;
      }
      v.push_back(line);
    }
    return v;
  }
  static int32_t element_type(int32_t id, int32_t e) { return struct_element_type(id, e); }
  static int32_t element_int(int32_t id, int32_t e) {
    StructElement el;
    return struct_element(id, e, el) && !el.ints.empty() ? el.ints[0] : 0;
  }
  // For each item k (1-120) of a colour grid or list, whether name 2 is in the name set at its pick
  // id.
  static std::vector<bool> named(int32_t id) {
    std::vector<bool> r(121, false);
    bool two = false;
    for (int32_t e = 1;; ++e) {
      const int32_t t = element_type(id, e);
      if (t < 0) break;
      if (t == PHIGS_EL_ADD_NAMES && element_int(id, e) == 2) two = true;
      if (t == PHIGS_EL_REMOVE_NAMES && element_int(id, e) == 2) two = false;
      if (t == PHIGS_EL_PICK_ID) {
        const int32_t k = element_int(id, e);
        if (k >= 1 && k <= 120) r[k] = two;
      }
    }
    return r;
  }
  // Name 2 on the items after the first n.
  static std::vector<bool> after(int32_t n) {
    std::vector<bool> r(121, false);
    for (int32_t k = n + 1; k <= 120; ++k) r[k] = true;
    return r;
  }
  // The structures posted on view v.
  static std::vector<int32_t> posted(int32_t v) {
    const int32_t wk = 1, n = 64;
    int32_t err = 0, count = 0, list[64] = {};
    pxqpostv(&wk, &v, &n, &err, &count, list);
    return std::vector<int32_t>(list, list + (err == 0 ? std::min(count, n) : 0));
  }
};
