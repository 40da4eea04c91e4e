// The change tool of the markup editor: the four attribute changers on a pick, a box and the
// group with their undo, the colour changer's group highlight, the fill rebuild and its
// bound, a text of height 0, the drafting symbols, the key-in default's routes, the text
// changer and the sub-panel.
#include "tasks/markup/wlchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcom.h"
#include "display/screen/dpchart.h"
#include "display/dpelem.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "regen/afrec.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "support/golden.h"
#include "support/model_checker.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wltext.h"
#include "ui/cstab.h"
#include "ui/txcopy.h"
#include "winlib/winlib.h"
#include "wl_edit.h"

namespace {

std::vector<int32_t> record(const ELEM_REF& e) {
  int32_t type = 0, bytes = 0, st = 0, attr[TXT_ATTRWORDS] = {};
  double place[8] = {};
  TEXT16 text[TXT_TEXTMAX + 1];
  txt_settext(2, e, type, place, attr, bytes, text, st);
  return std::vector<int32_t>(attr, attr + TXT_ATTRWORDS);
}
float height(const ELEM_REF& e) {
  const std::vector<int32_t> r = record(e);
  return txt_real(r.data(), 0);
}
int32_t fill0(const ELEM_REF& e) {
  int32_t rec[8] = {}, st = 0;
  double v[6];
  el_fillgeom(e, rec, v, st);
  return rec[0];
}
bool hatched(const ELEM_REF& e) {
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(e, fe, part, st);
  return part.off != 0;
}

class WlChange : public WlEdit {
 protected:
  void SetUp() override {
    WlEdit::SetUp();
    int32_t st = 0;
    wl_setsize(0.2f, st);
    text = text_at(1, 1);
    wl_set.fillcopy = 0;
    fill = box_fill(3, 1, 4, 2);
    line = pline({5, 1, 6, 2});
    far_text = text_at(30, 30);
  }
  struct FillRun fill_with(double s0, double size);
  ELEM_REF text{0, 0}, fill{0, 0}, line{0, 0}, far_text{0, 0};
};

// One row: the changer, how its value reads on an element, the value it gives, and which of
// the fixture's elements it changes.
struct Kind {
  const char* name;
  void (*tool)(int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&);
  int32_t (*read)(const ELEM_REF&);
  void (*prepare)();  // sets the value the changer gives
  bool texts, fills, lines;
};

int32_t colour_of(const ELEM_REF& e) {
  return el_getcolor(e);
}
int32_t height_bits(const ELEM_REF& e) {
  return record(e)[0];
}
int32_t style_of(const ELEM_REF& e) {
  return record(e)[12];
}
int32_t fill_of(const ELEM_REF& e) {
  return fill0(e);
}

const Kind kKinds[] = {
    {"colour", wl_chgcolour, colour_of, [] { wl_set.colour = 5; }, true, true, true},
    {"size", wl_chgsize, height_bits,
     [] {
       int32_t st = 0;
       wl_setsize(0.5f, st);
     },
     true, false, false},
    {"style", wl_chgstyle, style_of,
     [] {
       int32_t blk[DT_PARMWORDS];
       dt_parmblk(2, blk);
       blk[12] = 77;
       dt_parmblk(0, blk);
     },
     true, false, false},
    {"fill", wl_chgfill, fill_of, [] { wl_set.fillcopy = 1; }, false, true, false},
};

enum Input { kPick, kBox, kGroup };

std::vector<std::vector<int32_t>> g_values;  // at each wait: text, fill, line
ELEM_REF g_els[3];
int32_t (*g_read)(const ELEM_REF&);
void values_at_input() {
  at_input();
  std::vector<int32_t> v;
  for (const ELEM_REF& e : g_els) v.push_back(g_read(e));
  g_values.push_back(v);
}

TEST_F(WlChange, AttributeChangersOverPicksBoxesAndTheGroup) {
  for (const Kind& k : kKinds) {
    for (Input in : {kPick, kBox, kGroup}) {
      SCOPED_TRACE(testing::Message() << k.name << " input " << in);
      g_els[0] = text;
      g_els[1] = fill;
      g_els[2] = line;
      g_read = k.read;
      g_values.clear();
      const std::vector<int32_t> before = {k.read(text), k.read(fill), k.read(line)};
      k.prepare();
      const int32_t group = wl_queue.groupitem;
      int32_t st = 0;
      wl_select(group, st);
      wl_qfreeall(st);
      LDINPUT li;
      li.at_wait = values_at_input;
      const ELEM_REF target = k.texts ? text : fill;
      if (in == kPick) {
        // A pick of the wrong kind first (ignored), then one of the right kind.
        std::vector<ELEM_REF> picks = {target};
        if (!k.lines) picks.insert(picks.begin(), line);
        for (const ELEM_REF& e : picks) {
          li.cls = 1;
          li.pick = true;
          li.pickw[0] = e.hdl;
          li.pickw[1] = e.off;
          ev_ldpush(li);
        }
        li.pick = false;
      } else if (in == kBox) {
        li.cls = 2;
        g_points.push_back({0, 0});
        g_points.push_back({10, 10});
        li.at_wait = [] {
          at_position();
          values_at_input();
          g_values.pop_back();
        };
        ev_ldpush(li);
        ev_ldpush(li);
        li.at_wait = values_at_input;
      } else {
        for (const ELEM_REF& e : {text, fill, line}) add_to(group, e);
        li.cls = 4;  // state 1: the group gets the value
        ev_ldpush(li);
      }
      li.cls = 4;  // undo
      ev_ldpush(li);
      li.cls = 6;
      ev_ldpush(li);
      run(k.tool, 2);
      ASSERT_GE(g_values.size(), 2u);
      const std::vector<int32_t>& changed = g_values[g_values.size() - 2];
      const std::vector<int32_t>& undone = g_values.back();
      // What changed: a pick its element; a box or the group every element of the kinds.
      const bool want[3] = {in == kPick ? target.off == text.off : k.texts,
                            in == kPick ? target.off == fill.off : k.fills,
                            in == kPick ? false : k.lines};
      for (int i = 0; i < 3; ++i) {
        if (want[i])
          EXPECT_NE(changed[i], before[i]) << i;
        else
          EXPECT_EQ(changed[i], before[i]) << i;
        EXPECT_EQ(undone[i], before[i]) << "undone " << i;
      }
      EXPECT_EQ(md_check(WL_MARKUP), "");
      wl_select(group, st);
      wl_qsetdisp(1, 1, st);
      wl_qfreeall(st);
      g_points.clear();
      g_next = 0;
      // The values back as at the start for the next row.
      wl_set.colour = 1;
      wl_set.fillcopy = 0;
      wl_setsize(0.2f, st);
    }
  }
}

TEST_F(WlChange, SizeScalesTheFourWordsTogetherAndTheStyleSetsWordThirteen) {
  const std::vector<int32_t> r0 = record(text);
  int32_t st = 0;
  wl_setsize(0.6f, st);  // three times 0.2
  pick(text);
  plain(6);
  run(wl_chgsize, 2);
  const std::vector<int32_t> r1 = record(text);
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(txt_real(r1.data(), k), 3.0f * txt_real(r0.data(), k), 1e-5) << k;
  EXPECT_EQ(r1[12], r0[12]);
}

// A text whose height is 0 (as a damaged file may hold) is left alone by a size change; the
// other text of the box is scaled.
TEST_F(WlChange, ATextOfHeightZeroIsLeftUnchanged) {
  std::vector<int32_t> r = record(far_text);
  txt_setreal(r.data(), 0, 0.0f);
  const int32_t types[2] = {1002, 0};
  int32_t st = 0;
  txt_modtxent(2, far_text, types, nullptr, r.data(), 0, nullptr, st);
  ASSERT_EQ(height(far_text), 0.0f);
  const int32_t pick = wl_queue.pickitem;
  add_to(pick, text);
  add_to(pick, far_text);
  wl_select(pick, st);
  int32_t saved = 0;
  wl_sizsave(saved, st);
  ASSERT_EQ(st, 0);
  wl_select(pick, st);
  wl_sizset(0.4f, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(height(text), 0.4f);
  EXPECT_EQ(height(far_text), 0.0f);
  wl_sizrest(saved, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(height(text), 0.2f);
  EXPECT_EQ(height(far_text), 0.0f);
  wl_select(pick, st);
  wl_sizset(0.0f, st);
  EXPECT_EQ(st, 1) << "a height not above 0 changes nothing";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlChange, TheColourChangerShowsTheGroupNormallyWhileItChanges) {
  add_to(wl_queue.groupitem, line);
  el_setattrs_tree(2, line);
  static int32_t slot5, line_disp;
  static ELEM_REF watched;
  watched = line;
  CP_NCOLR = 64;
  wl_set.colour = 6;
  pick(text);
  LDINPUT in;
  in.cls = 3;
  in.keyin = "4";  // the next change gives colour 4
  in.at_wait = [] {
    at_input();
    slot5 = wl_panel.msg[4][0];
    line_disp = el_getdisp(watched);
  };
  ev_ldpush(in);
  pick(fill);
  plain(6);
  run(wl_chgcolour, 2);
  EXPECT_EQ(slot5, 600061);
  EXPECT_EQ(line_disp, 1) << "the group shown normally while the colours change";
  EXPECT_EQ(el_getdisp(line), 2) << "highlighted again on leaving";
  EXPECT_EQ(el_getcolor(text), 6);
  EXPECT_EQ(el_getcolor(fill), 4) << "the keyed colour";
  EXPECT_EQ(wl_set.colour, 4);
}

TEST_F(WlChange, StateZeroRefusesTheSecondButtonAndADrawingPickIsIgnored) {
  const ELEM_REF mine = drawing_line();
  const int32_t before = el_getcolor(text);
  wl_set.colour = 7;
  plain(4);    // refused: no group, nothing to undo
  pick(mine);  // the drawing under the markup: ignored
  plain(6);
  run(wl_chgcolour, 2);
  EXPECT_EQ(el_getcolor(text), before);
  md_select(1);
  EXPECT_NE(el_getcolor(mine), 7);
  md_select(WL_MARKUP);
}

// ---- the fill rebuild ----------------------------------------------------------------------

// A hollow fill made with the spacing s0, filled by wl_fillset: the spacing it ends with and
// the status.
struct FillRun {
  int32_t status;
  double spacing;
  int32_t word1;
  bool hatch;
};
FillRun WlChange::fill_with(double s0, double size) {
  wl_set.fillcopy = 0;
  wl_set.fillreal[4] = s0;
  const ELEM_REF f = box_fill(0, 0, size, size);
  const int32_t pick = wl_queue.pickitem;
  int32_t st = 0;
  wl_select(pick, st);
  wl_qfreeall(st);
  add_to(pick, f);
  wl_select(pick, st);
  wl_fillset(1, st);
  int32_t rec[8] = {}, gst = 0;
  double v[6] = {};
  el_fillgeom(f, rec, v, gst);
  return FillRun{st, v[4], rec[0], hatched(f)};
}

TEST_F(WlChange, TheFillRebuildWidensTheSpacingAndStopsAtItsBound) {
  // Smaller and smaller spacings until the rebuild needs a wider one: a multiple of ten.
  bool retried = false;
  for (double s0 = 0.5; s0 > 1e-4 && !retried; s0 /= 2) {
    const FillRun r = fill_with(s0, 100);
    ASSERT_EQ(r.status, 0) << s0;
    EXPECT_NE(r.word1, 0);
    EXPECT_TRUE(r.hatch);
    if (r.spacing != s0) {
      retried = true;
      const double f = r.spacing / s0;
      EXPECT_NEAR(f, std::nearbyint(f / 10) * 10, 1e-9) << s0;
    }
  }
  EXPECT_TRUE(retried);
  // Far too small even at 1000 times, and 0: status 2, the old words back with the old
  // spacing, rebuilt (no hatch), nothing else changed.
  for (double s0 : {1e-9, 0.0}) {
    const FillRun r = fill_with(s0, 1000);
    EXPECT_EQ(r.status, 2) << s0;
    EXPECT_EQ(r.word1, 0) << s0;
    EXPECT_FLOAT_EQ(static_cast<float>(r.spacing), static_cast<float>(s0)) << s0;
    EXPECT_FALSE(r.hatch) << s0;
  }
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlChange, FillSaveAndRestore) {
  const int32_t pick = wl_queue.pickitem;
  add_to(pick, fill);
  add_to(pick, text);  // not a fill: skipped
  int32_t st = 0, saved = 0;
  wl_select(pick, st);
  wl_fillsave(saved, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(entries(saved).size(), 1u);
  wl_select(pick, st);
  wl_fillset(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(fill0(fill), 0);
  EXPECT_TRUE(hatched(fill));
  wl_fillrest(saved, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fill0(fill), 0);
  EXPECT_FALSE(hatched(fill));
  wl_colrest(saved, st);
  EXPECT_EQ(st, 6) << "a state item of another width";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

// ---- drafting symbols and the key-in default ------------------------------------------------

std::vector<TEXT16> t16(std::initializer_list<uint16_t> units) {
  std::vector<TEXT16> v;
  for (uint16_t u : units) v.push_back(TEXT16::of(u));
  v.push_back(TX_END);
  return v;
}

TEST(WlSymbols, FindSymbol) {
  const uint16_t codes[24] = {0x2332, 0x2333, 0x221E, 0x25EF, 0x232F, 0x2265, 0x2126, 0x2335,
                              0x232D, 0x2264, 0x2334, 0x2330, 0x2316, 0x2300, 0x00B5, 0x00B1,
                              0x00D7, 0x00A2, 0x00AC, 0x00B0, 0x00F7, 0x005E, 0x005B, 0x005D};
  for (uint16_t c : codes) {
    const std::vector<TEXT16> t = t16({'a', 'b', c, 'd'});
    EXPECT_EQ(tx_findsym(t.data(), 4), 3) << std::hex << c;
  }
  for (uint16_t c : {0xE000, 0xF6FE}) EXPECT_EQ(tx_findsym(t16({c}).data(), 1), 1) << c;
  EXPECT_EQ(tx_findsym(t16({0xF6FF, 'x'}).data(), 2), 0);
  EXPECT_EQ(tx_findsym(t16({'H', 'e', 'l', 'l', 'o'}).data(), 5), 0);
  // Only the first length characters count.
  EXPECT_EQ(tx_findsym(t16({'a', 0x2300}).data(), 1), 0);
}

std::vector<TEXT16> ascii(const std::string& s) {
  std::vector<TEXT16> v;
  for (char c : s) v.push_back(TEXT16::of(static_cast<uint8_t>(c)));
  v.push_back(TX_END);
  return v;
}

TEST_F(WlChange, TheKeyInDefaultGoesWhereItFits) {
  struct Row {
    std::string text;
    bool symbol;
    bool ucs2;
    const char* route;  // "echo", "window", "field"
  } rows[] = {
      {"Short note", false, false, "echo"},
      {std::string(80, 'a'), false, false, "echo"},
      {std::string(81, 'b'), false, false, "window"},
      {"Dia", true, false, "window"},
      {"Wide", false, true, "field"},
      {std::string(41, 'c'), false, true, "window"},  // 82 bytes
  };
  const int32_t cset = ev_state.txtcset;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.size());
    std::vector<TEXT16> t = ascii(r.text);
    if (r.symbol) t.insert(t.begin() + 1, TEXT16::of(0x2300));
    ev_state.txtcset = r.ucs2 ? CS_UCS2 : langwords.native;
    ev_echo.clear();
    winlib_clear_log();
    ev_keydefltstart();
    wl_txtecho(3, t.data(), 1);
    ev_state.txtcset = cset;
    int32_t n = 0;
    tx_len(t.data(), n);
    EXPECT_EQ(ev_keydeflt.length, std::min(n, 80)) << "the default text";
    bool field = false;  // the window library's text field
    for (const WinlibCall& c : winlib_log()) field = field || c.ordinal == 9;
    const std::string got = !ev_echo.empty() ? "echo" : field ? "field" : "window";
    EXPECT_EQ(got, r.route);
    if (got == "echo") {
      EXPECT_EQ(static_cast<int32_t>(ev_echo.size()), n);
    }
  }
  // Mode 4 takes the text as it is and always uses the text window.
  ev_echo.clear();
  const std::vector<TEXT16> t = ascii("Plain");
  wl_txtecho(4, t.data(), 1);
  EXPECT_TRUE(ev_echo.empty());
  EXPECT_EQ(ev_keydeflt.length, 5);
}

// ---- the text changer ------------------------------------------------------------------------

std::string string_of(const ELEM_REF& e) {
  int32_t type = 0, bytes = 0, st = 0, attr[TXT_ATTRWORDS] = {};
  double place[8] = {};
  std::vector<TEXT16> text(TXT_TEXTMAX + 1);
  txt_settext(0, e, type, place, attr, bytes, text.data(), st);
  std::string s;
  for (int k = 0; !text[static_cast<std::size_t>(k)].is_end(); ++k)
    s += static_cast<char>(text[static_cast<std::size_t>(k)].value());
  return s;
}
std::vector<double> place_of(const ELEM_REF& e) {
  int32_t type = 0, bytes = 0, st = 0, attr[TXT_ATTRWORDS] = {};
  double place[8] = {};
  std::vector<TEXT16> text(TXT_TEXTMAX + 1);
  txt_settext(1, e, type, place, attr, bytes, text.data(), st);
  return {place[0], place[1]};
}

TEST_F(WlChange, TheTextChanger) {
  const std::vector<double> p0 = place_of(text);
  const std::vector<int32_t> r0 = record(text);
  static ELEM_REF watched;
  static std::vector<std::string> seen;
  static std::vector<int32_t> disp;
  watched = text;
  seen.clear();
  disp.clear();
  auto look = [] {
    at_input();
    seen.push_back(string_of(watched));
    disp.push_back(el_getdisp(watched));
  };
  LDINPUT in;
  in.at_wait = look;
  in.cls = 1;
  in.pick = true;
  in.pickw[0] = fill.hdl;  // a fill: nothing
  in.pickw[1] = fill.off;
  ev_ldpush(in);
  in.pickw[0] = text.hdl;
  in.pickw[1] = text.off;
  ev_ldpush(in);
  in.pick = false;
  in.cls = 3;
  in.keyin = "";  // empty: still waiting for the key-in
  ev_ldpush(in);
  in.keyin = "Changed";
  ev_ldpush(in);
  in.keyin.clear();
  in.cls = 4;  // the old string back
  ev_ldpush(in);
  ev_ldpush(in);  // refused: nothing to restore
  in.cls = 6;
  ev_ldpush(in);
  run(wl_chgtext, 2);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], "Hi");
  EXPECT_EQ(disp[1], 1) << "the fill pick did nothing";
  EXPECT_EQ(seen[3], "Hi") << "an empty key-in changes nothing";
  EXPECT_EQ(disp[3], 2) << "picked and highlighted";
  EXPECT_EQ(seen[4], "Changed");
  EXPECT_EQ(disp[4], 1) << "the changed text has its state back";
  EXPECT_EQ(seen[5], "Hi") << "the second button restored the old string";
  EXPECT_EQ(string_of(text), "Hi");
  EXPECT_EQ(place_of(text), p0) << "the text keeps its place";
  EXPECT_EQ(record(text), r0) << "and its attributes";
  EXPECT_EQ(ev_keydeflt.length, 2) << "the old string was offered";
  EXPECT_EQ(md_check(WL_MARKUP), "");
}

TEST_F(WlChange, EndingWithAPickedTextGivesItsStateBack) {
  pick(text);
  plain(5, 600004, 1);
  run(wl_chgtext, 2);
  EXPECT_EQ(el_getdisp(text), 1);
}

// ---- the sub-panel ---------------------------------------------------------------------------

TEST_F(WlChange, TheSubPanel) {
  wl_opts.chgtool = 5;
  static std::vector<int32_t> field2;
  field2.clear();
  LDINPUT in;
  in.cls = 5;
  in.menu = 600008;  // the text changer again
  in.item = 1;
  in.at_wait = [] {
    at_input();
    field2.push_back(wl_panel.field[1][2]);
  };
  ev_ldpush(in);
  in.menu = 600004;  // another panel's choice: the sub-panel ends
  ev_ldpush(in);
  int32_t cls = 0, o1 = 0;
  run(wl_change, 2);
  (void)cls;
  (void)o1;
  EXPECT_EQ(wl_opts.chgtool, 2);
  ASSERT_EQ(field2.size(), 2u);
  EXPECT_EQ(field2[0], 5) << "the fill changer's wait";
  EXPECT_EQ(field2[1], 2) << "the text changer's wait";
  // The exit choice: state 1.
  plain(5, 600005);
  run(wl_change, 1);
}

}  // namespace

namespace {

// A hollow fill whose hatch can never be built at its spacing: the failed change leaves the
// picture as it was (the old words rebuilt and drawn), before and after.
TEST_F(WlChange, PictureOfAFillBeforeAndAfterAFailedRebuild) {
  const float view[6] = {12.0f, 0.0f, 5.0f, 3.0f, 12.0f, 9.0f};
  view_window(1, view);
  int32_t st = 0;
  for (const ELEM_REF& e : {text, fill, line, far_text}) el_delete(e, st);
  wl_set.fillcopy = 0;
  wl_set.fillreal[4] = 1e-9;
  const ELEM_REF f = box_fill(1, 1, 7, 5);
  int32_t r = 0;
  dp_elem(5, 0, f, r);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlfillkept", 8, 40));
  const int32_t pick = wl_queue.pickitem;
  add_to(pick, f);
  wl_select(pick, st);
  wl_fillset(1, st);
  EXPECT_EQ(st, 2);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "wlfillkept", 8, 40)) << "after the failure";
}

}  // namespace
