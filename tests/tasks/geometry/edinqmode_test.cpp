// The inquiry and measurement mode with scripted inputs, read back from the message area at
// every wait: measurements with their markers and line, measuring again, the comparison menu,
// a picked line's values, the host notices at start and end, and the contexts around it.
#include "tasks/geometry/edinqmode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "session/evstate.h"
#include "support/model_checker.h"
#include "tasks/geometry/edinq_fixture.h"
#include "winlib/winlib.h"

namespace {

// Elements live at each wait.
std::vector<int32_t> g_live;

void record_live() { g_live.push_back(tm_livecount(md_curhdl())); }


class EdInqMode : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    g_live.clear();
    ed_atwait = record_live;
    winlib_reset();
  }
  void TearDown() override {
    arena_fail_after(-1);
    ev_ldclear();
  }
  static int32_t notices11() {
    int32_t n = 0;
    for (int32_t c : winlib_host_state().notices) n += c == 11 ? 1 : 0;
    return n;
  }
  int32_t run() {
    before = tm_livecount(md_curhdl());
    int32_t result = 0;
    ed_inqmode(result);
    return result;
  }
  int32_t before = 0;
};

TEST_F(EdInqMode, MeasurementShowsTheDistanceAndLeavesNothing) {
  position(1, 1);
  position(7, 9);  // 10 units away
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 3u);
  EXPECT_TRUE(shows(1, "Indicate the second point")) << dump(1);
  EXPECT_EQ(g_live[1], before + 1) << "marker 1 during the second-point prompt";
  EXPECT_NEAR(at(2, "Distance")[0], 10.0, 1e-5) << dump(2);
  EXPECT_EQ(g_live[2], before + 3) << "two markers and the line";
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "nothing the mode made is left";
  EXPECT_EQ(md_check(md_curhdl()), "");
  EXPECT_EQ(notices11(), 2) << "code 11 at the start and at the end";
}

TEST_F(EdInqMode, DistanceInAViewOfScaleTwo) {
  // The placement of the current view at scale 2.
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ELEM_REF place{0, 0};
  mf_find2000(ELEM_REF{ref[0], ref[1]}, place);
  ASSERT_NE(place.off, 0);
  const double a[5] = {0, 0, 1, 0, 2};
  el_putpts(place, 5, 0, a);
  double got[5] = {};
  el_viewplace2(ELEM_REF{ref[0], ref[1]}, got);
  ASSERT_EQ(got[4], 2.0);
  position(0, 0);
  position(6, 8);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 3u);
  EXPECT_NEAR(at(2, "Distance")[0], 5.0, 1e-5) << dump(2);
}

TEST_F(EdInqMode, PicksInTwoViewsSwitchPlacementsAndCannotBeCompared) {
  // The main view at scale 2; a second view record without placement (scale 1).
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ELEM_REF place{0, 0};
  mf_find2000(ELEM_REF{ref[0], ref[1]}, place);
  ASSERT_NE(place.off, 0);
  const double a[5] = {0, 0, 1, 0, 2};
  el_putpts(place, 5, 0, a);
  const int32_t d[8] = {20601, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF other{0, 0};
  int32_t idx = 0, st = -1;
  el_create(d, 4, other, idx, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF l1 = make(2, 0, {0, 1, 2, -3, 5});  // length 8
  const ELEM_REF l2 = make(2, 0, {0, 1, 4, 0, 8});   // length 8, in the other view
  el_setlink(other.off, l2);
  ASSERT_EQ(el_getlink(l2), other.off);
  pick(l1);
  pick(l2);
  plain(5, 1001, 1);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 4u);
  EXPECT_NEAR(at(1, "Length")[0], 4.0, 1e-5) << "scale 2" << dump(1);
  EXPECT_NEAR(at(2, "Length")[0], 8.0, 1e-5) << "the other view's placement" << dump(2);
  EXPECT_TRUE(shows(3, "The two picks lie in views that cannot be compared")) << dump(3);
  // (The model check is left out: the test moved l2 by its owner link alone.)
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

int32_t g_txtmode = 0;
void at_text() {
  ed_atinput();
  g_txtmode = mf_stepflag(1, 0);
}

TEST_F(EdInqMode, PickedTextIsShownInFullUntilTheNextInput) {
  const ELEM_REF t = make(1002, 0, {1, 2, 0, 0, 0, 0});
  mf_stepflag(0, 1);
  pick(t);
  LDINPUT in;
  in.cls = 6;
  in.at_wait = at_text;
  ev_ldpush(in);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(g_txtmode, 2) << "in full while picked";
  EXPECT_EQ(mf_stepflag(1, 0), 1) << "back at 1";
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdInqMode, FunctionKeyAtTheSecondPointDropsMarkerOne) {
  position(1, 1);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_EQ(g_live[1], before + 1);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  EXPECT_EQ(notices11(), 2);
}

TEST_F(EdInqMode, ClassFourMeasuresAgainFromTheFirstPoint) {
  position(0, 0);
  position(3, 4);
  plain(4);         // measure again from (0, 0)
  position(6, 8);
  plain(4);         // class 4 at the second-point prompt drops marker 1
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 6u);
  EXPECT_NEAR(at(2, "Distance")[0], 5.0, 1e-5) << dump(2);
  EXPECT_TRUE(shows(3, "Indicate the second point")) << dump(3);
  EXPECT_EQ(g_live[3], before + 1) << "marker 1 again, marker 2 and the line gone";
  EXPECT_NEAR(at(4, "Distance")[0], 10.0, 1e-5) << dump(4);
  EXPECT_EQ(g_live[4], before + 3);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdInqMode, CoincidentPointsShowZeroAndMakeNoLine) {
  position(2, 2);
  position(2, 2);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 3u);
  EXPECT_NEAR(at(2, "Distance")[0], 0.0, 1e-9) << dump(2);
  EXPECT_EQ(g_live[2], before + 2) << "two markers, no line";
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdInqMode, CompareMenuWithoutTwoPicksDoesNothing) {
  plain(5, 1001, 1);
  plain(5, 1000, 2);  // a menu that is not the mode's own ends it
  EXPECT_EQ(run(), 5);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_EQ(ed_rows[1][0], ed_rows[0][0]) << "the prompt again";
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdInqMode, PickedLineShowsItsValuesAndIsNormalAgain) {
  const ELEM_REF l = make(2, 0, {0, 1, 2, -3, 5});  // y = 2 from x = -3 to 5
  pick(l);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_NEAR(at(1, "Length")[0], 8.0, 1e-5) << dump(1);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  EXPECT_EQ(notices11(), 2);
}

TEST_F(EdInqMode, OnlyThePushedContextsArePopped) {
  const int32_t sel = ctx_stack.top, aux = ctx_pickstack.top;
  const CTX_AUX mine = ctx_pickc;
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(ctx_stack.top, sel);
  EXPECT_EQ(ctx_pickstack.top, aux);
  // Stacks filled to their room, and no memory to grow them: nothing is pushed, and
  // nothing of the caller's is popped.
  const int32_t kinds[3] = {2, 3, 0};
  int32_t st = 0;
  ctx_pushaux2(kinds, ctx_scopeword(0), 0, -99, st);
  while (ctx_pickstack.top < ctx_pickstack.cap) ctx_pushaux2(kinds, ctx_scopeword(0), 0, -99, st);
  const int32_t full = ctx_pickstack.top;
  const CTX_AUX filled = ctx_pickc;
  plain(6);
  arena_fail_after(0);
  int32_t result = 0;
  ed_inqmode(result);
  arena_fail_after(-1);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(ctx_pickstack.top, full);
  EXPECT_EQ(std::memcmp(&ctx_pickc, &filled, sizeof filled), 0) << "the caller's context";
  (void)mine;
}

TEST_F(EdInqMode, ConicWithPropertiesBuildsItsCurveForTheTimeOfThePick) {
  // A plain cubic chain (12/4): the parabola y = x^2 over [-2, 2] in two segments.
  const ELEM_REF e = make(12, 4, {1, 0, 2, 1,                                 //
                                  -2, 4, 2, -8, 1, 0, 1, 0, 2, 0,             //
                                  0, 0, 2, 0, 1, 0, 1, 0, 2, 8, 2, 4});
  // Sub-record 21: two leading words (the value 42.5 after them), then value and slope at
  // the joints; its spans in sub-record 22.
  const double v21[4] = {0.0, 42.5, 0.0, 0.0};
  const double spans[2] = {1, 1};
  int32_t st = -1;
  el_putsub_v(e, 21, 1, 0, 8, v21, st);
  ASSERT_EQ(st, 0);
  el_putsub_v(e, 22, 1, 0, 4, spans, st);
  ASSERT_EQ(st, 0);
  pick(e);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_shown.size(), 2u);
  EXPECT_TRUE(shows(1, "Property value")) << dump(1);
  EXPECT_NEAR(at(1, "Property value")[0], 42.5, 1e-9) << dump(1);
  EXPECT_GT(g_live[1], before) << "the curve of the conic while it is probed";
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "gone after the next input";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

}  // namespace
