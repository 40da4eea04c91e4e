// View representations, the matrix inverse and the coordinate conversion.
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "gi_fixture.h"

namespace {

using Mx = float[4][4];

// Inverse by Gauss-Jordan elimination in double precision, for comparison.
void gauss_inverse(const Mx m, double inv[4][4]) {
  // Each row holds m on the left and the identity on the right. The row operations that turn the
  // left half into the identity turn the right half into the inverse.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1.0 : 0.0);
  for (int c = 0; c < 4; ++c) {
    // The pivot is the row at or below c with the largest absolute entry in column c, so a zero on
    // the diagonal alone does no harm. m must be invertible, or d becomes zero.
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[p][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        // The factor is copied first because the inner loop overwrites a[r][c] itself at j == c.
        const double f = a[r][c];
        for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
      }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inv[i][j] = a[i][j + 4];
}

TEST(ViewMatrix, IdentityAndPermutation) {
  const Mx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  Mx inv;
  gi_bldvwmx(id, inv);
  EXPECT_EQ(std::memcmp(inv, id, sizeof id), 0);
  // A zero diagonal of full rank: the inverse of a permutation is its transpose.
  const Mx perm = {{0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}};
  // The ones at (0,1), (1,3), (2,0) and (3,2) must land exactly on (1,0), (3,1), (0,2) and (2,3);
  // no tolerance is allowed.
  gi_bldvwmx(perm, inv);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(inv[i][j], perm[j][i]) << i << "," << j;
}

TEST(ViewMatrix, RandomMatricesAgainstRowReduction) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int n = 0; n < 200; ++n) {
    Mx m;
    // Adding 3 puts the diagonal between 2 and 4, while the other entries stay between -1 and 1.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = u(rng) + (i == j ? 3.0f : 0.0f);  // well conditioned
    Mx inv;
    gi_bldvwmx(m, inv);
    double want[4][4];
    gauss_inverse(m, want);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) ASSERT_NEAR(inv[i][j], want[i][j], 1e-5) << n;
  }
}

TEST(ViewMatrix, AllZeroRowGivesNoInverse) {
  const Mx m = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 0, 1}};
  Mx inv;
  // The fill differs from the identity, so the comparison below holds only if gi_bldvwmx writes
  // the identity for a matrix it cannot invert.
  std::memset(inv, 0x7f, sizeof inv);
  gi_bldvwmx(m, inv);
  const Mx id = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(std::memcmp(inv, id, sizeof id), 0);
}

class Views : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    ASSERT_EQ(start_ws(), 0);
  }
  // A view of rotation by 30 degrees about z, scale 0.25 and a shift, mapped onto the
  // lower left quarter of the screen.
  static void rotated_view(int32_t v) {
    // The angle is pi/6, which makes c about 0.2165 and s 0.125.
    const float c = std::cos(0.5235988f) * 0.25f, s = std::sin(0.5235988f) * 0.25f;
    const Mx orient = {{c, -s, 0, 0.1f}, {s, c, 0, -0.2f}, {0, 0, 0.25f, 0}, {0, 0, 0, 1}};
    const float win[4] = {-1, 1, -1, 1}, vp[6] = {0, 0.5f, 0, 0.5f, 0, 1};
    const int32_t par = 0;
    const float z0 = 0, one = 1, zm = -1;
    Mx map;
    int32_t err = 0;
    // The window -1 to 1 lands on 0 to 0.5, so x becomes 0.25 + 0.25 * x.
    gi_pevmm3(0, win, vp, par, z0, z0, one, z0, zm, one, err, map);
    ASSERT_EQ(err, 0);
    const float clip[6] = {0, 0.5f, 0, 0.5f, 0, 1};
    // The last five values are background flag and colour, border flag and colour, and the active
    // flag, in the order gi_qviewrep returns them.
    gi_setvwrep3(1, v, orient, map, clip, 1, 0, 0, 1, 2, 1, 3, 1);
  }
};

TEST_F(Views, ConversionThereAndBack) {
  rotated_view(3);
  int32_t m0 = 0, m1 = 1, v = 3;
  for (const auto& p :
       {std::array<float, 3>{1.0f, 2.0f, 0.0f}, {-3.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.0f}}) {
    float x = p[0], y = p[1], z = p[2], nx = 0, ny = 0, nz = 0, wx = 0, wy = 0, wz = 0;
    cvtwc(&m0, &v, &x, &y, &z, &nx, &ny, &nz);
    cvtwc(&m1, &v, &nx, &ny, &nz, &wx, &wy, &wz);
    EXPECT_NEAR(wx, p[0], 1e-5f + 1e-6f * std::fabs(p[0]));
    EXPECT_NEAR(wy, p[1], 1e-5f + 1e-6f * std::fabs(p[1]));
    EXPECT_NEAR(wz, p[2], 1e-5f);
  }
  // The world origin goes to the orientation's shift, then through the mapping.
  float x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0;
  cvtwc(&m0, &v, &x, &y, &z, &nx, &ny, &nz);
  // With the centre and the scale of the mapping both 0.25, the shift (0.1, -0.2) gives 0.275 and
  // 0.2.
  EXPECT_NEAR(nx, 0.25f + 0.1f * 0.25f, 1e-6f);
  EXPECT_NEAR(ny, 0.25f - 0.2f * 0.25f, 1e-6f);
}

TEST_F(Views, RefusedViewOrModeLeavesTheOutputs) {
  rotated_view(3);
  // The first three pairs have a valid mode with a view out of range; the last has a defined view
  // with an unknown mode.
  for (auto [mode, view] : {std::pair<int32_t, int32_t>{0, 40}, {1, 40}, {0, -1}, {2, 3}}) {
    float x = 1, y = 2, z = 3, ox = 7, oy = 8, oz = 9;
    cvtwc(&mode, &view, &x, &y, &z, &ox, &oy, &oz);
    EXPECT_EQ(std::vector<float>({ox, oy, oz}), (std::vector<float>{7, 8, 9}))
        << mode << " " << view;
  }
}

TEST_F(Views, ExtendedAttributesAndUpdateState) {
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0, 0.5f, 0, 0.5f};
  log_on();
  gi_setvwrep(1, 4, id3, id3, clip, 1, 1, 1, 1, 3, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"pxqevaf", "psvwr", "pxsevwr", "pxsevaf", "psdus",
                                               "pxsqut"}));
  // Colours go out as workstation indexes: background colour 1 is sent as 3 and border colour 3 as
  // 1.
  EXPECT_EQ(calls("pxsevwr")[0], "pxsevwr 1 4 0 1 1 3 1 1 1 1");
  EXPECT_EQ(phstat.modmode, 0);
  // Active already and staying active: out of quick update before the change too.
  log_on();
  gi_setvwrep(1, 4, id3, id3, clip, 1, 0, 7, 0, 0, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"pxqevaf", "psdus", "pxsqut", "psvwr", "pxsevwr",
                                               "pxsevaf", "psdus", "pxsqut"}));
  // The hardcopy workstation draws neither background nor border.
  phstat.wkid = 2;
  log_on();
  gi_setvwrep(1, 5, id3, id3, clip, 1, 1, 2, 1, 3, 0);
  // Both drawing flags were passed as 1 but go out as 4, while the colours are still mapped: 2
  // stays 2 and 3 becomes 1.
  EXPECT_EQ(calls("pxsevwr")[0], "pxsevwr 1 5 0 1 4 2 4 1 1 1");
  phstat.wkid = 1;
  rotated_view(6);
  EXPECT_EQ(phstat.modmode, 2);
  Mx o, m;
  float c6[6];
  int32_t err = -1, upd = 0, xy = 0, bc = 0, fc = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = 0;
  gi_qviewrep(1, 6, 0, err, upd, o, m, c6, xy, bc, fc, bg, bgc, bd, bdc, act);
  EXPECT_EQ(err, 0);
  // The query gives back the caller's colour numbers, so the border reads 3 and not its
  // workstation index 1.
  EXPECT_EQ(std::vector<int32_t>({bg, bgc, bd, bdc, act}), (std::vector<int32_t>{1, 2, 1, 3, 1}));
  gi_qviewrep(1, 4, 0, err, upd, o, m, c6, xy, bc, fc, bg, bgc, bd, bdc, act);
  // These are the values of the second call for view 4. Colour 7 is kept even though the
  // background flag is off.
  EXPECT_EQ(std::vector<int32_t>({bg, bgc, bd, bdc, act}), (std::vector<int32_t>{0, 7, 0, 0, 1}));
}

}  // namespace
