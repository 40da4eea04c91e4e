// A view as the body steps of the mass-property mode use it: its placement in the drawing
// and its transformation into the model.
#pragma once

#include <cmath>

#include "base/place.h"
#include "model/geom.h"
#include "model/mdtab.h"

struct EdViewFrame {
  double place[5] = {0, 0, 1, 0, 1};
  double xf[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  void read(const ELEM_REF& view) {
    el_viewplace(view, place);
    el_xfget(view, xf);
  }
  // A direction of the view's local frame in the model (M v) and back (M^T w).
  void tomodel(const double* v, double* w) const {
    for (int i = 0; i < 3; ++i) w[i] = xf[i] * v[0] + xf[3 + i] * v[1] + xf[6 + i] * v[2];
  }
  void tolocal(const double* w, double* v) const {
    double r[3];
    for (int j = 0; j < 3; ++j) r[j] = xf[3 * j] * w[0] + xf[3 * j + 1] * w[1] + xf[3 * j + 2] * w[2];
    v[0] = r[0], v[1] = r[1], v[2] = r[2];
  }
  double scale() const { return place[4]; }
  // A placement whose scale can be divided by.
  bool usable() const { return std::isfinite(place[4]) && place[4] != 0.0; }
};

// A point of view a's drawing (lying in a's plane) as view b's drawing shows it.
inline void edview_carry(const EdViewFrame& a, const EdViewFrame& b, const double* p, double* q) {
  double l2[2], l3[3], m[3], s3[3];
  xf_pt2(2, a.place, p, l2);
  l3[0] = l2[0], l3[1] = l2[1], l3[2] = 0.0;
  xf_pt3(3, a.xf, l3, m);
  xf_pt3(2, b.xf, m, s3);
  xf_pt2(1, b.place, s3, q);
}
