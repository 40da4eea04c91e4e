// The markup task's draw panel, its text notes and its arrow lines: the arrowhead worked out
// by hand, points taken back, lines finished by the marker, notes placed and undone, the
// draw panel's choices.
#include "tasks/markup/wldraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "display/dpelem.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/root.h"
#include "support/golden.h"
#include "modelfile/text/mftxcodes.h"
#include "ui/cstab.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "support/model_checker.h"
#include "tasks/markup/wlarrow.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlpline.h"
#include "wl_tools.h"

namespace {

class WlDraw : public WlTools {};

std::vector<double> points_of(const ELEM_REF& line) {
  const int32_t p = wl_plcount(line);
  std::vector<double> v(static_cast<std::size_t>(2 * p));
  if (p > 0) el_getpts(line, 2 * p, 1, v.data());
  return v;
}

ELEM_REF line_of(std::initializer_list<double> xy) {
  const std::vector<double> v(xy);
  ELEM_REF e{0, 0};
  int32_t st = 0;
  wl_mkpline(static_cast<int32_t>(v.size() / 2), v.data(), e, st);
  EXPECT_EQ(st, 0);
  return e;
}

// ---- the arrowhead ------------------------------------------------------------------------

TEST_F(WlDraw, ArrowheadsWorkedOutByHand) {
  const double keep = drwunits.upi;
  const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
  struct Case {
    double U;
    double p2[2];
    double u[2];  // unit vector of the first segment
  } cases[] = {
      {1.0, {10, 0}, {1, 0}},     {1.0, {0, 10}, {0, 1}},     {1.0, {10 * c30, 10 * s30}, {c30, s30}},
      {25.4, {100, 0}, {1, 0}},   {25.4, {0, -100}, {0, -1}}, {25.4, {100 * c30, 100 * s30}, {c30, s30}},
  };
  for (const Case& c : cases) {
    drwunits.upi = c.U;
    const ELEM_REF line = line_of({0, 0, c.p2[0], c.p2[1]});
    int32_t st = -1;
    wl_arrowhead(line, st);
    ASSERT_EQ(st, 0);
    const std::vector<double> p = points_of(line);
    ASSERT_EQ(p.size(), 12u);
    const double ax = 0.25 * c.U * c.u[0], ay = 0.25 * c.U * c.u[1];
    const double nx = -c.u[1] * 0.067 * c.U, ny = c.u[0] * 0.067 * c.U;
    const double want[12] = {ax, ay, ax + nx, ay + ny, 0, 0, ax - nx, ay - ny,
                             ax, ay, c.p2[0], c.p2[1]};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(p[k], want[k], 1e-5) << c.U << " " << k;
  }
  drwunits.upi = keep;
  // Coinciding first points, and a line of one point: 1, nothing changed.
  const ELEM_REF line = line_of({0, 0, 10, 0});
  const double same[2] = {0.00001, 0};
  el_putpts(line, 2, 3, same);
  int32_t st = -1;
  wl_arrowhead(line, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(wl_plcount(line), 2);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- points taken back ---------------------------------------------------------------------

TEST_F(WlDraw, UndoOfPointsAsOneTable) {
  struct Case {
    int32_t arrow, entered, n, status, left;  // left: points after, -1 the line deleted
    double last[2];
  } cases[] = {
      // With an arrowhead: entered points + 4 in the line.
      {1, 4, 1, 0, 7, {20, 0}},   // r = 7
      {1, 3, 1, 0, 6, {10, 0}},   // r = 6
      {1, 2, 1, 0, -1, {0, 0}},   // r = 5: the tip is the last point, the line goes
      {1, 2, 2, 1, 6, {0, 0}},    // r = 4: nothing changed
      {0, 3, 1, 0, 2, {10, 0}},
      {0, 2, 1, 1, -1, {0, 0}},   // below two points: deleted, the first point
      {2, 3, 1, 2, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> pts;
    for (int k = 0; k < c.entered; ++k) {
      pts.push_back(10.0 * k);
      pts.push_back(0.0);
    }
    ELEM_REF line{0, 0};
    int32_t st = -1;
    wl_mkarrow(c.arrow == 1 ? 1 : 0, c.entered, pts.data(), line, st);
    ASSERT_EQ(st, 0);
    double last[2] = {-1, -1};
    wl_undopt(c.arrow, line, c.n, last, st);
    EXPECT_EQ(st, c.status) << c.arrow << " " << c.entered;
    if (c.left < 0) {
      EXPECT_TRUE(of_type(WL_MARKUP, 21).empty()) << c.arrow << " " << c.entered;
      EXPECT_EQ(last[0], c.last[0]);
      EXPECT_EQ(last[1], c.last[1]);
    } else {
      EXPECT_EQ(wl_plcount(line), c.left) << c.arrow << " " << c.entered;
      if (c.status == 0) {
        EXPECT_EQ(last[0], c.last[0]) << c.arrow << " " << c.entered;
      }
    }
    for (const ELEM_REF& e : of_type(WL_MARKUP, 21)) {
      int32_t dst = 0;
      el_delete(e, dst);
    }
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- arrow lines through scripted input ----------------------------------------------------

TEST_F(WlDraw, ATwoPointArrowHoldsSixPointsAndTakingTheSecondBackDeletesIt) {
  wl_set.arrowcopy = 1;
  position(0, 0);
  position(10, 0);
  plain(5, 600007, 1);
  run(wl_arrow);
  ASSERT_EQ(of_type(WL_MARKUP, 21).size(), 1u);
  EXPECT_EQ(wl_plcount(of_type(WL_MARKUP, 21)[0]), 6);
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  int32_t st = 0;
  el_delete(of_type(WL_MARKUP, 21)[0], st);
  // The second point back: the line is gone, one point left; a new position makes a new line.
  g_points.clear();
  g_next = 0;
  position(0, 0);
  position(10, 0);
  plain(4);
  position(0, 10);
  plain(5, 600007, 1);
  run(wl_arrow);
  ASSERT_EQ(of_type(WL_MARKUP, 21).size(), 1u);
  const std::vector<double> p = points_of(of_type(WL_MARKUP, 21)[0]);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(p[10], 0.0);  // the line from P1 (0, 0) to (0, 10)
  EXPECT_EQ(p[11], 10.0);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlDraw, TheMarkerFinishesALineOfManyPointsAndTheSecondButtonThenDeletesIt) {
  wl_set.arrowcopy = 0;
  for (int k = 0; k < 6; ++k) position(10.0 * k, k % 2 == 0 ? 0.0 : 5.0);
  pick_marker();
  plain(5, 600007, 1);
  run(wl_arrow);
  ASSERT_EQ(of_type(WL_MARKUP, 21).size(), 1u);
  EXPECT_EQ(wl_plcount(of_type(WL_MARKUP, 21)[0]), 6);
  // Every wait after the first point takes picks of the marker.
  ASSERT_GE(g_pickflags.size(), 7u);
  for (std::size_t k = 1; k < g_pickflags.size(); ++k) EXPECT_NE(g_pickflags[k], 0) << k;
  int32_t st = 0;
  el_delete(of_type(WL_MARKUP, 21)[0], st);
  g_points.clear();
  g_next = 0;
  for (int k = 0; k < 4; ++k) position(10.0 * k, k % 2 == 0 ? 0.0 : 5.0);
  pick_marker();
  plain(4);  // the finished line goes
  plain(6);
  run(wl_arrow);
  EXPECT_TRUE(of_type(WL_MARKUP, 21).empty());
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty());
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlDraw, ACoincidentPositionIsRefusedWithoutAdvancing) {
  wl_set.arrowcopy = 0;
  position(0, 0);
  position(0.00001, 0);  // on the first point: 600066
  position(10, 0);
  position(10, 0.00001);  // on the last point: 600066
  plain(5, 600007, 1);
  run(wl_arrow);
  ASSERT_EQ(of_type(WL_MARKUP, 21).size(), 1u);
  EXPECT_EQ(wl_plcount(of_type(WL_MARKUP, 21)[0]), 2);
  ASSERT_EQ(g_slot3.size(), 5u);
  EXPECT_EQ(g_slot3[2], 600066);
  EXPECT_EQ(g_slot3[4], 600066);
}

// The arrow switch flipped in the middle of a line changes only the next line.
TEST_F(WlDraw, FlippingTheArrowSwitchMidLineChangesOnlyTheNextLine) {
  wl_set.arrowcopy = 0;
  wl_opts.arrowswitch = 0;
  position(0, 0);
  position(10, 0);
  plain(5, 10600006, 1);  // the arrow switch on, taken by the wait
  position(20, 5);
  pick_marker();          // the first line ends: three points, no arrowhead
  position(0, 20);
  position(10, 20);
  pick_marker();          // the second line: two points with the arrowhead
  plain(5, 600007, 1);
  run(wl_arrow);
  EXPECT_EQ(wl_set.arrowcopy, 1);
  const std::vector<ELEM_REF> lines = of_type(WL_MARKUP, 21);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(wl_plcount(lines[0]), 3);
  EXPECT_EQ(wl_plcount(lines[1]), 6);
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// A menu choice at any state keeps the line entered so far: none before the second point.
TEST_F(WlDraw, AMenuChoiceAtEveryStateKeepsTheLineSoFar) {
  for (int32_t arrow : {0, 1}) {
    for (int32_t k = 0; k <= 4; ++k) {
      SCOPED_TRACE(testing::Message() << "arrow " << arrow << " points " << k);
      wl_set.arrowcopy = arrow;
      g_points.clear();
      g_next = 0;
      for (int32_t i = 0; i < k; ++i) position(10.0 * i, i % 2 == 0 ? 0.0 : 5.0);
      plain(5, 600007, 1);
      run(wl_arrow);
      const std::vector<ELEM_REF> lines = of_type(WL_MARKUP, 21);
      if (k < 2) {
        EXPECT_TRUE(lines.empty());
      } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(wl_plcount(lines[0]), k + (arrow == 1 ? 4 : 0));
      }
      EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
      int32_t st = 0;
      for (const ELEM_REF& e : lines) el_delete(e, st);
    }
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- notes ----------------------------------------------------------------------------------

TEST_F(WlDraw, ANoteAtThePositionAndItsUndo) {
  position(1, 1);
  keyin("Look here");
  plain(4);  // the note goes
  position(2, 2);
  keyin("Kept");
  plain(5, 600007, 1);
  run(wl_note);
  const std::vector<ELEM_REF> texts = of_type(WL_MARKUP, 1002);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// Texts made until the next one needs more memory than the model's arrays hold; with the
// arena then refusing, the next text creation fails.
std::vector<ELEM_REF> g_probes;
void fill_to_the_brim() {
  static constexpr int32_t kTypes[2] = {1002, 0};
  const TEXT16 t[2] = {TEXT16::of('p'), TX_END};
  const double at[2] = {9, 9};
  for (int k = 0; k < 100000; ++k) {
    arena_fail_after(0);
    ELEM_REF e{0, 0};
    int32_t st = 0;
    wl_mktext(2, kTypes, at, nullptr, 2, t, e, st);
    if (st != 0 || e.off == 0) break;
    g_probes.push_back(e);
  }
  arena_fail_after(0);
}

// A text creation that fails keeps the last note and the marker: 600071 is shown, and the
// second button then takes back the note that was made before, not the one that failed.
TEST_F(WlDraw, AFailingTextCreationKeepsTheLastNote) {
  g_probes.clear();
  position(1, 1);
  keyin("First");
  position(2, 2);
  LDINPUT in;
  in.cls = 3;
  in.keyin = "Second";
  in.at_wait = [] {
    at_input();
    fill_to_the_brim();
  };
  ev_ldpush(in);
  in.keyin.clear();
  in.cls = 4;  // the note made before goes
  in.at_wait = [] {
    arena_fail_after(-1);
    at_input();
  };
  ev_ldpush(in);
  plain(4);  // refused: nothing left to take back
  plain(5, 600007, 1);
  run(wl_note);
  ASSERT_GE(g_slot3.size(), 5u);
  EXPECT_EQ(g_slot3[4], 600071) << "at the wait after the failure";
  const std::vector<ELEM_REF> texts = of_type(WL_MARKUP, 1002);
  EXPECT_EQ(texts.size(), g_probes.size()) << "the first note is gone, the second never made";
  EXPECT_TRUE(of_type(WL_MARKUP, 1).empty()) << "no marker left";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// The keyed text: native and 16-bit key-ins, an empty one, and 16-bit text of an odd byte
// length (its last byte is not read as half a unit).
TEST_F(WlDraw, KeyedTexts) {
  TEXT16 text[MF_TXTCODESMAX + 1];
  int32_t length = -1, n = -1;
  ev_state.txtcset = langwords.native;
  wl_keyin("Note 1");
  wl_keytext(length, text, n);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(text[0].value(), 'N');
  wl_keyin("");
  wl_keytext(length, text, n);
  EXPECT_EQ(n, 0);
  // 16-bit: "AB" and a stray byte.
  ev_state.state = 3;
  ev_state.txtcset = CS_UCS2;
  const char u16[5] = {0, 'A', 0, 'B', 0x41};
  std::memcpy(ev_state.text, u16, 5);
  ev_state.txtlen = 5;
  wl_keytext(length, text, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(text[1].value(), 'B');
  // 200 characters: all of them, never more than the key-in holds.
  ev_state.txtcset = langwords.native;
  const std::string long_text(200, 'x');
  wl_keyin(long_text.c_str());
  wl_keytext(length, text, n);
  EXPECT_EQ(n, 200);
  EXPECT_TRUE(text[200].is_end());
}

// ---- the draw panel ---------------------------------------------------------------------------

TEST_F(WlDraw, TheNoteMenuSwitchesToTheNoteAndTheEndLeavesTheSwitches) {
  wl_opts.shape = 1;
  const int32_t cbar = wl_opts.cbarswitch;
  static std::vector<int32_t> field2;
  field2.clear();
  LDINPUT in;
  in.cls = 5;
  in.menu = 600006;
  in.item = 1;
  static std::vector<int32_t> small;
  small.clear();
  in.at_wait = [] {
    at_input();
    field2.push_back(wl_panel.field[1][2]);
    int32_t n = 0;
    for (const auto& e : wl_panel.pop) n += e[0] == 10600005 ? 1 : 0;
    small.push_back(n);
  };
  ev_ldpush(in);
  in.menu = 600005;
  in.item = 0;
  ev_ldpush(in);
  run(wl_draw, 1);
  EXPECT_EQ(wl_opts.shape, 5);
  ASSERT_EQ(field2.size(), 2u);
  EXPECT_EQ(field2[0], 1);  // the box tool's wait
  EXPECT_EQ(field2[1], 5);  // the note's wait: field 2 shows the note
  EXPECT_EQ(wl_opts.cbarswitch, cbar);
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[1], 1) << "the note's wait shows the SMALL switch";
  // The SMALL, LARGE and style switches and the colour bar's switch are gone from the panel.
  for (int32_t popup : {10600005, 10600004, 10600003, 10600002})
    for (const auto& e : wl_panel.pop) EXPECT_NE(e[0], popup) << popup;
}

}  // namespace

namespace {

// Two arrow lines (one with its arrowhead, one without) and notes in the SMALL and LARGE
// sizes, the second with the style switch on.
TEST_F(WlDraw, PictureOfArrowLinesAndNotes) {
  const float view[6] = {12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f};
  view_window(1, view);
  int32_t st = 0;
  const double a1[6] = {1, 1, 4, 2, 6, 1};
  const double a2[4] = {1, 4, 5, 6};
  for (int k = 0; k < 2; ++k) {
    ELEM_REF line{0, 0};
    wl_mkarrow(k == 0 ? 1 : 0, k == 0 ? 3 : 2, k == 0 ? a1 : a2, line, st);
    ASSERT_EQ(st, 0);
    int32_t r = 0;
    dp_elem(5, 0, line, r);
  }
  TEXT16 small[6] = {TEXT16::of('S'), TEXT16::of('m'), TEXT16::of('a'), TEXT16::of('l'),
                     TEXT16::of('l'), TX_END};
  TEXT16 large[6] = {TEXT16::of('L'), TEXT16::of('a'), TEXT16::of('r'), TEXT16::of('g'),
                     TEXT16::of('e'), TX_END};
  static constexpr int32_t kTypes[2] = {1002, 0};
  struct Note {
    float h;
    int32_t style;
    double at[2];
    TEXT16* text;
  } notes[] = {{0.3f, 0, {7, 1}, small}, {0.8f, 1, {7, 4}, large}};
  for (const Note& n : notes) {
    wl_setsize(n.h, st);
    wl_setstyle(n.style);
    ELEM_REF e{0, 0};
    wl_mktext(2, kTypes, n.at, nullptr, 10, n.text, e, st);
    ASSERT_EQ(st, 0);
    int32_t r = 0;
    dp_elem(5, 0, e, r);
  }
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlarrows", 8, 40));
}

}  // namespace
