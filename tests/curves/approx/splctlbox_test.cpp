// Control-point boxes of curves and surfaces, the clamped patch gatherer and its helpers.
#include "curves/approx/splctlbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/blkall.h"
#include "curves/spline.h"
#include "curves/splrec.h"
#include "curves/splrec_support.h"
#include "curves/srfeval.h"
#include "curves/srfeval_support.h"

namespace {

using Vec = std::vector<double>;
using srftest::Surf;

class SplCtlBox : public ::testing::Test {
 protected:
  void SetUp() override { blkall(); }
};

// Box of points of r doubles (the first d used), divided by the last double when asked.
Vec boxof(const Vec& p, int32_t r, int32_t d, bool divide) {
  Vec b(2 * d + 1, 0.0);
  for (int32_t c = 0; c < d; ++c) b[c] = 1e300, b[d + c] = -1e300;
  for (std::size_t i = 0; i + r <= p.size(); i += r)
    for (int32_t c = 0; c < d; ++c) {
      const double v = p[i + c] / (divide ? p[i + r - 1] : 1.0);
      b[c] = std::min(b[c], v);
      b[d + c] = std::max(b[d + c], v);
    }
  return b;
}
double diag(const Vec& b, int32_t d) {
  double s = 0;
  for (int32_t c = 0; c < d; ++c) s += (b[d + c] - b[c]) * (b[d + c] - b[c]);
  return std::sqrt(s);
}

TEST_F(SplCtlBox, CurveModes) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> co(-2, 2), we(0.5, 2.0);
  // A cubic of 4 spans with unclamped inner spans, polynomial and both rational kinds.
  const Vec t = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  Vec p3, p4h, p4e;
  for (int32_t i = 0; i < 7; ++i) {
    const double x = co(rng), y = co(rng), z = co(rng), w = we(rng);
    p3.insert(p3.end(), {x, y, z});
    p4e.insert(p4e.end(), {x, y, z, w});           // kind 2: plain coordinates, weight
    p4h.insert(p4h.end(), {w * x, w * y, w * z, w});  // kind 1: multiplied
  }
  struct Curve {
    int32_t kind, dim;
    Vec pts;
  } curves[] = {{0, 3, p3}, {1, 4, p4h}, {2, 4, p4e}};
  for (const Curve& c : curves) {
    auto h = inline_curve(4, c.kind, c.dim, t, c.pts);
    for (int32_t mode : {1, 2, 3, 4}) {
      SCOPED_TRACE(c.kind * 10 + mode);
      Vec box(7, -5.0);
      int32_t st = -1;
      spl_ctlbox(mode, h.data(), 3, box.data(), st);
      ASSERT_EQ(st, 0);
      const bool withdiag = mode >= 3;
      EXPECT_NEAR(box[6], withdiag ? diag(box, 3) : 0.0, 1e-12);
      if (mode == 1 || mode == 3) {
        // Stored points: divided for kind 1 only, kind 2 as stored.
        const Vec want = boxof(c.pts, c.dim, 3, c.kind == 1);
        for (int32_t q = 0; q < 6; ++q) EXPECT_NEAR(box[q], want[q], 1e-12) << q;
      } else {
        // Clamped points: inside the box of the (Euclidean) control points, around the curve.
        const Vec outer = boxof(c.pts, c.dim, 3, c.kind == 1);
        for (int32_t q = 0; q < 3; ++q) {
          EXPECT_GE(box[q], outer[q] - 1e-12);
          EXPECT_LE(box[3 + q], outer[3 + q] + 1e-12);
        }
        BSPCACHE k{};
        for (int32_t s = 0; s <= 400; ++s) {
          double v[3];
          int32_t od = 0;
          bsp_evalpt(h.data(), 1, s / 100.0, od, v, k);
          for (int32_t q = 0; q < 3; ++q) {
            EXPECT_GE(v[q], box[q] - 1e-12);
            EXPECT_LE(v[q], box[3 + q] + 1e-12);
          }
        }
      }
    }
  }
  // Points on a line parallel to the x axis: flat box, the diagonal its length.
  auto line = inline_curve(4, 0, 3, t, {0, 1, 2, 1, 1, 2, 2, 1, 2, 3, 1, 2, 4, 1, 2, 5, 1, 2, 6, 1, 2});
  for (int32_t mode : {3, 4}) {
    Vec box(7, 0.0);
    int32_t st = -1;
    spl_crvbox(mode, line.data(), 3, box.data(), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(box[1], box[4]);
    EXPECT_EQ(box[2], box[5]);
    EXPECT_NEAR(box[6], 6.0, 1e-12);
  }
  // Modes outside the table: status 1, only the diagonal slot written.
  for (int32_t mode : {0, 5, 10, 15}) {
    Vec box(7, -5.0);
    int32_t st = 0;
    spl_ctlbox(mode, line.data(), 3, box.data(), st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(box[6], 0.0);
    EXPECT_EQ(box[0], -5.0);
  }
}

Surf surface(int32_t kindu, int32_t dim, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> co(-2, 2), we(0.5, 2.0);
  Surf s;
  s.ku = 4, s.kv = 3, s.kindu = kindu, s.kindv = 0, s.dim = dim, s.nu = 6, s.nv = 5;
  s.uk = {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3};
  s.vk = {0, 0, 0, 1, 2, 4, 4, 4};
  s.pts.resize(static_cast<std::size_t>(dim * s.nu * s.nv));
  for (int32_t j = 1; j <= s.nv; ++j)
    for (int32_t i = 1; i <= s.nu; ++i) {
      const double w = dim == 4 ? we(rng) : 1.0;
      for (int32_t c = 0; c < 3; ++c) s.P(i, j, c) = co(rng) * (kindu == 1 ? w : 1.0);
      if (dim == 4) s.P(i, j, 3) = w;
    }
  EXPECT_TRUE(s.make());
  return s;
}

TEST_F(SplCtlBox, SurfacePatchesAreTheEvaluatorsNets) {
  for (const auto& [kindu, dim] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{2, 4}}) {
    SCOPED_TRACE(kindu);
    Surf s = surface(kindu, dim, 11 + kindu);
    int32_t i0 = 0, i = 0, dd = 0, patches = 0;
    double ua = 0, ub = 0;
    bsp_srfknotnx(s.h.data(), 1, i0, i, dd, ua, ub);
    while (i != 0) {
      int32_t j0 = 0, j = 0;
      double va = 0, vb = 0;
      bsp_srfknotnx(s.h.data(), 2, j0, j, dd, va, vb);
      while (j != 0) {
        Vec k1(11), k2(7), work(9 * 3 * dim), net(4 * 3 * dim, 0.0);
        int32_t n1 = -1, n2 = -1;
        spl_srfpatch(s.h.data(), i, j, n1, n2, k1.data(), k2.data(), work.data(), net.data());
        ASSERT_EQ(n1, 4);
        ASSERT_EQ(n2, 3);
        ++patches;
        SRFCACHE cache;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{0.3, 0.8}, std::pair{1.0, 0.5}, std::pair{0.6, 1.0}}) {
          Vec q = srftest::netpoint(net, 4, 3, dim, x, y);
          if (dim == 4) for (int32_t c = 0; c < 3; ++c) q[c] /= q[3];
          double v[4];
          int32_t od = 0;
          bsp_srfeval(s.h.data(), 0, 1, 1, ua + x * (ub - ua), va + y * (vb - va), od, v, cache);
          ASSERT_EQ(od, 3);
          for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(q[c], v[c], 1e-11) << i << " " << j;
        }
        j0 = j;
        bsp_srfknotnx(s.h.data(), 2, j0, j, dd, va, vb);
      }
      i0 = i;
      bsp_srfknotnx(s.h.data(), 1, i0, i, dd, ua, ub);
    }
    EXPECT_EQ(patches, 3 * 3);
    // The surface boxes: stored and clamped, the clamped one inside and around the surface.
    for (int32_t mode : {11, 12, 13, 14}) {
      Vec box(7, -5.0);
      int32_t st = -1;
      spl_ctlbox(mode, s.h.data(), 3, box.data(), st);
      ASSERT_EQ(st, 0);
      EXPECT_NEAR(box[6], mode >= 13 ? diag(box, 3) : 0.0, 1e-12);
      if (mode == 11 || mode == 13) {
        const Vec want = boxof(s.pts, dim, 3, kindu == 1);
        for (int32_t q = 0; q < 6; ++q) EXPECT_NEAR(box[q], want[q], 1e-12);
      } else {
        SRFCACHE cache;
        for (int32_t a = 0; a <= 30; ++a)
          for (int32_t b = 0; b <= 40; ++b) {
            double v[4];
            int32_t od = 0;
            bsp_srfeval(s.h.data(), 0, 1, 1, 3.0 * a / 30, 4.0 * b / 40, od, v, cache);
            for (int32_t q = 0; q < 3; ++q) {
              EXPECT_GE(v[q], box[q] - 1e-12);
              EXPECT_LE(v[q], box[3 + q] + 1e-12);
            }
          }
      }
    }
  }
}

TEST(SplBlkSwap, TransposesByItsIndexRule) {
  // Source (c, i2, i3): r = 2, extent 4 in i2, 3 in i3; value = 100 c + 10 i2 + i3.
  Vec src(2 * 4 * 3);
  for (int32_t i3 = 1; i3 <= 3; ++i3)
    for (int32_t i2 = 1; i2 <= 4; ++i2)
      for (int32_t c = 1; c <= 2; ++c) src[static_cast<std::size_t>((c - 1) + 2 * ((i2 - 1) + 4 * (i3 - 1)))] = 100 * c + 10 * i2 + i3;
  // From (a0, b0) = (2, 2), na = 3 values of the second index, nb = 2 of the third.
  Vec dst(2 * 2 * 3, -1.0);
  spl_blkswap(2, 2, 3, 2, 2, 4, src.data(), dst.data());
  for (int32_t q = 1; q <= 3; ++q)
    for (int32_t p = 1; p <= 2; ++p)
      for (int32_t c = 1; c <= 2; ++c)
        EXPECT_EQ(dst[static_cast<std::size_t>((c - 1) + 2 * ((p - 1) + 2 * (q - 1)))], 100 * c + 10 * (2 + q - 1) + (2 + p - 1));
}

TEST(SplClampDir, ClampedDirectionUnchangedOthersClamped) {
  // Clamped: knots 0 0 0 | 1 1 1 for order 4, rows of 2 doubles.
  Vec k = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}, p = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Vec k0 = k, p0 = p;
  int32_t first = 0, last = 0;
  spl_clampdir(4, 2, k.data(), p.data(), first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(k, k0);
  EXPECT_EQ(p, p0);
  // Uniform knots: the Bezier rows of the middle span of a uniform cubic.
  Vec ku = {-2, -1, 0, 1, 2, 3, 0, 0, 0, 0, 0}, pu = {0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  spl_clampdir(4, 2, ku.data(), pu.data(), first, last);
  EXPECT_EQ(first, 3);
  EXPECT_GE(last, first + 3);
  // A line's Bezier points on [0, 1]: 1, 4/3, 5/3, 2 (the Greville abscissae of the data).
  for (int32_t q = 0; q < 4; ++q) EXPECT_NEAR(pu[static_cast<std::size_t>(2 * (first - 1 + q))], 1.0 + q / 3.0, 1e-12);
}

}  // namespace
