/*
 * Drives the event-hook chains and the id-model cache with callbacks that leave a trace. Each
 * callback appends one character to g_log, so the string after a run is the call order, and hook_a
 * also copies its arguments into g_args. The fixture rebuilds the arena, a table of 14 events and
 * an empty log before a test starts. Some callbacks change a chain or raise another event from
 * inside a run, which pins down what a running chain sees.
 */
#include "model/hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/arena.h"

namespace {

std::string g_log;
int32_t g_args[6];

void hook_a(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t*, const int32_t& c3,
            int32_t*) {
  g_log += 'a';
  g_args[0] = c1;
  // The array is read only when the pointer is set and the count is positive; -1 records that
  // there was nothing to read.
  g_args[1] = a1 != nullptr && c1 > 0 ? a1[0] : -1;
  g_args[2] = c2;
  g_args[3] = c3;
}
void hook_b(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  g_log += 'b';
}
void hook_c(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  g_log += 'c';
}
// Registers hook_c on its own event while the chain runs.
void hook_adder(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  g_log += '+';
  int32_t st = 0;
  const MD_HOOKFN c = hook_c;
  md_hookadd(3, c, st);
}
// Raises event 4 from inside event 3.
void hook_raiser(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  g_log += 'r';
  int32_t st = 0;
  md_hookrun(4, 0, nullptr, 0, nullptr, 0, nullptr, st);
}

// Removes hook_b from event 6 while the chain runs (the node to be called next).
void hook_remover(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  g_log += '-';
  int32_t st = 0;
  const MD_HOOKFN b = hook_b;
  md_hookdel(6, b, st);
}

class HooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arena comes first because md_hookinit allocates from it. md_hookstart then forgets the
    // previous test's table; with that table still in place md_hookinit would answer 2 and the
    // ASSERT would stop the test.
    arena_reset_for_tests();
    md_hookstart();
    md_idmodelstart();
    md_ctlstart();
    g_log.clear();
    int32_t st = -1;
    md_hookinit(14, st);
    ASSERT_EQ(st, 0);
  }
  // Turns failure injection off even when a test ends early, so that the next SetUp can allocate.
  void TearDown() override { arena_fail_after(-1); }
  void add(int32_t ev, MD_HOOKFN fn, int32_t want = 0) {
    int32_t st = -1;
    md_hookadd(ev, fn, st);
    EXPECT_EQ(st, want);
  }
  int32_t run(int32_t ev) {
    // The counts 1, 2 and 3 differ so that hook_a would show swapped arguments. Only the first
    // array exists, so a callback must not read through the other two pointers.
    int32_t st = -1, one = 42;
    md_hookrun(ev, 1, &one, 2, nullptr, 3, nullptr, st);
    return st;
  }
};

TEST_F(HooksTest, MostRecentlyRegisteredRunsFirst) {
  add(2, hook_a);
  add(2, hook_b);
  add(2, hook_c);
  EXPECT_EQ(run(2), 0);
  EXPECT_EQ(g_log, "cba");
  EXPECT_EQ(g_args[0], 1);
  EXPECT_EQ(g_args[1], 42);
  EXPECT_EQ(g_args[2], 2);
  EXPECT_EQ(g_args[3], 3);
  g_log.clear();
  EXPECT_EQ(run(3), 0);  // no routines
  EXPECT_EQ(g_log, "");
}

TEST_F(HooksTest, StatusesOfBadArguments) {
  int32_t st = -1;
  md_hookinit(14, st);
  EXPECT_EQ(st, 2);
  add(0, hook_a);
  md_hookinit(3, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(md_hooks.count, 14);
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(g_log, "a");  // the existing chains are kept

  // With 14 events the valid numbers are 0 to 13, so 14 is the first one past the end.
  add(14, hook_a, 1);
  add(-1, hook_a, 1);
  EXPECT_EQ(run(14), 1);
  EXPECT_EQ(run(-3), 1);
  const MD_HOOKFN b = hook_b;
  md_hookdel(14, b, st);
  EXPECT_EQ(st, 1);
  md_hookdel(0, b, st);
  // Status 3 means that the event is valid but the routine is not in its chain; status 1 is for a
  // bad event number.
  EXPECT_EQ(st, 3);

  md_hookstart();
  md_hookinit(0, st);
  EXPECT_EQ(st, 1);
  add(0, hook_a, 1);  // no table yet
  EXPECT_EQ(run(0), 1);
}

TEST_F(HooksTest, DeleteRemovesOneNode) {
  add(5, hook_a);
  add(5, hook_b);
  add(5, hook_a);
  int32_t st = -1;
  const MD_HOOKFN a = hook_a;
  // From the head the chain is a, b, a. Deletion takes the match nearest the head, which leaves
  // "ba"; taking the older node would leave "ab".
  md_hookdel(5, a, st);
  EXPECT_EQ(st, 0);
  run(5);
  EXPECT_EQ(g_log, "ba");
  md_hookdel(5, a, st);
  EXPECT_EQ(st, 0);
  md_hookdel(5, a, st);
  EXPECT_EQ(st, 3);
  g_log.clear();
  run(5);
  EXPECT_EQ(g_log, "b");
}

TEST_F(HooksTest, RoutinesAddedOrRaisedDuringARun) {
  add(3, hook_adder);
  add(4, hook_b);
  add(3, hook_raiser);
  run(3);
  EXPECT_EQ(g_log, "rb+");  // hook_c went to the head and is not called in this run
  g_log.clear();
  run(3);
  EXPECT_EQ(g_log, "crb+");
}

TEST_F(HooksTest, RoutineRemovingTheNextOneDuringARun) {
  add(6, hook_c);
  add(6, hook_b);
  add(6, hook_remover);  // runs first, removes hook_b, which stands next
  const std::size_t blocks = arena_stats().blocks;
  run(6);
  EXPECT_EQ(g_log, "-c") << "a removed routine is not called";
  EXPECT_EQ(arena_stats().blocks, blocks - 1) << "its node is released after the run";
  g_log.clear();
  // hook_remover still logs its '-', but its delete now finds no hook_b and changes nothing.
  run(6);
  EXPECT_EQ(g_log, "-c");
}

TEST_F(HooksTest, NoMemoryKeepsTheChain) {
  add(6, hook_a);
  arena_fail_after(0);
  add(6, hook_b, 4);
  arena_fail_after(-1);
  run(6);
  EXPECT_EQ(g_log, "a");

  md_hookstart();
  arena_fail_after(0);
  int32_t st = -1;
  md_hookinit(14, st);
  EXPECT_EQ(st, 4);
  // A failed init must leave the table marked as not built, otherwise the retry below would return
  // 2 instead of 0.
  EXPECT_EQ(md_hooks.init, 0);
  arena_fail_after(-1);
  md_hookinit(14, st);
  EXPECT_EQ(st, 0);
}

TEST_F(HooksTest, IdModelCacheIsClearedByItsHooks) {
  md_setidmodel(0x103);
  int32_t h = 0;
  md_idmodel(h);
  EXPECT_EQ(h, 0x103);
  md_idhooks();
  int32_t other = 0x104, same = 0x103, st = -1;
  // Event 5 clears the cache only if the handle passed equals the cached one: 0x104 leaves it,
  // 0x103 empties it. Event 0 clears it without any argument.
  md_hookrun(5, 1, &other, 0, nullptr, 0, nullptr, st);
  EXPECT_EQ(md_idmdl.hdl, 0x103);
  md_hookrun(5, 1, &same, 0, nullptr, 0, nullptr, st);
  EXPECT_EQ(md_idmdl.hdl, 0);
  md_setidmodel(0x102);
  md_hookrun(0, 0, nullptr, 0, nullptr, 0, nullptr, st);
  EXPECT_EQ(md_idmdl.hdl, 0);
}

TEST_F(HooksTest, IdModelRegistersItsHooksOnFirstUse) {
  int32_t h = -1;
  md_idmodel(h);  // nothing cached: the active model (none here) is taken
  EXPECT_EQ(h, 0);
  EXPECT_EQ(md_idmdl.hooks, 1);
  int32_t st = -1;
  const MD_HOOKFN c0 = md_clridmodel;
  const MD_HOOKFN c5 = md_clridmodel5;
  md_hookdel(0, c0, st);
  EXPECT_EQ(st, 0);
  md_hookdel(5, c5, st);
  EXPECT_EQ(st, 0);
  md_idmodel(h);  // registered once only
  md_hookdel(0, c0, st);
  EXPECT_EQ(st, 3);
}

}  // namespace
