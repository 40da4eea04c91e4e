// Element filters (criteria joined strictly left to right, the handle table, record
// growth) and the element reference list (add-if-absent by model, removal during a walk,
// growth, compaction, the save stack, the page exchange, the clearing notice).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/ctx.h"
#include "model/delete.h"
#include "model/filter.h"
#include "model/sellist.h"
#include "support/model_checker.h"
#include "winlib/winlib.h"

namespace {

class Flt : public StoreTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    StoreTest::SetUp();
    winlib_reset();
    h = tm_newmodel(4);
    md_select(h);
  }
  ELEM_REF elem(int32_t type, int32_t sub, int32_t colour, int32_t disp) {
    ELEM_REF e = tm_newelem(h, type, sub, 1);
    el_setcolor(colour, e);
    int32_t* w = el_hdrw(e);
    w[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(w[EH_TYPE]) & ~(7u << 24)) |
                                      (static_cast<uint32_t>(disp) << 24));
    return e;
  }
};

struct Crit {
  int32_t code;
  int32_t flags;  // bit 0 and, bit 1 negation
  std::vector<int32_t> args;
};

TEST_F(Flt, CriteriaCombineLeftToRight) {
  ELEM_REF e = elem(2, 3, 5, 2);  // colour 5, display state 2, type 2 sub-type 3
  const Crit colour5{0, 1, {5}}, colour6{0, 1, {6}};
  const Crit disp2{5, 1, {2}}, disp0{5, 1, {0}};
  auto OR = [](Crit c) {
    c.flags &= ~1;
    return c;
  };
  auto NOT = [](Crit c) {
    c.flags |= 2;
    return c;
  };
  struct Row {
    std::vector<Crit> crits;
    int32_t want;
  };
  const std::vector<Row> rows = {
      {{}, -1},
      {{colour5}, -1},
      {{colour6}, 0},
      {{NOT(colour6)}, -1},
      {{NOT(colour5)}, 0},
      {{colour5, disp2}, -1},
      {{colour5, disp0}, 0},
      {{colour6, disp2}, 0},              // a false and-chain stays false
      {{colour6, disp2, OR(disp2)}, -1},  // rescued by a later or
      {{colour6, OR(disp0)}, 0},
      {{colour5, OR(disp0)}, -1},        // or after true: not evaluated
      {{colour5, OR(disp0), disp0}, 0},  // (a or b) and c
      {{colour6, OR(disp2), NOT(disp2)}, 0},
      {{OR(colour6), disp2}, 0},  // the first criterion is always and-joined
      {{NOT(OR(colour6)), NOT(disp0)}, -1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int32_t f = -1, st = 0;
    el_fltnew(f, st);
    ASSERT_EQ(st, 0);
    for (const Crit& c : rows[i].crits) {
      el_fltattr(f, c.flags, c.code, static_cast<int32_t>(c.args.size()), c.args.data(), st);
      ASSERT_EQ(st, 0);
    }
    EXPECT_EQ(el_fltpass(e, f), rows[i].want) << "row " << i;
    el_fltfree(f, st);
  }
}

// A criterion skipped by the left-to-right rule is not evaluated: were it evaluated, its
// own answer would replace the result and the next criterion would be judged from there.
TEST_F(Flt, SkippedCriterionIsNotEvaluated) {
  ELEM_REF e = elem(2, 0, 1, 0);  // colour 1, display state 0
  const Crit colour1{0, 1, {1}}, colour9{0, 1, {9}}, disp0{5, 1, {0}}, disp3{5, 1, {3}};
  auto OR = [](Crit c) {
    c.flags &= ~1;
    return c;
  };
  struct Row {
    std::vector<Crit> crits;
    int32_t want;
  };
  const std::vector<Row> rows = {
      // false, and true (skipped), or false, and true (skipped): false. Were the first
      // skipped one evaluated, the result would be true and stay so.
      {{colour9, disp0, OR(disp3), disp0}, 0},
      // true, or false (skipped), or false (skipped): true; evaluated, false.
      {{colour1, OR(colour9), OR(disp3)}, -1},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int32_t f = -1, st = 0;
    el_fltnew(f, st);
    ASSERT_EQ(st, 0);
    for (const Crit& c : rows[i].crits) {
      el_fltattr(f, c.flags, c.code, static_cast<int32_t>(c.args.size()), c.args.data(), st);
      ASSERT_EQ(st, 0);
    }
    EXPECT_EQ(el_fltpass(e, f), rows[i].want) << "row " << i;
    el_fltfree(f, st);
  }
}

TEST_F(Flt, TypeArguments) {
  ELEM_REF e2 = elem(2, 2, 0, 0), e3 = elem(2, 3, 0, 0), o = elem(3, 3, 0, 0);
  struct Row {
    int32_t sub;
    int32_t want2, want3, wanto;
  };
  const std::vector<Row> rows = {
      {-1, -1, -1, 0}, {3, 0, -1, 0}, {512 + 3, -1, 0, 0}, {2, -1, 0, 0}};
  for (const Row& r : rows) {
    int32_t f = -1, st = 0;
    el_fltnew(f, st);
    const int32_t types[1] = {2};
    const int32_t subs[1] = {r.sub};
    el_flttype(f, 1, 1, types, subs, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(el_fltpass(e2, f), r.want2) << r.sub;
    EXPECT_EQ(el_fltpass(e3, f), r.want3) << r.sub;
    EXPECT_EQ(el_fltpass(o, f), r.wanto) << r.sub;
    el_fltfree(f, st);
  }
}

TEST_F(Flt, HeaderPredicates) {
  ELEM_REF e = elem(2, 0, 3, 1);
  el_setbit9(1, e);
  el_setbits28(2, e);
  el_setlink(77, e);
  auto one = [&](int32_t code, std::vector<int32_t> args) {
    int32_t f = -1, st = 0;
    el_fltnew(f, st);
    el_fltattr(f, 1, code, static_cast<int32_t>(args.size()), args.data(), st);
    EXPECT_EQ(st, 0);
    int32_t r = el_fltpass(e, f);
    el_fltfree(f, st);
    return r;
  };
  EXPECT_EQ(one(14, {}), -1);
  EXPECT_EQ(one(13, {}), 0);
  EXPECT_EQ(one(18, {}), 0);
  EXPECT_EQ(one(21, {1, 2}), -1);
  EXPECT_EQ(one(21, {0}), 0);
  EXPECT_EQ(one(16, {5, 77}), -1);
  EXPECT_EQ(one(16, {5}), 0);
  EXPECT_EQ(one(3, {}), 0);
  int32_t st = 0;
  sel_addnew(e, st);
  EXPECT_EQ(one(3, {}), -1);
  ELEM_REF t1 = elem(1, 0, 3, 0);
  int32_t f = -1;
  el_fltnew(f, st);
  const int32_t c3[1] = {3};
  el_fltattr(f, 1, 0, 1, c3, st);
  EXPECT_EQ(el_fltpass(t1, f), 0);  // never for type 1
}

TEST_F(Flt, HandleTableAndReuse) {
  int32_t st = 0;
  std::vector<int32_t> hs;
  // The store's start may already hold the filters the regeneration keeps for the session
  // (the alias drawing is drawn once); the numbers handed out follow them.
  int32_t held = 0;
  for (int32_t k = 0; k < el_filter.cap; ++k)
    if (el_fltget(k) != nullptr) ++held;
  for (int k = 0; k < 25; ++k) {  // past the first 20 entries: the table grows
    int32_t f = -1;
    el_fltnew(f, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(f, held + k);
    hs.push_back(f);
  }
  EXPECT_EQ(el_filter.cap, 40);
  el_fltref(hs[3], st);
  el_fltfree(hs[3], st);
  EXPECT_NE(el_fltget(hs[3]), nullptr);  // one reference left
  el_fltfree(hs[3], st);
  EXPECT_EQ(el_fltget(hs[3]), nullptr);
  int32_t again = -1;
  el_fltnew(again, st);
  EXPECT_EQ(again, hs[3]);  // the freed number is the next one handed out
  el_fltfree(99, st);
  EXPECT_EQ(st, 7);
  el_fltref(-1, st);
  EXPECT_EQ(st, 7);
  EXPECT_EQ(el_fltpass(ELEM_REF{h, 1}, 99), -1);  // unknown handle passes
  el_fltattr(again, 1, 4, 0, nullptr, st);
  EXPECT_EQ(st, 5);
  el_fltattr(again, 1, 22, 0, nullptr, st);
  EXPECT_EQ(st, 5);
}

TEST_F(Flt, RecordGrowthStopsAtTheFieldLimit) {
  int32_t f = -1, st = 0;
  el_fltnew(f, st);
  std::vector<int32_t> args(9, 1);
  int32_t added = 0;
  for (int k = 0; k < 100; ++k) {
    el_fltattr(f, 1, 5, 9, args.data(), st);
    if (st != 0) break;
    ++added;
  }
  EXPECT_EQ(st, 12);
  EXPECT_EQ(added, 25);  // 1 + 25 * 10 = 251 words; a further 10 would pass 255
  uint32_t w0 = static_cast<uint32_t>(el_fltget(f)[0]);
  EXPECT_EQ((w0 >> 16) & 0xFFu, 251u);
  EXPECT_EQ(w0 >> 24, 255u);
  // The record still evaluates: every criterion asks for display state 1.
  ELEM_REF e = elem(2, 0, 0, 1);
  EXPECT_EQ(el_fltpass(e, f), -1);
}

// ---- The element reference list ----

TEST_F(Flt, AddIfAbsentByModelUnderEveryHandleForm) {
  ELEM_REF e = elem(2, 0, 0, 0);
  int32_t st = 0, ans = 0;
  const int32_t explicit_page = (md_ctl.curpage << 8) | h;
  sel_addnew(ELEM_REF{h, e.off}, st);
  sel_addnew(ELEM_REF{explicit_page, e.off}, st);
  sel_addnew(ELEM_REF{0, e.off}, st);  // handle 0: the current model
  int32_t n = 0;
  sel_count(n);
  EXPECT_EQ(n, 1);
  sel_has(ELEM_REF{explicit_page, e.off}, ans);
  EXPECT_EQ(ans, 1);
  sel_remove(ELEM_REF{0, e.off});  // removed under another form
  for (int32_t hh : {h, explicit_page, 0}) {
    sel_has(ELEM_REF{hh, e.off}, ans);
    EXPECT_EQ(ans, 0) << hh;
  }
  // Same offset in another model is another element.
  int32_t h2 = tm_newmodel(5);
  ELEM_REF e2 = tm_newelem(h2, 2, 0, 1);
  md_select(h);
  sel_addnew(ELEM_REF{h, e2.off}, st);
  sel_has(e2, ans);
  EXPECT_EQ(ans, 0);
  sel_addnew(e2, st);
  sel_count(n);
  EXPECT_EQ(n, 3);
}

// Deleting an element takes it out of the list whatever handle form it was added under,
// so the next element made in its header slot is not listed.
TEST_F(Flt, DeletedElementLeavesTheListUnderEveryHandleForm) {
  const int32_t explicit_page = (md_ctl.curpage << 8) | h;
  for (int32_t added : {h, explicit_page, 0}) {
    SCOPED_TRACE(added);
    sel_clear();
    ELEM_REF keep = elem(2, 0, 0, 0), e = elem(2, 0, 0, 0);
    int32_t st = 0, ans = 0;
    sel_addnew(ELEM_REF{added, keep.off}, st);
    sel_addnew(ELEM_REF{added, e.off}, st);
    el_delete(ELEM_REF{added == 0 ? explicit_page : h, e.off}, st);
    ASSERT_EQ(st, 0);
    for (int32_t hh : {h, explicit_page, 0}) {
      sel_has(ELEM_REF{hh, e.off}, ans);
      EXPECT_EQ(ans, 0) << hh;
      sel_has(ELEM_REF{hh, keep.off}, ans);
      EXPECT_EQ(ans, 1) << hh;
    }
    ELEM_REF again = elem(2, 0, 0, 0);
    ASSERT_EQ(again.off, e.off);  // the freed header slot is taken again
    sel_has(again, ans);
    EXPECT_EQ(ans, 0);
    sel_compact();
    int32_t n = 0;
    sel_count(n);
    EXPECT_EQ(n, 1);
  }
}

TEST_F(Flt, RemovingTheCurrentEntryWhileIteratingGoesOn) {
  int32_t st = 0;
  std::vector<ELEM_REF> es;
  for (int k = 0; k < 8; ++k) {
    es.push_back(elem(2, 0, 0, 0));
    sel_addnew(es.back(), st);
  }
  std::vector<int32_t> seen;
  ELEM_REF p{0, 0}, q{0, 0};
  for (int g = 0; g < 100; ++g) {
    sel_next(p, q);
    if (q.hdl == 0) break;
    seen.push_back(q.off);
    if (seen.size() % 2 == 1) sel_remove(q);  // drop every other one as we go
    p = q;
  }
  ASSERT_EQ(seen.size(), es.size());
  for (std::size_t k = 0; k < es.size(); ++k) EXPECT_EQ(seen[k], es[k].off);
  int32_t n = 0;
  sel_count(n);
  EXPECT_EQ(n, 8);  // removed entries stay until compaction
  sel_compact();
  sel_count(n);
  EXPECT_EQ(n, 4);
  int32_t pos = 0;
  sel_getpos(pos);
  EXPECT_EQ(pos, -1);
  sel_next(ELEM_REF{0, 0}, q);
  EXPECT_EQ(q.off, es[1].off);
}

// The usual loop passes one reference as both the given and the next entry; removing the
// entry it was given and stepping on must carry on from there, for both routines.
TEST_F(Flt, OneReferenceForBothArgumentsWhileRemoving) {
  int32_t st = 0;
  const int32_t other = tm_newmodel(5);
  std::vector<ELEM_REF> es;
  for (int k = 0; k < 6; ++k) {
    es.push_back(elem(2, 0, 0, 0));
    sel_addnew(es.back(), st);
    sel_addnew(ELEM_REF{other, es.back().off}, st);  // entries of another model between
  }
  for (int routine = 0; routine < 2; ++routine) {
    std::vector<int32_t> seen;
    ELEM_REF p{h, 0};
    for (int g = 0; g < 100; ++g) {
      if (routine == 0)
        sel_next(p, p);
      else
        sel_nextinmdl(p, p);
      if (p.hdl == 0) break;
      if (p.hdl == h) {
        seen.push_back(p.off);
        sel_remove(p);
      }
    }
    ASSERT_EQ(seen.size(), es.size()) << routine;
    for (std::size_t k = 0; k < es.size(); ++k) EXPECT_EQ(seen[k], es[k].off) << routine;
    for (const ELEM_REF& e : es) sel_addnew(e, st);  // back for the second routine
  }
}

TEST_F(Flt, GrowthKeepsOrderAndCursor) {
  int32_t st = 0;
  std::vector<ELEM_REF> es;
  for (int k = 0; k < 513; ++k) {
    es.push_back(ELEM_REF{h, 1 + 11 * k});  // references need not be live for the list
    sel_addnew(es.back(), st);
    ASSERT_EQ(st, 0);
  }
  EXPECT_EQ(sel_list.capacity, 4096 + 512);  // 576 entries
  for (int k = 0; k < 513; ++k) EXPECT_EQ(sel_entry(k).off, es[static_cast<std::size_t>(k)].off);
  arena_fail_after(0);
  for (int k = 513; k < 576; ++k) sel_addnew(ELEM_REF{h, 1 + 11 * k}, st);
  EXPECT_EQ(st, 0);  // room was there: no allocation asked
  sel_addnew(ELEM_REF{h, 1 + 11 * 600}, st);
  EXPECT_NE(st, 0);  // a failed growth adds nothing
  arena_fail_after(-1);
  int32_t n = 0;
  sel_count(n);
  EXPECT_EQ(n, 576);
}

// A long list with entries removed and added again: each reference is found once, at the
// entry it was last added at; one offset in two models is two entries.
TEST_F(Flt, ALongListFindsEachReferenceOnce) {
  const int32_t h2 = tm_newmodel(5);
  md_select(h);
  int32_t st = 0, ans = 0, n = 0;
  constexpr int kN = 20000;
  for (int k = 0; k < kN; ++k) {
    sel_addnew(ELEM_REF{h, 1 + 11 * k}, st);
    ASSERT_EQ(st, 0);
  }
  sel_addnew(ELEM_REF{h2, 1 + 11 * 7}, st);
  for (int k = 0; k < kN; k += 3) sel_remove(ELEM_REF{h, 1 + 11 * k});
  for (int k = 0; k < kN; ++k) {
    sel_has(ELEM_REF{h, 1 + 11 * k}, ans);
    ASSERT_EQ(ans, k % 3 == 0 ? 0 : 1) << k;
  }
  for (int k = 0; k < kN; ++k) sel_addnew(ELEM_REF{h, 1 + 11 * k}, st);  // only the removed
  sel_count(n);
  EXPECT_EQ(n, kN + 1 + (kN + 2) / 3);  // removed entries stay counted
  EXPECT_EQ(sel_entry(kN + 1).off, 1) << "the first removed one, added again after the rest";
  sel_has(ELEM_REF{h2, 1 + 11 * 7}, ans);
  EXPECT_EQ(ans, 1);
  sel_remove(ELEM_REF{h, 1 + 11 * 7});
  sel_has(ELEM_REF{h2, 1 + 11 * 7}, ans);
  EXPECT_EQ(ans, 1) << "the other model's entry stays";
  sel_clear();
  sel_has(ELEM_REF{h, 1 + 11 * 8}, ans);
  EXPECT_EQ(ans, 0);
}

// Additions, removals, look-ups, steps and compaction in mixed orders (rising runs as a
// walk over a model adds them, falling and repeated offsets, several handle forms)
// against a plain list searched from the first entry for an entry of the same offset
// and model.
TEST_F(Flt, MixedOrdersMatchAPlainSearchedList) {
  const int32_t h2 = tm_newmodel(5);
  md_select(h);
  const int32_t explicit_page = (md_ctl.curpage << 8) | h;
  const int32_t current = (md_ctl.curpage << 8) | md_ctl.curmdl;
  const int32_t hdls[4] = {h, explicit_page, h2, 0};
  struct Case {
    uint32_t seed;
    int rising;  // per cent of additions that continue a rising run
    int32_t span;  // offsets 1 .. span
    int ops;
  };
  const Case cases[] = {
      {1, 100, 1 << 20, 3000}, {2, 90, 4000, 4000}, {3, 50, 300, 3000}, {4, 0, 2000, 3000},
      {5, 97, 1 << 16, 6000},
  };
  for (const Case& c : cases) {
    sel_clearq();
    std::vector<ELEM_REF> plain;
    uint32_t x = c.seed;
    auto rnd = [&x](uint32_t n) {
      x = x * 1664525u + 1013904223u;
      return (x >> 8) % n;
    };
    auto first = [&](const ELEM_REF& r) {
      if (r.off == 0 || (r.hdl == 0 && md_recaddr(0) == 0)) return -1;
      for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i].hdl != 0 && sel_same(plain[i], r)) return static_cast<int>(i);
      return -1;
    };
    int32_t run = 1;
    for (int k = 0; k < c.ops; ++k) {
      const uint32_t op = rnd(100);
      ELEM_REF r{hdls[rnd(4)], 1 + static_cast<int32_t>(rnd(static_cast<uint32_t>(c.span)))};
      if (op < 60 && static_cast<int>(rnd(100)) < c.rising) {
        run += 1 + static_cast<int32_t>(rnd(5));
        r.off = run;
      }
      int32_t st = 0, ans = 0;
      if (op < 60) {
        sel_addnew(r, st);
        ASSERT_EQ(st, 0);
        if (first(r) < 0) plain.push_back(ELEM_REF{r.hdl != 0 ? r.hdl : current, r.off});
      } else if (op < 78) {
        if (!plain.empty() && rnd(2) == 0) r = plain[rnd(static_cast<uint32_t>(plain.size()))];
        sel_remove(r);
        int i = first(r);
        if (i >= 0) plain[static_cast<std::size_t>(i)] = ELEM_REF{0, 0};
      } else if (op < 94) {
        if (!plain.empty() && rnd(2) == 0) r = plain[rnd(static_cast<uint32_t>(plain.size()))];
        sel_has(r, ans);
        ASSERT_EQ(ans, first(r) >= 0 ? 1 : 0) << c.seed << " op " << k;
      } else if (op < 98) {
        ELEM_REF q{0, 0};
        const int32_t before = -1;  // the cursor on no entry: the step searches for r
        sel_setpos(before);
        sel_next(r, q);
        int i = first(r);
        std::size_t j = i >= 0 ? static_cast<std::size_t>(i) + 1 : plain.size();
        if (r.off == 0) j = 0;
        while (j < plain.size() && plain[j].hdl == 0) ++j;
        ELEM_REF want = j < plain.size() ? plain[j] : ELEM_REF{0, 0};
        ASSERT_EQ(q.hdl, want.hdl) << c.seed << " op " << k;
        ASSERT_EQ(q.off, want.off) << c.seed << " op " << k;
      } else {
        sel_compact();
        std::erase_if(plain, [](const ELEM_REF& e) { return e.hdl == 0; });
        run = 1;
      }
      int32_t n = 0;
      sel_count(n);
      ASSERT_EQ(n, static_cast<int32_t>(plain.size())) << c.seed << " op " << k;
    }
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(sel_entry(static_cast<int32_t>(i)).hdl, plain[i].hdl) << c.seed << " " << i;
      ASSERT_EQ(sel_entry(static_cast<int32_t>(i)).off, plain[i].off) << c.seed << " " << i;
    }
  }
}

TEST_F(Flt, SaveStackOfTen) {
  int32_t st = 0;
  sel_addnew(ELEM_REF{h, 12}, st);
  for (int k = 0; k < 10; ++k) {
    sel_push(st);
    ASSERT_EQ(st, 0);
    sel_addnew(ELEM_REF{h, 23 + 11 * k}, st);
  }
  const SEL_LIST before = sel_list;
  sel_push(st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(std::memcmp(&before, &sel_list, sizeof before), 0);
  for (int k = 0; k < 10; ++k) {
    sel_pop(st);
    ASSERT_EQ(st, 0);
  }
  sel_pop(st);
  EXPECT_EQ(st, 1);
  int32_t ans = 0;
  sel_has(ELEM_REF{h, 12}, ans);
  EXPECT_EQ(ans, 1);
  sel_has(ELEM_REF{h, 23}, ans);
  EXPECT_EQ(ans, 0);
}

TEST_F(Flt, PageSwitchSwapsLists) {
  int32_t st = 0;
  sel_addnew(ELEM_REF{h, 12}, st);
  md_pagectl(1, 2, st);  // page 2 gets a block of its own
  ASSERT_EQ(st, 0);
  int32_t n = 0;
  sel_count(n);
  EXPECT_EQ(n, 0);  // the new page starts without a list
  int32_t h2 = tm_newmodel(6);
  md_select(h2);
  sel_addnew(ELEM_REF{h2, 23}, st);
  md_setpage(1);
  int32_t ans = 0;
  sel_count(n);
  EXPECT_EQ(n, 1);
  sel_has(ELEM_REF{(1 << 8) | h, 12}, ans);
  EXPECT_EQ(ans, 1);
  sel_has(ELEM_REF{(2 << 8) | h2, 23}, ans);
  EXPECT_EQ(ans, 0);
  md_setpage(2);
  sel_has(ELEM_REF{(2 << 8) | h2, 23}, ans);
  EXPECT_EQ(ans, 1);
}

TEST_F(Flt, ClearNotifiesAndResetsTheDefaultContext) {
  int32_t st = 0;
  sel_addnew(ELEM_REF{h, 12}, st);
  ctx_def.w[CA_VSCOPE] = 5;
  winlib_clear_log();
  sel_clearq();
  int32_t n = 0;
  sel_count(n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ctx_def.w[CA_KINDS], -1);
  EXPECT_EQ(ctx_def.w[CA_MSCOPE], 1);
  EXPECT_EQ(ctx_def.w[CA_VSCOPE], 1);
  EXPECT_EQ(ctx_def.w[CA_MVIEW], 1);
  EXPECT_EQ(ctx_def.w[CA_FILT], -1);
  ASSERT_FALSE(winlib_host_state().notices.empty());
  EXPECT_EQ(winlib_host_state().notices.back(), 11);
  sel_addrelated(5, st);
  EXPECT_EQ(st, 1);
  sel_addnew(ELEM_REF{h, 12}, st);
  sel_addrelated(5, st);
  EXPECT_EQ(st, 0);
}

}  // namespace
