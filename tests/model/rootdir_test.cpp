// The root element's directory: entries, the model text, the header record, the model
// list and the base record.
#include <cstring>

#include "support/elstore_fixture.h"

namespace {

class Root : public ElStore {};

TEST_F(Root, ModelTextReadsBlanksThenWhatWasWritten) {
  int32_t hh = h;
  char text[73] = {};
  gmdtxt(&hh, text);
  EXPECT_EQ(std::string(text, 72), std::string(72, ' '));
  pmdtxt(&hh, "Pump house, level 2");
  ELEM_REF t{0, 0};
  int32_t st = 0;
  md_rootent(h, 4, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(t), 4502);
  EXPECT_EQ(el_datlen(t), 18);
  EXPECT_EQ(el_hdrc(t)[EH_OWNER], 1);
  gmdtxt(&hh, text);
  std::string want = "Pump house, level 2";
  want.resize(72, ' ');
  EXPECT_EQ(std::string(text, 72), want);
  // The entry md_setrootent writes at position 5 is the one both read.
  ELEM_REF t2{0, 0};
  int32_t idx = 0, d[8] = {4502, 0, 0, 0, 0, 0, 0, 0};
  el_create(d, 18, t2, idx, st);
  char w[72];
  std::memset(w, 'x', 72);
  el_putwords(t2, 18, 0, reinterpret_cast<int32_t*>(w));
  md_setrootent(1, 5, root, t2, 0, st);
  gmdtxt(&hh, text);
  EXPECT_EQ(std::string(text, 72), std::string(72, 'x'));
  EXPECT_EQ(check(), "");
}

// A damaged root list whose entry names no header of the element array reads as empty.
TEST_F(Root, EntryOutsideTheElementArrayIsEmpty) {
  int32_t hh = h;
  pmdtxt(&hh, "x");
  ELEM_REF t{0, 0};
  int32_t st = 0;
  md_rootent(h, 4, t, st);
  ASSERT_EQ(st, 0);
  int32_t* w = el_datablk(ELEM_REF{h, 1}) + 2;
  const int32_t kept = w[4];
  for (int32_t bad : {-5, 0x7FFFFF00, md_recptr(h)[MR_ELEMEND]}) {
    SCOPED_TRACE(bad);
    w[4] = bad;
    md_rootent(h, 4, t, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(t.off, 0);
  }
  w[4] = kept;
  md_rootent(h, 4, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t.off, kept);
}

// The element of entry 12 belongs to the model asked about; a model without one names no
// element at all, not a reference (model, 0) that would pass for one of its elements.
TEST_F(Root, EntryTwelveOfAModelWithoutOneIsTheNullReference) {
  ELEM_REF r{7, 7};
  md_rootent12(0, r);
  EXPECT_EQ(r.hdl, 0);
  EXPECT_EQ(r.off, 0);
  r = ELEM_REF{7, 7};
  md_rootent12(h, r);
  EXPECT_EQ(r.hdl, 0);
  EXPECT_EQ(r.off, 0);
  ELEM_REF g{0, 0};
  int32_t idx = 0, st = 0, d[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  el_create(d, 0, g, idx, st);
  ASSERT_EQ(st, 0);
  md_setrootent(1, 12, root, g, 0, st);
  ASSERT_EQ(st, 0);
  md_rootent12(0, r);
  EXPECT_EQ(r.hdl, h);
  EXPECT_EQ(r.off, g.off);
  md_rootent12(h, r);
  EXPECT_EQ(r.hdl, h);
  EXPECT_EQ(r.off, g.off);
}

TEST_F(Root, HeaderRecordMadeAndStamped) {
  int32_t st = 0;
  md_stamphdr(h, 4, st);
  EXPECT_EQ(st, 1);  // no header record: nothing read or written
  md_mkhdr(h, 11, 22, st);
  ASSERT_EQ(st, 0);
  ELEM_REF hr{0, 0};
  md_rootent(h, 3, hr, st);
  ASSERT_EQ(st, 0);
  int32_t w[13];
  el_getwords(hr, 13, 0, w);
  EXPECT_EQ(w[2], 11);
  EXPECT_EQ(w[3], 22);
  EXPECT_EQ(w[5], 7 | (7 << 16));
  EXPECT_EQ(w[6], 0x80);
  EXPECT_EQ(w[10], 29);
  EXPECT_EQ(w[12], 0x20000000);
  w[5] = 0x00050000;
  w[9] = 1;
  el_putwords(hr, 13, 0, w);
  md_setflagbyte(md_recptr(h), 1, 0);
  md_stamphdr(h, 4, st);
  EXPECT_EQ(st, 0);
  el_getwords(hr, 13, 0, w);
  EXPECT_EQ(w[5], 0x00050007);
  EXPECT_EQ(w[8], 4);
  EXPECT_EQ(w[9], 5);
  EXPECT_EQ(md_flagbyte(md_recptr(h), 1), 0);  // bookkeeping: not marked modified
  // A header record shorter than 13 words is left alone.
  el_datresize(1, hr, 5, st);
  md_stamphdr(h, 8, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(check(), "");
}

TEST_F(Root, SlotStatesAndTheModelList) {
  int32_t s = 0;
  for (int32_t slot : {0, 201}) {
    md_slotstate(slot, s);
    EXPECT_EQ(s, 3) << slot;
  }
  md_slotstate(h, s);
  EXPECT_EQ(s, 0);
  md_slotstate(5, s);
  EXPECT_EQ(s, 1);
  ELEM_REF r{9, 9};
  md_listent(1, r);
  EXPECT_EQ(r.off, 0);
  // A model list in entry 16 with two leading words.
  ELEM_REF list{0, 0};
  int32_t idx = 0, st = 0, d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(d, 7, list, idx, st);
  md_setrootent(1, 17, root, list, 0, st);
  ELEM_REF mref = line();
  md_setrootent(3, 3, list, mref, 0, st);
  md_listent(3, r);
  EXPECT_EQ(r.off, mref.off);
  md_listent(6, r);
  EXPECT_EQ(r.off, 0);
}

TEST_F(Root, NextRootWrapsAndMemberPositions) {
  ELEM_REF a = line(), b = line();
  int32_t st = 0;
  el_addmember(vlist, 4, a, st);
  el_addmember(vlist, 6, b, st);
  ELEM_REF n{0, 0};
  md_nextroot(ELEM_REF{h, 0}, n);
  EXPECT_EQ(n.off, view.off);
  md_nextroot(view, n);
  EXPECT_EQ(n.off, a.off);
  md_nextroot(b, n);
  EXPECT_EQ(n.off, view.off);  // from the last member to the first
  int32_t pos = 0;
  el_memberpos(b, vlist, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, 6);
  el_memberpos(b, a, pos, st);
  EXPECT_EQ(st, 2);
}

TEST_F(Root, RootListMemberByNumberAndLast) {
  ELEM_REF a = line(), b = line();
  int32_t st = 0, idx = 0;
  int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF rlist{0, 0};
  el_create(ld, 0, rlist, idx, st);
  md_setrootent(1, 2, root, rlist, 0, st);  // root entry 1: the root list
  ASSERT_EQ(st, 0);
  el_addmember(rlist, 4, a, st);
  el_addmember(rlist, 6, b, st);
  int32_t number = 4;
  ELEM_REF r{0, 0};
  md_mdlbyno(number, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.off, a.off);
  number = -1;  // the last non-zero member, and its position
  md_mdlbyno(number, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r.off, b.off);
  EXPECT_EQ(number, 6);
  number = 5;  // an empty position
  md_mdlbyno(number, r, st);
  EXPECT_EQ(r.off, 0);
}

TEST_F(Root, BaseRecordMadeOnce) {
  ELEM_REF b{0, 0};
  int32_t st = 0;
  md_mkbase(b, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(b), 20500);
  ELEM_REF again{0, 0};
  md_rootent19(0, again, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(again.off, b.off);
  int32_t kind = 0, w[3] = {};
  el_typeinfo(b, 2002, kind, w, st);
  EXPECT_EQ(st, 0);
  md_mkbase(again, st);
  EXPECT_EQ(again.off, b.off);
  EXPECT_EQ(check(), "");
}

}  // namespace
