// Local groups and subgroups: names, selection (the working directory follows), queries
// with access codes, the class that applies to the user, and files made from a parent.
#include "datamgmt/dmgroup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "base/syserr.h"
#include "datamgmt/dmlist.h"
#include "dm_test_fixture.h"

namespace {

// Checks the group and subgroup code on real directories under the library root that DmTest
// provides. A selection changes the names in dmca, the record dm_curdir and the process's working
// directory together, so the tests look at all three after a success and at the names and the
// directory after a refusal. The working directory belongs to the whole process, so the DmGroup
// fixture notes it before each test and returns to it afterwards. The expected rights of the user
// come from access(), so they also hold for the super-user.
std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// The bits are 4 read, 2 write and 1 search. Without search a directory is of no use, so 6 gives 4
// (no access), while 7 gives 3, 5 gives 1 and 3 gives 2. dm_acccode has no such rule and gives 3
// for 6.
int32_t code_of(int32_t bits) {
  if ((bits & 1) == 0) return 4;
  const bool r = (bits & 4) != 0, w = (bits & 2) != 0;
  return r && w ? 3 : r ? 1 : w ? 2 : 4;
}

}  // namespace

// A started data management whose working directory is put back after each test.
class DmGroup : public DmTest {
 protected:
  std::string start_dir;
  void SetUp() override {
    start_dir = cwd();
    DmTest::SetUp();
  }
  void TearDown() override {
    // The process leaves the library tree before DmTest tears down.
    ASSERT_EQ(chdir(start_dir.c_str()), 0);
    DmTest::TearDown();
  }
  // mkdir's mode is reduced by the process's umask, so chmod sets the exact one, and does so too
  // where the directory was already there. Only one level is made, so parents have to come first.
  std::string dir(const std::string& rel, mode_t mode = 0755) {
    const std::string p = root + "/" + rel;
    mkdir(p.c_str(), mode);
    chmod(p.c_str(), mode);
    return p;
  }
};

// Both functions follow the same rules and share the table. Mode 1 refuses an empty name, mode 2
// puts the current one in its place. The status -1 marks the one row where they differ: with no
// current name a group gives 540 and a subgroup 541.
TEST(DmGroupName, NormalisationTable) {
  struct Case {
    int32_t mode;
    const char* name;
    const char* current;  // current group and subgroup
    int32_t status;
    const char* out;
  };
  const Case cases[] = {
      {1, "abcdefghijklmn", "", 0, "abcdefghijklmn"},
      {1, "abcdefghijklmnO", "", 0, "abcdefghijklmn"},  // the 15th is cut
      {1, "ProjectA", "", 0, "projecta"},
      {1, "proj  ", "", 0, "proj"},
      {1, "a,b", "", 531, ""},
      {1, ".hidden", "", 531, ""},
      {1, "a/b", "", 531, ""},
      {1, "a\\b", "", 531, ""},
      {1, "..", "", 531, ""},
      {1, ".", "", 531, ""},
      {1, "a\tb", "", 531, ""},
      {1, "", "", 531, ""},
      {1, "", "cur", 531, ""},
      {2, "", "", -1, ""},  // 540 for a group, 541 for a subgroup
      {2, "", "cur", 0, "cur"},
      {2, "  ", "cur", 0, "cur"},
  };
  dmca_start();
  for (const Case& c : cases) {
    std::strcpy(dmca.grpname, c.current);
    std::strcpy(dmca.sgpname, c.current);
    // The outputs start as "x", so the rows expecting "" show that a refused name clears them.
    char g[16] = "x", s[16] = "x";
    const int32_t gs = dm_grpname(c.mode, c.name, g);
    const int32_t ss = dm_sgpname(c.mode, c.name, s);
    EXPECT_EQ(gs, c.status == -1 ? 540 : c.status) << c.name;
    EXPECT_EQ(ss, c.status == -1 ? 541 : c.status) << c.name;
    EXPECT_STREQ(g, c.out) << c.name;
    EXPECT_STREQ(s, c.out) << c.name;
  }
  dmca_start();
}

TEST_F(DmGroup, SelectionChangesTheWorkingDirectory) {
  int32_t st = -1;
  // The missing group is reported first, with the group's status 514 and not the subgroup's 519.
  dmsgpn("sub", st);
  EXPECT_EQ(st, 514) << "no current group";
  const std::string g = dir("grp");
  const std::string s = dir("grp/sub");
  dmgrpn("GRP", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(cwd(), g);
  EXPECT_STREQ(dmca.grpname, "grp");
  EXPECT_STREQ(dmca.sgpname, "");
  EXPECT_EQ(dm_curdir.kind, 1);
  EXPECT_EQ(std::string(dm_curdir.grpdir, 3), "grp");
  // The directory fields are filled up with blanks and not ended by a zero byte, so they are
  // compared by length.
  EXPECT_EQ(dm_curdir.grpdir[3], ' ');
  dmsgpn("Sub", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(cwd(), s);
  EXPECT_STREQ(dmca.sgpname, "sub");
  EXPECT_EQ(std::string(dm_curdir.sgpdir, 3), "sub");

  // Failures leave the names and the working directory as they were.
  dmsgpn("missing", st);
  EXPECT_EQ(st, 519);
  dmgrpn("nogroup", st);
  EXPECT_EQ(st, 514);
  dmgrpn("a/../../x", st);
  EXPECT_EQ(st, 531);
  // A plain file under the group's name exists but cannot be entered, hence 515 and not the 514 of
  // a missing group.
  write_file(root + "/plain", "x");
  dmgrpn("plain", st);
  EXPECT_EQ(st, 515);
  EXPECT_STREQ(dmca.grpname, "grp");
  EXPECT_STREQ(dmca.sgpname, "sub");
  EXPECT_EQ(cwd(), s);

  // A new group clears the subgroup.
  const std::string g2 = dir("other");
  dmgrpn("other", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(cwd(), g2);
  EXPECT_STREQ(dmca.sgpname, "");
}

// A model's directory names its group and subgroup only when it is a subgroup directory of
// the library; paths come in the host's form (backslashes) or the system's.
TEST_F(DmGroup, AModelsDirectorySelectsItsGroupAndSubgroup) {
  dir("grp");
  dir("grp/sub");
  dir("grp/sub/deeper");
  dir("UPPER");
  dir("UPPER/SUB");
  const std::string outside = root + "-outside";
  mkdir(outside.c_str(), 0755);
  mkdir((outside + "/sub").c_str(), 0755);
  // The path through this link begins with the library's root, so only following the link shows
  // that it ends outside.
  symlink(outside.c_str(), (root + "/link").c_str());
  std::string host = root + "/grp/sub";
  for (char& c : host)
    if (c == '/') c = '\\';
  struct Case {
    std::string dir;
    int32_t status;
    const char* group;  // the current names afterwards ("" none)
    const char* subgroup;
  };
  const Case cases[] = {
      {root + "/grp/sub", 0, "grp", "sub"},
      {host, 0, "grp", "sub"},
      {root + "/grp/../grp/sub/", 0, "grp", "sub"},
      {root + "/grp", 514, "", ""},
      {root + "/grp/sub/deeper", 514, "", ""},
      {root, 514, "", ""},
      {root + "/grp/missing", 514, "", ""},
      {outside + "/sub", 514, "", ""},
      {root + "/link/sub", 514, "", ""},  // leads out of the library
      {root + "/UPPER/SUB", 514, "", ""},  // names are lower case: no such group
      {"", 514, "", ""},
  };
  for (const Case& c : cases) {
    // Names and directory are cleared before each case, so nothing left by an earlier success can
    // satisfy a later one.
    dmca.grpname[0] = '\0';
    dmca.sgpname[0] = '\0';
    ASSERT_EQ(chdir(start_dir.c_str()), 0);
    int32_t st = -1;
    dm_grpofdir(c.dir.c_str(), st);
    EXPECT_EQ(st, c.status) << c.dir;
    EXPECT_STREQ(dmca.grpname, c.group) << c.dir;
    EXPECT_STREQ(dmca.sgpname, c.subgroup) << c.dir;
    if (st == 0) {
      EXPECT_EQ(cwd(), root + "/grp/sub");
    }
  }
  // These directories lie beside the library root, not in it, so the test removes them itself.
  // rmdir takes only empty directories, so the inner one goes first.
  unlink((root + "/link").c_str());
  rmdir((outside + "/sub").c_str());
  rmdir(outside.c_str());
}

TEST_F(DmGroup, DirectoriesWithoutSearchRight) {
  if (geteuid() == 0) GTEST_SKIP() << "the super-user has every right";
  dir("grp");
  // Mode 0600 lets the owner read and write but not search, so the directory is found and still
  // cannot be entered. That gives 520 for a subgroup and 515 for a group.
  dir("grp/sub", 0600);
  dir("closed", 0600);
  int32_t st = -1;
  dmgrpn("closed", st);
  EXPECT_EQ(st, 515);
  dmgrpn("grp", st);
  ASSERT_EQ(st, 0);
  const std::string here = cwd();
  dmsgpn("sub", st);
  EXPECT_EQ(st, 520);
  EXPECT_EQ(cwd(), here);
  EXPECT_STREQ(dmca.sgpname, "");
}

TEST_F(DmGroup, QueriesGiveTheClassCodes) {
  // Mode 0750 gives the codes 3 for the owner (7), 1 for the group (5) and 4 for others (0). The
  // subgroup's 0764 gives 3, 4 and 4, since 6 and 4 both lack search.
  const std::string g = dir("grp", 0750);
  dir("grp/sub", 0764);
  struct stat sb {};
  ASSERT_EQ(stat(g.c_str(), &sb), 0);
  DM_GRPINFO info{};
  int32_t st = -1;
  dmqgrp("grp", info, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(info.name, "grp");
  EXPECT_EQ(info.owner, 3);
  EXPECT_EQ(info.group, 1);
  EXPECT_EQ(info.other, 4);
  // The user's code from what the system grants.
  const int32_t user = (access(g.c_str(), R_OK) == 0 ? 4 : 0) | (access(g.c_str(), W_OK) == 0 ? 2 : 0) |
                       (access(g.c_str(), X_OK) == 0 ? 1 : 0);
  EXPECT_EQ(info.user, code_of(user));
  EXPECT_EQ(info.uid, static_cast<int32_t>(sb.st_uid));
  EXPECT_EQ(info.gid, static_cast<int32_t>(sb.st_gid));

  dmqsgp("grp", "sub", info, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(info.name, "sub");
  EXPECT_EQ(info.owner, 3);
  EXPECT_EQ(info.group, 4) << "read and write without search";
  EXPECT_EQ(info.other, 4);

  // An empty name stands for the current group and there is none yet; after the selection further
  // down the same call succeeds.
  dmqgrp("", info, st);
  EXPECT_EQ(st, 540);
  dmqsgp("grp", "", info, st);
  EXPECT_EQ(st, 541);
  dmqgrp("none", info, st);
  EXPECT_EQ(st, 514);
  dmqsgp("grp", "none", info, st);
  EXPECT_EQ(st, 519);
  dmgrpn("grp", st);
  ASSERT_EQ(st, 0);
  dmqgrp("", info, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(info.name, "grp");
}

TEST_F(DmGroup, NotStarted) {
  // This puts data management back to its state before the start. No directory grp exists here
  // either, so 513 instead of 514 shows that the start is checked first.
  dmca_start();
  int32_t st = 0;
  DM_GRPINFO info{};
  dmgrpn("grp", st);
  EXPECT_EQ(st, 513);
  dmsgpn("sub", st);
  EXPECT_EQ(st, 513);
  dmqgrp("grp", info, st);
  EXPECT_EQ(st, 513);
  dmqsgp("grp", "sub", info, st);
  EXPECT_EQ(st, 513);
}

TEST(DmAccess, CodesAndTheClassThatApplies) {
  EXPECT_EQ(dm_acccode(7), 3);
  EXPECT_EQ(dm_acccode(6), 3);
  EXPECT_EQ(dm_acccode(5), 1);
  EXPECT_EQ(dm_acccode(2), 2);
  EXPECT_EQ(dm_acccode(1), 4);
  EXPECT_EQ(dm_acccode(0), 4);
  dmca_start();
  dmca.uid = 1000;
  dmca.gid = 100;
  // The arguments are the item's group number, its user number and the codes of owner, group and
  // others; the result is the one code that applies to the user in dmca.
  EXPECT_EQ(dm_permsel(200, 1000, 3, 1, 4), 3) << "the owner";
  EXPECT_EQ(dm_permsel(100, 2000, 3, 1, 4), 1) << "a member of the group";
  EXPECT_EQ(dm_permsel(200, 2000, 3, 1, 4), 4) << "another user";
  // Neither number matches, yet user 0 gets the owner's code.
  dmca.uid = 0;
  EXPECT_EQ(dm_permsel(200, 2000, 3, 1, 4), 3) << "the super-user";
  dmca_start();
}

TEST_F(DmGroup, RightsAreThoseTheSystemGrants) {
  const std::string g = dir("grp", 0750);
  int32_t rights = -1;
  ASSERT_EQ(dm_pathrights(g.c_str(), rights), 0);
  const int32_t want = (access(g.c_str(), R_OK) == 0 ? 4 : 0) | (access(g.c_str(), W_OK) == 0 ? 2 : 0) |
                       (access(g.c_str(), X_OK) == 0 ? 1 : 0);
  EXPECT_EQ(rights, want);
  rights = -1;
  EXPECT_NE(dm_pathrights((root + "/none").c_str(), rights), 0);
  EXPECT_EQ(rights, -1) << "unchanged on an error";
  // Owner, group and other classes as the system grants them.
  EXPECT_EQ(dm_rights(sys_getuid(), 12345, 0640), 6);
  if (geteuid() != 0) {
    // Neither owner nor group should match here, so the last digit of 0604 applies. The super-user
    // is left out because the class does not limit it.
    EXPECT_EQ(dm_rights(sys_getuid() + 1, 54321, 0604), 4);
  }
}

TEST_F(DmGroup, FilesTakeTheirParentsGroupButNoExecuteBits) {
  const std::string p = dir("shared", 02775);
  if (geteuid() == 0) {
    // Only the super-user may give the directory a foreign group. With it, a file that merely took
    // the process's own group would be noticed.
    ASSERT_EQ(chown(p.c_str(), 0, 4242), 0);
  }
  struct stat ps {};
  ASSERT_EQ(stat(p.c_str(), &ps), 0);
  ASSERT_NE(ps.st_mode & S_ISGID, 0u);

  const std::string f = p + "/model.rvd";
  // With 1 as the last argument the mode comes from the parent: 0775 & 0666 = 0664, not the 0644
  // passed. With 0, as for the second file, the passed mode is kept.
  ASSERT_EQ(dm_mkfile(f.c_str(), 0644, 1), 0);
  struct stat fs {};
  ASSERT_EQ(stat(f.c_str(), &fs), 0);
  EXPECT_TRUE(S_ISREG(fs.st_mode));
  EXPECT_EQ(fs.st_gid, ps.st_gid);
  EXPECT_EQ(fs.st_mode & 07777, ps.st_mode & 0666) << "no execute, no set-group-id";

  const std::string f2 = p + "/second.rvd";
  ASSERT_EQ(dm_mkfile(f2.c_str(), 0640, 0), 0);
  ASSERT_EQ(stat(f2.c_str(), &fs), 0);
  EXPECT_EQ(fs.st_gid, ps.st_gid) << "a set-group-id parent gives its group";
  EXPECT_EQ(fs.st_mode & 07777, 0640u);

  const std::string d = p + "/sub";
  // The directory type bit in 040777 makes this a directory. It takes 02775 & 02777 = 02775 from
  // the parent, so execute and set-group-id stay.
  ASSERT_EQ(dm_mkfile(d.c_str(), 040777, 1), 0);
  struct stat ds {};
  ASSERT_EQ(stat(d.c_str(), &ds), 0);
  EXPECT_TRUE(S_ISDIR(ds.st_mode));
  EXPECT_EQ(ds.st_mode & 07777, ps.st_mode & 02777) << "a directory keeps set-group-id";
  EXPECT_EQ(ds.st_gid, ps.st_gid);

  EXPECT_EQ(dm_mkfile(f.c_str(), 0644, 1), 3) << "the file is there already";
  const std::string ro = dir("readonly", 0555);
  // Status 4 covers both a parent that may not be written and a parent that is missing.
  EXPECT_EQ(dm_mkfile((ro + "/x").c_str(), 0644, 1), 4);
  EXPECT_EQ(dm_mkfile((root + "/none/x").c_str(), 0644, 1), 4);
  struct stat none {};
  EXPECT_NE(stat((ro + "/x").c_str(), &none), 0);
}

TEST_F(DmGroup, StartLooksAtTheSystemGroup) {
  dir("system");
  dir("system/symbol");
  EXPECT_EQ(dm_teststart(), 0);
  EXPECT_EQ(dmca.initialised, 1);
  // A plain file beside the directory symbol must not make a second start fail.
  write_file(root + "/system/font", "not a directory");
  EXPECT_EQ(dm_teststart(), 0) << "what is found changes no status";
}
