// Editing the components of a built dimension: the radial text fraction, the mirrored
// shoulder, the witness lines by mode, the two leader lines of a moved text, and the
// acceptance of a component in its owner's member table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimedit.h"
#include "annotation/dimelem.h"
#include "annotation/dimloadhelp.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "base/units.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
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
void at(const std::vector<double>& v, double t, double* p) {
  p[0] = v[2] * v[0] + t * v[1];
  p[1] = v[2] * v[1] - t * v[0];
}

}  // namespace

class DimEdit : public DimLangModel {
 protected:

  ELEM_REF build(int32_t type, int32_t kind, std::vector<double> d) {
    d.resize(DIM_DESCLEN, 0.0);
    // Built as the regeneration builds it, with its value text.
    dim_initca();
    dimca.pos[0] = d[0], dimca.pos[1] = d[1];
    if (kind <= 7) dimca.dir[0] = d[7], dimca.dir[1] = d[8];
    dimca.regen = 1;
    ELEM_REF r{0, 0};
    int32_t st = -1;
    dim_recompute(1, type, kind, d.data(), r, st);
    EXPECT_EQ(st, 0) << type << "/" << kind;
    return r;
  }
  // Horizontal linear dimension from A (0, 0) to B (10, 0) with the text at (5, py).
  ELEM_REF linear(int32_t type, double py = 3.0) {
    return build(type, 1, {5, py, 10, 0, 0, 10, 0, 0, 1});
  }
  ELEM_REF line(int32_t sub, const std::vector<double>& v) {
    const int32_t desc[8] = {2, sub, 1, 1, 0, 0, 0, 0};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(desc, 5, v.data(), id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  ELEM_REF arc(double a1, double a2) {
    const int32_t desc[8] = {3, 3, 1, 1, 0, 0, 0, 0};
    const double v[5] = {0, 0, 2, a1, a2};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(desc, 5, v, id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
};

// The leader's place on the measured arc: at its start 0, at its end 1, beyond it outside
// 0..1, with a start angle below 0 raised by a full turn, and refusals.
TEST_F(DimEdit, RadialFraction) {
  for (int32_t type : {3015, 3016}) {
    const ELEM_REF d = type == 3015 ? build(type, 9, {5, 3, 2, 3, 4, 0, 0, 2})
                                    : build(type, 9, {3, 4, 2, 0, 0.5, 0, 0, 2, 1});
    // The direction of the leader end that the fraction uses.
    const std::vector<ELEM_REF> p = parts(d);
    const ELEM_REF& piece = type == 3015 ? p[DIMP_LINE] : p[DIMP_LEADER1];
    ASSERT_NE(piece.off, 0);
    double sp[3], ep[3], s3[3], e3[3];
    int32_t gst = 0;
    el_geom(piece, sp, ep, s3, e3, gst);
    double phi = std::atan2(ep[1], ep[0]);
    if (phi < 0) phi += 2 * kPi;
    struct Case {
      const char* what;
      double a1, a2, frac;
      int32_t status;
    } cases[] = {
        {"leader at the start", phi, phi + 1, 0.0, 0},
        {"leader at the end", phi - 1, phi, 1.0, 0},
        {"leader beyond the end", phi - 1, phi - 0.5, 2.0, 0},
        {"start below 0", phi - 7, phi - 6.5 + 0.0, 0.0, 0},
        {"zero-length arc", phi, phi, 0.5, 1},
    };
    for (const Case& c : cases) {
      const ELEM_REF m = arc(c.a1, c.a2);
      double frac = -9;
      int32_t st = -1;
      dim_radfrac(d, m, frac, st);
      EXPECT_EQ(st, c.status) << type << " " << c.what;
      if (std::string(c.what) == "start below 0") {
        // Both angles and the leader direction move by a full turn.
        const double a1 = c.a1 + 2 * kPi, a2 = c.a2 + 2 * kPi;
        EXPECT_NEAR(frac, (phi + 2 * kPi - a1) / (a2 - a1), kTol) << type;
      } else {
        EXPECT_NEAR(frac, c.frac, kTol) << type << " " << c.what;
      }
    }
    double frac = -9;
    int32_t st = -1;
    dim_radfrac(d, ELEM_REF{0, 0}, frac, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(frac, 0.5);
  }
  const ELEM_REF lin = linear(3015);
  double frac = -9;
  int32_t st = -1;
  dim_radfrac(lin, arc(0, 1), frac, st);
  EXPECT_EQ(st, 1) << "not a radial dimension";
  EXPECT_EQ(frac, 0.5);
}

// The shoulder and the text reflect through the corner of leader and shoulder; a second
// mirror restores them; without a shoulder nothing changes.
TEST_F(DimEdit, MirrorTwiceRestores) {
  const ELEM_REF d = build(3016, 9, {3, 4, 2, 0, 0.5, 0, 0, 2, 1});
  const std::vector<ELEM_REF> p = parts(d);
  ASSERT_NE(p[DIMP_LEADER2].off, 0);
  ASSERT_NE(p[DIMP_TEXT].off, 0);
  const std::vector<double> sh0 = vals(p[DIMP_LEADER2]);
  double t0[TXT_QPOINTS] = {};
  int32_t types[2], st = 0;
  txt_queryw(1, p[DIMP_TEXT], types, t0, nullptr, {}, st);
  double a[2], b[2];
  at(sh0, sh0[3], a);
  at(sh0, sh0[4], b);
  // The corner: where the leader ends on the shoulder.
  double sp[3], ep[3], s3[3], e3[3];
  el_geom(p[DIMP_LEADER1], sp, ep, s3, e3, st);
  const bool atb = std::hypot(ep[0] - b[0], ep[1] - b[1]) < 1e-4 ||
                   std::hypot(sp[0] - b[0], sp[1] - b[1]) < 1e-4;
  const double* x = atb ? b : a;
  const double X[2] = {x[0], x[1]};
  dim_mirror(d, st);
  ASSERT_EQ(st, 0);
  const std::vector<double> sh1 = vals(p[DIMP_LEADER2]);
  double a1[2], b1[2];
  at(sh1, sh1[3], a1);
  at(sh1, sh1[4], b1);
  // The far end of the shoulder lands on the other side of X.
  const double* far = atb ? a : b;
  const double want[2] = {2 * X[0] - far[0], 2 * X[1] - far[1]};
  const bool found = std::hypot(a1[0] - want[0], a1[1] - want[1]) < 1e-4 ||
                     std::hypot(b1[0] - want[0], b1[1] - want[1]) < 1e-4;
  EXPECT_TRUE(found);
  double t1[TXT_QPOINTS] = {};
  txt_queryw(1, p[DIMP_TEXT], types, t1, nullptr, {}, st);
  EXPECT_NEAR(t1[0], 2 * X[0] - t0[0], 1e-4);
  EXPECT_NEAR(t1[1], 2 * X[1] - t0[1], 1e-4);
  dim_mirror(d, st);
  ASSERT_EQ(st, 0);
  double t2[TXT_QPOINTS] = {};
  txt_queryw(1, p[DIMP_TEXT], types, t2, nullptr, {}, st);
  EXPECT_NEAR(t2[0], t0[0], 1e-4);
  EXPECT_NEAR(t2[1], t0[1], 1e-4);
  const std::vector<double> sh2 = vals(p[DIMP_LEADER2]);
  double a2[2], b2[2];
  at(sh2, sh2[3], a2);
  at(sh2, sh2[4], b2);
  EXPECT_NEAR(std::hypot(a2[0] - a[0], a2[1] - a[1]), 0, 1e-4);
  EXPECT_NEAR(std::hypot(b2[0] - b[0], b2[1] - b[1]), 0, 1e-4);

  const ELEM_REF lin = linear(3015);
  const LiveSet before = live();
  dim_mirror(lin, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
}

// The knee where the two angles meet; a knee on R moves knee and text by the overshoot
// along e; parallel angles make nothing.
TEST_F(DimEdit, LeaderLines) {
  DIMSET::wgap() = 0.25;
  DIMSET::ldrbyte() = 7;
  double rec[6] = {5, 3, 0, 0, kPi / 4, 0};
  ELEM_REF refs[2];
  int32_t st = -1;
  dim_ldrlines(rec, refs, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(refs[0]), 4);
  EXPECT_EQ(el_getsubtype(refs[1]), 5);
  EXPECT_EQ(el_getbyte2(refs[0]), 7);
  EXPECT_EQ(el_getbyte2(refs[1]), 0);
  EXPECT_EQ(el_getdisp(refs[0]), 2);
  double sp[3], ep[3], s3[3], e3[3];
  el_geom(refs[0], sp, ep, s3, e3, st);
  EXPECT_NEAR(sp[0], 0, kTol);
  EXPECT_NEAR(ep[0], 3, kTol);
  EXPECT_NEAR(ep[1], 3, kTol);
  el_geom(refs[1], sp, ep, s3, e3, st);
  EXPECT_NEAR(sp[0], 3, kTol);
  EXPECT_NEAR(ep[0], 5, kTol);
  EXPECT_NEAR(ep[1], 3, kTol);

  // Text straight beside the corner: the knee falls on R.
  double rec2[6] = {4, 0, 0, 0, kPi / 4, 0};
  dim_ldrlines(rec2, refs, st);
  ASSERT_EQ(st, 0);
  const double m = 0.25 / std::sqrt(2.0);
  EXPECT_NEAR(rec2[0], 4 + m, kTol) << "the text moved along e";
  EXPECT_NEAR(rec2[1], m, kTol);
  el_geom(refs[0], sp, ep, s3, e3, st);
  EXPECT_NEAR(ep[0], m, kTol);
  EXPECT_NEAR(ep[1], m, kTol);

  const LiveSet before = live();
  double rec3[6] = {4, 1, 0, 0, 0.3, 0.3};
  dim_ldrlines(rec3, refs, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(live(), before);
}

// When the second line cannot be made the first does not stay behind. Filler lines fill
// the model's arrays one by one; where one more element fits but not two, the failing
// growth refuses the second line.
TEST_F(DimEdit, LeaderLinesLeaveNoStrayLine) {
  int32_t seconds = 0;
  for (int k = 0; k < 5000 && seconds < 3; ++k) {
    // Does one more line fit without growing the arrays?
    arena_fail_after(0);
    const int32_t desc[8] = {2, 1, 1, 1, 0, 0, 0, 0};
    const double v[5] = {0, 1, 0, 0, 1};
    int32_t id = 0, pst = 0;
    ELEM_REF probe{0, 0};
    el_newrec(desc, 5, v, id, probe, pst);
    arena_fail_after(-1);
    if (pst != 0) {
      line(1, {0, 1, 0, 0, 1});
      continue;
    }
    int32_t dst = 0;
    el_delete(probe, dst);
    const LiveSet snap = live();
    double rec[6] = {5, 3, 0, 0, kPi / 4, 0};
    ELEM_REF refs[2];
    int32_t st = 0;
    arena_fail_after(0);
    dim_ldrlines(rec, refs, st);
    arena_fail_after(-1);
    if (st != 0) {
      ++seconds;
      EXPECT_EQ(refs[0].off, 0);
      EXPECT_EQ(refs[1].off, 0);
      EXPECT_EQ(live(), snap) << k;
      EXPECT_EQ(md_check(h), "") << k;
    } else {
      el_delete(refs[0], dst);
      el_delete(refs[1], dst);
    }
    line(1, {0, 1, 0, 0, 1});
  }
  EXPECT_GT(seconds, 0) << "no round failed on the second line";
}

// Mode 1: the old witness line 1 broken into three pieces; the pieces before the new
// line's start move into the new dimension, and the new line starts where the last one did.
TEST_F(DimEdit, TakeOverBrokenWitness) {
  const ELEM_REF old = linear(3015);
  std::vector<ELEM_REF> po = parts(old);
  std::vector<double> w = vals(po[DIMP_WIT1]);
  const double s1 = w[3];
  // The original becomes the last piece; two pieces go before it.
  w[3] = s1 + 2.0;
  el_putpts(po[DIMP_WIT1], 5, 0, w.data());
  el_setbyte2(5, po[DIMP_WIT1]);
  const ELEM_REF p1 = line(2, {w[0], w[1], w[2], s1, s1 + 0.5});
  const ELEM_REF p2 = line(2, {w[0], w[1], w[2], s1 + 1.0, s1 + 1.5});
  const ELEM_REF add[2] = {p1, p2};
  int32_t st = 0;
  el_insrels(old, 2, -1, add, st);
  ASSERT_EQ(st, 0);

  const ELEM_REF d = linear(3015, 4.0);
  const std::vector<ELEM_REF> pn = parts(d);
  const ELEM_REF neww = pn[DIMP_WIT1];
  dim_witedit(1, d, old, nullptr, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(vals(neww)[3], s1 + 2.0, kTol);
  EXPECT_EQ(el_getbyte2(neww), 0) << "pieces were moved";
  int32_t count = 0, pos[4];
  dim_relpos(d, p1, 4, count, pos, st);
  EXPECT_EQ(count, 1);
  dim_relpos(d, p2, 4, count, pos, st);
  EXPECT_EQ(count, 1);
  dim_relpos(old, p1, 4, count, pos, st);
  EXPECT_EQ(st, 704) << "no longer in the old dimension";
  EXPECT_EQ(md_check(h), "");
}

// Mode 4 keeps the old overshoot after the settings changed.
TEST_F(DimEdit, KeepOldOvershoot) {
  DIMSET::wgap() = 0.09;
  const ELEM_REF old = linear(3015);
  DIMSET::wgap() = 0.4;
  const ELEM_REF d = linear(3015);
  double go1, go2, gn1, gn2;
  int32_t st = 0;
  dim_extgaps(old, go1, go2, st);
  ASSERT_EQ(st, 0);
  dim_extgaps(d, gn1, gn2, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(std::fabs(gn1 - go1), 0.1) << "the settings changed the overshoot";
  dim_witedit(4, d, old, nullptr, st);
  ASSERT_EQ(st, 0);
  dim_extgaps(d, gn1, gn2, st);
  EXPECT_NEAR(gn1, go1, 1e-5);
  EXPECT_NEAR(gn2, go2, 1e-5);
  // Mode 1 leaves the overshoot as built.
  const ELEM_REF d2 = linear(3015);
  dim_witedit(1, d2, old, nullptr, st);
  dim_extgaps(d2, gn1, gn2, st);
  EXPECT_GT(std::fabs(gn1 - go1), 0.1);
}

// Mode 2 lays every witness piece along a turned normal, its ends staying on the lines
// parallel to the dimension line.
TEST_F(DimEdit, AlongTurnedNormal) {
  const ELEM_REF d = linear(3015);
  const std::vector<ELEM_REF> p = parts(d);
  std::vector<double> before[2] = {vals(p[DIMP_WIT1]), vals(p[DIMP_WIT2])};
  const double vec[2] = {std::cos(kPi / 6), std::sin(kPi / 6)};
  int32_t st = -1;
  dim_witedit(2, d, ELEM_REF{0, 0}, vec, st);
  ASSERT_EQ(st, 0);
  for (int w = 0; w < 2; ++w) {
    const std::vector<double> v = vals(p[DIMP_WIT1 + w]);
    EXPECT_NEAR(std::fabs(v[0] * vec[0] + v[1] * vec[1]), 1.0, kTol);
    EXPECT_LE(v[3], v[4]);
    double s0[2], e0[2], s[2], e[2];
    at(before[w], before[w][3], s0);
    at(before[w], before[w][4], e0);
    at(v, v[3], s);
    at(v, v[4], e);
    EXPECT_NEAR(s[0], s0[0], kTol) << "the start stays";
    EXPECT_NEAR(s[1], s0[1], kTol);
    EXPECT_NEAR(e[1], e0[1], kTol) << "the end on the old end's parallel";
    EXPECT_NEAR(e[0], s0[0] - (e0[1] - s0[1]) * std::tan(kPi / 6), kTol);
  }
  // A normal along the dimension line meets no parallel: status 9.
  const double flat[2] = {0, 1};
  dim_witedit(2, d, ELEM_REF{0, 0}, flat, st);
  EXPECT_EQ(st, 9);
}

// Modes 3 and 5 on a hidden witness line: highlighted against drawn; a shown line is
// erased and hidden.
TEST_F(DimEdit, ShowHiddenWitness) {
  for (int32_t mode : {3, 5}) {
    const ELEM_REF d = linear(3015);
    const std::vector<ELEM_REF> p = parts(d);
    ELEM_INFO info{};
    int32_t n = 0, st = -1;
    el_unpack(p[DIMP_WIT2], info, n);
    info.w[2] = 0;
    el_puthdr(p[DIMP_WIT2], info);
    ASSERT_EQ(el_getdisp(p[DIMP_WIT2]), 0);
    dp_elemlog.clear();
    dim_witedit(mode, d, ELEM_REF{0, 2}, nullptr, st);
    ASSERT_EQ(st, 0);
    // Attribute word 9: shown (state 1) and held, so that a redraw keeps it.
    EXPECT_EQ(el_getdisp(p[DIMP_WIT2]), 1) << mode;
    EXPECT_EQ(el_getbit27(p[DIMP_WIT2]), 1) << mode;
    // Mode 5 draws the line; mode 3 hands it to the highlighting, which redraws it.
    using Log = std::vector<std::pair<int32_t, int32_t>>;
    const Log want = mode == 5 ? Log{{5, 0}} : Log{{5, 1}, {5, 0}};
    EXPECT_EQ(dp_elemlog, want) << mode;
    EXPECT_EQ(el_getdisp(p[DIMP_WIT1]), 1) << "the other witness line is left alone";
    // Shown now: the same call erases and hides it.
    dp_elemlog.clear();
    dim_witedit(mode, d, ELEM_REF{0, 2}, nullptr, st);
    EXPECT_EQ(el_getdisp(p[DIMP_WIT2]), 0) << mode;
    EXPECT_EQ(el_getbit27(p[DIMP_WIT2]), 0) << mode;
    ASSERT_FALSE(dp_elemlog.empty());
    EXPECT_EQ(dp_elemlog.front(), std::make_pair(5, 1));
  }
}

// A component accepted in its owner's table: moved once next to the mark, the mark set;
// a second call changes nothing.
TEST_F(DimEdit, RelinkInOwnerTable) {
  const ELEM_REF l1 = line(1, {0, 1, 0, 0, 1});
  const ELEM_REF l2 = line(1, {0, 1, 1, 0, 1});
  const ELEM_REF l3 = line(1, {0, 1, 2, 0, 1});
  ELEM_REF owner{0, 0};
  int32_t key = 0;
  el_getlinkref(l2, owner, key);
  ASSERT_NE(owner.off, 0);
  auto chain = [&]() {
    std::vector<int32_t> c;
    int32_t index = 0, pos = 0, count = 0;
    el_tabentry(1, owner, key, index, pos, count);
    int32_t ent[ME_WORDS];
    el_getwords(owner, ME_WORDS, pos, ent);
    for (int32_t o = ent[ME_FIRST]; o != owner.off && o != 0 && c.size() < 100;
         o = el_hdrc(ELEM_REF{h, o})[EH_NEXT])
      c.push_back(o);
    c.push_back(-ent[ME_CUR]);
    return c;
  };
  const std::vector<int32_t> start = chain();
  std::vector<int32_t> rest;
  for (int32_t o : start)
    if (o > 0 && o != l2.off) rest.push_back(o);
  int32_t st = -1;
  dim_relink(l2, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> want = {l2.off};
  want.insert(want.end(), rest.begin(), rest.end());
  want.push_back(-l2.off);
  EXPECT_EQ(chain(), want) << "at the front, once, and marked";
  dim_relink(l2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(chain(), want) << "a second call changes nothing";
  // With a mark set, the next component goes after it.
  dim_relink(l1, st);
  ASSERT_EQ(st, 0);
  const std::vector<int32_t> c = chain();
  ASSERT_GE(c.size(), 3u);
  EXPECT_EQ(c[0], l2.off);
  EXPECT_EQ(c[1], l1.off);
  EXPECT_EQ(c.back(), -l1.off);
  EXPECT_EQ(std::count(c.begin(), c.end(), l3.off), 1);
  EXPECT_EQ(md_check(h), "");
  // A target entry that does not exist: status 1 and the element stays linked.
  const int32_t bad[4] = {owner.hdl, owner.off, 9999, 0};
  dim_relpts(1, l3, bad, st);
  EXPECT_EQ(st, 1);
  const std::vector<int32_t> after = chain();
  EXPECT_EQ(std::count(after.begin(), after.end(), l3.off), 1);
}
