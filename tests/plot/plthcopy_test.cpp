// The output name characters of a hardcopy and the plot script's command line, quoted so
// that every part arrives as one argument, with the script started as a real process.
#include "plot/plthcopy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "nutc/nutc.h"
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

}  // namespace
