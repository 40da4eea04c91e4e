// Items of the screen areas: the message-line field boxes, the colour chart with its marker
// block and rebuild modes, the text and line items, and one picture of the screen.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/area_fixture.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "support/golden.h"
#include "ui/text16.h"

namespace {

// Builds screen areas through the dp_ calls and compares the structures they leave, element by
// element, with listings written out here or stored on disk. The tests open the areas first, set
// globals such as CP_NCOLR and CP_SIDE, and then call a routine that builds, moves or removes
// something. ST_CHART, AR_CHART and CP_CHARTON carry the chart's state from one call to the next,
// so the order of calls within a test matters. The item tests write into an open structure, which
// they close before listing it.
constexpr AreaScreen kScreen{1024, 768, 0.345f, 0.259f, 0, 256};

std::string type_str(int32_t t) {
  return std::to_string(t);
}

// The listing of the message-line structure between the labels 1000 L and -1000 L.
std::vector<std::string> line_part(const std::vector<std::string>& all, int32_t line) {
  const std::string from = type_str(PHIGS_EL_LABEL) + " " + std::to_string(1000 * line);
  const std::string to = type_str(PHIGS_EL_LABEL) + " " + std::to_string(-1000 * line);
  auto a = std::find(all.begin(), all.end(), from);
  auto b = std::find(all.begin(), all.end(), to);
  // A missing or reversed pair gives one marker string instead of an empty list, because an empty
  // list is a valid result that some checks expect.
  if (a == all.end() || b == all.end() || b < a) return {"missing labels"};
  // Starting at a + 1 leaves out the opening label, and ending at b leaves out the closing one;
  // adjacent labels give an empty vector.
  return std::vector<std::string>(a + 1, b);
}

class MsgFields : public AreaTest {};

TEST_F(MsgFields, BoxesOfZeroTwoAndTwelveFields) {
  start_areas(kScreen);
  const int32_t msg = msgarea.strids[0];
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float h = msgarea.cellh, w = msgarea.cellw, s = msgarea.cellg;
  // The boxes written out: label, pick id, one loop of four points, closing label. A box
  // holds the line's characters: the face's descenders reach 0.24 heights below the base
  // line, its ascenders 0.76 above it.
  auto boxes = [&](int32_t line, const std::vector<std::pair<int, int>>& fields) {
    std::vector<std::string> v;
    const float base = msgarea.base[line - 1];
    const float y0 = base - 0.25f * h, y1 = base + h;
    EXPECT_LT(y0, base - 0.24f * h);
    EXPECT_GT(y1, base + 0.76f * h);
    for (size_t k = 1; k <= fields.size(); ++k) {
      const int32_t id = 1000 * line + static_cast<int32_t>(k);
      // Columns count from 1 and advance by w + s. Field {21, 60} starts 20 steps plus half a cell
      // from g[0] and ends 60 steps plus one cell from it.
      const float x0 = g[0] + 0.5f * w + static_cast<float>(fields[k - 1].first - 1) * (w + s);
      const float x1 = g[0] + static_cast<float>(fields[k - 1].second) * (w + s) + w;
      char pts[256];
      // The leading blank separates the element type from the point count. The four x values come
      // before the four y values, so the corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1).
      std::snprintf(pts, sizeof pts, " 4 %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f", x0, x1, x1, x0,
                    y0, y0, y1, y1);
      v.push_back(type_str(PHIGS_EL_LABEL) + " " + std::to_string(id));
      v.push_back(type_str(PHIGS_EL_PICK_ID) + " " + std::to_string(id));
      v.push_back(type_str(PHIGS_EL_FILL_AREA_SET) + pts);
      v.push_back(type_str(PHIGS_EL_LABEL) + " " + std::to_string(-id));
    }
    return v;
  };
  // An unknown format has no fields: only the two labels stay.
  testing::internal::CaptureStdout();
  // The captured output is dropped: whatever this call prints stays out of the test log and is not
  // compared.
  dp_msgarea(2, 9);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(line_part(listing(msg), 2), std::vector<std::string>{});
  phigs_log_clear();
  // Logging is on just around this one call, so the posts collected below come from it alone.
  phigs_log_enable(1);
  dp_msgarea(1, 2);
  phigs_log_enable(0);
  EXPECT_EQ(line_part(listing(msg), 1), boxes(1, {{1, 10}, {21, 60}}));
  // Unposted first, posted again with priority 1 at the end.
  std::vector<std::string> posts;
  for (const std::string& l : phigs_log())
    if (l.rfind("pxpostv", 0) == 0 || l.rfind("pxupostv", 0) == 0) posts.push_back(l);
  const std::string ids = std::to_string(AR_MSG) + " " + std::to_string(msg);
  EXPECT_EQ(posts, (std::vector<std::string>{"pxupostv 1 " + ids, "pxpostv 1 " + ids + " 1"}));
  EXPECT_EQ(areatb.view[AR_MSG - 1].posted, msg);
  // Twelve fields replace the two, and line 3 gets its own between its labels.
  std::vector<std::pair<int, int>> twelve;
  // Fields are 6 columns wide at a pitch of 8: k = 0 gives {1, 6} and k = 11 gives {89, 94}.
  for (int k = 0; k < 12; ++k) twelve.push_back({8 * k + 1, 8 * k + 6});
  dp_msgarea(1, 4);
  dp_msgarea(3, 2);
  const std::vector<std::string> all = listing(msg);
  EXPECT_EQ(line_part(all, 1), boxes(1, twelve));
  EXPECT_EQ(line_part(all, 3), boxes(3, {{1, 10}, {21, 60}}));
  EXPECT_EQ(line_part(all, 2), std::vector<std::string>{});
  // Lines outside 1-3 change nothing.
  dp_msgarea(0, 2);
  dp_msgarea(4, 2);
  EXPECT_EQ(listing(msg), all);
}

// ---- the colour chart ------------------------------------------------------------------

class Chart : public AreaTest {
 protected:
  // The interior colour of each cell (the element after its pick id).
  static std::vector<int32_t> cell_colours(int32_t id) {
    // Entry 0 is spare so that the pick id is the index. A cell that is not found, or has no
    // interior colour right after its pick id, stays -1 and fails any comparison with a real
    // colour.
    std::vector<int32_t> r(121, -1);
    for (int32_t e = 1;; ++e) {
      const int32_t t = element_type(id, e);
      // A negative type means that e has passed the last element; it is the sole way out of the
      // loop.
      if (t < 0) break;
      if (t != PHIGS_EL_PICK_ID) continue;
      const int32_t k = element_int(id, e);
      if (k >= 1 && k <= 120 && element_type(id, e + 1) == PHIGS_EL_INT_COLR_IND)
        r[k] = element_int(id, e + 1);
    }
    return r;
  }
  // Type and integer must both match, so a result of 1 rules out a lost marker as well as a
  // duplicated one.
  static int32_t count_type(int32_t id, int32_t type, int32_t value) {
    int32_t n = 0;
    for (int32_t e = 1;; ++e) {
      const int32_t t = element_type(id, e);
      if (t < 0) break;
      if (t == type && element_int(id, e) == value) ++n;
    }
    return n;
  }
  static bool exists(int32_t id) {
    int32_t err = 0, state = 0;
    pqstst(&id, &err, &state);
    return err == 0 && state != 0;
  }
};

TEST_F(Chart, ListingMatchesTheGoldenListing) {
  start_areas(kScreen);
  CP_NCOLR = 35;
  int32_t st = -1;
  dp_rbldarea(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(CP_CHARTON, 1);
  ASSERT_NE(ST_CHART, 0);
  EXPECT_EQ(posted(AR_CHART), std::vector<int32_t>{ST_CHART});
  std::ostringstream actual;
  for (const std::string& l : listing(ST_CHART)) actual << l << "\n";
  const std::string golden = std::string(TAVRIN_SOURCE_DIR) + "/tests/display/golden/chart.txt";
  std::ifstream in(golden);
  std::stringstream want;
  // A golden file that cannot be opened leaves want empty, so the comparison fails and the current
  // listing is written to the build directory.
  want << in.rdbuf();
  if (want.str() != actual.str()) {
    std::ofstream(std::string(TAVRIN_BINARY_DIR) + "/chart-actual.txt") << actual.str();
  }
  EXPECT_EQ(want.str(), actual.str()) << "actual listing in build directory chart-actual.txt";
  // The chart's area: beside the strip on the right, contents placed for the right side.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  dp_geoconv(0, 0.0f, 0.0f, x0, y0);
  // The strip takes 0.16 of the width, so with the strip on the right the chart runs from 0 to
  // 0.84.
  dp_geoconv(0, 1.0f - 0.16f, 1.0f, x1, y1);
  // Area ids start at 1 and the table at 0. Because r is a reference, r.vp read after dp_arealbl
  // shows the moved viewport.
  const AREAREC& r = areatb.rec[AR_CHART - 1];
  EXPECT_EQ(std::vector<float>(r.vp, r.vp + 4), (std::vector<float>{x0, x1, y0, y1}));
  CP_SIDE = 1;
  dp_arealbl(2);
  float l0 = 0, dummy = 0;
  dp_geoconv(0, 0.16f, 0.0f, l0, dummy);
  // With CP_SIDE at 1 the chart's left edge moves to 0.16, beside the strip on the left.
  EXPECT_FLOAT_EQ(r.vp[0], l0);
  EXPECT_EQ(std::vector<float>(areatb.view[AR_CHART - 1].win, areatb.view[AR_CHART - 1].win + 4),
            (std::vector<float>{x0, x1, y0, y1}))
      << "the window stays that of the right side";
}

TEST_F(Chart, CellsBeyondTheColourCountAreFilledWithTheFirstSystemColour) {
  AreaScreen s = kScreen;
  s.colours = 64;
  start_areas(s);
  ASSERT_EQ(phstat.ctablen, 64);
  // Both colours are set after the areas are opened and before the chart is built, because
  // building writes them into the cells.
  dsp_areacolr[DSP_CBASE] = 8;
  dsp_areacolr[DSP_CSYS1] = 6;
  int32_t st = -1;
  dp_rbldarea(1, st);
  ASSERT_EQ(st, 0);
  const std::vector<int32_t> c = cell_colours(ST_CHART);
  for (int32_t k = 1; k <= 120; ++k) {
    // 64 colours have the indices 0 to 63. With base 8, cell 56 gets 8 + 55 = 63, the last index;
    // cell 57 would need 64, so it gets system colour 6.
    const int32_t want = k <= 56 ? 8 + k - 1 : 6;
    EXPECT_EQ(c[k], gi_mapcolr(want)) << "cell " << k;
  }
}

TEST_F(Chart, NameTwoMarksTheCellsAfterTheDefinedColours) {
  start_areas(kScreen);
  for (int32_t n : {0, 35, 120}) {
    SCOPED_TRACE(n);
    CP_NCOLR = n;
    int32_t st = -1;
    dp_rbldarea(1, st);  // the first time builds, later times move the block only
    ASSERT_EQ(st, 0);
    EXPECT_EQ(named(ST_CHART), after(n));
    EXPECT_EQ(count_type(ST_CHART, PHIGS_EL_LABEL, 50), 1);
    EXPECT_EQ(count_type(ST_CHART, PHIGS_EL_LABEL, 100), 1);
    EXPECT_EQ(count_type(ST_CHART, PHIGS_EL_ADD_NAMES, 2), 1);
    dp_rbldarea(2, st);
    EXPECT_EQ(CP_CHARTON, 0);
  }
  // Built anew for each count, and moved in place by the label routine.
  for (int32_t built : {0, 35, 120}) {
    for (int32_t n : {0, 1, 10, 35, 119, 120}) {
      SCOPED_TRACE(std::to_string(built) + " -> " + std::to_string(n));
      // Mode 2 keeps the structure, so it is deleted here to make mode 1 build it for the count in
      // built; the move that follows then starts from a known place.
      if (ST_CHART != 0) gi_pdst(ST_CHART);
      CP_NCOLR = built;
      int32_t st = -1;
      dp_rbldarea(1, st);
      ASSERT_EQ(st, 0);
      const size_t size = listing(ST_CHART).size();
      CP_NCOLR = n;
      dp_arealbl(1);
      EXPECT_EQ(named(ST_CHART), after(n));
      // An equal element count shows that the block was moved: a copy left behind would lengthen
      // the listing.
      EXPECT_EQ(listing(ST_CHART).size(), size);
      EXPECT_EQ(count_type(ST_CHART, PHIGS_EL_LABEL, 50), 1);
      dp_rbldarea(2, st);
    }
  }
}

TEST_F(Chart, RebuildAfterAScreenChange) {
  start_areas(kScreen);
  const int32_t baseline = vp_taken();
  // Never built: nothing happens.
  phigs_log_clear();
  phigs_log_enable(1);
  int32_t st = -1;
  dp_rbldarea(3, st);
  phigs_log_enable(0);
  EXPECT_EQ(st, 0);
  for (const std::string& l : phigs_log())
    EXPECT_EQ(l.rfind("pqstst", 0), 0u) << "only the existence is asked: " << l;
  EXPECT_EQ(CP_CHARTON, 0);
  // Shown, then rebuilt: deleted and built again on the same area.
  dp_rbldarea(1, st);
  ASSERT_EQ(st, 0);
  // The id and the listing are copied before the rebuild, so the checks compare old values with
  // new ones and not a global with itself.
  const int32_t area = AR_CHART;
  const std::vector<std::string> first = listing(ST_CHART);
  dp_rbldarea(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(AR_CHART, area);
  EXPECT_EQ(listing(ST_CHART), first);
  EXPECT_EQ(posted(area), std::vector<int32_t>{ST_CHART});
  EXPECT_EQ(vp_taken(), baseline + 1);
  // Removed: the area goes, the structure stays; a rebuild then only deletes it.
  dp_rbldarea(2, st);
  EXPECT_EQ(CP_CHARTON, 0);
  EXPECT_EQ(vp_taken(), baseline);
  EXPECT_TRUE(exists(ST_CHART));
  // A copy of the whole table; the memcmp below then catches a change to any area, not just to the
  // chart's.
  const AREATB before = areatb;
  dp_rbldarea(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(exists(ST_CHART));
  EXPECT_EQ(CP_CHARTON, 0);
  EXPECT_EQ(vp_taken(), baseline);
  EXPECT_EQ(std::memcmp(&before, &areatb, sizeof before), 0);
}

TEST_F(Chart, AFullStackDrawsNothing) {
  start_areas(kScreen);
  std::vector<int32_t> ids;
  // Takes areas until a request is refused, so that none is left for the chart. The ids are kept
  // so that the areas can be given back at the end.
  for (;;) {
    int32_t area = 0, st = 0;
    dp_areavpset(1, 0, 1, 3, area, st);
    if (st != 0) break;
    ids.push_back(area);
  }
  int32_t st = -1;
  dp_rbldarea(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(AR_CHART, 0);
  EXPECT_EQ(CP_CHARTON, 0);
  EXPECT_EQ(ST_CHART, 0);
  for (int32_t id : ids) dp_areavp(id, st);
}

// ---- items --------------------------------------------------------------------------------

class Items : public AreaTest {
 protected:
  // Structure 900 is open when a test starts and TearDown closes it. A test that closes it for
  // listing therefore opens it again as its last step.
  void SetUp() override {
    start_areas(kScreen);
    gi_opnst(900);
  }
  void TearDown() override {
    gi_clsst();
    AreaTest::TearDown();
  }
};

TEST_F(Items, TextItems) {
  const std::vector<TEXT16> hello = t16("Hello");
  dp_txtitem(0.002f, 0.3f, 4, 0, hello.data());
  dp_txtitem(0.005f, 0.3f, -1, 0, hello.data());
  dp_txtitem(0.2f, 0.4f, 0, 23187, hello.data());  // the message, not the given text
  // 300 units are more than the 256 that a given text may keep, so the expected element holds 256
  // of them.
  std::vector<TEXT16> long_text(300, TEXT16::of('y'));
  long_text.push_back(TX_END);
  dp_txtitem(0.5f, 0.5f, -1, 0, long_text.data());
  // A message number other than 0 takes the place of the text, which is why the pointer can be
  // null here.
  dp_txtitem(0.5f, 0.6f, -1, 23190, nullptr);  // a 200-unit message
  gi_clsst();
  const std::vector<std::string> l = listing(900);
  const std::string tc = type_str(PHIGS_EL_TEXT_COLR_IND), tx = type_str(PHIGS_EL_X_TEXT16);
  // Five calls give seven elements: 2 + 1 + 2 + 1 + 1. Colours 4 and 0 each add a colour element,
  // and -1 adds none.
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0], tc + " " + std::to_string(gi_mapcolr(4)));
  EXPECT_EQ(l[1], tx + " \"Hello\" 0.0050 0.3000") << "x raised to 0.005";
  EXPECT_EQ(l[2], tx + " \"Hello\" 0.0050 0.3000") << "no colour below 0";
  EXPECT_EQ(l[3], tc + " 0");
  EXPECT_EQ(l[4], tx + " \"Colours\" 0.2000 0.4000");
  EXPECT_EQ(l[5], tx + " \"" + std::string(256, 'y') + "\" 0.5000 0.5000");
  EXPECT_EQ(l[6], tx + " \"" + std::string(200, 'x') + "\" 0.5000 0.6000")
      << "a long message whole";
  gi_opnst(900);
}

TEST_F(Items, ColouredLine) {
  // The ends are passed as x0, y0, x1, y1, while the listing puts both x values before both y
  // values.
  dp_plcolr(0.1f, 0.2f, 0.3f, 0.4f, 3);
  gi_clsst();
  EXPECT_EQ(listing(900), (std::vector<std::string>{
                              type_str(PHIGS_EL_LINE_COLR_IND) + " 1",
                              type_str(PHIGS_EL_POLYLINE) + " 0.1000 0.3000 0.2000 0.4000"}));
  gi_opnst(900);
}

// ---- one picture ------------------------------------------------------------------------

TEST_F(Chart, PictureOfTheAreas) {
  AreaScreen s{320, 240, 0.345f, 0.259f, 1, 128};
  start_areas(s);
  dp_msgarea(1, 2);
  dp_msgarea(2, 4);
  CP_NCOLR = 40;
  int32_t st = -1;
  dp_rbldarea(1, st);
  ASSERT_EQ(st, 0);
  // The workstation is updated before the comparison, so that the picture contains what was just
  // posted.
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "areas", 8, 40));
}

}  // namespace
