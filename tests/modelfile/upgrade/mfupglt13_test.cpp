// The steps below levels 11 and 13: directory owners, the set-tree mark, narrowed integer
// data, dimension groups of level 12, the colour priorities, the transform record, the
// attribute control element and the table of hexadecimal reals.
#include "modelfile/upgrade/mfupglt13.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/model.h"
#include "model/root.h"
#include "modelfile/upgrade/mfupg.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class MfUpg13 : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  void set_root(int32_t n, const ELEM_REF& e) {
    int32_t v = e.off;
    el_putwords(ELEM_REF{h, 1}, 1, n, &v);
  }
  int32_t h = 0;
};

std::vector<int32_t> words(const ELEM_REF& e) {
  std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
  if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
  return v;
}

}  // namespace

TEST_F(MfUpg13, OwnersOfTheDirectoryEntriesByEffectiveLevel) {
  ELEM_REF hr{h, 0};
  mf_hdrrec(h, hr);
  struct Row {
    int32_t level, writer;
    bool owner_fixed;
  } rows[] = {{3, 0, true}, {7, 0, true}, {9, 9, true}, {10, 10, false}, {9, 10, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level * 100 + r.writer);
    el_putwords(hr, 1, 11, &r.writer);
    ELEM_REF other = tm_newelem(h, 3002, 0, 2);
    ELEM_REF e = tm_newelem(h, 4504, 0, 3);
    set_root(6, e);
    el_setlink(other.off, e);
    int32_t st = 0;
    mf_upg_lt11(h, r.level, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getlink(e), r.owner_fixed ? 1 : other.off);
  }
}

TEST_F(MfUpg13, SetTreeMarks) {
  ELEM_REF t = tm_newelem(h, 4901, 0, 4);
  set_root(18, t);
  int32_t st = 0;
  mf_upg_tree13(h, st);
  EXPECT_EQ(st, 0);
  int32_t v = 0, form = 0, nread = 0;
  el_propget(t, 11, 0, 1, 0, form, &v, nread, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v, -1);
  // Without a set tree nothing is written and the status is 0.
  set_root(18, ELEM_REF{h, 0});
  st = 5;
  mf_upg_tree13(h, st);
  EXPECT_EQ(st, 0);
}

TEST_F(MfUpg13, TransformRecord) {
  ELEM_REF x = tm_newelem(h, 3100, 0, 3);
  const int32_t xv[3] = {9, 8, 7};
  el_putwords(x, 3, 0, xv);
  set_root(2, x);
  int32_t st = 0;
  mf_upg_xform13(h, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(x), 1);
  EXPECT_EQ(words(x), (std::vector<int32_t>{8, 7}));
  // Once converted it signals that there is nothing to do.
  mf_upg_xform13(h, st);
  EXPECT_EQ(st, 777);
}

// The priorities that the step writes must pass the check of pccpri, so that a model
// whose root has subtype 1 still gets the rest of the step.
TEST_F(MfUpg13, PrioritiesOfASubtype1RootAreAcceptedAndTheStepGoesOn) {
  int32_t st = 0;
  ELEM_REF at = tm_newelem(h, 4504, 1, 8);
  set_root(6, at);
  el_setsubtype(1, ELEM_REF{h, 1});
  ELEM_REF x = tm_newelem(h, 3100, 0, 2);
  set_root(2, x);
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(st, 0);
  int32_t op = 1, prio[5] = {0, 0, 0, 0, 0};
  pccpri(&op, prio, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(prio, prio + 5), (std::vector<int32_t>{3, 4, 2, 1, 5}));
  EXPECT_EQ(el_getsubtype(x), 1);  // the transform record was converted
  // Without an attribute control element the refused write does not stop the step.
  set_root(6, ELEM_REF{h, 0});
  ELEM_REF x2 = tm_newelem(h, 3100, 0, 2);
  set_root(2, x2);
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(x2), 1);
}

TEST_F(MfUpg13, AttributeControlElementRepacked) {
  ELEM_REF at = tm_newelem(h, 4504, 0, 4);
  set_root(6, at);
  int32_t v[4] = {static_cast<int32_t>(0xAB123456u), 0x01020304, 0x05060708, 99};
  el_putwords(at, 4, 0, v);
  int32_t st = 0;
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(at), 1);
  EXPECT_EQ(words(at), (std::vector<int32_t>{0x00123456, 0x01050203, 0x06040700, 99}));
  // Subtype 1 is left as it is.
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(words(at), (std::vector<int32_t>{0x00123456, 0x01050203, 0x06040700, 99}));
}

TEST_F(MfUpg13, TableOfHexadecimalReals) {
  ELEM_REF list = tm_newelem(h, 3002, 0, 15);
  set_root(19, list);
  ELEM_REF table = tm_newelem(h, 3100, 0, 12);
  int32_t lv = table.off;
  el_putwords(list, 1, 14, &lv);
  int32_t tv[12] = {1, 2, 3, 4, 0x41100000, static_cast<int32_t>(0xC276A000u),
                    5, 6, 7, 8, 0x42640000, 0};
  el_putwords(table, 12, 0, tv);
  int32_t st = 0;
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(st, 0);
  std::vector<int32_t> w = words(table);
  float f[4];
  std::memcpy(&f[0], &w[4], 4);
  std::memcpy(&f[1], &w[5], 4);
  std::memcpy(&f[2], &w[10], 4);
  std::memcpy(&f[3], &w[11], 4);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], -118.625f);
  EXPECT_EQ(f[2], 100.0f);
  EXPECT_EQ(f[3], 0.0f);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[9], 8);
}

TEST_F(MfUpg13, Level12DimensionGroupAndNarrowedTexts) {
  ELEM_REF grp = tm_newelem(h, 3009, 0, 5);
  const int32_t gv[5] = {1, 2, 0x7777, 4, 5};
  el_putwords(grp, 5, 0, gv);
  ELEM_REF dim = tm_newelem(h, 3016, 4, 0);
  tm_addcomp(dim, grp);
  ELEM_REF r9 = tm_newelem(h, 4503, 3, 2);
  set_root(9, r9);
  // A text record of list kind 3 in a double-precision model holds its integers in
  // 8-byte values.
  md_setflag88(h, 1);
  ELEM_REF txt = tm_newelem(h, 3008, 0, 3, true);
  el_setw4lo(3, txt);
  const int32_t iv[3] = {11, -12, 13};
  el_putints(txt, 3, 0, iv);
  int32_t st = 0;
  mf_upg_lt13(h, 12, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words(grp), (std::vector<int32_t>{1, 2, 0x7700}));
  EXPECT_EQ(el_getsubtype(r9), 0);
  EXPECT_EQ(el_isdouble(txt), 0);
  EXPECT_EQ(words(txt), (std::vector<int32_t>{11, -12, 13}));
  // Level 13 and above: the groups of level 12 are not touched.
  ELEM_REF grp2 = tm_newelem(h, 3009, 0, 5);
  ELEM_REF dim2 = tm_newelem(h, 3016, 5, 0);
  tm_addcomp(dim2, grp2);
  mf_upg_lt13(h, 11, st);
  EXPECT_EQ(el_datlen(grp2), 5);
  EXPECT_EQ(md_check(h), "");
}

namespace {

// Offsets of the elements of a model whose header word 1 has bit 29 set.
std::vector<int32_t> marked(int32_t handle) {
  std::vector<int32_t> out;
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const int32_t* hd = el_hdrp(const_cast<int32_t*>(rec), off);
    if (hd[EH_DATA] != 0 && (static_cast<uint32_t>(hd[EH_ATTR]) >> 29 & 1u) != 0)
      out.push_back(off);
  }
  return out;
}

// Gives the model of e a root list (root entry 1) of a line and e; e is member 2.
int32_t listed(const ELEM_REF& e) {
  const ELEM_REF first = tm_newelem(e.hdl, 2, 0, 5);
  const ELEM_REF list = tm_newelem(e.hdl, 3002, 0, 2);
  const int32_t members[2] = {first.off, e.off};
  el_putwords(list, 2, 0, members);
  el_putwords(ELEM_REF{e.hdl, 1}, 1, 1, &list.off);
  return 2;
}

}  // namespace

// A level-12 model whose instances of subtype 10 designate elements of a symbol model: the
// transform step marks each designated element there, and nothing when the symbol model
// is not loaded or the designation names no element of it.
TEST_F(MfUpg13, InstancesMarkTheElementTheyDesignate) {
  struct Row {
    const char* what;
    bool loaded;
    int32_t sub;     // the instance's subtype
    int32_t offset;  // added to the designated root-list number
    bool marks;
  } rows[] = {{"loaded symbol model", true, 10, 0, true},
              {"symbol model not loaded", false, 10, 0, false},
              {"no such root-list entry", true, 10, 5, false},
              {"an instance of subtype 0", true, 0, 0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    store_start();
    bd_mfcastart();
    int32_t sym = 0;
    ELEM_REF target{0, 0};
    int32_t word = 2;
    if (r.loaded) {
      sym = mf_testmodel(6);
      ASSERT_NE(sym, 0);
      target = tm_newelem(sym, 2, 0, 5);
      word = listed(target);
    }
    h = mf_testmodel(5);
    ASSERT_NE(h, 0);
    md_select(h);
    // The model reference of slot 6 in the root list.
    ELEM_REF mref = tm_newelem(h, 4700, 0, 13);
    const int32_t w0 = 6 << 8;
    el_putwords(mref, 1, 0, &w0);
    const int32_t index = listed(mref);
    // The transform record is also the designation table: its first value goes, and then
    // entry 1 names (index, word).
    ELEM_REF x = tm_newelem(h, 3100, 0, 9);
    const int32_t xv[9] = {99, 0, index, word + r.offset, 0, 0, 0, 0, 0};
    el_putwords(x, 9, 0, xv);
    set_root(2, x);
    ELEM_REF inst = tm_newelem(h, 2002, r.sub, 8);
    const int32_t one = 1;
    el_putints(inst, 1, 5, &one);
    md_select(h);
    int32_t st = -1;
    mf_upg_lt13(h, 12, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(el_getsubtype(x), 1);
    EXPECT_EQ(marked(h), std::vector<int32_t>{});
    if (r.loaded) {
      EXPECT_EQ(marked(sym), r.marks ? std::vector<int32_t>{target.off} : std::vector<int32_t>{});
      EXPECT_EQ(md_check(sym), "");
    }
    EXPECT_EQ(md_curhdl(), h);
    EXPECT_EQ(md_check(h), "");
  }
}
