// Moving an element with its members into another view of its model.
#include <gtest/gtest.h>

#include <vector>

#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/mfmkraw.h"
#include "support/elstore_fixture.h"
#include "tasks/eddelcomp.h"

class EdDelComp : public ElStore {
 protected:
  ELEM_REF second{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    int32_t pos = 0, st = 0, idx = 0;
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF list2{0, 0};
    el_create(ld, 0, list2, idx, st);
    md_setrootent(1, 2, root, list2, 0, st);
    ASSERT_EQ(st, 0);
    el_createfull(1, 0, second, pos, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(second.off, 0);
    md_recptr(h)[MR_VIEWREC] = view.off;  // new elements go to the main view
  }
  // Every word of the model's element and data arrays in use.
  std::vector<int32_t> image() const {
    const int32_t* rec = md_recptr(h);
    // The end marks come first, so a call that makes the arrays grow or shrink shows up as well as
    // one that changes a word.
    std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND], rec[MR_FREE]};
    // Offsets count from 1, so the word at offset o has index o - 1 from the pointer for offset 1.
    for (int32_t o = 1; o < rec[MR_ELEMEND]; ++o) v.push_back(el_hdrp(rec, 1)[o - 1]);
    for (int32_t d = 1; d < rec[MR_DATAEND]; ++d) v.push_back(md_datw(rec, d)[0]);
    return v;
  }
  // Whether e is reachable in the chain of its kind of view v.
  bool in_chain(const ELEM_REF& e) {
    // The walk goes backwards from e over EH_PREV until it meets the view that e itself names as
    // its link. With view 40 and a chain 52, 60, starting at 60 gives prev 52, then prev 40, which
    // is the view. A prev of 0 before that means that e is not properly chained.
    const int32_t v = el_getlink(e);
    for (ELEM_REF x = e; x.off != 0 && x.off != v;) {
      const int32_t prev = el_hdrc(x)[EH_PREV];
      if (prev == v) return true;
      x.off = prev;
    }
    return false;
  }
};

TEST_F(EdDelComp, MovesTheElementAndItsMembers) {
  ELEM_REF a = line(2, 1, 5), b = line(2, 1, 5);
  ELEM_REF g{0, 0};
  int32_t st = 0;
  el_mkelem(3010, 0, 2, 0, g, st);
  ASSERT_EQ(st, 0);
  // The temporary vector lives until the end of the whole call, so the pointer stays valid while
  // el_insrels reads it.
  el_insrels(g, 2, 0, std::vector<ELEM_REF>{a, b}.data(), st);
  ASSERT_EQ(st, 0);
  // This line is related to the member a but is no member of g. After the move the relation would
  // join elements of two views, so it has to go while the line itself stays.
  ELEM_REF other = line(2, 1, 5);  // stays in the main view
  relate(a, other);
  ASSERT_EQ(el_getlink(g), view.off);
  ed_delcomp(g, second.off);
  for (const ELEM_REF& e : {g, a, b}) {
    EXPECT_EQ(el_getlink(e), second.off) << e.off;
    EXPECT_TRUE(in_chain(e)) << e.off;
  }
  EXPECT_EQ(el_getlink(other), view.off);
  EXPECT_TRUE(rels(a).empty()) << "the relation with the main view's element is undone";
  EXPECT_TRUE(rels(other).empty());
  EXPECT_EQ(md_check(h), "");
}

TEST_F(EdDelComp, AlreadyThereOrNoViewChangesNothing) {
  ELEM_REF a = line(2, 1, 5), b = line(2, 1, 5);
  // Both ends are in the main view, so the image would change if the call undid relations before
  // noticing that there is nothing to move.
  relate(a, b);
  const std::vector<int32_t> before = image();
  ed_delcomp(a, view.off);
  EXPECT_EQ(image(), before) << "a relation within the view stays";
  ed_delcomp(a, b.off);  // not a view record
  // A reference with offset 0 names no element.
  ed_delcomp(ELEM_REF{h, 0}, second.off);
  EXPECT_EQ(image(), before);
}

TEST_F(EdDelComp, ALoopingMemberListEnds) {
  // Each group is a component of the other, so a walk through members that did not notice elements
  // already moved would go round for ever. Reaching the checks at all is part of the test.
  ELEM_REF g1 = line(3010, 0, 1), g2 = line(3010, 0, 1);
  int32_t st = 0;
  el_insrels(g1, 1, -1, &g2, st);
  el_insrels(g2, 1, -1, &g1, st);
  ed_delcomp(g1, second.off);
  EXPECT_EQ(el_getlink(g1), second.off);
  EXPECT_EQ(el_getlink(g2), second.off);
}
