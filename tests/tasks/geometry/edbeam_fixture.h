// A model with a second view that holds the beam's point elements; elements are made in
// the main view.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edinq_fixture.h"
#include "model/create.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "tasks/geometry/edrelmem.h"

class EdBeamView : public EdInq {
 protected:
  ELEM_REF second{0, 0};
  void SetUp() override {
    EdInq::SetUp();
    int32_t pos = 0, st = -1;
    int32_t* rec = md_recptr(md_curhdl());
    const int32_t views[3] = {rec[MR_MAINVIEW], rec[MR_AUXVIEW], rec[MR_VIEWREC]};
    el_createfull(1, 0, second, pos, st);
    ASSERT_EQ(st, 0);
    rec = md_recptr(md_curhdl());  // new elements go on into the main view
    rec[MR_MAINVIEW] = views[0];
    rec[MR_AUXVIEW] = views[1];
    rec[MR_VIEWREC] = views[2];
  }
  // A point element of the second view.
  ELEM_REF point(double x, double y) {
    const ELEM_REF p = make(1, 0, {x, y});
    ed_toview(p, second.off);
    EXPECT_EQ(el_getlink(p), second.off);
    return p;
  }
  // Whether some wait showed the text in one of the rows 1-3.
  static bool showed(const std::string& text) {
    for (const auto& r : ed_rows)
      for (const std::string& row : r)
        if (row.find(text) != std::string::npos) return true;
    return false;
  }

 public:
  // The live elements of a type in the current model.
  static std::vector<ELEM_REF> live(int32_t type) {
    std::vector<ELEM_REF> out;
    const int32_t h = md_curhdl();
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (el_hdrc(e)[EH_DATA] != 0 && el_gettype(e) == type) out.push_back(e);
    }
    return out;
  }
};
