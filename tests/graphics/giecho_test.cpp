// The echo state with its one saved copy and the last locator position.
#include "graphics/giecho.h"
#include "gi_fixture.h"
#include "session/pending_wmkeys.h"

namespace {

class GiEcho : public GiTest {};

TEST_F(GiEcho, SaveOnceRestoreOnce) {
  const float box[3] = {1, 2, 3}, pt[3] = {4, 5, 6};
  int32_t st = -9;
  gi_setecho(5, 77, box, 2, pt, 1, st);
  EXPECT_EQ(st, 0);
  gi_rstecho(st);
  EXPECT_EQ(st, -1) << "nothing saved";
  gi_savecho(st);
  EXPECT_EQ(st, 0);
  const float box2[3] = {0, 0, 0}, pt2[3] = {9, 9, 9};
  gi_setecho(2, 0, box2, 3, pt2, 0, st);
  gi_savecho(st);
  EXPECT_EQ(st, -1) << "a second save is refused";
  int32_t type = 0, anchor = 0, view = 0, loc = 0;
  float b[3], p[3];
  gi_qechost(type, anchor, b, view, p, loc, st);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(p[0], 9.0f);
  gi_rstecho(st);
  EXPECT_EQ(st, 0);
  gi_qechost(type, anchor, b, view, p, loc, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(anchor, 77);
  EXPECT_EQ(b[2], 3.0f);
  EXPECT_EQ(view, 2);
  EXPECT_EQ(p[1], 5.0f);
  EXPECT_EQ(loc, 1);
  gi_rstecho(st);
  EXPECT_EQ(st, -1) << "the saved flag was cleared";
  gi_savecho(st);
  EXPECT_EQ(st, 0) << "saving is possible again";
}

TEST_F(GiEcho, LocatorPosition) {
  ev_locview = 4;
  ev_locxyz[0] = 1.5f;
  ev_locxyz[1] = -2.0f;
  ev_locxyz[2] = 0.25f;
  int32_t view = 0;
  float x = 0, y = 0, z = 0;
  gi_locat(1, 1, view, x, y, z);
  EXPECT_EQ(view, 4);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 0.25f);
  ev_locview = 0;
  ev_locxyz[0] = ev_locxyz[1] = ev_locxyz[2] = 0;
}

}  // namespace
