// The colour panel and its list on the screen: golden element listings of both presets and
// colour counts, the list's marker blocks and kind markers, button 32 on small colour
// tables, the in-place edits against a model of the panel state, the rebuild modes, areas
// that cannot be had, and pictures.
#include <random>

#include "panel_fixture.h"
#include "ui/msgparm.h"

namespace {

// Builds the colour panel and its list with dp_rbldgrp1, edits them in place with dp_grp1alt, and
// reads the resulting elements back by label block or pick id. The input is global state: CP_NCOLR
// is the count of defined colours, CP_CURCLR the current one, at_setcolor sets the one in use, and
// phstat.devword selects the preset. These are set after open and before the build or edit that
// has to see them. In dp_rbldgrp1, mode 1 shows, mode 2 removes and mode 3 rebuilds. One test runs
// random edits and compares the panel with a small model after each.
constexpr AreaScreen kLarge{1024, 768, 0.345f, 0.259f, 0, 256};

struct ShowCase {
  const char* name;
  int32_t colours, diagonal;
};

class CpShow : public PanelTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(CpShow, ListingsMatchTheGoldenListings) {
  const ShowCase c = GetParam();
  AreaScreen s = kLarge;
  s.colours = c.colours;
  open(s, c.diagonal);
  CP_NCOLR = 35;
  CP_CURCLR = 23;
  at_setcolor(25);
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(ST_CPANEL, 0);
  ASSERT_NE(ST_CLIST, 0);
  EXPECT_EQ(posted(AR_CPANEL), std::vector<int32_t>{ST_CPANEL});
  EXPECT_EQ(posted(AR_CLIST), std::vector<int32_t>{ST_CLIST});
  const std::string n = c.name;
  EXPECT_TRUE(matches_golden_listing(ST_CPANEL, "cpanel_" + n));
  EXPECT_TRUE(matches_golden_listing(ST_CLIST, "clist_" + n));
  const bool small = c.diagonal < 10;
  // Colour 23 is current: 22 / 10 + 1 = 3 with ten rows per page, and 22 / 20 + 1 = 2 with twenty.
  EXPECT_EQ(CP_PAGE, small ? 3 : 2);
  // Page buttons from the layout table: pick id, colour, number at the grid position.
  const CP_LAYSET& l = CP_LAYOUT[small ? 1 : 0];
  // The system page is not counted here, because its button has pick id 15: 7 pages leave 6
  // numbered buttons and 13 leave 12.
  const int32_t across = small ? 6 : 4, buttons = small ? 12 : 6;
  const std::vector<std::string> all = listing(ST_CPANEL);
  for (int32_t k = 1; k <= buttons; ++k) {
    SCOPED_TRACE(k);
    const std::string pick = std::to_string(PHIGS_EL_PICK_ID) + " " + std::to_string(k);
    auto p = std::find(all.begin(), all.end(), pick);
    ASSERT_NE(p, all.end());
    // p[1] and p[2] are read below, so two more elements must follow the pick id.
    ASSERT_LT(p + 2, all.end());
    const int32_t want = k == CP_PAGE ? DSP_CHILITE : DSP_CPLAIN;
    EXPECT_EQ(p[1], std::to_string(PHIGS_EL_TEXT_COLR_IND) + " " +
                        std::to_string(gi_mapcolr(dsp_areacolr[want])));
    // Buttons fill the grid row by row. With four across, k = 5 gives column 4 % 4 = 0 and row 4 /
    // 4 = 1, the start of the second row.
    const float x = sx(l.pagex + static_cast<float>((k - 1) % across) * l.pagedx);
    const float y = sy(l.pagey + static_cast<float>((k - 1) / across) * l.pagedy);
    EXPECT_EQ(p[2], std::to_string(PHIGS_EL_X_TEXT16) + " \"" + std::to_string(k) + "\" " + fmt(x) +
                        " " + fmt(y));
  }
  // Every user colour and system colour has its pick id, in order, once.
  std::vector<int32_t> picks;
  for (int32_t e = 1; element_type(ST_CLIST, e) >= 0; ++e)
    if (element_type(ST_CLIST, e) == PHIGS_EL_PICK_ID) picks.push_back(element_int(ST_CLIST, e));
  // 120 user colours are followed by 5 system colours, which makes 125 pick ids.
  std::vector<int32_t> want(125);
  for (int32_t k = 0; k < 125; ++k) want[k] = k + 1;
  EXPECT_EQ(picks, want);
  // Cells beyond the workstation's colours take the first system colour.
  for (int32_t k : {1, 56, 57, 120}) {
    // Colour k has index base + k - 1, and the highest index is c.colours - 1. With 64 colours and
    // a base of 8, k = 56 would get 63 and k = 57 the system colour.
    const int32_t ci = dsp_areacolr[DSP_CBASE] + k > c.colours ? dsp_areacolr[DSP_CSYS1]
                                                               : dsp_areacolr[DSP_CBASE] + k - 1;
    // A pick id that is absent would skip the checks inside without a failure; the comparison of
    // picks above has already shown that each one is there.
    for (int32_t e = 1; element_type(ST_CLIST, e) >= 0; ++e)
      if (element_type(ST_CLIST, e) == PHIGS_EL_PICK_ID && element_int(ST_CLIST, e) == k) {
        EXPECT_EQ(element_type(ST_CLIST, e + 1), PHIGS_EL_INT_COLR_IND) << k;
        EXPECT_EQ(element_int(ST_CLIST, e + 1), gi_mapcolr(ci)) << k;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Presets, CpShow,
                         ::testing::Values(ShowCase{"large_256", 256, 17},
                                           ShowCase{"large_64", 64, 17},
                                           ShowCase{"small_256", 256, 9},
                                           ShowCase{"small_64", 64, 9}),
                         [](const auto& i) { return std::string(i.param.name); });

class CpList : public PanelTest {
 protected:
  // The kind markers written: (text, y) of labels 400-500.
  static std::vector<std::string> kinds() { return texts(block(ST_CLIST, 400, 500)); }
};

TEST_F(CpList, KindMarkersOnlyForDefinedColoursOfThePageShown) {
  open(kLarge, 17);
  CP_NCOLR = 35;
  CP_CURCLR = 30;
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(CP_PAGE, 2);
  std::vector<std::string> want;
  // Page 2 holds rows 21 to 40, but colours end at 35, so 15 markers are expected, with S on odd
  // rows and M on even ones.
  for (int32_t k = 21; k <= 35; ++k) want.push_back(k % 2 == 1 ? "S" : "M");
  EXPECT_EQ(kinds(), want);
  const CP_LAYSET& l = cp_layout();
  const std::vector<std::string> b = block(ST_CLIST, 400, 500);
  ASSERT_GE(b.size(), 2u);
  // Row 21 lies 20 row steps from ly0, so the first marker of page 2 is placed there.
  EXPECT_EQ(b[1], std::to_string(PHIGS_EL_X_TEXT16) + " \"S\" " + fmt(sx(l.lkindx)) + " " +
                      fmt(sy(l.ly0 + 20.0f * l.ldy)));
  dp_grp1alt(1, 3, nullptr);
  EXPECT_EQ(CP_PAGE, 3);
  // Page 3 starts at row 41, beyond the 35 defined colours, so the block between the labels is
  // empty.
  EXPECT_EQ(kinds(), std::vector<std::string>{});
  dp_grp1alt(1, 7, nullptr);  // the system page: the five system colours' kinds
  EXPECT_EQ(kinds(), (std::vector<std::string>{"S", "M", "S", "S", "S"}));
  dp_grp1alt(1, 1, nullptr);
  EXPECT_EQ(kinds().size(), 20u);
}

TEST_F(CpList, NameTwoMarksTheItemsAfterTheDefinedColours) {
  open(kLarge, 17);
  for (int32_t built : {0, 35, 120}) {
    SCOPED_TRACE(built);
    // The structure outlives mode 2, so it is deleted here to have the next build place the block
    // for the count in built.
    if (ST_CLIST != 0) gi_pdst(ST_CLIST);
    CP_NCOLR = built;
    int32_t st = -1;
    dp_rbldgrp1(1, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(named(ST_CLIST), after(built));
    const size_t size = listing(ST_CLIST).size();
    for (int32_t n : {0, 1, 35, 119, 120}) {
      SCOPED_TRACE(n);
      CP_NCOLR = n;
      dp_grp1alt(5, 0, nullptr);
      EXPECT_EQ(named(ST_CLIST), after(n));
      // Moving the block must neither add nor drop elements, whichever way the count changes; the
      // three counts below also rule out a second label or name element.
      EXPECT_EQ(listing(ST_CLIST).size(), size);
      EXPECT_EQ(count_of(ST_CLIST, PHIGS_EL_LABEL, 50), 1);
      EXPECT_EQ(count_of(ST_CLIST, PHIGS_EL_ADD_NAMES, 2), 1);
      EXPECT_EQ(count_of(ST_CLIST, PHIGS_EL_REMOVE_NAMES, 2), 1);
    }
    dp_rbldgrp1(2, st);
  }
}

TEST_F(CpList, NoCurrentColourShowsTheSystemPageWithSystemColourOneOutlined) {
  open(kLarge, 17);
  CP_CURCLR = 0;
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(CP_PAGE, 7);
  // Pick id 15 is the button of the system page, whatever that page's number is in the preset.
  EXPECT_EQ(colour_after_pick(ST_CPANEL, 15), gi_mapcolr(dsp_areacolr[DSP_CHILITE]));
  const CP_LAYSET& l = cp_layout();
  // The first system colour is item 122, so its outline lies 121 row steps from ly0. The polyline
  // has five points, the last repeating the first to close the box.
  const float y = sy(l.ly0 + 121.0f * l.ldy) + sh(l.loy);
  const float x0 = sx(l.loutx0), x1 = sx(l.loutx1), y1 = y + sh(l.loh);
  EXPECT_EQ(
      block(ST_CLIST, 200, 300),
      (std::vector<std::string>{std::to_string(PHIGS_EL_LINE_COLR_IND) + " " +
                                    std::to_string(gi_mapcolr(dsp_areacolr[DSP_CHILITE])),
                                std::to_string(PHIGS_EL_POLYLINE) + " " + fmt(x0) + " " + fmt(x1) +
                                    " " + fmt(x1) + " " + fmt(x0) + " " + fmt(x0) + " " + fmt(y) +
                                    " " + fmt(y) + " " + fmt(y1) + " " + fmt(y1) + " " + fmt(y)}));
  EXPECT_EQ(block(ST_CPANEL, 200, 300), std::vector<std::string>{}) << "no values without a colour";
  // The list window shows rows 121-140.
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  const float* win = areatb.view[AR_CLIST - 1].win;
  // Page 7 ends with row 7 * 20 = 140, which is 139 steps from ly0; its outline edge less 2 * py
  // is the lower limit. The upper limit comes from row 121, 120 steps from ly0, plus the outline
  // height and py.
  EXPECT_FLOAT_EQ(win[2], sy((7.0f * 20.0f - 1.0f) * l.ldy + l.loy + l.ly0) - 2.0f * py);
  EXPECT_FLOAT_EQ(win[3], sy(120.0f * l.ldy + l.ly0 + l.loy + l.loh) + py);
}

TEST_F(CpList, FewColoursNeverShowButton32) {
  AreaScreen s = kLarge;
  s.colours = 64;
  open(s, 17);
  dsp_areacolr[DSP_CBASE] = 44;  // 20 colours beyond it: no button 32
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(CP_BTN32, 0);
  EXPECT_EQ(count_of(ST_CPANEL, PHIGS_EL_PICK_ID, 32), 0);
  EXPECT_EQ(block(ST_CPANEL, 100, 125), std::vector<std::string>{});
  const std::vector<std::string> before = listing(ST_CPANEL);
  // These modes would show, hide, highlight and reset the label of button 32. Without the button
  // each must leave the listing and the flag unchanged.
  for (int32_t m : {11, 10, 8, 9, 11}) {
    dp_grp1alt(m, 0, nullptr);
    EXPECT_EQ(listing(ST_CPANEL), before) << m;
    EXPECT_EQ(CP_BTN32, 0) << m;
  }
  // Button 33 does not depend on the colour count.
  dp_grp1alt(12, 0, nullptr);
  EXPECT_EQ(CP_BTN33, 0);
  EXPECT_EQ(block(ST_CPANEL, 125, 150), std::vector<std::string>{});
  dp_grp1alt(13, 0, nullptr);
  EXPECT_EQ(texts(block(ST_CPANEL, 125, 150)), std::vector<std::string>{"Exit"});
  // Switching button 33 off and on again restores the listing exactly, so the edit leaves no stray
  // elements.
  EXPECT_EQ(listing(ST_CPANEL), before);
}

// ---- in-place edits against a model of the panel state ----------------------------------

struct Model {
  int32_t page = 0, outline = 0;  // outline: list row of the outline, 0 none
  std::vector<int32_t> values;    // the three values shown
  int32_t label32 = 0;            // colour word of the label of button 32 (-1 none)
};

class CpAlt : public PanelTest, public ::testing::WithParamInterface<ShowCase> {
 protected:
  static std::vector<int32_t> colour_values(int32_t k) {
    // No current colour means no values, which matches the empty block on the panel. Otherwise the
    // first three words of the record are the values shown.
    if (k < 1) return {};
    int32_t w[4] = {}, state = 0, st = 0;
    at_ctlrec(6, k, w, state, st);
    return {w[0], w[1], w[2]};
  }
  static int32_t in_use_row() {
    const int32_t c = at_getcolor2();
    // Colour 0 stands for the first system colour, which has row 122 in the list.
    return c == 0 ? 122 : c;
  }
  // The rows of outline polylines between labels 200 and 300 (by their lowest y).
  int32_t outline_row() {
    const std::vector<std::string> b = block(ST_CLIST, 200, 300);
    if (b.empty()) return 0;
    if (b.size() != 2) return -1;
    const CP_LAYSET& l = cp_layout();
    for (int32_t c = 1; c <= 140; ++c) {
      const float y = sy(l.ly0 + static_cast<float>(c - 1) * l.ldy) + sh(l.loy);
      std::istringstream in(b[1]);
      std::string f;
      // The polyline line reads type, five x values, then the y values, so the seventh word is the
      // first y, the lower edge. It is compared as formatted text, which avoids a float tolerance.
      for (int i = 0; i < 7; ++i) in >> f;
      if (f == fmt(y)) return c;
    }
    return -2;
  }
  std::vector<int32_t> shown_values() {
    std::vector<int32_t> v;
    for (const std::string& t : texts(block(ST_CPANEL, 200, 300))) v.push_back(std::stoi(t));
    return v;
  }
  void check(const Model& m, const std::string& step) {
    SCOPED_TRACE(step);
    const int32_t hilite = gi_mapcolr(dsp_areacolr[DSP_CHILITE]);
    int32_t lit = 0, litpage = 0;
    for (int32_t k = 1; k <= CP_PAGES; ++k) {
      // The last page is the system page, found under pick id 15 and not under its own number.
      const int32_t pick = k == CP_PAGES ? 15 : k;
      if (colour_after_pick(ST_CPANEL, pick) == hilite) {
        ++lit;
        litpage = k;
      }
    }
    // Counting the lit buttons catches an old page button that was left highlighted next to the
    // new one.
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(litpage, m.page);
    EXPECT_EQ(CP_PAGE, m.page);
    EXPECT_EQ(outline_row(), m.outline);
    EXPECT_EQ(shown_values(), m.values);
    const int32_t use = in_use_row();
    // The star belongs to the colour in use, not to the current colour, and is expected just while
    // that row is on the page shown.
    const bool marker = use >= 1 && use <= 122 && dp_cppageof(use) == m.page;
    EXPECT_EQ(texts(block(ST_CLIST, 300, 400)),
              marker ? std::vector<std::string>{"*"} : std::vector<std::string>{});
    const std::vector<std::string> b32 = block(ST_CPANEL, 100, 125);
    if (m.label32 < 0) {
      EXPECT_EQ(b32, std::vector<std::string>{});
    } else {
      // A failed ASSERT leaves this function but not the calling test, which therefore looks for
      // failures itself after each step.
      ASSERT_EQ(b32.size(), 2u);
      EXPECT_EQ(b32[0], std::to_string(PHIGS_EL_TEXT_COLR_IND) + " " + std::to_string(m.label32));
      EXPECT_EQ(texts(b32), std::vector<std::string>{"Chart"});
    }
    EXPECT_EQ(texts(block(ST_CPANEL, 125, 150)),
              CP_BTN33 == 1 ? std::vector<std::string>{"Exit"} : std::vector<std::string>{});
    // Buttons answer picks only while switched on.
    auto active = [&](int32_t pick) {
      for (int32_t e = 1; element_type(ST_CPANEL, e) >= 0; ++e)
        if (element_type(ST_CPANEL, e) == PHIGS_EL_PICK_ID && element_int(ST_CPANEL, e) == pick)
          return !(element_type(ST_CPANEL, e + 1) == PHIGS_EL_PICK_ID &&
                   element_int(ST_CPANEL, e + 1) == 0);
      return false;
    };
    EXPECT_EQ(active(32), CP_BTN32 == 1);
    EXPECT_EQ(active(33), CP_BTN33 == 1);
  }
};

TEST_P(CpAlt, RandomEditsKeepThePanelConsistent) {
  const ShowCase c = GetParam();
  AreaScreen s = kLarge;
  s.colours = c.colours;
  open(s, c.diagonal);
  if (c.colours == 64) dsp_areacolr[DSP_CBASE] = 44;  // no button 32
  // Button 32 needs more than 20 colours beyond the base. With 64 colours and base 44 the test is
  // 64 > 64, so it is absent.
  const bool has32 = phstat.ctablen > dsp_areacolr[DSP_CBASE] + 20;
  CP_NCOLR = 50;
  CP_CURCLR = 5;
  at_setcolor(7);
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  const int32_t label = gi_mapcolr(dsp_areacolr[DSP_CLABEL]);
  const int32_t hilite = gi_mapcolr(dsp_areacolr[DSP_CHILITE]);
  Model m;
  m.page = dp_cppageof(5);
  m.outline = 5;
  m.values = colour_values(5);
  m.label32 = has32 ? label : -1;
  check(m, "shown");
  // The seed depends on the parameters alone, so a failing step number can be reached again by
  // running the same case with the same library.
  std::mt19937 rng(4711u + static_cast<unsigned>(c.colours + c.diagonal));
  auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  auto refresh = [&] {
    const int32_t item = dp_cpcuritem();
    // The outline is drawn only if the current item is on the page shown, so m.page has to be up
    // to date before this runs.
    m.outline = dp_cppageof(item) == m.page ? item : 0;
    m.values = colour_values(CP_CURCLR);
  };
  for (int32_t step = 0; step < 300; ++step) {
    const int32_t mode = pick(1, 13);
    int32_t page = 0, values[3] = {pick(0, 100), pick(0, 100), pick(0, 100)};
    std::string what = std::to_string(step) + ": mode " + std::to_string(mode);
    switch (mode) {
      case 1:
        page = pick(1, CP_PAGES);
        // One time in four the current colour changes as well. The page asked for still wins, even
        // if that colour is on another page.
        if (pick(0, 3) == 0) CP_CURCLR = pick(0, 120);
        m.page = page;
        refresh();
        break;
      case 2:
        // The current colour may now lie on another page; the page stays and the outline goes
        // away.
        CP_CURCLR = pick(0, 120);
        refresh();
        break;
      case 3:
        // Mode 3 replaces the three numbers shown and nothing else: outline and current colour
        // stay, and the next refresh brings back the stored values.
        m.values = {values[0], values[1], values[2]};
        break;
      case 4:
        // The model has no field for the colour in use, because check asks at_getcolor2 for it
        // directly.
        at_setcolor(pick(0, 120));
        break;
      case 5:
        CP_NCOLR = pick(0, 120);
        break;
      case 6:
        page = m.page;
        break;
      case 7:
        page = pick(1, 5);
        // Here page carries the number of a system colour, not a page. Number 1 gives row 122 and
        // number 5 gives row 130, and the outline goes there even if another page is shown.
        m.outline = 120 + 2 * page;
        break;
      case 8:
      case 9:
        // CP_BTN32 is read before the edit runs: highlighting or resetting a button that is
        // switched off has no effect.
        if (has32 && CP_BTN32 == 1) m.label32 = mode == 8 ? hilite : label;
        break;
      case 10:
        if (has32) m.label32 = -1;
        break;
      case 11:
        // Showing a button that is already on changes nothing, so a highlighted label stays
        // highlighted.
        if (has32 && CP_BTN32 == 0) m.label32 = label;
        break;
      default:
        break;
    }
    what += " page " + std::to_string(page);
    // Saved before the call, because mode 6 swaps the side and the check needs the old one.
    const int32_t side = CP_SIDE;
    dp_grp1alt(mode, page, values);
    if (mode == 6) {
      EXPECT_EQ(CP_SIDE, 1 - side);
      const float edge = CP_SIDE == 1 ? sx(0.0f) : sx(1.0f - cp_layout().stripw);
      EXPECT_FLOAT_EQ(areatb.rec[AR_CPANEL - 1].vp[0], edge);
    }
    check(m, what);
    // Later steps build on this state, so going on after a failure would just repeat it under
    // other step numbers.
    if (::testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CpAlt,
                         ::testing::Values(ShowCase{"large_256", 256, 17},
                                           ShowCase{"small_64", 64, 9}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CpAlt, EditsWithoutStructuresDoNothing) {
  open(kLarge, 17);
  const int32_t values[3] = {1, 2, 3};
  // Modes 1 to 13 are the edits used above; 14 lies outside that range and must do nothing either.
  for (int32_t mode = 1; mode <= 14; ++mode) {
    dp_grp1alt(mode, 2, values);
    EXPECT_EQ(ST_CPANEL, 0) << mode;
    EXPECT_EQ(ST_CLIST, 0) << mode;
  }
  // A panel structure without elements: mode 2 leaves both structures alone.
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  const std::vector<std::string> list = listing(ST_CLIST);
  // Emptying the structure keeps it in existence, so ST_CPANEL still names a structure but the
  // labels that the edit works between are gone.
  gi_opnst(ST_CPANEL);
  gi_pemst(ST_CPANEL);
  gi_clsst();
  CP_CURCLR = 3;
  dp_grp1alt(2, 0, nullptr);
  EXPECT_EQ(listing(ST_CPANEL), std::vector<std::string>{});
  EXPECT_EQ(listing(ST_CLIST), list);
}

// ---- rebuild modes and areas ----------------------------------------------------------

TEST_F(CpList, RebuildRulesOnPostedUnpostedAndMissingStructures) {
  open(kLarge, 17);
  const int32_t baseline = vp_taken();
  int32_t st = -1;
  // Missing: nothing happens.
  dp_rbldgrp1(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ST_CPANEL, 0);
  EXPECT_EQ(vp_taken(), baseline);
  // Posted: deleted and built again on the same areas, for the page shown.
  CP_CURCLR = 50;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(vp_taken(), baseline + 2);
  // Colour 50 is on page 3, so moving to page 4 separates the two. The later check for page 4 then
  // proves that a rebuild keeps the page shown and does not return to the current colour's page.
  dp_grp1alt(1, 4, nullptr);
  const std::vector<std::string> panel = listing(ST_CPANEL), list = listing(ST_CLIST);
  const int32_t ap = AR_CPANEL, al = AR_CLIST;
  CP_CHARTON = 1;  // the chart is shown: the label of button 32 is highlighted
  dp_rbldgrp1(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(AR_CPANEL, ap);
  EXPECT_EQ(AR_CLIST, al);
  EXPECT_EQ(vp_taken(), baseline + 2);
  EXPECT_EQ(CP_PAGE, 4);
  EXPECT_EQ(listing(ST_CLIST), list);
  EXPECT_EQ(posted(ap), std::vector<int32_t>{ST_CPANEL});
  EXPECT_EQ(posted(al), std::vector<int32_t>{ST_CLIST});
  const std::vector<std::string> b = block(ST_CPANEL, 100, 125);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], std::to_string(PHIGS_EL_TEXT_COLR_IND) + " " +
                      std::to_string(gi_mapcolr(dsp_areacolr[DSP_CHILITE])));
  CP_CHARTON = 0;
  dp_rbldgrp1(3, st);
  // With the flag back at 0 the listing equals the first one, so the highlight was the sole trace
  // of the chart.
  EXPECT_EQ(listing(ST_CPANEL), panel);
  // A screen change to a small screen maps the page shown.
  phstat.devword = 9;
  dp_rbldgrp1(3, st);
  // Page 4 of twenty rows starts at item 61, which is on page 60 / 10 + 1 = 7 of ten rows.
  EXPECT_EQ(CP_PAGE, 7);
  EXPECT_EQ(CP_PRESET, 2);
  EXPECT_TRUE(exists(ST_CPANEL));
  // Removed: areas released, structures kept; a rebuild then only deletes them.
  dp_rbldgrp1(2, st);
  EXPECT_EQ(vp_taken(), baseline);
  EXPECT_EQ(AR_CPANEL, 0);
  EXPECT_EQ(AR_CLIST, 0);
  EXPECT_TRUE(exists(ST_CPANEL));
  EXPECT_TRUE(exists(ST_CLIST));
  dp_rbldgrp1(3, st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(exists(ST_CPANEL));
  EXPECT_FALSE(exists(ST_CLIST));
  EXPECT_EQ(vp_taken(), baseline);
  // Shown again: built anew.
  dp_rbldgrp1(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(exists(ST_CPANEL));
  EXPECT_TRUE(exists(ST_CLIST));
}

TEST_F(CpList, AreasThatCannotBeHadDrawNothing) {
  open(kLarge, 17);
  std::vector<int32_t> ids;
  for (;;) {
    int32_t area = 0, st = 0;
    dp_areavpset(1, 0, 1, 3, area, st);
    if (st != 0) break;
    ids.push_back(area);
  }
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(AR_CPANEL, 0);
  EXPECT_EQ(ST_CPANEL, 0);
  EXPECT_EQ(ST_CLIST, 0);
  // Room for the panel only: the list is not drawn.
  int32_t free1 = ids.back();
  // Giving back one area leaves room for the panel but not for the list. The id is then dropped
  // from ids so that it is not given back twice.
  dp_areavp(free1, st);
  ids.pop_back();
  st = -1;
  dp_rbldgrp1(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_NE(AR_CPANEL, 0);
  EXPECT_EQ(AR_CLIST, 0);
  EXPECT_EQ(ST_CLIST, 0);
  // The panel still holds its area after the failed build, so mode 2 has to release it before the
  // others are given back.
  dp_rbldgrp1(2, st);
  for (int32_t id : ids) dp_areavp(id, st);
}

TEST_F(CpList, MessagesComeFromTheSampleCatalogue) {
  open(kLarge, 17);
  struct M {
    int32_t n;
    const char* text;
  } msgs[] = {{23175, "Row 1"},      {23186, "Row 12"}, {23187, "Colour chart"},
              {23188, "Background"}, {23192, "Cursor"}, {23193, "*"},
              {23194, "S"},          {23195, "M"},      {23196, "Colours"},
              {23197, "Sys"},        {23204, "Apply"},  {23207, "Exit"},
              {23220, "Widths"},     {23221, "Table"},  {23222, "No widths"}};
  for (const M& m : msgs) {
    TEXT16 buf[64];
    int32_t bytes = 0;
    ms_textv(m.n, buf, 64, bytes);
    std::string got;
    // The bound of 63 keeps the index inside the 64 units of buf even if no end mark is found.
    for (int32_t i = 0; !buf[i].is_end() && i < 63; ++i)
      got.push_back(static_cast<char>(buf[i].value()));
    EXPECT_EQ(got, m.text) << m.n;
  }
}

// ---- pictures -----------------------------------------------------------------------------

class CpPicture : public PanelTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(CpPicture, PanelAndListOnA256ColourWorkstation) {
  const ShowCase c = GetParam();
  // Both pictures use the same 640 by 480 screen; the diagonal alone selects the large or small
  // preset.
  open(AreaScreen{640, 480, 0.345f, 0.259f, 0, 256}, c.diagonal);
  int32_t w[4] = {}, state = 0, pst = -1;
  at_ctlrec(4, 0, w, state, pst);  // the model's colours into the palette
  set_kinds();
  CP_NCOLR = 30;
  // Colours 12 and 14 share a page in both presets, page 1 of twenty rows and page 2 of ten, so
  // each picture has the outline and the star.
  CP_CURCLR = 12;
  at_setcolor(14);
  int32_t st = -1;
  dp_rbldgrp1(1, st);
  ASSERT_EQ(st, 0);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", std::string("cpanel_") + c.name, 8, 40));
}

INSTANTIATE_TEST_SUITE_P(Presets, CpPicture,
                         ::testing::Values(ShowCase{"large", 256, 17}, ShowCase{"small", 256, 9}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
