// The sheet-format table: ordering of titles and formats, the statuses of every routine,
// damaged files, and the file's bytes after a write against a model of the rules.
#include "plot/fmtb.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "support/shared_file.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace fs = std::filesystem;

namespace {

// ---- the test's own reader and writer of the file's layout ------------------------------

int32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 |
                              uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24);
}
double le64(const std::vector<unsigned char>& b, std::size_t at) {
  uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = v << 8 | b[at + static_cast<std::size_t>(k)];
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
void put32(std::vector<unsigned char>& b, std::size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k)
    b[at + static_cast<std::size_t>(k)] =
        static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k));
}
void put64(std::vector<unsigned char>& b, std::size_t at, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int k = 0; k < 8; ++k)
    b[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
}
std::string trim(const char* p, std::size_t n) {
  std::string s(p, strnlen(p, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Title {
  std::string name;
  int32_t number;
  int32_t count;
  bool operator==(const Title&) const = default;
};
struct Format {
  std::string name;
  int32_t title;
  double v[7];
  int32_t sheet;
  bool operator==(const Format& o) const {
    return name == o.name && title == o.title && sheet == o.sheet && std::equal(v, v + 7, o.v);
  }
};

std::vector<unsigned char> file_bytes(const std::vector<Title>& ts, const std::vector<Format>& fs) {
  std::vector<unsigned char> b(88 * (1 + ts.size() + fs.size()), 0);
  put32(b, 0, static_cast<int32_t>(ts.size()));
  put32(b, 4, static_cast<int32_t>(fs.size()));
  std::size_t r = 88;
  for (const Title& t : ts) {
    b[r] = 'T';
    b[r + 1] = static_cast<unsigned char>(t.number);
    std::memset(&b[r + 4], ' ', 20);
    std::memcpy(&b[r + 4], t.name.data(), t.name.size());
    put32(b, r + 24, t.count);
    r += 88;
  }
  for (const Format& f : fs) {
    b[r] = 'F';
    b[r + 1] = static_cast<unsigned char>(f.title);
    b[r + 3] = f.sheet ? 'S' : ' ';
    std::memset(&b[r + 4], ' ', 20);
    std::memcpy(&b[r + 4], f.name.data(), f.name.size());
    for (int k = 0; k < 7; ++k) put64(b, r + 24 + 8 * static_cast<std::size_t>(k), f.v[k]);
    r += 88;
  }
  return b;
}

class FmtTable : public ::testing::Test {
 protected:
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
  std::string file;
  void SetUp() override {
    env.set(root.path);
    fs::create_directories(root / "PROFILE");
    file = root / "PROFILE/format.tbl";
    rootcache_start();
    fmt_tabstart();
  }
  void TearDown() override {
    fmt_tabstart();
    rootcache_start();
  }
  std::vector<unsigned char> bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void write(const std::vector<unsigned char>& b) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  int32_t rd(int32_t mode, int32_t* nt = nullptr, int32_t* nf = nullptr) {
    int32_t a = -1, b = -1, st = -1;
    rdfmtb(&mode, &a, &b, &st);
    if (nt) *nt = a;
    if (nf) *nf = b;
    return st;
  }
  int32_t wr(int32_t mode) {
    int32_t st = -1;
    wrfmtb(&mode, &st);
    return st;
  }
  int32_t cr() {
    int32_t st = -1;
    crfmtb(&st);
    return st;
  }
  int32_t addt(const char* name, int32_t number) {
    int32_t st = -1;
    adfmtl(name, &number, &st);
    return st;
  }
  int32_t addf(const char* name, int32_t title, double first = 1.0, int32_t sheet = 0) {
    double v[7] = {first, 2, 3, 4, 5, 6, 25.4};
    int32_t st = -1;
    adfmrc(name, &title, v, &sheet, &st);
    return st;
  }
  int32_t repf(const char* old, const char* name, int32_t title, double first = 1.0,
               int32_t sheet = 0) {
    double v[7] = {first, 2, 3, 4, 5, 6, 25.4};
    int32_t st = -1;
    rpfmrc(old, name, &title, v, &sheet, &st);
    return st;
  }
  int32_t repl(const char* old, const char* name) {
    int32_t st = -1;
    rpfmtl(old, name, &st);
    return st;
  }
  int32_t delf(const char* name) {
    int32_t st = -1;
    dlfmrc(name, &st);
    return st;
  }
  int32_t delt(const char* name) {
    int32_t st = -1;
    dlfmtl(name, &st);
    return st;
  }
  std::vector<Title> titles(int32_t* end = nullptr) {
    std::vector<Title> out;
    int32_t restart = 1, st = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      char name[20];
      Title t{};
      gtnxtl(&restart, name, &t.number, &t.count, &st);
      restart = 0;
      if (st != 0) break;
      t.name = trim(name, 20);
      out.push_back(t);
    }
    if (end) *end = st;
    return out;
  }
  std::vector<Format> formats(int32_t restart = 1, int32_t* end = nullptr) {
    std::vector<Format> out;
    int32_t st = 0;
    for (int guard = 0; guard < 30000; ++guard) {
      char name[20];
      Format f{};
      gtnxfm(&restart, name, &f.title, f.v, &f.sheet, &st);
      restart = 0;
      if (st != 0) break;
      f.name = trim(name, 20);
      out.push_back(f);
    }
    if (end) *end = st;
    return out;
  }
  std::vector<std::string> names() {
    std::vector<std::string> n;
    for (const Format& f : formats()) n.push_back(f.name);
    return n;
  }
};

TEST_F(FmtTable, EdgeCases) {
  ASSERT_EQ(cr(), 0);
  EXPECT_EQ(bytes(), std::vector<unsigned char>(88, 0)) << "a new table: two zero counts";
  ASSERT_EQ(rd(1), 0);
  // Titles ascend by number.
  EXPECT_EQ(addt("FIVE", 5), 0);
  EXPECT_EQ(addt("TWO", 2), 0);
  EXPECT_EQ(addt("NINE", 9), 0);
  std::vector<int32_t> nums;
  for (const Title& t : titles()) nums.push_back(t.number);
  EXPECT_EQ(nums, (std::vector<int32_t>{2, 5, 9}));
  EXPECT_EQ(addt("TWO", 3), FMT_TITLENAME);
  EXPECT_EQ(addt("OTHER", 5), FMT_TITLENUM);
  // A format of a missing title.
  EXPECT_EQ(addf("X", 3), FMT_NOTITLE);
  // Order of adding within a title; a rename moves it after the others.
  EXPECT_EQ(addf("A", 2), 0);
  EXPECT_EQ(addf("B", 2), 0);
  EXPECT_EQ(addf("B", 5), FMT_FMTNAME);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(repf("A", "C", 2), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(repf("C", "B", 2), FMT_FMTNAME);
  EXPECT_EQ(repf("Q", "R", 2), FMT_NOTFOUND);
  // A title with a format cannot go; after its format it can.
  EXPECT_EQ(addf("N", 9), 0);
  EXPECT_EQ(delt("NINE"), FMT_HASFORMATS);
  EXPECT_EQ(delf("N"), 0);
  EXPECT_EQ(delt("NINE"), 0);
  EXPECT_EQ(delt("NINE"), FMT_NONAME);
  EXPECT_EQ(delf("N"), FMT_NONAME);
  EXPECT_EQ(repl("TWO", "FIVE"), FMT_TITLENAME);
  EXPECT_EQ(repl("GONE", "X"), FMT_NONAME);
  EXPECT_EQ(repl("TWO", "DEUX"), 0);
  const auto before_t = titles();
  const auto before_f = formats();
  ASSERT_EQ(wr(0), 0);
  // Write and reload give the same lists; gtnxfm without restart starts at the head.
  int32_t nt = 0, nf = 0;
  ASSERT_EQ(rd(0, &nt, &nf), 0);
  EXPECT_EQ(nt, 2);
  EXPECT_EQ(nf, 2);
  EXPECT_EQ(titles(), before_t);
  int32_t end = 0;
  EXPECT_EQ(formats(0, &end), before_f);
  EXPECT_EQ(end, FMT_END);
  EXPECT_EQ(before_t[0].name, "DEUX");
  EXPECT_EQ(before_t[0].count, 2);
  // crfmtb leaves a non-empty table alone.
  const auto file_before = bytes();
  EXPECT_EQ(cr(), FMT_EXISTS);
  EXPECT_EQ(bytes(), file_before);
}

TEST_F(FmtTable, SeventhValueScalesToModelUnits) {
  write(file_bytes({{"T", 1, 1}}, {{"A4", 1, {254, 190, -264, -10, 10, 200, 25.4}, 1}}));
  ASSERT_EQ(rd(0), 0);
  double v[7];
  int32_t title = 0, sheet = 0, st = -1;
  gtfmrc("A4", &title, v, &sheet, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sheet, 1);
  const double upi = 1.0;  // a session of one unit per inch
  EXPECT_DOUBLE_EQ(v[0] * upi / v[6], 10.0);
}

TEST_F(FmtTable, FullTitleListLeavesTheFile) {
  ASSERT_EQ(cr(), 0);
  ASSERT_EQ(rd(1), 0);
  for (int32_t k = 0; k < 200; ++k) ASSERT_EQ(addt(("T" + std::to_string(k)).c_str(), k - 100), 0);
  ASSERT_EQ(wr(0), 0);
  const auto saved = bytes();
  ASSERT_EQ(rd(1), 0);
  EXPECT_EQ(addt("MORE", 120), FMT_TITLEFULL);
  EXPECT_EQ(wr(0), 0);
  EXPECT_EQ(bytes(), saved);
}

// Title numbers must fit the file's byte: 257 would come back as 1.
TEST_F(FmtTable, TitleNumbersOutsideAByteAreRefused) {
  ASSERT_EQ(cr(), 0);
  ASSERT_EQ(rd(1), 0);
  ASSERT_EQ(addt("ONE", 1), 0);
  ASSERT_EQ(addf("F", 1), 0);
  for (int32_t n : {257, 128, -129, 1 << 20}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(addt("BIG", n), FMT_NOTITLE);
    EXPECT_EQ(addf("G", n), FMT_NOTITLE);
    EXPECT_EQ(repf("F", "F", n), FMT_NOTITLE);
  }
  EXPECT_EQ(titles().size(), 1u);
  EXPECT_EQ(names(), std::vector<std::string>{"F"});
  // The ends of the range are kept through a write and a reload.
  ASSERT_EQ(addt("LOW", -128), 0);
  ASSERT_EQ(addt("HIGH", 127), 0);
  ASSERT_EQ(addf("L", -128), 0);
  ASSERT_EQ(wr(0), 0);
  const auto b = bytes();
  EXPECT_EQ(static_cast<int8_t>(b[88 + 1]), -128);
  ASSERT_EQ(rd(0), 0);
  const auto t = titles();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].number, -128);
  EXPECT_EQ(t[2].number, 127);
  EXPECT_EQ(formats()[0].title, -128);
}

TEST_F(FmtTable, StatusesWhenNotLoadedOrNotForUpdate) {
  write(file_bytes({{"T", 1, 1}}, {{"F", 1, {1, 2, 3, 4, 5, 6, 7}, 0}}));
  for (int32_t want : {FMT_NOTLOADED, FMT_NOTUPDATE}) {
    SCOPED_TRACE(want);
    if (want == FMT_NOTUPDATE) {
      ASSERT_EQ(rd(0), 0);
    }
    EXPECT_EQ(addt("N", 2), want);
    EXPECT_EQ(addf("G", 1), want);
    EXPECT_EQ(repf("F", "G", 1), want);
    EXPECT_EQ(repl("T", "U"), want);
    EXPECT_EQ(delf("F"), want);
    EXPECT_EQ(delt("T"), want);
    EXPECT_EQ(wr(0), want);
    if (want == FMT_NOTLOADED) {
      double v[7];
      char name[20];
      int32_t a = 0, b = 0, st = -1, r = 1;
      gtfmrc("F", &a, v, &b, &st);
      EXPECT_EQ(st, want);
      gtnxfm(&r, name, &a, v, &b, &st);
      EXPECT_EQ(st, want);
      gtnxtl(&r, name, &a, &b, &st);
      EXPECT_EQ(st, want);
    }
  }
  // A read-only load still answers.
  ASSERT_EQ(rd(0), 0);
  EXPECT_EQ(formats().size(), 1u);
}

TEST_F(FmtTable, DamagedFiles) {
  const auto good = file_bytes({{"T", 1, 1}}, {{"F", 1, {1, 2, 3, 4, 5, 6, 7}, 0}});
  struct Row {
    const char* what;
    std::vector<unsigned char> b;
    int32_t status;
  };
  auto with = [&](std::size_t at, int32_t v) {
    auto b = good;
    put32(b, at, v);
    return b;
  };
  const std::vector<Row> rows = {
      {"empty", {}, FMT_DAMAGED},
      {"a short count record", std::vector<unsigned char>(good.begin(), good.begin() + 40),
       FMT_DAMAGED},
      {"title count -1", with(0, -1), FMT_DAMAGED},
      {"format count -1", with(4, -1), FMT_DAMAGED},
      {"201 titles", with(0, 201), FMT_DAMAGED},
      {"20001 formats", with(4, 20001), FMT_DAMAGED},
      {"ends before the counted records", with(4, 2), FMT_SHORT},
      {"cut inside a record", std::vector<unsigned char>(good.begin(), good.end() - 1), FMT_SHORT},
  };
  // A good table loaded first stays loaded through every refused load.
  write(file_bytes({{"OLD", 3, 0}}, {}));
  ASSERT_EQ(rd(0), 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    write(r.b);
    EXPECT_EQ(rd(0), r.status);
    const auto t = titles();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].name, "OLD");
    EXPECT_TRUE(formats().empty());
  }
  // A format naming no title is read as stored.
  write(file_bytes({{"T", 1, 0}}, {{"F", 7, {1, 2, 3, 4, 5, 6, 7}, 0}}));
  ASSERT_EQ(rd(0), 0);
  EXPECT_EQ(formats()[0].title, 7);
  // No file at all.
  fs::remove(file);
  EXPECT_EQ(rd(0), FMT_NOFILE);
}

// A write that cannot finish leaves the catalogue as it was and the table not loaded.
TEST_F(FmtTable, FailedWriteKeepsTheFile) {
  ASSERT_EQ(cr(), 0);
  ASSERT_EQ(rd(1), 0);
  ASSERT_EQ(addt("T", 1), 0);
  const auto before = bytes();
  {
    const FileSizeLimit limit(40);
    EXPECT_EQ(wr(0), FMT_NOFILE);
  }
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(names_in(root / "PROFILE"), std::set<std::string>{"format.tbl"})
      << "no temporary stays behind";
  EXPECT_EQ(addt("U", 2), FMT_NOTLOADED);
  ASSERT_EQ(rd(1), 0);
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(wr(1), 0);
}

// Links planted under the name the writer once used for its new file: neither the link
// nor the file it names is touched, and the table keeps its own mode.
TEST_F(FmtTable, ALinkBesideTheTableIsLeftAlone) {
  const std::string victim = root / "victim", link = file + ".new";
  write_file(victim, "not a table");
  fs::create_symlink(victim, link);
  ASSERT_EQ(cr(), 0);
  EXPECT_EQ(bytes(), std::vector<unsigned char>(88, 0));
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(rd(1), 0);
  ASSERT_EQ(addt("T", 1), 0);
  ASSERT_EQ(addf("F", 1), 0);
  ASSERT_EQ(wr(0), 0);
  EXPECT_TRUE(link_left_alone(link, victim, "not a table", file, 0640));
  EXPECT_EQ(names_in(root / "PROFILE"), (std::set<std::string>{"format.tbl", "format.tbl.new"}));
  ASSERT_EQ(rd(0), 0);
  EXPECT_EQ(titles(), (std::vector<Title>{{"T", 1, 1}}));
}

// Two processes rewriting the table at once, one with many titles and one with few: every
// write succeeds, every read between them finds one writer's whole table, and so does the
// last one.
TEST_F(FmtTable, TwoWritersAtOnceLeaveOneWholeTable) {
  ASSERT_EQ(cr(), 0);
  auto set_of = [](int k) {
    std::vector<Title> out;
    const int n = k == 0 ? 150 : 2;
    for (int i = 0; i < n; ++i)
      out.push_back({std::string(1, static_cast<char>('A' + k)) + std::to_string(i), i - 75, 0});
    return out;
  };
  auto writer = [&](int k) {
    for (int round = 0; round < 100; ++round) {
      if (rd(1) != 0) return 1;
      for (const Title& t : titles())
        if (delt(t.name.c_str()) != 0) return 2;
      for (const Title& t : set_of(k))
        if (addt(t.name.c_str(), t.number) != 0) return 3;
      if (wr(0) != 0) return 4;
    }
    return 0;
  };
  // Reads while the writers run, until one finds no whole table.
  int reads = 0;
  bool whole = true;
  auto reader = [&] {
    const std::vector<Title> got = rd(0) == 0 ? titles() : std::vector<Title>{{"?", 0, 0}};
    whole = got.empty() || got == set_of(0) || got == set_of(1);
    ++reads;
    return whole;
  };
  EXPECT_EQ(writers_at_once(2, writer, reader), 0);
  EXPECT_TRUE(whole) << "read " << reads << " found no whole table";
  ASSERT_EQ(rd(0), 0);
  const std::vector<Title> last = titles();
  EXPECT_TRUE(last == set_of(0) || last == set_of(1)) << last.size();
  EXPECT_EQ(names_in(root / "PROFILE"), std::set<std::string>{"format.tbl"});
}

// A title's format count is what the file's formats give, whatever its record says: a
// title with formats stays.
TEST_F(FmtTable, ATitleCountThatLiesDoesNotLetTheTitleGo) {
  for (int32_t lie : {0, -3, 1}) {
    SCOPED_TRACE(lie);
    const double v[7] = {1, 2, 3, 4, 5, 6, 25.4};
    Format a{"A4", 1, {}, 0}, b{"A3", 1, {}, 1};
    std::copy(v, v + 7, a.v);
    std::copy(v, v + 7, b.v);
    write(file_bytes({{"ISO", 1, lie}, {"EMPTY", 2, 0}}, {a, b}));
    ASSERT_EQ(rd(1), 0);
    EXPECT_EQ(titles(), (std::vector<Title>{{"ISO", 1, 2}, {"EMPTY", 2, 0}}));
    EXPECT_EQ(delt("ISO"), FMT_HASFORMATS);
    EXPECT_EQ(delt("EMPTY"), 0);
    ASSERT_EQ(wr(0), 0);
    ASSERT_EQ(rd(0), 0);
    EXPECT_EQ(titles(), (std::vector<Title>{{"ISO", 1, 2}}));
    EXPECT_EQ(formats(), (std::vector<Format>{a, b}));
    // Once both formats are gone, the title may go.
    ASSERT_EQ(rd(1), 0);
    EXPECT_EQ(delf("A4"), 0);
    EXPECT_EQ(delt("ISO"), FMT_HASFORMATS);
    EXPECT_EQ(delf("A3"), 0);
    EXPECT_EQ(delt("ISO"), 0);
    EXPECT_EQ(wr(1), 0);
  }
}

// Random adds, replaces and deletes against a model of the ordering rules; after each
// write and reload the lists and the file's bytes equal the model.
TEST_F(FmtTable, RandomChangesMatchTheModel) {
  std::mt19937 rng(1234);
  std::vector<Title> mt;   // ascending by number
  std::vector<Format> mf;  // grouped by number, in order of arrival
  auto tcount = [&](int32_t n) -> Title* {
    for (Title& t : mt)
      if (t.number == n) return &t;
    return nullptr;
  };
  auto place = [&](int32_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < mf.size(); ++i)
      if (mf[i].title <= n) at = i + 1;
    return at;
  };
  auto fidx = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < mf.size(); ++i)
      if (mf[i].name == name) return static_cast<int>(i);
    return -1;
  };
  ASSERT_EQ(cr(), 0);
  for (int round = 0; round < 12; ++round) {
    ASSERT_EQ(rd(1), 0);
    for (int op = 0; op < 60; ++op) {
      const int kind = static_cast<int>(rng() % 6);
      const int32_t n = static_cast<int32_t>(rng() % 9) - 4;
      const std::string a = "N" + std::to_string(rng() % 12), b = "N" + std::to_string(rng() % 12);
      int32_t want = 0, got = -1;
      if (kind == 0) {
        const std::string tn = "T" + std::to_string(rng() % 12);
        bool name = false;
        for (const Title& t : mt) name = name || t.name == tn;
        want = name ? FMT_TITLENAME : tcount(n) ? FMT_TITLENUM : 0;
        if (want == 0) {
          auto it =
              std::find_if(mt.begin(), mt.end(), [&](const Title& t) { return t.number > n; });
          mt.insert(it, Title{tn, n, 0});
        }
        got = addt(tn.c_str(), n);
      } else if (kind == 1 || kind == 2) {
        Title* t = tcount(n);
        want = !t ? FMT_NOTITLE : fidx(a) >= 0 ? FMT_FMTNAME : 0;
        const double first = static_cast<double>(op);
        if (want == 0) {
          mf.insert(mf.begin() + static_cast<long>(place(n)),
                    Format{a, n, {first, 2, 3, 4, 5, 6, 25.4}, op % 2});
          ++t->count;
        }
        got = addf(a.c_str(), n, first, op % 2);
      } else if (kind == 3) {
        Title* t = tcount(n);
        const int i = fidx(a);
        want = !t ? FMT_NOTITLE : i < 0 ? FMT_NOTFOUND : (a != b && fidx(b) >= 0) ? FMT_FMTNAME : 0;
        if (want == 0) {
          Format f = mf[static_cast<std::size_t>(i)];
          const int32_t was = f.title;
          if (a != b || was != n) {
            mf.erase(mf.begin() + i);
            mf.insert(mf.begin() + static_cast<long>(place(n)), f);
            if (was != n) {
              ++t->count;
              if (Title* o = tcount(was)) --o->count;
            }
          }
          Format& g = mf[static_cast<std::size_t>(fidx(a))];
          g.name = b;
          g.title = n;
          g.v[0] = -op;
          g.sheet = 1;
        }
        got = repf(a.c_str(), b.c_str(), n, -op, 1);
      } else if (kind == 4) {
        const int i = fidx(a);
        want = i < 0 ? FMT_NONAME : 0;
        if (want == 0) {
          const int32_t num = mf[static_cast<std::size_t>(i)].title;
          mf.erase(mf.begin() + i);
          if (Title* t = tcount(num))
            --t->count;
          else
            want = FMT_NONAME;
        }
        got = delf(a.c_str());
      } else {
        if (mt.empty()) continue;
        Title& t = mt[rng() % mt.size()];
        want = t.count > 0 ? FMT_HASFORMATS : 0;
        const std::string tn = t.name;
        if (want == 0) mt.erase(std::find(mt.begin(), mt.end(), t));
        got = delt(tn.c_str());
      }
      ASSERT_EQ(got, want) << "round " << round << " op " << op << " kind " << kind;
      ASSERT_EQ(titles(), mt);
      ASSERT_EQ(formats(), mf);
    }
    ASSERT_EQ(wr(0), 0);
    const auto b = bytes();
    ASSERT_EQ(b, file_bytes(mt, mf)) << "round " << round;
    // Decoded field by field.
    ASSERT_EQ(le32(b, 0), static_cast<int32_t>(mt.size()));
    ASSERT_EQ(le32(b, 4), static_cast<int32_t>(mf.size()));
    for (std::size_t i = 0; i < mf.size(); ++i) {
      const std::size_t r = 88 * (1 + mt.size() + i);
      EXPECT_EQ(b[r], 'F');
      EXPECT_EQ(static_cast<int8_t>(b[r + 1]), mf[i].title);
      EXPECT_EQ(le64(b, r + 24), mf[i].v[0]);
    }
    int32_t nt = 0, nf = 0;
    ASSERT_EQ(rd(0, &nt, &nf), 0);
    EXPECT_EQ(nt, static_cast<int32_t>(mt.size()));
    EXPECT_EQ(nf, static_cast<int32_t>(mf.size()));
    EXPECT_EQ(titles(), mt);
    EXPECT_EQ(formats(0), mf);
  }
}

}  // namespace

namespace {

// A load replaces what an earlier load held, whole: the earlier table's names are gone, and
// every name of the new one answers with its own record, also among names that differ in
// one character only, at the start, inside or at the end of the field.
TEST_F(FmtTable, ALoadReplacesTheEarlierTableAndEveryNameAnswers) {
  write(file_bytes({{"OLD", 1, 1}}, {{"GONE", 1, {9, 2, 3, 4, 5, 6, 7}, 0}}));
  ASSERT_EQ(rd(1), 0);
  ASSERT_EQ(addf("ADDED", 1), 0);
  std::vector<Title> ts = {{"A", -3, 0}, {"B", 7, 0}};
  std::vector<Format> fs;
  const std::string base = "NAMEOFTWENTYCHARSXYZ";  // the whole field
  for (int32_t k = 0; k < 2000; ++k) {
    std::string n = base;
    n[static_cast<std::size_t>(std::array<int, 4>{0, 8, 16, 19}[k % 4])] =
        static_cast<char>('a' + k / 4 % 26);
    n[1] = static_cast<char>('a' + k / 104 % 26);
    fs.push_back({n, k % 3 == 0 ? -3 : 7, {1.0 * k, 2, 3, 4, 5, 6, 7}, k % 2});
  }
  // Names that only a zero byte ends: they compare as their first characters.
  fs.push_back({std::string("SHORT\0tail", 10), 7, {-1, 2, 3, 4, 5, 6, 7}, 0});
  write(file_bytes(ts, fs));
  int32_t nt = 0, nf = 0;
  ASSERT_EQ(rd(0, &nt, &nf), 0);
  EXPECT_EQ(nf, 2001);
  int32_t title = 0, sheet = 0, st = -1;
  double v[7];
  for (const char* gone : {"GONE", "ADDED"}) {
    gtfmrc(gone, &title, v, &sheet, &st);
    EXPECT_EQ(st, FMT_NOTFOUND) << gone;
  }
  std::set<std::string> seen;
  for (const Format& f : fs) {
    if (f.name.find('\0') != std::string::npos || !seen.insert(f.name).second) continue;
    gtfmrc(f.name.c_str(), &title, v, &sheet, &st);
    ASSERT_EQ(st, 0) << f.name;
    // A repeated name answers with its first record.
    const auto first =
        std::find_if(fs.begin(), fs.end(), [&](const Format& g) { return g.name == f.name; });
    EXPECT_EQ(v[0], first->v[0]) << f.name;
    EXPECT_EQ(title, first->title) << f.name;
    EXPECT_EQ(sheet, first->sheet) << f.name;
  }
  gtfmrc("SHORT", &title, v, &sheet, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(v[0], -1);
  // The formats come grouped by title, each group in the file's order.
  std::vector<std::string> want;
  for (int32_t t : {-3, 7})
    for (const Format& f : fs)
      if (f.title == t) want.push_back(trim(f.name.c_str(), f.name.size()));
  EXPECT_EQ(names(), want);
}

}  // namespace

namespace {

// A full table of 20000 names: after deletes, renames and adds in random order every name
// still held answers with its own record and no name given up answers, checked against a
// plain map; the walk and a reload give the model's order.
TEST_F(FmtTable, EveryNameAnswersAfterDeletesAndRenamesInAFullTable) {
  std::vector<Title> ts = {{"LOW", -5, 0}, {"HIGH", 9, 0}};
  std::vector<Format> fs;
  for (int32_t k = 0; k < FMT_MAXFORMATS; ++k)
    fs.push_back({"F" + std::to_string(k * 7919 % 100003), k % 2 == 0 ? -5 : 9,
                  {1.0 * k, 2, 3, 4, 5, 6, 7}, 0});
  write(file_bytes(ts, fs));
  ASSERT_EQ(rd(1), 0);
  // The model: the formats in table order (grouped by title, file order within a group).
  std::vector<Format> model;
  for (int32_t t : {-5, 9})
    for (const Format& f : fs)
      if (f.title == t) model.push_back(f);
  std::mt19937 rng(99);
  for (int op = 0; op < 6000; ++op) {
    const std::size_t i = rng() % model.size();
    const std::string name = model[i].name;
    if (op % 3 != 2) {
      ASSERT_EQ(delf(name.c_str()), 0) << name;
      model.erase(model.begin() + static_cast<long>(i));
    } else {
      // Renamed and moved to the other title: it goes to the end of that title's group.
      const std::string to = "R" + std::to_string(op);
      const int32_t title = model[i].title == -5 ? 9 : -5;
      ASSERT_EQ(repf(name.c_str(), to.c_str(), title, -1.0 * op, 1), 0) << name;
      Format f = model[i];
      model.erase(model.begin() + static_cast<long>(i));
      f.name = to;
      f.title = title;
      f.v[0] = -1.0 * op;
      f.v[6] = 25.4;
      f.sheet = 1;
      std::size_t at = 0;
      for (std::size_t j = 0; j < model.size(); ++j)
        if (model[j].title <= title) at = j + 1;
      model.insert(model.begin() + static_cast<long>(at), f);
    }
  }
  for (int k = 0; k < 3000; ++k) {
    const std::string n = "A" + std::to_string(k);
    ASSERT_EQ(addf(n.c_str(), k % 2 == 0 ? 9 : -5, 0.5 * k), 0);
    Format f{n, k % 2 == 0 ? 9 : -5, {0.5 * k, 2, 3, 4, 5, 6, 25.4}, 0};
    std::size_t at = 0;
    for (std::size_t j = 0; j < model.size(); ++j)
      if (model[j].title <= f.title) at = j + 1;
    model.insert(model.begin() + static_cast<long>(at), f);
  }
  std::map<std::string, const Format*> held;
  for (const Format& f : model) held[f.name] = &f;
  auto check = [&] {
    int32_t title = 0, sheet = 0, st = -1;
    double v[7];
    for (const Format& f : fs) {
      gtfmrc(f.name.c_str(), &title, v, &sheet, &st);
      const auto it = held.find(f.name);
      if (it == held.end()) {
        ASSERT_EQ(st, FMT_NOTFOUND) << f.name;
        continue;
      }
      ASSERT_EQ(st, 0) << f.name;
      EXPECT_EQ(title, it->second->title);
      EXPECT_EQ(v[0], it->second->v[0]);
    }
    for (const auto& [name, f] : held) {
      gtfmrc(name.c_str(), &title, v, &sheet, &st);
      ASSERT_EQ(st, 0) << name;
      EXPECT_EQ(v[0], f->v[0]) << name;
      EXPECT_EQ(sheet, f->sheet) << name;
    }
  };
  auto same_order = [&] {
    const std::vector<Format> got = formats();
    ASSERT_EQ(got.size(), model.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      ASSERT_TRUE(got[i] == model[i]) << i << ": " << got[i].name << " for " << model[i].name;
  };
  check();
  same_order();
  ASSERT_EQ(wr(0), 0);
  ASSERT_EQ(rd(0), 0);
  check();
  same_order();
}

}  // namespace

namespace {

// A name that a file holds twice answers with its first record in the file; once that one
// is deleted, the other answers; once both are, none.
TEST_F(FmtTable, ANameHeldTwiceAnswersInTurn) {
  write(file_bytes({{"ONE", 1, 0}, {"TWO", 2, 0}}, {{"DUP", 2, {1, 2, 3, 4, 5, 6, 7}, 0},
                                                    {"X", 1, {2, 2, 3, 4, 5, 6, 7}, 0},
                                                    {"DUP", 1, {3, 2, 3, 4, 5, 6, 7}, 1}}));
  ASSERT_EQ(rd(1), 0);
  int32_t title = 0, sheet = 0, st = -1;
  double v[7];
  gtfmrc("DUP", &title, v, &sheet, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(title, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"X", "DUP", "DUP"}));
  ASSERT_EQ(delf("DUP"), 0);
  gtfmrc("DUP", &title, v, &sheet, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(sheet, 1);
  EXPECT_EQ(addf("DUP", 1), FMT_FMTNAME);
  ASSERT_EQ(delf("DUP"), 0);
  gtfmrc("DUP", &title, v, &sheet, &st);
  EXPECT_EQ(st, FMT_NOTFOUND);
  EXPECT_EQ(delf("DUP"), FMT_NONAME);
  EXPECT_EQ(names(), (std::vector<std::string>{"X"}));
}

}  // namespace
