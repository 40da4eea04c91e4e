// Models of the session put into the library of the library peer: one model under a typed
// name or its own with the overwrite question, the upper-case names of an older file
// system, the all-models put with a refused model, and where root entry 12 is found.
#include "datamgmt/dialogs/dmput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgmt/dialogs/dmpanel.h"
#include "datamgmt/dialogs/dmremdlg.h"
#include "datamgmt/dm_mgmt_fixture.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "session/bd_session.h"
#include "ui/msgarea.h"

namespace {

using namespace dmmgmt;
using Lines = std::vector<std::string>;

class Put : public Mgmt {
 protected:
  // Model k of the session under the name.
  static void model(int32_t k, const char* name) {
    ASSERT_NE(mf_testmodel(k), 0);
    md_setname(k, name, static_cast<int32_t>(std::strlen(name)));
  }
  // Runs dm_putname on the inputs; its state.
  static int32_t put(int32_t handle, const std::vector<LDINPUT>& inputs) {
    for (const LDINPUT& i : inputs) ev_ldpush(i);
    int32_t state = -1;
    dm_putname(handle, state);
    EXPECT_TRUE(ev_ldscript.empty()) << "inputs left";
    return state;
  }
  Lines puts() {
    Lines out;
    for (const std::string& l : lib.finish())
      if (l.rfind("PM ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(Put, ANewNameIsPutAndTheModelBearsIt) {
  serve({});
  model(5, "old");
  EXPECT_EQ(put(5, {keyin("part1")}), 3);
  EXPECT_EQ(puts(), Lines{"PM LIB SUB part1"});
  EXPECT_EQ(lib.models("LIB|SUB"), "part1:4");
  EXPECT_EQ(slot_name(5), "part1");
}

TEST_F(Put, AnExistingNameAsksBeforeItIsReplaced) {
  const struct {
    const char* name;
    std::vector<LDINPUT> answer;
    int32_t state;
    Lines sent;
    std::string session;
  } cases[] = {
      {"key 32 replaces", {key32()}, 0, {"PM LIB SUB part1"}, "part1"},
      {"a key-in is a new name", {keyin("part2")}, 3, {"PM LIB SUB part2"}, "part2"},
      {"anything else cancels", {menu(9061, 1)}, 0, {}, "old"},
  };
  for (const auto& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {{"part1"}}}});
    serve_on(peer);
    model(5, "old");
    std::vector<LDINPUT> script = {keyin("part1")};
    script.insert(script.end(), c.answer.begin(), c.answer.end());
    EXPECT_EQ(put(5, script), c.state) << c.name;
    Lines sent;
    for (const std::string& l : peer.finish())
      if (l.rfind("PM ", 0) == 0) sent.push_back(l);
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(slot_name(5), c.session) << c.name;
  }
}

TEST_F(Put, AnOlderFileSystemGetsUpperCaseNames) {
  std::string e = kfstcp::fs_entry("PEER", "127.0.0.1", "default");
  kfstcp::put32(e, 148, 2);
  std::ofstream(root / "PROFILE/FSTABLE", std::ios::binary) << kfstcp::fs_table({e});
  rdm_fsfree();
  serve({});
  model(5, "old");
  EXPECT_EQ(put(5, {keyin("part1")}), 3);
  EXPECT_EQ(puts(), Lines{"PM LIB SUB PART1"});
  EXPECT_EQ(slot_name(5), "part1") << "the name as it was keyed";
}

TEST_F(Put, ATextThatMakesNoNameShowsItsMessageAtTheNextPass) {
  serve({});
  model(5, "old");
  LDINPUT leave = menu(9061, 1);
  leave.at_wait = look_line3;
  EXPECT_EQ(
      put(5, {keyin(std::string(30, 'x') + ",y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y"), leave}),
      5);
  EXPECT_EQ(g_line3, "NEWDRW;");
  EXPECT_TRUE(puts().empty());
}

TEST_F(Put, TheAllModelsPutGoesOnPastARefusedModel) {
  serve({}, {R"({"family": "PM", "name": "m3", "rc": 2029})"});
  for (int32_t k = 1; k <= 5; ++k) model(k, ("m" + std::to_string(k)).c_str());
  ASSERT_NE(mf_testmodel(227), 0);
  md_setname(227, "view", 4);
  // All models, then the models from 3 on shown one by one: each skipped with menu 9014;
  // then model 227's put waits and a choice of another menu ends the dialog.
  int32_t state = -1;
  for (const LDINPUT& i : {menu(DM_MENU_PUT, 3), key32(), menu(DM_MENU_NEXT, 1),
                           menu(DM_MENU_NEXT, 1), menu(DM_MENU_NEXT, 1), menu(9061, 1)})
    ev_ldpush(i);
  // The first pass puts the active model: its wait takes the first choice.
  dm_putdlg(state);
  EXPECT_TRUE(ev_ldscript.empty()) << "inputs left";
  EXPECT_EQ(state, 0);
  const Lines sent = puts();
  EXPECT_EQ(sent, (Lines{"PM LIB SUB m1", "PM LIB SUB m2", "PM LIB SUB m3", "PM LIB SUB m4",
                         "PM LIB SUB m5", "PM LIB SUB view"}));
  EXPECT_EQ(lib.models("LIB|SUB"), "m1:4 m2:4 m4:4 m5:4 view:4");
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(slot_name(k), "m" + std::to_string(k));
}

TEST_F(Put, APutOfTheActiveModelEndsTheDialog) {
  serve({});
  model(1, "old");
  int32_t one = 2, h = 1;
  actvmd(&one, &h);
  ev_ldpush(keyin("part1"));
  int32_t state = -1;
  dm_putdlg(state);
  EXPECT_TRUE(ev_ldscript.empty()) << "no further pass waited";
  EXPECT_EQ(state, 3);
  EXPECT_EQ(puts(), Lines{"PM LIB SUB part1"});
}

TEST_F(Put, RootEntry12) {
  ELEM_REF ref{0, 0};
  int32_t place = -1;
  dm_rootfind(12, ref, place);
  EXPECT_EQ(place, DM_RF_NONE);
  EXPECT_EQ(ref.off, 0);
}

}  // namespace

namespace {

// The model-management panel: its menu line and the list menu by start kind and mode, the
// model switch, and the put choice's refusals.
struct PanelCase {
  const char* name;
  int32_t mode;
  bool kind1;  // start kind 1 (else 14)
  bool model;  // a model named in the session
  std::vector<LDINPUT> inputs;
  int32_t listmenu;    // the list menu written into the dialog record
  int32_t deleteitem;  // its delete value
  char fk;             // the model switch afterwards
  int32_t state, result;
};

class Panel : public Put {};

TEST_F(Panel, MenusAndModesAsOneTable) {
  const PanelCase cases[] = {
      // Start kind 14 in mode 0: menu line 9068, the list menu 9023 without delete.
      {"kind 14", 0, false, true, {menu(9999, 1)}, 9023, 0, '1', 0, 0},
      // Start kind 1 in mode 0: 9069 and the full list menu.
      {"kind 1", 0, true, true, {menu(9999, 1)}, 9051, 3, '1', 0, 0},
      // Mode 0 without a model: the switch becomes "0"; a put choice opens the list.
      {"no model", 0, true, false, {menu(DM_MENU_MGMT, 2), menu(9999, 1)}, 9051, 3, '0', 0, 0},
      // Mode 2 always uses 9068.
      {"mode 2", 2, true, true, {menu(9999, 1)}, 9023, 0, '1', 0, 0},
      // Item 5 of menu 9047 leaves with bit 4.
      {"leave item", 0, true, true, {menu(9047, 5)}, 9051, 3, '1', 5, 4},
  };
  for (const PanelCase& c : cases) {
    dmlib::Library peer;
    peer.put({{"LIB|SUB", {}}});
    serve_on(peer);
    ini_compbits = c.kind1 ? 2 : 4;
    int32_t st = 0;
    if (c.model) {
      model(1, "part1");
    } else {
      for (int32_t s : {1, 227, 230})
        if (md_recptr(s) != nullptr) md_close(s, st);
    }
    rmdlg.items[2] = 7;
    for (const LDINPUT& i : c.inputs) ev_ldpush(i);
    char fk[2] = {'1', 0};
    int32_t mode = c.mode, state = -1, result = -1;
    dm_remote(mode, fk, state, result);
    EXPECT_TRUE(ev_ldscript.empty()) << c.name << ": inputs left";
    EXPECT_EQ(rmdlg.menu, c.listmenu) << c.name;
    EXPECT_EQ(rmdlg.items[2], c.deleteitem) << c.name;
    EXPECT_EQ(fk[0], c.fk) << c.name;
    EXPECT_EQ(state, c.state) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(rmdlg.panelmode, c.mode) << c.name;
    EXPECT_EQ(rmdlg.panel, 0) << c.name;
  }
}

TEST_F(Panel, ModeFiveAndAMissingTable) {
  serve({});
  char fk[2] = {'1', 0};
  int32_t five = 5, zero = 0, state = -1, result = -1;
  dm_remote(five, fk, state, result);
  EXPECT_EQ(result, 0);
  std::filesystem::remove(root / "PROFILE/FSTABLE");
  rdm_fsfree();
  ev_ldpush(menu(9999, 1));
  dm_remote(zero, fk, state, result);
  EXPECT_EQ(result, -1);
}

TEST_F(Panel, AReferenceInRootEntry12RefusesThePut) {
  serve({});
  model(1, "part1");
  int32_t st = 0, idx = 0;
  md_select(1);
  const int32_t d[8] = {3101, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  el_create(d, 8, r, idx, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF root{1, 1};  // the root element of model 1
  // Position 12 is root entry 11 (the element a selection walk appends, such as a model's
  // grid): it is no reference and refuses nothing.
  md_setrootent(1, 12, root, r, 0, st);
  ASSERT_EQ(st, 0);
  ELEM_REF found{0, 0};
  int32_t place = -1;
  dm_rootfind(12, found, place);
  EXPECT_EQ(place, DM_RF_NONE);
  // Position 13 is root entry 12, read back by md_rootent with 12.
  md_setrootent(1, 13, root, r, 0, st);
  ASSERT_EQ(st, 0);
  ELEM_REF entry{0, 0};
  md_rootent(1, 12, entry, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(entry.off, r.off);
  dm_rootfind(12, found, place);
  EXPECT_EQ(place, DM_RF_CURRENT);
  EXPECT_EQ(found.off, r.off);
  ini_compbits = 2;
  for (const LDINPUT& i : {menu(DM_MENU_MGMT, 2), menu(9999, 1)}) ev_ldpush(i);
  char fk[2] = {'1', 0};
  int32_t zero = 0, state = -1, result = -1;
  dm_remote(zero, fk, state, result);
  EXPECT_TRUE(ev_ldscript.empty());
  EXPECT_TRUE(puts().empty()) << "nothing put";
}

}  // namespace
