/*
 * Checks the wrappers for system error numbers and their texts, user and group names, process ids,
 * access rights, dates, the working directory and sleeping. Errors go into the errhist ring and
 * the caller's ids into sysids, two shared records that the tests read or fill directly. Names and
 * error texts arrive in blank-padded fields of fixed width, which field_text and padded make
 * comparable. Where a result depends on the machine, the expected value comes from the system's
 * own call.
 */
#include "base/syserr.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "base/arena.h"
#include "base/instroot.h"

namespace {

class SyserrTest : public ::testing::Test {
 protected:
  // The module state is global, so each part is put back to its start values; the directory is
  // noted so that TearDown can return to it.
  void SetUp() override {
    arena_reset_for_tests();
    errhist_start();
    sysids_start();
    procids_start();
    savedcwd_start();
    normpath_start();
    char buf[PATH_MAX];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    cwd = buf;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    // Drops the invented ids that the access tests put into sysids.
    sysids_start();
  }
  std::string cwd;
};

// The field is not terminated, so its width alone decides how much is read.
std::string field_text(const char* f, int32_t width) {
  return std::string(f, static_cast<std::size_t>(width));
}

// Cuts first, then fills up: "root" at width 8 becomes "root" and four blanks, and a longer name
// loses its tail.
std::string padded(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, width);
  r.resize(width, ' ');
  return r;
}

// Seven numbers go into five places, so 1 and 2 drop out and entry[0] holds the newest, 7.
TEST_F(SyserrTest, HistoryIsARingOfFiveMostRecentFirst) {
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(sys_saverr(i, 0), i);
  const int32_t want[5] = {7, 6, 5, 4, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(errhist.entry[i], want[i]);
}

// The return value is the number passed in, whatever is stored. Flag 0 stores -5 as -1, flag 1
// stores it as it is but skips 0, and flag 2 stores nothing. The final -1 in entry[1] shows that
// neither the 0 nor the 9 took a place.
TEST_F(SyserrTest, RecordingFlags) {
  EXPECT_EQ(sys_saverr(-5, 0), -5);
  EXPECT_EQ(errhist.entry[0], -1);
  EXPECT_EQ(sys_saverr(0, 1), 0);
  EXPECT_EQ(errhist.entry[0], -1);
  EXPECT_EQ(sys_saverr(-5, 1), -5);
  EXPECT_EQ(errhist.entry[0], -5);
  EXPECT_EQ(sys_saverr(9, 2), 9);
  EXPECT_EQ(errhist.entry[0], -5);
  EXPECT_EQ(errhist.entry[1], -1);
}

TEST_F(SyserrTest, TextsOfTheRecentEntries) {
  char fields[5 * 40];
  int32_t lengths[5] = {};
  int32_t given = -1;
  EXPECT_EQ(sys_errtexts(5, 40, given, fields, lengths), 0);  // nothing ever recorded
  EXPECT_EQ(given, 0);
  sys_saverr(2, 0);
  sys_saverr(13, 0);
  sys_saverr(28, 0);
  // Five are asked for but only three exist, so three come back, newest first, with text i at
  // offset i * 40.
  EXPECT_EQ(sys_errtexts(5, 40, given, fields, lengths), 3);
  EXPECT_EQ(given, 3);
  const int nums[3] = {28, 13, 2};
  for (int i = 0; i < 3; ++i) {
    std::string t = strerrordesc_np(nums[i]);
    EXPECT_EQ(field_text(fields + i * 40, 40), padded(t, 40));
    EXPECT_EQ(lengths[i], static_cast<int32_t>(std::min<std::size_t>(t.size(), 40)));
  }
  EXPECT_EQ(sys_errtexts(2, 40, given, fields, lengths), 2);
  EXPECT_EQ(sys_errtexts(0, 40, given, fields, lengths), 0);
  // One character is too narrow for a text, so none is given.
  EXPECT_EQ(sys_errtexts(5, 1, given, fields, lengths), 0);
}

TEST_F(SyserrTest, UnknownNumberText) {
  char f[80];
  int32_t len = 0;
  sys_errtext(9999, 80, f, len);
  std::string want = "Unknown UNIX error code -- value = 9999 (0x270f hex)";
  EXPECT_EQ(field_text(f, 80), padded(want, 80));
  EXPECT_EQ(len, static_cast<int32_t>(want.size()));
  // The text is cut to the width, and the length reports what was kept, not the full text.
  sys_errtext(9999, 10, f, len);
  EXPECT_EQ(field_text(f, 10), "Unknown UN");
  EXPECT_EQ(len, 10);
}

TEST_F(SyserrTest, ErrtxfNeedsAWidthOfTwo) {
  char f[8];
  std::memset(f, 'Q', sizeof f);
  int32_t len = 5;
  // A width below 2 sets the length to 0 and leaves the field as it was.
  sys_errtxf(2, 1, f, len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(f[0], 'Q');
  sys_lasterrtx(2, 8, f, len);
  EXPECT_EQ(len, 8);
  EXPECT_EQ(field_text(f, 8), padded(strerrordesc_np(2), 8));
}

// Four error numbers have a status of their own; the rest tried here, 0 and negatives among them,
// share 534.
TEST_F(SyserrTest, StatusMap) {
  struct Case {
    int32_t err, status;
  } cases[] = {{13, 535}, {24, 533}, {28, 536}, {60, 532},
               {2, 534},  {0, 534},  {-1, 534}, {9999, 534}};
  for (const auto& c : cases) {
    int32_t st = 0;
    sys_errstat(c.err, st);
    EXPECT_EQ(st, c.status) << c.err;
  }
}

TEST_F(SyserrTest, UserAndGroupNames) {
  char f[8];
  EXPECT_EQ(sys_usrname(0, f), 0);
  struct passwd* root = getpwuid(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(field_text(f, 8), padded(root->pw_name, 8));
  // An id with no entry blanks the field, returns EINVAL and records it in the history.
  EXPECT_EQ(sys_usrname(987654321, f), EINVAL);
  EXPECT_EQ(field_text(f, 8), "        ");
  EXPECT_EQ(errhist.entry[0], EINVAL);
  EXPECT_EQ(sys_grpname(987654321, f), EINVAL);
  struct group* g0 = getgrgid(0);
  ASSERT_NE(g0, nullptr);
  EXPECT_EQ(sys_grpname(0, f), 0);
  EXPECT_EQ(field_text(f, 8), padded(g0->gr_name, 8));
  // A name longer than 8 characters is cut, when the machine has such a user.
  setpwent();
  while (struct passwd* p = getpwent()) {
    if (std::strlen(p->pw_name) > 8) {
      // The name is copied because getpwuid may reuse the storage p points to.
      std::string name = p->pw_name;
      uid_t uid = p->pw_uid;
      // Several users can share one id, so only a user whose id leads back to the same name is a
      // fair test.
      if (getpwuid(uid) == nullptr || name != getpwuid(uid)->pw_name) continue;
      EXPECT_EQ(sys_usrname(static_cast<int32_t>(uid), f), 0);
      EXPECT_EQ(field_text(f, 8), name.substr(0, 8));
      break;
    }
  }
  endpwent();
}

// Blanks around a name are ignored. A name that gives no id yields -1, since 0 is a real id.
TEST_F(SyserrTest, IdsOfNames) {
  struct passwd* root = getpwuid(0);
  ASSERT_NE(root, nullptr);
  std::string name = std::string("  ") + root->pw_name + "   ";
  EXPECT_EQ(sys_usrid(name.c_str()), 0);
  EXPECT_EQ(sys_usrid("abcdefghi"), -1);
  EXPECT_EQ(sys_usrid("   "), -1);
  EXPECT_EQ(sys_usrid(""), -1);
  EXPECT_EQ(sys_usrid("nosuchusr"), -1);
  EXPECT_EQ(sys_usrid("nosuchu"), -1);
  struct group* g0 = getgrgid(0);
  ASSERT_NE(g0, nullptr);
  EXPECT_EQ(sys_grpid(g0->gr_name), 0);
  EXPECT_EQ(sys_grpid("123456789"), -1);
}

TEST_F(SyserrTest, ProcessIds) {
  EXPECT_EQ(sys_idsinit(), 1);
  EXPECT_EQ(sys_getuid(), static_cast<int32_t>(getuid()));
  EXPECT_EQ(sys_getgid(), static_cast<int32_t>(getgid()));
  EXPECT_EQ(sys_getpid(), static_cast<int32_t>(getpid()));
  sys_ugidinit();
  EXPECT_EQ(sysids.recorded, 1);
  // The superuser mark follows the effective id, while sys_getuid gives the real one.
  EXPECT_EQ(sysids.superuser, geteuid() == 0 ? 1 : 0);
}

TEST_F(SyserrTest, AccessRightsByClass) {
  struct stat st {};
  st.st_mode = S_IFREG | 0640;
  st.st_uid = 5000;
  st.st_gid = 6000;
  struct Case {
    int32_t uid, gid;
    int32_t rights;
  } cases[] = {{5000, 1, 6}, {0, 1, 6}, {7000, 6000, 4}, {7000, 7000, 0}};
  // Mode 0640 gives the owner 6, the group 4 and others 0; user 0 gets the owner's 6 without
  // owning the file.
  for (const auto& c : cases) {
    sysids_start();
    sysids.recorded = 1;
    sysids.uid = c.uid;
    sysids.gid = c.gid;
    sysids.name_looked = 1;  // no login name: no group-record membership
    EXPECT_EQ(sys_chkperm(st), c.rights) << c.uid << "/" << c.gid;
  }
}

TEST_F(SyserrTest, AccessRightsThroughTheGroupRecord) {
  // A group of this machine with a listed member who has a user entry.
  setgrent();
  bool found = false;
  gid_t gid = 0;
  uid_t uid = 0;
  while (struct group* g = getgrent()) {
    for (int i = 0; g->gr_mem != nullptr && g->gr_mem[i] != nullptr; ++i) {
      struct passwd* p = getpwnam(g->gr_mem[i]);
      // User 0 would get more than the group's rights, and a primary group would not prove that
      // the member list was read.
      if (p != nullptr && p->pw_uid != 0 && p->pw_gid != g->gr_gid) {
        gid = g->gr_gid;
        uid = p->pw_uid;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  endgrent();
  if (!found) GTEST_SKIP() << "no group with a listed member";
  struct stat st {};
  st.st_mode = S_IFREG | 0640;
  // Neither the owner nor the recorded group matches, so the 4 can come only from the group's
  // member list.
  st.st_uid = 99999;
  st.st_gid = gid;
  sysids.recorded = 1;
  sysids.uid = static_cast<int32_t>(uid);
  sysids.gid = 99998;
  EXPECT_EQ(sys_chkperm(st), 4);
}

TEST_F(SyserrTest, DateAndProcessNumber) {
  // The last three digits are reversed: 4321 gives 321, then 123; 7 counts as 007 and gives 700;
  // 120 gives 021, which is 21.
  EXPECT_EQ(ut_pidnumber(4321), 123);
  EXPECT_EQ(ut_pidnumber(7), 700);
  EXPECT_EQ(ut_pidnumber(1000), 0);
  EXPECT_EQ(ut_pidnumber(120), 21);
  int32_t y, mo, d, yd, wd, h, mi, s, st = -1;
  std::time_t before = std::time(nullptr);
  ut_datetime(y, mo, d, yd, wd, h, mi, s, st);
  EXPECT_EQ(st, 0);
  struct tm t {};
  localtime_r(&before, &t);
  // The year is complete, where tm_year counts from 1900; months and days count from 1.
  EXPECT_EQ(y, t.tm_year + 1900);
  EXPECT_GE(mo, 1);
  EXPECT_LE(mo, 12);
  EXPECT_GE(wd, 1);
  EXPECT_LE(wd, 7);
  EXPECT_GE(yd, 1);
  EXPECT_LE(yd, 366);
  int32_t p = 0;
  ut_datepid(y, mo, d, h, mi, s, p);
  EXPECT_EQ(p, ut_pidnumber(static_cast<int32_t>(getpid())));
}

TEST_F(SyserrTest, SavedWorkingDirectory) {
  // Nothing has been saved yet, so there is nowhere to go back to.
  EXPECT_EQ(sys_restcwd(), -1);
  char t[] = "/tmp/tavrin-cwd-XXXXXX";
  ASSERT_NE(mkdtemp(t), nullptr);
  std::string dir = t;
  ASSERT_EQ(sys_savecwd(), 0);
  std::string dotted = dir + "/./";
  EXPECT_EQ(sys_chdir(dotted.c_str()), 0);
  char buf[PATH_MAX];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  // Compared with the canonical path because getcwd resolves links, and /tmp may be one.
  EXPECT_EQ(std::filesystem::path(buf), std::filesystem::canonical(dir));
  EXPECT_EQ(sys_restcwd(), 0);
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(std::string(buf), cwd);
  // Done after going back, so the process is not left standing in a removed directory.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(sys_chdir(dir.c_str()), ENOENT);
  EXPECT_EQ(errhist.entry[0], ENOENT);
}

TEST_F(SyserrTest, GetcwdNeedsRoomForTheTerminator) {
  int32_t n = static_cast<int32_t>(cwd.size());
  // The spare bytes would show a write past the end. With capacity n the path fits but its
  // terminator does not: the call fails, reports n and writes nothing.
  std::string buf(static_cast<std::size_t>(n) + 8, '#');
  int32_t len = 0;
  EXPECT_EQ(sys_getcwd(buf.data(), n, len), -1);
  EXPECT_EQ(len, n);
  EXPECT_EQ(buf, std::string(static_cast<std::size_t>(n) + 8, '#'));
  EXPECT_EQ(sys_getcwd(buf.data(), n + 1, len), 0);
  EXPECT_STREQ(buf.c_str(), cwd.c_str());
}

TEST_F(SyserrTest, SleepOfNothingReturnsAtOnce) {
  std::time_t before = std::time(nullptr);
  sys_sleep(0);
  sys_sleep(-3);
  // Allows 1 because the clock counts whole seconds and may tick over between the two readings.
  EXPECT_LE(std::time(nullptr) - before, 1);
}

}  // namespace
