/*
 * Runs the file operations against real files and directories in a temporary directory and checks
 * the returned code, the output arguments and what is left on disk. The operations share
 * process-wide state: the error history, the recorded user ids, the path work area and DIRERR. The
 * fixture restarts that state before each test, so a check of errhist.entry[0] sees an error from
 * the same test. Directory listings follow a fixed course: function 0 of sys_dirctl begins one,
 * sys_readdir steps through it, function 1 rewinds it and function 2 releases it.
 */
#include "base/fsops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/instroot.h"
#include "base/syserr.h"
#include "support/tempdir.h"
#include "win32/win32.h"

namespace fs = std::filesystem;

namespace {

// The mask can be read only by setting it, so it is set to 0 and put straight back. Between the
// two calls the whole process runs with mask 0, so no other thread may create files meanwhile.
mode_t current_umask() {
  mode_t m = umask(0);
  umask(m);
  return m;
}

// Googletest builds a new fixture object for each test, so tmp is a new directory each time, while
// the state restarted in SetUp is global and would otherwise carry over.
class FsopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    sysids_start();
    normpath_start();
    direrr_start();
    // CopyReplacesTheTarget also counts this file among its three expected entries.
    write_file(tmp / "keep", "x");  // the pruning never reaches the test's own directory
  }
  // Some tests put made-up ids into sysids; restarting it here keeps them from reaching tests
  // outside this fixture.
  void TearDown() override { sysids_start(); }
  TempDir tmp;
};

// ---- Directories ----------------------------------------------------------------------

TEST_F(FsopsTest, MkdirsCreatesEveryMissingLevelWithSetGroupId) {
  // The "." and the doubled slash must not become levels of their own: the result is a, a/b and
  // a/b/c.
  std::string p = tmp / "a/./b//c";
  EXPECT_EQ(sys_mkdirs(p.c_str(), 0750), 0);
  for (const char* d : {"a", "a/b", "a/b/c"}) {
    struct stat st {};
    ASSERT_EQ(stat((tmp / d).c_str(), &st), 0) << d;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 07777 takes in the set-group-id bit. With a umask of 022 the expected mode is 0750
    // with 02000 added, that is 02750; with 077 it is 02700.
    EXPECT_EQ(st.st_mode & 07777, (0750 & ~current_umask()) | 02000) << d;
  }
  // Existing levels are fine; without permission bits the mode is 0777 (no set-group-id).
  EXPECT_EQ(sys_mkdirs((tmp / "a/b/d").c_str(), 0), 0);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "a/b/d").c_str(), &st), 0);
  // The comparison leaves out the set-group-id bit because a/b has it, and Linux hands it on to
  // new subdirectories. With a umask of 022 the expected bits are 0755.
  EXPECT_EQ(st.st_mode & 0777, 0777 & ~current_umask());
}

// A plain file stands where a directory is needed. The code comes back as the result and also as
// the newest entry of the error history.
TEST_F(FsopsTest, MkdirsThroughAPlainFile) {
  write_file(tmp / "a", "plain");
  EXPECT_EQ(sys_mkdirs((tmp / "a/b/c").c_str(), 0755), ENOTDIR);
  EXPECT_EQ(errhist.entry[0], ENOTDIR);
  EXPECT_FALSE(fs::exists(tmp / "a/b"));
}

// ---- Removal and pruning --------------------------------------------------------------

struct PruneCase {
  // Also selects the tree built for the case in the loop below, so renaming a case changes its
  // setup.
  const char* name;
  const char* target;  // removed path under the tree
  // Number of emptied directories that may go, counted upwards; -1 sets no limit. For a file the
  // count starts at its parent. For a directory it starts at the target itself, so 0 leaves even
  // an empty one in place.
  int32_t levels;
  std::vector<const char*> gone;
  std::vector<const char*> left;
};

// The result is 0 in each case, even where nothing is removed: a missing path, a directory with
// members or a level count of 0 is not an error.
TEST_F(FsopsTest, RemovePruningLevels) {
  const PruneCase cases[] = {
      {"file, levels 0", "t/d1/d2/f", 0, {"t/d1/d2/f"}, {"t/d1/d2"}},
      {"file, levels 1", "t/d1/d2/f", 1, {"t/d1/d2/f", "t/d1/d2"}, {"t/d1"}},
      {"file, levels 2", "t/d1/d2/f", 2, {"t/d1/d2", "t/d1"}, {"t"}},
      {"file, unlimited", "t/d1/d2/f", -1, {"t/d1/d2", "t/d1", "t"}, {"keep"}},
      {"file, sibling kept", "t/d1/d2/g", 1, {"t/d1/d2/g"}, {"t/d1/d2", "t/d1/d2/f"}},
      {"directory, levels 0", "t/d1/d2e", 0, {}, {"t/d1/d2e"}},
      {"directory, levels 1", "t/d1/d2e", 1, {"t/d1/d2e"}, {"t/d1"}},
      {"directory with members", "t/d1/d2", -1, {}, {"t/d1/d2/f"}},
      {"missing path", "t/none", 3, {}, {"t/d1"}},
  };
  for (const auto& c : cases) {
    // Each case starts from a new tree, since the one before may have pruned it away.
    fs::remove_all(tmp / "t");
    fs::create_directories(tmp / "t/d1/d2");
    fs::create_directories(tmp / "t/d1/d2e");
    write_file(tmp / "t/d1/d2/f", "f");
    // With f still beside it, d2 is not empty once g is gone, so pruning stops there although one
    // level was allowed.
    if (std::string(c.name) == "file, sibling kept") write_file(tmp / "t/d1/d2/g", "g");
    // The empty d2e would keep d1 from being pruned, so it goes first in these three cases. For
    // "file, levels 1" this leaves d1 empty after d2 is removed, which shows that the level count
    // saved d1 and not a remaining member.
    if (std::string(c.name).rfind("file, levels 2", 0) == 0 ||
        std::string(c.name) == "file, unlimited" || std::string(c.name) == "file, levels 1")
      fs::remove(tmp / "t/d1/d2e");
    EXPECT_EQ(sys_remove((tmp / c.target).c_str(), c.levels), 0) << c.name;
    for (const char* g : c.gone) EXPECT_FALSE(fs::exists(tmp / g)) << c.name << ": " << g;
    for (const char* l : c.left) EXPECT_TRUE(fs::exists(tmp / l)) << c.name << ": " << l;
  }
}

TEST_F(FsopsTest, RemoveOfOtherKindsAndWithoutWriteRight) {
  std::string fifo = tmp / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A pipe is neither a plain file nor a directory, and it is refused even though the caller owns
  // it.
  EXPECT_EQ(sys_remove(fifo.c_str(), 0), EACCES);
  write_file(tmp / "ro", "r");
  chmod((tmp / "ro").c_str(), 0444);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "ro").c_str(), &st), 0);
  // The ids differ from the file's owner and group, so only the bits for others apply, and 0444
  // grants them no write. The refusal has to come from sysids: for the kernel, unlinking depends
  // on the directory, which the real user may write to.
  sysids.recorded = 1;
  sysids.uid = static_cast<int32_t>(st.st_uid) + 1;
  sysids.gid = static_cast<int32_t>(st.st_gid) + 1;
  sysids.name_looked = 1;
  EXPECT_EQ(sys_remove((tmp / "ro").c_str(), 0), EACCES);
  EXPECT_TRUE(fs::exists(tmp / "ro"));
}

TEST_F(FsopsTest, ChkemptyOfFilesAndDirectories) {
  fs::create_directories(tmp / "e/f");
  write_file(tmp / "e/f/zero", "");
  // Starting at -1 makes a call that leaves its outputs alone fail the checks.
  int32_t size = -1, status = -1;
  sys_chkempty((tmp / "e/f/zero").c_str(), size, status);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(status, 0);
  // Removing the empty file empties f and then e, and both are pruned. The climb ends at the
  // test's directory, which still holds a file.
  EXPECT_FALSE(fs::exists(tmp / "e"));
  EXPECT_TRUE(fs::exists(tmp / "keep"));

  write_file(tmp / "five", "12345");
  sys_chkempty((tmp / "five").c_str(), size, status);
  EXPECT_EQ(size, 5);
  // Status 2 means that there is content and the path stays; status 0 means that nothing is there
  // afterwards.
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(fs::exists(tmp / "five"));

  // A directory counts its members, not its own size on disk.
  fs::create_directories(tmp / "d/full");
  // Both members are empty files, so a size of 2 can only be their number and not a sum of bytes.
  write_file(tmp / "d/full/a", "");
  write_file(tmp / "d/full/b", "");
  sys_chkempty((tmp / "d/full").c_str(), size, status);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(status, 2);
  fs::create_directories(tmp / "d/empty");
  sys_chkempty((tmp / "d/empty").c_str(), size, status);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(status, 0);
  // The parent d survives this removal because d/full is still in it.
  EXPECT_FALSE(fs::exists(tmp / "d/empty"));
  EXPECT_TRUE(fs::exists(tmp / "d/full"));

  // A missing path gives the same answer as an empty one that was just removed, so a caller cannot
  // tell the two apart.
  sys_chkempty((tmp / "missing").c_str(), size, status);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(status, 0);
}

// ---- Directory lists -------------------------------------------------------------------

TEST_F(FsopsTest, ListingOfAnEmptyDirectoryAndOfAPlainFile) {
  fs::create_directories(tmp / "empty");
  DIRLIST l;
  sys_dirctl(0, l, (tmp / "empty").c_str());
  // A null pointer stands for the end of the list and for a failure alike; DIRERR tells them
  // apart, with 0 for a plain end.
  EXPECT_EQ(sys_readdir(l, nullptr), nullptr);
  EXPECT_EQ(DIRERR, 0);
  // The list is released before the same DIRLIST is used for the next path.
  sys_dirctl(2, l, nullptr);
  sys_dirctl(0, l, (tmp / "keep").c_str());
  EXPECT_EQ(sys_readdir(l, nullptr), nullptr);
  EXPECT_EQ(DIRERR, ENOTDIR);
  EXPECT_EQ(l.buffer, nullptr);
  sys_dirctl(2, l, nullptr);
  sys_dirctl(0, l, (tmp / "none").c_str());
  EXPECT_EQ(sys_readdir(l, nullptr), nullptr);
  EXPECT_EQ(DIRERR, ENOENT);
  // Function 2 releases the list through sys_dirmatch too, the stored path included.
  sys_dirmatch(2, l, nullptr);
  EXPECT_EQ(l.path, nullptr);
}

TEST_F(FsopsTest, ListingMarksRewindAndRelease) {
  fs::create_directories(tmp / "l");
  for (const char* n : {"one", "two", "three"}) write_file(tmp / (std::string("l/") + n), n);
  DIRLIST l;
  // The path is stored in normalised form, without the "/./" at its end.
  std::string dotted = tmp / "l/./";
  sys_dirctl(0, l, dotted.c_str());
  EXPECT_EQ(std::string(l.path), tmp / "l");
  std::vector<std::string> names;
  int32_t mark = -1;
  while (const char* n = sys_readdir(l, &mark)) {
    names.push_back(n);
    EXPECT_EQ(mark, 0);
    // The mark goes to the entry just read, so the entries get 1, 2 and 3 in reading order. The
    // mark read above is 0 each time because that entry has not been marked yet.
    sys_dirmark(l, static_cast<int16_t>(names.size()));
  }
  EXPECT_EQ(DIRERR, 0);
  // Three entries of fixed size: "." and ".." take no room in the buffer.
  EXPECT_EQ(l.used, 3 * DIRLIST_ENTRY);
  // Directory order is not defined, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "two"}));
  sys_dirmark(l, 99);  // past the end: no current entry
  // Rewinding goes back over the entries already held. Reading the directory again would lose the
  // marks, which must return as 1, 2 and 3.
  sys_dirctl(1, l, nullptr);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NE(sys_readdir(l, &mark), nullptr);
    EXPECT_EQ(mark, i);
  }
  sys_dirctl(7, l, nullptr);  // does nothing
  EXPECT_NE(l.buffer, nullptr);
  sys_dirctl(2, l, nullptr);
  EXPECT_EQ(l.buffer, nullptr);
  EXPECT_EQ(l.current, -1);
}

TEST_F(FsopsTest, ListingOfManyMembers) {
  fs::create_directories(tmp / "many");
  for (int i = 0; i < 700; ++i) write_file(tmp / ("many/n" + std::to_string(i)), "");
  DIRLIST l;
  sys_dirctl(0, l, (tmp / "many").c_str());
  int count = 0;
  while (sys_readdir(l, nullptr) != nullptr) ++count;
  // A lost entry would lower the count, and passing on "." and ".." would raise it to 702.
  EXPECT_EQ(count, 700);
  sys_dirctl(2, l, nullptr);
}

// ---- Moving, copying, ownership ----------------------------------------------------------

TEST_F(FsopsTest, MoveWithinAndAcrossFileSystems) {
  write_file(tmp / "src", "payload");
  write_file(tmp / "dst", "old");
  // Within one file system the existing target is replaced, not refused.
  EXPECT_EQ(sys_movefile((tmp / "src").c_str(), (tmp / "dst").c_str()), 0);
  EXPECT_EQ(read_file(tmp / "dst"), "payload");
  EXPECT_FALSE(fs::exists(tmp / "src"));

  // On Linux /dev/shm is normally a file system of its own. A rename cannot cross file systems, so
  // the content has to be copied and the source removed.
  TempDir other("/dev/shm");
  struct stat a {
  }, b{};
  // Without a second device the rest would only repeat the first half, so it is skipped.
  if (other.path.empty() || stat(tmp.path.c_str(), &a) != 0 || stat(other.path.c_str(), &b) != 0 ||
      a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system";
  // An unusual mode, so that the check below shows it went along with the content.
  chmod((tmp / "dst").c_str(), 0640);
  write_file(other / "target", "to be replaced");
  EXPECT_EQ(sys_movefile((tmp / "dst").c_str(), (other / "target").c_str()), 0);
  EXPECT_EQ(read_file(other / "target"), "payload");
  EXPECT_FALSE(fs::exists(tmp / "dst"));
  struct stat st {};
  ASSERT_EQ(stat((other / "target").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing but the target is left beside it.
  int entries = 0;
  for (auto& e : fs::directory_iterator(other.path)) {
    (void)e;
    ++entries;
  }
  // A temporary file left behind would make this 2.
  EXPECT_EQ(entries, 1);
}

// Failures come back as Windows error codes, not errno values. A missing file in an existing
// directory and a missing directory on the way give different codes.
TEST_F(FsopsTest, MoveOfAMissingFileGivesTheWindowsCode) {
  EXPECT_EQ(sys_movefile((tmp / "none").c_str(), (tmp / "x").c_str()),
            static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errhist.entry[0], static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(sys_movefile((tmp / "no/dir/x").c_str(), (tmp / "x").c_str()),
            static_cast<int32_t>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FsopsTest, CopyReplacesTheTarget) {
  write_file(tmp / "from", std::string(200000, 'q'));
  write_file(tmp / "to", "short old content");
  EXPECT_EQ(dkcopy((tmp / "from").c_str(), (tmp / "to").c_str()), 0);
  EXPECT_EQ(read_file(tmp / "to"), std::string(200000, 'q'));
  EXPECT_EQ(read_file(tmp / "from"), std::string(200000, 'q'));
  // A copy that fails for want of a source must leave the present target whole.
  EXPECT_EQ(dkcopy((tmp / "nofile").c_str(), (tmp / "to").c_str()),
            static_cast<int32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(read_file(tmp / "to"), std::string(200000, 'q'));
  int entries = 0;
  for (auto& e : fs::directory_iterator(tmp.path)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3);  // keep, from, to: no temporary file left
}

TEST_F(FsopsTest, OwnerGroupAndPermissionFlags) {
  write_file(tmp / "f", "x");
  // The nine flags are read, write and execute for owner, group and others: 0751 gives 1,1,1, then
  // 1,0,1, then 0,0,1.
  chmod((tmp / "f").c_str(), 0751);
  int32_t uid = -5, gid = -5;
  int32_t flags[9];
  EXPECT_EQ(sys_setowner(0, (tmp / "f").c_str(), uid, gid, flags), 0);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "f").c_str(), &st), 0);
  EXPECT_EQ(uid, static_cast<int32_t>(st.st_uid));
  EXPECT_EQ(gid, static_cast<int32_t>(st.st_gid));
  const int32_t want[9] = {1, 1, 1, 1, 0, 1, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(flags[i], want[i]) << i;

  // 1,1,0, then 1,0,0, then 0,0,0 makes 0640.
  const int32_t next[9] = {1, 1, 0, 1, 0, 0, 0, 0, 0};
  std::copy(next, next + 9, flags);
  // An id of -1 leaves that owner or group as it is, so only the mode changes.
  int32_t nouid = -1, nogid = -1;
  EXPECT_EQ(sys_setowner(1, (tmp / "f").c_str(), nouid, nogid, flags), 0);
  ASSERT_EQ(stat((tmp / "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A user id taken not to exist on the machine. The flags ask for 0777, yet the mode stays 0640,
  // so a refused owner must stop the call before it touches the permissions.
  int32_t nobody = 987654321;
  std::fill(flags, flags + 9, 1);
  EXPECT_EQ(sys_setowner(1, (tmp / "f").c_str(), nobody, gid, flags), EINVAL);
  ASSERT_EQ(stat((tmp / "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_EQ(sys_setowner(5, (tmp / "f").c_str(), uid, gid, flags), EINVAL);
  EXPECT_EQ(sys_setowner(0, (tmp / "none").c_str(), uid, gid, flags), ENOENT);

  // Someone who neither owns the file nor is the super-user may not change it.
  sysids.recorded = 1;
  // st still holds the file's owner from the last stat. The kernel would let the real owner change
  // the mode, so EPERM has to come from the comparison with sysids.
  sysids.uid = static_cast<int32_t>(st.st_uid) + 1;
  std::fill(flags, flags + 9, 0);
  EXPECT_EQ(sys_setowner(1, (tmp / "f").c_str(), nouid, nogid, flags), EPERM);
}

// The nine flags have no place for the set-group-id bit that sys_mkdirs gives, so it must be
// carried over: flags for 0750 end as 02750.
TEST_F(FsopsTest, SetownerKeepsTheSetGroupIdBitOfADirectory) {
  ASSERT_EQ(sys_mkdirs((tmp / "sg").c_str(), 0770), 0);
  int32_t flags[9] = {1, 1, 1, 1, 0, 1, 0, 0, 0};
  int32_t u = -1, g = -1;
  EXPECT_EQ(sys_setowner(1, (tmp / "sg").c_str(), u, g, flags), 0);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "sg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 02750u);
}

// ---- Plain descriptors and tagged records -------------------------------------------------

TEST_F(FsopsTest, ExistsAndFileOperations) {
  int32_t flag = -1;
  sys_exists((tmp / "keep").c_str(), flag);
  EXPECT_EQ(flag, 0);
  sys_exists((tmp / "none").c_str(), flag);
  EXPECT_EQ(flag, 1);

  int32_t pos = 0, fd = 12345;
  // Function 7 does nothing: the descriptor keeps its odd starting value and no file appears.
  EXPECT_EQ(sys_fileop(7, (tmp / "x").c_str(), pos, fd), 0);
  EXPECT_EQ(fd, 12345);
  EXPECT_FALSE(fs::exists(tmp / "x"));

  // Function 3 creates the file and hands the descriptor back twice, as the result and in fd.
  int32_t r = sys_fileop(3, (tmp / "x").c_str(), pos, fd);
  EXPECT_GE(r, 0);
  EXPECT_EQ(fd, r);
  struct stat st {};
  ASSERT_EQ(stat((tmp / "x").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~current_umask());
  ASSERT_EQ(write(fd, "abcdef", 6), 6);
  pos = 2;
  // Function 4 moves to the position in pos and returns it. Offset 2 of "abcdef" is the c read
  // next.
  EXPECT_EQ(sys_fileop(4, nullptr, pos, fd), 2);
  char c = 0;
  ASSERT_EQ(read(fd, &c, 1), 1);
  EXPECT_EQ(c, 'c');
  pos = -4;
  EXPECT_EQ(sys_fileop(4, nullptr, pos, fd), -1);
  // After a failed move pos is set to 0 and does not keep the refused -4.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(sys_openrd(0, nullptr, pos, fd), 0);
  EXPECT_EQ(sys_fileop(1, (tmp / "none").c_str(), pos, fd), -1);
  EXPECT_EQ(errhist.entry[0], ENOENT);
  // Function 5 opens the existing file and empties it: the six bytes written before are gone at
  // the end.
  r = sys_fileop(5, (tmp / "x").c_str(), pos, fd);
  ASSERT_GE(r, 0);
  EXPECT_EQ(sys_fileop(0, nullptr, pos, fd), 0);
  EXPECT_EQ(fs::file_size(tmp / "x"), 0u);
}

TEST_F(FsopsTest, TaggedRecords) {
  const unsigned char table[] = {5, 0x3A, 2, 'h', 'i', 7, 0xF0, 0, 9, 0x10, 4, 'a', 'b'};
  write_file(tmp / "t", std::string(reinterpret_cast<const char*>(table), sizeof table));
  int fd = open((tmp / "t").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  unsigned char buf[256];
  int32_t tag = 0, nib = 0;
  // The result is the number of data bytes delivered. The tag is the first header byte and nib the
  // upper half of the second, so 0x3A gives 3.
  EXPECT_EQ(sys_rdtag(fd, tag, nib, buf), 2);
  EXPECT_EQ(tag, 5);
  EXPECT_EQ(nib, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "hi");
  // A result of 0 with a real tag is a record without data, not the end; the end is known by the
  // tag -1.
  EXPECT_EQ(sys_rdbytes(fd, tag, nib, buf), 0);
  EXPECT_EQ(tag, 7);
  EXPECT_EQ(nib, 15);
  EXPECT_EQ(sys_rdtag(fd, tag, nib, buf), 2);  // four announced, two there
  EXPECT_EQ(tag, 9);
  EXPECT_EQ(sys_rdtag(fd, tag, nib, buf), 0);
  EXPECT_EQ(tag, -1);
  close(fd);
  // A header cut short by the end of the file is the end of the table.
  write_file(tmp / "t2", std::string("\x05\x30", 2));
  fd = open((tmp / "t2").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Clears the -1 left by the first table, so that the value checked below comes from this call.
  tag = 0;
  EXPECT_EQ(sys_rdtag(fd, tag, nib, buf), 0);
  EXPECT_EQ(tag, -1);
  close(fd);
}

// The errno value is both returned and put first in the error history; success returns 0.
TEST_F(FsopsTest, StatOfAMissingPathRecordsTheError) {
  struct stat st {};
  EXPECT_EQ(sys_stat((tmp / "none").c_str(), st), ENOENT);
  EXPECT_EQ(errhist.entry[0], ENOENT);
  EXPECT_EQ(sys_stat((tmp / "keep").c_str(), st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
