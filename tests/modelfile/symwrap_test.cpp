// Wrapping an instance into a text group: the group and the instance join their owner's
// link groups 15 and 4.
#include <gtest/gtest.h>

#include <vector>

#include "model/propblk.h"
#include "modelfile/mfsymstub.h"
#include "support/elstore_fixture.h"

namespace {

class SymWrap : public ElStore {
 protected:
  // The members of group key of the owner's table, first to last.
  std::vector<int32_t> group(const ELEM_REF& owner, int32_t key) {
    int32_t index = 0, count = 0;
    const int32_t pos = el_tabfind(1, owner, key, index, count);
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

TEST_F(SymWrap, GroupAndInstanceJoinTheOwnersGroups15And4) {
  ELEM_REF inst = line(2002, 0, 5);
  ELEM_REF other = line(2002, 0, 5);
  const int32_t was = el_getw4hi(inst);
  int32_t st = -1;
  sym_wrap(inst, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> g15 = group(view, 15);
  ASSERT_EQ(g15.size(), 1u);
  EXPECT_EQ(g15[0], inst.off);
  EXPECT_EQ(el_getw4hi(inst), 15);
  EXPECT_EQ(el_getlink(inst), view.off);
  // The group left its former list; the instance element is the last of group 4.
  std::vector<int32_t> before = group(view, was);
  for (int32_t m : before) EXPECT_NE(m, inst.off);
  std::vector<int32_t> g4 = group(view, 4);
  ASSERT_FALSE(g4.empty());
  ELEM_REF n{h, g4.back()};
  EXPECT_EQ(el_gettype(n), 2002);
  EXPECT_EQ(el_getsubtype(n), 10);
  EXPECT_EQ(el_getlink(n), view.off);
  EXPECT_NE(n.off, other.off);
  EXPECT_EQ(check(), "");
}

}  // namespace
