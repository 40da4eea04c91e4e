// The display-request hook of model compaction, over a real model's token.
#include "model/ctx.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "support/model_checker.h"
#include "wm_fixture.h"

namespace {

class WmHook : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    md_hookstart();
    int32_t st = 0;
    md_hookinit(10, st);
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    dp_calls().clear();
    leak_mark();
  }
};

// A token that names an owner record of model h: its number and the record flag.
int32_t token_of(int32_t h) {
  ELEM_REF root = tm_newelem(h, 4000, 0, 20);
  ELEM_REF rec = tm_newelem(h, 20000, 0, 2);
  int32_t st = 0, number = 0;
  md_setrootent(1, 18, root, rec, 0, st);
  md_newmdlno(h, number, st);
  return static_cast<int32_t>(static_cast<uint32_t>(number) << 24 | SK_RECORD);
}

TEST_F(WmHook, CompactionErasesNowAndLeavesTheDrawsPending) {
  const int32_t h = tm_newmodel(1);
  md_select(h);
  const int32_t token = token_of(h);
  ELEM_REF owner{0, 0};
  ctx_keyworker(token, owner);
  ASSERT_NE(md_same(owner.hdl, h), 0);
  const int32_t a = WmTest::window(0, 0, 0.5f, 1), b = WmTest::window(0.5f, 0, 1, 1);
  int32_t st = 0;
  for (int32_t w : {a, b}) {
    WMADDMDL(w, token, dp_a, pp_x, st);
    WMADDMDL(w, 5, dp_a, pp_x, st);  // names no model: left alone
  }
  wmupd(&st);
  dp_calls().clear();
  int32_t handle[1] = {h};
  md_hookrun(6, 1, handle, 0, nullptr, 0, nullptr, st);
  EXPECT_EQ(st, 0);
  // The erases of both windows merged into one and ran; the draws wait.
  EXPECT_EQ(dp_calls(), (std::vector<std::string>{"a " + std::to_string(token) + " 2"}));
  ASSERT_EQ(wmca.dpq.len, 1);
  auto* r = reinterpret_cast<DP_REQ*>(wmca.dpq.head);
  EXPECT_EQ(r->token, token);
  EXPECT_EQ(r->code, 1);
  // Another model's compaction queues nothing.
  wmupd(&st);
  dp_calls().clear();
  handle[0] = tm_newmodel(2);
  md_hookrun(6, 1, handle, 0, nullptr, 0, nullptr, st);
  EXPECT_TRUE(dp_calls().empty());
  EXPECT_EQ(wmca.dpq.len, 0);
}

std::vector<int32_t> g_event3;
void on_event3(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
               int32_t*) {
  g_event3 = {c1, c1 > 0 ? a1[0] : 0, c2, c2 > 0 ? a2[0] : 0, c3};
}

TEST_F(WmHook, WalkingAModelRunsTheShownHooksAndMarksIt) {
  const int32_t h = tm_newmodel(1);
  md_select(h);
  int32_t st = -1;
  md_hookadd(3, on_event3, st);
  const int32_t a = WmTest::window(0, 0, 1, 1);
  for (int32_t mode : {0, 1}) {
    g_event3.clear();
    wm_walkmdl(mode, h, 1, &a, st);
    EXPECT_EQ(st, 0) << mode;
    EXPECT_EQ(g_event3, (std::vector<int32_t>{1, a, 1, h, 0})) << mode;
  }
  // As named: the set-member flag byte of the model record.
  EXPECT_NE(md_getsetflag(h), 0);
  wm_walkmdl(3, h, 1, &a, st);
  EXPECT_EQ(st, 2);
}

TEST_F(WmHook, ModelWithoutAViewKeyIsShownNowhere) {
  const int32_t h = tm_newmodel(1);
  md_select(h);
  const int32_t a = WmTest::window(0, 0, 1, 1);
  int32_t st = 0;
  wm_addmdls(h, 1, &a, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(wm_findwdo(a)->models.head, nullptr);
}

}  // namespace
