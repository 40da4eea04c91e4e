// The inside test, the shoulder line of a leader note and the pieces of an in-line note.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "annotation/txtlayout.h"
#include "annotation/txtquery.h"
#include "model/delete.h"
#include "model/geom.h"
#include "support/txt_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(TxtPtInPoly, UnitSquare) {
  const double sq[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  struct Case {
    double x, y;
    int32_t want;
  } cases[] = {
      {0.5, 0.5, 1},   {0, 0, 1},          {1, 1, 1},         {1, 0, 1},  {0, 1, 1},
      {0.5, 0, 1},     {0.5, 1, 1},        {0, 0.5, 1},       {1, 0.5, 1},
      {0.5, -2e-6, 0}, {0.5, 1 + 2e-6, 0}, {-2e-6, 0.5, 0},   {1 + 2e-6, 0.5, 0},
      {1, 1.5, 0},     {0, -0.5, 0},       {1, -0.5, 0},      {2, 0.5, 0}, {-1, 0.5, 0},
      {0.5, 1 + 5e-7, 1},
  };
  for (const Case& c : cases) {
    int32_t r = -1;
    txt_ptinpoly(5, sq, c.x, c.y, r);
    EXPECT_EQ(r, c.want) << c.x << " " << c.y;
  }
}

// The even-odd rule in integers: the polygon's corners are whole numbers, the points
// thousandths, so every comparison is exact.
int32_t exact_inside(const std::vector<int64_t>& poly, int64_t X, int64_t Y) {
  // Scaled by 1000.
  const std::size_t n = poly.size() / 2;
  int32_t crossings = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const int64_t xi = 1000 * poly[2 * i], yi = 1000 * poly[2 * i + 1];
    const int64_t xj = 1000 * poly[2 * i + 2], yj = 1000 * poly[2 * i + 3];
    const int64_t cross = (xj - xi) * (Y - yi) - (yj - yi) * (X - xi);
    const bool within = X >= std::min(xi, xj) && X <= std::max(xi, xj) &&
                        Y >= std::min(yi, yj) && Y <= std::max(yi, yj);
    if (cross == 0 && within) return 1;
    if (xi == xj) continue;
    if (!(std::min(xi, xj) < X && X <= std::max(xi, xj))) continue;
    // The edge's y at X lies above Y: (yi + (X - xi)(yj - yi)/(xj - xi)) > Y.
    const int64_t dx = xj - xi;
    const int64_t lhs = yi * dx + (X - xi) * (yj - yi), rhs = Y * dx;
    if (dx > 0 ? lhs > rhs : lhs < rhs) ++crossings;
  }
  return crossings % 2;
}

TEST(TxtPtInPoly, RandomPointsAgainstTheExactEvenOddRule) {
  // A concave outline with a notch and a vertical edge.
  const std::vector<int64_t> poly = {0, 0, 6, 0, 6, 4, 4, 4, 3, 2, 2, 4, 0, 5, 0, 0};
  std::vector<double> p(poly.begin(), poly.end());
  std::mt19937 gen(72);
  std::uniform_int_distribution<int64_t> coord(-1000, 7000);
  int32_t inside = 0;
  for (int k = 0; k < 10000; ++k) {
    const int64_t X = coord(gen), Y = coord(gen) * 6 / 8;
    int32_t r = -1;
    txt_ptinpoly(static_cast<int32_t>(p.size() / 2), p.data(), X / 1000.0, Y / 1000.0, r);
    ASSERT_EQ(r, exact_inside(poly, X, Y)) << X << " " << Y;
    inside += r;
  }
  EXPECT_GT(inside, 1000);
  EXPECT_LT(inside, 9000);
}

class TxtLayout : public TxtModel {
 protected:
  struct Box {
    double c[8];
  };
  Box box_of(const ELEM_REF& t) {
    double o[2];
    TXT_ATTRW a{};
    int32_t b = 0, st = 0;
    std::vector<TEXT16> s(64);
    txt_getattr(o, a, b, s, t, st);
    Box bx{};
    el_txtbox(nullptr, o, a.data(), b, s.data(), bx.c);
    return bx;
  }
  TXT_ATTRW valigned(int32_t va) {
    TXT_ATTRW a = attrs(2.0f, 1.5f, 0);
    a[11] = va;
    return a;
  }
  // Values of a line member: the two end points.
  void ends(const ELEM_REF& l, double* p, double* q) {
    double v[5];
    el_getpts(l, 5, 0, v);
    p[0] = v[2] * v[0] + v[3] * v[1];
    p[1] = v[2] * v[1] - v[3] * v[0];
    q[0] = v[2] * v[0] + v[4] * v[1];
    q[1] = v[2] * v[1] - v[4] * v[0];
  }
};

TEST_F(TxtLayout, ShoulderByPositionAndAlignment) {
  // The text stands at x 10 and reads to the right; its box is taken after a first layout.
  const ELEM_REF probe = newtext("ABCD", 10.0, 3.0, valigned(0));
  ELEM_REF none{0, 0};
  int32_t st = -1;
  const double far[2] = {0.0, 0.0};
  txt_layout(0, far, probe, none, st);
  ASSERT_EQ(st, 0);
  const Box b = box_of(probe);
  const double left = b.c[0], right = b.c[2];
  ASSERT_LT(left, 10.0);
  ASSERT_GT(right, 12.0);
  const double midy = (b.c[1] + b.c[5]) / 2.0;
  struct Case {
    const char* what;
    double px, py;
    int32_t va;
    int32_t want;
    double from, to;  // x of the shoulder's ends (its y is that of P)
  } cases[] = {
      {"inside, alignment 0: across the box", (left + right) / 2, midy, 0, 0, right, left},
      {"inside, alignment 1: none", (left + right) / 2, midy, 1, 1, 0, 0},
      {"left of the box, alignment 0: to the far side", 0.0, midy, 0, 0, 0.0, right},
      {"left of the box, alignment 1: to the near side", 0.0, midy, 1, 0, 0.0, left},
      {"right of the box, alignment 1: to the near side", 30.0, midy, 1, 0, 30.0, right},
      {"0.00005 before the near side: none", left - 0.00005, midy, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const ELEM_REF t = newtext("ABCD", 10.0, 3.0, valigned(c.va));
    // An existing shoulder line: rewritten, or deleted when none results.
    ELEM_REF sh = segment(0, 0, 1, 0);
    const ELEM_REF old = sh;
    const double p[2] = {c.px, c.py};
    txt_layout(0, p, t, sh, st);
    EXPECT_EQ(st, c.want) << c.what;
    if (c.want == 1) {
      EXPECT_EQ(sh.off, 0) << c.what;
      EXPECT_FALSE(alive(old)) << c.what;
      continue;
    }
    ASSERT_EQ(sh.off, old.off) << c.what;
    double s[2], e[2];
    ends(sh, s, e);
    EXPECT_NEAR(s[0], c.from, 1e-4) << c.what;
    EXPECT_NEAR(e[0], c.to, 1e-4) << c.what;
    EXPECT_NEAR(s[1], c.py, 1e-4) << c.what;
    EXPECT_NEAR(e[1], c.py, 1e-4) << c.what;
  }
  // A new shoulder line is made when there was none: type 2 subtype 11, font 1, shown.
  const ELEM_REF t = newtext("ABCD", 10.0, 3.0, valigned(1));
  ELEM_REF sh{0, 0};
  txt_layout(0, far, t, sh, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(sh.off, 0);
  EXPECT_EQ(el_gettype(sh), 2);
  EXPECT_EQ(el_getsubtype(sh), 11);
  EXPECT_EQ(el_fontof(sh), 1);
  EXPECT_EQ(el_getdisp(sh), 1);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtLayout, WithoutRotationTheBaselineGoesToTheShoulderPoint) {
  const ELEM_REF t = newtext("AB", 4.0, 7.0, attrs(2.0f, 1.5f, 300));
  ELEM_REF sh{0, 0};
  const double p[2] = {1.0, -2.5};
  int32_t st = -1;
  txt_layout(0, p, t, sh, st);
  EXPECT_EQ(st, 0);
  double o[2];
  TXT_ATTRW a{};
  int32_t b = 0;
  std::vector<TEXT16> s(8);
  txt_getattr(o, a, b, s, t, st);
  EXPECT_FLOAT_EQ(o[0], 4.0);
  EXPECT_FLOAT_EQ(o[1], -2.5);
  EXPECT_EQ(a[5], 0);
}

TEST_F(TxtLayout, RotationTurnsOrMovesTheOriginAndSetsTheAngle) {
  struct Case {
    double deg;
    int32_t flag;
    int32_t stored;  // angle in the element (0..3599)
  } cases[] = {
      {30.0, 0, 300},
      {30.0, 1, 300},
      // A negative rotation is stored as the mirror of the positive one: 3300, which reads
      // back as 0 once txt_query removes -300.
      {-30.0, 0, 3300},
      {-30.0, 1, 3300},
  };
  for (const Case& c : cases) {
    const double r = c.deg * kPi / 180.0;
    rotate(r);
    const ELEM_REF t = newtext("AB", 5.0, 1.0, attrs());
    ELEM_REF sh{0, 0};
    const double p[2] = {2.0, 1.0};
    int32_t st = -1;
    txt_layout(c.flag, p, t, sh, st);
    EXPECT_EQ(st, 0) << c.deg;
    double o[2];
    TXT_ATTRW a{};
    int32_t b = 0;
    std::vector<TEXT16> s(8);
    txt_getattr(o, a, b, s, t, st);
    EXPECT_EQ(a[5], c.stored) << c.deg << " flag " << c.flag;
    double want[2] = {5.0, 1.0};
    if (c.flag == 0) {
      txt_turnabout(p, r, want);
    } else {
      // The foot of the perpendicular on the line through P at angle r.
      const double ux = std::cos(r), uy = std::sin(r);
      const double d = (5.0 - 2.0) * ux + (1.0 - 1.0) * uy;
      want[0] = 2.0 + d * ux;
      want[1] = 1.0 + d * uy;
    }
    EXPECT_NEAR(o[0], want[0], 1e-5) << c.deg << " flag " << c.flag;
    EXPECT_NEAR(o[1], want[1], 1e-5) << c.deg << " flag " << c.flag;
    // Read back without the rotation, the text stands at angle 0 whatever the sign.
    int32_t types[2], bytes = 0;
    double pts[TXT_QPOINTS];
    TXT_ATTRW q{};
    std::vector<TEXT16> qt(8);
    txt_query(2, t, types, pts, q.data(), bytes, qt, st);
    EXPECT_EQ(q[5] % 3600, 0) << c.deg;
  }
}

class TxtBoxLines : public TxtModel {};

TEST_F(TxtBoxLines, PiecesAroundTheText) {
  struct Case {
    const char* what;
    double ox;      // origin on the line from (0, 0) to (20, 0)
    std::string s;  // text
    int32_t show1, show2;
  } cases[] = {
      {"origin well inside", 8.0, "AB", 0, 0},
      {"origin within 0.75 height of the start", 1.4, "AB", 1, 0},
      {"empty text: the pieces meet at the origin", 8.0, "", 0, 0},
      {"origin beyond the end", 25.0, "AB", 2, 2},
      {"text reaching past the end", 19.5, "ABCDEFGH", 0, 1},
  };
  for (const Case& c : cases) {
    TXT_ATTRW a = attrs(2.0f, 1.5f, 777);
    const double s[2] = {0.0, 0.0}, e[2] = {20.0, 0.0}, o[2] = {c.ox, 0.0};
    const std::vector<TEXT16> t = t16(c.s);
    double pend[2] = {-9, -9}, pstart[2] = {-9, -9};
    int32_t s1 = -9, s2 = -9;
    txt_boxlines(s, o, e, a.data(), static_cast<int32_t>(2 * c.s.size()), t.data(), pend,
                 pstart, s1, s2);
    EXPECT_EQ(s1, c.show1) << c.what;
    EXPECT_EQ(s2, c.show2) << c.what;
    if (s1 == 2) {
      EXPECT_EQ(pend[0], -9) << "nothing computed";
      EXPECT_EQ(a[5], 777) << "nothing computed";
      continue;
    }
    const double gap = c.s.empty() ? 0.0 : 0.5 * 2.2;
    EXPECT_NEAR(pend[0], c.ox - gap, 1e-5) << c.what;
    if (c.s.empty()) {
      EXPECT_EQ(pstart[0], pend[0]) << c.what;
      EXPECT_EQ(pstart[1], pend[1]) << c.what;
    } else {
      EXPECT_GT(pstart[0], c.ox) << c.what;
      EXPECT_EQ(a[5], 0) << "the angle is overwritten by the direction";
    }
  }
  // A slanted note: the record's angle follows it (tenths, truncated).
  TXT_ATTRW a = attrs(2.0f, 1.5f, 5);
  const double s[2] = {0.0, 0.0}, e[2] = {-10.0, -10.0}, o[2] = {-5.0, -5.0};
  const std::vector<TEXT16> t = t16("AB");
  double pend[2], pstart[2];
  int32_t s1 = 0, s2 = 0;
  txt_boxlines(s, o, e, a.data(), 4, t.data(), pend, pstart, s1, s2);
  EXPECT_EQ(a[5], -1350);
}

}  // namespace
