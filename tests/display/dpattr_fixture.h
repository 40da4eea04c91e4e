// Shared set-up of the attribute, colour-block and shading tests: the workstation open, the
// graphics interface and window manager started, one model current with its attribute
// control element, and a readable listing of a structure.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpshade.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/giwk.h"
#include "graphics/wm_fixture.h"
#include "model/attr.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

class DpAttrTest : public WmTest {
 protected:
  int32_t h = 0;
  ELEM_REF rootel{0, 0};  // the model's root element

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    h = tm_newmodel(1);
    md_select(h);
    rootel = tm_newelem(h, 20, 0, 20);
    int32_t w[4] = {}, state = 0, st = -1;
    at_ctlrec(-1, 0, w, state, st);
    ASSERT_EQ(st, 0);
    gi_seterrhnd();  // the engine's handler records a missing label (error 205)
    leak_mark();
  }
  void TearDown() override {
    int32_t err = 0, ost = 0, id = 0;
    pqopst(&err, &ost, &id);
    if (ost == 1) pclst();
    for (int32_t sid : made) gi_rstst(sid, 1);
    WmTest::TearDown();
  }

  std::vector<int32_t> made;  // structures the test made, deleted at the end
  // A structure id of class cls for the current model (view number view).
  int32_t sid(int32_t cls, int32_t view = 1) {
    int32_t id = 0;
    dp_strid(cls, h, view, id);
    made.push_back(id);
    return id;
  }

  // One line per element: type, then its integers and reals ("67 1300", "34 | 0.13").
  static std::vector<std::string> listing(int32_t strid) {
    std::vector<std::string> r;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&strid, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      int32_t ia[32] = {}, nil = 0, nrl = 0, nsl = 0, lstr[4] = {};
      float ra[32] = {};
      char str[64] = {};
      const int32_t iil = 32, irl = 32, isl = 64;
      pqeco(&strid, &k, &iil, &irl, &isl, &err, &nil, ia, &nrl, ra, &nsl, lstr, str);
      std::string s = std::to_string(type);
      for (int32_t i = 0; i < nil && i < 32; ++i) s += " " + std::to_string(ia[i]);
      if (nrl > 0) s += " |";
      for (int32_t i = 0; i < nrl && i < 32; ++i) {
        char b[32];
        std::snprintf(b, sizeof b, " %g", static_cast<double>(ra[i]));
        s += b;
      }
      r.push_back(s);
    }
    return r;
  }
  static std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
  }
};
