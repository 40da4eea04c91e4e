/*
 * Drives the menu bar and its pop-up menus in a started session and checks the outcome in three
 * places: the shared pop-up tables, the stored graphics structures and the screen-area table. The
 * fixture starts the session and empties the bar, so record indexes and title positions in a test
 * follow from the order of its own ev_popadd or ev_popshow calls. Later tests open and close menus
 * through ev_popview and ev_poprel. The last ones overwrite global window, list and session
 * blocks, call the check functions on them, and then put the saved copies back.
 */
#include "session/popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/profgroups.h"
#include "session/session_fixture.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

constexpr int32_t kWindows = 10003000, kLevels = 10003001, kGrid = 10003002, kSnap = 10003003;
constexpr int32_t kZoom = 10003011, kCalc = 10003006, kMode = 10003014;

// Element positions start at 1 and the loop has no upper bound: it ends at the first position for
// which pqets reports an error, normally one past the last element. A structure that cannot be
// queried at all therefore counts as 0.
int count_type(int32_t strid, int32_t want) {
  int n = 0;
  for (int32_t e = 1;; ++e) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &e, &err, &type, &il, &rl, &sl);
    if (err != 0) return n;
    n += type == want ? 1 : 0;
  }
}

// The status starts at -1, so a call that leaves it unset cannot pass for success (0).
int32_t add(int32_t number) {
  int32_t index = 0, st = -1;
  ev_popadd(number, index, st);
  return st;
}

// Indexes are 1-based with 0 for an unregistered number, hence the index - 1 and the -1.0 result,
// which no title position in these tests equals. For groups 1 and 3 steps differ: pos holds the
// right end of a group 1 title but the left end of a group 2 title.
float right_end(int32_t number) {
  int32_t index = 0, group = 0;
  ev_popindex(number, index, group);
  return index == 0 ? -1.0f : ev_poptab.pos[index - 1];
}

}  // namespace

class PopupTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    // An empty bar: every group at its start value, the bar structures emptied.
    for (int32_t g = 1; g <= 3; ++g) {
      ev_popdel(0);  // group 2 (key 23 is not 29)
    }
    // The words hold the last used record index per group, so an empty group stands at its base:
    // 0, 10 and 25. The first title of group 2 then gets record 11, the first of group 3 record
    // 26.
    ev_poptabstart();
    ev_popwords[0] = 0;
    ev_popwords[1] = 10;
    ev_popwords[2] = 25;
    for (int32_t g = 1; g <= 3; ++g) {
      const int32_t id = ev_barstrid(g);
      // The stored bar must be emptied together with the words; otherwise elements of earlier
      // titles would remain and spoil the element counts. Label 1 is put back into the emptied
      // structure before it is closed.
      gi_opnst(id);
      gi_pemst(id);
      gi_plb(1);
      gi_clsst();
    }
  }
};

// Group 1 grows rightwards from 0.04 and group 2 leftwards from 50. The two widths given fit half
// a unit per character plus half a unit: 4 characters make 2.5, 7 make 4. The right ends are thus
// 2.54, 5.04 and 9.04, while the group 2 titles start at 47.5 and 42.
TEST_F(PopupTest, TitlePositions) {
  ASSERT_EQ(add(kGrid), 0);     // 4 characters: 2.5 units
  ASSERT_EQ(add(kSnap), 0);     // 4
  ASSERT_EQ(add(kWindows), 0);  // 7: 4 units
  EXPECT_FLOAT_EQ(right_end(kGrid), 0.04f + 2.5f);
  EXPECT_FLOAT_EQ(right_end(kSnap), 0.04f + 5.0f);
  EXPECT_FLOAT_EQ(right_end(kWindows), 0.04f + 9.0f);
  ASSERT_EQ(add(kZoom), 0);
  EXPECT_FLOAT_EQ(right_end(kZoom), 47.5f) << "a group-2 title's left end, 2.5 from 50";
  ASSERT_EQ(add(kCalc), 0);
  EXPECT_FLOAT_EQ(right_end(kCalc), 47.5f - 5.5f);
  // The two group 2 titles are not in this structure, so the count stays at the three titles of
  // group 1.
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_FILL_AREA_SET), 3);
  int32_t index = 0, group = 0;
  ev_popindex(kCalc, index, group);
  // Second title of group 2: base 10 plus 2.
  EXPECT_EQ(index, 12);
  EXPECT_EQ(group, 2);
  ev_popindex(10003013, index, group);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(group, 0);
}

// Status 2 has two causes, tried one after the other: no free record in the group, and no room
// left on the bar. Status 1 stands for a number whose category is unknown. The same number may be
// added repeatedly and takes a new record each time.
TEST_F(PopupTest, AFullGroupAndATitlePastGroupThree) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(add(kGrid), 0) << i;
  EXPECT_EQ(add(kGrid), 2) << "group 1 holds 10 records";
  EXPECT_EQ(ev_popwords[0], 10);
  // rec[10] directly follows group 1's ten records, so an eleventh write without a limit check
  // would land there.
  EXPECT_EQ(ev_poptab.rec[10].number, 0) << "group 2's first record is untouched";
  // Empties the bar again; the ten titles from above would otherwise leave group 1 full and hide
  // the position check.
  SetUp();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(add(kMode), 0);  // group 3 from 40.0 on
  // Nine titles of 4 units end at 0.04 + 36 = 36.04. The tenth would end at 40.04, past 40.0, and
  // is refused although group 1 still has one free record.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(add(kWindows), 0);
  EXPECT_EQ(add(kWindows), 2) << "40.04 lies right of group 3's last title at 40.0";
  EXPECT_EQ(ev_popwords[0], 9);
  int32_t st = -1, index = 0;
  testing::internal::CaptureStdout();
  ev_popadd(10099000, index, st);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: popup 10099000, category ?? not found\n");
  EXPECT_EQ(st, 1);
}

TEST_F(PopupTest, RemovingTheSecondOfFour) {
  for (int32_t n : {kWindows, kLevels, kGrid, kSnap}) ASSERT_EQ(add(n), 0);
  int32_t index = 0, group = 0;
  ev_popindex(kSnap, index, group);
  ASSERT_EQ(index, 4);
  ev_popdel(kLevels);
  ev_popindex(kGrid, index, group);
  EXPECT_EQ(index, 2);
  ev_popindex(kSnap, index, group);
  EXPECT_EQ(index, 3);
  EXPECT_FLOAT_EQ(right_end(kGrid), 0.04f + 4.0f + 2.5f) << "drawn where the removed title started";
  EXPECT_FLOAT_EQ(right_end(kSnap), 0.04f + 4.0f + 5.0f);
  EXPECT_EQ(ev_popwords[0], 3);
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_FILL_AREA_SET), 3);
  // Removing the last title has no followers to move, a separate edge from the middle removal
  // above.
  ev_popdel(kSnap);
  EXPECT_EQ(ev_popwords[0], 2);
  EXPECT_EQ(phigs_error_count(), 0);
}

// Number 0 means a whole group, picked by the current function key: key 29 clears group 3, key 23
// group 2. With one title in each, the words stand at 11 and 26 before the first deletion.
TEST_F(PopupTest, WholeGroupByTheCurrentKey) {
  ASSERT_EQ(add(kZoom), 0);
  ASSERT_EQ(add(kMode), 0);
  int32_t st = 0;
  fk_selkey(29, st);
  // ev_popdel is meant to see the key as current, so the slot just selected is copied into curslot
  // by hand.
  fk_tab.curslot = fk_tab.sel;
  ev_popdel(0);
  EXPECT_EQ(ev_popwords[2], 25) << "key 29 current: group 3 cleared";
  EXPECT_EQ(ev_popwords[1], 11) << "group 2 left alone";
  fk_selkey(23, st);
  fk_tab.curslot = fk_tab.sel;
  ev_popdel(0);
  EXPECT_EQ(ev_popwords[1], 10);
}

TEST_F(PopupTest, EnableAndItemLooks) {
  ASSERT_EQ(add(kWindows), 0);
  int32_t state = -1;
  ev_popenabled(kWindows, state);
  EXPECT_EQ(state, 1);
  ev_popenabled(kZoom, state);
  EXPECT_EQ(state, 0) << "unregistered";
  // The log is emptied first so that the count covers ev_popenable alone.
  phigs_log_clear();
  ev_popenable(1, kWindows);
  EXPECT_EQ(phigs_log_count(), 0) << "the same state changes nothing";
  ev_popenable(0, kWindows);
  ev_popenabled(kWindows, state);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(count_type(ev_barstrid(1), PHIGS_EL_INT_COLR_IND), 1)
      << "the colour replaced, not added";
  ev_popshow(kMode);  // a menu pop-up with three items
  const int32_t items[3] = {0, 2, 33};
  // Item numbers are 1-based and become bits: item 2 sets bit 1, which gives the mask 2. Numbers 0
  // and 33 have no bit in a 32-bit word.
  ev_popbld(kMode, 3, items);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  EXPECT_EQ(ev_poptab.rec[index - 1].inactive, 2) << "items 0 and 33 are ignored";
  const int32_t marks[2] = {1, 2};
  // Item 1 sets bit 0, so the mask is 1; item 2 was made inactive just before and is skipped.
  ev_popbld2(kMode, 2, marks);
  EXPECT_EQ(ev_poptab.rec[index - 1].marked, 1) << "an inactive item is not marked";
  // A menu is stored as structure 100000 plus its record index. Three items give three areas and
  // three colours, and the counts stay at three after both look changes because colours are
  // replaced in place.
  EXPECT_EQ(count_type(100000 + index, PHIGS_EL_FILL_AREA_SET), 3);
  EXPECT_EQ(count_type(100000 + index, PHIGS_EL_INT_COLR_IND), 3);
  EXPECT_EQ(phigs_error_count(), 0);
}

TEST_F(PopupTest, MenuWidthAndOpenClose) {
  ev_popshow(kMode);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  const float cw = msgarea.cellw, cg = msgarea.cellg;
  // Fourteen cells, each followed by a gap, plus one more gap at the edge.
  EXPECT_FLOAT_EQ(ev_poptab.width[index - 1], 14.0f * (cw + cg) + cg)
      << "longest item 12 characters and its separator";
  ev_popview(kMode);
  // openarea is a 1-based screen area number, and 0 means that the menu is closed. That is why the
  // view table is read at area - 1.
  const int32_t area = ev_poptab.rec[index - 1].openarea;
  ASSERT_NE(area, 0);
  float g[4] = {}, b[4] = {};
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  dp_qbox4(b[0], b[1], b[2], b[3]);
  // The menu's own screen area: switched on, its viewport the menu's rectangle, its window
  // 0 to the menu width, the menu structure posted on its view.
  const AREAREC* r = dp_arearec(area);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->onoff, 1);
  EXPECT_FLOAT_EQ(r->vp[1], g[1]) << "the first group-3 menu ends at the area's right";
  // Viewport order is left, right, bottom, top. The window below has the same width as the
  // viewport, so the menu is shown at scale 1 across.
  EXPECT_FLOAT_EQ(r->vp[0], g[1] - ev_poptab.width[index - 1]);
  EXPECT_FLOAT_EQ(r->vp[2], g[2]) << "directly above the bar";
  EXPECT_FLOAT_EQ(r->vp[3], g[2] + 3.0f * (b[3] - b[2])) << "three rows";
  const float* win = areatb.view[area - 1].win;
  EXPECT_FLOAT_EQ(win[0], 0.0f);
  EXPECT_FLOAT_EQ(win[1], ev_poptab.width[index - 1]);
  EXPECT_EQ(areatb.view[area - 1].posted, 100000 + index);
  int32_t f1 = 0, f2 = 0, st = -1;
  ev_areafld(area, f1, f2, st);
  EXPECT_EQ(f1, 1) << "picks in the menu's area become choices";
  ev_poprel(kMode);
  EXPECT_EQ(ev_poptab.rec[index - 1].openarea, 0);
  EXPECT_FALSE(dp_validarea(area)) << "the area is given back";
  // Must return without opening anything, as there is no record to read an area from.
  ev_popview(kZoom);  // unregistered: nothing
}

// A released menu gives its screen area back: opening and closing a menu many times keeps
// taking the same area and leaves the area stack as it was.
TEST_F(PopupTest, ReopenedMenusReuseTheirArea) {
  ev_popshow(kMode);
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0);
  // A copy by value, taken before the first opening, so the later comparison sees the stack as it
  // was.
  const AREASTK before = areatb.stk;
  int32_t first = 0;
  for (int k = 0; k < 40; ++k) {
    ev_popview(kMode);
    const int32_t area = ev_poptab.rec[index - 1].openarea;
    if (k == 0) first = area;
    ASSERT_EQ(area, first) << "opening " << k + 1;
    int32_t f1 = -1, f2 = -1, st = -1;
    ev_areafld(area, f1, f2, st);
    ASSERT_EQ(st, 0) << "opening " << k + 1;
    ev_poprel(kMode);
  }
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 31);
  EXPECT_EQ(areatb.stk.bottom, before.bottom);
  EXPECT_EQ(areatb.stk.top, before.top);
  EXPECT_EQ(std::vector<int32_t>(areatb.stk.slot, areatb.stk.slot + AREA_NSLOT),
            std::vector<int32_t>(before.slot, before.slot + AREA_NSLOT));
}

// Pop-up texts as parameters: converted into the message parameters' text entries, and
// substituted into the menu's items.
TEST_F(PopupTest, ParametersFillTheMessageParametersAndTheItems) {
  const char texts[] = "alpha   beta    gamma   ";
  // The texts are packed fields of 8 characters with no terminator between them: entry 0 takes
  // characters 0 to 7, entry 1 takes 8 to 15. Trailing blanks belong to the entry.
  ev_popparm(kMode, 3, texts, 8);
  auto entry = [](int k) {
    std::string s;
    for (const TEXT16* t = MSGPARM.t[k]; !t->is_end(); ++t) s += static_cast<char>(t->value());
    return s;
  };
  EXPECT_EQ(entry(0), "alpha   ");
  EXPECT_EQ(entry(1), "beta    ");
  EXPECT_EQ(entry(2), "gamma   ");
  int32_t index = 0, group = 0;
  ev_popindex(kMode, index, group);
  ASSERT_NE(index, 0) << "registered by the parameters";
  // A bad count or field width changes nothing outside the 32 entries.
  ev_popparm(kMode, 99, nullptr, 8);
  ev_popparm(kMode, -1, texts, -5);
  ev_popparm(kMode, 3, texts, -5);
  ev_popparm(kMode, 3, texts, 0);
  EXPECT_EQ(entry(0), "alpha   ");
}

// Valid area numbers run from 1 to 31; 0 and 32 give status 3. A number in range but not in use is
// no error for ev_areafld, whereas ev_areaflag refuses it with status 1.
TEST_F(PopupTest, AreaChecks) {
  int32_t f1 = -1, f2 = -1, st = -1;
  ev_areafld(0, f1, f2, st);
  EXPECT_EQ(st, 3);
  ev_areafld(32, f1, f2, st);
  EXPECT_EQ(st, 3);
  // An area not in use: both fields 1; a made area: its second packed word.
  int32_t unused = 0;
  for (int32_t a = 31; a >= 1 && unused == 0; --a)
    if (!dp_validarea(a)) unused = a;
  ASSERT_NE(unused, 0);
  ev_areafld(unused, f1, f2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 1);
  ev_areaflag(unused, 1, st);
  EXPECT_EQ(st, 1) << "area not in use";
  int32_t area = 0;
  dp_areavpset(1, 1, 1, 1, area, st);
  ASSERT_EQ(st, 0);
  AREAREC* r = dp_arearec(area);
  ev_areafld(area, f1, f2, st);
  EXPECT_EQ(f1, 1) << "made by dp_areavpset";
  EXPECT_EQ(f2, 0);
  // Four different bytes show where the fields come from: the results 1 and 2 are the two highest
  // bytes of the word.
  r->classes = 0x01020304;
  ev_areafld(area, f1, f2, st);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 2);
  // The flag value 2 is refused with the same status 1 as an unused area.
  ev_areaflag(area, 2, st);
  EXPECT_EQ(st, 1);
  ev_areaflag(area, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r->onoff, 1);
  dp_areavp(area, st);
}

// The list-display and window-manager checks over LDCA and WMCA as they are.
TEST_F(PopupTest, ListAndWindowManagerChecks) {
  struct Case {
    const char* name;
    bool ldready, list, wmready, multi;
    int32_t ldst, wmst, multiword;
  } cases[] = {
      {"nothing ready", false, false, false, false, 4, 4, -1},
      {"LDCA ready without a list", true, false, true, false, 4, 0, 0},
      {"a current list, multi-window", true, true, true, true, 0, 0, 1},
      {"a list record of an uninitialised LDCA", false, true, true, false, 4, 0, 0},
  };
  const LDCA ldsaved = ldca;
  const WMCA wmsaved = wmca;
  LST_REC list{};
  list.vpid = 17;
  list.itemstr = 4242;
  for (const Case& c : cases) {
    std::memcpy(ldca.insig, c.ldready ? "LDCA\0\0\0\0" : "XXXX\0\0\0\0", 8);
    ldca.flags = c.ldready ? LDCA_READY : 0;
    // Points at a local record, so ldca must be restored before the test returns.
    ldca.current = c.list ? &list : nullptr;
    wmca.flags = (c.wmready ? WM_READY : 0) | (c.multi ? WM_MULTI : 0);
    int32_t w1 = -1, w2 = -1, st = -1, multi = -1;
    ev_ldcachk(w1, w2, st);
    EXPECT_EQ(st, c.ldst) << c.name;
    if (st == 0) {
      EXPECT_EQ(w1, 17) << c.name;
      EXPECT_EQ(w2, 4242) << c.name;
    }
    ev_wmready(multi, st);
    EXPECT_EQ(st, c.wmst) << c.name;
    EXPECT_EQ(multi, c.multiword) << c.name;
  }
  ldca = ldsaved;
  wmca = wmsaved;
}

// The table walks through the rules of ev_curwdo. Page p belongs to slot p - 1, so page 1 accepts
// main window 11 and rejects 21. Window 12 is accepted under a secondary view while 22 is current,
// because both slots carry key 5.
TEST_F(PopupTest, CurrentWindowAcceptance) {
  struct Case {
    const char* name;
    int32_t multi, nwdo, source, wdo, curwdo, curpage, secview;
    int32_t want;
  } cases[] = {
      {"multi-window off", 0, 3, 1, 9, 1, 1, 0, 1},
      {"one window", 1, 1, 1, 9, 1, 1, 0, 1},
      {"not a graphics window", 1, 3, 2, 9, 1, 1, 0, 1},
      {"window 0", 1, 3, 1, 0, 1, 1, 0, 0},
      {"the current window", 1, 3, 1, 12, 12, 1, 0, 1},
      {"main window of the current page", 1, 3, 1, 11, 99, 1, 0, 1},
      {"main window of another page", 1, 3, 1, 21, 99, 1, 0, 0},
      {"main window under a secondary view", 1, 3, 1, 11, 99, 1, 1, 0},
      {"second window without a secondary view", 1, 3, 1, 12, 99, 1, 0, 0},
      {"second window, the current one matches", 1, 3, 1, 12, 22, 1, 1, 1},
      {"not in the list", 1, 3, 1, 77, 99, 1, 0, 1},
  };
  const PHSTAT phsaved = phstat;
  const WMCA wmsaved = wmca;
  const int32_t pagesaved = md_ctl.curpage;
  int32_t mdl = 0;
  getmdl(&mdl);
  int32_t* rec = md_recptr(mdl);
  ASSERT_NE(rec, nullptr);
  // This word lives in the session's own model record, so it is saved and put back like the global
  // blocks.
  const int32_t auxsaved = rec[MR_AUXVIEW];
  // Three session slots: main windows 11, 21, 31, second windows 12, 22, 32 whose models
  // carry the keys 5, 5 and 6.
  auto slots = [](int32_t n) {
    const int32_t mains[3] = {11, 21, 31}, secs[3] = {12, 22, 32}, third[3] = {5, 5, 6};
    phstat.ses_nslots = n;
    for (int i = 0; i < 3; ++i) {
      phstat.ses_slot[i][0] = mains[i];
      phstat.ses_slot[i][2] = n > 1 ? secs[i] : 0;
      phstat.ses_slot[i][3] = third[i];
    }
  };
  for (const Case& c : cases) {
    phstat.ses_multi = c.multi;
    slots(c.nwdo);
    wmca.curwdo = c.curwdo;
    // With no overview window set, that rule cannot accept a case by itself. The window 0 row also
    // shows that an id of 0 does not match this empty entry.
    wmca.ovwdo = 0;
    md_ctl.curpage = c.curpage;
    rec[MR_AUXVIEW] = c.secview == 1 ? 7 : 0;  // a secondary view is current
    int32_t kind = -1, ref[2] = {0, 0};
    getvdt(&kind, ref);
    // Confirms that the changed record word really switches the view kind before the result is
    // judged.
    ASSERT_EQ(kind == 1 ? 1 : 0, c.secview) << c.name;
    ev_state.source = c.source;
    ev_state.wdoid = c.wdo;
    EXPECT_EQ(ev_curwdo(), c.want) << c.name;
  }
  // The overview window is accepted; the auxiliary window stands for its origin window.
  rec[MR_AUXVIEW] = 0;
  phstat.ses_multi = 1;
  slots(3);
  md_ctl.curpage = 2;
  wmca.curwdo = 99;
  wmca.ovwdo = 41;
  ev_state.source = 1;
  ev_state.wdoid = 41;
  EXPECT_EQ(ev_findwmca(), 41);
  EXPECT_EQ(ev_curwdo(), 1) << "the overview window";
  // Window 51 is judged by its origin: 21 is the main window of page 2 and passes, 11 belongs to
  // page 1 and fails.
  phstat.ses_auxwdo = 51;
  ev_state.wdoid = 51;
  phstat.ses_auxorg = 21;
  EXPECT_EQ(ev_curwdo(), 1) << "auxiliary window of the main window of the current page";
  phstat.ses_auxorg = 11;
  EXPECT_EQ(ev_curwdo(), 0) << "auxiliary window of a main window of another page";
  wmca.flags &= ~WM_READY;
  EXPECT_EQ(ev_findwmca(), 0) << "WMCA not ready";
  rec[MR_AUXVIEW] = auxsaved;
  md_ctl.curpage = pagesaved;
  wmca = wmsaved;
  phstat = phsaved;
}
