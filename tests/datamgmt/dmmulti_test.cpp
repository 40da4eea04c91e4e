// Several models moved or copied, and model permissions changed, in the model-management
// list against the library peer: the selection by picks and ranges, the confirmation
// list, the list request with the existing targets, and the permission operations one by
// one and for a confirmed selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgmt/dialogs/dmperm.h"
#include "datamgmt/dm_mgmt_fixture.h"
#include "plot/reqlist.h"
#include "ui/ldlist.h"

namespace {

using namespace dmmgmt;
using dmlib::Model;
using Lines = std::vector<std::string>;
using Rows = std::vector<int32_t>;

std::vector<Model> numbered(int n, const char* prefix = "m", int width = 1) {
  std::vector<Model> out;
  for (int k = 1; k <= n; ++k) {
    std::string num = std::to_string(k);
    while (static_cast<int>(num.size()) < width) num = "0" + num;
    out.push_back({prefix + num});
  }
  return out;
}

// What the dialog showed at a wait.
struct Look {
  int32_t step = -1, permstep = -1, pending = -1, count = -1, listrows = -1, prompt = -1;
  Rows selection, highlighted;
  std::string names;
};
Look take() {
  Look l;
  l.step = rmdlg.movestep;
  l.permstep = rmdlg.permstep;
  l.pending = rmdlg.pending[0];
  l.count = mvsel.count;
  for (int32_t k = 0; k < std::clamp(mvsel.count, 0, DM_MVMAX); ++k) l.selection.push_back(mvsel.rows[k]);
  const LST_REC* r = ldca.current;
  if (r != nullptr) {
    l.listrows = r->count;
    l.prompt = r->normprompt;
    for (int32_t k = 1; k <= r->count; ++k)
      if (r->attrs[k - 1] == -1) l.highlighted.push_back(k);
  }
  l.names = names();
  return l;
}
Look g_last;
std::vector<Look> g_looks;

class Multi : public Mgmt {
 protected:
  void SetUp() override {
    Mgmt::SetUp();
    g_looks.clear();
    look_at = [] { g_looks.push_back(g_last = take()); };
  }
  // The start of a multiple move or copy to G2,S2: the list, its move choice, the target.
  std::vector<LDINPUT> start(const char* operation) {
    rmdlg.selmode = 1;
    std::memcpy(rmdlg.operation, operation, 4);
    return {key32(), menu(DM_MENU_LONG, 4), keyin("g2,s2")};
  }
  std::vector<LDINPUT> with(std::vector<LDINPUT> a, const std::vector<LDINPUT>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Every request but the lists and the access probes.
  Lines sent() {
    Lines out;
    for (const std::string& l : lib.finish())
      if (l.rfind("GL ", 0) != 0 && l.find("*,*") == std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(Multi, PicksBuildTheSelectionInRowOrder) {
  const struct {
    Rows picks, selection;
    int32_t step;
  } cases[] = {
      {{7, 3, 5}, {3, 5, 7}, DM_MV_PICKED},
      {{4, 4}, {}, DM_MV_MULTPICK},
      {{2, 6, 2}, {6}, DM_MV_PICKED},
  };
  for (const auto& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", numbered(8)}});
    serve_on(peer);
    dm_mvselstart();
    std::vector<LDINPUT> script = start("move");
    for (int32_t r : c.picks) script.push_back(pick(r));
    script.push_back(seen(leave_list()));
    run(script);
    EXPECT_EQ(g_last.selection, c.selection) << c.picks.size();
    EXPECT_EQ(g_last.highlighted, c.selection) << c.picks.size();
    EXPECT_EQ(g_last.step, c.step) << c.picks.size();
  }
}

// Fills the selection with rows 1 to 1000 at the wait that takes the next input.
void thousand() {
  mvsel.count = DM_MVMAX;
  for (int32_t k = 0; k < DM_MVMAX; ++k) mvsel.rows[k] = k + 1;
  rmdlg.movestep = DM_MV_PICKED;
}

TEST_F(Multi, ThePickAfterAThousandIsRefused) {
  serve({numbered(1001, "m", 4)});
  LDINPUT last = pick(1001);
  last.at_wait = thousand;
  run(with(start("move"), {pick(1), last, seen(leave_list())}));
  EXPECT_EQ(g_last.count, DM_MVMAX);
  EXPECT_EQ(g_last.pending, DM_MSG_TOOMANY);
  EXPECT_EQ(std::count(g_last.highlighted.begin(), g_last.highlighted.end(), 1001), 0);
}

// The list's name filter: the entries whose names match the pattern.
template <int N>
void filter(const char (&pattern)[N]) {
  int32_t len = N - 1, count = dm_mlcur()->count, st = 0;
  char text[N];
  std::memcpy(text, pattern, N);
  char* items = nullptr;
  int32_t* visible = nullptr;
  plt_mdlmatch(len, text, count, items, visible, st);
}

TEST_F(Multi, ARangeTakesItsEndsAndTheInnerRowsThatPassTheFilter) {
  const struct {
    void (*set)();
    Rows selection;
  } cases[] = {
      {[] { filter("zz*"); }, {1, 5}},
      {[] { filter("a*"); }, {1, 2, 5}},
  };
  for (const auto& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"a1"}, {"b2"}, {"a3"}, {"b4"}, {"c5"}}}});
    serve_on(peer);
    dm_mvselstart();
    g_looks.clear();
    LDINPUT range = key4();
    range.at_wait = c.set;
    // Rows a1 a3 b2 b4 c5: the range 1 to 5 (a3 passes "a*"); in the confirmation list,
    // back to fetching.
    run(with(start("copy"), {range, pick(1), pick(5), seen(menu(DM_ITEM_CANCEL, 2)),
                             seen(leave_list())}));
    ASSERT_EQ(g_looks.size(), 2u);
    EXPECT_EQ(g_looks[0].selection, c.selection);
    EXPECT_EQ(g_looks[0].listrows, static_cast<int32_t>(c.selection.size()))
        << "the confirmation list";
    EXPECT_EQ(g_looks[0].step, DM_MV_CONFIRM);
    EXPECT_EQ(g_looks[1].step, 0) << "back to the fetch mode";
    EXPECT_EQ(rmdlg.listmode, 1);
    EXPECT_TRUE(g_looks[1].highlighted.empty());
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(Multi, ARangeOfMoreThanAThousandOpensNoConfirmationList) {
  serve({numbered(1002, "m", 4)});
  run(with(start("move"), {key4(), pick(1), pick(1002), seen(leave_list())}));
  EXPECT_EQ(g_last.pending, DM_MSG_TOOMANY);
  EXPECT_EQ(g_last.step, DM_MV_RANGE2);
  EXPECT_EQ(g_last.count, 0) << "the selection as before the range";
  EXPECT_EQ(g_last.listrows, 1002) << "still the model list";
  EXPECT_EQ(g_last.highlighted, Rows{1}) << "the first end stays picked";
}

TEST_F(Multi, TheConfirmationList) {
  // Picking every model out of it ends it, nothing moved.
  serve({numbered(3)});
  run(with(start("move"), {pick(1), pick(2), key4(), seen(pick(1)), pick(1), seen(leave_list())}));
  EXPECT_EQ(g_looks[0].listrows, 2);
  EXPECT_EQ(g_last.step, DM_MV_MULTPICK);
  EXPECT_EQ(g_last.pending, DM_MSG_NONEMOVED);
  EXPECT_EQ(g_last.names, "m1 m2 m3");
  EXPECT_TRUE(g_last.highlighted.empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(Multi, CancellingTheConfirmationListCanEndTheModelList) {
  serve({numbered(3)});
  EXPECT_EQ(run(with(start("copy"), {pick(1), key4(), menu(DM_ITEM_CANCEL, 1)})), 0);
  EXPECT_EQ(ldca.current, nullptr);
  EXPECT_TRUE(sent().empty());
}

struct MoveCase {
  const char* name;
  std::vector<Model> source, target;
  Lines rules;
  std::vector<LDINPUT> answers;  // after the list request
  std::string left;              // the model list afterwards
  int32_t message;
  std::string atsource, attarget;
};

TEST_F(Multi, MovesOfSeveralModels) {
  const std::vector<Model> four = numbered(4);
  const MoveCase cases[] = {
      {"free", four, {}, {}, {}, "m4", DM_MSG_ALLMOVED, "m4:4", "m1:4 m2:4 m3:4"},
      {"skip all", four, numbered(3), {}, {menu(DM_ITEM_HOW, 3)}, "m1 m2 m3 m4",
       DM_MSG_NONEMOVED, "m1:4 m2:4 m3:4 m4:4", "m1:4 m2:4 m3:4"},
      {"replace all", four, numbered(3), {}, {menu(DM_ITEM_HOW, 2)}, "m4", DM_MSG_ALLMOVED,
       "m4:4", "m1:4 m2:4 m3:4"},
      {"ask", four, numbered(3), {},
       {menu(DM_ITEM_HOW, 1), menu(DM_ITEM_ASK, 1), menu(DM_ITEM_ASK, 2), menu(DM_ITEM_ASK, 1)},
       "m2 m4", DM_MSG_SOMEMOVED, "m2:4 m4:4", "m1:4 m2:4 m3:4"},
      {"refused, go on", four, numbered(2), {R"({"family": "CR", "name": "m1", "rc": 2029})"},
       {menu(DM_ITEM_HOW, 2), key4()}, "m1 m4", DM_MSG_SOMEMOVED, "m1:4 m4:4",
       "m1:4 m2:4 m3:4"},
      {"refused, cancel", four, numbered(2), {R"({"family": "CR", "name": "m1", "rc": 2029})"},
       {menu(DM_ITEM_HOW, 2), menu(DM_ITEM_KEEP, 1)}, "m1 m2 m4", DM_MSG_SOMEMOVED,
       "m1:4 m2:4 m4:4", "m1:4 m2:4 m3:4"},
      {"undeleted", four, {}, {R"({"family": "DM", "name": "m2", "rc": 2029})"}, {key4()},
       "m2 m4", DM_MSG_SOMEMOVED, "m2:4 m4:4", "m1:4 m2:4 m3:4"},
      {"protected", {{"m1"}, {"m2", 5}, {"m3"}, {"m4"}}, {}, {}, {key4()}, "m2 m4",
       DM_MSG_SOMEMOVED, "m2:5 m4:4", "m1:4 m3:4"},
  };
  for (const MoveCase& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", c.source}, {"G2|S2", c.target}});
    peer.rules(c.rules);
    serve_on(peer);
    dm_mvselstart();
    std::strcpy(dm_rmtcur.group, "LIB");
    std::strcpy(dm_rmtcur.subgroup, "SUB");
    std::vector<LDINPUT> script = with(start("move"), {pick(1), pick(2), pick(3), key4(), key4()});
    script = with(script, c.answers);
    script.push_back(seen(leave_list()));
    run(script);
    EXPECT_EQ(g_last.names, c.left) << c.name;
    EXPECT_EQ(g_last.pending, c.message) << c.name;
    EXPECT_EQ(g_last.step, DM_MV_MULTPICK) << c.name;
    EXPECT_TRUE(g_last.highlighted.empty()) << c.name << ": the others unmarked";
    const Lines all = peer.finish();
    std::string log;
    for (const std::string& l : all) log += l + "\n";
    EXPECT_EQ(peer.models("LIB|SUB"), c.atsource) << c.name << "\n" << log;
    EXPECT_EQ(peer.models("G2|S2"), c.attarget) << c.name;
  }
}

TEST_F(Multi, TheListRequestChecksEachModelsName) {
  serve({{"m1"}, {"m3"}});
  MDL_ENT e[3]{};
  std::strcpy(e[0].name, "m1");
  std::strcpy(e[1].name, "bad,name");
  std::strcpy(e[2].name, "m3");
  for (MDL_ENT& x : e) x.user = 4;
  int32_t st[3] = {-1, -1, -1}, status = -1;
  rdm_mumlist(0, "", "", e, 3, "g2", "s2", st, status);
  EXPECT_EQ(status, 544);
  EXPECT_EQ(st[0], 0);
  EXPECT_EQ(st[1], 531) << "that model only";
  EXPECT_EQ(st[2], 0);
  // A bad target group is refused before anything is sent.
  rdm_mumlist(0, "", "", e, 3, "a,b", "s2", st, status);
  EXPECT_EQ(status, 531);
  rdm_mumlist(0, "", "", e, 0, "g2", "s2", st, status);
  EXPECT_EQ(status, 531);
  EXPECT_EQ(sent(), (Lines{"QM G2 S2 m1", "CR LIB SUB m1 G2 S2", "QM G2 S2 m3",
                           "CR LIB SUB m3 G2 S2"}));
}

// The row text of a row of the current list.
std::string row_text(int32_t row) {
  const LST_REC* r = ldca.current;
  return r != nullptr ? std::string(r->items + (row - 1) * r->width, r->width) : "";
}
std::string g_row;
void take_row1() {
  g_row = row_text(1);
}

TEST_F(Multi, OneModelsPermissions) {
  const struct {
    int32_t op, before;
    std::string word, mark, gone;
    int32_t after;
  } cases[] = {
      {1, 4, "00000002", "RO", "", 1},
      {2, 4, "00000006", "RP", "", 5},
      {3, 6, "8000000e", "", "RL", 4},
  };
  for (const auto& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"a1", c.before}, {"b2"}}}});
    serve_on(peer);
    dm_mvselstart();
    rmdlg.selmode = 0;
    LDINPUT last = seen(leave_list());
    last.at_wait = [] {
      take_row1();
      look();
    };
    run({key32(), menu(DM_MENU_LONG, 5), menu(DM_ITEM_PERMOP, c.op), pick(1), key4(), last});
    EXPECT_EQ(g_last.pending, DM_MSG_CHANGED + c.op - 1) << c.op;
    EXPECT_EQ(g_last.permstep, dm_cpstep(c.op, DM_CP_SINGLE)) << c.op;
    EXPECT_TRUE(g_last.highlighted.empty());
    if (!c.mark.empty()) {
      EXPECT_NE(g_row.find(c.mark), std::string::npos) << g_row;
    }
    if (!c.gone.empty()) {
      EXPECT_EQ(g_row.find(c.gone), std::string::npos) << g_row;
    }
    Lines sf;
    for (const std::string& l : peer.finish())
      if (l.rfind("SF ", 0) == 0) sf.push_back(l);
    EXPECT_EQ(sf, Lines{"SF LIB SUB a1 " + c.word}) << c.op;
    EXPECT_EQ(peer.models("LIB|SUB"), "a1:" + std::to_string(c.after) + " b2:4");
  }
}

TEST_F(Multi, AListChangeSendsTheSameWordAsASingleChange) {
  serve({{"a1", 6}, {"b2", 6}});
  rmdlg.selmode = 1;
  LDINPUT last = seen(leave_list());
  last.at_wait = [] {
    take_row1();
    look();
  };
  run({key32(), menu(DM_MENU_LONG, 5), menu(DM_ITEM_PERMOP, 3), pick(1), pick(2), key4(), key4(),
       last});
  EXPECT_EQ(g_last.pending, DM_MSG_CHANGEDN + 2);
  EXPECT_EQ(g_last.permstep, dm_cpstep(3, DM_CP_MULTI));
  EXPECT_EQ(g_row.find("RL"), std::string::npos) << g_row;
  EXPECT_TRUE(g_last.highlighted.empty());
  Lines sf;
  for (const std::string& l : lib.finish())
    if (l.rfind("SF ", 0) == 0) sf.push_back(l);
  EXPECT_EQ(sf, (Lines{"SF LIB SUB a1 8000000e", "SF LIB SUB b2 8000000e"}));
  EXPECT_EQ(lib.models("LIB|SUB"), "a1:4 b2:4");
}

TEST_F(Multi, DeselectingTheLastPickedModelReturnsToTheMultiplePickStep) {
  for (int32_t op = 1; op <= 3; ++op) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"a1"}, {"b2"}}}});
    serve_on(peer);
    dm_mvselstart();
    rmdlg.selmode = 1;
    run({key32(), menu(DM_MENU_LONG, 5), menu(DM_ITEM_PERMOP, op), pick(2), pick(2),
         seen(leave_list())});
    EXPECT_EQ(g_last.permstep, dm_cpstep(op, DM_CP_MULTI)) << op;
    EXPECT_EQ(g_last.prompt, dm_cpstep(op, DM_CP_MULTI)) << op;
    EXPECT_EQ(g_last.count, 0);
  }
}

TEST_F(Multi, AnEmptiedConfirmationListChangesNothing) {
  serve({{"a1"}, {"b2"}});
  rmdlg.selmode = 1;
  run({key32(), menu(DM_MENU_LONG, 5), pick(1), key4(), pick(1), seen(leave_list())});
  EXPECT_EQ(g_last.permstep, dm_cpstep(1, DM_CP_MULTI));
  EXPECT_TRUE(g_last.highlighted.empty());
  int32_t sf = 0;
  for (const std::string& l : lib.finish()) sf += l.rfind("SF ", 0) == 0;
  EXPECT_EQ(sf, 0);
}

TEST_F(Multi, ARefusedChangeLeavesTheEntryAndRow) {
  serve({{"a1"}, {"b2"}}, {R"({"family": "SF", "rc": 2029})"});
  rmdlg.selmode = 0;
  LDINPUT last = seen(leave_list());
  last.at_wait = [] {
    take_row1();
    look();
  };
  run({key32(), menu(DM_MENU_LONG, 5), pick(1), key4(), last});
  int32_t msgs[2] = {0, 0}, sev = 0, code = 2029;
  rdmmsg(&code, msgs, &sev);
  EXPECT_EQ(g_last.pending, msgs[0]);
  EXPECT_EQ(g_last.permstep, dm_cpstep(1, DM_CP_SPICKED)) << "the model stays picked";
  EXPECT_EQ(g_row.find("RO"), std::string::npos) << g_row;
  EXPECT_EQ(lib.models("LIB|SUB"), "a1:4 b2:4");
}

}  // namespace
