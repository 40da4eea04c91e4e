// Choosing and adjusting a sheet placement: the placement arithmetic against values worked
// out here, and the dialogs run through the input wait with scripted picks, positions,
// key-ins, menu choices, confirmations and function keys.
#include "plot/placement.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "base/vec2.h"
#include "datamgmt/dmrmdlg.h"
#include "graphics/bd_graphics.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "plot/dwglist.h"
#include "plot/preview.h"
#include "plot/prvband.h"
#include "plotwin_fixture.h"
#include "session/evstate.h"
#include "session/fkmask.h"
#include "tasks/view/vwplt.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(PlacementArithmetic, CornersGiveLoadPointAndSize) {
  struct Case {
    double a[2], b[2], angle;
    double load[2], h, w;
  };
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const Case cases[] = {
      {{0, 0}, {20, 10}, 0, {20, 0}, 10, 20},
      {{20, 10}, {0, 0}, 0, {20, 0}, 10, 20},  // either order
      {{0, 10}, {20, 0}, 0, {20, 0}, 10, 20},
      // In a view turned by 30 degrees: the frame corners (0, 0) and (20, 10) turned.
      {{0, 0}, {20 * c30 - 10 * s30, 20 * s30 + 10 * c30}, kPi / 6, {20 * c30, 20 * s30}, 10, 20},
  };
  for (const Case& c : cases) {
    double load[2] = {0, 0}, h = 0, w = 0;
    ASSERT_TRUE(plt_plcorners(c.a, c.b, c.angle, load, h, w));
    EXPECT_NEAR(load[0], c.load[0], 1e-9);
    EXPECT_NEAR(load[1], c.load[1], 1e-9);
    EXPECT_NEAR(h, c.h, 1e-9);
    EXPECT_NEAR(w, c.w, 1e-9);
  }
  const double a[2] = {0, 0}, b[2] = {5, 0};
  double load[2], h, w;
  EXPECT_FALSE(plt_plcorners(a, b, 0, load, h, w)) << "zero height";
}

TEST(PlacementArithmetic, AngleFromTheFirstLineAndPerpendicularTest) {
  EXPECT_DOUBLE_EQ(plt_plangle(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(plt_plangle(1, 0), -kPi / 2);
  EXPECT_NEAR(plt_plangle(0, -1), 0.0, 1e-12);  // t = pi: pi - t
  const double h[2] = {0, 1}, v[2] = {1, 0};
  const double d1[2] = {std::sqrt(0.5), std::sqrt(0.5)}, d2[2] = {-std::sqrt(0.5), std::sqrt(0.5)};
  EXPECT_TRUE(plt_plperp(h, v));
  EXPECT_TRUE(plt_plperp(d1, d2)) << "perpendicular at 45 degrees";
  EXPECT_FALSE(plt_plperp(d1, d1)) << "parallel at 45 degrees passed the old test";
  EXPECT_FALSE(plt_plperp(h, h));
}

TEST(PlacementArithmetic, LinesMeetingAtACornerMoveFitAndScale) {
  // A horizontal line from (0, 0) to (20, 0) and a vertical one from (20, 0) to (20, 10).
  const double e1[4] = {0, 0, 20, 0}, e2[4] = {20, 10, 20, 0}, x[2] = {20, 0};
  double load[2] = {0, 0}, h = 0, w = 0;
  ASSERT_EQ(plt_pllines(e1, e2, x, 0, load, h, w), 0);
  EXPECT_DOUBLE_EQ(load[0], 20);
  EXPECT_DOUBLE_EQ(load[1], 0);
  EXPECT_DOUBLE_EQ(h, 10);
  EXPECT_DOUBLE_EQ(w, 20);
  const double mid[2] = {10, 0};
  EXPECT_EQ(plt_pllines(e1, e2, mid, 0, load, h, w), 1) << "not at an end of both";
  double l[2] = {5, 5};
  const double p1[2] = {10, 0}, p2[2] = {0, 0};
  plt_plmove2(l, p1, p2);
  EXPECT_DOUBLE_EQ(l[0], 15);
  EXPECT_DOUBLE_EQ(l[1], 5);
  EXPECT_DOUBLE_EQ(plt_plfit(20, 30, 10, 10), 2.0);
  for (double s : {0.001, 1.0, 1000.0}) EXPECT_TRUE(plt_plscaleok(s)) << s;
  for (double s : {0.0009, 1000.5, double(INFINITY), double(NAN)}) EXPECT_FALSE(plt_plscaleok(s)) << s;
}

// ---- the dialogs ----------------------------------------------------------------------------

std::vector<std::array<float, 2>> g_points;
std::size_t g_next = 0;
void at_position() {
  ev_state.source = 1;
  if (g_next < g_points.size()) {
    ev_state.x = g_points[g_next][0];
    ev_state.y = g_points[g_next][1];
    ++g_next;
  }
}

class Placement : public PlotWin {
 protected:
  int32_t w = 0;
  void SetUp() override {
    PlotWin::SetUp();
    g_points.clear();
    g_next = 0;
    plt_prvstart();
    plt_dwgstart();
    phstat.devword = 21;
    FKMASKCH = '1';
    w = view_window(0.1f, 0.1f, 0.9f, 0.7f, 1, 0, 0, 0, 10, 7.5f);
    int32_t st = 0;
    WMACTWDO(w, st);
    phstat.ses_curwdo = w;
    phstat.ses_nslots = 1;
    phstat.ses_slot[0][0] = w;
  }
  void TearDown() override {
    int32_t st = 0;
    if (wm_findwdo(w) != nullptr) WMDELWDO(w, st);
    phstat.ses_curwdo = 0;
    phstat.ses_nslots = 0;
    phstat.ses_slot[0][0] = 0;
    PlotWin::TearDown();
  }
  static void position(float x, float y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 2;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
  static void pickel(const ELEM_REF& e, float x, float y) {
    g_points.push_back({x, y});
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = e.hdl;
    in.pickw[1] = e.off;
    in.at_wait = at_position;
    ev_ldpush(in);
  }
  static void keyin(const std::string& text) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = text;
    ev_ldpush(in);
  }
  static void choice(int32_t menu, int32_t item) {
    LDINPUT in;
    in.cls = 5;
    in.menu = menu;
    in.item = item;
    ev_ldpush(in);
  }
  static void confirm() {
    LDINPUT in;
    in.cls = 4;
    ev_ldpush(in);
  }
  static void fkey() {
    LDINPUT in;
    in.cls = 6;
    ev_ldpush(in);
  }
  static int32_t temporaries() {
    static const int32_t six[2] = {6, 0};
    int32_t n = 0, st = 0;
    const int32_t depth = ctx_stack.top;
    ctx_push(0xFF00, six, -1, -1, -99, st);
    ELEM_REF cur{0, 0}, e{0, 0};
    while (ctx_next(cur, e) != 0 && n < 100) {
      ++n;
      cur = e;
    }
    ctx_popto(depth, st);
    return n;
  }
  int32_t current() const {
    int32_t c = 0, st = 0;
    WMQCURWD(c, st);
    return c;
  }
  struct Adj {
    double v[6];
    std::string name;
    int32_t kind, result, status;
  };
  static Adj adjust(int32_t mode, const double* in, const char* name, int32_t kind) {
    Adj a{};
    char nm[20], out[20];
    std::memset(nm, ' ', 20);
    std::memcpy(nm, name, std::strlen(name));
    plt_adjplace(mode, in, nm, kind, a.v, out, a.kind, a.result, a.status);
    a.name.assign(out, 20);
    while (!a.name.empty() && a.name.back() == ' ') a.name.pop_back();
    return a;
  }
};

TEST_F(Placement, AdjustmentResultsAndConfirmation) {
  const double v[6] = {30, 0, 0, 1, 10, 20};
  // Mode 3 (the request editor has its placement window open): the first confirmation ends
  // at once.
  const float c[2] = {0, 0};
  int32_t st = 0;
  plt_plcwin(1, c, 1.0f, 0.0f, st);
  confirm();
  Adj a = adjust(3, v, "", 1);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.result, 0);
  EXPECT_DOUBLE_EQ(a.v[0], 30);
  // Mode 1: confirmed, then start over confirmed: result 3 and status 1.
  confirm();
  choice(9017, 1);
  confirm();
  a = adjust(1, v, "", 1);
  EXPECT_EQ(a.result, 3);
  EXPECT_EQ(a.status, 1);
  EXPECT_DOUBLE_EQ(a.v[0], 0) << "zeroed outputs";
  // Leaving without a confirmation: zeros and status 1; menu 9000 gives result 0.
  choice(9019, 5);
  keyin("2");
  choice(9000, 1);
  a = adjust(1, v, "", 1);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.result, 0);
  EXPECT_DOUBLE_EQ(a.v[3], 0);
  // A function key gives result 1.
  fkey();
  a = adjust(1, v, "", 1);
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(temporaries(), 0) << "the display is closed on every way out";
  EXPECT_EQ(current(), w);
}

TEST_F(Placement, ScaleFitMoveAndSizes) {
  const double v[6] = {30, 0, 0, 1, 10, 10};
  // Scales: 1000.5 refused, a value that is not finite refused, 1000 accepted.
  choice(9019, 5);
  keyin("1000.5");
  keyin("1e400");
  keyin("1000");
  confirm();
  choice(9000, 1);
  Adj a = adjust(1, v, "", 1);
  ASSERT_EQ(a.status, 0);
  EXPECT_DOUBLE_EQ(a.v[3], 1000);
  // Fit of paper 20 by 30 on 10 by 10: scale 2.
  choice(9019, 7);
  keyin("20,30");
  confirm();
  choice(9000, 1);
  a = adjust(1, v, "", 1);
  EXPECT_DOUBLE_EQ(a.v[3], 2);
  // A move by two points (10, 0) then (0, 0): +10 in x.
  choice(9019, 2);
  confirm();
  position(10, 0);
  position(0, 0);
  confirm();
  choice(9000, 1);
  a = adjust(1, v, "", 1);
  EXPECT_NEAR(a.v[0], 40, 1e-5);
  EXPECT_NEAR(a.v[1], 0, 1e-5);
  // A height of a named plain sheet drops the name without a warning.
  choice(9019, 3);
  keyin("0");   // refused: not above 0.0001
  keyin("12");
  confirm();
  choice(9000, 1);
  a = adjust(1, v, "PLAIN", 1);
  EXPECT_DOUBLE_EQ(a.v[4], 12);
  EXPECT_EQ(a.name, "");
  EXPECT_EQ(a.kind, 0);
  // For a format the warning comes first: a confirmation, then the width.
  choice(9019, 4);
  confirm();
  keyin("7");
  confirm();
  choice(9000, 1);
  a = adjust(1, v, "A4", 0);
  EXPECT_DOUBLE_EQ(a.v[5], 7);
  EXPECT_EQ(a.name, "");
}

TEST_F(Placement, NewPlacementByCornersAndItsEndings) {
  position(0, 0);
  position(20, 10);
  double v[6] = {0, 0, 0, 0, 0, 0};
  char name[20];
  int32_t kind = -1, st = -1;
  plt_newplace(v, name, kind, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(v[0], 20, 1e-5);
  EXPECT_NEAR(v[1], 0, 1e-5);
  EXPECT_DOUBLE_EQ(v[3], 1.0);
  EXPECT_NEAR(v[4], 10, 1e-5);
  EXPECT_NEAR(v[5], 20, 1e-5);
  EXPECT_NE(current(), w) << "the placement window is open";
  const float c[2] = {0, 0};
  plt_plcwin(0, c, 1.0f, 0.0f, st);
  EXPECT_EQ(current(), w);
  // A function key gives 2, another menu 1; no placement window is left.
  for (int32_t k : {0, 1}) {
    if (k == 0)
      fkey();
    else
      choice(1234, 1);
    plt_newplace(v, name, kind, st);
    EXPECT_EQ(st, k == 0 ? 2 : 1);
    EXPECT_EQ(current(), w);
  }
  // A keyed size: a negative number is refused, then 5 by 8 at a picked point element.
  const ELEM_REF pt = add(1, 0, {3, 4});
  const ELEM_REF circle = add(3, 0, {0, 0, 1, 0, 6.283185307179586});
  choice(9025, 2);
  pickel(circle, 0, 1);  // not a point: 9002, asked again
  pickel(pt, 3, 4);
  keyin("-5,8");
  keyin("5,8");
  plt_newplace(v, name, kind, st);
  ASSERT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(v[0], 3);
  EXPECT_DOUBLE_EQ(v[1], 4);
  EXPECT_DOUBLE_EQ(v[4], 5);
  EXPECT_DOUBLE_EQ(v[5], 8);
  plt_plcwin(0, c, 1.0f, 0.0f, st);
}

TEST_F(Placement, TwoPerpendicularLinesGiveDirectionAndSize) {
  auto line = [&](double x0, double y0, double x1, double y1) {
    const double p[2] = {x0, y0}, q[2] = {x1, y1};
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(p, q, l, st);
    return add(2, 0, {l.a, l.b, l.c, l.t1, l.t2});
  };
  const ELEM_REF bottom = line(0, 0, 20, 0), right = line(20, 0, 20, 10);
  const ELEM_REF d1 = line(0, 0, 10, 10), d2 = line(0, 5, 10, 15);  // parallel, 45 degrees
  const ELEM_REF cross = line(10, -5, 10, 5);  // meets the bottom line inside it
  choice(9025, 3);
  pickel(d1, 5, 5);
  pickel(d2, 5, 10);       // parallel: 9044, asked again
  pickel(cross, 10, 0);    // perpendicular to nothing here either: d1 is the first line
  fkey();
  double v[6] = {0, 0, 0, 0, 0, 0};
  char name[20];
  int32_t kind = -1, st = -1;
  plt_newplace(v, name, kind, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(current(), w) << "the window opened for the first line is closed again";
  choice(9025, 3);
  pickel(bottom, 10, 0);
  pickel(cross, 10, 2);    // meets inside both lines: 9131, asked again
  pickel(right, 20, 5);
  plt_newplace(v, name, kind, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(v[0], 20, 1e-9);
  EXPECT_NEAR(v[1], 0, 1e-9);
  EXPECT_NEAR(v[2], 0, 1e-12);
  EXPECT_NEAR(v[4], 10, 1e-9);
  EXPECT_NEAR(v[5], 20, 1e-9);
  const float c[2] = {0, 0};
  plt_plcwin(0, c, 1.0f, 0.0f, st);
  EXPECT_EQ(current(), w);
}

TEST_F(Placement, PreviewStoresTheConfirmedPlacement) {
  position(0, 0);
  position(20, 10);
  confirm();
  choice(9000, 1);
  const char before = FKMASKCH;
  int32_t result = -1;
  plt_preview(result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(FKMASKCH, before);
  double v[6] = {0, 0, 0, 0, 0, 0};
  char name[20];
  int32_t kind = -1, nosheet = -1;
  vw_pltrec(v, name, kind, nosheet);
  ASSERT_EQ(nosheet, 0);
  EXPECT_NEAR(v[0], 20, 1e-5);
  EXPECT_NEAR(v[4], 10, 1e-5);
  EXPECT_NEAR(v[5], 20, 1e-5);
  EXPECT_DOUBLE_EQ(v[3], 1.0);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(current(), w);
  // Start over: the record is cleared and a new placement is asked for at once.
  choice(9017, 1);
  confirm();
  position(0, 0);
  position(4, 2);
  confirm();
  choice(9000, 1);
  plt_preview(result);
  vw_pltrec(v, name, kind, nosheet);
  EXPECT_NEAR(v[5], 4, 1e-5);
  EXPECT_NEAR(v[4], 2, 1e-5);
  // A function key while choosing: result 1, nothing stored, nothing left on the screen.
  choice(9017, 1);
  confirm();
  fkey();
  plt_preview(result);
  EXPECT_EQ(result, 1);
  vw_pltrec(v, name, kind, nosheet);
  EXPECT_EQ(nosheet, 1);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(Placement, RequestEditorSetsTheMaskCharacter) {
  double v[6] = {30, 0, 0, 1, 10, 20};
  char name[20];
  std::memset(name, ' ', 20);
  int32_t kind = 1, st = -1;
  const float c0[2] = {0, 0};
  plt_plcwin(1, c0, 1.0f, 0.0f, st);
  // Item 1 of menu 9043 on a placement from the caller: status 2, no new placement asked.
  choice(9043, 1);
  plt_prvedit(1, v, name, kind, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(FKMASKCH, '2');
  EXPECT_STREQ(dm_fkallow, "2") << "one setting under both names";
  const float c[2] = {0, 0};
  plt_plcwin(1, c, 1.0f, 0.0f, st);
  confirm();
  double g[6] = {30, 0, 0, 1, 10, 20};
  plt_prvedit(1, g, name, kind, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(g[0], 30);
}

TEST_F(Placement, ViewVisibility) {
  const int32_t vp = wdo(w)->vwpt_id;
  for (int32_t mode : {0, 1}) {
    plt_vwvis(mode, vp);
    int32_t err = 0, upd = 0, xy = 0, b = 0, f = 0, bg = 0, bgc = 0, bd = 0, bdc = 0, act = -1;
    GiMx4 o, m;
    float clip[6];
    gi_qviewrep(wmca.wkid, vp, 0, err, upd, o, m, clip, xy, b, f, bg, bgc, bd, bdc, act);
    EXPECT_EQ(act, mode);
  }
}

}  // namespace
