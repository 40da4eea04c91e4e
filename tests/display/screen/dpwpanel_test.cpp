// The width panel and its list: golden element listings, the list without widths, pages of
// a long list, the value format, table mode and the in-use marker, the preset switch, the
// rebuild modes, areas that cannot be had, and a picture.
#include "panel_fixture.h"

namespace {

// The tests that compare against this screen get twenty list rows per page and twelve page buttons
// from it.
constexpr AreaScreen kLarge{1024, 768, 0.345f, 0.259f, 0, 256};

// These tests share global panel state: a test sets the WP_ words and the width in use, calls
// dp_rbldgrp2 and then reads back the structures it built. Mode 1 shows the panel, mode 2 takes it
// off the screen, and mode 3 rebuilds it only where it is still posted.
class WpShow : public PanelTest {
 protected:
  // 45 widths 0.1, 0.2, ... 4.5.
  static void many() {
    std::vector<double> v;
    for (int32_t k = 1; k <= 45; ++k) v.push_back(0.1 * k);
    widths(v);
  }
  // Collects pick ids in structure order with duplicates kept, so a result shows both which rows
  // can be picked and their sequence. A negative element type marks the end of the structure.
  static std::vector<int32_t> picks(int32_t id) {
    std::vector<int32_t> r;
    for (int32_t e = 1; element_type(id, e) >= 0; ++e)
      if (element_type(id, e) == PHIGS_EL_PICK_ID) r.push_back(element_int(id, e));
    return r;
  }
};

TEST_F(WpShow, ListingsMatchTheGoldenListings) {
  open(kLarge, 17);
  widths({0.25, 0.5, 1.0, 12.3456, 123.4567});
  // The current width (2) and the width in use (3) differ on purpose: the first places the
  // outline, the second the asterisk, so a mix-up of the two shows in the listing.
  WP_CURWID = 2;
  at_setwidth(3);
  int32_t st = -1;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(posted(AR_WPANEL), std::vector<int32_t>{ST_WPANEL});
  EXPECT_EQ(posted(AR_WLIST), std::vector<int32_t>{ST_WLIST});
  EXPECT_TRUE(matches_golden_listing(ST_WPANEL, "wpanel_large"));
  EXPECT_TRUE(matches_golden_listing(ST_WLIST, "wlist_large"));
  // Values: 9 characters with 4 decimals, right-justified, at the list's value column.
  const WP_LAYSET& l = wp_layout();
  EXPECT_EQ(
      texts(block(ST_WLIST, 25, 50)),
      (std::vector<std::string>{"   0.2500", "   0.5000", "   1.0000", "  12.3456", " 123.4567"}));
  // Row k sits at wy0 + (k - 1) * wdy, so the fifth and last value is expected four steps from the
  // first row.
  const std::vector<std::string> b = block(ST_WLIST, 25, 50);
  EXPECT_EQ(b.back(), std::to_string(PHIGS_EL_X_TEXT16) + " \" 123.4567\" " + fmt(sx(l.valx)) +
                          " " + fmt(sy(l.wy0 + 4.0f * l.wdy)));
  EXPECT_EQ(texts(block(ST_WLIST, 300, 400)), std::vector<std::string>{"*"});
  // The panel: twelve page buttons, buttons 2 to 12 beyond the last page in use.
  EXPECT_EQ(picks(ST_WPANEL),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 31, 32, 33}));
  // Five widths fit on page 1, so button 1 is highlighted as the current page and button 2 already
  // has nothing to lead to.
  EXPECT_EQ(colour_after_pick(ST_WPANEL, 1), gi_mapcolr(dsp_areacolr[DSP_CHILITE]));
  EXPECT_EQ(colour_after_pick(ST_WPANEL, 2), gi_mapcolr(dsp_areacolr[DSP_CBACK]));
  // Small screen: 24 buttons.
  dp_rbldgrp2(2, st);
  phstat.devword = 9;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  // The four buttons 30 to 33 stay the same on the small screen; only the page buttons grow from
  // 12 to 24.
  EXPECT_EQ(picks(ST_WPANEL).size(), 24u + 4u);
  EXPECT_TRUE(matches_golden_listing(ST_WPANEL, "wpanel_small"));
  EXPECT_TRUE(matches_golden_listing(ST_WLIST, "wlist_small"));
}

TEST_F(WpShow, NoWidthShowsTheMessageAndTheOutlineOnRowOne) {
  open(kLarge, 17);
  int32_t st = -1;
  dp_rbldgrp2(1, st);  // no value table at all (status 9)
  ASSERT_EQ(st, 0);
  const WP_LAYSET& l = wp_layout();
  const std::vector<std::string> items = block(ST_WLIST, 25, 50);
  ASSERT_EQ(items.size(), 3u);
  // The message row carries pick id 0, which matches no width index because those start at 1.
  EXPECT_EQ(items[0], std::to_string(PHIGS_EL_PICK_ID) + " 0");
  EXPECT_EQ(items[2], std::to_string(PHIGS_EL_X_TEXT16) + " \"No widths\" " + fmt(sx(l.valx)) +
                          " " + fmt(sy(l.wy0)));
  const float y = sy(l.wy0) + sh(l.loy);
  const std::vector<std::string> o = block(ST_WLIST, 200, 300);
  ASSERT_EQ(o.size(), 2u);
  // The outline is a closed polyline of five points, and the listing gives all x values before all
  // y values. The first corner is repeated at the end of each group.
  EXPECT_EQ(o[1], std::to_string(PHIGS_EL_POLYLINE) + " " + fmt(sx(l.loutx0)) + " " +
                      fmt(sx(l.loutx1)) + " " + fmt(sx(l.loutx1)) + " " + fmt(sx(l.loutx0)) + " " +
                      fmt(sx(l.loutx0)) + " " + fmt(y) + " " + fmt(y) + " " + fmt(y + sh(l.loh)) +
                      " " + fmt(y + sh(l.loh)) + " " + fmt(y));
  EXPECT_EQ(block(ST_WLIST, 300, 400), std::vector<std::string>{});
  // Every page button but the first is drawn in the background colour.
  for (int32_t k = 2; k <= 12; ++k)
    EXPECT_EQ(colour_after_pick(ST_WPANEL, k), gi_mapcolr(dsp_areacolr[DSP_CBACK])) << k;
}

TEST_F(WpShow, FortyFiveWidthsOnThreePages) {
  open(kLarge, 17);
  many();
  // With twenty rows per page, width 43 falls on page (43 - 1) / 20 + 1 = 3, so showing the panel
  // must open that page without a page button being pressed.
  WP_CURWID = 43;
  int32_t st = -1;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(WP_PAGE, 3);
  for (int32_t k = 1; k <= 12; ++k) {
    const int32_t want = k == 3 ? DSP_CHILITE : k > 3 ? DSP_CBACK : DSP_CPLAIN;
    EXPECT_EQ(colour_after_pick(ST_WPANEL, k), gi_mapcolr(dsp_areacolr[want])) << k;
  }
  // The list structure holds all 45 rows whatever the page is. A page is chosen by moving the
  // area's view window, which is why the window limits are checked separately below.
  std::vector<int32_t> want;
  for (int32_t k = 1; k <= 45; ++k) want.push_back(k);
  EXPECT_EQ(picks(ST_WLIST), want);
  // The window shows rows 41-60: widths 41-45 and empty rows.
  const WP_LAYSET& l = wp_layout();
  // Area ids count from 1 and the view table from 0. Elements 2 and 3 of the window are its lower
  // and upper y limits.
  const float* win = areatb.view[AR_WLIST - 1].win;
  EXPECT_FLOAT_EQ(win[2], sy(l.wy0 + 59.0f * l.wdy - 0.24f * l.loh));
  EXPECT_FLOAT_EQ(win[3], sy(l.wy0 + 40.0f * l.wdy + 0.9f * l.loh));
  const float row41 = sy(l.wy0 + 40.0f * l.wdy), row45 = sy(l.wy0 + 44.0f * l.wdy);
  EXPECT_LT(row41, win[3]);
  EXPECT_GT(row45, win[2]);
  EXPECT_GT(sy(l.wy0 + 39.0f * l.wdy), win[3]) << "width 40 lies above the window";
  // The outline around width 43.
  const std::vector<std::string> o = block(ST_WLIST, 200, 300);
  ASSERT_EQ(o.size(), 2u);
  // The spaces around the number make the search match a whole coordinate rather than part of a
  // longer one.
  EXPECT_NE(o[1].find(" " + fmt(sy(l.wy0 + 42.0f * l.wdy) + sh(l.loy)) + " "), std::string::npos);
  // The width in use on another page has no marker here.
  at_setwidth(5);
  dp_rbldgrp2(3, st);
  EXPECT_EQ(WP_PAGE, 3);
  EXPECT_EQ(block(ST_WLIST, 300, 400), std::vector<std::string>{});
  // Width 44 lies on page 3, unlike width 5 on page 1, so the same rebuild now draws the marker.
  at_setwidth(44);
  dp_rbldgrp2(3, st);
  EXPECT_EQ(texts(block(ST_WLIST, 300, 400)), std::vector<std::string>{"*"});
}

TEST_F(WpShow, TableModePicksAndTheMarkerFromTheTable) {
  open(kLarge, 17);
  widths({0.25, 0.5, 1.0});
  // Table values: 1.0, 0.3 (no entry), 0.25.
  WP_TABVAL[1] = 1.0f;
  WP_TABVAL[2] = 0.3f;
  WP_TABVAL[3] = 0.25f;
  WP_TABMODE = 1;
  WP_CURALT = 2;
  at_setwidth(1);  // 0.25: table index 3
  int32_t st = -1;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  // Rows follow the table, but each pick id is the index of the equal value in the model: 1.0 is
  // entry 3, 0.3 has none and gives 0, and 0.25 is entry 1.
  EXPECT_EQ(picks(ST_WLIST), (std::vector<int32_t>{3, 0, 1}));
  EXPECT_EQ(texts(block(ST_WLIST, 25, 50)),
            (std::vector<std::string>{"   1.0000", "   0.3000", "   0.2500"}));
  // The marker index counts table rows, not model widths: width 1 is 0.25, which stands in table
  // row 3.
  EXPECT_EQ(WP_MARKIDX, 3);
  const WP_LAYSET& l = wp_layout();
  const std::vector<std::string> mk = block(ST_WLIST, 300, 400);
  ASSERT_EQ(mk.size(), 2u);
  EXPECT_EQ(mk[1], std::to_string(PHIGS_EL_X_TEXT16) + " \"*\" " + fmt(sx(l.markx)) + " " +
                       fmt(sy(l.wy0 + 2.0f * l.wdy)));
  EXPECT_NE(block(ST_WLIST, 200, 300)[1].find(fmt(sy(l.wy0 + l.wdy) + sh(l.loy))),
            std::string::npos)
      << "outline around the table mode's current width";
  // Button 32's label is highlighted in table mode.
  const std::vector<std::string> b = block(ST_WPANEL, 100, 125);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], std::to_string(PHIGS_EL_TEXT_COLR_IND) + " " +
                      std::to_string(gi_mapcolr(dsp_areacolr[DSP_CHILITE])));
  EXPECT_EQ(texts(b), std::vector<std::string>{"Table"});
  // A width in use that the table lacks: no marker.
  at_setwidth(2);  // 0.5
  // dp_stlabel keeps the old marker index when the value is not found, so the 3 left by the first
  // build is cleared before this rebuild.
  WP_MARKIDX = 0;
  dp_rbldgrp2(3, st);
  EXPECT_EQ(block(ST_WLIST, 300, 400), std::vector<std::string>{});
}

TEST_F(WpShow, ScreenChangeMapsThePage) {
  open(kLarge, 17);
  many();
  WP_CURWID = 25;
  int32_t st = -1;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(WP_PAGE, 2);
  phstat.devword = 9;
  dp_rbldgrp2(3, st);
  EXPECT_EQ(WP_PRESET, 2);
  EXPECT_EQ(WP_PERPAGE, 10);
  // Page 2 of twenty starts at row 21, which is on page 3 of ten, and so is the current width 25.
  // Going back, row 21 leads to page 2 again.
  EXPECT_EQ(WP_PAGE, 3);
  EXPECT_EQ(colour_after_pick(ST_WPANEL, 3), gi_mapcolr(dsp_areacolr[DSP_CHILITE]));
  phstat.devword = 17;
  dp_rbldgrp2(3, st);
  EXPECT_EQ(WP_PAGE, 2);
  EXPECT_EQ(WP_PERPAGE, 20);
}

TEST_F(WpShow, RebuildRulesAndAreas) {
  open(kLarge, 17);
  const int32_t baseline = vp_taken();
  int32_t st = -1;
  // Nothing has been shown yet, so a rebuild must neither create a structure nor take a viewport.
  dp_rbldgrp2(3, st);
  EXPECT_EQ(ST_WPANEL, 0);
  EXPECT_EQ(vp_taken(), baseline);
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  // One viewport goes to the panel and one to the list. The later checks against this count catch
  // a repeated show that takes more without giving any back.
  EXPECT_EQ(vp_taken(), baseline + 2);
  const std::vector<std::string> panel = listing(ST_WPANEL), list = listing(ST_WLIST);
  dp_rbldgrp2(1, st);  // shown again: built anew, not added to
  EXPECT_EQ(listing(ST_WPANEL), panel);
  EXPECT_EQ(listing(ST_WLIST), list);
  dp_rbldgrp2(2, st);
  dp_rbldgrp2(1, st);
  EXPECT_EQ(vp_taken(), baseline + 2);
  dp_rbldgrp2(3, st);
  EXPECT_EQ(listing(ST_WPANEL), panel);
  EXPECT_EQ(posted(AR_WPANEL), std::vector<int32_t>{ST_WPANEL});
  dp_rbldgrp2(2, st);
  EXPECT_EQ(vp_taken(), baseline);
  // Removal gives the viewports back but leaves the structures in the store; the next rebuild
  // finds them posted nowhere and deletes them.
  EXPECT_TRUE(exists(ST_WPANEL));
  // Removed, so posted nowhere: a rebuild only deletes.
  dp_rbldgrp2(3, st);
  EXPECT_FALSE(exists(ST_WPANEL));
  EXPECT_FALSE(exists(ST_WLIST));
  // No areas to be had.
  std::vector<int32_t> ids;
  // Takes areas until a request fails, keeping the ids so that each can be handed to dp_areavp
  // once the refused show has been checked.
  for (;;) {
    int32_t area = 0, s = 0;
    dp_areavpset(1, 0, 1, 3, area, s);
    if (s != 0) break;
    ids.push_back(area);
  }
  dp_rbldgrp2(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_FALSE(exists(ST_WPANEL));
  for (int32_t id : ids) dp_areavp(id, st);
}

TEST_F(WpShow, PictureWithFortyFiveWidths) {
  open(AreaScreen{640, 480, 0.345f, 0.259f, 0, 256}, 17);
  many();
  // The outline falls on row 3 and the marker on row 2, both on page 1, so the picture shows them
  // apart.
  WP_CURWID = 3;
  at_setwidth(2);
  int32_t st = -1;
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "wpanel_45", 8, 40));
}

}  // namespace

// The host's screen refresh rebuilds the shown panels on their areas.
class PanelRefresh : public PanelTest {};

TEST_F(PanelRefresh, BothPanelsAreBuiltAgainOnTheirAreas) {
  open(kLarge, 17);
  widths({0.5, 1.0});
  CP_CURCLR = 45;
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  dp_rbldgrp2(1, st);
  ASSERT_EQ(st, 0);
  // The area ids are copied before the refresh because the AR_ words are read again afterwards;
  // the panels must come back on the same areas.
  const int32_t areas[4] = {AR_CPANEL, AR_CLIST, AR_WPANEL, AR_WLIST};
  const int32_t ids[4] = {ST_CPANEL, ST_CLIST, ST_WPANEL, ST_WLIST};
  std::vector<std::vector<std::string>> before;
  for (int32_t id : ids) before.push_back(listing(id));
  dp_grp1alt(1, 4, nullptr);  // a page chosen after showing is kept
  // Taken after the page change, since the listing saved in the loop above still belongs to the
  // earlier page.
  const std::vector<std::string> list4 = listing(ST_CLIST);
  refrsh();
  const int32_t now[4] = {AR_CPANEL, AR_CLIST, AR_WPANEL, AR_WLIST};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(now[k], areas[k]);
    EXPECT_TRUE(exists(ids[k]));
    EXPECT_EQ(posted(areas[k]), std::vector<int32_t>{ids[k]});
  }
  EXPECT_EQ(CP_PAGE, 4);
  EXPECT_EQ(listing(ST_CLIST), list4);
  EXPECT_EQ(listing(ST_WPANEL), before[2]);
  EXPECT_EQ(listing(ST_WLIST), before[3]);
}
