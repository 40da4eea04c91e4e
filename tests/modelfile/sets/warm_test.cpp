// Warm start: the session data file byte for byte, its refusals, file dates, the copies of
// a session, and the clean-up of session directories that never leaves them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "model/mdrec.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/sets/mfwarm.h"
#include "modelfile/io/mfwrite.h"
#include "session/inizel.h"
#include "support/dm_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"
#include "winlib/winlib.h"

namespace {

// lstat looks at the path itself, so a link counts as existing even when its target is gone. The
// clean-up tests depend on this to see links that were left behind.
bool exists(const std::string& p) {
  struct stat sb {};
  return lstat(p.c_str(), &sb) == 0;
}

// Builds the record whose file form golden() writes by hand, so the two must be changed together.
// Bit 2 of kind puts slot 227 in the first entry, and bit 4 fills the state names and the entry of
// slot 217. For kind 6 and n 2 the slots are 227, 2 and 217. The dates and times are copied as 8
// bytes without a terminator.
WS_DATA sample(int32_t kind, int32_t n) {
  WS_DATA d;
  std::memset(&d, 0, sizeof d);
  std::strcpy(d.group, "eng");
  std::strcpy(d.subgroup, "parts");
  std::strcpy(d.name, "Assembly");
  d.kind = kind;
  d.count = n;
  for (int32_t i = 0; i < n; ++i) {
    d.ent[i].slot = i == 0 && (kind & 2) ? 227 : i + 1;
    std::memcpy(d.ent[i].date, "12/19/26", 8);
    std::memcpy(d.ent[i].time, " 9:05:07", 8);
  }
  if (kind & 4) {
    std::strcpy(d.state.group, "g");
    std::strcpy(d.state.subgroup, "s");
    std::strcpy(d.state.name, "list");
    d.ent217.slot = 217;
    std::memcpy(d.ent217.date, " 3/05/31", 8);
    std::memcpy(d.ent217.time, "23:59:59", 8);
  }
  return d;
}

// The file form built by hand from the layout.
std::string golden(int32_t kind, int32_t n) {
  // A head of 64 bytes, 20 for each entry and a tail of 76 when kind has bit 4: kind 6 with two
  // entries gives 64 + 40 + 76 = 180. The zero fill supplies the padding behind the short names.
  std::string b(static_cast<std::size_t>(64 + 20 * n + ((kind & 4) ? 76 : 0)), '\0');
  // Stores the lowest byte first whatever the byte order of the host. The shift works on the
  // unsigned value, so a negative number is written bit for bit as well.
  auto le = [&](std::size_t off, int32_t v) {
    for (int k = 0; k < 4; ++k) b[off + k] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
  };
  std::memcpy(&b[0], "eng", 3);
  std::memcpy(&b[16], "parts", 5);
  std::memcpy(&b[32], "Assembly", 8);
  le(56, kind);
  le(60, n);
  for (int32_t i = 0; i < n; ++i) {
    const std::size_t o = static_cast<std::size_t>(64 + 20 * i);
    le(o, i == 0 && (kind & 2) ? 227 : i + 1);
    // Date and time are neighbouring 8-byte fields with nothing between them, so one copy of 16
    // bytes fills both and ends the entry at o + 20.
    std::memcpy(&b[o + 4], "12/19/26 9:05:07", 16);
  }
  if (kind & 4) {
    // The tail begins right after the last entry, at 104 for two entries. Its slot then lies at
    // 160 and its date and time at 164 to 179, the last bytes of the file.
    const std::size_t t = static_cast<std::size_t>(64 + 20 * n);
    b[t] = 'g';
    b[t + 16] = 's';
    std::memcpy(&b[t + 32], "list", 4);
    le(t + 56, 217);
    std::memcpy(&b[t + 60], " 3/05/3123:59:59", 16);
  }
  return b;
}

class Warm : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are destroyed in reverse order, so the guard of the variable goes before the directory
  // that the variable names.
  EnvGuard env{"ZLD_ROOT"};
  void SetUp() override {
    blkall();
    store_start();
    mf_writestart();
    winlib_reset();
    // ZLD_ROOT must name the temporary directory before the start calls below, so that whatever
    // reads it from here on finds this test's own tree.
    env.set(dir.path);
    rootcache_start();
    dm_puttables(dir.path);
    dm_teststart();
    ws_warmstart();
  }
};

TEST_F(Warm, DataFileGoldenBytes) {
  // The kinds cover no extras, the overlay slot alone, and overlay slot and tail together. 201 is
  // the largest count accepted; the refusal test shows that 202 fails.
  const struct { int32_t kind, n; } cases[] = {{1, 0}, {1, 1}, {2, 3}, {6, 2}, {6, 201}};
  for (const auto& c : cases) {
    const std::string bytes = ws_dataencode(sample(c.kind, c.n));
    EXPECT_EQ(bytes, golden(c.kind, c.n)) << c.kind << " " << c.n;
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(64 + 20 * c.n + (c.kind & 4 ? 76 : 0)));
    WS_DATA back;
    ASSERT_EQ(ws_datadecode(bytes, back), 0);
    // Encoding the decoded record again compares just what the file holds. A comparison of the
    // structs would also take in padding bytes, which have no defined value.
    EXPECT_EQ(ws_dataencode(back), bytes);
  }
  // Through the file.
  const std::string d = dir / "sess";
  mkdir(d.c_str(), 0700);
  ws_data = sample(6, 2);
  int32_t st = -1;
  ws_wrmdatawr(d.c_str(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(read_file(d + "/wrmdata.dat"), golden(6, 2));
  // Writer and reader both work on the global ws_data. Without this wipe the check below would
  // pass even if the read stored nothing.
  std::memset(&ws_data, 0, sizeof ws_data);
  ws_wrmdatard(d.c_str(), st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(ws_dataencode(ws_data), golden(6, 2));
}

TEST_F(Warm, DataFileRefusals) {
  std::string b = golden(1, 2);
  WS_DATA d = sample(2, 1);
  // The record starts out valid and different from the files tried below, so a decode that stores
  // part of a refused file shows up in the last comparison.
  const std::string before = ws_dataencode(d);
  std::string bad = b;
  bad[60] = static_cast<char>(202);  // count 202
  // The file gets the full length for 202 entries, 64 + 4040 = 4104 bytes, so the count is the
  // reason for the refusal and not a short file.
  bad.resize(64 + 20 * 202, '\0');
  EXPECT_NE(ws_datadecode(bad, d), 0);
  bad = b;
  bad[60] = static_cast<char>(0xFF);  // count -1
  bad[61] = bad[62] = bad[63] = static_cast<char>(0xFF);
  EXPECT_NE(ws_datadecode(bad, d), 0);
  EXPECT_NE(ws_datadecode(b.substr(0, b.size() - 1), d), 0) << "an entry cut short";
  EXPECT_NE(ws_datadecode(b.substr(0, 63), d), 0) << "a head cut short";
  bad = golden(6, 1);
  EXPECT_NE(ws_datadecode(bad.substr(0, bad.size() - 1), d), 0) << "the tail cut short";
  EXPECT_EQ(ws_dataencode(d), before) << "a refused file changes nothing";

  // Text fields without terminators stay inside their width.
  bad = golden(1, 0);
  // Overwrites the three name fields, 16 + 16 + 24 bytes, and leaves kind and count from byte 56
  // on intact. Decoding must give up the last byte of each field for the terminator, hence 15 and
  // 23 characters.
  std::memset(&bad[0], 'G', 56);
  ASSERT_EQ(ws_datadecode(bad, d), 0);
  EXPECT_EQ(std::string(d.group), std::string(15, 'G'));
  EXPECT_EQ(std::string(d.name), std::string(23, 'G'));
}

TEST_F(Warm, FileDates) {
  const std::string f = dir / "copy";
  write_file(f, "x");
  auto stamp = [&](int y, int mo, int da, int h, int mi, int s) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = da;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // -1 lets mktime find out whether daylight saving time applies, so the local time read back is
    // the one given here in any time zone.
    t.tm_isdst = -1;
    struct timeval tv[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimes(f.c_str(), tv), 0);
  };
  char date[9] = {}, time[9] = {};
  stamp(2026, 12, 19, 14, 30, 0);
  EXPECT_EQ(ws_filedate(f.c_str(), date, time), 0);
  EXPECT_STREQ(date, "12/19/26");
  EXPECT_STREQ(time, "14:30:00");
  stamp(2031, 3, 5, 9, 5, 7);
  EXPECT_EQ(ws_filedate(f.c_str(), date, time), 0);
  // Month and hour below 10 are padded with a blank, while day, minute and second get a leading
  // zero.
  EXPECT_STREQ(date, " 3/05/31");
  EXPECT_STREQ(time, " 9:05:07");
  // The error number comes back as the result, and both texts turn into eight blanks instead of
  // keeping the values of the previous call.
  EXPECT_EQ(ws_filedate((dir / "missing").c_str(), date, time), ENOENT);
  EXPECT_STREQ(date, "        ");
  EXPECT_STREQ(time, "        ");
}

TEST_F(Warm, ProcessIdsAndState) {
  int32_t id = 0, st = -1;
  ws_getpid(1, id, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(id, getpid());
  ws_getpid(2, id, st);
  EXPECT_EQ(id, getppid());
  ws_getpid(3, id, st);
  EXPECT_EQ(st, 11);
  // The buffers have exactly the field widths and no room for a terminator, so the strings below
  // are built with an explicit length.
  char g[16], s[16], n[24];
  ws_stateput("group           ", "sub             ", "model                   ");
  ws_stateget(g, s, n);
  EXPECT_EQ(std::string(g, 16), "group           ");
  EXPECT_EQ(std::string(n, 24), "model                   ");
}

TEST_F(Warm, SessionDirectories) {
  const std::string d = ws_wrmdir();
  ASSERT_FALSE(d.empty());
  int32_t group = 0, user = 0;
  ini_userid(0, group, user);
  const std::string u = dir / ("WARMSTART/g" + std::to_string(group) + ".u" + std::to_string(user));
  EXPECT_EQ(ws_wrmuserdir(), u);
  // The last part joins process id and current page: process 812 on page 1 gives s812_s1. Sessions
  // of one user therefore share the user directory but not the session directory.
  EXPECT_EQ(d, u + "/s" + std::to_string(getpid()) + "_s" + std::to_string(md_ctl.curpage));
  struct stat sb {};
  ASSERT_EQ(stat(d.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(u.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);

  // A session directory that is a link, or writable by others, is refused.
  const std::string other = ws_wrmsessdir(4);
  // The first call creates the directory and tells its path, which is then replaced by a link. The
  // link's target is a proper directory with mode 0700, so the link itself must cause the refusal.
  ASSERT_FALSE(other.empty());
  rmdir(other.c_str());
  mkdir((dir / "elsewhere").c_str(), 0700);
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), other.c_str()), 0);
  EXPECT_EQ(ws_wrmsessdir(4), "");
  unlink(other.c_str());
  mkdir(other.c_str(), 0700);
  // chmod is needed because mkdir would apply the umask and could drop the write bits for group
  // and others.
  chmod(other.c_str(), 0777);
  EXPECT_EQ(ws_wrmsessdir(4), "");
  // With the mode put right the same path is accepted again, so a refusal is not remembered.
  chmod(other.c_str(), 0700);
  EXPECT_EQ(ws_wrmsessdir(4), other);
}

TEST_F(Warm, DirectoryOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "chown needs the super-user";
  const std::string d = ws_wrmsessdir(3);
  ASSERT_FALSE(d.empty());
  // Only the owner changes and the mode stays 0700, so the refusal can come from nothing but the
  // owner check.
  ASSERT_EQ(chown(d.c_str(), 12345, 12345), 0);
  EXPECT_EQ(ws_wrmsessdir(3), "");
}

TEST_F(Warm, CleanNeverLeavesTheDirectory) {
  // Outside: a directory and a file that a planted link points at.
  const std::string outside = dir / "outside";
  mkdir(outside.c_str(), 0700);
  write_file(outside + "/keep.rvd", "precious");
  const std::string d = dir / "sess";
  mkdir(d.c_str(), 0700);
  mkdir((d + "/sub").c_str(), 0700);
  write_file(d + "/001.rvd", "a");
  write_file(d + "/sub/x", "b");
  // Links stand at the top, inside a subdirectory and on a plain file, because the clean-up has to
  // remove the link and not its target at every level.
  ASSERT_EQ(symlink(outside.c_str(), (d + "/link").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (d + "/sub/link2").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/keep.rvd").c_str(), (d + "/filelink").c_str()), 0);
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(ws_wrmclean(d.c_str()), 0);
  EXPECT_FALSE(exists(d));
  EXPECT_EQ(read_file(outside + "/keep.rvd"), "precious");
  char after[1024];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, cwd) << "the working directory is untouched";

  // A session directory that is itself a link is not entered.
  ASSERT_EQ(symlink(outside.c_str(), d.c_str()), 0);
  EXPECT_NE(ws_wrmclean(d.c_str()), 0);
  EXPECT_EQ(read_file(outside + "/keep.rvd"), "precious");
}

TEST_F(Warm, RemoveFilesTakesOnlyWarmStartSlots) {
  const std::string d = dir / "sess";
  mkdir(d.c_str(), 0700);
  WS_DATA w;
  std::memset(&w, 0, sizeof w);
  // Kind 5 includes bit 4, so the file has a tail. 217.rvd has to go although no entry lists it
  // and ent217.slot is 0.
  w.kind = 5;
  w.count = 2;
  w.ent[0].slot = 1;
  w.ent[1].slot = 300;  // no warm-start copy has this slot
  ws_data = w;
  int32_t st = -1;
  ws_wrmdatawr(d.c_str(), st);
  ASSERT_EQ(st, 0);
  write_file(d + "/001.rvd", "a");
  write_file(d + "/217.rvd", "b");
  write_file(d + "/300.rvd", "c");
  ws_wrmrmfiles(d.c_str(), st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(exists(d + "/001.rvd"));
  EXPECT_FALSE(exists(d + "/217.rvd"));
  EXPECT_FALSE(exists(d + "/wrmdata.dat"));
  EXPECT_TRUE(exists(d + "/300.rvd"));
}

TEST_F(Warm, WalkKindsAndDepth) {
  const std::string d = dir / "tree";
  mkdir(d.c_str(), 0700);
  mkdir((d + "/a").c_str(), 0700);
  mkdir((d + "/a/b").c_str(), 0700);
  write_file(d + "/f", "1");
  write_file(d + "/a/g", "2");
  write_file(d + "/a/b/h", "3");
  // This link points back to the top of the tree. Neither expected list contains it, so it must be
  // neither followed nor reported.
  symlink(d.c_str(), (d + "/a/loop").c_str());
  // Static storage lets the lambda use the vector without a capture, and only a lambda without
  // captures converts to a plain function pointer.
  static std::vector<std::string> seen;
  seen.clear();
  auto rec = [](const char* p, int32_t len, int32_t kind) -> int32_t {
    seen.push_back(std::string(p, static_cast<std::size_t>(len)) + ":" + std::to_string(kind));
    return 0;
  };
  // At depth 1 the walk reports a/b as kind 1 and a/g as kind 2. Directory a lies above that depth
  // and a/b/h below it, so both are missing. The order of directory entries is not fixed, hence
  // the sort.
  EXPECT_EQ(ws_dirwalk(d.c_str(), 1, 1, rec), 0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a/b:1", "a/g:2", "f:2"}));
  seen.clear();
  EXPECT_EQ(ws_dirwalk(d.c_str(), 1, 0, rec), 0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a/b:1", "a/g:2"})) << "files above the depth left out";
  EXPECT_EQ(ws_dirwalk((d + "/f").c_str(), 0, 1, rec), 20);
}

TEST_F(Warm, SaveWithoutOverlay) {
  int32_t st = 0;
  mf_newdrw(1, 0, "Part A", st);
  ASSERT_EQ(st, 0);
  const std::string d = ws_wrmdir();
  ASSERT_FALSE(d.empty());
  ws_wrmsave(d.c_str(), st);
  ASSERT_EQ(st, 0);
  std::string bytes = read_file(d + "/wrmdata.dat");
  ASSERT_EQ(bytes.size(), 64u) << "an unchanged model 1: kind 1, no entries";
  EXPECT_EQ(bytes[56], 1);
  EXPECT_EQ(bytes[60], 0);
  EXPECT_FALSE(exists(d + "/001.rvd"));

  // -1 sets every bit of the flag byte, which marks the model as changed. The save must write the
  // copy and then clear bit 0 alone.
  md_setflagbyte(md_recptr(1), 1, -1);
  ws_wrmsave(d.c_str(), st);
  ASSERT_EQ(st, 0);
  bytes = read_file(d + "/wrmdata.dat");
  // The head of 64 bytes plus one entry of 20.
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes[60], 1);
  EXPECT_EQ(bytes[64], 1) << "the entry of slot 1";
  EXPECT_EQ(std::string(&bytes[32]), "Part A");
  EXPECT_TRUE(exists(d + "/001.rvd"));
  EXPECT_EQ(md_flagbyte(md_recptr(1), 1) & 1, 0);
  EXPECT_NE(md_flagbyte(md_recptr(1), 1), 0) << "the other bits are kept";

  EXPECT_EQ(ws_wrmclean(d.c_str()), 0);
  EXPECT_FALSE(exists(d));
}

}  // namespace
