// Window visibility and the viewport that follows another in the priority queue.
#include "wm_fixture.h"

namespace {

using WmVis = WmTest;

// Follows the next links from the head, so position in the vector is position in the queue; an
// empty queue gives an empty vector.
std::vector<int32_t> vp_order() {
  std::vector<int32_t> r;
  for (SLLQEL* e = vmca.vpq.head; e != nullptr; e = e->next) r.push_back(e->id);
  return r;
}

// The visibility the workstation holds for a view index.
int32_t ws_visible(int32_t viewi) {
  // act starts at -1, so a query that leaves it unset cannot pass for hidden (0) or visible (1).
  int32_t err = 0, upd = 0, xy = 0, b = 0, f = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = -1;
  GiMx4 o, m;
  float clip[6];
  gi_qviewrep(wmca.wkid, viewi, 0, err, upd, o, m, clip, xy, b, f, bg, bgc, bd, bdc, act);
  EXPECT_EQ(err, 0);
  return act;
}

TEST_F(WmVis, NextViewportStatuses) {
  const int32_t a = window(0, 0, 0.5f, 0.5f), b = window(0.5f, 0, 1, 0.5f);
  const auto order = vp_order();
  ASSERT_GE(order.size(), 2u);
  // The last viewport has no follower: it reports 0 with status 0, while an id outside the queue
  // gets status 3 and leaves next untouched.
  for (std::size_t k = 0; k < order.size(); ++k) {
    int32_t next = -7, st = -1;
    VMQNXTVP(order[k], next, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(next, k + 1 < order.size() ? order[k + 1] : 0);
  }
  int32_t next = -7, st = -1;
  VMQNXTVP(31, next, st);  // not queued
  EXPECT_EQ(st, 3);
  EXPECT_EQ(next, -7);
  int32_t s = 0;
  WMDELWDO(a, s);
  WMDELWDO(b, s);
}

TEST_F(WmVis, FlagsAndStatuses) {
  const int32_t id = window(0, 0, 0.5f, 0.5f);
  WDO_REC* w = wdo(id);
  int32_t st = -1;
  WMSETVIS(id, 2, st);
  EXPECT_EQ(st, 3);
  WMSETVIS(9999, 0, st);
  EXPECT_EQ(st, 3);
  WMSETVIS(id, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->wdo_vsby, 0);
  EXPECT_EQ(ws_visible(w->vwpt_id), 0);
  WMSETVIS(id, 0, st);  // already so: nothing happens
  EXPECT_EQ(st, 0);
  WMSETVIS(id, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->wdo_vsby, 1);
  EXPECT_EQ(ws_visible(w->vwpt_id), 1);
  WMDELWDO(id, st);
}

TEST_F(WmVis, VisibleAgainGoesBeforeTheViewportThatFollowsIt) {
  const int32_t a = window(0, 0, 0.5f, 0.5f), b = window(0.5f, 0, 1, 0.5f);
  const auto before = vp_order();
  ASSERT_EQ(before.size(), 2u);
  // Picks the windows by their viewports' places in the queue, so the test does not depend on
  // where a new window is queued.
  WDO_REC* first = wdo(a)->vwpt_id == before[0] ? wdo(a) : wdo(b);
  WDO_REC* last = first == wdo(a) ? wdo(b) : wdo(a);
  int32_t st = -1;
  WMSETVIS(first->hdr.id, 0, st);
  WMSETVIS(first->hdr.id, 1, st);
  ASSERT_EQ(st, 0);
  // The viewport shown again takes its follower's priority yet stands before it, so equal
  // priorities still leave the old order.
  EXPECT_EQ(vp_order(), before);
  EXPECT_EQ(vm_find(before[0])->priority, vm_find(before[1])->priority);
  // The viewport that is last in the queue goes to priority 1.
  WMSETVIS(last->hdr.id, 0, st);
  WMSETVIS(last->hdr.id, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(vm_find(last->vwpt_id)->priority, 1);
  WMDELWDO(a, st);
  WMDELWDO(b, st);
}

// A plain TEST, so the fixture's set-up does not run. The missing initialisation outranks the
// unknown id, which would otherwise give status 3.
TEST(WmVisStart, NotInitialisedIsStatus4) {
  wm_start();
  vm_start();
  int32_t st = -1, next = 0;
  WMSETVIS(1, 1, st);
  EXPECT_EQ(st, 4);
  VMQNXTVP(1, next, st);
  EXPECT_EQ(st, 4);
}

}  // namespace
