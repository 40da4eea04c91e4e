// Window viewports and views: the acceptance of viewports, the 2-D and 3-D view setters with
// their parameter blocks and the saved view, the 3-D read-back, configuration moves, the
// string device requests and the host's window handle.
#include <cmath>
#include <cstring>

#include "base/instroot.h"
#include "base/units.h"
#include "graphics/wmlayout.h"
#include "model/scopekey.h"
#include "support/tempdir.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"
#include "wm_fixture.h"

namespace {

class WmViewSet : public WmTest {};

// The message line that holds a text, as ASCII ("" when none does).
std::string line_with(const std::string& what) {
  // Gives back the whole row, not just the match, so callers can look for other parts of the same
  // message. Characters from 128 up become '?', so only ASCII text can be searched for.
  for (int32_t line = 1; line <= 3; ++line) {
    std::string s;
    const TEXT16* row = ms_row(line);
    for (int32_t c = 0; c < MS_COLS && !row[c].is_end(); ++c)
      s += static_cast<char>(row[c].value() < 128 ? row[c].value() : '?');
    if (s.find(what) != std::string::npos) return s;
  }
  return "";
}

// Message 24020 shows the scale over the units per inch and the angle in degrees (0 for a
// 3-D window).
TEST_F(WmViewSet, DrawingContextMessageShowsItsNumbers) {
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;
  load_catalogues(root_env, work.path);
  // With 4 units per inch the scales 10, 2 and 8 must show as 2.5, 0.5 and 2. Angles are brought
  // into one turn: 2 pi + pi/2 shows as 90 and -pi/4 as 315.
  drwunits.upi = 4.0;
  struct Case {
    int32_t space;
    float scale, angle;
    double want_scale, want_angle;
    const char* shown;
  } cases[] = {
      {1, 10.0f, static_cast<float>(2.0 * M_PI + M_PI / 2), 2.5, 90.0, "90"},
      {1, 2.0f, static_cast<float>(-M_PI / 4), 0.5, 315.0, "315"},
      {2, 8.0f, 1.0f, 2.0, 0.0, "2.0"},
  };
  for (const Case& c : cases) {
    int32_t st = -1;
    // Empties the three rows that line_with searches, so a match cannot come from the case before.
    ms_clrline(1);
    ms_clrline(2);
    ms_clrline(3);
    wm_setvwctx(c.space, 0, c.scale, c.angle, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(MSGPARM.d[0], c.want_scale, 1e-6) << c.space;
    EXPECT_NEAR(MSGPARM.d[1], c.want_angle, 1e-3) << c.space;
    const std::string shown = line_with("Scale");
    EXPECT_NE(shown.find("angle"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find('~'), std::string::npos) << "every marker filled: " << shown;
  }
  int32_t closed = 0;
  cs_closecv(0, 0, closed);
}

// The bit pattern of a float as an integer, since parameter blocks are int32_t arrays that also
// carry floats. memcpy does this without breaking the aliasing rules.
int32_t fb(float f) {
  int32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

TEST_F(WmViewSet, ViewportAcceptance) {
  const int32_t w2 = window(0.1f, 0.1f, 0.5f, 0.5f, 1);
  const int32_t w3 = window(0.5f, 0.5f, 0.9f, 0.9f, 2);
  const float nan = std::nanf("");
  struct C {
    int32_t wdo;
    float ll[3], ur[3];
    int32_t want;
  } cases[] = {
      {w2, {0.1f, 0.1f, 0.7f}, {0.16f, 0.3f, 0.2f}, 0},  // 2-D: z ignored, 0 to 1
      {w2, {0.1f, 0.1f, 0}, {0.15f, 0.3f, 1}, 3},        // narrower than 0.06
      {w2, {0.1f, 0.1f, 0}, {0.3f, 0.15f, 1}, 3},        // lower than 0.06
      {w2, {nan, 0.1f, 0}, {0.3f, 0.3f, 1}, 3},
      {w3, {0.1f, 0.1f, 0.2f}, {0.3f, 0.3f, 0.8f}, 0},
      {w3, {0.1f, 0.1f, 0.5f}, {0.3f, 0.3f, 0.5f}, 3},  // z not rising
      {w3, {0.1f, 0.1f, -0.1f}, {0.3f, 0.3f, 0.5f}, 3},
      {w3, {0.1f, 0.1f, 0.1f}, {0.3f, 0.3f, 1.1f}, 3},
      {99, {0.1f, 0.1f, 0}, {0.3f, 0.3f, 1}, 3},
  };
  // The width limit lies between the first two cases: 0.16 - 0.1 = 0.06 is accepted, 0.15 - 0.1 =
  // 0.05 is not. The NaN case matters because every ordered comparison with NaN is false, so a
  // check written only as "too small" would let it through.
  for (const C& c : cases) {
    int32_t st = -1;
    WMSETVPT(c.wdo, c.ll, c.ur, st);
    EXPECT_EQ(st, c.want) << c.wdo << " " << c.ur[0];
    if (st == 0) {
      WDO_REC* w = wdo(c.wdo);
      EXPECT_EQ(w->vwpt_ur[0], c.ur[0]);
      // A 2-D window (mode 1) stores the depth range 0 to 1 whatever was passed: the first case
      // hands in 0.7 and 0.2, which a 3-D window would refuse as not rising.
      EXPECT_EQ(w->vwpt_ll[2], w->mode == 1 ? 0.0f : c.ll[2]);
      EXPECT_EQ(w->vwpt_ur[2], w->mode == 1 ? 1.0f : c.ur[2]);
    }
  }
  int32_t cfg = 0, st = -1;
  const int32_t ids[1] = {w2};
  WMCRTCFG(cfg, 1, ids, st);
  ASSERT_EQ(st, 0);
  // At 0.3 by 0.3 this viewport passes the size rules above, so status 3 can only come from the
  // window's place in the configuration.
  const float ll[3] = {0.1f, 0.1f, 0}, ur[3] = {0.4f, 0.4f, 1};
  WMSETVPT(w2, ll, ur, st);
  EXPECT_EQ(st, 3) << "a window of a configuration";
}

TEST_F(WmViewSet, TwoDViewRules) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f, 1);
  const int32_t id3 = window(0.5f, 0.5f, 0.9f, 0.9f, 2);
  WDO_REC* w = wdo(id);
  // The six values are scale, angle, centre x and y, width and height.
  const float v0[6] = {0.0f, 0.0001f, 3, 4, 10, 8};
  const int32_t p2[2] = {fb(0.5f), fb(1.0f)};
  int32_t st = -1;
  WMSETVW2(id, v0, 2, p2, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(w->angle_z, 0.0f) << "0.0001 snaps to 0";
  EXPECT_EQ(w->sv_flag, 0) << "no save while the stored scale is 0";
  EXPECT_EQ(w->wdo_center[0], 3.0f);
  EXPECT_EQ(w->wdo_vsby, 1);
  EXPECT_NE(w->flags & WDO_WPS, 0);
  const float v1[6] = {2.0f, 0.5f, 1, 2, 10, 8};
  // The view that is saved is the one the window held before the call, and only if its scale was
  // positive. Here that is still v0 with scale 0, so the first save comes with the next call.
  WMSETVW2(id, v1, 2, p2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->sv_flag, 0) << "the stored scale was still 0";
  // The up vector is (0, 1) turned by the view angle: (-sin 0.5, cos 0.5).
  EXPECT_NEAR(w->view_plane_up[0], -std::sin(0.5f), 1e-6);
  EXPECT_NEAR(w->view_plane_up[1], std::cos(0.5f), 1e-6);
  // Two count changes: the saved view keeps a block of its own.
  const int32_t p3[3] = {7, 8, 9}, p1[1] = {5};
  WMSETVW2(id, v1, 3, p3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->sv_flag, 1) << "saved after a positive scale";
  EXPECT_EQ(w->sv_scale, 2.0f);
  EXPECT_EQ(w->sv_angle, 0.5f);
  // The count goes from 3 to 1, so the live block is replaced while the saved view must still hold
  // 7, 8, 9. A saved pointer to the live block would dangle here.
  WMSETVW2(id, v1, 1, p1, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(w->sv_parm_p, nullptr);
  EXPECT_EQ(w->sv_parm_size, 3);
  EXPECT_EQ(w->sv_parm_p[2], 9) << "readable after the live block was freed";
  EXPECT_NE(w->sv_parm_p, w->app_wdo_parm_p);
  // A negative count: status 3, the view set, no parameter block.
  const float v2[6] = {3.0f, 0, 0, 0, 10, 8};
  // Unlike the two refused calls further down, status 3 here does not mean that nothing happened:
  // the scale becomes 3, and the old block is gone, with pointer and size cleared together.
  WMSETVW2(id, v2, -1, p1, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(w->scale, 3.0f);
  EXPECT_EQ(w->app_wdo_parm_p, nullptr);
  EXPECT_EQ(w->app_wdo_parm_size, 0);
  // The other space, a missing window: nothing changes.
  WMSETVW2(id3, v1, 0, nullptr, st);
  EXPECT_EQ(st, 3);
  WMSETVW2(77, v1, 0, nullptr, st);
  EXPECT_EQ(st, 3);
  // Fixed: wpv clear, wps set.
  WMSETWPV(id, 0, st);
  WMSETVW2(id, v1, 0, nullptr, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(w->scale, 3.0f);
  WMSETWPV(id, 1, st);
  WMSETVW2(id, v1, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  // The 2-D read-back sees the parameters.
  float q[6];
  int32_t cnt = -1, qp[2] = {0, 0};
  WMSETVW2(id, v1, 2, p2, st);
  WMQVW2D(id, 2, q, cnt, qp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cnt, 2);
  EXPECT_EQ(qp[1], p2[1]);
}

TEST_F(WmViewSet, CurrentWindowViewQueuesTheOverviewFrame) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f, 1);
  const int32_t ov = window(0.6f, 0.6f, 0.9f, 0.9f, 1);
  int32_t st = -1;
  WMADDMDL(ov, 5, dp_a, pp_x, st);
  ASSERT_EQ(st, 0);
  int32_t tok = 5, code = 4;
  TAVRIN_DPFN r = dp_a;
  // Adding the model may have queued work of its own; dropping it leaves only what the view calls
  // queue.
  wm_droppending();
  wmca.ovwdo = ov;
  const float v[6] = {1.0f, 0, 0, 0, 10, 8};
  WMSETVW2(a, v, 0, nullptr, st);
  EXPECT_TRUE(pending().empty()) << "not the current window";
  wmca.curwdo = a;
  // The same view as before, on a window without models: only curwdo has changed. The queued
  // entry, written as window, token and code, therefore belongs to the overview window and comes
  // from a being current.
  WMSETVW2(a, v, 0, nullptr, st);
  EXPECT_EQ(pending(), (std::vector<std::string>{std::to_string(ov) + " 5 3"}));
  EXPECT_DOUBLE_EQ(MSGPARM.d[0], 1.0 / curupi()) << "message 24020 with the scale";
  (void)tok;
  (void)code;
  (void)r;
  wm_droppending();
  wmca.ovwdo = 0;
}

// A shown window's models are generated again when its scale or its curve tolerance (the
// first parameter) changes; a first view queues nothing; a new extent at the same scale (a
// pan, a turn, a new size) generates its grid records again (a token of the grid's scope
// key), and nothing else.
TEST_F(WmViewSet, ANewScaleRegeneratesTheWindowsModelsAndANewExtentItsGrid) {
  const int32_t a = window(0.1f, 0.1f, 0.5f, 0.5f, 1);
  const int32_t grid = 0x05000000 | SK_CURVIEW;
  int32_t st = -1;
  WMADDMDL(a, 7, dp_a, pp_x, st);
  ASSERT_EQ(st, 0);
  WMADDMDL(a, grid, dp_a, pp_x, st);
  ASSERT_EQ(st, 0);
  wm_droppending();
  const std::string regen = std::to_string(a) + " 7 3";
  const std::string regrid = std::to_string(a) + " " + std::to_string(grid) + " 3";
  // The records in the window's order: the one added last first.
  const std::vector<std::string> none, all{regrid, regen}, grid_only{regrid};
  // The blocks differ only in their first word, so going from tol1 to tol2 changes the curve
  // tolerance alone.
  const int32_t tol1[2] = {fb(0.01f), fb(1.0f)}, tol2[2] = {fb(0.02f), fb(1.0f)};
  struct Case {
    const char* what;
    float scale, angle, cx, width;
    const int32_t* parms;
    // A reference to one of the vectors above, which must therefore be declared before the table
    // and outlive it.
    const std::vector<std::string>& queued;
  } cases[] = {
      {"the first view", 1.0f, 0.0f, 0.0f, 10.0f, tol1, none},
      {"a pan", 1.0f, 0.0f, 5.0f, 10.0f, tol1, grid_only},
      {"a zoom", 0.5f, 0.0f, 5.0f, 10.0f, tol1, all},
      {"the same view again", 0.5f, 0.0f, 5.0f, 10.0f, tol1, none},
      {"a new curve tolerance", 0.5f, 0.0f, 5.0f, 10.0f, tol2, all},
      {"a zoom and a pan", 2.0f, 0.0f, -3.0f, 10.0f, tol2, all},
      {"a turn", 2.0f, 0.5f, -3.0f, 10.0f, tol2, grid_only},
      {"a turn below the snap", 2.0f, 0.0001f, -3.0f, 10.0f, tol2, grid_only},
      {"the snapped angle again", 2.0f, 0.0f, -3.0f, 10.0f, tol2, none},
      {"a wider view", 2.0f, 0.0f, -3.0f, 12.0f, tol2, grid_only},
  };
  // The cases share one window and each is judged against the view the previous one left, so their
  // order matters. The pan moves the centre from 0 to 5 at scale 1 and queues the grid only; the
  // zoom then halves the scale and queues both records.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Angles are compared after snapping: going from 0.5 to 0.0001 is a turn to 0 and queues the
    // grid, while the 0.0 that follows equals the stored angle and queues nothing.
    const float v[6] = {c.scale, c.angle, c.cx, 0, c.width, 8};
    WMSETVW2(a, v, 2, c.parms, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pending(), c.queued);
    wm_droppending();
  }
}

TEST_F(WmViewSet, ThreeDViewAndReadBack) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f, 2);
  // Scale, the angles about x, y and z, the centre's three coordinates, width and height. The
  // small angles have opposite signs, so snapping must go by magnitude; 0.5 stays as it is.
  const float v[9] = {2.0f, 0.0001f, 0.5f, -0.0001f, 1, 2, 3, 10, 8};
  const int32_t p[3] = {1, 2, 3};
  int32_t st = -1;
  WMSETVW3(id, v, 3, p, st);
  ASSERT_EQ(st, 0);
  WDO_REC* w = wdo(id);
  EXPECT_EQ(w->angle_x, 0.0f);
  EXPECT_EQ(w->angle_y, 0.5f);
  EXPECT_EQ(w->angle_z, 0.0f);
  EXPECT_EQ(w->sv_flag, 0) << "no saved view for 3-D";
  // A component is either exactly 0 or larger than the bound. An unsnapped angle of 0.0001 would
  // leave a sine of about 0.0001, which falls below it.
  for (float c : w->view_plane_normal) EXPECT_TRUE(c == 0.0f || std::fabs(c) > 0.0001745329f);
  float q[9];
  int32_t cnt = -1, qp[3] = {};
  // Room for two of the three parameters: status 1 reports the cut, cnt still gives the full 3,
  // and the view values and the first two parameters are filled in.
  WMQVW3D(id, 2, q, cnt, qp, st);
  EXPECT_EQ(st, 1) << "more parameters than asked";
  EXPECT_EQ(cnt, 3);
  EXPECT_EQ(qp[1], 2);
  EXPECT_EQ(q[6], 3.0f);
  WMQVW3D(id, 3, q, cnt, qp, st);
  EXPECT_EQ(st, 0);
  const int32_t id2 = window(0.6f, 0.6f, 0.9f, 0.9f, 1);
  WMQVW3D(id2, 3, q, cnt, qp, st);
  EXPECT_EQ(st, 3);
  WMSETVW3(id2, v, 0, nullptr, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmViewSet, ConfigurationMovesToANewExtent) {
  const int32_t a = window(0.0f, 0.0f, 0.5f, 1.0f), b = window(0.5f, 0.0f, 1.0f, 1.0f);
  int32_t cfg = 0, st = -1;
  const int32_t ids[2] = {a, b};
  WMCRTCFG(cfg, 2, ids, st);
  ASSERT_EQ(st, 0);
  // The windows meet at x = 0.5, and icon[0] gives the new x of that shared edge. Inside the
  // extent 0.1 to 0.9, a therefore takes 0.1 to 0.6 and b 0.6 to 0.9. The exact comparisons
  // require both to get the same edge value, without a gap or an overlap.
  const float icon[2] = {0.6f, 0.5f}, ll[2] = {0.1f, 0.1f}, ur[2] = {0.9f, 0.9f};
  WMSETCFX(cfg, icon, ll, ur, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(wdo(a)->vwpt_ll[0], 0.1f);
  EXPECT_EQ(wdo(a)->vwpt_ur[0], 0.6f);
  EXPECT_EQ(wdo(b)->vwpt_ll[0], 0.6f);
  EXPECT_EQ(wdo(b)->vwpt_ur[0], 0.9f);
  EXPECT_EQ(wdo(b)->vwpt_ur[1], 0.9f);
  const float near[2] = {0.12f, 0.5f};
  // 0.12 lies only 0.02 from the left edge at 0.1.
  WMSETCFX(cfg, near, ll, ur, st);
  EXPECT_EQ(st, 3) << "closer than 0.04 to the edge";
  WMSETCFX(cfg + 1, icon, ll, ur, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmViewSet, StringDeviceRequestsAndHostHandle) {
  winlib_clear_log();
  phstat.strchanged = 0;
  wm_wlset(1, 1, 0, 1);
  EXPECT_TRUE(winlib_log().empty()) << "mode 0 sends nothing";
  // The change is noted even when no request goes out, so the flag says nothing about whether the
  // host was told.
  EXPECT_EQ(phstat.strchanged, 1);
  char blanks[81];
  // The text is 80 blanks, the length passed to wm_wltext; the 81st byte only ends the string.
  std::memset(blanks, ' ', 80);
  blanks[80] = 0;
  wm_wltext(1, 1, 1, blanks, 1, nullptr, 80, 0);
  wm_wlset(1, 1, 2, 1);
  ASSERT_EQ(winlib_log().size(), 2u);
  EXPECT_EQ(winlib_log()[0].ordinal, 9);
  EXPECT_EQ(winlib_log()[1].ordinal, 9);
  int32_t mode = 1, hnd = 1234;
  uwndhnd(&mode, &hnd);
  // Mode 1 stored the handle and mode 2 reads it back. Clearing hnd in between means that 1234 can
  // only come from the stored value.
  mode = 2;
  hnd = 0;
  uwndhnd(&mode, &hnd);
  EXPECT_EQ(hnd, 1234);
  float w = 0, h = 0;
  wm_qscrsz(w, h);
  EXPECT_EQ(w, scr_word(1));
  EXPECT_EQ(h, scr_word(2));
}

}  // namespace

namespace {

TEST_F(WmViewSet, UnitsPerInchChangeRescalesSessionWindows) {
  const int32_t id = window(0.1f, 0.1f, 0.5f, 0.5f, 1);
  // Enters the window in a session slot, as updwin gets no window id and has to find the windows
  // it rescales.
  phstat.ses_nslots = 1;
  phstat.ses_slot[0][0] = id;
  const float v[6] = {2.0f, 0, 1, 1, 10, 8};
  int32_t st = -1;
  WMSETVW2(id, v, 0, nullptr, st);
  const double u = curupi();
  struct C {
    double old;
    float factor;
  } cases[] = {{u, 1.0f}, {u / 2, 2.0f}, {0.0, 1.0f}, {std::nan(""), 1.0f},
               {HUGE_VAL, 1.0f}};
  // The factor is the current units per inch over the old: for u / 2 it is 2, so scale 2 becomes 4
  // and width 10 becomes 20. An old value of zero, NaN or infinity gives no usable factor and
  // leaves the view alone.
  for (const C& c : cases) {
    // Puts back the original view with no parameters, so factors do not build up from case to case
    // and a block found afterwards was written by updwin.
    WMSETVW2(id, v, 0, nullptr, st);
    double old = c.old;
    updwin(&old);
    const WDO_REC* w = wdo(id);
    EXPECT_FLOAT_EQ(w->scale, 2.0f * c.factor) << c.old;
    EXPECT_FLOAT_EQ(w->wdo_width, 10.0f * c.factor) << c.old;
    // True for old == u as well: the factor is then 1 and the view keeps its size, but the
    // two-word parameter block is still written.
    const bool changed = std::isfinite(c.old) && c.old != 0.0;
    EXPECT_EQ(w->app_wdo_parm_size, changed ? 2 : 0) << c.old;
    if (changed) {
      float p2 = 0;
      std::memcpy(&p2, &w->app_wdo_parm_p[1], 4);
      EXPECT_FLOAT_EQ(p2, static_cast<float>(u)) << "the new units per inch";
    }
  }
  // phstat is global, so a slot left filled would name this test's window to later tests.
  phstat.ses_nslots = 0;
  phstat.ses_slot[0][0] = 0;
}

}  // namespace
