// The result views of the beam calculator on the screen: the window on the table of values
// and on the shear diagram of a simply supported beam with a load at mid-span, against
// their golden pictures.
#include <gtest/gtest.h>

#include <string>

#include "base/arena.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "session/evseam.h"
#include "support/golden.h"
#include "support/tempdir.h"
#include "tasks/edbeam.h"
#include "tasks/edbeamdraw.h"
#include "tasks/edbeamload.h"
#include "tasks/edcpanel.h"
#include "ui/pnpanel.h"
#include "tasks/edwin_fixture.h"
#include "tavrin.h"
#include "ui/cvmap.h"

namespace {

// The look functions run inside the waits of ed_beamdraw, so they leave their results here for the
// test to check afterwards. Both flags start false, so a view that is never reached fails the test
// just as a wrong picture does.
bool g_table = false, g_shear = false;

void look_table() {
  int32_t st = 0;
  wmupd(&st);
  gi_updwk(1, 1);
  g_table = matches_golden_png(1, "tasks", "beamtable", 8, 60);
}
void look_shear() {
  int32_t st = 0;
  wmupd(&st);
  gi_updwk(1, 1);
  g_shear = matches_golden_png(1, "tasks", "beamshear", 8, 60);
}

class EdBeamPic : public EdWin {
 protected:
  // Members are destroyed in reverse order after TearDown: the directory goes first, then ZLD_ROOT
  // gets its old value back.
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;
  void SetUp() override {
    EdWin::SetUp();
    load_catalogues(root_env, work.path);
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    gi_setdscl();
    ev_ldclear();
  }
  void TearDown() override {
    ev_ldclear();
    wm_droppending();
    EdWin::TearDown();
  }
};

TEST_F(EdBeamPic, TheTableAndTheShearDiagramOfAMidSpanLoad) {
  ED_BEAMDATA bd;
  bd.length = 10;
  bd.npoints = 3;
  // Point 1 is the far end of the beam, at 10. Point 2 is the middle, 10 / 2 = 5, and carries the
  // load of 1, so the points are not in order of position.
  bd.points[1][0] = 10;
  bd.points[2][0] = 5;
  bd.points[2][1] = 1;
  int32_t st = -1;
  ed_beamsolve(10, 0, 10, 3, 0, 3, bd.dist, bd.points, bd.inertia, bd.modulus, bd.nsect, bd.ends,
               bd.coef, bd.defl, bd.r1, bd.r2, st);
  ASSERT_EQ(st, 0);
  LDINPUT a;
  a.cls = 5;
  a.menu = ED_MNVIEWS;
  a.item = 3;
  a.at_wait = look_table;  // the first wait shows the table
  ev_ldpush(a);
  // By the time this input is waited for, item 3 chosen by the first input has brought up the
  // shear diagram. look_shear therefore compares it before the leave item ends the views. Both
  // inputs must be queued before ed_beamdraw is called.
  LDINPUT b;
  b.cls = 5;
  b.menu = ED_MNLEAVE;
  b.item = 1;
  b.at_wait = look_shear;
  ev_ldpush(b);
  ed_beamdraw(mfmode(), bd.length, 3, 1, bd.ndist, bd.npoints, bd.inertia, bd.modulus, bd.nsect,
              bd.ends, bd.coef, bd.defl, bd.r1, bd.r2, st);
  EXPECT_EQ(st, 5);
  EXPECT_TRUE(g_table);
  EXPECT_TRUE(g_shear);
}

}  // namespace

namespace {

TEST_F(EdBeamPic, TheOpenCommandPanel) {
  ed_cpanelstart();
  int32_t st = -1;
  ed_companel(st);
  ASSERT_EQ(st, 0);
  wmupd(&st);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "companel", 8, 60));
  // The panel is still open after ed_companel returns, because the picture is taken from it, so
  // the test deletes it itself.
  pn_delete(cpanel.panel, st);
  ed_cpanelstart();
}

}  // namespace
