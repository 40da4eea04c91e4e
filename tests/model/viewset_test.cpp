/*
 * Checks view sets from the number and name on a single element up to the chain of nodes that
 * lists the set elements. The set() helper writes a set element into the store, and that alone
 * adds no node. md_vslist() rebuilds the chain from the store, while md_vslistm() and md_vsnode()
 * add to it by model or by element. Nodes live in the arena and hold the element's model and
 * offset, its number and its name. The tests walk them with md_vsnext(), which starts from 0 and
 * gives 0 at the end.
 */
#include "model/viewset.h"

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/walkrels.h"
#include "support/elstore_fixture.h"

namespace {

class ViewSets : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    md_vsstart();
  }
  // The status is not returned, so callers rely on the element's later use to show that it was
  // made.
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
  // Starting from -1 shows that the call itself wrote the 0 expected below.
  int32_t st = -1, n = -1;
  el_vssetnum(x, 0, st);
  EXPECT_EQ(st, 0);
  int32_t form = 0, count = 0, fsub = 0, s2 = 0;
  EXPECT_EQ(el_findsub(x, 38000, 0, form, count, fsub, s2), 0) << "number 0 leaves no sub-record";
  // 32 is the highest number an element takes; 33 is refused with -100.
  el_vssetnum(x, 33, st);
  EXPECT_EQ(st, -100);
  el_vssetnum(x, 32, st);
  EXPECT_EQ(st, 0);
  el_vsgetnum(x, n, st);
  EXPECT_EQ(n, 32);
  el_vssetnum(x, 0, st);
  el_vsgetnum(x, n, st);
  EXPECT_EQ(n, 0) << "number 0 cuts the sub-record again";
  // The check for a new set has a narrower range, 1 to 20. Numbers outside it are refused even
  // without a name: 21 gives -102 and 0 gives -103.
  el_vschknew(21, nullptr, st);
  EXPECT_EQ(st, -102);
  el_vschknew(0, nullptr, st);
  EXPECT_EQ(st, -103);
  EXPECT_EQ(check(), "");
}

TEST_F(ViewSets, NameOfTwentyCharactersAndNodes) {
  ELEM_REF x = line();
  // Exactly 20 characters with no end mark after them, so the setter must stop at the length
  // limit. The buffer read back has a 21st place for the end mark.
  std::vector<TEXT16> name(20);
  for (int i = 0; i < 20; ++i) name[static_cast<size_t>(i)] = TEXT16::of(static_cast<uint16_t>('A' + i));
  int32_t st = -1;
  el_vssetname(x, name.data(), st);
  EXPECT_EQ(st, 0);
  TEXT16 back[21];
  el_vsgetname(x, back, st);
  EXPECT_EQ(std::vector<TEXT16>(back, back + 20), name);
  EXPECT_TRUE(back[20].is_end());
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
  // A first argument of 0 removes the nodes of the given model: x and y go, z in the other model
  // stays.
  md_vslistm(0, h);
  EXPECT_EQ(md_vscount(), 1);
  EXPECT_NE(md_vsfindnode(z), 0);
  EXPECT_EQ(md_vsfindnode(x), 0);
  // Removing a node that is no longer in the chain gives status 1.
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
  // a and b contain each other, so a check that followed components without noting where it had
  // been would not return.
  el_selcheck(1, a, st);
  EXPECT_EQ(st, 1);
  ELEM_REF g = make(3014, 0, 0), c = make(3002, 0, 0), l = line();
  tm_addcomp(g, l);
  // The type 3002 component comes after an acceptable line, so the check has to look past the
  // first component.
  tm_addcomp(g, c);
  el_selcheck(1, g, st);
  EXPECT_EQ(st, 1) << "a component of type 3002";
  ELEM_REF ok = make(3014, 0, 0);
  tm_addcomp(ok, line());
  el_selcheck(1, ok, st);
  EXPECT_EQ(st, 0);
}

// Set elements made as the store makes them: type 3025 sub-type 0, display state 0,
// header word 0 bit 27, a view-set relation of link kind 60 to their members.
class SetChain : public ViewSets {
 protected:
  // The defaults give an element the rebuild accepts. The arguments disp, bit27 and rel each spoil
  // one condition, so a test can show that each is needed.
  ELEM_REF set(int32_t number, const char* name, const std::vector<ELEM_REF>& ms, int32_t disp = 0,
               bool bit27 = true, bool rel = true) {
    int32_t d[8] = {3025, 0, disp, 0, 0, 0, 0, 0};
    double v = 0;
    int32_t id = 0, st = 0;
    ELEM_REF s{0, 0};
    el_newrec(d, 1, &v, id, s, st);
    EXPECT_EQ(st, 0);
    el_setbit27(bit27 ? 1 : 0, s);
    if (rel) {
      el_linkvset(3, 60, s, static_cast<int32_t>(ms.size()), -1, ms.data(), st);
      EXPECT_EQ(st, 0);
    }
    std::vector<TEXT16> n = u16(name);
    el_vssetname(s, n.data(), st);
    // Number 0 is not written, so such an element carries no number of its own.
    if (number != 0) el_vssetnum(s, number, st);
    return s;
  }
  static std::vector<TEXT16> u16(const char* name) {
    // The 21 places start as end marks and at most 20 are overwritten, so a longer name is cut and
    // still ends properly.
    std::vector<TEXT16> n(21, TX_END);
    for (size_t i = 0; name[i] != 0 && i < 20; ++i)
      n[i] = TEXT16::of(static_cast<unsigned char>(name[i]));
    return n;
  }
  std::vector<int32_t> chain() {
    std::vector<int32_t> v;
    // The bound of 100 keeps a chain that loops back on itself from hanging the test.
    for (int32_t n = md_vsnext(0), k = 0; n != 0 && k < 100; n = md_vsnext(n), ++k)
      v.push_back(arena_as<int32_t>(static_cast<addr32>(n))[VS_ELEM + 1]);
    return v;
  }
};

TEST_F(SetChain, RebuildWalksTheSetElementsOnly) {
  ELEM_REF m1 = line(), m2 = line();
  ELEM_REF s1 = set(3, "FRONT", {m1}), s2 = set(7, "BACK", {m2, m1});
  set(0, "SHOWN", {m2}, 1);             // display state 1: not a set element
  set(0, "NOBIT", {m2}, 0, false);      // header word 0 bit 27 clear
  set(0, "NOREL", {}, 0, true, false);  // no (34001, 60) relation
  md_vslist();
  EXPECT_EQ(md_vscount(), 2);
  std::vector<int32_t> c = chain();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], s2.off) << "newest node first";
  EXPECT_EQ(c[1], s1.off);
  const int32_t* w = arena_as<int32_t>(static_cast<addr32>(md_vsfindnode(s2)));
  EXPECT_EQ(w[VS_NUM], 7);
  // All 21 places are compared, so the 17 end marks after the four letters of BACK must match as
  // well.
  EXPECT_EQ(std::memcmp(w + VS_NAME, u16("BACK").data(), 21 * sizeof(TEXT16)), 0);
  // A second rebuild releases the old nodes first.
  md_vslist();
  // Two nodes, not four, show that the old chain was released.
  EXPECT_EQ(md_vscount(), 2);
  // A member's number is read through its set element.
  int32_t n = 0, st = 0;
  el_vsgetnum(m2, n, st);
  // m2 is also a member of SHOWN and NOBIT, which have no number; the answer still comes from s2.
  EXPECT_EQ(n, 7);
  el_vssetnum(m2, 9, st);
  el_vsgetnum(s2, n, st);
  EXPECT_EQ(n, 9) << "written on the set element";
  md_vsupdnum(s2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(arena_as<int32_t>(static_cast<addr32>(md_vsfindnode(s2)))[VS_NUM], 9);
  EXPECT_EQ(check(), "");
}

// The rebuild walks under a context of its own; when the stack cannot grow for it, the
// caller's context stays on top and current.
TEST_F(SetChain, RebuildKeepsTheCallersContextWhenThePushFails) {
  set(3, "FRONT", {line()});
  // Without this first call the failing allocation below could hit the making of that record
  // instead of the push.
  md_vslist();  // makes the walk's filter record once
  const int32_t kinds[] = {1, 2, 0};
  int32_t st = 0;
  // Fills the context stack up to its end, so that the next push has to grow it.
  do {
    ctx_push(0, kinds, ctx_scopeword(0), h, -99, st);
    ASSERT_EQ(st, 0);
  } while (ctx_stack.top < ctx_stack.end);
  const int32_t depth = ctx_stack.top;
  // A copy by value, since the current context record is changed in place.
  const CTX_REC before = ctx_rec;
  arena_fail_after(0);
  md_vslist();
  // Allocation is allowed again before the checks and the clean-up.
  arena_fail_after(-1);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
  while (ctx_stack.top > 0) ctx_pop(st);
}

TEST_F(SetChain, FindingSetsByName) {
  ELEM_REF m = line();
  ELEM_REF s1 = set(1, "FRONT", {m});
  // FRONT is a prefix of FRONT-2, so a lookup that compared only the shorter length would find the
  // wrong set.
  ELEM_REF s2 = set(2, "FRONT-2", {m});
  ELEM_REF found{0, 0};
  EXPECT_EQ(el_vsbyname(u16("FRONT-2").data(), found), 1);
  EXPECT_EQ(found.off, s2.off);
  EXPECT_EQ(el_vsbyname(u16("FRONT").data(), found), 1);
  EXPECT_EQ(found.off, s1.off);
  EXPECT_EQ(el_vsbyname(u16("SIDE").data(), found), 0);
  // A failed lookup clears the reference, which still held s1 from the call before.
  EXPECT_EQ(found.off, 0);
  int32_t st = 0;
  el_vschknew(5, u16("FRONT").data(), st);
  // A name already in use gives -101, although the number 5 itself is free.
  EXPECT_EQ(st, -101);
  el_vschknew(5, u16("SIDE").data(), st);
  EXPECT_EQ(st, 0);
  el_vschknew(20, u16("SIDE").data(), st);
  EXPECT_EQ(st, 0);
}

TEST_F(SetChain, DefaultSetOfTheRoot) {
  ELEM_REF m = line();
  set(4, "FRONT", {m});
  EXPECT_EQ(md_vsdefault(), 0) << "absent";
  md_vssetdef(0);
  EXPECT_EQ(md_vsdefault(), 0);
  EXPECT_EQ(md_vscount(), 0) << "number 0 does not rebuild the chain";
  md_vssetdef(4);
  EXPECT_EQ(md_vsdefault(), 4);
  // The one node is the FRONT set, which had none until this rebuild.
  EXPECT_EQ(md_vscount(), 1) << "a number other than 0 rebuilds the chain";
  EXPECT_EQ(check(), "");
}

TEST_F(SetChain, ModelsAddedAndRemoved) {
  ELEM_REF m = line();
  ELEM_REF s1 = set(1, "A", {m});
  md_vslistm(1, h);
  EXPECT_EQ(md_vscount(), 1);
  EXPECT_NE(md_vsfindnode(s1), 0);
  md_vslistm(0, h);
  EXPECT_EQ(md_vscount(), 0);
}

// Closing a model discards its view-set nodes: the chain is back to where it was, and the
// model that next takes the slot finds only its own set elements.
TEST_F(SetChain, ClosingAModelDiscardsItsNodes) {
  ELEM_REF kept = set(1, "KEPT", {line()});
  md_vslistm(1, h);
  const int32_t before = md_vscount();
  ASSERT_EQ(before, 1);
  int32_t st = 0;
  const int32_t h2 = tm_newmodel(5);
  for (int k = 0; k < 2; ++k) {
    md_vsnode(tm_newelem(h2, 3025, 0, 2), st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(md_vscount(), before + 2);
  md_close(h2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_vscount(), before);
  EXPECT_NE(md_vsfindnode(kept), 0);
  const int32_t h3 = tm_newmodel(5);
  // The rest of the test means something only if the slot is reused: a node left from the closed
  // model would then pass for one of the new model's.
  ASSERT_NE(md_same(h3, h2), 0) << "the next model takes the same slot";
  ELEM_REF own = tm_newelem(h3, 3025, 0, 2);
  md_vsnode(own, st);
  std::vector<int32_t> mine;
  for (int32_t n = md_vsnext(0), k = 0; n != 0 && k < 100; n = md_vsnext(n), ++k) {
    const int32_t* w = arena_as<int32_t>(static_cast<addr32>(n));
    // The node of KEPT belongs to another model and is passed over, so exactly one offset should
    // remain.
    if (md_same(w[VS_ELEM], h3) != 0) mine.push_back(w[VS_ELEM + 1]);
  }
  EXPECT_EQ(mine, std::vector<int32_t>{own.off});
}

}  // namespace
