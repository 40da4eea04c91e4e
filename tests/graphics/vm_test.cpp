// Viewport manager: queue order by priority and the view priorities set on the workstation.
#include <cstdio>

#include "base/arena.h"
#include "gi_fixture.h"

namespace {

class Vm : public GiTest {
 protected:
  void SetUp() override {
    GiTest::SetUp();
    int32_t st = -1;
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
  }
  static std::vector<int32_t> order() {
    std::vector<int32_t> r;
    // The queue runs from the highest priority number to the lowest, and ids stand for the
    // viewports.
    for (SLLQEL* e = vmca.vpq.head; e != nullptr; e = e->next) r.push_back(e->id);
    return r;
  }
  // (view, reference view, relation) of each output priority call, with its input call
  // right after it.
  static std::vector<std::vector<int32_t>> prio_calls() {
    std::vector<std::vector<int32_t>> r;
    const auto& log = phigs_log();
    for (std::size_t k = 0; k < log.size(); ++k) {
      int32_t wk = 0, v = 0, rv = 0, rel = 0;
      // Only a pxsvtop entry yields all four numbers; every other entry is skipped.
      if (std::sscanf(log[k].c_str(), "pxsvtop %d %d %d %d", &wk, &v, &rv, &rel) != 4) continue;
      EXPECT_LT(k + 1, log.size());
      if (k + 1 < log.size()) {
        // "pxsvtop" has seven characters, so substr(7) is the argument list, and the input
        // priority call must repeat it exactly.
        EXPECT_EQ(log[k + 1], "psvtip" + log[k].substr(7));
      }
      r.push_back({v, rv, rel});
    }
    return r;
  }
};

TEST_F(Vm, QueueOrderAndPriorityCalls) {
  struct Step {
    int32_t mode, value;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int32_t> order;
    std::vector<std::vector<int32_t>> calls;
  };
  // Ids are given out as 1, 2, 3. In the first case their priorities are 2, 3, 2, and mode 1 puts
  // viewport 3 before its equal 1, giving 2, 3, 1. A call normally places a view in front of the
  // next one in the queue (relation 0); at the tail the reference is view 0, and mode 4 uses
  // relation 1, behind the named view.
  const Case cases[] = {
      {"mode 1 before equals",
       {{1, 2}, {1, 3}, {1, 2}},
       {2, 3, 1},
       {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
      {"mode 2 after equals",
       {{2, 2}, {2, 3}, {2, 2}},
       {2, 1, 3},
       {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}},
      {"mode 3 in front of",
       {{1, 2}, {1, 2}, {3, 1}},
       {2, 3, 1},
       {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
      {"mode 4 behind", {{1, 2}, {1, 2}, {4, 2}}, {2, 3, 1}, {{1, 0, 0}, {2, 1, 0}, {3, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table names viewports by number, so each case needs ids that start at 1 again.
    blkall();
    int32_t st = -1;
    GIINIT(1, st);
    open_phigs();
    log_on();
    for (const Step& s : c.steps) {
      int32_t id = 0;
      VMGTVP(s.mode, s.value, id, st);
      EXPECT_EQ(st, 0);
    }
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(prio_calls(), c.calls);
  }
}

TEST_F(Vm, MovingAViewport) {
  int32_t a = 0, b = 0, c = 0, st = -1;
  VMGTVP(1, 3, a, st);
  VMGTVP(1, 2, b, st);
  VMGTVP(1, 1, c, st);
  ASSERT_EQ(order(), (std::vector<int32_t>{a, b, c}));
  VMSETPRI(c, 3, a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(order(), (std::vector<int32_t>{c, a, b}));
  // Moving c in front of a also gives it a's priority, 3 instead of 1.
  EXPECT_EQ(vm_find(c)->priority, 3);
  VMSETPRI(a, 3, a, st);  // in front of itself: nothing happens
  EXPECT_EQ(st, 0);
  EXPECT_EQ(order(), (std::vector<int32_t>{c, a, b}));
  VMSETPRI(a, 2, 1, st);
  EXPECT_EQ(order(), (std::vector<int32_t>{c, b, a}));
  int32_t r = -1;
  vm_qvporder(a, c, r, st);
  EXPECT_EQ(st, 0);
  // The result is 1 when the first viewport stands behind the second, and 0 when it stands in
  // front.
  EXPECT_EQ(r, 1);
  vm_qvporder(c, a, r, st);
  EXPECT_EQ(r, 0);
  vm_qvporder(a, 31, r, st);
  EXPECT_EQ(st, 3);
  // Priorities run from 1 to 3, so 4 and 0 are refused, as are the unknown viewport 30 and mode 5.
  for (auto bad : {std::pair<int32_t, int32_t>{1, 4}, {2, 0}, {3, 30}, {5, 1}}) {
    VMSETPRI(a, bad.first, bad.second, st);
    EXPECT_EQ(st, 3);
  }
  VMSETPRI(30, 1, 1, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(order(), (std::vector<int32_t>{c, b, a}));
}

TEST_F(Vm, RefusedRequestsLeaveNothingBehind) {
  int32_t id = -1, st = -1;
  VMGTVP(1, 4, id, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(id, -1);
  VMGTVP(7, 1, id, st);
  EXPECT_EQ(st, 3);
  VMGTVP(3, 9, id, st);
  EXPECT_EQ(st, 3);
  VMGTVP(1, 1, id, st);
  EXPECT_EQ(id, 1) << "the refused requests returned their ids";
  const std::size_t blocks = arena_stats().blocks;
  // The next allocation fails until -1 switches this off again. The failed request must free its
  // memory and return its id, so the next viewport is 2.
  arena_fail_after(0);
  int32_t id2 = -1;
  VMGTVP(1, 1, id2, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 5);
  EXPECT_EQ(arena_stats().blocks, blocks);
  VMGTVP(1, 1, id2, st);
  EXPECT_EQ(id2, 2);
}

TEST_F(Vm, ThirtySecondViewportIsStatus100) {
  int32_t id = 0, st = -1;
  for (int k = 1; k <= 31; ++k) {
    // The priority cycles through 2, 3 and 1, so each request is valid.
    VMGTVP(1, 1 + k % 3, id, st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(vmca.vpq.len, 31);
  const std::size_t blocks = arena_stats().blocks;
  // The value -5 shows that a refused request does not write the id.
  id = -5;
  VMGTVP(1, 1, id, st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(id, -5);
  EXPECT_EQ(vmca.vpq.len, 31);
  EXPECT_EQ(arena_stats().blocks, blocks);
}

TEST_F(Vm, NotInitialisedIsStatus4) {
  // This undoes the initialisation made in SetUp. Afterwards VMINIT succeeds once, and a second
  // call is refused with the same status 4.
  vm_start();
  int32_t id = 0, st = -1;
  VMGTVP(1, 1, id, st);
  EXPECT_EQ(st, 4);
  VMINIT(1, 3, st);
  EXPECT_EQ(st, 0);
  VMINIT(1, 3, st);
  EXPECT_EQ(st, 4);
}

}  // namespace
