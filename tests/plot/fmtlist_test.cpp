// The sheet-format list: the grouped list and the title list over a real format table, run
// through the list display with scripted input.
#include "plot/fmtlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "base/memory.h"
#include "modelfile/mfstore.h"
#include "plot/fmtb.h"
#include "tavrin.h"

namespace {

struct Fmt {
  std::string name;
  double values[7];
  int32_t sheet;
};
struct Title {
  std::string name;
  int32_t number;
  std::vector<Fmt> formats;
};

std::string pad(const std::string& s) {
  std::string r = s;
  r.resize(FL_NAMELEN, ' ');
  return r;
}

class FmtList : public LdTest {
 protected:
  void SetUp() override {
    LdTest::SetUp();
    plt_fmtlststart();
  }
  void TearDown() override {
    int32_t one = 1, st = 0;
    wrfmtb(&one, &st);
    LdTest::TearDown();
  }
  // Writes the table file and leaves it unloaded.
  void write_table(const std::vector<Title>& titles) {
    int32_t st = 0, one = 1, zero = 0, nt = 0, nf = 0;
    wrfmtb(&one, &st);
    std::filesystem::remove(inst.dir / "PROFILE/format.tbl");
    crfmtb(&st);
    rdfmtb(&one, &nt, &nf, &st);
    ASSERT_EQ(st, 0);
    for (const Title& t : titles) {
      int32_t num = t.number;
      adfmtl(pad(t.name).c_str(), &num, &st);
      ASSERT_EQ(st, 0) << t.name;
      for (const Fmt& f : t.formats) {
        double v[7];
        std::memcpy(v, f.values, sizeof v);
        int32_t sh = f.sheet;
        adfmrc(pad(f.name).c_str(), &num, v, &sh, &st);
        ASSERT_EQ(st, 0) << f.name;
      }
    }
    wrfmtb(&zero, &st);
    ASSERT_EQ(st, 0);
  }
  static LDINPUT pick(int32_t row) {
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = row;
    return in;
  }
  static LDINPUT choice(int32_t menu, int32_t item) {
    LDINPUT in;
    in.cls = 5;
    in.menu = menu;
    in.item = item;
    return in;
  }
  static LDINPUT fkey() {
    LDINPUT in;
    in.cls = 6;
    return in;
  }
  static LDINPUT opt4() {
    LDINPUT in;
    in.cls = 4;
    return in;
  }
  struct Result {
    double height = -1, width = -1;
    int32_t kind = -1, status = -1;
    std::string name;
  };
  static Result run(const std::vector<LDINPUT>& input) {
    for (const LDINPUT& in : input) ev_ldpush(in);
    Result r;
    char name[FL_NAMELEN];
    std::memset(name, '?', sizeof name);
    plt_fmtlist(r.height, r.width, r.kind, name, r.status);
    r.name.assign(name, FL_NAMELEN);
    while (!r.name.empty() && r.name.back() == ' ') r.name.pop_back();
    return r;
  }
};

// The rows the list display holds while the list is shown.
std::vector<std::string> g_rows;
std::vector<int32_t> g_marks;
void snap_rows() {
  g_rows.clear();
  g_marks.clear();
  const LST_REC* r = ldca.current;
  if (r == nullptr) return;
  for (int32_t k = 0; k < r->count; ++k) {
    std::string s(r->items + static_cast<std::size_t>(k) * FL_NAMELEN, FL_NAMELEN);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    g_rows.push_back(s);
    g_marks.push_back(r->attrs[k]);
  }
}

const std::vector<Title> kTable = {
    {"Metric",
     1,
     {{"A4", {297, 210, -305, -5, 5, 205, 25.4}, 0},
      {"A3", {420, 297, -430, -5, 5, 292, 25.4}, 1}}},
    {"Inch", 2, {{"B-size", {17, 11, -17, 0, 0, 11, 1.0}, 0}}},
};

TEST_F(FmtList, GroupedListHasFourRowsPerTitlePlusFormats) {
  write_table(kTable);
  LDINPUT first = pick(3);
  first.at_wait = snap_rows;
  const Result r = run({first});
  ASSERT_EQ(r.status, 0);
  // 4T + F rows: per title a header, a blank row, its formats and two blank rows.
  EXPECT_EQ(g_rows, (std::vector<std::string>{"Metric", "", "A4", "A3", "", "", "Inch", "",
                                              "B-size", "", ""}));
  EXPECT_EQ(g_marks, (std::vector<int32_t>{-1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}));
  EXPECT_EQ(r.name, "A4");
  const double k = curupi() / 25.4;
  EXPECT_DOUBLE_EQ(r.width, 297 * k);
  EXPECT_DOUBLE_EQ(r.height, k * 210);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(fmtlstca.names, 0);  // the tables went back to the pool
}

TEST_F(FmtList, PickMappingKindAndEndings) {
  write_table(kTable);
  struct Case {
    const char* what;
    std::vector<LDINPUT> input;
    int32_t status;
    const char* name;
    int32_t kind;
  };
  const std::vector<Case> cases = {
      {"sheet flag of the record", {pick(4)}, 0, "A3", 1},
      {"header and blank rows go on", {pick(1), pick(2), pick(9)}, 0, "B-size", 0},
      {"option key 4 before the pick", {opt4(), pick(9)}, 0, "B-size", 1},
      {"function key", {pick(7), fkey()}, 1, nullptr, -1},
      {"another menu", {choice(3001, 1), choice(1234, 1)}, 2, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = run(c.input);
    EXPECT_EQ(r.status, c.status);
    if (c.name != nullptr) {
      EXPECT_EQ(r.name, c.name);
      EXPECT_EQ(r.kind, c.kind);
    } else {
      EXPECT_EQ(r.kind, -1);  // nothing written
      EXPECT_EQ(r.name, std::string(FL_NAMELEN, '?'));
    }
    ev_ldclear();
  }
}

TEST_F(FmtList, TitleListShowsOneBlockAndStaysForTheNextCall) {
  write_table(kTable);
  LDINPUT title = pick(2);
  title.at_wait = snap_rows;
  std::vector<std::string> titles;
  LDINPUT block = pick(3);
  // Menu 9072 switches to the title list; title 2 shows its block; its row 3 is B-size.
  Result r = run({choice(9072, 1), title, block});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(g_rows, (std::vector<std::string>{"Metric", "Inch"}));
  EXPECT_EQ(r.name, "B-size");
  EXPECT_EQ(fmtlstca.titlesw, 1);
  EXPECT_DOUBLE_EQ(r.width, 17 * curupi());
  // The next call opens with the title list; its menu 9073 goes to the grouped list.
  LDINPUT blk = pick(3);
  blk.at_wait = snap_rows;
  r = run({pick(1), blk});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(g_rows, (std::vector<std::string>{"Metric", "", "A4", "A3", "", ""}));
  EXPECT_EQ(r.name, "A4");
  r = run({choice(9073, 1), pick(9)});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.name, "B-size");
  EXPECT_EQ(fmtlstca.titlesw, 0);
}

TEST_F(FmtList, ShortNamesUnderKindBit14) {
  write_table({{"Long",
                1,
                {{"VERY-LONG-NAME-16", {10, 10, -10, 0, 0, 10, 1.0}, 0},
                 {"SHORT", {10, 10, -10, 0, 0, 10, 1.0}, 0}}}});
  mf_ca.w[MF_CA_KINDMASK1] |= 1 << 14;
  LDINPUT p = pick(3);
  p.at_wait = snap_rows;
  const Result r = run({p});
  mf_ca.w[MF_CA_KINDMASK1] &= ~(1 << 14);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.name, "SHORT");
  ASSERT_GE(g_rows.size(), 3u);
  EXPECT_EQ(g_rows[0], "Long");
  EXPECT_EQ(g_rows[2], "SHORT");
}

TEST_F(FmtList, FailuresReturnTheirStatusAndGiveTheTablesBack) {
  // No table file.
  Result r = run({});
  EXPECT_EQ(r.status, 4);
  // A table whose titles have no formats: nothing can be picked.
  write_table({{"Empty", 1, {}}});
  r = run({pick(1), pick(2), pick(3), fkey()});
  EXPECT_EQ(r.status, 1);
  ev_ldclear();
  // A format whose units per inch are 0 or NaN counts as not found.
  for (double upi : {0.0, -25.4, std::nan("")}) {
    write_table({{"Bad", 1, {{"ZERO", {10, 10, -10, 0, 0, 10, upi}, 0}}}});
    r = run({pick(3)});
    EXPECT_EQ(r.status, 13) << upi;
    EXPECT_EQ(r.kind, -1);
    ev_ldclear();
  }
  // No memory for the row tables.
  write_table(kTable);
  arena_fail_after(0);
  r = run({});
  arena_fail_after(-1);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(fmtlstca.names, 0);
}

// The five tables of a fill, word for word, against the layout worked out here from the
// titles alone: the title entries, then per title its header, a blank row, its formats
// (those with long names left out under the short-name limit) and two blank rows.
TEST_F(FmtList, EveryEntryOfTheFiveTablesAfterAFill) {
  const double v[7] = {10, 10, -10, 0, 0, 10, 1.0};
  const auto fmt = [&](const std::string& name) {
    Fmt f{name, {}, 0};
    std::memcpy(f.values, v, sizeof v);
    return f;
  };
  const std::vector<Title> table = {
      {"NONE", -4, {}},
      {"MIXED", 1, {fmt("A"), fmt("THIRTEEN-CHAR"), fmt("TWELVE-CHARS"), fmt("B C")}},
      {"FULL-TWENTY-CHARACTE", 2, {fmt("FULL-TWENTY-FORMAT-X")}},
      {"ONE", 3, {fmt("X")}},
  };  // in the table's order, which is that of the title numbers
  write_table(table);
  for (const bool shortnames : {false, true}) {
    SCOPED_TRACE(shortnames);
    if (shortnames) mf_ca.w[MF_CA_KINDMASK1] |= 1 << 14;
    int32_t st = -1;
    plt_flprep(st);
    ASSERT_EQ(st, 0);
    fmtlstca.titlesw = 0;
    int32_t a = 0, b = 0, c = 0, d = 0, width = 0, several = 0, gap = 0, count = 0;
    char* items = nullptr;
    int32_t* attrs = nullptr;
    plt_flfill(a, b, c, d, width, several, gap, count, items, attrs, st);
    mf_ca.w[MF_CA_KINDMASK1] &= ~(1 << 14);
    ASSERT_EQ(st, 0);
    const int32_t t = static_cast<int32_t>(table.size());
    int32_t f = 0;
    for (const Title& ti : table) f += static_cast<int32_t>(ti.formats.size());
    const auto e = static_cast<std::size_t>(5 * t + f + 4);
    std::vector<std::string> names(e, "");
    std::vector<int32_t> mark(e, 0), state(e, 2), len(static_cast<std::size_t>(t) + 4, 0),
        start(static_cast<std::size_t>(t) + 4, 0);
    std::size_t row = static_cast<std::size_t>(t);  // 0-based row of the next header
    for (std::size_t k = 0; k < table.size(); ++k) {
      names[k] = table[k].name;
      state[k] = 1;
      const std::size_t head = row;
      names[row] = table[k].name;
      mark[row] = -1;
      start[k] = static_cast<int32_t>(row) + 1;
      row += 2;
      for (const Fmt& fm : table[k].formats) {
        if (shortnames && fm.name.size() > 12) continue;
        names[row] = fm.name;
        state[row++] = 1;
      }
      row += 2;
      len[k] = static_cast<int32_t>(row - head);
    }
    const int32_t* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
    const char* got = reinterpret_cast<const char*>(ut_wordat(base, fmtlstca.names));
    for (std::size_t k = 0; k < e; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(std::string(got + k * FL_NAMELEN, FL_NAMELEN), pad(names[k]));
      EXPECT_EQ(ut_wordat(base, fmtlstca.rowmark)[k], mark[k]);
      EXPECT_EQ(ut_wordat(base, fmtlstca.rowstate)[k], state[k]);
    }
    for (std::size_t k = 0; k < len.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(ut_wordat(base, fmtlstca.blklen)[k], len[k]);
      EXPECT_EQ(ut_wordat(base, fmtlstca.blkstart)[k], start[k]);
    }
    EXPECT_EQ(count, 4 * t + f);
    EXPECT_EQ(items, got + static_cast<std::size_t>(t) * FL_NAMELEN);
    plt_flrelease();
  }
}

// The menus standing while the list waits for its input, one snapshot per wait.
std::vector<std::vector<int32_t>> g_menus;
void snap_menus() {
  g_menus.emplace_back(msgarea.zmenu, msgarea.zmenu + MN_ZONES);
}

bool shown(const std::vector<int32_t>& menus, int32_t menu) {
  return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

// Each list's own menu stands beside the list display's page and exit menus while the list
// waits, so the switch to the title list and back is a choice the user sees.
TEST_F(FmtList, TheFormatAndTitleMenusStandBesideTheListsMenus) {
  write_table(kTable);
  g_menus.clear();
  LDINPUT to_titles = choice(9072, 1);
  to_titles.at_wait = snap_menus;
  LDINPUT back = choice(9073, 1);
  back.at_wait = snap_menus;
  LDINPUT chosen = pick(4);
  chosen.at_wait = snap_menus;
  // The grouped list, then the title list, then the grouped list again, where row 4 is A3.
  const Result r = run({to_titles, back, chosen});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.name, "A3");
  ASSERT_EQ(g_menus.size(), 3u);
  const int32_t own[3] = {9072, 9073, 9072};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shown(g_menus[k], own[k])) << "the list's menu is shown";
    EXPECT_TRUE(shown(g_menus[k], 3001) || shown(g_menus[k], 3002)) << "the page menu too";
    EXPECT_TRUE(shown(g_menus[k], 3000)) << "and the exit menu";
  }
}

}  // namespace
