// Old views below level 18 become view records with their table of link-group entries;
// view records are checked and completed; ring members name the element they follow.
#include "modelfile/upgrade/mfupgview.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/blkall.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/model.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/upgrade/mfupgw.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// Each test gets a fresh store holding one model, selected, whose handle h goes into the element
// references the tests build.
class MfUpgView : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    md_select(h);
  }
  // A root-entry-1 list holding the element.
  void list_of(const ELEM_REF& e) {
    ELEM_REF l = tm_newelem(h, 3002, 0, 1);
    el_putwords(l, 1, 0, &e.off);
    // Value 1 of element 1 is overwritten, so a second call would replace the first list: one
    // call, one listed element per test.
    el_putwords(ELEM_REF{h, 1}, 1, 1, &l.off);
  }
  int32_t h = 0;
};

// The length is read at the call, so take the words after the upgrade: an old view of 21 values
// has at least 37 afterwards.
std::vector<int32_t> words(const ELEM_REF& e) {
  std::vector<int32_t> v(static_cast<std::size_t>(el_datlen(e)));
  if (!v.empty()) el_getwords(e, static_cast<int32_t>(v.size()), 0, v.data());
  return v;
}

}  // namespace

TEST_F(MfUpgView, OldViewWhoseGroupsNameItselfHasNoLinks) {
  ELEM_REF v = tm_newelem(h, 3007, 0, 21);
  // Values 0 to 17 are six groups of three words; a group that holds the view's own offset counts
  // as empty, which is why the entries below have zero links.
  std::vector<int32_t> o(21, v.off);
  o[18] = 0;
  o[19] = 0;
  o[20] = 4242;
  el_putwords(v, 21, 0, o.data());
  list_of(v);
  int32_t st = 0;
  mf_upg_views18(h, 17, st);
  EXPECT_EQ(st, 0);
  // The old reference still works: the element is converted in place, 3007 to 20601, and keeps its
  // offset.
  EXPECT_EQ(el_gettype(v), 20601);
  std::vector<int32_t> w = words(v);
  // 7 head words and 6 entries of 5 words make 37; entry j starts at 7 + 5j, so the last one fills
  // words 32 to 36.
  ASSERT_GE(w.size(), 37u);
  // Word 2 packs the table's position 7 over its count 6. Word 3 is compared with itself here,
  // since its position half is not fixed; it is unpacked further down.
  const int32_t head[7] = {327680, 0, (7 << 16) | 6, w[3], 0, 0, 0};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(w[static_cast<std::size_t>(k)], head[k]) << k;
  const int32_t codes[6] = {1, 2, 13, 4, 15, 6};
  for (int j = 0; j < 6; ++j) {
    const std::size_t e = 7 + 5 * static_cast<std::size_t>(j);
    EXPECT_EQ(w[e], codes[j]);
    EXPECT_EQ(w[e + 1], 65536);
    EXPECT_EQ(w[e + 2], 0);
    EXPECT_EQ(w[e + 3], 0);
    EXPECT_EQ(w[e + 4], 0);
  }
  // One data-block sub-record: code 10, kind 3, the old value 20.
  EXPECT_EQ(w[3] & 0xFFFF, 1);
  // Unsigned before the shift, so that a large position is not sign-extended.
  const std::size_t at = static_cast<std::size_t>(static_cast<uint32_t>(w[3]) >> 16);
  ASSERT_LT(at + 2, w.size());
  EXPECT_EQ(w[at], (10 << 16) | 3);
  EXPECT_EQ(w[at + 1], 3);
  EXPECT_EQ(w[at + 2], 4242);
}

TEST_F(MfUpgView, OldViewLinksOfItsGroups) {
  ELEM_REF v = tm_newelem(h, 3005, 0, 21);
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5), m = tm_newelem(h, 1, 0, 2);
  // Groups 2 to 6 keep the view's own offset and stay empty; only group 1 gets links.
  std::vector<int32_t> o(21, v.off);
  o[0] = a.off;  // group 1: first a, last b, third word b
  o[1] = b.off;
  o[2] = b.off;
  o[18] = m.off;
  el_putwords(v, 21, 0, o.data());
  list_of(v);
  int32_t st = 0;
  mf_upg_views18(h, 10, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(v), 20600);
  std::vector<int32_t> w = words(v);
  EXPECT_EQ(std::vector<int32_t>(w.begin() + 7, w.begin() + 12),
            (std::vector<int32_t>{1, 65536, a.off, b.off, b.off}));
  EXPECT_EQ(el_getsubtype(m), 1);
}

TEST_F(MfUpgView, CompleteViewRecordRefusesALevel15Model) {
  ELEM_REF v = tm_newelem(h, 3005, 0, 21);
  list_of(v);
  int32_t st = 0;
  mf_upg_views18(h, 17, st);
  ASSERT_EQ(st, 0);
  // Conversion alone does not make the record complete: the check gives 201 until mf_upg_pv2 has
  // run.
  mf_upg_pv1(v, st);
  EXPECT_EQ(st, 201);
  mf_upg_pv2(v, st);
  EXPECT_EQ(st, 0);
  mf_upg_pv1(v, st);
  EXPECT_EQ(st, 0);
  // Starting at -1, z can equal 1 only if the property was really read.
  int32_t z = -1, form = 0, nread = 0;
  el_propget(v, 110, 0, 1, 0, form, &z, nread, st);
  EXPECT_EQ(z, 1);
  // Completing it again overwrites its sub-records and succeeds; a dead reference is no view.
  mf_upg_pv2(v, st);
  EXPECT_EQ(st, 0);
  mf_upg_pv1(ELEM_REF{h, 999999}, st);
  EXPECT_EQ(st, 103);
  // The record, already complete, in a level-15 file: refused; at level 16 not.
  mf_upg_views18(h, 15, st);
  EXPECT_EQ(st, 80);
  mf_upg_views18(h, 16, st);
  EXPECT_EQ(st, 0);
  ELEM_REF line = tm_newelem(h, 2, 0, 5);
  mf_upg_pv1(line, st);
  EXPECT_EQ(st, 103);
}

TEST_F(MfUpgView, MemberOfType1IsTiedToItsRecord) {
  ELEM_REF v = tm_newelem(h, 3007, 0, 21);
  ELEM_REF m = tm_newelem(h, 1, 0, 2);
  // The member must already be linked to the view, as the refusal of the unlinked one below shows.
  el_setlink(v.off, m);
  std::vector<int32_t> o(21, v.off);
  o[19] = m.off;
  o[20] = 0;
  el_putwords(v, 21, 0, o.data());
  list_of(v);
  int32_t st = 0;
  mf_upg_views18(h, 12, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(m), 1);
  ELEM_REF first{h, 0};
  mf_vsfirst(v, first);
  EXPECT_EQ(first.off, m.off);
  // A member of another record or of another type is refused.
  ELEM_REF other = tm_newelem(h, 2, 0, 5);
  // Linked to the view but of type 2, so only its type is wrong; stray below has the right type
  // but no link to the view.
  el_setlink(v.off, other);
  mf_upg_sub(other, v, st);
  EXPECT_EQ(st, 1);
  ELEM_REF stray = tm_newelem(h, 1, 0, 2);
  mf_upg_sub(stray, v, st);
  EXPECT_EQ(st, 1);
}

TEST_F(MfUpgView, RingPrevious) {
  ELEM_REF a = tm_newelem(h, 2, 0, 5), b = tm_newelem(h, 2, 0, 5);
  el_setlink(50, a);
  el_setlink(50, b);
  // The first member's previous word holds the owner, 50, and the second's holds the first member.
  el_hdrw(a)[EH_PREV] = 50;
  el_hdrw(b)[EH_PREV] = a.off;
  ELEM_REF p{0, 0};
  el_ringprev(b, p);
  EXPECT_EQ(p.off, a.off);
  // The owner is not reported as a previous member: both fields of p, still set from the call
  // before, must be cleared.
  el_ringprev(a, p);
  EXPECT_EQ(p.off, 0);
  EXPECT_EQ(p.hdl, 0);
}
