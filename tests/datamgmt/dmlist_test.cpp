// Local model lists: the directory scan and its handles, the model-list file and its
// damaged forms, finding a model's file, one model's entry and the name shown for it.
#include "datamgmt/dmlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/syserr.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmnamechk.h"
#include "dm_test_fixture.h"

namespace {

// Gives an empty string when the directory can't be read. That never equals a real path, so the
// comparisons with start_dir fail visibly.
std::string cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// Turns one permission triple into the list's code: 3 read and write, 1 read only, 2 write only, 4
// neither. Just bits 4 and 2 are looked at, so a whole mode can be passed once it is shifted. Mode
// 0741 gives 3 for the owner (7), 1 for the group (4) and 4 for others (1, execute alone).
int32_t code(int32_t bits) {
  const bool r = (bits & 4) != 0, w = (bits & 2) != 0;
  return r && w ? 3 : r ? 1 : w ? 2 : 4;
}

// Writes the low byte first whatever the host's byte order, so 4096 becomes 00 10 00 00. The
// unsigned cast keeps the sign bit out of the shift for negative values.
void put32(std::string& s, int32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
}

// Pads with zeros or cuts to exactly size bytes. A text that fills the field gets no closing zero,
// which the damaged and over-long cases rely on.
std::string field(const std::string& text, std::size_t size) {
  std::string f = text;
  f.resize(size, '\0');
  return f;
}

// A model-list header: the identification and three further texts.
std::string header(const std::string& t23 = "alpha", const std::string& t52 = "beta",
                   const std::string& t68 = "gamma") {
  // The four fields start at offsets 0, 23, 52 and 68 and make 84 bytes. The parameter names carry
  // these offsets, so changing a width moves every later field. The same 84 bytes also serve as
  // the trailer.
  return field("ZELAN MDLLST Version 2", 23) + field(t23, 29) + field(t52, 16) + field(t68, 16);
}

// One record is 64 bytes: a 24-byte name and ten 32-bit words. The count records below depend on
// this size, as in "3 192" for three entries.
std::string entry(const std::string& name, int32_t owner, int32_t group, int32_t other,
                  int32_t user, int32_t uid, int32_t gid) {
  std::string e = field(name, 24);
  for (int32_t v : {0, owner, group, other, user, 1, 1700000000, uid, gid, 4096}) put32(e, v);
  return e;
}

}  // namespace

// Gives each test a group "grp" with an empty subgroup "sub" under root, and checks afterwards
// that the code put the working directory back. Tests that change directory themselves must return
// to start_dir before they end.
class DmList : public DmTest {
 protected:
  std::string start_dir, sub;
  void SetUp() override {
    // Taken before the base set-up runs, so that it is the directory the process really started
    // in.
    start_dir = cwd();
    DmTest::SetUp();
    mkdir((root + "/grp").c_str(), 0755);
    sub = root + "/grp/sub";
    mkdir(sub.c_str(), 0755);
  }
  void TearDown() override {
    // Some tests end with lists open, ThreeHandlesAtMost with three of them, so they are released
    // here.
    dm_lstfreeall();
    // Checked before the chdir below, which would hide a wrong directory. The chdir still runs
    // after a failure, so the next test doesn't start in the wrong place.
    EXPECT_EQ(cwd(), start_dir) << "the working directory is put back";
    ASSERT_EQ(chdir(start_dir.c_str()), 0);
    DmTest::TearDown();
  }
  // Every entry of a listing, closed afterwards.
  std::vector<MDL_ENT> list(const char* g, const char* s, int32_t& status) {
    std::vector<MDL_ENT> out;
    int32_t h = 0, n = 0;
    dmsum(g, s, h, n, status);
    // A refused listing has no handle to close. The caller has to look at status, since an empty
    // result can also mean an empty list.
    if (status != 0) return out;
    MDL_ENT e{};
    int32_t st = 0;
    // Makes one call more than there are entries, because the end shows only as status 525 on the
    // call after the last one. The bound also stops a list that never ends. The later statuses go
    // to st, so the caller keeps the one from dmsum.
    for (int32_t k = 0; k <= n; ++k) {
      dm_lstnext(h, e, st);
      if (st != 0) break;
      out.push_back(e);
    }
    EXPECT_EQ(st, 525);
    EXPECT_EQ(static_cast<int32_t>(out.size()), n);
    dm_lstclos(h, st);
    EXPECT_EQ(st, 0);
    return out;
  }
};

TEST_F(DmList, ScanListsModelFilesOnly) {
  // Of the eight names made here three are to be listed. An upper-case suffix, a suffix with no
  // name before it, another suffix and a directory are passed over, while 23 characters still
  // leave room for the closing zero.
  write_file(sub + "/A.rvd", "aaaa");
  write_file(sub + "/B.rvo", "bbbbbbbb");
  write_file(sub + "/C.RVD", "c");
  write_file(sub + "/.rvd", "x");
  write_file(sub + "/notes.txt", "x");
  mkdir((sub + "/D.rvd").c_str(), 0755);
  write_file(sub + "/" + std::string(23, 'n') + ".rvd", "23");
  write_file(sub + "/" + std::string(24, 'm') + ".rvd", "24");  // passed over: cut would mislead
  chmod((sub + "/B.rvo").c_str(), 0741);
  int32_t st = -1;
  const std::vector<MDL_ENT> got = list("grp", "sub", st);
  ASSERT_EQ(st, 0);
  // Keyed by name, so the checks don't depend on the order in which the directory is read.
  std::map<std::string, MDL_ENT> by;
  for (const MDL_ENT& e : got) by[e.name] = e;
  ASSERT_EQ(by.size(), 3u);
  ASSERT_TRUE(by.count("A") && by.count("B") && by.count(std::string(23, 'n')));
  for (const auto& [name, e] : by) {
    const std::string file = sub + "/" + name + (name == "B" ? ".rvo" : ".rvd");
    struct stat sb {};
    ASSERT_EQ(stat(file.c_str(), &sb), 0);
    const int32_t mode = static_cast<int32_t>(sb.st_mode);
    EXPECT_EQ(e.kind, 1) << name;
    EXPECT_EQ(e.owner, code(mode >> 6)) << name;
    EXPECT_EQ(e.group, code(mode >> 3)) << name;
    EXPECT_EQ(e.other, code(mode)) << name;
    EXPECT_EQ(e.pflag, (mode & 0100) != 0 ? 1 : 0) << name;
    EXPECT_EQ(e.mtime, static_cast<int32_t>(sb.st_mtime)) << name;
    EXPECT_EQ(e.uid, static_cast<int32_t>(sb.st_uid)) << name;
    EXPECT_EQ(e.gid, static_cast<int32_t>(sb.st_gid)) << name;
    EXPECT_EQ(e.size, static_cast<int32_t>(sb.st_size)) << name;
    // One class of permissions applies: the owner's for the owner and for root, else the group's
    // if the file has the process's group, else the others'. Root gets the owner's code as it
    // stands, not full access.
    const bool mine = sb.st_uid == geteuid() || geteuid() == 0;
    EXPECT_EQ(e.user, mine ? e.owner : sb.st_gid == getgid() ? e.group : e.other) << name;
  }
  EXPECT_EQ(by["B"].pflag, 1);
  EXPECT_EQ(by["B"].group, 1);
  EXPECT_EQ(by["B"].other, 4);
}

TEST_F(DmList, ListsGrowInStepsOf500) {
  for (int k = 0; k < 1200; ++k) {
    const std::string p = sub + "/m" + std::to_string(k) + ".rvd";
    close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
  }
  int32_t h = 0, n = 0, st = -1;
  dmsum("grp", "sub", h, n, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(n, 1200);
  // Room grows from 500 to 1000 to 1500, so 1200 entries need the third step.
  EXPECT_EQ(dm_lstcapacity(h), 1500);
  dm_lstclos(h, st);
  EXPECT_EQ(st, 0);
}

TEST_F(DmList, ThreeHandlesAtMost) {
  write_file(sub + "/A.rvd", "a");
  int32_t h[4] = {}, n = 0, st = -1;
  for (int k = 0; k < 3; ++k) {
    dmsum("grp", "sub", h[k], n, st);
    ASSERT_EQ(st, 0);
    // Handles are 5000 plus the slot number, so 5000 to 5002 are the valid ones; 4999 and 5003
    // below test just outside that range.
    EXPECT_EQ(h[k], 5000 + k);
  }
  dmsum("grp", "sub", h[3], n, st);
  EXPECT_EQ(st, 533);
  EXPECT_EQ(dm_lstopen(), 3);
  // Frees the middle slot. The next listing must take it again as 5001, while the list at 5000
  // keeps its own read position.
  dm_lstclos(5001, st);
  EXPECT_EQ(st, 0);
  MDL_ENT e{};
  dm_lstnext(5001, e, st);
  EXPECT_EQ(st, 526) << "a closed handle";
  dm_lstclos(5001, st);
  EXPECT_EQ(st, 526);
  dm_lstnext(4999, e, st);
  EXPECT_EQ(st, 526);
  dm_lstnext(5003, e, st);
  EXPECT_EQ(st, 526);
  dmsum("grp", "sub", h[3], n, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(h[3], 5001);
  dm_lstnext(5000, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(e.name, "A");
  dm_lstnext(5000, e, st);
  EXPECT_EQ(st, 525);
}

TEST_F(DmList, RefusedListings) {
  // The directories exist, so the refusal comes from the names and not from a failed search.
  // "Symbol" shows that case makes no difference.
  mkdir((root + "/system").c_str(), 0755);
  mkdir((root + "/system/symbol").c_str(), 0755);
  mkdir((root + "/system/font").c_str(), 0755);
  int32_t h = 0, n = 0, st = -1;
  for (const char* s : {"symbol", "font", "Symbol"}) {
    dmsum("system", s, h, n, st);
    EXPECT_EQ(st, 545) << s;
  }
  dmsum("grp", "none", h, n, st);
  EXPECT_EQ(st, 519);
  dmsum("none", "sub", h, n, st);
  EXPECT_EQ(st, 514);
  // An empty subgroup beside a named group is an error of its own, 541; the current subgroup is
  // meant only when both names are empty.
  dmsum("grp", "", h, n, st);
  EXPECT_EQ(st, 541);
  dmsum("..", "sub", h, n, st);
  EXPECT_EQ(st, 531);
  dmsum("grp", "a/b", h, n, st);
  EXPECT_EQ(st, 531);
  EXPECT_EQ(dm_lstopen(), 0);
  // From here each call answers 513, even for handle 5000, which would otherwise give 526: this
  // state is checked before the handle.
  dmca_start();
  dmsum("grp", "sub", h, n, st);
  EXPECT_EQ(st, 513);
  MDL_ENT e{};
  dm_lstnext(5000, e, st);
  EXPECT_EQ(st, 513);
  dm_lstclos(5000, st);
  EXPECT_EQ(st, 513);
}

TEST_F(DmList, CurrentGroupAndSubgroupByEmptyNames) {
  write_file(sub + "/A.rvd", "a");
  int32_t st = -1;
  dmgrpn("grp", st);
  ASSERT_EQ(st, 0);
  dmsgpn("sub", st);
  ASSERT_EQ(st, 0);
  // Taken after the group and subgroup are set, so that it tests the listing alone.
  const std::string here = cwd();
  const std::vector<MDL_ENT> got = list("", "", st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(cwd(), here);
  ASSERT_EQ(chdir(start_dir.c_str()), 0);
}

TEST_F(DmList, TheModelListFileIsTheList) {
  std::string body = entry("first", 3, 1, 4, 4, 12345, 54321) +
                     entry("second", 1, 3, 4, 4, static_cast<int32_t>(geteuid()), 777) +
                     entry(std::string(24, 'z'), 3, 3, 3, 4, 1, 1);  // no zero in its field
  // The count record holds the number of entries and the body's length in bytes, 3 times 64 being
  // 192, and the header is repeated after the body.
  std::string bytes = header() + field("3 192", 40) + body + header();
  write_file(sub + "/MDLLST", bytes);
  write_file(sub + "/A.rvd", "not listed: the file is the list");
  int32_t st = -1;
  const std::vector<MDL_ENT> got = list("grp", "sub", st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_STREQ(got[0].name, "first");
  EXPECT_STREQ(got[1].name, "second");
  EXPECT_EQ(std::string(got[2].name), std::string(23, 'z'));
  // The applying code is computed again for this user.
  const bool root_user = geteuid() == 0;
  // The stored code is 4 in both entries, so other values prove the recomputation. The first entry
  // belongs to a foreign user: root gets the owner's 3, a member of group 54321 gets 1, others get
  // 4. The second belongs to this user and takes the owner's 1.
  EXPECT_EQ(got[0].user, root_user ? 3 : getgid() == 54321 ? 1 : 4);
  EXPECT_EQ(got[1].user, 1);
  EXPECT_EQ(got[0].kind, 1);
  EXPECT_EQ(got[0].mtime, 1700000000);
  EXPECT_EQ(got[0].size, 4096);
  EXPECT_EQ(got[0].uid, 12345);
  EXPECT_EQ(got[0].gid, 54321);

  int32_t n = -1;
  MDL_ENT* l = nullptr;
  EXPECT_EQ(dm_mllrd("grp", "sub", n, l), 0);
  EXPECT_EQ(n, 3);
  // The caller owns the list and releases it with free. The pointer keeps its old value, so the
  // null check after the next call shows that the call itself clears it.
  std::free(l);
  EXPECT_EQ(dm_mllrd("grp", "none", n, l), 547);
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(dm_mllrd("grp", "..", n, l), 547);
}

TEST_F(DmList, DamagedModelListFilesAreScanned) {
  const std::string body = entry("listed", 3, 1, 4, 4, 1, 1);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string unended = header();
  // Fills the whole 29-byte text at offset 23, leaving it no zero. Header and trailer get the same
  // damage, so a mismatch between them can't be the reason for the refusal.
  for (int k = 23; k < 52; ++k) unended[k] = 'q';
  // Each case breaks one rule and keeps the others where it can. "-1 -64" and "1000 64000" both
  // satisfy count times 64, so only the sign and the real file length can refuse them.
  const Case cases[] = {
      {"short header", header().substr(0, 50)},
      {"wrong text", "ZELAN MDLLST Version 1" + header().substr(22) + field("1 64", 40) + body + header()},
      {"trailer text at 23", header() + field("1 64", 40) + body + header("other")},
      {"trailer text at 68", header() + field("1 64", 40) + body + header("alpha", "beta", "x")},
      {"count text x", header() + field("x", 40) + body + header()},
      {"one number", header() + field("1", 40) + body + header()},
      {"count times 64 not the body", header() + field("2 64", 40) + body + header()},
      {"negative count", header() + field("-1 -64", 40) + body + header()},
      {"body beyond the file", header() + field("1000 64000", 40) + body + header()},
      {"text without end", unended + field("1 64", 40) + body + unended},
      {"no trailer", header() + field("1 64", 40) + body},
      {"short count record", header() + "1 64"},
  };
  write_file(sub + "/A.rvd", "a");
  for (const Case& c : cases) {
    write_file(sub + "/MDLLST", c.bytes);
    int32_t n = -1;
    MDL_ENT* l = nullptr;
    // 548 means a file that is there but damaged, 547 above one that can't be had. Either way the
    // listing falls back on the directory and finds A, not "listed".
    EXPECT_EQ(dm_mllrd("grp", "sub", n, l), 548) << c.what;
    EXPECT_EQ(l, nullptr) << c.what;
    int32_t st = -1;
    const std::vector<MDL_ENT> got = list("grp", "sub", st);
    ASSERT_EQ(st, 0) << c.what;
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_STREQ(got[0].name, "A") << c.what;
  }
  // A sound file with an empty body.
  write_file(sub + "/MDLLST", header() + field("0 0", 40) + header());
  int32_t st = -1;
  // A.rvd is still in the directory, so an empty result shows that a sound file with no entries is
  // taken as the list and causes no scan.
  EXPECT_TRUE(list("grp", "sub", st).empty());
  EXPECT_EQ(st, 0);
}

TEST_F(DmList, FindingAModelsFile) {
  struct stat sb {};
  char path[PAT_RESULT];
  int32_t nf = -1, ft = -1, pb = -1, err = -1, st = -1;
  // All calls share these variables, so a value a call doesn't set is left from the call before.
  auto find = [&](const char* m) { dm_mdlpath("grp", "sub", m, path, sb, nf, ft, pb, err, st); };
  write_file(sub + "/both.rvd", "d");
  write_file(sub + "/both.rvo", "o");
  // With both suffixes present the .rvd file wins, as type 1; .rvo is type 2 and is taken when
  // there is no .rvd.
  find("both");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ft, 1);
  EXPECT_EQ(nf, 1);
  EXPECT_EQ(std::string(path), sub + "/both.rvd");
  write_file(sub + "/second.rvo", "o");
  chmod((sub + "/second.rvo").c_str(), 0744);
  find("second");
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ft, 2);
  // Here the owner's execute bit comes back as the raw mode bit, where the listing gives 1.
  EXPECT_EQ(pb, 0100);
  EXPECT_EQ(std::string(path), sub + "/second.rvo");
  mkdir((sub + "/dir.rvd").c_str(), 0755);
  find("dir");
  EXPECT_EQ(st, 528);
  // A file with the prefix D_ and no suffix is reported as 543, with its path, and not as a
  // missing model.
  write_file(sub + "/D_idraw", "i");
  find("idraw");
  EXPECT_EQ(st, 543);
  EXPECT_EQ(std::string(path), sub + "/D_idraw");
  find("none");
  EXPECT_EQ(st, 527);
  EXPECT_EQ(err, 0);
  for (const char* bad : {"a/b", "..", ".", "x\\y", "t\tab", ""}) {
    find(bad);
    EXPECT_EQ(st, 531) << bad;
  }
  dm_mdlpath("..", "sub", "both", path, sb, nf, ft, pb, err, st);
  EXPECT_EQ(st, 531);
}

TEST_F(DmList, OneModelsEntry) {
  write_file(sub + "/part.rvo", "0123456789");
  chmod((sub + "/part.rvo").c_str(), 0750);
  struct stat sb {};
  ASSERT_EQ(stat((sub + "/part.rvo").c_str(), &sb), 0);
  MDL_ENT e{};
  int32_t st = -1;
  // The group is found in spite of its case, and the trailing blanks of the model name are
  // dropped.
  dmqum("GRP", "sub", "part  ", e, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(e.name, "part");
  // A single query tells .rvo from .rvd by kind 2, while the listing gives kind 1 for both.
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(e.owner, 3);
  EXPECT_EQ(e.group, 1);
  EXPECT_EQ(e.other, 4);
  EXPECT_NE(e.pflag, 0);
  EXPECT_EQ(e.mtime, static_cast<int32_t>(sb.st_mtime));
  EXPECT_EQ(e.uid, static_cast<int32_t>(sb.st_uid));
  EXPECT_EQ(e.gid, static_cast<int32_t>(sb.st_gid));
  EXPECT_EQ(e.size, 10) << "the file's size";
  // The user's code is compared with what access() allows, not with the mode bits, so for root it
  // can differ from the owner's code.
  const int32_t want = (access((sub + "/part.rvo").c_str(), R_OK) == 0 ? 4 : 0) |
                       (access((sub + "/part.rvo").c_str(), W_OK) == 0 ? 2 : 0);
  EXPECT_EQ(e.user, code(want));
  // One character over the limit of 20.
  dmqum("grp", "sub", std::string(21, 'a').c_str(), e, st);
  EXPECT_EQ(st, 531);
  dmqum("grp", "sub", "a,b", e, st);
  EXPECT_EQ(st, 531);
  dmqum("grp", "sub", "..", e, st);
  EXPECT_EQ(st, 531);
  dmqum("grp", "sub", "none", e, st);
  EXPECT_EQ(st, 527);
  dmqum("system", "font", "x", e, st);
  EXPECT_EQ(st, 545);
  dmqum("grp", "none", "x", e, st);
  EXPECT_EQ(st, 519);
}

TEST(DmMdlNorm, Table) {
  struct Case {
    const char* in;
    int32_t result;
    const char* out;
  };
  const Case cases[] = {{"model", 0, "model"},         {"model   ", 0, "model"},
                        {"", 0, ""},                   {"    ", 0, ""},
                        {"a,b", 531, "a,b"},           {"12345678901234567890", 0, "12345678901234567890"},
                        {"123456789012345678901", 531, "123456789012345678901"}};
  for (const Case& c : cases) {
    // Starts non-empty, so the empty results prove that the output is written. A refused name is
    // copied out as well, even at 21 characters.
    char out[25] = "x";
    EXPECT_EQ(dt_mdlnorm(c.in, out), c.result) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST_F(DmList, TheNameShownForAModel) {
  char out[40];
  int32_t st = -1;
  dmca.nfields = 2;
  dmca.widths[0] = 8;
  dmca.widths[1] = 12;
  dm_mdlname("ABCDEFGHIJKLMNOPQRST", out, st);
  ASSERT_EQ(st, 0);
  EXPECT_STREQ(out, "ABCDEFGH,IJKLMNOPQRST");
  // The text takes 8 + 1 + 12 = 21 bytes and its zero stands at 21, so the remaining 18 of the 40
  // bytes are blanks.
  EXPECT_EQ(std::string(out + 22, 18), std::string(18, ' ')) << "blanks after the zero";
  dmca.nfields = 1;
  dmca.widths[0] = 20;
  dm_mdlname("short", out, st);
  EXPECT_EQ(std::string(out), "short" + std::string(15, ' '));
  // Widths beyond the name read blanks of the padded name only.
  dmca.nfields = 2;
  dmca.widths[0] = 20;
  dmca.widths[1] = 15;
  dm_mdlname("ABCDEFGHIJKLMNOPQRSTUVWXYZ", out, st);
  // The name is cut to 24 characters, which drops Y and Z. The second field of 15 then holds UVWX
  // and 11 blanks.
  EXPECT_EQ(std::string(out), "ABCDEFGHIJKLMNOPQRST,UVWX" + std::string(11, ' '));
  dmca_start();
  dm_mdlname("x", out, st);
  EXPECT_EQ(st, 513);
}

TEST_F(DmList, ASubgroupThatCannotBeEnteredIsReported) {
  int32_t st = -1;
  dmgrpn("grp", st);
  ASSERT_EQ(st, 0);
  dmsgpn("sub", st);
  ASSERT_EQ(st, 0);
  // Leaves the subgroup before it is removed, so the process isn't left standing in a deleted
  // directory.
  ASSERT_EQ(chdir(start_dir.c_str()), 0);
  // The current subgroup's cached check passes, but its directory is gone.
  ASSERT_EQ(rmdir(sub.c_str()), 0);
  int32_t h = 0, n = -1;
  dmsum("", "", h, n, st);
  int32_t mapped = 0;
  // The expected status is derived from ENOENT in the same way, and the check against 0 keeps two
  // zeros from passing as a match.
  sys_errstat(ENOENT, mapped);
  EXPECT_EQ(st, mapped);
  EXPECT_NE(st, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(dm_lstopen(), 0) << "no list stays open";
  EXPECT_EQ(cwd(), start_dir);
}
