#include "base/fileunit.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/syserr.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : s) {
    r.push_back(d[c >> 4]);
    r.push_back(d[c & 15]);
  }
  return r;
}
std::string le32(int32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

int open_fds() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d != nullptr && readdir(d) != nullptr) ++n;
  if (d != nullptr) closedir(d);
  return n;
}

class FileunitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    sysids_start();
    normpath_start();
  }
  void TearDown() override { sysids_start(); }

  int32_t open_unit(const std::string& p, int32_t mode, int32_t perm = 0) {
    int32_t unit = 0;
    EXPECT_EQ(filopn(p.c_str(), &unit, &mode, &perm), 0) << p;
    return unit;
  }
  TempDir tmp;
};

// ---- Opening ----------------------------------------------------------------------------

TEST_F(FileunitTest, OpenModesAndTheirChecks) {
  int32_t unit = 0, mode = 1, perm = 0;
  std::string missing = tmp / "a/b/new.dat";
  EXPECT_EQ(filopn(missing.c_str(), &unit, &mode, &perm), ENOENT);
  EXPECT_EQ(unit, -1);
  mode = 6;
  EXPECT_EQ(filopn(missing.c_str(), &unit, &mode, &perm), -2);
  mode = -1;
  EXPECT_EQ(filopn(missing.c_str(), &unit, &mode, &perm), -2);
  mode = 0;
  perm = 0750;
  EXPECT_EQ(filopn(missing.c_str(), &unit, &mode, &perm), 0);
  EXPECT_TRUE(fs::exists(missing));
  EXPECT_EQ(unit & FU_INSIDE, 0);
  EXPECT_EQ(fu_kind(unit), FU_KIND_REGULAR);
  mode_t um = umask(0);
  umask(um);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "a/b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, (0750 & ~um) | 02000);
  ASSERT_EQ(stat(missing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~um);
  sys_close(unit);
  EXPECT_EQ(unit, -1);
}

TEST_F(FileunitTest, PositionInsideFlagAndKind) {
  write_file(tmp / "full", "0123456789");
  write_file(tmp / "empty", "");
  int32_t u = open_unit(tmp / "full", 0);
  EXPECT_NE(u & FU_INSIDE, 0);
  EXPECT_EQ(fu_kind(u), FU_KIND_REGULAR);
  int32_t pos = -1;
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 0);
  sys_close(u);
  u = open_unit(tmp / "full", 3);
  EXPECT_EQ(u & FU_INSIDE, 0);
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 10);
  sys_close(u);
  u = open_unit(tmp / "empty", 0);
  EXPECT_EQ(u & FU_INSIDE, 0);
  sys_close(u);
}

// An open that truncates leaves an empty file: a framed record written first goes out
// plain, in the read-write and the write-only truncating mode alike.
TEST_F(FileunitTest, TruncatingOpenStartsOutsideTheFile) {
  for (int32_t mode : {2, 5}) {
    const std::string p = tmp / ("held" + std::to_string(mode));
    write_file(p, le32(4) + "old!" + le32(4));
    int32_t u = open_unit(p, mode);
    EXPECT_EQ(u & FU_INSIDE, 0) << mode;
    int32_t st = -9;
    sys_wrrec(u, "new", 3, 1, 0, st, 2, 1, 8);
    EXPECT_EQ(st, 0) << mode;
    sys_close(u);
    EXPECT_EQ(hex(read_file(p)), hex(le32(3) + "new" + le32(3))) << mode;
  }
}

// A write-only unit that is rewound (record index 0) cannot read an old frame there: it
// writes the record plainly instead of failing.
TEST_F(FileunitTest, WriteOnlyUnitRewoundWritesFramedRecords) {
  const std::string p = tmp / "wo";
  int32_t u = open_unit(p, 5);
  int32_t st = -9;
  sys_wrrec(u, "abcd", 4, 1, 0, st, 2, 1, 8);
  ASSERT_EQ(st, 0);
  sys_wrrec(u, "xy", 2, 0, 0, st, 2, 1, 8);  // back to the start
  EXPECT_NE(u & FU_INSIDE, 0);
  EXPECT_EQ(st, 0);
  sys_close(u);
  EXPECT_EQ(hex(read_file(p)), hex(le32(2) + "xy" + le32(2) + std::string(2, '\0')));
}

TEST_F(FileunitTest, DirectoriesAndOtherKinds) {
  fs::create_directories(tmp / "d");
  int32_t unit = 0, mode = 0, perm = 0;
  EXPECT_EQ(filopn((tmp / "d").c_str(), &unit, &mode, &perm), EACCES);
  EXPECT_EQ(unit, -1);
  mode = 1;
  EXPECT_EQ(filopn((tmp / "d").c_str(), &unit, &mode, &perm), 0);
  EXPECT_EQ(fu_kind(unit), FU_KIND_DIR);
  EXPECT_EQ(sys_ftrunc(unit, 0), EINVAL);
  sys_close(unit);
  ASSERT_EQ(mkfifo((tmp / "p").c_str(), 0600), 0);
  EXPECT_EQ(filopn((tmp / "p").c_str(), &unit, &mode, &perm), EACCES);
}

TEST_F(FileunitTest, AccessRightsAreChecked) {
  write_file(tmp / "ro", "x");
  chmod((tmp / "ro").c_str(), 0444);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "ro").c_str(), &st), 0);
  sysids.recorded = 1;
  sysids.uid = static_cast<int32_t>(st.st_uid) + 1;
  sysids.gid = static_cast<int32_t>(st.st_gid) + 1;
  sysids.name_looked = 1;
  int32_t unit = 0, mode = 0, perm = 0;
  EXPECT_EQ(filopn((tmp / "ro").c_str(), &unit, &mode, &perm), EACCES);
  mode = 1;
  EXPECT_EQ(filopn((tmp / "ro").c_str(), &unit, &mode, &perm), 0);
  sys_close(unit);
  chmod((tmp / "ro").c_str(), 0440);
  EXPECT_EQ(filopn((tmp / "ro").c_str(), &unit, &mode, &perm), EACCES);
}

// Every open mode against every kind of path: the function result, the unit (-1 after a
// failure, no descriptor left open), the position-inside flag, the kind, the position, what
// the file holds afterwards, and what the error history gained (each failure once, the
// mode's -2 never; a created file keeps the 2 of the stat that found it missing).
TEST_F(FileunitTest, EveryModeOnEveryKindOfPath) {
  enum State { kMissing, kEmpty, kFull, kDir, kFifo, kReadOnly, kStates };
  const char* names[kStates] = {"missing", "empty", "full", "directory", "fifo", "read-only"};
  struct Want {
    int32_t status;
    int32_t inside;  // bit 15 set (1) or clear (0)
    int32_t kind;
    int32_t pos;   // position after the open
    int32_t size;  // bytes the file holds afterwards (-1: it does not exist)
  };
  // [state][mode]
  const Want want[kStates][6] = {
      // missing: created in the creating modes (0, 2, 3, 5), 2 in the others
      {{0, 0, 1, 0, 0}, {2, 0, 0, 0, -1}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {2, 0, 0, 0, -1},
       {0, 0, 1, 0, 0}},
      // empty: opened outside the file in every mode
      {{0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0},
       {0, 0, 1, 0, 0}},
      // ten bytes: inside unless appending or truncated
      {{0, 1, 1, 0, 10}, {0, 1, 1, 0, 10}, {0, 0, 1, 0, 0}, {0, 0, 1, 10, 10}, {0, 1, 1, 0, 10},
       {0, 0, 1, 0, 0}},
      // a directory opens only in the reading modes
      {{13, 0, 0, 0, 0}, {0, 1, 4, 0, 0}, {13, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {0, 1, 4, 0, 0},
       {13, 0, 0, 0, 0}},
      // neither a regular file nor a directory
      {{13, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {13, 0, 0, 0, 0}, {13, 0, 0, 0, 0},
       {13, 0, 0, 0, 0}},
      // someone else's file that this user may only read
      {{13, 0, 0, 0, 10}, {0, 1, 1, 0, 10}, {13, 0, 0, 0, 10}, {13, 0, 0, 0, 10},
       {0, 1, 1, 0, 10}, {13, 0, 0, 0, 10}},
  };
  for (int s = 0; s < kStates; ++s) {
    for (int32_t mode = 0; mode < 6; ++mode) {
      const Want& w = want[s][mode];
      const std::string p = tmp / (std::to_string(s) + "_" + std::to_string(mode) + "/f");
      fs::create_directories(fs::path(p).parent_path());
      if (s == kEmpty) write_file(p, "");
      if (s == kFull || s == kReadOnly) write_file(p, "0123456789");
      if (s == kDir) fs::create_directories(p);
      if (s == kFifo) {
        ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
      }
      sysids_start();
      if (s == kReadOnly) {
        chmod(p.c_str(), 0644);
        struct stat st {};
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        sysids.recorded = 1;
        sysids.uid = static_cast<int32_t>(st.st_uid) + 1;
        sysids.gid = static_cast<int32_t>(st.st_gid) + 1;
        sysids.name_looked = 1;
      }
      errhist_start();
      sys_saverr(0, 0);  // a started, empty history
      const int before = open_fds();
      const std::string at = std::string(names[s]) + " mode " + std::to_string(mode);
      int32_t unit = 12345, m = mode, perm = 0;
      EXPECT_EQ(filopn(p.c_str(), &unit, &m, &perm), w.status) << at;
      int recorded = 0;
      for (int32_t e : errhist.entry) recorded += e != -1;
      if (w.status != 0) {
        EXPECT_EQ(unit, FU_NOFILE) << at;
        EXPECT_EQ(open_fds(), before) << at;
        EXPECT_EQ(recorded, 1) << at;
        EXPECT_EQ(errhist.entry[0], w.status) << at;
      } else {
        ASSERT_NE(unit, FU_NOFILE) << at;
        EXPECT_EQ((unit & FU_INSIDE) != 0, w.inside != 0) << at;
        EXPECT_EQ(fu_kind(unit), w.kind) << at;
        int32_t pos = -9;
        EXPECT_EQ(sys_seek(0, unit, pos), 0) << at;
        EXPECT_EQ(pos, w.pos) << at;
        EXPECT_EQ(recorded, s == kMissing ? 1 : 0) << at;
        if (s == kMissing) {
          EXPECT_EQ(errhist.entry[0], ENOENT) << at;
        }
        sys_close(unit);
        EXPECT_EQ(unit, FU_NOFILE) << at;
        EXPECT_EQ(open_fds(), before) << at;
      }
      if (s != kDir && s != kFifo) {
        std::error_code ec;
        const auto size = fs::file_size(p, ec);
        EXPECT_EQ(ec ? -1 : static_cast<int32_t>(size), w.size) << at;
      }
      // The unit the caller passed is -1 even for a mode outside 0-5, and nothing is
      // recorded for it.
      errhist_start();
      sys_saverr(0, 0);
      int32_t bad = mode == 0 ? -1 : 5 + mode;
      unit = 12345;
      EXPECT_EQ(filopn(p.c_str(), &unit, &bad, &perm), -2) << at;
      EXPECT_EQ(unit, FU_NOFILE) << at;
      for (int32_t e : errhist.entry) EXPECT_EQ(e, -1) << at;
    }
  }
  sysids_start();
}

// A descriptor closed directly (not through the unit routines) is handed out again by the
// next open: whatever the mode, the unit reads and writes the file it names now, never lines
// of the file that held the descriptor before.
TEST_F(FileunitTest, ReusedDescriptorServesTheNewFileInEveryMode) {
  const std::string a = tmp / "a", b = tmp / "b";
  for (int32_t mode = 0; mode < 6; ++mode) {
    const std::string at = "mode " + std::to_string(mode);
    write_file(a, "alpha\nbeta\n");
    write_file(b, "gamma\ndelta\n");
    int32_t ua = open_unit(a, 1);
    char line[16];
    int32_t len = 0, st = -9;
    sys_rdrec(ua, line, len, 1, st, 3, 8);
    ASSERT_EQ(st, 0) << at;
    ASSERT_EQ(std::string(line, 5), "alpha") << at;
    close(fu_fd(ua));
    int32_t ub = open_unit(b, mode);
    ASSERT_EQ(fu_fd(ub), fu_fd(ua)) << at << ": the descriptor was not reused";
    std::string want = "gamma";
    if (mode == 2 || mode == 5) {  // truncated: write a line first
      sys_wrrec(ub, "omega", 5, 1, 0, st, 3, 1, 8);
      ASSERT_EQ(st, 0) << at;
      want = "omega";
    }
    if (mode == 5) {
      sys_close(ub);
      EXPECT_EQ(read_file(b), "omega\n") << at;
      continue;
    }
    int32_t zero = 0;
    ASSERT_EQ(sys_seek(1, ub, zero), 0) << at;
    std::memset(line, 0, sizeof line);
    sys_rdrec(ub, line, len, 1, st, 3, 8);
    EXPECT_EQ(st, 0) << at;
    EXPECT_EQ(len, 5) << at;
    EXPECT_EQ(std::string(line, 5), want) << at;
    sys_close(ub);
  }
}

TEST_F(FileunitTest, DescriptorBeyondTwelveBitsIsRefused) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  if (old.rlim_max < 4200) GTEST_SKIP() << "descriptor limit too low";
  struct rlimit lim = old;
  lim.rlim_cur = 4200;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lim), 0);
  std::vector<int> held;
  int probe = open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  while (true) {
    int d = dup(probe);
    ASSERT_GE(d, 0);
    held.push_back(d);
    if (d >= 4095) break;
  }
  int before = open_fds();
  int32_t unit = 0, mode = 0, perm = 0;
  EXPECT_EQ(filopn((tmp / "late").c_str(), &unit, &mode, &perm), EMFILE);
  EXPECT_EQ(unit, -1);
  EXPECT_EQ(open_fds(), before);
  EXPECT_EQ(errhist.entry[0], EMFILE);
  for (int d : held) close(d);
  close(probe);
  setrlimit(RLIMIT_NOFILE, &old);
}

// ---- Writing records: bytes on disk ------------------------------------------------------

TEST_F(FileunitTest, EveryWrittenFormatOnDisk) {
  struct Case {
    int32_t format;
    const char* data;
    int32_t length, width;
    std::string bytes;
  } cases[] = {
      {0, "ABCDE", 0, 5, "ABCDE\n"},
      {1, "AB   ", 2, 5, std::string("AB   \x02\x00\n", 8)},
      {2, "hello", 5, 9, le32(5) + "hello" + le32(5)},
      {3, "hi", 2, 9, "hi\n"},
      {3, "", 0, 9, "\n"},
      {4, "raw!", 4, 9, "raw!"},
      {5, "\x01\x02", 2, 9, "\x01\x02"},
      {6, "z", 1, 9, "z"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string p = tmp / ("f" + std::to_string(n++));
    int32_t u = open_unit(p, 2);
    int32_t st = -9;
    sys_wrrec(u, c.data, c.length, 0, 0, st, c.format, 1, c.width);
    EXPECT_EQ(st, 0) << c.format;
    sys_close(u);
    EXPECT_EQ(hex(read_file(p)), hex(c.bytes)) << "format " << c.format;
  }
}

// A record write that the file-size limit cuts short: the short write is the failure and
// is reported as no space (28), not as the error of a further write (27, the file too
// large); a write at the limit itself reports its own error. Run in a child process whose
// files may grow to `limit` bytes, with SIGXFSZ ignored.
TEST_F(FileunitTest, AShortWriteReportsItsOwnFailure) {
  struct Case {
    const char* what;
    int64_t before;  // bytes in the file, written before the limit is set
    rlim_t limit;
    int32_t format, length, width;
    int32_t status;
  } cases[] = {
      {"raw record across the limit", 0, 10, 4, 30, 30, ENOSPC},
      {"raw record after old bytes across the limit", 5, 12, 4, 20, 20, ENOSPC},
      {"text line across the limit", 0, 12, 0, 0, 20, ENOSPC},
      {"framed record across the limit", 0, 6, 2, 20, 20, ENOSPC},
      {"raw record at the limit", 10, 10, 4, 4, 4, EFBIG},
      {"raw record inside the limit", 4, 100, 4, 30, 30, 0},
  };
  const std::string data(64, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = tmp / "limited";
    write_file(p, std::string(static_cast<std::size_t>(c.before), 'o'));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      signal(SIGXFSZ, SIG_IGN);
      int32_t st = INT32_MIN;
      struct rlimit r {};
      if (getrlimit(RLIMIT_FSIZE, &r) == 0 &&
          (r.rlim_max == RLIM_INFINITY || r.rlim_max >= c.limit)) {
        r.rlim_cur = c.limit;
        int32_t unit = 0, mode = 3, perm = 0;  // mode 3: read and write, the bytes kept
        if (setrlimit(RLIMIT_FSIZE, &r) == 0 && filopn(p.c_str(), &unit, &mode, &perm) == 0) {
          int32_t pos = -1;  // to the end; record index 1 writes there (0 would rewind)
          sys_seek(1, unit, pos);
          sys_wrrec(unit, data.data(), c.length, c.format == 0 ? 0 : 1, 0, st, c.format, 1,
                    c.width);
          sys_close(unit);
        }
      }
      const ssize_t w = write(fds[1], &st, sizeof st);
      _exit(w == static_cast<ssize_t>(sizeof st) ? 0 : 1);
    }
    close(fds[1]);
    int32_t st = INT32_MIN;
    EXPECT_EQ(read(fds[0], &st, sizeof st), static_cast<ssize_t>(sizeof st));
    close(fds[0]);
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_EQ(st, c.status);
    if (c.status == 0) {
      EXPECT_EQ(read_file(p), std::string(static_cast<std::size_t>(c.before), 'o') +
                                  data.substr(0, static_cast<std::size_t>(c.length)));
    }
  }
}

TEST_F(FileunitTest, FixedRecordsAreAddressedByIndex) {
  int32_t u = open_unit(tmp / "fixed", 2);
  int32_t st = -9;
  sys_wrrec(u, "0123456789", 10, 3, 0, st, 0, 1, 10);
  EXPECT_EQ(st, 0);
  int32_t pos = 0;
  sys_seek(0, u, pos);
  EXPECT_EQ(pos, 44);
  sys_close(u);
  std::string on_disk = read_file(tmp / "fixed");
  ASSERT_EQ(on_disk.size(), 44u);
  EXPECT_EQ(on_disk.substr(33), "0123456789\n");
  EXPECT_EQ(on_disk.substr(0, 33), std::string(33, '\0'));
}

TEST_F(FileunitTest, RepeatCountAndCloseFlag) {
  int32_t u = open_unit(tmp / "rep", 2);
  int32_t st = 777;
  sys_wrrec(u, "ab", 2, 1, 0, st, 3, 0, 8);
  EXPECT_EQ(st, 777);
  sys_wrrec(u, "ab", 2, 1, 0, st, 3, 3, 8);
  EXPECT_EQ(st, 0);
  int32_t kept = u;
  sys_bufio(u, "c", 1, 1, 1, st, 3, 1, 8);
  EXPECT_EQ(u, kept);
  EXPECT_EQ(fcntl(fu_fd(u), F_GETFD), -1);  // the descriptor is closed
  EXPECT_EQ(read_file(tmp / "rep"), "ab\nab\nab\nc\n");
}

TEST_F(FileunitTest, BadWriteArguments) {
  int32_t u = open_unit(tmp / "bad", 2);
  struct Case {
    int32_t format, length, width, status;
  } cases[] = {
      {0, 0, 0, REC_BADWIDTH},   {7, 1, 4, REC_BADFORMAT}, {-1, 1, 4, REC_BADFORMAT},
      {4, 0, 4, REC_BADFORMAT},  {2, 0, 4, REC_BADFORMAT}, {1, 5, 4, REC_BADFORMAT},
      {3, -1, 4, REC_BADFORMAT},
  };
  for (const auto& c : cases) {
    int32_t st = 0;
    sys_wrrec(u, "abcdefgh", c.length, 1, 0, st, c.format, 1, c.width);
    EXPECT_EQ(st, c.status) << c.format << "/" << c.length << "/" << c.width;
    EXPECT_EQ(errhist.entry[0], c.status);
  }
  sys_close(u);
  EXPECT_EQ(read_file(tmp / "bad"), "");
}

// ---- Reading records --------------------------------------------------------------------

TEST_F(FileunitTest, TextLinesIntoAField) {
  write_file(tmp / "t", "AB\n\n");
  int32_t u = open_unit(tmp / "t", 1);
  char buf[4];
  int32_t len = -9, st = -9;
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(std::string(buf, 4), "AB  ");
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(std::string(buf, 4), "    ");
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, -1);
  // Index 0 rewinds.
  sys_rdrec(u, buf, len, 0, st, 3, 4);
  EXPECT_EQ(len, 2);
  sys_close(u);
}

TEST_F(FileunitTest, OverlongTextLineAndALastLineWithoutLineFeed) {
  write_file(tmp / "t", "abcdefghij\nxyz\nend");
  int32_t u = open_unit(tmp / "t", 1);
  char buf[4];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, REC_TOOLONG);
  EXPECT_EQ(len, -10);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(errhist.entry[0], REC_TOOLONG);
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 3);
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::string(buf, 4), "end ");
  sys_rdrec(u, buf, len, 1, st, 3, 4);
  EXPECT_EQ(st, -1);
  sys_close(u);
}

TEST_F(FileunitTest, LinesFromAPipe) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "ab\nlonger\nc", 11), 11);
  close(p[1]);
  int32_t u = p[0];
  EXPECT_EQ(sys_fstat(u), FU_KIND_FIFO);
  char buf[4];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 0, st, 3, 4);
  EXPECT_EQ(len, 2);
  sys_rdrec(u, buf, len, 0, st, 3, 4);
  EXPECT_EQ(len, -6);
  EXPECT_EQ(st, REC_TOOLONG);
  sys_rdrec(u, buf, len, 0, st, 3, 4);
  EXPECT_EQ(len, 1);
  sys_rdrec(u, buf, len, 0, st, 3, 4);
  EXPECT_EQ(st, -1);
  int32_t pos = 0;
  EXPECT_EQ(sys_seek(1, u, pos), ESPIPE);
  sys_close(u);
}

TEST_F(FileunitTest, LineReadsLeaveThePositionAfterTheLine) {
  write_file(tmp / "mix", "one\ntwo\nthree\n");
  int32_t u = open_unit(tmp / "mix", 0);
  char buf[8];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  ASSERT_EQ(len, 3);
  int32_t pos = 0;
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 4);
  // A raw record written now lands right after the first line.
  sys_wrrec(u, "TWO", 3, 1, 0, st, 4, 1, 8);
  EXPECT_EQ(st, 0);
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  EXPECT_EQ(len, 0);  // the rest of the rewritten line
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "three");
  sys_close(u);
  EXPECT_EQ(read_file(tmp / "mix"), "one\nTWO\nthree\n");
  // The descriptor itself is where the routines say.
  u = open_unit(tmp / "mix", 1);
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  off_t k = lseek(fu_fd(u), 0, SEEK_CUR);
  sys_seek(0, u, pos);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(lseek(fu_fd(u), 0, SEEK_CUR), 4);
  (void)k;
  sys_close(u);
}

// Every text line comes from what the file holds when it is read: a line changed
// through another descriptor after the first read is seen changed.
TEST_F(FileunitTest, TextLinesSeeChangesMadeMeanwhile) {
  write_file(tmp / "shared", "host1\nhost2\nhost3\n");
  int32_t u = open_unit(tmp / "shared", 1);
  char buf[8];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  ASSERT_EQ(std::string(buf, static_cast<std::size_t>(len)), "host1");
  int fd = open((tmp / "shared").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "HOST2\nHOST3", 11, 6), 11);
  close(fd);
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "HOST2");
  // The same after a rewind with index 0 and for a line longer than the field.
  sys_rdrec(u, buf, len, 0, st, 3, 8);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "host1");
  fd = open((tmp / "shared").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "a-much-longer", 13, 6), 13);
  close(fd);
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  EXPECT_EQ(st, REC_TOOLONG);
  EXPECT_EQ(len, -13);
  EXPECT_EQ(std::string(buf, 8), "a-much-l");
  sys_rdrec(u, buf, len, 1, st, 3, 8);
  EXPECT_EQ(st, -1);
  sys_close(u);
}

// Lines that another writer appends after the end was reached are read; a truncation
// meanwhile ends the lines without harm.
TEST_F(FileunitTest, TextLinesAppendedOrCutByAnotherWriter) {
  write_file(tmp / "grow", "one\n");
  int32_t u = open_unit(tmp / "grow", 1);
  char buf[8];
  int32_t len = 0, st = 0;
  auto line = [&] {
    sys_rdrec(u, buf, len, 1, st, 3, 8);
    return st == 0 ? std::string(buf, static_cast<std::size_t>(len)) : "#" + std::to_string(st);
  };
  EXPECT_EQ(line(), "one");
  EXPECT_EQ(line(), "#-1");
  int fd = open((tmp / "grow").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "two\nthr", 7), 7);
  EXPECT_EQ(line(), "two");
  EXPECT_EQ(line(), "thr") << "a last line without its line feed";
  ASSERT_EQ(write(fd, "ee\nfour\n", 8), 8);
  EXPECT_EQ(line(), "ee") << "the rest of the line, after what was read";
  ASSERT_EQ(ftruncate(fd, 2), 0);
  EXPECT_EQ(line(), "#-1");
  close(fd);
  sys_close(u);
}

// Writes, seeks and position queries through the unit after line reads start right after
// the last line read; so do reads, writes and seeks through the unit's descriptor.
TEST_F(FileunitTest, DescriptorUsersAfterLineReads) {
  write_file(tmp / "mixed", "l1\nl2\nl3\nl4\n");
  int32_t u = open_unit(tmp / "mixed", 0);
  char buf[8];
  int32_t len = 0, st = 0, pos = 0;
  auto line = [&] {
    sys_rdrec(u, buf, len, 1, st, 3, 8);
    return st == 0 ? std::string(buf, static_cast<std::size_t>(len)) : "#" + std::to_string(st);
  };
  EXPECT_EQ(line(), "l1");
  EXPECT_EQ(line(), "l2");
  sys_wrrec(u, "XX", 2, 1, 0, st, 3, 1, 8);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(line(), "l4");
  EXPECT_EQ(read_file(tmp / "mixed"), "l1\nl2\nXX\nl4\n");
  // The descriptor itself: a direct read takes the next line's bytes, the unit goes on
  // after them; a direct write lands after the last line read.
  pos = 0;
  EXPECT_EQ(sys_seek(1, u, pos), 0);
  EXPECT_EQ(line(), "l1");
  char raw[4] = {};
  EXPECT_EQ(read(fu_fd(u), raw, 3), 3);
  EXPECT_EQ(std::string(raw, 3), "l2\n");
  EXPECT_EQ(line(), "XX");
  EXPECT_EQ(lseek(fu_fd(u), 0, SEEK_CUR), 9);
  EXPECT_EQ(write(fu_fd(u), "L4", 2), 2);
  EXPECT_EQ(line(), "");
  EXPECT_EQ(line(), "#-1");
  sys_close(u);
  EXPECT_EQ(read_file(tmp / "mixed"), "l1\nl2\nXX\nL4\n");
  // A descriptor number used again for another file starts at that file's own position.
  write_file(tmp / "next", "n1\nn2\n");
  u = open_unit(tmp / "mixed", 1);
  EXPECT_EQ(line(), "l1");
  const int first = fu_fd(u);
  EXPECT_EQ(line(), "l2");
  sys_close(u);
  u = open_unit(tmp / "next", 1);
  ASSERT_EQ(fu_fd(u), first);
  EXPECT_EQ(line(), "n1");
  sys_close(u);
}

// The count of a counted record limits the length, not the field: a wide field with a
// length that fits 16 bits is written, a length beyond them refused.
TEST_F(FileunitTest, WideCountedRecords) {
  const int32_t width = 40000;
  std::string data(static_cast<std::size_t>(width), 'w');
  int32_t u = open_unit(tmp / "wide", 2);
  int32_t st = -9;
  sys_wrrec(u, data.data(), 5, 0, 0, st, 1, 1, width);
  EXPECT_EQ(st, 0);
  sys_wrrec(u, data.data(), 32768, 1, 0, st, 1, 1, width);
  EXPECT_EQ(st, REC_BADFORMAT);
  sys_close(u);
  u = open_unit(tmp / "wide", 1);
  std::vector<char> buf(static_cast<std::size_t>(width));
  int32_t len = 0;
  sys_rdrec(u, buf.data(), len, 0, st, 1, width);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 5);
  sys_rdrec(u, buf.data(), len, 1, st, 1, width);
  EXPECT_EQ(st, -1);  // the refused record left nothing behind
  sys_close(u);
  EXPECT_EQ(fs::file_size(tmp / "wide"), static_cast<std::uintmax_t>(width + 3));
}

TEST_F(FileunitTest, FixedAndCountedRecordsRead) {
  write_file(tmp / "f0", "ABCD\nWXYZ\n");
  int32_t u = open_unit(tmp / "f0", 1);
  char buf[8];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 0, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(std::string(buf, 4), "WXYZ");
  sys_rdrec(u, buf, len, 2, st, 0, 4);
  EXPECT_EQ(st, -1);
  sys_close(u);
  write_file(tmp / "f1", std::string("AB  \x02\x00\n", 7));
  u = open_unit(tmp / "f1", 1);
  sys_rdrec(u, buf, len, 0, st, 1, 4);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 2);
  sys_close(u);
}

TEST_F(FileunitTest, DamagedRecords) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t format, width;
  } cases[] = {
      {"fixed record without its line feed", "ABCDX", 0, 4},
      {"count above the width", std::string("AB  \x07\x00\n", 7), 1, 4},
      {"count field not ended by a line feed", std::string("AB  \x02\x00X", 7), 1, 4},
      {"negative count", std::string("AB  \xff\xff\n", 7), 1, 4},
      {"frames differ", le32(3) + "abc" + le32(4), 2, 8},
      {"zero length frame", le32(0) + le32(0), 2, 8},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string p = tmp / ("d" + std::to_string(n++));
    write_file(p, c.bytes);
    int32_t u = open_unit(p, 1);
    char buf[8];
    int32_t len = 0, st = 0;
    sys_rdrec(u, buf, len, 0, st, c.format, c.width);
    EXPECT_EQ(st, REC_DAMAGED) << c.what;
    EXPECT_EQ(errhist.entry[0], REC_DAMAGED);
    sys_close(u);
  }
}

TEST_F(FileunitTest, FramedRecordLongerThanTheField) {
  std::string rec = le32(12) + "abcdefghijkl" + le32(12);
  write_file(tmp / "f2", rec + le32(2) + "zz" + le32(2));
  int32_t u = open_unit(tmp / "f2", 1);
  char buf[8];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 2, 8);
  EXPECT_EQ(st, REC_TOOLONG);
  EXPECT_EQ(len, -12);
  EXPECT_EQ(std::string(buf, 8), "abcdefgh");
  int32_t pos = 0;
  sys_seek(0, u, pos);
  EXPECT_EQ(pos, 20);
  sys_rdrec(u, buf, len, 1, st, 2, 8);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(std::string(buf, 8), std::string("zz\0\0\0\0\0\0", 8));
  sys_rdrec(u, buf, len, 1, st, 2, 8);
  EXPECT_EQ(st, -1);
  sys_close(u);
  // A record cut short by the end of the file is no whole record.
  write_file(tmp / "cut", le32(6) + "abc");
  u = open_unit(tmp / "cut", 1);
  sys_rdrec(u, buf, len, 0, st, 2, 8);
  EXPECT_EQ(st, -1);
  sys_close(u);
}

TEST_F(FileunitTest, FramedRecordsRewrittenInPlace) {
  std::string first = le32(10) + "0123456789" + le32(10);
  std::string second = le32(3) + "xyz" + le32(3);
  write_file(tmp / "r", first + second);
  int32_t u = open_unit(tmp / "r", 0);
  ASSERT_NE(u & FU_INSIDE, 0);
  int32_t st = -9;
  sys_wrrec(u, "abcdef", 6, 0, 0, st, 2, 1, 64);
  EXPECT_EQ(st, 0);
  int32_t pos = 0;
  sys_seek(0, u, pos);
  EXPECT_EQ(pos, 18);
  // The next record is longer than the one it replaces: cut, framing kept, said so.
  sys_wrrec(u, "ABCDEFG", 7, 1, 0, st, 2, 1, 64);
  EXPECT_EQ(st, REC_CUT);
  EXPECT_EQ(errhist.entry[0], REC_CUT);
  // At the end of the file a plain record follows.
  sys_wrrec(u, "tail", 4, 1, 0, st, 2, 1, 64);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(u & FU_INSIDE, 0);
  sys_close(u);
  std::string want = le32(10) + std::string("abcdef\0\0\0\0", 10) + le32(10) + le32(3) + "ABC" +
                     le32(3) + le32(4) + "tail" + le32(4);
  EXPECT_EQ(hex(read_file(tmp / "r")), hex(want));
}

TEST_F(FileunitTest, RewriteOverADamagedFrameChangesNothing) {
  std::string bad = le32(5) + "abcde" + le32(6);
  write_file(tmp / "r", bad);
  int32_t u = open_unit(tmp / "r", 0);
  int32_t st = 0;
  sys_wrrec(u, "zz", 2, 0, 0, st, 2, 1, 64);
  EXPECT_EQ(st, REC_DAMAGED);
  int32_t pos = -1;
  sys_seek(0, u, pos);
  EXPECT_EQ(pos, 0);
  sys_close(u);
  EXPECT_EQ(read_file(tmp / "r"), bad);
}

TEST_F(FileunitTest, RawReads) {
  write_file(tmp / "raw", "abcdefghij");
  int32_t u = open_unit(tmp / "raw", 1);
  char buf[8];
  int32_t len = 0, st = 0;
  sys_rdrec(u, buf, len, 1, st, 5, 8);
  EXPECT_EQ(len, 8);
  sys_rdrec(u, buf, len, 1, st, 5, 8);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(st, 0);
  sys_rdrec(u, buf, len, 1, st, 5, 8);
  EXPECT_EQ(st, -1);
  sys_rdrec(u, buf, len, 1, st, 9, 8);
  EXPECT_EQ(st, REC_BADFORMAT);
  sys_rdrec(u, buf, len, 1, st, 3, 0);
  EXPECT_EQ(st, REC_BADWIDTH);
  sys_close(u);
}

// ---- Positioning, truncation, closing -------------------------------------------------------

TEST_F(FileunitTest, SeekTruncateAndClose) {
  write_file(tmp / "s", "0123456789");
  int32_t u = open_unit(tmp / "s", 0);
  int32_t pos = 4;
  EXPECT_EQ(sys_seek(1, u, pos), 0);
  pos = -1;
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(sys_seek(2, u, pos), EINVAL);
  pos = -1;
  EXPECT_EQ(sys_seek(1, u, pos), 0);
  EXPECT_EQ(u & FU_INSIDE, 0);
  pos = 3;
  EXPECT_EQ(sys_seek(1, u, pos), 0);
  EXPECT_NE(u & FU_INSIDE, 0);
  EXPECT_EQ(sys_ftrunc(u, 6), 0);
  EXPECT_EQ(u & FU_INSIDE, 0);
  EXPECT_EQ(sys_seek(0, u, pos), 0);
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(sys_closekeep(u), 0);
  EXPECT_EQ(u, -1);
  EXPECT_EQ(read_file(tmp / "s"), "012345");
  u = open_unit(tmp / "s", 1);
  EXPECT_EQ(sys_ftrunc(u, 2), EBADF);
  sys_close(u);
  int32_t none = -1;
  EXPECT_EQ(sys_fstat(none), 0);
  EXPECT_EQ(sys_seek(0, none, pos), EBADF);
}

TEST_F(FileunitTest, ByteOrderReversal) {
  int32_t w[3] = {0x01020304, -1, 0x7f000080};
  ut_swap4(3, w, w);
  EXPECT_EQ(w[0], 0x04030201);
  EXPECT_EQ(w[1], -1);
  EXPECT_EQ(static_cast<uint32_t>(w[2]), 0x8000007fu);
  int32_t out[1] = {0};
  ut_swap4(1, w, out);
  EXPECT_EQ(out[0], 0x01020304);
  ut_swap4(0, w, out);
  EXPECT_EQ(out[0], 0x01020304);
}

}  // namespace
