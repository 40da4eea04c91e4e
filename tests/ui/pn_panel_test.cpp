// Panels: opening panel files from the three locations, placement and the view window,
// iconising, display priority, the message panel and deletion.
#include <cmath>

#include "pn_fixture.h"

namespace {

// Tests of whole panels, which are placed by offsets from the screen area's corners, so that the
// expected extents do not depend on the limits of the area in use.
class PnPanel : public PnTest {
 protected:
  // The base set-up goes first: it starts the workstation and the graphics interface, and the
  // limits are asked for only after that.
  void SetUp() override {
    PnTest::SetUp();
    qrygeo(&xmin, &xmax, &ymin, &ymax);
  }
  // Returns a copy of the extent in the order left, bottom, right, top. Being a copy, it keeps the
  // old values when a later call changes the panel, which the iconising test relies on.
  static std::vector<float> ext(const PN_PANEL* p) { return {p->ext, p->ext + 4}; }
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// A 20 by 10 design plane with text widget 1 in it. The size line with its newline is 13
// characters long; the test of the three locations cuts it off by that count, so the two must
// change together.
const char kSmall[] = "size: 20, 10\ntext: 1\npos: 1, 1\nlabel: \"hi\"\n";

TEST_F(PnPanel, GeometryIsAScreenArea) {
  EXPECT_LT(xmin, xmax);
  EXPECT_LT(ymin, ymax);
}

// Each step looks at the errors left by one open, and the steps build on the panels left by those
// before.
TEST_F(PnPanel, FileFromTheThreeLocations) {
  // The extent is 0.2 by 0.1, the same 2 to 1 as the design size in the files written below.
  const float ll[2] = {xmin + 0.1f, ymin + 0.1f}, ur[2] = {xmin + 0.3f, ymin + 0.2f};
  int32_t id = 0, st = -1;
  // Nowhere: status 2, the panel is gone, a message panel names both language paths.
  pn_open("nothere   ", ll, ur, nullptr, id, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(pn_findpanel(id), nullptr);
  const std::string lang = root / "En_US/PANELS/nothere";
  // Both language paths are the En_US one here, so the same pair of lines comes twice. An error
  // line holds 50 characters, hence the cut of the path.
  const std::vector<std::string> want = {
      "Error, cannot read panel Resource File:", lang.substr(0, 50),
      "Error, cannot read panel Resource File:", lang.substr(0, 50)};
  EXPECT_EQ(errors(), want);
  ASSERT_NE(pnca.panels, nullptr);
  EXPECT_TRUE(pnca.panels->flags & PN_ABOVE);  // the message panel
  EXPECT_EQ(pnca.panels->callback, &pn_msgclose);
  // The message panel has to go, since the panel opened next is expected to have no successor in
  // the list.
  int32_t ds = 0;
  pn_delete(pnca.panels->id, ds);
  // Only under En_US: opened, no message panel; a ten-character name uses eight.
  write("En_US/PANELS", "abcdefgh", kSmall);
  pn_open("abcdefghij", ll, ur, nullptr, id, st);
  EXPECT_EQ(st, 0);
  PN_PANEL* p = pn_findpanel(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->next, nullptr);
  EXPECT_NE(pn_findwidget(id, 1), nullptr);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  // The panel directory comes first; a faulty file's messages are dropped.
  write("work", "logpass", "size: 20, 10\nfoo: 1\n" + std::string(kSmall).substr(13));
  // The blanks that pad the name are not part of the file name: the file written is plain logpass.
  pn_open("logpass   ", ll, ur, nullptr, id, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
  EXPECT_EQ(pnca.panels->id, id);
  EXPECT_EQ(pnca.panels->dsize[0], 20.0f);
  // A name that is a path is not looked up outside the directories.
  pn_open("../work/x", ll, ur, nullptr, id, st);
  EXPECT_EQ(st, 2);
}

TEST_F(PnPanel, PlacementCutsPushesAndKeepsProportions) {
  const float w = xmax - xmin, h = ymax - ymin;
  struct Case {
    std::string name;
    float ext[4];
    std::vector<float> want;
  };
  // Design 20 x 10; the extent's proportions follow it.
  const std::vector<Case> cases = {
      {"inside",
       {xmin + 0.1f, ymin + 0.1f, xmin + 0.3f, ymin + 0.2f},
       {xmin + 0.1f, ymin + 0.1f, xmin + 0.3f, ymin + 0.2f}},
      {"partly below",
       {xmin + 0.1f, ymin - 0.05f, xmin + 0.3f, ymin + 0.05f},
       {xmin + 0.1f, ymin, xmin + 0.3f, ymin + 0.1f}},
  };
  for (const Case& c : cases) {
    write("work", "p", kSmall);
    int32_t id = 0, st = -1;
    pn_open("p", c.ext, c.ext + 2, nullptr, id, st);
    ASSERT_EQ(st, 0) << c.name;
    const PN_PANEL* p = pn_findpanel(id);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p->ext[k], c.want[k], 1e-4) << c.name << " " << k;
    EXPECT_NE(p->area, 0);
    EXPECT_TRUE(dp_validarea(p->area));
    // The area number is kept apart from the record, because p must not be read once pn_delete has
    // run.
    const int32_t area = p->area;
    pn_delete(id, st);
    EXPECT_FALSE(dp_validarea(area));
  }
  // Wider than the screen: cut to its width, then lowered so that one scale shows the
  // whole design plane and fills one direction.
  write("work", "p", kSmall);
  const float ll[2] = {xmin - 1, ymin + 0.05f}, ur[2] = {xmax + 1, ymin + 0.05f + h * 0.9f};
  int32_t id = 0, st = -1;
  pn_open("p", ll, ur, nullptr, id, st);
  ASSERT_EQ(st, 0);
  const PN_PANEL* p = pn_findpanel(id);
  EXPECT_NEAR(p->ext[0], xmin, 1e-6);
  EXPECT_NEAR(p->ext[2], xmax, 1e-6);
  EXPECT_NEAR(p->ext[3], ur[1], 1e-6);
  EXPECT_GE(p->ext[1], ymin);
  // scale is design units per screen unit, so fw and fh tell how many times the window spans the
  // design's width and height. The smaller must be 1: below 1 part of the design would be cut off,
  // above 1 neither direction would be filled.
  const float fw = (p->ext[2] - p->ext[0]) * p->scale / 20,
              fh = (p->ext[3] - p->ext[1]) * p->scale / 10;
  EXPECT_NEAR(std::min(fw, fh), 1.0f, 1e-4);
  EXPECT_GE(std::max(fw, fh), 1.0f - 1e-4);
  // The width is the tight direction here: 20 design units over the full screen width.
  EXPECT_NEAR(p->scale, 20 / w, 1e-3);
}

TEST_F(PnPanel, ExtentKeepsTheTopEdgeAndTheMinimum) {
  write("work", "p", "size: 20, 10\nminsize: 10, 6\ntext: 1\npos: 1, 1\nlabel: \"x\"\n");
  const float ll[2] = {xmin + 0.1f, ymin + 0.1f}, ur[2] = {xmin + 0.3f, ymin + 0.2f};
  int32_t id = 0, st = -1;
  pn_open("p", ll, ur, nullptr, id, st);
  ASSERT_EQ(st, 0);
  PN_PANEL* p = pn_findpanel(id);
  const float scale = p->scale;
  // 20 design units over a width of 0.2 give 100 units per screen unit, the factor that turns
  // minsize into the screen sizes below.
  EXPECT_NEAR(scale, 100.0f, 1e-3);
  // Asks for 0.02 by 0.02, that is 2 by 2 design units, which is under the minimum of 10 by 6 in
  // both directions.
  const float l2[2] = {xmin + 0.1f, ymin + 0.18f}, u2[2] = {xmin + 0.12f, ymin + 0.2f};
  pn_setextent(id, l2, u2, st);
  EXPECT_NEAR(p->ext[3], ymin + 0.2f, 1e-5);        // top kept
  EXPECT_NEAR(p->ext[3] - p->ext[1], 0.06f, 1e-5);  // minimum height 6 / 100
  EXPECT_NEAR(p->ext[2] - p->ext[0], 0.10f, 1e-5);  // minimum width 10 / 100
  // Without a size icon the design plane is centred in the window.
  EXPECT_NEAR(p->win[0], 5.0f, 1e-3);
  EXPECT_NEAR(p->win[1], 15.0f, 1e-3);
  EXPECT_NEAR(p->win[2], 2.0f, 1e-3);
  EXPECT_NEAR(p->win[3], 8.0f, 1e-3);
  const float zero[2] = {0, 0};
  pn_setextent(9999, zero, zero, st);
  EXPECT_EQ(st, 2);
}

TEST_F(PnPanel, IconisingUsesAStripAndRestores) {
  write("work", "p", "size: 20, 10\npanel: \"Tools\"\ntext: 1\npos: 1, 1\nlabel: \"x\"\n");
  const float ll[2] = {xmin + 0.1f, ymin + 0.3f}, ur[2] = {xmin + 0.3f, ymin + 0.4f};
  int32_t id = 0, st = -1;
  pn_open("p", ll, ur, nullptr, id, st);
  ASSERT_EQ(st, 0);
  PN_PANEL* p = pn_findpanel(id);
  const auto normal = ext(p);
  pn_iconify(*p);
  EXPECT_TRUE(p->flags & PN_ICONISED);
  EXPECT_NEAR(p->ext[1], ymin, 1e-6);
  EXPECT_NEAR(p->ext[3] - p->ext[1], 0.02f, 1e-6);
  // The width does not follow the panel's 0.2: with the title Tools it is 0.07 + 0.04 = 0.11.
  EXPECT_NEAR(p->ext[2] - p->ext[0], 7 * 0.01f + 0.04f, 1e-6);
  float lo[2], hi[2], dw, dh;
  // While the panel is iconised the query still answers with the normal extent, not the strip's.
  pn_qextent(id, lo, hi, dw, dh, st);
  EXPECT_EQ(lo[0], normal[0]);
  EXPECT_EQ(hi[1], normal[3]);
  const auto strip = ext(p);
  // The same call switches both ways. The third call must give the first strip again, so a round
  // trip does not shift it.
  pn_iconify(*p);
  EXPECT_EQ(ext(p), normal);
  pn_iconify(*p);
  EXPECT_EQ(ext(p), strip);
}

TEST_F(PnPanel, MessagePanelStaysAbove) {
  const TEXT16 line[50] = {};
  std::vector<TEXT16> lines(100, TX_BLANK);
  int32_t st = -1;
  pn_msgpanel(2, 50, lines.data(), st);
  ASSERT_EQ(st, 0);
  PN_PANEL* msg = pnca.panels;
  EXPECT_NE(pn_findwidget(msg->id, 99), nullptr);
  write("work", "p", kSmall);
  const float ll[2] = {xmin + 0.1f, ymin + 0.1f}, ur[2] = {xmin + 0.3f, ymin + 0.2f};
  int32_t id = 0;
  pn_open("p", ll, ur, nullptr, id, st);
  ASSERT_EQ(st, 0);
  PN_PANEL* p = pn_findpanel(id);
  // The message panel's area is drawn after the new one.
  EXPECT_LT(dp_areaslot(*dp_arearec(p->area)), dp_areaslot(*dp_arearec(msg->area)));
  pn_vpprio(2, 77, p->area, st);
  EXPECT_EQ(st, 1);
  (void)line;
}

TEST_F(PnPanel, HidingReleasesTheAreaAndTheEdit) {
  write("work", "p", kSmall);
  const float ll[2] = {xmin + 0.1f, ymin + 0.1f}, ur[2] = {xmin + 0.3f, ymin + 0.2f};
  int32_t id = 0, st = -1;
  pn_open("p", ll, ur, nullptr, id, st);
  PN_PANEL* p = pn_findpanel(id);
  const int32_t area = p->area;
  // The edit is set directly in the shared state, with no input events, so that only the clearing
  // of it is tested.
  pnca.editpanel = id;
  pnca.editwidget = 1;
  pn_setvis(id, 0, st);
  EXPECT_EQ(p->area, 0);
  EXPECT_FALSE(dp_validarea(area));
  EXPECT_EQ(pnca.editpanel, 0);
  pn_setvis(id, 1, st);
  EXPECT_NE(p->area, 0);
  // Hiding has cleared the edit, so it is set again to show that deletion clears it as well.
  pnca.editpanel = id;
  pn_delete(id, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pnca.editpanel, 0);
  pn_delete(id, st);
  EXPECT_EQ(st, 2);
}

TEST_F(PnPanel, RecordOperationsRefuseMissingOnes) {
  PN_PANEL* p = bare_panel();
  int32_t st = -1;
  pn_seticons(p->id, 4, 1, st);
  EXPECT_EQ(st, 2);
  pn_seticons(p->id, 2, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(p->savsize, 1);
  // Of 17 lines of 60 characters the first 15 are kept, each cut to 50, and the last two are
  // dropped.
  for (int k = 0; k < 17; ++k) pn_errline(std::string(60, static_cast<char>('a' + k)).c_str());
  EXPECT_EQ(pnca.nerr, 15);
  EXPECT_EQ(std::string(pnca.err[0]), std::string(50, 'a'));
  pn_setgravity(p->id, 1, 1, st);
  EXPECT_EQ(st, 1);
  pn_postpick(p->id, 1, st);
  EXPECT_EQ(st, 1);
  float ll[2], ur[2], w, h;
  pn_qextent(4242, ll, ur, w, h, st);
  EXPECT_EQ(st, 2);
  // The title has no end mark of its own, as its length is passed. It is cut to 100 units, and the
  // end mark goes into unit 100, after the last one kept.
  TEXT16 title[120];
  for (auto& u : title) u = TEXT16::of('T');
  pn_settitle(*p, 120, title);
  EXPECT_EQ(p->titlelen, 100);
  EXPECT_TRUE(p->title[100].is_end());
}

}  // namespace
