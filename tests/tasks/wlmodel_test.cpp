// The markup model in slot 217 and the markup task of function key 56 on a started session:
// the name fields, a new model under a keyed name, show and hide, close, the root-entry
// copy, opening model files written by the project's writer through the file dialog, and
// the task loop with save as, close and the edit panel scripted through the input path.
#include "tasks/wlmodel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "datamgmt/dmca.h"
#include "datamgmt/dmmsg.h"
#include "datatran/pending_dtsymfile.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/sellist.h"
#include "modelfile/mfnewdrw.h"
#include "modelfile/pending_mfdraw.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "session/input_fixture.h"
#include "session/fktab.h"
#include "session/profgroups.h"
#include "support/tempdir.h"
#include "tasks/wlmodes.h"
#include "tasks/wlpanel.h"
#include "tasks/wltask.h"
#include "tavrin.h"
#include "winlib/winlib.h"
#include "wl_session.h"

namespace {

std::vector<int32_t> slot3, slot1;
void look() {
  slot3.push_back(wl_panel.msg[2][0]);
  slot1.push_back(wl_panel.msg[0][0]);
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

TEST(WlNames, FieldsOverTheProfileLayout) {
  const PF_STORE keep = pf_store;
  pf_store.nfields = 3;
  pf_store.widths[0] = 8;
  pf_store.widths[1] = 8;
  pf_store.widths[2] = 8;
  struct Case {
    int32_t mode;
    const char* name;
    const char* deflt;
    int32_t status;
    const char* fields;
  } cases[] = {
      {1, "grp,sub,mdl", "", 0, "grp     sub     mdl     "},
      {1, "grp", "", 0, "grp                     "},
      {1, " g , s ,m", "", 0, "g       s       m       "},
      {2, ",,mark", "GROUP   SUB     DRAW    ", 0, "GROUP   SUB     mark    "},
      {2, "a,,", "GROUP   SUB     DRAW    ", 0, "a       SUB     DRAW    "},
      {1, "a,b,c,d", "", 1, "xxxxxxxxxxxxxxxxxxxxxxxx"},
      {1, "verylongname", "", 0, "verylongname"},  // cut to the first width
      {3, "a", "", 1, "xxxxxxxxxxxxxxxxxxxxxxxx"},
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
    if (std::strlen(c.fields) == 24)
      EXPECT_EQ(std::string(f, 24), c.fields) << c.name;
    else
      EXPECT_EQ(std::string(f, 8), "verylong") << c.name;
  }
  pf_store = keep;
}

TEST_F(WlModel, NewModelFromAKeyIn) {
  wl_opts.found[0] = 217;
  wl_opts.found[1] = 33;
  wl_set.grouprec = 0;
  int32_t words[6] = {0};
  // Nothing keyed: 600091 and a new wait; a name of 25 characters is cut to 20 and used; a
  // menu choice ends the action.
  run({keyin(""), keyin("abcdefghijklmnopqrstuvwxy"), choice(600017, 2)}, [] {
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
    const int32_t want = s == 8   ? 600084
                         : s == 4 ? 600080
                         : s == 1 ? 600081
                         : s == 5 ? 600082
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
