// The markup item queue against a plain model of itself: random sequences of the queue's
// and the items' operations, with and without failing allocations, compared after every
// step; and the queue's edge cases.
#include "tasks/markup/wlqueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "support/model_checker.h"
#include "tasks/markup/wlitems.h"
#include "wl_fixture.h"

namespace {

// Starts each test with an empty queue: wl_qstart followed by wl_qinit is the pair that the seeded
// runs and the edge cases repeat whenever they need a fresh one. The status starts at -1, so a
// wl_qinit that leaves it unset fails the assertion, and a fatal failure here keeps the test body
// from running.
class WlQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    wl_qstart();
    int32_t st = -1;
    wl_qinit(st);
    ASSERT_EQ(st, 0);
  }
  // Switches the failure injection off, so that a countdown left set by one test cannot make an
  // allocation of the next one fail.
  void TearDown() override { arena_fail_after(-1); }
};

// The plain model: items with in-use flags, widths, entries (first array then second array
// words) and a current entry index (-1 none); the current item index (-1 none).
struct MItem {
  bool inuse = false;
  int32_t w1 = 0, w2 = 0;
  std::vector<std::vector<int32_t>> entries;
  // Counts from 0, while seek and the queue's own positions count from 1. It stays below the
  // number of entries, and an item without entries has -1.
  int32_t cur = -1;
};
// Each operation returns the status that the real routine must give: 0 done, 1 a negative
// position, 2 an item without entries, 3 no usable item, 4 no such entry, 999 no memory. An
// operation that returns anything but 0 changes nothing, except next, which drops the current
// entry when it runs past the end.
struct MQueue {
  std::vector<MItem> items;
  int32_t cur = -1;

  MItem* current() { return cur < 0 ? nullptr : &items[static_cast<std::size_t>(cur)]; }
  // Null both without a current item and for one not in use, so the callers answer 3 in either
  // case.
  MItem* current_inuse() {
    MItem* it = current();
    return it != nullptr && it->inuse ? it : nullptr;
  }
  // Compares the first array only. Both vectors must hold at least w1 words; the second array of
  // an entry plays no part in a search.
  bool first_equal(const MItem& it, const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    return std::equal(a.begin(), a.begin() + it.w1, b.begin());
  }
  // Takes the first unused item from the front, so a released position is given out again before
  // the list grows. Only growth needs memory, hence fail_new matters only there. The entries need
  // no clearing, because free emptied them, and the queue's current item is left alone.
  int32_t add(int32_t w1, int32_t w2, bool fail_new, int32_t& pos) {
    std::size_t i = 0;
    while (i < items.size() && items[i].inuse) ++i;
    if (i == items.size()) {
      if (fail_new) return 999;
      items.emplace_back();
    }
    items[i].inuse = true;
    items[i].w1 = w1;
    items[i].w2 = w2;
    items[i].cur = -1;
    pos = static_cast<int32_t>(i) + 1;
    return 0;
  }
  int32_t select(int32_t p) {
    if (p < 0) return 1;
    // Position 0 selects nothing new; it only tells whether there is a current item.
    if (p == 0) return cur < 0 ? 3 : 0;
    if (p > static_cast<int32_t>(items.size()) || !items[static_cast<std::size_t>(p - 1)].inuse)
      return 3;
    cur = p - 1;
    return 0;
  }
  int32_t free() {
    MItem* it = current();
    if (it == nullptr) return 3;
    it->entries.clear();
    it->cur = -1;
    it->inuse = false;
    // Releasing the last item also drops the unused ones just before it, so the list never ends in
    // an unused item. With items 1 and 2, and 1 already unused, releasing 2 empties the list and
    // cur becomes -1.
    if (cur == static_cast<int32_t>(items.size()) - 1) {
      while (!items.empty() && !items.back().inuse) items.pop_back();
      cur = static_cast<int32_t>(items.size()) - 1;
    } else {
      // Away from the end the item keeps its place, so the positions of the items after it do not
      // shift. The next item in use becomes current: with 2 unused, releasing 1 of three moves cur
      // to index 2, which is position 3.
      int32_t k = cur + 1;
      while (k < static_cast<int32_t>(items.size()) && !items[static_cast<std::size_t>(k)].inuse)
        ++k;
      cur = k < static_cast<int32_t>(items.size()) ? k : 0;
    }
    return 0;
  }
  // Removes the entries but not the item: it stays in use and current with its widths, so an
  // append can follow at once.
  int32_t freeall() {
    MItem* it = current();
    if (it == nullptr) return 3;
    it->entries.clear();
    it->cur = -1;
    return 0;
  }
  int32_t check() {
    MItem* it = current();
    if (it == nullptr) return 3;
    return it->entries.empty() ? 2 : 0;
  }
  int32_t seek(int32_t n) {
    MItem* it = current();
    if (it == nullptr) return 3;
    // A number out of range leaves the current entry as it was.
    if (n < 1 || n > static_cast<int32_t>(it->entries.size())) return 4;
    it->cur = n - 1;
    return 0;
  }
  int32_t next() {
    MItem* it = current_inuse();
    if (it == nullptr) return 3;
    if (it->entries.empty()) return 2;
    // The walk is a cycle. With three entries and none current, four calls give the first, the
    // second, the third and then status 4 with none current; a fifth call starts again at the
    // first.
    if (it->cur < 0) {
      it->cur = 0;
      return 0;
    }
    it->cur += 1;
    if (it->cur == static_cast<int32_t>(it->entries.size())) {
      it->cur = -1;
      return 4;
    }
    return 0;
  }
  int32_t get(std::vector<int32_t>& out) {
    MItem* it = current_inuse();
    if (it == nullptr) return 3;
    if (it->cur < 0) return 4;
    out = it->entries[static_cast<std::size_t>(it->cur)];
    return 0;
  }
  // The words must hold at least w1 + w2 values; anything beyond is cut off. The new entry goes to
  // the end and becomes the current one, whereas a failed append leaves the current entry where it
  // was.
  int32_t append(const std::vector<int32_t>& words, bool fail) {
    MItem* it = current_inuse();
    if (it == nullptr) return 3;
    if (fail) return 999;
    std::vector<int32_t> e(words.begin(), words.begin() + it->w1 + it->w2);
    it->entries.push_back(e);
    it->cur = static_cast<int32_t>(it->entries.size()) - 1;
    return 0;
  }
  // Searches from the front whatever entry is current, so the earliest of several equal entries
  // wins. A miss leaves the current entry unchanged.
  int32_t find(const std::vector<int32_t>& words) {
    MItem* it = current();
    if (it == nullptr) return 3;
    for (std::size_t i = 0; i < it->entries.size(); ++i) {
      if (first_equal(*it, it->entries[i], words)) {
        it->cur = static_cast<int32_t>(i);
        return 0;
      }
    }
    return 4;
  }
  int32_t delent() {
    MItem* it = current_inuse();
    if (it == nullptr) return 3;
    if (it->cur < 0) return 4;
    it->entries.erase(it->entries.begin() + it->cur);
    // After the erase the same index names the following entry, which becomes current. Only when
    // the last was removed does it step back: of three entries, removing index 2 leaves 1 current,
    // and removing a sole entry leaves -1.
    if (it->cur >= static_cast<int32_t>(it->entries.size())) it->cur -= 1;
    return 0;
  }
};

// The queue's state read back through its own routines, without changing it.
std::string describe_real() {
  std::string s;
  // The walk follows the links and moves neither the current item nor a current entry, so a
  // comparison after every step does not disturb the sequence.
  const WL_ITEM* keep = wl_queue.cur;
  int32_t n = 0;
  for (const DLLQEL* q = wl_queue.anchor.fwd; q != nullptr; q = q->fwd) {
    const auto* it = reinterpret_cast<const WL_ITEM*>(q);
    ++n;
    s += "[" + std::to_string(n) + (it == keep ? "*" : "") + " u" + std::to_string(it->inuse) +
         " w" + std::to_string(it->w1) + "/" + std::to_string(it->w2) + ":";
    int32_t k = 0;
    for (const DLLQEL* e = it->entries.fwd; e != nullptr; e = e->fwd) {
      const auto* en = reinterpret_cast<const WL_ENTRY*>(e);
      s += en == it->cur ? " >" : " ";
      for (int32_t i = 0; i < it->w1; ++i) s += std::to_string(en->a1[i]) + ",";
      s += "|";
      for (int32_t i = 0; i < it->w2; ++i) s += std::to_string(en->a2[i]) + ",";
      ++k;
    }
    // The model never writes this mark, so a stored length that differs from the entries counted
    // makes the two texts unequal.
    if (k != it->entries.len) s += " LEN?";
    s += "]";
  }
  if (keep == nullptr) s += " none";
  return s;
}

// Must give the same text as describe_real, character for character. A current first item of
// widths 2 and 1, whose current entry holds 3, 4 and 1, reads "[1* u1 w2/1: >3,4,|1,]".
std::string describe_model(const MQueue& m) {
  std::string s;
  for (std::size_t n = 0; n < m.items.size(); ++n) {
    const MItem& it = m.items[n];
    s += "[" + std::to_string(n + 1) + (static_cast<int32_t>(n) == m.cur ? "*" : "") + " u" +
         std::to_string(it.inuse ? 1 : 0) + " w" + std::to_string(it.w1) + "/" +
         std::to_string(it.w2) + ":";
    for (std::size_t k = 0; k < it.entries.size(); ++k) {
      s += static_cast<int32_t>(k) == it.cur ? " >" : " ";
      for (int32_t i = 0; i < it.w1; ++i)
        s += std::to_string(it.entries[k][static_cast<std::size_t>(i)]) + ",";
      s += "|";
      for (int32_t i = 0; i < it.w2; ++i)
        s += std::to_string(it.entries[k][static_cast<std::size_t>(it.w1 + i)]) + ",";
    }
    s += "]";
  }
  if (m.cur < 0) s += " none";
  return s;
}

// Counts the appends that really ran out of memory, so that the test with injection can show that
// its failures were reached.
int failed_appends = 0;

// Runs one random sequence on the queue and the model together. The queue must be empty on entry,
// as the model starts empty. A fatal assertion ends only this function, so the caller has to ask
// HasFatalFailure before it goes on.
void run_sequence(unsigned seed, bool inject) {
  std::mt19937 rng(seed);
  MQueue m;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int step = 0; step < 1500; ++step) {
    const int op = pick(0, 12);
    // Two different values that no operation returns: a status left unset on either side cannot
    // pass as agreement.
    int32_t st = -7, want = -8;
    std::string what;
    const std::size_t blocks_before = arena_stats().blocks;
    // A failure of the first or second allocation of the step: an added item fails when it
    // needs a new block, which the model knows.
    const int fail_at = inject && pick(0, 3) == 0 ? pick(0, 1) : -1;
    switch (op) {
      case 0: {
        static const int32_t widths[3][2] = {{2, 0}, {2, 1}, {2, 6}};
        const auto& w = widths[pick(0, 2)];
        // Holds the list to eight items: once all eight are in use the step is skipped, while an
        // unused one can still be taken again.
        if (m.items.size() >= 8 &&
            std::none_of(m.items.begin(), m.items.end(), [](const MItem& i) { return !i.inuse; }))
          continue;
        int32_t pos = -1, mpos = -2;
        arena_fail_after(fail_at);
        wl_qadd(w[0], w[1], pos, st);
        arena_fail_after(-1);
        // A new item is expected to fail only when its first allocation does. With fail_at 1, or
        // when an unused item is taken, the add must succeed.
        want = m.add(w[0], w[1], fail_at == 0, mpos);
        what = "add";
        if (want == 0) {
          EXPECT_EQ(pos, mpos) << "step " << step;
        }
        break;
      }
      case 1: {
        // The range reaches from a negative position over 0 to one past the end, and it includes
        // the positions of unused items.
        const int32_t p = pick(-1, static_cast<int>(m.items.size()) + 1);
        wl_select(p, st);
        want = m.select(p);
        what = "select " + std::to_string(p);
        break;
      }
      case 2:
        if (pick(0, 2) != 0) continue;  // keep items around
        wl_qfree(st);
        want = m.free();
        what = "free";
        break;
      case 3:
        if (pick(0, 3) != 0) continue;
        wl_qfreeall(st);
        want = m.freeall();
        what = "freeall";
        break;
      case 4:
        wl_qcheck(st);
        want = m.check();
        what = "check";
        break;
      case 5: {
        const int32_t n = pick(0, 6);
        wl_qseek(n, st);
        want = m.seek(n);
        what = "seek " + std::to_string(n);
        break;
      }
      case 6:
        wl_qnext(st);
        want = m.next();
        what = "next";
        break;
      case 7: {
        // Sized for the widest item in the table above, 2 and 6 words.
        int32_t a1[2] = {-1, -1}, a2[6] = {-1, -1, -1, -1, -1, -1};
        wl_qget(a1, a2, st);
        std::vector<int32_t> got;
        want = m.get(got);
        what = "get";
        if (want == 0 && st == 0) {
          const MItem& it = *m.current();
          for (int32_t i = 0; i < it.w1; ++i) EXPECT_EQ(a1[i], got[static_cast<std::size_t>(i)]);
          for (int32_t i = 0; i < it.w2; ++i)
            EXPECT_EQ(a2[i], got[static_cast<std::size_t>(it.w1 + i)]);
        }
        break;
      }
      case 8:
      case 9: {
        std::vector<int32_t> w(8);
        // With only four values there are 16 different first arrays, so equal entries turn up and
        // the searches of case 10 often hit.
        for (auto& x : w) x = pick(1, 4);
        arena_fail_after(fail_at);
        // The second array starts right behind the w1 words of the first. Without a current item
        // the split does not matter, since the append must answer 3.
        wl_qappend(w.data(), w.data() + (m.current() != nullptr ? m.current()->w1 : 2), st);
        arena_fail_after(-1);
        // The model's entry holds the first array then the second.
        std::vector<int32_t> e(w);
        if (m.current() != nullptr) {
          const int32_t w1 = m.current()->w1;
          std::vector<int32_t> joined(w.begin(), w.begin() + w1);
          joined.insert(joined.end(), w.begin() + w1, w.end());
          e = joined;
        }
        // An append takes memory only when its item's cells and index are full, so a
        // failure set up for it may not be reached; when it is, nothing changes.
        want = m.append(e, fail_at >= 0 && st == 999);
        if (st == 999) ++failed_appends;
        what = "append";
        break;
      }
      case 10: {
        int32_t w[2] = {pick(1, 4), pick(1, 4)};
        wl_qfind(w, st);
        want = m.find({w[0], w[1]});
        what = "find";
        break;
      }
      case 11:
        wl_qdelent(st);
        want = m.delent();
        what = "delent";
        break;
      case 12: {
        int32_t pos = -5, w1 = -5, w2 = -5;
        wl_qcur(pos, w1, w2, st);
        want = m.cur < 0 ? 3 : 0;
        what = "cur";
        if (want == 0 && st == 0) {
          EXPECT_EQ(pos, m.cur + 1);
          EXPECT_EQ(w1, m.current()->w1);
          EXPECT_EQ(w2, m.current()->w2);
        }
        break;
      }
    }
    ASSERT_EQ(st, want) << "seed " << seed << " step " << step << " " << what;
    // Comparing the whole state, not just the status, catches a wrong change at the step that made
    // it.
    ASSERT_EQ(describe_real(), describe_model(m))
        << "seed " << seed << " step " << step << " " << what;
    // A call that runs out of memory must give back whatever it had already taken, for instance a
    // first block when the second allocation failed.
    if (st == 999) {
      EXPECT_EQ(arena_stats().blocks, blocks_before) << "step " << step;
    }
  }
}

TEST_F(WlQueue, RandomSequencesAgreeWithThePlainModel) {
  for (unsigned seed : {1u, 2u, 3u, 17u, 99u}) {
    SCOPED_TRACE(seed);
    wl_qstart();
    int32_t st = 0;
    wl_qinit(st);
    run_sequence(seed, false);
    if (HasFatalFailure()) return;
  }
}

TEST_F(WlQueue, RandomSequencesWithFailingAllocationsLeaveTheQueueUnchanged) {
  failed_appends = 0;
  for (unsigned seed : {5u, 6u, 7u, 41u}) {
    SCOPED_TRACE(seed);
    wl_qstart();
    int32_t st = 0;
    wl_qinit(st);
    run_sequence(seed, true);
    if (HasFatalFailure()) return;
  }
  // Guards against a run in which the injected failures never met an append that needed memory,
  // which would pass without testing anything.
  EXPECT_GT(failed_appends, 10);
}

TEST_F(WlQueue, AnAppendThatNeedsMemoryFailsWith999AndKeepsNothing) {
  int32_t pos = 0, st = -1;
  wl_qadd(2, 6, pos, st);
  wl_select(pos, st);
  const int32_t w[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A fresh item: its index (first) and its first block of cells (second).
  for (int k : {0, 1}) {
    const std::size_t blocks = arena_stats().blocks;
    // With k = 1 the index is obtained and the cells fail, so the equal block count shows that the
    // index was given back. Status 2 from wl_qcheck then shows that no entry was kept, and the
    // second round again starts from a fresh item.
    arena_fail_after(k);
    wl_qappend(w, w + 2, st);
    arena_fail_after(-1);
    EXPECT_EQ(st, 999) << k;
    EXPECT_EQ(arena_stats().blocks, blocks) << k;
    wl_qcheck(st);
    EXPECT_EQ(st, 2);
  }
  // The first block holds 16 entries; the 17th needs a block of its own.
  for (int32_t i = 0; i < 16; ++i) {
    int32_t v[2] = {i, 0};
    wl_qappend(v, w + 2, st);
    ASSERT_EQ(st, 0);
  }
  const std::size_t blocks = arena_stats().blocks;
  arena_fail_after(0);
  int32_t v[2] = {99, 0};
  wl_qappend(v, w + 2, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, 999);
  EXPECT_EQ(arena_stats().blocks, blocks);
  WL_ITEM* it = nullptr;
  wl_qitem(0, it, st);
  // The refused 17th entry is not counted.
  EXPECT_EQ(it->entries.len, 16);
  // A removed entry's cell is taken again: no block is added.
  wl_qdelent(st);
  wl_qappend(v, w + 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(arena_stats().blocks, blocks);
  int32_t got[2] = {0, 0}, second[6] = {};
  wl_qget(got, second, st);
  EXPECT_EQ(got[0], 99);
  EXPECT_EQ(second[5], 8);
}

using wlt::add;
using wlt::app;
using wlt::curpos;
using wlt::sel;

// First word of the current entry, 0 when there is none.
int32_t curentry() {
  // An entry whose first word is 0 would look like no entry, so the cases that use this append
  // first words other than 0.
  int32_t w[2] = {0, 0}, st = 0;
  wl_qget(w, nullptr, st);
  return st == 0 ? w[0] : 0;
}

TEST_F(WlQueue, EdgeCases) {
  // The cases are lambdas without captures, to fit the plain function pointer. They work on the
  // global queue, which the loop below empties before each one, so positions start at 1 every
  // time.
  struct Case {
    const char* name;
    void (*run)();
  };
  const Case cases[] = {
      {"releasing the last item with none in use before it empties the queue",
       [] {
         const int32_t a = add(), b = add();
         sel(a);
         int32_t st = -1;
         wl_qfree(st);  // a in the middle: kept, not in use
         EXPECT_EQ(st, 0);
         EXPECT_EQ(curpos(), b);
         wl_qfree(st);  // b last: it and a leave the queue
         EXPECT_EQ(st, 0);
         EXPECT_EQ(wl_queue.anchor.fwd, nullptr);
         EXPECT_EQ(wl_queue.cur, nullptr);
         wl_qcheck(st);
         EXPECT_EQ(st, 3);
       }},
      {"releasing a middle item keeps it and the next add takes its position",
       [] {
         add();
         const int32_t b = add();
         add();
         sel(b);
         int32_t st = -1;
         wl_qfree(st);
         EXPECT_EQ(wl_queue.anchor.len, 3);
         EXPECT_EQ(curpos(), 3);
         EXPECT_EQ(add(2, 1), b);
         EXPECT_EQ(curpos(), 3);  // adding does not change the current item
       }},
      {"releasing a middle item with only unused items after it makes the first current",
       [] {
         add();
         const int32_t b = add();
         const int32_t c = add();
         add();
         sel(c);
         int32_t st = -1;
         // Item 3 is now unused but keeps its place because 4 follows it. Releasing 2 therefore
         // passes over 3 and makes 4 current.
         wl_qfree(st);
         sel(b);
         wl_qfree(st);
         EXPECT_EQ(curpos(), 4);
       }},
      {"next without a current entry goes to the first",
       [] {
         sel(add());
         app(1, 0);
         app(2, 0);
         app(3, 0);
         int32_t st = -1;
         // Starts on the last entry, so the first wl_qnext runs off the end and leaves none
         // current; the second one then begins at the first.
         wl_qseek(3, st);
         wl_qnext(st);
         EXPECT_EQ(st, 4);
         EXPECT_EQ(curentry(), 0);
         wl_qnext(st);
         EXPECT_EQ(st, 0);
         EXPECT_EQ(curentry(), 1);
       }},
      {"selecting an unused item gives 3 and keeps the current item",
       [] {
         const int32_t a = add(), b = add();
         add();
         sel(b);
         int32_t st = -1;
         wl_qfree(st);
         sel(a);
         wl_select(b, st);
         EXPECT_EQ(st, 3);
         EXPECT_EQ(curpos(), a);
         wl_select(-1, st);
         EXPECT_EQ(st, 1);
         // Only three positions exist, so 9 lies past the end and gets the same status as an
         // unused item.
         wl_select(9, st);
         EXPECT_EQ(st, 3);
         EXPECT_EQ(curpos(), a);
       }},
      {"deleting the last of three leaves the second current, the only one none",
       [] {
         sel(add());
         app(1, 0);
         app(2, 0);
         app(3, 0);
         int32_t st = -1;
         // The append before this made the third entry current, so that is the one removed.
         wl_qdelent(st);
         EXPECT_EQ(st, 0);
         EXPECT_EQ(curentry(), 2);
         wl_qfreeall(st);
         app(7, 0);
         wl_qdelent(st);
         EXPECT_EQ(st, 0);
         EXPECT_EQ(curentry(), 0);
         wl_qdelent(st);
         EXPECT_EQ(st, 4);
       }},
      {"find on an item without entries gives 4",
       [] {
         sel(add());
         int32_t w[2] = {1, 2}, st = -1;
         wl_qfind(w, st);
         EXPECT_EQ(st, 4);
       }},
      {"find gives the first of equal entries, getpos its position",
       [] {
         sel(add(2, 1));
         int32_t w[2] = {5, 6}, v = 1, st = -1;
         app(1, 1);
         wl_qappend(w, &v, st);
         v = 2;
         wl_qappend(w, &v, st);
         wl_qfind(w, st);
         EXPECT_EQ(st, 0);
         int32_t got[2] = {0, 0}, second = 0, pos = 0;
         wl_qget(got, &second, st);
         EXPECT_EQ(second, 1);
         wl_qgetpos(got, pos, st);
         EXPECT_EQ(st, 0);
         // The entry with first word 1 stands at position 1, and the two equal ones follow at 2
         // and 3.
         EXPECT_EQ(pos, 2);
         EXPECT_EQ(got[0], 5);
         // The first removed, the second of the equal entries is found.
         wl_qdelent(st);
         wl_qfind(w, st);
         wl_qget(got, &second, st);
         EXPECT_EQ(second, 2);
       }},
      {"qcur, qgetpos and reads without a current item give 3",
       [] {
         int32_t p = 0, w1 = 0, w2 = 0, st = -1, w[2];
         wl_qcur(p, w1, w2, st);
         EXPECT_EQ(st, 3);
         wl_qgetpos(w, p, st);
         EXPECT_EQ(st, 3);
         wl_qappend(w, nullptr, st);
         EXPECT_EQ(st, 3);
         wl_qnext(st);
         EXPECT_EQ(st, 3);
         wl_qfree(st);
         EXPECT_EQ(st, 3);
         wl_qfreeall(st);
         EXPECT_EQ(st, 3);
         wl_qseek(1, st);
         EXPECT_EQ(st, 3);
       }},
      {"the index stays right over many appends and removals",
       [] {
         sel(add());
         // The pair is different for each i, for instance 123 gives 23 and 2, so a search can hit
         // only the entry appended for that i.
         for (int32_t i = 0; i < 300; ++i) app(i % 50, i / 50);
         int32_t st = -1;
         for (int32_t i = 0; i < 300; i += 2) {
           int32_t w[2] = {i % 50, i / 50};
           wl_qfind(w, st);
           ASSERT_EQ(st, 0);
           wl_qdelent(st);
         }
         for (int32_t i = 0; i < 300; ++i) {
           int32_t w[2] = {i % 50, i / 50};
           wl_qfind(w, st);
           EXPECT_EQ(st, i % 2 == 0 ? 4 : 0) << i;
           if (st == 0) {
             int32_t pos = 0, got[2];
             wl_qgetpos(got, pos, st);
             // Only the odd i are left, in their old order: 1 is at position 1, 3 at 2 and 299 at
             // 150. The position thus checks that the removals closed the gaps.
             EXPECT_EQ(pos, i / 2 + 1);
           }
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wl_qstart();
    int32_t st = 0;
    wl_qinit(st);
    c.run();
  }
}

TEST_F(WlQueue, InitCreatesTheAnchorOnceAndClearsTheCurrentItem) {
  const int32_t a = add();
  sel(a);
  int32_t st = -1;
  // A second wl_qinit on a queue that holds an item, without a wl_qstart before it: the current
  // item is forgotten, but the item stays and can be selected at its old position.
  wl_qinit(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wl_queue.cur, nullptr);
  EXPECT_EQ(wl_queue.anchor.len, 1);  // the item is still there
  sel(a);
}

}  // namespace
