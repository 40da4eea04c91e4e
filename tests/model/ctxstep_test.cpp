// The iterator's common step against its general walk (one reference for both arguments,
// another model made current between steps), the pick test el_ctxfilt, and the
// reference list's unmarking when the context stack cannot grow.
#include <gtest/gtest.h>

#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/sellist.h"
#include "support/selmodel.h"

namespace {

constexpr int kCap = 100000;

class CtxStep : public StoreTest {
 protected:
  SelModel a, b;
  void SetUp() override {
    StoreTest::SetUp();
    b = sm_build(4, 2);
    a = sm_build(3, 3);  // built last: current
  }
  // Pushes a context over model a for view scope vs and the kinds 1, 2, 13.
  void push(int32_t walk, int32_t vs) {
    const int32_t kinds[] = {1, 2, 13, 0};
    int32_t st = 0;
    ctx_push(walk, kinds, ctx_scopeword(vs), a.h, -99, st);
    ASSERT_EQ(st, 0);
  }
  std::vector<int32_t> walk(bool alias, bool disturb) {
    std::vector<int32_t> got;
    ELEM_REF p{0, 0}, q{0, 0};
    for (int i = 0; i < kCap; ++i) {
      int32_t r = alias ? ctx_next(p, p) : ctx_next(p, q);
      if (r == 0) break;
      const ELEM_REF& n = alias ? p : q;
      got.push_back(n.off);
      EXPECT_EQ(md_curhdl() & 0xFF, a.h & 0xFF) << "the returned element's model is current";
      if (!alias) p = q;
      if (disturb) md_select(b.h);
    }
    return got;
  }
};

// The same walk however the caller hands back the element and whatever model it makes
// current in between; both directions and the view scopes that visit several owners.
TEST_F(CtxStep, CommonStepAgreesWithTheGeneralWalk) {
  for (int32_t walk_word : {0, 0x10000, 0xFF00}) {
    for (int32_t vs : {0, 2, 5, 8}) {
      push(walk_word, vs);
      const std::vector<int32_t> plain = walk(false, false);
      int32_t st = 0;
      ctx_pop(st);
      ASSERT_FALSE(plain.empty());
      for (bool alias : {false, true})
        for (bool disturb : {false, true}) {
          md_select(a.h);
          push(walk_word, vs);
          EXPECT_EQ(walk(alias, disturb), plain) << "walk " << walk_word << " scope " << vs
                                                 << " alias " << alias << " disturb " << disturb;
          ctx_pop(st);
        }
    }
  }
}

// A member whose chain link was damaged (pointing into the middle of a header, or past
// the array) ends its list instead of being followed.
TEST_F(CtxStep, DamagedLinkEndsTheList) {
  const auto& list = a.members.at({a.mains[0], 2});
  ASSERT_GE(list.size(), 3u);
  push(0, 0);
  const std::vector<int32_t> whole = walk(false, false);
  int32_t st = 0;
  ctx_pop(st);
  int32_t* hd = el_hdrw(ELEM_REF{a.h, list[0]});
  const int32_t saved = hd[EH_NEXT];
  for (int32_t bad : {list[1] + 3, md_recptr(a.h)[MR_ELEMEND] + 1, -12}) {
    el_hdrw(ELEM_REF{a.h, list[0]})[EH_NEXT] = bad;
    push(0, 0);
    const std::vector<int32_t> got = walk(false, false);
    ctx_pop(st);
    for (int32_t off : got) EXPECT_NE(off, bad);
    EXPECT_LT(got.size(), whole.size()) << "the rest of the damaged list is skipped";
    EXPECT_NE(std::find(got.begin(), got.end(), list[0]), got.end());
  }
  el_hdrw(ELEM_REF{a.h, list[0]})[EH_NEXT] = saved;
}

TEST_F(CtxStep, PickTest) {
  const ELEM_REF e{a.h, a.members.at({a.mains[0], 2}).front()};
  const int32_t k2[] = {2, 0}, k13[] = {13, 0};
  int32_t st = 0;
  // The pick context as it stands: list kind and view scope 1 (no owner test).
  ctx_setaux2(k2, ctx_scopeword(1), a.h, -99, st);
  ASSERT_EQ(st, 0);
  ctx_setpickflag(0);
  ELEM_REF x = e;
  el_ctxfilt(x, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(x.off, e.off);
  ctx_setaux2(k13, ctx_scopeword(1), a.h, -99, st);
  el_ctxfilt(x, st);
  EXPECT_EQ(st, 1) << "list kind 2 is not in the pick context's list";
  // With the flag set the pick-kind record's list decides, with the pick context's scope.
  ctx_setpickkinds(k2, 0);
  int32_t flag = 0;
  ctx_getpickflag(flag);
  ASSERT_EQ(flag, 1);
  el_ctxfilt(x, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_pick.w[CP_VSCOPE], ctx_pickc.w[CA_VSCOPE]);
  // View scope 0 asks for the owner: a member of the second main view fails.
  ctx_setaux2(k13, ctx_scopeword(0), a.h, -99, st);
  ELEM_REF y{a.h, a.members.at({a.mains[1], 2}).front()};
  el_ctxfilt(y, st);
  EXPECT_EQ(st, 1) << "not a member of the current view";
  el_ctxfilt(x, st);
  EXPECT_EQ(st, 0);
  // Header word 0 bits 28-29 refuse the element before anything else.
  el_hdrw(e)[EH_TYPE] |= 1 << 29;
  el_ctxfilt(x, st);
  EXPECT_EQ(st, 1);
}

// sel_unmark pushes a context of its own; when the stack cannot grow for it, the caller's
// context stays on top and current.
TEST_F(CtxStep, UnmarkKeepsTheCallersContextWhenThePushFails) {
  int32_t st = 0;
  for (int i = 0; i < 10; ++i) push(0, i % 9);
  ASSERT_EQ(ctx_stack.top, 10);
  ASSERT_EQ(ctx_stack.top, ctx_stack.end) << "the next push must grow the stack";
  const CTX_REC before = ctx_rec;
  arena_fail_after(0);
  sel_unmark();
  arena_fail_after(-1);
  EXPECT_EQ(ctx_stack.top, 10);
  EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
  while (ctx_stack.top > 0) ctx_pop(st);
}

}  // namespace
