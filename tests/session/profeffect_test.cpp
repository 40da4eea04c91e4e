// Profile values take effect in a started session: the colour sources reach the attribute
// control of the session's model, the key box id makes its box current once start-up has
// registered the boxes, and the axis-label setting reaches the word that the display of
// placement records reads. Each record is appended to the sample profile (a later record
// of a tag wins).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/dspstat.h"
#include "model/attr.h"
#include "model/create.h"
#include "model/mdrec.h"
#include "profile_fixture.h"
#include "session/fkbox.h"
#include "session/profile.h"
#include "session/session_fixture.h"

namespace {

class ProfileEffects : public SessionTest {
 protected:
  void append(const std::string& bytes) {
    const std::string path = root.path + "/PROFILE/installation";
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write_file(path, all + bytes);
  }
  // The start-up steps with a second key box registered between the first two, as a host
  // that brings a box of its own does.
  int32_t startup_with_box2() {
    int32_t unit = 2, mem = 0, st = 0, app = 1, mode = 3;
    cp_popph(&unit, &mem);
    started = true;
    inizel1(&app, &st);
    if (st != 0) return st;
    fkb_register(2, 0, 0, 0, st);
    if (st != 0) return st;
    inizel2(&mode, &st);
    if (st == 0) inizel3(&st);
    return st;
  }
  static std::vector<int32_t> switches() {
    int32_t op = 1, sws[8] = {}, st = -1;
    pccsws(&op, sws, &st);
    EXPECT_EQ(st, 0);
    return std::vector<int32_t>(sws, sws + 5);
  }
  static std::vector<int32_t> priorities() {
    int32_t op = 1, pri[5] = {}, st = -1;
    pccpri(&op, pri, &st);
    EXPECT_EQ(st, 0);
    return std::vector<int32_t>(pri, pri + 5);
  }
};

// The attribute control element of a model made after the profile was read: its colour
// sources are the profile's (the start values without tag 66 or 23).
TEST_F(ProfileEffects, ColourSourcesReachTheAttributeControlOfANewModel) {
  struct Row {
    std::string records;
    std::vector<int32_t> sws, pri;
  };
  const std::vector<Row> rows = {
      {"", {1, 0, 0, 1, 0}, {4, 3, 2, 1, 5}},
      {rec(66, words({0, 2, 1, 3, 1, 4, 0, 5, 1, 1})), {0, 1, 1, 0, 1}, {2, 3, 4, 5, 1}},
      {rec(23, words({0, 4, 1, 1, 1, 2, 1, 3})), {0, 1, 1, 1, 0}, {4, 1, 2, 3, 5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.records.size());
    blkall();
    store_start();
    write_file(root.path + "/PROFILE/installation", r.records);
    profrd();
    pf_free();
    const int32_t h = tm_newmodel(1);
    md_select(h);
    int32_t st = -1, idx = 0;
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF rootel{0, 0};
    el_create(rd, 20, rootel, idx, st);
    ASSERT_EQ(st, 0);
    int32_t words4[4] = {}, state = 0;
    at_ctlrec(1, 0, words4, state, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(switches(), r.sws);
    EXPECT_EQ(priorities(), r.pri);
  }
}

TEST_F(ProfileEffects, TheKeyBoxIdMakesItsBoxCurrent) {
  append(rec(12, words({2})));
  ASSERT_EQ(startup_with_box2(), 0);
  int32_t box = 0;
  fk_curbox(box);
  EXPECT_EQ(box, 2);
}

TEST_F(ProfileEffects, AKeyBoxThatIsNotRegisteredLeavesBoxOne) {
  append(rec(12, words({2})));
  ASSERT_EQ(startup(), 0);
  int32_t box = 0;
  fk_curbox(box);
  EXPECT_EQ(box, 1);
}

TEST_F(ProfileEffects, TheAxisLabelSettingReachesTheDisplayState) {
  append(rec(70, words({2})));
  ASSERT_EQ(startup(), 0);
  EXPECT_EQ(dspstat.axis_label, 2);
}

}  // namespace
