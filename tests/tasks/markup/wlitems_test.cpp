// The set operations of the markup edit tools on the item queue: combining two items,
// display states saved, set, swapped and restored, deleting an item's elements, the
// pick item and the group item filled with every shown markup element.
#include "tasks/markup/wlitems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "tasks/ed_fixture.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/filter.h"
#include "model/propblk.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlselect.h"
#include "wl_fixture.h"

namespace {

using wlt::add;
using wlt::curpos;
using wlt::sel;
void app(const ELEM_REF& e) {
  wlt::app(e.hdl, e.off);
}
// The entries of the item at a position as their first words, the current entry marked
// with '>'; the item's and the queue's current entries are left as they were.
std::string items_of(int32_t pos) {
  WL_ITEM* it = nullptr;
  int32_t st = 0;
  wl_qitem(pos, it, st);
  if (st != 0) return "?" + std::to_string(st);
  std::string s;
  for (const DLLQEL* q = it->entries.fwd; q != nullptr; q = q->fwd) {
    const auto* e = reinterpret_cast<const WL_ENTRY*>(q);
    if (!s.empty()) s += " ";
    if (e == it->cur) s += ">";
    // Element references by their offsets, the set tables' keys (k, 0) by k.
    s += it->w1 > 0 ? std::to_string(e->a1[1] != 0 ? e->a1[1] : e->a1[0]) : "_";
  }
  return s;
}

class WlItems : public EdModel {
 protected:
  void SetUp() override {
    EdModel::SetUp();
    wl_qstart();
    int32_t st = -1;
    wl_qinit(st);
    ASSERT_EQ(st, 0);
    dspstat.disp_off = 1;
    dp_elemlog.clear();
  }
  void TearDown() override { arena_fail_after(-1); }

  // Fills an item with entries (k, 0) for the letters' numbers.
  static void fill(int32_t pos, const std::vector<int32_t>& keys) {
    int32_t was = wl_queue.cur != nullptr ? curpos() : 0;
    sel(pos);
    for (int32_t k : keys) app(ELEM_REF{k, 0});
    if (was > 0) sel(was);
  }

  // A markup element in a display state; an area fill with a member of its own.
  ELEM_REF markup(int32_t type, int32_t sub, int32_t state) {
    ELEM_REF e = make(type, sub, {});
    if (type == 3025) {
      const ELEM_REF member = make(2, 0, {0, 0, 1, 1});
      int32_t st = -1;
      el_insrels(e, 1, 0, &member, st);
      EXPECT_EQ(st, 0);
    }
    el_setattrs_tree(state, e);
    return e;
  }
};

constexpr int32_t A = 11, B = 12, C = 13;

TEST_F(WlItems, SetOperationsAsOneTable) {
  enum Op { kRemove, kMerge, kToggle };
  struct Case {
    const char* name;
    Op op;
    std::vector<int32_t> cur, other;
    int32_t w1o, w2o;  // widths of the other item
    int32_t otherpos;  // -2: the other item, 0: the current item, else as given
    int32_t status;
    std::string result;  // the current item afterwards
  };
  const Case cases[] = {
      {"remove", kRemove, {A, B}, {B, C}, 2, 0, -2, 0, ">11"},
      {"merge", kMerge, {A, B}, {B, C}, 2, 0, -2, 0, "11 12 >13"},
      {"merge appends in the other's order", kMerge, {B}, {C, A, B}, 2, 0, -2, 0, ">12 13 11"},
      {"toggle", kToggle, {B, C}, {A, B}, 2, 0, -2, 0, ">13 11"},
      {"remove, differing first widths", kRemove, {A, B}, {B}, 5, 0, -2, 5, "11 >12"},
      {"merge, differing second widths", kMerge, {A, B}, {B}, 2, 1, -2, 6, "11 >12"},
      {"toggle, differing first widths", kToggle, {A}, {B}, 3, 0, -2, 5, ">11"},
      {"remove of the item itself", kRemove, {A, B, C}, {}, 2, 0, 0, 0, ""},
      {"merge with the item itself", kMerge, {A, B, C}, {}, 2, 0, 0, 0, "11 12 >13"},
      {"toggle with the item itself", kToggle, {A, B, C}, {}, 2, 0, 0, 0, ""},
      {"remove of the item itself by its position", kRemove, {A, B}, {}, 2, 0, 1, 0, ""},
      {"toggle with the item itself by its position", kToggle, {A, B}, {}, 2, 0, 1, 0, ""},
      {"merge with the item itself by its position", kMerge, {A, B}, {}, 2, 0, 1, 0, "11 >12"},
      {"a position past the items", kMerge, {A}, {B}, 2, 0, 9, 3, ">11"},
      {"a negative position", kToggle, {A}, {B}, 2, 0, -1, 1, ">11"},
      {"toggle with duplicates in the other", kToggle, {A}, {B, B, A}, 2, 0, -2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wl_qstart();
    int32_t st = -1;
    wl_qinit(st);
    const int32_t cp = add();
    const int32_t op = add(c.w1o, c.w2o);
    fill(cp, c.cur);
    sel(op);
    for (int32_t k : c.other) {
      int32_t w[5] = {k, 0, 0, 0, 0}, v[1] = {0};
      wl_qappend(w, v, st);
    }
    // The other item's current entry is its first.
    wl_qseek(1, st);
    const std::string other_before = items_of(op);
    sel(cp);
    const int32_t other = c.otherpos == -2 ? op : c.otherpos;
    switch (c.op) {
      case kRemove:
        wl_qremove(other, st);
        break;
      case kMerge:
        wl_qmerge(other, st);
        break;
      case kToggle:
        wl_qtoggle(other, st);
        break;
    }
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(items_of(cp), c.result);
    EXPECT_EQ(items_of(op), other_before);
    EXPECT_EQ(curpos(), cp);
  }
}

TEST_F(WlItems, SetOperationsWithoutACurrentItemGive3) {
  const int32_t a = add();
  fill(a, {A});
  int32_t ist = -1;
  wl_qinit(ist);
  for (auto fn : {wl_qremove, wl_qmerge, wl_qtoggle}) {
    int32_t st = -1;
    fn(a, st);
    EXPECT_EQ(st, 3);
  }
}

TEST_F(WlItems, MergeAndToggleStopAtAFailingAppend) {
  for (bool toggle : {false, true}) {
    SCOPED_TRACE(toggle);
    wl_qstart();
    int32_t st = -1;
    wl_qinit(st);
    const int32_t cp = add(), op = add();
    // Sixteen entries fill the current item's first block of cells.
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < 16; ++k) keys.push_back(100 + k);
    fill(cp, keys);
    fill(op, {B, C});
    sel(cp);
    const std::size_t blocks = arena_stats().blocks;
    arena_fail_after(0);
    if (toggle)
      wl_qtoggle(op, st);
    else
      wl_qmerge(op, st);
    arena_fail_after(-1);
    EXPECT_EQ(st, 999);
    WL_ITEM* it = nullptr;
    wl_qitem(cp, it, st);
    EXPECT_EQ(it->entries.len, 16);
    EXPECT_EQ(arena_stats().blocks, blocks);
  }
}

TEST_F(WlItems, DisplayStatesRoundTrip) {
  const ELEM_REF text = markup(1002, 0, 1), area = markup(3025, 1, 2), line = markup(21, 0, 1);
  const int32_t g = add();
  wl_queue.groupitem = g;
  sel(g);
  for (const ELEM_REF& e : {text, area, line}) app(e);
  auto states = [&] {
    std::string s;
    for (const ELEM_REF& e : {text, area, line}) s += std::to_string(el_getdisp(e));
    return s;
  };
  int32_t saved = 0, st = -1;
  wl_savedisp(saved, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(curpos(), g);
  EXPECT_EQ(items_of(saved), std::to_string(text.off) + " " + std::to_string(area.off) + " >" +
                                 std::to_string(line.off));
  {
    WL_ITEM* it = nullptr;
    wl_qitem(saved, it, st);
    ASSERT_EQ(it->w2, 1);
    std::string s;
    for (const DLLQEL* q = it->entries.fwd; q != nullptr; q = q->fwd)
      s += std::to_string(reinterpret_cast<const WL_ENTRY*>(q)->a2[0]);
    EXPECT_EQ(s, "121");
  }

  // Only the elements whose state differs are erased and drawn; a full walk ends with 4.
  dp_elemlog.clear();
  wl_qsetdisp(1, 2, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(states(), "222");
  const std::vector<std::pair<int32_t, int32_t>> two = {{5, 1}, {5, 0}, {5, 1}, {5, 0}};
  EXPECT_EQ(dp_elemlog, two);

  // Setting the state that every element has already changes and draws nothing.
  dp_elemlog.clear();
  wl_qsetdisp(1, 2, st);
  EXPECT_EQ(st, 4);
  EXPECT_TRUE(dp_elemlog.empty());

  // Without redraw the state changes with no drawing.
  wl_qsetdisp(0, 1, st);
  EXPECT_EQ(states(), "111");
  EXPECT_TRUE(dp_elemlog.empty());
  // The elements they refer to follow.
  ELEM_REF m{0, 0};
  el_getrefs(area, 1, 0, &m);
  ASSERT_NE(m.off, 0);
  EXPECT_EQ(el_getdisp(m), 1);

  dp_elemlog.clear();
  sel(g);
  wl_qflipdisp(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(states(), "222");
  EXPECT_EQ(dp_elemlog.size(), 6u);

  dp_elemlog.clear();
  wl_restdisp(saved, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(states(), "121");
  EXPECT_EQ(el_getdisp(m), 2);
  EXPECT_EQ(dp_elemlog, two);
  EXPECT_EQ(curpos(), saved);  // the state item stays current

  // A wrong second width.
  wl_restdisp(g, st);
  EXPECT_EQ(st, 6);
  EXPECT_EQ(md_check(text.hdl), "");
}

TEST_F(WlItems, SaveDisplayOfAnEmptyItemAddsNoItem) {
  sel(add());
  const int32_t items = wl_queue.anchor.len;
  int32_t pos = -7, st = -1;
  wl_savedisp(pos, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(pos, -7);
  EXPECT_EQ(wl_queue.anchor.len, items);
}

TEST_F(WlItems, SaveDisplayReleasesItsItemWhenAnAppendFails) {
  const ELEM_REF text = markup(1002, 0, 1), line = markup(21, 0, 1);
  const int32_t g = add();
  sel(g);
  app(text);
  app(line);
  // Allocations: the state item, then the first entry, its arrays and index; then the
  // second entry. Each failure gives back the state item.
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const int32_t items = wl_queue.anchor.len;
    const std::size_t blocks = arena_stats().blocks;
    int32_t pos = -7, st = -1;
    arena_fail_after(k);
    wl_savedisp(pos, st);
    arena_fail_after(-1);
    if (st == 0) {
      EXPECT_GE(k, 3);
      EXPECT_EQ(wl_queue.anchor.len, items + 1);
      sel(pos);
      wl_qfree(st);
      sel(g);
      continue;
    }
    EXPECT_EQ(st, 999);
    EXPECT_EQ(wl_queue.anchor.len, items);
    EXPECT_EQ(arena_stats().blocks, blocks);
    EXPECT_EQ(curpos(), g);
  }
}

TEST_F(WlItems, DeleteOfAnotherItemAndOfTheGroupItem) {
  const ELEM_REF text = markup(1002, 0, 1), area = markup(3025, 1, 1), line = markup(21, 0, 1);
  const int32_t g = add(), p = add(), other = add();
  wl_queue.groupitem = g;
  wl_queue.pickitem = p;
  sel(g);
  for (const ELEM_REF& e : {text, area, line}) app(e);
  sel(p);
  app(area);
  sel(other);
  int32_t st = -1;
  wl_qdelete(p, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(curpos(), other);
  EXPECT_EQ(el_gettype(area), 0);
  EXPECT_EQ(items_of(p), "");
  EXPECT_EQ(items_of(g), std::to_string(text.off) + " >" + std::to_string(line.off));
  EXPECT_EQ(md_check(text.hdl), "");

  // The group item itself: deleted and cleared, without a pass over itself.
  dp_elemlog.clear();
  wl_qdelete(g, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_gettype(text), 0);
  EXPECT_EQ(el_gettype(line), 0);
  EXPECT_EQ(items_of(g), "");
  EXPECT_EQ(curpos(), other);
  EXPECT_EQ(md_check(text.hdl), "");

  wl_qdelete(9, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WlItems, PickSelectKeepsTheCurrentItem) {
  const int32_t g = add(), p = add();
  wl_queue.groupitem = g;
  wl_queue.pickitem = p;
  sel(p);
  app(ELEM_REF{A, 0});
  app(ELEM_REF{B, 0});
  sel(g);
  int32_t pos = 0, st = -1;
  wl_picksel(ELEM_REF{C, 0}, pos, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, p);
  EXPECT_EQ(curpos(), g);
  EXPECT_EQ(items_of(p), ">13");
  // With the pick item current it stays current.
  sel(p);
  wl_picksel(ELEM_REF{A, 0}, pos, st);
  EXPECT_EQ(curpos(), p);
  EXPECT_EQ(items_of(p), ">11");
}

TEST_F(WlItems, GroupClear) {
  const int32_t g = add(), o = add();
  wl_queue.groupitem = g;
  fill(g, {A, B});
  sel(o);
  int32_t st = -1;
  wl_grpclear(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(items_of(g), "");
  EXPECT_EQ(curpos(), o);
}

int32_t live_filters() {
  if (el_filter.tab == 0) return 0;
  const int32_t* t = arena_as<int32_t>(static_cast<addr32>(el_filter.tab));
  int32_t n = 0;
  for (int32_t i = 0; i < el_filter.cap; ++i) n += t[i] != 0 ? 1 : 0;
  return n;
}

class WlAddAll : public WlItems {
 protected:
  void SetUp() override {
    WlItems::SetUp();
    // Markup elements in states 0, 1 and 2, fills of subtype 0, texts of subtype 1 and
    // other types, interleaved.
    made = {markup(1002, 0, 1), markup(3025, 0, 1),       markup(21, 0, 0), markup(3025, 1, 2),
            markup(1002, 1, 1), make(2, 0, {0, 0, 5, 5}), markup(21, 0, 2), markup(1002, 0, 0),
            markup(3025, 1, 1), markup(21, 1, 1)};
    // The expected elements: a walk of the same kinds without a filter, kept by type,
    // subtype and state.
    const int32_t kinds[4] = {2, 5, 3, 0};
    int32_t st = -1;
    ctx_push(0, kinds, -65535, 0, -99, st);
    EXPECT_EQ(st, 0);
    ELEM_REF e{0, 0};
    int32_t guard = 0;
    while (ctx_next(e, e) != 0 && ++guard < 10000) {
      const int32_t t = el_gettype(e), s = el_getsubtype(e), d = el_getdisp(e);
      const bool mk = (t == 3025 && s == 1) || (t == 1002 && s == 0) || (t == 21 && s == 0);
      if (mk && (d == 1 || d == 2)) shown.push_back(std::to_string(e.off));
    }
    ctx_pop(st);
    ASSERT_EQ(shown.size(), 4u);
    g = add();
    o = add();
    wl_queue.groupitem = g;
    fill(g, {A});
    sel(o);
  }
  std::string group() {
    std::string s;
    WL_ITEM* it = nullptr;
    int32_t st = 0;
    wl_qitem(g, it, st);
    for (const DLLQEL* q = it->entries.fwd; q != nullptr; q = q->fwd) {
      if (!s.empty()) s += " ";
      s += std::to_string(reinterpret_cast<const WL_ENTRY*>(q)->a1[1]);
    }
    return s;
  }
  std::string joined(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n && i < shown.size(); ++i) s += (i ? " " : "") + shown[i];
    return s;
  }
  std::vector<ELEM_REF> made;
  std::vector<std::string> shown;
  int32_t g = 0, o = 0;
};

TEST_F(WlAddAll, FillsTheGroupWithTheShownMarkupElementsInContextOrder) {
  const int32_t depth = ctx_stack.top, filters = live_filters();
  int32_t st = -1;
  wl_qaddall(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(group(), joined(4));
  EXPECT_EQ(curpos(), o);
  EXPECT_EQ(ctx_stack.top, depth);
  EXPECT_EQ(live_filters(), filters);
}

TEST_F(WlAddAll, AFailingStepIsReportedAndReleasesFilterAndContext) {
  const int32_t depth = ctx_stack.top, filters = live_filters();
  bool saw999 = false, sawfull = false;
  for (int k = 0; k < 40 && !sawfull; ++k) {
    SCOPED_TRACE(k);
    int32_t st = -1;
    arena_fail_after(k);
    wl_qaddall(st);
    arena_fail_after(-1);
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_EQ(live_filters(), filters);
    EXPECT_EQ(curpos(), o);
    if (st == 0) {
      sawfull = group() == joined(4);
      EXPECT_TRUE(sawfull);
    } else if (st == 999) {
      saw999 = true;
      // What was appended before the failure is a prefix of the shown elements.
      const std::string got = group();
      bool prefix = false;
      for (std::size_t n = 0; n < 4; ++n) prefix = prefix || got == joined(n);
      EXPECT_TRUE(prefix) << got;
    }
  }
  EXPECT_TRUE(saw999);
  EXPECT_TRUE(sawfull);
}

TEST_F(WlAddAll, MarkupContextLeavesNothingBehindOnFailure) {
  const int32_t depth = ctx_stack.top, filters = live_filters();
  for (int k = 0; k < 6; ++k) {
    int32_t h = 0, st = 0;
    arena_fail_after(k);
    wl_markctx(h, st);
    arena_fail_after(-1);
    if (st == 0) {
      EXPECT_GE(h, 0);
      el_fltfree(h, st);
      ctx_pop(st);
    } else {
      EXPECT_EQ(h, -1);
    }
    EXPECT_EQ(ctx_stack.top, depth);
    EXPECT_EQ(live_filters(), filters);
  }
}

}  // namespace
