// Shared set-up of the area-fill masking tests: the curve output fixture (PHIGS open, one
// structure receiving the output) with a fresh model current and builders of area fills
// (their fill element, masking level, mode, owner and extent, and their view-set node).
#pragma once

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "display/curve_fixture.h"
#include "display/fills/dpmask.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/viewset.h"
#include "support/model_checker.h"

using Pts = std::vector<std::pair<double, double>>;

class MaskTest : public CurveTest {
 protected:
  int32_t h = 0;

  void SetUp() override {
    CurveTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    md_vsstart();
    dspstat.mask_on = 1;
    // Font 3 as contiguous dashes (no gap): a dashed run comes out as a polyline set whose
    // length is the run's.
    dspstat.pat_dash = 1.0f;
    dspstat.pat_gap = 0.0f;
    dspstat.pat_min = 0.0f;
  }

  // An element of a masking level (0: none) and an owner link (header word 3).
  ELEM_REF member(int32_t level, int32_t owner = 0, int32_t type = 3) {
    ELEM_REF e = tm_newelem(h, type, 0, 4);
    EXPECT_NE(e.off, 0);
    int32_t st = 0;
    if (level > 0) el_vssetnum(e, level, st);
    el_hdrw(e)[3] = owner;
    return e;
  }

  // The fill element (type 2010) of the loops, as double values.
  ELEM_REF fill_element(const std::vector<Pts>& loops) {
    int32_t n = 10;
    for (const Pts& l : loops) n += 1 + 2 * static_cast<int32_t>(l.size());
    ELEM_REF f = tm_newelem(h, 2010, 0, n, true);
    EXPECT_NE(f.off, 0);
    const int32_t packed = static_cast<int32_t>(loops.size()) | (1 << 16);
    el_putints(f, 1, 2, &packed);
    int32_t at = 10;
    for (const Pts& l : loops) {
      const int32_t hdr = 1 + 2 * static_cast<int32_t>(l.size());
      el_putints(f, 1, at, &hdr);
      std::vector<double> v;
      for (const auto& [x, y] : l) {
        v.push_back(x);
        v.push_back(y);
      }
      el_putpts(f, static_cast<int32_t>(v.size()), at + 1, v.data());
      at += hdr;
    }
    return f;
  }

  // An area fill of the loops with its view-set node (the newest node heads the chain). The
  // extent is the loops' box and the circle about its centre through its corners, unless
  // given.
  ELEM_REF area_fill(const std::vector<Pts>& loops, int32_t level, int32_t mode, int32_t owner = 0,
                     const float* ext = nullptr) {
    ELEM_REF a = tm_newelem(h, 3025, 0, 0);
    EXPECT_NE(a.off, 0);
    tm_addcomp(a, fill_element(loops));
    int32_t st = 0;
    el_vssetnum(a, level, st);
    EXPECT_EQ(st, 0);
    el_vssetval(a, mode, st);
    el_hdrw(a)[3] = owner;
    float e[7];
    if (ext != nullptr) {
      std::memcpy(e, ext, sizeof e);
    } else {
      double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
      for (const Pts& l : loops)
        for (const auto& [x, y] : l) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
      const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
      const float v[7] = {float(x0),
                          float(y0),
                          float(x1),
                          float(y1),
                          float(cx),
                          float(cy),
                          float(std::hypot(x1 - cx, y1 - cy))};
      std::memcpy(e, v, sizeof e);
    }
    int32_t w[7];
    std::memcpy(w, e, sizeof w);
    el_vssetext(a, w, st);
    md_vsnode(a, st);
    EXPECT_EQ(st, 0);
    return a;
  }

  static Pts square(double x0, double y0, double s) {
    return {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}, {x0, y0}};
  }

  // Length of the polylines of one element type drawn into the structure.
  static double drawn_length(int32_t type) {
    double len = 0.0;
    for (const El& e : of(type)) {
      std::vector<int32_t> ends = e.i;
      if (type == PHIGS_EL_POLYLINE) ends = {e.npts()};
      int32_t from = 0;
      for (int32_t end : ends) {
        for (int32_t k = from; k + 1 < end; ++k)
          len += std::hypot(double(e.x(k + 1)) - e.x(k), double(e.y(k + 1)) - e.y(k));
        from = end;
      }
    }
    return len;
  }
  static double solid_length() { return drawn_length(PHIGS_EL_POLYLINE); }
  static double dashed_length() { return drawn_length(PHIGS_EL_X_POLYLINE_SET); }
};
