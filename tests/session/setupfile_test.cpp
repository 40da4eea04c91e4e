/*
 * Follows a line of the setup file from raw text to the values a session works with. The SetParse
 * tests check the two lower layers alone: splitting a line into key and value, and evaluating
 * numeric text. The fixture tests write ZLD_SETUP into the directory that HOME names, run
 * pf_setupfile and look at setup_vals, whose ap_ fields are copies made by the same call. These
 * values are shared by the whole process, so blkall() comes before each repeated read; a refused
 * line then shows as the start value.
 */
#include "session/setupfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "graphics/bd_graphics.h"
#include "profile_fixture.h"
#include "session/parseopt.h"
#include "session/profgroups.h"

namespace {

struct Parse {
  const char* line;
  int32_t mode;
  int32_t status;
  const char* key;
  const char* value;
};

struct Parsed {
  int32_t status;
  std::string key, value;
};

// Calls ut_setparse with the lengths preset to -1, so a length the parser left unset turns into
// the largest size_t, which std::string cannot take. kmax and vmax must stay at or below 64,
// because the parser blank-fills each field up to its maximum.
Parsed parse(const std::string& line, int32_t mode = 1, int32_t kmax = SP_KEYMAX,
             int32_t vmax = SP_VALMAX) {
  char key[64], value[64];
  int32_t klen = -1, vlen = -1, st = -1;
  ut_setparse(mode, line, kmax, vmax, klen, key, vlen, value, st);
  Parsed p{st, std::string(key, static_cast<std::size_t>(klen)),
           std::string(value, static_cast<std::size_t>(vlen))};
  if (st != SP_OK) {
    EXPECT_EQ(klen, 0);
    EXPECT_EQ(vlen, 0);
  }
  return p;
}

}  // namespace

TEST(SetParse, StatusesAndQuoting) {
  // Blanks inside an unquoted key vanish, so PAN_ KEY_FACTOR becomes PAN_KEY_FACTOR, while quotes
  // keep them. A # opens a comment only at the start of the text or after a blank: a#b # comment
  // gives A#B, and in KEY # = 5 the comment hides the equals sign, hence status 5. Mode 1 raises
  // the value to upper case but leaves the bytes of é alone; mode 2 keeps it as written.
  const std::vector<Parse> cases = {
      {"PICK_APERTURE = 20", 1, 0, "PICK_APERTURE", "20"},
      {"  pick_aperture=20  ", 1, 0, "PICK_APERTURE", "20"},
      {"PAN_ KEY_FACTOR = 0.2", 1, 0, "PAN_KEY_FACTOR", "0.2"},
      {"'PAN_ KEY' = 0.2", 1, 0, "PAN_ KEY", "0.2"},
      {"\"it's\" = x", 1, 0, "IT'S", "X"},
      {"K = a value with blanks   ", 1, 0, "K", "A VALUE WITH BLANKS"},
      {"K = mixed Case", 2, 0, "K", "mixed Case"},
      {"K = 'quoted value'", 1, 0, "K", "QUOTED VALUE"},
      {"K = \"it's\"  ", 1, 0, "K", "IT'S"},
      {"K = a#b # comment", 1, 0, "K", "A#B"},
      {"K = 'x' # comment", 1, 0, "K", "X"},
      {"K = élan", 1, 0, "K", "éLAN"},
      {"# only a comment", 1, 1, "", ""},
      {"   #", 1, 1, "", ""},
      {"(31 letters)=1", 1, 2, "", ""},
      {"K = 1234567890123456789012345678901", 1, 3, "", ""},
      {"= 5", 1, 4, "", ""},
      {"'  ' = 5", 1, 4, "", ""},
      {"KEY", 1, 5, "", ""},
      {"KEY # = 5", 1, 5, "", ""},
      {"KEY =   ", 1, 6, "", ""},
      {"KEY = # comment", 1, 6, "", ""},
      {"KE'Y = 5", 1, 8, "", ""},
      {"'K=Y' = 5", 1, 8, "", ""},
      {"'KEY' x = 5", 1, 8, "", ""},
      {"'KEY = 5", 1, 8, "", ""},
      {"K = 'UP' more", 1, 8, "", ""},
      {"K = 'UP", 1, 8, "", ""},
      {"", 1, 9, "", ""},
      {"      ", 1, 9, "", ""},
  };
  // The long-keyword line is built here.
  for (const Parse& c : cases) {
    std::string line = c.line;
    // 31 letters are one more than a key may have; the text in the table row is only a label and
    // is replaced.
    if (c.status == 2) line = std::string(31, 'K') + "=1";
    SCOPED_TRACE(line);
    Parsed p = parse(line, c.mode);
    EXPECT_EQ(p.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(p.key, c.key);
      EXPECT_EQ(p.value, c.value);
    }
  }
  EXPECT_EQ(parse("K = 1", 1, 0, 5).status, SP_BADMAX);
  EXPECT_EQ(parse("K = 1", 1, 5, 0).status, SP_BADMAX);
  EXPECT_EQ(parse(std::string(30, 'K') + "=" + std::string(30, 'v')).status, SP_OK);
}

TEST(SetParse, FieldsAreBlankFilled) {
  char key[8], value[8];
  // The x filling proves that the blanks found later were written by the parser. The fields carry
  // no zero byte, so they are compared over all 8 bytes.
  std::memset(key, 'x', sizeof key);
  std::memset(value, 'x', sizeof value);
  int32_t klen = 0, vlen = 0, st = 0;
  ut_setparse(1, "A=b", 8, 8, klen, key, vlen, value, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string(key, 8), "A       ");
  EXPECT_EQ(std::string(value, 8), "B       ");
}

TEST(SetParse, OptionValues) {
  struct V {
    const char* text;
    int32_t max;
    std::vector<double> want;
  };
  // Operators of equal rank work from the left: 1-2-3 is (1-2)-3 = -4 and 8/2/2 is 4/2 = 2. A
  // malformed item or a division by zero yields 0 but still counts, the empty item after a last
  // comma is 0 too, and results beyond the range stop at 1.7e38 in either direction. With a
  // maximum of 2, the list 3,4,5 ends after the 4.
  const std::vector<V> cases = {
      {"1,2,", 5, {1, 2, 0}},   {"", 3, {0}},          {"2*(3+4)", 1, {14}},
      {"1/0", 1, {0}},          {"1+2*3", 1, {7}},     {"1-2-3", 1, {-4}},
      {"8/2/2", 1, {2}},        {"2*-3", 1, {-6}},     {"5/4", 1, {1.25}},
      {"1.5e2", 1, {150}},      {"1.5D-1", 1, {0.15}}, {"(1", 1, {0}},
      {"1..2", 1, {0}},         {"abc", 1, {0}},       {"1e400", 1, {1.7e38}},
      {"-1e400", 1, {-1.7e38}}, {"3,4,5", 2, {3, 4}},  {" 7 , 8", 2, {7, 8}},
  };
  for (const V& c : cases) {
    SCOPED_TRACE(c.text);
    double v[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
    int32_t n = -1;
    ini_parseopt(static_cast<int32_t>(std::strlen(c.text)), c.text, c.max, n, v);
    ASSERT_EQ(n, static_cast<int32_t>(c.want.size()));
    for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_DOUBLE_EQ(v[k], c.want[k]);
  }
  int32_t n = -1;
  double v[1];
  ini_parseopt(3, "1,2", 0, n, v);
  EXPECT_EQ(n, 0);
  const std::string deep = std::string(60, '(') + "1" + std::string(60, ')');
  bool err = false;
  ini_evalnum(deep.c_str(), err);
  EXPECT_TRUE(err);  // longer than the expression buffer
}

// Points HOME at the temporary directory, so pf_setupfile reads the ZLD_SETUP a test wrote and not
// one belonging to the account that runs the tests.
class SetupFileTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    home_env.set(tmp.path);
  }
  void setup_lines(const std::string& text) const { write_file(tmp.path + "/ZLD_SETUP", text); }
  EnvGuard home_env{"HOME"};
};

TEST_F(SetupFileTest, KeywordsAtTheEndsOfTheirRanges) {
  struct L {
    std::string text;
    std::function<void()> check;
  };
  // A value out of range leaves the start value: PICK_APERTURE accepts 1 to 32, so 40 and 0 both
  // end at 11. Text that is no number evaluates to 0, and the range then decides: 2x is refused
  // for the aperture, where 0 is too small, but PAN_KEY_FACTOR takes the 0. A line that fails to
  // parse, such as 'UP' x, changes nothing, and of two lines with the same key the later one wins.
  const std::vector<L> cases = {
      {"pick_aperture = 20", [] { EXPECT_EQ(setup_vals.aperture, 20); }},
      {"PICK_APERTURE = 1", [] { EXPECT_EQ(setup_vals.aperture, 1); }},
      {"PICK_APERTURE = 32", [] { EXPECT_EQ(setup_vals.aperture, 32); }},
      {"PICK_APERTURE = 40", [] { EXPECT_EQ(setup_vals.aperture, 11); }},
      {"PICK_APERTURE = 0", [] { EXPECT_EQ(setup_vals.aperture, 11); }},
      {"PICK_APERTURE = 2x", [] { EXPECT_EQ(setup_vals.aperture, 11); }},
      {"PAN_DIAL_FACTOR = 0", [] { EXPECT_EQ(setup_vals.pandial, 0.0f); }},
      {"PAN_DIAL_FACTOR = 1", [] { EXPECT_EQ(setup_vals.pandial, 1.0f); }},
      {"PAN_DIAL_FACTOR = 1.01", [] { EXPECT_EQ(setup_vals.pandial, 0.5f); }},
      {"ZOOM_DIAL_FACTOR = 0.5", [] { EXPECT_EQ(setup_vals.zoomdial, 4.0f); }},
      {"ZOOM_DIAL_FACTOR = 100", [] { EXPECT_EQ(setup_vals.zoomdial, 100.0f); }},
      {"ZOOM_DIAL_FACTOR = 1", [] { EXPECT_EQ(setup_vals.zoomdial, 1.0f); }},
      {"ROTATE_DIAL_FACTOR = 360", [] { EXPECT_EQ(setup_vals.rotdial, 360.0f); }},
      {"ROTATE_DIAL_FACTOR = -1", [] { EXPECT_EQ(setup_vals.rotdial, 180.0f); }},
      {"PAN_KEY_FACTOR = not a number", [] { EXPECT_EQ(setup_vals.pankey, 0.0f); }},
      {"PAN_ KEY_FACTOR = 0.2", [] { EXPECT_EQ(setup_vals.pankey, 0.2f); }},
      {"'PAN_ KEY_FACTOR' = 0.2", [] { EXPECT_EQ(setup_vals.pankey, 0.125f); }},
      {"ZOOM_KEY_FACTOR = 5/4", [] { EXPECT_EQ(setup_vals.zoomkey, 1.25f); }},
      {"ZOOM_KEY_FACTOR = 100.5", [] { EXPECT_EQ(setup_vals.zoomkey, 1.25f); }},
      {"ROTATE_KEY_FACTOR = 360", [] { EXPECT_EQ(setup_vals.rotkey, 360.0f); }},
      {"ROTATE_KEY_FACTOR = 0", [] { EXPECT_EQ(setup_vals.rotkey, 0.0f); }},
      {"CURSOR_TYPE = crosshair", [] { EXPECT_EQ(setup_vals.cursor, 2); }},
      {"CURSOR_TYPE = DOWNWARD_ARROW", [] { EXPECT_EQ(setup_vals.cursor, 5); }},
      {"CURSOR_TYPE = ARROW", [] { EXPECT_EQ(setup_vals.cursor, 1); }},
      {"PRESELECT_HIGHLIGHT = OFF", [] { EXPECT_EQ(setup_vals.preselect, 1); }},
      {"PRESELECT_HIGHLIGHT = On", [] { EXPECT_EQ(setup_vals.preselect, 2); }},
      {"INDICATE_SNAP = on", [] { EXPECT_EQ(setup_vals.snap, 2); }},
      {"LINE_ON_LINE = ON", [] { EXPECT_EQ(setup_vals.lineonline, 1); }},
      {"SELECT_TRIGGER = up", [] { EXPECT_EQ(setup_vals.trigger, 2); }},
      {"SELECT_TRIGGER = 'UP' x", [] { EXPECT_EQ(setup_vals.trigger, 1); }},
      {"BUTTON_4 = \"WINDOW_REFRESH\" # the refresh", [] { EXPECT_EQ(setup_vals.button4, 4); }},
      {"BUTTON_4 = FK_BOX", [] { EXPECT_EQ(setup_vals.button4, 2); }},
      {"BUTTON_4 = other", [] { EXPECT_EQ(setup_vals.button4, 1); }},
      {"CURSOR_TYPE = POINTER#A # comment", [] { EXPECT_EQ(setup_vals.cursor, 1); }},
      {"CURSOR_TYPE = POINTER # a # comment", [] { EXPECT_EQ(setup_vals.cursor, 1); }},
      {"# PICK_APERTURE = 5", [] { EXPECT_EQ(setup_vals.aperture, 11); }},
      {"PICK_APERTURE = 5\nPICK_APERTURE = 6", [] { EXPECT_EQ(setup_vals.aperture, 6); }},
      {std::string(201, 'X') + "\nPICK_APERTURE = 7", [] { EXPECT_EQ(setup_vals.aperture, 7); }},
      {"PICK_APERTURE = 8\n" + std::string(5000, ' ') + "x\nZOOM_KEY_FACTOR=2",
       [] {
         // The overlong line between the two keywords must be passed over up to its newline; the
         // zoom factor of 2 shows that reading picks up again at the next line.
         EXPECT_EQ(setup_vals.aperture, 8);
         EXPECT_EQ(setup_vals.zoomkey, 2.0f);
       }},
  };
  for (const L& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // Without this reset a refused value would show the result of the row before it: 40 would
    // appear to give 32 instead of 11.
    blkall();
    setup_lines(c.text + "\n");
    pf_setupfile();
    c.check();
    // The applied copies hold what was read.
    EXPECT_EQ(setup_vals.ap_aperture, setup_vals.aperture);
    EXPECT_EQ(setup_vals.ap_key[1], setup_vals.zoomkey);
    EXPECT_EQ(setup_vals.ap_dial[2], setup_vals.rotdial);
    EXPECT_EQ(setup_vals.ap_cursor, setup_vals.cursor);
    EXPECT_EQ(setup_vals.ap_snap, setup_vals.snap);
  }
}

TEST_F(SetupFileTest, HomeDecidesWhetherAFileIsRead) {
  setup_lines("PICK_APERTURE = 20\n");
  home_env.clear();
  blkall();
  // 13 is neither the start value 11 nor the 20 in the file, so finding it in the copy proves that
  // pf_setupfile copies the current values even when it has no file to read.
  setup_vals.aperture = 13;
  pf_setupfile();
  EXPECT_EQ(setup_vals.ap_aperture, 13);  // nothing read, copies made

  home_env.set("");
  blkall();
  pf_setupfile();
  EXPECT_EQ(setup_vals.aperture, 11);

  // A long HOME is used whole, never cut to another directory's name.
  const std::string deep = tmp.path + "/" + std::string(100, 'd');
  mkdir(deep.c_str(), 0755);
  write_file(deep + "/ZLD_SETUP", "PICK_APERTURE = 21\n");
  home_env.set(deep);
  blkall();
  pf_setupfile();
  EXPECT_EQ(setup_vals.aperture, 21);

  home_env.set(std::string(5000, 'h'));
  blkall();
  pf_setupfile();
  EXPECT_EQ(setup_vals.aperture, 11);

  home_env.set(tmp.path + "/PROFILE");  // a directory without the file
  blkall();
  pf_setupfile();
  EXPECT_EQ(setup_vals.aperture, 11);
  EXPECT_EQ(setup_vals.ap_aperture, 11);
}

TEST_F(SetupFileTest, SetupLinesOverrideTheProfile) {
  write_profile(rec(33, words({20, 2, 2, 2, 4})) +
                rec(34, dbl(0.25) + dbl(8) + dbl(90) + dbl(0.5) + dbl(2) + dbl(45)) +
                rec(71, words({2})));
  // The profile has to be read first: pf_setupfile lays its lines over what profrd stored and then
  // makes the copies. In the reverse order the copies would be made before the profile's values
  // arrived.
  profrd();
  setup_lines("PICK_APERTURE = 5\nZOOM_KEY_FACTOR = 3\n");
  pf_setupfile();
  EXPECT_EQ(setup_vals.ap_aperture, 5);
  EXPECT_EQ(setup_vals.ap_key[1], 3.0f);
  EXPECT_EQ(setup_vals.ap_cursor, 2);  // only in the profile
  EXPECT_EQ(setup_vals.ap_button4, 4);
  EXPECT_EQ(setup_vals.ap_dial[1], 8.0f);
  EXPECT_EQ(setup_vals.ap_snap, 2);
}

TEST_F(SetupFileTest, NumbersReadTheSameUnderAGermanLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that the first one returned.
  const std::string saved = old != nullptr ? old : "C";
  // Without an installed German locale, one is built into a temporary directory.
  TempDir locales;
  EnvGuard locpath{"LOCPATH"};
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + locales.path + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no German locale can be built";
    locpath.set(locales.path);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
  }
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  EXPECT_STREQ(probe, "2,5");  // the locale is in force
  // Under this locale the C library's strtod would stop at the point and read 2.5 as 2, so the
  // results below show that the evaluator does not follow the locale.
  setup_lines("ZOOM_KEY_FACTOR = 2.5\nPAN_KEY_FACTOR = 0,5\n");
  pf_setupfile();
  int32_t n = 0;
  double v[1];
  ini_parseopt(4, "1.25", 1, n, v);
  // The profile's fraction text, as start-up evaluates it.
  write_profile(rec(18, words({1})) + rec(19, cstr("2.5")));
  profrd();
  double fif[1] = {0.0};
  ini_parseopt(3, bd_draft.fifden, 1, n, fif);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(setup_vals.zoomkey, 2.5f);
  EXPECT_EQ(setup_vals.pankey, 0.0f);  // "0" is the first item; the comma splits
  EXPECT_EQ(v[0], 1.25);
  EXPECT_EQ(fif[0], 2.5);
}

TEST_F(SetupFileTest, RegistersTheRecordForTheHost) {
  pf_setupfile();
  // The graphics interface is not started here: nothing registered, nothing read wrong.
  EXPECT_EQ(giqsetup(), nullptr);
}

TEST(GetEnv, StatusesAndNoCutting) {
  EnvGuard g{"TAVRIN_T_ENV"};
  g.set("abcdef");
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  int32_t st = -1;
  // abcdef takes 7 bytes with its zero byte, so 7 is the smallest size that works. With 6 the
  // status is 2 and the buffer keeps its x instead of receiving a shortened value.
  ut_getenv("TAVRIN_T_ENV", buf, 7, st);
  EXPECT_EQ(st, 0);
  EXPECT_STREQ(buf, "abcdef");
  std::memset(buf, 'x', sizeof buf);
  ut_getenv("TAVRIN_T_ENV", buf, 6, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(buf[0], 'x');
  g.clear();
  ut_getenv("TAVRIN_T_ENV", buf, 8, st);
  EXPECT_EQ(st, 1);
}

TEST_F(SetupFileTest, LineOnLineSetsTheDisplayWordUnlessTheWorkstationKindIsTwo) {
  for (int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    blkall();
    // Set between blkall(), which restores start values, and pf_setupfile(), which weighs the kind
    // when it sets lolword. The option itself is recorded for both kinds.
    phstat.curtype = kind;
    setup_lines("LINE_ON_LINE = on\n");
    pf_setupfile();
    EXPECT_EQ(setup_vals.ap_lineonline, 1);
    EXPECT_EQ(setup_vals.lolword, kind == 2 ? 0 : 1);
  }
  blkall();
  setup_lines("LINE_ON_LINE = off\n");
  pf_setupfile();
  EXPECT_EQ(setup_vals.lolword, 0);
}
