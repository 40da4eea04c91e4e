// Associative lines: centre lines that follow their circle or conic, middle lines between
// two lines, the line through or tangent to two elements, and the secondary-view link.
#include "regen/rggeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/units.h"
#include "display/dspstat.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/vsrel.h"
#include "modelfile/mfconic.h"
#include "modelfile/xf_fixture.h"
#include "regen/rgconic.h"
#include "tavrin.h"

namespace {

constexpr double kTwoPi = 2 * 3.141592653589793;

// Expected lengths and tolerances are held in drawing units: SetUp multiplies the inch-based
// overshoot and the factor 1e-4 by curupi(), so the checks follow the unit in force.
class RgGeom : public XfModel {
 protected:
  double upi = 1.0, over = 0.5, tol = 1e-4;
  void SetUp() override {
    XfModel::SetUp();
    upi = curupi();
    over = dspstat.cl_overshoot * upi;
    tol = upi * 1e-4;
  }
  ELEM_REF circle(double x, double y, double r) { return mk(3, 0, {x, y, r, 0, kTwoPi}); }
  // The link record is written on l and names a. A failed ASSERT_EQ here leaves only this helper,
  // so the calling test still runs on.
  void attach(const ELEM_REF& l, const ELEM_REF& a) {
    int32_t st = -1;
    el_linkvset(7, 80, l, 1, -1, &a, st);
    ASSERT_EQ(st, 0);
  }
  // Attachments as the line lists them.
  std::vector<int32_t> listed(const ELEM_REF& e) {
    // The slots start zeroed, so unused ones keep offset 0 and are dropped. A nonzero read status
    // also gives an empty list.
    ELEM_REF r[4] = {};
    int32_t st = 0;
    el_getviewsub(34000, 80, e, 4, 0, r, st);
    std::vector<int32_t> v;
    for (const ELEM_REF& x : r)
      if (st == 0 && x.off != 0) v.push_back(x.off);
    return v;
  }
  // Type and subtype are read from the element itself, so lines and circles go through the same
  // helper. The start value -7 keeps a status that was not written from passing as 0 or 1.
  int32_t regen(const ELEM_REF& e) {
    int32_t t = 0, s = 0, st = -7;
    el_gettypes(e, t, s);
    rg_geomregen(e, t, s, st);
    return st;
  }
};

TEST_F(RgGeom, OvershootStartsAtHalfAnInch) {
  EXPECT_DOUBLE_EQ(dspstat.cl_overshoot, 0.5);
}

TEST_F(RgGeom, CentreLineOfAGrownCircleKeepsCentreAndDirection) {
  ELEM_REF c = circle(1, 2, 3);
  ELEM_REF l = line(-2.5, 2, 4.5, 2);  // centred on (1, 2), length 7 = 2 (3 + 0.5)
  attach(l, c);
  // One value is written from index 2, the radius. With an overshoot of 0.5 the length becomes 2
  // (4 + 0.5) = 9, running from -3.5 to 5.5 about x = 1.
  el_putpts(c, 1, 2, std::vector<double>{4}.data());  // radius 4
  el_setbit9(1, c);
  ASSERT_EQ(regen(l), 0);
  std::vector<double> v = vals(l);
  EXPECT_NEAR(v[0], 0, 1e-12);
  EXPECT_NEAR(v[1], 1, 1e-12);
  EXPECT_NEAR(v[2], 2, 1e-12);
  EXPECT_NEAR(v[4] - v[3], 2 * (4 + over), 1e-9);
  EXPECT_NEAR(0.5 * (v[3] + v[4]), 1.0, 1e-9) << "equal on both sides";
  // Regenerating the line also clears the mark on the circle it follows.
  EXPECT_EQ(el_getbit9(c), 0);
}

TEST_F(RgGeom, SmallMoveIsIgnoredALargeOneFollowed) {
  ELEM_REF c = circle(0, 0, 2);
  ELEM_REF l = line(0, -2 - over, 0, 2 + over);
  attach(l, c);
  const std::vector<double> before = vals(l);
  // The centre moves by about 0.71 tol. The line already has its right length, so the exact
  // comparison below shows that its values are left alone.
  el_putpts(c, 2, 0, std::vector<double>{tol / 2, -tol / 2}.data());
  ASSERT_EQ(regen(l), 0);
  EXPECT_EQ(vals(l), before) << "within the tolerance: unchanged";
  el_putpts(c, 2, 0, std::vector<double>{3, 1}.data());
  ASSERT_EQ(regen(l), 0);
  std::vector<double> v = vals(l);
  // Still vertical, through x = 3, centred on y = 1.
  const double mx = v[0] * v[2] + v[1] * 0.5 * (v[3] + v[4]);
  // The normal may point either way. With (-1, 0) the offset is -3 and the mid parameter 1; with
  // (1, 0) they are 3 and -1. Both give the point (3, 1).
  const double my = v[1] * v[2] - v[0] * 0.5 * (v[3] + v[4]);
  EXPECT_NEAR(std::fabs(v[0]), 1, 1e-12);
  EXPECT_NEAR(mx, 3, 1e-9);
  EXPECT_NEAR(my, 1, 1e-9);
  EXPECT_NEAR(v[4] - v[3], 2 * (2 + over), 1e-9);
}

TEST_F(RgGeom, CentreLineAlongEitherAxisOfAConic) {
  // Ellipse centred (1, 1), semi-axes 4 along x and 2 along y.
  ELEM_REF k = conic({1, 1, 4, 0, 0, 2, 0, kTwoPi});
  // Both lines pass through the centre with length 2, so the axis each runs along must decide its
  // new length: 9 and 5 for an overshoot of 0.5.
  ELEM_REF along_x = line(0, 1, 2, 1), along_y = line(1, 0, 1, 2);
  attach(along_x, k);
  attach(along_y, k);
  ASSERT_EQ(regen(along_x), 0);
  ASSERT_EQ(regen(along_y), 0);
  std::vector<double> a = vals(along_x), b = vals(along_y);
  EXPECT_NEAR(a[4] - a[3], 2 * (4 + over), 1e-9);
  EXPECT_NEAR(b[4] - b[3], 2 * (2 + over), 1e-9);
}

TEST_F(RgGeom, MiddleLineOfAntiparallelLines) {
  ELEM_REF a = line(0, 0, 10, 0);    // y = 0, left to right
  // Its normal is opposite to that of the first line: (0, -1) with offset -10 against (0, 1) with
  // offset 0. The offsets can be averaged only after one is turned round: (0 + 10) / 2 = 5.
  ELEM_REF b = line(12, 10, 2, 10);  // y = 10, right to left
  ELEM_REF m = line(0, 3, 1, 3);
  attach(m, a);
  attach(m, b);
  el_setbit9(1, a);
  el_setbit9(1, b);
  ASSERT_EQ(regen(m), 0);
  std::vector<double> v = vals(m);
  EXPECT_NEAR(v[1], 1, 1e-12);
  EXPECT_NEAR(v[2], 5, 1e-12) << "y = 5";
  // Spans x from 0 to 12 plus the overshoot; the parameter along (ny, -nx) = (1, 0) is x.
  EXPECT_NEAR(v[3], 0 - over, 1e-9);
  EXPECT_NEAR(v[4], 12 + over, 1e-9);
  EXPECT_EQ(el_getbit9(a), 0);
  EXPECT_EQ(el_getbit9(b), 0);
}

TEST_F(RgGeom, MiddleLineOfPartlyOverlappingParallels) {
  // The result covers the union of the two x ranges, 0 to 9, and not their overlap, 4 to 6. The
  // middle line is already at y = 1, so just its ends change.
  ELEM_REF a = line(0, 0, 6, 0), b = line(4, 2, 9, 2), m = line(0, 1, 1, 1);
  attach(m, a);
  attach(m, b);
  ASSERT_EQ(regen(m), 0);
  std::vector<double> v = vals(m);
  EXPECT_NEAR(v[2], 1, 1e-12);
  EXPECT_NEAR(v[3], -over, 1e-9);
  EXPECT_NEAR(v[4], 9 + over, 1e-9);
}

TEST_F(RgGeom, LineAttachedToOneLineDropsTheLink) {
  ELEM_REF a = line(0, 0, 6, 0), m = line(0, 1, 1, 1);
  attach(m, a);
  const std::vector<double> before = vals(m);
  // One line gives no middle, yet this counts as success: the values stay and the source no longer
  // lists the line.
  ASSERT_EQ(regen(m), 0);
  EXPECT_EQ(vals(m), before);
  EXPECT_TRUE(listed(a).empty());
}

TEST_F(RgGeom, StaleOrMissingAttachmentIsStatus1) {
  ELEM_REF l = line(0, 0, 1, 0);
  EXPECT_EQ(regen(l), 1) << "no attachment record";
  ELEM_REF c = circle(0, 0, 1);
  attach(l, c);
  const std::vector<double> before = vals(l);
  int32_t st = 0;
  el_delete(c, st);
  ASSERT_EQ(st, 0);
  // The record is overwritten with an offset that names no element, so the reference is stale
  // whatever the deletion did to the link.
  int32_t bogus = 999999, s2 = 0;
  el_putsubx(l, 34000, 80, 10, 1, &bogus, -1, s2);
  EXPECT_EQ(regen(l), 1);
  EXPECT_EQ(vals(l), before);
  // A point is no attachment kind of a line.
  ELEM_REF l2 = line(0, 0, 1, 0), p = mk(1, 0, {1, 1});
  attach(l2, p);
  EXPECT_EQ(regen(l2), 1);
}

TEST_F(RgGeom, MarkedCircleIsLinkedWithItsLineOnce) {
  ELEM_REF c = circle(0, 0, 1), l = line(-1.5, 0, 1.5, 0);
  // Here the record is written on the circle and names the line. The second regeneration must not
  // add a duplicate entry on either side.
  attach(c, l);
  ASSERT_EQ(regen(c), 0);
  ASSERT_EQ(regen(c), 0);
  EXPECT_EQ(listed(c), std::vector<int32_t>{l.off});
  EXPECT_EQ(listed(l), std::vector<int32_t>{c.off});
}

// ---- rg_line2el --------------------------------------------------------------------

// Distance residual of a line from a circle (a point is radius 0): 0 when it touches.
double touch(const double* l, double x, double y, double r) {
  // This needs a unit normal, as the values of a line provide: the inner difference is then the
  // signed distance of the centre.
  return std::fabs(std::fabs(l[0] * x + l[1] * y - l[2]) - r);
}
// For an ellipse with centre c and semi-axes a, b: the line touches it when the distance
// of the centre equals the support value sqrt((n.a)^2 + (n.b)^2).
double touch_ellipse(const double* l, const double* r) {
  // For centre (-10, 0) with semi-axes (3, 0) and (0, 1), the line y = 1 gives na = 0 and nb = 1.
  // The support value 1 equals the centre's distance, so the residual is 0.
  const double na = l[0] * r[2] + l[1] * r[3], nb = l[0] * r[4] + l[1] * r[5];
  return std::fabs(std::fabs(l[0] * r[0] + l[1] * r[1] - l[2]) - std::sqrt(na * na + nb * nb));
}

TEST_F(RgGeom, Line2elOverEveryClassSum) {
  ELEM_REF p = mk(1, 0, {0, 5}), q = mk(1, 0, {4, 8});
  ELEM_REF c1 = circle(10, 0, 2), c2 = circle(20, 0, 3);
  ELEM_REF k1 = conic({-10, 0, 3, 0, 0, 1, 0, kTwoPi});
  ELEM_REF k2 = conic({-20, 0, 2, 0, 0, 1, 0, kTwoPi});
  ELEM_REF plain = conic({0, -30, 2, 0, 0, 1, 0, kTwoPi});
  el_setsubtype(2, plain);  // the same ellipse as a plain conic
  double r1[8], r2[8];
  int32_t s = 0;
  rg_geomfix(0, k1, r1, s);
  ASSERT_EQ(s, 0);
  rg_geomfix(0, k2, r2, s);
  ASSERT_EQ(s, 0);
  const double up[2] = {0, 100}, up2[2] = {0, 100};
  struct Row {
    const char* name;
    ELEM_REF a, b;
    int32_t status;
  };
  // The numbers in the names are sums of class codes: point 0, circle 1, plain conic 3,
  // associative conic 7. The pair of plain conics is one element given twice, which is why it
  // yields 1 and not 2.
  const Row rows[] = {{"0 point point", p, q, 0},         {"1 point circle", p, c1, 0},
                      {"2 circle circle", c1, c2, 0},     {"7 point assoc", p, k1, 0},
                      {"8 circle assoc", c1, k1, 0},      {"14 assoc assoc", k1, k2, 0},
                      {"6 conic conic", plain, plain, 1}, {"10 conic assoc", plain, k1, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (int order = 0; order < 2; ++order) {
      double l[5] = {}, m[5] = {};
      int32_t st = -7;
      const ELEM_REF& a = order == 0 ? r.a : r.b;
      const ELEM_REF& b = order == 0 ? r.b : r.a;
      rg_line2el(a, b, up, up2, l, st);
      EXPECT_EQ(st, r.status);
      if (st != 0) continue;
      for (const ELEM_REF& e : {a, b}) {
        const int32_t cls = el_gettype(e) == 1 ? 0 : el_gettype(e) == 3 ? 1 : 7;
        if (cls == 7) {
          // Rows with the plain conic expect a nonzero status and are skipped above, which leaves
          // k1 and k2 for this branch.
          EXPECT_LT(touch_ellipse(l, e.off == k1.off ? r1 : r2), 1e-9);
        } else {
          // A point holds just x and y, so the radius is read for circles alone.
          std::vector<double> v = vals(e);
          EXPECT_LT(touch(l, v[0], v[1], cls == 1 ? v[2] : 0.0), 1e-9);
        }
      }
      // The same line with the two elements the other way round.
      rg_line2el(b, a, up2, up, m, st);
      ASSERT_EQ(st, 0);
      // Absolute values are compared because one line has two forms: (0, 1) with offset 5 is also
      // (0, -1) with offset -5.
      EXPECT_NEAR(std::fabs(l[0] * m[0] + l[1] * m[1]), 1.0, 1e-9);
      EXPECT_NEAR(std::fabs(l[2]), std::fabs(m[2]), 1e-9);
    }
  }
  double l[5];
  int32_t st = 0;
  rg_line2el(p, p, up, up, l, st);
  EXPECT_EQ(st, 1) << "one element twice";
  rg_line2el(p, line(0, 0, 1, 1), up, up, l, st);
  EXPECT_EQ(st, 2) << "a line is of no class";
  // A second, distinct conic gets past the check for one element given twice, so the status comes
  // from the classes.
  ELEM_REF plain2 = mk(12, 3, {5, 0, 1, 0, 0, 1, 0, kTwoPi});
  rg_line2el(plain, plain2, up, up, l, st);
  EXPECT_EQ(st, 2) << "two conics";
}

TEST_F(RgGeom, CurrentViewLink) {
  ELEM_REF out{0, 0};
  int32_t* rec = md_recptr(md_curhdl());
  rec[MR_VIEWCONT] = 0;
  EXPECT_EQ(md_curvwlink(out), 1);
  // The offset is just stored and handed back with the current handle; no element has to exist
  // there. It is reset to 0 at the end, before the fixture is torn down.
  rec[MR_VIEWCONT] = 45;
  EXPECT_EQ(rg_curmdlupd(out), 0);
  EXPECT_EQ(out.off, 45);
  EXPECT_EQ(out.hdl, md_curhdl());
  rec[MR_VIEWCONT] = 0;
}

}  // namespace
