// The view task of function key 29 on the engine fiber of a started session, with scripted
// inputs: the mode it starts in, the items that run once and go back, the store-view loop
// and its mode item, the store toggle, the picker's layouts and its refusals, the pop-up
// entries, and the end by a function key from the waits of the task and of its steps.
#include "tasks/view/vwtask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "session/evseam.h"
#include "session/fktab.h"
#include "session/input_fixture.h"
#include "session/popup.h"
#include "session/session_fixture.h"
#include "tasks/view/vwcfg.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "winlib/winlib.h"
#include "tavrin.h"

namespace {

// What each wait saw: the names of the messages shown on lines 1 to 3, the mode menu's
// marked item, the number of session windows and whether the picker was shown.
struct Look {
  std::string names;
  int32_t marked = 0;
  int32_t windows = 0;
  bool picker = false;
  bool reference = false;  // the scratch page holds a model
};
std::vector<Look> looks;

void look() {
  Look l;
  for (int line = 0; line < 3; ++line)
    for (int f = 0; f < MS_FIELDS; ++f)
      if (std::strncmp(msgarea.names[line][f], "      ", 6) != 0)
        l.names += std::string(msgarea.names[line][f], 6) + ";";
  const int32_t z = mn_zoneof(24000);
  if (z != 0)
    for (int32_t k = 0; k < MN_ITEMS; ++k)
      if (msgarea.zflag[z - 1][k] == 1) l.marked = k + 1;
  l.windows = phstat.ses_nslots;
  l.picker = vw_pickerarea != 0;
  l.reference = md_ctl.pages[MD_SCRATCHPAGE] != 0;
  looks.push_back(l);
}

LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  in.at_wait = look;
  return in;
}
LDINPUT plain(int32_t cls) {
  LDINPUT in;
  in.cls = cls;
  in.at_wait = look;
  return in;
}
LDINPUT fkey() {
  LDINPUT in;
  in.cls = 6;
  in.key = 19;
  in.at_wait = look;
  return in;
}

class VwTask : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    ev_ldclear();
    looks.clear();
    bd_wintask.modeitem = 0;
    bd_wintask.storetoggle = 1;
    bd_wintask.refshown = 0;
    bd_wintask.pickeropen = 0;
    // The task runs as the command loop runs it: key 29 is the current key (its pop-up
    // entries are the key's).
    for (int32_t slot = 0; slot < FK_NSLOTS; ++slot) {
      const FK_KEYREC* r = fk_slotrec(slot);
      if (r != nullptr && r->key == 29) fk_tab.curslot = slot;
    }
    int32_t key = 0;
    fk_curkey(key);
    ASSERT_EQ(key, 29);
  }
  void TearDown() override {
    ev_ldclear();
    int32_t st = 0;
    vw_cfgpicker(2, st);
    SessionTest::TearDown();
  }
  // Runs the task over the inputs; true when it returned.
  bool run(const std::vector<LDINPUT>& inputs) {
    for (const LDINPUT& in : inputs) ev_ldpush(in);
    const int32_t sel = ctx_stack.top, aux = ctx_pickstack.top, disp = ctx_dispstack.top;
    // A fiber of its own for each run, released when the run is checked.
    EngineFiber eng;
    eng.start([] { vw_task(); });
    EXPECT_EQ(ctx_stack.top, sel) << "selection context stack";
    EXPECT_EQ(ctx_pickstack.top, aux) << "auxiliary context stack";
    EXPECT_EQ(ctx_dispstack.top, disp) << "display context stack";
    EXPECT_EQ(bd_wintask.pickeropen, 0);
    EXPECT_EQ(vw_pickerarea, 0) << "the picker is removed";
    int32_t index = 0, group = 0;
    ev_popindex(10024000, index, group);
    EXPECT_EQ(index, 0) << "the key's pop-up entries are removed";
    return eng.done();
  }
  // Makes the current model's secondary view word w (-1: its main view, so that the view
  // kind is 1); returns the word before.
  static int32_t secondary_view(int32_t w) {
    int32_t* rec = md_recptr(md_curhdl());
    if (rec == nullptr) return 0;
    const int32_t before = rec[MR_AUXVIEW];
    rec[MR_AUXVIEW] = w >= 0 ? w : (rec[MR_MAINVIEW] != 0 ? rec[MR_MAINVIEW] : 1);
    return before;
  }
  static bool shown(const Look& l, const char* name) { return l.names.find(name) != std::string::npos; }
};

// The first run after start-up starts in mode 1; key 29 again resumes the mode item of the
// last run.
TEST_F(VwTask, FirstRunStartsInModeOneAndTheModeItemStays) {
  ASSERT_TRUE(run({fkey()}));
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(looks[0].marked, 1);
  EXPECT_EQ(bd_wintask.modeitem, 1);
  looks.clear();
  bd_wintask.modeitem = 3;
  ASSERT_TRUE(run({fkey()}));
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(looks[0].marked, 3);
}

// Mode item 5 while a secondary view is current starts in mode 1.
TEST_F(VwTask, NamedViewModeInASecondaryViewStartsInModeOne) {
  const int32_t saved = secondary_view(-1);
  bd_wintask.modeitem = 5;
  const bool done = run({fkey()});
  secondary_view(saved);
  ASSERT_TRUE(done);
  EXPECT_EQ(bd_wintask.modeitem, 1);
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(looks[0].marked, 1);
}

// Items 6 and 7 run once and go back to the choice before them; item 6 with an empty
// reference list shows 24041. Neither becomes the mode item.
TEST_F(VwTask, ListAndSheetRunOnceAndGoBack) {
  bd_wintask.modeitem = 2;
  ASSERT_TRUE(run({choice(24000, 6), fkey()}));
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[1].marked, 2) << "back in zoom";
  EXPECT_TRUE(shown(looks[1], "VWNOLS"));
  EXPECT_EQ(bd_wintask.modeitem, 2);
  looks.clear();
  ASSERT_TRUE(run({choice(24000, 7), fkey()}));
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[1].marked, 2);
  EXPECT_EQ(bd_wintask.modeitem, 2);
}

// The store-view loop: the choice after it becomes the mode item with 24036 (never items 6
// and 7); a choice of another item outside the loop does not.
TEST_F(VwTask, StoreViewChoosesTheModeItem) {
  bd_wintask.modeitem = 1;
  ASSERT_TRUE(run({choice(24000, 9), choice(24000, 2), fkey()}));
  EXPECT_EQ(bd_wintask.modeitem, 2);
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[1].marked, 9) << "the store step waits with item 9 marked";
  EXPECT_EQ(looks[2].marked, 2);
  EXPECT_TRUE(shown(looks[2], "VWMODE"));
  looks.clear();
  ASSERT_TRUE(run({choice(24000, 9), choice(24000, 6), fkey()}));
  EXPECT_EQ(bd_wintask.modeitem, 2) << "item 6 runs without becoming the mode item";
  looks.clear();
  ASSERT_TRUE(run({choice(24000, 3), fkey()}));
  EXPECT_EQ(bd_wintask.modeitem, 2) << "a plain choice does not change the mode item";
}

// A menu item outside 1 to 9 is ignored and the task waits again.
TEST_F(VwTask, UnknownItemIsIgnored) {
  ASSERT_TRUE(run({choice(24000, 12), fkey()}));
  EXPECT_EQ(looks.size(), 2u);
  EXPECT_EQ(bd_wintask.modeitem, 1);
}

// Menu 24002 toggled twice gives the store toggle 1 again.
TEST_F(VwTask, StoreToggleTwice) {
  ASSERT_TRUE(run({choice(24002, 0), choice(24002, 0), fkey()}));
  EXPECT_EQ(bd_wintask.storetoggle, 1);
  ASSERT_TRUE(run({choice(24002, 0), fkey()}));
  EXPECT_EQ(bd_wintask.storetoggle, 0);
}

// The picker: open, a layout pick of four windows, then one window again; a close in one
// window is refused with 24050 and the picker stays; a function key in the picker's wait
// removes it.
TEST_F(VwTask, PickerLayoutsAndRefusals) {
  phstat.ses_multi = 1;
  // The drawing gets the element of its view key, so that windows can show it, and one
  // window over the drawing area.
  ELEM_REF vk{0, 0};
  int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = -1;
  el_create(vd, 0, vk, idx, st);
  ASSERT_EQ(st, 0);
  md_setrootent(1, 12, ELEM_REF{md_curhdl(), 1}, vk, 0, st);
  ASSERT_EQ(st, 0);
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
  const int32_t pick = vw_pickerstr();
  ASSERT_GT(pick, 0);
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 6), choice(10024000, 0), choice(pick, 1),
                   choice(10024000, 0), choice(pick, 20), fkey()}));
  ASSERT_GE(looks.size(), 7u);
  EXPECT_TRUE(looks[1].picker) << "the picker is shown while it waits";
  EXPECT_EQ(looks[2].windows, 4) << "layout 6";
  EXPECT_EQ(looks[4].windows, 1) << "and back to one window";
  EXPECT_TRUE(shown(looks[6], "VWNOLY")) << "closing the last window is refused";
  EXPECT_TRUE(looks[6].picker) << "the picker stays";
  EXPECT_EQ(phstat.ses_nslots, 1);
  phstat.ses_multi = 0;
}

// Pop-up 10024002 opens and closes the command-8 window.
TEST_F(VwTask, OverviewWindowOnAndOff) {
  const int32_t had = phstat.ses_ovwdo;
  ASSERT_TRUE(run({choice(10024002, 0), fkey()}));
  EXPECT_NE(phstat.ses_ovwdo != 0, had != 0);
  ASSERT_TRUE(run({choice(10024002, 0), fkey()}));
  EXPECT_EQ(phstat.ses_ovwdo != 0, had != 0);
}

// A function key ends the task from the waits of every step: the contexts, the picker and
// the pop-up entries are checked by run().
TEST_F(VwTask, FunctionKeyEndsEveryStep) {
  for (int32_t item : {1, 2, 3, 4, 5, 8, 9}) {
    SCOPED_TRACE(item);
    looks.clear();
    ASSERT_TRUE(run({choice(24000, item), fkey()}));
  }
  ASSERT_TRUE(run({choice(10024000, 0), fkey()}));
}

}  // namespace

namespace {

addr32 g_pages[MD_PAGES];
bool g_restore = false;
void restore_pages() {
  if (g_restore) std::memcpy(md_ctl.pages, g_pages, sizeof g_pages);
  g_restore = false;
  look();
}

class VwTaskWindows : public VwTask {
 protected:
  void SetUp() override {
    VwTask::SetUp();
    phstat.ses_multi = 1;
    ELEM_REF vk{0, 0};
    int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = -1;
    el_create(vd, 0, vk, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 12, ELEM_REF{md_curhdl(), 1}, vk, 0, st);
    ASSERT_EQ(st, 0);
    wm_laywdo(2, 3, st);  // two windows side by side
    ASSERT_EQ(st, 0);
    ASSERT_EQ(phstat.ses_nslots, 2);
    int32_t one = 1, h = md_curhdl(), v = 1;
    upwasm(&one, &h, &v, &st);
  }
  void TearDown() override {
    phstat.ses_multi = 0;
    VwTask::TearDown();
  }
  // The second window's page made to differ from the shared one while the task decides
  // (the real pages come back in the confirmation's wait).
  void own_page_for_second() {
    std::memcpy(g_pages, md_ctl.pages, sizeof g_pages);
    md_ctl.pages[2] = md_ctl.pages[0] + 64;
    g_restore = true;
  }
  static LDINPUT confirm(int32_t cls, int32_t menu = 0, int32_t item = 0) {
    LDINPUT in;
    in.cls = cls;
    in.menu = menu;
    in.item = item;
    in.at_wait = restore_pages;
    return in;
  }
};

// Closing the current window that alone shows the page of a modified model asks (24049,
// 9438); button 2 closes it.
TEST_F(VwTaskWindows, CloseAsksAndButtonTwoCloses) {
  int32_t mdl = 0;
  getmdl(&mdl);
  ASSERT_NE(wasmod(&mdl), 0);
  own_page_for_second();
  const int32_t pick = vw_pickerstr();
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 20), confirm(4), fkey()}));
  ASSERT_GE(looks.size(), 4u);
  EXPECT_TRUE(shown(looks[2], "VWCLSM"));
  EXPECT_TRUE(shown(looks[2], "CONFRM"));
  EXPECT_EQ(looks[3].windows, 1) << "closed";
  EXPECT_EQ(phstat.ses_nslots, 1);
}

// A menu choice in the confirmation's wait cancels the closing and is handled as the
// picker's next choice (here it leaves the picker for zoom).
TEST_F(VwTaskWindows, MenuChoiceCancelsTheClose) {
  own_page_for_second();
  const int32_t pick = vw_pickerstr();
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 20), confirm(5, 24000, 2), fkey()}));
  ASSERT_GE(looks.size(), 4u);
  EXPECT_EQ(looks[3].windows, 2) << "nothing closed";
  EXPECT_EQ(looks[3].marked, 2) << "zoom runs";
  EXPECT_FALSE(looks[3].picker);
  EXPECT_EQ(phstat.ses_nslots, 2);
}

// A function key in the confirmation's wait ends the task; nothing is closed.
TEST_F(VwTaskWindows, FunctionKeyInTheConfirmation) {
  own_page_for_second();
  const int32_t pick = vw_pickerstr();
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 20), confirm(6)}));
  EXPECT_EQ(phstat.ses_nslots, 2);
}

// A model page shared with another window closes without asking.
TEST_F(VwTaskWindows, SharedPageClosesWithoutAsking) {
  const int32_t pick = vw_pickerstr();
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 20), fkey()}));
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_FALSE(shown(looks[2], "VWCLSM"));
  EXPECT_EQ(looks[2].windows, 1);
}

// Closing the command-7 window is refused with 24050 and the picker stays.
TEST_F(VwTaskWindows, CommandSevenWindowIsNotClosed) {
  int32_t st = 0;
  wm_laywdo(2, 7, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(phstat.ses_auxwdo, 0);
  WMACTWDO(phstat.ses_auxwdo, st);
  const int32_t pick = vw_pickerstr();
  ASSERT_TRUE(run({choice(10024000, 0), choice(pick, 20), fkey()}));
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_TRUE(shown(looks[2], "VWNOLY"));
  EXPECT_TRUE(looks[2].picker);
  EXPECT_EQ(phstat.ses_nslots, 2);
}

// Pop-up 10024001 makes the current layout again (24039).
TEST_F(VwTaskWindows, LayoutAgain) {
  ASSERT_TRUE(run({choice(10024001, 1), fkey()}));
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_TRUE(shown(looks[1], "VWAGAN"));
  EXPECT_EQ(phstat.ses_nslots, 2);
  EXPECT_EQ(phstat.ses_laycode, 3);
}

}  // namespace

namespace {

// Item 5 chosen after item 9 in a secondary view is refused (25003, 24031) and item 9 runs
// again.
TEST_F(VwTask, NamedViewAfterStoreRefusedInASecondaryView) {
  const int32_t saved = secondary_view(-1);
  bd_wintask.modeitem = 1;
  const bool done = run({choice(24000, 9), choice(24000, 5), fkey()});
  secondary_view(saved);
  ASSERT_TRUE(done);
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_TRUE(shown(looks[2], "VWNAMK"));
  EXPECT_EQ(looks[2].marked, 9) << "item 9 runs again";
  EXPECT_EQ(bd_wintask.modeitem, 1);
}

// Item 8 chosen again while a reference model is shown removes it and asks for a file
// again; the end of the task leaves nothing shown.
TEST_F(VwTask, ReferenceItemAgainRemovesTheModel) {
  // The sample drawing of the installation, read only.
  const std::string path = std::string(TAVRIN_SOURCE_DIR) + "/installation/Drawings/draft/parts/sample.rvd";
  winlib_queue_file_choice(0, path);
  ASSERT_TRUE(run({choice(24000, 8), plain(4), choice(24000, 8), fkey()}));
  ASSERT_EQ(looks.size(), 4u);
  EXPECT_TRUE(looks[2].reference) << "shown after the file was chosen";
  EXPECT_TRUE(shown(looks[2], "VWREFN"));
  EXPECT_FALSE(looks[3].reference) << "removed by the second choice of item 8";
  EXPECT_TRUE(shown(looks[3], "VWREFP")) << "and the file prompt again";
  EXPECT_EQ(bd_wintask.refshown, 0);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
}

}  // namespace
