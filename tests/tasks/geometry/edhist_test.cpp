// The pick history as one table of scenarios over push, pop, drop, walk and get, the
// result store's allocation failing, the arena back at its baseline after release, and
// undo of chains of lines and conics with chaining on and off.
#include "tasks/geometry/edhist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "tasks/geometry/edchain_fixture.h"

namespace {

EDPICK pick(int32_t tag, int32_t user = 1) {
  EDPICK p{};
  p.type = tag;  // the tag identifies the entry in the checks
  p.user = user;
  return p;
}

// The tag -1 stands for no current entry, so the tests use tags from 0 up.
int32_t current_tag() { return EDHIST.current == nullptr ? -1 : EDHIST.current->pick.type; }

std::vector<std::pair<int32_t, int32_t>> entries() {
  std::vector<std::pair<int32_t, int32_t>> r;
  // The walk follows the forward links from the queue's head to null. The cast works only because
  // the queue links are at the start of EDHENTRY; the element's id is the number of its
  // construction.
  for (DLLQEL* q = EDHIST.queue.fwd; q != nullptr; q = static_cast<DLLQEL*>(q->fwd))
    r.emplace_back(q->id, reinterpret_cast<EDHENTRY*>(q)->pick.type);
  return r;
}

// For pop, drop and newc the argument has no effect and is 0 in the table.
struct Step {
  std::string op;  // push N, pop, drop, newc, seek M, get M, walk M
  int32_t arg;
  int32_t status;   // expected status
  int32_t current;  // expected tag of the current entry, -1 none
};

struct Scenario {
  std::string what;
  std::vector<Step> steps;
  std::vector<std::pair<int32_t, int32_t>> after;  // (construction, tag) of every entry
};

void run(const Step& s) {
  // No step expects -7, so a call that leaves the status unset, or a misspelt operation, fails the
  // check below.
  int32_t st = -7;
  EDPICK rec{};
  if (s.op == "push")
    ed_pushpick(pick(s.arg), st);
  else if (s.op == "pop")
    ed_histpop(st);
  else if (s.op == "drop")
    ed_histdrop(st);
  else if (s.op == "newc")
    ed_histnewc(st);
  else if (s.op == "seek")
    ed_histseek(s.arg, st);
  else if (s.op == "get")
    ed_histget(s.arg, rec, st);
  else if (s.op == "walk")
    ed_histwalk(s.arg, st);
  EXPECT_EQ(st, s.status) << s.op << " " << s.arg;
  // The current entry is checked after refused steps too: a step with status 1 must leave it where
  // it was. A successful get returns the entry it has just made current.
  EXPECT_EQ(current_tag(), s.current) << s.op << " " << s.arg;
  if (s.op == "get" && st == 0) {
    EXPECT_EQ(rec.type, s.current);
  }
}

}  // namespace

class EdHist : public EdChain {};

TEST_F(EdHist, Scenarios) {
  // In these rows get 2 steps to the next entry and get 3 to the previous one, without leaving the
  // construction. Walk 1 goes to the first entry of the first construction and walk 2 to the first
  // entry of the next. With entries 10 | 20 21 | 30 | 40, walk 1 gives 10, walk 2 gives 20, get 2
  // gives 21, and walk 2 then 30 and 40. One more walk 2 returns 1 and stays on 40. newc keeps the
  // old entry current until the next push.
  const std::vector<Scenario> rows = {
      {"get mode 2 on the last entry of the history",
       {{"push", 10, 0, 10}, {"push", 11, 0, 11}, {"get", 2, 1, 11}, {"get", 3, 0, 10},
        {"get", 2, 0, 11}},
       {{1, 10}, {1, 11}}},
      {"get mode 2 on the last entry of a construction",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"push", 20, 0, 20}, {"walk", 1, 0, 10},
        {"get", 2, 1, 10}, {"get", 9, 1, 10}},
       {{1, 10}, {2, 20}}},
      {"pop of the only entry leaves none current",
       {{"push", 10, 0, 10}, {"pop", 0, 0, -1}, {"get", 1, 1, -1}, {"pop", 0, 1, -1}},
       {}},
      {"pop refuses an entry of a finished construction",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"pop", 0, 1, 10}},
       {{1, 10}}},
      {"seek the first and the last entry of the selected construction",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"push", 20, 0, 20}, {"push", 21, 0, 21},
        {"push", 22, 0, 22}, {"seek", 1, 0, 20}, {"seek", 2, 0, 22}, {"seek", 3, 1, 22}},
       {{1, 10}, {2, 20}, {2, 21}, {2, 22}}},
      {"walk over three finished constructions and a current one",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"push", 20, 0, 20}, {"push", 21, 0, 21},
        {"newc", 0, 0, 21}, {"push", 30, 0, 30}, {"newc", 0, 0, 30}, {"push", 40, 0, 40},
        {"walk", 1, 0, 10}, {"walk", 2, 0, 20}, {"get", 2, 0, 21}, {"walk", 2, 0, 30},
        {"walk", 2, 0, 40}, {"walk", 2, 1, 40}, {"walk", 1, 0, 10}},
       {{1, 10}, {2, 20}, {2, 21}, {3, 30}, {4, 40}}},
      {"a construction without entries",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"seek", 1, 1, 10}, {"seek", 2, 1, 10},
        {"walk", 1, 0, 10}, {"walk", 2, 1, 10}},
       {{1, 10}}},
      {"walk of an empty history",
       {{"walk", 1, 1, -1}, {"walk", 3, 1, -1}, {"drop", 0, 1, -1}},
       {}},
      {"drop takes the current construction only",
       {{"push", 10, 0, 10}, {"newc", 0, 0, 10}, {"push", 20, 0, 20}, {"push", 21, 0, 21},
        {"drop", 0, 0, -1}, {"push", 22, 0, 22}},
       {{1, 10}, {2, 22}}},
  };
  for (const Scenario& sc : rows) {
    SCOPED_TRACE(sc.what);
    int32_t st = -1;
    // Each scenario gets a fresh history, so construction numbers begin at 1 again and the
    // expected pairs do not depend on the rows before.
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    for (const Step& s : sc.steps) run(s);
    EXPECT_EQ(entries(), sc.after);
    ed_histfree(st);
    EXPECT_EQ(st, 0);
  }
}

TEST_F(EdHist, ResultStoreFailureLeavesTheQueueUsable) {
  int32_t st = -1;
  arena_fail_after(0);
  ed_histinit(st);
  // Allocation must work again before the push, which needs memory for its entry. The queue has to
  // be ready although init returned 1, and the release has to cope with the store being null.
  arena_fail_after(-1);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(EDHIST.results, nullptr);
  ed_pushpick(pick(5), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(current_tag(), 5);
  ed_histfree(st);
  EXPECT_EQ(st, 0);
}

TEST_F(EdHist, PushWithMemoryShortLeavesTheHistory) {
  int32_t st = -1;
  ed_histinit(st);
  ed_pushpick(pick(5), st);
  arena_fail_after(0);
  ed_pushpick(pick(6), st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 1);
  // The failed push must neither link a partial entry nor move the current one: entry 5 stays
  // alone and current.
  EXPECT_EQ(entries(), (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
  EXPECT_EQ(current_tag(), 5);
  ed_histfree(st);
}

TEST_F(EdHist, FreeReturnsTheArenaToItsBaseline) {
  const std::size_t before = arena_stats().in_use;
  int32_t st = -1;
  ed_histinit(st);
  ASSERT_EQ(st, 0);
  for (double& d : EDHIST.results->sums) EXPECT_EQ(d, 0.0);
  for (int k = 0; k < 50; ++k) {
    // A new construction starts at k = 6, 13 and so on up to 48, seven times in all. The release
    // thus has to free the entries of eight constructions, not just those of the current one.
    if (k % 7 == 6) ed_histnewc(st);
    ed_pushpick(pick(k), st);
  }
  EXPECT_GT(arena_stats().in_use, before);
  ed_histfree(st);
  EXPECT_EQ(arena_stats().in_use, before);
  EXPECT_EQ(EDHIST.results, nullptr);
}

// A chain of lines along the x axis built as the pick classification would: each copy
// trimmed at the joint, its record keeping the range before the next member was joined.
class EdUndo : public EdChain {
 protected:
  struct Member {
    ELEM_REF picked, cons;
  };
  std::vector<Member> members;

  void SetUp() override {
    EdChain::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    int32_t st = 0;
    ed_histfree(st);
    EdChain::TearDown();
  }
  // Pushes a member: picked element, construction copy, recorded range, user flag.
  void member(const ELEM_REF& picked, const ELEM_REF& cons, double r1, double r2,
              int32_t user, double ex, double ey) {
    EDPICK p{};
    p.cons = cons;
    p.picked = picked;
    // A zero offset means that no element was picked, as for a line the chain drew itself; it is
    // recorded as type 2, a line.
    p.type = picked.off == 0 ? 2 : el_gettype(picked);
    p.rstart = r1;
    p.rend = r2;
    p.entry[0] = ex;
    p.entry[1] = ey;
    p.user = user;
    int32_t st = -1;
    ed_pushpick(p, st);
    ASSERT_EQ(st, 0);
    // ed_undo works on EDCA as well as on the history, so the previous pick and the count must
    // move with every push.
    EDCA.prev = p;
    EDCA.pickcount += 1;
    members.push_back({picked, cons});
  }
  static bool gone(const ELEM_REF& e) { return el_gettype(e) == 0 || el_hdrc(e)[0] == 0; }
};

// Undo removes the second entry with its copy and then gives the first copy its range from the
// record: trimmed to 0 to 3, it runs from 0 to 4 again. The chain's open end moves to x = 4
// accordingly.
TEST_F(EdUndo, SecondLineGivesTheFirstCopyItsRecordedRange) {
  const ELEM_REF a = line(0, 0, 4, 0), ca = line(0, 0, 3, 0);  // copy trimmed at x = 3
  const ELEM_REF b = line(3, 0, 3, 4), cb = line(3, 0, 3, 4);
  member(a, ca, 0.0, 4.0, 1, 0, 0);
  member(b, cb, 0.0, 4.0, 1, 3, 0);
  const int32_t n = live();
  int32_t st = -1;
  ed_undo(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(EDCA.pickcount, 1);
  EXPECT_EQ(live(), n - 1) << "the second copy is deleted";
  const auto v = vals(ca, 5);
  EXPECT_DOUBLE_EQ(v[3], 0.0);
  EXPECT_DOUBLE_EQ(v[4], 4.0);
  EXPECT_EQ(EDCA.prev.cons.off, ca.off);
  EXPECT_DOUBLE_EQ(EDCA.end[0], 4.0) << "the end away from the entry point";
  EXPECT_DOUBLE_EQ(EDCA.end[1], 0.0);
  // Taking back the last member empties the chain, which is reported as 1 although an entry was
  // removed. A further undo finds nothing and also returns 1.
  ed_undo(st);
  EXPECT_EQ(st, 1) << "the chain is empty";
  EXPECT_EQ(EDCA.pickcount, 0);
  EXPECT_EQ(entries().size(), 0u);
  ed_undo(st);
  EXPECT_EQ(st, 1);
}

// The user flags run 1, 1, 0, 0. Undo goes back over the two automatic members up to and including
// the user pick before them, so only the first member remains.
TEST_F(EdUndo, ChainingOnTakesTheAutomaticMembersWithTheUserPick) {
  EDCA.chainopt = 1;
  member(line(0, 0, 1, 0), line(0, 0, 1, 0), 0, 1, 1, 0, 0);
  member(line(1, 0, 2, 0), line(1, 0, 2, 0), 0, 1, 1, 1, 0);
  member(line(2, 0, 3, 0), line(2, 0, 3, 0), 0, 1, 0, 2, 0);
  member(line(3, 0, 4, 0), line(3, 0, 4, 0), 0, 1, 0, 3, 0);
  int32_t st = -1;
  ed_undo(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(EDCA.pickcount, 1) << "the user pick and both automatic members go";
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(EDCA.prev.cons.off, members[0].cons.off);
}

TEST_F(EdUndo, ChainingOffTakesOneEntryAndAPrecedingOwnLine) {
  member(line(0, 0, 1, 0), line(0, 0, 1, 0), 0, 1, 1, 0, 0);
  member(ELEM_REF{0, 0}, line(1, 0, 2, 0), 0, 1, 0, 1, 0);  // the chain's own line
  // The last member has user flag 0 as well, but with chaining off undo does not search back for a
  // user pick. It takes this entry and the chain's own line before it, and stops at the first
  // member.
  member(line(2, 0, 3, 0), line(2, 0, 3, 0), 0, 1, 0, 2, 0);
  const int32_t n = live();
  int32_t st = -1;
  ed_undo(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(EDCA.pickcount, 1);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(live(), n - 2) << "both copies deleted";
  EXPECT_EQ(EDCA.prev.cons.off, members[0].cons.off);
}

TEST_F(EdUndo, ConicRangeEndOfSevenIsSegmentSixAtOne) {
  const ELEM_REF c = straight(0, 0, 8, 0, 8), cc = straight(0, 0, 8, 0, 8);
  // A conic's range is stored as one number, the segment plus the position in it: 1.25 is segment
  // 1 at 0.25. As an end, 7.0 must close segment 6 at 1 and not open segment 7 at 0. The line that
  // follows is there to be undone, which puts this range back.
  member(c, cc, 1.25, 7.0, 1, 0, 0);
  member(line(8, 0, 8, 4), line(8, 0, 8, 4), 0, 4, 1, 8, 0);
  int32_t st = -1;
  ed_undo(st);
  EXPECT_EQ(st, 0);
  const Range r = range(cc);
  EXPECT_EQ(r.k1, 1);
  EXPECT_DOUBLE_EQ(r.t1, 0.25);
  EXPECT_EQ(r.k2, 6);
  EXPECT_DOUBLE_EQ(r.t2, 1.0);
}

TEST_F(EdUndo, ShowModesActOnTheirEntries) {
  // Construction 1 finished, construction 2 being built.
  member(line(0, 0, 1, 0), line(0, 0, 1, 0), 0, 1, 1, 0, 0);
  int32_t st = -1;
  ed_histnewc(st);
  member(line(1, 0, 2, 0), line(1, 0, 2, 0), 0, 1, 1, 1, 0);
  member(line(2, 0, 3, 0), line(2, 0, 3, 0), 0, 1, 1, 2, 0);
  // Mode 2 gives all copies display 2. Mode 1 then sets only the finished construction to 1, and
  // mode 3 sets all of them to 1. Mode 6 is refused.
  ed_histshow(2, st);
  EXPECT_EQ(st, 0);
  for (const Member& m : members) EXPECT_EQ(el_getdisp(m.cons), 2);
  ed_histshow(1, st);
  EXPECT_EQ(el_getdisp(members[0].cons), 1) << "the finished construction";
  EXPECT_EQ(el_getdisp(members[1].cons), 2);
  ed_histshow(3, st);
  for (const Member& m : members) EXPECT_EQ(el_getdisp(m.cons), 1);
  ed_histshow(6, st);
  EXPECT_EQ(st, 1);
  const int32_t n = live();
  // Mode 4 deletes the two copies of the current construction but keeps its entries, so
  // ed_histdrop must follow to remove them. Mode 5 then deletes the finished construction's copy,
  // the third in all.
  ed_histshow(4, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(live(), n - 2) << "the current construction's copies are deleted";
  EXPECT_EQ(entries().size(), 3u) << "the entries stay";
  ed_histdrop(st);
  EXPECT_EQ(entries().size(), 1u);
  ed_histshow(5, st);
  EXPECT_EQ(live(), n - 3);
}

TEST(EdKindOk, KindsThatMayEnterAChain) {
  struct Row {
    int32_t type, sub, ok;
  };
  // Type and subtype decide together: types 1, 2 and 3 pass with subtype 0 but not with the other
  // subtype tried. Type 12 passes with 1, 2 and 4, not with 3 or 5. Types 0, 21 and 2001 are
  // refused.
  const Row rows[] = {{1, 0, 1},  {1, 10, 0}, {2, 0, 1},  {2, 9, 0},  {3, 0, 1},
                      {3, 1, 0},  {12, 1, 1}, {12, 2, 1}, {12, 3, 0}, {12, 4, 1},
                      {12, 5, 0}, {21, 0, 0}, {0, 0, 0},  {2001, 0, 0}};
  for (const Row& r : rows) {
    const int32_t ts[2] = {r.type, r.sub};
    EXPECT_EQ(ed_kindok(ts), r.ok) << r.type << "/" << r.sub;
  }
}
