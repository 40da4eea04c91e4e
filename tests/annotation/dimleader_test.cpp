// The leader of a dimension's value text: the quadrant rule of the leader angle, the
// refusals of modes 2 and 3, the clearing of split pieces, the text alignment, and a
// failing link that leaves no stray lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimleader.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "base/units.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/geom.h"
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

class DimTextLeader : public DimLangModel {
 protected:
  // Horizontal linear dimension from A (0, 0) to B (10, 0), text at (5, 3), built as the
  // regeneration builds it.
  ELEM_REF linear(int32_t type) {
    std::vector<double> d = {5, 3, 10, 0, 0, 10, 0, 0, 1};
    d.resize(DIM_DESCLEN, 0.0);
    dim_initca();
    dimca.pos[0] = d[0], dimca.pos[1] = d[1];
    dimca.dir[0] = d[7], dimca.dir[1] = d[8];
    dimca.regen = 1;
    ELEM_REF r{0, 0};
    int32_t st = -1;
    dim_recompute(1, type, 1, d.data(), r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  TXT_ATTRW attrs_of(const ELEM_REF& text) {
    TXT_ATTRW a{};
    int32_t types[2], st = 0;
    txt_queryw(2, text, types, nullptr, a.data(), {}, st);
    return a;
  }
  // The middle of the dimension line, to the end of its second piece when it is split.
  void middle(const ELEM_REF& d, double* m) {
    const std::vector<ELEM_REF> p = parts(d);
    const std::vector<double> v = vals(p[DIMP_LINE]);
    const double t2 = el_gettype(d) == 3016 && p[DIMP_END1].off != 0 ? vals(p[DIMP_END1])[4] : v[4];
    const double t = (v[3] + t2) * 0.5;
    m[0] = v[2] * v[0] + t * v[1];
    m[1] = v[2] * v[1] - t * v[0];
  }
};

// Mode 1 on type 3015: the leader angle by the quadrant of the text point around R, R
// written back into doubles 3-4, the shoulder angle from the second setting.
TEST_F(DimTextLeader, QuadrantsOfALinearDimension) {
  const double a = 0.5, b = 0.1;
  struct Case {
    const char* what;
    double dx, dy, e;
  } cases[] = {
      {"up right", 2, 2, a},
      {"up left", -2, 2, 2 * kPi - a},
      {"down left", -2, -2, a},
      {"down right", 2, -2, 2 * kPi - a},
  };
  for (const Case& c : cases) {
    const ELEM_REF d = linear(3015);
    const std::vector<double> v = vals(parts(d)[DIMP_LINE]);
    ASSERT_NEAR(std::fabs(v[1]), 1.0, kTol);
    // The base direction (ny, -nx); with the normal (0, -1) it points the other way.
    const double base = std::atan2(-v[0], v[1]);
    const double rot = base == 0.0 ? 1.0 : -1.0;
    double R[2];
    middle(d, R);
    double rec[6] = {R[0] + rot * c.dx, R[1] + rot * c.dy, a, b, 0, 0};
    int32_t st = -1;
    dim_leader(1, 0, d, rec, st);
    ASSERT_EQ(st, 0) << c.what;
    EXPECT_NEAR(rec[2], R[0], kTol) << c.what << ": R written back";
    EXPECT_NEAR(rec[3], R[1], kTol);
    double e = c.e + base;
    if (e > 2 * kPi) e -= 2 * kPi;
    EXPECT_NEAR(rec[4], e, kTol) << c.what;
    EXPECT_NEAR(rec[5], base + b, kTol);
    const std::vector<ELEM_REF> p = parts(d);
    ASSERT_NE(p[DIMP_LEADER1].off, 0) << c.what;
    ASSERT_NE(p[DIMP_LEADER2].off, 0);
    double sp[3], ep[3], s3[3], e3[3];
    el_geom(p[DIMP_LEADER1], sp, ep, s3, e3, st);
    EXPECT_NEAR(sp[0], R[0], kTol);
    EXPECT_NEAR(sp[1], R[1], kTol);
    EXPECT_EQ(el_fontof(p[DIMP_LEADER1]), el_fontof(p[DIMP_LINE]));
    EXPECT_EQ(md_check(h), "");
  }
}

// Type 3016 in a model rotated by 30 degrees: the quadrants are measured from the
// rotation and both settings are raised by it.
TEST_F(DimTextLeader, RotatedModelRaisesTheSettings) {
  const double w = kPi / 6;
  rotate(w);
  const double a = 0.3, b = 0.1;
  struct Case {
    double at, e;
  } cases[] = {
      {w + 0.6, a + w},
      {w + 2.0, w + 2 * kPi - a - 2 * kPi},
      {w + 3.5, a + w},
      {w + 5.0, w + 2 * kPi - a - 2 * kPi},
  };
  for (const Case& c : cases) {
    const ELEM_REF d = linear(3016);
    double R[2];
    middle(d, R);
    double rec[6] = {R[0] + 3 * std::cos(c.at), R[1] + 3 * std::sin(c.at), a, b, 0, 0};
    int32_t st = -1;
    dim_leader(1, 0, d, rec, st);
    ASSERT_EQ(st, 0) << c.at;
    EXPECT_NEAR(rec[4], c.e, kTol) << c.at;
    EXPECT_NEAR(rec[5], b + w, kTol) << c.at;
  }
}

// Mode 2 without a leader and mode 3 with one refuse and change nothing; an out-of-range
// mode works as mode 1.
TEST_F(DimTextLeader, RefusalsAndModeOutOfRange) {
  const ELEM_REF d = linear(3016);
  double R[2];
  middle(d, R);
  LiveSet before = live();
  double rec[6] = {R[0] + 2, R[1] + 2, 0.5, 0.1, R[0], R[1]};
  int32_t st = -1;
  dim_leader(2, 1, d, rec, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
  dim_leader(7, 0, d, rec, st);
  ASSERT_EQ(st, 0);
  double rec1[6] = {R[0] + 2, R[1] + 2, 0.5, 0.1, 0, 0};
  const ELEM_REF d1 = linear(3016);
  dim_leader(1, 0, d1, rec1, st);
  ASSERT_EQ(st, 0);
  for (int k = 2; k < 6; ++k) EXPECT_NEAR(rec[k], rec1[k], kTol) << k;
  before = live();
  double full[6] = {rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]};
  dim_leader(3, 0, d, full, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(md_check(h), "");
}

// Mode 2 on a horizontal 3016: the leader goes, the text stands at the point with
// vertical alignment 2; mode 3 builds the same leader again from the record.
TEST_F(DimTextLeader, RemoveAndRebuild) {
  const ELEM_REF d = linear(3016);
  double R[2];
  middle(d, R);
  double rec[6] = {R[0] + 2, R[1] + 2, 0.5, 0.1, 0, 0};
  int32_t st = -1;
  dim_leader(1, 0, d, rec, st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> p = parts(d);
  const ELEM_REF l1 = p[DIMP_LEADER1], l2 = p[DIMP_LEADER2];
  ASSERT_NE(l1.off, 0);
  const double saved[6] = {rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]};
  double to[6] = {0, 0, R[0] - 1, R[1] + 1, 0, 0};
  dim_leader(2, 0, d, to, st);
  ASSERT_EQ(st, 0);
  p = parts(d);
  EXPECT_EQ(p[DIMP_LEADER1].off, 0);
  EXPECT_EQ(p[DIMP_LEADER2].off, 0);
  EXPECT_FALSE(el_reflive(l1) && el_gettype(l1) == 2 && el_getsubtype(l1) == 4);
  EXPECT_EQ(attrs_of(p[DIMP_TEXT])[11], 2);
  double full[6] = {saved[0], saved[1], saved[2], saved[3], saved[4], saved[5]};
  dim_leader(3, 0, d, full, st);
  ASSERT_EQ(st, 0);
  p = parts(d);
  ASSERT_NE(p[DIMP_LEADER1].off, 0);
  double sp[3], ep[3], s3[3], e3[3];
  el_geom(p[DIMP_LEADER1], sp, ep, s3, e3, st);
  EXPECT_NEAR(sp[0], saved[2], kTol);
  EXPECT_NEAR(sp[1], saved[3], kTol);
  EXPECT_EQ(attrs_of(p[DIMP_TEXT])[11], 3);
  EXPECT_EQ(md_check(h), "");
  (void)l2;
}

// Mode 4 joins a split 3016 dimension line: one line to the piece's end with its second
// end code, the piece gone.
TEST_F(DimTextLeader, ClearJoinsASplitLine) {
  const ELEM_REF d = linear(3016);
  std::vector<ELEM_REF> p = parts(d);
  const ELEM_REF piece = p[DIMP_END1];
  ASSERT_NE(piece.off, 0) << "the text splits the dimension line";
  const double t1 = vals(p[DIMP_LINE])[3], t2 = vals(piece)[4];
  el_setbyte3(9, piece);
  int32_t st = -1;
  double rec[6] = {};
  dim_leader(4, 0, d, rec, st);
  ASSERT_EQ(st, 0);
  p = parts(d);
  EXPECT_EQ(p[DIMP_END1].off, 0);
  const std::vector<double> j = vals(p[DIMP_LINE]);
  EXPECT_NEAR(j[3], t1, kTol);
  EXPECT_NEAR(j[4], t2, kTol) << "no update moved it back";
  EXPECT_EQ(el_getbyte3(p[DIMP_LINE]), 9);
  EXPECT_EQ(md_check(h), "");
}

// A failing link of the two new lines leaves no stray line, and the erased dimension is
// drawn again. Filler lines fill the model's arrays one by one, so that some round has
// room for the two lines but not for linking them; in each round the next growth fails.
TEST_F(DimTextLeader, FailingLinkLeavesNoStrayLines) {
  const ELEM_REF d = linear(3015);
  double R[2];
  middle(d, R);
  int32_t linkfails = 0;
  for (int k = 0; k < 3000 && linkfails == 0; ++k) {
    const LiveSet snap = live();
    double rec[6] = {R[0] + 2, R[1] + 2, 0.5, 0.1, 0, 0};
    int32_t st = 0;
    dp_elemlog.clear();
    arena_fail_after(0);
    dim_leader(1, 1, d, rec, st);
    arena_fail_after(-1);
    if (st != 0) {
      // The dimension is erased only once both lines exist: then the link failed.
      if (std::count(dp_elemlog.begin(), dp_elemlog.end(), std::make_pair(5, 1)) > 0) ++linkfails;
      EXPECT_EQ(live(), snap) << k;
      EXPECT_EQ(md_check(h), "") << k;
      ASSERT_FALSE(dp_elemlog.empty());
      EXPECT_EQ(dp_elemlog.back(), std::make_pair(5, 0)) << "drawn again";
    } else {
      double none[6] = {};
      dim_leader(4, 0, d, none, st);
    }
    // Points of two and lines of five values, so the room left moves in small steps.
    const int32_t desc[8] = {k % 2 == 0 ? 1 : 2, k % 2 == 0 ? 0 : 1, 1, 1, 0, 0, 0, 0};
    const double v[5] = {0, 1, 0, 0, 1};
    int32_t id = 0;
    ELEM_REF filler{0, 0};
    el_newrec(desc, k % 2 == 0 ? 2 : 5, v, id, filler, st);
  }
  EXPECT_GT(linkfails, 0);
}
