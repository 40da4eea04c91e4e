// Shared set-up of the colour-panel and width-panel tests: the screen areas with the sample
// installation's catalogues, a current model with an attribute control element, and readers
// of the panels' structures (blocks between labels, texts, colours, outlines).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/area_fixture.h"
#include "base/units.h"
#include "display/screen/dpcpanel.h"
#include "display/screen/dpwidth.h"
#include "display/screen/dpwpanel.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "support/golden.h"
#include "support/model_checker.h"

class PanelTest : public AreaTest {
 protected:
  int32_t h = 0;

  // The screen (diagonal in whole inches decides the preset) and a current model whose
  // attribute control element has colour kinds 1 and 2 alternating (odd colours 1).
  void open(const AreaScreen& s, int32_t diagonal) {
    sample_catalogue = true;
    store_start();  // before the areas: the graphics pools live in the engine arena
    start_areas(s);
    phstat.devword = diagonal;
    ut_unitstart();
    bd_colrtab();
    h = tm_newmodel(3);
    ASSERT_EQ(tm_newelem(h, 20, 0, 20).off, 1);  // the root element
    md_select(h);
    int32_t w[4] = {}, state = 0, st = -1;
    at_ctlrec(-1, 0, w, state, st);
    ASSERT_EQ(st, 0);
    set_kinds();
  }
  // Colour kinds: user colours odd 1, even 2; system colour 2 kind 2, the others 1.
  static void set_kinds() {
    int32_t idx = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(idx, ctl);
    for (int32_t k = 1; k <= 120; ++k) {
      const int32_t kind = k % 2 == 1 ? 1 : 2;
      el_putwords(ctl, 1, AT_COLRWORD + 2 * (k - 1) + 1, &kind);
    }
    for (int32_t m = 1; m <= 5; ++m) {
      const int32_t kind = m == 2 ? 2 : 1;
      el_putwords(ctl, 1, AT_PRIOWORD + 2 * (m - 1) + 1, &kind);
    }
  }
  // Width entries with the given values in the current model's table.
  static void widths(const std::vector<double>& vals) {
    for (double v : vals) {
      int32_t flag = 0, st = 0;
      double x = v;
      at_entry(3, 1, 0, flag, x, st);
      ASSERT_EQ(st, 0);
    }
  }

  static std::string label(int32_t v) {
    return std::to_string(PHIGS_EL_LABEL) + " " + std::to_string(v);
  }
  // The listing lines strictly between labels a and b; "missing" when either is absent.
  static std::vector<std::string> block(int32_t id, int32_t a, int32_t b) {
    const std::vector<std::string> all = listing(id);
    auto p = std::find(all.begin(), all.end(), label(a));
    if (p == all.end()) return {"missing " + std::to_string(a)};
    auto q = std::find(p + 1, all.end(), label(b));
    if (q == all.end()) return {"missing " + std::to_string(b)};
    return std::vector<std::string>(p + 1, q);
  }
  // The texts of listing lines (without quotes and positions).
  static std::vector<std::string> texts(const std::vector<std::string>& lines) {
    std::vector<std::string> v;
    const std::string tx = std::to_string(PHIGS_EL_X_TEXT16) + " \"";
    for (const std::string& l : lines)
      if (l.rfind(tx, 0) == 0) v.push_back(l.substr(tx.size(), l.rfind('"') - tx.size()));
    return v;
  }
  // Text colour element after the pick id element of pick (-1 when none).
  static int32_t colour_after_pick(int32_t id, int32_t pick) {
    for (int32_t e = 1;; ++e) {
      const int32_t t = element_type(id, e);
      if (t < 0) return -1;
      if (t == PHIGS_EL_PICK_ID && element_int(id, e) == pick) {
        if (element_type(id, e + 1) != PHIGS_EL_TEXT_COLR_IND) return -1;
        return element_int(id, e + 1);
      }
    }
  }
  static int32_t count_of(int32_t id, int32_t type, int32_t value) {
    int32_t n = 0;
    for (int32_t e = 1;; ++e) {
      const int32_t t = element_type(id, e);
      if (t < 0) return n;
      if (t == type && element_int(id, e) == value) ++n;
    }
  }
  static bool exists(int32_t id) { return dp_stexists(id); }
  static std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", static_cast<double>(v));
    return b;
  }
  // Screen coordinates of graphics-area fractions.
  static float sx(float f) {
    float x = 0, y = 0;
    dp_geoconv(0, f, 0.0f, x, y);
    return x;
  }
  static float sy(float f) {
    float x = 0, y = 0;
    dp_geoconv(0, 0.0f, f, x, y);
    return y;
  }
  static float sh(float f) { return sy(f) - sy(0.0f); }

  // Compares a structure's listing with tests/display/golden/<name>.txt; on a difference the
  // actual listing goes to <build>/display-actual/<name>.txt.
  static ::testing::AssertionResult matches_golden_listing(int32_t id, const std::string& name) {
    std::ostringstream actual;
    for (const std::string& l : listing(id)) actual << l << "\n";
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tests/display/golden/" + name + ".txt");
    std::stringstream want;
    want << in.rdbuf();
    if (want.str() == actual.str()) return ::testing::AssertionSuccess();
    const std::filesystem::path dir = std::filesystem::path(TAVRIN_BINARY_DIR) / "display-actual";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".txt")) << actual.str();
    return ::testing::AssertionFailure()
           << "listing differs; actual in " << (dir / (name + ".txt"));
  }
};
