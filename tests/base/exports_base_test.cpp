// The base services' exported routines, called through their C declarations: a typical
// call and the bad arguments a host may pass (unknown modes, over-long texts, absent
// outputs).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "base/regex.h"
#include "base/syserr.h"
#include "base/units.h"
#include "datatran/common/dtcom.h"
#include "model/hooks.h"
#include "nutc/nutc.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

std::string slurp(const std::string& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class BaseExports : public ::testing::Test {
 protected:
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    sysids_start();
    rootcache_start();
    normpath_start();
    rx_cache_reset();
    winlib_reset();
    ut_unitstart();
    bd_dtparm();
    md_hookstart();
    int32_t st = -1;
    md_hookinit(14, st);
  }
  void TearDown() override {
    rootcache_start();
    sysids_start();
    arena_reset_for_tests();
  }
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir tmp;
};

// ---- memory and start values -------------------------------------------------------

TEST_F(BaseExports, ReleasedBlockGoesBackAndAddressZeroDoesNothing) {
  const ArenaStats before = arena_stats();
  int32_t st = -1;
  int32_t a = ut_getmem(0, 100, &st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(a, 0);
  EXPECT_GT(arena_stats().in_use, before.in_use);
  int32_t zone = 0;
  rlvmem(&zone, a);
  EXPECT_EQ(arena_stats().in_use, before.in_use);
  EXPECT_EQ(arena_stats().blocks, before.blocks);
  rlvmem(&zone, 0);
  rlvmem(nullptr, 0);  // the zone is not looked at
  EXPECT_EQ(arena_stats().blocks, before.blocks);
}

TEST_F(BaseExports, StartValuesAfterBlkall) {
  blkall();
  EXPECT_EQ(mf_ca.w[MF_CA_SIZELIM], 32000);
  EXPECT_EQ(mf_ca.w[MF_CA_LEVEL], 29);
  EXPECT_EQ(curupi(), 1.0);
  EXPECT_EQ(bd_chclass[128], 1);
  EXPECT_EQ(bd_chclass[32], 0);
  EXPECT_EQ(bd_chclass[129], 0);
}

// ---- packed words and item arrays ---------------------------------------------------

TEST_F(BaseExports, BytesOfAWord) {
  struct Case {
    int32_t word, b3, b2, b1, b0;
  };
  for (const Case& c : {Case{-1, 255, 255, 255, 255}, Case{16909060, 1, 2, 3, 4},
                        Case{static_cast<int32_t>(0x80FF0080u), 128, 255, 0, 128}}) {
    int32_t w = c.word, b3 = -9, b2 = -9, b1 = -9, b0 = -9;
    upacki(&w, &b3, &b2, &b1, &b0);
    EXPECT_EQ((std::vector<int32_t>{b3, b2, b1, b0}),
              (std::vector<int32_t>{c.b3, c.b2, c.b1, c.b0}))
        << c.word;
  }
  int32_t w = 0x01020304, b0 = -9;
  upacki(&w, nullptr, nullptr, nullptr, &b0);
  EXPECT_EQ(b0, 4);
  upacki(nullptr, &b0, &b0, &b0, &b0);
  EXPECT_EQ(b0, 4);
}

TEST_F(BaseExports, ItemStoredBlankPaddedAndLongTextCut) {
  char buf[13];
  std::memset(buf, '#', sizeof buf);
  int32_t width = 4, index = 2;
  putitem(buf, &width, &index, "AB");
  EXPECT_EQ(std::string(buf, 12), "####AB  ####");
  index = 3;
  putitem(buf, &width, &index, "LONGER");
  EXPECT_EQ(std::string(buf, 13), "####AB  LONG#");  // nothing past the slot
  index = 0;
  putitem(buf, &width, &index, "XX");
  width = 0;
  index = 1;
  putitem(buf, &width, &index, "XX");
  EXPECT_EQ(std::string(buf, 13), "####AB  LONG#");
}

TEST_F(BaseExports, JoinedFieldsAndLongSecondTextKeptInside) {
  char out[10];
  std::memset(out, '#', sizeof out);
  int32_t wa = 4, wb = 5;
  catitem("AB", "XY", &wa, &wb, out);
  const char want[9] = {'A', 'B', ' ', ' ', 'X', 'Y', '\0', ' ', '\0'};
  EXPECT_EQ(std::string(out, 9), std::string(want, 9));
  EXPECT_EQ(out[9], '#');
  std::memset(out, '#', sizeof out);
  catitem("ABCDEF", "VWXYZ", &wa, &wb, out);
  EXPECT_EQ(out[9], '#');  // the field is wa + wb bytes
  EXPECT_EQ(out[8], '\0');
  EXPECT_STREQ(out, "ABCDVWXY");
  int32_t neg = -1;
  std::memset(out, '#', sizeof out);
  catitem("AB", "XY", &neg, &wb, out);
  catitem("AB", "XY", &wa, &wb, nullptr);
  EXPECT_EQ(out[0], '#');
}

// ---- drawing units --------------------------------------------------------------------

int g_unit_events = 0;
void count_event(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  ++g_unit_events;
}
void throw_event(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  throw std::runtime_error("unit hook failed");
}

TEST_F(BaseExports, UnitsChangeSnapAndIgnoreSmallRequests) {
  g_unit_events = 0;
  int32_t st = 0;
  md_hookadd(1, count_event, st);
  double upi = 25.40001;
  chunit(&upi);
  EXPECT_EQ(curupi(), 25.4);
  EXPECT_EQ(g_unit_events, 1);
  upi = 25.4;
  chunit(&upi);
  EXPECT_EQ(g_unit_events, 1);  // the same units: no event
  upi = 0.005;
  chunit(&upi);
  EXPECT_EQ(curupi(), 25.4);
  chunit(nullptr);
  EXPECT_EQ(curupi(), 25.4);
}

TEST_F(BaseExports, UnitsHookThatThrowsStaysInside) {
  int32_t st = 0;
  md_hookadd(1, throw_event, st);
  double upi = 2.54;
  EXPECT_NO_THROW(chunit(&upi));
  EXPECT_EQ(curupi(), 2.54);
}

// ---- installation root and paths --------------------------------------------------------

TEST_F(BaseExports, InstallationRootStatuses) {
  char root[ROOT_AREA];
  int32_t len = -1, st = -1;
  root_env.set(tmp.path);
  csqzel(root, &len, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(root), tmp.path);
  EXPECT_EQ(len, static_cast<int32_t>(tmp.path.size()));

  struct Case {
    std::string value;
    int32_t want;
  };
  std::ofstream(tmp / "plain") << "x";
  for (const Case& c :
       {Case{std::string(256, 'r'), 27}, Case{tmp / "plain", 28}, Case{tmp / "absent", 29}}) {
    rootcache_start();
    root_env.set(c.value);
    st = -1;
    csqzel(root, &len, &st);
    EXPECT_EQ(st, c.want) << c.value;
  }
  // Absent outputs: the others are still given.
  rootcache_start();
  root_env.set(tmp.path);
  st = -1;
  csqzel(nullptr, nullptr, &st);
  EXPECT_EQ(st, 0);
  len = -1;
  csqzel(nullptr, &len, nullptr);
  EXPECT_EQ(len, static_cast<int32_t>(tmp.path.size()));
  std::memset(root, 0, sizeof root);
  csqzel(root, nullptr, nullptr);
  EXPECT_EQ(std::string(root), tmp.path);
}

TEST_F(BaseExports, ModelPathSplit) {
  struct Case {
    const char* path;
    const char* dir;
    const char* model;
    int32_t status;
  };
  const std::string thirty(30, 'm');
  const std::string longpath = "/work/" + thirty + ".rvd";
  const Case cases[] = {
      {"/work/ABC.RVD", "C:\\work", "ABC", 0},
      {"/work/D_PLAN", "C:\\work", "PLAN", 0},
      {"/work/plan.txt", "C:\\work", "plan.txt", 1},
      {longpath.c_str(), "C:\\work", "mmmmmmmmmmmmmmmmmmmm", 1},
  };
  for (const Case& c : cases) {
    char dir[NUT_MAX_PATH], model[21];
    int32_t st = -9;
    pth2nm(c.path, dir, model, &st);
    EXPECT_EQ(st, c.status) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(model, c.model) << c.path;
  }
  // A path that has no Win32 form: the layer's error number, empty outputs.
  const std::string huge = "/" + std::string(300, 'x');
  char dir[NUT_MAX_PATH], model[21];
  int32_t st = -9;
  pth2nm(huge.c_str(), dir, model, &st);
  EXPECT_EQ(st, ENAMETOOLONG);
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(model, "");
  // Absent outputs: an invalid argument.
  st = -9;
  pth2nm("/work/ABC.RVD", nullptr, model, &st);
  EXPECT_EQ(st, EINVAL);
  st = -9;
  pth2nm("/work/ABC.RVD", dir, nullptr, &st);
  EXPECT_EQ(st, EINVAL);
  pth2nm("/work/ABC.RVD", dir, model, nullptr);
}

TEST_F(BaseExports, FileChoiceListAndBadArguments) {
  const char text[] = "C:\\dir\0a.txt\0b.txt\0";
  int32_t off = 7, st = -9;
  char path[EXPTHNM_AREA];
  expthnm(text, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, "C:\\dir\\a.txt");
  EXPECT_NE(off, 0);
  expthnm(text, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, "C:\\dir\\b.txt");
  EXPECT_EQ(off, 0);
  // A blank-separated list; a path that would not fit the 256-byte area is refused.
  const char* list = "C:\\dir x.txt";
  off = 7;
  st = -9;
  expthnm(list, &off, path, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(path, "C:\\dir\\x.txt");
  EXPECT_EQ(off, 0);
  const std::string longdir = "C:\\" + std::string(252, 'd') + " name.txt";
  off = 256;
  st = -9;
  expthnm(longdir.c_str(), &off, path, &st);
  EXPECT_EQ(st, 2);
  EXPECT_STREQ(path, "");
  // Absent outputs.
  st = -9;
  expthnm(text, nullptr, path, &st);
  EXPECT_EQ(st, 1);
  off = 7;
  st = -9;
  expthnm(text, &off, nullptr, &st);
  EXPECT_EQ(st, 1);
  expthnm(text, &off, path, nullptr);
}

TEST_F(BaseExports, NamePatternsAndPathForms) {
  int32_t flags = 0;
  EXPECT_EQ(nutc_fnmatch("*.tbl", "format.tbl", &flags), -2);
  EXPECT_EQ(nutc_fnmatch("*.tbl", "format.txt", &flags), 0);
  EXPECT_EQ(nutc_fnmatch("*.tbl", "format.tbl", nullptr), -2);

  char out[NUT_MAX_PATH];
  EXPECT_EQ(nutpathtowin32("/a/b", out), 0);
  EXPECT_STREQ(out, "C:\\a\\b");
  EXPECT_EQ(nutpathtonutc("C:\\a\\b", out), 0);
  EXPECT_STREQ(out, "/a/b");
  const std::string huge = "/" + std::string(300, 'x');
  EXPECT_EQ(nutpathtowin32(huge.c_str(), out), -1);
  EXPECT_EQ(nutpathtonutc(huge.c_str(), out), -1);
  EXPECT_EQ(nutpathtowin32(nullptr, out), -1);
  EXPECT_EQ(nutpathtonutc("/a", nullptr), -1);
}

// ---- files ------------------------------------------------------------------------------

TEST_F(BaseExports, OpenModesAndBadArguments) {
  const std::string p = tmp / "sub/new.dat";
  int32_t unit = 0, mode = 0, perm = 0;
  EXPECT_EQ(filopn(p.c_str(), &unit, &mode, &perm), 0);
  EXPECT_GE(unit, 0);
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0);
  close(unit & 0xFFF);

  mode = 6;
  unit = 5;
  EXPECT_EQ(filopn(p.c_str(), &unit, &mode, &perm), -2);
  EXPECT_EQ(unit, -1);
  mode = -1;
  EXPECT_EQ(filopn(p.c_str(), &unit, &mode, &perm), -2);
  mode = 1;
  unit = 5;
  EXPECT_EQ(filopn((tmp / "absent").c_str(), &unit, &mode, &perm), 2);
  EXPECT_EQ(unit, -1);
  unit = 5;
  EXPECT_EQ(filopn(p.c_str(), &unit, nullptr, &perm), -2);
  EXPECT_EQ(unit, -1);
  EXPECT_EQ(filopn(p.c_str(), nullptr, &mode, &perm), EINVAL);
}

TEST_F(BaseExports, CopyReplacesTargetAndReportsMissingSource) {
  std::ofstream(tmp / "from") << "contents";
  std::ofstream(tmp / "to") << "old";
  EXPECT_EQ(dkcopy((tmp / "from").c_str(), (tmp / "to").c_str()), 0);
  EXPECT_EQ(slurp(tmp / "to"), "contents");
  EXPECT_NE(dkcopy((tmp / "nofile").c_str(), (tmp / "to").c_str()), 0);
  EXPECT_EQ(slurp(tmp / "to"), "contents");
  EXPECT_NE(dkcopy(nullptr, (tmp / "to").c_str()), 0);
  EXPECT_EQ(slurp(tmp / "to"), "contents");
}

}  // namespace
