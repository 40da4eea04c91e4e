// Request editing and submission: the editor window's fit worked out here, requests made
// from the chosen rows of the request list, their submission to the plot scheduler (the
// request file written before the scheduler hears of it, a file that cannot be written
// submitting nothing), and the plot panel's commands.
#include "plot/pltedit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmmlenv.h"
#include "display/mdlwin_fixture.h"
#include "ipc/ipc_testutil.h"
#include "plot/bd_plot.h"
#include "plot/pltcom.h"
#include "plot/pltreq.h"
#include "plot/pltreqfil.h"
#include "plot/pltsch.h"
#include "plot/plttask.h"
#include "plot/pltwork.h"
#include "plt_script.h"
#include "session/evrec.h"
#include "session/fkmask.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "ui/msglist.h"
#include "winlib/winlib.h"

namespace fs = std::filesystem;

namespace {

TEST(PltEditFit, TheWindowHoldsTheSheetOrTheElements) {
  const double w = 10, h = 7.5, upi = 25.4;
  const double aw = 0.9 * w * upi, ah = 0.675 * h * upi;
  struct Case {
    bool record, found;
    double v[6];
    double hm, vm;
    double ext[4];
  };
  const Case cases[] = {
      // A format of the table: the whole sheet with its margins.
      {true, true, {100, 50, 0, 2, 200, 400}, 20, 10, {0, 0, 0, 0}},
      // A record without a format: the placement's own size.
      {true, false, {100, 50, 0, 1, 200, 400}, 0, 0, {0, 0, 0, 0}},
      // A turned placement.
      {true, false, {30, 40, 0.5, 1, 100, 150}, 0, 0, {0, 0, 0, 0}},
      // No record: the extent of the elements.
      {false, false, {0, 0, 0, 0, 0, 0}, 0, 0, {-50, -20, 350, 180}},
      // No record and every element in one point: scale 1.
      {false, false, {0, 0, 0, 0, 0, 0}, 0, 0, {12, 34, 12, 34}},
  };
  for (const Case& c : cases) {
    const PLT_EDITFIT f = plt_editfit(c.record, c.v, c.found, c.hm, c.vm, c.ext, w, h, upi);
    double scale = 0, cx = 0, cy = 0, angle = 0;
    if (c.record) {
      const double W = c.v[5], H = c.v[4], S = c.v[3], a = c.v[2];
      scale =
          c.found ? std::max((W + c.hm) / S / aw, (H + c.vm) / S / ah) : std::max(W / aw, H / ah);
      const double sw = c.found ? W / S : W, sh = c.found ? H / S : H;
      // In the placement's frame: the sheet's middle lies half a sheet left of and above the
      // load point, the centre lower by an eighth of the area's height.
      const double lx = std::cos(-a) * c.v[0] - std::sin(-a) * c.v[1];
      const double ly = std::sin(-a) * c.v[0] + std::cos(-a) * c.v[1];
      const double px = lx - sw / 2, py = ly + sh / 2 - 0.125 * h * scale * upi;
      cx = std::cos(a) * px - std::sin(a) * py;
      cy = std::sin(a) * px + std::cos(a) * py;
      angle = a;
    } else {
      scale = std::max((c.ext[2] - c.ext[0]) / aw, (c.ext[3] - c.ext[1]) / ah);
      if (scale < 0.001) scale = 1;
      cx = (c.ext[0] + c.ext[2]) / 2;
      cy = (c.ext[1] + c.ext[3]) / 2 - 0.125 * h * scale * upi;
    }
    EXPECT_NEAR(f.scale, scale, 1e-12);
    EXPECT_NEAR(f.cx, cx, 1e-9);
    EXPECT_NEAR(f.cy, cy, 1e-9);
    EXPECT_DOUBLE_EQ(f.angle, angle);
  }
  // With a format the sheet and its margins fill 90 % of the width exactly here.
  const double v[6] = {100, 50, 0, 2, 200, 400};
  const double none[4] = {0, 0, 0, 0};
  const PLT_EDITFIT f = plt_editfit(true, v, true, 20, 10, none, w, h, upi);
  EXPECT_NEAR((400 + 20) / 2.0 / (f.scale * upi), 0.9 * w, 1e-9);
  const double point[4] = {12, 34, 12, 34};
  const PLT_EDITFIT p = plt_editfit(false, v, false, 0, 0, point, w, h, upi);
  EXPECT_DOUBLE_EQ(p.scale, 1.0);
  EXPECT_DOUBLE_EQ(p.cy, 34 - 0.125 * h * upi);
}

// A temporary installation with a request directory and the test scheduler as the plotter's
// scheduler program; the work area as the request list leaves it after its start.
class PltSubmit : public ::testing::Test {
 protected:
  void SetUp() override {
    root_env_.set(root_.path);
    out_env_.set(root_ / "argv.txt");
    fs::create_directories(root_ / "PLOT/REQUESTS");
    fs::create_directories(root_ / "BIN");
    fs::copy_file(TAVRIN_TESTSCHED, root_ / "BIN/sched");
    rootcache_start();
    blkall();
    plt_reqfilstart();
    plt_reqtest.active = true;
    plt_reqtest.login = {true, "bob"};
    plt_reqtest.timetext = "Sun Dec 27 10:11:12 2026";
    plt_schsetwait(200);
    plt_worklist();
    psuca.copies = 2;
    psuca.batch = 0;
    psuca.reqnum = 0;
    std::memset(psuca.reqfile, ' ', sizeof psuca.reqfile);
    std::memcpy(psuca.program, "sched\0", 6);
    std::memcpy(psuca.plottext, "PLT1\0", 5);
    std::memcpy(pltwork.group, "grp\0", 4);
    std::memcpy(pltwork.subgroup, "sub\0", 4);
    dm_mlstart();
    env_rows.assign(10 * 40, ' ');
    for (int r = 0; r < 10; ++r) env_rows.replace(static_cast<std::size_t>(r) * 40 + 19, 3, "old");
    env = MLENV{};
    env.count = 10;
    env.rowlen = 40;
    env.namewidth = 10;
    env.rows = env_rows.data();
    dm_mlstack.env[0] = &env;
    dm_mlstack.depth = 0;
    int32_t f = 37, v = 0, perrow = 0;
    rplcom(&f, &v, &perrow, nullptr);  // one text for all rows, stored in the rows
  }
  void TearDown() override {
    dm_mlstart();
    prq_clear(0);
    prq_clear(1);
    plt_reqfilstart();
    plt_reqtest = PLT_REQTEST{};
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    rootcache_start();
  }
  // A base model on list row `row` with overlays on the following rows.
  static void choose(int32_t row, const std::string& base, const std::vector<std::string>& ovl) {
    pltwork.rows[0] = row;
    std::memset(pltwork.slots[0], ' ', PLTW_SLOTLEN);
    std::memcpy(pltwork.slots[0], base.c_str(), base.size() + 1);
    for (std::size_t k = 0; k < ovl.size(); ++k) {
      pltwork.rows[k + 1] = row + static_cast<int32_t>(k) + 1;
      std::memset(pltwork.slots[k + 1], ' ', PLTW_SLOTLEN);
      std::memcpy(pltwork.slots[k + 1], ovl[k].data(), ovl[k].size());
    }
    pltwork.noverlays = static_cast<int32_t>(ovl.size());
  }
  std::string dir() const { return root_ / "PLOT/REQUESTS"; }
  std::string out() const { return root_ / "argv.txt"; }
  std::string row(int r) const { return env_rows.substr(static_cast<std::size_t>(r - 1) * 40, 40); }
  TempDir root_;
  EnvGuard root_env_{"ZLD_ROOT"}, out_env_{"TAVRIN_SCHED_OUT"};
  MLENV env{};
  std::string env_rows;
};

TEST_F(PltSubmit, ARequestOfTheBaseRowAndItsOverlaysIsSubmitted) {
  choose(5, "MODEL", {"OVL1", "OVL2"});
  int32_t st = -1;
  plt_addreq(st);
  ASSERT_EQ(st, 0);
  // Numbered by the base model's row, overlays as 272-byte blank-padded names.
  int32_t op = 2, number = 5, kind = 0, copies = 0, count = 0, placed = 0, format = 0;
  char plotter[81] = "", group[21] = "", sub[21] = "", newplot[272] = "", sheet[49] = "",
       comment[129] = "", fname[41] = "";
  std::vector<char> names(2 * 272, '#');
  double values[6];
  pltu_reqinf(&op, &number, plotter, group, sub, newplot, &kind, sheet, comment, &copies, &count,
              names.data(), &placed, &format, fname, values, &st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(newplot, "MODEL");
  EXPECT_STREQ(plotter, "PLT1");
  EXPECT_STREQ(group, "grp");
  EXPECT_EQ(copies, 2);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(names.data(), 272), "OVL1" + std::string(268, ' '));
  EXPECT_EQ(std::string(names.data() + 272, 272), "OVL2" + std::string(268, ' '));
  EXPECT_EQ(psuca.batch, 1);
  EXPECT_EQ(psuca.reqnum, 1);
  EXPECT_EQ(pltwork.ncopies, 2);
  EXPECT_EQ(pltwork.nnamed, 1);
  EXPECT_EQ(pltwork.rows[0], 0);
  EXPECT_EQ(pltwork.noverlays, 0);
  EXPECT_EQ(pltwork.listed[0], 5);
  EXPECT_EQ(pltwork.listed[1], 6);
  EXPECT_EQ(pltwork.listed[2], 7);
  EXPECT_EQ(pltwork.listed[3], 0);
  const std::string file(psuca.reqfile, strnlen(psuca.reqfile, 20));
  std::string name = file;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(fs::exists(dir() + "/" + name));
  // A second base model joins the same request file.
  choose(9, "OTHER", {});
  const std::string row8 = row(8), row5 = row(5);
  int32_t top = 1, user = 0;
  plt_submit(top, user, st);
  EXPECT_EQ(st, 0);
  // Written first, then the scheduler program started on it.
  const std::string text = read_file(dir() + "/" + name);
  EXPECT_NE(text.find("MODEL"), std::string::npos);
  EXPECT_NE(text.find("OTHER"), std::string::npos);
  EXPECT_EQ(plt_waitfile(out()), root_.path + "/BIN/sched\n-rd\n" + dir() + "/" + name + "\n");
  // The counts start again, the rows carry the submitted mark, the list shows 9189.
  EXPECT_EQ(psuca.batch, 0);
  EXPECT_EQ(psuca.reqnum, 0);
  EXPECT_EQ(pltwork.ncopies, 0);
  EXPECT_EQ(pltwork.nnamed, 0);
  EXPECT_EQ(std::string(psuca.reqfile, 20), std::string(20, ' '));
  EXPECT_EQ(pltwork.listed[0], 0);
  EXPECT_NE(row(5), row5);
  EXPECT_EQ(row(8), row8) << "row 8 went into no request";
  EXPECT_EQ(msglist.message, 9189);
  EXPECT_EQ(prq_head(0), nullptr);
  // A new request starts a new request file.
  choose(2, "THIRD", {});
  plt_addreq(st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(std::string(psuca.reqfile, 20), file);
}

TEST_F(PltSubmit, OverplotRequestsAloneStartNoSchedulerProgram) {
  pltwork.kind = 0;
  choose(3, "OVERPLOTTED", {});
  int32_t st = -1;
  plt_addreq(st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(pltwork.obatch, 1);
  EXPECT_EQ(pltwork.ocount, 1);
  EXPECT_EQ(psuca.batch, 0);
  std::string name(pltwork.ofile, 20);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  ASSERT_FALSE(name.empty());
  int32_t top = 1, user = 0;
  plt_submit(top, user, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(read_file(dir() + "/" + name).find("OVERPLOTTED"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(out())) << "no scheduler program for overplots";
  EXPECT_EQ(pltwork.obatch, 0);
  EXPECT_EQ(pltwork.ocount, 0);
  EXPECT_EQ(std::string(pltwork.ofile, 20), std::string(20, ' '));
}

TEST_F(PltSubmit, ARequestFileThatCannotBeWrittenSubmitsNothing) {
  auto r = ipctest::run_child([&] {
    choose(4, std::string(200, 'M'), {});
    int32_t st = -1;
    plt_addreq(st);
    CHILD_CHECK(st == 0);
    const std::string before = row(4);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small;
    CHILD_CHECK(getrlimit(RLIMIT_FSIZE, &small) == 0);
    small.rlim_cur = 64;
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &small) == 0);
    int32_t top = 1, user = 0;
    plt_submit(top, user, st);
    CHILD_CHECK(st == -1);
    // Still pending: the request, the reservation, the batch and the unmarked row.
    CHILD_CHECK(prq_head(0) != nullptr);
    CHILD_CHECK(psuca.batch == 1);
    CHILD_CHECK(pltwork.listed[0] == 4);
    CHILD_CHECK(row(4) == before);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CHILD_CHECK(!fs::exists(out()));
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// ---- the plot panel -------------------------------------------------------------------------

class PltTask : public MdlWin {
 protected:
  void SetUp() override {
    MdlWin::SetUp();
    pltu_inipsu();
    bd_pltcom();
    saved = ev_rec;
  }
  void TearDown() override {
    ev_rec = saved;
    pltwork.listswitch = PLTW_FIXED;
    MdlWin::TearDown();
  }
  // The message numbers a command shows (without a catalogue each is reported by number).
  static std::vector<int32_t> run(int32_t code) {
    ev_rec = EV_REC{18, code, 0, nullptr};
    testing::internal::CaptureStdout();
    plt_task();
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<int32_t> r;
    for (size_t at = out.find("message "); at != std::string::npos;
         at = out.find("message ", at + 1))
      r.push_back(std::atoi(out.c_str() + at + 8));
    return r;
  }
  EV_REC saved{};
};

TEST_F(PltTask, PreviewRefusalsAndTheMaskCharacter) {
  FKMASKCH = '0';
  EXPECT_EQ(run(106), std::vector<int32_t>{9001}) << "function keys are not accepted";
  EXPECT_EQ(FKMASKCH, '0');
  FKMASKCH = '2';
  run(108);
  EXPECT_EQ(FKMASKCH, '2') << "the queue list leaves the mask character as it was";
}

TEST_F(PltTask, TheRequestListRefusesTheSystemLibraries) {
  pltwork.listswitch = PLTW_REQLIST;
  std::memcpy(dmca.grpname, "system", 7);
  for (const char* sub : {"symbol", "font"}) {
    std::memset(dmca.sgpname, 0, sizeof dmca.sgpname);
    std::memcpy(dmca.sgpname, sub, std::strlen(sub));
    pltwork.copies = 7;
    pltwork.cmode = 0;
    pltwork.rows[0] = 3;
    psuca.reqnum = 5;
    EXPECT_EQ(run(106), (std::vector<int32_t>{9000, 9264})) << sub;
    EXPECT_EQ(pltwork.copies, 7);
    EXPECT_EQ(pltwork.cmode, 0);
    EXPECT_EQ(pltwork.rows[0], 3);
    EXPECT_EQ(psuca.reqnum, 5);
  }
  // Another subgroup: the work area takes its start values and the list runs (mode 2 for
  // command 106, 4 for 108: local and host plotting).
  // The local list starts with the plotter list (9035); the host list hands the dialog to
  // the remote model dialog, never to the plotter list, and clears host plotting after it.
  std::memcpy(dmca.sgpname, "parts\0", 6);
  auto shown = run(106);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9264), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9035), 1);
  EXPECT_EQ(pltwork.copies, 1);
  EXPECT_EQ(pltwork.cmode, 2);
  EXPECT_EQ(pltwork.rows[0], 0);
  EXPECT_EQ(psuca.reqnum, 0);
  EXPECT_EQ(pltcom().hostplot, 0);
  shown = run(108);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9035), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 9264), 0);
  EXPECT_EQ(pltcom().hostplot, 0);
  std::memset(dmca.grpname, 0, sizeof dmca.grpname);
  std::memset(dmca.sgpname, 0, sizeof dmca.sgpname);
}

TEST_F(PltTask, EditingARequestWhoseModelCannotBeReadEndsTheBatch) {
  // Request number 3 names no request: the blank designation reaches the editor, which
  // cannot read it (status 2); the batch ends and the host is told once.
  psuca.reqnum = 3;
  psuca.batch = 1;
  winlib_reset();
  run(107);
  EXPECT_EQ(psuca.batch, 0);
  EXPECT_EQ(psuca.reqnum, 1);
  int notices = 0;
  for (const WinlibCall& c : winlib_log())
    if (c.ordinal == 9) ++notices;
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(winlib_host_state().last_request, 24);
}

}  // namespace
