// An open chain of the chain mode as the screen shows it: the construction copies of the two
// sides highlighted, the other elements normal (marker B went when the first side came).
#include <gtest/gtest.h>

#include <cmath>

#include "display/dpstruct.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "support/golden.h"
#include "support/tempdir.h"
#include "tasks/geometry/edconsmode.h"
#include "tasks/geometry/edwin_fixture.h"
#include "ui/cvmap.h"
#include "ui/msgarea.h"

namespace {

::testing::AssertionResult g_picture = ::testing::AssertionFailure() << "no wait";
int32_t g_window = 0;
std::vector<std::array<float, 2>> g_at;
std::size_t g_next = 0;

void at_wait() {
  ev_state.source = 1;
  ev_state.viewidx = 0;
  if (g_next < g_at.size()) {
    ev_state.x = g_at[g_next][0];
    ev_state.y = g_at[g_next][1];
    ++g_next;
  }
}

void take_picture() {
  int32_t st = 0;
  wmupd(&st);
  gi_updwk(1, 1);
  g_picture = matches_golden_png(1, "tasks", "chain", 8, 40);
}

class EdConsPicture : public EdWin {
 protected:
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;
  void SetUp() override {
    EdWin::SetUp();
    load_catalogues(root_env, work.path);
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    int32_t st = 0;
    ms_areaids(st);
    ASSERT_EQ(st, 0);
    g_at.clear();
    g_next = 0;
    ev_ldclear();
  }
  void TearDown() override {
    ev_ldclear();
    // The message area's structures and their ids go back.
    int32_t st = 0;
    for (int32_t k = 0; k < MS_NSTR; ++k) {
      const int32_t id = msgarea.strids[k];
      if (id <= 0) continue;
      int32_t sst = 0;
      gi_pqstst(id, sst);
      if (sst != 0) gi_pdst(id);
      VIDret(id, st);
      msgarea.strids[k] = 0;
    }
    if (g_window != 0) WMDELWDO(g_window, st);
    g_window = 0;
    wm_droppending();
    EdWin::TearDown();
  }
  ELEM_REF line(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return add(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }
  static void input(int32_t cls, float x, float y, const ELEM_REF& e, void (*hook)() = at_wait) {
    g_at.push_back({x, y});
    LDINPUT in;
    in.cls = cls;
    if (cls == 1) {
      in.pick = true;
      in.pickw[0] = e.hdl;
      in.pickw[1] = e.off;
    }
    in.at_wait = hook;
    ev_ldpush(in);
  }
};

void picture_then_wait() {
  take_picture();
  at_wait();
}

}  // namespace

TEST_F(EdConsPicture, OpenChainFromAPoint) {
  // A square of four lines, a circle inside it, a detached arc, shown in one window.
  const ELEM_REF bottom = line(0, 0, 10, 0), right = line(10, 0, 10, 10);
  line(10, 10, 0, 10);
  line(0, 10, 0, 0);
  add(3, 0, {5.0, 5.0, 2.0, 0.0, 2 * 3.141592653589793});
  add(3, 0, {16.0, 5.0, 3.0, -1.0, 1.0});
  g_window = view_window(0.05f, 0.05f, 0.95f, 0.7f, 1.0f, 0.0f, 8.0f, 5.0f, 24.0f, 17.0f);
  show({g_window});
  int32_t st = 0;
  WMACTWDO(g_window, st);
  phstat.ses_curwdo = g_window;
  // A position at the square's corner starts the chain; two sides follow; the picture is
  // taken at the wait after the second side, which the key then ends.
  input(2, 0.0f, 0.0f, ELEM_REF{0, 0});
  input(1, 9.0f, 0.0f, bottom);
  input(1, 10.0f, 9.0f, right);
  input(6, 0.0f, 0.0f, ELEM_REF{0, 0}, picture_then_wait);
  int32_t state = 0;
  ed_consmode(state);
  EXPECT_EQ(state, 6);
  EXPECT_TRUE(g_picture);
  phstat.ses_curwdo = 0;
}
