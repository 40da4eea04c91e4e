// The markup model in slot 217 and the markup task of function key 56 on a started session:
// the name fields, a new model under a keyed name, show and hide, close, the root-entry
// copy, opening model files written by the project's writer through the file dialog, and
// the task loop with save as, close and the edit panel scripted through the input path.
#include "tasks/markup/wlmodel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "datamgmt/dmca.h"
#include "datamgmt/dmmsg.h"
#include "datatran/import/dtfullname.h"
#include "datatran/import/mdlnamefmt.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "model/sellist.h"
#include "modelfile/views/mfnewdrw.h"
#include "phigs/phigs.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/input_fixture.h"
#include "session/fktab.h"
#include "session/profgroups.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wltask.h"
#include "tavrin.h"
#include "winlib/winlib.h"
#include "wl_session.h"

namespace {

std::vector<int32_t> slot3, slot1, field2, field4;
void look() {
  slot3.push_back(wl_panel.msg[2][0]);
  slot1.push_back(wl_panel.msg[0][0]);
  field2.push_back(wl_panel.field[1][0]);
  field4.push_back(wl_panel.field[3][0]);
}

LDINPUT choice(int32_t menu, int32_t item) {
  LDINPUT in;
  in.cls = 5;
  in.menu = menu;
  in.item = item;
  in.at_wait = look;
  return in;
}
LDINPUT key(int32_t k) {
  LDINPUT in;
  in.cls = 6;
  in.key = k;
  in.at_wait = look;
  return in;
}
LDINPUT keyin(const std::string& text) {
  LDINPUT in;
  in.cls = 3;
  in.keyin = text;
  in.at_wait = look;
  return in;
}
LDINPUT button2() {
  LDINPUT in;
  in.cls = 4;
  in.at_wait = look;
  return in;
}

std::string name_of(int32_t h) {
  char n[100] = {};
  int32_t hh = h;
  if (gtcslt(&hh, n) != 0) return "";
  std::string s(n, strnlen(n, sizeof n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A line in the current model: no markup element.
void line() {
  const int32_t d[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  const double v[5] = {0, 1, 0, 0, 1};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, v, id, e, st);
  ASSERT_EQ(st, 0);
}

// The notices of ordinal 1 in the window-library log.
int32_t notices() {
  int32_t n = 0;
  for (const WinlibCall& c : winlib_log()) n += c.ordinal == 1 ? 1 : 0;
  return n;
}

bool filled(int32_t h) {
  return md_recptr(h) != nullptr;
}

// A polyline in the current model.
void polyline() {
  const int32_t d[8] = {21, 0, 0, 0, 0, 0, 0, 0};
  const double v[4] = {0, 0, 1, 1};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 4, v, id, e, st);
}

class WlModel : public WlSession {
 protected:
  TempDir dir;
  void SetUp() override {
    WlSession::SetUp();
    ev_ldclear();
    winlib_reset();
    slot3.clear();
    slot1.clear();
    field2.clear();
    field4.clear();
    wl_panelstart();
    wl_saved.model = 1;
  }
  void TearDown() override {
    ev_ldclear();
    winlib_reset();
    WlSession::TearDown();
  }
  // Runs body on the engine fiber with the inputs queued; every input is taken.
  void run(const std::vector<LDINPUT>& inputs, void (*body)()) {
    for (const LDINPUT& in : inputs) ev_ldpush(in);
    static void (*b)();
    b = body;
    EngineFiber eng;
    eng.start([] { b(); });
    EXPECT_TRUE(eng.done());
    EXPECT_TRUE(ev_ldscript.empty());
  }
  // A markup model made directly under the name.
  void make(const char* name) {
    int32_t st = -1;
    wl_newmdl(name, st);
    ASSERT_EQ(st, 0);
  }
  // Writes model h with the project's writer.
  std::string write(int32_t h, const std::string& file) {
    const std::string p = dir / file;
    int32_t flags = 0, hh = h, mode = 1, st = -1;
    wrmfil(&flags, &hh, &mode, p.c_str(), &st);
    EXPECT_EQ(st, 0);
    return p;
  }
};

TEST(WlNames, FieldsOverTheModelNameLayout) {
  const int32_t widths[3] = {8, 8, 8};
  dt_mdlfmtset(3, widths);
  struct Case {
    int32_t mode;
    const char* name;
    const char* deflt;
    int32_t status;
    const char* fields;
  } cases[] = {
      {1, "grp,sub,mdl", "", 0, "grp     sub     mdl     "},
      {1, "grp", "", 0, "grp                     "},  // one field that fits: kept as it is
      {1, "g,s,m", "", 0, "g       s       m       "},
      {2, ",,mark", "GROUP   SUB     DRAW    ", 0, "GROUP   SUB     mark    "},
      {2, "a,,", "GROUP   SUB     DRAW    ", 0, "a       SUB             "},  // a missing last field
      {1, "a,b,c,d", "", 2, "a       b       c       "},  // text left after the last field
      {1, "verylongname,x", "", 2, "verylongx               "},  // a field cut at its width
      {3, "a", "", 2, "                        "},
  };
  for (const Case& c : cases) {
    char f[24];
    if (c.mode == 2)
      std::memcpy(f, c.deflt, 24);
    else
      std::memset(f, 'x', 24);
    int32_t st = -1;
    dt_symfile(c.mode, c.name, f, st);
    EXPECT_EQ(st, c.status) << c.name;
    EXPECT_EQ(std::string(f, 24), c.fields) << c.name;
  }
  dt_mdlfmtstart();
}

TEST_F(WlModel, NewModelFromAKeyIn) {
  wl_opts.found[0] = 217;
  wl_opts.found[1] = 33;
  wl_set.grouprec = 0;
  int32_t words[6] = {0};
  // Nothing keyed: 600091 and a new wait; a name of 20 characters is used; a menu choice
  // ends the action.
  run({keyin(""), keyin("abcdefghijklmnopqrst"), choice(600017, 2)}, [] {
    static int32_t c, a, b, d, e, s;
    wl_new(c, a, b, d, e, s);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(a, 600017);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(s, 2);
  });
  (void)words;
  ASSERT_EQ(slot3.size(), 3u);
  EXPECT_EQ(slot3[1], 600091);  // seen at the wait after the empty key-in
  EXPECT_EQ(wl_state.loaded, 1);
  EXPECT_EQ(name_of(WL_MARKUP), "abcdefghijklmnopqrst");
  EXPECT_EQ(std::string(wl_state.mdlname, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(wl_set.grouprec, 1);
  EXPECT_EQ(wl_opts.found[0], 0);
  EXPECT_EQ(wl_opts.found[1], 0);
  EXPECT_EQ(slot1[2], 600058);  // seen at the wait after the creation
  EXPECT_EQ(wl_panel.msg[3][0], 600055);
  EXPECT_EQ(wl_panel.field[1][0], 600001);
  EXPECT_EQ(wl_panel.field[3][0], 600002);
  EXPECT_EQ(wl_state.shown, 1);
  EXPECT_NE(md_getsetflag(WL_MARKUP), 0);
}

TEST_F(WlModel, NameInUseAndCompletedNames) {
  // The drawing's own name is refused with 600090.
  run({keyin("Drawing"), choice(600017, 2)}, [] {
    static int32_t c, a, b, d, e, s;
    wl_new(c, a, b, d, e, s);
  });
  ASSERT_EQ(slot3.size(), 2u);
  EXPECT_EQ(slot3[1], 600090);
  EXPECT_EQ(wl_state.loaded, 0);
  EXPECT_FALSE(filled(WL_MARKUP));
  // A leading "," is completed from the drawing's name fields (data management composes
  // the name).
  const PF_STORE keep = pf_store;
  const DMCA dkeep = dmca;
  pf_store.nfields = dmca.nfields = 2;
  pf_store.widths[0] = pf_store.widths[1] = dmca.widths[0] = dmca.widths[1] = 8;
  dt_mdlfmtset(dmca.nfields, dmca.widths);
  dmca.initialised = 1;
  int32_t st = -1;
  wl_mknew(",", st);
  EXPECT_EQ(st, 2);  // the drawing's own name
  wl_mknew(",Notes", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(name_of(WL_MARKUP), "Drawing ,Notes");
  EXPECT_EQ(std::string(wl_state.mdlname, 16), "Drawing Notes   ");
  pf_store = keep;
  dmca = dkeep;
  dt_mdlfmtstart();
}

TEST_F(WlModel, ShowAndHideTwiceDoTheWorkOnce) {
  make("Marks");
  EXPECT_EQ(wl_state.shown, 1);
  md_select(WL_MARKUP);
  polyline();
  // An element of the markup model in the element reference list.
  ELEM_REF first{0, 0};
  md_rootent(WL_MARKUP, 1, first, *std::make_unique<int32_t>(0));
  md_select(1);
  wl_show(2);
  EXPECT_EQ(wl_state.shown, 2);
  EXPECT_EQ(wl_opts.dispchoice, 2);
  EXPECT_EQ(md_getsetflag(WL_MARKUP), 0);
  // A second hide leaves the flag as another step set it.
  int32_t one = 1;
  md_setflag(2, WL_MARKUP, one);
  wl_show(2);
  EXPECT_NE(md_getsetflag(WL_MARKUP), 0);
  wl_show(1);
  EXPECT_EQ(wl_state.shown, 1);
  int32_t zero = 0;
  md_setflag(2, WL_MARKUP, zero);
  wl_show(1);
  EXPECT_EQ(md_getsetflag(WL_MARKUP), 0);
}

TEST_F(WlModel, CloseEmptiesTheSlotAndAnEmptySlotGives11Or12) {
  make("Marks");
  wl_opts.found[0] = 217;
  int32_t st = -1;
  wl_close(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wl_state.loaded, 0);
  EXPECT_EQ(wl_state.shown, 2);
  EXPECT_FALSE(filled(WL_MARKUP));
  EXPECT_EQ(std::string(wl_state.mdlname, 24), std::string(24, ' '));
  EXPECT_EQ(wl_opts.found[0], 0);
  wl_state.loaded = 1;
  wl_ovlfree(WL_MARKUP, st);
  EXPECT_TRUE(st == 11 || st == 12);
  EXPECT_EQ(wl_state.loaded, 1);  // nothing else changed
}

TEST_F(WlModel, LinkEntryTable) {
  make("Marks");
  int32_t st = -1;
  // Entries that are never copied.
  for (int32_t k : {1, 2, 3, 7, 8, 10, 12}) {
    wl_linkent(k, 1, WL_MARKUP, st);
    EXPECT_EQ(st, 2) << k;
  }
  // A missing source entry.
  ELEM_REF src{0, 0};
  md_rootent(1, 4, src, st);
  if (st != 0) {
    wl_linkent(4, 1, WL_MARKUP, st);
    EXPECT_EQ(st, 201);
  }
  // A source entry 4 of three words copied into a target that has none: made for 4.
  md_select(1);
  ELEM_REF blk{0, 0};
  const int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  int32_t idx = 0;
  el_create(d, 3, blk, idx, st);
  ASSERT_EQ(st, 0);
  const int32_t vals[3] = {7, 8, 9};
  el_putwords(blk, 3, 0, vals);
  md_setrootent(1, 5, ELEM_REF{1, 1}, blk, 0, st);  // root entry 4
  ASSERT_EQ(st, 0);
  ELEM_REF got{0, 0};
  md_rootent(WL_MARKUP, 4, got, st);
  const bool had = st == 0;
  wl_linkent(4, 1, WL_MARKUP, st);
  EXPECT_EQ(st, 0);
  md_rootent(WL_MARKUP, 4, got, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_datlen(got), 3);
  int32_t back[3] = {0};
  el_getwords(got, 3, 0, back);
  EXPECT_EQ(back[0], 7);
  EXPECT_EQ(back[2], 9);
  (void)had;
  // Entry 9 of the source missing: 201 when the precision flags agree.
  wl_linkent(9, 1, WL_MARKUP, st);
  EXPECT_TRUE(st == 201 || st == 0);
  // A damaged length word: status 2 and nothing written.
  int32_t* b = el_datablk(blk);
  ASSERT_NE(b, nullptr);
  const int32_t keep = b[0];
  for (int32_t bad : {1, 0, -5, 1 << 28}) {
    b[0] = bad;
    el_putwords(got, 1, 0, vals + 1);  // marker 8 in word 0
    wl_linkent(4, 1, WL_MARKUP, st);
    EXPECT_EQ(st, 2) << bad;
    int32_t w0 = 0;
    el_getwords(got, 1, 0, &w0);
    EXPECT_EQ(w0, 8) << bad;
  }
  b[0] = keep;
}

TEST_F(WlModel, OpenAMarkupFileAndRefuseADrawing) {
  make("Marks");
  md_select(WL_MARKUP);
  polyline();
  polyline();
  md_select(1);
  const std::string marks = write(WL_MARKUP, "marks.rvd");
  // A file that holds another kind of element: a line of the drawing.
  line();
  const std::string drawing = write(1, "drawing.rvd");
  int32_t st = -1;
  wl_close(st);
  // A new markup, then the file opened over it.
  make("Other");
  winlib_clear_log();
  winlib_queue_file_choice(0, marks);
  run({}, [] {
    static int32_t c, a, b, d, e, s;
    wl_open(c, a, b, d, e, s);
    EXPECT_EQ(s, 0);
  });
  EXPECT_EQ(wl_state.loaded, 1);
  EXPECT_EQ(name_of(WL_MARKUP), "marks");  // the file's name
  EXPECT_FALSE(filled(WL_PARKED));
  EXPECT_EQ(wl_panel.msg[3][0], 600055);
  EXPECT_EQ(wl_state.shown, 1);
  EXPECT_EQ(notices(), 2);  // 1 before the read, 0 after it
  // The drawing is refused: 600084, the markup back in 217, 216 empty.
  winlib_queue_file_choice(0, drawing);
  wl_opts.found[0] = 217;
  run({}, [] {
    static int32_t c, a, b, d, e, s;
    wl_open(c, a, b, d, e, s);
    EXPECT_EQ(s, 8);
  });
  EXPECT_EQ(wl_panel.msg[2][0], 600084);
  EXPECT_EQ(wl_state.loaded, 1);
  EXPECT_EQ(name_of(WL_MARKUP), "marks");  // the file's name
  EXPECT_FALSE(filled(WL_PARKED));
  EXPECT_EQ(wl_state.shown, 1);
  EXPECT_EQ(wl_opts.found[0], 0);
  // A file that is not there: a read failure, the markup kept.
  winlib_queue_file_choice(0, dir / "missing.rvd");
  run({}, [] {
    static int32_t c, a, b, d, e, s;
    wl_open(c, a, b, d, e, s);
    EXPECT_NE(s, 0);
  });
  EXPECT_EQ(name_of(WL_MARKUP), "marks");  // the file's name
  EXPECT_FALSE(filled(WL_PARKED));
  // A cancelled choice changes nothing and gives no notices.
  winlib_queue_file_choice(1, "");
  slot3.clear();
  wl_panel.msg[2][0] = 0;
  const int32_t before = notices();
  run({}, [] {
    static int32_t c, a, b, d, e, s;
    wl_open(c, a, b, d, e, s);
    EXPECT_EQ(s, 1);
  });
  EXPECT_EQ(notices(), before);
  EXPECT_EQ(wl_panel.msg[2][0], 0);
  EXPECT_EQ(name_of(WL_MARKUP), "marks");  // the file's name
}

TEST_F(WlModel, OpenWithoutALoadedMarkupFailingLeavesTheSlotEmpty) {
  line();
  const std::string drawing = write(1, "drawing.rvd");
  winlib_queue_file_choice(0, drawing);
  run({}, [] {
    static int32_t c, a, b, d, e, s;
    wl_open(c, a, b, d, e, s);
  });
  EXPECT_EQ(wl_state.loaded, 0);
  EXPECT_FALSE(filled(WL_MARKUP));
  EXPECT_FALSE(filled(WL_PARKED));
}

// The task of function key 56.
class WlTask : public WlModel {};

TEST_F(WlTask, NewSaveAsCloseAndOpenAgain) {
  const std::string p = dir / "saved.rvd";
  winlib_queue_file_choice(0, p);
  // Action 1 runs first: a name; then save as; then another key ends the task.
  run({keyin("Notes"), choice(600017, 4), key(19)}, wl_task);
  EXPECT_EQ(wl_state.loaded, 1);
  struct stat sb {};
  EXPECT_EQ(stat(p.c_str(), &sb), 0);
  int32_t h = 0;
  getmdl(&h);
  EXPECT_EQ(h, 1);  // the user's model is current again
  // Close, confirmed by the second button: the task re-enters with action 1 and waits.
  run({choice(600002, 1), button2(), key(19)}, wl_task);
  EXPECT_EQ(wl_state.loaded, 0);
  EXPECT_FALSE(filled(WL_MARKUP));
  // Open the saved file again.
  winlib_queue_file_choice(0, p);
  run({choice(600017, 2), key(19)}, wl_task);
  EXPECT_EQ(wl_state.loaded, 1);
  EXPECT_EQ(name_of(WL_MARKUP), "saved");  // the file's name
}

TEST_F(WlTask, CloseNotConfirmedGoesOn) {
  make("Marks");
  run({choice(600002, 1), choice(600017, 1), key(19)}, wl_task);
  EXPECT_EQ(wl_state.loaded, 1);
}

TEST_F(WlTask, ARefusedWriteShowsItsMessage) {
  make("Marks");
  dm_msgrec.count = 0;
  // A directory that cannot be written as the path of save as.
  write_file(dir / "plain", "x");
  winlib_queue_file_choice(0, dir / "plain/x.rvd");
  run({choice(600017, 4), key(19)}, wl_task);
  ASSERT_GT(dm_msgrec.count, 0);
}

TEST_F(WlTask, ASaveAsIntoAMissingFolderIsRefusedAndMakesNothing) {
  make("Marks");
  dm_msgrec.count = 0;
  slot3.clear();
  const std::string folder = dir / "absent";
  winlib_queue_file_choice(0, folder + "/deeper/x.rvd");
  run({choice(600017, 4), key(19)}, wl_task);
  struct stat sb {};
  EXPECT_NE(stat(folder.c_str(), &sb), 0) << "no folder is made";
  ASSERT_FALSE(slot3.empty());
  EXPECT_EQ(slot3.back(), 600083);  // seen at the wait after the save as
  EXPECT_EQ(dm_msgrec.count, 0);
  EXPECT_EQ(wl_state.loaded, 1);
}

TEST_F(WlTask, EditPanelReachesTheToolsAndEnds) {
  make("Marks");
  // Each tool stand-in waits once; its input returns to the panel.
  run({choice(600017, 5), choice(600004, 1), choice(600004, 5), choice(600004, 7),
       choice(600005, 0), key(19)},
      wl_task);
  EXPECT_EQ(wl_opts.tool, 7);
}

}  // namespace

namespace {

TEST_F(WlTask, SaveOfANeverStoredModelRunsSaveAsAndAnOpenedOneWritesItsOwnFile) {
  make("Marks");
  const std::string p = dir / "first.rvd";
  winlib_queue_file_choice(0, p);
  winlib_clear_log();
  // Save on a model never stored: the file choice of save as within the same choice.
  run({choice(600017, 3), key(19)}, wl_task);
  struct stat sb {};
  ASSERT_EQ(stat(p.c_str(), &sb), 0);
  bool asked = false;
  for (const WinlibCall& c : winlib_log()) asked = asked || c.ordinal == 2;
  EXPECT_TRUE(asked);
  // Opened from its file, a save writes that file again without a dialog.
  int32_t st = -1;
  wl_close(st);
  winlib_queue_file_choice(0, p);
  wl_opts.action = 2;
  run({key(19)}, wl_task);
  ASSERT_EQ(wl_state.loaded, 1);
  md_select(WL_MARKUP);
  polyline();
  md_select(1);
  const std::string before = read_file(p);
  winlib_clear_log();
  dm_msgrec.count = 0;
  wl_opts.action = 3;
  run({key(19)}, wl_task);
  for (const WinlibCall& c : winlib_log()) EXPECT_NE(c.ordinal, 2);
  EXPECT_NE(read_file(p), before);
  EXPECT_EQ(dm_msgrec.count, 0);
}

TEST_F(WlTask, RefusedInMultiWindowModeWithoutEnteringTheEnvironment) {
  int32_t on = 1, off = 0;
  smultm(&on);
  run({key(19)}, wl_task);
  smultm(&off);
  ASSERT_EQ(slot3.size(), 1u);
  EXPECT_EQ(slot3[0], 600094);
  EXPECT_EQ(wl_panel.msg[1][0], 600001);
  int32_t h = 0;
  getmdl(&h);
  EXPECT_EQ(h, 1);
}

TEST_F(WlTask, ItsOwnKeyRestartsWithTheDefaultAction) {
  make("Marks");
  wl_opts.action = 4;
  winlib_queue_file_choice(1, "");
  // Save as (cancelled), then the own key: the next pass runs action 1 (a wait for a name).
  // The task was started by its own key.
  for (int32_t sl = 0; sl < FK_NSLOTS; ++sl) {
    const FK_KEYREC* r = fk_slotrec(sl);
    if (r != nullptr && r->key == 56) fk_tab.prev = sl;
  }
  run({choice(600017, 4), key(56), choice(600017, 1), key(19)}, wl_task);
  EXPECT_EQ(wl_opts.action, 1);
}

}  // namespace

namespace {

TEST_F(WlTask, RefusedInASecondaryViewWithoutEnteringTheEnvironment) {
  int32_t* rec = md_recptr(1);
  ASSERT_NE(rec, nullptr);
  const int32_t keepv = rec[MR_VIEWREC], keepa = rec[MR_AUXVIEW];
  rec[MR_VIEWREC] = 0;
  rec[MR_AUXVIEW] = rec[MR_MAINVIEW] != 0 ? rec[MR_MAINVIEW] : 1;
  const int32_t phase = wl_state.phase;
  run({key(19)}, wl_task);
  rec = md_recptr(1);
  rec[MR_VIEWREC] = keepv;
  rec[MR_AUXVIEW] = keepa;
  ASSERT_EQ(slot3.size(), 1u);
  EXPECT_EQ(slot3[0], 600088);
  EXPECT_EQ(wl_panel.msg[1][0], 600001);
  EXPECT_EQ(wl_state.phase, phase);  // the task's settings were not set up
  int32_t h = 0;
  getmdl(&h);
  EXPECT_EQ(h, 1);
}

TEST_F(WlModel, CheckRefusesRootSubtypeOneAndRootEntries17To20) {
  make("Marks");
  md_select(WL_MARKUP);
  polyline();
  int32_t st = -1;
  wl_chkmdl(WL_MARKUP, st);
  EXPECT_EQ(st, 0);
  for (int32_t k = 17; k <= 20; ++k) {
    ELEM_REF e{0, 0};
    const int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(d, 1, e, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, k + 1, ELEM_REF{WL_MARKUP, 1}, e, 0, st);
    ASSERT_EQ(st, 0);
    wl_chkmdl(WL_MARKUP, st);
    EXPECT_EQ(st, 8) << k;
    md_setrootent(1, k + 1, ELEM_REF{WL_MARKUP, 1}, ELEM_REF{WL_MARKUP, 0}, 0, st);
    int32_t* root = el_hdrw(ELEM_REF{WL_MARKUP, 1});
    ASSERT_NE(root, nullptr);
  }
  // The root element's subtype 1.
  int32_t* root = el_hdrw(ELEM_REF{WL_MARKUP, 1});
  ASSERT_NE(root, nullptr);
  const int32_t keep = root[EH_TYPE];
  root[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(keep) & 0xFF00FFFFu) | 0x10000u);
  wl_chkmdl(WL_MARKUP, st);
  EXPECT_EQ(st, 8);
  root[EH_TYPE] = keep;
  md_select(1);
  EXPECT_EQ(md_curhdl(), 1);  // the check leaves the current model as it found it
}

TEST_F(WlModel, ReadFailuresShowTheirMessageAndKeepTheMarkup) {
  make("Marks");
  winlib_clear_log();
  write_file(dir / "bad.rvd", std::string(300, 'x'));
  write_file(dir / "short.rvd", "ab");
  for (const char* f : {"bad.rvd", "short.rvd", "missing.rvd"}) {
    winlib_queue_file_choice(0, dir / f);
    wl_panel.msg[2][0] = 0;
    static int32_t s;
    run({}, [] {
      static int32_t c, a, b, d, e;
      wl_open(c, a, b, d, e, s);
    });
    // A file that is not there (527) is reported as the markup file that does not exist.
    const int32_t want = s == 8               ? 600084
                         : s == 4 || s == 527 ? 600080
                         : s == 1             ? 600081
                         : s == 5             ? 600082
                                              : 0;
    EXPECT_NE(s, 0) << f;
    EXPECT_EQ(wl_panel.msg[2][0], want) << f << " status " << s;
    EXPECT_EQ(name_of(WL_MARKUP), "Marks") << f;
    EXPECT_EQ(wl_state.loaded, 1);
    EXPECT_EQ(wl_state.shown, 1);
    EXPECT_FALSE(filled(WL_PARKED));
  }
  // Each read is bracketed by the notices 1 and 0.
  EXPECT_EQ(notices(), 6);
  EXPECT_EQ(winlib_host_state().drag_echo, 0);
}

}  // namespace

namespace {

// A polyline of the points (x, y pairs) in the current model; value 0 is its segment count.
void polyline_at(std::initializer_list<double> xy) {
  std::vector<double> v{static_cast<double>(xy.size() / 2 - 1)};
  v.insert(v.end(), xy.begin(), xy.end());
  const int32_t d[8] = {21, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF e{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
  ASSERT_EQ(st, 0);
}

// The values of the live polylines of model h, in header order.
std::vector<std::vector<double>> polylines_of(int32_t h) {
  std::vector<std::vector<double>> out;
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return out;
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    if (el_hdrp(rec, off)[EH_DATA] == 0) continue;
    const ELEM_REF e{h, off};
    int32_t type = 0, sub = 0, disp = 0, count = 0;
    el_gethdr(e, type, sub, disp, count);
    if (type != 21) continue;
    int32_t n = 0;
    el_datcount(2, e, n);
    std::vector<double> v(static_cast<std::size_t>(n));
    el_getpts(e, n, 0, v.data());
    out.push_back(v);
  }
  return out;
}

// Root entry k of model h made empty.
void clear_entry(int32_t h, int32_t k) {
  const ELEM_REF root{h, 1};
  const int32_t zero = 0;
  if (el_datlen(root) > k) el_putwords(root, 1, k, &zero);
}

// The session's single window over the drawing (model 1, given the view key it needs).
void session_window() {
  md_select(1);
  ELEM_REF vk{0, 0};
  int32_t idx = 0, st = 0, vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  el_create(vd, 0, vk, idx, st);
  md_setrootent(1, 12, ELEM_REF{1, 1}, vk, 0, st);
  ASSERT_EQ(st, 0);
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
}

// Model records held by the open windows.
int32_t window_records() {
  int32_t mode = 3, count = 0, ids[64] = {};
  qrycfg(&mode, &count, ids);
  int32_t n = 0;
  for (int32_t k = 0; k < count && k < 64; ++k) {
    const WDO_REC* w = wm_findwdo(ids[k]);
    for (const SLLQEL* q = w != nullptr ? w->models.head : nullptr; q != nullptr; q = q->next) ++n;
  }
  return n;
}

// References of the element reference list that lie in model h.
int32_t listed_in(int32_t h) {
  int32_t n = 0;
  ELEM_REF e{h, 0};
  for (int32_t guard = 0; guard < 1000; ++guard) {
    ELEM_REF next{0, 0};
    sel_nextinmdl(e, next);
    if (next.off == 0) break;
    ++n;
    e = next;
  }
  return n;
}

TEST_F(WlTask, AMarkupSavedAsClosedAndOpenedAgainHoldsTheSameElements) {
  make("Marks");
  md_select(WL_MARKUP);
  polyline_at({0, 0, 10, 10});
  polyline_at({5, 0, 5, 20, 30, 20});
  md_select(1);
  const std::vector<std::vector<double>> before = polylines_of(WL_MARKUP);
  ASSERT_EQ(before.size(), 2u);
  const std::string p = dir / "kept.rvd";
  winlib_queue_file_choice(0, p);
  run({choice(600017, 4), key(19)}, wl_task);
  {
    struct stat sb {};
    ASSERT_EQ(stat(p.c_str(), &sb), 0);
  }
  int32_t st = -1;
  wl_close(st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(wl_state.loaded, 0);
  // The open loads the first markup model: the display and close fields are there at the
  // wait that follows it.
  field2.clear();
  field4.clear();
  winlib_queue_file_choice(0, p);
  // The task starts with its last action: save as, which left the choice at 1.
  ASSERT_EQ(wl_opts.action, 4);
  wl_opts.action = 1;
  run({choice(600017, 2), key(19)}, wl_task);
  ASSERT_EQ(wl_state.loaded, 1);
  EXPECT_EQ(polylines_of(WL_MARKUP), before);
  EXPECT_EQ(md_check(WL_MARKUP), "");
  ASSERT_EQ(field2.size(), 2u);  // the waits of action 1: at the start, after the open
  EXPECT_EQ(field2[0], 0);
  EXPECT_EQ(field2[1], 600001);
  EXPECT_EQ(field4[1], 600002);
}

TEST_F(WlTask, SaveWhileHiddenShowsTheMarkupFirstAndSaveAsDoesNot) {
  // The first start sets up the task's own settings (the display choice among them).
  run({key(19)}, wl_task);
  make("Marks");
  wl_show(2);
  ASSERT_EQ(wl_opts.dispchoice, 2);
  winlib_queue_file_choice(1, "");
  wl_opts.action = 1;
  run({choice(600017, 4), key(19)}, wl_task);
  EXPECT_EQ(wl_state.shown, 2);
  const std::string p = dir / "hidden.rvd";
  winlib_queue_file_choice(0, p);
  wl_opts.action = 1;
  run({choice(600017, 3), key(19)}, wl_task);
  EXPECT_EQ(wl_state.shown, 1);
  EXPECT_EQ(wl_opts.dispchoice, 1);
  struct stat sb {};
  EXPECT_EQ(stat(p.c_str(), &sb), 0);
}

TEST_F(WlModel, HidingTakesTheMarkupOutOfEveryWindowAndTheReferenceList) {
  session_window();
  const int32_t drawing_only = window_records();
  make("Marks");
  md_select(WL_MARKUP);
  polyline_at({0, 0, 10, 10});
  polyline_at({0, 10, 10, 0});
  md_select(1);
  line();
  const int32_t shown = window_records();
  EXPECT_GT(shown, drawing_only);
  // Both markup polylines and a drawing element in the element reference list.
  int32_t st = 0;
  const int32_t* rec = md_recptr(WL_MARKUP);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{WL_MARKUP, off};
    int32_t type = 0, sub = 0, disp = 0, count = 0;
    el_gethdr(e, type, sub, disp, count);
    if (el_hdrp(rec, off)[EH_DATA] != 0 && type == 21) sel_addnew(e, st);
  }
  ASSERT_EQ(listed_in(WL_MARKUP), 2);
  const int32_t* drec = md_recptr(1);
  ELEM_REF drawn{1, 0};
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < drec[MR_ELEMEND]; off += EL_HDRWORDS)
    if (el_hdrp(drec, off)[EH_DATA] != 0) drawn.off = off;
  sel_addnew(drawn, st);
  const int32_t listed_drawing = listed_in(1);
  ASSERT_GE(listed_drawing, 1);
  wl_show(2);
  EXPECT_EQ(window_records(), drawing_only);
  EXPECT_EQ(listed_in(WL_MARKUP), 0);
  EXPECT_EQ(listed_in(1), listed_drawing) << "the drawing's references stay";
  EXPECT_EQ(polylines_of(WL_MARKUP).size(), 2u) << "hiding deletes nothing";
  wl_show(1);
  EXPECT_EQ(window_records(), shown);
}

TEST_F(WlModel, LinkEntriesByPrecision) {
  make("Marks");
  int32_t st = -1;
  // Source entries 4, 5, 6, 9 and 11 of three words each; the markup has none of them.
  for (int32_t k : {4, 5, 6, 9, 11}) {
    md_select(1);
    ELEM_REF blk{0, 0};
    const int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(d, 3, blk, idx, st);
    ASSERT_EQ(st, 0);
    const int32_t vals[3] = {k, k + 1, k + 2};
    el_putwords(blk, 3, 0, vals);
    md_setrootent(1, k + 1, ELEM_REF{1, 1}, blk, 0, st);
    ASSERT_EQ(st, 0) << k;
    clear_entry(WL_MARKUP, k);
  }
  md_select(1);
  auto words = [](int32_t k) {
    ELEM_REF e{0, 0};
    int32_t s = 0;
    md_rootent(WL_MARKUP, k, e, s);
    if (s != 0 || e.off == 0) return std::vector<int32_t>{};
    std::vector<int32_t> w(static_cast<std::size_t>(el_datlen(e)));
    el_getwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return w;
  };
  int32_t p1 = 0, p2 = 0;
  md_getflag88r(1, p1);
  md_getflag88r(WL_MARKUP, p2);
  ASSERT_EQ(p1, p2);
  // Equal precision: 4 and 11 are made in the target; 5, 6 and 9 are only copied into
  // entries the target has.
  struct Row {
    int32_t k, status;
  } equal[] = {{4, 0}, {5, 2}, {6, 2}, {9, 2}, {11, 0}};
  for (const Row& r : equal) {
    wl_linkent(r.k, 1, WL_MARKUP, st);
    EXPECT_EQ(st, r.status) << r.k;
    if (r.status == 0)
      EXPECT_EQ(words(r.k), (std::vector<int32_t>{r.k, r.k + 1, r.k + 2})) << r.k;
    else
      EXPECT_TRUE(words(r.k).empty()) << r.k;
  }
  // Entries 5, 6 and 9 of one word in the target: resized to three and copied.
  for (int32_t k : {5, 6, 9}) {
    md_select(WL_MARKUP);
    ELEM_REF blk{0, 0};
    const int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(d, 1, blk, idx, st);
    ASSERT_EQ(st, 0);
    const int32_t zero = 0;
    el_putwords(blk, 1, 0, &zero);
    md_setrootent(1, k + 1, ELEM_REF{WL_MARKUP, 1}, blk, 0, st);
    ASSERT_EQ(st, 0);
    md_select(1);
    wl_linkent(k, 1, WL_MARKUP, st);
    EXPECT_EQ(st, 0) << k;
    EXPECT_EQ(words(k), (std::vector<int32_t>{k, k + 1, k + 2})) << k;
  }
  // Differing precision: 4 and 6 are still copied, 5, 9 and 11 are refused and unchanged.
  for (int32_t k : {4, 5, 6, 9, 11}) {
    md_select(1);
    ELEM_REF e{0, 0};
    md_rootent(1, k, e, st);
    const int32_t vals[3] = {-k, -k, -k};
    el_putwords(e, 3, 0, vals);
  }
  md_setflag88(WL_MARKUP, p1 == 0 ? 1 : 0);
  int32_t p3 = 0;
  md_getflag88r(WL_MARKUP, p3);
  ASSERT_NE(p3, p1);
  for (int32_t k : {4, 5, 6, 9, 11}) {
    wl_linkent(k, 1, WL_MARKUP, st);
    const bool copied = k == 4 || k == 6;
    EXPECT_EQ(st, copied ? 0 : 2) << k;
    EXPECT_EQ(words(k), copied ? (std::vector<int32_t>{-k, -k, -k})
                               : (std::vector<int32_t>{k, k + 1, k + 2}))
        << k;
  }
  md_setflag88(WL_MARKUP, p2);
}

// The drawing's grid in root entry 12 of model 1 (steps of 10 and 5 across, 10 up, from the
// origin), shown in the session's single window.
void grid_window() {
  md_select(1);
  const double v[9] = {0, 0, 0, 0, 0.0, 0.0, 10.0, 5.0, 10.0};
  const int32_t d[8] = {2004, 0, 1, 0, 0, 2, 0, 0};
  ELEM_REF g{0, 0};
  int32_t idx = 0, st = 0;
  el_create(d, 9, g, idx, st);
  ASSERT_EQ(st, 0);
  el_putpts(g, 9, 0, v);
  const int32_t w[4] = {9, 2, 0, static_cast<int32_t>((14u << 16) | 7u)};
  el_putwords(g, 4, 0, w);
  md_setrootent(1, 12, ELEM_REF{1, 1}, g, 0, st);
  ASSERT_EQ(st, 0);
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
}

// The grid points drawn: the polymarker points of the structures that the display list holds
// for the current-view key, the grid's key.
int32_t grid_points() {
  int32_t ids[64], tags[64], n = 0, st = 0;
  DPGETLST(SK_CURVIEW, 64, 1, ids, tags, n, st);
  if (st != 0) return 0;
  int32_t points = 0;
  for (int32_t k = 0; k < n; ++k)
    for (int32_t e = 1; e < 100000; ++e) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      pqets(&ids[k], &e, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      if (type == PHIGS_EL_POLYMARKER) points += rl / 2;
    }
  return points;
}

// Saving, closing and opening the markup model again leaves the drawing's grid drawn in its
// window: the display requests that follow the compaction of the markup model on its save
// go to the markup model's own elements only.
TEST_F(WlTask, TheDrawingKeepsItsGridThroughAMarkupSaveCloseAndOpen) {
  grid_window();
  int32_t st = 0;
  wmupd(&st);
  const int32_t drawn = grid_points();
  ASSERT_GT(drawn, 0);
  const std::string p = dir / "notes.rvd";
  winlib_queue_file_choice(0, p);
  run({keyin("Notes"), choice(600017, 4), key(19)}, wl_task);
  ASSERT_EQ(wl_state.loaded, 1);
  struct stat sb {};
  ASSERT_EQ(stat(p.c_str(), &sb), 0);
  wmupd(&st);
  EXPECT_EQ(grid_points(), drawn) << "after the save as";
  run({choice(600002, 1), button2(), key(19)}, wl_task);
  ASSERT_EQ(wl_state.loaded, 0);
  wmupd(&st);
  EXPECT_EQ(grid_points(), drawn) << "after the close";
  winlib_queue_file_choice(0, p);
  wl_opts.action = 1;
  run({choice(600017, 2), key(19)}, wl_task);
  ASSERT_EQ(wl_state.loaded, 1);
  wmupd(&st);
  EXPECT_EQ(grid_points(), drawn) << "after the open";
  // A save of the opened model writes its own file; the grid stays.
  wl_opts.action = 3;
  run({key(19)}, wl_task);
  wmupd(&st);
  EXPECT_EQ(grid_points(), drawn) << "after the save";
  ELEM_REF g{0, 0};
  md_rootent12(1, g);
  EXPECT_NE(g.off, 0);
  EXPECT_EQ(el_getdisp(g), 1) << "the grid element itself is untouched";
}

}  // namespace
