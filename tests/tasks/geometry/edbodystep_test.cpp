// The body steps of the mass-property mode with scripted inputs: the picks and their
// refusals, the density entry, back steps, the summing switch, the codes they leave, and
// what they leave behind (highlights, construction aids, the selection context).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/words.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "session/evstate.h"
#include "support/model_checker.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edbody.h"
#include "tasks/geometry/edconsmode.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edinq_fixture.h"
#include "tasks/geometry/edmass.h"

namespace {

constexpr double kPi = 3.141592653589793;

class EdBodyStep : public EdInq {
 protected:
  ELEM_REF front{0, 0}, top{0, 0};
  void SetUp() override {
    EdInq::SetUp();
    int32_t kind = 0, ref[2] = {0, 0};
    getvdt(&kind, ref);
    front = ELEM_REF{ref[0], ref[1]};
    // The top view: x across, the model's z up its drawing, looking along +y.
    top = view("TV  ", {1, 0, 0, 0, 0, 1, 0, -1, 0}, 1.0);
    int32_t st = -1;
    ed_histinit(st);
    ASSERT_EQ(st, 0);
    EDPARCA = EDPARCA_REC{};
    EDPARCA.density = 1.0;
    // The section [1, 3] x [0.5, 3.5] of the front view, about the origin.
    section(1, 3, 0.5, 3.5);
  }
  void TearDown() override {
    int32_t st = 0;
    ed_histfree(st);
    EDPARCA = EDPARCA_REC{};
    ev_ldclear();
  }
  ELEM_REF view(const char* name, const std::array<double, 9>& axes, double scale) {
    int32_t xf[24];
    for (int k = 0; k < 9; ++k) word_putdbl(xf + 2 * k, axes[static_cast<std::size_t>(k)]);
    for (int k = 9; k < 12; ++k) word_putdbl(xf + 2 * k, 0.0);
    const double place[5] = {0, 0, 1, 0, scale};
    ELEM_REF v{0, 0};
    int32_t st = -1;
    mf_strvset(0, name, xf, place, v, st);
    EXPECT_EQ(st, 0);
    // New elements go to the front view again.
    mf_curview("PV  ", st);
    return v;
  }
  static void section(double x0, double x1, double y0, double y1) {
    auto r = [&](int i, int j) {
      return (std::pow(x1, i + 1) - std::pow(x0, i + 1)) / (i + 1) *
             (std::pow(y1, j + 1) - std::pow(y0, j + 1)) / (j + 1);
    };
    const double s[9] = {
        r(0, 0), r(1, 0), r(0, 1), r(0, 2), r(2, 0), r(1, 1), 2 * (x1 - x0) + 2 * (y1 - y0), 0, 0};
    int32_t st = -1;
    ed_savesums(s, st);
    EDPARCA.third[0] = r(0, 3), EDPARCA.third[1] = r(3, 0), EDPARCA.third[2] = r(1, 2);
    EDPARCA.third[3] = r(2, 1);
  }
  // A line element of the named view: from p to q in that view's drawing.
  ELEM_REF line_in(const char* name, double px, double py, double qx, double qy) {
    int32_t st = -1;
    mf_curview(name, st);
    EXPECT_EQ(st, 0);
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    const ELEM_REF e =
        make(2, 0, {nx, ny, nx * px + ny * py, ny * px - nx * py, ny * qx - nx * qy});
    mf_curview("PV  ", st);
    return e;
  }
  static bool shown(const std::string& text) {
    for (const auto& rows : ed_rows)
      for (const auto& r : rows)
        if (r.find(text) != std::string::npos) return true;
    return false;
  }
  static bool shown_at(std::size_t k, const std::string& text) {
    if (k >= ed_rows.size()) return false;
    for (const auto& r : ed_rows[k])
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  struct Run {
    int32_t input = -1, code = -1;
  };
  Run prism() {
    Run r;
    const int32_t depth = ctx_pickstack.top;
    ed_prismstep(r.input, r.code);
    EXPECT_EQ(ctx_pickstack.top, depth) << "the step pops what it pushed";
    return r;
  }
  Run revolve() {
    Run r;
    const int32_t depth = ctx_pickstack.top;
    ed_revstep(r.input, r.code);
    EXPECT_EQ(ctx_pickstack.top, depth) << "the step pops what it pushed";
    return r;
  }
};

}  // namespace

TEST_F(EdBodyStep, PrismRefusesWrongPicksAndTakesTheDensity) {
  const ELEM_REF pt = make(1, 0, {0, 0});
  const ELEM_REF inchain = make(2, 0, {0, 1, 5, -5, 5});
  const ELEM_REF along = line_in("TV  ", 4, -2, 4, 2);  // runs along the section's normal
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  const ELEM_REF hi = line_in("TV  ", -5, 1.5, 5, 1.5);
  const int32_t before = tm_livecount(md_curhdl());
  pick(pt);       // not a line
  pick(inchain);  // a line of the section's own view
  pick(along);
  pick(lo);
  pick(pt);  // second line: not a line
  pick(hi);
  key("0");
  plain(5, 1026, 1);  // add: refused while the density is 0
  key("2.5");
  plain(5, 1031, 1);  // summing switch on
  plain(5, 1026, 1);
  const Run r = prism();
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.input, 5);
  ASSERT_GE(ed_rows.size(), 11u);
  EXPECT_TRUE(shown_at(1, "Pick a line"));
  EXPECT_TRUE(shown_at(2, "The values cannot be worked out"));
  EXPECT_TRUE(shown_at(2, "The line lies in the view of the section"));
  EXPECT_TRUE(shown_at(3, "The line runs along the section's normal"));
  EXPECT_TRUE(shown_at(4, "Pick the second bounding line"));
  EXPECT_TRUE(shown_at(5, "Pick a line"));
  EXPECT_TRUE(shown_at(7, "The value must be greater than 0"));
  EXPECT_TRUE(shown_at(8, "The value must be greater than 0"));
  EXPECT_EQ(EDPARCA.density, 2.5);
  EXPECT_EQ(EDPARCA.sumswitch, 1);
  // The box 2 x 3 x 2: volume 12, mass 30.
  EXPECT_NEAR(EDPARCA.volume, 12.0, 1e-5);
  EXPECT_NEAR(EDPARCA.body.mass, 30.0, 1e-4);
  EXPECT_NEAR(EDPARCA.body.cz, 0.5, 1e-5);
  EXPECT_EQ(EDPARCA.stepkind, 123);
  // The lines are no longer highlighted, nothing was made, the front view is current.
  EXPECT_NE(el_getdisp(lo), 2);
  EXPECT_NE(el_getdisp(hi), 2);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  EXPECT_EQ(ref[1], front.off);
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdBodyStep, PrismBackStepsAndTheLeavingChoices) {
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  const ELEM_REF hi = line_in("TV  ", -5, 1.5, 5, 1.5);
  struct Row {
    const char* name;
    int32_t menu, item, code;
    double density;  // afterwards
  };
  for (const Row& row : {Row{"subtract", 1026, 2, 3, 1.0}, Row{"other item", 1026, 3, 5, 0.1f},
                         Row{"cancel", 1025, 1, 5, 1.0}}) {
    SCOPED_TRACE(row.name);
    ev_ldclear();
    ed_rows.clear();
    EDPARCA.density = 1.0;
    pick(lo);
    plain(4);  // back to the first line
    pick(lo);
    pick(hi);
    plain(4);  // back to the second line
    pick(hi);
    plain(5, row.menu, row.item);
    const Run r = prism();
    EXPECT_EQ(r.code, row.code);
    EXPECT_EQ(EDPARCA.density, row.density);
    EXPECT_TRUE(shown_at(2, "Pick the first bounding line"));
    EXPECT_TRUE(shown_at(5, "Pick the second bounding line"));
    EXPECT_NEAR(EDPARCA.volume, 12.0, 1e-5);
    EXPECT_NE(el_getdisp(lo), 2);
    EXPECT_NE(el_getdisp(hi), 2);
  }
}

TEST_F(EdBodyStep, PrismRefusesViewsThatAreNotPerpendicularOrOfScaleZero) {
  // A view turned 30 degrees about x from the top view, and a top view of scale 0.
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  view("SL  ", {1, 0, 0, 0, s, c, 0, -c, s}, 1.0);
  view("Z0  ", {1, 0, 0, 0, 0, 1, 0, -1, 0}, 0.0);
  const ELEM_REF slanted = line_in("SL  ", -5, 0, 5, 0);
  const ELEM_REF zero = line_in("Z0  ", -5, 0, 5, 0);
  pick(slanted);
  pick(zero);
  plain(6);
  const Run r = prism();
  EXPECT_EQ(r.input, 6);
  EXPECT_EQ(r.code, 5);
  EXPECT_TRUE(shown_at(1, "The view is not perpendicular to the view of the section"));
  EXPECT_TRUE(shown_at(2, "The view is not perpendicular to the view of the section"));
  EXPECT_EQ(EDPARCA.line1.off, 0);
}

TEST_F(EdBodyStep, FullRevolutionAndTheContextPoppedOnce) {
  const ELEM_REF axis = make(2, 0, {1, 0, 0, -5, 5});  // the line x = 0
  const int32_t before = tm_livecount(md_curhdl());
  pick(axis);
  plain(4);  // back from the sweep choice to the axis
  pick(axis);
  plain(5, 1024, 3);  // full turn
  plain(5, 1026, 1);
  const Run r = revolve();
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(EDPARCA.sweepopt, 3);
  EXPECT_EQ(EDPARCA.stepkind, 234);
  // A tube from radius 1 to 3, height 3.
  EXPECT_NEAR(EDPARCA.volume, kPi * 3 * (9 - 1), 1e-4);
  EXPECT_NEAR(EDPARCA.body.cy, 2.0, 1e-5);
  EXPECT_TRUE(shown("Pick the axis of revolution"));
  EXPECT_NE(el_getdisp(axis), 2);
  EXPECT_EQ(tm_livecount(md_curhdl()), before);
}

TEST_F(EdBodyStep, QuarterRevolutionWithLimitLinesLeavesNoAids) {
  // The axis x = 0 of the front view is the top view's origin seen end-on.
  const ELEM_REF axis = make(2, 0, {1, 0, 0, -5, 5});
  const ELEM_REF miss = line_in("TV  ", 0.01, -4, 0.01, 4);  // 0.01 beside the axis point
  const ELEM_REF l1 = line_in("TV  ", -4, 0, 4, 0);
  const ELEM_REF l2 = line_in("TV  ", 0, -4, 0, 4);
  const int32_t before = tm_livecount(md_curhdl());
  pick(axis);
  pick(miss);
  pick(l1);
  position(3, 0);  // the first limit runs towards +X
  pick(l2);
  position(0, 3);  // the second towards +Y
  position(1, 1);  // the body fills the quarter between them
  plain(5, 1026, 1);
  const Run r = revolve();
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(shown("The line does not pass through the axis"));
  // Pappus: a quarter turn of the section about the axis.
  const double sy = (9.0 - 1.0) / 2 * 3.0;
  EXPECT_NEAR(EDPARCA.volume, kPi / 2 * sy, 1e-4);
  EXPECT_EQ(EDPARCA.line1.off, 0);
  EXPECT_EQ(EDPARCA.line2.off, 0);
  EXPECT_EQ(EDPARCA.arc.off, 0);
  EXPECT_EQ(EDPARCA.arcmarker.off, 0);
  EXPECT_EQ(tm_livecount(md_curhdl()), before) << "limit lines, arc and marker are gone";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

TEST_F(EdBodyStep, RevolutionRefusesAViewWhereTheAxisIsNotAPoint) {
  // A side view looking along x: the axis (the model's y) lies in its plane.
  view("SD  ", {0, 0, -1, 0, 1, 0, 1, 0, 0}, 1.0);
  const ELEM_REF axis = make(2, 0, {1, 0, 0, -5, 5});
  const ELEM_REF side = line_in("SD  ", -4, 0, 4, 0);
  pick(axis);
  pick(side);
  plain(5, 1025, 1);
  const Run r = revolve();
  EXPECT_EQ(r.code, 5);
  EXPECT_TRUE(shown("The axis is not seen end-on in that view"));
  EXPECT_EQ(EDPARCA.line1.off, 0);
}

namespace {

class EdMassMode : public EdBodyStep {
 protected:
  void SetUp() override {
    EdBodyStep::SetUp();
    // The mode starts its own history.
    int32_t st = 0;
    ed_histfree(st);
  }
  void TearDown() override { ev_ldclear(); }
  // The section [1, 3] x [0.5, 3.5] as four lines of the front view, picked round.
  void rectangle() {
    const ELEM_REF b = line_in("PV  ", 1, 0.5, 3, 0.5), r = line_in("PV  ", 3, 0.5, 3, 3.5);
    const ELEM_REF t = line_in("PV  ", 3, 3.5, 1, 3.5), l = line_in("PV  ", 1, 3.5, 1, 0.5);
    pick(b, 2.9, 0.5);
    pick(r, 3, 3.4);
    pick(t, 1.1, 3.5);
    pick(l, 1, 0.6);
  }
};

}  // namespace

// The rectangle turned into a prism between two lines of the top view, added, finished:
// the option dialogue shows the box's volume and mass; the end leaves nothing behind.
TEST_F(EdMassMode, PrismOfTheSectionFinishedIntoTheDialogue) {
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  const ELEM_REF hi = line_in("TV  ", -5, 1.5, 5, 1.5);
  const int32_t before = tm_livecount(md_curhdl());
  rectangle();
  plain(5, 1022, 1);  // the prism step
  pick(lo);
  pick(hi);
  key("2.5");
  plain(5, 1026, 1);  // add the body
  plain(5, 1023, 1);  // finish: the option dialogue
  plain(6);           // a function key ends the dialogue and the mode
  int32_t state = -1;
  ed_consmode3(state);
  EXPECT_EQ(state, 6);
  EXPECT_NEAR(EDPARCA.body.mass, 30.0, 1e-4);
  EXPECT_NEAR(EDPARCA.saved[11], 12.0, 1e-5) << "the body's volume";
  EXPECT_DOUBLE_EQ(EDPARCA.saved[10], 2.5);
  EXPECT_EQ(EDCA.conscount, 1);
  const std::size_t k = ed_rows.size() - 1;
  EXPECT_NE(ed_rows[k][1].find("Volume 12"), std::string::npos) << dump(k);
  EXPECT_NE(ed_rows[k][1].find("Mass 30"), std::string::npos) << dump(k);
  EXPECT_EQ(tm_livecount(md_curhdl()), before + 4) << "only the section's own lines are new";
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  EXPECT_EQ(ref[1], front.off) << "the start view again";
  EXPECT_EQ(md_check(md_curhdl()), "");
}

// A first pick in another view switches the loop to that view (25046 with its name); the
// end goes back to the start view; the closing option's line abandons without lowering
// the count, the body step's cancel lowers it.
TEST_F(EdMassMode, FirstPickInAnotherViewIsFollowed) {
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  pick(lo, 4, -0.5);
  plain(6);
  int32_t state = -1;
  ed_consmode3(state);
  EXPECT_EQ(state, 6);
  EXPECT_TRUE(shown_at(1, "TV")) << dump(1);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  EXPECT_EQ(ref[1], front.off);
}

// A body subtracted outside the summing mode shows a negative volume; the body step's
// cancel lowers the construction count, the closing option's line does not.
TEST_F(EdMassMode, SubtractedBodyCancelAndTheClosingLine) {
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  const ELEM_REF hi = line_in("TV  ", -5, 1.5, 5, 1.5);
  rectangle();
  plain(5, 1022, 1);  // the prism step, for a body to subtract
  pick(lo);
  pick(hi);
  key("2.5");
  plain(5, 1026, 2);  // subtract
  static int32_t count_after = -1;
  LDINPUT look;
  look.cls = 5;
  look.menu = 1003;  // the closing option's line: the open chain goes, the count stays
  look.item = 1;
  look.at_wait = [] {
    ed_atinput();
    count_after = EDCA.conscount;
  };
  pick(lo, 4, -0.5);  // a member of a new chain
  ev_ldpush(look);
  rectangle();        // a third chain
  plain(5, 1022, 1);  // its prism step
  plain(5, 1025, 1);  // cancelled: the count goes back
  plain(6);
  int32_t state = -1;
  ed_consmode3(state);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(count_after, 1) << "not lowered by the closing option's line";
  EXPECT_EQ(EDCA.conscount, 1) << "raised by the body step, lowered by its cancel";
  EXPECT_TRUE(shown("Volume -12")) << dump(ed_rows.size() - 1);
}

TEST_F(EdMassMode, ASecondViewCurrentRefusesTheMode) {
  ELEM_REF v{0, 0};
  int32_t pos = 0, st = -1;
  el_create_std(v, pos, st);  // a second view, now current
  ASSERT_EQ(st, 0);
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  ASSERT_EQ(kind, 1);
  EDCA.conscount = 42;
  plain(6);
  int32_t state = -1;
  ed_consmode3(state);
  EXPECT_EQ(state, 6);
  EXPECT_TRUE(shown("cannot be worked out in this view")) << dump(0);
  EXPECT_EQ(EDCA.conscount, 42) << "EDCA untouched";
  md_setauxview(0, v);
}

// Summed bodies: the rectangle's prism added, a circular hole's prism subtracted, and a
// body without depth (two coinciding bounding lines) added, which adds nothing; the
// dialogue shows the holed block.
TEST_F(EdMassMode, SummedPrismWithAHoleAndABodyWithoutDepth) {
  const ELEM_REF lo = line_in("TV  ", -5, -0.5, 5, -0.5);
  const ELEM_REF hi = line_in("TV  ", -5, 1.5, 5, 1.5);
  const ELEM_REF flat1 = line_in("TV  ", -5, 0.2, 5, 0.2);
  const ELEM_REF flat2 = line_in("TV  ", -4, 0.2, 4, 0.2);
  int32_t st = -1;
  mf_curview("PV  ", st);
  const ELEM_REF hole = make(3, 0, {2.0, 2.0, 0.5, 0.0, 2 * 3.141592653589793});
  rectangle();
  plain(5, 1022, 1);
  pick(lo);
  pick(hi);
  key("2.5");
  plain(5, 1031, 1);  // summing on
  plain(5, 1026, 1);  // add
  pick(hole, 2.5, 2.0);
  plain(5, 1022, 1);  // closes the circle, the prism step
  pick(lo);
  pick(hi);
  key("2.5");
  plain(5, 1026, 2);  // subtract
  rectangle();
  plain(5, 1022, 1);
  pick(flat1);
  pick(flat2);
  key("2.5");
  plain(5, 1026, 1);  // a body of no depth
  plain(5, 1023, 1);  // finish
  plain(6);
  int32_t state = -1;
  ed_consmode3(state);
  EXPECT_EQ(state, 6);
  const double pi = 3.141592653589793, vol = 12 - 0.5 * pi;
  EXPECT_EQ(EDPARCA.sumswitch, 1);
  EXPECT_EQ(EDCA.conscount, 3) << "three bodies taken";
  EXPECT_TRUE(ev_ldscript.empty()) << "every input was taken";
  EXPECT_NEAR(EDPARCA.saved[11], vol, 1e-3) << "the total volume";
  EXPECT_NEAR(EDPARCA.body.mass, 2.5 * vol, 1e-2);
  EXPECT_NEAR(EDPARCA.body.cx, 2.0, 1e-3);
  EXPECT_NEAR(EDPARCA.body.cz, 0.5, 1e-3);
  EXPECT_EQ(md_check(md_curhdl()), "");
}
