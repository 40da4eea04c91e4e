// Plot status files: the status line, the event texts against the table kept as a fixture
// file, the numbering, the end of a plot, and scripts appending while the engine rewrites.
#include "plot/pltstatus.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "plt_stfixture.h"

namespace {

class PltStatus : public PltStRoot {
 protected:
  // Nearly every field has a value of its own, and the six measures run from 1.5 to 6.5, so an
  // event text that took the wrong field shows up in the comparison. The top-level format and
  // sheet stay empty; a test that needs them fills them in.
  static PLT_HCJOB job(const char* plotter = "HP-A3") {
    PLT_HCJOB j{};
    std::snprintf(j.plotter, sizeof j.plotter, "%s", plotter);
    std::snprintf(j.output, sizeof j.output, "/tmp/out.gdf");
    std::snprintf(j.script, sizeof j.script, "/bin/plot.sh");
    std::snprintf(j.optpath, sizeof j.optpath, "/opt/a.opt");
    std::snprintf(j.group, sizeof j.group, "grp");
    std::snprintf(j.user, sizeof j.user, "usr");
    std::snprintf(j.newplot, sizeof j.newplot, "drawing1");
    std::snprintf(j.overplots[0], sizeof j.overplots[0], "over0");
    std::snprintf(j.overplots[1], sizeof j.overplots[1], "over1");
    j.noverplots = 2;
    j.copies = 3;
    std::snprintf(j.data.format, sizeof j.data.format, "A3");
    j.data.angle = 1.5;
    j.data.height = 2.5;
    j.data.width = 3.5;
    j.data.scale = 4.5;
    j.data.hfit = 5.5;
    j.data.wfit = 6.5;
    return j;
  }
  // The default index 1 selects the second overplot, "over1", which the table test expects for
  // code 0x2005.
  static void event(const PLT_HCJOB* j, int32_t code, const char* t1 = "one",
                    const char* t2 = "two", int32_t index = 1) {
    plt_status(j, index, t1, t2, code);
  }
};

TEST_F(PltStatus, StatusLineAsOneTable) {
  struct Case {
    int32_t number;
    const char* user;
    const char* plotter;
    const char* kind;
    const char* state;
    const char* want;  // columns 0-53 and 76-99
  };
  // The number has five digits, the user is cut to 7 columns ("averyverylongname" gives "averyve")
  // and the plotter is padded to 40, from column 14 to 53. Control characters become blanks, so
  // "tab\tname" turns into "tab name" and is then cut to "tab nam".
  const Case cases[] = {
      {7, "alice", "HP-A3", "Interactive", "Plotting...",
       "00007 alice   HP-A3                                    "},
      {12345, "averyverylongname", "P", "Buffer Plot", "Done(W)...",
       "12345 averyve P                                        "},
      {0, "tab\tname", "line\nfeed", "Interactive", "Failed...",
       "00000 tab nam line feed                                "},
  };
  const std::time_t when = 86400 * 365;
  // ctime works in local time, so the expected date is computed and not written out. Its first 20
  // characters are weekday, month, day, time and a blank; the year is left off.
  const std::string date = std::string(std::ctime(&when)).substr(0, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // Exactly the length of the line, with no room for a null, so the string below is built with
    // an explicit length.
    char line[PLT_STLINE];
    plt_stline(c.number, c.user, c.plotter, when, c.kind, c.state, line);
    const std::string l(line, PLT_STLINE);
    EXPECT_EQ(l.substr(0, 55), c.want);
    EXPECT_EQ(l.substr(55, 20), date);
    EXPECT_EQ(l.substr(75, 1), " ");
    char tail[32];
    std::snprintf(tail, sizeof tail, "%-11.11s %-11.11s", c.kind, c.state);
    // Kind and state take 11 columns each with a blank between them: 76 to 86 and 88 to 98, 23
    // columns in all.
    EXPECT_EQ(l.substr(76, 23), tail);
    EXPECT_EQ(l[99], ' ') << "the terminator is cleaned";
    for (char ch : l) EXPECT_TRUE(ch >= ' ' && ch <= '~');
  }
  // A 50-character plotter is cut to 40 in the line.
  char line[PLT_STLINE];
  const std::string fifty(50, 'P');
  // Column 54 has to stay blank even for a plotter that is too long, or the name would run into
  // the date at column 55.
  plt_stline(1, "u", fifty.c_str(), when, "Interactive", "Plotting...", line);
  EXPECT_EQ(std::string(line + 14, 40), std::string(40, 'P'));
  EXPECT_EQ(line[54], ' ');
}

TEST_F(PltStatus, EveryEventTextAgainstTheTable) {
  const auto table = plt_eventtable();
  // Guards the loop below: a table that was not read, or only in part, would otherwise pass with
  // few or no codes tested.
  ASSERT_EQ(table.size(), 49u);
  const PLT_HCJOB j = job();
  for (const auto& [code, e] : table) {
    SCOPED_TRACE(code);
    // Each code begins with a fresh writer and so a new file; a state left by an earlier warning
    // or failure cannot reach this one.
    plt_ststart();
    event(&j, code);
    const int32_t n = plt_stwriter.number;
    ASSERT_GE(n, 0);
    const std::string c = content(n);
    // The state is read at columns 88 to 98, so a file shorter than the status line stops the test
    // here.
    ASSERT_GE(c.size(), 100u);
    char state[12];
    std::snprintf(state, sizeof state, "%-11.11s", e.first.c_str());
    EXPECT_EQ(c.substr(88, 11), state);
    // The appended text with the parameters the event takes.
    const std::string& f = e.second;
    std::string want;
    char buf[2048];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Each percent sign counts as one parameter. The texts with a %lf are told apart first,
    // because they also hold a second parameter, the name of the new plot.
    const std::size_t args = std::count(f.begin(), f.end(), '%');
    const bool dbl = f.find("%lf") != std::string::npos;
    if (args == 0) {
      want = f;
    } else if (dbl) {
      // The values are those set in job(): angle 1.5, height 2.5, width 3.5, scale 4.5, hfit 5.5
      // and, for the code that is left, wfit 6.5.
      const double v = code == 0x2007   ? 1.5
                       : code == 0x2009 ? 2.5
                       : code == 0x200a ? 3.5
                       : code == 0x200b ? 4.5
                       : code == 0x200c ? 5.5
                                        : 6.5;
      std::snprintf(buf, sizeof buf, f.c_str(), "drawing1", v);
      want = buf;
    } else if (f.find("%d") != std::string::npos) {
      std::snprintf(buf, sizeof buf, f.c_str(), 3);
      want = buf;
    } else if (args == 2) {
      // Which strings a two-parameter text takes depends on the code. From 0x3003 on they are the
      // caller's two texts, "one" and "two". Below that the first is the new plot, and the second
      // is a caller's text for 0x1005, 0x1007 and 0x1009 and the format "A3" otherwise.
      const char* second = code == 0x1005 || code == 0x1007 ? "two"
                           : code == 0x1009                 ? "one"
                           : code >= 0x3003                 ? "two"
                                                            : "A3";
      const char* first = code >= 0x3003 ? "one" : "drawing1";
      std::snprintf(buf, sizeof buf, f.c_str(), first, second);
      want = buf;
    } else {
      const char* p = code == 0x1001 || code == 0x5002                     ? "HP-A3"
                      : code == 0x1003                                     ? "/bin/plot.sh"
                      : code == 0x1004 || code == 0x5003                   ? "/opt/a.opt"
                      : code == 0x2001                                     ? "grp"
                      : code == 0x2002                                     ? "usr"
                      : code == 0x2005                                     ? "over1"
                      : code == 0x3001 || code == 0x3002 || code == 0x4001 ? "one"
                                                                           : "drawing1";
      std::snprintf(buf, sizeof buf, f.c_str(), p);
      want = buf;
    }
#pragma GCC diagnostic pop
    // Without this check the unsigned subtraction below would wrap for a short file and substr
    // would throw.
    ASSERT_GE(c.size(), want.size());
    // Only the end of the file is compared, since the status line and the report header come
    // before the event's text.
    EXPECT_EQ(c.substr(c.size() - want.size()), want);
  }
}

TEST_F(PltStatus, CreationWritesTheLineTheHeaderAndTheJobBlock) {
  const std::string fifty(50, 'Q');
  const PLT_HCJOB j = job(fifty.c_str());
  event(&j, 0xf011);
  ASSERT_EQ(plt_stwriter.number, 0);
  const std::string c = content(0);
  EXPECT_EQ(c.substr(76, 23), "Buffer Plot Plotting...");
  EXPECT_EQ(c.substr(14, 40), std::string(40, 'Q'));
  // The line is exactly 100 bytes, and two line ends separate it from the report.
  EXPECT_EQ(c.substr(100, 4), "\r\n\r\n");
  EXPECT_NE(c.find("***                 PLOT STATUS MESSAGES                 ***\r\n"),
            std::string::npos);
  EXPECT_NE(c.find("    Plotter     ==> " + fifty + "\r\n"), std::string::npos)
      << "whole in the report";
  EXPECT_NE(c.find("    Copies      ==> 3\r\n    New Plot    ==> drawing1\r\n"), std::string::npos);
  EXPECT_NE(c.find("    ***   Buffer Plot   *** \n"), std::string::npos);
  // 0xf003 lists the format and the overplots; 0x8001 and 0x8002 append.
  PLT_HCJOB k = job();
  std::snprintf(k.format, sizeof k.format, "A3");
  k.sheets = 1;
  std::snprintf(k.sheet, sizeof k.sheet, "S1");
  // The writer was not restarted, so these three events go on in file 0, with a different job.
  // Their texts must follow one another without a gap, which the single long search below relies
  // on.
  event(&k, 0xf003);
  event(&k, 0x8001);
  event(&k, 0x8002);
  const std::string d = content(0);
  // "HP-A3" and 35 blanks fill the 40 columns, so nothing of the 40 Q characters written at
  // creation is left.
  EXPECT_EQ(d.substr(14, 40), "HP-A3" + std::string(35, ' ')) << "the plotter column rewritten";
  EXPECT_NE(d.find("    Sheet       ==> S1\r\n    Format      ==> A3\r\n"
                   "     0. Overplot ==> over0\r\n     1. Overplot ==> over1\r\n"
                   "Plot output filename = /tmp/out.gdf\r\nDone.\r\n"),
            std::string::npos);
  // Without a job: "NO PLOTTER", kind Interactive.
  plt_ststart();
  event(nullptr, 0x3001, "KEY");
  // File 0 exists already and the writer was restarted, so this event opened file 1.
  const std::string e = content(1);
  EXPECT_EQ(e.substr(14, 10), "NO PLOTTER");
  EXPECT_EQ(e.substr(76, 23), "Interactive Warning... ");
}

TEST_F(PltStatus, EndOfAPlotMovesTheState) {
  struct Case {
    int32_t code;  // the event before the end, 0 none
    const char* state;
  };
  const Case cases[] = {{0, "Done...    "}, {0x3001, "Done(W)... "}, {0x1001, "Failed...  "}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Opens the file of this round. A warning (0x3001) makes the end "Done(W)...", while after the
    // error 0x1001 the end keeps "Failed...".
    event(nullptr, 0xf001);
    if (c.code != 0) event(nullptr, c.code);
    event(nullptr, 0xf002);
    // The end lets go of the file, so every round gets the next number: n runs through 0, 1 and 2,
    // and the event after the loop opens 3.
    EXPECT_EQ(plt_stwriter.number, -1);
    EXPECT_EQ(content(n).substr(88, 11), c.state);
    ++n;
  }
  // The next event opens a new file.
  event(nullptr, 0xf001);
  EXPECT_EQ(plt_stwriter.number, 3);
}

TEST_F(PltStatus, TheLowestFreeNumberIsTaken) {
  std::ofstream(stpath(0)) << "x";
  std::ofstream(stpath(1)) << "y";
  std::ofstream(stpath(3)) << "z";
  event(nullptr, 0xf001);
  EXPECT_EQ(plt_stwriter.number, 2);
  EXPECT_EQ(content(0), "x") << "an existing file is never emptied";
  EXPECT_EQ(content(1), "y");
  // Lets the writer look for a number again without an end event. File 2 is taken by now as well,
  // so after 0, 1, 2 and 3 the next free number is 4.
  plt_ststart();
  event(nullptr, 0xf001);
  EXPECT_EQ(plt_stwriter.number, 4);
}

TEST_F(PltStatus, TwoProcessesCreatingAtOnceGetDistinctFiles) {
  constexpr int kProcs = 6;
  pid_t pids[kProcs];
  for (int i = 0; i < kProcs; ++i) {
    pids[i] = fork();
    if (pids[i] == 0) {
      // The child starts with a copy of the parent's writer state, which is dropped here; the
      // restart inside the loop then gives each of its 5 events a file of its own.
      plt_ststart();
      for (int k = 0; k < 5; ++k) {
        plt_ststart();
        plt_status(nullptr, 0, "K", nullptr, 0x3001);
      }
      // Leaves the child at once, so it neither runs the parent's checks below nor the exit
      // handlers and buffer flushes inherited from the test program.
      _exit(0);
    }
  }
  // All children must have ended before the directory is read, or files would be missing or half
  // written.
  for (pid_t p : pids) waitpid(p, nullptr, 0);
  std::set<std::string> names;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(stdir())) {
    ++files;
    const std::string c = content(std::stoi(e.path().filename().string().substr(2)));
    // For "st00012" the line must begin with 00012. Two processes sharing a number would also
    // lower the count below 6 times 5, which is 30.
    EXPECT_EQ(c.substr(0, 5), e.path().filename().string().substr(2));
    EXPECT_NE(c.find("Keyword = K."), std::string::npos);
  }
  EXPECT_EQ(files, kProcs * 5);
}

TEST_F(PltStatus, AScriptAppendingWhileTheEngineRewritesTheLine) {
  event(nullptr, 0xf001);
  const int32_t n = plt_stwriter.number;
  {
    // Opened for append as a script would do it; the block closes the stream, so the text is in
    // the file before the next event rewrites the line.
    std::ofstream script(stpath(n), std::ios::app | std::ios::binary);
    script << "script line 1\r\n";
  }
  event(nullptr, 0x3001, "KEY");
  {
    std::ofstream script(stpath(n), std::ios::app | std::ios::binary);
    script << "script line 2\r\n";
  }
  event(nullptr, 0xf002);
  const std::string c = content(n);
  EXPECT_EQ(c.substr(88, 11), "Done(W)... ");
  const auto a = c.find("script line 1"), b = c.find("Keyword = KEY."), d = c.find("script line 2");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(d, std::string::npos);
  // The order shows that the rewrite of the first line neither cut the file nor wrote over the
  // script's text, and that each event's text went to the end.
  EXPECT_LT(a, b);
  EXPECT_LT(b, d);
}

// The session's status file replaced by a link while a plot runs: the file the link
// names is never written, and the link stays as it was.
TEST_F(PltStatus, ALinkInPlaceOfTheStatusFileIsNotWrittenThrough) {
  event(nullptr, 0xf001);
  const int32_t n = plt_stwriter.number;
  ASSERT_EQ(n, 0);
  const std::string victim = root.path + "/victim";
  write_file(victim, "not a status file");
  // The swap is made between two events of one plot, so the writer meets the link while it still
  // holds number 0. Both the warning and the end event, which otherwise change the state in the
  // line, are then tried against it.
  std::filesystem::remove(stpath(n));
  std::filesystem::create_symlink(victim, stpath(n));
  // Keeps anything the writer reports out of the test's output; the captured text is not checked.
  testing::internal::CaptureStderr();
  event(nullptr, 0x3001, "KEY");
  event(nullptr, 0xf002);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(victim), "not a status file");
  EXPECT_TRUE(std::filesystem::is_symlink(stpath(n)));
}

TEST_F(PltStatus, WithoutTheDirectoryTheEventsGoToTheErrorOutput) {
  // Removed after SetUp has made it, so the event finds no place for its file and its text has to
  // turn up on stderr instead.
  std::filesystem::remove_all(stdir());
  testing::internal::CaptureStderr();
  event(nullptr, 0x8002);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Done.\r\n"), std::string::npos);
}

}  // namespace
