// The model-management dialog against a library peer, in a started session: the list of
// the current group and subgroup, its menu and sort order, and the rename, move and copy
// dialog inside the list, with every request the peer received.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datamgmt/dm_mgmt_fixture.h"
#include "datamgmt/dm_screen.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"

namespace {

using dmlib::Model;
using namespace dmmgmt;

struct Seen {
  int32_t step = -1, pending = -1, prompt = -1, picked = -1;
  std::string names;
  std::vector<bool> named;  // at each look: a message line names the model "a1"
};
Seen g_seen;
void snap() {
  g_seen.named.push_back(dmscreen::shown("Model a1"));
  g_seen.step = rmdlg.movestep;
  g_seen.pending = rmdlg.pending[0];
  g_seen.prompt = ldca.current != nullptr ? ldca.current->normprompt : -1;
  g_seen.picked = rmdlg.pickedrow;
  g_seen.names = names();
}

TEST_F(Mgmt, TheListShowsTheLibraryAndEndsTheDialog) {
  serve({{"b2"}, {"a1"}, {"c3", 5}});
  look_at = snap;
  EXPECT_EQ(run({key32(), seen(leave_list())}), 0);
  EXPECT_EQ(g_seen.names, "a1 b2 c3") << "sorted by name";
  EXPECT_EQ(rmdlg.listmode, 1);
  EXPECT_TRUE(requests().empty());
}

TEST_F(Mgmt, RenameReplacesTheEntryAndRow) {
  serve({{"a1"}, {"b2"}});
  look_at = snap;
  g_seen.named.clear();
  run({key32(), menu(DM_MENU_LONG, 4), pick(1), seen(keyin("z9")), seen(leave_list())});
  // The picked model is named while its new name is asked; after the rename none is picked,
  // and the old name leaves the message lines.
  EXPECT_EQ(g_seen.named, (std::vector<bool>{true, false}));
  EXPECT_EQ(g_seen.names, "z9 b2");
  EXPECT_EQ(g_seen.step, DM_MV_RENPICK);
  EXPECT_EQ(g_seen.pending, DM_MSG_RENAMED);
  EXPECT_EQ(g_seen.prompt, 9213);
  EXPECT_EQ(g_seen.picked, 0);
  EXPECT_EQ(requests(), (std::vector<std::string>{"QM LIB SUB z9", "CR LIB SUB a1 LIB SUB z9"}));
  EXPECT_EQ(lib.models("LIB|SUB"), "z9:4 b2:4");
}


using Lines = std::vector<std::string>;

TEST_F(Mgmt, RenameRefusalsSendNoRename) {
  const struct {
    std::string typed;
    int32_t msg;
    Lines sent;
  } cases[] = {
      {std::string(21, 'q'), DM_MSG_BADNAME, {}},
      {"", DM_MSG_BADNAME, {}},
      {"b2", DM_MSG_EXISTS, {"QM LIB SUB b2"}},
  };
  for (const auto& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"a1"}, {"b2"}}}});
    peer.start();
    TcpSetCliPort(peer.port);
    dm_mvselstart();
    std::memset(rmdlg.operation, ' ', 4);
    look_at = snap;
    run({key32(), menu(DM_MENU_LONG, 4), pick(1), keyin(c.typed), seen(leave_list())});
    EXPECT_EQ(g_seen.pending, c.msg) << c.typed;
    EXPECT_EQ(g_seen.step, DM_MV_RENNAME) << c.typed;
    EXPECT_EQ(g_seen.names, "a1 b2");
    Lines sent;
    for (const std::string& l : peer.finish())
      if (l.rfind("GL ", 0) != 0) sent.push_back(l);
    EXPECT_EQ(sent, c.sent) << c.typed;
  }
}

TEST_F(Mgmt, AProtectedModelIsNotRenamedAndTheErrorIsAcknowledged) {
  serve({{"a1"}, {"c3", 5}});
  Seen error;
  look_at = [&] {
    snap();
    if (rmdlg.movestep == DM_MV_ACK) error = g_seen;
  };
  run({key32(), menu(DM_MENU_LONG, 4), pick(2), keyin("n1"), seen(keyin("x")),
       seen(leave_list())});
  EXPECT_EQ(error.pending, DM_MSG_PROTECTED);
  EXPECT_EQ(error.prompt, DM_MV_ACK);
  EXPECT_EQ(g_seen.step, DM_MV_RENPICK);
  EXPECT_EQ(g_seen.pending, DM_MSG_RENACK);
  EXPECT_EQ(g_seen.picked, 0);
  EXPECT_EQ(requests(), Lines{"QM LIB SUB n1"});
  EXPECT_EQ(lib.models("LIB|SUB"), "a1:4 c3:5");
}

TEST_F(Mgmt, PickingThePickedRowAgainDeselectsIt) {
  serve({{"a1"}, {"b2"}});
  int32_t shown = -1, after = -1;
  look_at = [&] {
    snap();
    if (shown == -1) shown = rowstate(1);
    else after = rowstate(1);
  };
  run({key32(), menu(DM_MENU_LONG, 4), seen(pick(1)), seen(pick(1)), seen(leave_list())});
  EXPECT_EQ(after, 0);
  EXPECT_EQ(g_seen.step, DM_MV_RENPICK);
  EXPECT_EQ(g_seen.prompt, 9213);
  EXPECT_EQ(g_seen.picked, 0);
  EXPECT_EQ(ldca.current, nullptr);
}

// A single move or copy of row 1 (a1) to "g2,s2" under the new name n1.
struct MoveCase {
  const char* name;
  int32_t op;                    // item of 9032: 2 move, 3 copy
  std::vector<Model> target;     // what G2|S2 holds
  Lines rules;
  std::vector<LDINPUT> answer;   // after the new name
  Lines sent;
  std::string source, after;     // LIB|SUB and G2|S2 afterwards
  int32_t step, pending;
  std::string names;
};

TEST_F(Mgmt, SingleMovesAndCopies) {
  const MoveCase cases[] = {
      {"copy", 3, {}, {}, {}, {"QM G2 S2 n1", "CR LIB SUB a1 G2 S2 n1"}, "a1:4 b2:4", "n1:4",
       DM_MV_PICK, DM_MSG_COPIED, "a1 b2"},
      {"move", 2, {}, {}, {}, {"QM G2 S2 n1", "CR LIB SUB a1 G2 S2 n1", "DM LIB SUB a1"},
       "b2:4", "n1:4", DM_MV_PICK, DM_MSG_MOVED, "b2"},
      {"kept", 2, {{"n1", 1}}, {}, {menu(DM_ITEM_KEEP, 1)}, {"QM G2 S2 n1"}, "a1:4 b2:4",
       "n1:1", DM_MV_PICK, 0, "a1 b2"},
      {"replaced", 2, {{"n1", 1}}, {}, {menu(DM_ITEM_REPLACE, 1)},
       {"QM G2 S2 n1", "CR LIB SUB a1 G2 S2 n1", "DM LIB SUB a1"}, "b2:4", "n1:4", DM_MV_PICK,
       DM_MSG_MOVED, "b2"},
      // The query at the target fails: nothing is copied.
      {"lost", 2, {}, {R"({"family": "QM", "group": "G2", "close": true})"}, {}, {"QM G2 S2 n1"},
       "a1:4 b2:4", "", DM_MV_NEWNAME, 9325, "a1 b2"},
      {"undeleted", 2, {}, {R"({"family": "DM", "name": "a1", "rc": 2002})"}, {},
       {"QM G2 S2 n1", "CR LIB SUB a1 G2 S2 n1", "DM LIB SUB a1"}, "a1:4 b2:4", "n1:4",
       DM_MV_PICK, 9325, "a1 b2"},
  };
  for (const MoveCase& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"a1"}, {"b2"}}}, {"G2|S2", c.target}});
    peer.rules(c.rules);
    peer.start();
    TcpSetCliPort(peer.port);
    dm_mvselstart();
    std::memset(rmdlg.operation, ' ', 4);
    std::strcpy(dm_rmtcur.group, "LIB");
    std::strcpy(dm_rmtcur.subgroup, "SUB");
    int32_t target_step = -1, picked_state = -1;
    look_at = [&] {
      snap();
      if (target_step == -1) target_step = rmdlg.movestep;
    };
    std::vector<LDINPUT> script = {key32(), menu(DM_MENU_LONG, 4), menu(DM_ITEM_OPER, c.op),
                                   keyin("g2,s2"), seen(pick(1)), keyin("n1")};
    for (const LDINPUT& a : c.answer) script.push_back(a);
    LDINPUT last = leave_list();
    last.at_wait = [] {
      snap();
      g_seen.picked = rowstate(1);
    };
    script.push_back(last);
    run(script);
    (void)picked_state;
    EXPECT_EQ(target_step, DM_MV_PICK) << c.name;
    EXPECT_EQ(g_seen.step, c.step) << c.name;
    EXPECT_EQ(g_seen.pending, c.pending) << c.name;
    EXPECT_EQ(g_seen.names, c.names) << c.name;
    EXPECT_EQ(g_seen.picked, c.step == DM_MV_NEWNAME ? -1 : 0) << c.name << ": row 1's state";
    Lines sent;
    for (const std::string& l : peer.finish())
      if (l.rfind("GL ", 0) != 0 && l.find("*,*") == std::string::npos) sent.push_back(l);
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(peer.models("LIB|SUB"), c.source) << c.name;
    EXPECT_EQ(peer.models("G2|S2"), c.after) << c.name;
    EXPECT_STREQ(dm_rmtcur.group, "LIB") << "the current group is made current again";
  }
}

TEST_F(Mgmt, KeyFourKeepsTheNameAndRefusesAProtectedMove) {
  serve({{"a1", 5}, {"b2"}});
  Seen error;
  look_at = [&] {
    snap();
    if (rmdlg.movestep == DM_MV_ACK && error.step == -1) error = g_seen;
  };
  run({key32(), menu(DM_MENU_LONG, 4), menu(DM_ITEM_OPER, 2), keyin("g2,s2"), pick(1), key4(),
       seen(keyin("x")), seen(leave_list())});
  EXPECT_EQ(error.pending, DM_MSG_PROTECTED);
  EXPECT_EQ(g_seen.step, DM_MV_PICK);
  EXPECT_EQ(g_seen.pending, DM_MSG_MOVEACK);
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(lib.models("LIB|SUB"), "a1:5 b2:4");
}

TEST_F(Mgmt, KeyFourCopiesUnderTheModelsOwnName) {
  serve({{"a1", 5}, {"b2"}});
  look_at = snap;
  run({key32(), menu(DM_MENU_LONG, 4), menu(DM_ITEM_OPER, 3), keyin("g2,s2"), pick(1), key4(),
       seen(leave_list())});
  EXPECT_EQ(g_seen.pending, DM_MSG_COPIED);
  // The request names no target model: the copy keeps the name.
  EXPECT_EQ(requests(), (Lines{"QM G2 S2 a1", "CR LIB SUB a1 G2 S2"}));
  EXPECT_EQ(lib.models("G2|S2"), "a1:5");
}

TEST_F(Mgmt, SelectionModeItems) {
  serve({{"a1"}, {"b2"}});
  // Multiple selection with a blank operation word starts a move at the target step.
  rmdlg.selmode = 1;
  std::memset(rmdlg.operation, ' ', 4);
  look_at = snap;
  run({key32(), seen(menu(DM_MENU_LONG, 4)), seen(leave_list())});
  EXPECT_EQ(std::string(rmdlg.operation, 4), "move");
  EXPECT_EQ(g_seen.step, DM_MV_TARGET);
  EXPECT_EQ(g_seen.prompt, 9216);
  // Single selection at the pick step: item 9033 value 1 goes to the multiple pick step;
  // value 3 returns to the fetch mode of the list.
  rmdlg.selmode = 0;
  int32_t multi = -1;
  look_at = [&] {
    snap();
    if (multi == -1 && rmdlg.movestep == DM_MV_MULTPICK) multi = ldca.current->normprompt;
  };
  run({key32(), menu(DM_MENU_LONG, 4), keyin("g2,s2"), menu(DM_ITEM_SINGLE, 1),
       seen(menu(DM_ITEM_MULTI, 3)), seen(leave_list())});
  EXPECT_EQ(multi, 9221);
  EXPECT_EQ(g_seen.step, 0);
  EXPECT_EQ(rmdlg.listmode, 1);
  EXPECT_EQ(g_seen.prompt, 3042) << "the list's own message pair again";
  // Value 2 ends the model list.
  EXPECT_EQ(run({key32(), menu(DM_MENU_LONG, 4), menu(DM_ITEM_SINGLE, 2)}), 0);
  EXPECT_EQ(rmdlg.movestep, 0);
}

TEST_F(Mgmt, TheSortPopUpRebuildsTheList) {
  serve({{"b2"}, {"a1"}, {"c3"}});
  std::vector<std::string> orders;
  look_at = [&] { orders.push_back(names()); };
  run({key32(), seen(menu(DM_POP_SORT, 2)), seen(menu(DM_POP_SORT, 1)), seen(leave_list())});
  EXPECT_EQ(orders, (Lines{"a1 b2 c3", "b2 a1 c3", "a1 b2 c3"}));
  int32_t lists = 0;
  for (const std::string& l : lib.finish()) lists += l.rfind("GL LIB SUB", 0) == 0;
  EXPECT_EQ(lists, 3);
}

TEST_F(Mgmt, TheListMenuSwitchesTheListMode) {
  serve({{"a1"}});
  std::vector<int32_t> modes, prompts;
  look_at = [&] {
    modes.push_back(rmdlg.listmode);
    prompts.push_back(ldca.current->normprompt);
  };
  // Delete, then the user list left without a choice: back to fetching.
  run({key32(), menu(DM_MENU_LONG, 3), seen(menu(DM_MENU_LONG, 2)), leave_list(),
       seen(leave_list())});
  EXPECT_EQ(modes, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(prompts[0], 9191);
  // The short menu offers no delete: its value 0 is never a choice.
  rmdlg.menu = DM_MENU_SHORT;
  rmdlg.items[2] = 0;
  modes.clear();
  run({key32(), seen(menu(DM_MENU_SHORT, 3)), seen(leave_list())});
  EXPECT_EQ(modes, (std::vector<int32_t>{1, 1}));
}

TEST_F(Mgmt, AMenuChoiceWithoutAModelLeavesWithTheChoice) {
  serve({});
  EXPECT_EQ(run({menu(9061, 2)}, '0'), 5);
  EXPECT_EQ(fkswitch, '0');
  EXPECT_EQ(rmdlg.outcome, DM_OUT_NOMODEL);
}


TEST_F(Mgmt, AFetchInPanelMode0ReplacesTheSessionsModels) {
  serve({});
  store("part1");
  store("part2");
  // By name: the model switch becomes "1" and the dialog leaves with state 0.
  EXPECT_EQ(run({keyin("part1")}, '0'), 0);
  EXPECT_EQ(fkswitch, '1');
  EXPECT_EQ(rmdlg.outcome, DM_OUT_FETCHED);
  EXPECT_EQ(rmdlg.readflags, mfmode() != 0 ? DM_READCHECK : DM_READFLAGS);
  EXPECT_EQ(slot_name(1), "part1");
  // From the list: the pick ends the list and the dialog.
  EXPECT_EQ(run({key32(), pick(2)}, '1'), 0);
  EXPECT_EQ(slot_name(1), "part2");
  EXPECT_EQ(ldca.current, nullptr);
  std::vector<std::string> gets;
  for (const std::string& l : lib.finish())
    if (l.rfind("GM ", 0) == 0) gets.push_back(l);
  EXPECT_EQ(gets, (Lines{"GM LIB SUB part1", "GM LIB SUB part2"}));
}



TEST_F(Mgmt, AFailedListEndsItsRepetitionWithItsMessages) {
  // The list request fails while the restart word asks for the list again.
  serve({{"a1"}}, {R"({"family": "GL", "close": true})"});
  DM_LSTRESET = 1;
  LDINPUT other = menu(9061, 2);
  other.at_wait = look_line3;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run({key32(), other}), 5) << "a new pass waited again";
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_line3, "RMTNOA;") << "the messages of the failed request";
  int32_t lists = 0;
  for (const std::string& l : lib.finish()) lists += l.rfind("GL ", 0) == 0;
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(ldca.current, nullptr);
  EXPECT_EQ(dm_mlcur(), nullptr) << "the environment is closed";
}

}  // namespace
