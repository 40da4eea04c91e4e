#include <vector>

#include "model/propblk.h"
#include "model/viewset.h"
#include "model/walkrels.h"
#include "support/elstore_fixture.h"

namespace {

class ViewSets : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_vsstart();
  }
  ELEM_REF make(int32_t type, int32_t sub, int32_t n) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    ELEM_REF r{0, 0};
    int32_t idx = 0, st = 0;
    el_create(d, n, r, idx, st);
    return r;
  }
};

TEST_F(ViewSets, NumbersOnPlainElements) {
  ELEM_REF x = line();
  int32_t st = -1, n = -1;
  el_vssetnum(x, 0, st);
  EXPECT_EQ(st, 0);
  int32_t form = 0, count = 0, fsub = 0, s2 = 0;
  EXPECT_EQ(el_findsub(x, 38000, 0, form, count, fsub, s2), 0) << "number 0 leaves no sub-record";
  el_vssetnum(x, 33, st);
  EXPECT_EQ(st, -100);
  el_vssetnum(x, 32, st);
  EXPECT_EQ(st, 0);
  el_vsgetnum(x, n, st);
  EXPECT_EQ(n, 32);
  el_vssetnum(x, 0, st);
  el_vsgetnum(x, n, st);
  EXPECT_EQ(n, 0) << "number 0 cuts the sub-record again";
  el_vschknew(21, nullptr, st);
  EXPECT_EQ(st, -102);
  el_vschknew(0, nullptr, st);
  EXPECT_EQ(st, -103);
  EXPECT_EQ(check(), "");
}

TEST_F(ViewSets, NameOfTwentyCharactersAndNodes) {
  ELEM_REF x = line();
  std::vector<uint16_t> name(20);
  for (int i = 0; i < 20; ++i) name[static_cast<size_t>(i)] = static_cast<uint16_t>('A' + i);
  int32_t st = -1;
  el_vssetname(x, name.data(), st);
  EXPECT_EQ(st, 0);
  uint16_t back[21];
  el_vsgetname(x, back, st);
  EXPECT_EQ(std::vector<uint16_t>(back, back + 20), name);
  EXPECT_EQ(back[20], 0);
  int32_t ext[7] = {1, 2, 3, 4, 5, 6, 7}, got[7] = {};
  el_vssetext(x, ext, st);
  el_vsgetext(x, got, st);
  EXPECT_EQ(got[6], 7);
  // Nodes of two models; removing one model's nodes keeps the other's in order.
  ELEM_REF y = line();
  md_vsnode(x, st);
  md_vsnode(y, st);
  int32_t h2 = tm_newmodel(3);
  ELEM_REF z = tm_newelem(h2, 3025, 0, 2);
  md_vsnode(z, st);
  EXPECT_EQ(md_vscount(), 3);
  md_vslistm(0, h);
  EXPECT_EQ(md_vscount(), 1);
  EXPECT_NE(md_vsfindnode(z), 0);
  EXPECT_EQ(md_vsfindnode(x), 0);
  md_vsnoderm(x, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_vsnext(0), md_vsfindnode(z));
  md_vsnoderm(z, st);
  EXPECT_EQ(md_vscount(), 0);
}

TEST_F(ViewSets, OperationCheckEndsOnAComponentCycle) {
  ELEM_REF a = make(3014, 0, 0), b = make(3014, 0, 0);
  tm_addcomp(a, b);
  tm_addcomp(b, a);
  int32_t st = -1;
  el_selcheck(1, a, st);
  EXPECT_EQ(st, 1);
  ELEM_REF g = make(3014, 0, 0), c = make(3002, 0, 0), l = line();
  tm_addcomp(g, l);
  tm_addcomp(g, c);
  el_selcheck(1, g, st);
  EXPECT_EQ(st, 1) << "a component of type 3002";
  ELEM_REF ok = make(3014, 0, 0);
  tm_addcomp(ok, line());
  el_selcheck(1, ok, st);
  EXPECT_EQ(st, 0);
}

}  // namespace
