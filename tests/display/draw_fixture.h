// Shared set-up of the geometry display tests: the curve output's set-up with a fresh model
// current, and builders of elements with values and header attributes.
#pragma once

#include <vector>

#include "curve_fixture.h"
#include "display/dpdrwlog.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "phigs/phigs.h"
#include "support/model_checker.h"

// Header attributes of a test element.
struct DrawAttr {
  int32_t font = 0, width = 0, colour = 0, start = 0, end = 0, disp = 1;
};

class DrawTest : public CurveTest {
 protected:
  int32_t h = 0;

  void SetUp() override {
    CurveTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    dp_drwrecord(true);  // the tests read the display routines' calls
  }

  using Attr = DrawAttr;
  // The two end points of a polyline.
  struct Seg {
    float x0, y0, x1, y1;
  };
  // The end points of every polyline of the structure, in order.
  static std::vector<Seg> segs(const std::vector<El>& els) {
    std::vector<Seg> r;
    for (const auto& e : els)
      if (e.type == PHIGS_EL_POLYLINE && e.npts() >= 2)
        r.push_back({e.x(0), e.y(0), e.x(e.npts() - 1), e.y(e.npts() - 1)});
    return r;
  }
  // An element of type/sub with the values vals (single or double precision) and the
  // attributes a.
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& vals,
                const DrawAttr& a = DrawAttr{}, bool dbl = false) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(vals.size()), dbl);
    EXPECT_NE(e.off, 0);
    el_putpts(e, static_cast<int32_t>(vals.size()), 0, vals.data());
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[2] = a.disp;
    info.w[3] = a.font;
    info.w[4] = a.width;
    info.w[5] = a.colour;
    info.w[6] = a.start;
    info.w[7] = a.end;
    el_puthdr(e, info);
    return e;
  }
  // The element's data block as the dispatcher hands it over.
  static int32_t* data(const ELEM_REF& e) { return el_datablk(e) + 1; }
};
