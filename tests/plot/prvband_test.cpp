// The preview display of a sheet placement: the fit and the corners against values worked
// out here, the view-relative band values, and the display modes on a real model with its
// temporary elements, band texts and failure path.
#include "plot/prvband.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/units.h"
#include "graphics/bd_graphics.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "base/instroot.h"
#include "plot/fmtb.h"
#include "plotwin_fixture.h"
#include "support/golden.h"
#include "support/screen_fixture.h"
#include "tavrin.h"

namespace {

// Checks the sheet preview at two levels. The geometry tests call plt_prvgeom and plt_prvrel with
// plain numbers and compare corners, zoom and centre with values worked out beside the call, so
// they need no model. The display tests drive plt_fmtview through its modes on a live window, then
// read back the temporary elements and the band texts it left. Mode 1 opens a preview and mode 2
// takes it away, while the modes between them must replace what is shown rather than add to it.
// Tests that place a named format first have to call format_table.
constexpr double kPi = 3.14159265358979323846;

// Takes the angle in degrees and stores it in radians. The name field is 20 characters padded with
// blanks and gets no terminating zero from here, so a name must not be longer than 20.
PLACE_REC place(double x, double y, double deg, double scale, double h, double w, int32_t kind,
                const char* name = "") {
  PLACE_REC p{};
  p.loadx = x;
  p.loady = y;
  p.angle = deg * kPi / 180;
  p.scale = scale;
  p.height = h;
  p.width = w;
  std::memset(p.name, ' ', 20);
  std::memcpy(p.name, name, std::strlen(name));
  p.kind = kind;
  return p;
}

void expect_pt(const double* got, double x, double y, const char* what) {
  EXPECT_NEAR(got[0], x, 1e-9) << what;
  EXPECT_NEAR(got[1], y, 1e-9) << what;
}

TEST(PreviewGeometry, PlainSheetOutlineCircleAndFit) {
  // Graphics area 10 x 7.5 inches, band 0.25, one unit per inch.
  const PRV_GEOM g = plt_prvgeom(place(30, 0, 0, 1, 10, 20, 1), nullptr, 10, 7.5, 0.25, 1);
  // The load point is the lower right corner: width 20 runs to the left, from x 30 to x 10, and
  // height 10 runs upwards.
  expect_pt(g.outline[0], 30, 0, "D");
  expect_pt(g.outline[1], 30, 10, "A");
  expect_pt(g.outline[2], 10, 10, "B");
  expect_pt(g.outline[3], 10, 0, "C");
  EXPECT_FALSE(g.border);
  // The band takes a quarter of the height, hence 0.75, and the sheet may fill 0.9 of what is
  // left. Here zx is 20 / 9 = 2.222 and zy is 10 / 5.0625 = 1.975, so the width decides and the
  // zoom is 2.222. The larger ratio has to win, or the other direction would not fit.
  const double zx = 20 / (10 * 0.9), zy = 10 / (0.75 * 0.9 * 7.5);
  const double zoom = std::max(zx, zy);
  EXPECT_DOUBLE_EQ(g.zoom, zoom);
  EXPECT_DOUBLE_EQ(g.scale, zoom);
  EXPECT_NEAR(g.radius, zoom * 0.2, 1e-12);
  // The sheet sits above the band: the centre is moved down by half the band.
  expect_pt(g.centre, 20, 5 - 0.25 * 7.5 * zoom / 2, "centre");
}

// The seven format values are read here as drawing width and height, the left, bottom, right and
// top sheet edges, and the units per inch of the table. A margin is the edge distance less the
// drawing size: |5 + 110| - 100 = 15 across and |55 + 5| - 50 = 10 upwards. Edges that equal the
// drawing area give zero margins and no border.
TEST(PreviewGeometry, FormatMarginsAndBorderCorners) {
  struct Case {
    const char* what;
    double values[7];
    double p;
    bool border;
  };
  const Case cases[] = {
      {"edges equal the drawing area", {100, 50, -100, 0, 0, 50, 1}, 1, false},
      {"margins", {100, 50, -110, -5, 5, 55, 1}, 1, true},
      {"margins in millimetres, inch session", {100, 50, -110, -5, 5, 55, 25.4}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double scale = 2;
    const PRV_GEOM g =
        plt_prvgeom(place(40, 10, 0, scale, 50, 100, 0, "F"), c.values, 10, 7.5, 0.25, c.p);
    // Converts table units to session units. For the millimetre row k is 1 / 25.4, so the margin
    // of 15 becomes about 0.59, while the paper size in the placement is already in session units
    // and is not converted.
    const double k = c.p / c.values[6];
    const double mx = (std::fabs(c.values[4] - c.values[2]) - c.values[0]) * k;
    const double my = (std::fabs(c.values[5] - c.values[3]) - c.values[1]) * k;
    EXPECT_DOUBLE_EQ(g.marginx, mx);
    EXPECT_DOUBLE_EQ(g.marginy, my);
    EXPECT_EQ(g.border, c.border);
    // The drawing area on the model is the paper size over the scale.
    expect_pt(g.outline[2], 40 - 100 / scale, 10 + 50 / scale, "B");
    const double zx = ((100 + mx) / scale) / (10 * 0.9 * c.p);
    const double zy = ((50 + my) / scale) / (0.75 * 0.9 * 7.5 * c.p);
    EXPECT_DOUBLE_EQ(g.zoom, std::max(zx, zy));
    // The corner checks below use the literal sizes 115 and 60, which hold just for the rows with
    // margins.
    if (!c.border) continue;
    const double ks = k / scale;
    // With k = 1 and scale 2 the sheet edge lies 5 / 2 = 2.5 beyond the load point (40, 10), so E
    // is (42.5, 7.5) and G, 57.5 to the left and 30 up, is (-15, 37.5).
    const double ex = 40 + 5 * ks, ey = 10 - 5 * ks;
    expect_pt(g.sheet[0], ex, ey, "E");
    expect_pt(g.sheet[1], ex, ey + 60 * ks, "F");
    expect_pt(g.sheet[2], ex - 115 * ks, ey + 60 * ks, "G");
    expect_pt(g.sheet[3], ex - 115 * ks, ey, "H");
  }
}

// Turns the load point and the angle together, so each corner must equal the unturned corner
// rotated about the origin. At 90 degrees the load point (40, 10) becomes (-10, 40). The zoom must
// not change, because the fit uses the sheet's own width and height and not the box around the
// turned sheet. The centre turns too, which means its shift for the band follows the sheet's
// direction.
TEST(PreviewGeometry, TurningThePlacementTurnsItsCorners) {
  const double fv[7] = {100, 50, -110, -5, 5, 55, 1};
  const PRV_GEOM g0 = plt_prvgeom(place(40, 10, 0, 2, 50, 100, 0, "F"), fv, 10, 7.5, 0.25, 1);
  for (double deg : {30.0, 90.0, -135.0}) {
    const double t = deg * kPi / 180, c = std::cos(t), s = std::sin(t);
    // The same placement turned about the origin, load point and all.
    const PRV_GEOM g = plt_prvgeom(place(40 * c - 10 * s, 40 * s + 10 * c, deg, 2, 50, 100, 0, "F"),
                                   fv, 10, 7.5, 0.25, 1);
    EXPECT_DOUBLE_EQ(g.zoom, g0.zoom);
    for (int i = 0; i < 4; ++i) {
      expect_pt(g.outline[i], c * g0.outline[i][0] - s * g0.outline[i][1],
                s * g0.outline[i][0] + c * g0.outline[i][1], "outline");
      expect_pt(g.sheet[i], c * g0.sheet[i][0] - s * g0.sheet[i][1],
                s * g0.sheet[i][0] + c * g0.sheet[i][1], "sheet");
    }
    expect_pt(g.centre, c * g0.centre[0] - s * g0.centre[1], s * g0.centre[0] + c * g0.centre[1],
              "centre");
  }
}

// A scale of zero or NaN would otherwise put an infinity or NaN into the view. The zoom is held
// between 0.001 and 1000, and a sheet of size zero lands exactly on the lower limit.
TEST(PreviewGeometry, DegeneratePlacementsKeepAFiniteView) {
  const double fv[7] = {100, 50, -100, 0, 0, 50, 1};
  for (double scale : {0.0, std::nan("")}) {
    const PRV_GEOM g = plt_prvgeom(place(3, 4, 0, scale, 50, 100, 0, "F"), fv, 10, 7.5, 0.25, 1);
    EXPECT_TRUE(std::isfinite(g.scale) && g.scale > 0) << scale;
    EXPECT_LE(g.zoom, 1000.0);
    EXPECT_GE(g.zoom, 0.001);
    EXPECT_TRUE(std::isfinite(g.centre[0]) && std::isfinite(g.centre[1])) << scale;
  }
  const PRV_GEOM z = plt_prvgeom(place(3, 4, 0, 1, 0, 0, 1), nullptr, 10, 7.5, 0.25, 1);
  EXPECT_DOUBLE_EQ(z.zoom, 0.001) << "a zero-size sheet";
}

TEST(PreviewGeometry, ViewRelativeValues) {
  struct Case {
    double deg;        // placement angle
    double vplace[5];  // view x0, y0, cos, sin, scale
    double x, y, angle;
  };
  // The second row shows the order of the steps: the view's origin is taken off first, then the
  // point is turned back by the view angle. With cosine 0 and sine 1, (30, 5) becomes (5, -30).
  // The third row moves the origin by 10, so 30 becomes 20 and the angle stays 45 degrees.
  const Case cases[] = {
      {0, {0, 0, 1, 0, 1}, 30, 5, 0},
      {90, {0, 0, 0, 1, 1}, 5, -30, 0},  // both turned by 90 degrees: angle 0
      {45, {10, 0, 1, 0, 1}, 20, 5, 45},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0, a = 0;
    plt_prvrel(place(30, 5, c.deg, 1, 1, 1, 1), c.vplace, x, y, a);
    EXPECT_NEAR(x, c.x, 1e-9) << c.deg;
    EXPECT_NEAR(y, c.y, 1e-9) << c.deg;
    EXPECT_NEAR(a * 180 / kPi, c.angle, 1e-9) << c.deg;
  }
}

// ---- the display modes on a real model --------------------------------------------------

class PreviewDisplay : public PlotWin {
 protected:
  // The test's own window is made the active one here, so that a test can tell whether a preview
  // opened another window and whether closing it came back to this one.
  void SetUp() override {
    PlotWin::SetUp();
    plt_prvstart();
    phstat.devword = 21;
    int32_t st = 0;
    window_id = view_window(0.1f, 0.1f, 0.9f, 0.7f, 1, 0, 0, 0, 10, 7.5f);
    WMACTWDO(window_id, st);
  }
  void TearDown() override {
    int32_t one = 1, st = 0;
    wrfmtb(&one, &st);
    if (window_id != 0) WMDELWDO(window_id, st);
    PlotWin::TearDown();
  }
  int32_t window_id = 0;
  // Types of the temporary elements of the current model.
  static std::vector<int32_t> temporaries() {
    static const int32_t six[2] = {6, 0};
    std::vector<int32_t> types;
    const int32_t depth = ctx_stack.top;
    int32_t st = 0;
    ctx_push(0xFF00, six, -1, -1, -99, st);
    ELEM_REF cur{0, 0}, e{0, 0};
    while (ctx_next(cur, e) != 0 && types.size() < 100) {
      types.push_back(el_gettype(e));
      cur = e;
    }
    ctx_popto(depth, st);
    return types;
  }
  // The format table under a root of the test's own (the catalogues are read already).
  TempDir tables;
  // Builds a table holding one title and the record MARGIN. The root is switched and its cache
  // restarted before the table is created, or the file would go to the root used so far. The
  // record has the margins of 15 and 10 used in the geometry tests.
  void format_table() {
    int32_t st = 0, one = 1, zero = 0, nt = 0, nf = 0;
    std::filesystem::create_directories(tables / "PROFILE");
    root.set(tables.path);
    rootcache_start();
    crfmtb(&st);
    rdfmtb(&one, &nt, &nf, &st);
    char title[21] = "Formats             ";
    int32_t num = 1;
    adfmtl(title, &num, &st);
    double v[7] = {100, 50, -110, -5, 5, 55, 1};
    int32_t sheet = 0;
    char name[21] = "MARGIN              ";
    adfmrc(name, &num, v, &sheet, &st);
    wrfmtb(&zero, &st);
  }
  // Keeps just the text elements, in structure order, so a position in the result stands for a
  // fixed field: positions 5 to 8 are the values with a unit and position 9 holds the format name.
  static std::vector<std::string> band_texts() {
    std::vector<std::string> r;
    StructElement el;
    for (int32_t e = 1; struct_element(msgarea.strids[8], e, el); ++e)
      if (el.type == PHIGS_EL_X_TEXT16) r.push_back(struct_text16(el));
    return r;
  }
};

TEST_F(PreviewDisplay, ModesLeaveExactlyTheirTemporaryElements) {
  const double v[6] = {30, 0, 0, 1, 10, 20};
  char blank[20];
  std::memset(blank, ' ', 20);
  int32_t st = -1;
  plt_fmtview(1, v, blank, 1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(temporaries(), (std::vector<int32_t>{2, 2, 2, 2, 3}));
  int32_t cur = 0, s = 0;
  WMQCURWD(cur, s);
  EXPECT_NE(cur, window_id) << "a placement window of its own";
  EXPECT_EQ(band_texts().size(), 10u);
  // Each mode gets a different placement, for example x 33 and angle 0.3 for mode 3. Five elements
  // and ten texts after every call show that the old ones were removed before the new were drawn.
  for (int32_t mode : {3, 4, 5, 6, 7, 8, 10}) {
    const double moved[6] = {30.0 + mode, 1, 0.1 * mode, 1, 10, 20};
    plt_fmtview(mode, moved, blank, 1, st);
    EXPECT_EQ(st, 0) << mode;
    EXPECT_EQ(temporaries().size(), 5u) << mode;
    EXPECT_EQ(band_texts().size(), 10u) << mode;
  }
  plt_fmtview(9, v, blank, 1, st);
  EXPECT_EQ(temporaries().size(), 5u) << "mode 9 changes nothing";
  plt_fmtview(2, v, blank, 1, st);
  EXPECT_TRUE(temporaries().empty());
  WMQCURWD(cur, s);
  EXPECT_EQ(cur, window_id) << "the placement window is closed";
}

TEST_F(PreviewDisplay, FormatWithMarginsDrawsItsBorderAndUnits) {
  format_table();
  char name[20];
  std::memset(name, ' ', 20);
  std::memcpy(name, "MARGIN", 6);
  const double v[6] = {40, 10, 0, 2, 50, 100};
  int32_t st = -1;
  plt_fmtview(1, v, name, 0, st);
  ASSERT_EQ(st, 0);
  // The first five are the same as for a plain sheet; the four added at the end are the sides of
  // the border, present because this format has margins.
  EXPECT_EQ(temporaries(), (std::vector<int32_t>{2, 2, 2, 2, 3, 2, 2, 2, 2}));
  const auto texts = band_texts();
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_NE(texts[9].find("MARGIN"), std::string::npos) << texts[9];
  plt_fmtview(2, v, name, 0, st);
  EXPECT_TRUE(temporaries().empty());
  // A name the table does not hold is drawn without a border.
  std::memcpy(name, "NOSUCH", 6);
  plt_fmtview(1, v, name, 0, st);
  EXPECT_EQ(temporaries().size(), 5u);
  plt_fmtview(2, v, name, 0, st);
}

TEST_F(PreviewDisplay, ScreenPictureOfAPlacement) {
  // A few model elements under a format placement turned by 30 degrees.
  add(2, 0, {0, 1, 5, -10, 30}, 3);
  add(3, 0, {10, 10, 4, 0, 6.283185307179586}, 2);
  const int32_t ids[1] = {window_id};
  show({window_id});
  format_table();
  char name[20];
  std::memset(name, ' ', 20);
  std::memcpy(name, "MARGIN", 6);
  const double v[6] = {40, 10, 30 * kPi / 180, 2, 50, 100};
  int32_t st = -1;
  plt_fmtview(1, v, name, 0, st);
  ASSERT_EQ(st, 0);
  // Both updates have to run before the comparison, since the picture is taken from the screen and
  // not from the model.
  wmupd(&st);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "plot", "preview", 8, 40));
  plt_fmtview(2, v, name, 0, st);
  (void)ids;
}

TEST_F(PreviewDisplay, UnitTextFollowsTheSessionUnits) {
  struct Case {
    double upi;
    const char* tail;
  };
  // Units per inch choose the suffix. A value that matches none of the known units, such as 3.0,
  // leaves a single blank at the end of the text and no unit name.
  const Case cases[] = {{1.0, " in"}, {25.4, " mm"}, {2.54, " cm"}, {3.0, " "}};
  char blank[20];
  std::memset(blank, ' ', 20);
  const double saved = drwunits.upi;
  for (const Case& c : cases) {
    drwunits.upi = c.upi;
    const double v[6] = {30, 0, 0, 1, 10, 20};
    int32_t st = -1;
    // No mode 1 has run before this, so mode 10 also has to build the elements and texts when
    // there is nothing to replace.
    plt_fmtview(10, v, blank, 1, st);
    ASSERT_EQ(st, 0);
    const auto texts = band_texts();
    ASSERT_EQ(texts.size(), 10u);
    for (int t : {5, 6, 7, 8}) {
      const std::string& s = texts[static_cast<std::size_t>(t)];
      ASSERT_GE(s.size(), std::strlen(c.tail));
      EXPECT_EQ(s.substr(s.size() - std::strlen(c.tail)), c.tail) << c.upi << " text " << t + 1;
      if (c.upi == 3.0) {
        EXPECT_NE(s[s.size() - 2], ' ') << "one blank only";
      }
    }
  }
  drwunits.upi = saved;
  const double v[6] = {30, 0, 0, 1, 10, 20};
  int32_t st = 0;
  plt_fmtview(2, v, blank, 1, st);
  // TearDown skips its WMDELWDO for a zero id; the mode 2 call above has already released the
  // current window.
  window_id = 0;
}

// Which allocation is the growth of the element array is not known here, so n rises from 0 until a
// call reports 1. Calls that still report 0 are accepted on the way.
TEST_F(PreviewDisplay, FailedCreationRemovesWhatWasMade) {
  const double v[6] = {30, 0, 0, 1, 10, 20};
  char blank[20];
  std::memset(blank, ' ', 20);
  int32_t st = -1;
  bool failed = false;
  for (int n = 0; n < 60 && !failed; ++n) {
    // The element array with room for two more headers: the third temporary element needs
    // it to grow, and the growth is made to fail.
    for (int32_t* rec = md_recptr(1); rec[MR_ELEMALLOC] - rec[MR_ELEMEND] - 1 >= 3 * EL_HDRWORDS;
         rec = md_recptr(1))
      tm_newelem(1, 2, 0, 5);
    arena_fail_after(n);
    plt_fmtview(10, v, blank, 1, st);
    // Failing is switched off before the checks, so that temporaries() and update() run with
    // allocation working again.
    arena_fail_after(-1);
    if (st == 1) {
      failed = true;
      EXPECT_TRUE(temporaries().empty()) << n;
    } else {
      EXPECT_EQ(st, 0);
      // Clears the elements of a successful call; left in place, they would make the check for an
      // empty list fail in a later round.
      int32_t six = 6;
      update(&six);
    }
  }
  EXPECT_TRUE(failed);
  plt_fmtview(2, v, blank, 1, st);  // releases the band (and the current window)
  window_id = 0;
}

}  // namespace
