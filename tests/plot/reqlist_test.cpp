// The plot request list over a local library of model files in a temporary installation:
// the rows built, the list display driven by scripted input, the choices of picked rows and
// of the request menus, the name-ordered rows for the marking of requested models and the
// comparisons of the row sort.
#include "plot/reqlist.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../ui/ld_fixture.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmmlenv.h"
#include "datamgmt/dmmsg.h"
#include "model/mdtab.h"
#include "modelfile/mfstore.h"
#include "plot/pltcom.h"
#include "plot/pltlist.h"
#include "plot/pltpick.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "plot/reqpick.h"
#include "session/evpop.h"
#include "session/fktab.h"
#include "session/profile.h"
#include "support/dm_fixture.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/fldlay.h"
#include "ui/menuline.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

namespace fs = std::filesystem;

namespace {

// What a wait of the list saw.
struct Seen {
  std::string names;  // message names shown
  std::vector<std::string> rows;
  std::vector<int32_t> attrs;
  int32_t count = -1;
  bool keyin = false;
};
std::vector<Seen> g_seen;
std::function<void()> g_hook;  // run at a wait before the snapshot

std::string names_shown() {
  std::string s;
  for (const auto& line : msgarea.names)
    for (const auto& f : line) s += std::string(f, 6) + "|";
  return s;
}

void snap() {
  if (g_hook) g_hook();
  Seen s;
  s.names = names_shown();
  const LST_REC* r = ldca.current;
  const MLENV* e = dm_mlcur();
  if (r != nullptr && e != nullptr && r->items == e->rows) {
    s.count = r->count;
    for (int32_t k = 0; k < r->count; ++k) {
      s.rows.emplace_back(r->items + static_cast<std::size_t>(k) * r->width,
                          static_cast<std::size_t>(r->width));
      s.attrs.push_back(r->attrs[k]);
    }
    s.keyin = r->keyin == plt_keyin;
  }
  g_seen.push_back(s);
}

// A key set of three keys (5, 23 and 31) so that the list learns which function key came.
struct Keys {
  FK_KEYSET set{};
  FK_KEYREC recs[3]{};
  void install() {
    const int32_t codes[3] = {5, 23, 31};
    for (int k = 0; k < 3; ++k) {
      recs[k].key = codes[k];
      set.slots[k].head = &recs[k].q;
    }
    fk_tab.cur = &set;
    fk_tab.sel = -1;
  }
  static void remove() {
    fk_tab.cur = nullptr;
    fk_tab.sel = -1;
  }
};

bool shows(const Seen& s, const char* name) {
  return s.names.find(name) != std::string::npos;
}

// The status column of a row (name width n: from column n + 10), cut at the first zero.
std::string column(const std::string& row) {
  const std::size_t from = static_cast<std::size_t>(dm_mlnamewidth()) + 9;
  if (row.size() <= from) return "";
  std::string c = row.substr(from, PLTW_ROWTEXT);
  c = c.substr(0, c.find('\0'));
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

std::string name_of(const std::string& row) {
  std::string n = row.substr(4, static_cast<std::size_t>(dm_mlnamewidth()));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

class ReqList : public LdTest {
 protected:
  std::string sub;
  fs::path start_dir;
  Keys keys;
  void SetUp() override {
    LdTest::SetUp();
    fs::create_directories(inst.dir / "Drawings/grp/sub");
    fs::create_directories(inst.dir / "PLOT/REQUESTS");
    dm_puttables(inst.dir.path);
    ASSERT_EQ(dm_teststart(), 0);
    sub = inst.dir / "Drawings/grp/sub";
    start_dir = fs::current_path();
    int32_t st = -1;
    dmgrpn("grp", st);
    ASSERT_EQ(st, 0);
    dmsgpn("sub", st);
    ASSERT_EQ(st, 0);
    dm_mlstart();
    pltu_inipsu();
    plt_workstart();
    plt_worklist();
    plt_pltliststart();
    pltcom_start();
    ev_poptabstart();
    g_seen.clear();
    g_hook = nullptr;
    keys.install();
  }
  void TearDown() override {
    Keys::remove();
    g_hook = nullptr;
    int32_t op = 3, st = 0;
    pltu_reqfil(&op, nullptr, &st);
    op = -3;
    pltu_reqfil(&op, nullptr, &st);
    ev_poptabstart();
    // The host variant's remote panel leaves the box of a missing file-system table open
    // until its CLOSE item is picked.
    while (pnca.panels != nullptr) {
      int32_t pst = 0;
      pn_delete(pnca.panels->id, pst);
    }
    LdTest::TearDown();
    dm_mlstart();
    fs::current_path(start_dir);
  }
  // A model file of the library: its size in bytes and mode.
  void model(const std::string& name, std::size_t size = 10, mode_t mode = 0644) const {
    const std::string path = sub + "/" + name + ".rvd";
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    chmod(path.c_str(), mode);
  }
  // One plotter in the plotter table.
  void plotter_table() const {
    std::string r(PLT_PLTSTEP, ' ');
    r[0] = 1;
    r[1] = 0x10;
    r[2] = static_cast<char>(PLT_PLTDATA);
    r.replace(3, 7, "PLOTTER");
    r.replace(63, 4, "prog");
    std::ofstream(inst.dir / "PROFILE/plotter_table", std::ios::binary) << r;
  }
  static LDINPUT input(int32_t cls, void (*at)() = snap) {
    LDINPUT in;
    in.cls = cls;
    in.at_wait = at;
    return in;
  }
  static LDINPUT pick(int32_t row) {
    LDINPUT in = input(1);
    in.pick = true;
    in.pickw[0] = row;
    return in;
  }
  static LDINPUT fkey(int32_t key) {
    LDINPUT in = input(6);
    in.key = key;
    return in;
  }
  static LDINPUT choice(int32_t menu, int32_t item) {
    LDINPUT in = input(5);
    in.menu = menu;
    in.item = item;
    return in;
  }
  // The plotter list's part: the plotter picked and taken with option key 4, then the request
  // list's inputs, ended by function key 23.
  int32_t run(const std::vector<LDINPUT>& script, bool end = true) {
    plotter_table();
    psuca.plotter = 0;
    LDINPUT p;
    p.cls = 1;
    p.pick = true;
    p.pickw[0] = 1;
    ev_ldpush(p);
    LDINPUT k;
    k.cls = 4;  // option key 4 takes the plotter
    ev_ldpush(k);
    for (const LDINPUT& in : script) ev_ldpush(in);
    if (end) ev_ldpush(fkey(23));
    int32_t st = -9;
    plt_reqlist(st);
    return st;
  }
  // The base model chosen in row r as a pick with a confirmed placement leaves it: its
  // status column saved, the new-plot mark in it and the row highlighted.
  static void choose_base(int32_t r) {
    PLTWORK& wk = pltwork;
    MDL_ENT e{};
    int32_t state = 0, st = 0;
    dm_mlget(r, e, state, st);
    ASSERT_EQ(st, 0);
    std::memset(wk.slots[0], ' ', PLTW_SLOTLEN);
    std::memcpy(wk.slots[0], e.name, std::strlen(e.name) + 1);
    wk.rows[0] = r;
    std::memset(wk.saved[0], ' ', PLTW_ROWTEXT);
    dm_mlcols(1, &r, PLTW_ROWTEXT, wk.saved[0], st);
    char mark[PLTW_ROWTEXT];
    std::memset(mark, ' ', sizeof mark);
    std::memcpy(mark, "New plot", 8);
    dm_mlstat(1, &r, PLTW_ROWTEXT, mark, st);
    const int32_t hl = -1;
    ld_setattr(1, &r, &hl, st);
  }
};

TEST_F(ReqList, OneModelGivesOneRowAndTheStyleWordComesBack) {
  model("solo");
  DM_LSTSTYLE = 7;
  FLDLAYSW = 0;
  EXPECT_EQ(run({fkey(5)}), 1);  // then function key 23
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].count, 1);
  EXPECT_EQ(name_of(g_seen[0].rows[0]), "solo");
  EXPECT_EQ(DM_LSTSTYLE, 7);
  EXPECT_EQ(FLDLAYSW, 1);
  EXPECT_EQ(dm_mlcur(), nullptr) << "the end routine dropped the environment";
  EXPECT_EQ(ldca.current, nullptr);
}

// A library list that cannot be built ends the request list at once, and the user reads
// why: no current group (540) or no current subgroup (541) both give the data management's
// failure message, and no list or model-list environment is left behind.
TEST_F(ReqList, AListThatCannotBeBuiltSaysWhy) {
  struct Case {
    bool group, subgroup;
  };
  for (const Case c : {Case{false, false}, Case{true, false}}) {
    SCOPED_TRACE(c.group ? "no current subgroup" : "no current group");
    model("a");
    if (!c.group) std::memset(dmca.grpname, 0, sizeof dmca.grpname);
    if (!c.subgroup) std::memset(dmca.sgpname, 0, sizeof dmca.sgpname);
    dm_msgrec = DM_MSGREC{};
    g_seen.clear();
    EXPECT_EQ(run({}, false), 1);
    EXPECT_TRUE(g_seen.empty()) << "the list waited for input";
    ASSERT_EQ(dm_msgrec.count, 1);
    EXPECT_EQ(dm_msgrec.numbers[0], 9015);
    EXPECT_NE(names_shown().find("DMFAIL"), std::string::npos) << names_shown();
    EXPECT_EQ(dm_mlcur(), nullptr);
    EXPECT_EQ(ldca.current, nullptr);
  }
}

TEST_F(ReqList, OnlyAccessCodesOneAndThreeAreListed) {
  model("ro", 10, 0444);  // access code 1
  model("wo", 10, 0244);  // access code 2
  model("rw", 10, 0644);  // access code 3
  run({fkey(5)});
  ASSERT_EQ(g_seen.size(), 2u);
  ASSERT_EQ(g_seen[0].count, 2);
  EXPECT_EQ(name_of(g_seen[0].rows[0]), "ro");
  EXPECT_EQ(name_of(g_seen[0].rows[1]), "rw");
  // The read-only mark at columns n + 7 and n + 8.
  const std::size_t n = static_cast<std::size_t>(dm_mlnamewidth());
  EXPECT_EQ(g_seen[0].rows[0].substr(n + 6, 2), "RO");
  EXPECT_EQ(g_seen[0].rows[1].substr(n + 6, 2), "  ");
}

TEST_F(ReqList, OnlyFunctionKey23EndsTheList) {
  model("a");
  EXPECT_EQ(run({fkey(5), fkey(31), fkey(5)}), 1);
  EXPECT_EQ(g_seen.size(), 4u) << "the other keys left the list running";
}

TEST_F(ReqList, TheStyleWordComesBackAtEveryExit) {
  model("a");
  // A missing plotter table: the plotter list fails, status 1.
  DM_LSTSTYLE = 3;
  int32_t st = -1;
  plt_reqlist(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(DM_LSTSTYLE, 3);
  // The plotter list left in hardcopy mode without a plotter: status 1; with one, 2 gives 0.
  plotter_table();
  psuca.hardcopy = 1;
  LDINPUT p;
  p.cls = 1;
  p.pick = true;
  p.pickw[0] = 1;
  ev_ldpush(p);
  ev_ldpush(fkey(5));
  DM_LSTSTYLE = 4;
  plt_reqlist(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(DM_LSTSTYLE, 4);
  // The host variant.
  psuca.hardcopy = 0;
  pltcom().hostplot = 1;
  DM_LSTSTYLE = 5;
  plt_reqlist(st);
  EXPECT_EQ(DM_LSTSTYLE, 5);
  EXPECT_EQ(pltcom().hostplot, 0);
  EXPECT_EQ(ldca.current, nullptr);
}

TEST_F(ReqList, RowBuilderLayoutAndItsCuts) {
  // Caller's entries: the state marks of column 3 and the protect mark of column 1.
  struct Case {
    int32_t pflag, kind;
    char col1, col3;
  };
  const std::vector<Case> cases = {
      {0, 1, ' ', '*'}, {1, 1, 'P', ' '}, {0, 2, ' ', 'O'},
      {0, 6, ' ', 'I'}, {0, 4, ' ', ' '}, {1, 4, 'P', ' '},
  };
  std::vector<MDL_ENT> ents(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    std::snprintf(ents[k].name, sizeof ents[k].name, "m%zu", k);
    ents[k].pflag = cases[k].pflag;
    ents[k].kind = cases[k].kind;
  }
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  ASSERT_EQ(st, 0);
  dm_mlattach(static_cast<int32_t>(ents.size()), ents.data(), st);
  ASSERT_EQ(st, 0);
  int32_t rowcap = 60, rows = 0, page = 0, word = 0, width = 0, several = 9, gap = 9, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(count, static_cast<int32_t>(cases.size()));
  EXPECT_EQ(width, 60);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const char* row = items + k * static_cast<std::size_t>(width);
    EXPECT_EQ(row[0], cases[k].col1) << k;
    EXPECT_EQ(row[2], cases[k].col3) << k;
    EXPECT_EQ(attrs[k], 0);
  }
  int32_t p = 1, w = 1;
  plt_mlend(p, w, count, items, attrs, st);
  EXPECT_EQ(st, 0);
  plt_mlend(p, w, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);

  // The local library: the time text is cut at the row width whatever the width.
  model("t1");
  const int32_t n = dm_mlnamewidth();
  for (const int32_t cap : {n + 26, n + 30, n + 40, n + 60}) {
    rec = 0;
    dm_mlini(rec, st);
    ASSERT_EQ(st, 0);
    int32_t c = cap;
    plt_mdlcb(c, rows, page, word, width, several, gap, count, items, attrs, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(width, cap);
    const std::string row(items, static_cast<std::size_t>(width));
    EXPECT_EQ(row.substr(static_cast<std::size_t>(n) + 15, 8), "      10") << cap;
    EXPECT_NE(row.substr(static_cast<std::size_t>(n) + 25).find_first_not_of(' '),
              std::string::npos)
        << cap;
    plt_mlend(p, w, count, items, attrs, st);
  }
  // No environment: 15.
  plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);
  int32_t len = 1;
  char pat[] = "*";
  plt_mdlmatch(len, pat, count, items, attrs, st);
  EXPECT_EQ(st, DM_ML_NONE);
}

TEST_F(ReqList, APatternMatchesTheNameColumnsOnly) {
  model("apple", 2026);
  model("bert", 2026);
  model("anna", 2026);
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  ASSERT_EQ(st, 0);
  int32_t rowcap = 80, rows = 0, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  ASSERT_EQ(count, 3);  // anna, apple, bert
  struct Case {
    const char* pattern;
    std::vector<int32_t> flags;
  };
  const std::vector<Case> cases = {
      {"a*", {1, 1, 0}},   {"*2026*", {0, 0, 0}}, {"*20*", {0, 0, 0}},
      {"b?rt", {0, 0, 1}}, {"*", {1, 1, 1}},      {"*e*", {0, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> visible(3, -1);
    int32_t* v = visible.data();
    int32_t len = static_cast<int32_t>(std::strlen(c.pattern));
    std::string text = c.pattern;
    plt_mdlmatch(len, text.data(), count, items, v, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(visible, c.flags) << c.pattern;
    const MLENV* e = dm_mlcur();
    EXPECT_EQ(std::vector<int32_t>(e->filter, e->filter + 3), c.flags) << c.pattern;
  }
  plt_mlend(page, word, count, items, attrs, st);
}

TEST_F(ReqList, TheRowRoutineGivesTheRowsInNameOrderWhateverTheSort) {
  // Sizes make the size sort differ from the name order.
  model("delta", 10);
  model("alpha", 40);
  model("charlie", 30);
  model("bravo", 20);
  DM_SORTKEY = 1;
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  ASSERT_EQ(st, 0);
  int32_t rowcap = 80, rows = 0, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  ASSERT_EQ(count, 4);
  std::vector<std::string> shown;
  for (int32_t k = 0; k < count; ++k)
    shown.push_back(name_of(std::string(items + k * width, static_cast<std::size_t>(width))));
  EXPECT_EQ(shown, (std::vector<std::string>{"alpha", "charlie", "bravo", "delta"}));
  // Operation 1 in name order.
  std::vector<std::string> ordered;
  for (int32_t r = 1; r <= count; ++r) {
    char name[21] = {};
    int32_t op = 1, row = r;
    plt_rplrow(&op, &row, name);
    ordered.emplace_back(name, 20);
  }
  for (std::size_t k = 1; k < ordered.size(); ++k) EXPECT_LT(ordered[k - 1], ordered[k]);
  // The marking's binary search over the row routine finds requested models: bravo and
  // delta, shown in rows 3 and 4; the selection reaches exactly those rows.
  for (const std::string want : {"bravo", "delta"}) {
    std::string key = want;
    key.resize(20, ' ');
    int32_t low = 1, high = count, found = 0;
    while (low <= high && found == 0) {
      int32_t mid = (low + high) / 2, op = 1;
      char name[21] = {};
      plt_rplrow(&op, &mid, name);
      const int c = std::memcmp(key.data(), name, 20);
      if (c == 0)
        found = mid;
      else if (c < 0)
        high = mid - 1;
      else
        low = mid + 1;
    }
    ASSERT_NE(found, 0) << want;
    int32_t op = 2;
    plt_rplrow(&op, &found, nullptr);
  }
  EXPECT_EQ(std::vector<int32_t>(attrs, attrs + 4), (std::vector<int32_t>{0, 0, -1, -1}));
  // Rows outside the list do nothing.
  for (int32_t bad : {0, 5, -1}) {
    int32_t op = 2;
    plt_rplrow(&op, &bad, nullptr);
  }
  EXPECT_EQ(std::vector<int32_t>(attrs, attrs + 4), (std::vector<int32_t>{0, 0, -1, -1}));
  plt_mlend(page, word, count, items, attrs, st);
  DM_SORTKEY = 0;
}

TEST_F(ReqList, TheRowRoutineOfAListSortedByNameGivesItsOwnRows) {
  model("delta", 10);
  model("alpha", 40);
  model("alph", 30);
  model("bravo", 20);
  DM_SORTKEY = 0;
  int32_t rec = 0, st = -1;
  dm_mlini(rec, st);
  ASSERT_EQ(st, 0);
  int32_t rowcap = 80, rows = 0, page = 0, word = 0, width = 0, several = 0, gap = 0, count = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_mdlcb(rowcap, rows, page, word, width, several, gap, count, items, attrs, st);
  ASSERT_EQ(count, 4);
  const std::vector<std::string> want = {"alph", "alpha", "bravo", "delta"};
  for (int32_t r = 1; r <= count; ++r) {
    EXPECT_EQ(name_of(std::string(items + (r - 1) * width, static_cast<std::size_t>(width))),
              want[static_cast<std::size_t>(r - 1)]);
    char name[21] = {};
    int32_t op = 1, row = r;
    plt_rplrow(&op, &row, name);
    std::string padded = want[static_cast<std::size_t>(r - 1)];
    padded.resize(20, ' ');
    EXPECT_EQ(std::string(name, 20), padded) << r;
  }
  int32_t op = 2, row = 2;
  plt_rplrow(&op, &row, nullptr);
  EXPECT_EQ(std::vector<int32_t>(attrs, attrs + 4), (std::vector<int32_t>{0, -1, 0, 0}));
  plt_mlend(page, word, count, items, attrs, st);
}

TEST_F(ReqList, ComparisonsNeverOverflow) {
  struct Case {
    int32_t first, second;
    int sign;  // of cmp(first, second): > 0 when the second is newer or larger
  };
  const std::vector<Case> cases = {
      {INT32_MIN, INT32_MAX, 1},
      {INT32_MAX, INT32_MIN, -1},
      {-1, INT32_MAX, 1},
      {INT32_MAX, -2, -1},
      {5, 5, 0},
      {0, 1, 1},
  };
  for (const Case& c : cases) {
    MDL_ENT a{}, b{};
    a.mtime = a.size = c.first;
    b.mtime = b.size = c.second;
    const int t = plt_cmptime(&a, &b), s = plt_cmpsize(&a, &b);
    EXPECT_EQ((t > 0) - (t < 0), c.sign) << c.first << " " << c.second;
    EXPECT_EQ((s > 0) - (s < 0), c.sign) << c.first << " " << c.second;
  }
  MDL_ENT a{}, b{};
  std::strcpy(a.name, "abc");
  std::strcpy(b.name, "abd");
  EXPECT_LT(plt_cmpname(&a, &b), 0);
  EXPECT_GT(plt_cmpname(&b, &a), 0);
  std::memset(a.name, 'z', sizeof a.name);  // a full field without its zero
  EXPECT_GT(plt_cmpname(&a, &b), 0);
  EXPECT_EQ(plt_cmpname(&a, &a), 0);
}

TEST_F(ReqList, FunctionKeyEndAndLayoutSwitch) {
  for (int32_t key = 1; key <= 40; ++key) {
    int32_t k = key, p = 0, w = 0, done = -1;
    plt_fkend(k, p, w, done);
    EXPECT_EQ(done, key == 23 ? 1 : 0) << key;
  }
  plt_laysw(1);
  EXPECT_EQ(FLDLAYSW, 1);
  const int32_t widths[1] = {20};
  ut_setfldlay(1, widths, 0, 0, 0);
  EXPECT_EQ(FLDLAYSW, 0);
}

// ---- choices -------------------------------------------------------------------------------

// With a session's model store and its drawing, for the request editor.
class ReqEdit : public ReqList {
 protected:
  void SetUp() override {
    store_start();
    ReqList::SetUp();
    mf_storestart();
    int32_t st = -1;
    strtdr("Request list test", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
  }
};

TEST_F(ReqEdit, APickedBaseWhoseEditorFailsStaysUnchosen) {
  model("junk");  // not a model file: the editor cannot read it
  run({pick(1)});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(pltwork.rows[0], 0);
  EXPECT_EQ(pltwork.slots[0][0], ' ');
  EXPECT_EQ(g_seen[1].attrs[0], 0);
  EXPECT_EQ(column(g_seen[1].rows[0]).find("New plot"), std::string::npos);
}

TEST_F(ReqList, AChosenBaseFreedInModeZeroGetsItsColumnBack) {
  model("m1");
  std::string before;
  g_hook = [&] {
    if (g_seen.empty()) {
      before = column(std::string(dm_mlcur()->rows, static_cast<std::size_t>(dm_mlcur()->rowlen)));
      choose_base(1);
    }
  };
  run({fkey(5), pick(1)});
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(column(g_seen[0].rows[0]), "New plot");
  EXPECT_EQ(g_seen[0].attrs[0], -1);
  EXPECT_EQ(column(g_seen[2].rows[0]), before);
  EXPECT_EQ(g_seen[2].attrs[0], 0);
  EXPECT_TRUE(shows(g_seen[2], "REQFST"));
  EXPECT_EQ(pltwork.rows[0], 0);
  EXPECT_EQ(pltwork.slots[0][0], ' ');
}

TEST_F(ReqList, OverlaysAreAddedFreedAndKeptInOrder) {
  for (const char* m : {"base", "o1", "o2", "o3"}) model(m);
  // Rows by name: base, o1, o2, o3.
  std::vector<std::string> orig;
  g_hook = [&] {
    if (!g_seen.empty()) return;
    const MLENV* e = dm_mlcur();
    for (int32_t r = 0; r < e->count; ++r)
      orig.push_back(
          column(std::string(e->rows + r * e->rowlen, static_cast<std::size_t>(e->rowlen))));
    choose_base(1);
  };
  run({choice(9020, 2), pick(2), pick(3), pick(4), pick(3), fkey(5), pick(1), fkey(5)});
  ASSERT_EQ(orig.size(), 4u);
  ASSERT_EQ(g_seen.size(), 9u);
  EXPECT_EQ(pltwork.overlay, 0);
  // After the three overlays: marks naming the base model, rows highlighted.
  const Seen& three = g_seen[4];
  for (int r : {1, 2, 3}) {
    EXPECT_EQ(column(three.rows[static_cast<std::size_t>(r)]), "Overlay of base") << r;
    EXPECT_EQ(three.attrs[static_cast<std::size_t>(r)], -1);
  }
  EXPECT_TRUE(shows(three, "REQOVL"));
  // The second of three freed: the first and the third stay in order with their texts.
  const Seen& freed = g_seen[5];
  EXPECT_EQ(freed.attrs[2], 0);
  EXPECT_EQ(column(freed.rows[2]), orig[2]);
  EXPECT_EQ(freed.attrs[1], -1);
  EXPECT_EQ(freed.attrs[3], -1);
  // Freeing the base model frees every overlay and leaves overlay mode.
  const Seen& all = g_seen[7];
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(all.attrs[r], 0) << r;
    EXPECT_EQ(column(all.rows[r]), orig[r]) << r;
  }
  EXPECT_TRUE(shows(all, "REQFRE"));
  EXPECT_EQ(pltwork.noverlays, 0);
  EXPECT_EQ(pltwork.rows[0], 0);
}

TEST_F(ReqList, TheSecondOfThreeOverlaysLeavesTheSlotsInOrder) {
  for (const char* m : {"base", "o1", "o2", "o3"}) model(m);
  g_hook = [] {
    if (g_seen.empty()) choose_base(1);
  };
  run({choice(9020, 2), pick(2), pick(3), pick(4), pick(3)});
  const PLTWORK& wk = pltwork;
  EXPECT_EQ(wk.noverlays, 2);
  EXPECT_EQ(std::string(wk.slots[1], 4), "o1  ");
  EXPECT_EQ(std::string(wk.slots[2], 4), "o3  ");
  EXPECT_EQ(wk.rows[1], 2);
  EXPECT_EQ(wk.rows[2], 4);
  EXPECT_EQ(wk.rows[3], 0);
  EXPECT_EQ(std::string(wk.slots[3], 4), "    ");
}

TEST_F(ReqList, Overlay129IsRefusedAndNoBaseRefusesOverlayMode) {
  for (const char* m : {"base", "o1"}) model(m);
  g_hook = [] {
    if (g_seen.size() == 1) {
      choose_base(1);
      pltwork.overlay = 1;
      pltwork.noverlays = PLTW_ROWS - 1;
      for (int32_t k = 1; k < PLTW_ROWS; ++k) pltwork.rows[k] = 1000 + k;
    }
  };
  run({choice(9020, 2), fkey(5), pick(2), fkey(5)});
  ASSERT_EQ(g_seen.size(), 5u);
  EXPECT_TRUE(shows(g_seen[1], "REQNOB")) << "no base model: overlay mode refused";
  EXPECT_TRUE(shows(g_seen[3], "SETBIG"));
  EXPECT_EQ(pltwork.noverlays, PLTW_ROWS - 1);
  EXPECT_EQ(g_seen[3].attrs[1], 0);
  std::memset(pltwork.rows, 0, sizeof pltwork.rows);
  pltwork.noverlays = 0;
}

TEST_F(ReqList, CommentModesCycleWithTheirMenus) {
  model("a");
  pltwork.cmode = 0;
  std::vector<std::pair<int32_t, bool>> seen;  // request menu shown, key-in routine set
  auto note = [&] {
    int32_t m = 0;
    for (int32_t n = 9028; n <= 9030; ++n)
      if (mn_zoneof(n) != 0) m = n;
    seen.emplace_back(m, ldca.current != nullptr && ldca.current->keyin == plt_keyin);
  };
  g_hook = note;
  run({fkey(5), choice(9028, 1), choice(9029, 1), choice(9030, 1), fkey(5)});
  ASSERT_EQ(seen.size(), 6u);
  const std::vector<std::pair<int32_t, bool>> want = {{9028, true},  {9028, true}, {9029, false},
                                                      {9030, false}, {9028, true}, {9028, true}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(pltwork.cmode, 0);
  EXPECT_TRUE(shows(g_seen[4], "REQCMT"));
}

TEST_F(ReqList, ANewlyChosenPlacementStaysOn) {
  model("a");
  g_hook = [] {
    if (g_seen.empty()) {
      choose_base(1);
      pltwork.placed = 1;
      pltwork.fromrec = 0;
    }
  };
  run({fkey(5), choice(9030, 2)});
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_TRUE(shows(g_seen[2], "REQPLC"));
  EXPECT_EQ(pltwork.placed, 1);
  // Taken from the plot record, it can be switched off.
  g_seen.clear();
  g_hook = [] {
    if (g_seen.empty()) {
      choose_base(1);
      pltwork.placed = 1;
      pltwork.fromrec = 1;
    }
  };
  run({fkey(5), choice(9030, 2)});
  EXPECT_EQ(pltwork.placed, 0);
  // Without a base model the item switches the flag on.
  g_seen.clear();
  g_hook = nullptr;
  std::memset(pltwork.rows, 0, sizeof pltwork.rows);
  run({choice(9030, 2)});
  EXPECT_EQ(pltwork.placed, 1);
}

TEST_F(ReqList, SwitchingToOverplotNamesTheFileOnce) {
  model("a");
  std::vector<std::string> files;
  g_hook = [&] {
    files.emplace_back(pltwork.ofile, strnlen(pltwork.ofile, 20));
    if (g_seen.empty()) choose_base(1);
  };
  run({fkey(5), choice(9030, 4), choice(9030, 3), choice(9030, 4)});
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(pltwork.kind, 0);
  EXPECT_EQ(pltwork.onamed, 1);
  EXPECT_EQ(files[1].find_first_not_of(' '), std::string::npos) << "no name before the switch";
  ASSERT_NE(files[2].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(files[2], files[3]);
  EXPECT_EQ(files[2], files[4]);
  std::string mark = "Overplot in " + files[2];
  while (!mark.empty() && mark.back() == ' ') mark.pop_back();
  EXPECT_EQ(column(g_seen[2].rows[0]), mark);
  EXPECT_EQ(column(g_seen[3].rows[0]), "New plot");
  EXPECT_EQ(g_seen[2].attrs[0], -1);
}

}  // namespace
