// Mirroring: every kind mirrored twice comes back, arcs and lines against their mirrored
// ends, the side flags and part roles of related elements, dimensions and area fills.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "annotation/dimtxtangle.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/copy/mfxform.h"
#include "modelfile/pattern_fixture.h"
#include "regen/rgxfhelp.h"
#include "modelfile/xf_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class Mirror : public PatternModel {
 protected:
  double xaxis[7] = {0, 0, 1, 0, 1, 0, 0};
  double diag[7] = {};
  void SetUp() override {
    PatternModel::SetUp();
    mf_mirrec(1.0, 1.0, kPi / 4, diag);
  }
  ELEM_REF mirror(const double* m, const ELEM_REF& e, int32_t mode = 0) {
    ELEM_REF r{0, 0};
    int32_t st = -1;
    mf_mirror(mode, m, e, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  void near(const std::vector<double>& a, const std::vector<double>& b, double tol = 1e-9) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
  }
  // A two-unit text of the given subtype at (x, y), made by the text service.
  ELEM_REF text(int32_t sub, double x, double y) {
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, 1.0f);
    txt_setreal(a, 1, 1.0f);
    const TEXT16 t[3] = {TEXT16::of('A'), TEXT16::of('B'), TX_END};
    const int32_t types[2] = {1002, sub};
    const double at[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    maktxt(0, types, at, a, t, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  std::vector<double> point(const ELEM_REF& e) {
    int32_t type = 0, bytes = 0, st = 0;
    double p[2] = {0.0, 0.0};
    int32_t a[TXT_ATTRWORDS] = {};
    TEXT16 t[TXT_TEXTMAX + 1];
    txt_settext(0, e, type, p, a, bytes, t, st);
    EXPECT_EQ(st, 0);
    return {p[0], p[1], static_cast<double>(a[5])};
  }
  // The side-flag record of one group: entries (position, flag).
  std::vector<int32_t> flags(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    std::vector<int32_t> w = {
        static_cast<int32_t>(1u << 16),
        static_cast<int32_t>(static_cast<uint32_t>(entries.size() + 1) << 16)};
    for (auto [pos, flag] : entries)
      w.push_back(
          static_cast<int32_t>((static_cast<uint32_t>(flag) << 16) | static_cast<uint32_t>(pos)));
    return w;
  }
  std::vector<int32_t> read36000(const ELEM_REF& e) {
    int32_t f = 0, n = 0, fs = 0, st = 0;
    el_findsub(e, 36000, 0, f, n, fs, st);
    std::vector<int32_t> w(static_cast<std::size_t>(n));
    int32_t nread = 0;
    if (n > 0) el_propget(e, 36000, 0, n, 0, f, w.data(), nread, st);
    return w;
  }
};

}  // namespace

TEST_F(Mirror, SketchLineIsRegeneratedFromItsMirroredControlPoints) {
  // Across the x axis: every generated point is the mirror image of the original, the
  // jitter included (its factor changes sign with the turned direction).
  const double cp[6] = {0, 1, 2, 3, 5, 2};
  ELEM_REF e{0, 0};
  int32_t st = 9;
  pl_mksketch(0, e, 1.5, 3, cp, st);
  ASSERT_EQ(st, 0);
  const std::vector<double> before = vals(e);
  EXPECT_EQ(mirror(xaxis, e).off, e.off);
  const std::vector<double> after = vals(e);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 1; i + 1 < after.size(); i += 2) {
    EXPECT_NEAR(after[i], before[i], 1e-9) << i;
    EXPECT_NEAR(after[i + 1], -before[i + 1], 1e-9) << i;
  }
  double s = 0, p[8];
  int32_t n = 0;
  pl_getsketch(e, s, n, p, st);
  EXPECT_EQ(n, 3);
  EXPECT_NEAR(s, -1.5, 1e-6);
  EXPECT_EQ(p[3], -3);
  mirror(xaxis, e);
  near(vals(e), before);
}

TEST_F(Mirror, EveryKindMirroredTwiceComesBack) {
  const ELEM_REF elems[] = {
      mk(1, 0, {3.0, 4.0}),
      line(0.5, 1.0, 4.0, -2.0),
      mk(3, 0, {1.0, 2.0, 1.5, 0.4, 2.5}),
      mk(3, 0, {1.0, 2.0, 1.5, 0.0, 2 * kPi}),
      mk(2001, 0, {1.0, 2.0, std::cos(0.3), std::sin(0.3), 2.0, 9.0}),
      mk(2002, 0, {-1.0, 2.0, 0.0, 1.0, 1.0, 9.0}),
      mk(21, 1, {5, 0, 0, 2, 0, 2, 1, 0, 1, 0, 0}),
      mk(21, 0, {5, 1, 2, 3, 4, 5, 6}),
      mk(21, 2, {0.7, 0, 1, 2, 3, 4, 8.0}),
      pattern("ROW", 1.0, 2.0, 1, 1, 0, {{".Num.1", 4}, {".Dis.1", 2.5}, {".Ang.1", 30.0}}),
  };
  // 21/2: the point count is an integer value.
  const int32_t two = 2;
  el_putints(elems[8], 1, 1, &two);
  for (const double* m : {xaxis, diag}) {
    for (const ELEM_REF& e : elems) {
      const std::vector<double> before = vals(e);
      const int32_t flag = el_getwidthb(e), b2 = el_getbyte2(e), b3 = el_getbyte3(e);
      EXPECT_EQ(mirror(m, e).off, e.off);
      if (el_gettype(e) == 2001) {
        EXPECT_EQ(el_getwidthb(e), 1 - flag);
      }
      mirror(m, e);
      near(vals(e), before);
      EXPECT_EQ(el_getwidthb(e), flag);
      EXPECT_EQ(el_getbyte2(e), b2);
      EXPECT_EQ(el_getbyte3(e), b3);
    }
    // A text across the x axis: its point and angle come back. (The stand-in text box is
    // unrotated, so a text turned by a slanted axis does not come back exactly.)
    if (m != xaxis) continue;
    const ELEM_REF t = text(0, 2.0, 3.0);
    const std::vector<double> before = point(t);
    EXPECT_EQ(mirror(m, t).off, t.off);
    mirror(m, t);
    near(point(t), before);
  }
}

TEST_F(Mirror, CircularPatternTurnsItsNamedValues) {
  const ELEM_REF p = pattern("BOLTS", 1.0, 2.0, 1, 2, 0,
                             {{".Num.1", 6}, {".Rad.1", 2.0}, {".IAn.1", 60.0}, {".SAn.1", 30.0},
                              {".ULr.1", 1}});
  mirror(xaxis, p);
  EXPECT_EQ(vals(p)[0], 1.0);
  EXPECT_EQ(vals(p)[1], -2.0);
  EXPECT_NEAR(noteval("BOLTS.SAn.1"), -30.0, 1e-9) << "the start angle turns";
  EXPECT_NEAR(noteval("BOLTS.IAn.1"), -60.0, 1e-12) << "the increment runs the other way";
  EXPECT_EQ(noteval("BOLTS.Rad.1"), 2.0);
  EXPECT_EQ(noteval("BOLTS.Num.1"), 6.0);
  EXPECT_EQ(noteval("BOLTS.ULr.1"), 1.0);
  // A linear pattern turns its direction.
  const ELEM_REF row =
      pattern("ROW", 0.0, 0.0, 1, 1, 0, {{".Num.1", 3}, {".Dis.1", 2.0}, {".Ang.1", 90.0}});
  mirror(diag, row);
  EXPECT_NEAR(noteval("ROW.Ang.1"), 0.0, 1e-9);
  EXPECT_EQ(noteval("ROW.Dis.1"), 2.0);
  // A pattern without its values is left as it is.
  const ELEM_REF bare = pattern("BARE", 5.0, 6.0, 1, 2, 0, {{".Num.1", 6}});
  ELEM_REF r{0, 0};
  int32_t st = -1;
  mf_mirror(0, xaxis, bare, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(vals(bare)[1], 6.0);
}

TEST_F(Mirror, PointsLinesAndArcsAgainstTheirMirroredEnds) {
  ELEM_REF p = mk(1, 0, {3.0, 4.0});
  mirror(xaxis, p);
  EXPECT_EQ(vals(p), (std::vector<double>{3.0, -4.0}));
  ELEM_REF l = line(0.5, 1.0, 4.0, -2.0);
  mirror(diag, l);
  double sp[3], ep[3], t0[3], t1[3];
  int32_t st = 0;
  el_geom(l, sp, ep, t0, t1, st);
  // Across y = x the image of (x, y) is (y, x).
  EXPECT_NEAR(sp[0], 1.0, 1e-12);
  EXPECT_NEAR(sp[1], 0.5, 1e-12);
  EXPECT_NEAR(ep[0], -2.0, 1e-12);
  EXPECT_NEAR(ep[1], 4.0, 1e-12);
  ELEM_REF a = mk(3, 0, {0.0, 0.0, 1.0, 0.0, kPi / 2});
  mirror(xaxis, a);
  near(vals(a), {0.0, 0.0, 1.0, -kPi / 2, 0.0});
  ELEM_REF full = mk(3, 0, {2.0, 1.0, 1.0, 0.0, 2 * kPi});
  el_setbyte2(5, full);
  el_setbyte3(7, full);
  mirror(xaxis, full);
  EXPECT_EQ(el_getbyte2(full), 7);
  EXPECT_EQ(el_getbyte3(full), 5);
  near(vals(full), {2.0, -1.0, 1.0, 0.0, 2 * kPi});
  // An arc near pi: the start is kept within -pi..pi.
  ELEM_REF b = mk(3, 0, {0.0, 0.0, 1.0, 0.5, 3.0});
  mirror(xaxis, b);
  near(vals(b), {0.0, 0.0, 1.0, -3.0, -0.5});
}

TEST_F(Mirror, CopiesAndKindsOutsideTheTable) {
  ELEM_REF pe = mk(2005, 0, {1.0, 2.0, 0, 1, 30.0, 0});
  const int32_t one = 1;
  el_putints(pe, 1, 2, &one);
  el_putints(pe, 1, 3, &one);
  const std::vector<double> before = vals(pe);
  ELEM_REF c = mirror(xaxis, pe, 1);
  EXPECT_NE(c.off, pe.off);
  EXPECT_EQ(vals(c), before) << "a copy of a parametric element stays unmirrored";
  ELEM_REF p = mk(1, 0, {3.0, 4.0});
  ELEM_REF pc = mirror(xaxis, p, 1);
  EXPECT_EQ(vals(p), (std::vector<double>{3.0, 4.0}));
  EXPECT_EQ(vals(pc), (std::vector<double>{3.0, -4.0}));
  ELEM_REF d = raw(3500, 8, {1.0, 2.0});
  EXPECT_EQ(mirror(xaxis, d).off, d.off);
  EXPECT_EQ(vals(d), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(mf_xfmark(d), 0);
  const int32_t mark = 3;
  int32_t st = 0;
  el_putsub(d, 133, 0, 3, 1, &mark, st);
  EXPECT_EQ(mf_xfmark(d), 3);
  const ELEM_REF list[3] = {{h, 4}, {h, 9}, {h, 9}};
  EXPECT_EQ(mf_listpos(9, 3, list), 2);
  EXPECT_EQ(mf_listpos(5, 3, list), 0);
}

TEST_F(Mirror, SideFlagsOfACircleFlipOnceEachWay) {
  ELEM_REF circ = mk(3, 0, {0.0, 0.0, 1.0, 0.0, 2 * kPi});
  ELEM_REF ln = line(0, 0, 1, 0);
  ELEM_REF fill = mk(3025, 0, {0.0});
  const ELEM_REF parts[2] = {ln, circ};
  int32_t st = 0;
  el_linkvset(3, 20, fill, 2, 0, parts, st);
  ASSERT_EQ(st, 0);
  const std::vector<int32_t> w = flags({{1, 1}, {2, 1}, {2, 2}});
  el_putsub(fill, 36000, 0, 3, static_cast<int32_t>(w.size()), w.data(), st);
  ASSERT_EQ(st, 0);
  // A type-3500 element measuring the circle keeps side values 1 and 2.
  ELEM_REF side = raw(3500, 8, {0.0});
  const ELEM_REF two[2] = {circ, ln};
  el_linkvset(3, 1, side, 2, 0, two, st);
  ASSERT_EQ(st, 0);
  el_set34010(side, 1, 1, st);
  mirror(xaxis, circ);
  EXPECT_EQ(read36000(fill), flags({{1, 1}, {2, 2}, {2, 1}}));
  int32_t a = 0, b = 0;
  el_get34010(side, a, b, st);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1) << "the entry naming the line keeps its value";
  mirror(xaxis, circ);
  EXPECT_EQ(read36000(fill), w);
  el_get34010(side, a, b, st);
  EXPECT_EQ(a, 1);
}

TEST_F(Mirror, AnAngleDimensionOnAMirroredLineExchangesItsParts) {
  ELEM_REF l1 = line(0, 0, 1, 0), l2 = line(0, 0, 0, 1);
  ELEM_REF dim = mk(3015, 8, {0.0});
  el_setbit9(1, dim);
  const ELEM_REF pair[2] = {l1, l2};
  int32_t st = 0;
  el_linkvset(3, 0, dim, 2, 0, pair, st);
  ASSERT_EQ(st, 0);
  el_set34010(dim, 1, 2, st);
  mirror(xaxis, l1);
  ELEM_REF got[2];
  el_getviewsub(34001, 0, dim, 2, 0, got, st);
  EXPECT_EQ(got[0].off, l2.off);
  EXPECT_EQ(got[1].off, l1.off);
  int32_t a = 0, b = 0;
  el_get34010(dim, a, b, st);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

namespace {

// The angle an angle dimension measures, read from its lines and its pair alone: the
// counter-clockwise turn in (0, 2 pi] from the ray of its first measured line to the ray of
// its second, each ray pointing along its line towards the end its 34010 selector names
// (1 the line's first end, 2 its second).
double measured(const ELEM_REF& dim) {
  ELEM_REF pair[2];
  int32_t st = 0, sel[2] = {0, 0};
  el_getviewsub(34001, 0, dim, 2, 0, pair, st);
  EXPECT_EQ(st, 0);
  el_get34010(dim, sel[0], sel[1], st);
  EXPECT_EQ(st, 0);
  double dir[2];
  for (int k = 0; k < 2; ++k) {
    double v[5];
    el_getpts(pair[k], 5, 0, v);
    // Along the line from its first end to its second: (ny, -nx).
    const double dx = v[1], dy = -v[0];
    dir[k] = sel[k] == 1 ? std::atan2(-dy, -dx) : std::atan2(dy, dx);
  }
  double a = std::remainder(dir[1] - dir[0], 2 * kPi);
  if (a <= 1e-9) a += 2 * kPi;
  return a;
}

}  // namespace

// Both lines of an angle dimension mirrored in one operation (the members of a group): the
// dimension measures the angle it measured before, and mirroring back gives its pair and
// selectors back. Each line alone still exchanges them.
TEST_F(Mirror, BothLinesOfAnAngleDimensionMirroredKeepTheAngle) {
  double tilted[7] = {};
  mf_mirrec(2.0, -1.0, kPi / 6, tilted);
  struct Row {
    double l2[4];
    int32_t s1, s2;
  };
  const Row rows[] = {{{0, 0, 0, 10}, 2, 2},
                      {{0, 0, 5, 5}, 2, 2},
                      {{0, 0, 5, 5}, 1, 2},
                      {{5, 5, 0, 0}, 2, 1},
                      {{-3, 8, 0, 0}, 1, 1}};
  for (const double* axis : {static_cast<const double*>(xaxis), static_cast<const double*>(diag),
                             static_cast<const double*>(tilted)}) {
    for (const Row& r : rows) {
      ELEM_REF l1 = line(0, 0, 10, 0), l2 = line(r.l2[0], r.l2[1], r.l2[2], r.l2[3]);
      ELEM_REF dim = mk(3015, 8, {0.0});
      el_setbit9(1, dim);
      const ELEM_REF pair[2] = {l1, l2};
      int32_t st = 0;
      el_linkvset(3, 0, dim, 2, 0, pair, st);
      ASSERT_EQ(st, 0);
      el_set34010(dim, r.s1, r.s2, st);
      const double before = measured(dim);
      ELEM_REF g = tm_newelem(h, 3014, 0, 0);
      tm_addcomp(g, l1);
      tm_addcomp(g, l2);
      ELEM_REF res{0, 0};
      st = -1;
      mf_mirref(0, axis, g, res, st);
      ASSERT_EQ(st, 0);
      EXPECT_NEAR(measured(dim), before, 1e-9) << r.l2[2] << " " << r.s1 << r.s2;
      ELEM_REF got[2];
      el_getviewsub(34001, 0, dim, 2, 0, got, st);
      EXPECT_EQ(got[0].off, l2.off);
      int32_t a = 0, b = 0;
      el_get34010(dim, a, b, st);
      EXPECT_EQ(a, r.s2);
      EXPECT_EQ(b, r.s1);
      // Back again.
      mf_mirref(0, axis, g, res, st);
      el_getviewsub(34001, 0, dim, 2, 0, got, st);
      EXPECT_EQ(got[0].off, l1.off);
      el_get34010(dim, a, b, st);
      EXPECT_EQ(a, r.s1);
      EXPECT_EQ(b, r.s2);
      EXPECT_NEAR(measured(dim), before, 1e-9);
      // One line alone, then the other, each a mirroring of its own: each exchanges.
      mirror(axis, l1);
      el_getviewsub(34001, 0, dim, 2, 0, got, st);
      EXPECT_EQ(got[0].off, l2.off);
      mirror(axis, l2);
      el_getviewsub(34001, 0, dim, 2, 0, got, st);
      EXPECT_EQ(got[0].off, l1.off);
    }
  }
}

TEST_F(Mirror, DimensionsKeepAKindThatMatchesTheirDirection) {
  struct Row {
    double line[4];
    const double* mirror;
    int32_t kind;
  };
  const Row rows[] = {{{0, 0, 4, 0}, diag, 2},
                      {{0, 0, 0, 4}, diag, 1},
                      {{0, 0, 3, 3}, xaxis, 3},
                      {{0, 0, 4, 0}, xaxis, 1}};
  for (const Row& r : rows) {
    ELEM_REF dim = mk(3015, 1, {0.0});
    ELEM_REF dl = line(r.line[0], r.line[1], r.line[2], r.line[3], 1);
    own(dim, dl);
    ELEM_REF res{0, 0};
    int32_t st = -1;
    mf_mirdim(0, r.mirror, dim, res, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getsubtype(dim), r.kind);
  }
}

TEST_F(Mirror, AreaFillLoopsComeBackPointOrderIncluded) {
  std::vector<double> v(10, 0.0);
  v[4] = 0.0, v[5] = 1.0, v[6] = 2.0, v[7] = 0.3, v[8] = 1.0, v[9] = 0.0;
  const std::vector<double> l1 = {3, 0, 0, 4, 0, 4, 3}, l2 = {2, 1, 1, 2, 1};
  v.insert(v.end(), l1.begin(), l1.end());
  v.insert(v.end(), l2.begin(), l2.end());
  ELEM_REF fe = mk(2010, 0, v);
  // Loop count 2 in slot 2; each loop header its slot count, header included; fill word 0
  // (slot 0) is not a loop count.
  const int32_t packed = 2, n1 = 7, n2 = 5, word0 = 0;
  el_putints(fe, 1, 0, &word0);
  el_putints(fe, 1, 2, &packed);
  el_putints(fe, 1, 10, &n1);
  el_putints(fe, 1, 17, &n2);
  ELEM_REF af = mk(3025, 0, {0.0});
  int32_t w = fe.off;
  el_putwords(af, 1, 0, &w);
  const std::vector<double> before = vals(fe);
  ELEM_REF r{0, 0};
  int32_t st = 0;
  mf_mirref(0, xaxis, af, r, st);
  EXPECT_EQ(st, 0);
  const std::vector<double> once = vals(fe);
  // The first loop's points mirrored and reversed: (4,-3), (4,0), (0,0).
  EXPECT_NEAR(once[11], 4.0, 1e-12);
  EXPECT_NEAR(once[12], -3.0, 1e-12);
  EXPECT_NEAR(once[15], 0.0, 1e-12);
  EXPECT_NEAR(once[16], 0.0, 1e-12);
  mf_mirref(0, xaxis, af, r, st);
  std::vector<double> twice = vals(fe);
  near(twice, before);
}

TEST_F(Mirror, ADimensionWithItsTextMirroredTwiceComesBack) {
  ELEM_REF dim = mk(3015, 1, {0.0});
  ELEM_REF dl = line(0, 1, 4, 1, 1);
  ELEM_REF txt = text(10, 2.0, 1.5);
  own(dim, dl);
  own(dim, txt);
  const std::vector<double> line0 = vals(dl), text0 = point(txt);
  ELEM_REF r{0, 0};
  int32_t st = 0;
  mf_mirdim(0, diag, dim, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(dim), 2);
  EXPECT_NEAR(point(txt)[0], 1.5, 1e-12) << "the text point mirrored across y = x";
  EXPECT_NEAR(point(txt)[1], 2.0, 1e-12);
  // The reading angle is given anew from the mirrored text's angle each time.
  const auto reading = [](double tenths) {
    const double a = tenths / 10.0 * kPi / 180.0;
    int32_t na = 0;
    dim_txtangle(3015, 1, std::sin(a), -std::cos(a), na);
    return static_cast<double>(na);
  };
  EXPECT_EQ(point(txt)[2], reading(text0[2]));
  const double once = point(txt)[2];
  mf_mirdim(0, diag, dim, r, st);
  EXPECT_EQ(el_getsubtype(dim), 1);
  near(vals(dl), line0);
  near({point(txt)[0], point(txt)[1]}, {text0[0], text0[1]});
  EXPECT_EQ(point(txt)[2], reading(once));
}
