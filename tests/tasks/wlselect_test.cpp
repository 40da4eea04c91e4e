// Box and polygon selection of markup elements: the touch test of texts, polylines and area
// fills against a region, and the selections that fill the pick item.
#include "tasks/wlselect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "support/model_checker.h"
#include "tasks/wldraw.h"
#include "tasks/wlinput.h"
#include "tasks/wlitems.h"
#include "tasks/wlpline.h"
#include "tasks/wlqueue.h"
#include "tasks/wlshape.h"
#include "wl_tools.h"

namespace {

class WlSelect : public WlTools {
 protected:
  void SetUp() override {
    WlTools::SetUp();
    int32_t st = 0;
    wl_qinit(st);
    // The group and pick items, as the markup environment makes them.
    int32_t g = 0, p = 0;
    wl_qadd(2, 0, g, st);
    wl_qadd(2, 0, p, st);
    wl_queue.groupitem = g;
    wl_queue.pickitem = p;
  }
  static ELEM_REF pline(const std::vector<double>& xy) {
    ELEM_REF e{0, 0};
    int32_t st = 0;
    wl_mkpline(static_cast<int32_t>(xy.size() / 2), xy.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static ELEM_REF box_fill(double x0, double y0, double x1, double y1) {
    const double c1[2] = {x0, y0}, c2[2] = {x1, y0}, c3[2] = {x1, y1}, c4[2] = {x0, y1};
    ELEM_REF f{0, 0};
    int32_t st = 0;
    wl_mkbox(c1, c2, c3, c4, f, st);
    EXPECT_EQ(st, 0);
    return f;
  }
  static ELEM_REF text_at(double x, double y) {
    TEXT16 t[3] = {TEXT16::of('H'), TEXT16::of('i'), TX_END};
    static constexpr int32_t kTypes[2] = {1002, 0};
    const double p[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    wl_mktext(2, kTypes, p, nullptr, 4, t, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
};

const double kBox[10] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};

int32_t touches(const ELEM_REF& e) {
  int32_t r = -1;
  wl_elinreg(e, 5, kBox, r);
  return r;
}

TEST_F(WlSelect, TouchTestOfPolylinesFillsAndTexts) {
  // A polyline crossing the box with no vertex inside it.
  EXPECT_EQ(touches(pline({-5, 5, 15, 5})), 1);
  // A vertex inside.
  EXPECT_EQ(touches(pline({5, 5, 20, 20})), 1);
  // Outside, and along an edge line outside the box.
  EXPECT_EQ(touches(pline({20, 0, 30, 10})), 0);
  EXPECT_EQ(touches(pline({11, -5, 11, 15})), 0);
  // A vertex on an edge within 1e-6 (point test).
  EXPECT_EQ(touches(pline({10.0000005, 5, 20, 5})), 1);
  // A fill around the whole box, one inside it, one crossing it, one away.
  EXPECT_EQ(touches(box_fill(-5, -5, 15, 15)), 0);
  EXPECT_EQ(touches(box_fill(2, 2, 4, 4)), 1);
  EXPECT_EQ(touches(box_fill(8, -2, 12, 2)), 1);
  EXPECT_EQ(touches(box_fill(20, 20, 30, 30)), 0);
  // A text counts only by its placement point.
  const ELEM_REF in = text_at(5, 5), out = text_at(-3, 5);
  EXPECT_EQ(touches(in), 1);
  EXPECT_EQ(touches(out), 0);
  // No region.
  int32_t r = -1;
  wl_elinreg(in, 0, kBox, r);
  EXPECT_EQ(r, 0);
}

TEST_F(WlSelect, ADamagedLoopCountEndsTheTestWithNotTouching) {
  const ELEM_REF f = box_fill(2, 2, 4, 4);
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(f, fe, part, st);
  ASSERT_EQ(st, 0);
  // The loop count claims loops that are not there.
  int32_t w = 0;
  el_getwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
  const int32_t keep = w;
  w = (w & ~0xFF) | 7;
  el_putwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
  // The first loop still lies inside: it is found before the broken chain.
  EXPECT_EQ(touches(f), 1);
  const double far[10] = {20, 20, 30, 20, 30, 30, 20, 30, 20, 20};
  int32_t r = -1;
  wl_elinreg(f, 5, far, r);
  EXPECT_EQ(r, 0);
  w = keep;
  el_putwords(fe, 1, el_isdouble(fe) != 0 ? 4 : 2, &w);
}

TEST_F(WlSelect, BoxSelectionResults) {
  const ELEM_REF a = pline({2, 2, 4, 4});
  pline({20, 20, 30, 30});
  // A hidden element inside is never selected.
  const ELEM_REF hidden = pline({5, 1, 6, 2});
  el_setattrs(0, hidden);
  static int32_t pos, result, status;
  static double c[4][2];
  auto run_sel = [] {
    EngineFiber eng;
    eng.start([] {
      int32_t cls = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0;
      wl_input("01001100", cls, o1, o2, o3, o4);
      wl_boxsel(pos, c[0], c[1], c[2], c[3], cls, o1, o2, o3, o4, result, status);
    });
    EXPECT_TRUE(eng.done());
  };
  position(0, 0);
  position(10, 10);
  run_sel();
  EXPECT_EQ(result, 0);
  int32_t pick = 0;
  wl_pickitem(pick);
  EXPECT_EQ(pos, pick);
  int32_t st = 0;
  wl_select(pick, st);
  int32_t words[2] = {0, 0};
  std::memcpy(words, &a, sizeof words);
  wl_qfind(words, st);
  EXPECT_EQ(st, 0) << "the polyline inside is in the pick item";
  std::memcpy(words, &hidden, sizeof words);
  wl_qfind(words, st);
  EXPECT_NE(st, 0) << "the hidden one is not";
  // A box over nothing: 2 and an empty pick item.
  g_points.clear();
  g_next = 0;
  position(50, 50);
  position(60, 60);
  run_sel();
  EXPECT_EQ(result, 2);
  wl_select(pick, st);
  wl_qcheck(st);
  EXPECT_EQ(st, 2);
  // Ended by a menu choice: 1, position 0.
  g_points.clear();
  g_next = 0;
  position(0, 0);
  plain(5, 600004, 2);
  run_sel();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

}  // namespace
