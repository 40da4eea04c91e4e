// The store services of the format upgrade: elements from raw words in the current view,
// current and old link groups, value cuts and group elements.
#include "modelfile/upgrade/mfring.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

class MfRing : public ElStore {
 protected:
  std::vector<int32_t> words(const ELEM_REF& e) {
    std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
    if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
    return v;
  }
  // The members of group key of the owner's table, first to last through header word 10.
  std::vector<int32_t> group(const ELEM_REF& owner, int32_t key) {
    int32_t index = 0, count = 0;
    int32_t pos = el_tabfind(1, owner, key, index, count);
    std::vector<int32_t> out;
    if (pos == 0) return out;
    int32_t ent[ME_WORDS];
    el_getwords(owner, ME_WORDS, pos, ent);
    for (int32_t m = ent[ME_FIRST], n = 0; m != 0 && m != owner.off && n < 100; ++n) {
      out.push_back(m);
      m = el_hdrc(ELEM_REF{h, m})[EH_NEXT];
    }
    return out;
  }
};

TEST_F(MfRing, RawWordsByMode) {
  const int32_t vals[3] = {7, 8, 9};
  struct Row {
    int32_t mode;
    std::vector<int32_t> want;
  } rows[] = {{0, {0, 0, 0}}, {1, {7, 7, 7}}, {2, {7, 8, 9}}, {5, {0, 0, 0}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    int32_t owner = -5, st = 9;
    ELEM_REF e{0, 0};
    mf_upg_w1(r.mode, d, 3, vals, owner, e, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(words(e), r.want);
    EXPECT_EQ(el_gettype(e), 2);
    // Linked last into the view's list of its record kind; owner is the view.
    int32_t k = 0;
    el_reckind(2, 0, k);
    EXPECT_EQ(owner, view.off);
    EXPECT_EQ(el_getw4hi(e), k);
    EXPECT_EQ(group(view, k).back(), e.off);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(MfRing, RawWordsRefusals) {
  int32_t owner = 0, st = 0;
  ELEM_REF e{0, 0};
  int32_t none[8] = {9000, 0, 0, 0, 0, 0, 0, 0};  // no record kind
  mf_upg_w1(2, none, 1, none, owner, e, st);
  EXPECT_EQ(st, 1);
  int32_t text[8] = {1002, 50, 1, 0, 0, 0, 0, 0};  // record kind the view has no list for
  mf_upg_w1(0, text, 2, nullptr, owner, e, st);
  EXPECT_EQ(st, 401);
  EXPECT_EQ(e.off, 0);
  // Mode -1 takes list kind 6 whatever the type's kind.
  int32_t line[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  mf_upg_w1(-1, line, 2, nullptr, owner, e, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getw4hi(e), 6);
  EXPECT_EQ(check(), "");
}

TEST_F(MfRing, CurrentGroupFirstOrLast) {
  ELEM_REF a = line(2), b = line(2), c = line(2);
  int32_t k = el_getw4hi(a);
  for (const ELEM_REF& e : {b, c}) {
    int32_t former = 0;
    el_unlinkowner(e, former);
  }
  int32_t last[5] = {h, view.off, k, -1, 0};
  int32_t st = 0;
  el_ringadd(1, c, last, st);
  ASSERT_EQ(st, 0);
  int32_t first[5] = {h, view.off, k, 0, 0};
  el_ringadd(1, b, first, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> g = group(view, k);
  ASSERT_GE(g.size(), 3u);
  EXPECT_EQ(g.front(), b.off);
  EXPECT_EQ(g.back(), c.off);
  EXPECT_EQ(el_getlink(b), view.off);
  EXPECT_EQ(el_getw4hi(c), k);
  // An owner without that group.
  int32_t nogroup[5] = {h, view.off, 999, -1, 0};
  el_ringadd(1, b, nogroup, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(check(), "");
}

TEST_F(MfRing, OldGroupAppend) {
  int32_t d[8] = {3005, 0, 1, 0, 0, 0, 0, 0};
  int32_t owner = 0, st = 0;
  ELEM_REF o{0, 0};
  mf_upg_w1(-1, d, 21, nullptr, owner, o, st);
  ASSERT_EQ(st, 0);
  ELEM_REF a = line(2), b = line(2);
  // Empty group 2: the element is first and last, its links name the owner.
  ASSERT_TRUE(el_ringadd3(a, o.off, 2));
  std::vector<int32_t> v = words(o);
  EXPECT_EQ(v[3], a.off);
  EXPECT_EQ(v[4], a.off);
  EXPECT_EQ(v[5], a.off);
  EXPECT_EQ(el_hdrc(a)[EH_PREV], o.off);
  EXPECT_EQ(el_hdrc(a)[EH_NEXT], o.off);
  EXPECT_EQ(el_getlink(a), o.off);
  EXPECT_EQ(el_getw4hi(a), 2);
  ASSERT_TRUE(el_ringadd3(b, o.off, 2));
  v = words(o);
  EXPECT_EQ(v[3], a.off);
  EXPECT_EQ(v[4], b.off);
  EXPECT_EQ(v[5], b.off);
  EXPECT_EQ(el_hdrc(a)[EH_NEXT], b.off);
  EXPECT_EQ(el_hdrc(b)[EH_PREV], a.off);
  EXPECT_EQ(el_hdrc(b)[EH_NEXT], o.off);
  // Refusals change nothing: a group number outside 1-6, an owner of fewer than 18 values.
  const std::vector<int32_t> before = words(o);
  EXPECT_FALSE(el_ringadd3(b, o.off, 7));
  EXPECT_FALSE(el_ringadd3(b, o.off, 0));
  ELEM_REF small = line(2, 0, 4);
  const std::vector<int32_t> sb = words(small);
  EXPECT_FALSE(el_ringadd3(b, small.off, 1));
  EXPECT_EQ(words(small), sb);
  EXPECT_EQ(words(o), before);
}

TEST_F(MfRing, ValueCutSingleAndDouble) {
  int32_t d[8] = {3009, 0, 1, 0, 0, 0, 0, 0};
  const int32_t vals[6] = {1, 2, 3, 4, 5, 6};
  int32_t owner = 0, st = 0;
  ELEM_REF e{0, 0};
  mf_upg_w1(2, d, 6, vals, owner, e, st);
  ASSERT_EQ(st, 0);
  el_datcut(e, 2, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(e), (std::vector<int32_t>{1, 4, 5, 6}));
  el_setdouble(1, e);
  el_datcut(e, 1, 0, st);  // one 8-byte value: two words
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(e), (std::vector<int32_t>{5, 6}));
  el_datcut(e, 2, 0, st);  // past the end
  EXPECT_EQ(st, 1);
  EXPECT_EQ(words(e), (std::vector<int32_t>{5, 6}));
  el_datcut(e, -1, 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(check(), "");
}

TEST_F(MfRing, GroupElements) {
  struct Row {
    int32_t type, sub, count, words;
  } rows[] = {{3011, 1, 2, 2}, {3011, 1, 0, 2}, {3012, 1, 5, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type * 10 + r.count);
    ELEM_REF g{0, 0};
    int32_t words = 0, st = 0;
    el_newgroup(r.type, r.sub, r.count, g, words, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(words, r.words);
    EXPECT_EQ(el_datlen(g), r.words);
    int32_t t = 0, s = 0;
    el_gettypes(g, t, s);
    EXPECT_EQ(t, r.type);
    EXPECT_EQ(s, r.sub);
  }
  EXPECT_EQ(check(), "");
}

}  // namespace
