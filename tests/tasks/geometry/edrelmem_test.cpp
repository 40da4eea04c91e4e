// Relation members and moving elements between views.
#include "tasks/geometry/edrelmem.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/arena.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/mfrectbl.h"
#include "regen/elcopyhelp.h"
#include "regen/parec.h"
#include "support/elstore_fixture.h"

// Builds relations with ed_complist and moves elements with ed_toview on a model that has two
// views, then reads the model back to see which elements ended up where. The setup adds a second
// view beside the fixture's own and makes the main view the target for new elements, so a test
// starts with everything in the main view and moves out what it needs. Results are compared as
// element offsets, so the order of members counts as well as their presence. The helpers only read
// the model or make plain input.
class EdRelMem : public ElStore {
 protected:
  // Offset of the second view's record. Tests pass it as a move target and compare it with
  // el_getlink, so SetUp insists that it is not zero.
  ELEM_REF second{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    int32_t pos = 0, st = 0, idx = 0;
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF list2{0, 0};
    el_create(ld, 0, list2, idx, st);
    // The new 3002 element has to be entered under the root before el_createfull runs, and the
    // status is checked in between so that a failure here is not mistaken for one in making the
    // view.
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
    // The three counters go in first, so a changed array end or free entry shows up even when the
    // words that follow are equal.
    std::vector<int32_t> v{rec[MR_ELEMEND], rec[MR_DATAEND], rec[MR_FREE]};
    // Offsets count from 1, so word o stands at index o - 1 from the first header. MR_ELEMEND is
    // the first offset past the used part and is left out.
    for (int32_t o = 1; o < rec[MR_ELEMEND]; ++o) v.push_back(el_hdrp(rec, 1)[o - 1]);
    for (int32_t d = 1; d < rec[MR_DATAEND]; ++d) v.push_back(md_datw(rec, d)[0]);
    return v;
  }
  // Whether e is reachable in the chain of its kind of view v.
  bool in_chain(const ELEM_REF& e) {
    // The link gives the view to look for, and the walk over EH_PREV proves that the element
    // really hangs there. A chain that runs out at offset 0 before it meets the view gives false,
    // so an element with the right link but not chained in is caught.
    const int32_t v = el_getlink(e);
    for (ELEM_REF x = e; x.off != 0 && x.off != v;) {
      const int32_t prev = el_hdrc(x)[EH_PREV];
      if (prev == v) return true;
      x.off = prev;
    }
    return false;
  }
  // The live relation elements (type 3008) of the model.
  std::vector<ELEM_REF> relations() {
    std::vector<ELEM_REF> out;
    const int32_t* rec = md_recptr(h);
    // Headers stand EL_HDRWORDS apart from offset 1, and the bound admits only a header that fits
    // whole before the end. Deleted elements keep their place in the array, hence the alive test
    // before the type is read. The result is in array order.
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{h, off};
      if (alive(e) && el_gettype(e) == 3008) out.push_back(e);
    }
    return out;
  }
  std::vector<int32_t> members(const ELEM_REF& rel) {
    std::vector<int32_t> v;
    // Zero entries are empty places in the relation's list. Dropping them lets tests compare the
    // members and their order without regard to gaps.
    for (int32_t m : rels(rel))
      if (m != 0) v.push_back(m);
    return v;
  }
  std::vector<ELEM_REF> lines(int n) {
    std::vector<ELEM_REF> v;
    for (int i = 0; i < n; ++i) v.push_back(line(2, 0, 5));
    return v;
  }
  static std::vector<TEXT16> text(const char16_t* s) {
    std::vector<TEXT16> t;
    for (; *s != 0; ++s) t.push_back(TEXT16::of(static_cast<uint16_t>(*s)));
    // The end mark follows the characters, so u"SET A" gives six units while the tests pass 5 as
    // the count.
    t.push_back(TX_END);
    return t;
  }
};

TEST_F(EdRelMem, MakesOneRelationForARunAndSkipsMembersAlreadyListed) {
  std::vector<ELEM_REF> e = lines(25);
  ELEM_REF rel{0, 0};
  int32_t st = -1;
  // The context stack must be as deep after the call as before it, so whatever ed_complist pushes
  // has to be popped again.
  const int32_t depth = ctx_stack.top;
  ed_complist(25, e.data(), 0, 5, 0, 0, nullptr, rel, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  ASSERT_EQ(relations().size(), 1u);
  EXPECT_EQ(rel.off, relations()[0].off);
  EXPECT_EQ(el_getlink(rel), view.off);
  std::vector<int32_t> want;
  for (const ELEM_REF& x : e) {
    want.push_back(x.off);
    EXPECT_EQ(ed_ismember(rel, x), 1);
  }
  EXPECT_EQ(members(rel), want);
  // Again with five more: the same relation, only the new ones go in.
  std::vector<ELEM_REF> more = lines(5);
  // The 25 old members come first and the five new ones last: of 30 elements passed, 25 are
  // skipped and the list grows to 30, not 55.
  std::vector<ELEM_REF> all = e;
  all.insert(all.end(), more.begin(), more.end());
  ELEM_REF rel2{0, 0};
  ed_complist(30, all.data(), 0, 5, 0, 0, nullptr, rel2, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(rel2.off, rel.off);
  EXPECT_EQ(relations().size(), 1u);
  for (const ELEM_REF& x : more) want.push_back(x.off);
  EXPECT_EQ(members(rel), want);
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, InsertsTenAtATimeAtPositionThousand) {
  // A relation that holds 1001 members already: each batch goes in at place 1000, so the
  // batches stand in reverse order of insertion before the last old member.
  std::vector<ELEM_REF> old = lines(1001);
  ELEM_REF rel{0, 0};
  int32_t st = -1;
  ed_complist(1001, old.data(), 0, 9, 0, 0, nullptr, rel, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(members(rel).size(), 1001u);
  std::vector<ELEM_REF> e = lines(25);
  ELEM_REF rel2{0, 0};
  ed_complist(25, e.data(), 0, 9, 0, 0, nullptr, rel2, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(rel2.off, rel.off);
  const std::vector<int32_t> m = members(rel);
  ASSERT_EQ(m.size(), 1026u);
  std::vector<int32_t> want;
  // The batches are e[0..9], e[10..19] and e[20..24]. Each goes in after the first 1000 members
  // and pushes the earlier batches back, so the last batch comes first, while the order inside a
  // batch is kept.
  for (int i = 20; i < 25; ++i) want.push_back(e[i].off);
  for (int i = 10; i < 20; ++i) want.push_back(e[i].off);
  for (int i = 0; i < 10; ++i) want.push_back(e[i].off);
  want.push_back(old[1000].off);
  // From index 1000 on there are 26 entries: the 25 new ones and old[1000], which every batch was
  // put in front of.
  EXPECT_EQ(std::vector<int32_t>(m.begin() + 1000, m.end()), want);
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, RunsOfOtherViewsGetTheirOwnRelation) {
  std::vector<ELEM_REF> e = lines(4);
  // After these two calls the list holds a run of two elements in the main view followed by a run
  // of two in the second, which is what makes ed_complist produce two relations.
  ed_delcomp(e[2], second.off);
  ed_delcomp(e[3], second.off);
  ASSERT_EQ(el_getlink(e[3]), second.off);
  ELEM_REF rel{0, 0};
  int32_t st = -1;
  const std::vector<TEXT16> t = text(u"SET A");
  ed_complist(4, e.data(), 0, 3, 1, 5, t.data(), rel, st);
  ASSERT_EQ(st, 0);
  const std::vector<ELEM_REF> r = relations();
  ASSERT_EQ(r.size(), 2u);
  for (const ELEM_REF& x : r) {
    const bool main = el_getlink(x) == view.off;
    EXPECT_TRUE(main || el_getlink(x) == second.off);
    const std::vector<int32_t> want =
        main ? std::vector<int32_t>{e[0].off, e[1].off} : std::vector<int32_t>{e[2].off, e[3].off};
    EXPECT_EQ(members(x), want);
    int32_t code = 0, kind = 0, len = 0, br = 0, w[PA_RELMAXWORDS + 1] = {};
    pa_elemget(x, code, kind, w, len, br);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(kind, 1);
    // The length counts two for each text unit: 5 units give 10.
    EXPECT_EQ(len, 10);
  }
  EXPECT_EQ(el_getlink(rel), second.off) << "the relation of the last run";
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, TheTextCountsUpToTheFurtherWordAndModeOneWithoutItIsNoText) {
  std::vector<ELEM_REF> e = lines(2);
  // "AB" followed by blanks: a further word of 2 takes the two units only.
  const std::vector<TEXT16> t = text(u"AB   ");
  ELEM_REF r1{0, 0}, r2{0, 0};
  int32_t st = -1;
  ed_complist(1, &e[0], 0, 4, 1, 2, t.data(), r1, st);
  ASSERT_EQ(st, 0);
  ed_complist(1, &e[1], 0, 4, 1, 0, t.data(), r2, st);
  ASSERT_EQ(st, 0);
  // Both calls use code 4, but one relation carries text and the other does not, so the second
  // call may not reuse the first one's relation.
  ASSERT_NE(r1.off, r2.off);
  int32_t code = 0, kind = 0, len = 0, br = 0, w[PA_RELMAXWORDS + 1] = {};
  pa_elemget(r1, code, kind, w, len, br);
  EXPECT_EQ(kind, 1);
  // Two units at two each give 4; the three blanks after them are not counted although they are in
  // the array.
  EXPECT_EQ(len, 4);
  pa_elemget(r2, code, kind, w, len, br);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(len, 0);
}

TEST_F(EdRelMem, AFailedInsertionDeletesTheRelationItMade) {
  std::vector<ELEM_REF> e = lines(3);
  // The middle one stands in a container of the view: it counts to the view's run, but
  // the relation, made in the view itself, cannot take it (one view for all members).
  ELEM_REF cont = tm_newelem(h, 20504, 0, 0);
  el_hdrw(cont)[EH_OWNER] = view.off;
  // Only the owner word is changed by hand. The element stays in its old chain, so the word must
  // be put back before the container is freed and the model checked.
  el_hdrw(e[1])[EH_OWNER] = cont.off;
  // Taken after the container is made, so that any growth seen later comes from ed_complist alone.
  const int32_t end0 = md_recptr(h)[MR_ELEMEND];
  // Starts with a nonzero offset to show that a failed call resets the result to 0.
  ELEM_REF rel{h, 99};
  int32_t st = 0;
  ed_complist(3, e.data(), 0, 12, 0, 0, nullptr, rel, st);
  EXPECT_EQ(st, 706);
  EXPECT_EQ(rel.off, 0);
  EXPECT_GT(md_recptr(h)[MR_ELEMEND], end0) << "the relation element was made";
  EXPECT_TRUE(relations().empty()) << "and deleted again";
  // No element may keep a back reference to the deleted relation, not even e[0], which stands in
  // front of the one that is refused.
  for (const ELEM_REF& x : e) EXPECT_EQ(el_rectbllen(x), 0);
  // A relation that was there before stays when an insertion into it fails.
  el_hdrw(e[1])[EH_OWNER] = view.off;
  ELEM_REF had{0, 0};
  ed_complist(1, &e[0], 0, 13, 0, 0, nullptr, had, st);
  ASSERT_EQ(st, 0);
  el_hdrw(e[1])[EH_OWNER] = cont.off;
  ed_complist(3, e.data(), 0, 13, 0, 0, nullptr, rel, st);
  EXPECT_EQ(st, 706);
  EXPECT_TRUE(alive(had));
  // e[2] could have been taken by itself, but it is not added either: the failure leaves the old
  // relation with just its earlier member.
  EXPECT_EQ(members(had), std::vector<int32_t>{e[0].off});
  el_hdrw(e[1])[EH_OWNER] = view.off;
  tm_freeelem(cont);
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, AnElementAlreadyInTheViewOrNoViewChangesNothing) {
  std::vector<ELEM_REF> e = lines(2);
  ELEM_REF rel{0, 0};
  int32_t st = -1;
  ed_complist(2, e.data(), 0, 1, 0, 0, nullptr, rel, st);
  ASSERT_EQ(st, 0);
  // The picture is taken after the relation is made, so a move that wrongly took e[0] out of its
  // relation and put it back elsewhere would show.
  const std::vector<int32_t> before = image();
  ed_toview(e[0], view.off);
  EXPECT_EQ(image(), before);
  ed_toview(e[0], e[1].off);  // not a view record
  ed_toview(ELEM_REF{h, 0}, second.off);
  EXPECT_EQ(image(), before);
}

TEST_F(EdRelMem, TheRelationIsMadeAgainInTheNewView) {
  std::vector<ELEM_REF> e = lines(2);
  ELEM_REF rel{0, 0};
  int32_t st = -1;
  const std::vector<TEXT16> t = text(u"PAIR");
  ed_complist(2, e.data(), 0, 7, 1, 4, t.data(), rel, st);
  ASSERT_EQ(st, 0);
  ed_toview(e[0], second.off);
  EXPECT_EQ(el_getlink(e[0]), second.off);
  EXPECT_TRUE(in_chain(e[0]));
  EXPECT_EQ(ed_ismember(rel, e[0]), 0);
  EXPECT_EQ(members(rel), std::vector<int32_t>{e[1].off}) << "the old relation keeps the other";
  // A single back reference means the old relation was let go and just one new one taken up, so
  // entry 1 read below must be the new relation.
  ASSERT_EQ(el_rectbllen(e[0]), 1);
  ELEM_REF now{0, 0};
  el_rectblget(e[0], 1, 0, &now);
  EXPECT_NE(now.off, rel.off);
  EXPECT_EQ(el_getlink(now), second.off);
  EXPECT_EQ(el_gettype(now), 3008);
  int32_t code = 0, kind = 0, len = 0, br = 0, w[PA_RELMAXWORDS + 1] = {};
  pa_elemget(now, code, kind, w, len, br);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(kind, 1);
  // The text travels with the code: "PAIR" has 4 units, which gives 8.
  EXPECT_EQ(len, 8);
  EXPECT_EQ(members(now), std::vector<int32_t>{e[0].off});
  // The second one follows into the relation already there.
  ed_toview(e[1], second.off);
  EXPECT_EQ(members(now), (std::vector<int32_t>{e[0].off, e[1].off}));
  EXPECT_FALSE(alive(rel)) << "the old relation has no member left";
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, OwnersInTheOldViewLetGoOwnersInTheNewOneKeepIt) {
  ELEM_REF x = line(2, 0, 5);
  ELEM_REF keep = line(3010, 0, 0);
  // Moved while it is still empty, so that x stays in the main view and is first moved by the call
  // under test.
  ed_toview(keep, second.off);
  ELEM_REF drop = line(3010, 0, 0);
  int32_t st = -1;
  el_insrels(drop, 1, 0, &x, st);
  ASSERT_EQ(st, 0);
  el_insrels(keep, 1, 0, &x, st);
  ASSERT_EQ(st, 0);
  ed_toview(x, second.off);
  EXPECT_EQ(el_getlink(x), second.off);
  EXPECT_EQ(comps(keep), std::vector<int32_t>{x.off});
  // Looks for x alone instead of expecting an empty list, so a zero entry left in drop's list does
  // no harm.
  for (int32_t c : comps(drop)) EXPECT_NE(c, x.off);
  int32_t n = 0;
  el_relcount(x, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, AReferenceKindOneElementTakesItsGroupAndItsReferences) {
  ELEM_REF g = line(3009, 0, 0), a = line(2, 0, 5), b = line(2, 0, 5);
  ELEM_REF dim = line(3015, 0, 0);
  int32_t st = -1;
  el_insrels(dim, 3, 0, std::vector<ELEM_REF>{g, a, b}.data(), st);
  ASSERT_EQ(st, 0);
  // Nothing refers to this line. It shows that the move follows references and does not take the
  // whole view along.
  ELEM_REF other = line(2, 0, 5);
  ed_toview(dim, second.off);
  for (const ELEM_REF& e : {dim, g, a, b}) {
    EXPECT_EQ(el_getlink(e), second.off) << e.off;
    EXPECT_TRUE(in_chain(e)) << e.off;
  }
  EXPECT_EQ(el_getlink(other), view.off);
  EXPECT_EQ(comps(dim), (std::vector<int32_t>{g.off, a.off, b.off}));
  EXPECT_EQ(check(), "");
}

TEST_F(EdRelMem, APairReferringToEachOtherArrivesLinked) {
  // Two kind-1 elements that name each other, with their back references, and a third
  // that refers to the first from the old view: the pair moves whole, the third lets go.
  ELEM_REF d1 = line(3015, 0, 0), d2 = line(3015, 0, 0), x = line(2, 0, 5);
  int32_t st = -1;
  el_insrels(d1, 1, 0, &d2, st);
  ASSERT_EQ(st, 0);
  el_insrels(d2, 1, 0, &d1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF holder = line(3010, 0, 0);
  el_insrels(holder, 2, 0, std::vector<ELEM_REF>{d1, x}.data(), st);
  ASSERT_EQ(st, 0);
  for (const ELEM_REF& start : {d1, d2}) {
    // The first pass takes the pair to the second view starting from d1, the second brings it back
    // starting from d2, so both entry points into the loop are tried.
    const int32_t to = start.off == d1.off ? second.off : view.off;
    ed_toview(start, to);
    for (const ELEM_REF& e : {d1, d2}) {
      ASSERT_TRUE(alive(e)) << e.off;
      EXPECT_EQ(el_getlink(e), to) << e.off;
      EXPECT_TRUE(in_chain(e)) << e.off;
    }
    EXPECT_EQ(comps(d1), std::vector<int32_t>{d2.off});
    EXPECT_EQ(comps(d2), std::vector<int32_t>{d1.off});
    int32_t n1 = 0, n2 = 0;
    el_relcount(d1, n1);
    el_relcount(d2, n2);
    // The holder's reference is gone after the first pass and does not return when d1 comes back
    // to the main view, so the count is 1 both times.
    EXPECT_EQ(n1, 1) << "d2 alone still refers to d1";
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(check(), "");
  }
  EXPECT_TRUE(alive(holder));
  for (int32_t c : comps(holder)) EXPECT_NE(c, d1.off) << "the old view's holder let go";
}

TEST_F(EdRelMem, LoopingAndEndlessReferencesEnd) {
  // A damaged pair whose component lists name each other without the back references,
  // and a chain of references deeper than the bound: the walk ends, every element is
  // moved at most once.
  ELEM_REF d1 = line(3015, 0, 0), d2 = line(3015, 0, 0);
  int32_t st = -1;
  el_insrels(d1, 1, 0, &d2, st);
  el_insrels(d2, 1, 0, &d1, st);
  // Takes away the back references only. The component lists still name the other element, as the
  // comparisons after the move show, so the walk cannot rely on back references to notice the
  // loop.
  el_dropref(d1, d2, st);
  el_dropref(d2, d1, st);
  ed_toview(d1, second.off);
  EXPECT_TRUE(alive(d1) && alive(d2));
  EXPECT_EQ(el_getlink(d1), second.off);
  EXPECT_EQ(el_getlink(d2), second.off);
  EXPECT_EQ(comps(d1), std::vector<int32_t>{d2.off});
  EXPECT_EQ(comps(d2), std::vector<int32_t>{d1.off});
  std::vector<ELEM_REF> chain;
  for (int i = 0; i < 1100; ++i) chain.push_back(line(3015, 0, 0));
  for (int i = 0; i + 1 < 1100; ++i) el_insrels(chain[i], 1, 0, &chain[i + 1], st);
  ed_toview(chain[0], second.off);
  // chain[1000] is 1000 references away from the start and still moves; chain[1001] is one further
  // and stays. The chain of 1100 is long enough to reach past that bound.
  EXPECT_EQ(el_getlink(chain[1000]), second.off);
  EXPECT_EQ(el_getlink(chain[1001]), view.off) << "the recursion stops at its bound";
  CheckOptions lenient;
  lenient.lists = false;  // the damaged pair
  EXPECT_EQ(md_check(h, lenient), "");
}
