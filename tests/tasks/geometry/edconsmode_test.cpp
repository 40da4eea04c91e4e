// The chain mode run with scripted inputs on a drawing of a square, a circle inside it, a
// detached arc and point elements: chains picked, keyed and grown by automatic chaining,
// added and subtracted, taken back and abandoned; the menu choices of the chain modes.
#include "tasks/geometry/edconsmode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/arena.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elhdr.h"
#include "modelfile/upgrade/mfupg.h"
#include "session/evstate.h"
#include "support/dm_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edca.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edsect.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<int32_t> g_live;
std::vector<int32_t> g_picks;  // EDCA's pick count at each wait
std::vector<int32_t> g_menu4;  // the menu in zone 4 at each wait

// What every wait saw besides the rows.
void record() {
  g_live.push_back(tm_livecount(md_curhdl()) - ed_scratchkept());
  g_picks.push_back(EDCA.pickcount);
  g_menu4.push_back(msgarea.zmenu[3]);
}

class EdConsMode : public EdInq {
 protected:
  void SetUp() override {
    EdInq::SetUp();
    ed_atwait = record;
    g_live.clear();
    g_picks.clear();
    g_menu4.clear();
    EDRES = EDRES_REC{};
  }
  void TearDown() override {
    arena_fail_after(-1);
    ev_ldclear();
  }
  ELEM_REF line(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    return make(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
  }
  // The square (0, 0)-(10, 10) as four lines, bottom, right, top, left.
  void square() {
    sq[0] = line(0, 0, 10, 0);
    sq[1] = line(10, 0, 10, 10);
    sq[2] = line(10, 10, 0, 10);
    sq[3] = line(0, 10, 0, 0);
  }
  // The four sides picked near their far ends, counter-clockwise from the bottom.
  void pick_square() {
    pick(sq[0], 9, 0);
    pick(sq[1], 10, 9);
    pick(sq[2], 1, 10);
    pick(sq[3], 0, 1);
  }
  int32_t run() {
    before = tm_livecount(md_curhdl());
    int32_t state = -1;
    ed_consmode(state);
    return state;
  }
  // The first wait whose rows show the label, from wait `from` on; -1 none.
  static int32_t first_showing(const std::string& label, std::size_t from = 0) {
    for (std::size_t k = from; k < ed_shown.size(); ++k)
      if (shows(k, label)) return static_cast<int32_t>(k);
    return -1;
  }
  // The first wait whose rows hold the text, from wait `from` on; -1 none.
  static int32_t first_row(const std::string& text, std::size_t from = 0) {
    for (std::size_t k = from; k < ed_rows.size(); ++k)
      for (const std::string& r : ed_rows[k])
        if (r.find(text) != std::string::npos) return static_cast<int32_t>(k);
    return -1;
  }
  static bool prompt_at(std::size_t k, const std::string& start) {
    return k < ed_rows.size() && ed_rows[k][0].find(start) != std::string::npos;
  }
  ELEM_REF sq[4];
  int32_t before = 0;
};

}  // namespace

TEST_F(EdConsMode, SquareClosedAndAddedShowsItsValuesAndTheEndLeavesNothing) {
  square();
  pick_square();
  plain(5, 1006, 1);  // add
  plain(4);           // factor 1 taken
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 7u);
  EXPECT_TRUE(prompt_at(0, "Pick the first element")) << dump(0);
  EXPECT_TRUE(prompt_at(1, "Pick the next element")) << dump(1);
  EXPECT_TRUE(prompt_at(4, "The chain is closed")) << dump(4);
  EXPECT_TRUE(prompt_at(5, "Factor")) << dump(5);
  EXPECT_EQ(g_picks[4], 4);
  EXPECT_NEAR(at(6, "Area")[0], 100.0, 1e-6) << dump(6);
  EXPECT_NEAR(at(6, "Perimeter")[0], 40.0, 1e-6) << dump(6);
  EXPECT_NEAR(at(6, "Ix")[0], 10000.0 / 12, 1e-3) << dump(6);
  EXPECT_NEAR(at(6, "Iy")[0], 10000.0 / 12, 1e-3) << dump(6);
  EXPECT_EQ(g_live[6], before + 5) << "four construction copies and marker A";
  EXPECT_EQ(g_menu4[6], 1007) << "after a calculation the head offers the options";
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "the end deletes every copy";
  EXPECT_EQ(md_check(md_curhdl()), "");
  for (const ELEM_REF& e : sq) EXPECT_EQ(el_getdisp(e), 1);
}

TEST_F(EdConsMode, HoleSubtractedGivesTheSectionValuesOfTheHoledRegion) {
  square();
  const ELEM_REF circle = make(3, 0, {4.0, 5.0, 2.0, 0.0, 2 * kPi});
  pick_square();
  plain(5, 1006, 1);
  plain(4);
  pick(circle, 6, 5);
  plain(5, 1007, 3);  // subtract
  plain(4);
  plain(5, 1007, 1);  // the options
  plain(6);           // a function key ends the options and the mode
  EXPECT_EQ(run(), 6);
  const std::size_t sums = 9, menu = 10;
  ASSERT_EQ(ed_rows.size(), 11u);
  const double a = 100 - 4 * kPi, xc = (500 - 16 * kPi) / a;
  EXPECT_NEAR(at(sums, "Area")[0], a, 1e-3) << dump(sums);
  EXPECT_NEAR(at(sums, "Perimeter")[0], 40 + 4 * kPi, 1e-3) << dump(sums);
  // The options show the section values of the holed region about its centroid.
  const double ix = 10000.0 / 12 - 4 * kPi;
  const double iy =
      10000.0 / 12 + 100 * (5 - xc) * (5 - xc) - 4 * kPi - 4 * kPi * (4 - xc) * (4 - xc);
  EXPECT_TRUE(prompt_at(menu, "Options: values shown")) << dump(menu);
  EXPECT_NEAR(at(menu, "Area")[0], a, 1e-3) << dump(menu);
  EXPECT_NEAR(at(menu, "Ix")[0], ix, 1e-2) << dump(menu);
  EXPECT_NEAR(at(menu, "Iy")[0], iy, 1e-2) << dump(menu);
  // The hole is integrated over chords on an enlarged radius: close to the closed forms.
  EXPECT_NEAR(EDRES.values[0], xc, 1e-6);
  EXPECT_NEAR(EDRES.values[1], 5.0, 1e-9);
  EXPECT_NEAR(EDRES.values[4], ix, 1e-3);
  EXPECT_NEAR(EDRES.values[5], iy, 1e-3);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 1) << "the centroid symbol stays";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdConsMode, KeyedPointsAreMappedIntoTheModelPositionsAreNot) {
  // The main view at scale 2 about (1, 1).
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ELEM_REF place{0, 0};
  mf_find2000(ELEM_REF{ref[0], ref[1]}, place);
  ASSERT_NE(place.off, 0);
  const double v[5] = {1, 1, 1, 0, 2};
  el_putpts(place, 5, 0, v);
  key("3");  // one number: y is asked
  key("4");
  position(20, 0);
  key("3,0");  // two numbers: the point at once
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 5u);
  EXPECT_TRUE(prompt_at(1, "Key in y")) << dump(1);
  EXPECT_NEAR(at(1, "x")[0], 3.0, 1e-9) << dump(1);
  EXPECT_NEAR(at(2, "y")[0], 4.0, 1e-9) << dump(2);
  // The point elements of the key-ins and of the position stay after the mode, and so does
  // the chain's copy of its start point, which is not a member of the history.
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 4);
  std::vector<std::array<double, 2>> pts;
  const int32_t* rec = md_recptr(md_curhdl());
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{md_curhdl(), off};
    if (!el_reflive(e) || el_gettype(e) != 1) continue;
    double p[2];
    el_getpts(e, 2, 0, p);
    pts.push_back({p[0], p[1]});
  }
  ASSERT_EQ(pts.size(), 4u);
  auto has = [&](double x, double y) {
    int n = 0;
    for (const auto& p : pts) n += std::fabs(p[0] - x) < 1e-6 && std::fabs(p[1] - y) < 1e-6;
    return n;
  };
  EXPECT_EQ(has(7, 9), 2) << "(3, 4) in the view is (7, 9) in the model; and its copy";
  EXPECT_EQ(has(20, 0), 1) << "a position is taken as it is";
  EXPECT_EQ(has(7, 1), 1) << "(3, 0) keyed at once";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdConsMode, WallOptionAsksForAPositiveThickness) {
  const ELEM_REF l = line(0, 0, 10, 0);
  plain(5, 1003, 2);  // closing option 2: a wall
  plain(4);           // thickness 0 is refused
  key("0.5");
  pick(l, 9, 0);
  plain(5, 1006, 1);
  plain(4);
  plain(6);
  EXPECT_EQ(run(), 6);
  EXPECT_EQ(first_row("The value must be greater than 0"), 2) << dump(2);
  EXPECT_EQ(first_row("Wall thickness .5"), 3) << dump(3);
  const std::size_t last = ed_rows.size() - 1;
  EXPECT_NEAR(at(last, "Area")[0], 5.0, 1e-6) << dump(last);
}

TEST_F(EdConsMode, ChainingClosesTheSquareFromOnePickAndUndoTakesItAllBack) {
  square();
  plain(5, 1004, 1);  // chaining on
  pick(sq[0], 9, 0);
  plain(4);  // take back: the automatic members go with the user pick
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 4u);
  EXPECT_TRUE(prompt_at(2, "The chain is closed")) << dump(2);
  EXPECT_EQ(g_picks[2], 4) << "one pick, three members found";
  EXPECT_EQ(g_picks[3], 0) << "all taken back";
  EXPECT_TRUE(prompt_at(3, "Pick the first element")) << dump(3);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdConsMode, ABranchStopsTheChainingPass) {
  square();
  line(10, 0, 20, 0);  // a second element meeting the bottom line's end
  plain(5, 1004, 1);
  pick(sq[0], 9, 0);
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 3u);
  EXPECT_TRUE(prompt_at(2, "Elements branch here")) << dump(2);
  EXPECT_EQ(g_picks[2], 1);
}

TEST_F(EdConsMode, RepeatedPickAndATextAreIgnoredAbandonKeepsTheCountAtZero) {
  square();
  const ELEM_REF t = make(1002, 0, {0, 0});
  pick(sq[0], 9, 0);
  pick(sq[0], 9, 0);  // the same element again
  pick(t, 0, 0);      // a text
  plain(5, 1003, 1);  // the closing line: abandon
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 5u);
  EXPECT_EQ(g_picks[2], 1);
  EXPECT_EQ(g_picks[3], 1);
  EXPECT_TRUE(prompt_at(2, "Pick the next element")) << dump(2);
  EXPECT_EQ(g_picks[4], 0);
  EXPECT_EQ(EDCA.conscount, 0);
  EXPECT_TRUE(prompt_at(4, "Pick the first element")) << dump(4);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdConsMode, ChoiceCodesOfTheMenuLines) {
  struct Row {
    int32_t menu, item, code;
  };
  ed_castart();
  for (const Row& r :
       {Row{1007, 1, 4}, Row{1008, 1, 5}, Row{1028, 1, 10}, Row{1006, 3, 6}, Row{1007, 4, 6},
        Row{1008, 2, 6}, Row{1015, 7, 6}, Row{1022, 3, 6}, Row{1023, 2, 6}, Row{1023, 1, 4},
        Row{1028, 2, 6}, Row{1099, 1, 0}, Row{1003, 1, 1}, Row{1004, 1, 7}}) {
    SCOPED_TRACE(std::to_string(r.menu) + "/" + std::to_string(r.item));
    ev_state.state = 5;
    ev_state.chcode = r.menu;
    ev_state.chvalue = r.item;
    int32_t s1 = 0, s2 = 0, code = -1;
    ed_conschoice(s1, s2, code);
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(s1, 0);
  }
  // The option words.
  ev_state.chcode = 1003, ev_state.chvalue = 2;
  int32_t s1 = 0, s2 = 0, code = -1;
  ed_conschoice(s1, s2, code);
  EXPECT_EQ(EDCA.closeopt, 2);
  ev_state.chvalue = 1;
  ed_conschoice(s1, s2, code);
  EXPECT_EQ(EDCA.closeopt, 1);
  EXPECT_EQ(EDCA.chainopt, 1) << "switched on by the table above";
  ev_state.chcode = 1004;
  ed_conschoice(s1, s2, code);
  EXPECT_EQ(EDCA.chainopt, 0);
  ev_state.chcode = 1005, ev_state.chvalue = 2;
  int32_t st = 0;
  ed_histinit(st);
  ed_conschoice(s1, s2, code);
  EXPECT_EQ(EDCA.dispopt, 1);
  EXPECT_EQ(code, 0);
  // A calculation chosen with nothing to close: refused with 1071 and 25000.
  for (const Row& r : {Row{1006, 1, 0}, Row{1007, 3, 0}, Row{1022, 2, 0}}) {
    ev_state.chcode = r.menu, ev_state.chvalue = r.item;
    s1 = s2 = 0;
    EDCA.pickcount = 0;
    ed_conschoice(s1, s2, code);
    EXPECT_EQ(code, 0) << r.menu;
    EXPECT_EQ(s1, 1071) << r.menu;
    EXPECT_EQ(s2, 25000) << r.menu;
  }
  ed_histfree(st);
}

// Chaining switched on while a chain exists starts a pass at once; the member it appends
// first counts as a user pick, so that one take-back stops there and the side picked before
// the switch stays.
TEST_F(EdConsMode, ChainingSwitchedOnDuringAChainStartsAPass) {
  square();
  pick(sq[0], 9, 0);
  plain(5, 1004, 1);  // chaining on: the three other sides follow
  plain(4);           // take back: the pass's members go, the first picked side stays
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 4u);
  EXPECT_EQ(g_picks[2], 4);
  EXPECT_TRUE(prompt_at(2, "The chain is closed")) << dump(2);
  EXPECT_EQ(g_picks[3], 1) << "the bottom side stays";
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

// A single member that meets nothing at its open end is followed from its other end.
TEST_F(EdConsMode, OneMemberIsFollowedFromItsOtherEnd) {
  const ELEM_REF a = line(0, 0, 10, 0), b = line(0, 0, 0, 10);
  line(0, 10, 10, 10);
  plain(5, 1004, 1);
  pick(a, 9, 0);  // its open end (10, 0) meets nothing; (0, 0) meets b, b meets the top
  plain(6);
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 3u);
  EXPECT_EQ(g_picks[2], 3);
  EXPECT_TRUE(prompt_at(2, "Pick the next element")) << dump(2);
  (void)b;
}

namespace {

// The values of an element (five for a line), empty when it is not live.
std::vector<double> values_of(const ELEM_REF& e) {
  if (e.off == 0 || el_gettype(e) == 0) return {};
  std::vector<double> v(5, 0.0);
  el_getpts(e, 5, 0, v.data());
  return v;
}

// The live lines of the current model, by their values.
std::vector<std::vector<double>> lines_of_model() {
  std::vector<std::vector<double>> out;
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (el_hdrp(rec, off)[EH_DATA] != 0 && el_gettype(e) == 2 && el_getsubtype(e) == 0)
      out.push_back(values_of(e));
  }
  return out;
}

std::string g_savepath;
int32_t g_savestatus = -1;
int g_waits = 0;
// What the history's records name after the save: the picked elements' values and the
// construction copies' offsets.
std::vector<std::vector<double>> g_picked_after;
std::vector<int32_t> g_cons_after;
std::vector<ELEM_REF> g_picked_before;
int32_t g_live_after = -1;

// At the third wait (two sides picked): the drawing is saved, as a save between two inputs
// would.
void save_at_third_wait() {
  record();
  if (++g_waits != 3) return;
  g_picked_before.clear();
  for (DLLQEL* q = EDHIST.queue.fwd; q != nullptr; q = static_cast<DLLQEL*>(q->fwd))
    g_picked_before.push_back(reinterpret_cast<EDHENTRY*>(q)->pick.picked);
  int32_t flags = 0, h = md_curhdl(), mode = 1;
  wrmfil(&flags, &h, &mode, g_savepath.c_str(), &g_savestatus);
  g_live_after = tm_livecount(md_curhdl());
  g_picked_after.clear();
  g_cons_after.clear();
  for (DLLQEL* q = EDHIST.queue.fwd; q != nullptr; q = static_cast<DLLQEL*>(q->fwd)) {
    const EDPICK& p = reinterpret_cast<EDHENTRY*>(q)->pick;
    g_picked_after.push_back(values_of(p.picked));
    g_cons_after.push_back(p.cons.off);
  }
}

}  // namespace

// A save in the middle of a chain. The writer's clean-up would purge the mode's temporary
// elements (the construction copies and the markers) and its compaction moves the square's
// sides into the slots of lines erased before the mode, so the chain could not be finished:
// the chain ends before the clean-up with "The chain is ended", its copies and markers
// deleted and its history released, and the file holds the drawing alone. The next chain,
// picked anew, closes and gives the square's values; the end leaves the drawing as it was.
TEST_F(EdConsMode, ASaveInTheMiddleOfAChainEndsTheChainFirst) {
  dm_ensurestarted();
  TempDir dir;
  g_savepath = dir / "geom.rvd";
  g_waits = 0;
  g_savestatus = -1;
  int32_t st = 0;
  // Saved once first: the records a save stores of its own are in the drawing.
  {
    int32_t flags = 0, h = md_curhdl(), mode = 1;
    wrmfil(&flags, &h, &mode, (dir / "first.rvd").c_str(), &st);
    ASSERT_EQ(st, 0);
  }
  std::vector<ELEM_REF> erased;
  for (int k = 0; k < 8; ++k) erased.push_back(line(50.0 + k, 50, 60.0 + k, 60));
  square();
  for (const ELEM_REF& e : erased) el_delete(e, st);
  std::vector<std::vector<double>> sides;
  for (const ELEM_REF& e : sq) sides.push_back(values_of(e));
  const int32_t drawing = tm_livecount(md_curhdl());
  ed_atwait = save_at_third_wait;
  pick(sq[0], 9, 0);
  pick(sq[1], 10, 9);
  pick(sq[2], 1, 10);  // taken at the wait of the save: no input of the ended chain
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(g_savestatus, 0);
  ASSERT_EQ(g_picked_before.size(), 2u);
  EXPECT_TRUE(g_picked_after.empty()) << "the history was released before the save";
  EXPECT_EQ(g_live_after, drawing) << "no copy or marker was left to be saved";
  bool told = false;
  for (int32_t r = 1; r <= 3; ++r) told = told || ed_rowtext(r).find("The chain is ended") == 0;
  EXPECT_TRUE(told) << ed_rowtext(1) << "|" << ed_rowtext(2) << "|" << ed_rowtext(3);
  // The drawing keeps its four sides (the compaction changed their order).
  std::vector<std::vector<double>> now = lines_of_model();
  std::sort(now.begin(), now.end());
  std::vector<std::vector<double>> want = sides;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(now, want);
  EXPECT_EQ(md_check(md_curhdl()), "");
  // A new chain of the four sides, wherever the save put them.
  ed_atwait = record;
  for (const std::vector<double>& v : sides) {
    const int32_t* rec = md_recptr(md_curhdl());
    for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
      const ELEM_REF e{md_curhdl(), off};
      if (el_reflive(e) && el_gettype(e) == 2 && values_of(e) == v) {
        const double nx = v[0], ny = v[1], d = v[2], t = v[4] - 1.0;
        pick(e, d * nx + t * ny, d * ny - t * nx);  // near the side's far end
      }
    }
  }
  plain(5, 1006, 1);  // add
  plain(4);           // factor 1 taken
  plain(6);
  const std::size_t from = ed_rows.size();
  EXPECT_EQ(run(), 6);
  const int32_t k = first_showing("Area", from);
  ASSERT_GE(k, 0);
  EXPECT_NEAR(at(static_cast<std::size_t>(k), "Area")[0], 100.0, 1e-6) << dump(k);
  EXPECT_NEAR(at(static_cast<std::size_t>(k), "Perimeter")[0], 40.0, 1e-6) << dump(k);
  EXPECT_EQ(tm_livecount(md_curhdl()), drawing);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

// Positions only: each indicated corner joins the one before by a connecting line from that
// corner (not from the line that reached it), and the closed box has the section values of
// its closed forms.
std::vector<std::vector<std::array<double, 4>>> g_lines;  // the lines' end points at each wait
void record_lines() {
  record();
  std::vector<std::array<double, 4>> ls;
  const int32_t* rec = md_recptr(md_curhdl());
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < rec[MR_ELEMEND]; off += EL_HDRWORDS) {
    const ELEM_REF e{md_curhdl(), off};
    if (!el_reflive(e) || el_gettype(e) != 2) continue;
    double v[5];
    el_getpts(e, 5, 0, v);
    ls.push_back({v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0], v[2] * v[0] + v[4] * v[1],
                  v[2] * v[1] - v[4] * v[0]});
  }
  g_lines.push_back(ls);
}

TEST_F(EdConsMode, IndicatedCornersCloseABoxWithTheValuesOfItsClosedForms) {
  const double x0 = 0.6, y0 = 1.5, b = 1.5, h = 1.8;
  const double corners[5][2] = {{x0, y0}, {x0 + b, y0}, {x0 + b, y0 + h}, {x0, y0 + h}, {x0, y0}};
  for (const auto& c : corners) position(c[0], c[1]);
  plain(5, 1006, 1);  // add
  plain(4);           // factor 1 taken
  plain(6);
  g_lines.clear();
  ed_atwait = record_lines;
  EXPECT_EQ(run(), 6);
  ASSERT_EQ(ed_rows.size(), 8u);
  EXPECT_TRUE(prompt_at(5, "The chain is closed")) << dump(5);
  // At the closed prompt: four connecting lines, line k from corner k to corner k + 1.
  ASSERT_EQ(g_lines[5].size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto& l = g_lines[5][static_cast<std::size_t>(k)];
    EXPECT_NEAR(l[0], corners[k][0], 1e-6);
    EXPECT_NEAR(l[1], corners[k][1], 1e-6);
    EXPECT_NEAR(l[2], corners[k + 1][0], 1e-6);
    EXPECT_NEAR(l[3], corners[k + 1][1], 1e-6);
  }
  EXPECT_NEAR(at(7, "Area")[0], b * h, 1e-6) << dump(7);
  EXPECT_NEAR(at(7, "Ix")[0], b * h * h * h / 12, 1e-6) << dump(7);
  EXPECT_NEAR(at(7, "Iy")[0], h * b * b * b / 12, 1e-6) << dump(7);
  EXPECT_NEAR(at(7, "Perimeter")[0], 2 * (b + h), 1e-6) << dump(7);
  EXPECT_EQ(md_check(md_curhdl()), "");
}
