#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/dpelem.h"
#include "model/attr.h"
#include "model/hooks.h"
#include "model/symref.h"
#include "model/sellist.h"
#include "modelfile/upgrade/mfupgw.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evpop.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/input_fixture.h"
#include "session/overlay_fixture.h"
#include "session/popup.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "display/screen/dparea.h"
#include "winlib/winlib.h"

namespace {

class Overlay : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    add(1, 1);
    add(3, 3);
    add(7, 7);
    add(4, 4, 0);  // loaded, not a member
    activate(1);
    int32_t w = -1;
    md_w20(2, 1, w);
  }
  // Key box 1 or 2 as the current box.
  void box(int32_t id) {
    int32_t st = 0;
    fk_selbox(id, st);
    if (st != 0) {
      fkb_register(id, 0, 0, 0, st);
      fk_selbox(id, st);
    }
    int32_t cur = 0;
    fk_curbox(cur);
    ASSERT_EQ(cur, id);
  }
  void keyin(const char* text) {
    ev_state.state = 3;
    std::memset(ev_state.text, ' ', sizeof ev_state.text);
    ev_state.txtlen = static_cast<int32_t>(std::strlen(text));
    std::memcpy(ev_state.text, text, std::strlen(text));
  }
};

// ---- activation -----------------------------------------------------------------------

TEST_F(Overlay, SetActiveRefusals) {
  struct Case {
    int32_t model, status;
  } cases[] = {{1, 0}, {0, 1}, {-3, 1}, {5, 1}, {201, 1}, {4, 2}};
  for (const Case& c : cases) {
    int32_t st = -1;
    ev_setactive(0, c.model, st);
    EXPECT_EQ(st, c.status) << c.model;
    EXPECT_EQ(active(), 1) << c.model;
    EXPECT_EQ(md_getw20(1), -1) << c.model;
  }
}

TEST_F(Overlay, SetActiveSwapsPrioritySignsUnderEitherBox) {
  for (int32_t id : {1, 2}) {
    box(id);
    at_setwidth(5);
    const int32_t from = active(), to = from == 1 ? 3 : 1;
    const int32_t mfrom = std::abs(md_getw20(from)), mto = std::abs(md_getw20(to));
    dp_elemlog.clear();
    int32_t st = -1;
    ev_setactive(0, to, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(active(), to);
    EXPECT_EQ(md_curhdl() & 255, to);
    EXPECT_EQ(md_getw20(from), mfrom) << "the old active model's word is positive again";
    EXPECT_EQ(md_getw20(to), -mto) << "the new active model's word is negative";
    EXPECT_EQ(at_getwidth(), 0);
    // Box 2 displays the elements again; box 1 redraws through the windows instead.
    EXPECT_EQ(dp_elemlog.size(), id == 2 ? 1u : 0u);
  }
}

TEST_F(Overlay, KeyInThatGivesNoValueCountsAsZero) {
  struct Case {
    const char* text;
    bool answered;
    int32_t chosen;
  } cases[] = {{"0", false, 0}, {"201", false, 0}, {"", false, 0}, {"5", true, 5}, {"3", true, 3}};
  for (const Case& c : cases) {
    ms_clrline(3);
    keyin(c.text);
    int32_t chosen = -1;
    EXPECT_EQ(ev_mdlanswer(3, chosen), c.answered) << c.text;
    EXPECT_EQ(chosen, c.chosen) << c.text;
    EXPECT_EQ(line3().find("MDLSLT") != std::string::npos, !c.answered) << c.text;
  }
}

TEST_F(Overlay, PromptAnswersByInputState) {
  // A pick gives the model of the picked element.
  ev_state.state = 1;
  ev_state.source = 1;
  ev_state.pickmdl = 7;
  ev_state.pickoff = 1;
  int32_t chosen = 0;
  EXPECT_TRUE(ev_mdlanswer(1, chosen));
  EXPECT_EQ(chosen, 7);
  // Choices: 16000 ends, a pop-up nobody handles ends, a table button asks again.
  struct Case {
    int32_t code, value;
    bool answered;
  } cases[] = {{16000, 0, true}, {12345, 1, true}, {EVP_OVMODE, 0, false}};
  for (const Case& c : cases) {
    ev_state.state = 5;
    ev_state.chcode = c.code;
    ev_state.chvalue = c.value;
    chosen = -1;
    EXPECT_EQ(ev_mdlanswer(5, chosen), c.answered) << c.code;
    EXPECT_EQ(chosen, 0) << c.code;
  }
  EXPECT_TRUE(ev_mdlanswer(6, chosen));
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(ev_mdlanswer(2, chosen));
}

TEST_F(Overlay, PickFieldSplitsTheIdentifier) {
  int32_t slot = 0, field = 0;
  ev_pickfld(1234, slot, field);
  EXPECT_EQ(slot, 123);
  EXPECT_EQ(field, 4);
  ev_pickfld(10, slot, field);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(field, 0);
}

// ---- membership -----------------------------------------------------------------------

TEST_F(Overlay, MembershipStepsClearTheModelsReferences) {
  int32_t st = 0;
  sel_clear();
  sel_addnew(ELEM_REF{3, 1}, st);
  sel_addnew(ELEM_REF{7, 1}, st);
  sel_addnew(ELEM_REF{3, 12}, st);
  // Model 3 with a view, shown in two session windows: its records leave them again.
  {
    md_select(3);
    int32_t idx = 0, pos = 0;
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF vlist{0, 0}, view{0, 0};
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, ELEM_REF{3, 1}, vlist, 0, st);
    ASSERT_EQ(st, 0);
    el_createfull(0, 0, view, pos, st);
    ASSERT_EQ(st, 0);
    md_select(MD_SLOT_OVERLAY);
  }
  for (int32_t k = 0; k < 2; ++k) {
    const float ll[3] = {0.1f + 0.4f * k, 0.1f, 0.0f}, ur[3] = {0.5f + 0.4f * k, 0.7f, 1.0f};
    WMCRTWDO(phstat.ses_slot[k][0], ll, ur, 1, st);
    ASSERT_EQ(st, 0);
  }
  phstat.ses_nslots = 2;
  int32_t mode = 3, n = 0, ids[10] = {};
  qrycfg(&mode, &n, ids);
  auto records = [&] {
    int32_t r = 0;
    for (int32_t k = 0; k < n; ++k) {
      const WDO_REC* w = wm_findwdo(ids[k]);
      for (const SLLQEL* q = w != nullptr ? w->models.head : nullptr; q != nullptr; q = q->next) ++r;
    }
    return r;
  };
  const int32_t before = records();
  wm_walkmdl(0, 3, n, ids, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(n, 0);
  ASSERT_GT(records(), before);
  md_setflagbyte(md_recptr(3), 3, 1);
  ev_mdlact(0, 3);
  EXPECT_EQ(records(), before) << "the model's records left the windows";
  EXPECT_EQ(md_getsetflag(3), 0);
  int32_t e[DT_ENTRYWORDS];
  ASSERT_TRUE(entry(3, e));
  EXPECT_EQ(e[0], 0) << "the reference element's display state follows";
  int32_t has = 0;
  sel_has(ELEM_REF{3, 1}, has);
  EXPECT_EQ(has, 0);
  sel_has(ELEM_REF{3, 12}, has);
  EXPECT_EQ(has, 0);
  sel_has(ELEM_REF{7, 1}, has);
  EXPECT_EQ(has, 1) << "another model's entry stays";
  EXPECT_EQ(md_getvisflag(3), 0) << "a model out of the set is hidden";
  ev_mdlact(1, 3);
  EXPECT_NE(md_getsetflag(3), 0);
  ASSERT_TRUE(entry(3, e));
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(md_curhdl() & 255, MD_SLOT_OVERLAY) << "the current model is restored";
  for (int32_t k = 0; k < 2; ++k) WMDELWDO(phstat.ses_slot[k][0], st);
  std::memset(phstat.ses_slot, 0, sizeof phstat.ses_slot);
  phstat.ses_nslots = 0;
}

int32_t walks = 0;
void count_walk(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  ++walks;
}

TEST_F(Overlay, FailedSymbolResolutionKeepsTheFlagAndWalksNothing) {
  int32_t st = 0;
  md_hookinit(10, st);
  md_hookadd(3, count_walk, st);
  ASSERT_EQ(st, 0);
  // Model 3 gets a designation entry that names a symbol-table entry it does not have.
  md_select(3);
  ELEM_REF dt{0, 0};
  int32_t idx = 0;
  const int32_t d[8] = {4010, 0, 0, 0, 0, 0, 0, 0};
  el_create(d, 16, dt, idx, st);
  const int32_t entry4[4] = {0, static_cast<int32_t>(0x80000005u), 0, 0};
  el_putwords(dt, 4, 12, entry4);
  md_setrootent(1, 3, ELEM_REF{3, 1}, dt, 0, st);
  ASSERT_EQ(st, 0);
  md_select(MD_SLOT_OVERLAY);
  int32_t rs = 0;
  md_select(3);
  md_symresolve(rs);
  md_select(MD_SLOT_OVERLAY);
  ASSERT_NE(rs, 0) << "the fixture's resolution fails";
  ev_mdlact(0, 3);
  walks = 0;
  ev_mdlact(1, 3);
  EXPECT_NE(md_getsetflag(3), 0) << "the member flag stays set";
  EXPECT_EQ(walks, 0);
  EXPECT_EQ(md_curhdl() & 255, MD_SLOT_OVERLAY);
  // A model whose symbols resolve is walked into the windows.
  ev_mdlact(0, 7);
  ev_mdlact(1, 7);
  EXPECT_EQ(walks, 1);
  md_hookdel(3, count_walk, st);
}

// ---- stored sets ----------------------------------------------------------------------

TEST_F(Overlay, StoringThePartsExample) {
  activate(3);
  int32_t st = -1;
  ev_setstore(4, st);
  ASSERT_EQ(st, 0);
  ELEM_REF set{0, 0};
  std::vector<int32_t> w;
  ASSERT_TRUE(ev_setread(4, set, w));
  ASSERT_EQ(w.size(), 5u) << "slots 1, 3, 4 and 7 have entries";
  // Three members and the loaded non-member: count 4, active slot 3.
  EXPECT_EQ(w[0], 4 + 3 * 65536);
  const uint32_t want[4] = {0x01010300u, 0x03030300u, 0x04040200u, 0x07070300u};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<uint32_t>(w[k + 1]), want[k]) << k;
  // The directory sits at data word 1 of the model list.
  ELEM_REF dir{0, 0};
  ev_setdir(dir);
  int32_t word1 = 0;
  el_getwords(list, 1, 1, &word1);
  EXPECT_EQ(word1, dir.off);
  EXPECT_EQ(el_gettype(dir), DT_MDIRTYPE);
}

TEST_F(Overlay, ThreeModelsInSlotsOneThreeSeven) {
  // The Part's own example: without the non-member in slot 4.
  int32_t cst = 0;
  md_close(4, cst);
  activate(3);
  int32_t st = -1;
  ev_setstore(1, st);
  ELEM_REF set{0, 0};
  std::vector<int32_t> w;
  ASSERT_TRUE(ev_setread(1, set, w));
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0], 3 + 3 * 65536);
  EXPECT_EQ(static_cast<uint32_t>(w[1]) >> 24, 1u);
  EXPECT_EQ(static_cast<uint32_t>(w[2]) >> 24, 3u);
  EXPECT_EQ(static_cast<uint32_t>(w[3]) >> 24, 7u);
}

TEST_F(Overlay, StoreAndRecallRoundTrip) {
  int32_t st = 0;
  ev_setstore(2, st);
  ASSERT_EQ(st, 0);
  // Change memberships, second switches and priorities, then recall.
  ev_mdlact(0, 7);
  ev_mdlact(1, 4);
  int32_t e[DT_ENTRYWORDS];
  ASSERT_TRUE(entry(3, e));
  e[1] = 0;
  e[3] = 99;
  dt_insubent(ref(3), e, st);
  int32_t w = 99;
  md_w20(2, 3, w);
  ev_setrecall(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_getsetflag(7), 0);
  EXPECT_EQ(md_getsetflag(4), 0);
  EXPECT_EQ(md_getw20(3), 3);
  ASSERT_TRUE(entry(3, e));
  EXPECT_EQ(e[1], 1);
  EXPECT_EQ(e[3], 3);
  EXPECT_EQ(active(), 1) << "the set's active model is the current one";
  EXPECT_EQ(md_getw20(1), -1);
}

TEST_F(Overlay, RecallMakesTheSetsActiveModelActive) {
  activate(7);
  int32_t w = -7;
  md_w20(2, 7, w);
  w = 1;
  md_w20(2, 1, w);
  int32_t st = 0;
  ev_setstore(3, st);
  st = -1;
  ev_setactive(0, 1, st);
  ASSERT_EQ(active(), 1);
  ev_setrecall(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(active(), 7);
  EXPECT_LT(md_getw20(7), 0);
  EXPECT_GT(md_getw20(1), 0);
}

TEST_F(Overlay, RecallSkipsClosedModelsAndMissingSets) {
  int32_t st = 0;
  ev_setstore(5, st);
  ev_mdlact(0, 3);
  md_close(7, st);
  ev_setrecall(5, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_getsetflag(3), 0) << "the other entries are recalled";
  EXPECT_EQ(md_recptr(7), nullptr);
  ev_setrecall(6, st);
  EXPECT_EQ(st, 1) << "set 6 is not stored";
  ev_setstore(21, st);
  EXPECT_EQ(st, 1);
  ev_setstore(0, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Overlay, PageItemsToSetNumbers) {
  struct Case {
    int32_t page, item, set;
  } cases[] = {{1, 1, 0},  {1, 2, 1},  {1, 11, 10}, {1, 12, 0}, {2, 2, 0},
               {2, 3, 11}, {2, 12, 20}, {2, 1, 0},  {3, 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ev_setofitem(c.page, c.item), c.set) << c.page << " " << c.item;
}

TEST_F(Overlay, DamagedSetsReadNothingOutsideTheirBlock) {
  int32_t st = 0;
  ev_setstore(1, st);
  ev_setstore(2, st);
  ELEM_REF dir{0, 0};
  ev_setdir(dir);
  ASSERT_NE(dir.off, 0);
  ELEM_REF s1{0, 0}, s2{0, 0};
  std::vector<int32_t> w;
  ASSERT_TRUE(ev_setread(1, s1, w));
  ASSERT_TRUE(ev_setread(2, s2, w));
  // A count beyond the block.
  int32_t big = 200 + (1 << 16);
  el_putwords(s1, 1, 0, &big);
  EXPECT_FALSE(ev_setread(1, s1, w));
  EXPECT_TRUE(w.empty());
  ev_setrecall(1, st);
  EXPECT_EQ(st, 1);
  // A directory word naming an element of another type.
  el_putwords(dir, 1, 1, &root.off);
  EXPECT_FALSE(ev_setread(2, s2, w));
  // Slots 0 and 255 are skipped on recall.
  ev_setstore(3, st);
  ELEM_REF s3{0, 0};
  ASSERT_TRUE(ev_setread(3, s3, w));
  int32_t bad[2] = {static_cast<int32_t>(0x00050100u), static_cast<int32_t>(0xFF050100u)};
  el_putwords(s3, 2, 1, bad);
  ev_setrecall(3, st);
  EXPECT_EQ(st, 0);
  // A damaged directory word is replaced when the next set is stored.
  ev_setstore(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(ev_setread(2, s2, w));
}

// ---- compaction -----------------------------------------------------------------------

class Compact : public OverlayTest {};

TEST_F(Compact, ModelsMoveToTheLowestFreeSlots) {
  add(2, 2);
  add(5, 5);
  add(9, 9);
  activate(9);
  int32_t w = -9;
  md_w20(2, 9, w);
  int32_t st = 0;
  ev_setstore(1, st);
  md_close(5, st);  // listed but empty
  md_select(2);
  sel_addnew(ELEM_REF{2, 1}, st);
  ev_mdlcompact(st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_recptr(1), nullptr);
  EXPECT_EQ(md_recptr(2), nullptr) << "slot 2 holds the listed entry of slot 5";
  EXPECT_NE(md_recptr(3), nullptr);
  EXPECT_EQ(md_recptr(9), nullptr);
  EXPECT_EQ(ev_mdlkind(2), 2);
  EXPECT_EQ(ev_mdlkind(5), 3);
  EXPECT_EQ(active(), 3) << "the active model follows";
  EXPECT_EQ(md_curhdl() & 255, 1) << "the current model follows";
  int32_t count = 0;
  sel_count(count);
  int32_t live = 0;
  for (int32_t k = 0; k < count; ++k) live += sel_entry(k).off != 0 ? 1 : 0;
  EXPECT_EQ(live, 0);
  // The stored set uses the new slots.
  ELEM_REF set{0, 0};
  std::vector<int32_t> v;
  ASSERT_TRUE(ev_setread(1, set, v));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(static_cast<uint32_t>(v[0]) >> 16, 3u);
  EXPECT_EQ(static_cast<uint32_t>(v[1]) >> 24, 1u);
  EXPECT_EQ(static_cast<uint32_t>(v[2]) >> 24, 2u);
  EXPECT_EQ(static_cast<uint32_t>(v[3]) >> 24, 3u);
}

// ---- the dialogue on the engine fiber ---------------------------------------------------

int32_t loop_result = 0;

TEST_F(Overlay, DialogueRepeatsUntilOneChange) {
  box(2);
  winlib_clear_log();
  EngineFiber eng;
  loop_result = -1;
  eng.start([] { ev_mdlloop(1, loop_result); });
  struct Step {
    const char* keyin;
    const char* line3;
  } steps[] = {{"0", "MDLSLT;"}, {"201", "MDLSLT;"}, {"", "MDLSLT;"},
               {"5", "MDLNOM;"}, {"4", "MDLNMB;"},  {"1", ""}};
  for (const Step& s : steps) {
    eng.send_text(s.keyin);
    EXPECT_FALSE(eng.done()) << s.keyin;
    EXPECT_EQ(line3(), s.line3) << s.keyin;
    EXPECT_EQ(active(), 1) << s.keyin;
  }
  eng.send_text("3");
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(loop_result, 10);
  EXPECT_EQ(active(), 3);
  EXPECT_LT(md_getw20(3), 0);
  EXPECT_GT(md_getw20(1), 0);
  int notices = 0;
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == 8) ++notices;
  EXPECT_EQ(notices, 1) << "ordinal 8 is sent once, for the one change";
}

TEST_F(Overlay, PriorityQuestionInAndOutOfRange) {
  static int32_t state = -1;
  EngineFiber eng;
  eng.start([] { ev_mdlprio(3, state); });
  ms_clrline(3);
  eng.send_text("300");
  EXPECT_FALSE(eng.done());
  EXPECT_EQ(line3(), "MDLPRB;");
  eng.send_text("0");
  EXPECT_FALSE(eng.done());
  eng.send_text("50");
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(state, 0);
  EXPECT_EQ(md_getw20(3), 50);
  int32_t e[DT_ENTRYWORDS];
  ASSERT_TRUE(entry(3, e));
  EXPECT_EQ(e[3], 50);
}

// ---- the stored sets' dialogue on the engine fiber -------------------------------------

// The user's hand on the screen: a host choice of kPick stands for a pick of g_pick (view,
// structure, pick identifier). The handler turns the choice into that pick and hands it on
// along the real chain, so pop-up titles, inactive items, closed menus, the menus' closing
// on a pick and the table's screen areas behave as on the screen.
constexpr int32_t kPick = 1000;
struct Pick {
  int32_t view, strid, pickid;
};
Pick g_pick{};
EV_HANDLER g_chain0 = nullptr;

void screen_hand(int32_t& pick, int32_t& key, int32_t& handled, int32_t& result,
                 int32_t& status) {
  if (ev_input.cls == 4 && ev_input.device == 1 && ev_input.chvalue == kPick) {
    ev_input.cls = 5;
    ev_input.depth = 1;
    ev_input.viewidx = g_pick.view;
    ev_input.path[0][0] = g_pick.strid;
    ev_input.path[0][1] = g_pick.pickid;
    ev_input.path[0][2] = 1;
  }
  g_chain0(pick, key, handled, result, status);
}

// The pick of a pop-up's title on the bar, and of item n of its open menu.
Pick title_of(int32_t number) {
  int32_t index = 0, group = 0;
  ev_popindex(number, index, group);
  const int32_t first[4] = {0, 0, 10, 25};
  return Pick{AR_MENU, ev_barstrid(group), index - first[group]};
}
Pick item_of(int32_t number, int32_t n) {
  int32_t index = 0, group = 0;
  ev_popindex(number, index, group);
  const int32_t open = index != 0 ? ev_poptab.rec[index - 1].openarea : 0;
  return Pick{open != 0 ? open : 30, EV_POPMENU0 + index, n};
}

// A session whose change dialogue runs on the engine fiber, its three pop-ups on the bar
// and the screen hand in the chain.
class ChangeDialogue : public Overlay {
 protected:
  void SetUp() override {
    Overlay::SetUp();
    test_keys({44}, nullptr);  // button 1: function key 44
    box(2);
    for (int32_t number : {EVP_TABLE, EVP_OVMODE, EVP_SETS}) {
      ev_popshow(number);
      int32_t k = 0, g = 0;
      ev_popindex(number, k, g);
      ASSERT_NE(k, 0) << number << " is on the bar";
    }
    g_chain0 = ev_chain[0];
    ev_chain[0] = screen_hand;
    loop_result = -1;
    eng.start([] { ev_mdlloop(1, loop_result); });
  }
  void TearDown() override {
    ev_chain[0] = g_chain0;
    Overlay::TearDown();
  }
  void pick(const Pick& p) {
    g_pick = p;
    eng.send(13, kPick);
  }
  static const EV_POPREC& rec(int32_t number) {
    int32_t k = 0, g = 0;
    ev_popindex(number, k, g);
    return ev_poptab.rec[k - 1];
  }
  // The bar pick of a pop-up's title.
  void open_menu(int32_t number) {
    pick(title_of(number));
    ASSERT_NE(rec(number).openarea, 0) << "the bar pick opens the menu";
    ASSERT_FALSE(eng.done()) << "opening the menu is no input";
  }
  // Opens the menu from the bar and picks item n.
  void choose(int32_t number, int32_t n) {
    open_menu(number);
    pick(item_of(number, n));
  }
  // Whether a message of that name is shown on any line.
  static bool shown(const char* name) {
    for (int l = 0; l < 3; ++l)
      for (int f = 0; f < MS_FIELDS; ++f)
        if (std::strncmp(msgarea.names[l][f], name, 6) == 0) return true;
    return false;
  }
  EngineFiber eng;
};

TEST_F(ChangeDialogue, ThroughItsPopUpsAndTheTable) {
  // The table's pop-up shows the table; the prompt asks again.
  pick(title_of(EVP_TABLE));
  ASSERT_FALSE(eng.done());
  EXPECT_EQ(ev_mdllist_a.shown, 1);
  EXPECT_TRUE(shown("MDLPRM"));
  // Overlay mode 2: the item is the pop-up's one inactive item.
  choose(EVP_OVMODE, 2);
  ASSERT_FALSE(eng.done());
  EXPECT_EQ(md_ctl.ovmode, 2);
  EXPECT_EQ(rec(EVP_OVMODE).inactive, 1 << 1);
  EXPECT_TRUE(shown("OVLMD2"));
  // A pick of the active model's slot number in the table changes nothing.
  const int32_t rows = ev_mdllist_a.areas[1];
  ASSERT_NE(rows, 0);
  pick(Pick{rows, ev_mdlrowstr(), 10 * 1 + 1});
  ASSERT_FALSE(eng.done());
  EXPECT_EQ(active(), 1);
  // A pick of slot 7's name makes it the active model and ends the dialogue.
  pick(Pick{rows, ev_mdlrowstr(), 10 * 7 + 2});
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(loop_result, 10);
  EXPECT_EQ(active(), 7);
  EXPECT_LT(md_getw20(7), 0);
  EXPECT_GT(md_getw20(1), 0);
}

TEST_F(ChangeDialogue, FunctionKeyAtThePromptEndsIt) {
  eng.send(16, 1);
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(loop_result, 6);
  EXPECT_EQ(ev_state.keycode, 44);
  EXPECT_EQ(active(), 1);
}

// ---- the stored sets' dialogue on the engine fiber -------------------------------------

class SetsDialogue : public ChangeDialogue {
 protected:
  static const EV_POPREC& rec() { return ChangeDialogue::rec(EVP_SETS); }
  void open_menu() { ChangeDialogue::open_menu(EVP_SETS); }
  void choose(int32_t n) { ChangeDialogue::choose(EVP_SETS, n); }
  void title() { pick(title_of(EVP_SETS)); }
  void item(int32_t n) { pick(item_of(EVP_SETS, n)); }
  // The inactive mask the sets of a page give: bit item - 1 for each number item whose set
  // is not stored.
  static int32_t empty_items(int32_t page) {
    int32_t mask = 0;
    for (int32_t item = 2; item <= 12; ++item) {
      const int32_t k = ev_setofitem(page, item);
      ELEM_REF set{0, 0};
      std::vector<int32_t> words;
      if (k != 0 && !ev_setread(k, set, words)) mask |= 1 << (item - 1);
    }
    return mask;
  }
  static bool stored(int32_t n) {
    ELEM_REF set{0, 0};
    std::vector<int32_t> words;
    return ev_setread(n, set, words);
  }
  // Ends the change dialogue with a change to a member slot.
  void finish(const char* slot = "3") {
    eng.send_text(slot);
    ASSERT_TRUE(eng.done());
    EXPECT_EQ(loop_result, 10);
  }
};

TEST_F(SetsDialogue, StoresFromEitherPage) {
  // Items picked after the start item (1, store mode) and the set they store.
  struct Case {
    std::vector<int32_t> items;
    int32_t set;
  } cases[] = {{{5}, 4}, {{2}, 1}, {{11}, 10}, {{12, 3}, 11}, {{12, 12}, 20},
               {{12, 2, 11}, 10}, {{12, 1, 1, 7}, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.items));
    const int32_t none = 0;
    el_putwords(list, 1, 1, &none);  // the model list names no directory: nothing stored
    ms_clrline(3);
    choose(1);
    EXPECT_TRUE(shown("SETSTO")) << "store mode asks for a number";
    EXPECT_EQ(rec().inactive, 0) << "every number may be stored to";
    for (int32_t item : c.items) {
      choose(item);
      ASSERT_FALSE(eng.done());
    }
    for (int32_t k = 1; k <= 20; ++k) EXPECT_EQ(stored(k), k == c.set) << k;
    EXPECT_TRUE(shown("SETSTD"));
    EXPECT_TRUE(shown("MDLPRM")) << "the prompt asks again";
    EXPECT_EQ(rec().openarea, 0) << "the menu is closed";
    EXPECT_EQ(rec().inactive, empty_items(1)) << "page 1's empty numbers are inactive";
  }
  ELEM_REF set{0, 0};
  std::vector<int32_t> words;
  ASSERT_TRUE(ev_setread(15, set, words));
  EXPECT_EQ(words.size(), 5u) << "slots 1, 3, 4 and 7 have entries";
  EXPECT_EQ(static_cast<uint32_t>(words[0]), 4u + (1u << 16)) << "four entries, slot 1 active";
  finish();
}

TEST_F(SetsDialogue, RecallsFromEitherPage) {
  int32_t st = -1;
  ev_setstore(2, st);
  ASSERT_EQ(st, 0);
  ev_setstore(15, st);
  ASSERT_EQ(st, 0);
  // The overlay set changes: 3 leaves it, 7 gets priority 9, 4 joins it.
  ev_mdlact(0, 3);
  int32_t p = 9;
  md_w20(2, 7, p);
  int32_t w = 4;
  md_w20(2, 4, w);
  ev_mdlact(1, 4);
  auto recalled = [this] {
    EXPECT_NE(md_getsetflag(3), 0);
    EXPECT_EQ(md_getsetflag(4), 0);
    EXPECT_EQ(md_getw20(7), 7);
    EXPECT_EQ(active(), 1);
    int32_t e[DT_ENTRYWORDS];
    ASSERT_TRUE(entry(3, e));
    EXPECT_EQ(e[0], 1);
  };
  // Store mode, then recall mode: the empty numbers of page 1 are inactive, and picking one
  // is no input.
  choose(1);
  choose(1);
  EXPECT_TRUE(shown("SETRCL"));
  EXPECT_EQ(rec().inactive, empty_items(1));
  EXPECT_EQ(rec().inactive & (1 << 2), 0) << "item 3, set 2, may be picked";
  choose(4);  // set 3: inactive
  EXPECT_NE(rec().openarea, 0) << "an inactive item leaves the menu open";
  EXPECT_EQ(md_getsetflag(3), 0);
  item(3);
  ASSERT_FALSE(eng.done());
  recalled();
  EXPECT_TRUE(shown("MDLPRM")) << "the prompt asks again";
  // Again, changed, and recalled through page 2 ("11-20" at the start is recall mode).
  ev_mdlact(0, 3);
  choose(12);
  EXPECT_TRUE(shown("SETRCL"));
  EXPECT_EQ(rec().inactive, empty_items(2));
  EXPECT_EQ(rec().inactive & (1 << 6), 0) << "item 7, set 15, may be picked";
  choose(7);
  recalled();
  // At once from the start: item 3 recalls set 2.
  ev_mdlact(0, 3);
  choose(3);
  ASSERT_FALSE(eng.done());
  recalled();
  EXPECT_EQ(rec().inactive, empty_items(1));
  finish();
}

TEST_F(SetsDialogue, SetNotStoredChangesNothing) {
  // Before any dialogue has marked the empty numbers, a number without a set can be picked
  // at the start: the recall finds nothing and the prompt asks again.
  ASSERT_EQ(rec().inactive, 0);
  ev_mdlact(0, 3);
  choose(6);
  ASSERT_FALSE(eng.done());
  EXPECT_EQ(md_getsetflag(3), 0);
  EXPECT_EQ(md_getw20(7), 7);
  EXPECT_EQ(active(), 1);
  EXPECT_FALSE(stored(5));
  EXPECT_EQ(rec().inactive, empty_items(1)) << "without a directory all ten numbers";
  EXPECT_EQ(rec().inactive, 0x7FE);
  // From then on they are inactive: the pick is no input at all.
  open_menu();
  item(6);
  EXPECT_FALSE(eng.done());
  EXPECT_NE(rec().openarea, 0);
  finish("7");
}

TEST_F(SetsDialogue, CancelledChoiceStoresNothingAndEndsTheChange) {
  // Store mode, then the pop-up's title picked with its menu open: a choice of no item.
  choose(1);
  open_menu();
  title();
  EXPECT_EQ(rec().openarea, 0);
  ASSERT_TRUE(eng.done()) << "the unanswered choice ends the prompt with no model";
  EXPECT_EQ(loop_result, 5);
  EXPECT_EQ(ev_state.state, 5);
  EXPECT_EQ(ev_state.chcode, EVP_SETS);
  EXPECT_EQ(ev_state.chvalue, 0);
  for (int32_t k = 1; k <= 20; ++k) EXPECT_FALSE(stored(k)) << k;
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(rec().inactive, 0x7FE) << "page 1's empty numbers are inactive at the end";
}

TEST_F(SetsDialogue, FunctionKeyEndsTheDialogueWithItsState) {
  choose(1);
  eng.send(16, 1);  // function key 44
  ASSERT_TRUE(eng.done());
  EXPECT_EQ(loop_result, 6) << "the caller gets the function key, not the earlier choice";
  EXPECT_EQ(ev_state.state, 6);
  EXPECT_EQ(ev_state.keycode, 44);
  for (int32_t k = 1; k <= 20; ++k) EXPECT_FALSE(stored(k)) << k;
}

}  // namespace
