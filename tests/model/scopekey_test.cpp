// Scope keys: the key of an element from its owner chain, and the way back from a key to
// its owner record and to a selection context over the owner's elements.
#include "model/scopekey.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "modelfile/mfstore.h"
#include "support/elstore_fixture.h"

namespace {

constexpr int32_t kList = 6;  // the member list the tests link into

// Each view gets its own record number (0x0101 main, 0x0202 second, 0x0303 sub-type 20), so the
// number inside a key shows which view the climb ended at. The main view comes from the base
// fixture; the other two are made here and hang under no owner.
class ScopeKeys : public ElStore {
 protected:
  ELEM_REF v2{0, 0}, vr{0, 0};
  void SetUp() override {
    ElStore::SetUp();
    int32_t st = 0;
    el_setprop(view, 0x0101, st);
    v2 = owner(20601, 0, 0x0202);
    vr = owner(20601, 20, 0x0303);
    // Second views are listed in the root list (root entry 1).
    ELEM_REF roots = tm_newelem(h, 3002, 0, 0);
    // Position 2 stores root entry 1: this call takes the entry number plus one, as with 12 for
    // entry 11 further down.
    md_setrootent(1, 2, root, roots, 0, st);
    ASSERT_EQ(st, 0);
    el_addmember(roots, 1, v2, st);
    ASSERT_EQ(st, 0);
  }
  // A record with a member list of kind kList and a record number.
  ELEM_REF owner(int32_t type, int32_t sub, int32_t recno = 0) {
    // The new record has no owner until link() is called on it, so a climb that passes through it
    // ends there. A recno of 0 leaves the record number unset.
    ELEM_REF r = tm_newelem(h, type, sub, 0);
    tm_sectioned(r, 0, 4);
    int32_t hint[2] = {0, 0}, st = 0;
    // link() makes no member-table entry of its own, so the one for kList is made here.
    mf_strvprec(-1, r, kList, 1, hint, st);
    EXPECT_EQ(st, 0);
    if (recno != 0) el_setprop(r, recno, st);
    return r;
  }
  void link(const ELEM_REF& e, const ELEM_REF& o) {
    // Owner handle, owner offset and list kind; the -1 appends the element at the end of the list.
    int32_t l[5] = {o.hdl, o.off, kList, -1, 0}, st = 0;
    mf_upg_view(1, e, l, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF member(const ELEM_REF& o, int32_t type = 3) {
    int32_t d[8] = {type, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    ELEM_REF e{0, 0};
    el_create(d, 1, e, idx, st);
    link(e, o);
    return e;
  }
  // The number is read at the time of the call and is 0 until a first key has been built, so
  // compare against it only after that. The cast comes before the shift to keep large numbers out
  // of the sign bit.
  uint32_t mdlno() { return static_cast<uint32_t>(md_recptr(h)[MR_MDLNO]) << 24; }
  int32_t key_of(const ELEM_REF& e, int32_t& st) {
    int32_t k = 0;
    // Starting from -1 makes a status that is never written differ from both 0 and 1.
    st = -1;
    el_scopekey(e, k, st);
    return k;
  }
};

TEST_F(ScopeKeys, ModelNumberIsGivenOnFirstUse) {
  ASSERT_EQ(md_recptr(h)[MR_MDLNO], 0);
  ELEM_REF x = member(view);
  int32_t st = 0;
  int32_t k = key_of(x, st);
  EXPECT_EQ(st, 0);
  int32_t n = md_recptr(h)[MR_MDLNO];
  ASSERT_NE(n, 0);
  EXPECT_EQ(static_cast<uint32_t>(k) >> 24, static_cast<uint32_t>(n));
  // The number table is indexed by model number, so its entry must name this very model.
  EXPECT_NE(md_same(md_numtab.hdl[n], h), 0);
  EXPECT_EQ(key_of(member(view), st) >> 24, k >> 24) << "the number stays";
}

TEST_F(ScopeKeys, KeyByOwnerChain) {
  struct Case {
    const char* what;
    ELEM_REF e;
    // Bits 8-23 carry the record number and bits 0-7 the flags: number 0x0202 on a second view
    // gives 0x020200 | 128.
    uint32_t low;  // bits 0-23
  };
  ELEM_REF f501 = owner(20501, 0, 0x0404), f502 = owner(20502, 0, 0x0505),
           f502v = owner(20502, 20, 0x0606);
  std::vector<Case> cases = {
      {"main view member", member(view), 0x010100},
      {"the main view itself", view, 0x010100},
      {"second view member", member(v2), 0x020200 | 128},
      {"view record member", member(vr), 0x030300 | 4},
      {"default filter record member", member(f501), 0x040400 | 32},
      {"active set member", member(f502), 0x050500 | 32 | 128},
      {"active set of sub-type 20", member(f502v), 0x060600 | 32 | 4},
  };
  // Records of the ranges that stop the climb, and types just outside them that climb on
  // to the main view.
  struct Range {
    // The pairs sit on both sides of each limit: 20499 still stops the climb with flag 8, while
    // 20500 climbs on and gets the main view's 0x010100. Type 4001 is decided by its sub-type, 1
    // to 5 stopping with flag 16. A record that stops the climb this way adds no record number.
    int32_t type, sub;
    uint32_t low;
  } ranges[] = {
      {20000, 0, 8},        {20499, 0, 8},        {25000, 0, 8},        {29999, 0, 8},
      {5001, 0, 16},        {5100, 0, 16},        {4001, 1, 16},        {4001, 5, 16},
      {20500, 0, 0x010100}, {24999, 0, 0x010100}, {30000, 0, 0x010100}, {5000, 0, 0x010100},
      {5101, 0, 0x010100},  {4001, 0, 0x010100},  {4001, 6, 0x010100},
  };
  for (const Range& r : ranges) {
    ELEM_REF o = owner(r.type, r.sub);
    link(o, view);
    cases.push_back({"range", member(o), r.low});
    // The climb tests the starting element too, so a record and its member share one key.
    cases.push_back({"the record itself", o, r.low});
  }
  // Two levels below the main view.
  ELEM_REF mid = owner(3100, 0);
  link(mid, view);
  cases.push_back({"grand-member", member(mid), 0x010100});
  int32_t st = 0;
  key_of(view, st);  // the model number is given here
  for (const Case& c : cases) {
    int32_t k = key_of(c.e, st);
    EXPECT_EQ(st, 0) << c.what << " " << el_gettype(c.e);
    EXPECT_EQ(static_cast<uint32_t>(k), mdlno() | c.low)
        << c.what << " type " << el_gettype(c.e) << "/" << el_getsubtype(c.e);
  }
  EXPECT_EQ(check(), "");
}

TEST_F(ScopeKeys, ChainWithoutOwnerRecordGivesStatusOne) {
  ELEM_REF lone = tm_newelem(h, 3, 0, 1);
  int32_t st = 0;
  int32_t k = key_of(lone, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(static_cast<uint32_t>(k), mdlno()) << "the model number as far as built";
  ELEM_REF top = owner(3100, 0);
  // The member climbs to a record of type 3100, which neither stops the climb nor has an owner, so
  // no number or flag is added.
  k = key_of(member(top), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(static_cast<uint32_t>(k) & 0xFFFFFFu, 0u);
}

TEST_F(ScopeKeys, CurrentViewElement) {
  ELEM_REF cv = tm_newelem(h, 2004, 0, 0);
  int32_t st = 0;
  // A type 2004 element takes its key from the current view, and the top byte is then the low byte
  // of the model handle, not the model number.
  const uint32_t slot = static_cast<uint32_t>(h) & 0xFFu;
  EXPECT_EQ(key_of(cv, st), 64) << "main view: no model byte, no record number";
  EXPECT_EQ(st, 0);
  md_setauxview(1, v2);
  EXPECT_EQ(static_cast<uint32_t>(key_of(cv, st)), slot << 24 | 0x020200u | 64u | 128u);
  // The second view is switched off before the view record is set, so the next key has flag 4
  // without 128.
  md_setauxview(0, v2);
  md_recptr(h)[MR_VIEWREC] = vr.off;
  EXPECT_EQ(static_cast<uint32_t>(key_of(cv, st)), slot << 24 | 0x030300u | 64u | 4u);
  md_recptr(h)[MR_VIEWREC] = 0;
}

TEST_F(ScopeKeys, KeysLeadBackToTheirOwners) {
  int32_t st = 0;
  // Flag 64: root entry 11; flag 16: root entry 19; flag 8: root entry 17.
  ELEM_REF e11 = tm_newelem(h, 2004, 0, 0), e17 = owner(20100, 0), e19 = owner(5050, 0);
  md_setrootent(1, 12, root, e11, 0, st);
  md_setrootent(1, 18, root, e17, 0, st);
  md_setrootent(1, 20, root, e19, 0, st);
  // Keys of members of these two hold only a flag, so the way back ends at the element of root
  // entry 17 or 19, not at the record that stopped the climb.
  ELEM_REF rec8 = owner(20200, 0), rec16 = owner(4001, 2);
  link(rec8, view);
  link(rec16, view);
  // Flag 4: the view containers of root entry 15, searched member by member.
  ELEM_REF c1 = tm_newelem(h, 3002, 0, 1), c2 = tm_newelem(h, 3002, 0, 2),
           list = tm_newelem(h, 3002, 0, 2);
  // The decoy has the type and sub-type of vr but another record number, and stands ahead of it in
  // both containers. The search must compare numbers and go on into the second container.
  ELEM_REF decoy = owner(20601, 20, 0x0777);
  el_putwords(c1, 1, 0, &decoy.off);
  int32_t w2[2] = {decoy.off, vr.off};
  el_putwords(c2, 2, 0, w2);
  int32_t wl[2] = {c1.off, c2.off};
  el_putwords(list, 2, 0, wl);
  md_setrootent(1, 16, root, list, 0, st);
  ASSERT_EQ(st, 0);
  struct Case {
    const char* what;
    ELEM_REF e;
    ELEM_REF owner;
  } cases[] = {
      {"main view member", member(view), view},
      {"flag 8", member(rec8), e17},
      {"flag 16", member(rec16), e19},
      {"flag 4", member(vr), vr},
  };
  for (const Case& c : cases) {
    int32_t k = key_of(c.e, st);
    ASSERT_EQ(st, 0) << c.what;
    ELEM_REF got{9, 9};
    // The preset 9, 9 shows up if the call leaves its result unwritten.
    ctx_keyworker(k, got);
    EXPECT_EQ(got.off, c.owner.off) << c.what << " key " << std::hex << k;
    EXPECT_NE(md_same(got.hdl, h), 0) << c.what;
  }
  ELEM_REF got{9, 9};
  ctx_keyworker(64, got);
  EXPECT_EQ(got.off, e11.off) << "flag 64";
  // A number no model has, and a record number no view has.
  int32_t k = key_of(member(view), st);
  // First only the model byte is replaced, then only the record number; either one alone must
  // yield offset 0.
  ctx_keyworker(static_cast<int32_t>((static_cast<uint32_t>(k) & 0x00FFFFFFu) | 0xEE000000u), got);
  EXPECT_EQ(got.off, 0);
  ctx_keyworker(static_cast<int32_t>((static_cast<uint32_t>(k) & 0xFF0000FFu) | 0x00ABCD00u), got);
  EXPECT_EQ(got.off, 0);
  EXPECT_EQ(md_curhdl(), h);
}

// No view container exists in this test; v2 is listed only in the root list filled by SetUp.
TEST_F(ScopeKeys, SecondViewKeyLeadsBackToTheSecondView) {
  int32_t st = 0;
  int32_t k = key_of(member(v2), st);
  ASSERT_EQ(st, 0);
  ELEM_REF got{9, 9};
  ctx_keyworker(k, got);
  EXPECT_EQ(got.off, v2.off);
}

TEST_F(ScopeKeys, PushAndSetAContextOverTheOwner) {
  ELEM_REF a = member(view), b = member(view);
  member(v2);
  int32_t st = 0;
  int32_t k = key_of(a, st);
  const int32_t depth = ctx_stack.top;
  ctx_keypush(k, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ctx_stack.top, depth + 1);
  std::vector<int32_t> seen;
  ELEM_REF p{0, 0}, n{0, 0};
  // Each element found is the starting point for the next call, and 0, 0 begins the walk. The
  // limit of 100 ends a walk that would go round in circles.
  for (int i = 0; i < 100 && ctx_next(p, n) != 0; ++i) {
    seen.push_back(n.off);
    p = n;
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), a.off), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), b.off), seen.end());
  ctx_pop(st);
  EXPECT_EQ(ctx_stack.top, depth);
  // A key whose owner is not found changes nothing.
  CTX_REC before = ctx_rec;
  uint32_t bad = (static_cast<uint32_t>(k) & 0xFF0000FFu) | 0x00ABCD00u;
  for (int push = 0; push < 2; ++push) {
    st = 0;
    if (push == 1)
      ctx_keypush(static_cast<int32_t>(bad), st);
    else
      ctx_keyset(static_cast<int32_t>(bad), st);
    EXPECT_EQ(st, 99);
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
  }
  ctx_keyset(k, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_stack.top, depth) << "set changes the current context in place";
  EXPECT_EQ(ctx_rec.w[CX_WALK], 0);
}

// Root entry 11 stays empty until a test calls entry11(), which lets the missing-element status be
// checked first.
class ViewKeys : public ScopeKeys {
 protected:
  ELEM_REF cv{0, 0};
  // The third word of the description is the display state; with 0 the element exists but
  // el_viewkey gives status 2.
  void entry11(int32_t disp) {
    int32_t d[8] = {2004, 0, disp, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    el_create(d, 0, cv, idx, st);
    md_setrootent(1, 12, root, cv, 0, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(ViewKeys, StatusesAndKeys) {
  int32_t key = -1, st = -1;
  el_viewkey(0, key, st);
  EXPECT_EQ(st, 1) << "no element in root entry 11";
  // The key was preset to -1, so a refusal must write 0 rather than leave the old value.
  EXPECT_EQ(key, 0);
  entry11(0);
  el_viewkey(0, key, st);
  EXPECT_EQ(st, 2) << "display state 0";
  EXPECT_EQ(key, 0);
}

TEST_F(ViewKeys, FlagClearsTheSecondViewAndRefusesTheMainView) {
  entry11(1);
  const uint32_t slot = static_cast<uint32_t>(h) & 0xFFu;
  int32_t key = -1, st = -1;
  el_viewkey(0, key, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(key, 64);
  el_viewkey(1, key, st);
  EXPECT_EQ(st, 3) << "the current view is the main view";
  EXPECT_EQ(key, 0);
  md_setauxview(1, v2);
  el_viewkey(0, key, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(static_cast<uint32_t>(key), slot << 24 | 0x020200u | 64u | 128u);
  md_setauxview(1, v2);
  // The same second view gave a key with 0x0202 under flag 0. Flag 1 drops it before the key is
  // built, leaving plain 64; status 3 comes when there was no second view to drop.
  el_viewkey(1, key, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(key, 64) << "word 24 was cleared first: the main view";
}

}  // namespace
