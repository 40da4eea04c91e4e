// A new drawing shown in one 2-D window, with builders of the element kinds that the chain
// modes trim and clip: points, lines, arcs, polylines, associative conics and cubic chains.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/units.h"
#include "display/mdlwin_fixture.h"
#include "model/geom.h"
#include "modelfile/mfconic.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edtrim.h"

class EdChain : public MdlWin {
 protected:
  static constexpr double kPi = 3.141592653589793;
  int32_t win = 0;

  void SetUp() override {
    MdlWin::SetUp();
    ed_castart();
    ed_trimstart();
    // A view of 20 by 10 about (0, 0), not rotated.
    win = view_window(0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 20.0f, 10.0f);
    int32_t st = 0;
    WMACTWDO(win, st);
    phstat.ses_curwdo = win;
  }
  void TearDown() override {
    phstat.ses_curwdo = 0;
    MdlWin::TearDown();
  }
  void set_view(float angle, float cx, float cy, float w, float h) {
    WDO_REC* r = wdo(win);
    ASSERT_NE(r, nullptr);
    r->angle_z = angle;
    r->wdo_center[0] = cx;
    r->wdo_center[1] = cy;
    r->wdo_width = w;
    r->wdo_height = h;
  }
  ELEM_REF pt(double x, double y) { return add(1, 0, {x, y}); }
  ELEM_REF line(double px, double py, double qx, double qy, int32_t sub = 0) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return add(2, sub, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }
  ELEM_REF arc(double cx, double cy, double r, double s = 0.0, double e = 2 * kPi) {
    return add(3, 0, {cx, cy, r, s, e});
  }
  ELEM_REF poly(int32_t cur, const std::vector<double>& xy) {
    std::vector<double> v = {0.0};
    v.insert(v.end(), xy.begin(), xy.end());
    const ELEM_REF e = add(21, 0, v);
    el_putints(e, 1, 0, &cur);
    return e;
  }
  ELEM_REF ell(double cx, double cy, double r, double a0 = 0.0, double a1 = 2 * kPi) {
    const double in[8] = {cx, cy, r, 0.0, 0.0, r, a0, a1};
    ELEM_REF c{0, 0};
    int32_t st = -1;
    mf_openel9(in, c, st);
    EXPECT_EQ(st, 0);
    return c;
  }
  // A straight chain of plain cubic segments (12/4) from p to q, n segments, whole range.
  ELEM_REF straight(double px, double py, double qx, double qy, int32_t n) {
    const double dx = (qx - px) / n, dy = (qy - py) / n;
    std::vector<double> v = {1.0, 0.0, static_cast<double>(n), 1.0};
    for (int32_t i = 0; i < n; ++i)
      for (double x : {px + i * dx, py + i * dy, dx, dy, 1.0, 0.0, 1.0, 0.0, dx, dy})
        v.push_back(x);
    v.push_back(qx);
    v.push_back(qy);
    return add(12, 4, v);
  }
  std::vector<double> vals(const ELEM_REF& e, int32_t n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    el_getpts(e, n, 0, v.data());
    return v;
  }
  struct Range {
    int32_t k1;
    double t1;
    int32_t k2;
    double t2;
  };
  static Range range(const ELEM_REF& e) {
    Range r{};
    int32_t n = 0;
    double d = 0.0;
    el_geomcurve(e, n, r.k1, r.t1, r.k2, r.t2, d);
    return r;
  }
  // Live elements, apart from the points a running chain keeps for its searches.
  int32_t live() const { return tm_livecount(1) - ed_scratchkept(); }
};
