// List records, layout, items, picks and scripted runs of the list display.
#include "session/popup.h"
#include <sys/stat.h>

#include <cstring>
#include <random>

#include "graphics/giscreen.h"
#include "ld_fixture.h"

namespace {

// Backing store for the items of a list. The handlers and tests give the list pointers into text
// and attr, so neither vector may be resized while a record still uses them.
struct Table {
  std::vector<char> text;
  std::vector<int32_t> attr;
  int32_t width = 10;
  int32_t several = 0;
  int32_t gap = 0;
};
Table tab;
// The handlers are plain functions without captures, so what they saw is kept in these globals,
// which SetUp clears for each test.
int32_t fillcalls = 0, pickcalls = 0, releasecalls = 0, pickret = 0, lastpick = 0;

void fill(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t& several, int32_t& gap,
          int32_t& count, char*& items, int32_t*& attrs, int32_t& status) {
  ++fillcalls;
  width = tab.width;
  several = tab.several;
  gap = tab.gap;
  // The count is taken from attr alone, so text must hold that many items of the same width; make
  // sets both together.
  count = static_cast<int32_t>(tab.attr.size());
  items = tab.text.data();
  attrs = tab.attr.data();
  status = 0;
}
std::string row3;  // message line 3 during a wait
void pick(int32_t& item, int32_t&, int32_t&, int32_t&, int32_t& status) {
  ++pickcalls;
  lastpick = item;
  // The test chooses the handler's answer through pickret; a 2 ends the list, and ld_draw returns
  // that 2 as its status.
  status = pickret;
}
void release(int32_t&, int32_t&, int32_t&, char*&, int32_t*&, int32_t& status) {
  ++releasecalls;
  status = 0;
}
void badfill(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, char*&,
             int32_t*&, int32_t& status) {
  status = 7;
}
// Status -2 tells the list that no line matches. The list then keeps running with its items and
// shows a message, unlike the 7 of badfill, which ends it.
void filter_none(int32_t&, char*, int32_t&, char*&, int32_t*&, int32_t& status) {
  status = -2;
}

class LdList : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    fillcalls = pickcalls = releasecalls = pickret = lastpick = 0;
    // The list display disables the lists pop-up while it runs and enables it again after.
    int32_t index = 0, st = -1;
    ev_popadd(10003012, index, st);
    ASSERT_EQ(st, 0);
    tab = Table{};
  }
  void make(int32_t n, int32_t w) {
    tab.width = w;
    tab.text = items(n, w);
    tab.attr.assign(static_cast<size_t>(n), 0);
  }
  // LDINIT makes the new record the current one. The list code owns it: ld_free releases it, and
  // so does ld_draw when it ends, after which the returned pointer must not be used.
  LST_REC* init() {
    int32_t vp = 0, st = -1;
    LDINIT(vp, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(vp, 0);
    return ldca.current;
  }
  static void push(int32_t cls, int32_t menu = 0, int32_t item = 0, std::string key = "") {
    LDINPUT in;
    in.cls = cls;
    in.menu = menu;
    in.item = item;
    in.keyin = std::move(key);
    ev_ldpush(in);
  }
};

TEST_F(LdList, StartValuesAndGeometry) {
  LST_REC* r = init();
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->insig, "LST_REC");
  EXPECT_EQ(r->hdr.id, 1);
  EXPECT_EQ(r->flags, LD_STARTFLAGS);
  EXPECT_EQ(r->prompt, 3042);
  EXPECT_EQ(r->pagemenu, 3001);
  EXPECT_EQ(gica.ldca, &ldca);
  int32_t st = 0;
  // The 95 columns asked for and the 5 that rowcap takes off again make 100 cells across the view.
  // The check repeats the division and the cast because rounding in float could bring the result
  // one lower than 95.
  ld_geometry(r, 95.0f, st);
  EXPECT_FLOAT_EQ(r->cw, r->w / 100.0f);
  EXPECT_EQ(r->rowcap, static_cast<int32_t>(r->w / r->cw) - 5);
  EXPECT_GE(r->rows, 1);
}

TEST_F(LdList, NestedRecordsAndMessageDepth) {
  // Taken before the first record, so the last check shows that each LDINIT and its ld_free
  // balance on the message save stack.
  const int32_t depth = ms_savedepth();
  LST_REC* a = init();
  LST_REC* b = init();
  EXPECT_EQ(a->hdr.id, 1);
  EXPECT_EQ(b->hdr.id, 2);
  EXPECT_EQ(ldca.current, b);
  int32_t st = 0;
  // Freeing the newer record makes the one below it current again, so nested lists unwind from the
  // top.
  ld_free(b, st);
  EXPECT_EQ(ldca.current, a);
  ld_free(a, st);
  EXPECT_EQ(ldca.current, nullptr);
  EXPECT_EQ(ms_savedepth(), depth);
}

TEST_F(LdList, SettersAndSearch) {
  int32_t st = 0;
  ld_setkeyin(0, nullptr, st);
  EXPECT_EQ(st, 4);  // no list
  init();
  ld_setkeyin(2, nullptr, st);
  EXPECT_EQ(st, 3);
  std::string s(120, 'x');
  ld_setsearch(8, "abcdefgh", st);
  EXPECT_EQ(st, 4);  // search not allowed
  // A filter is what allows searching: it moves the paging menu from 3001 to 3002, and
  // ld_setsearch then takes text. Removing the filter further down clears LD_SEARCH and the stored
  // text as well.
  ld_setfilter(1, filter_none, st);
  EXPECT_EQ(ldca.current->pagemenu, 3002);
  ld_setsearch(static_cast<int32_t>(s.size()), s.c_str(), st);
  EXPECT_EQ(st, 0);
  // A text of 120 characters is cut to 95 without an error status, and the null goes to index 95.
  EXPECT_EQ(ldca.current->srchlen, 95);
  EXPECT_EQ(ldca.current->srch[95], '\0');
  ld_setsearch(8, "abcdefgh", st);
  char out[8] = {};
  // cap is the room on entry and the length on return. Eight stored characters into room for 5
  // give "abcde", cap 5 and status 3.
  int32_t cap = 5;
  ld_getsearch(cap, out, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(cap, 5);
  EXPECT_EQ(std::string(out, 5), "abcde");
  // Zeros ask for the default prompt, which depends on the filter: 3046 while searching is
  // possible, 3042 without it.
  ld_setprompts(0, 0, st);
  EXPECT_EQ(ldca.current->prompt, 3046);
  ld_setfilter(0, nullptr, st);
  EXPECT_EQ(ldca.current->prompt, 3042);
  EXPECT_EQ(ldca.current->flags & LD_SEARCH, 0);
  cap = 5;
  ld_getsearch(cap, out, st);
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(st, 0);
}

TEST_F(LdList, PagesLabelsAndPaging) {
  make(25, 10);
  LST_REC* r = init();
  r->fill = fill;
  r->pick = pick;
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 25;
  r->width = 10;
  // Ten rows split the 25 items into pages of 10, 10 and 5, hence the three pages held.
  r->rows = 10;
  // Says that nothing follows the held items, so the last label reads "end of list"; with the flag
  // clear it would say that more follow.
  r->flags |= LD_ATEND;
  int32_t st = 0;
  ld_drawrows(r, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(r->held, 3);
  const auto t = texts(r->itemstr);
  EXPECT_EQ(t.front(), "Page 1 of 3");
  EXPECT_NE(std::find(t.begin(), t.end(), "Page 2 of 3"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "Page 3, end of list"), t.end());
  const int32_t n = element_count(r->itemstr);
  // Page numbers out of range are clamped: 0 goes to page 1, and 9 below goes to page 3.
  ld_gopage(r, 0);
  EXPECT_EQ(r->page, 1);
  // All three pages are already in the structure, so a page change only has to shift it. The call
  // log is recorded for this one change to show that no text is written or deleted.
  phigs_log_clear();
  phigs_log_enable(1);
  ld_gopage(r, 9);
  phigs_log_enable(0);
  EXPECT_EQ(r->page, 3);
  std::string calls;
  for (const std::string& l : phigs_log()) calls += l + ";";
  EXPECT_EQ(calls.find("wtx"), std::string::npos) << calls;  // no text rewritten
  EXPECT_EQ(calls.find("pdel"), std::string::npos) << calls;
  EXPECT_NE(calls.find("psep 1;ptr 0 "), std::string::npos) << calls;
  EXPECT_NE(calls.find("psedm 1;pslmt 2;psedm 0;"), std::string::npos) << calls;
  EXPECT_EQ(element_count(r->itemstr), n);  // only the transformation was replaced
  float x = 0, y = 0;
  // Item 11 is the first of page 2. Its position is given within the structure, one page height
  // below the first row, and does not depend on the page now shown.
  ld_itempos(r, 11, x, y);
  EXPECT_FLOAT_EQ(y, r->firsty - r->h);
}

TEST_F(LdList, ItemEdits) {
  make(8, 6);
  LST_REC* r = init();
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 8;
  r->width = 6;
  int32_t st = 0;
  ld_drawrows(r, st);
  // The bad value 5 gives status 3 but does not stop the others: items 1 and 3 still get -1 and
  // -2. An item set to -2 is no longer drawn.
  const int32_t idx[3] = {1, 2, 3};
  const int32_t val[3] = {-1, 5, -2};
  ld_setattr(3, idx, val, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(tab.attr[0], -1);
  EXPECT_EQ(tab.attr[1], 0);
  EXPECT_EQ(tab.attr[2], -2);
  const auto hidden = texts(r->itemstr);
  EXPECT_EQ(std::find(hidden.begin(), hidden.end(), "item3"), hidden.end());
  EXPECT_NE(std::find(hidden.begin(), hidden.end(), "item2"), hidden.end());
  // Removing 3 lowers the later 5 to 4, so the items that go are item3 and item5, and item4 and
  // item6 end up in places 3 and 4.
  const int32_t del[2] = {3, 5};
  ld_delitems(2, del, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r->count, 6);
  EXPECT_EQ(std::string(r->items + 2 * 6, 5), "item4");
  EXPECT_EQ(std::string(r->items + 3 * 6, 5), "item6");
  // The bad index ends the work where it stands: 1 is removed, 99 gives status 3, and 2 is not
  // reached, so the count goes from 6 to 5.
  const int32_t bad[3] = {1, 99, 2};
  ld_delitems(3, bad, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(r->count, 5);
  EXPECT_EQ(r->viscount, 5);  // redrawn after the partial change
  const int32_t one = 1;
  ld_settexts(1, &one, "newtxt", st);
  EXPECT_EQ(st, 0);
  const auto t = texts(r->itemstr);
  EXPECT_NE(std::find(t.begin(), t.end(), "newtxt"), t.end());
}

// Each index names a position of the table as it stands after the removals before it, whatever
// the order: descending, repeated and out-of-range indexes against a removal done one at a time.
TEST_F(LdList, DeleteItemsAsOneRemovalAfterAnother) {
  // The fixed seed makes each run use the same rounds, so the round number in a message is enough
  // to find a failing case again.
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    const auto n = static_cast<int32_t>(1 + rng() % 40);
    make(n, 5);
    // Every third item gets -1, so an attribute that fails to move along with its text shows up as
    // a difference.
    for (int32_t i = 0; i < n; ++i) tab.attr[static_cast<size_t>(i)] = i % 3 == 0 ? -1 : 0;
    LST_REC* r = init();
    r->items = tab.text.data();
    r->attrs = tab.attr.data();
    r->count = n;
    r->width = 5;
    int32_t st = 0;
    ld_drawrows(r, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(r->vis, nullptr);
    // The visibility table may be up to three entries shorter than the items, so some removals lie
    // past its end and must leave it alone. A list of fewer than three items could go below zero,
    // hence the clamp.
    r->vissize = n - static_cast<int32_t>(rng() % 4);
    if (r->vissize < 0) r->vissize = 0;
    // Distinct values tell afterwards which entries were kept, not merely how many.
    for (int32_t i = 0; i < r->vissize; ++i) r->vis[i] = 100 + i;
    std::vector<std::string> text;
    for (int32_t i = 0; i < n; ++i) text.emplace_back(r->items + 5 * i, 5);
    std::vector<int32_t> attr(tab.attr), vis(r->vis, r->vis + r->vissize);
    const auto k = static_cast<int32_t>(1 + rng() % 8);
    std::vector<int32_t> idx;
    // About one index in ten lies one to three places past the end; repeats and descending order
    // arise by chance from the rest.
    for (int32_t j = 0; j < k; ++j)
      idx.push_back(rng() % 10 == 0 ? n + 1 + static_cast<int32_t>(rng() % 3)
                                    : 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(n)));
    int32_t want = 0;
    // A plain model of the expected result, worked on copies so that idx reaches ld_delitems
    // unchanged.
    std::vector<int32_t> work(idx);
    for (size_t j = 0; j < work.size(); ++j) {
      const int32_t i = work[j];
      // The bound is the size left by the removals so far: with five items, the indexes 5, 5
      // remove one and then fail with 3. What was removed before the failure stays removed.
      if (i < 1 || i > static_cast<int32_t>(text.size())) {
        want = 3;
        break;
      }
      text.erase(text.begin() + (i - 1));
      attr.erase(attr.begin() + (i - 1));
      if (i <= static_cast<int32_t>(vis.size())) vis.erase(vis.begin() + (i - 1));
      // Later indexes above the removed one move down with their items, while an equal one stays.
      // So 4, 4 removes the fourth item and then the former fifth, which has taken its place.
      for (size_t m = j + 1; m < work.size(); ++m)
        if (work[m] > i) --work[m];
    }
    ld_delitems(k, idx.data(), st);
    EXPECT_EQ(st, want) << "round " << round;
    ASSERT_EQ(r->count, static_cast<int32_t>(text.size())) << "round " << round;
    ASSERT_EQ(r->vissize, static_cast<int32_t>(vis.size())) << "round " << round;
    for (int32_t i = 0; i < r->count; ++i) {
      EXPECT_EQ(std::string(r->items + 5 * i, 5), text[static_cast<size_t>(i)]) << "round " << round;
      EXPECT_EQ(r->attrs[i], attr[static_cast<size_t>(i)]) << "round " << round;
    }
    for (int32_t i = 0; i < r->vissize; ++i)
      EXPECT_EQ(r->vis[i], vis[static_cast<size_t>(i)]) << "round " << round;
    ld_free(r, st);
  }
}

TEST_F(LdList, PickAtEveryItemPosition) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const int32_t n = 1 + static_cast<int32_t>(rng() % 80);
    make(n, 3 + static_cast<int32_t>(rng() % 12));
    for (auto& a : tab.attr) a = rng() % 7 == 0 ? -2 : 0;
    LST_REC* r = init();
    r->items = tab.text.data();
    r->attrs = tab.attr.data();
    r->count = n;
    r->width = tab.width;
    r->gap = static_cast<int32_t>(rng() % 4);
    r->perrow = 1 + static_cast<int32_t>(rng() % 3);
    r->rows = 2 + static_cast<int32_t>(rng() % 6);
    if (rng() % 2 == 0) {
      int32_t ts = 0;
      ld_mktitle(1, 5, "Title", ts);
      r->rows = 2 + static_cast<int32_t>(rng() % 4);
    }
    int32_t st = 0;
    ld_drawrows(r, st);
    // Any held page may be the shown one, so the picks below also have to allow for the shift of
    // the structure.
    ld_gopage(r, 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(r->held)));
    const int32_t pp = r->rows * r->perrow;
    for (int32_t i = 1; i <= n; ++i) {
      int32_t k = 0;
      for (int32_t j = 1; j <= i; ++j) k += 1;  // every item visible (no search)
      // Page of the item among the held ones, rounded up: with 6 to a page, item 6 gives 11 / 6 =
      // 1 and item 7 gives 12 / 6 = 2. Items of other pages and those with -2 cannot be picked and
      // are passed over.
      const int32_t q = (k + pp - 1) / pp;
      if (q != r->page - r->first + 1 || tab.attr[i - 1] == -2) continue;
      float x = 0, y = 0;
      ld_itempos(r, i, x, y);
      ev_locview = r->vpid;
      ev_locxyz[0] = x + r->cw * 0.5f;
      // ld_itempos answers in structure coordinates, and the shown page has been moved up by one
      // page height for each page before it. On the third held page the point is therefore 2 * h
      // higher.
      ev_locxyz[1] = y + static_cast<float>(r->page - r->first) * r->h;
      int32_t in = 0, hit = 0, id = 0, item = 0, col = 0;
      ld_pickitem(in, hit, id, item, col, st);
      EXPECT_EQ(hit, 1) << "round " << round << " item " << i;
      EXPECT_EQ(item, i);
      EXPECT_EQ(col, 1);
      EXPECT_EQ(id, r->hdr.id);
    }
    ev_locview = r->vpid;
    ev_locxyz[0] = r->cw;  // left of the margin
    ev_locxyz[1] = r->firsty;
    int32_t in = 0, hit = 0, id = 0, item = 0, col = 0;
    ld_pickitem(in, hit, id, item, col, st);
    // The point is inside the list's view but on no item, so in is 1 while hit stays 0.
    EXPECT_EQ(in, 1);
    EXPECT_EQ(hit, 0);
    ld_free(r, st);
  }
}

// One scripted run: the inputs, then the class of the input that ends the list, the status of
// ld_draw and the number of calls to the pick handler.
struct RunCase {
  const char* name;
  std::vector<LDINPUT> input;
  int32_t cls, status, picks;
};

TEST_F(LdList, ScriptedRuns) {
  auto choice = [](int32_t m, int32_t i) {
    LDINPUT in;
    in.cls = 5;
    in.menu = m;
    in.item = i;
    return in;
  };
  auto key = [](const char* s) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = s;
    return in;
  };
  LDINPUT fk;
  fk.cls = 6;
  LDINPUT pk;
  pk.cls = 1;
  pk.pick = true;
  pk.pickw[0] = 2;
  LDINPUT pk0 = pk;
  pk0.pickw[0] = 0;
  // The last input of each case has to end the list, because ld_draw goes on waiting for input
  // until something does.
  const std::vector<RunCase> cases = {
      {"exit menu", {choice(3000, 1)}, 5, 0, 0},
      {"function key", {fk}, 6, 0, 0},
      {"paging then exit", {choice(3001, 1), key("4"), key("0"), choice(3000, 1)}, 5, 0, 0},
      {"item index 0 calls nothing", {pk0, choice(3000, 1)}, 5, 0, 0},
      {"pick ends with 2", {pk}, 1, 2, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    make(25, 10);
    // ld_draw frees its record on return, so each case needs a new one, and ld_setusr must come
    // after it because it acts on the current record.
    init();
    pickret = c.name == std::string("pick ends with 2") ? 2 : 0;
    pickcalls = 0;
    int32_t st = 0;
    ld_setusr(release, st);
    for (const LDINPUT& in : c.input) ev_ldpush(in);
    int32_t page = 1, word = 1, cls = -1;
    ld_draw(page, word, fill, nullptr, pick, cls, st);
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(pickcalls, c.picks);
    EXPECT_EQ(ldca.current, nullptr);
    int32_t on = 0;
    ev_popenabled(10003012, on);
    EXPECT_EQ(on, 1);
  }
}

TEST_F(LdList, MaskAndFailingFill) {
  init();
  int32_t st = 0;
  // Ten digits, one for each input class, and the terminating null. Turning option 6 off changes
  // the sixth digit from 3 to 0.
  char mask[11];
  ld_mask(ldca.current, mask);
  EXPECT_STREQ(mask, "1110131000");
  ld_setopt6(0, nullptr, st);
  ld_mask(ldca.current, mask);
  EXPECT_STREQ(mask, "1110101000");
  ld_setusr(release, st);
  int32_t page = 1, word = 1, cls = 0;
  // A failing fill handler ends the list before anything is shown, yet the release handler still
  // runs once, the record is freed and status 7 reaches the caller.
  ld_draw(page, word, badfill, nullptr, pick, cls, st);
  EXPECT_EQ(st, 7);
  EXPECT_EQ(releasecalls, 1);
  EXPECT_EQ(ldca.current, nullptr);
  ld_draw(page, word, fill, nullptr, pick, cls, st);
  EXPECT_EQ(st, 4);  // no list
  int32_t on = 0;
  ev_popenabled(10003012, on);
  EXPECT_EQ(on, 1);
}

TEST_F(LdList, FailedSearchKeepsPicks) {
  make(5, 8);
  init();
  int32_t st = 0;
  ld_setfilter(1, filter_none, st);
  LDINPUT c;
  // Choice 3 of menu 3002 switches to search mode, so the text keyed next goes to the filter
  // instead of being read as a page number.
  c.cls = 5;
  c.menu = 3002;
  c.item = 3;
  ev_ldpush(c);
  LDINPUT k;
  k.cls = 3;
  k.keyin = "zzz";
  ev_ldpush(k);
  LDINPUT p;
  p.cls = 1;
  p.pick = true;
  p.pickw[0] = 4;
  p.at_wait = [] {
    row3.clear();
    for (int32_t c = 0; c < MS_COLS; ++c) row3.push_back(static_cast<char>(ms_row(3)[c].value()));
  };
  ev_ldpush(p);
  pickret = 2;
  int32_t page = 1, word = 1, cls = 0;
  ld_draw(page, word, fill, nullptr, pick, cls, st);
  EXPECT_EQ(st, 2);
  // Item 4 can still be picked, so the failed search has left the full list in place.
  EXPECT_EQ(lastpick, 4);
  EXPECT_NE(row3.find("No line matches the search text"), std::string::npos) << row3;
}

}  // namespace

#include "base/arena.h"
#include "graphics/vm.h"
#include "graphics/wm.h"

namespace {
TEST_F(LdList, InitNoMemory) {
  const int32_t depth = ms_savedepth();
  int32_t vp = 0, st = 0;
  // A first list, made and freed again, leaves ldca set up, so the allocation refused below is one
  // that LDINIT makes for the new record.
  init();
  int32_t fs = 0;
  ld_free(ldca.current, fs);
  arena_fail_after(0);
  testing::internal::CaptureStderr();
  LDINIT(vp, st);
  const std::string err = testing::internal::GetCapturedStderr();
  // Switched off before the checks, since later allocations in this process would otherwise fail
  // as well.
  arena_fail_after(-1);
  EXPECT_EQ(st, 5);
  EXPECT_NE(err.find("LDINIT - insufficient memory for initialization\n"), std::string::npos);
  EXPECT_EQ(ms_savedepth(), depth);
  EXPECT_EQ(ldca.current, nullptr);
}

TEST_F(LdList, InitNoViewportKeepsItsStatus) {
  const int32_t depth = ms_savedepth();
  LST_REC* outer = init();
  std::vector<int32_t> taken;
  // Takes viewports until none is left. The loop bound only keeps the test finite should VMGTVP
  // never refuse.
  for (int k = 0; k < 100000; ++k) {
    int32_t vp = 0, st = 0;
    VMGTVP(1, 2, vp, st);
    if (st != 0) break;
    taken.push_back(vp);
  }
  const int32_t d1 = ms_savedepth();
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  // LDINIT passes on the status of the failed viewport request and undoes its own steps: the
  // message depth, the current record and the queue are those of the outer list.
  EXPECT_EQ(st, 100);
  EXPECT_EQ(ms_savedepth(), d1);
  EXPECT_EQ(ldca.current, outer);
  EXPECT_EQ(ldca.queue.len, 1);
  // The viewports go back before the outer list is freed, so later tests find the pool filled
  // again.
  for (int32_t v : taken) VMRTVP(v, st);
  ld_free(outer, st);
  EXPECT_EQ(ms_savedepth(), depth);
}

TEST_F(LdList, InitNoPaletteIsRetried) {
  ld_areastart();
  // Keeps a copy of the queue head while the real one is emptied; putting it back below makes the
  // palettes available again.
  const SLLQUE palettes = gica.palq;
  SLLINITQ(&gica.palq);  // no palettes to copy
  int32_t vp = 0, st = 0;
  testing::internal::CaptureStderr();
  LDINIT(vp, st);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("LDINIT - no default palettes available\n"), std::string::npos);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(ldca.flags, LDCA_FAILED);
  EXPECT_EQ(ldca.current, nullptr);
  gica.palq = palettes;
  // LDCA_FAILED is not final: the next LDINIT tries the setup again and, now that there are
  // palettes, reaches LDCA_READY.
  LDINIT(vp, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ldca.flags, LDCA_READY);
}
}  // namespace

namespace {

int32_t fetch_dir = 0, fetch_dist = 0, fetch_calls = 0, fetch_ret = 0;
void fetch(int32_t& direction, int32_t& distance, int32_t&, int32_t&, int32_t&, int32_t& page,
           int32_t&, int32_t&, char*&, int32_t*&, int32_t& status) {
  ++fetch_calls;
  fetch_dir = direction;
  fetch_dist = distance;
  // Accepts the move in full, so page 1 with distance 4 becomes page 5. The items stay the same,
  // as the test looks only at the paging.
  page += distance;
  status = fetch_ret;
}
void widefill(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t&, int32_t&,
              int32_t& count, char*&, int32_t*&, int32_t& status) {
  width = 256;
  count = 0;
  status = 0;
}

TEST_F(LdList, PageFetchHandler) {
  make(20, 10);
  LST_REC* r = init();
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 20;
  r->width = 10;
  r->rows = 10;
  r->fetch = fetch;
  int32_t st = 0;
  ld_drawrows(r, st);
  EXPECT_EQ(r->first, 1);
  EXPECT_EQ(r->last, 2);
  fetch_ret = 0;
  // Pages 1 and 2 are held, so page 5 has to be fetched: direction 1, distance 5 - 1 = 4. The 20
  // items then count as pages from 5 on, and the label starts at "Page 5".
  ld_gopage(r, 5);
  EXPECT_EQ(fetch_calls, 1);
  EXPECT_EQ(fetch_dir, 1);
  EXPECT_EQ(fetch_dist, 4);
  EXPECT_EQ(r->flags & LD_ATEND, 0);
  EXPECT_EQ(r->page, 5);
  EXPECT_EQ(r->first, 5);
  const auto t = texts(r->itemstr);
  EXPECT_EQ(t.front(), "Page 5, more follow");
  // Status -1 reports that the end was reached and sets LD_ATEND, while 0 above cleared it. Going
  // from page 5 to 2 gives distance -3.
  fetch_ret = -1;
  ld_gopage(r, 2);
  EXPECT_EQ(fetch_dir, -1);
  EXPECT_EQ(fetch_dist, -3);
  EXPECT_NE(r->flags & LD_ATEND, 0);
}

TEST_F(LdList, LayoutCases) {
  make(25, 10);
  LST_REC* r = init();
  int32_t st = 0;
  // Titles may fill at most half of the view's height; this is one line more than fits there, and
  // the refusal must leave no title behind.
  const int32_t tooMany = static_cast<int32_t>(r->h / 2.0f / r->tpitch) + 1;
  std::vector<char> title(static_cast<size_t>(tooMany) * 5, 'T');
  ld_mktitle(tooMany, 5, title.data(), st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(r->title, nullptr);
  ld_mktitle(1, 256, title.data(), st);
  EXPECT_EQ(st, 3);
  ld_mktitle(1, 5, title.data(), st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(r->title, nullptr);
  EXPECT_FLOAT_EQ(r->firsty, r->title->y - 2.0f * r->tpitch);
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 25;
  r->width = 10;
  r->rows = 10;
  // Items run down the first column before the second begins. With ten rows item 11 stands beside
  // item 1, ten cells to the right for width 10 and gap 0.
  r->perrow = 2;
  float x1 = 0, y1 = 0, x11 = 0, y11 = 0;
  ld_itempos(r, 1, x1, y1);
  ld_itempos(r, 11, x11, y11);
  EXPECT_FLOAT_EQ(y11, y1);
  EXPECT_FLOAT_EQ(x11, x1 + 10.0f * r->cw);
  // Item width and gap 0: no item can be hit.
  r->width = 0;
  ld_drawrows(r, st);
  ev_locview = r->vpid;
  ev_locxyz[0] = r->left;
  ev_locxyz[1] = r->firsty;
  int32_t in = 0, hit = 0, id = 0, item = 0, col = 0;
  ld_pickitem(in, hit, id, item, col, st);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(hit, 0);
}

TEST_F(LdList, WideItemsEndTheList) {
  init();
  int32_t st = 0;
  ld_setusr(release, st);
  int32_t page = 1, word = 1, cls = -1;
  // The width of 256 is refused even though widefill returns no items, and the release handler
  // still runs before the record is freed.
  ld_draw(page, word, widefill, nullptr, pick, cls, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(releasecalls, 1);
  EXPECT_EQ(ldca.current, nullptr);
}

TEST_F(LdList, SearchModeSwitchAndKeyedPage) {
  make(25, 10);
  LST_REC* r = init();
  r->rows = 10;
  int32_t st = 0;
  ld_setfilter(1, filter_none, st);
  struct Step {
    LDINPUT in;
    int32_t menu;  // paging menu after the input
    int32_t page;
  };
  auto choice = [](int32_t m, int32_t i) {
    LDINPUT in;
    in.cls = 5;
    in.menu = m;
    in.item = i;
    return in;
  };
  auto key = [](const char* s) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = s;
    return in;
  };
  // Checked by the choice handler of a menu that is neither the paging nor the exit menu.
  static std::vector<std::pair<int32_t, int32_t>> seen;
  seen.clear();
  ld_setsel(
      [](int32_t&, int32_t&, int32_t& page, int32_t&, int32_t& status) {
        seen.emplace_back(ldca.current->pagemenu, page);
        status = 0;
      },
      st);
  const LDINPUT probe = choice(4242, 1);
  // Page 4 is clamped to the last page 3, and 0 to page 1. Choice 1 goes one page on. Choice 3
  // turns the search mode on, with menu 3003, and off again, which leads back to page 1; the
  // search for "item2" finds nothing and changes neither menu nor page.
  const std::vector<Step> steps = {
      {key("4"), 3002, 3},        {key("0"), 3002, 1},     {choice(3002, 1), 3002, 2},
      {choice(3002, 3), 3003, 2}, {key("item2"), 3003, 2}, {choice(3003, 3), 3002, 1},
  };
  for (const Step& s : steps) {
    ev_ldpush(s.in);
    // A probe follows each input, so the handler records the menu and page which that input left
    // behind.
    ev_ldpush(probe);
  }
  ev_ldpush(choice(3000, 1));
  int32_t page = 1, word = 1, cls = 0;
  ld_draw(page, word, fill, nullptr, pick, cls, st);
  EXPECT_EQ(cls, 5);
  ASSERT_EQ(seen.size(), steps.size());
  for (size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(seen[k].first, steps[k].menu) << k;
    EXPECT_EQ(seen[k].second, steps[k].page) << k;
  }
}

}  // namespace

#include "ui/cstab.h"

namespace {
TEST_F(LdList, ItemTextsOfBothCodeSets) {
  int32_t out = 0, other = 0;
  cs_langcset(out, other);
  int32_t a = 0, b = 0, native = 0;
  cs_langwords(a, b, native);
  // The two code sets must differ, or the first drawing would pass without any conversion having
  // taken place.
  ASSERT_NE(native, out);  // the start value converts native texts
  LST_REC* r = init();
  EXPECT_EQ(r->cset, native);
  make(2, 6);
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 2;
  r->width = 6;
  int32_t st = 0;
  ld_drawrows(r, st);
  auto t = texts(r->itemstr);
  EXPECT_NE(std::find(t.begin(), t.end(), "item2"), t.end());
  // 16-bit items of the output code set are drawn as they stand.
  ld_setword(out, st);
  // Two 16-bit characters with the high byte first, then nulls. The item width counts bytes, so 6
  // bytes make three characters, the last of them a null.
  const char u16[8] = {0, 'O', 0, 'K', 0, 0, 0, 0};
  std::memcpy(tab.text.data(), u16, 6);
  ld_drawrows(r, st);
  t = texts(r->itemstr);
  EXPECT_NE(std::find(t.begin(), t.end(), "OK"), t.end());
}
}  // namespace

#include "../session/input_fixture.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "support/devpoint.h"

namespace {

// A host locator on row 3 of a shown list: the screen-area handler makes it a pick of item
// 3 with the character column, from the list's window; outside the list the handler does
// not take the event.
TEST_F(LdList, HostLocatorOnARowPicksItsItem) {
  make(6, 8);
  LST_REC* r = init();
  ASSERT_NE(r, nullptr);
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 6;
  r->width = tab.width;
  r->gap = 0;
  r->perrow = 1;
  r->rows = 5;
  int32_t st = 0;
  ld_drawrows(r, st);
  float x = 0, y = 0;
  ld_itempos(r, 3, x, y);
  // The middle of the fourth character of item 3.
  const auto d = device_of(r->vpid, x + 3.5f * r->cw, y + 0.25f * r->ch);
  EngineFiber engine;
  // The engine runs until it needs the host and then returns here; the event sent next lets it
  // carry on to the end.
  engine.start([] { ev_gwindisp(1, 0, 0); });
  ASSERT_FALSE(engine.done());
  engine.send(5, d.first, d.second);
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(ev_locview, r->vpid) << "the locator lies in the list's view";
  EXPECT_EQ(ev_state.state, 1);
  EXPECT_EQ(ev_state.source, 6);
  EXPECT_EQ(ev_state.wdoid, r->hdr.id);
  EXPECT_EQ(ev_state.pickmdl, 3);
  EXPECT_EQ(ev_state.pickoff, 4);
  int32_t model = 0, offset = 0;
  ev_pickwords(model, offset, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(model, 3);
  EXPECT_EQ(offset, 4);
  // A locator in another view: not the list's.
  ev_input = EV_INPUT{};
  ev_input.cls = 1;
  ev_input.viewidx = 0;
  ev_locview = 0;
  int32_t pk = 0, key = 0, handled = 0, result = 0;
  ev_areaevt(pk, key, handled, result, st);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(result, 0);
  // In the list's view but beside every item: taken, no input.
  ev_input.viewidx = r->vpid;
  ev_locview = r->vpid;
  ev_locxyz[0] = r->cw;  // left of the margin
  ev_locxyz[1] = r->firsty;
  ev_areaevt(pk, key, handled, result, st);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(result, 0);
  ld_free(r, st);
}

// A running list waits for the host; a host locator on item 2 runs the pick handler with
// item 2, whose status 2 ends the list with a pick.
TEST_F(LdList, HostLocatorOnAnItemRunsThePickHandler) {
  make(25, 10);
  init();
  pickret = 2;
  pickcalls = 0;
  int32_t st = 0, cls = -1;
  EngineFiber engine;
  engine.start([&] {
    int32_t page = 1, word = 1;
    ld_draw(page, word, fill, nullptr, pick, cls, st);
  });
  ASSERT_FALSE(engine.done()) << "the list waits for the host";
  // Read only once the list waits, because by then fill has supplied the items that ld_itempos
  // needs. The record is gone as soon as the engine is done, so r is not used after the event.
  LST_REC* r = ldca.current;
  ASSERT_NE(r, nullptr);
  float x = 0, y = 0;
  ld_itempos(r, 2, x, y);
  const auto d = device_of(r->vpid, x + 0.5f * r->cw, y + 0.25f * r->ch);
  engine.send(5, d.first, d.second);
  ASSERT_TRUE(engine.done());
  EXPECT_EQ(pickcalls, 1);
  EXPECT_EQ(lastpick, 2);
  EXPECT_EQ(cls, 1);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(ldca.current, nullptr);
}

}  // namespace

// The runs of a row (texts two or more blanks apart) start at their columns' cells whatever
// the font's widths, a run keeping its single blanks; the header's runs start at the cells of
// its own character size from the rows' margin, so that a header whose columns are those of
// its rows in that proportion stands over them. An edited row's runs are all replaced.
TEST_F(LdList, RowsAndTheirHeaderKeepTheirColumns) {
  struct Run {
    std::string text;
    float x;
  };
  // Reads each text element with its x position, the first of its reals, straight from the
  // structure, so what is checked is the drawing and not the layout fields.
  auto runs = [](int32_t id) {
    std::vector<Run> r;
    StructElement el;
    for (int32_t e = 1; struct_element(id, e, el); ++e)
      if (el.type == PHIGS_EL_X_TEXT16 && !el.reals.empty())
        r.push_back({struct_text16(el), el.reals[0]});
    return r;
  };
  const int32_t w = 24;
  tab.width = w;
  tab.text.assign(2 * w, ' ');
  // The single blank keeps "00001 root" together as one run, while three blanks split off "PLOTTER
  // A" at column 13. In the second row the runs start at columns 2 and 7.
  const std::string row1 = "00001 root   PLOTTER A", row2 = "  7    x";
  std::copy(row1.begin(), row1.end(), tab.text.begin());
  std::copy(row2.begin(), row2.end(), tab.text.begin() + w);
  tab.attr.assign(2, 0);
  LST_REC* r = init();
  static const char head[] = "REQ   USER    KIND   ";
  int32_t st = -1;
  ld_mktitle(1, 21, head, st);
  ASSERT_EQ(st, 0);
  r->items = tab.text.data();
  r->attrs = tab.attr.data();
  r->count = 2;
  r->width = w;
  r->flags |= LD_ATEND;
  ld_drawrows(r, st);
  ASSERT_EQ(st, 0);
  ld_drawtitle(r, st);
  ASSERT_EQ(st, 0);
  // Where each run must start: its first column's cell from the margin.
  auto at = [&](int32_t column, float cell) { return r->left + static_cast<float>(column) * cell; };
  // The header's cell is the row's cell scaled by the ratio of the two character heights.
  const float tcell = r->cw * r->tch / r->ch;
  const std::vector<std::pair<std::string, float>> want_rows = {{"00001 root", at(0, r->cw)},
                                                                {"PLOTTER A", at(13, r->cw)},
                                                                {"7", at(2, r->cw)},
                                                                {"x", at(7, r->cw)}};
  const std::vector<std::pair<std::string, float>> want_head = {
      {"REQ", at(0, tcell)}, {"USER", at(6, tcell)}, {"KIND", at(14, tcell)}};
  // Finds runs by text instead of by order, since the item structure also holds the page labels.
  auto check = [](const std::vector<Run>& got,
                  const std::vector<std::pair<std::string, float>>& want) {
    for (const auto& [text, x] : want) {
      const auto it =
          std::find_if(got.begin(), got.end(), [&](const Run& g) { return g.text == text; });
      ASSERT_NE(it, got.end()) << text;
      EXPECT_NEAR(it->x, x, 1e-4f) << text;
    }
  };
  check(runs(r->itemstr), want_rows);
  check(runs(r->title->strid), want_head);
  // An edit writes the row's runs anew: none of the old ones is left.
  const int32_t one = 1;
  // Two blanks are enough to split, so "y" becomes a run of its own at column 3. The 7 of the
  // second row must stay where it was.
  std::string edit = "9  y";
  edit.resize(w, ' ');
  ld_settexts(1, &one, edit.c_str(), st);
  ASSERT_EQ(st, 0);
  const auto after = runs(r->itemstr);
  for (const char* gone : {"00001 root", "PLOTTER A"})
    EXPECT_EQ(
        std::find_if(after.begin(), after.end(), [&](const Run& g) { return g.text == gone; }),
        after.end())
        << gone;
  check(after, {{"9", at(0, r->cw)}, {"y", at(3, r->cw)}, {"7", at(2, r->cw)}});
}
