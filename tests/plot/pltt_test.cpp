// The plotter table: records written and read by column, the session's loaded copy kept
// in step with the file, and failed changes that leave both as they were.
#include "plot/pltt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/instroot.h"
#include "support/shared_file.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace fs = std::filesystem;

namespace {

struct Plotter {
  std::string name, s1, s2, script, options;
  bool operator==(const Plotter&) const = default;
};

class PlotterTable : public ::testing::Test {
 protected:
  TempDir root;
  EnvGuard env{"ZLD_ROOT"};
  std::string file;
  void SetUp() override {
    env.set(root.path);
    fs::create_directories(root / "PROFILE");
    file = root / "PROFILE/plotter.tbl";
    rootcache_start();
    pltt_start();
  }
  void TearDown() override {
    pltt_start();
    rootcache_start();
  }
  std::vector<unsigned char> bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  int32_t ini(int32_t* count = nullptr) {
    int32_t c = -1, st = -1;
    plttini(&c, &st);
    if (count) *count = c;
    return st;
  }
  int32_t add(const Plotter& p) {
    int32_t st = -1;
    plttadd(p.name.c_str(), p.s1.c_str(), p.s2.c_str(), p.script.c_str(), p.options.c_str(), &st);
    return st;
  }
  int32_t mod(int32_t i, const Plotter& p) {
    int32_t st = -1;
    plttmod(&i, p.name.c_str(), p.s1.c_str(), p.s2.c_str(), p.script.c_str(), p.options.c_str(),
            &st);
    return st;
  }
  int32_t del(int32_t i) {
    int32_t st = -1;
    plttdel(&i, &st);
    return st;
  }
  int32_t get(int32_t i, Plotter& p) {
    char n[61], a[11], b[6], s[71], o[71];
    int32_t st = -1;
    plttget(&i, n, a, b, s, o, &st);
    if (st == 0) p = {n, a, b, s, o};
    return st;
  }
  std::vector<Plotter> all() {
    std::vector<Plotter> out;
    Plotter p;
    for (int32_t i = 1; i <= 200 && get(i, p) == 0; ++i) out.push_back(p);
    return out;
  }
};

const Plotter kA{"PEN", "HOST1", "Q", "/bin/plotpen", "/opt/pen.opt"};
const Plotter kB{"LASER PRINTER", "HOST2", "R2", "/bin/plotlaser", ""};

TEST_F(PlotterTable, RecordsOnDisk) {
  int32_t count = -1;
  ASSERT_EQ(ini(&count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(add(kA), 0);
  auto b = bytes();
  ASSERT_EQ(b.size(), 233u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 230);
  EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 6), "PEN");
  EXPECT_EQ(b[3 + 3], ' ');
  EXPECT_EQ(std::string(b.begin() + 63, b.begin() + 68), "HOST1");
  EXPECT_EQ(b[73], 'Q');
  EXPECT_EQ(std::string(b.begin() + 78, b.begin() + 90), "/bin/plotpen");
  EXPECT_EQ(std::string(b.begin() + 153, b.begin() + 165), "/opt/pen.opt");
  EXPECT_EQ(b[165], 0);
  EXPECT_EQ(b[232], 0);
  ASSERT_EQ(add(kB), 0);
  b = bytes();
  ASSERT_EQ(b.size(), 466u);
  EXPECT_EQ(b[233 + 3 + 150], 0) << "no options file: a zero byte at column 150";
  // Read back by a new session.
  pltt_start();
  ASSERT_EQ(ini(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(all(), (std::vector<Plotter>{kA, kB}));
  // The hardcopy's own read.
  PLTT_TAB t;
  int32_t st = -1;
  plt_tbrd(t, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(t.count, 2);
  EXPECT_STREQ(t.names[0], "PEN");
  EXPECT_EQ(t.options[1], nullptr);
}

TEST_F(PlotterTable, IndexesAndSecondIni) {
  ASSERT_EQ(ini(), 0);
  ASSERT_EQ(add(kA), 0);
  Plotter p;
  EXPECT_EQ(get(0, p), 1);
  EXPECT_EQ(get(2, p), 1);
  EXPECT_EQ(mod(0, kB), 1);
  EXPECT_EQ(mod(2, kB), 1);
  EXPECT_EQ(del(2), 1);
  EXPECT_EQ(del(0), 1);
  int32_t count = 77, st = 88;
  plttini(&count, &st);
  EXPECT_EQ(count, 77);
  EXPECT_EQ(st, 88);
}

TEST_F(PlotterTable, ModifyAndDelete) {
  ASSERT_EQ(ini(), 0);
  const Plotter c{"C", "H", "S", "/bin/c", ""};
  ASSERT_EQ(add(kA), 0);
  ASSERT_EQ(add(kB), 0);
  ASSERT_EQ(add(c), 0);
  ASSERT_EQ(mod(2, kA), 0);
  EXPECT_EQ(all(), (std::vector<Plotter>{kA, kA, c}));
  ASSERT_EQ(del(1), 0);
  EXPECT_EQ(all(), (std::vector<Plotter>{kA, c}));
  EXPECT_EQ(bytes().size(), 466u);
  pltt_start();
  ASSERT_EQ(ini(), 0);
  EXPECT_EQ(all(), (std::vector<Plotter>{kA, c}));
  // A blank field keeps its first character when read back.
  ASSERT_EQ(mod(2, Plotter{"C", "H", "", "/bin/c", ""}), 0);
  pltt_start();
  ASSERT_EQ(ini(), 0);
  Plotter back;
  ASSERT_EQ(get(2, back), 0);
  EXPECT_EQ(back.s2, " ");
  ASSERT_EQ(del(2), 0);
  ASSERT_EQ(del(1), 0);
  EXPECT_FALSE(fs::exists(file)) << "the last plotter takes the file with it";
  pltt_start();
  int32_t count = -1;
  ASSERT_EQ(ini(&count), 0);
  EXPECT_EQ(count, 0);
}

// Fields longer than they are read back are refused: nothing changes.
TEST_F(PlotterTable, FieldWidths) {
  ASSERT_EQ(ini(), 0);
  ASSERT_EQ(add(kA), 0);
  const auto before = bytes();
  struct Row {
    const char* what;
    Plotter p;
    int32_t status;
  };
  const std::string s60(60, 'n'), s70(70, 's');
  const std::vector<Row> rows = {
      {"name 61", {s60 + "x", "", "", "/s", ""}, 1},
      {"first short 11", {"N", std::string(11, 'h'), "", "/s", ""}, 1},
      {"second short 6", {"N", "", std::string(6, 'q'), "/s", ""}, 1},
      {"script 71", {"N", "", "", s70 + "x", ""}, 1},
      {"options 71", {"N", "", "", "/s", s70 + "x"}, 1},
      {"all at their widths", {s60, std::string(10, 'h'), std::string(5, 'q'), s70, s70}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(mod(1, r.p), r.status);
    if (r.status != 0) {
      EXPECT_EQ(add(r.p), r.status);
      EXPECT_EQ(bytes(), before);
      EXPECT_EQ(all(), std::vector<Plotter>{kA});
    } else {
      pltt_start();
      ASSERT_EQ(ini(), 0);
      EXPECT_EQ(all(), std::vector<Plotter>{r.p}) << "every width comes back whole";
    }
  }
}

// A file written elsewhere: a 72-character script comes back cut to 70, a 3-character
// name whole, and at most 128 records are read.
TEST_F(PlotterTable, ReadByColumn) {
  std::vector<unsigned char> rec(233, ' ');
  rec[0] = 1;
  rec[1] = 0;
  rec[2] = 230;
  std::memcpy(&rec[3], "ABC", 3);
  std::memset(&rec[3 + 75], 'p', 72);
  rec[3 + 150] = 0;
  rec[232] = 0;
  std::vector<unsigned char> b;
  for (int k = 0; k < 130; ++k) b.insert(b.end(), rec.begin(), rec.end());
  // A length byte of 255 and a header cut short at the end.
  std::vector<unsigned char> odd(3 + 255, 'z');
  odd[0] = 1;
  odd[2] = 255;
  {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.data()), 233)
        .write(reinterpret_cast<const char*>(odd.data()), 258)
        .write("\1\0", 2);
  }
  PLTT_TAB t;
  int32_t st = -1;
  plt_tbrd(t, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(t.count, 2);
  EXPECT_STREQ(t.names[0], "ABC");
  EXPECT_EQ(std::string(t.scripts[0]), std::string(70, 'p'));
  EXPECT_EQ(t.options[0], nullptr);
  EXPECT_EQ(std::string(t.names[1]), std::string(60, 'z'));
  EXPECT_EQ(std::string(t.options[1]), std::string(70, 'z'));
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  plt_tbrd(t, st);
  EXPECT_EQ(t.count, 128);
  // The loaded table is full: a further plotter is refused and the file kept.
  ASSERT_EQ(ini(), 0);
  EXPECT_EQ(add(kA), 12);
  EXPECT_EQ(bytes(), b);
  fs::remove(file);
  plt_tbrd(t, st);
  EXPECT_EQ(st, 1);
}

// Changes that cannot be written leave the loaded table and the file as they were.
TEST_F(PlotterTable, FailedChangesLoseNothing) {
  ASSERT_EQ(ini(), 0);
  ASSERT_EQ(add(kA), 0);
  ASSERT_EQ(add(kB), 0);
  const auto before = bytes();
  {
    // The rewrite cannot write its new file.
    const FileSizeLimit limit(40);
    EXPECT_NE(mod(1, kB), 0);
    EXPECT_NE(del(1), 0);
  }
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(all(), (std::vector<Plotter>{kA, kB}));
  EXPECT_EQ(names_in(root / "PROFILE"), std::set<std::string>{"plotter.tbl"})
      << "no temporary stays behind";
  // The first plotter cannot create its file.
  ASSERT_EQ(del(2), 0);
  ASSERT_EQ(del(1), 0);
  fs::create_directory(file);
  EXPECT_NE(add(kA), 0);
  EXPECT_TRUE(all().empty());
  fs::remove(file);
  EXPECT_EQ(add(kA), 0);
  EXPECT_EQ(all(), std::vector<Plotter>{kA});
}

// A link planted under the name the rewrite once used for its new file: neither the link
// nor the file it names is touched, and the table keeps its own mode.
TEST_F(PlotterTable, ALinkBesideTheTableIsLeftAlone) {
  const std::string victim = root / "victim", link = file + ".new";
  write_file(victim, "not a table");
  fs::create_symlink(victim, link);
  ASSERT_EQ(ini(), 0);
  ASSERT_EQ(add(kA), 0);
  ASSERT_EQ(add(kB), 0);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const Plotter c{"PLOTTER C", "HOST3", "S", "/bin/plotc", ""};
  EXPECT_EQ(mod(1, c), 0);
  EXPECT_EQ(del(2), 0);
  EXPECT_TRUE(link_left_alone(link, victim, "not a table", file, 0640));
  EXPECT_EQ(names_in(root / "PROFILE"), (std::set<std::string>{"plotter.tbl", "plotter.tbl.new"}));
  pltt_start();
  ASSERT_EQ(ini(), 0);
  EXPECT_EQ(all(), std::vector<Plotter>{c});
}

// Two processes rewriting the table at once: every change succeeds and the table read
// afterwards is one writer's whole table.
TEST_F(PlotterTable, TwoWritersAtOnceLeaveOneWholeTable) {
  ASSERT_EQ(ini(), 0);
  ASSERT_EQ(add(kA), 0);
  ASSERT_EQ(add(kB), 0);
  auto mine = [](int k, int round) {
    return Plotter{"WRITER " + std::to_string(k), "H" + std::to_string(round), "Q",
                   std::string(60, static_cast<char>('a' + k)), ""};
  };
  EXPECT_EQ(writers_at_once(2,
                            [&](int k) {
                              for (int round = 0; round < 200; ++round)
                                if (mod(1, mine(k, round)) != 0) return 1;
                              return 0;
                            }),
            0);
  EXPECT_EQ(bytes().size(), static_cast<std::size_t>(2 * (PLTT_HEAD + PLTT_BODY)));
  pltt_start();
  ASSERT_EQ(ini(), 0);
  const std::vector<Plotter> got = all();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] == mine(0, 199) || got[0] == mine(1, 199)) << got[0].name;
  EXPECT_EQ(got[1], kB);
  EXPECT_EQ(names_in(root / "PROFILE"), std::set<std::string>{"plotter.tbl"});
}

}  // namespace
