// The echo state with its one saved copy and the last locator position.
#include "graphics/giecho.h"

#include <cstring>

#include "gi_fixture.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "session/setupfile.h"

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

// The last locator position is the input wait's: the stored device position through the
// workstation's locator device, which also becomes the last locator input.
TEST_F(GiEcho, LocatorPositionIsTheInputWaitsPoint) {
  for (const float dx : {10.0f, 300.0f, 700.0f}) {
    ev_devpos[0] = dx;
    ev_devpos[1] = 0.5f * dx;
    int32_t wk = phstat.wkid, one = 1, want_view = -1;
    float want[3] = {0, 0, 0};
    pxlocator3(&wk, &one, ev_devpos, &want_view, want);
    int32_t view = -1, wview = -1;
    float x = 0, y = 0, z = 0, wx = 0, wy = 0, wz = 0;
    gi_locat(wk, 1, view, x, y, z);
    ev_locpoint(wk, 0, wview, wx, wy, wz);
    EXPECT_EQ(view, want_view) << dx;
    EXPECT_EQ(view, wview) << dx;
    EXPECT_FLOAT_EQ(x, want[0]) << dx;
    EXPECT_FLOAT_EQ(y, want[1]) << dx;
    EXPECT_FLOAT_EQ(z, want[2]) << dx;
    EXPECT_EQ(ev_locview, view);
    EXPECT_FLOAT_EQ(ev_locxyz[0], x);
    EXPECT_FLOAT_EQ(ev_locxyz[1], y);
  }
}

}  // namespace

namespace {

class GiInpEcho : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    ASSERT_EQ(start_ws(), 0);
    // The screen description: x 0-1.25, y 0.1-1.
    scrgeo.w[3] = 0.0f;
    scrgeo.w[4] = 1.25f;
    scrgeo.w[5] = 0.1f;
    scrgeo.w[6] = 1.0f;
  }
};

// The echo calls (ordinal 21, request 22) in the window library's log.
int echo_calls() {
  int n = 0;
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == 21 && c.detail.rfind("echo ", 0) == 0) ++n;
  return n;
}

TEST_F(GiInpEcho, RequestTable) {
  struct C {
    int32_t locdev, request;
    bool saved;        // a copy is saved before the call
    int32_t savedloc;  // the saved copy's locator flag
    int32_t type;      // the caller's echo type
    int32_t word;      // echo word after the call
    bool savedafter;   // a copy is saved after it
    std::vector<int32_t> cursors;
    int32_t code;     // echo code sent, 0 none
    int32_t locflag;  // locator flag of the state after the call (-1 unchanged)
  } cases[] = {
      {0, 2, false, 0, 4, 1, false, {}, 0, -1},  // no locator: nothing at all
      {0, 6, true, 1, 4, 1, true, {}, 0, -1},
      {1, 1, false, 0, 4, 1, false, {}, 1, -1},  // the cursor; the state stays
      {1, 2, false, 0, 4, 1, false, {0, 3}, 1, 1},
      {1, 2, false, 0, 1, 1, false, {3}, 1, 1},
      {1, 3, false, 0, 4, 4, false, {0}, 4, 0},
      {1, 3, false, 0, 9, 6, false, {0}, 9, 0},
      {1, 3, false, 0, 7, 0, false, {0}, 6, 0},
      {1, 3, false, 0, 1, 1, false, {3}, 1, 0},
      {1, 4, false, 0, 5, 5, true, {0}, 5, 0},     // saved, then as 3
      {1, 4, true, 0, 5, 1, true, {0, 3}, 1, 1},   // a copy already: as 2
      {1, 5, false, 0, 4, 1, true, {0, 3}, 1, 1},  // saved, as 2
      {1, 5, true, 0, 4, 1, true, {0, 3}, 1, 1},
      {1, 6, false, 0, 4, 1, false, {0, 3}, 1, 1},  // nothing saved: as 2
      {1, 6, true, 0, 4, 5, false, {0}, 5, 0},      // restored type 5, flag 0: as 3
      {1, 6, true, 1, 4, 1, false, {0, 3}, 1, 1},   // restored flag 1: as 2
  };
  for (const C& c : cases) {
    SCOPED_TRACE(std::to_string(c.locdev) + " request " + std::to_string(c.request) +
                 (c.saved ? " saved" : "") + " type " + std::to_string(c.type));
    gi_echostart();
    winlib_clear_log();
    phstat.locdev = c.locdev;
    phstat.csrtype = 1;
    phstat.echoword = 1;
    setup_vals.cursor = 3;
    int32_t st = 0;
    const float sbox[3] = {7, 8, 9}, spt[3] = {0.5f, 0.25f, 0};
    if (c.saved) {
      gi_setecho(5, 42, sbox, 0, spt, c.savedloc, st);
      gi_savecho(st);
    }
    const float ibox[3] = {1, 2, 3}, ipt[3] = {0, 0, 0};
    gi_setecho(2, 11, ibox, 0, ipt, 9, st);  // the state before the call
    int32_t type = c.type, anchor = 77, view = 0;
    float box[3] = {0.1f, 0.2f, 0.3f}, pt[3] = {0.25f, 0.75f, 0.0f};
    gi_inpecho(c.request, type, anchor, box, view, pt);
    EXPECT_EQ(phstat.echoword, c.word);
    EXPECT_EQ(gi_echosaved, c.savedafter ? 1 : 0);
    EXPECT_EQ(gi_echocursors(), c.cursors);
    EXPECT_EQ(echo_calls(), c.code != 0 ? 1 : 0);
    if (c.code != 0) {
      EXPECT_EQ(winlib_host_state().echo_code, c.code);
    }
    if (c.locflag < 0) {
      EXPECT_EQ(gi_echost.locflag, 9) << "the state is unchanged";
    } else {
      EXPECT_EQ(gi_echost.locflag, c.locflag);
    }
    const bool restored = c.request == 6 && c.saved && c.locdev != 0;
    if (restored) {
      EXPECT_EQ(anchor, 42) << "the restored state is the caller's";
      EXPECT_EQ(type, 5);
      EXPECT_EQ(box[1], 8.0f);
    }
    if (c.code >= 4 && c.code <= 8) {
      const int32_t* d = winlib_host_state().echo_data;
      const float wx = restored ? spt[0] : pt[0], wy = restored ? spt[1] : pt[1];
      EXPECT_EQ(d[0], restored ? 42 : 77);
      float b1 = 0;
      std::memcpy(&b1, &d[2], 4);
      EXPECT_EQ(b1, restored ? 8.0f : 0.2f);
      EXPECT_EQ(d[4], 0);
      // View 0 maps world onto normalised coordinates unchanged; the screen's own range
      // normalises them.
      float s[4];
      qryscr(&s[0], &s[1], &s[2], &s[3]);
      float nx = 0, ny = 0;
      std::memcpy(&nx, &d[5], 4);
      std::memcpy(&ny, &d[6], 4);
      EXPECT_NEAR(nx, (wx - s[0]) / (s[1] - s[0]), 1e-6);
      EXPECT_NEAR(ny, (wy - s[2]) / (s[3] - s[2]), 1e-6);
    }
  }
  phstat.locdev = 0;
}

TEST_F(GiInpEcho, RequestFourTwiceThenRestore) {
  phstat.locdev = 1;
  phstat.csrtype = 2;
  float box[3] = {0, 0, 0}, pt[3] = {0, 0, 0};
  int32_t type = 3, anchor = 5, view = 0;
  gi_inpecho(3, type, anchor, box, view, pt);  // rubber line
  type = 4;
  gi_inpecho(4, type, anchor, box, view, pt);  // saves the line, echoes type 4
  EXPECT_EQ(phstat.echoword, 4);
  EXPECT_EQ(gi_echosaved, 1);
  type = 5;
  gi_inpecho(4, type, anchor, box, view, pt);  // a copy exists: a locator request
  EXPECT_EQ(phstat.echoword, 2);
  EXPECT_EQ(gi_echost.locflag, 1);
  gi_inpecho(6, type, anchor, box, view, pt);  // back to the rubber line
  EXPECT_EQ(type, 3);
  EXPECT_EQ(phstat.echoword, 3);
  EXPECT_EQ(winlib_host_state().echo_code, 3);
  EXPECT_EQ(gi_echosaved, 0);
  phstat.locdev = 0;
}

}  // namespace
