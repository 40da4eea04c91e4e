// Command 107 end to end: a request prepared through the exports, the host command reaching
// the plot panel, the model read from its file into the scratch page, a scripted placement,
// the request file written with the placement and the test scheduler started on it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/instroot.h"
#include "graphics/bd_graphics.h"
#include "model/mdtab.h"
#include "plot/bd_plot.h"
#include "plot/dwglist.h"
#include "plot/pltreq.h"
#include "plot/pltreqfil.h"
#include "plot/plttask.h"
#include "plot/pltwork.h"
#include "plot/prvband.h"
#include "plotwin_fixture.h"
#include "plt_script.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fkmask.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an installation in a temporary directory, an active window and model page 1 as
// the current one. A test calls prepare, queues its scripted input, then calls command. The queue
// must be filled first because plt_task runs to its end inside that call.
class Cmd107 : public PlotWin {
 protected:
  TempDir inst;
  EnvGuard out_env{"TAVRIN_SCHED_OUT"};
  int32_t w = 0;
  std::string model;
  void SetUp() override {
    PlotWin::SetUp();
    plt_scriptreset();
    plt_prvstart();
    plt_dwgstart();
    phstat.devword = 21;
    FKMASKCH = '1';
    w = view_window(0.1f, 0.1f, 0.9f, 0.7f, 1, 0, 0, 0, 10, 7.5f);
    int32_t st = 0;
    WMACTWDO(w, st);
    phstat.ses_curwdo = w;
    phstat.ses_nslots = 1;
    phstat.ses_slot[0][0] = w;
    // The installation: request directory, the test scheduler, a model file.
    root.set(inst.path);
    // Set before any command runs, so that the scheduler process inherits the path to which its
    // arguments are written.
    out_env.set(inst / "argv.txt");
    fs::create_directories(inst / "PLOT/REQUESTS");
    fs::create_directories(inst / "BIN");
    fs::create_directories(inst / "Drawings");
    fs::copy_file(TAVRIN_TESTSCHED, inst / "BIN/sched");
    dm_puttables(inst.path);
    rootcache_start();
    ASSERT_EQ(dm_teststart(), 0);
    // Model 5 exists only long enough to yield the bytes of a valid model file. It is closed and
    // page 1 selected before the file is written, so the command has to read the model from disk,
    // and the tests can check that handle 1 is current afterwards.
    const int32_t h = mf_testmodel(5);
    MfFile f;
    mf_arrays(h, f.elem, f.data, f.freehead);
    const std::vector<uint8_t> bytes = mf_filebytes(f);
    md_close(5, st);
    md_select(1);
    model = inst / "Drawings/m1";
    write_file(model, std::string(bytes.begin(), bytes.end()));
    plt_reqfilstart();
    plt_reqtest.active = true;
    plt_reqtest.login = {true, "bob"};
    plt_reqtest.timetext = "Sun Dec 27 10:11:12 2026";
    pltu_inipsu();
    bd_pltcom();
    winlib_reset();
  }
  void TearDown() override {
    int32_t st = 0;
    if (wm_findwdo(w) != nullptr) WMDELWDO(w, st);
    phstat.ses_curwdo = 0;
    phstat.ses_nslots = 0;
    phstat.ses_slot[0][0] = 0;
    prq_clear(0);
    prq_clear(1);
    plt_reqfilstart();
    plt_reqtest = PLT_REQTEST{};
    ev_rec = EV_REC{};
    // Collects children that have already ended, without blocking: waitpid gives 0 while one still
    // runs and -1 when there is none, and either value ends the loop.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    PlotWin::TearDown();
  }
  // The current request: number 1 of the new-plot list, its model the file given, the
  // request file reserved; the scheduler program "sched".
  std::string prepare(const std::string& designation, int32_t batch, bool reserve = true) {
    int32_t op = 1, st = -1;
    char name[32] = "";
    // Without a reservation the name stays empty and the request file field below is all blanks.
    if (reserve) {
      pltu_reqfil(&op, name, &st);
      EXPECT_EQ(st, 0);
    }
    int32_t sheet = 0, copies = 2, hc = 0, plotter = 1, reqnum = 1;
    // The program name ends in a zero byte, but reqfile is a 20-byte field padded with blanks and
    // has no terminator, so the reserved name may be at most 20 characters long.
    char program[12] = "sched", reqfile[20];
    std::memset(reqfile, ' ', sizeof reqfile);
    std::memcpy(reqfile, name, std::strlen(name));
    pltu_setpsu(&sheet, &copies, &hc, &plotter, program, reqfile, &reqnum, &batch);
    int32_t number = 1, kind = 0, count = 0, placement = 0, format = 0;
    char pl[81] = "PLT1", group[21] = "G", sub[21] = "S", sname[49] = "", comment[129] = "",
         fname[41] = "";
    // The designation is copied without its terminator. The zero fill supplies it, provided the
    // model path is shorter than 272 bytes.
    std::vector<char> newplot(272, '\0');
    std::memcpy(newplot.data(), designation.data(), designation.size());
    double values[6] = {0, 0, 0, 0, 0, 0};
    pltu_reqinf(&op, &number, pl, group, sub, newplot.data(), &kind, sname, comment, &copies,
                &count, nullptr, &placement, &format, fname, values, &st);
    EXPECT_EQ(st, 0);
    return name;
  }
  static void command(int32_t code) {
    ev_rec = EV_REC{18, code, 0, nullptr};
    plt_task();
  }
  // Whether a line of the message area shows the text.
  static bool shown(const std::string& text) {
    for (const auto& row : msgarea.rows) {
      std::string r;
      // Cells are reduced to their low byte and each row is searched alone, so a text that wraps
      // onto a second row is not found.
      for (int k = 0; k < MS_COLS && !row[k].is_end(); ++k)
        r.push_back(static_cast<char>(row[k].value() & 0xFF));
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Joins the details with a semicolon after each, so one string comparison checks the number,
  // order and content of the notices: a repeated notice would appear twice.
  std::string notices() const {
    std::string s;
    for (const WinlibCall& c : winlib_log())
      if (c.ordinal == 9) s += c.detail + ";";
    return s;
  }
};

TEST_F(Cmd107, TheConfirmedPlacementIsWrittenAndTheSchedulerStarted) {
  const std::string file = prepare(model, 0);
  plt_scriptpos(0, 0);
  plt_scriptpos(20, 10);
  plt_scriptinput(4);
  const char before = FKMASKCH;
  command(107);
  EXPECT_EQ(FKMASKCH, before);
  const std::string path = inst / ("PLOT/REQUESTS/" + file);
  const std::string text = read_file(path);
  // The corners (0, 0) and (20, 10): the load point is the lower-right one.
  EXPECT_NE(text.find("COPIES=  2;\r\nLOADX=20.000000;\r\nLOADY=0.000000;\r\nANGLE=0.000000;\r\n"
                      "SCALE=1.000000;\r\nHEIGHT=10.000000;\r\nWIDTH=20.000000;\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(model), std::string::npos);
  // The scheduler runs as its own process, so its output is polled until it ends in a line end. It
  // holds one argument per line: the program, -rd and the request path.
  EXPECT_EQ(plt_waitfile(inst / "argv.txt"), inst.path + "/BIN/sched\n-rd\n" + path + "\n");
  // The slots follow the order of the lines in the request file, from LOADX at 0 to HEIGHT at 4
  // and WIDTH at 5; corners (0, 0) and (20, 10) therefore give 10 and 20.
  EXPECT_EQ(pltwork.place[5], 20);
  EXPECT_EQ(pltwork.place[4], 10);
  EXPECT_EQ(pltwork.placed, 1);
  EXPECT_EQ(md_curhdl(), 1) << "the noted model is current again";
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u) << "the scratch page is released";
  EXPECT_EQ(notices(), "") << "no batch, no notice";
}

TEST_F(Cmd107, WhileBatchedTheHostIsToldOnceAndNothingIsWritten) {
  const std::string file = prepare(model, 1);
  plt_scriptpos(0, 0);
  plt_scriptpos(20, 10);
  plt_scriptinput(4);
  command(107);
  // prepare set this to 1, so the command itself has cleared it, while the request number is kept.
  EXPECT_EQ(psuca.batch, 0);
  EXPECT_EQ(psuca.reqnum, 1);
  EXPECT_EQ(notices(), "request 24 0 0;");
  // The placement went into the request, which is still in memory.
  int32_t op = 2, number = 1, kind = 0, copies = 0, count = 0, placement = 0, format = 0, st = 0;
  char pl[81], group[21], sub[21], np[272], sname[49], comment[129], fname[41];
  double values[6] = {0, 0, 0, 0, 0, 0};
  pltu_reqinf(&op, &number, pl, group, sub, np, &kind, sname, comment, &copies, &count, nullptr,
              &placement, &format, fname, values, &st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(values[5], 20);
  EXPECT_DOUBLE_EQ(values[4], 10);
  // The file was reserved by prepare and must still exist, since file_size throws for a missing
  // file; size 0 shows that no request text reached it.
  EXPECT_EQ(fs::file_size(inst / ("PLOT/REQUESTS/" + file)), 0u);
}

TEST_F(Cmd107, AnUnreadableModelGivesTwoAndAnUnconfirmedPlacementFour) {
  // No input is queued, as the command fails on the missing model before a placement is needed.
  // The middle number of the notice carries the outcome: 2 here, 4 further down and 0 after a
  // confirmed placement.
  prepare(inst / "Drawings/missing", 1);
  command(107);
  EXPECT_EQ(notices(), "request 24 2 0;");
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
  // The log and the request list are emptied between the two halves; otherwise the first notice
  // would still be in the string compared below.
  winlib_reset();
  prq_clear(0);
  prepare(model, 1, false);
  // A function key arrives where the first corner is expected, so the command ends with no
  // placement.
  plt_scriptinput(6);
  command(107);
  EXPECT_EQ(notices(), "request 24 4 0;");
  EXPECT_TRUE(shown("No placement was confirmed"));
  EXPECT_EQ(md_curhdl(), 1);
  EXPECT_EQ(md_ctl.pages[MD_SCRATCHPAGE], 0u);
}

}  // namespace
