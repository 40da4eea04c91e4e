/*
 * Runs the session's start-up on a private copy of the installation and checks what it leaves
 * behind, from the selected key and the colours to the message shown when a stage fails. The
 * fixture's startup() goes through the inizel steps and stops at the first non-zero status, so a
 * failure test spoils one thing after SetUp and then looks at the recorded message boxes. The
 * plain TEST cases work without a session on the helpers for option text, ids and option words;
 * those that depend on shared words call blkall() first, since such values outlive a test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "base/ipcreg.h"
#include "display/screen/dpchart.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "model/colrtab.h"
#include "session/bd_session.h"
#include "session/ctxmode.h"
#include "session/evinit.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/inizel.h"
#include "session/parseopt.h"
#include "session/session_fixture.h"
#include "session/setupfile.h"
#include "support/screen_fixture.h"

namespace {

int count_boxes() {
  return static_cast<int>(winlib_host_state().message_boxes.size());
}

}  // namespace

TEST_F(SessionTest, StartupSelectsKey23AndRegistersTheKernelTasks) {
  ASSERT_EQ(startup(), 0);
  EXPECT_EQ(count_boxes(), 0);
  int32_t key = 0, button = 0;
  fkey(&key);
  fkbtn(&button);
  EXPECT_EQ(key, 23);
  EXPECT_EQ(button, 23);
  EXPECT_EQ(ev_state.state, 6);
  EXPECT_EQ(ev_state.keycode, 23);
  // Key numbers and slot numbers differ: key 22 sits in slot 34, while slot 22 belongs to key 56.
  // Keys 19 and 28 have equal numbers on both sides and alone would not reveal a mix-up; key 99
  // gives 0.
  int32_t n = 5, st = -1;
  const int32_t keys[5] = {19, 22, 56, 28, 99};
  int32_t buttons[5] = {};
  fkqbtn(&n, keys, buttons, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(buttons[0], 19);
  EXPECT_EQ(buttons[1], 34) << "key 22 lives in slot 34";
  EXPECT_EQ(buttons[2], 22) << "slot 22 holds key 56";
  EXPECT_EQ(buttons[3], 28);
  EXPECT_EQ(buttons[4], 0);
  int32_t box = 0;
  fk_curbox(box);
  EXPECT_EQ(box, 1);
  EXPECT_GE(sys_ipcstate.sessq, 0) << "the session's message queue exists";
}

// After the start-up every colour of the built-in table is a user colour, so a colour
// choice outside the markup task (the colour chart's cells) is not refused.
TEST_F(SessionTest, StartupCountsTheUserColours) {
  CP_NCOLR = 0;
  ASSERT_EQ(startup(), 0);
  const int32_t table = std::clamp(colrtab.role[13], 0, COLR_TABLE);
  ASSERT_GT(table, 0);
  EXPECT_EQ(CP_NCOLR, table);
  // The colour chart offers every one of them for picking: no defined colour's cell carries
  // name 2 (the pick filter's) at its pick id.
  int32_t st = -1;
  dp_rbldarea(1, st);
  ASSERT_EQ(st, 0);
  // Follows the name set as a traversal of the structure would: adding name 2 turns the flag on,
  // removing it turns it off, and each pick id is judged by the state at that point, so element
  // order matters.
  bool two = false;
  int32_t cells = 0;
  for (int32_t e = 1;; ++e) {
    StructElement el;
    if (!struct_element(ST_CHART, e, el)) break;
    const int32_t v = el.ints.empty() ? 0 : el.ints[0];
    if (el.type == PHIGS_EL_ADD_NAMES && v == 2) two = true;
    if (el.type == PHIGS_EL_REMOVE_NAMES && v == 2) two = false;
    if (el.type == PHIGS_EL_PICK_ID && v >= 1 && v <= table) {
      ++cells;
      EXPECT_FALSE(two) << "colour " << v << " cannot be picked";
    }
  }
  EXPECT_EQ(cells, table);
  dp_rbldarea(2, st);
}

TEST_F(SessionTest, EachFailingStageShowsItsTextAndStopsTheStep) {
  struct Case {
    const char* stage;
    int32_t status;
    const char* text;
  } cases[] = {
      {"catinit", 1, "Unable to access message files.\nCheck access to MSGFILS for your locale."},
      {"inp_setup", 2, "Unable to initialize input devices."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Each case needs a fresh installation and an empty list of message boxes, so the fixture is
    // torn down and set up again by hand. The fault is placed after SetUp, which would copy a
    // removed file back, and before startup().
    TearDown();
    SetUp();
    if (std::string(c.stage) == "catinit") {
      // No message formats in any catalogue directory.
      std::filesystem::remove(root / "En_US/MSGFILS/msgfmt");
    }
    if (std::string(c.stage) == "inp_setup") {
      // A code-set converter of typed text that cannot be opened.
      inp_opencv = [](const int32_t&, const int32_t&, int32_t& st) { st = 1; };
    }
    EXPECT_EQ(startup(), c.status);
    inp_opencv = nullptr;
    ASSERT_EQ(count_boxes(), 1);
    EXPECT_EQ(winlib_host_state().message_boxes[0], c.text);
    EXPECT_EQ(fk_tab.cur, nullptr) << "the kernel keys come later";
    if (std::string(c.stage) == "catinit") {
      EXPECT_LT(sys_ipcstate.sessq, 0) << "nor the queue";
    }
  }
}

TEST_F(SessionTest, FailureTextCountsItsZeroByte) {
  winlib_clear_log();
  ini_failtext("Unable to get structures.");
  ASSERT_FALSE(winlib_log().empty());
  EXPECT_EQ(winlib_log().back().ordinal, 6);
  EXPECT_NE(winlib_log().back().detail.find("Unable to get structures."), std::string::npos);
}

TEST_F(SessionTest, Inizel2Modes) {
  int32_t app = 1, st = -1, unit = 2, mem = 0;
  cp_popph(&unit, &mem);
  // startup() is not used here, so the flag is set by hand; without an engine, end_session() calls
  // logoff() only when it is set.
  started = true;
  inizel1(&app, &st);
  ASSERT_EQ(st, 0);
  // Spoiled after inizel1, so that an aperture of 9 and key box 1 can come only from the profile
  // that inizel2 reads in mode 1.
  setup_vals.aperture = 0;
  fkb_tab.cur = 0;  // no current key box before the profile
  int32_t mode = 1;
  inizel2(&mode, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(phstat.openwk, 0) << "mode 1 opens no workstation";
  EXPECT_EQ(setup_vals.aperture, 9) << "the installation's profile was read";
  int32_t box = 0;
  fk_curbox(box);
  EXPECT_EQ(box, 1) << "the profile's key box (registered by inizel1) is current";
  int32_t flag = 0;
  double den = 0;
  getfif(&flag, &den);
  EXPECT_EQ(den, 16.0) << "the profile's fraction denominator";
  // Without a profile the start values stay, here a text with a newline.
  std::filesystem::remove(root / "PROFILE/installation");
  // Copies four characters and not the literal's zero byte. Evaluation stops at the newline, so
  // the 9 behind it does not count.
  std::memcpy(bd_draft.fifden, "8\n9 ", 4);
  inizel2(&mode, &st);
  EXPECT_EQ(st, 0);
  getfif(&flag, &den);
  EXPECT_EQ(den, 8.0) << "the text ends at its newline";
  // Plants a 4 that mode 2 must ignore: the denominator stays at the 8 from the call before.
  std::memcpy(bd_draft.fifden, "4   ", 4);
  mode = 2;
  inizel2(&mode, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(phstat.openwk, 0);
  getfif(&flag, &den);
  EXPECT_EQ(den, 8.0) << "mode 2 reads no profile";
  EXPECT_NE(fk_tab.cur, nullptr) << "the graphic part registers the kernel keys";
}

TEST(IniParseopt, Cases) {
  // A malformed number such as 1.2.3, 2e or 1e2e3 makes its item 0, and the item still counts.
  // Both e and d introduce an exponent: 3D1 is 30. 1e39*10 ends at the limit of 1.7e38, and the
  // negative case at -1.7e38.
  struct Case {
    const char* text;
    int32_t maximum;
    std::vector<double> values;
  } cases[] = {
      {"1,2,", 5, {1, 2, 0}},
      {"", 5, {0}},
      {"2*(3+4)", 5, {14}},
      {"1/0", 5, {0}},
      {"1.5d2", 5, {150}},
      {"1.2.3", 5, {0}},
      {"1-2-3", 5, {-4}},
      {"8/2/2", 5, {2}},
      {"2*-3", 5, {-6}},
      {"(1", 5, {0}},
      {"1+2*3", 5, {7}},
      {"1e2,2E-1,3D1", 5, {100, 0.2, 30}},
      {"1,2,3", 2, {1, 2}},
      {"1e39*10", 5, {1.7e38}},
      {"-1e39*10", 5, {-1.7e38}},
      {"  ", 5, {0}},
      {"+4", 5, {4}},
      {"2e", 5, {0}},
      {"1e2e3", 5, {0}},
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    double v[8] = {};
    const int32_t len = static_cast<int32_t>(std::strlen(c.text));
    ini_parseopt(len, c.text, c.maximum, count, v);
    ASSERT_EQ(count, static_cast<int32_t>(c.values.size())) << c.text;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(v[i], c.values[i]) << c.text;
  }
  int32_t count = -1;
  double v[1];
  ini_parseopt(1, "5", 0, count, v);
  EXPECT_EQ(count, 0);
}

TEST(IniParseopt, LongItemsAndTheLocale) {
  bool error = false;
  ini_evalnum(std::string(51, '1').c_str(), error);
  EXPECT_TRUE(error) << "a number takes at most 50 characters";
  error = false;
  ini_evalnum(std::string(50, '1').c_str(), error);
  EXPECT_FALSE(error);
  std::string long_item = "1";
  for (int i = 0; i < 99; ++i) long_item += "+1";  // 199 characters
  int32_t count = 0;
  double v[2] = {};
  ini_parseopt(static_cast<int32_t>(long_item.size()), long_item.c_str(), 2, count, v);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(v[0], 0.0) << "an item longer than the 100-byte expression buffer is an error";
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old != nullptr ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "de_DE");
  ini_parseopt(7, "2.5,1.5", 2, count, v);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(v[0], 2.5);
  EXPECT_EQ(v[1], 1.5);
}

TEST(IniAppword, BitsAndTheStartValue) {
  blkall();
  // Operation 0 sets a bit, 1 clears it and 2 reads the word, whose start value is 1. Bit numbers
  // 32 and -1 are refused with -1 and the word keeps its value. Setting 9 and 3 gives 512 + 8 =
  // 520, clearing 9 leaves 8, and clearing 3 would leave 0, which is turned back into 1.
  int32_t st = 0;
  ini_appword(0, 14, st);
  ini_appword(2, 0, st);
  EXPECT_EQ(st, 16384) << "the first bit replaces the start value";
  blkall();
  ini_appword(0, 0, st);
  ini_appword(2, 0, st);
  EXPECT_EQ(st, 1) << "bit 0 looks like the start value";
  ini_appword(0, 32, st);
  EXPECT_EQ(st, -1);
  ini_appword(1, -1, st);
  EXPECT_EQ(st, -1);
  ini_appword(2, 0, st);
  EXPECT_EQ(st, 1);
  blkall();
  ini_appword(0, 9, st);
  ini_appword(0, 3, st);
  ini_appword(1, 9, st);
  EXPECT_EQ(st, 0);
  ini_appword(2, 0, st);
  EXPECT_EQ(st, 8);
  ini_appword(1, 3, st);
  ini_appword(2, 0, st);
  EXPECT_EQ(st, 1) << "clearing the last bit brings the start value back";
  ini_ctxmode(2, 0, st);
  EXPECT_EQ(st, 1) << "the second name reads the same word";
}

TEST(IniUserid, IdsStayUnsigned) {
  blkall();
  int32_t g = 0, u = 0;
  ini_userid(2, g, u);
  EXPECT_EQ(ini_session.user, static_cast<uint32_t>(getuid()));
  // As a signed number this id is -16. Operation 1 judges the two ids separately: the negative
  // user is passed over and the value from getuid() stays, while group 5 from the same call is
  // recorded.
  int32_t big = static_cast<int32_t>(0xFFFFFFF0u), grp = 5;
  ini_userid(1, grp, big);
  EXPECT_EQ(ini_session.user, static_cast<uint32_t>(getuid()))
      << "a negative given id is not recorded";
  EXPECT_EQ(ini_session.group, 5u);
}

TEST(HostOptions, Words) {
  blkall();
  int32_t v = 7;
  set_dpflag(&v);
  EXPECT_EQ(get_dpflag(), 7);
  set_dspmthd(&v);
  EXPECT_EQ(get_dspmthd(), 7);
  EXPECT_EQ(get_filena(), 1);
  EXPECT_EQ(get_wthdsp(), 1);
  EXPECT_EQ(get_ntwthdsp(), 0);
  EXPECT_EQ(get_vwconv(), 1);
  setfbo(2);
  EXPECT_EQ(phstat.fbo, 2);
  // The modes 1, 2 and 3 are kept; 0 and 9 become 2. The 9 follows a 3, so the result 2 is the
  // default and not the mode set before it.
  for (auto [m, want] : {std::pair{0, 2}, {1, 1}, {2, 2}, {3, 3}, {9, 2}}) {
    int32_t mode = m;
    zelwdo(&mode);
    EXPECT_EQ(phstat.wdomode, want) << m;
  }
  argvc();
  EXPECT_EQ(phstat.fbo, 255);
  EXPECT_EQ(phstat.wdomode, 2);
}

// Without the conversion table of code set 1310 (UCS1) the input-device stage cannot open
// its converter: the converter's own message box, then the stage's text, and the stage's
// status for a converter that cannot be opened.
TEST_F(SessionTest, AMissingUcs1TableFailsTheInputDeviceStage) {
  std::filesystem::remove(root / "PROFILE/convert/tables/UCS1_UCS-2.map");
  // Output is captured because the converter's text is looked for on standard output as well as in
  // the boxes. The capture ends before the boxes are checked, so messages from those checks are
  // printed normally.
  testing::internal::CaptureStdout();
  EXPECT_EQ(startup(), 2);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unable to open converter UCS1_UCS-2"), std::string::npos) << out;
  ASSERT_EQ(count_boxes(), 2);
  EXPECT_EQ(winlib_host_state().message_boxes[0], "Unable to open converter UCS1_UCS-2");
  EXPECT_EQ(winlib_host_state().message_boxes[1], "Unable to initialize input devices.");
  EXPECT_EQ(fk_tab.cur, nullptr) << "the stages after it did not run";
}
