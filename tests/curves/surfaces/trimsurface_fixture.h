// A trimmed surface built in a model: a plane base surface, trim loops of straight
// parameter-plane curves (with dummy or real space curves), the trim record with its box,
// and the trimmed surface element related to it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "curves/curvemodel_fixture.h"
#include "curves/splrec.h"
#include "curves/srfeval_support.h"
#include "curves/srfrec.h"
#include "curves/surfaces/spltrim.h"
#include "model/create.h"
#include "model/elarray.h"

using Pts = std::vector<std::pair<double, double>>;

class TrimModel : public CurveModel {
 protected:
  // A 12000 element holding a bilinear surface z = 0 over [0, 1] x [0, 1] (x = u, y = v).
  ELEM_REF base() {
    ELEM_REF e = tm_newelem(h, 12000, 0, 0);
    std::vector<int32_t> hold(SH_REC, 0);
    hold[SH_HDL] = e.hdl;
    hold[SH_OFF] = e.off;
    const std::vector<double> t = {0, 0, 1, 1};
    const std::vector<double> p = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    int32_t st = -1;
    bsp_srfnew(11, hold.data(), srftest::kDesc, 2, 2, 0, 0, 3, 2, 2, t.data(), t.data(), p.data(),
               st);
    EXPECT_EQ(st, 0);
    return e;
  }
  void add(const ELEM_REF& cont, const ELEM_REF& m) {
    if (as_components) {
      tm_addcomp(cont, m);
      return;
    }
    int32_t st = -1;
    el_addmember(cont, -1, m, st);
    ASSERT_EQ(st, 0);
  }
  // Members go in as components with back references (their owners untouched), so that
  // the checker's owner tests hold for curves the store registered on creation.
  bool as_components = false;
  // A straight trim curve in the parameter plane.
  ELEM_REF pcurve(double u0, double v0, double u1, double v1, double t0 = 0.0, double t1 = 1.0) {
    std::vector<int32_t> hold(SH_REC, 0);
    const std::vector<double> t = {t0, t0, t1, t1}, p = {u0, v0, u1, v1};
    int32_t st = -1;
    crv_new15100(-12, hold.data(), 2, 0, 2, 2, t.data(), p.data(), st);
    EXPECT_EQ(st, 0);
    return ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
  }
  // A loop of a polygon: edge elements with their space curves, and the plane curves; the
  // space curve's type may be given (a wrong one for the type check).
  struct Loop {
    ELEM_REF loop;
    std::vector<int32_t> pc, sc;
  };
  Loop loop(const Pts& pts, int32_t sctype = SPL_TRIMSCRV, int32_t pctype = 0) {
    return make_loop(
        pts,
        [&](const std::pair<double, double>&, const std::pair<double, double>&) {
          return tm_newelem(h, sctype, 0, 4);
        },
        pctype);
  }
  // The same with real space curves: the straight lines over the plane curves at height z
  // (on the plane z = 0 of base() for z = 0), over the same parameter range.
  Loop loop3(const Pts& pts, double z = 0.0) {
    return make_loop(pts,
                     [&](const std::pair<double, double>& a, const std::pair<double, double>& b) {
                       return scurve(a.first, a.second, z, b.first, b.second, z);
                     });
  }
  ELEM_REF scurve(double x0, double y0, double z0, double x1, double y1, double z1) {
    std::vector<int32_t> hold(SH_REC, 0);
    const std::vector<double> t = {0, 0, 1, 1}, p = {x0, y0, z0, x1, y1, z1};
    int32_t st = -1;
    crv_newcurve(-12, hold.data(), 2, 0, 3, 2, t.data(), p.data(), st);
    EXPECT_EQ(st, 0);
    return ELEM_REF{hold[SH_HDL], hold[SH_OFF]};
  }
  // The same with the plane curve of edge i stored from its far end when reversed[i].
  Loop loop_stored(const Pts& pts, const std::vector<bool>& reversed) {
    return make_loop(
        pts,
        [&](const std::pair<double, double>&, const std::pair<double, double>&) {
          return tm_newelem(h, SPL_TRIMSCRV, 0, 4);
        },
        0, reversed);
  }
  template <class Space>
  Loop make_loop(const Pts& pts, Space space, int32_t pctype = 0,
                 const std::vector<bool>& reversed = {}) {
    Loop l;
    l.loop = tm_newelem(h, 15000, 0, 0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      const ELEM_REF s = space(a, b);
      const bool back = i < reversed.size() && reversed[i];
      const ELEM_REF p = pctype != 0 ? tm_newelem(h, pctype, 0, 4)
                         : back      ? pcurve(b.first, b.second, a.first, a.second)
                                     : pcurve(a.first, a.second, b.first, b.second);
      const ELEM_REF e = tm_newelem(h, 15000, 0, 0);
      add(e, s);
      add(l.loop, e);
      add(l.loop, p);
      l.pc.push_back(p.off);
      l.sc.push_back(s.off);
    }
    return l;
  }
  // A trim record: the base surface, a second member, the loops, and the trim box.
  ELEM_REF record(const ELEM_REF& surface, const std::vector<ELEM_REF>& loops, const double* box,
                  ELEM_REF second = ELEM_REF{0, 0}) {
    ELEM_REF r = tm_newelem(h, SPL_TRIMRECTYPE, 0, 0);
    add(r, surface);
    add(r, second.off != 0 ? second : tm_newelem(h, 1, 0, 0));
    for (const ELEM_REF& l : loops) add(r, l);
    put_box(r, box);
    return r;
  }
  // The trim box after the members: four doubles.
  static void put_box(const ELEM_REF& r, const double* box) {
    const int32_t len = el_datlen(r);
    int32_t st = -1;
    el_datresize(1, r, len + 8, st);
    ASSERT_EQ(st, 0);
    int32_t w[8];
    std::memcpy(w, box, sizeof w);
    el_putwords(r, 8, len, w);
  }
  // A trimmed surface of the base surface with its trim record.
  ELEM_REF trimmed(const ELEM_REF& surface, const std::vector<ELEM_REF>& loops, const double* box,
                   ELEM_REF* rec = nullptr) {
    ELEM_REF s = tm_newelem(h, SPL_TRIMTYPE, 0, 0);
    // The record holds the surface as its second member and is related to it.
    const ELEM_REF r = record(surface, loops, box, s);
    append_to_list(s, EH_BREF, r);
    if (rec != nullptr) *rec = r;
    return s;
  }
  static constexpr double kBox[4] = {0.0, 0.0, 1.0, 1.0};
  const Pts outer = {{0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}, {0.05, 0.95}};
  const Pts hole = {{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}};
};
