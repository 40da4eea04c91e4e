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
#include "modelfile/mfupgw.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/input_fixture.h"
#include "session/overlay_fixture.h"
#include "tasks/pending_vwwinrel.h"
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
  vw_winrellog.clear();
  md_setflagbyte(md_recptr(3), 3, 1);
  ev_mdlact(0, 3);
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
  EXPECT_EQ(vw_winrellog.size(), 1u);
  EXPECT_EQ(md_getvisflag(3), 0) << "a model out of the set is hidden";
  ev_mdlact(1, 3);
  EXPECT_NE(md_getsetflag(3), 0);
  ASSERT_TRUE(entry(3, e));
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(md_curhdl() & 255, MD_SLOT_OVERLAY) << "the current model is restored";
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

}  // namespace
