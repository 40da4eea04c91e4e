// Request files: name reservation in the request directory and the written request text.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "ipc/ipc_testutil.h"
#include "plot/pltreq.h"
#include "plot/pltreqfil.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace fs = std::filesystem;

namespace {

// Tests the life of a request file, from reserving a numbered name in the request directory to
// writing the list of requests into it. Op 1 creates an empty file as the reservation, Add fills
// the list, op 2 writes the text and releases both, and op 3 gives the reservation up; negative
// codes do the same for a second list. The fixture points both roots at temporary directories and
// fixes the login and the time, so whole files can be compared byte for byte. Reservations and
// lists are process-wide, and so are reset around each test.
const char* const kTime = "Sun Dec 27 10:11:12 2026";

// The status starts at -9, which no test expects, so a call that leaves it unset is noticed. The
// name is taken over just after a successful reservation, because other calls need not have
// written the buffer.
int32_t reqfil(int32_t op, std::string* name = nullptr) {
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  int32_t st = -9;
  pltu_reqfil(&op, buf, &st);
  if (name != nullptr && st == 0 && (op == 1 || op == -1)) *name = buf;
  return st;
}

// Adds a request through the export; texts are zero-terminated.
struct Add {
  int32_t number = 1;
  std::string plotter = "PLT1", newplot = "MODEL";
  int32_t sheetkind = 0;
  std::string sheetname, comment;
  int32_t copies = 1;
  std::vector<std::string> overplots;
  int32_t placement = 0, format = 0;
  std::string formatname;
  double values[6] = {};
  int32_t operator()(int32_t op = 1) {
    // Overplot names lie in slots of 272 bytes, each zero-filled and given at most 271 characters,
    // so each stays terminated. There is at least one slot even for an empty list, which keeps the
    // pointer valid.
    std::vector<char> names(std::max<std::size_t>(overplots.size(), 1) * 272, 0);
    for (std::size_t i = 0; i < overplots.size(); ++i)
      std::memcpy(&names[i * 272], overplots[i].data(), std::min<std::size_t>(overplots[i].size(), 271));
    // The export takes writable character pointers, so it is handed copies and the Add object can
    // be used again unchanged.
    std::string pl = plotter, np = newplot, sn = sheetname, cm = comment, fn = formatname;
    char group[8] = "G", sub[8] = "S";
    int32_t count = static_cast<int32_t>(overplots.size()), st = -1;
    pltu_reqinf(&op, &number, pl.data(), group, sub, np.data(), &sheetkind, sn.data(), cm.data(),
                &copies, &count, names.data(), &placement, &format, fn.data(), values, &st);
    return st;
  }
};

class ReqfilTest : public ::testing::Test {
 protected:
  // The environment and the directory have to be in place before rootcache_start, and
  // plt_reqfilstart drops any reservation an earlier test left behind.
  void SetUp() override {
    root_env_.set(root_.path);
    local_env_.set(local_.path);
    fs::create_directories(root_ / "PLOT/REQUESTS");
    rootcache_start();
    blkall();
    plt_reqfilstart();
    login("bob");
  }
  // Both lists are cleared, since a test may fail before op 2 has released its list. Resetting
  // plt_reqtest ends the fixed login and time.
  void TearDown() override {
    prq_clear(0);
    prq_clear(1);
    plt_reqfilstart();
    plt_reqtest = PLT_REQTEST{};
    rootcache_start();
  }
  void login(const std::string& name, bool found = true) {
    plt_reqtest.active = true;
    plt_reqtest.login = {found, name};
    plt_reqtest.timetext = kTime;
  }
  std::string dir() const { return root_ / "PLOT/REQUESTS"; }
  // The header the test expects, built with its own formats.
  std::string header(const std::string& path, int count, const std::string& by = "bob") const {
    char buf[1024];
    // The header shows the path in Windows form: /tmp/r/PLOT becomes C:\tmp\r\PLOT. The file
    // itself is still opened by the plain path.
    std::string win = "C:" + path;
    for (char& c : win)
      if (c == '/') c = '\\';
    std::snprintf(buf, sizeof buf,
                  "/*\r\n    Request File      : %s\r\n    Produced on       : %s\r\n"
                  "    by                : %s\r\n    Contains          : %d requests.\r\n*/\r\n",
                  win.c_str(), kTime, by.c_str(), count);
    return buf;
  }
  TempDir root_, local_;
  // Declared after the directories and so destroyed before them: the guards end while the paths
  // they were set to still exist.
  EnvGuard root_env_{"ZLD_ROOT"}, local_env_{"ZLD_LOCAL"};
};

// A name is the user padded to seven characters, then "I." and a three-digit number. With 000 and
// 001 taken, the first list gets 002 and the second 003, because the empty file made by the first
// already counts as taken.
TEST_F(ReqfilTest, ReservesTheFirstFreeNumber) {
  write_file(dir() + "/bob    I.000", "");
  write_file(dir() + "/bob    I.001", "");
  std::string name;
  ASSERT_EQ(reqfil(1, &name), 0);
  EXPECT_EQ(name, "bob    I.002");
  EXPECT_TRUE(fs::exists(dir() + "/bob    I.002"));
  EXPECT_EQ(fs::file_size(dir() + "/bob    I.002"), 0u);
  EXPECT_EQ(reqfil(1), 1) << "the list already has a file";
  EXPECT_FALSE(fs::exists(dir() + "/bob    I.003"));
  std::string other;
  ASSERT_EQ(reqfil(-1, &other), 0) << "the second list reserves its own";
  EXPECT_EQ(other, "bob    I.003");
  EXPECT_EQ(reqfil(3), 0);
  EXPECT_FALSE(fs::exists(dir() + "/bob    I.002")) << "op 3 removes the file";
  EXPECT_EQ(reqfil(3), 1) << "no reservation any more";
  EXPECT_EQ(reqfil(-3), 0);
}

TEST_F(ReqfilTest, UserNamesInTheFileName) {
  struct Case {
    std::string login;
    bool found;
    std::string file;
  } cases[] = {{"domain\\jsmith", true, "jsmith I.000"},
               {"abcdefghi", true, "abcdefgI.000"},
               {"ab12", true, "ab12   I.000"},
               {"", false, "DEFAULTI.000"}};
  for (const Case& c : cases) {
    login(c.login, c.found);
    std::string name;
    ASSERT_EQ(reqfil(1, &name), 0) << c.login;
    EXPECT_EQ(name, c.file);
    ASSERT_EQ(Add{}(), 0);
    // Writing also releases the reservation, without which the op 1 of the next row would report
    // 1.
    EXPECT_EQ(reqfil(2), 0);
    const std::string text = read_file(dir() + "/" + c.file);
    EXPECT_EQ(text.substr(0, header(dir() + "/" + c.file, 1, c.found ? c.login : "DEFAULT").size()),
              header(dir() + "/" + c.file, 1, c.found ? c.login : "DEFAULT"))
        << "the header names the whole login";
  }
}

TEST_F(ReqfilTest, TheLocalRootWinsWhenItHoldsTheDirectory) {
  fs::create_directories(local_ / "PLOT/REQUESTS");
  // Restarted once the local directory exists, so that the search for the request directory sees
  // it. SetUp made the directory under the other root alone.
  rootcache_start();
  std::string name;
  ASSERT_EQ(reqfil(1, &name), 0);
  EXPECT_TRUE(fs::exists(local_ / ("PLOT/REQUESTS/" + name)));
  EXPECT_FALSE(fs::exists(dir() + "/" + name));
}

// Numbers run from 000 to 999. With all 1000 taken the call must fail without adding a file or
// overwriting one, and op 2 afterwards must find nothing reserved.
TEST_F(ReqfilTest, AllNumbersTakenCreatesNothing) {
  for (int n = 0; n < 1000; ++n) {
    char p[32];
    std::snprintf(p, sizeof p, "/bob    I.%03d", n);
    write_file(dir() + p, "x");
  }
  EXPECT_EQ(reqfil(1), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1000);
  EXPECT_EQ(reqfil(2), 1) << "no reservation was kept";
}

TEST_F(ReqfilTest, MissingDirectoryGivesOne) {
  fs::remove_all(dir());
  EXPECT_EQ(reqfil(1), 1);
  EXPECT_EQ(reqfil(2), 1);
}

TEST_F(ReqfilTest, OperationCodesOutsideTheTable) {
  for (int32_t op : {0, 4, -4, 99}) EXPECT_EQ(reqfil(op), 1) << op;
}

// The golden text of a list: every kind of line, built with the test's own formats.
TEST_F(ReqfilTest, GoldenRequestFile) {
  std::string name;
  ASSERT_EQ(reqfil(1, &name), 0);
  const std::string path = dir() + "/" + name;
  std::string expect;
  char buf[512];
  auto line = [&](const char* fmt, auto... v) {
    std::snprintf(buf, sizeof buf, fmt, v...);
    expect += buf;
  };
  // 1: sheet kind 1, no placement, no comment, copies 2, plotter with trailing junk.
  Add a;
  a.number = 10;
  // Blanks, tabs and control characters at the end are dropped, so the file has PLT-A.
  a.plotter = "PLT-A  \t\x01 ";
  a.newplot = "MODEL-A";
  a.sheetkind = 1;
  a.copies = 2;
  ASSERT_EQ(a(), 0);
  // 2: named sheet, comment, overplots (one longer than 255), placement with format.
  Add b;
  b.number = 11;
  b.newplot = "MODEL-B";
  b.sheetkind = 2;
  b.sheetname = "SHEET-B";
  b.comment = "first run";
  b.copies = 12;
  // 270 characters still fit the 272-byte slot, so the cut to 255 in the expected text is made
  // when the file is written.
  b.overplots = {"OV-1", std::string(270, 'L')};
  b.placement = 1;
  b.format = 1;
  b.formatname = "A4 ";
  const double vb[6] = {1.5, -2.25, 90.0, 0.5, 7.0, 8.0};
  std::memcpy(b.values, vb, sizeof vb);
  ASSERT_EQ(b(), 0);
  // 3: no sheet, placement with height and width, values that hold quotes and line ends.
  Add c;
  c.number = 12;
  // Double quotes become single ones, and each carriage return or line feed becomes one blank,
  // hence two blanks before COPIES below. Otherwise a value could close its own quotes and add a
  // line that reads as another setting.
  c.newplot = "EVIL\";\r\nCOPIES=99";
  c.comment = "say \"hi\"\nOVERPLOT=\"X\"";
  c.copies = 1234;
  c.placement = 1;
  const double vc[6] = {0, 0, 0, 1, 297.0, 210.125};
  std::memcpy(c.values, vc, sizeof vc);
  ASSERT_EQ(c(), 0);

  expect += header(path, 3);
  // Requests are counted by their place in the list: the one added with number 10 is written as 1.
  line("REQUEST;                     /*   %d   */\r\n", 1);
  expect += "PLOTTER=\"PLT-A\";\r\nNEWPLOT=\"MODEL-A\";\r\nSHEET;\r\n";
  // Three is a minimum width: 2 is padded to "  2", while 1234 further down is written in full.
  line("COPIES=%3d;\r\n", 2);
  line("REQUEST;                     /*   %d   */\r\n", 2);
  expect += "PLOTTER=\"PLT1\";\r\nNEWPLOT=\"MODEL-B\";\r\nSHEET=\"SHEET-B\";\r\n";
  expect += "COMMENT=\"first run\";\r\n";
  line("COPIES=%3d;\r\n", 12);
  expect += "OVERPLOT=\"OV-1\";\r\n";
  expect += "OVERPLOT=\"" + std::string(255, 'L') + "\";\r\n";
  line("LOADX=%lf;\r\nLOADY=%lf;\r\nANGLE=%lf;\r\nSCALE=%lf;\r\n", vb[0], vb[1], vb[2], vb[3]);
  // A format name takes the place of HEIGHT and WIDTH, so the 7.0 and 8.0 given with this request
  // do not appear. The third request has no format and writes both.
  expect += "FORMAT=\"A4\";\r\n";
  line("REQUEST;                     /*   %d   */\r\n", 3);
  expect += "PLOTTER=\"PLT1\";\r\nNEWPLOT=\"EVIL';  COPIES=99\";\r\n";
  expect += "COMMENT=\"say 'hi' OVERPLOT='X'\";\r\n";
  line("COPIES=%3d;\r\n", 1234);
  line("LOADX=%lf;\r\nLOADY=%lf;\r\nANGLE=%lf;\r\nSCALE=%lf;\r\nHEIGHT=%lf;\r\nWIDTH=%lf;\r\n", vc[0],
       vc[1], vc[2], vc[3], vc[4], vc[5]);

  ASSERT_EQ(reqfil(2), 0);
  EXPECT_EQ(read_file(path), expect);
  EXPECT_EQ(expect.find("COPIES=  2;\r\n") != std::string::npos, true);
  EXPECT_EQ(prq_head(0), nullptr) << "the list is released";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1)
      << "no temporary file left";
  EXPECT_EQ(reqfil(2), 1) << "the reservation is released";
}

// Numbers and placement values of every size, written against the text printf's own
// "%3d" and "%lf" give them: halfway cases, the largest and smallest doubles, negative
// zero, infinities and NaN, values beside 10^12, and doubles of scattered bit patterns.
TEST_F(ReqfilTest, NumbersAndValuesAsPrintfWritesThem) {
  std::vector<double> values = {0.0,
                           -0.0,
                           0.0078125,
                           -0.0078125,
                           0.0000005,
                           2.5e-7,
                           1.0 / 3.0,
                           -2.0 / 3.0,
                           999999.9999995,
                           1e22,
                           1e23,
                           -123456789.125,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           999999999999.9999,
                           -999999999999.99999,
                           1e12,
                           std::nextafter(1e12, 0.0),
                           4503599627370495.5,
                           0.0000015,
                           0.0000025,
                           -1e-300};
  // A fixed start makes the sequence the same on every run, so a failure can be repeated.
  uint64_t bits = 0x9E3779B97F4A7C15u;
  for (int k = 0; k < 400; ++k) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    double v = 0;
    // Exponents spread over the whole range, then over the range of drawing sizes.
    uint64_t b = k % 2 == 0 ? bits : (bits & 0x800FFFFFFFFFFFFFu) | ((990 + bits % 70) << 52);
    // Copies the bit pattern instead of converting the number. Odd rounds have a biased exponent
    // from 990 to 1059, which gives sizes from 2^-33 up to just below 2^37; even rounds can also
    // yield infinities and NaN.
    std::memcpy(&v, &b, sizeof v);
    values.push_back(v);
  }
  const int32_t copies[] = {0, 1, -1, 7, -42, 99, 100, 1000, -999,
                            std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min()};
  const std::size_t kValues = values.size();
  // Six values per request and one copies count each, until both tables are used up.
  const std::size_t n = std::max(kValues, sizeof copies / sizeof copies[0]);
  std::string expect;
  // Large enough for the widest request: the largest double takes 317 characters with its sign and
  // six decimals, so six of them need about 1900.
  char buf[4096];
  for (std::size_t k = 0; k < n; ++k) {
    Add a;
    a.number = static_cast<int32_t>(k) + 1;
    a.copies = copies[k % (sizeof copies / sizeof copies[0])];
    a.placement = 1;
    // The index moves on by one for each request and wraps round, so every value passes through
    // all six fields.
    for (std::size_t i = 0; i < 6; ++i) a.values[i] = values[(k + i) % kValues];
    ASSERT_EQ(a(), 0);
    std::snprintf(buf, sizeof buf,
                  "REQUEST;                     /*   %d   */\r\nPLOTTER=\"PLT1\";\r\n"
                  "NEWPLOT=\"MODEL\";\r\nCOPIES=%3d;\r\nLOADX=%lf;\r\nLOADY=%lf;\r\n"
                  "ANGLE=%lf;\r\nSCALE=%lf;\r\nHEIGHT=%lf;\r\nWIDTH=%lf;\r\n",
                  static_cast<int>(k) + 1, a.copies, a.values[0], a.values[1], a.values[2],
                  a.values[3], a.values[4], a.values[5]);
    expect += buf;
  }
  const std::string path = dir() + "/values";
  // Writes the list straight to a path of its own, with no reservation. The list is therefore left
  // for TearDown to clear.
  ASSERT_EQ(plt_wrreq(path.c_str(), prq_head(0)), 0);
  EXPECT_EQ(read_file(path), header(path, static_cast<int>(n)) + expect);
}

TEST_F(ReqfilTest, EmptyListWritesTheHeaderAndReportsOne) {
  std::string name;
  ASSERT_EQ(reqfil(1, &name), 0);
  // Status 1 here does not mean that nothing was written: the file gets its header with a count of
  // 0.
  EXPECT_EQ(reqfil(2), 1);
  EXPECT_EQ(read_file(dir() + "/" + name), header(dir() + "/" + name, 0));
  EXPECT_EQ(plt_wrreq(nullptr, nullptr), 1);
  EXPECT_EQ(plt_wrreq("", nullptr), 1);
}

// A file that cannot be written keeps the list and the reservation; once writing works
// again the same call succeeds.
TEST_F(ReqfilTest, FailedWriteKeepsListAndReservation) {
  // Runs in a child process, because the file size limit and the ignored signal apply to the whole
  // process and would affect the tests that follow.
  auto r = ipctest::run_child([&] {
    std::string name;
    CHILD_CHECK(reqfil(1, &name) == 0);
    Add a;
    a.comment = std::string(120, 'c');
    CHILD_CHECK(a() == 0);
    // By default SIGXFSZ ends a process that writes past the limit. Ignored, it lets the write
    // fail with an error that the code can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    CHILD_CHECK(getrlimit(RLIMIT_FSIZE, &old) == 0);
    struct rlimit small = old;
    // The header alone is longer than 64 bytes, so the write must fail. Just the soft limit is
    // lowered, which allows it to be raised again below.
    small.rlim_cur = 64;
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &small) == 0);
    CHILD_CHECK(reqfil(2) == 1);
    CHILD_CHECK(prq_head(0) != nullptr);
    // The reserved file is still empty and is the sole entry, so the failed attempt left neither
    // part of its text nor a temporary file.
    CHILD_CHECK(fs::file_size(dir() + "/" + name) == 0);
    CHILD_CHECK(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()) == 1);
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &old) == 0);
    CHILD_CHECK(reqfil(2) == 0);
    CHILD_CHECK(prq_head(0) == nullptr);
    CHILD_CHECK(read_file(dir() + "/" + name).find(a.comment) != std::string::npos);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// Two processes reserving at once never share a number.
TEST_F(ReqfilTest, TwoProcessesReserveDistinctNames) {
  std::vector<pid_t> kids;
  for (int k = 0; k < 2; ++k) {
    // Output still buffered at the fork would be printed once by each process.
    std::fflush(nullptr);
    pid_t p = fork();
    if (p == 0) {
      // Ends a child that hangs, so that the waitpid below cannot wait for ever.
      alarm(60);
      for (int i = 0; i < 50; ++i) {
        if (reqfil(1) != 0) _exit(1);
        Add a;
        a.number = k * 100 + i;
        a.newplot = "P" + std::to_string(k) + "-" + std::to_string(i);
        if (a() != 0 || reqfil(2) != 0) _exit(2);
      }
      // Leaves without running destructors or exit handlers, so a child does not remove the
      // temporary directories its parent still uses.
      _exit(0);
    }
    ASSERT_GT(p, 0);
    kids.push_back(p);
  }
  for (pid_t p : kids) {
    int ws = 0;
    ASSERT_EQ(waitpid(p, &ws, 0), p);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << ws;
  }
  std::set<std::string> models;
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir())) {
    ++files;
    const std::string t = read_file(e.path());
    const std::size_t at = t.find("NEWPLOT=\"");
    ASSERT_NE(at, std::string::npos) << e.path();
    // NEWPLOT=" is nine characters long, so the search for the closing quote starts at + 9, past
    // the opening one. Each request has its own model name, P0-0 to P1-49, so a number used twice
    // would leave fewer than 100 files or names.
    models.insert(t.substr(at, t.find('"', at + 9) - at));
  }
  EXPECT_EQ(files, 100);
  EXPECT_EQ(models.size(), 100u) << "no file was emptied by another process";
}

}  // namespace
