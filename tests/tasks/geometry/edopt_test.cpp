// The dialogue engine of the construction options, read back from the message area at its
// wait, and the chain mode's option menu walked through its states with scripted inputs.
#include "tasks/geometry/edopt.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/elhdr.h"
#include "session/evstate.h"
#include "support/model_checker.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edsect.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

std::vector<int32_t> g_state;    // the dialogue's state at each wait
std::vector<int32_t> g_symbols;  // live symbols (type 2002) at each wait

int32_t count_type(int32_t type) {
  int32_t n = 0;
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; rec != nullptr && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
       off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    n += el_reflive(e) && el_gettype(e) == type;
  }
  return n;
}

void record() {
  g_state.push_back(EDOPT.cur);
  g_symbols.push_back(count_type(2002));
}

// Item k of menu line `menu` underlined.
bool underlined(int32_t menu, int32_t k) {
  const int32_t z = mn_zoneof(menu);
  return z != 0 && msgarea.zflag[z - 1][k - 1] == 1;
}

class EdOpt : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    ed_atwait = record;
    g_state.clear();
    g_symbols.clear();
    EDOPT = EDOPT_REC{};
    EDRES = EDRES_REC{};
  }
  void TearDown() override { ev_ldclear(); }
  // One step over the states, tables and slots given, with the input given.
  static void step(int32_t next, const std::vector<int32_t>& states, const char* masks) {
    EDOPT.next = next;
    static const int32_t t1[6] = {1088, 1, 2, 1086, 1, 1};
    static const int32_t t2[3] = {1089, 0, 0};
    ed_optstep(static_cast<int32_t>(states.size() / 6), masks, states.data(), 2, t1, 1, t2);
  }
};

}  // namespace

TEST_F(EdOpt, PromptParameterKinds) {
  // State k (1-5) shows message 1086, "Result view ~~~~~~ made", with parameter kind k - 1.
  std::vector<int32_t> states;
  for (int32_t k = 0; k < 5; ++k) states.insert(states.end(), {1086, 1, k, 0, 0, 0});
  const std::string masks(30, '1');
  EDOPT.ints[0][0] = 42;
  EDOPT.reals[0][0] = 2.5;
  std::memcpy(EDOPT.texts[0][0], "ABCDEFGH", 8);
  struct Row {
    int32_t kind;
    const char* want;  // what row 3 holds at the wait
  };
  for (const Row& r : {Row{0, "Result view ~~~~~~ made"}, Row{1, "Result view 42 made"},
                       Row{2, "Result view 2.5"}, Row{3, "Result view ABCDEF made"}, Row{4, ""}}) {
    SCOPED_TRACE(r.kind);
    ms_clrline(3);
    ed_rows.clear();
    EDOPT.slot[0] = -1;  // line 3 is left to the prompt
    plain(4);
    step(r.kind + 1, states, masks.c_str());
    ASSERT_EQ(ed_rows.size(), 1u);
    if (r.want[0] == '\0')
      EXPECT_EQ(ed_rows[0][2], "");
    else
      EXPECT_NE(ed_rows[0][2].find(r.want), std::string::npos) << ed_rows[0][2];
    EXPECT_EQ(EDOPT.event, ED_EVBACK);
    EXPECT_EQ(EDOPT.cur, r.kind + 1);
  }
}

TEST_F(EdOpt, SlotsSelectionsAndMenuLines) {
  const std::vector<int32_t> states = {1076, 0, 0, 1009, 1011, 0,      // 1: two lines
                                       1076, 0, 0, 0,    1011, 0,      // 2: line 1 missing
                                       1076, 0, 0, 1010, 1012, 1011};  // 3: three lines
  const char* masks = "000111000111000111";
  // Slot 1 from the first table with its parameter, slot 3 from the second.
  EDOPT.slot[0] = 1;
  EDOPT.reals[1][0] = 7.25;
  EDOPT.slot[2] = 1;
  EDOPT.sel[0] = 2;
  plain(4);
  step(1, states, masks);
  ASSERT_EQ(ed_rows.size(), 1u);
  EXPECT_NE(ed_rows[0][2].find("x 7.25"), std::string::npos) << dump(0);
  EXPECT_NE(ed_rows[0][1].find("No text of the drawing"), std::string::npos) << dump(0);
  EXPECT_EQ(EDOPT.slot[0], -2);
  EXPECT_EQ(EDOPT.slot[2], -2);
  EXPECT_TRUE(underlined(1009, 2));
  EXPECT_NE(mn_zoneof(1011), 0);
  // Slot 1 at -1 keeps line 3; selection -1 is the item remembered from the last step.
  ms_row(3)[0] = TEXT16::of('Q');
  EDOPT.slot[0] = -1;
  EDOPT.sel[0] = -1;
  mn_remove(0);
  plain(4);
  step(1, states, masks);
  EXPECT_EQ(ed_rows[1][2].substr(0, 1), "Q") << "line 3 left as it was";
  EXPECT_TRUE(underlined(1009, 2)) << "the remembered item";
  // A line is shown only after the one before it.
  mn_remove(0);
  plain(4);
  step(2, states, masks);
  EXPECT_EQ(mn_zoneof(1011), 0);
  EXPECT_EQ(EDOPT.prev, 1);
  EXPECT_EQ(EDOPT.cur, 2);
  mn_remove(0);
  plain(4);
  step(3, states, masks);
  EXPECT_NE(mn_zoneof(1010), 0);
  EXPECT_NE(mn_zoneof(1012), 0);
  EXPECT_NE(mn_zoneof(1011), 0);
  int32_t items[3] = {-1, -1, -1};
  ed_optremembered(items);
  EXPECT_EQ(items[0], 2) << "selection 1 is still -1: the remembered item carries on";
  EXPECT_TRUE(underlined(1010, 2));
}

TEST_F(EdOpt, InputClassesGiveTheirEvents) {
  const std::vector<int32_t> states = {1076, 0, 0, 1010, 1012, 1011};
  const char* masks = "111111";
  struct Row {
    int32_t cls, menu, item, event;
  };
  const ELEM_REF p = make(1, 0, {3.0, 4.0});
  for (const Row& r : {Row{5, 1012, 1, 201}, Row{5, 1011, 2, 302}, Row{5, 1010, 2, 102},
                       Row{5, 1009, 1, 0}, Row{2, 0, 0, 502}, Row{3, 0, 0, 503}, Row{4, 0, 0, 504},
                       Row{6, 0, 0, 505}, Row{1, 0, 0, 501}}) {
    SCOPED_TRACE(std::to_string(r.cls) + " " + std::to_string(r.menu));
    EDOPT.event = 999;
    EDOPT.sel[0] = EDOPT.sel[1] = EDOPT.sel[2] = 0;
    if (r.cls == 1)
      pick(p, 3, 4);
    else if (r.cls == 2)
      position(1.5, -2);
    else
      plain(r.cls, r.menu, r.item);
    step(1, states, masks);
    EXPECT_EQ(EDOPT.event, r.event);
    if (r.event > 100 && r.event < 400) {
      EXPECT_EQ(EDOPT.sel[r.event / 100 - 1], r.item);
    }
  }
  // The position and the pick fill the pick fields.
  EXPECT_EQ(EDOPT.hit.off, p.off);
  EXPECT_EQ(EDOPT.hittype[0], 1);
  EXPECT_DOUBLE_EQ(EDOPT.pick[0], 3.0);
  // A choice of a menu that is none of the state's lines gives no event (not the last one).
  EDOPT.event = 201;
  plain(5, 1003, 1);
  step(1, states, masks);
  EXPECT_EQ(EDOPT.event, 0);
  // A next state outside the table: no wait, no event.
  EDOPT.event = 201;
  step(2, states, masks);
  EXPECT_EQ(EDOPT.event, 0);
}

namespace {

class EdConsMenu : public EdOpt {
 protected:
  void SetUp() override {
    EdOpt::SetUp();
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    // The sums of a 2 by 2 square centred at (5, 5).
    const double s[9] = {4, 20, 20, 4.0 / 3 + 100, 4.0 / 3 + 100, 100, 8, 0, 0};
    ed_savesums(s, st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    int32_t st = 0;
    spauxp(3, 0, 0, st);
    ed_centsym(2, 0, 0, 0, st);
    ed_histfree(st);
    EdOpt::TearDown();
  }
  static ELEM_REF text(const std::string& s, double x) {
    std::vector<TEXT16> t;
    for (char c : s) t.push_back(TEXT16::of(static_cast<uint8_t>(c)));
    t.push_back(TX_END);
    const int32_t types[2] = {1002, 0};
    const double pts[6] = {x, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    int32_t st = -1;
    maktxt(1, types, pts, nullptr, t.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::string read(const ELEM_REF& e) {
    std::vector<TEXT16> t(static_cast<std::size_t>(TXT_TEXTMAX) + 1, TX_END);
    int32_t type = 0, bytes = 0, st = 0;
    txt_settext(3, e, type, nullptr, nullptr, bytes, t.data(), st);
    std::string s;
    for (std::size_t k = 0; k < t.size() && !t[k].is_end(); ++k)
      s += static_cast<char>(t[k].value() & 0xFF);
    return s;
  }
  int32_t run() {
    int32_t input = -1;
    ed_consmenu(input);
    return input;
  }
};

}  // namespace

// The centroid symbol toggled, the pointer asked by one number and then y, taken back to
// the origin and placed at a position, a point picked; the function key leaves.
TEST_F(EdConsMenu, SymbolAndPointerStates) {
  const ELEM_REF pt = make(1, 0, {8.0, 9.0});
  plain(4);           // 1 -> 2: symbol removed
  plain(4);           // 2 -> 1: placed again
  plain(5, 1009, 3);  // 1 -> 6: the pointer
  key("3");           // 6 -> 10: x kept, y asked
  key("4");           // 10 -> 7: pointer at (3, 4)
  plain(4);           // 7 -> 6: back to the origin
  position(1, 1);     // 6 -> 7
  pick(pt, 8, 9);     // 7 -> 7 at the point
  plain(5, 1009, 1);  // 7: a result view (no window here)
  plain(6);           // 3: leaves, the view deleted
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(g_state, (std::vector<int32_t>{1, 2, 1, 6, 10, 7, 6, 7, 7, 3}));
  EXPECT_EQ(g_symbols[0], 1) << "the symbol placed at the start";
  EXPECT_EQ(g_symbols[1], 0);
  EXPECT_EQ(g_symbols[2], 1);
  EXPECT_NE(ed_rows[4][2].find("x 3"), std::string::npos) << dump(4);
  EXPECT_NEAR(at(0, "Area")[0], 4.0, 1e-6) << dump(0);
  // The values about the pointer follow it: about (3, 4), Ix is 4/3 + 4 * 1^2 and Iy is
  // 4/3 + 4 * 2^2.
  EXPECT_NEAR(at(5, "Ix about the pointer")[0], 4.0 / 3 + 4, 1e-4) << dump(5);
  EXPECT_NEAR(at(5, "Iy about the pointer")[0], 4.0 / 3 + 16, 1e-4) << dump(5);
  EXPECT_EQ(EDRES.pointer[0], 8.0) << "the picked point";
  EXPECT_EQ(EDRES.pointer[1], 9.0);
  EXPECT_EQ(EDRES.view.off == 0 || !el_reflive(EDRES.view), true) << "left from state 3";
  EXPECT_EQ(count_type(20601), 0);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdConsMenu, ValueTextsPrincipalViewAndTheWaysOut) {
  const ELEM_REF t = text("#AREA", 0);
  plain(5, 1009, 2);  // 1 -> 5: the area text filled
  plain(4);           // 5 -> 9: the label back
  plain(5, 1009, 4);  // 9 -> 8: the principal view made current
  plain(5, 1009, 4);  // 8: the values again
  plain(4);           // 8 -> 9: back to the saved view
  plain(5, 1009, 4);  // 9 -> 8: made again
  plain(5, 1011, 1);  // leaves with input 5
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const ELEM_REF main{ref[0], ref[1]};
  EXPECT_EQ(run(), 5);
  EXPECT_EQ(g_state, (std::vector<int32_t>{1, 5, 9, 8, 8, 9, 8}));
  EXPECT_NE(ed_rows[1][2].find("Value texts filled: 1"), std::string::npos) << dump(1);
  EXPECT_EQ(read(t), "#AREA");
  getvdt(&kind, ref);
  EXPECT_TRUE(ref[0] == main.hdl && ref[1] == main.off) << "the view record stays";
  int32_t st = 0;
  ed_princview(2, st);
  // No value text: message 1089 and the state stays.
  ed_rows.clear();
  g_state.clear();
  txt_modtxent(3, t, nullptr, nullptr, nullptr, 0,
               std::vector<TEXT16>{TEXT16::of('x'), TX_END}.data(), st);
  plain(5, 1009, 2);
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(g_state, (std::vector<int32_t>{1, 1}));
  EXPECT_NE(ed_rows[1][1].find("No text of the drawing"), std::string::npos) << dump(1);
}
