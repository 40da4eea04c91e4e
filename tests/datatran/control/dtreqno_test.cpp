// Request numbers, the counter lock, the status report test and the path-template helpers.
#include "datatran/control/dtreqno.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "datamgmt/dmnamechk.h"
#include "datatran/control/dtstatus.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// An installation root with its DATATRAN directories.
class DtReq : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  std::string counter;
  void SetUp() override {
    fs::create_directories(dir / "DATATRAN/SYSINFO");
    fs::create_directories(dir / "DATATRAN/REPORTS");
    // Only the path is set; the counter does not exist until a test calls put().
    counter = dir / "DATATRAN/SYSINFO/nxtreq";
    root.set(dir.path);
    rootcache_start();
  }
  void TearDown() override { rootcache_start(); }
  void put(const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next call reads it.
    std::ofstream(counter, std::ios::binary | std::ios::trunc) << text;
  }
  // Files of the counter directory other than the counter and its lock.
  std::vector<std::string> leftovers() const {
    // An entry here would be a working file that a call left behind after updating the counter.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir / "DATATRAN/SYSINFO")) {
      const std::string n = e.path().filename().string();
      if (n != "nxtreq" && n != "nxtreq.lock") out.push_back(n);
    }
    return out;
  }
};

TEST_F(DtReq, CounterTable) {
  struct Case {
    const char* text;
    int32_t first, holds, second;
  };
  // Numbers run from 1 to 9999: 9999 is handed out and the file goes back to 1. Text outside that
  // range or without a number counts as 1, so 12000 gives 1 and leaves 2.
  const Case cases[] = {{"1", 1, 2, 2},     {"9999", 9999, 1, 1}, {"12000", 1, 2, 2},
                        {"0", 1, 2, 2},     {"-5", 1, 2, 2},      {"x", 1, 2, 2},
                        {"", 1, 2, 2},      {"9998", 9998, 9999, 9999}};
  for (const Case& c : cases) {
    put(c.text);
    int32_t n = -1, id = -1, st = -1;
    gtrqno(&n, &id, &st);
    EXPECT_EQ(st, 0) << c.text;
    EXPECT_EQ(n, c.first) << c.text;
    EXPECT_GE(id, 0) << c.text;
    // The file holds the next number to give, not the last one given, so the second call returns
    // exactly this value.
    EXPECT_EQ(slurp(counter), std::to_string(c.holds)) << c.text;  // no line end
    gtrqno(&n, &id, &st);
    EXPECT_EQ(st, 0) << c.text;
    EXPECT_EQ(n, c.second) << c.text;
    EXPECT_TRUE(leftovers().empty()) << c.text;
  }
}

TEST_F(DtReq, WithoutACounterNoNumber) {
  int32_t n = -1, id = -1, st = -1;
  gtrqno(&n, &id, &st);
  // A missing counter is an error, unlike the empty one in the table above, which counts as 1.
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(fs::exists(counter + ".lock"));  // no lock taken
}

TEST_F(DtReq, TheCountersPermissionsStay) {
  put("7");
  fs::permissions(counter, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int32_t n = 0, id = 0, st = 0;
  gtrqno(&n, &id, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(n, 7);
  const auto want = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // Group read is the telling bit: a counter or lock file created with owner-only permissions
  // would lose it.
  EXPECT_EQ(fs::status(counter).permissions() & fs::perms::all, want);
  EXPECT_EQ(fs::status(counter + ".lock").permissions() & fs::perms::all, want);
}

TEST_F(DtReq, TheLockIsExclusiveAndReleased) {
  put("1");
  int32_t a = -1, b = -1, st = -1;
  dt_reqsem(1, counter.c_str(), 'd', a, st);
  ASSERT_EQ(st, 0);
  // The second request comes from the same process and must still be refused. A classic fcntl
  // record lock belongs to the process and would be granted again here.
  dt_reqsem(1, counter.c_str(), 'd', b, st);
  EXPECT_EQ(st, 1);  // held
  dt_reqsem(2, counter.c_str(), 'd', a, st);
  EXPECT_EQ(st, 0);
  dt_reqsem(2, counter.c_str(), 'd', a, st);
  EXPECT_EQ(st, 0);  // gone already
  dt_reqsem(1, counter.c_str(), 'd', b, st);
  EXPECT_EQ(st, 0);
  dt_reqsem(2, counter.c_str(), 'd', b, st);
  int32_t other = 77;
  dt_reqsem(3, counter.c_str(), 'd', other, st);
  // Kind 3 neither takes nor releases: it reports 0 and leaves the caller's id alone.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(other, 77);
}

TEST_F(DtReq, ChildProcessesShareTheCounter) {
  put("1");
  // 8 * 200 = 1600 numbers stay below 9999, so the counter does not wrap and every number must be
  // different.
  constexpr int kids = 8, calls = 200;
  std::vector<std::pair<pid_t, int>> ps;
  for (int k = 0; k < kids; ++k) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t p = ::fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
      ::close(fds[0]);
      for (int i = 0; i < calls; ++i) {
        int32_t n = 0, id = 0, st = 0;
        gtrqno(&n, &id, &st);
        // A failed call is sent as -1, which would then be the smallest number in the set and fail
        // the check for 1. As dt_reqsem refuses a held lock with 1, gtrqno has to wait for its
        // turn.
        if (st != 0) n = -1;
        // The child leaves through _exit, so the test's destructors do not run in it and the
        // directory the others still use stays.
        if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(2);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its write end before the next fork, so no later child inherits it.
    // Otherwise the read loop below would not see the end of the pipe when this child exits.
    ps.emplace_back(p, fds[0]);
  }
  std::set<int32_t> got;
  int count = 0;
  for (auto& [p, fd] : ps) {
    int32_t n = 0;
    while (::read(fd, &n, sizeof n) == sizeof n) {
      got.insert(n);
      ++count;
    }
    ::close(fd);
    int ws = 0;
    ::waitpid(p, &ws, 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  }
  // Together these checks leave no gap: 1600 numbers arrived, all different, the smallest 1 and
  // the largest 1600, and the file holds 1601.
  EXPECT_EQ(count, kids * calls);
  EXPECT_EQ(got.size(), static_cast<size_t>(kids * calls));
  EXPECT_EQ(*got.begin(), 1);
  EXPECT_EQ(*got.rbegin(), kids * calls);
  EXPECT_EQ(slurp(counter), std::to_string(kids * calls + 1));
}

TEST_F(DtReq, AKilledHolderBlocksNoOne) {
  put("5");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t p = ::fork();
  ASSERT_GE(p, 0);
  if (p == 0) {
    int32_t id = 0, st = 0;
    dt_reqsem(1, counter.c_str(), 'd', id, st);
    const char c = st == 0 ? 'y' : 'n';
    // The byte tells the parent that the lock attempt is over, so the parent's own attempt cannot
    // come first.
    if (::write(fds[1], &c, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(fds[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  int32_t id = 0, st = -1;
  dt_reqsem(1, counter.c_str(), 'd', id, st);
  EXPECT_EQ(st, 1);  // the child holds it
  ::kill(p, SIGKILL);
  // SIGKILL gives the child no chance to release anything. Waiting for its end ensures that its
  // descriptors are closed before the lock is requested again.
  int ws = 0;
  ::waitpid(p, &ws, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  int32_t n = 0;
  gtrqno(&n, &id, &st);
  EXPECT_EQ(st, 0);
  // The dead holder had only the lock and never changed the counter, so the number is still 5.
  EXPECT_EQ(n, 5);
}

TEST_F(DtReq, StatusReportIsOnlyTested) {
  int32_t st = 0;
  dt_status(4, 0, 0, st);
  EXPECT_EQ(st, 3);
  const std::string f = dir / "DATATRAN/REPORTS/dt_status_file";
  // The length 9 is given because the text contains a zero byte, which would otherwise end it
  // after "req 1".
  const std::string bytes("req 1\0\x01\xff\n", 9);
  std::ofstream(f, std::ios::binary) << bytes;
  const auto before = fs::last_write_time(f);
  dt_status(4, 3, 2, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(slurp(f), bytes);
  // Status -1 says the file is there; equal bytes and an equal write time show that it was neither
  // rewritten nor emptied.
  EXPECT_EQ(fs::last_write_time(f), before);
}

TEST(DmNameChk, SeparatorsAndNames) {
  char out[32];
  dm_sepswap(0, "a/b,c", out);
  EXPECT_STREQ(out, "a,b,c");
  dm_sepswap(1, "a/b,c", out);
  EXPECT_STREQ(out, "a/b/c");
  char same[] = "x/y,z";
  // Working in place is possible because one separator replaces another and the length stays the
  // same.
  dm_sepswap(0, same, same);  // the output is the input
  EXPECT_STREQ(same, "x,y,z");

  struct Case {
    const char* in;
    int32_t result;
    const char* out;
  };
  // 24 bytes without a zero byte, followed by a guard that must not be read.
  struct {
    char name[24];
    char guard[4];
  } bare{};
  std::memcpy(bare.name, "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
  std::memcpy(bare.guard, "YZ,", 4);
  char o24[25];
  // 24 characters exceed the 20 a name may have, hence 531. Reading on into the guard would add YZ
  // and overrun the 25 bytes of o24.
  EXPECT_EQ(dm_namechk(bare.name, o24), 531);
  EXPECT_STREQ(o24, "ABCDEFGHIJKLMNOPQRSTUVWX");
  // Trailing blanks are dropped before the length is judged, so 20 digits and four blanks pass
  // while 21 digits give 531. A comma is refused at any length, a leading blank stays, and a
  // refused name is still copied, up to 24 characters.
  const Case cases[] = {{"12345678901234567890    ", 0, "12345678901234567890"},
                        {"123456789012345678901", 531, "123456789012345678901"},
                        {"a,b", 531, "a,b"},
                        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 531, "ABCDEFGHIJKLMNOPQRSTUVWX"},
                        {"ABCDEFGHIJKLMNOPQRST,", 531, "ABCDEFGHIJKLMNOPQRST,"},
                        {"", 0, ""},
                        {"      ", 0, ""},
                        {" lead  ", 0, " lead"}};
  for (const Case& c : cases) {
    char o[25];
    // The fill leaves no zero byte in the buffer, so a result without its own terminator would not
    // compare equal.
    std::memset(o, 'z', sizeof o);
    EXPECT_EQ(dm_namechk(c.in, o), c.result) << c.in;
    EXPECT_STREQ(o, c.out) << c.in;
    EXPECT_EQ(dt_mdlnorm(c.in, o), c.result) << c.in;
  }
}

}  // namespace
