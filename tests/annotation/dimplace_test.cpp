// Placing a linear dimension's text at a new angle: the angle range and kinds, the turn
// of the witness lines, the stored angle, the leader and extension of a text outside,
// the first end piece of the gapped types, and a dimension without a witness line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimplace.h"
#include "annotation/dimrecomp.h"
#include "base/blkall.h"
#include "base/units.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/propblk.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/dim_fixture.h"
#include "support/dimlang_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-6;

std::vector<double> vals(const ELEM_REF& e) {
  std::vector<double> v(5);
  el_getpts(e, 5, 0, v.data());
  return v;
}

}  // namespace

class DimPlace : public DimLangModel {
 protected:
  ELEM_REF build(int32_t type, int32_t kind, std::vector<double> d) {
    d.resize(DIM_DESCLEN, 0.0);
    dim_initca();
    dimca.pos[0] = d[0], dimca.pos[1] = d[1];
    if (kind <= 7) dimca.dir[0] = d[7], dimca.dir[1] = d[8];
    dimca.regen = 1;
    ELEM_REF r{0, 0};
    int32_t st = -1;
    dim_recompute(1, type, kind, d.data(), r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  ELEM_REF linear(int32_t type) {
    return build(type, 1, {5, 3, 10, 0, 0, 10, 0, 0, 1});
  }
  double stored(const ELEM_REF& d, bool& found) {
    int32_t form = 0, w = 0, nread = 0, st = 0;
    el_propget(d, DIMSR_TXANGLE, 0, 1, 0, form, &w, nread, st);
    found = st == 0 && nread >= 1;
    return found ? static_cast<double>(word_toflt(w)) : 0.0;
  }
  int32_t members(const ELEM_REF& d, int32_t type, int32_t sub) {
    int32_t n = 0;
    const DIM_MEMBERS m = dim_members(d);
    for (int32_t i = 0; i < m.count; ++i) {
      const ELEM_REF r{d.hdl, m.slot[i]};
      if (m.slot[i] != 0 && el_gettype(r) == type && el_getsubtype(r) == sub) ++n;
    }
    return n;
  }
};

// 89 is accepted, 89.5 and an angle dimension refused with nothing changed; the missing
// angle sub-record is created with the new angle, and the witness lines turn by it.
TEST_F(DimPlace, AngleRangeAndTurn) {
  const ELEM_REF ang = build(3015, 8, {3, 3, 90, 4, 0, 0, 4, 0, kPi / 2, 0, kPi / 2});
  const ELEM_REF d = linear(3015);
  const LiveSet before = live();
  const double point[2] = {5, 3};
  double old = -1;
  int32_t st = -1;
  dim_placetext(1, 1, d, 89.5, old, point, st);
  EXPECT_EQ(st, 9);
  dim_placetext(1, 1, ang, 10.0, old, point, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
  bool found = true;
  stored(d, found);
  EXPECT_FALSE(found);
  const std::vector<double> w0 = vals(parts(d)[DIMP_WIT1]);
  dim_placetext(1, 1, d, 89.0, old, point, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(old, 0.0);
  EXPECT_NEAR(stored(d, found), 89.0, 1e-5);
  EXPECT_TRUE(found);
  const std::vector<double> w1 = vals(parts(d)[DIMP_WIT1]);
  const double turned = std::atan2(w0[1], w0[0]) - std::atan2(w1[1], w1[0]);
  EXPECT_NEAR(std::remainder(std::fabs(turned), kPi), 89.0 / 57.29577951308232, 1e-5);
  EXPECT_EQ(md_check(h), "");
}

// The stored angle again leaves the direction of the witness lines and rebuilds the line
// between them.
TEST_F(DimPlace, StoredAngleAgain) {
  const ELEM_REF d = linear(3015);
  const double point[2] = {5, 3};
  double old = 0;
  int32_t st = -1;
  dim_placetext(1, 1, d, 20.0, old, point, st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> p = parts(d);
  const std::vector<double> w0 = vals(p[DIMP_WIT1]);
  dim_placetext(1, 1, d, 20.0, old, point, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(old, 20.0, 1e-5);
  const std::vector<double> w1 = vals(parts(d)[DIMP_WIT1]);
  EXPECT_NEAR(w1[0] * w0[0] + w1[1] * w0[1], 1.0, kTol);
  // The dimension line keeps its direction and ends on both witness lines.
  const std::vector<ELEM_REF> q = parts(d);
  const std::vector<double> dl = vals(q[DIMP_LINE]);
  EXPECT_NEAR(std::fabs(dl[1]), 1.0, kTol);
  for (double t : {dl[3], dl[4]}) {
    const double x = dl[2] * dl[0] + t * dl[1], y = dl[2] * dl[1] - t * dl[0];
    double best = 1e9;
    for (int k : {DIMP_WIT1, DIMP_WIT2}) {
      const std::vector<double> w = vals(q[k]);
      best = std::min(best, std::fabs(w[0] * x + w[1] * y - w[2]));
    }
    EXPECT_NEAR(best, 0.0, 1e-6) << t;
  }
  EXPECT_EQ(md_check(h), "");
}

// A 3016 text whose horizontal meets the turned line outside its range: a leader and an
// extension once, rewritten by the second placement; the first end piece is gone and its
// code taken over.
TEST_F(DimPlace, OutsideLeaderAndExtensionOnce) {
  // A parallel dimension from (0, 0) to (8, 6): its line is not horizontal.
  const ELEM_REF d = build(3016, 3, {2.8, 4.6, 10, 0, 0, 8, 6, -0.6, 0.8});
  std::vector<ELEM_REF> p = parts(d);
  const double point[2] = {20, 14};
  double old = 0;
  int32_t st = -1;
  dim_placetext(1, 1, d, 30.0, old, point, st);
  ASSERT_EQ(st, 0);
  p = parts(d);
  EXPECT_EQ(members(d, 2, 5), 1);
  EXPECT_EQ(members(d, 2, 12), 1);
  const ELEM_REF lead = p[DIMP_LEADER2], ext = p[DIMP_END2];
  dim_placetext(1, 1, d, 30.0, old, point, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(members(d, 2, 5), 1);
  EXPECT_EQ(members(d, 2, 12), 1);
  p = parts(d);
  EXPECT_EQ(p[DIMP_LEADER2].off, lead.off) << "rewritten, not made again";
  EXPECT_EQ(p[DIMP_END2].off, ext.off);
  EXPECT_EQ(md_check(h), "");
}

// 3022 loses its first end piece and takes its code.
TEST_F(DimPlace, GappedTypeLosesTheFirstEndPiece) {
  const ELEM_REF d = linear(3022);
  std::vector<ELEM_REF> p = parts(d);
  ASSERT_NE(p[DIMP_END1].off, 0);
  el_setbyte3(7, p[DIMP_END1]);
  const ELEM_REF piece = p[DIMP_END1];
  const double point[2] = {5, 3};
  double old = 0;
  int32_t st = -1;
  dim_placetext(0, 0, d, 10.0, old, point, st);
  ASSERT_EQ(st, 0);
  p = parts(d);
  EXPECT_EQ(p[DIMP_END1].off, 0);
  EXPECT_EQ(el_getbyte3(p[DIMP_LINE]), 7);
  int32_t count = 0, pos[2];
  dim_relpos(d, piece, 2, count, pos, st);
  EXPECT_EQ(st, 704);
  EXPECT_EQ(md_check(h), "");
}

// Without its first witness line the dimension is refused and nothing changes.
TEST_F(DimPlace, NoWitnessLine) {
  const ELEM_REF d = linear(3015);
  const ELEM_REF w1 = parts(d)[DIMP_WIT1];
  int32_t st = 0;
  el_delmember(d, w1, st);
  el_delete(w1, st);
  const LiveSet before = live();
  const double point[2] = {5, 3};
  double old = 0;
  dim_placetext(1, 1, d, 10.0, old, point, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
}
