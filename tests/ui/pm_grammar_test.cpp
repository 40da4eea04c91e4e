// Grammar and statement actions of the panel definition language: widgets made from
// files, the messages of faulty statements with their line numbers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pn_fixture.h"

namespace {

using PmGrammar = PnTest;

// Copies the file unchanged, newlines included, because the grammar ends statements at them. A
// file that cannot be opened gives an empty string, which then fails the test on its expected
// widgets.
std::string sample_text() {
  std::ifstream f(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/PANELS/sample");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Walks the panel's list from its head. New widgets are linked in at the head, so the last widget
// of a file comes first in the result.
std::vector<std::pair<int32_t, int32_t>> widget_kinds(const PN_PANEL* p) {
  std::vector<std::pair<int32_t, int32_t>> r;
  for (const PN_WIDGET* w = p->widgets; w != nullptr; w = w->next) r.emplace_back(w->id, w->kind);
  return r;
}

// The ids run from 12 down to 1 because of the list order. The kinds 1 to 10 all occur, with 1 and
// 6 used twice. The checks after that read back the values that the sample's attributes set on the
// panel and on single widgets.
TEST_F(PmGrammar, SampleMakesEveryKindWithoutAMessage) {
  PN_PANEL* p = nullptr;
  EXPECT_EQ(parse(sample_text(), &p), std::vector<std::string>{});
  EXPECT_EQ(widget_kinds(p), (std::vector<std::pair<int32_t, int32_t>>{{12, 10},
                                                                       {11, 9},
                                                                       {10, 8},
                                                                       {9, 7},
                                                                       {8, 5},
                                                                       {7, 3},
                                                                       {6, 2},
                                                                       {5, 6},
                                                                       {4, 6},
                                                                       {3, 4},
                                                                       {2, 1},
                                                                       {1, 1}}));
  EXPECT_EQ(p->dsize[0], 60.0f);
  EXPECT_EQ(p->dsize[1], 40.0f);
  EXPECT_EQ(p->titlelen, 12);
  EXPECT_EQ((std::vector<int32_t>(p->icons, p->icons + 4)), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_TRUE(p->flags & PN_HASMIN);
  const PN_WIDGET* radio = pn_findwidget(p->id, 7);
  EXPECT_EQ(radio->selected, 1);
  EXPECT_EQ(radio->nitems, 3);
  EXPECT_EQ(radio->itemw, 5);
  const PN_WIDGET* choice = pn_findwidget(p->id, 8);
  EXPECT_EQ(choice->states[0], 1);
  EXPECT_EQ(choice->states[1], 1);
  const PN_WIDGET* menu = pn_findwidget(p->id, 6);
  EXPECT_EQ(menu->dir, 0);
  const PN_WIDGET* slider = pn_findwidget(p->id, 10);
  EXPECT_EQ(slider->bar.value, 50.0f);
  EXPECT_EQ(slider->bar.step, 10.0f);
  EXPECT_EQ(slider->bar.dir, 1);  // vertical unless said otherwise
  const PN_WIDGET* scroll = pn_findwidget(p->id, 11);
  EXPECT_EQ(scroll->nrows, 3);
  EXPECT_EQ(scroll->cols, 40);
  EXPECT_EQ(scroll->nfield, 2);
  EXPECT_EQ(scroll->gravity, 1);
  EXPECT_EQ(pn_findwidget(p->id, 12)->selected, 2);
  EXPECT_EQ(pn_findwidget(p->id, 12)->gravity, 2);
  EXPECT_EQ(pn_findwidget(p->id, 3)->cap, 12);
}

// Every panel file shipped in the installation parses without a message.
TEST_F(PmGrammar, ShippedPanelsParseClean) {
  // Counted so that an installation without panel files cannot pass.
  int32_t files = 0;
  const std::filesystem::path inst = std::string(TAVRIN_SOURCE_DIR) + "/installation";
  for (const auto& lang : std::filesystem::directory_iterator(inst)) {
    const auto dir = lang.path() / "PANELS";
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
      // The limit of 8 characters covers the whole file name, with any extension.
      EXPECT_LE(f.path().filename().string().size(), 8u) << f.path();
      std::ifstream in(f.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      PN_PANEL* p = nullptr;
      // A carriage return in a shipped file would also fail here, since the lexer records it as an
      // unknown character.
      EXPECT_EQ(parse(text.str(), &p), std::vector<std::string>{}) << f.path();
      // An empty message list is not proof enough. A syntax error at the end of the input is not
      // recorded, so a file whose only widget lacks its last newline would give no message and no
      // widget.
      EXPECT_NE(p->widgets, nullptr) << f.path();
      ++files;
    }
  }
  EXPECT_GE(files, 1);
}

// One input with its whole outcome. The messages must match in number, order and text, so an extra
// follow-on message fails the case as well.
struct Faulty {
  std::string name;
  std::string text;
  std::vector<std::string> errors;
  std::vector<int32_t> made;  // widget ids, newest first
};

TEST_F(PmGrammar, FaultyFilesGiveTheirMessages) {
  // Three lines that make widget 7. Placed after a faulty statement, they show whether the parser
  // has recovered: 7 in the list of made widgets means that it has.
  const std::string good = "text: 7\npos: 1, 1\nlabel: \"ok\"\n";
  // A message does not always mean that the widget is lost: the button without pos and the choice
  // with 33 are still made. Where a widget is refused, a second message says that it is not
  // created. The ids 99999 and 100000 lie on both sides of the id limit.
  const std::vector<Faulty> cases = {
      {"size missing", "text: 1\npos: 1, 1\nlabel: \"a\"\n", {"size is missing on line 0"}, {}},
      {"size then widget", "size: 40, 20\n" + good, {}, {7}},
      {"panel after a widget",
       "size: 4, 2\n" + good + "panel: \"late\"\n",
       {"unknown widget on line 5"},
       {7}},
      {"panel title",
       "size: 4, 2\npanel: 12\n" + good,
       {"invalid panel title specification on line 1", "unknown widget on line 2"},
       {7}},
      {"icons",
       "size: 4, 2\nicons: move, left\n" + good,
       {"unknown keyword left on line 2", "bad system icon specification on line 1",
        "unknown widget on line 2"},
       {7}},
      // The fault is found at the line end: recovery then takes each later line as an
      // unknown widget.
      {"minsize",
       "size: 4, 2\nminsize: 3\n" + good,
       {"bad minsize specifiection on line 2", "unknown widget on line 3",
        "unknown widget on line 4", "unknown widget on line 5"},
       {}},
      {"button without pos",
       "size: 4, 2\nbutton: 3\npts: 0, 0, 4, 0, 4, 2\nmd: 3\n",
       {"pos missing for button on line 4"},
       {3}},
      {"id 100000",
       "size: 4, 2\ntext: 100000\npos: 1, 1\nlabel: \"a\"\n" + good,
       {"invalid widget id on line 2", "text is not created on line 4"},
       {7}},
      {"id 99999", "size: 4, 2\ntext: 99999\npos: 1, 1\nlabel: \"a\"\n", {}, {99999}},
      {"dline without md",
       "size: 4, 2\ndline: 3\npts: 0, 0, 4, 0\n" + good,
       {"md is missing on line 3", "dline is not created on line 3"},
       {7}},
      {"md without pts",
       "size: 4, 2\ndline: 3\nmd: 2\n" + good,
       {"pts missing on line 3", "dline is not created on line 3"},
       {7}},
      {"slider value alone",
       "size: 4, 2\nslider: 3\npos: 1, 1\nvalue: 2\n" + good,
       {"span is missing for slider on line 4", "slider is not created on line 4"},
       {7}},
      {"slider span alone",
       "size: 4, 2\nslider: 3\npos: 1, 1\nspan: 9, 9\n" + good,
       {"initial value is missing for slider on line 4", "slider is not created on line 4"},
       {7}},
      {"on 33",
       "size: 4, 2\nchoice: 3\npos: 1, 1\nlabel: \"a\", \"b\"\non: 33, 2\n",
       {" Choice out of range on line 4"},
       {3}},
      {"row over capacity",
       "size: 4, 2\nscrollarea: 3\npos: 1, 1, 20, 20\nmaxsize: 5, 1\nvalue: \"a\", \"b\"\n",
       {" List too long on line 4"},
       {3}},
      {"maxsize too large",
       "size: 4, 2\nscrollarea: 3\npos: 1, 1, 20, 20\nmaxsize: 2000, 2000\nvalue: \"a\"\n" + good,
       {"error specifying maxsize on line 4", " List too long on line 4",
        "scrollarea is not created on line 5"},
       {7}},
      {"huge id saturates",
       "size: 4, 2\ntext: 99999999999\npos: 1, 1\nlabel: \"a\"\n",
       {"invalid widget id on line 2", "text is not created on line 4"},
       {}},
      {"duplicate id keeps the first", "size: 4, 2\n" + good + good, {}, {7}},
      {"unknown attribute",
       "size: 4, 2\ntext: 7\npos: 1, 1\nlabel: \"ok\"\ncolour: red\n",
       {"unknown keyword colour on line 5", "unknown keyword red on line 5"},
       {7}},
      // The last statement ends in a syntax error at the end of the input: nothing recorded.
      {"last line without newline", "size: 4, 2\ntext: 7\npos: 1, 1\nlabel: \"ok\"", {}, {}},
  };
  for (const Faulty& c : cases) {
    // Removes the panels left by the case before. The loop ends only because pn_delete takes the
    // head panel out of the list.
    while (pnca.panels != nullptr) {
      int32_t st = 0;
      pn_delete(pnca.panels->id, st);
    }
    PN_PANEL* p = nullptr;
    EXPECT_EQ(parse(c.text, &p), c.errors) << c.name;
    std::vector<int32_t> ids;
    for (const PN_WIDGET* w = p->widgets; w != nullptr; w = w->next) ids.push_back(w->id);
    EXPECT_EQ(ids, c.made) << c.name;
  }
}

// Long but legal input must fit on the parser's stack: 500 blank lines, 150 points in one
// statement and 60 rows in another.
TEST_F(PmGrammar, LongInputsParseWithinTheStack) {
  std::string blank = "size: 4, 2\n" + std::string(500, '\n') + "line: 1\npts: ";
  for (int k = 0; k < 150; ++k) blank += (k ? ", " : "") + std::to_string(k) + ", 1";
  blank += "\n";
  std::string rows = "scrollarea: 2\npos: 1, 1, 20, 20\nmaxsize: 10, 100\nvalue: \"r\"";
  // Each further row follows a comma and a newline, so the value list runs over many lines. With
  // the first row that makes 60, within the 100 that maxsize allows.
  for (int k = 1; k < 60; ++k) rows += ",\n\"r\"";
  rows += "\n";
  PN_PANEL* p = nullptr;
  EXPECT_EQ(parse(blank + rows, &p), std::vector<std::string>{});
  ASSERT_NE(pn_findwidget(p->id, 1), nullptr);
  // The points are (0, 1) to (149, 1), so the largest x shows that the last point was kept.
  EXPECT_EQ(pn_findwidget(p->id, 1)->ext[2], 149.0f);
  ASSERT_NE(pn_findwidget(p->id, 2), nullptr);
  EXPECT_EQ(pn_findwidget(p->id, 2)->nrows, 60);
}

// Runs the parser directly, so it must set up the input, the message count and the current panel
// itself. The 20000 newlines are far more than the 500 that the test above gets through.
TEST_F(PmGrammar, StackOverflowEndsTheParseWithItsMessage) {
  PN_PANEL* p = bare_panel();
  const std::string text = "size: 4, 2\n" + std::string(20000, '\n') + "text: 1\n";
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  pm_setin(f);
  // The stream can be closed before the parse because pm_setin has already read all of it.
  std::fclose(f);
  pnca.nerr = 0;
  pm_cur.panel = p->id;
  EXPECT_EQ(pm_yyparse(), 1);
  ASSERT_EQ(errors().size(), 1u);
  // Only the start of the message is compared, as the line number depends on the depth of the
  // stack.
  EXPECT_EQ(errors()[0].rfind("yacc stack overflow on line ", 0), 0u);
  const std::string good = "size: 4, 2\ntext: 1\npos: 1, 1\nlabel: \"a\"\n";
  f = fmemopen(const_cast<char*>(good.data()), good.size(), "rb");
  pm_setin(f);
  std::fclose(f);
  // An aborted parse must leave nothing behind that stops the next one.
  EXPECT_EQ(pm_yyparse(), 0);
}

TEST_F(PmGrammar, CapacitiesDropExtraItemsWithOneLine) {
  std::string pts = "size: 4, 2\nline: 1\npts: ";
  for (int k = 0; k < 210; ++k) pts += (k ? ", " : "") + std::to_string(k) + ", 0";
  pts += "\n";
  std::string labels = "menu: 2\npos: 0, 0\nlabel: ";
  for (int k = 0; k < 40; ++k) labels += (k ? ", " : "") + std::string("\"L\"");
  labels += "\n";
  PN_PANEL* p = nullptr;
  EXPECT_EQ(parse(pts + labels, &p),
            (std::vector<std::string>{" List too long on line 2", " List too long on line 5"}));
  EXPECT_EQ(pn_findwidget(p->id, 1)->ext[2], 199.0f);
  EXPECT_EQ(pn_findwidget(p->id, 2)->nitems, 32);
}

TEST_F(PmGrammar, RowBlockTooBigIsRefusedAndNothingWritten) {
  // Cleared first, so that a null pointer after the call shows that no block was made.
  pm_cur.rowbuf = nullptr;
  pm_scrollalloc(1000001, 1);
  EXPECT_EQ(pm_cur.rowbuf, nullptr);
  EXPECT_EQ(pm_cur.error, 1);
  pm_addrow("x");  // no block: dropped
  pm_scrollalloc(3, 2);
  ASSERT_NE(pm_cur.rowbuf, nullptr);
  // The count of rows so far is set to 0, so the next row goes to the start of the block, and
  // pm_addrow raises it to 1.
  pm_cur.nlabel = 0;
  pm_addrow("abcdef");
  EXPECT_EQ(pm_cur.rowbuf[0].value(), 'a');
  EXPECT_EQ(pm_cur.rowbuf[2].value(), 'c');
  EXPECT_EQ(pm_cur.nlabel, 1);
  // No scroll area has taken the block over, so the test frees it and clears the pointer, which
  // later parses share.
  delete[] pm_cur.rowbuf;
  pm_cur.rowbuf = nullptr;
}

}  // namespace
