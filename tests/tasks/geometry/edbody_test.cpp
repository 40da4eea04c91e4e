// Mass properties of prism and revolution bodies: the accumulator, the moment and tensor
// transforms, and the bodies against closed forms and against integrals worked out here.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "base/words.h"
#include "edchain_fixture.h"
#include "model/elarray.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "support/model_checker.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edbody.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edmass.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Tensor = std::array<double, 6>;

// The invariants of a symmetric tensor (trace, sum of principal minors, determinant).
std::array<double, 3> invariants(const Tensor& t) {
  const double a = t[0], b = t[1], c = t[2], d = -t[3], e = -t[4], f = -t[5];
  return {a + b + c, a * b + b * c + a * c - d * d - e * e - f * f,
          a * b * c + 2 * d * e * f - a * f * f - b * e * e - c * d * d};
}

// The moments of a polygon (vertices counter-clockwise) through the edge integrals.
CHAINMOM polymom(const std::vector<std::array<double, 2>>& p, double* perimeter = nullptr) {
  double a = 0, l = 0, sx = 0, sy = 0, syy = 0, sxx = 0, sxy = 0, third[4] = {0, 0, 0, 0};
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& u = p[k];
    const auto& v = p[(k + 1) % p.size()];
    ed_edgearea(2, u.data(), v.data(), a, l, sx, sy, syy, sxx, sxy, third);
  }
  if (perimeter != nullptr) *perimeter = l;
  CHAINMOM m;
  const double s = a < 0 ? -1.0 : 1.0;
  m.a = s * a, m.sx = s * sx, m.sy = s * sy, m.sxx = s * sxx, m.sxy = s * sxy, m.syy = s * syy;
  m.syyy = s * third[0], m.sxxx = s * third[1], m.sxyy = s * third[2], m.sxxy = s * third[3];
  return m;
}

// Moments of the rectangle [x0, x1] x [y0, y1]: the integral of x^i y^j.
double rect(double x0, double x1, double y0, double y1, int i, int j) {
  return (std::pow(x1, i + 1) - std::pow(x0, i + 1)) / (i + 1) *
         (std::pow(y1, j + 1) - std::pow(y0, j + 1)) / (j + 1);
}
CHAINMOM rectmom(double x0, double x1, double y0, double y1) {
  auto r = [&](int i, int j) { return rect(x0, x1, y0, y1, i, j); };
  CHAINMOM m;
  m.a = r(0, 0), m.sx = r(1, 0), m.sy = r(0, 1), m.sxx = r(2, 0), m.sxy = r(1, 1);
  m.syy = r(0, 2), m.syyy = r(0, 3), m.sxxx = r(3, 0), m.sxyy = r(1, 2), m.sxxy = r(2, 1);
  return m;
}
void expect_mom(const CHAINMOM& a, const CHAINMOM& b, double tol) {
  const double* x = &a.a;
  const double* y = &b.a;
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(x[k], y[k], tol * (1.0 + std::fabs(y[k]))) << k;
}

// A body worked out by quadrature: density 1 over points p(u, v, w) with weight, the
// tensor about the centroid in model axes.
struct Body {
  double m = 0, c[3] = {0, 0, 0};
  Tensor t{};
};
template <typename Point>
Body integrate(int nu, int nv, int nw, Point point) {
  // Three Gauss points on each of n cells per parameter, over [0, 1].
  const double g[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
  const double gw[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
  double s0 = 0, s1[3] = {0, 0, 0}, s2[3][3] = {};
  for (int i = 0; i < nu * 3; ++i)
    for (int j = 0; j < nv * 3; ++j)
      for (int k = 0; k < nw * 3; ++k) {
        const double u = (i / 3 + g[i % 3]) / nu, v = (j / 3 + g[j % 3]) / nv,
                     w = (k / 3 + g[k % 3]) / nw;
        double p[3], wt = 0.0;
        point(u, v, w, p, wt);
        wt *= gw[i % 3] * gw[j % 3] * gw[k % 3] / (nu * nv * nw);
        s0 += wt;
        for (int a = 0; a < 3; ++a) {
          s1[a] += wt * p[a];
          for (int b = 0; b < 3; ++b) s2[a][b] += wt * p[a] * p[b];
        }
      }
  Body r;
  r.m = s0;
  for (int a = 0; a < 3; ++a) r.c[a] = s1[a] / s0;
  double q[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) q[a][b] = s2[a][b] - s0 * r.c[a] * r.c[b];
  r.t = {q[1][1] + q[2][2], q[0][0] + q[2][2], q[0][0] + q[1][1], q[0][1], q[0][2], q[1][2]};
  return r;
}

}  // namespace

// ---- the accumulator

TEST(EdMassAcc, TwoBodiesSideBySideAndAddedThenSubtracted) {
  // Two unit cubes of mass 1 centred at (+-1, 2, 3): own moments 1/6, no products.
  MASSREC a{1.0, -1.0, 2.0, 3.0, 1.0 / 6, 1.0 / 6, 1.0 / 6, 0, 0, 0};
  MASSREC b = a;
  b.cx = 1.0;
  MASSACC s;
  MASSREC out;
  const double plus = 1.0, minus = -1.0;
  ed_massacc(1, s, out, plus);
  ed_massacc(2, s, a, plus);
  ed_massacc(2, s, b, plus);
  ed_massacc(3, s, out, plus);
  EXPECT_DOUBLE_EQ(out.mass, 2.0);
  EXPECT_NEAR(out.cx, 0.0, 1e-12);
  EXPECT_NEAR(out.cy, 2.0, 1e-12);
  EXPECT_NEAR(out.cz, 3.0, 1e-12);
  // Parallel-axis terms m d^2: the x distance of 1 counts about y and z, not about x.
  EXPECT_NEAR(out.ixx, 2.0 / 6, 1e-12);
  EXPECT_NEAR(out.iyy, 2.0 / 6 + 2.0, 1e-12);
  EXPECT_NEAR(out.izz, 2.0 / 6 + 2.0, 1e-12);
  // Products of the pair about its centroid: the m x y terms cancel (x = +-1, y the same).
  EXPECT_NEAR(out.pxy, 0.0, 1e-12);
  EXPECT_NEAR(out.pyz, 0.0, 1e-12);
  // One body alone keeps its products with m x y of its place.
  MASSREC c{2.0, 1.0, 2.0, 0.0, 1, 1, 1, 0.5, 0, 0};
  MASSACC s2;
  ed_massacc(1, s2, out, plus);
  ed_massacc(2, s2, c, plus);
  EXPECT_DOUBLE_EQ(s2.pxy, 0.5 + 2.0 * 1.0 * 2.0);
  ed_massacc(3, s2, out, plus);
  EXPECT_NEAR(out.pxy, 0.5, 1e-12);
  // Added and subtracted: exactly no mass, ten zeros.
  ed_massacc(2, s2, c, minus);
  EXPECT_EQ(s2.m, 0.0);
  out = a;
  ed_massacc(3, s2, out, plus);
  const double* v = &out.mass;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(v[k], 0.0) << k;
}

TEST(EdMassAcc, ClearingTheSumsLeavesTheFieldsAroundThem) {
  EDPARCA.saved[11] = 7.0;
  EDPARCA.sums.m = 3.0;
  EDPARCA.sums.pyz = 4.0;
  EDPARCA.body.mass = 5.0;
  EDPARCA.totvol = 6.0;
  MASSREC none;
  const double w = 1.0;
  ed_massacc(1, EDPARCA.sums, none, w);
  EXPECT_EQ(EDPARCA.sums.m, 0.0);
  EXPECT_EQ(EDPARCA.sums.pyz, 0.0);
  EXPECT_EQ(EDPARCA.saved[11], 7.0);
  EXPECT_EQ(EDPARCA.body.mass, 5.0);
  EXPECT_EQ(EDPARCA.totvol, 6.0);
  EDPARCA = EDPARCA_REC{};
}

// ---- the transforms

TEST(EdInertRot, EveryModeKeepsTheInvariants) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int round = 0; round < 20; ++round) {
    Tensor t{2 + d(gen), 2 + d(gen), 2 + d(gen), d(gen) / 2, d(gen) / 2, d(gen) / 2};
    // A random rotation matrix by columns: Gram-Schmidt on random columns.
    double m[9];
    for (double& x : m) x = d(gen);
    auto col = [&](int j) { return m + 3 * j; };
    auto dot = [&](const double* a, const double* b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < j; ++k) {
        const double p = dot(col(j), col(k));
        for (int i = 0; i < 3; ++i) col(j)[i] -= p * col(k)[i];
      }
      const double n = std::sqrt(dot(col(j), col(j)));
      for (int i = 0; i < 3; ++i) col(j)[i] /= n;
    }
    double axis[3] = {d(gen), d(gen), d(gen)};
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (double& x : axis) x /= n;
    const auto want = invariants(t);
    for (int mode = 1; mode <= 6; ++mode) {
      Tensor r = t;
      ed_inertrot(mode, mode >= 5 ? m : axis, d(gen) * kPi, r.data());
      const auto got = invariants(r);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << mode;
    }
    // Mode 6 is M T M^T with the matrix given by columns, mode 5 the transpose of that.
    for (int mode : {5, 6}) {
      const double tm[3][3] = {{t[0], -t[3], -t[4]}, {-t[3], t[1], -t[5]}, {-t[4], -t[5], t[2]}};
      double r[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = mode == 6 ? m[3 * j + i] : m[3 * i + j];
      double o[3][3] = {};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) o[i][j] += r[i][k] * tm[k][l] * r[j][l];
      Tensor g = t;
      ed_inertrot(mode, m, 0.0, g.data());
      const Tensor want6{o[0][0], o[1][1], o[2][2], -o[0][1], -o[0][2], -o[1][2]};
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(g[k], want6[k], 1e-12) << mode << " " << k;
    }
  }
}

TEST(EdInertRot, ATurnOfAThirdAboutTheDiagonalPermutesTheAxes) {
  const Tensor t{1, 2, 3, 0.1, 0.2, 0.3};
  const double u[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  Tensor r = t;
  ed_inertrot(4, u, 2 * kPi / 3, r.data());
  const Tensor want{2, 3, 1, 0.3, 0.1, 0.2};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(r[k], want[k], 1e-12) << k;
  // About z by a quarter turn x and y change places and Pxy changes sign.
  Tensor q = t;
  ed_inertrot(3, u, kPi / 2, q.data());
  EXPECT_NEAR(q[0], 2, 1e-12);
  EXPECT_NEAR(q[1], 1, 1e-12);
  EXPECT_NEAR(q[3], -0.1, 1e-12);
  // An unknown mode changes nothing.
  Tensor z = t;
  ed_inertrot(7, u, 1.0, z.data());
  EXPECT_EQ(z, t);
}

TEST(EdMomXform, RotationRescaleAndShiftAgainstTheMovedRectangle) {
  const double x0 = 1, x1 = 4, y0 = -1, y1 = 2;
  const CHAINMOM m = rectmom(x0, x1, y0, y1);
  // Rotation: the moments of the rectangle's corners taken into the turned frame.
  const double ang = 0.7, s = std::sin(ang), c = std::cos(ang);
  std::vector<std::array<double, 2>> turned;
  for (auto p : {std::array<double, 2>{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
    turned.push_back({p[0] * c + p[1] * s, p[1] * c - p[0] * s});
  CHAINMOM r = m;
  ed_momxform(2, r, s, c);
  expect_mom(r, polymom(turned), 1e-12);
  // And back.
  const double ms = -s;
  ed_momxform(2, r, ms, c);
  expect_mom(r, m, 1e-12);
  // A turn within 0.001 of none changes nothing.
  CHAINMOM n = m;
  ed_momxform(2, n, 0.0009, 1.0);
  expect_mom(n, m, 0.0);
  // Rescale by k: the rectangle with every coordinate divided by k.
  const double k = 2.5;
  CHAINMOM q = m;
  ed_momxform(3, q, k, 0.0);
  expect_mom(q, rectmom(x0 / k, x1 / k, y0 / k, y1 / k), 1e-12);
  // Origin shift by (a, b): the rectangle moved by (-a, -b), orders 0 to 3.
  const double a = 1.5, b = -0.75;
  CHAINMOM o = m;
  ed_momxform(1, o, a, b);
  expect_mom(o, rectmom(x0 - a, x1 - a, y0 - b, y1 - b), 1e-12);
  // Shifts below 0.001 are left out, each on its own.
  CHAINMOM h = m;
  ed_momxform(1, h, 0.0005, b);
  expect_mom(h, rectmom(x0, x1, y0 - b, y1 - b), 1e-12);
}

// ---- the bodies

class EdBody : public EdChain {
 protected:
  void SetUp() override {
    EdChain::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    EDPARCA = EDPARCA_REC{};
    EDPARCA.density = 1.0;
  }
  void TearDown() override {
    int32_t st = 0;
    ed_histfree(st);
    EDPARCA = EDPARCA_REC{};
    EdChain::TearDown();
  }
  // A view with its placement (origin, angle, scale) and its local axes in the model.
  ELEM_REF view(const char* name, const std::array<double, 9>& axes, double ox, double oy,
                double angle, double scale) {
    int32_t xf[24];
    for (int k = 0; k < 9; ++k) word_putdbl(xf + 2 * k, axes[static_cast<std::size_t>(k)]);
    for (int k = 9; k < 12; ++k) word_putdbl(xf + 2 * k, 0.0);
    const double place[5] = {ox, oy, std::cos(angle), std::sin(angle), scale};
    ELEM_REF v{0, 0};
    int32_t st = -1;
    mf_strvset(0, name, xf, place, v, st);
    EXPECT_EQ(st, 0);
    return v;
  }
  // The area sums of a section given by its corners in the chain view's drawing, about ref,
  // with the boundary's moments: the integrals of x and y along each edge, its length
  // times the mean of its ends.
  void section(const std::vector<std::array<double, 2>>& drawing, double rx, double ry) {
    std::vector<std::array<double, 2>> rel;
    for (const auto& p : drawing) rel.push_back({p[0] - rx, p[1] - ry});
    double l = 0.0, bx = 0.0, by = 0.0;
    const CHAINMOM m = polymom(rel, &l);
    for (std::size_t k = 0; k < rel.size(); ++k) {
      const auto& u = rel[k];
      const auto& v = rel[(k + 1) % rel.size()];
      const double len = std::hypot(v[0] - u[0], v[1] - u[1]);
      bx += len * (u[0] + v[0]) / 2, by += len * (u[1] + v[1]) / 2;
    }
    sums(m, l, rx, ry, bx, by);
  }
  void sums(const CHAINMOM& m, double l, double rx, double ry, double bx, double by) {
    const double s[9] = {m.a, m.sx, m.sy, m.syy, m.sxx, m.sxy, l, rx, ry};
    int32_t st = -1;
    ed_savesums(s, st);
    ASSERT_EQ(st, 0);
    EDHIST.results->bound[0] = bx, EDHIST.results->bound[1] = by;
    EDPARCA.third[0] = m.syyy, EDPARCA.third[1] = m.sxxx, EDPARCA.third[2] = m.sxyy;
    EDPARCA.third[3] = m.sxxy;
  }
  // A member of the chain, entered at (ex, ey), for the area calculation.
  void member(const ELEM_REF& cons, double ex, double ey) {
    EDPICK p{};
    p.cons = cons;
    el_gettypes(cons, p.type, p.sub);
    p.entry[0] = ex;
    p.entry[1] = ey;
    p.forward = 1;
    int32_t st = -1;
    ed_pushpick(p, st);
    ASSERT_EQ(st, 0);
  }
  // A line element with a unit normal and constant (its range is not read).
  ELEM_REF edge(double a, double b, double c) {
    const double n = std::hypot(a, b);
    return add(2, 0, {a / n, b / n, c / n, -100.0, 100.0});
  }
  void expect_body(const Body& want, double tol) {
    const MASSREC& b = EDPARCA.body;
    EXPECT_NEAR(b.mass, want.m, tol * want.m);
    EXPECT_NEAR(b.cx, want.c[0], tol);
    EXPECT_NEAR(b.cy, want.c[1], tol);
    EXPECT_NEAR(b.cz, want.c[2], tol);
    const double got[6] = {b.ixx, b.iyy, b.izz, b.pxy, b.pxz, b.pyz};
    const double scale = std::fabs(want.t[0]) + std::fabs(want.t[1]) + std::fabs(want.t[2]);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want.t[static_cast<std::size_t>(k)], tol * scale) << k;
  }
};

// Front view: local axes are the model's. Top view: x, z up the drawing, looking along +y.
const std::array<double, 9> kFront = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::array<double, 9> kTop = {1, 0, 0, 0, 0, 1, 0, -1, 0};

// A box [x0, x1] x [y0, y1] x [z0, z1] of density 1 worked out by quadrature.
Body box(double x0, double x1, double y0, double y1, double z0, double z1) {
  return integrate(1, 1, 1, [&](double u, double v, double w, double* p, double& wt) {
    p[0] = x0 + u * (x1 - x0), p[1] = y0 + v * (y1 - y0), p[2] = z0 + w * (z1 - z0);
    wt = (x1 - x0) * (y1 - y0) * (z1 - z0);
  });
}

TEST_F(EdBody, PrismsAgainstTheirIntegrals) {
  struct Row {
    const char* name;
    bool swapped;   // the bounding lines picked in the other order
    double slope;   // the second plane z = 1.5 + slope x
    bool flipped;   // the first line's normal points the other way
  };
  for (const Row& row : {Row{"box", false, 0.0, false}, Row{"box, lines swapped", true, 0.0, false},
                         Row{"wedge", false, 0.25, false}, Row{"wedge, swapped", true, 0.25, false},
                         Row{"box, a line with its normal turned", false, 0.0, true}}) {
    SCOPED_TRACE(row.name);
    if (EDPARCA.chainview.off == 0) {
      EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
      EDPARCA.secview = view("SV  ", kTop, 0, 0, 0, 1);
    }
    // The section [1, 3] x [-1, 2] in the front view, about the reference point (0.5, 0.25).
    section({{1, -1}, {3, -1}, {3, 2}, {1, 2}}, 0.5, 0.25);
    // In the top view's drawing the planes z = -0.5 and z = 1.5 + slope x are the lines
    // Y = -0.5 and Y = 1.5 + slope X.
    const ELEM_REF lo = row.flipped ? edge(0, -1, 0.5) : edge(0, 1, -0.5);
    const ELEM_REF hi = edge(-row.slope, 1, 1.5);
    EDPARCA.line1 = row.swapped ? hi : lo;
    EDPARCA.line2 = row.swapped ? lo : hi;
    int32_t st = -1;
    ed_prismprops(st);
    EXPECT_EQ(st, 0);
    const double sl = row.slope;
    const Body want = integrate(1, 1, 1, [&](double u, double v, double w, double* p, double& wt) {
      const double x = 1 + 2 * u, y = -1 + 3 * v, top = 1.5 + sl * x;
      p[0] = x, p[1] = y, p[2] = -0.5 + w * (top + 0.5);
      wt = 6.0 * (top + 0.5);
    });
    // The line elements hold their values in single precision.
    expect_body(want, 1e-6);
    EXPECT_NEAR(EDPARCA.volume, want.m, 1e-6);
    if (sl == 0.0) {
      // Both caps and the sides of a straight box, whichever way the normals point.
      EXPECT_NEAR(EDPARCA.extra, 2 * 6.0 + 2.0 * 10.0, 1e-9);
    } else {
      EXPECT_GT(EDPARCA.extra, 0.0);
    }
  }
}

TEST_F(EdBody, PrismInTurnedAndScaledViewsIsTheModelBox) {
  // The chain view turned 30 degrees at scale 2 about (10, 5); the second view looks along
  // a direction turned 40 degrees about z, at scale 0.5 with its origin moved.
  const double th = kPi / 6, k = 2.0, be = 40 * kPi / 180;
  EDPARCA.chainview = view("CV  ", kFront, 10, 5, th, k);
  const std::array<double, 9> side = {std::cos(be), std::sin(be), 0, 0, 0, 1,
                                      std::sin(be), -std::cos(be), 0};
  EDPARCA.secview = view("SV  ", side, 3, -2, 0, 0.5);
  // The model rectangle [1, 3] x [-1, 2] drawn in the chain view.
  std::vector<std::array<double, 2>> d;
  for (auto p : {std::array<double, 2>{1, -1}, {3, -1}, {3, 2}, {1, 2}})
    d.push_back({10 + k * (p[0] * std::cos(th) - p[1] * std::sin(th)),
                 5 + k * (p[0] * std::sin(th) + p[1] * std::cos(th))});
  section(d, 11.0, 6.0);
  // The planes z = -0.5 and z = 1.5 drawn in the second view: Y = -2 + 0.5 z.
  EDPARCA.line1 = edge(0, 1, -2 + 0.5 * -0.5);
  EDPARCA.line2 = edge(0, 1, -2 + 0.5 * 1.5);
  int32_t st = -1;
  ed_prismprops(st);
  EXPECT_EQ(st, 0);
  expect_body(box(1, 3, -1, 2, -0.5, 1.5), 1e-9);
}

TEST_F(EdBody, DegeneratePrismAddsNothingAndAScaleOfZeroIsNoBody) {
  EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
  EDPARCA.secview = view("SV  ", kTop, 0, 0, 0, 1);
  section({{1, -1}, {3, -1}, {3, 2}, {1, 2}}, 0, 0);
  // Two planes 1e-5 apart; the previous body is still in the record (summing mode).
  EDPARCA.line1 = edge(0, 1, 0.0);
  EDPARCA.line2 = edge(0, 1, 1e-5);
  EDPARCA.sumswitch = 1;
  EDPARCA.body = MASSREC{9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int32_t st = -1;
  ed_prismprops(st);
  EXPECT_EQ(st, 1);
  EXPECT_NEAR(EDPARCA.volume, 6e-5, 1e-9);
  const double* v = &EDPARCA.body.mass;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(v[k], 0.0) << k;
  // Summed, it adds nothing.
  MASSACC s;
  MASSREC out;
  const double w = 1.0;
  ed_massacc(1, s, out, w);
  ed_massacc(2, s, EDPARCA.body, w);
  EXPECT_EQ(s.m, 0.0);
  EXPECT_EQ(s.ixx, 0.0);
  // A second view of scale 0: no division, no body.
  ELEM_REF place{0, 0};
  mf_find2000(EDPARCA.secview, place);
  ASSERT_NE(place.off, 0);
  const double zero[5] = {0, 0, 1, 0, 0};
  el_putpts(place, 5, 0, zero);
  EDPARCA.line2 = edge(0, 1, 2.0);
  EDPARCA.body = MASSREC{9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ed_prismprops(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(EDPARCA.body.mass, 0.0);
  EXPECT_TRUE(std::isfinite(EDPARCA.extra));
}

// A tube section: the rectangle at distance r to r + w from the axis x = 0, height h.
TEST_F(EdBody, FullRevolutionsAgainstClosedForms) {
  struct Row {
    const char* name;
    double r, w, y0, h;
    bool mirrored;  // the section on the axis' negative side
  };
  for (const Row& row : {Row{"tube", 1.0, 2.0, 0.5, 3.0, false},
                         Row{"tube on the other side", 1.0, 2.0, 0.5, 3.0, true},
                         Row{"solid cylinder", 0.0, 1.5, -1.0, 2.0, false}}) {
    SCOPED_TRACE(row.name);
    if (EDPARCA.chainview.off == 0) EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
    EDPARCA.sweepopt = 3;
    EDPARCA.axis = edge(1, 0, 0);
    const double sx = row.mirrored ? -1.0 : 1.0;
    const double xa = sx * row.r, xb = sx * (row.r + row.w);
    section({{std::min(xa, xb), row.y0}, {std::max(xa, xb), row.y0},
             {std::max(xa, xb), row.y0 + row.h}, {std::min(xa, xb), row.y0 + row.h}},
            0.3, 0.2);
    int32_t st = -1;
    ed_revprops(st);
    EXPECT_EQ(st, 0);
    const double ri = row.r, ro = row.r + row.w, h = row.h;
    const double v = kPi * h * (ro * ro - ri * ri);
    EXPECT_NEAR(v, 2 * kPi * h * row.w * (row.r + row.w / 2), 1e-12);
    Body want;
    want.m = v;
    want.c[1] = row.y0 + h / 2;
    const double axial = v * (ri * ri + ro * ro) / 2, across = v * ((ri * ri + ro * ro) / 4 + h * h / 12);
    want.t = {across, axial, across, 0, 0, 0};
    expect_body(want, 1e-9);
  }
}

TEST_F(EdBody, TorusFarFromTheAxis) {
  // A disc of radius a at distance R from the axis, its moments in closed form.
  const double R = 5.0, a = 1.5, A = kPi * a * a;
  CHAINMOM m;
  m.a = A, m.sx = A * R, m.sxx = A * (R * R + a * a / 4), m.syy = A * a * a / 4;
  m.sxxx = A * (R * R * R + 3 * R * a * a / 4), m.sxyy = A * R * a * a / 4;
  EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
  EDPARCA.sweepopt = 3;
  EDPARCA.axis = edge(1, 0, 0);
  sums(m, 2 * kPi * a, 0, 0, 2 * kPi * a * R, 0);
  int32_t st = -1;
  ed_revprops(st);
  EXPECT_EQ(st, 0);
  const double v = 2 * kPi * kPi * R * a * a;
  Body want;
  want.m = v;
  want.t = {v * (R * R / 2 + 5 * a * a / 8), v * (R * R + 3 * a * a / 4),
            v * (R * R / 2 + 5 * a * a / 8), 0, 0, 0};
  expect_body(want, 1e-9);
  EXPECT_NEAR(EDPARCA.volume, v, 1e-9);
  // The surface figure: the circle's length swept at its centre's distance.
  EXPECT_NEAR(EDPARCA.extra, 2 * kPi * (2 * kPi * a) * R, 1e-9);
}

// The surface figure of sections read from real chains (the area calculation's walk, arcs
// flattened) swept fully and by a half turn: the lateral surface against the surfaces of
// the solids worked out piece by piece, plus the two end faces of a half turn.
TEST_F(EdBody, RevolvedSurfacesAgainstClosedForms) {
  // The axis is the line x = 0 of the front view; the top view sees it end-on.
  const double R = 2.0, s2 = std::sqrt(2.0);
  struct Row {
    const char* name;
    bool disc;  // the half disc of radius R on the axis, else the right triangle
    int32_t option;
    double surface, area;
  };
  // The triangle (1, 0), (3, 0), (1, 2) swept fully: the annulus between radii 1 and 3, the
  // frustum of slant 2 sqrt 2 between them and the cylinder of radius 1 and height 2. The
  // half disc: the sphere.
  const double tri = kPi * (9 - 1) + kPi * (1 + 3) * 2 * s2 + 2 * kPi * 1 * 2;
  const double sphere = 4 * kPi * R * R;
  const Row rows[] = {
      {"right triangle, full turn", false, 3, tri, 2.0},
      {"right triangle, half turn", false, 2, tri / 2, 2.0},
      {"half disc, full turn", true, 3, sphere, kPi * R * R / 2},
      {"half disc, half turn", true, 2, sphere / 2, kPi * R * R / 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int32_t st = -1;
    ed_histfree(st);
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    if (row.disc) {
      member(arc(0, 0, R, -kPi / 2, kPi / 2), 0, -R);
      member(line(0, R, 0, -R), 0, R);
    } else {
      member(line(1, 0, 3, 0), 1, 0);
      member(line(3, 0, 1, 2), 3, 0);
      member(line(1, 2, 1, 0), 1, 2);
    }
    double c[2] = {0, 0}, area = 0, ix = 0, iy = 0, per = 0;
    ed_chainarea(2, 1, 1, 1.0, 0.0, c, area, ix, iy, per, EDPARCA.third, st);
    ASSERT_EQ(st, 0);
    if (EDPARCA.chainview.off == 0) {
      EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
      EDPARCA.secview = view("SV  ", kTop, 0, 0, 0, 1);
    }
    EDPARCA.sweepopt = row.option;
    EDPARCA.axis = edge(1, 0, 0);
    // A half turn from the top view's X axis, on the side of the position.
    EDPARCA.line1 = add(2, 0, {0.0, 1.0, 0.0, 0.0, 4.0});
    EDPARCA.limitpos[0] = 0.0, EDPARCA.limitpos[1] = 2.0;
    ed_revprops(st);
    EXPECT_EQ(st, 0);
    const double want = row.surface + (row.option == 2 ? 2 * row.area : 0.0);
    // Lines are exact; the arc's chords keep within the chord tolerance of it.
    EXPECT_NEAR(EDPARCA.extra, want, (row.disc ? 1e-4 : 1e-9) * want);
  }
}

TEST_F(EdBody, SectionWithoutFirstMomentAboutTheAxisAddsNothing) {
  EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
  EDPARCA.sweepopt = 3;
  EDPARCA.axis = edge(1, 0, 0);
  // Symmetric about the axis: the first moment about it is exactly 0.
  section({{-1, 0}, {1, 0}, {1, 2}, {-1, 2}}, 0, 0);
  EDPARCA.body = MASSREC{9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int32_t st = -1;
  ed_revprops(st);
  EXPECT_EQ(st, 1);
  const double* v = &EDPARCA.body.mass;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(v[k], 0.0) << k;
}

TEST_F(EdBody, PartialRevolutionsAgainstTheirIntegrals) {
  // The axis is the model's y axis, the line x = 0 of the front view; the top view sees it
  // end-on at its drawing's origin, with the front view's plane along its X axis (angle 0).
  struct Row {
    const char* name;
    int32_t option;
    double ta, tb;  // directions of the limit lines in the top view's drawing
    double tp;      // direction of the side position
    double from, to;  // the sweep expected, as top-view angles
  };
  const Row rows[] = {
      {"quarter", 1, 0.0, kPi / 2, kPi / 4, 0.0, kPi / 2},
      {"three quarters, the other side", 1, 0.0, kPi / 2, kPi, kPi / 2, 2 * kPi},
      {"half", 2, kPi / 3, 0.0, kPi, kPi / 3, kPi / 3 + kPi},
      {"half, the other side", 2, kPi / 3, 0.0, 0.0, kPi / 3 - kPi, kPi / 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (EDPARCA.chainview.off == 0) {
      EDPARCA.chainview = view("CV  ", kFront, 0, 0, 0, 1);
      EDPARCA.secview = view("SV  ", kTop, 0, 0, 0, 1);
    }
    EDPARCA.sweepopt = row.option;
    EDPARCA.axis = edge(1, 0, 0);
    section({{1, 0.5}, {3, 0.5}, {3, 3.5}, {1, 3.5}}, 0, 0);
    auto limit = [&](double t) {
      return add(2, 0, {-std::sin(t), std::cos(t), 0.0, 0.0, 4.0});
    };
    EDPARCA.line1 = limit(row.ta);
    EDPARCA.line2 = limit(row.tb);
    EDPARCA.limitpos[0] = 2 * std::cos(row.tp), EDPARCA.limitpos[1] = 2 * std::sin(row.tp);
    int32_t st = -1;
    ed_revprops(st);
    EXPECT_EQ(st, 0);
    // Top-view drawing (X, Y) is the model (X, ., Y): a point at angle t and distance q
    // lies at (q cos t, y, q sin t).
    const double f = row.from, sweep = row.to - row.from;
    const Body want = integrate(1, 1, 400, [&](double u, double v, double w, double* p, double& wt) {
      const double q = 1 + 2 * u, y = 0.5 + 3 * v, t = f + sweep * w;
      p[0] = q * std::cos(t), p[1] = y, p[2] = q * std::sin(t);
      wt = q * 2 * 3 * sweep;
    });
    EXPECT_NEAR(EDPARCA.volume, want.m, 1e-6 * want.m);
    expect_body(want, 1e-6);
  }
}
