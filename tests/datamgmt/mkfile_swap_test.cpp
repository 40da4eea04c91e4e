// A file or directory made for data management gets its mode and owner through what was
// made, never by name: a link that another user swaps in at the name between the create
// and the mode change must not carry the change to the file it points at.
//
// The swap is staged by this test executable's own chmod, chown and mkdir: they forward to
// the system calls unchanged, and, only while a name is armed, first replace what stands
// at that name by a symbolic link to a victim (mkdir: just after making the directory).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "datamgmt/dmgroup.h"
#include "dm_test_fixture.h"

namespace {

std::string g_armed;   // the name to swap, empty when none
std::string g_victim;  // what the planted link points at
int g_swaps = 0;

void swap_if_armed(const char* path) {
  if (g_armed.empty() || g_armed != path) return;
  const std::string name = g_armed;
  g_armed.clear();
  struct stat sb {};
  if (::lstat(name.c_str(), &sb) != 0) return;
  if (S_ISDIR(sb.st_mode) ? ::rmdir(name.c_str()) != 0 : ::unlink(name.c_str()) != 0) return;
  if (::symlink(g_victim.c_str(), name.c_str()) == 0) ++g_swaps;
}

}  // namespace

extern "C" int chmod(const char* path, mode_t mode) noexcept {
  swap_if_armed(path);
  return ::fchmodat(AT_FDCWD, path, mode, 0);
}

extern "C" int chown(const char* path, uid_t owner, gid_t group) noexcept {
  swap_if_armed(path);
  return ::fchownat(AT_FDCWD, path, owner, group, 0);
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  const int rc = ::mkdirat(AT_FDCWD, path, mode);
  if (rc == 0) swap_if_armed(path);
  return rc;
}

namespace {

mode_t perm_of(const std::string& p) {
  struct stat sb {};
  return ::stat(p.c_str(), &sb) == 0 ? (sb.st_mode & 07777) : 07777;
}

class MkfileSwap : public DmTest {
 protected:
  TempDir d;
  void TearDown() override {
    g_armed.clear();
    g_victim.clear();
    DmTest::TearDown();
  }
};

}  // namespace

TEST_F(MkfileSwap, AFileLinkSwappedInAfterTheCreateKeepsItsVictimsMode) {
  const std::string victim = d / "victim", made = d / "model.rvd";
  write_file(victim, "secret");
  ASSERT_EQ(::fchmodat(AT_FDCWD, victim.c_str(), 0600, 0), 0);
  for (int32_t takeparent : {0, 1}) {
    SCOPED_TRACE(takeparent);
    ::unlink(made.c_str());
    ASSERT_EQ(::fchmodat(AT_FDCWD, d.path.c_str(), 0755, 0), 0);
    g_armed = made;
    g_victim = victim;
    g_swaps = 0;
    const int32_t st = dm_mkfile(made.c_str(), 0644, takeparent);
    EXPECT_EQ(perm_of(victim), 0600u) << "the victim keeps its mode";
    if (g_swaps == 0) {
      // Nothing was changed by name: the file made has its mode.
      EXPECT_EQ(st, 0);
      struct stat sb {};
      ASSERT_EQ(::lstat(made.c_str(), &sb), 0);
      EXPECT_TRUE(S_ISREG(sb.st_mode));
      EXPECT_EQ(sb.st_mode & 07777, 0644u);
    }
  }
  EXPECT_EQ(read_file(victim), "secret");
}

TEST_F(MkfileSwap, ADirectorySwappedForALinkAfterTheMkdirIsLeftAlone) {
  const std::string victim = d / "victim", made = d / "sub";
  ASSERT_EQ(::mkdirat(AT_FDCWD, victim.c_str(), 0700), 0);
  ASSERT_EQ(::fchmodat(AT_FDCWD, victim.c_str(), 0700, 0), 0);
  g_armed = made;
  g_victim = victim;
  g_swaps = 0;
  const int32_t st = dm_mkfile(made.c_str(), 040755, 0);
  EXPECT_EQ(g_swaps, 1) << "the swap was staged";
  EXPECT_EQ(perm_of(victim), 0700u) << "the directory the link names keeps its mode";
  EXPECT_EQ(st, 3) << "what stands at the name is not what was made";
  // Without a swap the directory is made with its mode.
  const std::string plain = d / "plain";
  EXPECT_EQ(dm_mkfile(plain.c_str(), 040755, 0), 0);
  struct stat sb {};
  ASSERT_EQ(::lstat(plain.c_str(), &sb), 0);
  EXPECT_TRUE(S_ISDIR(sb.st_mode));
  EXPECT_EQ(sb.st_mode & 07777, 0755u);
}
