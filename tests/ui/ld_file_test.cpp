// The session report file, the list-file reader and the report list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ld_fixture.h"
#include "session/evdisp.h"
#include "tavrin.h"

namespace {

class LdFile : public LdTest {
 protected:
  // Builds the expected path independently of ms_icfname, with the process number padded to eight
  // digits: process 1234 gives /TMP/icf00001234 below the installation directory.
  std::string report() const {
    char name[32];
    std::snprintf(name, sizeof name, "/TMP/icf%08d", static_cast<int>(::getpid()));
    return inst.dir.path + name;
  }
  // The report file and the line table are process-wide, so both are reset here before the base
  // class ends the test. Code 6666 closes the file that 5555 opens.
  void TearDown() override {
    int32_t fd = 0, st = 0;
    ms_icffile(6666, fd, st);
    ld_filestart();
    LdTest::TearDown();
  }
  static std::string line(int32_t i) {
    return std::string(ld_filetab.lines + static_cast<size_t>(i - 1) * ld_filetab.width,
                       static_cast<size_t>(ld_filetab.width));
  }
};

TEST_F(LdFile, OpenCloseReopen) {
  int32_t fd1 = 0, fd2 = 0, st = -1;
  const char* name = nullptr;
  ms_icfname(name, st);
  EXPECT_EQ(st, 1008);
  EXPECT_EQ(name, nullptr);
  ms_icffile(5555, fd1, st);
  ASSERT_EQ(st, 0);
  ASSERT_GT(fd1, 0);
  // Opening while the file is open hands back the same descriptor instead of making a second one.
  ms_icffile(5555, fd2, st);
  EXPECT_EQ(fd2, fd1);
  ASSERT_EQ(::write(fd1, "first\n", 6), 6);
  struct stat sb {};
  ASSERT_EQ(::stat(report().c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0640u);
  ms_icffile(6666, fd1, st);
  EXPECT_EQ(fd1, 0);
  ms_icfname(name, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(name), report());
  // Reopening after a close must append: the final read finds "first" still standing before
  // "second".
  ms_icffile(5555, fd2, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(::write(fd2, "second\n", 7), 7);
  EXPECT_EQ(read_file(report()), "first\nsecond\n");
}

TEST_F(LdFile, PlantedLinksAreRefused) {
  const std::string target = inst.dir.path + "/victim";
  // The two kinds need separate checks, because a hard link is an ordinary directory entry and
  // refusing symbolic links alone would let it through.
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "symbolic link" : "hard link");
    write_file(target, "keep\n");
    ::unlink(report().c_str());
    if (kind == 0)
      ASSERT_EQ(::symlink(target.c_str(), report().c_str()), 0);
    else
      ASSERT_EQ(::link(target.c_str(), report().c_str()), 0);
    int32_t fd = 0, st = 0;
    ms_icffile(5555, fd, st);
    EXPECT_EQ(st, 1008);
    EXPECT_EQ(fd, 0);
    const char* name = nullptr;
    ms_icfname(name, st);
    EXPECT_EQ(st, 1008);  // the path is emptied
    EXPECT_EQ(read_file(target), "keep\n");
    ::unlink(report().c_str());
  }
}

TEST_F(LdFile, OverlongPathGives1008) {
  std::string deep = inst.dir.path;
  // Each level adds 41 characters and is really created, so the length is what makes the open
  // fail.
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ::mkdir(deep.c_str(), 0755);
  }
  ::mkdir((deep + "/TMP").c_str(), 0755);
  inst.root.set(deep);
  // The root was changed after the start, so the cached one is renewed before the report path is
  // built from it.
  rootcache_start();
  int32_t fd = 0, st = 0;
  ms_icffile(5555, fd, st);
  EXPECT_EQ(st, 1008);
  EXPECT_EQ(fd, 0);
}

TEST_F(LdFile, ReaderCases) {
  const std::string p = inst.dir.path + "/lines";
  std::string text;
  for (int i = 1; i <= 250; ++i) text += "line " + std::to_string(i) + "\n";
  text += std::string(100, 'a') + "\n" + "ten chars!\n";
  write_file(p, text);
  ::chmod(p.c_str(), 0640);
  int32_t n = 0, st = -1;
  ld_readfile(0, p.c_str(), 80, 80, n, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(n, 252);
  EXPECT_EQ(line(250), "line 250" + std::string(72, ' '));
  EXPECT_EQ(line(251), std::string(80, 'a'));
  EXPECT_EQ(line(252), "ten chars!" + std::string(70, ' '));
  // A narrow table: nothing is written past a slot.
  ld_readfile(0, p.c_str(), 80, 4, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(line(251), "aaaa");
  ::chmod(p.c_str(), 0600);
  // The text is unchanged and only the mode differs: what was read under 0640 gives status 1 under
  // 0600.
  ld_readfile(0, p.c_str(), 80, 80, n, st);
  EXPECT_EQ(st, 1);
  write_file(p, "");
  ld_readfile(0, p.c_str(), 80, 80, n, st);
  EXPECT_EQ(st, 3);
  EXPECT_FALSE(std::filesystem::exists(p));  // the emptied file is removed
  // The call before removed the file, so this one meets a missing file, which gives the same
  // status 3 as an empty one.
  ld_readfile(0, p.c_str(), 80, 80, n, st);
  EXPECT_EQ(st, 3);
}

TEST_F(LdFile, ReportWithoutAFile) {
  ev_scripted.push_back(6);
  int32_t cls = -1;
  icfrpt(&cls);
  EXPECT_EQ(cls, 6);
  EXPECT_EQ(std::string(ev_gwin.mask), "0000010000");
}

TEST_F(LdFile, ReportListShown) {
  int32_t fd = 0, st = 0;
  ms_icffile(5555, fd, st);
  ASSERT_EQ(st, 0);
  const std::string lines = "one\ntwo\nthree\n";
  ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  ms_icffile(6666, fd, st);
  struct Case {
    LDINPUT in;
  };
  LDINPUT ex;
  ex.cls = 5;
  ex.menu = 3000;
  ex.item = 1;
  LDINPUT fk;
  fk.cls = 6;
  // Both ways out, the exit menu and a function key, give the caller class 0, although ld_draw
  // itself reports 5 and 6 for them.
  for (const Case& c : {Case{ex}, Case{fk}}) {
    ev_ldpush(c.in);
    int32_t cls = -1;
    icfrpt(&cls);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(ldca.current, nullptr);
    EXPECT_EQ(ld_filetab.lines, nullptr);  // released with the list
    EXPECT_EQ(std::string(ev_gwin.mask), "1110101000");
  }
}

}  // namespace
