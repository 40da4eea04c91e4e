// Selection contexts and the next-element iterator: the walk against a brute-force
// oracle over the element array, push/pop restoring the model state, the kinds-list
// expansion and presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "model/sellist.h"
#include "support/selmodel.h"

namespace {

// A synthetic model is walked with ctx_next under many contexts, and the sequence is compared with
// one computed apart from the iterator: owners_of gives the owners in visiting order and oracle
// scans the element array for their members. The walks follow one pattern: set the model's view
// words, ctx_push, walk, ctx_pop, then check that the model record is as it was. Other tests check
// the context words themselves, the expansion of kinds lists, the presets and the command reset,
// where the order of kinds counts because the walk follows it.
constexpr int kCap = 100000;  // every walk must end well before this

class CtxWalk : public StoreTest {
 protected:
  SelModel m;
  void SetUp() override {
    StoreTest::SetUp();
    // The second argument gives three members for each owner and kind, which the size check in
    // OwnerWalkMatchesOracle relies on.
    m = sm_build(3, 3);
  }

  std::vector<int32_t> walk() {
    // Each returned element is handed back as the position to go on from, starting at (0, 0). The
    // cap turns an endless walk into a failed expectation instead of a hang.
    std::vector<int32_t> got;
    ELEM_REF p{0, 0}, q{0, 0};
    for (int i = 0; i < kCap && ctx_next(p, q) != 0; ++i) {
      got.push_back(q.off);
      p = q;
    }
    EXPECT_LT(got.size(), static_cast<std::size_t>(kCap)) << "walk did not end";
    return got;
  }
};

// The owners a view scope visits in the synthetic model, by the scope table.
std::vector<int32_t> owners_of(const SelModel& m, int32_t vs, int32_t w24, int32_t w27) {
  const auto& M = m.mains;
  const auto& S = m.seconds;
  const auto& V = m.records;
  // A current view record overrides everything else: w24 is ignored and only view records are
  // visited. With w27 = V[1], scope 0 gives V[1], scope 2 gives V[1], V[0], and scope 8 gives
  // V[1], V[0], V[2].
  if (w27 != 0) {
    std::vector<int32_t> r{w27};
    if (vs == 0 || vs == 1) return r;
    // the other records of its container from w27 on, wrapping
    int32_t c = w27 == V[2] ? 1 : 0;
    std::vector<int32_t> cont =
        c == 0 ? std::vector<int32_t>{V[0], V[1]} : std::vector<int32_t>{V[2]};
    // The position of w27 is the starting point of the wrap. For V[1] it is 1, so k = 1 gives (1 +
    // 1) % 2 = 0, which is V[0]. For V[2] the container has one record and the loop adds nothing.
    auto it = std::find(cont.begin(), cont.end(), w27);
    for (std::size_t k = 1; k < cont.size(); ++k)
      r.push_back(cont[(static_cast<std::size_t>(it - cont.begin()) + k) % cont.size()]);
    if (vs == 8 && c == 0) r.push_back(V[2]);
    if (vs == 8 && c == 1) {
      r.push_back(V[0]);
      r.push_back(V[1]);
    }
    return r;
  }
  switch (vs) {
    case 0:
      // A current second view takes the place of the main view here, and in scope 1 it takes the
      // place of both main views.
      return {w24 != 0 ? w24 : M[0]};
    case 1:
      if (w24 != 0) return {w24};
      return {M[0], M[1]};
    case 2:
    case 6:
      return {M[0], M[1], S[0], S[1]};
    case 3:
    case 4:
    case 5:
    case 7:
      // The current second view comes first and the other one follows. Without one, scopes 3 and 4
      // still visit the second views, but 5 and 7 fall back to the main views.
      if (w24 != 0) return {w24, w24 == S[0] ? S[1] : S[0]};
      if (vs == 3 || vs == 4) return {S[0], S[1]};
      return {M[0], M[1]};
    case 8:
      // This is reached only without a current view record, so the order is simply that of the
      // containers.
      return {V[0], V[1], V[2]};
  }
  return {};
}

// Brute force: the element array itself, by owner word, list kind, sub-type and creation
// order, for the owners and kinds given.
std::vector<int32_t> oracle(const SelModel& m, const std::vector<int32_t>& owners,
                            const std::vector<int32_t>& kinds, bool backward, int32_t notsub,
                            const std::map<std::pair<int32_t, int32_t>, std::size_t>& after) {
  const int32_t* rec = md_recptr(m.h);
  std::vector<int32_t> out;
  for (int32_t o : owners)
    for (int32_t k : kinds) {
      std::vector<int32_t> list;
      // Headers start at offset 1 and lie EL_HDRWORDS apart; the bound admits only headers that
      // fit wholly below the array's end.
      for (int32_t off = 1; off + EL_HDRWORDS <= rec[MR_ELEMEND]; off += EL_HDRWORDS) {
        ELEM_REF e{m.h, off};
        if (el_getlink(e) == o && el_getw4hi(e) == k && el_gettype(e) == 2) list.push_back(off);
      }
      std::sort(list.begin(), list.end());  // creation order: headers are never reused here
      // The map holds how many of a list's oldest members to skip; a list without an entry keeps
      // them all. The cut comes before the reversal, so that it removes the oldest members in
      // either direction.
      auto a = after.find({o, k});
      if (a != after.end())
        list.erase(list.begin(),
                   list.begin() + static_cast<long>(std::min(a->second, list.size())));
      if (backward) std::reverse(list.begin(), list.end());
      for (int32_t off : list)
        if (el_getsubtype(ELEM_REF{m.h, off}) != notsub) out.push_back(off);
    }
  return out;
}

// One combination of walk word, view scope, current second view, current view record and filter;
// set24 and set27 choose which element goes into the model record.
struct WalkCase {
  int32_t walk;
  int32_t scope;
  int32_t set24;  // 0 none, 1 S2
  int32_t set27;  // 0 none, 1 V2, 2 V3
  bool filt;
};

// Runs 3 walk words, 9 view scopes, 2 second-view settings, 3 view-record settings and the filter
// off and on, 324 walks in all.
TEST_F(CtxWalk, OwnerWalkMatchesOracle) {
  std::vector<WalkCase> cases;
  for (int32_t walkw : {0, 0xFF00, 0x01FF00})
    for (int32_t vs = 0; vs <= 8; ++vs)
      for (int32_t s24 = 0; s24 <= 1; ++s24)
        for (int32_t s27 = 0; s27 <= 2; ++s27)
          for (bool f : {false, true}) cases.push_back({walkw, vs, s24, s27, f});
  int32_t filt = -1, st = 0;
  el_fltnew(filt, st);
  ASSERT_EQ(st, 0);
  // The filter is expected to drop the type 2 elements of sub-type 1, which is why the oracle is
  // given 1 as the sub-type to leave out.
  const int32_t types[1] = {2}, subs[1] = {512 + 1};
  el_flttype(filt, 1, 1, types, subs, st);
  ASSERT_EQ(st, 0);
  const int32_t kinds[] = {13, 2, 1, 0};
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "walk " << std::hex << c.walk << std::dec << " scope " << c.scope << " w24 "
                 << c.set24 << " w27 " << c.set27 << " filter " << c.filt);
    int32_t* rec = md_recptr(m.h);
    rec[MR_AUXVIEW] = c.set24 == 1 ? m.seconds[1] : 0;
    rec[MR_VIEWREC] = c.set27 == 1 ? m.records[1] : c.set27 == 2 ? m.records[2] : 0;
    // The container has to match the record chosen above: records 0 and 1 belong to the first
    // container and record 2 to the second, as owners_of assumes.
    rec[MR_VIEWCONT] = c.set27 == 0 ? 0 : c.set27 == 1 ? m.conts[0] : m.conts[1];
    // The walk makes other views current in the model record, so the words are copied before the
    // push, both for the restore check and for working out the owners.
    const int32_t words[4] = {rec[MR_MAINVIEW], rec[MR_AUXVIEW], rec[MR_VIEWCONT], rec[MR_VIEWREC]};
    ctx_push(c.walk, kinds, ctx_scopeword(c.scope), m.h, c.filt ? filt : -99, st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> got = walk();
    int32_t ps = 0;
    ctx_pop(ps);
    ASSERT_EQ(ps, 0);
    // The record pointer is fetched again rather than kept across the push, the walk and the pop.
    rec = md_recptr(m.h);
    EXPECT_EQ(rec[MR_MAINVIEW], words[0]);
    EXPECT_EQ(rec[MR_AUXVIEW], words[1]);
    EXPECT_EQ(rec[MR_VIEWCONT], words[2]);
    EXPECT_EQ(rec[MR_VIEWREC], words[3]);
    auto owners = owners_of(m, c.scope, words[1], words[3]);
    // The kinds are given in the order they were pushed, since each owner's lists are visited in
    // that order. Only 0x01FF00 walks backward.
    auto want = oracle(m, owners, {13, 2, 1}, c.walk == 0x01FF00, c.filt ? 1 : -1, {});
    // This keeps an empty oracle from agreeing with an empty walk. Four owners, as in scope 2
    // without a view record, give 4 * 3 * 3 = 36 members, or 24 once the filter drops one from
    // each list.
    EXPECT_EQ(want.size(), owners.size() * 3 * (c.filt ? 2 : 3));
    EXPECT_EQ(got, want);
  }
}

// Hidden elements (hide state 1-3) leave a walk whose filter asks for hide state 0; the
// others come in the oracle's order, both directions, every view scope.
TEST_F(CtxWalk, HiddenElementsLeaveAWalkFilteredByHideState) {
  std::set<int32_t> hidden;
  int32_t n = 0;
  // Every third member is left alone. The counts 1, 2, 4, 5, 7, 8 set the states 1, 2, 0, 1, 3, 0,
  // and only nonzero states go into the hidden set, so a member explicitly set to 0 must still be
  // returned.
  for (auto& [key, list] : m.members)
    for (int32_t off : list)
      if (++n % 3 != 0) {
        el_setbits28(n % 4, ELEM_REF{m.h, off});  // 1, 2, 3 and 0 in turn
        if (n % 4 != 0) hidden.insert(off);
      }
  ASSERT_FALSE(hidden.empty());
  int32_t filt = -1, st = 0;
  el_fltnew(filt, st);
  const int32_t zero[1] = {0};
  el_fltattr(filt, 1, 21, 1, zero, st);
  ASSERT_EQ(st, 0);
  const int32_t kinds[] = {13, 2, 1, 0};
  for (int32_t walkw : {0, 0x01FF00})
    for (int32_t vs = 0; vs <= 8; ++vs) {
      SCOPED_TRACE(testing::Message() << std::hex << walkw << std::dec << " scope " << vs);
      ctx_push(walkw, kinds, ctx_scopeword(vs), m.h, filt, st);
      ASSERT_EQ(st, 0);
      std::vector<int32_t> got = walk();
      int32_t ps = 0;
      ctx_pop(ps);
      const int32_t* rec = md_recptr(m.h);
      auto want = oracle(m, owners_of(m, vs, rec[MR_AUXVIEW], rec[MR_VIEWREC]), {13, 2, 1},
                         walkw == 0x01FF00, -1, {});
      // The oracle knows nothing of hide states, so the hidden members are taken out afterwards;
      // remove_if keeps the order of the rest.
      want.erase(std::remove_if(want.begin(), want.end(),
                                [&](int32_t off) { return hidden.count(off) != 0; }),
                 want.end());
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(got, want);
    }
}

TEST_F(CtxWalk, CursorWalkReturnsOnlyAppendedMembers) {
  // Every list's cursor to its last member, then two more members on some lists.
  std::map<std::pair<int32_t, int32_t>, std::size_t> after;
  for (auto& [key, list] : m.members) {
    int32_t st = 0;
    el_rectblreset(ELEM_REF{m.h, key.first}, key.second, st);
    // The sizes are noted before anything is appended. For the first main view's kind 2 the oracle
    // then skips 3 of 5 members and leaves the 2 new ones.
    after[key] = list.size();
  }
  sm_member(m, m.mains[0], 2);
  sm_member(m, m.mains[0], 2);
  sm_member(m, m.mains[1], 1);
  const int32_t kinds[] = {1, 2, 0};
  int32_t st = 0;
  // The low byte of the walk word is the walk switch: 1 starts each list after its cursor, while 0
  // in the second walk below ignores the cursors.
  ctx_push(0xFF01, kinds, ctx_scopeword(1), m.h, -99, st);
  ASSERT_EQ(st, 0);
  auto got = walk();
  int32_t ps = 0;
  ctx_pop(ps);
  auto want = oracle(m, {m.mains[0], m.mains[1]}, {1, 2}, false, -1, after);
  EXPECT_EQ(want.size(), 3u);
  EXPECT_EQ(got, want);
  // The same lists with walk switch 0 give every member.
  ctx_push(0xFF00, kinds, ctx_scopeword(1), m.h, -99, st);
  got = walk();
  ctx_pop(ps);
  EXPECT_EQ(got, oracle(m, {m.mains[0], m.mains[1]}, {1, 2}, false, -1, {}));
}

TEST_F(CtxWalk, KindEightAppendsRootEntryEleven) {
  int32_t extra = tm_newelem(m.h, 2, 0, 1).off;
  el_setlink(1, ELEM_REF{m.h, extra});
  sm_setroot(m, 11, extra);
  const int32_t kinds[] = {1, 8, 0};
  int32_t st = 0;
  ctx_push(0, kinds, ctx_scopeword(0), m.h, -99, st);
  auto got = walk();
  int32_t ps = 0;
  ctx_pop(ps);
  auto want = oracle(m, {m.mains[0]}, {1}, false, -1, {});
  // The added element is linked to element 1, so it is not among the oracle's members of the main
  // view and is appended by hand. It comes last because kind 8 is last in the list.
  want.push_back(extra);
  EXPECT_EQ(got, want);
}

TEST_F(CtxWalk, ReferenceListWalkTakesEntriesInOrderAndRestores) {
  int32_t st = 0;
  // The picks run from the second main view to a second view and back to the first main view, so a
  // walk in owner order would give a different sequence.
  std::vector<int32_t> picks{m.members[{m.mains[1], 2}][0], m.members[{m.seconds[0], 1}][1],
                             m.members[{m.mains[0], 13}][2]};
  for (int32_t off : picks) sel_addnew(ELEM_REF{m.h, off}, st);
  const int32_t words[4] = {md_recptr(m.h)[MR_MAINVIEW], md_recptr(m.h)[MR_AUXVIEW], 0, 0};
  const int32_t keep = -1;
  const int32_t kinds[] = {-1};
  // Kinds, scope and filter are all passed as -1 and keep the context's values; the reference list
  // alone decides what is returned.
  ctx_push(CTX_WALKREFLIST, kinds, keep, m.h, keep, st);
  ASSERT_EQ(st, 0);
  std::vector<int32_t> got;
  ELEM_REF p{0, 0}, q{0, 0};
  for (int i = 0; i < kCap && ctx_next(p, q) != 0; ++i) {
    got.push_back(q.off);
    // the entry's own view is the model's current owner
    int32_t v = el_getlink(q);
    // The owner's type tells which record word to check: main views (20600) are current through
    // MR_MAINVIEW, second views (20601) through MR_AUXVIEW.
    if (el_gettype(ELEM_REF{m.h, v}) == 20600) {
      EXPECT_EQ(md_recptr(m.h)[MR_MAINVIEW], v);
    }
    if (el_gettype(ELEM_REF{m.h, v}) == 20601) {
      EXPECT_EQ(md_recptr(m.h)[MR_AUXVIEW], v);
    }
    p = q;
  }
  int32_t ps = 0;
  ctx_pop(ps);
  EXPECT_EQ(got, picks);
  EXPECT_EQ(md_recptr(m.h)[MR_MAINVIEW], words[0]);
  EXPECT_EQ(md_recptr(m.h)[MR_AUXVIEW], words[1]);
}

TEST_F(CtxWalk, PushPopRestoresContextModelViewWordsAndFilter) {
  int32_t other = tm_newmodel(7);
  ASSERT_NE(other, 0);
  md_select(m.h);
  int32_t filt = -1, st = 0;
  el_fltnew(filt, st);
  const int32_t kinds[] = {1, 2, 0};
  // The filter is set in the bottom context, so that every push below has to carry its reference
  // over and every pop has to give it back unchanged.
  ctx_set(0, kinds, ctx_scopeword(1), -2, filt, st);  // the context holds one reference
  ASSERT_EQ(st, 0);
  auto refs = [&] {
    // The reference count lies in bits 1 to 15 of the filter's first word; a word of 5, for
    // example, reads as 2. The lambda must be called only while the filter exists, as it reads
    // through the returned pointer.
    return static_cast<int32_t>((static_cast<uint32_t>(el_fltget(filt)[0]) >> 1) & 0x7FFFu);
  };
  const int32_t refs0 = refs();
  for (int32_t walkw : {0, 1, 2, 0xFF00, 0xFF01, 0x1FF, 0x01FF00})
    for (int32_t vs = 0; vs <= 8; ++vs)
      for (int32_t model : {-1, m.h, other}) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << walkw << std::dec << " " << vs << " " << model);
        md_select(m.h);
        int32_t* rec = md_recptr(m.h);
        // The view words vary with the scope so that the restore is tried with and without a
        // second view and, in scope 8, with a view record and its container.
        rec[MR_AUXVIEW] = vs % 2 == 0 ? m.seconds[0] : 0;
        rec[MR_VIEWREC] = vs == 8 ? m.records[0] : 0;
        rec[MR_VIEWCONT] = vs == 8 ? m.conts[0] : 0;
        CTX_REC before = ctx_rec;
        int32_t w[4] = {rec[MR_MAINVIEW], rec[MR_AUXVIEW], rec[MR_VIEWCONT], rec[MR_VIEWREC]};
        const int32_t k2[] = {2, 13, 0};
        // The pushed context has no filter of its own, yet the caller's filter must come back with
        // the same reference count.
        ctx_push(walkw, k2, ctx_scopeword(vs), model, -99, st);
        EXPECT_EQ(st, 0);
        ELEM_REF p{0, 0}, q{0, 0};
        // Stopping after at most 7 steps leaves the walk's own end-of-walk restoring undone, so
        // the pop alone has to put back the model and its view words.
        for (int i = 0; i < 7 && ctx_next(p, q) != 0; ++i) p = q;  // abandoned part-way
        int32_t ps = 0;
        ctx_pop(ps);
        EXPECT_EQ(ps, 0);
        EXPECT_EQ(md_curhdl(), m.h);
        rec = md_recptr(m.h);
        EXPECT_EQ(rec[MR_MAINVIEW], w[0]);
        EXPECT_EQ(rec[MR_AUXVIEW], w[1]);
        EXPECT_EQ(rec[MR_VIEWCONT], w[2]);
        EXPECT_EQ(rec[MR_VIEWREC], w[3]);
        // The comparison covers the first 16 words and the kinds list, not the whole record, so a
        // difference in other words goes unnoticed here.
        EXPECT_EQ(std::memcmp(before.w, ctx_rec.w, 16 * 4), 0);
        EXPECT_EQ(std::memcmp(before.w + CX_KINDS, ctx_rec.w + CX_KINDS, 4 * CTX_KINDWORDS), 0);
        EXPECT_EQ(refs(), refs0);
      }
  // Freeing drops one reference only. The handle stays valid until the pop on the empty stack,
  // which reports status 1 and still releases the context's filter.
  el_fltfree(filt, st);  // the creator's reference; the context still holds one
  ASSERT_NE(el_fltget(filt), nullptr);
  int32_t ps = 0;
  ctx_pop(ps);
  EXPECT_EQ(ps, 1);
  EXPECT_EQ(ctx_rec.w[CX_FILT], -1);    // the empty-stack pop leaves no handle
  EXPECT_EQ(el_fltget(filt), nullptr);  // and dropped the context's reference
}

TEST_F(CtxWalk, WalkWordsAndScopeWords) {
  int32_t st = 0;
  const int32_t keep = -1;
  const int32_t kinds[] = {-1};
  // Mode 1 is set first to show that 0xFF in the second byte keeps the mode: 0xFF00 and 0xFF01
  // change only the walk switch. In 0x100 that byte is 1 and sets mode 1, with a switch of 0.
  ctx_rec.w[CX_MODE] = 1;
  ctx_set(0xFF00, kinds, keep, keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_WALK], 0);
  EXPECT_EQ(ctx_rec.w[CX_MODE], 1);
  EXPECT_EQ(ctx_rec.w[CX_DIR], 0);
  ctx_set(0xFF01, kinds, keep, keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_WALK], 1);
  ctx_set(0x100, kinds, keep, keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_WALK], 0);
  EXPECT_EQ(ctx_rec.w[CX_MODE], 1);
  ctx_set(keep, kinds, ctx_scopeword(1), keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_VSCOPE], 1);
  EXPECT_EQ(ctx_rec.w[CX_MVIEW], 1);
  ctx_set(keep, kinds, ctx_scopeword(2), keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_VSCOPE], 2);
  EXPECT_EQ(ctx_rec.w[CX_MVIEW], 2);
  // Element 4 in element mode is the main view.
  ctx_rec.w[CX_MODE] = 0;
  md_recptr(m.h)[MR_MAINVIEW] = m.mains[1];
  ctx_set(keep, kinds, 4, m.h, keep, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ctx_rec.w[CX_VSCOPE], 1);
  // A scope element of another type is refused.
  ctx_set(keep, kinds, m.conts[0], m.h, keep, st);
  // The element passed is a view container, and the refusal is reported as status 1.
  EXPECT_EQ(st, 1);
}

// One call of ctx_kindsexp: in is written without its closing 0, which the test adds, and out
// lists the kinds expected before the 0 that ends the result.
struct KindsCase {
  std::vector<int32_t> in;
  int32_t mode;
  std::vector<int32_t> out;
  int32_t status;
};

TEST(CtxKinds, ExpansionTable) {
  // Kinds that have no counterpart in the mode are dropped, and a list left empty gives status 1.
  // Kind 4 expands to 4, 31: a 31 that follows it is not added twice, but one standing before it
  // stays, so 31, 4 becomes 31, 4, 31.
  const std::vector<KindsCase> cases = {
      {{1}, 0, {1}, 0},
      {{1}, 1, {51}, 0},
      {{2}, 0, {2}, 0},
      {{2}, 1, {52, 53}, 0},
      {{3}, 0, {13, 21, 22}, 0},
      {{3}, 1, {54}, 0},
      {{13}, 1, {54}, 0},
      {{4}, 0, {4, 31}, 0},
      {{4}, 1, {55, 1001}, 0},
      {{5}, 0, {15, 23, 24}, 0},
      {{5}, 1, {56, 1002}, 0},
      {{15}, 1, {56, 1002}, 0},
      {{6}, 1, {1005}, 0},
      {{8}, 0, {8}, 0},
      {{8}, 1, {}, 1},
      {{21, 24}, 1, {}, 1},
      {{31, 4}, 0, {31, 4, 31}, 0},
      {{4, 31}, 0, {4, 31}, 0},
      {{31}, 1, {31}, 0},
      {{40}, 1, {40}, 0},
      {{60, -1}, 0, {}, 1},
      {{60, -1}, 1, {60, -1}, 0},
      {{1}, 2, {}, 1},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> in = c.in;
    in.push_back(0);
    int32_t out[CTX_KINDWORDS];
    // The 77s make a missing closing 0 visible, as the search for 0 would run on into them; the
    // status of -5 likewise shows whether the routine set one.
    std::fill(std::begin(out), std::end(out), 77);
    int32_t st = -5;
    ctx_kindsexp(in.data(), c.mode, out, st);
    std::vector<int32_t> got(out, std::find(out, out + CTX_KINDWORDS, 0));
    EXPECT_EQ(got, c.out) << "first " << c.in[0] << " mode " << c.mode;
    EXPECT_EQ(st, c.status) << "first " << c.in[0] << " mode " << c.mode;
  }
}

TEST(CtxKinds, OverflowStopsAtTheListsRoom) {
  // The output has room for 42 kinds and a closing 0. Each 3 expands to 13, 21, 22, so 14 of the
  // 20 entries fit, which is the count of 13s expected below.
  std::vector<int32_t> in(20, 3);  // 60 kinds in element mode
  in.push_back(0);
  int32_t out[CTX_KINDWORDS + 8];
  std::fill(std::begin(out), std::end(out), 77);
  int32_t st = 0;
  ctx_kindsexp(in.data(), 0, out, st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(out[CTX_KINDWORDS - 1], 0);  // ended within the 43 words
  // The 8 words behind the list's room must keep their fill value, which proves that nothing was
  // written past the end.
  for (int k = CTX_KINDWORDS; k < CTX_KINDWORDS + 8; ++k) EXPECT_EQ(out[k], 77);
  EXPECT_EQ(std::count(out, out + CTX_KINDWORDS - 1, 13), 14);
}

TEST(CtxKinds, PresetTable) {
  struct P {
    int32_t code, mode;
    std::vector<int32_t> out;
    int32_t status;
  };
  // The expected list for preset -19 is put together in three parts of 10, 19 and 6 kinds, 35 in
  // all, which fits the 42 available.
  std::vector<int32_t> k19{51, 101, 102, 103, 104, 105, 106, 107, 1001, 1003};
  for (int32_t k = 1101; k <= 1119; ++k) k19.push_back(k);
  for (int32_t k : {52, 53, 54, 55, 56, 1002}) k19.push_back(k);
  const std::vector<P> cases = {
      {-11, 0, {1, 2, 13, 21, 22, 4, 31}, 0},
      {-11, 1, {51, 52, 53, 54, 55, 1001}, 0},
      {-12, 1, {51, 1005, 1001, 52, 53, 54, 55}, 0},
      {-12, 0, {}, 1},
      {-14, 0, {4, 31, 13, 21, 22, 2, 1, 6}, 0},
      {-15, 1, {55, 54, 53, 52, 1001, 1005, 51}, 0},
      {-17, 0, {1, 2, 13, 21, 22, 4, 31, 15, 23, 24}, 0},
      {-18, 1, {51, 52, 53, 54, 55, 56, 1001, 1002, 1005}, 0},
      {-19, 1, k19, 0},
      {-99, 0, {1, 2, 3, 4, 51, 101, 102, 103, 104, 105, 106, 107, 1001, 1005, 52, 53, 54, 55}, 0},
      {0, 0, {}, 1},
      {-20, 0, {}, 1},
  };
  for (const auto& c : cases) {
    // This buffer is not filled beforehand, so refused codes too must write a 0 into the first
    // word for the empty list to be recognised.
    int32_t out[CTX_KINDWORDS];
    int32_t st = -5;
    ctx_kindspre(c.code, c.mode, out, st);
    std::vector<int32_t> got(out, std::find(out, out + CTX_KINDWORDS, 0));
    EXPECT_EQ(got, c.out) << c.code << " mode " << c.mode;
    EXPECT_EQ(st, c.status) << c.code;
  }
}

TEST_F(CtxWalk, KindsMinusOneReExpandsAfterAModeChange) {
  const int32_t keep = -1;
  // The context stores the expanded list 13, 21, 22 and not the 3 itself, so the later change of
  // mode has to work from those three kinds.
  const int32_t three[] = {3, 0};
  const int32_t kinds[] = {-1};
  int32_t st = 0;
  ctx_rec.w[CX_MODE] = 0;
  ctx_set(0, three, keep, keep, keep, st);
  EXPECT_EQ(ctx_rec.w[CX_KINDS], 13);
  ctx_set(0, kinds, keep, keep, keep, st);  // no mode change: list kept
  EXPECT_EQ(ctx_rec.w[CX_KINDS], 13);
  EXPECT_EQ(ctx_rec.w[CX_KINDS + 1], 21);
  ctx_set(0x100, kinds, keep, keep, keep, st);  // filter mode: 13 -> 54, 21 and 22 drop
  EXPECT_EQ(ctx_rec.w[CX_KINDS], 54);
  EXPECT_EQ(ctx_rec.w[CX_KINDS + 1], 0);
}

TEST_F(CtxWalk, CommandResetSetsTheDefaultContexts) {
  int32_t st = 0;
  const int32_t k[] = {2, 0};
  // One context goes onto each of the two stacks, so that the reset has something to clear in
  // both.
  ctx_push(0, k, ctx_scopeword(3), m.h, -99, st);
  ctx_pushaux1(k, ctx_scopeword(2), -2, -99, st);
  ctx_cmdreset();
  EXPECT_EQ(ctx_stack.top, 0);
  EXPECT_EQ(ctx_dispstack.top, 0);
  // These are the kinds of preset -17 in element mode, and the display list below is that of
  // preset -14. The closing 0 is compared too, so a longer list would fail.
  const int32_t rec[] = {1, 2, 13, 21, 22, 4, 31, 15, 23, 24, 0};
  EXPECT_EQ(std::memcmp(ctx_rec.w + CX_KINDS, rec, sizeof rec), 0);
  const int32_t disp[] = {4, 31, 13, 21, 22, 2, 1, 6, 0};
  EXPECT_EQ(std::memcmp(ctx_disp.w + CA_KINDS, disp, sizeof disp), 0);
  EXPECT_EQ(ctx_disp.w[CA_MSCOPE], 1);
  EXPECT_EQ(ctx_disp.w[CA_VSCOPE], 1);
  EXPECT_EQ(ctx_pickc.w[CA_VSCOPE], 0);
  int32_t n = 0;
  // ctx_nth stops counting at the number asked for, so a 1 means at least one element, not exactly
  // one.
  ctx_nth(1, n);
  EXPECT_EQ(n, 1);  // the default context selects something in this model
}

}  // namespace
