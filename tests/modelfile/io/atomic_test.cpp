// Whole-file writes of the settings and session files: a rewrite keeps the file's own
// permission bits, a new file gets the caller's mode less the umask, and nothing but the
// file is left beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "modelfile/io/mfatomic.h"
#include "support/shared_file.h"
#include "support/tempdir.h"

namespace {

mode_t perm_of(const std::string& p) {
  struct stat sb {};
  return ::lstat(p.c_str(), &sb) == 0 ? (sb.st_mode & 07777) : 07777;
}

// Sets the process's umask for a test and restores it afterwards.
struct UmaskGuard {
  mode_t old;
  explicit UmaskGuard(mode_t m) : old(::umask(m)) {}
  ~UmaskGuard() { ::umask(old); }
};

}  // namespace

TEST(MfAtomic, ARewriteKeepsTheFilesOwnMode) {
  TempDir d;
  const std::string f = d / "wrmdata";
  for (mode_t mode : {0600, 0640, 0660, 0644, 0400}) {
    SCOPED_TRACE(testing::Message() << std::oct << mode);
    UmaskGuard mask(022);
    write_file(f, "old");
    ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    EXPECT_EQ(mf_writeatomic(f, "new bytes", 9), 0);
    EXPECT_EQ(read_file(f), "new bytes");
    EXPECT_EQ(perm_of(f), mode);
    EXPECT_EQ(names_in(d.path), std::set<std::string>{"wrmdata"});
    ::unlink(f.c_str());
  }
}

TEST(MfAtomic, ANewFileTakesTheCallersModeLessTheUmask) {
  TempDir d;
  struct Case {
    mode_t mask, mode;
    bool given;  // the mode is passed, not the default
  } cases[] = {
      {077, 0666, false}, {022, 0666, false}, {027, 0666, false},
      {022, 0600, true},  {002, 0660, true},  {0, 0640, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.mask << " mode " << c.mode);
    const std::string f = d / "settings";
    {
      UmaskGuard mask(c.mask);
      const int32_t st =
          c.given ? mf_writeatomic(f, "abc", 3, c.mode) : mf_writeatomic(f, "abc", 3);
      EXPECT_EQ(st, 0);
    }
    EXPECT_EQ(read_file(f), "abc");
    EXPECT_EQ(perm_of(f), c.mode & ~c.mask);
    ::unlink(f.c_str());
  }
}

TEST(MfAtomic, AFailedWriteLeavesTheFileAsItWas) {
  TempDir d;
  const std::string f = d / "sub/settings";
  // No directory to put the temporary in: the error, and nothing made.
  EXPECT_NE(mf_writeatomic(f, "abc", 3), 0);
  EXPECT_TRUE(names_in(d.path).empty());
  // A directory at the name is not replaced.
  ASSERT_EQ(::mkdir((d / "sub").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
  EXPECT_NE(mf_writeatomic(f, "abc", 3), 0);
  EXPECT_EQ(names_in(d / "sub"), std::set<std::string>{"settings"});
}
