// The file-system table: the FSTABLE file read, checked and written, the loaded table's
// queries and edits, and the upper-case rule of model names.
#include "datamgmt/dmfstab.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datamgmt/dmfile.h"
#include "datatran/common/dtcom.h"
#include "remotefs/kfssess.h"
#include "support/shared_file.h"
#include "support/tempdir.h"

namespace {

// Builds FSTABLE files byte by byte and checks loading, queries, edits, saving and the upper-case
// rule against them. Ent values become 176-byte entries, which table_bytes puts between two equal
// 64-byte headers; the tests write the result under a temporary root and read it back through the
// rdm_ calls. The loaded table is shared by those calls and does not follow later changes of the
// file, so a test that writes a new file must load or free before it queries the table again. The
// current file system comes from kfs_sessdef, which the tests fill in themselves.
struct Ent {
  std::string name, desc, host, service;
  int32_t logon = 0, srvlevel = 3, hostrel = 3300, option = 0, plotkind = 1, number = 7;
  double unit = 1.0;
};

// Stores the low byte first on any machine: 528 (0x210) becomes 10 02 00 00. The unsigned cast
// keeps the shift free of sign bits, so -1 becomes four FF bytes.
void put32(std::string& b, std::size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k)
    b[at + static_cast<std::size_t>(k)] =
        static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
}

// One 176-byte entry laid out by its byte offsets.
std::string entry_bytes(const Ent& e) {
  // The zero fill is what ends a text shorter than its field. A text as long as its field gets no
  // zero byte: a 32-character host fills bytes 80 to 111 completely.
  std::string b(176, '\0');
  std::memcpy(&b[0], &e.unit, 8);
  std::memcpy(&b[8], e.name.data(), std::min<std::size_t>(e.name.size(), 12));
  std::memcpy(&b[20], e.desc.data(), std::min<std::size_t>(e.desc.size(), 60));
  std::memcpy(&b[80], e.host.data(), std::min<std::size_t>(e.host.size(), 32));
  std::memcpy(&b[112], e.service.data(), std::min<std::size_t>(e.service.size(), 32));
  put32(b, 144, e.logon);
  put32(b, 148, e.srvlevel);
  put32(b, 152, e.hostrel);
  put32(b, 156, e.option);
  put32(b, 160, e.plotkind);
  put32(b, 164, e.number);
  return b;
}

// The 23-character text leaves a zero at byte 23 and the time starts at 24. The time may take at
// most 32 bytes, or it would run into the count at 56.
std::string header_bytes(int32_t count, int32_t length,
                         const char* when = "Sun Dec 27 10:00:00 2026\n") {
  std::string h(64, '\0');
  std::memcpy(&h[0], "ZELAN FSTABLE Version 1", 23);
  std::memcpy(&h[24], when, std::strlen(when));
  put32(h, 56, count);
  put32(h, 60, length);
  return h;
}

std::string table_bytes(const std::vector<Ent>& ents) {
  std::string body;
  for (const Ent& e : ents) body += entry_bytes(e);
  const auto n = static_cast<int32_t>(ents.size());
  // Header and trailer must agree in text, time, count and length. Without entries the file is
  // just the two of them, 128 bytes.
  return header_bytes(n, n * 176) + body + header_bytes(n, n * 176);
}

class FsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    root_env.set(tmp.path);
    rootcache_start();
    blkall();
    mkdir((tmp / "PROFILE").c_str(), 0755);
    path = tmp / "PROFILE/FSTABLE";
  }
  // Injected failures and the loaded table belong to the process, not to the fixture, and would
  // otherwise carry over into the next test.
  void TearDown() override {
    dm_failinject(1, 0);
    dm_failinject(3, 0);
    dm_failinject(4, 0);
    rdm_fsfree();
    rootcache_start();
  }
  void write(const std::string& bytes) const { write_file(path, bytes); }
  // Three entries make a body of 3 * 176 = 528 bytes, the number the damaged files below are cut
  // and labelled by.
  static std::vector<Ent> three() {
    return {{"PROD", "Production", "fs1.example", "default"},
            {"TEST", "Test library", "127.0.0.1", "kfs"},
            {"ARCHIVE", "Archive", "fs3", "default"}};
  }
  // A caller that wants only the status passes no record and a scratch one is filled. The status
  // starts at -1, so a call that never sets it cannot pass for success.
  static int32_t query(int32_t code, const char* name, FST_REC* out = nullptr) {
    FST_REC e{};
    int32_t st = -1;
    rdmqfs(&code, name, out != nullptr ? out : &e, &st);
    return st;
  }
  EnvGuard root_env{"ZLD_ROOT"};
  TempDir tmp;
  std::string path;
};

TEST_F(FsTable, QueriesByNameByPositionAndTheCurrentFileSystem) {
  write(table_bytes(three()));
  FST_REC e{};
  // Nothing has been loaded yet: the first query by 4444 loads the table itself, which is why
  // rdm_fscount gives 3 afterwards.
  EXPECT_EQ(query(4444, "TEST", &e), 0);
  EXPECT_STREQ(e.host, "127.0.0.1");
  EXPECT_STREQ(e.service, "kfs");
  EXPECT_EQ(e.number, 7);
  EXPECT_DOUBLE_EQ(e.unitfactor, 1.0);
  EXPECT_EQ(rdm_fscount(), 3);
  EXPECT_EQ(query(3333, "ARCHIVE", &e), 0);
  EXPECT_STREQ(e.description, "Archive");
  EXPECT_EQ(query(4444, "NONE"), FST_NOTFOUND);
  // An unknown query code is refused even though the entry PROD exists.
  EXPECT_EQ(query(1234, "PROD"), FST_BADNAME);
  // The empty name is the current file system of the log-on.
  EXPECT_EQ(query(4444, ""), FST_NOCURRENT);
  std::strcpy(kfs_sessdef.fsname, "PROD");
  EXPECT_EQ(query(4444, "   ", &e), 0);
  EXPECT_STREQ(e.name, "PROD");
  int32_t st = -1;
  rdm_fsget(2, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(e.name, "TEST");
  // Positions count from 1, so with three entries 0 and 4 are the nearest ones outside the table.
  for (int32_t pos : {0, 4}) {
    rdm_fsget(pos, e, st);
    EXPECT_EQ(st, FST_BADNAME) << pos;
  }
}

TEST_F(FsTable, NameRules) {
  Ent eleven{"ABCDEFGHIJK", "d", "h", "default"};
  write(table_bytes({eleven}));
  // Trailing blanks are dropped before the length is judged: these 14 characters leave 11, the
  // most that fit a 12-byte field with its zero byte. The twelve letters of the next query do not
  // fit.
  EXPECT_EQ(query(4444, "ABCDEFGHIJK   "), 0);
  EXPECT_EQ(query(4444, "ABCDEFGHIJKL"), FST_BADNAME);
  EXPECT_EQ(query(4444, "AB,C"), FST_BADNAME);
  char out[12];
  int32_t st = 0;
  // Called directly like this, an empty name is an error, while a query takes it for the current
  // file system.
  rdm_fsname("", true, out, st);
  EXPECT_EQ(st, FST_BADNAME);
  rdm_fsname("X  ", true, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(out, "X");
}

TEST_F(FsTable, MissingAndEmptyTables) {
  // No file: the table loads empty and every query by 4444 is 1002.
  int32_t n = -2, st = -1;
  rdm_fsload(1111, n, st);
  EXPECT_EQ(st, FST_NOTABLE);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(query(4444, "PROD"), FST_NOTABLE);
  // 3333 always reads the file, also after an empty table was loaded.
  write(table_bytes(three()));
  EXPECT_EQ(query(3333, "PROD"), 0);
  EXPECT_EQ(query(4444, "PROD"), FST_NOTABLE);
  EXPECT_EQ(rdm_fscount(), 0);
  // A file of exactly 128 bytes loads as an empty table.
  write(table_bytes({}));
  rdm_fsload(1111, n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(query(4444, "PROD"), FST_NOTABLE);
  // The file is valid but has no entries, so a query that reads it answers "not found"; the loaded
  // table with no entries answers FST_NOTABLE instead.
  EXPECT_EQ(query(3333, "PROD"), FST_NOTFOUND);
  rdm_fsload(2222, n, st);
  EXPECT_EQ(st, 0);
  rdm_fsload(5, n, st);
  EXPECT_EQ(st, FST_BADNAME);
  FST_REC e{};
  rdm_fsget(1, e, st);
  EXPECT_EQ(st, FST_NOTABLE);
  rdm_fsfree();
  // rdm_fsget does not load the table by itself, unlike a query by 4444. It also tells an empty
  // table (FST_NOTABLE) from one that was freed (FST_NOTLOADED).
  rdm_fsget(1, e, st);
  EXPECT_EQ(st, FST_NOTLOADED);
}

TEST_F(FsTable, DamagedFilesLeaveTheLoadedTableAlone) {
  const std::string good = table_bytes(three());
  std::string bad_host = table_bytes({{"X", "d", std::string(32, 'h'), "default"}});
  std::string other_time = header_bytes(3, 528) + good.substr(64, 528) +
                           header_bytes(3, 528, "Mon Dec 28 10:00:00 2026\n");
  // Several cases pass every check but one. Count 3 with length 500 has all its bytes and equal
  // headers, and only 3 * 176 = 528 gives it away. Count 1000 with 176000, and -1 with -176, agree
  // as products, so the end of the file and the sign have to be looked at as well.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short header", good.substr(0, 40)},
      {"wrong text", std::string("ZELAN FSTABLE Version 2") + good.substr(23)},
      {"trailer time differs", other_time},
      {"trailer count differs", good.substr(0, 64 + 528) + header_bytes(2, 528)},
      {"short body", good.substr(0, 64 + 300)},
      {"no trailer", good.substr(0, 64 + 528)},
      {"count and length disagree",
       header_bytes(3, 500) + good.substr(64, 500) + header_bytes(3, 500)},
      {"negative count", header_bytes(-1, -176) + header_bytes(-1, -176)},
      {"length past the file", header_bytes(1000, 176000) + good.substr(64)},
      {"host not terminated", bad_host},
  };
  // A good table has to be loaded first, since the loop checks that it survives each damaged file.
  write(good);
  int32_t n = 0, st = -1;
  rdm_fsload(1111, n, st);
  ASSERT_EQ(st, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.bytes);
    rdm_fsload(1111, n, st);
    EXPECT_EQ(st, FST_DAMAGED);
    // A failed load still reports the count of the table that stayed in memory, here the three
    // good entries.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(query(4444, "TEST"), 0);
    EXPECT_EQ(query(3333, "TEST"), FST_DAMAGED);
  }
  // A directory in the file's place.
  std::remove(path.c_str());
  // Something is there but cannot be read as a table, so the answer is FST_DAMAGED and not the
  // FST_NOTABLE that loading without a file gives.
  mkdir(path.c_str(), 0755);
  EXPECT_EQ(query(3333, "TEST"), FST_DAMAGED);
  rmdir(path.c_str());
}

TEST_F(FsTable, EditingGrowsByFiveAndSavesThroughARename) {
  write(table_bytes(three()));
  int32_t n = 0, st = -1;
  rdm_fsload(1111, n, st);
  FST_REC e{};
  std::strcpy(e.name, "NEW   ");
  std::strcpy(e.host, "h4");
  std::strcpy(e.service, "default");
  rdm_fsadd(e, st);
  EXPECT_EQ(st, 0);
  // Three entries were loaded, so the fourth needs room and the capacity goes from 3 to 8. It
  // stays there up to EIGHT, the eighth entry; NINE is the ninth and takes it to 13.
  EXPECT_EQ(rdm_fscapacity(), 8);
  rdm_fsadd(e, st);
  EXPECT_EQ(st, FST_EXISTS);
  std::strcpy(e.name, "FIVE");
  rdm_fsadd(e, st);
  std::strcpy(e.name, "SIX");
  rdm_fsadd(e, st);
  EXPECT_EQ(rdm_fscount(), 6);
  EXPECT_EQ(rdm_fscapacity(), 8);
  std::strcpy(e.name, "SEVEN");
  rdm_fsadd(e, st);
  std::strcpy(e.name, "EIGHT");
  rdm_fsadd(e, st);
  std::strcpy(e.name, "NINE");
  rdm_fsadd(e, st);
  EXPECT_EQ(rdm_fscapacity(), 13);
  // Modify keeps the normalised name; delete moves the rest down.
  FST_REC m{};
  std::strcpy(m.name, "TEST  ");
  std::strcpy(m.host, "moved");
  rdm_fsmod(m, st);
  EXPECT_EQ(st, 0);
  FST_REC got{};
  EXPECT_EQ(query(4444, "TEST", &got), 0);
  EXPECT_STREQ(got.host, "moved");
  rdm_fsdel("PROD", st);
  EXPECT_EQ(st, 0);
  rdm_fsget(1, got, st);
  EXPECT_STREQ(got.name, "TEST");
  rdm_fsdel("PROD", st);
  EXPECT_EQ(st, FST_NOTFOUND);
  std::strcpy(m.name, "GONE");
  rdm_fsmod(m, st);
  EXPECT_EQ(st, FST_NOTFOUND);
  // Saved and read back: the same entries, header and trailer alike.
  rdm_fssave(st);
  ASSERT_EQ(st, 0);
  const std::string file = read_file(path);
  // Nine entries less the deleted PROD leave eight.
  ASSERT_EQ(file.size(), 64u + 8u * 176u + 64u);
  EXPECT_EQ(file.substr(0, 64), file.substr(file.size() - 64));
  EXPECT_EQ(file.substr(0, 24), std::string("ZELAN FSTABLE Version 1") + '\0');
  FST_REC* t = nullptr;
  int32_t count = 0;
  // rdm_fsread hands back a table separate from the loaded one, which the caller must release with
  // rdm_fstabfree. It is indexed from 0, while rdm_fsget counts from 1.
  ASSERT_EQ(rdm_fsread(t, count), 0);
  ASSERT_EQ(count, 8);
  for (int32_t i = 1; i <= 8; ++i) {
    rdm_fsget(i, got, st);
    // The whole record is compared, including the bytes behind each text's zero byte, so those
    // must survive the save too.
    EXPECT_EQ(std::memcmp(&got, &t[i - 1], sizeof got), 0) << i;
  }
  rdm_fstabfree(t);
}

TEST_F(FsTable, AFailedWriteKeepsTheOldFile) {
  write(table_bytes(three()));
  const std::string before = read_file(path);
  int32_t n = 0, st = -1;
  rdm_fsload(1111, n, st);
  // The deletion makes the table in memory differ from the file, so a write that got through in
  // spite of the failure would show up against the old bytes.
  rdm_fsdel("PROD", st);
  for (int32_t op : {1, 3, 4}) {
    SCOPED_TRACE(op);
    dm_failinject(op, 1);
    testing::internal::CaptureStderr();
    rdm_fssave(st);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(st, 0);
    EXPECT_NE(err.find("FSTABLE ERROR"), std::string::npos);
    EXPECT_EQ(read_file(path), before);
    dm_failinject(op, 0);
  }
  // No temporary file stays behind, hidden or not.
  EXPECT_EQ(names_in(tmp / "PROFILE"), std::set<std::string>{"FSTABLE"});
  // An empty table removes the file, with status 0.
  rdm_fsdel("TEST", st);
  rdm_fsdel("ARCHIVE", st);
  rdm_fssave(st);
  EXPECT_EQ(st, 0);
  struct stat sb {};
  EXPECT_NE(stat(path.c_str(), &sb), 0);
  // Saving an empty table again finds no file to remove, and that is no error.
  rdm_fssave(st);
  EXPECT_EQ(st, 0);
}

// Links planted under the name the writer once used for its new file (the process number
// and ".tmp" beside the table): neither the link nor the file it names is touched, and the
// table keeps its own mode.
TEST_F(FsTable, ALinkBesideTheTableIsLeftAlone) {
  write(table_bytes(three()));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const std::string victim = tmp / "victim", link = path + "." + std::to_string(getpid()) + ".tmp";
  write_file(victim, "not a table");
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  int32_t n = 0, st = -1;
  rdm_fsload(1111, n, st);
  rdm_fsdel("PROD", st);
  ASSERT_EQ(st, 0);
  rdm_fssave(st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(link_left_alone(link, victim, "not a table", path, 0640));
  const std::string file = read_file(path);
  ASSERT_EQ(file.size(), 64u + 2u * 176u + 64u);
  EXPECT_EQ(file.substr(64, 2 * 176), entry_bytes(three()[1]) + entry_bytes(three()[2]));
  // The planted link is the only other name allowed here, so the writer's own new file must be
  // gone.
  EXPECT_EQ(names_in(tmp / "PROFILE"),
            (std::set<std::string>{"FSTABLE", link.substr(link.rfind('/') + 1)}));
}

// Two processes writing the table at once, one with many entries and one with few: every
// write succeeds and the table read afterwards is one writer's whole table.
TEST_F(FsTable, TwoWritersAtOnceLeaveOneWholeTable) {
  // Writer 0 has the 60 entries A0 to A59 and writer 1 only B0. Letters and sizes both differ, so
  // a file mixed from the two would match neither.
  auto set_of = [](int k) {
    std::vector<Ent> out;
    const int n = k == 0 ? 60 : 1;
    for (int i = 0; i < n; ++i)
      out.push_back(
          {std::string(1, static_cast<char>('A' + k)) + std::to_string(i), "d", "h", "default"});
    return out;
  };
  // A valid table must be in place before the writers start, because each round begins with a load
  // that has to give status 0.
  write(table_bytes(set_of(1)));
  // The number returned names the step that failed: 1 the load, 2 a deletion, 3 an addition, 4 the
  // save.
  auto writer = [&](int k) {
    for (int round = 0; round < 100; ++round) {
      int32_t n = 0, st = -1;
      rdm_fsload(1111, n, st);
      if (st != 0) return 1;
      FST_REC e{};
      // The loaded table may be the other writer's, so its count is taken from the load. Position
      // 1 is deleted each time, as the remaining entries move down.
      for (int32_t i = n; i >= 1; --i) {
        rdm_fsget(1, e, st);
        rdm_fsdel(e.name, st);
        if (st != 0) return 2;
      }
      for (const Ent& w : set_of(k)) {
        const std::string b = entry_bytes(w);
        // This relies on FST_REC having the same 176-byte layout that entry_bytes writes.
        std::memcpy(&e, b.data(), sizeof e);
        rdm_fsadd(e, st);
        if (st != 0) return 3;
      }
      rdm_fssave(st);
      if (st != 0) return 4;
    }
    return 0;
  };
  EXPECT_EQ(writers_at_once(2, writer), 0);
  const std::string file = read_file(path);
  // Only the entries are compared, without the 64 bytes at either end, since the headers carry the
  // time of writing.
  EXPECT_TRUE(file.substr(64, file.size() - 128) == table_bytes(set_of(0)).substr(64, 60 * 176) ||
              file.substr(64, file.size() - 128) == table_bytes(set_of(1)).substr(64, 176))
      << file.size();
  FST_REC* t = nullptr;
  int32_t count = 0;
  EXPECT_EQ(rdm_fsread(t, count), 0);
  EXPECT_TRUE(count == 60 || count == 1) << count;
  rdm_fstabfree(t);
  EXPECT_EQ(names_in(tmp / "PROFILE"), std::set<std::string>{"FSTABLE"});
}

// Names are forced to upper case when the option is 0 and the level is at most 2, or when the
// release that applies is below 3300. With option 1, level 3 and release 2100, switch 1 takes the
// 2100 and gives 1, while switch 0 stays at 3300 and gives 0.
TEST_F(FsTable, UpperCaseRuleAsATruthTable) {
  const int32_t unreadable = -1;
  for (int32_t sw : {0, 1})
    for (int32_t opt : {0, 1})
      for (int32_t level : {2, 3, unreadable})
        for (int32_t rel : {2100, 3300}) {
          SCOPED_TRACE(testing::Message() << "switch " << sw << " option " << opt << " level "
                                          << level << " release " << rel);
          Ent fs{"FS1", "d", "h", "default"};
          fs.srvlevel = level == unreadable ? 3 : level;
          fs.hostrel = rel;
          write(table_bytes({fs}));
          // Without this the queries would go on using the table of the previous round.
          rdm_fsfree();
          // An empty name means no current file system, so its level reads as -1. That still
          // counts as at most 2, so option 0 forces upper case here too.
          std::strcpy(kfs_sessdef.fsname, level == unreadable ? "" : "FS1");
          // The translation's own level says 3300; the switch takes the file system's.
          dt_casewords = DT_CASEWORDS{3300, sw, opt};
          const int32_t effective = sw == 1 && level != unreadable ? rel : 3300;
          const int32_t expect = (opt == 0 && level <= 2) || effective < 3300 ? 1 : 0;
          int32_t arg = 0;
          EXPECT_EQ(forcas(&arg), expect);
          // forcas writes the release it used back into dt_casewords, so the structure has to be
          // set again before the next call.
          EXPECT_EQ(dt_casewords.hostrel, effective);
          // Another argument skips the current file system's release.
          dt_casewords = DT_CASEWORDS{2100, sw, opt};
          arg = 1;
          // The release of 2100 is below 3300 and yet forces nothing: with this argument only
          // option and level decide.
          EXPECT_EQ(forcas(&arg), opt == 0 && level <= 2 ? 1 : 0);
        }
  // The last round left no current file system, so no level can be read.
  EXPECT_EQ(rdm_fslevel(), -1);
}

}  // namespace
