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
#include "tasks/geometry/edbeam.h"
#include "tasks/geometry/edbeamdraw.h"
#include "tasks/geometry/edbeamload.h"
#include "tasks/geometry/edcpanel.h"
#include "ui/pnpanel.h"
#include "tasks/vwdisp.h"
#include "model/delete.h"
#include "tasks/geometry/edwin_fixture.h"
#include "tavrin.h"
#include "ui/cvmap.h"

namespace {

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
  pn_delete(cpanel.panel, st);
  ed_cpanelstart();
}

}  // namespace

namespace {

// The sketch of a beam from (2, 2) to (12, 2) for each support case, in a window on the
// main view.
TEST_F(EdBeamPic, TheSketchOfEachSupportCase) {
  struct Case {
    const char* name;
    int32_t supcase, orient;
    double a, b;
  } cases[] = {
      {"beamsketch1l", 1, 1, 0, 10}, {"beamsketch1r", 1, 0, 0, 10}, {"beamsketch2", 2, 1, 0, 7},
      {"beamsketch3", 3, 1, 2, 8},   {"beamsketch4", 4, 1, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t st = -1;
    const ELEM_REF a = add(1, 0, {2, 2}), b = add(1, 0, {12, 2});
    const double place[5] = {2, 2, 1, 0, 1};
    ed_beamsketch(a, b, place, 10.0, c.a, c.b, c.supcase, c.orient, st);
    ASSERT_EQ(st, 0);
    const int32_t id = view_window(0.1f, 0.1f, 0.9f, 0.7f, 1.0f, 0.0f, 7.0f, 1.0f, 16.0f, 12.0f);
    show({id});
    gi_updwk(1, 1);
    EXPECT_TRUE(matches_golden_png(1, "tasks", c.name, 8, 60));
    WMDELWDO(id, st);
    // The sketch goes with the temporaries: every one of them, one pass after the other.
    for (int k = 0; k < 100; ++k) vw_redisp(3, ELEM_REF{md_curhdl(), -1});
    el_delete(a, st);
    el_delete(b, st);
  }
}

}  // namespace
