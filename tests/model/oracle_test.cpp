// The store driven by random sequences of creation, resizing, value writes, sub-record
// operations, deletion and compaction, compared after every step with a plain shadow
// model, and checked structurally each time.
#include <cstring>
#include <random>

#include "support/model_checker.h"

namespace {

class Oracle : public StoreTest {
 protected:
  // Elements are keyed by their header offset. That works because an element keeps its offset
  // through resizing and compaction; only its data may move.
  ShadowModel sh;
  // A fixed seed makes a failing sequence repeatable. Adding or reordering a pick call changes
  // every later step of the run.
  std::mt19937 rng{12345};

  // Both bounds are included, so the callers pass size - 1 as the upper one.
  int32_t pick(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  }

  // Returns offset 0 when there is no element, which callers take as nothing to do.
  int32_t any_elem() {
    if (sh.elems.empty()) return 0;
    auto it = sh.elems.begin();
    std::advance(it, pick(0, static_cast<int32_t>(sh.elems.size()) - 1));
    return it->first;
  }

  // Applies one operation to the store and the same one to the shadow. A failed ASSERT leaves only
  // this method, so the caller wraps the call to stop the test as well.
  void step(int kind) {
    int32_t st = 0;
    switch (kind) {
      case 0: {  // create
        int32_t n = pick(0, 40);
        ELEM_REF e = tm_newelem(sh.handle, 2, 0, n);
        ASSERT_NE(e.off, 0);
        ShadowElem s;
        s.type = 2;
        s.words.assign(static_cast<std::size_t>(n), 0);
        sh.elems[e.off] = s;
        break;
      }
      case 1: {  // resize, keeping values
        int32_t off = any_elem();
        if (off == 0) return;
        int32_t n = pick(0, 60);
        el_datresize(1, ELEM_REF{sh.handle, off}, n, st);
        ASSERT_EQ(st, 0);
        // Growing from 10 to 25 words must keep the 10 and add 15 zeros; shrinking drops words
        // from the end.
        sh.elems[off].words.resize(static_cast<std::size_t>(n), 0);
        break;
      }
      case 2: {  // write values
        int32_t off = any_elem();
        if (off == 0 || sh.elems[off].words.empty()) return;
        auto& w = sh.elems[off].words;
        int32_t i = pick(0, static_cast<int32_t>(w.size()) - 1);
        int32_t v = pick(-1000000, 1000000);
        el_putwords(ELEM_REF{sh.handle, off}, 1, i, &v);
        w[static_cast<std::size_t>(i)] = v;
        break;
      }
      case 3: {  // add or replace a sub-record
        int32_t off = any_elem();
        if (off == 0) return;
        // Codes 3 to 9 have no sub-code and 11 to 14 do. The sub-code stays 0 for the low ones,
        // since (5, 0) and (5, 1) would be two shadow entries for a single sub-record.
        int32_t code = pick(0, 1) == 0 ? pick(3, 9) : pick(11, 14);
        int32_t sub = code >= 11 ? pick(0, 2) : 0;
        int32_t n = pick(0, 12);
        std::vector<int32_t> v(static_cast<std::size_t>(n));
        for (auto& x : v) x = pick(1, 99999);
        ELEM_REF e{sh.handle, off};
        auto key = std::make_pair(code, sub);
        auto& props = sh.elems[off].props;
        // Adding a sub-record that exists is an error, so the shadow decides which call is due.
        if (props.count(key) != 0) {
          el_subset(e, code, sub, 3, n, v.data(), st);
          ASSERT_EQ(st, 0);
          // Form 3 is passed in both ranges, but the low codes are expected to read back as form
          // 0.
          props[key] = {code >= 11 ? 3 : 0, v};
        } else {
          el_putsub(e, code, sub, 3, n, v.data(), st);
          ASSERT_EQ(st, 0);
          props[key] = {code >= 11 ? 3 : 0, v};
        }
        break;
      }
      case 4: {  // cut values or a whole sub-record
        int32_t off = any_elem();
        if (off == 0 || sh.elems[off].props.empty()) return;
        auto& props = sh.elems[off].props;
        auto it = props.begin();
        std::advance(it, pick(0, static_cast<int32_t>(props.size()) - 1));
        ELEM_REF e{sh.handle, off};
        auto& vals = it->second.second;
        // A partial cut needs a start inside the values, so an empty sub-record can only be
        // removed whole, which -1, -1 asks for.
        if (pick(0, 1) == 0 || vals.empty()) {
          el_subcut(e, it->first.first, it->first.second, -1, -1, st);
          ASSERT_EQ(st, 0);
          props.erase(it);
        } else {
          int32_t start = pick(0, static_cast<int32_t>(vals.size()) - 1);
          int32_t n = pick(1, 5);
          el_subcut(e, it->first.first, it->first.second, n, start, st);
          ASSERT_EQ(st, 0);
          // The store cuts no further than the last value: with 4 values, start 2 and n 5, two go.
          // A sub-record emptied this way stays in the shadow with no values.
          int32_t k = std::min<int32_t>(n, static_cast<int32_t>(vals.size()) - start);
          vals.erase(vals.begin() + start, vals.begin() + start + k);
        }
        break;
      }
      case 5: {  // delete
        int32_t off = any_elem();
        if (off == 0) return;
        tm_freeelem(ELEM_REF{sh.handle, off});
        sh.elems.erase(off);
        break;
      }
      default:
        // Compaction has no shadow counterpart, because it must not change anything a reader can
        // see.
        PAKDAT(sh.handle, 0);
        break;
    }
  }
};

TEST_F(Oracle, RandomSequencesAgreeWithTheShadowModel) {
  for (int32_t seed : {1, 2, 3, 4}) {
    // A fresh store for every seed lets one seed be rerun alone with the same result.
    store_start();
    rng.seed(static_cast<uint32_t>(seed));
    sh = ShadowModel{};
    sh.handle = tm_newmodel(1);
    ASSERT_NE(sh.handle, 0);
    for (int i = 0; i < 1500; ++i) {
      int kind = pick(0, 20);
      // Turns 21 equal draws into weights: 6 create, 3 resize, 2 write, 3 add or replace, 2 cut, 3
      // delete, 2 compact. Creation outweighs deletion, so the model tends to grow.
      kind = kind <= 5    ? 0
             : kind <= 8  ? 1
             : kind <= 10 ? 2
             : kind <= 13 ? 3
             : kind <= 15 ? 4
             : kind <= 18 ? 5
                          : 6;
      ASSERT_NO_FATAL_FAILURE(step(kind));
      ASSERT_EQ(md_check(sh.handle), "") << "seed " << seed << " step " << i << " op " << kind;
      ASSERT_EQ(shadow_compare(sh), "") << "seed " << seed << " step " << i << " op " << kind;
    }
  }
}

// Allocation failure at every allocation of a growing run: the status reports it, and
// the model (values, blocks, end marks, modified byte) stays as it was.
TEST_F(Oracle, AllocationFailureChangesNothing) {
  sh.handle = tm_newmodel(1);
  for (int i = 0; i < 40; ++i) {
    ELEM_REF e = tm_newelem(sh.handle, 2, 0, 300);
    ASSERT_NE(e.off, 0);
    std::vector<int32_t> w(300);
    // Gives every word its own value, such as 2005 for word 5 of element 2, so data shifted or
    // swapped between blocks is noticed.
    for (int k = 0; k < 300; ++k) w[static_cast<std::size_t>(k)] = i * 1000 + k;
    el_putwords(e, 300, 0, w.data());
    ShadowElem s;
    s.type = 2;
    s.words = w;
    sh.elems[e.off] = s;
  }
  int32_t* rec = md_recptr(sh.handle);
  int failures = 0;
  for (int inject = 0; inject < 3; ++inject) {
    int32_t m1 = 1, h = sh.handle, zero = 0, st = 0;
    // Brings flag byte 1 to 0 beforehand; the 0 expected after a failure then shows that the
    // refused resize did not mark the model as modified.
    upwasm(&m1, &h, &zero, &st);
    int32_t before[9];
    std::memcpy(before, rec, sizeof before);
    int32_t off = sh.elems.begin()->first;
    // With 0 the next allocation fails, with 1 the one after it, and -1 switches the failures off
    // again before the checks run.
    arena_fail_after(inject);
    el_datresize(1, ELEM_REF{sh.handle, off}, 20000, st);
    arena_fail_after(-1);
    if (st == 0) {  // this allocation was not the one that failed
      sh.elems[off].words.resize(20000, 0);
      continue;
    }
    ++failures;
    EXPECT_EQ(st, -1);
    EXPECT_EQ(rec[MR_DATAALLOC], before[MR_DATAALLOC]);
    EXPECT_EQ(rec[MR_ELEMALLOC], before[MR_ELEMALLOC]);
    EXPECT_EQ(rec[MR_ELEMEND], before[MR_ELEMEND]);
    EXPECT_EQ(md_flagbyte(rec, 1), 0);
    EXPECT_EQ(md_check(sh.handle), "");
    EXPECT_EQ(shadow_compare(sh), "");
  }
  // Without this the loop could pass with no allocation ever refused.
  EXPECT_GT(failures, 0);
  // A failed growth of the element array on element creation.
  int32_t used = rec[MR_ELEMEND];
  int32_t st = 0;
  // The successful reservation raises capacity only. The end mark compared below must be the same
  // after both calls, the one that worked and the one that failed.
  el_reserve(sh.handle, 9000, 0, st);
  EXPECT_EQ(st, 0);
  arena_fail_after(0);
  el_reserve(sh.handle, 100000, 0, st);
  arena_fail_after(-1);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(rec[MR_ELEMEND], used);
  EXPECT_EQ(md_check(sh.handle), "");
  EXPECT_EQ(shadow_compare(sh), "");
}

}  // namespace
