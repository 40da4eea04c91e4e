// The area-fill clean-up of the view sets: which fills are deleted, redrawn and renewed,
// and what is left as it was (the caller's context, reference list and its marks).
#include <algorithm>
#include <cstring>
#include <vector>

#include "display/dspstat.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "model/propblk.h"
#include "model/sellist.h"
#include "model/viewset.h"
#include "support/elstore_fixture.h"

namespace {

class VsClean : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_vsstart();
    sel_liststart();
    // The display state for the members' redraw into the point collector.
    dsp_statstart();
    dspstat.chord_tol = 0.01f;
  }

  // A member whose redraw closes a boundary loop: a full circle.
  ELEM_REF ring() {
    int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    const double v[5] = {0.0, 0.0, 1.0, 0.0, 6.283185307179586};
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, 5, v, id, r, st);
    EXPECT_EQ(st, 0);
    return r;
  }
  // A fill element for an area fill whose boundary is rebuilt.
  void give_fill_element(const ELEM_REF& a) {
    ELEM_REF f = line(2010, 0, 10);
    int32_t st = 0;
    el_insrels(a, 1, 1000, &f, st);
    ASSERT_EQ(st, 0);
  }

  // An area fill the clean-up looks at: type 3025 sub-type 0, header word 1 bit 9,
  // header word 0 bit 27, display state 0, with the given value word (or none).
  ELEM_REF fill(bool withvalue, int32_t value = 7) {
    ELEM_REF r = line(3025, 0, 0);
    int32_t st = 0;
    int32_t* hd = el_hdrw(r);
    hd[EH_ATTR] |= 1 << 9;
    hd[EH_TYPE] = (hd[EH_TYPE] & ~(7 << 24)) | (1 << 27);
    if (withvalue) {
      el_vssetval(r, value, st);
      EXPECT_EQ(st, 0);
    }
    return r;
  }

  void link(const ELEM_REF& e, std::vector<ELEM_REF> members) {
    int32_t st = 0;
    el_linkvset(3, 60, e, static_cast<int32_t>(members.size()), -1, members.data(), st);
    ASSERT_EQ(st, 0);
  }

  // What a walk of list kind 5 of the current view returns, in order.
  std::vector<int32_t> kind5() {
    std::vector<int32_t> v;
    const int32_t kinds[2] = {5, 0};
    int32_t st = 0;
    ctx_push(0, kinds, ctx_scopeword(0), 0, -99, st);
    ELEM_REF p{0, 0}, n{0, 0};
    for (int g = 0; g < 1000 && ctx_next(p, n) != 0; ++g) {
      v.push_back(n.off);
      p = n;
    }
    ctx_pop(st);
    return v;
  }

  int32_t nodeval(const ELEM_REF& e) {
    int32_t node = md_vsfindnode(e);
    return node == 0 ? -1 : arena_as<int32_t>(static_cast<addr32>(node))[VS_VAL];
  }
};

TEST_F(VsClean, FixtureFillsAreWalked) {
  ELEM_REF a = fill(true);
  ASSERT_EQ(el_getw4hi(a), 15) << "kinds [5] take in list kinds 15, 23 and 24";
  ASSERT_EQ(kind5(), std::vector<int32_t>{a.off});
  EXPECT_NE(el_fltpass(a, -1), 0);
}

// Fills without members are deleted, but only after the walk has moved past them; fills
// with members are counted and their nodes renewed; the rest is left alone.
TEST_F(VsClean, DeletesMemberlessFillsAfterTheWalkMovedOn) {
  ELEM_REF m1 = ring(), m2 = ring();
  ELEM_REF gone1 = fill(true);     // no members: deleted
  ELEM_REF kept1 = fill(true, 3);  // members: renewed
  give_fill_element(kept1);
  ELEM_REF gone2 = fill(true);     // no members, next to another: deleted
  ELEM_REF gone3 = fill(true);     // the last one: deleted after the walk
  ELEM_REF novalue = fill(false);  // no value word: left alone
  ELEM_REF shown = fill(true);     // display state 1: not walked
  el_hdrw(shown)[EH_TYPE] |= 1 << 24;
  ELEM_REF plain = fill(true);  // without bit 9: not walked
  el_hdrw(plain)[EH_ATTR] &= ~(1 << 9);
  link(kept1, {m1, m2});
  int32_t st = 0;
  md_vsnode(kept1, st);
  el_vssetval(kept1, 11, st);  // the node still shows 3
  ASSERT_EQ(nodeval(kept1), 3);

  int32_t count = 5;
  el_vsclean(count);
  EXPECT_EQ(count, 5 + 4) << "three deleted and one renewed, added to the count";
  for (const ELEM_REF& g : {gone1, gone2, gone3}) EXPECT_FALSE(alive(g));
  for (const ELEM_REF& k : {kept1, novalue, shown, plain, m1, m2}) EXPECT_TRUE(alive(k));
  EXPECT_EQ(nodeval(kept1), 11) << "the node is made again with fresh values";
  EXPECT_EQ(md_vscount(), 1);
  EXPECT_EQ(kind5(), (std::vector<int32_t>{kept1.off, novalue.off, shown.off, plain.off}));
  EXPECT_EQ(check(), "");
}

// A fill whose members all belong to another fill's view set is deleted by its redraw:
// its node goes and is not made again from the deleted element, it is counted, and the
// walk goes on to the next fill.
TEST_F(VsClean, AFillDeletedByItsRedrawLosesItsNode) {
  ELEM_REF m = ring();
  ELEM_REF a = fill(true, 3);
  give_fill_element(a);
  ELEM_REF b = fill(true, 5);
  give_fill_element(b);
  link(b, {m});
  link(a, {m});  // listed by a too, but m's own view set stays b
  ELEM_REF set{0, 0};
  ASSERT_NE(el_vsref(m, set), 0);
  ASSERT_EQ(set.off, b.off);
  int32_t st = 0;
  md_vsnode(a, st);
  md_vsnode(b, st);
  ASSERT_EQ(md_vscount(), 2);
  el_vssetval(b, 8, st);

  int32_t count = 0;
  el_vsclean(count);
  EXPECT_FALSE(alive(a));
  EXPECT_TRUE(alive(b));
  EXPECT_TRUE(alive(m));
  EXPECT_EQ(md_vsfindnode(a), 0);
  EXPECT_EQ(nodeval(b), 8) << "the next fill is still renewed";
  EXPECT_EQ(md_vscount(), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(kind5(), std::vector<int32_t>{b.off});
  EXPECT_EQ(check(), "");
}

// The caller's context, reference list (with its cursor) and save depth come back as
// they were; a second call finds nothing more to delete.
TEST_F(VsClean, LeavesTheCallersContextAndListAlone) {
  ELEM_REF m = ring(), other = line();
  ELEM_REF k = fill(true);
  give_fill_element(k);
  ELEM_REF g = fill(true);
  link(k, {m});
  int32_t st = 0;
  sel_addnew(other, st);
  sel_addnew(m, st);
  const int32_t kinds[2] = {2, 0};
  ctx_push(0, kinds, ctx_scopeword(1), 0, -99, st);
  CTX_REC before = ctx_rec;
  const int32_t top = ctx_stack.top, depth = sel_list.depth;
  int32_t count = 0;
  el_vsclean(count);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(alive(g));
  EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
  EXPECT_EQ(ctx_stack.top, top);
  EXPECT_EQ(sel_list.depth, depth);
  int32_t n = 0, has = 0;
  sel_count(n);
  EXPECT_EQ(n, 2);
  sel_has(other, has);
  EXPECT_EQ(has, 1);
  sel_has(m, has);
  EXPECT_EQ(has, 1);
  ctx_pop(st);
  count = 0;
  el_vsclean(count);
  EXPECT_EQ(count, 1) << "only the fill with members is handled again";
  EXPECT_TRUE(alive(k));
  EXPECT_EQ(check(), "");
}

// With the save stack of the reference list full the fill's round cannot run: the
// caller's list is neither cleared nor popped, and the fill keeps its node uncounted.
TEST_F(VsClean, FullSaveStackLosesNothing) {
  ELEM_REF m = line(), mine = line();
  ELEM_REF k = fill(true, 4);
  link(k, {m});
  int32_t st = 0;
  md_vsnode(k, st);
  el_vssetval(k, 9, st);
  for (int i = 0; i < SEL_MAXDEPTH; ++i) {
    sel_push(st);
    ASSERT_EQ(st, 0);
  }
  sel_addnew(mine, st);
  int32_t count = 0;
  el_vsclean(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sel_list.depth, SEL_MAXDEPTH);
  int32_t has = 0, n = 0;
  sel_has(mine, has);
  sel_count(n);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(nodeval(k), 4) << "the node is neither dropped nor renewed";
  EXPECT_TRUE(alive(k));
}

// The context is pushed with the filter built once for all calls.
TEST_F(VsClean, FilterIsBuiltOnceAndKept) {
  ELEM_REF g = fill(true);
  int32_t count = 0;
  el_vsclean(count);
  EXPECT_FALSE(alive(g));
  int32_t live = 0;
  for (int32_t hdl = 0; hdl < el_filter.cap; ++hdl)
    if (el_fltget(hdl) != nullptr) ++live;
  el_vsclean(count);
  el_vsclean(count);
  int32_t after = 0;
  for (int32_t hdl = 0; hdl < el_filter.cap; ++hdl)
    if (el_fltget(hdl) != nullptr) ++after;
  EXPECT_EQ(after, live);
  EXPECT_EQ(count, 1);
}

}  // namespace
