// Storing a root entry for an element that stands in a view's member list: the element
// leaves that list, so the list still reaches every other member.
#include "model/propblk.h"
#include "support/elstore_fixture.h"

namespace {

class RootMove : public ElStore {
 protected:
  // The members of the view's list of a key, first to last.
  std::vector<int32_t> members(int32_t key) {
    int32_t index = 0, count = 0;
    const int32_t pos = el_tabfind(1, view, key, index, count);
    std::vector<int32_t> r;
    if (pos == 0) return r;
    int32_t ent[ME_WORDS] = {};
    el_getwords(view, ME_WORDS, pos, ent);
    ELEM_REF m{h, ent[ME_FIRST]};
    while (m.off != 0 && r.size() < 10) {
      r.push_back(m.off);
      ELEM_REF next{0, 0};
      el_nextmember(m, next);
      m = next;
    }
    return r;
  }
};

TEST_F(RootMove, ElementMovedToARootEntryLeavesTheViewList) {
  for (int moved = 0; moved < 3; ++moved) {  // first, middle and last member
    SetUp();
    ELEM_REF e[3] = {line(), line(), line()};
    const int32_t key = el_getw4hi(e[0]);
    ASSERT_EQ(members(key), (std::vector<int32_t>{e[0].off, e[1].off, e[2].off}));
    int32_t st = -1;
    md_setrootent(1, 12, root, e[moved], 0, st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> rest;
    for (int k = 0; k < 3; ++k)
      if (k != moved) rest.push_back(e[k].off);
    EXPECT_EQ(members(key), rest) << moved;
    EXPECT_EQ(el_hdrc(e[moved])[EH_OWNER], root.off);
    ELEM_REF got{0, 0};
    md_rootent(h, 11, got, st);
    EXPECT_EQ(got.off, e[moved].off);
    EXPECT_EQ(check(), "") << moved;
    // Storing it again (another entry of the same root) changes no list.
    md_setrootent(1, 13, root, e[moved], 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(members(key), rest);
    EXPECT_EQ(check(), "");
  }
}

TEST_F(RootMove, OnlyMemberLeavesAnEmptyList) {
  ELEM_REF a = line();
  const int32_t key = el_getw4hi(a);
  int32_t st = -1;
  md_setrootent(1, 12, root, a, 0, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(members(key).empty());
  EXPECT_EQ(check(), "");
  // A line made afterwards is the list's only member.
  ELEM_REF b = line();
  EXPECT_EQ(members(key), (std::vector<int32_t>{b.off}));
  EXPECT_EQ(check(), "");
}

}  // namespace
