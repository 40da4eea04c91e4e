// Transformation utilities and a 3-D view set up from them.
#include "phigs/phigs_fixture.h"

namespace phigs_test {
namespace {

class XformTest : public PhigsTest {};

void apply(const float m[4][4], float x, float y, float z, float out[3]) {
  int32_t err;
  ptp3(&x, &y, &z, m, &err, &out[0], &out[1], &out[2]);
  ASSERT_EQ(err, 0);
}

TEST_F(XformTest, BuildScalesThenRotatesAboutTheFixedPointThenShifts) {
  float x0 = 1, y0 = 1, dx = 10, dy = 0, phi = 1.5707963f, fx = 2, fy = 2, m[3][3];
  int32_t err;
  pbltm(&x0, &y0, &dx, &dy, &phi, &fx, &fy, &err, m);
  ASSERT_EQ(err, 0);
  float px = 2, py = 1, ox, oy;  // (1, 0) from the fixed point, scaled to (2, 0), turned to (0, 2)
  ptp(&px, &py, m, &err, &ox, &oy);
  EXPECT_NEAR(ox, 11, 1e-5);
  EXPECT_NEAR(oy, 3, 1e-5);
  float t[4][4], s[4][4], c[4][4], one = 1, two = 2, three = 3, out[3];
  ptr3(&one, &two, &three, &err, t);
  psc3(&two, &two, &two, &err, s);
  pcom3(t, s, &err, c);  // scale first
  apply(c, 1, 1, 1, out);
  EXPECT_NEAR(out[0], 3, 1e-6);
  EXPECT_NEAR(out[2], 5, 1e-6);
}

TEST_F(XformTest, ViewingUtilitiesRefuseDegenerateInput) {
  float z = 0, one = 1, m4[4][4], m3[3][3];
  int32_t err;
  pevom3(&z, &z, &z, &z, &z, &z, &z, &one, &z, &err, m4);
  EXPECT_EQ(err, 159);
  pevom3(&z, &z, &z, &z, &z, &one, &z, &z, &z, &err, m4);
  EXPECT_EQ(err, 160);
  pevom3(&z, &z, &z, &z, &z, &one, &z, &z, &one, &err, m4);
  EXPECT_EQ(err, 161);
  float win_bad[4] = {1, 0, 0, 1}, vp[4] = {0, 1, 0, 1}, vp_out[4] = {0, 1.5f, 0, 1};
  float win[4] = {0, 1, 0, 1};
  pevmm(win_bad, vp, &err, m3);
  EXPECT_EQ(err, 151);
  pevmm(win, win_bad, &err, m3);
  EXPECT_EQ(err, 152);
  pevmm(win, vp_out, &err, m3);
  EXPECT_EQ(err, 155);
  float vp6[6] = {0, 1, 0, 1, 0, 1}, prp = 5, vpd = 0, back = 1, front = -1;
  int32_t par = 0;
  pevmm3(win, vp6, &par, &z, &z, &prp, &vpd, &back, &front, &err, m4);
  EXPECT_EQ(err, 164) << "the back plane in front of the front plane";
}

// The view mapping takes the view volume between the back and front planes onto the
// projection viewport: the window on the view plane onto its x and y limits, the back
// plane onto z min and the front plane onto z max, for both projection types.
TEST_F(XformTest, ViewMappingTakesTheViewVolumeOntoTheProjectionViewport) {
  float win[4] = {-2, 2, -1, 1}, vp[6] = {0.2f, 0.6f, 0.1f, 0.3f, 0.25f, 0.75f};
  float prpx = 0.5f, prpy = -0.5f, prpz = 10, vpd = 2, back = -4, front = 6;
  struct Case {
    const char* what;
    int32_t type;
    float x, y, z;  // a point of the view reference coordinates
    float nx, ny, nz;
  };
  // Parallel: the projectors run from the reference point to the window centre, direction
  // (-0.5, 0.5, -8). Perspective: a point behind the view plane is drawn towards the line
  // through the reference point; (x - prpx) shrinks by (prpz - vpd) / (prpz - z).
  const Case cases[] = {
      {"parallel, window corner on the view plane", 0, -2, -1, 2, 0.2f, 0.1f, 0.55f},
      {"parallel, back plane", 0, -2.375f, -0.625f, -4, 0.2f, 0.1f, 0.25f},
      {"parallel, front plane", 0, -1.75f, -1.25f, 6, 0.2f, 0.1f, 0.75f},
      {"perspective, window corner on the view plane", 1, 2, 1, 2, 0.6f, 0.3f, -1},
      {"perspective, back plane centre line", 1, 0.5f, -0.5f, -4, 0.45f, 0.15f, 0.25f},
      {"perspective, front plane centre line", 1, 0.5f, -0.5f, 6, 0.45f, 0.15f, 0.75f},
      {"perspective, behind the view plane", 1, 2.5f, 0.5f, -6, 0.45f + 2.0f * 0.5f * 0.1f,
       0.15f + 1.0f * 0.5f * 0.1f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float m[4][4], out[3];
    int32_t err;
    pevmm3(win, vp, &c.type, &prpx, &prpy, &prpz, &vpd, &back, &front, &err, m);
    ASSERT_EQ(err, 0);
    apply(m, c.x, c.y, c.z, out);
    EXPECT_NEAR(out[0], c.nx, 1e-5);
    EXPECT_NEAR(out[1], c.ny, 1e-5);
    if (c.nz >= 0) {
      EXPECT_NEAR(out[2], c.nz, 1e-5);
    }
  }
}

TEST_F(XformTest, ThreeDimensionalViewLocatesBackToTheViewPlane) {
  // Look down the x axis: view plane normal (1, 0, 0), up (0, 0, 1); parallel projection of
  // the window (-5..5, -5..5) onto the whole screen.
  float z = 0, one = 1, orient[4][4], map[4][4];
  int32_t err;
  pevom3(&z, &z, &z, &one, &z, &z, &z, &z, &one, &err, orient);
  ASSERT_EQ(err, 0);
  float win[4] = {-5, 5, -5, 5}, vp[6] = {0, 0.75f, 0, 0.75f, 0, 1};
  float prpx = 0, prpy = 0, prpz = 10, vpd = 0, back = -10, front = 10;
  int32_t par = 0;
  pevmm3(win, vp, &par, &prpx, &prpy, &prpz, &vpd, &back, &front, &err, map);
  ASSERT_EQ(err, 0);
  int32_t ws = kWs, v = 3, clip = 1;
  float cl[6] = {0, 0.75f, 0, 0.75f, 0, 1};
  psvwr3(&ws, &v, orient, map, cl, &clip, &clip, &clip);
  int32_t on = 1, v0 = 0, higher = 0;
  pxsevaf(&ws, &v, &on);
  psvtip(&ws, &v, &v0, &higher);
  // World (0, 2, 3): u = y = 2 and v = z = 3 on the view plane, NPC (0.525, 0.6).
  float d[2] = {0.525f * 64, 48 - 0.6f * 64}, w[3];
  int32_t lc = 1, found;
  pxlocator3(&ws, &lc, d, &found, w);
  EXPECT_EQ(found, 3);
  EXPECT_NEAR(w[1], 2, 1e-3);
  EXPECT_NEAR(w[2], 3, 1e-3);
  float back4[4][4], m2[4][4], cl2[6];
  int32_t type = 0, upd, xy, b, f;
  pqvwr(&ws, &v, &type, &err, &upd, back4, m2, cl2, &xy, &b, &f);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(back4[0][1], orient[0][1]);
  EXPECT_FLOAT_EQ(cl2[1], 0.75f);
}

}  // namespace
}  // namespace phigs_test
