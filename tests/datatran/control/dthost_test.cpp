// The host list: entries walked and restarted, a host's settings file read into the common
// area with the defaults of what it leaves out, the words and texts returned, a host name
// that would leave the profile directory, and the sample installation's two hosts.
#include "datatran/control/dthost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "base/instroot.h"
#include "datatran/common/dtcom.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

Bytes tagged(int tag, const Bytes& data) {
  return Bytes{static_cast<char>(tag), 0, static_cast<char>(data.size())} + data;
}
Bytes le(int32_t v) {
  Bytes b(4, 0);
  std::memcpy(b.data(), &v, 4);
  return b;
}
Bytes le(double v) {
  Bytes b(8, 0);
  std::memcpy(b.data(), &v, 8);
  return b;
}
Bytes field(const std::string& s, size_t n) {
  Bytes b = s.substr(0, n);
  b.resize(n, ' ');
  return b;
}
Bytes entry(int tag, const std::string& host, const std::string& location) {
  return tagged(tag, field(host, 10) + field(location, 60));
}
// Record 1 of the twelve integers: host words 5, 3, 9, version, system kind, on-error level,
// host words 10-12, entry tag, host words 13, 14.
Bytes rec1(const std::vector<int32_t>& w) {
  Bytes d;
  for (int32_t v : w) d += le(v);
  return tagged(1, d);
}
Bytes rec2(const std::vector<double>& r) {
  Bytes d;
  for (double v : r) d += le(v);
  return tagged(2, d);
}
Bytes rec3(const std::string& lang, const std::string& mode, const std::string& group,
           const std::string& user, const std::string& link, const std::string& file) {
  return tagged(3, field(lang, 25) + field(mode, 25) + field(group, 25) + field(user, 25) +
                       field(link, 45) + Bytes(40, ' ') + field(file, 60) + Bytes(1, '\0'));
}
const std::vector<int32_t> kInts = {6000, 8, 1, 2100, 2, 3, 16, 17, 18, 9, 19, 20};

struct Out {
  char host[11], location[61], file[61], group[6], user[8];
  double scale = 0;
  int32_t words[DT_HOSTWORDS] = {};
  int32_t status = 9;
};

class DtHost : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard root{"ZLD_ROOT"};
  std::string prof;
  void SetUp() override {
    prof = dir / "PROFILE";
    fs::create_directories(prof);
    root.set(dir.path);
    rootcache_start();
    blkall();
  }
  void TearDown() override {
    int32_t i = 0, st = 0;
    dt_hostfile(3, i, st);
    rootcache_start();
  }
  void spit(const std::string& name, const Bytes& b) {
    std::ofstream(prof + "/" + name, std::ios::binary | std::ios::trunc) << b;
  }
  Out get(int32_t index) {
    Out o;
    gtdtrh(&index, o.host, o.location, o.file, o.group, o.user, &o.scale, o.words, &o.status);
    return o;
  }
};

TEST_F(DtHost, RecordOneAloneGivesTheDefaultsOfTheRest) {
  spit("host_list", entry(4, "ALPHA", "Building 7"));
  spit("ALPHA", rec1(kInts));
  DTCOM.trtxth = 0.25;
  const Out o = get(1);
  ASSERT_EQ(o.status, 0);
  EXPECT_STREQ(o.host, "ALPHA");
  EXPECT_STREQ(o.location, "Building 7");
  EXPECT_STREQ(o.file, "tranfile");
  EXPECT_STREQ(o.group, "GRUP");
  EXPECT_STREQ(o.user, "USER");
  EXPECT_EQ(o.scale, 1.0);
  const int32_t want[DT_HOSTWORDS] = {9, 2100, 8, 1, 6000, 1, 2, 1, 1, 16, 17, 18, 19, 20};
  for (int32_t k = 0; k < DT_HOSTWORDS; ++k) EXPECT_EQ(o.words[k], want[k]) << "word " << k + 1;
  EXPECT_EQ(std::string(DTCOM.language, 7), "English");
  EXPECT_EQ(std::string(DTCOM.xfermode, 6), "Manual");
  EXPECT_EQ(std::string(DTCOM.link, sizeof DTCOM.link), std::string(sizeof DTCOM.link, ' '));
  EXPECT_EQ(DTCOM.htol[0], 0.1);
  EXPECT_EQ(DTCOM.htol[2], 0.1);
  EXPECT_EQ(DTCOM.htol[3], 0.5);
  EXPECT_EQ(DTCOM.onerror, 3);
  EXPECT_EQ(DTCOM.trtxth, 0.25) << "the text height is no host setting";
}

// A field is missing when its record's length did not reach it, whatever its first byte:
// host word 5 of 32 (first byte 0x20) and a scale whose first byte is 0x20 are kept.
TEST_F(DtHost, FieldsTheRecordReachedAreKeptWhateverTheirFirstByte) {
  uint64_t bits = 0x3FF0000000000020u;  // 1.0000000000000071, first stored byte 0x20
  double scale = 0;
  std::memcpy(&scale, &bits, sizeof scale);
  std::vector<int32_t> ints = kInts;
  ints[0] = 32;
  spit("host_list", entry(1, "BETA", "x"));
  spit("BETA", rec1(ints) + rec2({scale, 0.2, 0.3, 0.4, 0.6}));
  Out o = get(1);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.words[4], 32);
  EXPECT_EQ(o.scale, scale);
  EXPECT_EQ(DTCOM.htol[3], 0.6);
  // A record 1 of five integers: the other seven take their defaults.
  spit("BETA", tagged(1, le(1) + le(2) + le(3) + le(3300) + le(2)));
  o = get(1);
  ASSERT_EQ(o.status, 0);
  const int32_t want[DT_HOSTWORDS] = {1, 3300, 2, 1, 1, 1, 2, 1, 3, 6, 10, 10, 0, 0};
  for (int32_t k = 0; k < DT_HOSTWORDS; ++k) EXPECT_EQ(o.words[k], want[k]) << "word " << k + 1;
  EXPECT_EQ(DTCOM.onerror, 4);
  EXPECT_EQ(o.scale, 1.0) << "no record 2 this time";
}

TEST_F(DtHost, TextsLinkAndCodes) {
  struct Row {
    std::string lang, mode, group, user, link;
    int32_t langcode, modecode, linkcode;
    std::string wantgroup, wantuser, wantlink;
  };
  const Row rows[] = {
      {"Katakana", "Automatic", "ABCDEFGH", "USERNAME1", "tcp", 2, 2, 3, "ABCDE", "USERNAM",
       "TCP"},
      {"Hangeul", "Manual", "G1", "U1", "TCPIP", 3, 1, 3, "G1", "U1", "TCPIP"},
      {"Chinese", "manual", "G", "U", "hcon", 4, 1, 2, "G", "U", "HCON"},
      {"Klingon", "Automatic", "G", "U", "EM78", 1, 2, 1, "G", "U", "EM78"},
      {"English", "Automatic", "AB   CD", "U", "X25", 1, 2, 1, "AB", "U", "X25"},
  };
  spit("host_list", entry(3, "GAMMA", "Hall"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lang);
    spit("GAMMA", rec1(kInts) + rec3(r.lang, r.mode, r.group, r.user, r.link, "mydata"));
    const Out o = get(1);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words[3], r.langcode);
    EXPECT_EQ(o.words[7], r.modecode);
    EXPECT_EQ(o.words[5], r.linkcode);
    EXPECT_STREQ(o.group, r.wantgroup.c_str());
    EXPECT_STREQ(o.user, r.wantuser.c_str());
    EXPECT_STREQ(o.file, "mydata");
    EXPECT_EQ(std::string(DTCOM.link, r.wantlink.size()), r.wantlink) << "upper-cased in place";
  }
}

// A host file that ends inside a record keeps the fields the record's bytes reached; only
// the fields after the end take their defaults.
TEST_F(DtHost, AFileThatEndsInsideARecordKeepsTheFieldsItHolds) {
  const Bytes r3 = rec3("Katakana", "Automatic", "GRP12", "USR1234", "TCPIP", "mydata");
  struct Row {
    const char* what;
    Bytes file;
    int32_t langcode, modecode, linkcode;
    const char *group, *user, *xfer;
  };
  const Row rows[] = {
      {"record 3 cut after the user", rec1(kInts) + r3.substr(0, 3 + 100), 2, 2, 1, "GRP12",
       "USR1234", "tranfile"},
      {"record 3 cut inside the link", rec1(kInts) + r3.substr(0, 3 + 130), 2, 2, 3, "GRP12",
       "USR1234", "tranfile"},
      // The mode's first five letters came: a word of its own, code 1.
      {"record 3 cut inside the mode", rec1(kInts) + r3.substr(0, 3 + 30), 2, 1, 1, "GRUP", "USER",
       "tranfile"},
      {"record 3 whole", rec1(kInts) + r3, 2, 2, 3, "GRP12", "USR1234", "mydata"},
  };
  spit("host_list", entry(2, "DELTA", "Annex"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    spit("DELTA", r.file);
    const Out o = get(1);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.words[3], r.langcode);
    EXPECT_EQ(o.words[7], r.modecode);
    EXPECT_EQ(o.words[5], r.linkcode);
    EXPECT_STREQ(o.group, r.group);
    EXPECT_STREQ(o.user, r.user);
    EXPECT_STREQ(o.file, r.xfer);
  }
  // Record 1 cut after five and a half of its twelve integers: five are kept.
  const Bytes r1 = rec1(kInts);
  spit("DELTA", r1.substr(0, 3 + 22));
  const Out o = get(1);
  ASSERT_EQ(o.status, 0);
  const int32_t want[DT_HOSTWORDS] = {2, 2100, 8, 1, 6000, 1, 2, 1, 1, 6, 10, 10, 0, 0};
  for (int32_t k = 0; k < DT_HOSTWORDS; ++k) EXPECT_EQ(o.words[k], want[k]) << "word " << k + 1;
  EXPECT_EQ(DTCOM.onerror, 4) << "the sixth integer was not whole";
}

// A host file or host list that opens but cannot be read (a directory) is -1, not an empty
// file with every default; the common area keeps what it held.
TEST_F(DtHost, AFileThatCannotBeReadGivesMinusOne) {
  spit("host_list", entry(1, "ONE", "a") + entry(2, "DIR", "b"));
  spit("ONE", rec1(kInts) + rec2({2.5, 0.2, 0.3, 0.4, 0.6}));
  fs::create_directories(prof + "/DIR");
  ASSERT_EQ(get(1).status, 0);
  const Out o = get(2);
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(std::string(DTCOM.host, 4), "ONE ");
  EXPECT_EQ(DTCOM.hscale, 2.5);
  fs::remove(prof + "/host_list");
  fs::create_directories(prof + "/host_list");
  char host[11], loc[61];
  int32_t i = 0, st = 9;
  hostlst(&i, host, loc, &st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(get(1).status, -1);
}

TEST_F(DtHost, TheListIsWalkedAndStartsAgainAfterItsEnd) {
  spit("host_list", entry(1, "ONE", "First place") + entry(2, "TWO", "Second place"));
  char host[11], loc[61];
  int32_t i = 0, st = 9;
  std::vector<std::string> seen;
  for (int k = 0; k < 5; ++k) {
    hostlst(&i, host, loc, &st);
    seen.push_back(st == 0 ? std::string(host) + "|" + loc : std::to_string(st));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"ONE|First place", "TWO|Second place", "1",
                                            "ONE|First place", "TWO|Second place"}));
}

TEST_F(DtHost, IndexZeroReadsTheFirstEntryAndBadEntriesChangeNothing) {
  spit("host_list", entry(1, "ONE", "a") + entry(2, "TWO", "b") + entry(3, "../x", "c") +
                        entry(4, "GONE", "d"));
  spit("ONE", rec1(kInts));
  // Record 1 of TWO stops before its entry tag: the list's tag stands.
  spit("TWO", tagged(1, le(5000) + le(7) + le(0) + le(3300) + le(1)));
  int32_t index = 0;
  Out o;
  gtdtrh(&index, o.host, o.location, o.file, o.group, o.user, &o.scale, o.words, &o.status);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(o.host, "ONE");
  EXPECT_EQ(get(2).words[0], 2) << "the entry tag of the list";
  EXPECT_EQ(get(1).words[0], 9) << "the entry tag of record 1";
  // A host name that would leave the profile directory, a missing host file, an index
  // beyond the list: -1, and the common area keeps the last host.
  for (const int32_t bad : {3, 4, 5}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(get(bad).status, -1);
    EXPECT_EQ(std::string(DTCOM.host, 4), "ONE ");
  }
  fs::remove(prof + "/host_list");
  EXPECT_EQ(get(1).status, -1);
  char host[11], loc[61];
  int32_t st = 9;
  hostlst(&index, host, loc, &st);
  EXPECT_EQ(st, -1);
}

// The sample installation's hosts through the loaded library.
TEST(DtHostSample, TheSampleHostsThroughTheLibrary) {
  TempDir d;
  EnvGuard root{"ZLD_ROOT"};
  fs::create_directories(d / "PROFILE");
  for (const char* f : {"host_list", "HOSTVM", "HOSTMVS"})
    fs::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/" + f,
                  d / (std::string("PROFILE/") + f));
  root.set(d.path);
  void* lib = dlopen(TAVRIN_BINARY_DIR "/libTAVRIN.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using List = void (*)(int32_t*, char*, char*, int32_t*);
  using Get = void (*)(int32_t*, char*, char*, char*, char*, char*, double*, int32_t*, int32_t*);
  auto list = reinterpret_cast<List>(dlsym(lib, "hostlst"));
  auto get = reinterpret_cast<Get>(dlsym(lib, "gtdtrh"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(get, nullptr);
  char host[11], loc[61];
  int32_t i = 0, st = 9;
  list(&i, host, loc, &st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(host, "HOSTVM");
  list(&i, host, loc, &st);
  EXPECT_STREQ(host, "HOSTMVS");
  list(&i, host, loc, &st);
  EXPECT_EQ(st, 1);
  Out o;
  int32_t index = 2;
  get(&index, o.host, o.location, o.file, o.group, o.user, &o.scale, o.words, &o.status);
  EXPECT_EQ(o.status, 0);
  EXPECT_STREQ(o.file, "xferdata");
  EXPECT_STREQ(o.group, "DRAFT");
  EXPECT_STREQ(o.user, "DESIGN");
  EXPECT_EQ(o.words[5], 3);
  EXPECT_EQ(o.words[7], 2);
  index = 1;
  get(&index, o.host, o.location, o.file, o.group, o.user, &o.scale, o.words, &o.status);
  EXPECT_EQ(o.status, 0);
  EXPECT_STREQ(o.file, "tranfile");
  EXPECT_EQ(o.words[5], 1) << "no link: code 1";
  dlclose(lib);
}

}  // namespace
