// Routines that walk under a context of their own must leave the caller's context in
// place when their push cannot grow the stack: they pop only what they pushed.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/names.h"
#include "model/scopekey.h"
#include "model/stdrecs.h"
#include "model/walkrels.h"
#include "regen/paname.h"
#include "regen/parec.h"
#include "support/elstore_fixture.h"

namespace {

// Both tests fill the context stack to its end, arm the arena so that the next growth fails, and
// compare the stack depth and a byte copy of ctx_rec with what the code under test leaves behind.
// The first runs a table of routines, each of which has to cope with its own failed push. The
// second calls ctx_push directly, once with room and once without, and also looks into the stacked
// copy. The arena has to be disarmed with -1 before the stack is drained and the next round starts
// to push again.
class CtxBalance : public ElStore {};

TEST_F(CtxBalance, WalkersKeepTheCallersContextWhenTheirPushFails) {
  struct Case {
    std::string what;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"el_findbyname",
       [] {
         const int32_t pair[2] = {3012, -1};
         ELEM_REF r{0, 0};
         el_findbyname("GROUP               ", pair, r);
       }},
      {"el_findname16",
       [] {
         const TEXT16 name[3] = {TEXT16::of('N'), TEXT16::of('1'), TX_END};
         ELEM_REF r{0, 0};
         int32_t st = 0;
         el_findname16(name, r, st);
         // With the arena failing, this routine is expected to report -1, while el_findbyname with
         // the same 16-bit name is expected to report 201.
         EXPECT_EQ(st, -1);
       }},
      {"el_findbyname (16-bit name)",
       [] {
         const TEXT16 name[3] = {TEXT16::of('N'), TEXT16::of('1'), TX_END};
         ELEM_REF r{0, 0};
         int32_t st = 0;
         el_findbyname(name, r, st);
         EXPECT_EQ(st, 201);
       }},
      {"pa_chainwalk",
       [] {
         const int32_t type[2] = {1, 0}, value = 0;
         ELEM_REF r{0, 0};
         pa_chainwalk(type, 1, 2, &value, 4, r);
         EXPECT_EQ(r.off, 0);
       }},
      {"md_findnamedgrp",
       [this] {
         ELEM_REF g{0, 0};
         md_findnamedgrp("GROUP", h, g, 5);
       }},
      {"el_getname4",
       [] {
         char name[5] = "ABCD";
         ELEM_REF e{0, 0};
         int32_t st = 0;
         el_getname4(0, name, e, st);
       }},
      {"ctx_keyworker",
       [] {
         ELEM_REF owner{0, 0};
         ctx_keyworker(16, owner);
       }},
      {"el_viewkey",
       [] {
         int32_t key = 0, st = 0;
         el_viewkey(1, key, st);
       }},
  };
  const int32_t kinds[] = {1, 2, 0};
  for (const Case& c : cases) {
    int32_t st = 0;
    do {
      // Pushing before testing matters when top and end are both 0: a plain while loop would then
      // push nothing. The loop ends with top equal to end, so one more push has to grow the stack.
      ctx_push(0, kinds, ctx_scopeword(0), h, -99, st);
      ASSERT_EQ(st, 0) << c.what;
    } while (ctx_stack.top < ctx_stack.end);
    const int32_t depth = ctx_stack.top;
    const CTX_REC before = ctx_rec;
    arena_fail_after(0);
    c.call();
    arena_fail_after(-1);
    EXPECT_EQ(ctx_stack.top, depth) << c.what;
    EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0) << c.what;
    while (ctx_stack.top > 0) ctx_pop(st);
  }
}

// A push carries the saved model state in the stacked copy and in the current record; a
// push that cannot grow the stack leaves the record's saved words as they were.
TEST_F(CtxBalance, PushSavesTheModelStateOnlyWhenTheStackTakesTheCopy) {
  const int32_t kinds[] = {1, 2, 0};
  for (const bool fail : {false, true}) {
    int32_t st = 0;
    do {
      ctx_push(0, kinds, ctx_scopeword(0), h, -99, st);
      // In the succeeding round one slot stays free: with an end of 10 it stops at depth 9, and at
      // 10 in the failing round.
      ASSERT_EQ(st, 0);
    } while (ctx_stack.top < ctx_stack.end - (fail ? 0 : 1));
    // Distinct marker values make a saved word that the push did not write, or wrongly wrote, show
    // up in the comparisons.
    for (int32_t i = CX_SVMDL; i <= CX_SVPOS; ++i) ctx_rec.w[i] = 7000 + i;
    int32_t expect[8];
    // The expected words are taken before the push, from the same model state that the push is to
    // save.
    ctx_savemdl(h, expect);
    const CTX_REC before = ctx_rec;
    const int32_t depth = ctx_stack.top;
    if (fail) arena_fail_after(0);
    ctx_push(0, kinds, ctx_scopeword(0), h, -99, st);
    arena_fail_after(-1);
    if (fail) {
      EXPECT_NE(st, 0);
      EXPECT_EQ(ctx_stack.top, depth);
      EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
    } else {
      ASSERT_EQ(st, 0);
      ASSERT_EQ(ctx_stack.top, depth + 1);
      CTX_REC pushed = before;
      std::memcpy(pushed.w + CX_SVMDL, expect, sizeof expect);
      // The old depth is the index of the new copy, since records lie CTX_RECWORDS words apart
      // from the base.
      const int32_t* top = arena_as<int32_t>(static_cast<addr32>(ctx_stack.base)) +
                           static_cast<std::size_t>(depth) * CTX_RECWORDS;
      EXPECT_EQ(std::memcmp(top, pushed.w, sizeof pushed.w), 0);
      EXPECT_EQ(std::memcmp(ctx_rec.w + CX_SVMDL, expect, sizeof expect), 0);
    }
    while (ctx_stack.top > 0) ctx_pop(st);
  }
}

}  // namespace
