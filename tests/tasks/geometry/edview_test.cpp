// Result view windows: a window fitted to the current model or to a view at 1.1 times the
// extent, an empty extent at scale 1 about the origin, icons only off the screen area, and
// the scope keys of a view with the memory-failure path.
#include "tasks/geometry/edview.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/arena.h"
#include "graphics/gica.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "model/scopekey.h"
#include "tasks/geometry/edwin_fixture.h"
#include "tavrin.h"

namespace {

class EdView : public EdWin {
 protected:
  void TearDown() override {
    int32_t st = 0;
    for (int32_t id : made) WMDELWDO(id, st);
    wm_droppending();
    EdWin::TearDown();
  }
  std::vector<int32_t> made;

  int32_t prep(float x0, float y0, float x1, float y1, const ELEM_REF& view) {
    const float ll[2] = {x0, y0}, ur[2] = {x1, y1};
    int32_t id = -1, st = -1;
    ed_viewprep(ll, ur, view, id, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(id, 0);
    if (id > 0) made.push_back(id);
    return id;
  }
  static std::vector<float> view6(int32_t id) {
    float v[6] = {0, 0, 0, 0, 0, 0};
    int32_t count = 0, parms[2] = {0, 0}, st = 0;
    WMQVW2D(id, 2, v, count, parms, st);
    return {v, v + 6};
  }
  static bool shows_model(int32_t id) {
    int32_t tokens[8], n = 0, st = 0;
    WM_DPFN dps[8], pps[8];
    WMQMDLRC(id, 1, 8, n, tokens, dps, pps, st);
    return st == 0 && n > 0 && dps[0] == dp_elcb;
  }
  static bool has_icons(int32_t id) {
    const WDO_REC* w = wm_findwdo(id);
    return w != nullptr && (w->flags & WDO_MOVE) != 0;
  }
};

TEST_F(EdView, CurrentModelFittedAtOnePointOneTimesItsExtent) {
  add(2, 0, {0.0, 1.0, 0.0, 0.0, 20.0});    // y = 0, x from 0 to 20
  add(2, 0, {-1.0, 0.0, -20.0, 0.0, 5.0});  // x = 20, y from 0 to 5
  // The window is 5 by 3.75 inches: the width decides (20 / 5 against 5 / 3.75).
  const int32_t id = prep(0.1f, 0.1f, 0.5f, 0.4f, ELEM_REF{0, 0});
  const std::vector<float> v = view6(id);
  EXPECT_NEAR(v[0], 4.4f, 1e-4f);
  EXPECT_FLOAT_EQ(v[1], 0.0f);
  EXPECT_NEAR(v[2], 10.0f, 1e-4f);
  EXPECT_NEAR(v[3], 2.5f, 1e-4f);
  EXPECT_NEAR(v[4], 22.0f, 1e-3f);
  EXPECT_NEAR(v[5], 16.5f, 1e-3f);
  EXPECT_TRUE(shows_model(id));
  EXPECT_TRUE(has_icons(id)) << "corners off the screen area";
}

TEST_F(EdView, TallExtentIsFittedByItsHeight) {
  add(2, 0, {-1.0, 0.0, -2.0, -3.0, 27.0});  // x = 2, y from -3 to 27
  add(2, 0, {0.0, 1.0, -3.0, 0.0, 2.0});     // y = -3, x from 0 to 2
  const int32_t id = prep(0.1f, 0.1f, 0.5f, 0.4f, ELEM_REF{0, 0});
  const std::vector<float> v = view6(id);
  EXPECT_NEAR(v[0], 1.1f * 30.0f / 3.75f, 1e-4f);
  EXPECT_NEAR(v[2], 1.0f, 1e-4f);
  EXPECT_NEAR(v[3], 12.0f, 1e-4f);
}

TEST_F(EdView, EmptyExtentScaleOneAtTheOriginAndNoIconsOnTheScreenArea) {
  const int32_t id = prep(X0, Y0, X1, Y1, ELEM_REF{0, 0});
  const std::vector<float> v = view6(id);
  EXPECT_FLOAT_EQ(v[0], static_cast<float>(curupi()));
  EXPECT_FLOAT_EQ(v[2], 0.0f);
  EXPECT_FLOAT_EQ(v[3], 0.0f);
  EXPECT_FALSE(has_icons(id));
  // An extent without height counts as empty as well.
  add(2, 0, {0.0, 1.0, 3.0, 0.0, 8.0});
  const int32_t flat = prep(0.1f, 0.1f, 0.5f, 0.4f, ELEM_REF{0, 0});
  EXPECT_FLOAT_EQ(view6(flat)[0], static_cast<float>(curupi()));
  EXPECT_FLOAT_EQ(view6(flat)[2], 0.0f);
}

TEST_F(EdView, BadCornersMakeNoWindow) {
  const float ll[2] = {0.5f, 0.5f}, ur[2] = {0.5f, 0.2f};
  int32_t id = 7, st = 0;
  ed_viewprep(ll, ur, ELEM_REF{0, 0}, id, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(id, 0);
  ed_viewprep(nullptr, ur, ELEM_REF{0, 0}, id, st);
  EXPECT_EQ(st, 3);
}

TEST_F(EdView, ViewKeysTheViewItselfFlagAndMemoryFailure) {
  add(2, 0, {0.0, 1.0, 0.0, 0.0, 4.0});   // y = 0, x from 0 to 4
  add(2, 0, {-1.0, 0.0, 0.0, 0.0, 1.0});  // x = 0, y from 0 to 1
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const ELEM_REF view{ref[0], ref[1]};
  ASSERT_NE(view.off, 0);
  int32_t want = 0, st = -1;
  el_scopekey(view, want, st);
  ASSERT_EQ(st, 0);
  SLLQUE q;
  ed_viewkeys(&q, 0, view, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(q.head, nullptr);
  EXPECT_EQ(q.head->id, want);
  EXPECT_EQ(q.head->next, nullptr) << "one model, no copies";
  while (q.head != nullptr) gi_freep(SLLREMHD(&q));
  ed_viewkeys(&q, 1, view, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(q.head, nullptr);
  arena_fail_after(0);
  ed_viewkeys(&q, 0, view, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(q.head, nullptr);
  // The window of a view shows the view's key, drawn by display generation.
  const int32_t id = prep(0.1f, 0.1f, 0.5f, 0.4f, view);
  int32_t tokens[8], n = 0;
  WM_DPFN dps[8], pps[8];
  WMQMDLRC(id, 1, 8, n, tokens, dps, pps, st);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(tokens[0], want);
  EXPECT_EQ(dps[0], dp_elcb);
  EXPECT_EQ(pps[0], dp_txtcbword());
  EXPECT_NEAR(view6(id)[2], 2.0f, 1e-4f);
  EXPECT_NEAR(view6(id)[3], 0.5f, 1e-4f);
  int32_t one = 1;
  ed_viewmdls(one, view, 1, &id, st);
  EXPECT_EQ(st, 2);
}

}  // namespace
