// Whole rewrites of shared files: the mode a rewrite keeps or gives, a link at the file's
// own name replaced rather than written through, and a rewrite given up or failed that
// leaves the file and no temporary behind.
#include "base/fsreplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/shared_file.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

mode_t mode_of(const std::string& p) {
  struct stat sb {};
  return ::lstat(p.c_str(), &sb) == 0 ? sb.st_mode : 0;
}

TEST(FsReplace, TheModeIsTheFilesOwnOrTheNewOneLessTheUmask) {
  TempDir d;
  const std::string f = d / "table";
  const mode_t mask = ::umask(022);
  EXPECT_EQ(sys_replwrite(f.c_str(), "one", 3, 0666), 0);
  EXPECT_EQ(mode_of(f) & 0777, 0644u) << "a new file: 0666 less the umask";
  ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
  EXPECT_EQ(sys_replwrite(f.c_str(), "two", 3, 0666), 0);
  EXPECT_EQ(mode_of(f) & 0777, 0600u) << "an existing file keeps its mode";
  ::umask(mask);
  EXPECT_EQ(read_file(f), "two");
  EXPECT_EQ(names_in(d.path), std::set<std::string>{"table"});
}

TEST(FsReplace, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  TempDir d;
  const std::string f = d / "table", victim = d / "victim";
  write_file(victim, "victim");
  fs::create_symlink(victim, f);
  EXPECT_EQ(sys_replwrite(f.c_str(), "new", 3, 0600), 0);
  EXPECT_TRUE(S_ISREG(mode_of(f)));
  EXPECT_EQ(read_file(f), "new");
  EXPECT_EQ(read_file(victim), "victim");
}

TEST(FsReplace, GivenUpOrFailedTheFileStaysAndNoTemporary) {
  TempDir d;
  const std::string f = d / "table";
  write_file(f, "old");
  SYS_REPLACE r;
  ASSERT_EQ(sys_replbegin(f.c_str(), 0666, r), 0);
  ASSERT_NE(r.unit, FU_NOFILE);
  EXPECT_EQ(::write(fu_fd(r.unit), "partial", 7), 7);
  EXPECT_EQ(names_in(d.path).size(), 2u) << "the temporary beside the file";
  EXPECT_EQ(sys_replend(r, false), 0);
  EXPECT_EQ(read_file(f), "old");
  EXPECT_EQ(names_in(d.path), std::set<std::string>{"table"});
  {
    const FileSizeLimit limit(4);
    EXPECT_EQ(sys_replwrite(f.c_str(), "longer than four", 16, 0666), EFBIG);
  }
  EXPECT_EQ(read_file(f), "old");
  EXPECT_EQ(names_in(d.path), std::set<std::string>{"table"});
  // A directory in the file's place: the rename fails and the temporary goes.
  const std::string dir = d / "dir";
  fs::create_directory(dir);
  EXPECT_NE(sys_replwrite(dir.c_str(), "x", 1, 0666), 0);
  EXPECT_EQ(names_in(d.path), (std::set<std::string>{"dir", "table"}));
  EXPECT_NE(sys_replwrite(nullptr, "x", 1, 0666), 0);
  EXPECT_NE(sys_replwrite((d / "missing/table").c_str(), "x", 1, 0666), 0);
}

}  // namespace
