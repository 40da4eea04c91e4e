// A property table as the screen shows it: a heading, two rows and their total.
#include <gtest/gtest.h>

#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "support/golden.h"
#include "support/tempdir.h"
#include "tasks/geometry/edtable.h"
#include "tasks/geometry/edwin_fixture.h"
#include "ui/cvmap.h"

namespace {

// Writes a property table into the model with ed_tablerow, shows it in one window and compares the
// screen with a stored picture. The catalogues and font sizes are set up before any text is made,
// and the window is deleted before the base fixture is torn down.
class EdTablePicture : public EdWin {
 protected:
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir work;
  int32_t win = 0;
  void SetUp() override {
    EdWin::SetUp();
    load_catalogues(root_env, work.path);
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    gi_setdscl();  // the default font's sizes, for the texts
  }
  void TearDown() override {
    int32_t st = 0, closed = 0;
    cs_closecv(0, 0, closed);  // the converters the heading's text opened
    // Still 0 if the test ended before view_window.
    if (win != 0) WMDELWDO(win, st);
    wm_droppending();
    EdWin::TearDown();
  }
  static void write(int32_t mode, int32_t num, const double* v, double x, double y) {
    double at[2] = {x, y}, vals[12];
    // ed_tablerow takes a non-const array, so it gets a copy.
    for (int k = 0; k < 12; ++k) vals[k] = v[k];
    int32_t n = num, st = -1;
    ELEM_REF e{0, 0};
    ed_tablerow(mode, n, vals, at, e, st);
    ASSERT_EQ(st, 0);
  }
};

}  // namespace

TEST_F(EdTablePicture, HeadingTwoRowsAndTheirTotal) {
  const double a[12] = {2, 1, 1, 0, 3, 4, 5, 0.5, 0, 0, 7.8, 0.25};
  const double b[12] = {6, 3, 1, 0, 1, 2, 3, 0.1, 0, 0, 7.8, 0.75};
  // Total of a and b worked by hand: value 0 is 2 + 6 = 8, value 1 the weighted mean (2*1 + 6*3) /
  // 8 = 2.5.
  const double t[12] = {8, 2.5, 1, 0, 4, 6, 8, 0.6, 0, 0, 7.8, 1.0};
  const double step = ed_rowstep();
  write(0, 0, a, 0, 0);
  write(1, 1, a, 0, -step);
  write(1, 2, b, 0, -2 * step);
  // Row number 0 makes a total row, its number column blank.
  write(1, 0, t, 0, -3 * step);
  win = view_window(0.05f, 0.05f, 0.95f, 0.7f, 1.0f, 0.0f, 4.7f, -0.6f, 10.0f, 7.0f);
  show({win});
  int32_t st = 0;
  wmupd(&st);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "table", 8, 40));
}
