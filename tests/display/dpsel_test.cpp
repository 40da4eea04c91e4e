// The display driver over selection contexts: the reference-list walk (kind 4) and the
// display-context owner walks (kinds 0, 1, 3) of a model whose owners carry members.
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "dp_fixture.h"
#include "model/ctx.h"
#include "model/sellist.h"
#include "support/selmodel.h"

namespace {

// The display state of e set to 1 (drawn by the dispatcher).
void set_shown(const ELEM_REF& e) {
  int32_t* hd = el_hdrw(e);
  ASSERT_NE(hd, nullptr);
  hd[EH_TYPE] =
      static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (1u << 24));
}

}  // namespace

// A model with main views, second views and view records, each owner carrying `per`
// members of every list kind, all shown; the selection list starts empty.
class DpSel : public DpTest {
 protected:
  SelModel m;
  std::vector<int32_t> rasters;  // the main view's type-2050 members, creation order
  void SetUp() override {
    DpTest::SetUp();
    sel_clear();
    m = sm_build(2, 4);
    // Raster elements among the main view's members: their erasure reaches a display
    // routine (other types lose their segment in the structure).
    for (int32_t k : {1, 13})
      for (int i = 0; i < 2; ++i) rasters.push_back(sm_member(m, m.mains[0], k, 2050, 0));
    // The reference-list walk takes every kind; the display context the model's list kinds,
    // both over the current model's main view.
    int32_t st = 0;
    const int32_t every[1] = {0};
    ctx_setdefault(every, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
    const int32_t kinds[5] = {1, 2, 13, 31, 0};
    ctx_setaux1(kinds, ctx_scopeword(0), 0, -99, st);
    ASSERT_EQ(st, 0);
    for (const auto& kv : m.members)
      for (int32_t off : kv.second) set_shown(ELEM_REF{m.h, off});
  }
  // Every member, for selection.
  std::vector<int32_t> all_members() const {
    std::vector<int32_t> r;
    for (const auto& kv : m.members) r.insert(r.end(), kv.second.begin(), kv.second.end());
    return r;
  }
  void select(const std::vector<int32_t>& offs, std::size_t n) {
    for (std::size_t i = 0; i < n && i < offs.size(); ++i) {
      int32_t st = 0;
      sel_addnew(ELEM_REF{m.h, offs[i]}, st);
      ASSERT_EQ(st, 0);
    }
  }
  static std::vector<int32_t> routed_offs() {
    std::vector<int32_t> r;
    for (const DP_DRWCALL& c : dp_drwlog)
      if (c.name == "dp_drw2050") r.push_back(c.off);
    return r;
  }
};

TEST_F(DpSel, FixtureFillsBothContexts) {
  select(all_members(), 5);
  int32_t st = 0, count = 0;
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {-2, 0};
  ctx_push(0xFF00, kinds, -1, -1, -1, st);
  ASSERT_EQ(st, 0);
  ctx_nth(1000, count);
  EXPECT_GT(count, 0);
  ctx_popto(depth, st);
  const int32_t refkinds[2] = {-1, 0};
  ctx_push(CTX_WALKREFLIST, refkinds, -1, -1, -1, st);
  ASSERT_EQ(st, 0);
  ctx_nth(1000, count);
  EXPECT_EQ(count, 5);
  ctx_popto(depth, st);
  EXPECT_EQ(ctx_stack.top, depth);
}

// Erasing asks for no window: every element of the kind's context reaches its routine.
TEST_F(DpSel, EraseRoutesEveryContextElementAndBalancesTheStack) {
  const std::vector<int32_t> sel = all_members();
  select(sel, 3);
  select({rasters[2]}, 1);
  select({sel[3]}, 1);  // a line: its erasure reaches no display routine
  select({rasters[0]}, 1);
  struct K {
    int32_t kind;
    std::vector<int32_t> want;
  };
  // Kind 4 in selection order; kinds 1 and 3 over the main view's lists.
  for (const K& k : {K{4, {rasters[2], rasters[0]}}, K{1, rasters}, K{3, rasters}}) {
    dp_drwlog.clear();
    dp_elbegin_calls = 0;
    const int32_t depth = ctx_stack.top;
    int32_t result = 9;
    dp_elem(k.kind, 1, ELEM_REF{0, 0}, result);
    EXPECT_EQ(ctx_stack.top, depth) << k.kind;
    EXPECT_EQ(dp_elbegin_calls, 1) << k.kind;
    EXPECT_EQ(result, 0) << k.kind;  // the stand-ins draw nothing
    EXPECT_EQ(routed_offs(), k.want) << k.kind;
    for (const DP_DRWCALL& c : dp_drwlog) {
      if (c.name == "dp_drw2050") {
        EXPECT_EQ(c.action, 1);
      }
    }
  }
}

// Drawing (and kind 0 always draws) needs a window showing the model: without the window
// manager nothing is routed, and the stack is balanced on that path too.
TEST_F(DpSel, DrawWithoutAWindowRoutesNothing) {
  select(all_members(), 7);
  for (int32_t kind : {0, 1, 3, 4})
    for (int32_t action : {0, 1, 4}) {
      if (action == 1 && kind != 0) continue;  // erase asks no window (above)
      dp_drwlog.clear();
      dp_elbegin_calls = 0;
      const int32_t depth = ctx_stack.top;
      int32_t result = 9;
      dp_elem(kind, action, ELEM_REF{0, 0}, result);
      EXPECT_EQ(ctx_stack.top, depth) << kind << " " << action;
      EXPECT_EQ(dp_elbegin_calls, 1);
      EXPECT_EQ(result, 9) << kind << " " << action;
      EXPECT_TRUE(dp_drwlog.empty()) << kind << " " << action;
    }
}

// A context whose push reports a fault (here: a display context with no list kinds) is
// still popped: the context stack is balanced and nothing is drawn.
TEST_F(DpSel, AFaultyContextPushIsUndone) {
  select(all_members(), 3);
  ctx_disp.w[CA_KINDS] = 0;
  for (int32_t kind : {0, 1, 3}) {
    dp_drwlog.clear();
    const int32_t depth = ctx_stack.top;
    int32_t result = 9;
    dp_elem(kind, 1, ELEM_REF{0, 0}, result);
    EXPECT_EQ(ctx_stack.top, depth) << kind;
    EXPECT_EQ(result, 9) << kind;
    EXPECT_TRUE(dp_drwlog.empty()) << kind;
  }
}

// Update mode 2 defers the workstation update from 100 context elements on, not at 99;
// kind 0 always defers; update mode 1 always defers.
TEST_F(DpSel, DeferredUpdateFromAHundredElements) {
  const std::vector<int32_t> sel = all_members();
  ASSERT_GE(sel.size(), 100u);
  struct C {
    int32_t mode, kind;
    std::size_t n;
    int32_t after;
  };
  for (const C& c : {C{2, 4, 99, 2}, C{2, 4, 100, 0}, C{2, 4, 101, 0}, C{1, 4, 1, 0},
                     C{2, 0, 1, 0}, C{3, 4, 100, 2}}) {
    sel_clear();
    select(sel, c.n);
    dspstat.upd_mode = c.mode;
    phstat.immupd = 2;
    int32_t result = 0;
    dp_elem(c.kind, c.kind == 0 ? 0 : 1, ELEM_REF{0, 0}, result);
    EXPECT_EQ(phstat.immupd, c.after) << c.mode << " " << c.kind << " " << c.n;
  }
}

// The key scan makes its nodes from the engine's memory; when memory is refused it reports
// 5, pops its own context and returns the (empty) queue; the key list then lists nothing.
TEST_F(DpSel, KeyScanRefusedMemoryReportsFive) {
  select(all_members(), 4);
  int32_t st = 0;
  const int32_t depth = ctx_stack.top;
  const int32_t kinds[2] = {-1, 0};
  ctx_push(CTX_WALKREFLIST, kinds, -1, -1, -1, st);
  ASSERT_EQ(st, 0);
  SLLQUE q;
  dp_keyscan(0, q, st);
  EXPECT_EQ(st, 0);
  const int32_t full = q.len;
  EXPECT_GE(full, 1);
  int32_t zone = 0;
  for (SLLQEL* n = q.head; n != nullptr;) {
    SLLQEL* next = n->next;
    rlvmem(&zone, static_cast<int32_t>(arena_addr(n)));
    n = next;
  }
  for (int fail : {0}) {
    arena_fail_after(fail);
    dp_keyscan(0, q, st);
    arena_fail_after(-1);
    EXPECT_EQ(st, 5) << fail;
    EXPECT_EQ(q.len, fail) << fail;
    EXPECT_EQ(ctx_stack.top, depth + 1) << fail;  // its own push is undone
    for (SLLQEL* n = q.head; n != nullptr;) {
      SLLQEL* next = n->next;
      rlvmem(&zone, static_cast<int32_t>(arena_addr(n)));
      n = next;
    }
  }
  // The key list built over a refused scan lists nothing and reports the refusal.
  int32_t keys[8], count = 9;
  arena_fail_after(0);
  dp_keylist(8, count, keys, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(count, 0);
  ctx_popto(depth, st);
}
