// CreateProcessA and CloseHandle: the command line split by the Windows rules, a real
// program started without a shell in a session of its own with its standard streams on
// /dev/null, not waited for and leaving no zombie; a program that cannot run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "win32/win32.h"

namespace {

std::vector<std::string> split(const char* line) {
  char** argv = nullptr;
  int argc = 0;
  win32_split_cmdline(line, &argv, &argc);
  std::vector<std::string> out(argv, argv + argc);
  win32_free_argv(argv, argc);
  return out;
}

using V = std::vector<std::string>;

TEST(Win32CmdLine, SplittingAsOneTable) {
  struct Case {
    const char* line;
    V want;
  };
  const Case cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog\t a  ", {"prog", "a"}},
      {"\"C:\\Program Files\\x.exe\" \"a b\" c", {"C:\\Program Files\\x.exe", "a b", "c"}},
      {"p \"a \\\"q\\\" b\"", {"p", "a \"q\" b"}},
      {"p a\\\\b c\\\\\\\\\"d e\"", {"p", "a\\\\b", "c\\\\d e"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"\"", {"p", ""}},
      {"p \"a\"\"b\"", {"p", "a\"b"}},
      {"p x\"y z\"w", {"p", "xy zw"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.line), c.want) << c.line;
}

class Win32Process : public ::testing::Test {
 protected:
  void SetUp() override {
    script = dir.path + "/rec.sh";
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$1\"; shift\n"
                             "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                             "  pwd\n"
                             "  readlink /proc/$$/fd/0; readlink /proc/$$/fd/2\n"
                             "  echo $$; cut -d' ' -f6 /proc/$$/stat; } > \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n";
    chmod(script.c_str(), 0755);
    out = dir.path + "/out.txt";
  }
  // The lines the script wrote, waiting for its file (the program is not waited for).
  std::vector<std::string> lines() const {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(out);
      if (in) {
        std::vector<std::string> l;
        std::string s;
        while (std::getline(in, s)) l.push_back(s);
        return l;
      }
      usleep(10000);
    }
    return {};
  }
  TempDir dir;
  std::string script, out;
};

TEST_F(Win32Process, StartsTheProgramWithItsArguments) {
  std::string cmd = "\"" + script + "\" " + out + " 2 \"a name \\\"q\\\" x\" 1";
  PROCESS_INFORMATION pi{};
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = 7;
  const std::string sub = dir.path + "/work";
  mkdir(sub.c_str(), 0700);
  ASSERT_EQ(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                           CREATE_NEW_CONSOLE | DETACHED_PROCESS, nullptr, sub.c_str(), &si, &pi),
            TRUE);
  EXPECT_NE(pi.dwProcessId, 0u);
  // No child is left to wait for: the program is not this process's child.
  int ws = 0;
  errno = 0;
  EXPECT_EQ(waitpid(-1, &ws, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  const auto l = lines();
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "[2]");
  EXPECT_EQ(l[1], "[a name \"q\" x]");
  EXPECT_EQ(l[2], "[1]");
  EXPECT_EQ(l[3], sub);
  EXPECT_EQ(l[4], "/dev/null");
  EXPECT_EQ(l[5], "/dev/null");
  EXPECT_EQ(l[6], l[7]) << "a session of its own";
  EXPECT_EQ(CloseHandle(pi.hProcess), TRUE);
  EXPECT_EQ(CloseHandle(pi.hThread), TRUE);
  EXPECT_EQ(CloseHandle(pi.hThread), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  int other = 0;
  EXPECT_EQ(CloseHandle(&other), FALSE);
}

TEST_F(Win32Process, AProgramThatCannotRun) {
  PROCESS_INFORMATION pi{};
  std::string cmd = dir.path + "/missing arg";
  EXPECT_EQ(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           nullptr, &pi),
            FALSE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  const std::string plain = dir.path + "/plain";
  std::ofstream(plain) << "not a program\n";
  cmd = plain;
  EXPECT_EQ(CreateProcessA(plain.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           nullptr, &pi),
            FALSE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  cmd = script;
  EXPECT_EQ(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           "/nonexistent/dir", nullptr, &pi),
            FALSE);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_EQ(
      CreateProcessA(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi),
      FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  int ws = 0;
  errno = 0;
  EXPECT_EQ(waitpid(-1, &ws, WNOHANG), -1);
}

}  // namespace
