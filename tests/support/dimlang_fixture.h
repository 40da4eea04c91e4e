// The dimension model with the language environment of code page 1252 started and drawing
// units of one per inch, for the tests that build dimensions with their value texts; readers
// of a dimension's parts and of the model's live elements.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "annotation/dimelem.h"
#include "base/units.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "support/dim_fixture.h"
#include "support/lang_fixture.h"
#include "ui/cstab.h"

// Each live element of a model by its offset: type, subtype and words.
using LiveSet = std::map<int32_t, std::tuple<int32_t, int32_t, std::vector<int32_t>>>;

class DimLangModel : public DimModel {
 protected:
  LangInstall inst;
  void SetUp() override {
    kernel32_set_locale(1252, "English");
    DimModel::SetUp();
    int32_t st = -1;
    cs_langinit(st);
    ASSERT_EQ(st, 0);
    cs_txtcodes();
    drwunits.upi = 1.0;
  }
  std::vector<ELEM_REF> parts(const ELEM_REF& d) {
    std::vector<ELEM_REF> p(DIMP_COUNT);
    int32_t st = 0;
    el_dimparts(d, p.data(), st);
    return p;
  }
  LiveSet live() {
    LiveSet s;
    const int32_t* rec = md_recptr(h);
    for (int32_t o = 1; o < rec[MR_ELEMEND]; o += EL_HDRWORDS) {
      const ELEM_REF e{h, o};
      if (!el_reflive(e)) continue;
      s[o] = {el_gettype(e), el_getsubtype(e), words(e)};
    }
    return s;
  }
};
