// Wrapping an instance into a text group: the group and the instance join their owner's
// link groups 15 and 4; unwrapping gives the instance back in group 4.
#include <gtest/gtest.h>

#include <vector>

#include "model/propblk.h"
#include "modelfile/symbols/mfsymstub.h"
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

TEST_F(SymWrap, UnwrapRestoresTheInstanceInGroup4) {
  ELEM_REF inst = line(2002, 0, 5);
  ELEM_REF other = line(2002, 0, 5);
  std::vector<double> placement(5);
  el_getpts(inst, 5, 0, placement.data());
  int32_t st = -1;
  sym_wrap(inst, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(check(), "");
  const std::vector<int32_t> wrapped = group(view, 4);
  ASSERT_EQ(wrapped.size(), 2u);
  const ELEM_REF n{h, wrapped.back()};
  sym_unwrap(inst, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(inst), 2002);
  EXPECT_EQ(el_getsubtype(inst), 0);
  std::vector<double> now(5);
  el_getpts(inst, 5, 0, now.data());
  EXPECT_EQ(now, placement) << "the placement is the instance's again";
  EXPECT_EQ(group(view, 15), std::vector<int32_t>{}) << "the group left link group 15";
  EXPECT_EQ(group(view, 4), (std::vector<int32_t>{other.off, inst.off}))
      << "the instance stands in group 4 in place of its wrapped element";
  EXPECT_EQ(el_getw4hi(inst), 4);
  EXPECT_EQ(el_getlink(inst), view.off);
  EXPECT_EQ(el_hdrc(n)[EH_DATA], 0) << "the wrapped element is deleted";
  EXPECT_EQ(check(), "");
}

}  // namespace
