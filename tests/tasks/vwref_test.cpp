// The reference model of the view task on a drawing shown in two windows: the colour scheme
// read back from the workstation, the removal of a model's, a page's and a view's records
// from the windows with the model events, and a model file written by the project's writer
// read into the scratch page, shown and removed again, through the step's file choice too.
#include "tasks/vwref.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/units.h"
#include "datamgmt/dmca.h"
#include "display/dspstat.h"
#include "display/mdlwin_fixture.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "modelfile/io/mfload.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/io/mfwrite.h"
#include "modelfile/vectol.h"
#include "phigs/phigs.h"
#include "phigs/phigs_impl.h"
#include "session/evseam.h"
#include "session/setupfile.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

struct HookCall {
  int32_t event, count;
  std::vector<int32_t> ids;
  int32_t arg;
};
std::vector<HookCall> g_hooks;
void hook8(const int32_t& c1, int32_t* a1, const int32_t&, int32_t* a2, const int32_t&, int32_t*) {
  g_hooks.push_back({8, c1, std::vector<int32_t>(a1, a1 + c1), a2 != nullptr ? a2[0] : -1});
}
void hook9(const int32_t& c1, int32_t* a1, const int32_t&, int32_t* a2, const int32_t&, int32_t*) {
  g_hooks.push_back({9, c1, std::vector<int32_t>(a1, a1 + c1), a2 != nullptr ? a2[0] : -1});
}

class VwRef : public MdlWin {
 protected:
  TempDir inst;
  EnvGuard env{"ZLD_ROOT"};
  int32_t ids[2] = {0, 0};
  std::string file;  // a model file outside the data-management root

  void SetUp() override {
    MdlWin::SetUp();
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    // The element whose scope key is the model's view key (root entry 11).
    ELEM_REF vk{0, 0};
    int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0}, idx = 0, st = 0;
    el_create(vd, 0, vk, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 12, ELEM_REF{md_curhdl(), 1}, vk, 0, st);
    ASSERT_EQ(st, 0);
    add(2, 0, {0.0, 1.0, 1.0, -2.0, 2.0});
    ids[0] = view_window(0.1f, 0.1f, 0.5f, 0.7f, 1.0f, 0.0f, 0, 0, 5.0f, 7.5f);
    ids[1] = view_window(0.5f, 0.1f, 0.9f, 0.7f, 1.0f, 0.0f, 0, 0, 5.0f, 7.5f);
    show({ids[0], ids[1]});
    // Data management over a temporary installation, and a model file of the project's
    // writer in a directory of its own.
    env.set(inst.path);
    const std::string root = inst / "Drawings";
    mkdir(root.c_str(), 0700);
    dm_puttables(inst.path);
    ASSERT_EQ(dm_teststart(), 0);
    bd_mfcastart();
    ut_unitstart();
    mf_pttolstart();
    mf_vectolstart();
    // A drawing of its own (with its main view) holding two lines.
    mf_newdrw(5, 0, "Part of reference", st);
    ASSERT_EQ(st, 0);
    md_select(5);
    add(2, 0, {1.0, 0.0, 3.0, -1.0, 1.0});
    add(2, 0, {0.0, 1.0, -3.0, -1.0, 1.0});
    const int32_t h = 5;
    md_saveidx(h, st);  // as the writer does
    ASSERT_EQ(st, 0);
    MfFile f;
    mf_arrays(h, f.elem, f.data, f.freehead);
    const std::vector<uint8_t> b = mf_filebytes(f);
    md_close(5, st);
    md_select(1);
    const std::string other = inst / "elsewhere";
    mkdir(other.c_str(), 0700);
    file = other + "/refpart.rvd";
    write_file(file, std::string(b.begin(), b.end()));
    g_hooks.clear();
    int32_t hs = 0;
    md_hookadd(8, hook8, hs);
    md_hookadd(9, hook9, hs);
    bd_wintask.refshown = 0;
    bd_wintask.refpage = 0;
    bd_wintask.restorepend = 0;
    std::memset(bd_wintask.refname, ' ', sizeof bd_wintask.refname);
    setup_vals.refmodel = 1;
    setup_vals.hiddenline = 0;
    winlib_reset();
  }
  void TearDown() override {
    int32_t st = 0;
    md_hookdel(8, hook8, st);
    md_hookdel(9, hook9, st);
    if (md_ctl.pages[MD_SCRATCHPAGE] != 0) md_scratchfree(MD_SCRATCHPAGE, st);
    ev_ldclear();
    MdlWin::TearDown();
  }
  // Model records in the two windows.
  int32_t records() const {
    int32_t n = 0;
    for (int32_t id : ids) {
      const WDO_REC* w = wm_findwdo(id);
      for (const SLLQEL* q = w != nullptr ? w->models.head : nullptr; q != nullptr; q = q->next) ++n;
    }
    return n;
  }
  static bool shows(int32_t id, int32_t token) {
    const WDO_REC* w = wm_findwdo(id);
    for (const SLLQEL* q = w != nullptr ? w->models.head : nullptr; q != nullptr; q = q->next)
      if (reinterpret_cast<const MDLINFO*>(q)->token == token) return true;
    return false;
  }
  // The colour the workstation shows at a system colour index.
  static std::vector<float> colour(int32_t ci) {
    const int32_t wk = phstat.openwk, mapped = gi_mapcolr(ci), ccs = 3, type = 0;
    int32_t err = 0, ol = 0;
    float c[3] = {-1, -1, -1};
    pqcr(&wk, &mapped, &ccs, &type, &err, &ol, c);
    return {c[0], c[1], c[2]};
  }
  static int32_t hlhsr() { return phigs_impl::find_ws(phstat.openwk)->hlhsr_mode; }
  static std::vector<int32_t> scheme_indexes() { return {dspattr.w[1], 6, 11, 19, 14}; }
  static void plain(int32_t cls) {
    LDINPUT in;
    in.cls = cls;
    ev_ldpush(in);
  }
  static std::string field(const char* f, std::size_t n) {
    std::string s(f, n);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::string modelname() {
    char n[257] = {};
    int32_t st = 1;
    vw_pathname(n, st);
    return st == 0 ? field(n, 256) : "";
  }
};

TEST_F(VwRef, SchemeIndexes) {
  int32_t count = 0, list[4] = {0, 0, 0, 0};
  vw_ovlindexes(count, list);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int32_t>(list, list + 4), (std::vector<int32_t>{6, 11, 19, 14}));
}

// The scheme's five colours are set and read back from the workstation, with hidden-line
// mode 1 and the three index words; off again, the saved colours come back with mode 0.
// With the set-up's hidden-line word set the mode is left alone.
TEST_F(VwRef, ColourSchemeOnAndOff) {
  const float want[5][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {0.5f, 0.5f, 0.5f}};
  const std::vector<int32_t> ci = scheme_indexes();
  int32_t st = -1;
  vw_ovlcolours(1, st);
  EXPECT_EQ(st, 0);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(colour(ci[k]), (std::vector<float>{want[k][0], want[k][1], want[k][2]})) << ci[k];
  EXPECT_EQ(hlhsr(), 1);
  EXPECT_EQ(dspstat.hlhsr_on, 1);
  EXPECT_EQ(dspstat.hl_index[0], 6);
  EXPECT_EQ(dspstat.hl_index[1], 11);
  EXPECT_EQ(dspstat.hl_index[2], 19);
  vw_ovlcolours(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(hlhsr(), 0);
  EXPECT_EQ(dspstat.hlhsr_on, 0);
  for (int k = 1; k < 5; ++k) {
    const float* s = vw_ovlsave.rgb[k];
    EXPECT_EQ(colour(ci[k]), (std::vector<float>{s[0], s[1], s[2]})) << ci[k];
  }
  EXPECT_EQ(dspstat.hl_index[1], 11) << "the index words keep their values";

  setup_vals.hiddenline = 1;
  const int32_t wk = phstat.openwk, seven = 7;
  pshrm(&wk, &seven);
  vw_ovlcolours(1, st);
  EXPECT_EQ(hlhsr(), 7);
  vw_ovlcolours(2, st);
  EXPECT_EQ(hlhsr(), 7);
}

// A model's records leave each listed window, event 8 reaches the hook with the window
// count, the ids and the model; another mode is refused.
TEST_F(VwRef, UnshowModel) {
  ASSERT_GT(records(), 0);
  ASSERT_TRUE(shows(ids[0], key));
  int32_t st = -1;
  vw_unshowmdl(1, 1, 2, ids, st);
  EXPECT_EQ(st, 2);
  EXPECT_TRUE(g_hooks.empty());
  vw_unshowmdl(0, 1, 2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(shows(ids[0], key));
  EXPECT_FALSE(shows(ids[1], key));
  ASSERT_EQ(g_hooks.size(), 1u);
  EXPECT_EQ(g_hooks[0].event, 8);
  EXPECT_EQ(g_hooks[0].count, 2);
  EXPECT_EQ(g_hooks[0].ids, (std::vector<int32_t>{ids[0], ids[1]}));
  EXPECT_EQ(g_hooks[0].arg, 1);
  // The overlay set's release takes the same way.
  show({ids[0], ids[1]});
  g_hooks.clear();
  vw_winrel(1, 1, 1, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(shows(ids[0], key));
  EXPECT_TRUE(shows(ids[1], key)) << "only the listed window";
}

// The current view's records leave the windows.
TEST_F(VwRef, UnshowView) {
  int32_t vk = 0, st = 0;
  el_viewkey(0, vk, st);
  ASSERT_EQ(st, 0);
  ASSERT_TRUE(shows(ids[0], vk));
  vw_unshowview(0, 2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(shows(ids[0], vk));
  EXPECT_FALSE(shows(ids[1], vk));
}

// Every model of the page and the view leave the windows; event 9 follows the events 8.
TEST_F(VwRef, UnshowPage) {
  int32_t st = -1;
  vw_unshowpage(3, 2, ids, st);
  EXPECT_EQ(st, 2);
  vw_unshowpage(0, 2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(records(), 0);
  ASSERT_FALSE(g_hooks.empty());
  EXPECT_EQ(g_hooks.back().event, 9);
  EXPECT_EQ(g_hooks.back().count, 2);
  EXPECT_EQ(g_hooks.back().arg, 0);
}

// A model file outside the data-management root is read into the scratch page and shown
// in both windows in the scheme's colours; the path field becomes the model's name;
// removing it releases the page, restores the colours and the records of the drawing.
TEST_F(VwRef, LoadAndRemove) {
  const int32_t before = records();
  char path[1025];
  std::memset(path, ' ', 1024);
  std::memcpy(path, file.data(), file.size());
  path[1024] = '\0';
  int32_t st = -1;
  vw_ovlload(path, 2, ids, st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_EQ(bd_wintask.refpage, MD_SCRATCHPAGE);
  EXPECT_GT(records(), before) << "the reference model is shown";
  EXPECT_EQ(colour(6), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(hlhsr(), 1);
  const std::string name = field(path, 1024);
  EXPECT_NE(name, field(file.data(), file.size())) << "the path field holds the name";
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_EQ(field(bd_wintask.refname, 40), name.substr(0, 40));
  EXPECT_EQ(md_curhdl(), 1) << "the drawing stays the current model";
  vw_ovlremove(2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_EQ(bd_wintask.refpage, 0);
  EXPECT_EQ(hlhsr(), 0);
  EXPECT_EQ(colour(6), (std::vector<float>{vw_ovlsave.rgb[1][0], vw_ovlsave.rgb[1][1],
                                           vw_ovlsave.rgb[1][2]}));
  EXPECT_EQ(records(), before) << "the drawing's records stay";
  EXPECT_TRUE(shows(ids[0], key));
}

// A save of the drawing while the reference model is shown: the compaction moves the
// drawing's lines into the slots of lines erased before. The windows keep their records by
// scope keys (model numbers and record numbers, not element offsets): the reference model
// stays shown in both windows in its colours, and taking it out afterwards leaves exactly the
// drawing's records.
TEST_F(VwRef, ASaveWhileTheReferenceIsShownKeepsItAndItsRemoval) {
  const ELEM_REF a = add(2, 0, {1.0, 0.0, 5.0, -1.0, 1.0});
  const ELEM_REF b = add(2, 0, {1.0, 0.0, 6.0, -1.0, 1.0});
  const ELEM_REF last = add(2, 0, {1.0, 0.0, 7.0, -1.0, 1.0});
  int32_t st = 0;
  el_delete(a, st);
  el_delete(b, st);
  const int32_t drawing = records();
  char path[1025];
  std::memset(path, ' ', 1024);
  std::memcpy(path, file.data(), file.size());
  path[1024] = '\0';
  vw_ovlload(path, 2, ids, st);
  ASSERT_EQ(st, 0);
  const int32_t shown = records();
  ASSERT_GT(shown, drawing);
  const std::string saved = inst / "elsewhere/drawing.rvd";
  int32_t flags = 0, h = 1, mode = 1;
  wrmfil(&flags, &h, &mode, saved.c_str(), &st);
  ASSERT_EQ(st, 0);
  EXPECT_LE(md_recptr(1)[MR_ELEMEND], last.off) << "the save moved the last line";
  EXPECT_EQ(records(), shown) << "the reference model is still shown";
  EXPECT_EQ(colour(6), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(md_curhdl(), 1);
  vw_ovlremove(2, ids, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_EQ(records(), drawing) << "the drawing's records, and only they, stay";
  EXPECT_TRUE(shows(ids[0], key));
  EXPECT_TRUE(shows(ids[1], key));
}

// An unreadable file and an empty path read nothing and release the page.
TEST_F(VwRef, UnreadableFileReleasesThePage) {
  for (const std::string& p : {inst / "elsewhere/none.rvd", std::string()}) {
    SCOPED_TRACE(p);
    char path[1025];
    std::memset(path, ' ', 1024);
    std::memcpy(path, p.data(), p.size());
    path[1024] = '\0';
    int32_t st = 0;
    vw_ovlload(path, 2, ids, st);
    EXPECT_NE(st, 0);
    EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
    EXPECT_EQ(bd_wintask.refpage, 0);
    EXPECT_EQ(hlhsr(), 0);
    EXPECT_EQ(md_curhdl(), 1);
  }
}

// The step: reference models switched off give 9000 and nothing else; a cancelled choice
// asks again and changes nothing; a chosen file is shown, and a second one replaces it.
TEST_F(VwRef, ReferenceStep) {
  setup_vals.refmodel = 0;
  plain(4);
  int32_t state = 0;
  testing::internal::CaptureStdout();
  vw_ovlmodel(state);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(state, 4);
  EXPECT_NE(out.find("9000"), std::string::npos);
  EXPECT_EQ(out.find("24051"), std::string::npos);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_TRUE(winlib_log().empty() || winlib_log().back().ordinal != 2);
  setup_vals.refmodel = 1;

  // Cancelled, then chosen, then a second file, then a menu choice ends the step.
  const std::string second = inst / "elsewhere/second.rvd";
  {
    std::string bytes;
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    write_file(second, bytes);
  }
  winlib_queue_file_choice(1, "");
  winlib_queue_file_choice(0, file);
  winlib_queue_file_choice(0, second);
  plain(4);
  plain(4);
  plain(4);
  LDINPUT menu;
  menu.cls = 5;
  menu.menu = 24000;
  menu.item = 1;
  ev_ldpush(menu);
  testing::internal::CaptureStdout();
  vw_ovlmodel(state);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(state, 5);
  EXPECT_EQ(bd_wintask.refshown, 1);
  EXPECT_NE(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_NE(out.find("24044"), std::string::npos);
  EXPECT_NE(out.find("24043"), std::string::npos);
  int32_t choices = 0;
  for (const WinlibCall& c : winlib_log()) choices += c.ordinal == 2;
  EXPECT_EQ(choices, 3);
  EXPECT_EQ(colour(6), (std::vector<float>{0, 1, 0}));
  // One reference model shown: removing it leaves the drawing's records alone.
  int32_t st = 0;
  vw_ovlremove(2, ids, st);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  EXPECT_TRUE(shows(ids[0], key));
}

}  // namespace
