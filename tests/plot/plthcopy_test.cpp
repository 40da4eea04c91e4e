// The output name characters of a hardcopy and the plot script's command line, quoted so
// that every part arrives as one argument, with the script started as a real process.
#include "plot/plthcopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nutc/nutc.h"
#include "plot/pltstlist.h"
#include "plot/pltt.h"
#include "tavrin.h"
#include "plt_stfixture.h"
#include "win32/win32.h"

namespace {

uint32_t fixed_value = 0;
uint32_t fixed() {
  return fixed_value;
}

std::vector<std::string> split(const std::string& line) {
  char** argv = nullptr;
  int argc = 0;
  win32_split_cmdline(line.c_str(), &argv, &argc);
  std::vector<std::string> out(argv, argv + argc);
  win32_free_argv(argv, argc);
  return out;
}

class PltHcopy : public PltStRoot {
 protected:
  void TearDown() override {
    plt_tmprandom = saved;
    PltStRoot::TearDown();
  }
  uint32_t (*saved)() = plt_tmprandom;
};

TEST_F(PltHcopy, EveryCounterValueMapsToItsSymbol) {
  const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%_";
  plt_tmprandom = fixed;
  for (uint32_t c = 0; c < 64; ++c) {
    fixed_value = c - 1;  // the counter is increased once before the first name
    EXPECT_EQ(plt_tmpname(root.path.c_str(), nullptr, ".cgm", 1), std::string(1, symbols[c]));
  }
  EXPECT_EQ(plt_tmpname(root.path.c_str(), nullptr, "", 0), "");
  EXPECT_EQ(plt_tmpname(root.path.c_str(), nullptr, "", 11), "");
  // A name that exists is passed over for the next counter value.
  fixed_value = 0;  // first try: counter 1, "B"
  std::ofstream(root.path + "/pBx") << "taken";
  EXPECT_EQ(plt_tmpname(root.path.c_str(), "p", "x", 1), "C");
  // Five characters from the real source differ between calls and use only the symbols.
  plt_tmprandom = saved;
  const std::string a = plt_tmpname(root.path.c_str(), nullptr, "001.gdf", 5);
  const std::string b = plt_tmpname(root.path.c_str(), nullptr, "001.gdf", 5);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_NE(a, b);
  for (char ch : a + b) EXPECT_NE(symbols.find(ch), std::string::npos);
}

TEST_F(PltHcopy, QuotedArgumentsArriveWhole) {
  const std::vector<std::string> args = {
      "plain", "two words", "a \"quoted\" name", "back\\slash", "trailing\\",
      "\\\"",  "",          "tab\there"};
  for (const std::string& a : args) {
    const auto got = split("prog " + plt_quote(a));
    ASSERT_EQ(got.size(), 2u) << a;
    EXPECT_EQ(got[1], a);
  }
}

TEST_F(PltHcopy, TheCommandLineHasSixParts) {
  PLT_HCJOB job{};
  std::snprintf(job.script, sizeof job.script, "/opt/plot scripts/run.sh");
  std::snprintf(job.output, sizeof job.output, "/tmp/d/AbC%%_");
  std::snprintf(job.newplot, sizeof job.newplot, "my \"odd\" model_bp");
  job.copies = 2;
  const auto got = split(plt_cmdline(job, "/inst/PLOT/STATUS/st00003"));
  char win[512];
  ASSERT_EQ(_NutPathToWin32("/inst/PLOT/STATUS/st00003", win, 0), 0);
  EXPECT_EQ(got, (std::vector<std::string>{"/opt/plot scripts/run.sh", "2", "/tmp/d/AbC%_", "1",
                                           "my \"odd\" model_bp", win}));
}

TEST_F(PltHcopy, SpawnStartsTheScript) {
  const std::string script = root.path + "/plot.sh", out = root.path + "/argv.txt";
  std::ofstream(script) << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > "
                        << out << ".tmp\nmv " << out << ".tmp " << out << "\n";
  chmod(script.c_str(), 0755);
  PLT_HCJOB job{};
  std::snprintf(job.script, sizeof job.script, "%s", script.c_str());
  std::snprintf(job.output, sizeof job.output, "%s/out", root.path.c_str());
  std::snprintf(job.newplot, sizeof job.newplot, "a b_bp");
  job.copies = 1;
  plt_status(&job, 0, nullptr, nullptr, 0xf011);
  char stpath[512];
  ASSERT_TRUE(plt_stpath(stpath, sizeof stpath));
  int32_t st = -1;
  plt_spawn(job, 0, st);
  EXPECT_EQ(st, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < 500 && lines.empty(); ++i) {
    std::ifstream in(out);
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    if (lines.empty()) usleep(10000);
  }
  char win[512];
  ASSERT_EQ(_NutPathToWin32(stpath, win, 0), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"[1]", "[" + std::string(job.output) + "]", "[1]",
                                             "[a b_bp]", "[" + std::string(win) + "]"}));
  // No script, or one that cannot run: status 1.
  PLT_HCJOB none{};
  plt_spawn(none, 0, st);
  EXPECT_EQ(st, 1);
  std::snprintf(none.script, sizeof none.script, "%s/missing.sh", root.path.c_str());
  plt_spawn(none, 0, st);
  EXPECT_EQ(st, 1);
}

// ---- the hardcopy end to end ---------------------------------------------------------

// A field of n bytes, blank-padded.
std::string field(const std::string& text, std::size_t n) {
  std::string f = text.substr(0, n);
  f.resize(n, ' ');
  return f;
}

// An installation with a plotter table, a temporary directory and a plot script that
// records its argv and working directory into a file of its own per run (argv.<pid>).
class PltHcopyRun : public PltHcopy {
 protected:
  void SetUp() override {
    PltHcopy::SetUp();
    std::filesystem::create_directories(root.path + "/PROFILE");
    std::filesystem::create_directories(root.path + "/TMP");
    script = root.path + "/plot.sh";
    std::ofstream(script) << "#!/bin/sh\nout=" << root.path
                          << "/argv.$$\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } "
                             "> \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n";
    chmod(script.c_str(), 0755);
    pltt_start();
  }
  void TearDown() override {
    pltt_start();
    PltHcopy::TearDown();
  }
  void add(const std::string& name, const std::string& options = "") {
    int32_t count = 0, st = -1;
    plttini(&count, &st);
    plttadd(name.c_str(), "S1", "S2", script.c_str(), options.c_str(), &st);
    ASSERT_EQ(st, 0) << name;
  }
  int32_t hcopy(const std::string& plotter, const std::string& model, int32_t mode = 1,
                int32_t copies = 2) {
    const std::string p = field(plotter, 80), g = field("grp", 32), u = field("usr", 32),
                      m = field(model, 132);
    const int32_t views[4] = {};
    int32_t st = -1;
    plt_hcopy(0, p.c_str(), g.c_str(), u.c_str(), mode, copies, m.c_str(), views, st);
    return st;
  }
  // The argv records of the runs, once n of them are there (at most 5 s).
  std::vector<std::vector<std::string>> runs(std::size_t n) const {
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < 500; ++i) {
      out.clear();
      for (const auto& e : std::filesystem::directory_iterator(root.path)) {
        const std::string f = e.path().filename().string();
        if (f.rfind("argv.", 0) != 0 || f.find(".tmp") != std::string::npos) continue;
        std::ifstream in(e.path());
        std::vector<std::string> lines;
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        out.push_back(lines);
      }
      if (out.size() >= n) break;
      usleep(10000);
    }
    return out;
  }
  bool exists(int n) const { return std::filesystem::exists(stpath(n)); }
  std::string script;
};

TEST_F(PltHcopyRun, TheScriptGetsItsArgumentsAndAPrivateOutputDirectory) {
  add("PLT1");
  // The prefix rule: the plotter text goes on after the table's whole name.
  EXPECT_EQ(hcopy("PLT1 big sheet", "my \"odd\" model", 1, 3), 0);
  EXPECT_EQ(plt_stwriter.number, -1) << "the status number is set back at the end";
  const auto got = runs(1);
  ASSERT_EQ(got.size(), 1u);
  const auto& a = got[0];
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0], "[3]");
  EXPECT_EQ(a[2], "[1]");
  EXPECT_EQ(a[3], "[my \"odd\" model_bp]") << "one argument despite the quotes and blanks";
  char win[512];
  ASSERT_EQ(_NutPathToWin32(stpath(0).c_str(), win, 0), 0);
  EXPECT_EQ(a[4], "[" + std::string(win) + "]");
  // The output path: five name characters inside a fresh 0700 directory under TMP.
  const std::string out = a[1].substr(1, a[1].size() - 2);
  const std::filesystem::path op(out);
  EXPECT_EQ(op.parent_path().parent_path().string(), root.path + "/TMP");
  EXPECT_EQ(op.filename().string().size(), 5u);
  struct stat sb {};
  ASSERT_EQ(stat(op.parent_path().c_str(), &sb), 0);
  EXPECT_TRUE(S_ISDIR(sb.st_mode));
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
  // No options file: no warning in the report, GDF output (nothing else to see here).
  EXPECT_EQ(codes(0), std::vector<int32_t>{});
  const std::string c = content(0);
  EXPECT_NE(c.find("    Plotter     ==> PLT1 big sheet\r\n"), std::string::npos) << c;
  EXPECT_NE(c.find("    Copies      ==> 3\r\n"), std::string::npos) << c;
}

TEST_F(PltHcopyRun, TwoHardcopiesLeaveTwoStatusFilesAndTwoNames) {
  add("PLT1");
  EXPECT_EQ(hcopy("PLT1", ""), 0);
  EXPECT_EQ(hcopy("PLT1", ""), 0);
  const auto got = runs(2);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_EQ(got[0].size(), 6u);
  ASSERT_EQ(got[1].size(), 6u);
  EXPECT_EQ(got[0][3], "[screen_bp]") << "an unnamed window";
  EXPECT_EQ(got[1][3], "[screen_bp]");
  EXPECT_NE(got[0][1], got[1][1]);
  EXPECT_TRUE(exists(0));
  EXPECT_TRUE(exists(1));
  // Each plot's plotter column stays its own.
  EXPECT_NE(got[0][4], got[1][4]);
}

TEST_F(PltHcopyRun, FailuresAndModeZero) {
  // Mode 0: nothing happens.
  EXPECT_EQ(hcopy("PLT1", "m", 0), 0);
  EXPECT_FALSE(exists(0));
  // No table: 0x5004 and status 1.
  EXPECT_EQ(hcopy("PLT1", "m"), 1);
  EXPECT_EQ(codes(0), std::vector<int32_t>{0x5004});
  EXPECT_EQ(content(0).substr(88, 11), "Failed...  ");
  add("PLT1", root.path + "/missing.opt");
  // Not in the table (the table's name is no prefix of it): 0x5002.
  EXPECT_EQ(hcopy("PLT", "m"), 1);
  EXPECT_EQ(codes(1), std::vector<int32_t>{0x5002});
  // An options file named but missing: 0x5003, and the script still runs.
  EXPECT_EQ(hcopy("PLT1", "m"), 0);
  EXPECT_EQ(codes(2), std::vector<int32_t>{0x5003});
  EXPECT_EQ(runs(1).size(), 1u);
  EXPECT_EQ(plt_stwriter.number, -1);
}

TEST_F(PltHcopyRun, TheUpdateOfTheOutputWorkstationLeavesTheDirectory) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  plt_tmpupd(0, 0, 0);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  char dir[512];
  ASSERT_TRUE(plt_tmpdir(dir, sizeof dir));
  EXPECT_EQ(std::string(dir), root.path + "/TMP");
}

// The sample installation's plot script writes the plot file and ends the plot in the status
// file it is given: the queue's row, read again from the file, shows the plot done.
TEST_F(PltHcopyRun, TheSamplePlotScriptEndsItsStatusFile) {
  script = std::string(TAVRIN_SOURCE_DIR) + "/installation/BIN/plotscript";
  add("SAMPLE-PLOTTER");
  EXPECT_EQ(hcopy("SAMPLE-PLOTTER", "sample"), 0);
  // The script runs on its own: its last step is the state column.
  std::string c;
  for (int i = 0; i < 500; ++i) {
    c = content(0);
    if (c.size() >= 99 && c.compare(88, 4, "Plot") != 0) break;
    usleep(10000);
  }
  ASSERT_GE(c.size(), 100u);
  EXPECT_EQ(c.substr(76, 23), "Buffer Plot Done...    ") << c;
  const std::size_t buffer = c.find("    ***   Buffer Plot   *** \n");
  const std::size_t line = c.find("Plot output filename = ");
  ASSERT_NE(buffer, std::string::npos) << c;
  ASSERT_NE(line, std::string::npos) << c;
  EXPECT_LT(buffer, line);
  const std::size_t eol = c.find("\r\n", line);
  ASSERT_NE(eol, std::string::npos);
  const std::string out = c.substr(line + 23, eol - line - 23);
  EXPECT_EQ(c.substr(eol), "\r\nDone.\r\n");
  std::ifstream plot(out);
  std::string text;
  std::getline(plot, text);
  EXPECT_EQ(text, "SAMPLE-PLOTTER plot sample_bp, 2 copies");
  // The queue's rows are the status lines as the file holds them.
  PLT_STLIST list;
  int32_t st = -1;
  plt_stload(stdir().c_str(), list, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(std::string(list.rows.data() + 88, 11), "Done...    ");
  // A plot that warned ends "Done(W)...", a failed one stays failed.
  for (const auto& [code, state] :
       {std::pair<int32_t, const char*>{0x3001, "Done(W)... "}, {0x1001, "Failed...  "}}) {
    SCOPED_TRACE(state);
    plt_ststart();
    PLT_HCJOB job{};
    std::snprintf(job.plotter, sizeof job.plotter, "SAMPLE-PLOTTER");
    plt_status(&job, 0, nullptr, nullptr, 0xf011);
    plt_status(&job, 0, "KEY", nullptr, code);
    char path[512], win[512];
    ASSERT_TRUE(plt_stpath(path, sizeof path));
    ASSERT_EQ(_NutPathToWin32(path, win, 0), 0);
    const std::string cmd = "'" + script + "' 1 '" + root.path + "/TMP/p' 1 x '" + win + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    std::string head(100, ' ');
    in.read(head.data(), 100);
    EXPECT_EQ(head.substr(88, 11), state);
  }
}

}  // namespace
