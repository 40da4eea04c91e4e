// The display list's index by token and its kept entries, against every writer of the list.
#include "display/dsplist.h"

#include <map>
#include <random>
#include <vector>

#include "wm_fixture.h"

namespace {

using DspListIndex = WmTest;

// The list as a walk gives it: token -> (structure id, tag) pairs, and the entry itself.
struct Walked {
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> pairs;
  std::map<int32_t, DP_LSTENT*> entry;
};
Walked walk() {
  Walked w;
  if (dspca.dlist == nullptr) return w;
  for (SLLQEL* q = dspca.dlist->head; q != nullptr; q = q->next) {
    auto* e = reinterpret_cast<DP_LSTENT*>(q);
    EXPECT_EQ(w.entry.count(e->hdr.id), 0u) << "token " << e->hdr.id << " listed twice";
    w.entry[e->hdr.id] = e;
    for (int32_t k = 0; k < e->npairs; ++k)
      w.pairs[e->hdr.id].push_back({e->pairs[2 * k], e->pairs[2 * k + 1]});
  }
  return w;
}

// Every token 1..top finds through the index what the walk finds, and reads its pairs.
void expect_index_agrees(int32_t top, const char* step) {
  const Walked w = walk();
  for (int32_t t = 1; t <= top; ++t) {
    auto it = w.entry.find(t);
    EXPECT_EQ(dp_findent(t), it == w.entry.end() ? nullptr : it->second) << step << ": token " << t;
    int32_t sids[64], tags[64], count = -1, st = -1;
    DPGETLST(t, 64, 1, sids, tags, count, st);
    if (it == w.entry.end()) {
      EXPECT_EQ(st, 2) << step << ": token " << t;
      continue;
    }
    ASSERT_EQ(st, 0) << step << ": token " << t;
    const auto& want = w.pairs.at(t);
    ASSERT_EQ(count, static_cast<int32_t>(want.size())) << step << ": token " << t;
    for (int32_t k = 0; k < count; ++k) {
      EXPECT_EQ(sids[k], want[static_cast<std::size_t>(k)].first) << step << ": token " << t;
      EXPECT_EQ(tags[k], want[static_cast<std::size_t>(k)].second) << step << ": token " << t;
    }
  }
}

TEST_F(DspListIndex, FollowsEveryWriter) {
  int32_t st = -1;
  for (int32_t t = 1; t <= 30; ++t)
    for (int32_t k = 0; k < t % 4 + 1; ++k) {
      DPADDLST(t, 1000 * t + k, k, st);
      ASSERT_EQ(st, 0);
    }
  expect_index_agrees(40, "entries added");
  DPADDLST(3, 3000, 9, st);
  EXPECT_EQ(st, 3) << "a structure the entry holds already";
  for (int32_t k = 0; k < 12; ++k) DPADDLST(8, 90000 + k, k, st);  // grown past its room
  expect_index_agrees(40, "pairs added to an entry");
  DPDELLST(8, 90003, st);
  EXPECT_EQ(st, 0);
  DPDELLST(1, 1000, st);  // the only pair of token 1: its entry goes
  EXPECT_EQ(st, 0);
  expect_index_agrees(40, "pairs deleted");
  dp_dropent(dp_findent(10));
  dp_dropent(dp_findent(30));  // the last entry of the list
  expect_index_agrees(40, "entries dropped");
  // Kept entries come back for new tokens: cleared, with none of their old pairs.
  for (int32_t t = 31; t <= 34; ++t) DPADDLST(t, 5000 + t, 1, st);
  expect_index_agrees(40, "entries taken again");
  for (int32_t t = 31; t <= 34; ++t) {
    DP_LSTENT* e = dp_findent(t);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->npairs, 1);
    EXPECT_GE(e->cap, DP_LSTGROW);
    for (int32_t k = 1; k < e->cap; ++k) EXPECT_EQ(e->pairs[2 * k], 0) << "token " << t;
  }
  // The reset of the displayed models empties the list through DPGETALL and DPDELLST.
  wm_rstmdl(1, st);
  EXPECT_EQ(st, 0);
  expect_index_agrees(40, "displayed models reset");
  EXPECT_EQ(dspca.dlist->head, nullptr);
  // A list filled again after it was emptied.
  for (int32_t t = 40; t >= 1; --t) DPADDLST(t, 7000 + t, t, st);
  expect_index_agrees(40, "list filled again");
  // A fresh start forgets the list and its index.
  dsp_start();
  DPINIT();
  ASSERT_NE(dspca.dlist, nullptr);
  expect_index_agrees(40, "after a fresh start");
  DPADDLST(2, 22, 2, st);
  expect_index_agrees(40, "added after a fresh start");
}

// A random run of adds, deletes and drops: after each step the index and the walk agree.
TEST_F(DspListIndex, RandomRunOfWriters) {
  std::mt19937 rng(67);
  int32_t st = 0;
  for (int step = 0; step < 3000; ++step) {
    const int32_t t = 1 + static_cast<int32_t>(rng() % 25);
    switch (rng() % 4) {
      case 0:
      case 1:
        DPADDLST(t, static_cast<int32_t>(rng() % 12), t, st);
        break;
      case 2: {
        int32_t sid = 0, tag = 0, count = 0;
        DPGETLST(t, 1, 1, &sid, &tag, count, st);
        if (count == 1) DPDELLST(t, sid, st);
        break;
      }
      default:
        if (DP_LSTENT* e = dp_findent(t)) dp_dropent(e);
    }
    if (step % 50 == 0) expect_index_agrees(25, "random run");
  }
  expect_index_agrees(25, "end of the random run");
}

}  // namespace
