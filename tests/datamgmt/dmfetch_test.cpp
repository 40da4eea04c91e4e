// Models fetched by the model-management dialog from a library peer in a started session:
// a typed name or a pick of the list, in place of the session's models (panel mode 0) or
// into a further slot (panel modes 2 and 4), and the fetches that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgmt/dm_mgmt_fixture.h"
#include "session/overlay_fixture.h"
#include "ui/ldlist.h"

namespace {

using namespace dmmgmt;

class Fetch : public OverlayTest {
 protected:
  dmlib::Library lib;
  void SetUp() override {
    OverlayTest::SetUp();
    dmmgmt::setup(SessionTest::root.path, lib);
    lib.put({{"LIB|SUB", {}}});
    dmmgmt::serve(lib);
  }
  void TearDown() override {
    dmmgmt::teardown();
    OverlayTest::TearDown();
  }
  void store(const char* name) {
    dmmgmt::store(name);
    md_select(MD_SLOT_OVERLAY);
  }
  int32_t run(const std::vector<LDINPUT>& inputs, char fk = '1') {
    fkswitch = fk;
    return dmmgmt::run(inputs, fkswitch);
  }
  static std::string name_of(int32_t s) { return slot_name(s); }
  char fkswitch = 0;

 public:
  using OverlayTest::line3;
};

TEST_F(Fetch, AKeyInReadsIntoAFurtherSlotInPanelModes2And4) {
  store("part1");
  store("part2");
  add(1, 1);
  main_view();
  // Mode 2: the first free slot; the slot word stays 0.
  rmdlg.panelmode = 2;
  EXPECT_EQ(run({keyin("part1")}, '0'), 0);
  EXPECT_EQ(name_of(2), "part1");
  EXPECT_EQ(dm_fetchslot, 0);
  EXPECT_EQ(rmdlg.outcome, DM_OUT_FETCHED);
  EXPECT_EQ(fkswitch, '0') << "mode 2 leaves the model switch";
  // Mode 4: the slot that the slot word names.
  rmdlg.panelmode = 4;
  dm_fetchslot = 7;
  EXPECT_EQ(run({keyin("part2")}), 0);
  EXPECT_EQ(name_of(7), "part2");
  EXPECT_EQ(dm_fetchslot, 0) << "set back after the read";
}

TEST_F(Fetch, PicksInPanelMode2ReadSeveralModels) {
  store("part1");
  store("part2");
  add(1, 1);
  main_view();
  rmdlg.panelmode = 2;
  std::vector<int32_t> states;
  static std::vector<int32_t>* seen = nullptr;
  seen = &states;
  LDINPUT last = leave_list();
  last.at_wait = [] {
    for (int32_t r = 1; r <= ldca.current->count; ++r) seen->push_back(ldca.current->attrs[r - 1]);
  };
  EXPECT_EQ(run({in(4), pick(1), pick(2), last}), 0);
  EXPECT_EQ(name_of(2), "part1");
  EXPECT_EQ(name_of(3), "part2");
  EXPECT_EQ(states, (std::vector<int32_t>{-1, -1})) << "each picked row stays highlighted";
}

Fetch* g_fetch = nullptr;
std::vector<std::string> g_lines;
void look_line3() {
  g_lines.push_back(g_fetch->line3());
}

TEST_F(Fetch, FailedKeyInsWaitAgainWithTheirMessages) {
  add(1, 1);
  main_view();
  rmdlg.panelmode = 2;
  g_fetch = this;
  g_lines.clear();
  // A missing model shows its status's messages and the dialog waits again; a text that
  // makes no model name fetches nothing and shows the name messages.
  LDINPUT again = in(5);
  again.menu = 9061;
  again.item = 2;
  again.at_wait = look_line3;
  LDINPUT bad = keyin(std::string(30, 'x') + ",z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z,z");
  bad.at_wait = look_line3;
  EXPECT_EQ(run({keyin("nosuch"), bad, again}), 5);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0], "RMT336;") << "the messages of status 2010 (the second in the first's place)";
  EXPECT_EQ(g_lines[1], "NEWDRW;") << "the messages of a bad name";
  EXPECT_EQ(name_of(2), "");
  int32_t gets = 0;
  for (const std::string& l : lib.finish()) gets += l.rfind("GM ", 0) == 0;
  EXPECT_EQ(gets, 1) << "only the missing model was asked for";
}

}  // namespace
