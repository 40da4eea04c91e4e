// Builders of the element kinds that the meeting-point routines take: points, lines, arcs,
// associative conics, plain cubic chains, polylines, boxes and point sets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/complist.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "support/model_checker.h"

class EdCons : public XfModel {
 protected:
  ELEM_REF pt(double x, double y, int32_t type = 1) {
    if (type == 1) return mk(1, 0, {x, y});
    return raw(type, 0, {x, y, 0.0, 0.0, 0.0, 0.0});
  }
  ELEM_REF arc(double cx, double cy, double r, double s = 0.0, double e = 2 * kPi) {
    return mk(3, 0, {cx, cy, r, s, e});
  }
  // An associative conic (12/1): centre, semi-diameters, angle range.
  ELEM_REF ell(double cx, double cy, double ux, double uy, double vx, double vy, double a0 = 0.0,
               double a1 = 2 * kPi) {
    const double in[8] = {cx, cy, ux, uy, vx, vy, a0, a1};
    return conic(in);
  }
  struct Knot {
    double x, y, dx, dy;
  };
  // A chain of plain cubic segments (12/4) through knots with derivative vectors, over its
  // whole range.
  ELEM_REF chain(const std::vector<Knot>& k) {
    std::vector<double> v = {1.0, 0.0, static_cast<double>(k.size() - 1), 1.0};
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
      for (double x : {k[i].x, k[i].y, k[i].dx, k[i].dy, 1.0, 0.0, 1.0, 0.0, k[i + 1].dx,
                       k[i + 1].dy})
        v.push_back(x);
    v.push_back(k.back().x);
    v.push_back(k.back().y);
    return mk(12, 4, v);
  }
  // A straight chain of n unit-parameter segments from p to q.
  ELEM_REF straight(double px, double py, double qx, double qy, int32_t n) {
    std::vector<Knot> k;
    const double dx = (qx - px) / n, dy = (qy - py) / n;
    for (int32_t i = 0; i <= n; ++i) k.push_back({px + i * dx, py + i * dy, dx, dy});
    return chain(k);
  }
  // A polygon (type 21) of subtype sub with its current edge and vertices.
  ELEM_REF poly(int32_t sub, int32_t edge, const std::vector<double>& xy) {
    std::vector<double> v = {0.0};
    v.insert(v.end(), xy.begin(), xy.end());
    const ELEM_REF e = raw(21, sub, v);
    el_putints(e, 1, 0, &edge);
    return e;
  }
  // The stored current edge of a polygon.
  static int32_t edge_of(const ELEM_REF& e) {
    int32_t k = 0, st = 0;
    double line[5];
    const double q[2] = {0, 0};
    el_geomconv(4, e, q, k, line, st);
    return k;
  }
  std::string checked() {
    CheckOptions o;
    o.lists = false;
    return md_check(h, o);
  }
};
