// The walk over several models by model scope and overlay mode, and the filter-mode
// owner walk over the default record, the records of keys 2002 and 2005 of the base
// record, their partner records and the base record, by view scope. Expected sequences
// are built from the owner order the walk rules give, not from the iterator.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/arena.h"
#include "model/colrtab.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "model/member.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/usecount.h"
#include "support/selmodel.h"

namespace {

constexpr int kCap = 100000;

int32_t slot_of(int32_t h) {
  return h & 0xFF;
}

// Walks the current context from (0, 0); every returned element's model must be current.
std::vector<ELEM_REF> walk_all() {
  std::vector<ELEM_REF> got;
  ELEM_REF p{0, 0}, q{0, 0};
  for (int i = 0; i < kCap && ctx_next(p, q) != 0; ++i) {
    EXPECT_EQ(slot_of(q.hdl), md_ctl.curmdl) << "element " << q.off;
    got.push_back(ELEM_REF{slot_of(q.hdl), q.off});
    p = q;
  }
  EXPECT_LT(got.size(), static_cast<std::size_t>(kCap)) << "walk did not end";
  return got;
}

bool same(const std::vector<ELEM_REF>& a, const std::vector<ELEM_REF>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].hdl != b[i].hdl || a[i].off != b[i].off) return false;
  return true;
}

std::string show(const std::vector<ELEM_REF>& v) {
  std::string s;
  for (const ELEM_REF& r : v) s += "(" + std::to_string(r.hdl) + "," + std::to_string(r.off) + ")";
  return s;
}

// ---- Several models ----

class CtxModels : public StoreTest {
 protected:
  std::map<int32_t, SelModel> ms;  // by slot
  void SetUp() override {
    StoreTest::SetUp();
    // slot: set member, shown
    const int32_t spec[][3] = {{2, 1, 1}, {3, 1, 0}, {5, 0, 1}, {7, 1, 1}, {9, 0, 0}, {210, 1, 0}};
    for (const auto& s : spec) {
      ms[s[0]] = sm_build(s[0], 2);
      ASSERT_EQ(ms[s[0]].h, s[0]);
      int32_t* rec = md_recptr(s[0]);
      md_setflagbyte(rec, 2, s[1]);
      md_setflagbyte(rec, 3, s[2]);
    }
    md_select(5);  // a user model that is not a set member
  }

  // Members of the given owners of one model, by the kinds [1, 2].
  std::vector<ELEM_REF> members(int32_t slot, const std::vector<int32_t>& owners) {
    std::vector<ELEM_REF> out;
    for (int32_t o : owners)
      for (int32_t k : {1, 2})
        for (int32_t e : ms[slot].members[{o, k}]) out.push_back(ELEM_REF{slot, e});
    return out;
  }
};

struct MdlCase {
  const char* what;
  int32_t ovmode;
  int32_t model;  // model code of the context: -2 model scope 1, -4 model scope -1
  int32_t vscope;
  int32_t second;              // slot whose record word 24 is set to its first second view, 0 none
  std::vector<int32_t> slots;  // models visited, in order
};

TEST_F(CtxModels, ModelScopeAndOverlayModeChooseTheModels) {
  const std::vector<MdlCase> cases = {
      {"overlay 0: the current model only", 0, -2, 0, 0, {5}},
      {"overlay 0, scope 1 as well", 0, -2, 1, 0, {5}},
      {"overlay 1, view scope 0: shown set members from slot 1 up", 1, -2, 0, 0, {2, 7}},
      {"overlay 2, view scope 0", 2, -2, 0, 0, {2, 7}},
      {"overlay 1, view scope 1: every set member of slots 1-200", 1, -2, 1, 0, {2, 3, 7}},
      {"model scope -1: set members up to slot 230", 0, -4, 0, 0, {2, 3, 7, 210}},
      {"model scope -1 under overlay 1", 1, -4, 1, 0, {2, 3, 7, 210}},
      {"current model with a second view: single model", 1, -2, 0, 5, {5}},
      {"a model with a second view ends the walk after it", 1, -2, 1, 3, {2, 3}},
  };
  for (const MdlCase& c : cases) {
    SCOPED_TRACE(c.what);
    md_select(5);
    md_ctl.ovmode = c.ovmode;
    for (auto& [slot, m] : ms) md_recptr(slot)[MR_AUXVIEW] = slot == c.second ? m.seconds[0] : 0;
    std::vector<int32_t> before24;
    for (auto& [slot, m] : ms) before24.push_back(md_recptr(slot)[MR_AUXVIEW]);
    int32_t st = 0;
    const int32_t kinds[] = {1, 2, 0};
    ctx_push(0, kinds, ctx_scopeword(c.vscope), c.model, -99, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(ctx_rec.w[CX_MSCOPE], c.model == -4 ? -1 : 1);
    std::vector<ELEM_REF> want;
    for (int32_t s : c.slots) {
      SelModel& m = ms[s];
      std::vector<int32_t> owners;
      if (s == c.second)
        owners = {m.seconds[0]};
      else if (c.vscope == 0)
        owners = {m.mains[0]};
      else
        owners = {m.mains[0], m.mains[1]};
      auto part = members(s, owners);
      want.insert(want.end(), part.begin(), part.end());
    }
    std::vector<ELEM_REF> got = walk_all();
    EXPECT_TRUE(same(got, want)) << "got  " << show(got) << "\nwant " << show(want);
    // At the end the first model visited is current again; the pop puts back the rest.
    EXPECT_EQ(md_ctl.curmdl, c.slots.front());
    int32_t ps = 0;
    ctx_pop(ps);
    EXPECT_EQ(ps, 0);
    EXPECT_EQ(md_ctl.curmdl, 5);
    std::vector<int32_t> after24;
    for (auto& [slot, m] : ms) after24.push_back(md_recptr(slot)[MR_AUXVIEW]);
    EXPECT_EQ(after24, before24);
  }
}

TEST_F(CtxModels, ModelStepsDirectly) {
  // ctx_nextmdl alone: from 0 the lowest qualifying slot, then upward, wrapping, ending
  // when the walk comes round to the first model returned.
  md_ctl.ovmode = 1;
  int32_t st = 0;
  const int32_t kinds[] = {1, 0};
  ctx_push(0, kinds, ctx_scopeword(1), -2, -99, st);
  ASSERT_EQ(st, 0);
  md_select(7);  // start from another model: the order is still by slot from 1
  std::vector<int32_t> seen;
  int32_t m = 0, n = 0;
  for (int g = 0; g < 500 && ctx_nextmdl(m, n) != 0; ++g) {
    EXPECT_EQ(md_ctl.curmdl, slot_of(n));
    seen.push_back(slot_of(n));
    m = n;
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 7}));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(md_ctl.curmdl, 2);  // the first model visited made current again
  int32_t ps = 0;
  ctx_pop(ps);
  EXPECT_EQ(md_ctl.curmdl, 5);
}

TEST_F(CtxModels, NoQualifyingModelGivesTheCurrentOne) {
  md_ctl.ovmode = 1;
  for (auto& [slot, m] : ms) md_setflagbyte(md_recptr(slot), 2, 0);  // no set members
  int32_t st = 0;
  const int32_t kinds[] = {1, 0};
  ctx_push(0, kinds, ctx_scopeword(0), -2, -99, st);
  int32_t n = 0;
  EXPECT_EQ(ctx_nextmdl(0, n), 1);
  EXPECT_EQ(slot_of(n), 5);
  int32_t n2 = 0;
  EXPECT_EQ(ctx_nextmdl(n, n2), 0);
  int32_t ps = 0;
  ctx_pop(ps);
}

TEST_F(CtxModels, NthCountsAndKeepsTheCallersContextWhenThePushFails) {
  md_ctl.ovmode = 1;
  int32_t st = 0;
  const int32_t kinds[] = {1, 2, 0};
  ctx_push(0, kinds, ctx_scopeword(0), -2, -99, st);
  ASSERT_EQ(st, 0);
  int32_t count = 0;
  ctx_nth(3, count);
  EXPECT_EQ(count, 3);
  ctx_nth(1000, count);
  EXPECT_EQ(count, static_cast<int32_t>(members(2, {ms[2].mains[0]}).size() +
                                        members(7, {ms[7].mains[0]}).size()));
  // Fill the stack to its end so that the next push must grow it, and let that fail:
  // nothing was pushed, so nothing may be popped.
  while (ctx_stack.top < ctx_stack.end) {
    ctx_push(-1, kinds, -1, -1, -1, st);
    ASSERT_EQ(st, 0);
  }
  const int32_t depth = ctx_stack.top;
  const CTX_REC before = ctx_rec;
  const int32_t cur = md_ctl.curmdl;
  arena_fail_after(0);
  ctx_nth(1, count);
  arena_fail_after(-1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(std::memcmp(&before, &ctx_rec, sizeof before), 0);
  EXPECT_EQ(md_ctl.curmdl, cur);
  while (ctx_stack.top > 0) ctx_pop(st);
}

// ---- Filter mode ----

// A model with its base record B, the default filter record D (20501), records A1 and A2
// of key 2002 (20502 sub-type 0) and E1 of key 2005 (20502 sub-type 1); each record R has
// its partner view record V(R) (20504, held in R's sub-record 4). Members: kind 1001 on
// each record, kinds 51 and 55 on each partner, kind 51 on the base record.
class CtxFilt : public StoreTest {
 protected:
  int32_t h = 0;
  ELEM_REF B{0, 0};
  int32_t D = 0, A1 = 0, A2 = 0, E1 = 0;
  std::map<int32_t, int32_t> partner;
  std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> mem;

  int32_t partner_of(int32_t r) {
    int32_t kind2 = 0, form = 0, count = 0, st = 0, buf[4] = {};
    el_getvals(ELEM_REF{h, r}, 4, 0, kind2, form, count, buf, 4, st);
    return st == 0 && count >= 1 ? buf[0] : 0;
  }
  void member(int32_t owner, int32_t kind, int n) {
    for (int i = 0; i < n; ++i) {
      ELEM_REF e = tm_newelem(h, 2, 0, 2);
      int32_t link[5] = {h, owner, kind, -1, -1};
      int32_t st = 0;
      mf_upg_view(1, e, link, st);
      ASSERT_EQ(st, 0);
      mem[{owner, kind}].push_back(e.off);
    }
  }
  int32_t newset(int32_t mode) {
    ELEM_REF r{0, 0};
    int32_t setno = 0, st = 0;
    md_stdrecs(mode, h, r, setno, st);
    EXPECT_EQ(st, 0);
    return r.off;
  }
  int32_t first_of(int32_t key) {
    int32_t kind = 0, w[3] = {}, st = 0;
    el_typeinfo(B, key, kind, w, st);
    return st == 0 ? w[0] : 0;
  }

  void SetUp() override {
    StoreTest::SetUp();
    bd_colrtab();
    h = tm_newmodel(4);
    md_select(h);
    ASSERT_EQ(tm_newelem(h, 20, 0, 20).off, 1);
    int32_t st = 0;
    md_mkbase(B, st);
    ASSERT_EQ(st, 0);
    int32_t fl = 0;
    ELEM_REF d{0, 0};
    md_getfiltrec(fl, d, st);
    ASSERT_EQ(st, 0);
    D = d.off;
    A1 = newset(1);
    A2 = newset(1);
    E1 = newset(2);
    ASSERT_EQ(el_gettype(ELEM_REF{h, D}), 20501);
    ASSERT_EQ(first_of(2002), A1);
    ASSERT_EQ(first_of(2005), E1);
    ELEM_REF nx{0, 0};
    el_nextmember(ELEM_REF{h, A1}, nx);
    ASSERT_EQ(nx.off, A2);
    for (int32_t r : {D, A1, A2, E1}) {
      partner[r] = partner_of(r);
      ASSERT_NE(partner[r], 0);
      ASSERT_EQ(el_gettype(ELEM_REF{h, partner[r]}), 20504);
      ASSERT_EQ(el_getlink(ELEM_REF{h, partner[r]}), r);
      member(r, 1001, 2);
      member(partner[r], 51, 2);
      member(partner[r], 55, 1);
    }
    int32_t hint[2] = {0, 0};
    mf_strvprec(-1, B, 51, 1, hint, st);
    ASSERT_EQ(st, 0);
    member(B.off, 51, 2);
  }

  // The members of the owners in the order of the kinds [51, 55, 1001], found in the
  // element array itself (the standard records bring members of their own); members are
  // linked at the end and headers never reused here, so creation order is chain order.
  std::vector<ELEM_REF> members(const std::vector<int32_t>& owners) {
    std::vector<ELEM_REF> out;
    const int32_t* rec = md_recptr(h);
    for (int32_t o : owners)
      for (int32_t k : {51, 55, 1001})
        for (int32_t off = 1; off + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS) {
          ELEM_REF e{h, off};
          if (el_gettype(e) != 0 && el_getlink(e) == o && el_getw4hi(e) == k) out.push_back(e);
        }
    return out;
  }
  std::vector<int32_t> with_partners(const std::vector<int32_t>& recs) {
    std::vector<int32_t> out;
    for (int32_t r : recs) {
      out.push_back(r);
      out.push_back(partner[r]);
    }
    out.push_back(B.off);
    return out;
  }
  void set_active(int32_t r) {
    int32_t st = 0;
    if (r != 0) {
      md_setfiltrec(1, ELEM_REF{h, r}, st);
    } else {
      md_setfiltrec(0, ELEM_REF{h, D}, st);
    }
    ASSERT_EQ(st, 0);
  }
  std::pair<int32_t, int32_t> active() {
    int32_t fl = 0, st = 0;
    ELEM_REF r{0, 0};
    md_getfiltrec(fl, r, st);
    return {fl, fl == 1 ? r.off : 0};
  }
};

TEST_F(CtxFilt, OwnerWalkByViewScopeWithPartnersAndBaseRecord) {
  struct Case {
    int32_t active;  // 0 none, else the record made active before the walk
    int32_t vscope;
    std::vector<int32_t> recs;  // filter records visited; each followed by its partner
  };
  std::vector<Case> cases;
  for (int32_t act : {0, 1}) {
    const int32_t cur = act == 0 ? D : A2;  // what md_getfiltrec gives
    cases.push_back({act, 0, {cur}});
    cases.push_back({act, 1, {cur}});
    cases.push_back({act, 2, {D, A1, A2}});
    cases.push_back({act, 3, {A1, A2}});
    cases.push_back({act, 4, {A1, A2, E1}});
    cases.push_back({act, 5, {E1}});
    cases.push_back({act, 6, {D, A1, A2, E1}});
    if (act == 0) {
      cases.push_back({act, 7, {D, A1, A2}});
      cases.push_back({act, 8, {D, A1, A2}});
    } else {
      cases.push_back({act, 7, {A2}});
      cases.push_back({act, 8, {A2}});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("active " + std::to_string(c.active) + " view scope " + std::to_string(c.vscope));
    set_active(c.active == 0 ? 0 : A2);
    const auto before = active();
    int32_t st = 0;
    const int32_t kinds[] = {1, 4, 0};  // filter mode: 51, 55, 1001
    ctx_push(0x100, kinds, ctx_scopeword(c.vscope), h, -99, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(ctx_rec.w[CX_MODE], 1);
    ASSERT_EQ(ctx_rec.w[CX_KINDS], 51);
    ASSERT_EQ(ctx_rec.w[CX_KINDS + 1], 55);
    ASSERT_EQ(ctx_rec.w[CX_KINDS + 2], 1001);
    std::vector<ELEM_REF> want = members(with_partners(c.recs));
    std::vector<ELEM_REF> got = walk_all();
    EXPECT_TRUE(same(got, want)) << "got  " << show(got) << "\nwant " << show(want);
    int32_t ps = 0;
    ctx_pop(ps);
    EXPECT_EQ(ps, 0);
    EXPECT_EQ(active(), before);
  }
}

TEST_F(CtxFilt, NextOwnerMakesEachRecordActiveAndRestoresAtTheEnd) {
  // View scope 4 from A2 active: the owners A1, A2, E1 become active in turn; when none is
  // left the record active at the start (word 12) is active again.
  set_active(A2);
  int32_t st = 0;
  const int32_t kinds[] = {1, 0};
  ctx_push(0x100, kinds, ctx_scopeword(4), h, -99, st);
  ASSERT_EQ(st, 0);
  ELEM_REF r{0, 0};
  ASSERT_EQ(ctx_nextrel(ELEM_REF{0, 0}, r), 1);
  EXPECT_EQ(r.off, A1);
  EXPECT_EQ(active(), (std::pair<int32_t, int32_t>{1, A1}));
  ASSERT_EQ(ctx_nextrel(r, r), 1);
  EXPECT_EQ(r.off, A2);
  EXPECT_EQ(active(), (std::pair<int32_t, int32_t>{1, A2}));
  ASSERT_EQ(ctx_nextrel(r, r), 1);
  EXPECT_EQ(r.off, E1);
  EXPECT_EQ(active(), (std::pair<int32_t, int32_t>{1, E1}));
  EXPECT_EQ(ctx_nextrel(r, r), 0);
  EXPECT_EQ(active(), (std::pair<int32_t, int32_t>{1, A2}));
  int32_t ps = 0;
  ctx_pop(ps);
  // From none active, view scope 3: the last step clears the active record again.
  set_active(0);
  ctx_push(0x100, kinds, ctx_scopeword(3), h, -99, st);
  ASSERT_EQ(ctx_nextrel(ELEM_REF{0, 0}, r), 1);
  EXPECT_EQ(r.off, A1);
  ASSERT_EQ(ctx_nextrel(r, r), 1);
  EXPECT_EQ(r.off, A2);
  EXPECT_EQ(ctx_nextrel(r, r), 0);
  EXPECT_EQ(active().first, 0);
  ctx_pop(ps);
}

TEST_F(CtxFilt, PartnerChainIsFollowedAndACycleEnds) {
  // A1's partner becomes a filter record P1 (not 20504) whose partner is P2, whose
  // sub-record 4 names nobody: A1, P1, P2, then the base record.
  ELEM_REF p1 = tm_newelem(h, 20502, 0, 0), p2 = tm_newelem(h, 20502, 0, 0);
  for (ELEM_REF p : {p1, p2}) {
    tm_sectioned(p, 2, 4);
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, p, 1001, 1, hint, st);
    ASSERT_EQ(st, 0);
    member(p.off, 1001, 2);
  }
  int32_t st = 0;
  int32_t w1[2] = {p1.off, 0}, w2[2] = {p2.off, 0}, w0[2] = {0, 0};
  el_putblock(ELEM_REF{h, A1}, 4, 0, 2, w1, st);
  ASSERT_EQ(st, 0);
  mf_upg_tbl(p1, 4, 0, 0, 3, 2, w2, st);
  ASSERT_EQ(st, 0);
  mf_upg_tbl(p2, 4, 0, 0, 3, 2, w0, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(partner_of(A1), p1.off);
  ASSERT_EQ(partner_of(p1.off), p2.off);
  set_active(A1);
  const int32_t kinds[] = {1, 4, 0};
  ctx_push(0x100, kinds, ctx_scopeword(0), h, -99, st);
  ASSERT_EQ(st, 0);
  std::vector<ELEM_REF> want = members({A1, p1.off, p2.off, B.off});
  std::vector<ELEM_REF> got = walk_all();
  EXPECT_TRUE(same(got, want)) << "got  " << show(got) << "\nwant " << show(want);
  int32_t ps = 0;
  ctx_pop(ps);
  // P2 pointing back at P1: the partner loop is bounded and the walk still ends with the
  // base record's members.
  int32_t back[2] = {p1.off, 0};
  el_putblock(p2, 4, 0, 2, back, st);
  ASSERT_EQ(st, 0);
  ctx_push(0x100, kinds, ctx_scopeword(0), h, -99, st);
  got = walk_all();
  ASSERT_GE(got.size(), 2u);
  std::vector<ELEM_REF> tail = members({B.off});
  EXPECT_TRUE(same(std::vector<ELEM_REF>(got.end() - 2, got.end()), tail)) << show(got);
  ctx_pop(ps);
}

}  // namespace
