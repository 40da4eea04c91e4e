// The message area: field positions, coordinate escapes, the display of messages by number
// into lines, formats and fields, clearing, the two structures, and nested snapshots.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/packword.h"
#include "model/colrtab.h"
#include "modelfile/views/mfstart.h"
#include "support/msg_fixture.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evseam.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "ui/menuline.h"
#include "ui/msglist.h"
#include "ui/msgparm.h"

namespace {

// Checks the message-area routines against three views of the same state: the rows of text, the
// fields of the global msgarea, and the elements of its PHIGS structures. The field-position and
// escape tests call one function each on tables or random input. The Display tests work on the
// fixture's area and build on it step by step, so a later expectation in a test depends on the
// calls before it. Flags such as modified are set to 0 by hand before a call to show whether that
// call touches the line.
TEST(FieldPos, Justifications) {
  struct Case {
    int32_t first, last, just, length, start, end;
  };
  // Field 11-30 has 20 columns, so 5 units centred leave 15 spare: 8 go to the left and 7 to the
  // right, giving 19-23. A text longer than the field starts at the field's first column and runs
  // past its end (25 units give 11-35). A justification outside 1-3 gives 0, 0.
  const std::vector<Case> cases = {
      {11, 30, 1, 5, 11, 15},  {11, 30, 2, 5, 19, 23},  {11, 30, 3, 5, 26, 30},
      {11, 30, 2, 20, 11, 30}, {11, 30, 2, 25, 11, 35}, {1, 10, 2, 4, 4, 7},
      {11, 30, 0, 5, 0, 0},    {11, 30, 4, 5, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the 0, 0 results are really written by the call.
    int32_t s = -1, e = -1;
    ms_fieldpos(c.first, c.last, c.just, c.length, s, e);
    EXPECT_EQ(std::vector<int32_t>({s, e}), std::vector<int32_t>({c.start, c.end}))
        << c.first << "-" << c.last << " just " << c.just << " length " << c.length;
  }
}

// Sets the mode in the global msgarea and leaves it there. The output buffer holds 64 units with
// the end mark, so inputs must stay shorter than that; the random texts have at most 39.
std::string coord(int32_t mode, const char* in) {
  msgarea.coordmode = mode;
  auto t = t16(in);
  TEXT16 out[64];
  ms_coordltr(t.data(), out);
  std::string r;
  for (uint16_t u : units(out)) r.push_back(static_cast<char>(u));
  return r;
}

TEST(CoordLtr, EscapesByMode) {
  struct Case {
    int32_t mode;
    const char* in;
    const char* out;
  };
  // A run of bangs counts as one escape: "!!X" in mode 2 gives "R", as "!X" does. A bang before a
  // letter with no replacement, or at the end of the text, is dropped and the rest stays.
  const std::vector<Case> cases = {
      {1, "!X !Y !Z", "X Y Z"}, {2, "!X !Y !Z", "R T Z"}, {3, "!X !Y !Z", "R T P"},
      {1, "a!!b", "ab"},        {2, "!!X", "R"},          {3, "!!!X", "R"},
      {2, "!A end", "A end"},   {3, "end!", "end"},       {2, "!", ""},
      {1, "none", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(coord(c.mode, c.in), c.out) << c.mode << " " << c.in;
}

// The seed is fixed, so every run tries the same 2000 texts. No exact result is computed; what
// must hold is that no bang is left and the text never grows.
TEST(CoordLtr, EndsAndLeavesNoBangOnRandomTexts) {
  std::mt19937 rng(23);
  // The bang is listed three times so that a third of the draws are bangs, which makes runs of
  // them and bangs at the end common. The draw uses sizeof less 1 to leave out the closing null.
  const char alphabet[] = "!!!XYZxa ";
  for (int round = 0; round < 2000; ++round) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) s.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
    const int32_t mode = 1 + static_cast<int32_t>(rng() % 3);
    const std::string out = coord(mode, s.c_str());
    EXPECT_EQ(out.find('!'), std::string::npos) << mode << " " << s;
    EXPECT_LE(out.size(), s.size());
  }
}

using Display = MsgTest;

TEST_F(Display, TwoFieldsOfOneFormatThenAnotherFormatBlanksTheLine) {
  // The field boxes of line 1: the labels 1001, 1002, ... in the message-line structure.
  auto boxes = [this] {
    int32_t n = 0;
    // The length test keeps out "L-1000", and the last comparison keeps out the opening label
    // "L1000", so only the labels numbered from 1001 are counted.
    for (const std::string& e : elements(msgarea.strids[0]))
      if (e.size() == 5 && e.rfind("L10", 0) == 0 && e != "L1000") ++n;
    return n;
  };
  ms_display(25000, 0, 0);
  EXPECT_EQ(boxes(), 2);
  phigs_log_clear();
  phigs_log_enable(1);
  ms_display(25001, 0, 0);
  phigs_log_enable(0);
  EXPECT_FALSE(std::any_of(phigs_log().begin(), phigs_log().end(), [](const std::string& l) {
    return l.rfind("pdellb", 0) == 0;
  }));                                           // the same format: no rebuild
  EXPECT_EQ(row(1), "Hello             World");  // World from column 19
  EXPECT_EQ(msgarea.fmt[0], 2);
  EXPECT_STREQ(msgarea.names[0][0], "HELLO1");
  EXPECT_STREQ(msgarea.names[0][1], "WORLD2");
  EXPECT_EQ(msgarea.modified[0], 1);
  ms_display(25002, 0, 0);  // format 3: one right-justified field
  EXPECT_EQ(boxes(), 1);
  // 88 blanks and 12 letters make 100 columns, so the right-justified text ends at the last column
  // of the line.
  EXPECT_EQ(row(1), std::string(88, ' ') + "Other format");
  EXPECT_EQ(msgarea.fmt[0], 3);
  // Clearing a message of the other format changes nothing.
  const MSGAREA before = msgarea;
  // The display above left this flag at 1; only from 0 can the test tell a clear that does nothing
  // from one that redraws.
  msgarea.modified[0] = 0;
  ms_clearmsg(25000);
  EXPECT_EQ(row(1), std::string(88, ' ') + "Other format");
  EXPECT_EQ(msgarea.modified[0], 0);
  EXPECT_STREQ(msgarea.names[0][0], before.names[0][0]);
  // Clearing the shown one blanks its field and its name.
  ms_clearmsg(25002);
  EXPECT_EQ(row(1), "");
  // An empty field name is six blanks, not an empty string, so comparisons with names have to use
  // the blank form.
  EXPECT_STREQ(msgarea.names[0][0], "      ");
  EXPECT_EQ(msgarea.modified[0], 1);
}

TEST_F(Display, UnknownFormatTakesTheWholeWidth) {
  testing::internal::CaptureStdout();
  ms_display(25003, 0, 0);
  // The error is reported, yet the text is still shown. The line's format number is 0 afterwards,
  // the same value ms_blankline treats as a line not in use.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: format 9 not found\n");
  EXPECT_EQ(row(2), "Unknown format");
  EXPECT_EQ(msgarea.fmt[1], 0);
  // A message not in the catalogue leaves the area as it is.
  const std::string r2 = row(2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ms_display(25100, 0, 0), 0);
  // Ends the capture; the output itself is not compared here.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(row(2), r2);
}

TEST_F(Display, CentredCutAndInputFields) {
  ms_display(25007, 0, 0);  // five units centred in 11-30
  EXPECT_EQ(row(2), std::string(18, ' ') + "abcde");
  ms_display(25008, 0, 0);  // cut to the 20 columns of the field
  EXPECT_EQ(row(2), std::string(10, ' ') + "A text longer than t");
  EXPECT_EQ(msgarea.ifield[1], 0);
  // Flag 1 records the field; kind 4 does so for any message.
  EXPECT_EQ(ms_display(25004, 0, 0), 0);
  // ifirst counts from 0 and ilast is the end column, so field 1 in columns 1-10 is stored as 0
  // and 10, and field 2 in columns 11-30 as 10 and 30. The value ms_display returns is the same as
  // ifirst: 0 here and 10 for the second field.
  EXPECT_EQ(std::vector<int32_t>({msgarea.ifield[1], msgarea.ifirst[1], msgarea.ilast[1]}),
            std::vector<int32_t>({1, 0, 10}));
  EXPECT_EQ(ms_display(25007, 0, 4), 10);
  EXPECT_EQ(std::vector<int32_t>({msgarea.ifield[1], msgarea.ifirst[1], msgarea.ilast[1]}),
            std::vector<int32_t>({2, 10, 30}));
  // Clearing the line drops its text, its names and its input field, but keeps the format number,
  // unlike a change of format.
  ms_clrline(2);
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(msgarea.ifield[1], 0);
  EXPECT_EQ(msgarea.fmt[1], 2);  // the format stays
  EXPECT_STREQ(msgarea.names[1][1], "      ");
}

// Message 0 clears the message line and the whole menu line; lines 2 and 3 stay. Another
// number clears only its own field.
TEST_F(Display, RemoveOfMessageZeroTakesTheMessageLineAndEveryMenu) {
  ms_display(25000, 0, 0);
  ms_display(25007, 0, 0);
  ms_display(25006, 0, 0);
  for (int32_t m : {25000, 25001, 25002, 25003}) ms_prompt(m, 1);
  ASSERT_NE(row(4), "");
  ms_remove(25001);
  EXPECT_EQ(row(1), "Hello");
  ms_remove(0);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), std::string(18, ' ') + "abcde");
  EXPECT_NE(row(3), "");
  EXPECT_EQ(row(4), "");
  for (int32_t z = 1; z <= MN_ZONES; ++z) {
    EXPECT_EQ(msgarea.zmenu[z - 1], 0) << z;
    // Rows 8 to 11 hold the texts of zones 1 to 4, apart from row 4, which is the composed menu
    // line. Both forms must be blank, or a later placing of the zones could bring old text back.
    EXPECT_EQ(row(7 + z), "") << z;
  }
  // The menu-line structure keeps only its colours and labels.
  for (const std::string& e : elements(msgarea.strids[1]))
    EXPECT_TRUE(e[0] != 'T' && e[0] != 'P') << e;
}

TEST_F(Display, BlankLineOfAMessage) {
  EXPECT_EQ(ms_display(25004, 0, 0), 0);
  ASSERT_NE(row(2), "");
  msgarea.modified[1] = 0;
  ms_blankline(25004);
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(msgarea.modified[1], 1) << "redrawn";
  EXPECT_EQ(msgarea.fmt[1], 2) << "the format stays";
  // No line holds an unknown message; a line in no use is not touched.
  ms_display(25004, 0, 0);
  const std::string two = row(2);
  ms_blankline(987654);
  EXPECT_EQ(row(2), two);
  // With format 0 the line counts as not in use, so the call leaves it alone even though message
  // 25004 is still displayed there.
  msgarea.fmt[1] = 0;
  msgarea.modified[1] = 0;
  ms_blankline(25004);
  EXPECT_EQ(row(2), two);
  EXPECT_EQ(msgarea.modified[1], 0);
}

TEST_F(Display, ParametersCoordinatesAndAppendedText) {
  MSGPARM.i[0] = 42;
  ms_display(25006, 1, 1);
  EXPECT_EQ(row(3), "Value 42");
  const double v[12] = {1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ms_shownum(25006, 12, v);
  EXPECT_EQ(row(3), "Value 1.50000");  // a field at the end is one wider than its run
  msgarea.coordmode = 3;
  int32_t st = 0;
  // Both boxes are registered before one is selected. With box 2 selected the escapes are replaced
  // by mode, "R T P" for mode 3; with box 1 selected the same message shows its escapes unchanged.
  fkb_register(1, 0, 0, 0, st);
  fkb_register(2, 0, 0, 0, st);
  fk_selbox(2, st);
  ms_display(25005, 0, 0);
  EXPECT_EQ(row(3), "Go R T P");
  fk_selbox(1, st);
  ms_display(25005, 0, 0);
  EXPECT_EQ(row(3), "Go !X !Y !Z");
  ms_display(25000, 25009, 6);
  // The appended message follows directly, with no blank between, and the joined text takes ten
  // columns.
  EXPECT_EQ(row(1), "HelloAppen");
  char native[1026];
  int32_t n = 25000;
  ntmsg(&n, native);
  EXPECT_STREQ(native, "Hello");
  // One more than the call accepts: count comes back as 10. The array still has 11 entries, so the
  // count passed in matches it.
  int32_t count = 11;
  const int32_t ints[11] = {7};
  ms_inttext(25006, count, ints, native);
  EXPECT_EQ(count, 10);
  EXPECT_STREQ(native, "Value 7");
  // The seven bytes include a null after the blanks, and the text ends there, so "zz" is not
  // shown.
  ms_showtxt(25006, 1, "ab  \0zz", 7);
  EXPECT_EQ(row(3), "Value ab");
}

// The message list shows its message with the list's texts after it, each after a blank;
// an empty text adds nothing and no text leaves the message alone.
TEST_F(Display, TheMessageListShowsItsTextsAfterTheMessage) {
  auto texts = [](const std::vector<std::string>& items, int32_t units) {
    // Every item gets a fixed stride of units entries, filled beforehand with TX_END, so a shorter
    // item is closed by the fill. Items must be shorter than the stride for that to hold.
    std::vector<TEXT16> t(items.size() * static_cast<std::size_t>(units), TX_END);
    for (std::size_t i = 0; i < items.size(); ++i)
      for (std::size_t k = 0; k < items[i].size(); ++k)
        t[i * static_cast<std::size_t>(units) + k] = TEXT16::of(static_cast<uint16_t>(items[i][k]));
    return t;
  };
  struct Case {
    std::vector<std::string> items;
    std::string row;
  };
  const Case cases[] = {
      {{"New plots in F (1 requests)"}, "Go !X !Y !Z New plots in F (1 requests)"},
      {{"first", "second"}, "Go !X !Y !Z first second"},
      {{"", "only"}, "Go !X !Y !Z only"},
      {{}, "Go !X !Y !Z"},
  };
  for (const Case& c : cases) {
    const int32_t units = 40;
    const std::vector<TEXT16> t = texts(c.items, units);
    ml_list10a(25005, 2 * units, static_cast<int32_t>(c.items.size()), t.data());
    EXPECT_EQ(row(3), c.row);
    EXPECT_EQ(msglist.message, 25005);
    EXPECT_EQ(msglist.count, static_cast<int32_t>(c.items.size()));
  }
}

TEST_F(Display, AreaStructuresElementByElement) {
  const int32_t t_prec = PHIGS_EL_TEXT_PREC;
  std::vector<std::string> msg = elements(msgarea.strids[0]);
  ASSERT_GE(msg.size(), 5u);
  EXPECT_EQ(msg[0], "t" + std::to_string(t_prec) + " 0");
  // With nothing displayed each label pair is empty, so label and negative label stand side by
  // side. Name 1 is removed after the pairs in the thousands and before pairs 1 to 3, so it
  // applies to the first group only.
  const std::vector<std::string> tail = {"L1000",
                                         "L-1000",
                                         "L2000",
                                         "L-2000",
                                         "L3000",
                                         "L-3000",
                                         "t" + std::to_string(PHIGS_EL_REMOVE_NAMES) + " 1",
                                         "L1",
                                         "L-1",
                                         "L2",
                                         "L-2",
                                         "L3",
                                         "L-3"};
  ASSERT_GE(msg.size(), tail.size() + 1);
  EXPECT_EQ(std::vector<std::string>(msg.end() - static_cast<long>(tail.size()), msg.end()), tail);
  // The workstation has a colour table: a solid interior with the field colour, then the
  // name set.
  const auto solid =
      std::find(msg.begin(), msg.end(), "t" + std::to_string(PHIGS_EL_INT_STYLE) + " 1");
  // Stops the test before the two elements after the match are read.
  ASSERT_NE(solid, msg.end());
  EXPECT_EQ(*(solid + 1), "t" + std::to_string(PHIGS_EL_INT_COLR_IND) + " " +
                              std::to_string(gi_mapcolr(dspattr.w[2])));
  EXPECT_EQ(*(solid + 2), "t" + std::to_string(PHIGS_EL_ADD_NAMES) + " 1");
  std::vector<std::string> mnu = elements(msgarea.strids[1]);
  const std::vector<std::string> labels = {"L1", "L-1", "L2", "L-2", "L3", "L-3", "L4", "L-4"};
  ASSERT_GE(mnu.size(), labels.size() + 3);
  EXPECT_EQ(mnu[0], "t" + std::to_string(t_prec) + " 0");
  EXPECT_EQ(std::vector<std::string>(mnu.end() - 8, mnu.end()), labels);
  EXPECT_EQ(*(mnu.end() - 9), "t" + std::to_string(PHIGS_EL_LINE_COLR_IND) + " " +
                                  std::to_string(gi_mapcolr(dspattr.w[0])));
  EXPECT_EQ(msgarea.ready, 1);
  EXPECT_EQ(msgarea.strids[9], -1);
  // Without a colour table: edge flag, edge colour and a hollow interior.
  phstat.ctablen = 0;
  // A second ms_areainit builds the structures again for the changed workstation state. The
  // elements must be fetched anew, since msg is a copy.
  int32_t st = 0;
  ms_areainit(st);
  msg = elements(msgarea.strids[0]);
  const auto edge =
      std::find(msg.begin(), msg.end(), "t" + std::to_string(PHIGS_EL_EDGE_FLAG) + " 1");
  ASSERT_NE(edge, msg.end());
  EXPECT_EQ(*(edge + 2), "t" + std::to_string(PHIGS_EL_INT_STYLE) + " 0");
}

TEST_F(Display, NestedSnapshotsGiveEverythingBack) {
  ms_display(25000, 0, 0);
  ms_prompt(25000, 2);
  ms_prompt(25003, 1);
  // The record and the structure contents are copied by value, so later displays cannot alter what
  // the restored state is compared with.
  const MSGAREA area0 = msgarea;
  const auto msg0 = contents(msgarea.strids[0]);
  const auto mnu0 = contents(msgarea.strids[1]);
  int32_t probe = 0, st = 0;
  // Taking an id and giving it back at once shows which id the pool hands out next. Getting the
  // same one at the end proves that the snapshots kept none.
  VIDget(probe, st);
  VIDret(probe, st);
  ev_popwords[1] = 2;  // a pop-up is shown
  // Two stacked areas: the first field of 5's view word is 1, 6's is the usual 2.
  for (int32_t id : {5, 6}) {
    const int32_t slot = ++areatb.stk.bottom;
    areatb.stk.slot[slot - 1] = id;
    // The id goes in the high 16 bits and the 1-based slot in the low ones: id 5 in slot 1 gives
    // 327681.
    areatb.rec[id - 1].slotid = (id << 16) | slot;
    ut_pack4(id == 5 ? 1 : 2, 1, 1, 1, areatb.rec[id - 1].viewword);
  }
  ev_dragecho = 1;
  ev_devrec.echorun = 1;
  phigs_log_clear();
  phigs_log_enable(1);
  // Calls 1 and 2 are the outer save and restore, 3 and 4 the inner pair. They must nest: 4 brings
  // back the state at 3, with "Other format" and no menus, and only 2 brings back the state at 1.
  statem(1);
  phigs_log_enable(0);
  EXPECT_TRUE(std::any_of(phigs_log().begin(), phigs_log().end(), [](const std::string& l) {
    return l.rfind("pxupostv", 0) == 0;
  }));  // the pop-up structure is unposted
  EXPECT_EQ(ev_dragecho, 0);
  EXPECT_EQ(ev_devrec.echorun, 0) << "the drag echo is stopped";
  // Only area 5 (first field 1) is hidden: its visibility field goes to 0.
  auto shown = [](int32_t id) {
    int32_t w = areatb.rec[id - 1].viewword, b3 = 0, b2 = 0, b1 = 0, b0 = 0;
    upacki(&w, &b3, &b2, &b1, &b0);
    // The second of the four packed fields: 1 at the start, 0 while the area is hidden, 1 again
    // after the outer restore.
    return b2;
  };
  EXPECT_EQ(shown(5), 0);
  EXPECT_EQ(shown(6), 1);
  ms_display(25002, 0, 0);
  mn_remove(0);
  statem(3);
  ms_clrline(1);
  ms_prompt(25004, 1);
  statem(4);
  EXPECT_EQ(row(1), std::string(88, ' ') + "Other format");
  EXPECT_EQ(row(4), "");
  statem(2);
  EXPECT_EQ(ms_savedepth(), 0);
  EXPECT_EQ(std::memcmp(&msgarea.rows, &area0.rows, sizeof area0.rows), 0);
  EXPECT_EQ(std::memcmp(&msgarea.names, &area0.names, sizeof area0.names), 0);
  EXPECT_EQ(std::vector<int32_t>(msgarea.zmenu, msgarea.zmenu + 4),
            std::vector<int32_t>(area0.zmenu, area0.zmenu + 4));
  EXPECT_EQ(std::vector<int32_t>(msgarea.fmt, msgarea.fmt + 3),
            std::vector<int32_t>(area0.fmt, area0.fmt + 3));
  EXPECT_EQ(std::memcmp(&msgarea.zflag, &area0.zflag, sizeof area0.zflag), 0);
  EXPECT_EQ(ev_dragecho, 1);
  EXPECT_EQ(contents(msgarea.strids[0]), msg0);
  EXPECT_EQ(contents(msgarea.strids[1]), mnu0);
  EXPECT_EQ(shown(5), 1);
  EXPECT_EQ(shown(6), 1);
  EXPECT_EQ(mf_viewinfocalls, 2);
  int32_t again = 0;
  VIDget(again, st);
  EXPECT_EQ(again, probe);  // both copy ids went back to the pool
  // A restore with nothing saved does nothing.
  const auto msg1 = contents(msgarea.strids[0]);
  statem(2);
  EXPECT_EQ(contents(msgarea.strids[0]), msg1);
  EXPECT_EQ(ms_savedepth(), 0);
}

TEST_F(Display, SnapshotWithoutAPopupLeavesThePopupStructure) {
  EXPECT_EQ(ev_popwords[1], 10);  // the start value: no pop-up shown
  int32_t wk = 1, view = 3, id = msgarea.strids[5];
  float prio = 1.0f;
  // The pop-up structure is posted by hand before logging starts, so this call is not in the log,
  // and a needless unpost or post by the snapshot would be.
  pxpostv(&wk, &view, &id, &prio);
  phigs_log_clear();
  phigs_log_enable(1);
  statem(1);
  statem(2);
  for (const std::string& l : phigs_log()) {
    EXPECT_EQ(l.rfind("pxupostv", 0), std::string::npos) << l;
    EXPECT_EQ(l.rfind("pxpostv", 0), std::string::npos) << l;
  }
  phigs_log_enable(0);
}

TEST_F(Display, AreaIdsReportAnEmptyPool) {
  int32_t id = 0, st = 0;
  while (st == 0) VIDget(id, st);
  // Status 100 means that no id is left. ms_areaids must pass the same status on and leave the
  // tenth structure id at -1.
  EXPECT_EQ(st, 100);
  ms_areaids(st);
  EXPECT_EQ(st, 100);
  EXPECT_EQ(msgarea.strids[9], -1);
}

TEST_F(Display, KeyPromptMask) {
  ev_scripted.push_back(6);
  int32_t reply = 0;
  // The only 1 stands at the sixth position, matching the scripted reply 6. The stored mask has
  // ten characters: the 14 given are cut, and the two given in the next call are filled up with
  // zeros.
  ms_keyprompt("00000100000000", 14, reply);
  EXPECT_EQ(reply, 6);
  EXPECT_EQ(std::string(ev_gwin.mask), "0000010000");
  ms_keyprompt("11", 2, reply);
  EXPECT_EQ(std::string(ev_gwin.mask), "1100000000");
}

}  // namespace
