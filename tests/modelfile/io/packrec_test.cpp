// Packing records of types 20000 to 24999: offset lists that name each other, set records
// and their members, the root's entry-18 record, records of type 16000/1 named by their
// owner, views named by symbol definitions and the model record, and the view-set
// records of the partners of a moved element.
#include <gtest/gtest.h>

#include <vector>

#include "base/blkall.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "tavrin.h"

namespace {

class MfPackRec : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF root{0, 0}, gap{0, 0};
  void SetUp() override {
    StoreTest::SetUp();
    bd_mfcastart();
    h = tm_newmodel(3);
    md_select(h);
    // The root takes slot 1 and the gap slot 12, so what a test creates starts at 23 and goes on
    // in steps of 11. The tests store root entry 18 as value 18, which the 20 values leave room
    // for.
    root = tm_newelem(h, 4000, 0, 20);
    gap = tm_newelem(h, 2, 0, 1);
  }
  // A record with a sectioned block and the data-block sub-records (code, value kind,
  // values); value kind 10 is written over a word list.
  struct Sub {
    int32_t code, form;
    std::vector<int32_t> values;
  };
  ELEM_REF record(int32_t type, int32_t sub, const std::vector<Sub>& subs) {
    ELEM_REF r = tm_newelem(h, type, sub, 7);
    tm_sectioned(r, 0, 0);
    for (const Sub& s : subs) {
      int32_t st = 0;
      // The list is written with value kind 3 first. Any other kind is then put into the low byte
      // of the word after the header, which leaves the values as written.
      mf_upg_tbl(r, s.code, 0, 0, 3, static_cast<int32_t>(s.values.size()), s.values.data(), st);
      EXPECT_EQ(st, 0);
      if (s.form != 3) {
        int32_t pos = 0;
        el_dsubfind(r, s.code, 0, pos, st);
        int32_t w1 = 0;
        el_getwords(r, 1, pos + 1, &w1);
        w1 = (w1 & ~0xFF) | s.form;
        el_putwords(r, 1, pos + 1, &w1);
      }
    }
    return r;
  }
  // Value k (from 1) of the data-block sub-record of the code.
  int32_t value(const ELEM_REF& r, int32_t code, int32_t k) {
    int32_t pos = 0, st = 0;
    el_dsubfind(r, code, 0, pos, st);
    EXPECT_EQ(st, 0);
    int32_t v = 0;
    // The header is at pos and the word with the value kind at pos + 1, so value k is at pos + 1 +
    // k.
    el_getwords(r, 1, pos + 1 + k, &v);
    return v;
  }
  // Lists that name a record created later are completed through this method once its offset is
  // known.
  void set_value(const ELEM_REF& r, int32_t code, int32_t k, int32_t v) {
    int32_t pos = 0, st = 0;
    el_dsubfind(r, code, 0, pos, st);
    el_putwords(r, 1, pos + 1 + k, &v);
  }
  // Frees the gap and packs; the last element moves into slot 12.
  int32_t pack() {
    // The gap stays occupied until now. That keeps new elements out of slot 12 and makes the one
    // created last the one that moves.
    tm_freeelem(gap);
    int32_t faults = -1;
    mf_packelems(h, faults);
    return faults;
  }
};

}  // namespace

TEST_F(MfPackRec, OffsetListsOfRecordsNameEachOther) {
  struct Case {
    const char* what;
    int32_t code, form;
    bool back;
    int32_t fault;
  };
  const Case cases[] = {{"kind-10 lists both ways", 7, 10, true, 0},
                        {"kind-10 list not returned", 7, 10, false, MFP_LISTBACK},
                        {"code-201 lists both ways", 201, 3, true, 0},
                        {"code-201 list not returned", 201, 3, false, MFP_CODE201BACK},
                        {"a plain word list is no offset list", 7, 3, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once for the test. Running it again gives each case a
    // new model in which the slots are the same.
    SetUp();
    // x at 23 lists the mover (at 34 until it moves) when back is set.
    ELEM_REF x = record(20100, 0, {{c.code, c.form, {0}}});
    // The 0 behind x.off is an empty entry and raises no fault.
    ELEM_REF mover = record(20100, 0, {{c.code, c.form, {x.off, 0}}});
    if (c.back) set_value(x, c.code, 1, mover.off);
    const int32_t O = mover.off;
    const int32_t faults = pack();
    EXPECT_EQ(faults, c.fault);
    const ELEM_REF moved{h, 12};
    EXPECT_EQ(el_gettype(moved), 20100);
    EXPECT_EQ(value(moved, c.code, 1), x.off);
    // A list that does not name the mover is reported but not completed: x keeps its 0. With back
    // set, its 34 becomes 12.
    EXPECT_EQ(value(x, c.code, 1), c.back ? 12 : 0);
    (void)O;
  }
}

TEST_F(MfPackRec, SetRecordsCountTheirMembers) {
  for (int32_t stored : {2, 5}) {
    SCOPED_TRACE(stored);
    SetUp();
    // Entry-18 record: sub-record 1 with values (a, 0, set).
    ELEM_REF e18 = record(20500, 0, {{1, 3, {11, 0, 0}}});
    el_putwords(root, 1, 18, &e18.off);
    ELEM_REF m1 = tm_newelem(h, 14000, 0, 2), m2 = tm_newelem(h, 14000, 0, 2);
    ELEM_REF other = tm_newelem(h, 14000, 0, 2);
    // The set is created last, at 67, so it is the element that moves; the record of entry 18, the
    // members and other stay at 23 to 56.
    ELEM_REF set = record(20502, 0, {{10, 3, {stored, 0}}});
    for (const ELEM_REF& m : {m1, m2}) el_putwords(m, 1, 0, &set.off);
    // The 7 is not the offset of the set, so this element must be neither counted nor rewritten.
    const int32_t elsewhere = 7;
    el_putwords(other, 1, 0, &elsewhere);
    set_value(e18, 1, 3, set.off);
    const int32_t faults = pack();
    EXPECT_EQ(faults, stored == 2 ? 0 : MFP_SETCOUNT);
    const ELEM_REF moved{h, 12};
    EXPECT_EQ(el_gettype(moved), 20502);
    for (const ELEM_REF& m : {m1, m2}) {
      int32_t v = 0;
      el_getwords(m, 1, 0, &v);
      EXPECT_EQ(v, 12);
    }
    int32_t v = 0;
    el_getwords(other, 1, 0, &v);
    EXPECT_EQ(v, 7);
    // The count is taken anew from the two members that name the set: a stored 5 raises the fault
    // and is replaced by 2.
    EXPECT_EQ(value(moved, 10, 1), 2);
    EXPECT_EQ(value(e18, 1, 3), 12);
    EXPECT_EQ(value(e18, 1, 1), 11);
  }
}

TEST_F(MfPackRec, TheEntry18RecordNamesItsSetRecord) {
  for (bool named : {true, false}) {
    SCOPED_TRACE(named);
    SetUp();
    ELEM_REF e18 = record(20500, 0, {{1, 3, {0, 0, 0}}});
    el_putwords(root, 1, 18, &e18.off);
    ELEM_REF r = record(20501, 0, {});
    // Value 2 is the place of the 20501 record, as value 3 is that of the 20502 record in the test
    // before.
    if (named) set_value(e18, 1, 2, r.off);
    EXPECT_EQ(pack(), named ? 0 : MFP_SETROOT);
    EXPECT_EQ(value(e18, 1, 2), 12) << "the value is set either way";
  }
}

TEST_F(MfPackRec, RecordsOf16000AreNamedByTheirOwner) {
  enum Named { kIt, kSibling, kNothing };
  // If the owner names the moved record, its value follows to 12 without a fault. If it names the
  // sibling, the value stays, the fault is raised and the moved record gets subtype 0. If it names
  // nothing, the fault is raised, the record keeps subtype 1 and the owner is made to name it.
  for (Named named : {kIt, kSibling, kNothing}) {
    SCOPED_TRACE(static_cast<int>(named));
    SetUp();
    ELEM_REF owner = record(20100, 0, {{2, 3, {0}}});
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, owner, 0, 1, hint, st);
    ASSERT_EQ(st, 0);
    ELEM_REF sib = tm_newelem(h, 16000, 1, 2);
    ELEM_REF r = tm_newelem(h, 16000, 1, 2);
    for (const ELEM_REF& x : {sib, r}) {
      el_hdrw(x)[EH_OWNER] = owner.off;
      el_hdrw(x)[EH_NEXT] = owner.off;
      el_hdrw(x)[EH_PREV] = owner.off;
    }
    set_value(owner, 2, 1, named == kIt ? r.off : named == kSibling ? sib.off : 0);
    const int32_t faults = pack();
    // The links are written by hand into the headers of sib and r alone, so the fault about the
    // group is left out of the comparison.
    EXPECT_EQ(faults & ~MFP_NOGROUP, named == kIt ? 0 : MFP_OWNER16000);
    const ELEM_REF moved{h, 12};
    EXPECT_EQ(el_gettype(moved), 16000);
    EXPECT_EQ(el_getsubtype(moved), named == kSibling ? 0 : 1);
    EXPECT_EQ(value(owner, 2, 1), named == kSibling ? sib.off : 12);
  }
}

TEST_F(MfPackRec, MovedViewsStayTheViewsOfTheModelAndItsSymbols) {
  int32_t st = 0;
  strtdr("v", &st);
  ASSERT_EQ(st, 0);
  md_select(1);
  const int32_t dd[8] = {2001, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF def{0, 0}, filler{0, 0}, view{0, 0};
  int32_t idx = 0, pos = 0;
  el_create(dd, 8, def, idx, st);
  const int32_t fd[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  el_create(fd, 2, filler, idx, st);
  el_createfull(1, 0, view, pos, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(md_getauxview(1), view.off);
  // The definition names the view in its value 6, a second place besides the model's own word that
  // has to follow the move.
  el_putints(def, 1, 6, &view.off);
  // The filler was created before the view, so deleting it opens a gap for the view to move into.
  el_delete(filler, st);
  ASSERT_EQ(md_check(1), "");
  const int32_t O = view.off;
  int32_t faults = -1;
  mf_packelems(1, faults);
  EXPECT_EQ(faults, 0);
  const int32_t N = md_getauxview(1);
  EXPECT_NE(N, O);
  EXPECT_EQ(el_gettype(ELEM_REF{1, N}), 20601);
  int32_t v = 0;
  el_getints(def, 1, 6, &v);
  EXPECT_EQ(v, N);
  EXPECT_EQ(md_check(1), "");
}

TEST_F(MfPackRec, PartnersOfAMovedElementFollowItInTheirViewSets) {
  ELEM_REF partner = tm_newelem(h, 2, 0, 2);
  ELEM_REF mover = tm_newelem(h, 2, 0, 2);
  int32_t st = 0;
  // The link is entered on both sides for view 9: partner lists the mover under 34000, and the
  // mover lists partner under 34001.
  el_linkvset(3, 9, mover, 1, -1, &partner, st);
  ASSERT_EQ(st, 0);
  const int32_t faults = pack();
  EXPECT_EQ(faults, 0);
  ELEM_REF got{0, 0};
  el_getviewsub(34000, 9, partner, 1, 0, &got, st);
  EXPECT_EQ(st, 0);
  // partner itself stays at 23, yet the entry in its set has to change from 34 to 12.
  EXPECT_EQ(got.off, 12);
  el_getviewsub(34001, 9, ELEM_REF{h, 12}, 1, 0, &got, st);
  EXPECT_EQ(got.off, partner.off);
  EXPECT_EQ(md_check(h), "");
}
