// Widgets: their records and extents, their sections in the panel structure, and the
// operations that rewrite a drawn widget in place.
#include <cmath>

#include "pn_fixture.h"

namespace {

using PnWidget = PnTest;

// The fill areas of a structure as (x1, y1) of their first point.
std::vector<std::pair<float, float>> fill_origins(int32_t str) {
  // A fill area stores all its x values before its y values, so for a box of four corners the
  // first y is ra[4]. The index fits only four-point areas; those with fewer than eight reals are
  // passed over.
  std::vector<std::pair<float, float>> r;
  for (const PnEl& e : PnTest::elements(str))
    if (e.type == PHIGS_EL_FILL_AREA && e.ra.size() >= 8) r.emplace_back(e.ra[0], e.ra[4]);
  return r;
}

// A new panel's fixed elements are its frame: later operations find their places by the labels, so
// the order and the label values are pinned here.
TEST_F(PnWidget, PanelStructureElementsInOrder) {
  PN_PANEL* p = bare_panel();
  EXPECT_EQ(types(p->str), (std::vector<int32_t>{
                               PHIGS_EL_LINE_COLR_IND, PHIGS_EL_TEXT_FONT,     PHIGS_EL_CHAR_HT,
                               PHIGS_EL_CHAR_SPACE,    PHIGS_EL_CHAR_EXPAN,    PHIGS_EL_TEXT_PREC,
                               PHIGS_EL_TEXT_ALIGN,    PHIGS_EL_TEXT_COLR_IND, PHIGS_EL_LINETYPE,
                               PHIGS_EL_EDGE_FLAG,     PHIGS_EL_EDGETYPE,      PHIGS_EL_INT_STYLE,
                               PHIGS_EL_LABEL,         PHIGS_EL_ADD_NAMES,     PHIGS_EL_LABEL,
                               PHIGS_EL_LABEL,         PHIGS_EL_LABEL,         PHIGS_EL_LABEL,
                               PHIGS_EL_GLOBAL_TRAN,   PHIGS_EL_LABEL,         PHIGS_EL_LABEL}));
  const auto els = elements(p->str);
  // The indices count from 0, one less than the element's position in the structure. Labels 300000
  // and -300000 enclose the widgets; they are neighbours here because the panel has none yet.
  EXPECT_EQ(label_at(els, 0), 12);
  EXPECT_EQ(label_at(els, 300000), 14);
  EXPECT_EQ(label_at(els, -300000), 15);
  EXPECT_EQ(label_at(els, 200000), 19);
}

TEST_F(PnWidget, ItemBoxesAndExtents) {
  PN_PANEL* p = bare_panel();
  const auto labels = u16("OK   NoneHelp ");
  const float pos[2] = {3, 5};
  int32_t st = -1;
  pn_mkmenu(p->id, 1, pos, 0, 3, 5, labels.data(), st);
  ASSERT_EQ(st, 0);
  const PN_WIDGET* m = pn_findwidget(p->id, 1);
  // Each item takes its five label characters plus one, so the boxes start at 3, 9 and 15 and the
  // row ends at 3 + 3 * 6 = 21.
  EXPECT_EQ(fill_origins(m->str), (std::vector<std::pair<float, float>>{{3, 5}, {9, 5}, {15, 5}}));
  EXPECT_EQ((std::vector<float>(m->ext, m->ext + 4)), (std::vector<float>{3, 5, 21, 5}));
  // A vertical radio box: item 1 at the top.
  pn_mkradio(p->id, 2, pos, 1, 3, 5, labels.data(), std::vector<int32_t>{2}.data(), st);
  ASSERT_EQ(st, 0);
  const PN_WIDGET* r = pn_findwidget(p->id, 2);
  // The given position is that of the last item. Each earlier item lies 2 higher, so item 1 starts
  // at 5 + 2 * 2 = 9.
  EXPECT_EQ(fill_origins(r->str), (std::vector<std::pair<float, float>>{{3, 9}, {3, 7}, {3, 5}}));
  EXPECT_EQ(r->selected, 2);
  // The same id again is refused and draws nothing.
  const auto before = elements(p->str).size();
  pn_mkmenu(p->id, 1, pos, 0, 3, 5, labels.data(), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(elements(p->str).size(), before);
  const int32_t missing = 9999;
  // An unknown panel gives status 2, apart from the 1 of a widget id already held.
  pn_mkmenu(missing, 3, pos, 0, 3, 5, labels.data(), st);
  EXPECT_EQ(st, 2);
}

TEST_F(PnWidget, ButtonAndParameterExtents) {
  PN_PANEL* p = bare_panel();
  const float pos[2] = {10, 20};
  const float px[3] = {0, 4, 4}, py[3] = {0, 0, 2};
  // One piece that ends at point 3, so the three points form a single line.
  const int32_t md[1] = {3};
  int32_t st = -1;
  pn_mkbutton(p->id, 1, pos, 3, px, py, md, 1, st);
  ASSERT_EQ(st, 0);
  const PN_WIDGET* b = pn_findwidget(p->id, 1);
  // The icon measures 4 by 2 and gets a margin of 0.5 on every side, which makes 5 by 3 from (10,
  // 20).
  EXPECT_EQ((std::vector<float>(b->ext, b->ext + 4)), (std::vector<float>{10, 20, 15, 23}));
  const auto sec = section(p->str, 1, -1);
  const PnEl* set = nullptr;
  for (const PnEl& e : sec)
    if (e.type == PHIGS_EL_X_POLYLINE_SET) set = &e;
  ASSERT_NE(set, nullptr);
  // The points are stored already moved to their place: 10 + 0.5 + 0 for the first x and 10 + 0.5
  // + 4 for the second.
  EXPECT_EQ(set->ra[0], 10.5f);
  EXPECT_EQ(set->ra[1], 14.5f);
  struct Case {
    int32_t l, v;
    float width;
  };
  const auto label = u16("Name"), value = u16("0123456789");
  int32_t id = 10;
  // A label adds its length plus 3 to the width, so 4 and 10 characters give 4 + 3 + 10 = 17.
  // Without a label the 3 falls away too, and the width is that of the value alone.
  for (const Case c : {Case{0, 10, 10}, Case{4, 10, 17}, Case{4, 0, 7}}) {
    pn_mkparm(p->id, ++id, pos, c.l, label.data(), c.v, value.data(), st);
    ASSERT_EQ(st, 0);
    const PN_WIDGET* w = pn_findwidget(p->id, id);
    EXPECT_EQ(w->ext[2] - w->ext[0], c.width) << c.l << " " << c.v;
    EXPECT_EQ(w->cap, c.v);
  }
}

TEST_F(PnWidget, MdListsMustRiseWithinTheCount) {
  struct Case {
    std::vector<int32_t> md;
    int32_t n, status, pieces;
  };
  // Each entry is the last point of a piece, so {2, 4} splits four points into two pieces. The
  // entries must rise and reach the count exactly: {2, 2, 4} repeats one and {2, 3} stops short.
  // {4, 9} passes with one piece because the count is reached at 4 and what follows is not used.
  const std::vector<Case> cases = {{{3}, 3, 0, 1},    {{2, 4}, 4, 0, 2},    {{1, 2, 5, 4}, 4, 1, 0},
                                   {{5, 4}, 4, 1, 0}, {{3, 2, 4}, 4, 1, 0}, {{2, 2, 4}, 4, 1, 0},
                                   {{}, 4, 1, 0},     {{2, 3}, 4, 1, 0},    {{0, 4}, 4, 1, 0},
                                   {{4, 9}, 4, 0, 1}};
  for (const Case& c : cases) {
    int32_t pieces = 0;
    EXPECT_EQ(pn_mdcount(c.n, c.md.data(), static_cast<int32_t>(c.md.size()), pieces), c.status);
    // The number of pieces is compared only for accepted lists; for a refused one the test asks
    // nothing of it.
    if (c.status == 0) {
      EXPECT_EQ(pieces, c.pieces);
    }
  }
  PN_PANEL* p = bare_panel();
  const float px[4] = {0, 1, 2, 3}, py[4] = {0, 0, 0, 0};
  const int32_t bad[2] = {9, 4};
  int32_t st = -1;
  // The first entry, 9, lies beyond the four points. The call must refuse the list before it
  // leaves a widget record behind.
  pn_mkdline(p->id, 1, 4, px, py, bad, 2, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(pn_findwidget(p->id, 1), nullptr);
}

TEST_F(PnWidget, InPlaceOperationsRewriteTheirElement) {
  PN_PANEL* p = bare_panel();
  const float pos[2] = {1, 1};
  const auto value = u16("abcd");
  int32_t st = -1;
  pn_mkparm(p->id, 5, pos, 0, nullptr, 4, value.data(), st);
  ASSERT_EQ(st, 0);
  // The number of elements must stay the same through all the operations below: they replace
  // elements, and do not add or remove them.
  const auto count = elements(p->str).size();
  pn_hiwidget(p->id, 5, 1, st);
  EXPECT_EQ(st, 0);
  auto sec = section(p->str, 5, -5);
  // Stops the test before sec[2] is read from a section that is too short.
  ASSERT_GE(sec.size(), 3u);
  EXPECT_EQ(sec[2].type, PHIGS_EL_TEXT_COLR_IND);
  // Structures hold mapped colour indices, so the panel manager's colour has to go through
  // gi_mapcolr before it is compared.
  EXPECT_EQ(sec[2].ia[0], gi_mapcolr(pnca.hi_colr));
  EXPECT_EQ(elements(p->str).size(), count);
  // A text longer than the capacity keeps the capacity; the value element is replaced.
  const auto longer = u16("wxyz12");
  pn_settext(p->id, 5, 6, longer.data(), st);
  EXPECT_EQ(st, 0);
  TEXT16 out[8];
  // len goes in as the room in out and comes back as the length of the text. The end mark is
  // written after the text and takes a unit of its own, here out[4].
  int32_t len = 8;
  pn_gettext(p->id, 5, len, out, st);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(out[3].value(), 'z');
  EXPECT_TRUE(out[4].is_end());
  sec = section(p->str, 5, -5);
  // The value is the last element but one of the section; a change to the drawing order of a
  // parameter widget shows up here.
  EXPECT_EQ(sec[sec.size() - 2].type, PHIGS_EL_X_TEXT16);
  EXPECT_EQ(elements(p->str).size(), count);
  // Too little room: refused, the caller's text untouched.
  len = 3;
  out[0] = TEXT16::of('Q');
  pn_gettext(p->id, 5, len, out, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(out[0].value(), 'Q');
  // Hidden: the name-set element of the section becomes "add name 2".
  pn_setstate(p->id, 5, 0, st);
  EXPECT_EQ(section(p->str, 5, -5)[0].type, PHIGS_EL_ADD_NAMES);
  EXPECT_EQ(elements(p->str).size(), count);
}

TEST_F(PnWidget, TogglesMarksAndItemRange) {
  PN_PANEL* p = bare_panel();
  const auto labels = u16("ab");
  const float pos[2] = {0, 0};
  int32_t st = -1;
  pn_mkradio(p->id, 1, pos, 0, 2, 1, labels.data(), std::vector<int32_t>{1}.data(), st);
  // One state for each item, 0 off and 1 on. Only the first two count, as the widget has two
  // items.
  const int32_t on[32] = {0, 1};
  pn_mkchoice(p->id, 2, pos, 0, 2, 1, labels.data(), on, st);
  PN_WIDGET* r = pn_findwidget(p->id, 1);
  PN_WIDGET* c = pn_findwidget(p->id, 2);
  // The mark colour of item i: three before its end label.
  auto mark = [](int32_t str, int32_t i) {
    // The item must exist: label_at gives -1 for a missing label, and the index three before that
    // would lie outside the list.
    const auto els = elements(str);
    return els[static_cast<std::size_t>(label_at(els, -i) - 3)].ia[0];
  };
  const int32_t onc = gi_mapcolr(pnca.item_colr), offc = gi_mapcolr(pnca.box_colr);
  EXPECT_EQ(mark(r->str, 1), onc);
  EXPECT_EQ(mark(r->str, 2), offc);
  pn_toggle(p->id, 1, 1, st);  // already selected: stays
  EXPECT_EQ(r->selected, 1);
  EXPECT_EQ(mark(r->str, 1), onc);
  // In a radio box choosing one item clears the other, so both marks have to be redrawn, not just
  // the new one.
  pn_toggle(p->id, 1, 2, st);
  EXPECT_EQ(r->selected, 2);
  EXPECT_EQ(mark(r->str, 1), offc);
  EXPECT_EQ(mark(r->str, 2), onc);
  // Only items 1 and 2 exist. A number outside that range is ignored without an error, and the
  // states of both widgets stay as they were.
  for (int32_t bad : {0, 3, 40, -1}) {
    pn_toggle(p->id, 1, bad, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r->selected, 2);
    pn_toggle(p->id, 2, bad, st);
  }
  // Checked once after the loop, so this covers all four bad numbers: the choice box still has its
  // starting states.
  EXPECT_EQ(c->states[0], 0);
  EXPECT_EQ(c->states[1], 1);
  // Unlike the radio box, a choice box flips the named item alone: item 1 goes from 0 to 1 while
  // item 2 keeps its state.
  pn_toggle(p->id, 2, 1, st);
  EXPECT_EQ(c->states[0], 1);
  EXPECT_EQ(mark(c->str, 1), onc);
  // Item 9 does not exist, which gives status 1, but the call is not undone: item 2, named before
  // it, is switched off all the same.
  const int32_t items[3] = {2, 9, 1}, states[3] = {0, 1, 1};
  pn_setchoice(p->id, 2, 3, items, states, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(c->states[1], 0);
  int32_t q[2] = {};
  pn_qchoice(p->id, 2, 2, q, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(q[0], 1);
  EXPECT_EQ(q[1], 0);
  // Asking for three states of a two-item widget is refused.
  pn_qchoice(p->id, 2, 3, q, st);
  EXPECT_EQ(st, 1);
}

TEST_F(PnWidget, SelectionBoxOpensUpOrDown) {
  PN_PANEL* p = bare_panel();
  std::string l;
  for (int k = 0; k < 12; ++k) l += static_cast<char>('a' + k);
  const auto labels = u16(l);
  int32_t st = -1;
  // At 2 units an item, as in the radio box above, twelve items need 24 units. That fits below y =
  // 30, so the first box opens down, but not below y = 10, so the second opens up.
  const float high[2] = {0, 30}, low[2] = {0, 10};
  pn_mkselect(p->id, 1, high, 12, 1, labels.data(), std::vector<int32_t>{3}.data(), st);
  pn_mkselect(p->id, 2, low, 12, 1, labels.data(), std::vector<int32_t>{3}.data(), st);
  EXPECT_EQ(pn_findwidget(p->id, 1)->opendown, 1);
  EXPECT_EQ(pn_findwidget(p->id, 2)->opendown, 0);
  PN_WIDGET* w = pn_findwidget(p->id, 2);
  EXPECT_EQ((std::vector<float>(w->ext, w->ext + 4)), (std::vector<float>{0, 10, 4, 12}));
  // Mode 2 draws the open list and mode 1 takes it away. The list's boxes are in the widget's own
  // structure, and the section between labels 400000 and -400000 of the panel is filled only while
  // the list is open.
  pn_drawselect(2, *p, *w);
  EXPECT_EQ(fill_origins(w->str).size(), 12u);
  EXPECT_EQ(fill_origins(w->str)[0], (std::pair<float, float>{0, 10}));
  EXPECT_FALSE(section(p->str, 400000, -400000).empty());
  pn_drawselect(1, *p, *w);
  EXPECT_TRUE(section(p->str, 400000, -400000).empty());
}

TEST_F(PnWidget, DeletingTheLastWidgetLeavesAnEmptySection) {
  PN_PANEL* p = bare_panel();
  const float pos[2] = {0, 0};
  const auto t = u16("x");
  int32_t st = -1;
  pn_mktext(p->id, 4, pos, 1, t.data(), st);
  pn_mktitle(p->id, 5, pos, 1, t.data(), st);
  pn_underline(p->id, 5, st);
  EXPECT_EQ(st, 0);
  // The underline is added at the end of the title's section, its colour just before the line it
  // applies to.
  const auto sec5 = section(p->str, 5, -5);
  EXPECT_EQ(sec5[sec5.size() - 1].type, PHIGS_EL_POLYLINE);
  EXPECT_EQ(sec5[sec5.size() - 2].type, PHIGS_EL_LINE_COLR_IND);
  pn_delwidget(p->id, 5, st);
  EXPECT_EQ(st, 0);
  pn_delwidget(p->id, 4, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(section(p->str, 300000, -300000).empty());
  // Both enclosing labels outlive the last widget, and -300000 is back at 15, its index in a new
  // panel. Widgets made later need the pair to find their place.
  EXPECT_EQ(label_at(elements(p->str), -300000), 15);
  pn_delwidget(p->id, 4, st);
  EXPECT_EQ(st, 2);
}

// A widget id is refused while a widget of the panel holds it, and taken again once that
// widget or its panel is deleted, also among many widgets and in a panel made after one
// deleted (which may take the same record).
TEST_F(PnWidget, IdsAreTakenAgainAfterTheirWidgetOrPanelGoes) {
  const float pos[2] = {0, 0};
  const auto t = u16("x");
  int32_t st = -1;
  PN_PANEL* p = bare_panel();
  for (int32_t id = 1; id <= 300; ++id) {
    pn_mktext(p->id, id, pos, 1, t.data(), st);
    ASSERT_EQ(st, 0) << id;
  }
  // The first, a middle and the last of the 300 ids, so the check does not depend on where in the
  // list a widget stands.
  for (int32_t id : {1, 150, 300}) {
    pn_mktext(p->id, id, pos, 1, t.data(), st);
    EXPECT_EQ(st, 1) << "id " << id << " is held";
  }
  pn_delwidget(p->id, 150, st);
  ASSERT_EQ(st, 0);
  pn_mktext(p->id, 150, pos, 1, t.data(), st);
  EXPECT_EQ(st, 0) << "the deleted widget's id is free";
  EXPECT_NE(pn_findwidget(p->id, 150), nullptr);
  pn_mktext(p->id, 150, pos, 1, t.data(), st);
  EXPECT_EQ(st, 1) << "and held again";
  int32_t count = 0;
  // Walks the list itself, because a lookup by id would return one widget even if a second record
  // with id 150 were left in it.
  for (const PN_WIDGET* w = p->widgets; w != nullptr; w = w->next) count += w->id == 150 ? 1 : 0;
  EXPECT_EQ(count, 1);
  pn_delete(p->id, st);
  ASSERT_EQ(st, 0);
  // p is gone from here on. Even if q takes over the same record, the ids held by the old panel's
  // widgets must not be refused in it.
  PN_PANEL* q = bare_panel();
  for (int32_t id : {1, 150, 300}) {
    pn_mktext(q->id, id, pos, 1, t.data(), st);
    EXPECT_EQ(st, 0) << "id " << id << " in a new panel";
  }
  pn_mktext(q->id, 300, pos, 1, t.data(), st);
  EXPECT_EQ(st, 1);
}

TEST_F(PnWidget, ScrollAreaLayout) {
  PN_PANEL* p = bare_panel();
  struct Case {
    float x2, y2;
    int32_t cols, rows, viscols, visrows;
    float hrange, vrange;
    uint32_t bars;
  };
  // The ranges are what does not fit: 30 columns with 19 visible leave 11, and 50 rows with 9
  // visible leave 41. In the first two cases the vertical bar costs two columns, 19 against 17.
  const std::vector<Case> cases = {
      {20, 20, 30, 3, 19, 3, 11, 0, PN_SHBAR},
      {20, 20, 30, 50, 17, 9, 13, 41, PN_SHBAR | PN_SVBAR},
      {20, 20, 10, 50, 8, 10, 2, 40, PN_SVBAR},
      {4, 20, 5, 2, 5, 2, 0, 0, 0},  // narrower than 8: widened
  };
  int32_t id = 0;
  for (const Case& c : cases) {
    const float ll[2] = {0, 0}, ur[2] = {c.x2, c.y2};
    // There is room for 60 rows, the maximum passed to the call, though only c.rows of them count
    // as present.
    auto* rows = new TEXT16[static_cast<std::size_t>(c.cols * 60) + 1];
    for (int k = 0; k < c.cols * 60; ++k) rows[k] = TEXT16::of('r');
    const int32_t steps[2] = {0, 0};
    int32_t st = -1;
    pn_mkscroll(p->id, ++id, ll, ur, c.cols, 60, c.rows, rows, steps, 1, st);
    ASSERT_EQ(st, 0);
    const PN_WIDGET* w = pn_findwidget(p->id, id);
    EXPECT_EQ(w->viscols, c.viscols) << id;
    EXPECT_EQ(w->visrows, c.visrows) << id;
    EXPECT_EQ(w->hbar.range, c.hrange) << id;
    EXPECT_EQ(w->vbar.range, c.vrange) << id;
    EXPECT_EQ(w->sflags & (PN_SHBAR | PN_SVBAR), c.bars) << id;
    EXPECT_GE(w->ext[2] - w->ext[0], 8.0f);
  }
  // Row 1000 of 50 with 10 visible shows rows 41 to 50, the vertical thumb at the bottom.
  const float ll[2] = {0, 0}, ur[2] = {20, 22};
  auto* rows = new TEXT16[50 * 10 + 1];
  for (int k = 0; k < 500; ++k) rows[k] = TEXT16::of('a');
  const int32_t steps[2] = {0, 0};
  int32_t st = -1;
  pn_mkscroll(p->id, 50, ll, ur, 10, 50, 50, rows, steps, 1, st);
  PN_WIDGET* w = pn_findwidget(p->id, 50);
  // A row is 2 high, so a height of 22 shows 11 rows. The furthest offset is therefore 50 - 11 =
  // 39, which puts row 40 at the top.
  ASSERT_EQ(w->visrows, 11);
  pn_scrollto(p->id, 50, 1, 1000, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->rowoff, 39);
  EXPECT_EQ(w->vbar.value, 0.0f);
  int32_t col = 0, row = 0;
  pn_qscroll(p->id, 50, col, row, st);
  // Rows are numbered from 1 for the caller, while rowoff counts from 0.
  EXPECT_EQ(row, 40);
  // Row edits: the last row only lowers the count; rows outside are refused.
  pn_delrow(p->id, 50, 50, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(w->nrows, 49);
  // The count is now 49, so the same row number lies outside.
  pn_delrow(p->id, 50, 50, st);
  EXPECT_EQ(st, 1);
  const auto t = u16("a much longer row than ten");
  pn_addrow(p->id, 50, 26, t.data(), st);
  EXPECT_EQ(st, 0);
  // The added row is the 50th, so it starts at unit 49 * 10. Its tenth and last character is the n
  // of longer.
  EXPECT_EQ(w->rowtext[49 * 10 + 9].value(), 'n');  // cut to the ten columns
  // The row added above brought the count back to the maximum of 50, so there is no room for
  // another.
  pn_addrow(p->id, 50, 26, t.data(), st);
  EXPECT_EQ(st, 1);
  pn_setrow(p->id, 50, 0, 1, t.data(), st);
  EXPECT_EQ(st, 1);
}

TEST_F(PnWidget, SliderWithoutRangeKeepsTheThumbAtTheStart) {
  PN_PANEL* p = bare_panel();
  // The span is the length 10 and the value range 0. Whatever start value is given, 5 here, the
  // only value possible is 0.
  const float pos[2] = {2, 3}, span[2] = {10, 0};
  int32_t st = -1;
  pn_mkslider(p->id, 1, pos, 0, span, 1, 5.0f, st);
  ASSERT_EQ(st, 0);
  PN_WIDGET* w = pn_findwidget(p->id, 1);
  EXPECT_EQ(w->bar.value, 0.0f);
  const auto thumb = section(w->str, 107, -107);
  ASSERT_FALSE(thumb.empty());
  EXPECT_EQ(thumb[0].type, PHIGS_EL_LOCAL_TRAN);
  // Placing the thumb by value over range would divide by zero here, and an infinity or NaN would
  // end up in the transformation.
  for (float v : thumb[0].ra) EXPECT_TRUE(std::isfinite(v));
  const float span2[2] = {10, 100};
  // With a range of 100 the start value 250 is cut to 100.
  pn_mkslider(p->id, 2, pos, 1, span2, 1, 250.0f, st);
  float value = 0;
  pn_qslider(p->id, 2, value, st);
  EXPECT_EQ(value, 100.0f);
  // NaN fails every comparison, so limits tested by less and greater alone would let it through.
  // It has to end up as 0.
  pn_setslider(p->id, 2, std::nanf(""), st);
  pn_qslider(p->id, 2, value, st);
  EXPECT_EQ(value, 0.0f);
}

}  // namespace
