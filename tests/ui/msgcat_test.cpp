// Message catalogues: reading "msgcat", "msgfmt", "msgprod" and the category files from the
// three directories, the numbering of entries, the look-ups, and the shipped catalogues.
#include "ui/msgcat.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/lang_fixture.h"
#include "ui/cvtext.h"

namespace {

// Repeats the text and attribute pair n times, since an entry takes two lines. With n = 851 it
// builds a category file one message past the 850 that are read.
std::string lines_of(int n, const std::string& text, const std::string& attrs) {
  std::string s;
  for (int k = 0; k < n; ++k) s += text + "\n" + attrs + "\n";
  return s;
}

// Gives each test its own temporary installation and work directory. The catalogue areas (MSGCAT,
// MSGFMT, MAXCHARS) are global, so a test writes its files with put(), loads them with init(), and
// calls blkall() before it loads again.
class Cat : public ::testing::Test {
 protected:
  LangInstall inst;
  std::string msgdir;
  TempDir work;
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on an
    // installation that did not start.
    ASSERT_EQ(inst.start(1252), 0);
    msgdir = inst.dir / "En_US/MSGFILS";
    std::filesystem::create_directories(msgdir);
  }
  void put(const std::string& name, const std::string& content) {
    write_file(msgdir + "/" + name, content);
  }
  // ms_catinit on the work directory; the printed lines and the status.
  std::pair<std::string, int32_t> init() {
    // Googletest allows one stdout capture at a time, so init() must not be called while a test
    // holds a capture of its own.
    testing::internal::CaptureStdout();
    // The -1 is neither of the statuses the tests expect (0 and 1), so a call that leaves the
    // status unwritten shows up as a failure.
    int32_t st = -1;
    ms_catinit(work.path.c_str(), st);
    return {testing::internal::GetCapturedStdout(), st};
  }
  // Returns the message text, or "<3>" for any nonzero status. A failed look-up also prints an
  // ERROR line, so tests that expect one capture stdout around the call.
  static std::string text_of(int32_t n, int32_t* st = nullptr) {
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, s = 0;
    TEXT16 t[CV_MAXUNITS + 1];
    char name[7] = {};
    // The attributes do not come back in file order: a1, the first number of the attribute line,
    // is the fourth argument, after a2 and a3.
    ms_getmsg(n, a2, a3, a1, a4, len, t, name, s);
    if (st != nullptr) *st = s;
    if (s != 0) return "<3>";
    std::string r;
    // Each 16-bit unit is narrowed to one char, which keeps the text intact for the ASCII used in
    // these tests.
    for (int32_t i = 0; i < len; ++i) r.push_back(static_cast<char>(t[i].value()));
    return r;
  }
  // A minimal good installation: one category "abc" numbered 25.
  void standard() {
    put("msgcat", "* categories\nabc 25\n");
    put("msgprod", "PRODUCT: TAVRIN\nabc\n");
    put("msgfmt", "MAXCHARS 100\n1 1 (1 100 L)\n");
    // The two entries become messages 25000 and 25001: category number times 1000 plus the
    // position, counted from 0. The comment line takes no position.
    put("sabcmsg", "* comment\nFirst text\n1 1 1 0 FIRST1\nSecond\n2 1 1 1 SECND2\n");
  }
};

TEST_F(Cat, CatalogueFilesGiveTheirLinesAndStatus) {
  const std::string fmt = "MAXCHARS 100\n1 1 (1 100 L)\n";
  // One row is one set of files. An empty msgfmt means the file is not written at all, and an
  // empty catfile also skips the ms_initcat step. The status is that of ms_catinit alone, so rows
  // with a faulty category file still expect 0.
  struct Case {
    const char* what;
    std::string msgcat, msgfmt, catfile;  // catfile: "sabcmsg" when not empty
    // What ms_catinit prints, followed by what ms_initcat prints when the row has a category file.
    std::string out;
    int32_t status;
  };
  // Two-letter names from "aa" (k = 0) to "dw" (k = 100: 100 / 26 = 3, 100 % 26 = 22). They are
  // all different and their numbers stay below 9999, so only the count of categories can be at
  // fault.
  std::string many;
  for (int k = 0; k < 101; ++k)
    many += std::string(1, static_cast<char>('a' + k / 26)) + static_cast<char>('a' + k % 26) +
            " " + std::to_string(k) + "\n";
  // Each line is valid and has its own number, so the 61st is refused for the count alone.
  std::string fmts;
  for (int k = 1; k <= 61; ++k) fmts += std::to_string(k) + " 1 (1 100 L)\n";
  const std::vector<Case> cases = {
      {"good", "abc 25\n", fmt, "T\n1 1 1 0 NAME01\n", "", 0},
      {"empty msgcat line", "abc 25\n\n", fmt, "", "ERROR: reading message category line 2\n", 1},
      {"duplicate", "abc 25\nabc 26\n", fmt, "", "ERROR: non-unique msg category abc\n", 1},
      {"name of 4 characters", "abcd 25\n", fmt, "", "ERROR: reading message category line 1\n", 1},
      {"no number", "abc\n", fmt, "", "ERROR: reading message category line 1\n", 1},
      {"number beyond 9999", "abc 10000\n", fmt, "", "ERROR: reading message category line 1\n", 1},
      {"negative number", "abc -1\n", fmt, "", "ERROR: reading message category line 1\n", 1},
      {"101 categories", many, fmt, "", "ERROR: too many msg categories\n", 1},
      {"msgfmt missing", "abc 25\n", "", "T\n1 1 1 0 NAME01\n", "", 1},
      {"13 fields", "abc 25\n", "1 13 (1 2 L)\n", "T\n1 1 1 0 NAME01\n",
       "ERROR: too many fields in format 1\n", 1},
      {"61 formats", "abc 25\n", fmts, "T\n1 1 1 0 NAME01\n",
       "ERROR: too many formats defined in file " + msgdir + "/msgfmt\n", 1},
      {"missing second line", "abc 25\n", fmt, "* c\nT\n1 1 1 0 NAME01\nU\n",
       "ERROR: parsing message file " + msgdir + "/sabcmsg at line 4\n", 0},
      {"851st message", "abc 25\n", fmt, lines_of(851, "T", "1 1 1 0 NAME01"),
       "ERROR: too many messages in message file " + msgdir + "/sabcmsg, more than 850 read\n", 0},
      {"over-long text line", "abc 25\n", fmt,
       std::string(300, 'x') + "\n1 1 1 0 NAME01\nT\n1 1 1 0 NAME02\n",
       "ERROR: parsing message file " + msgdir + "/sabcmsg at line 1\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files of the previous row must go first, or "msgfmt missing" would still find one. Removing
    // a file that is not there is no error.
    for (const char* f : {"msgcat", "msgfmt", "sabcmsg", "msgprod"})
      std::filesystem::remove(msgdir + "/" + f);
    put("msgcat", c.msgcat);
    if (!c.msgfmt.empty()) put("msgfmt", c.msgfmt);
    // Categories listed under another product are not loaded by ms_catinit, so "sabcmsg" is read
    // by the explicit ms_initcat below and its reports come second in the output.
    put("msgprod", "PRODUCT: OTHER\nabc\n");
    if (!c.catfile.empty()) put("sabcmsg", c.catfile);
    blkall();
    auto [out, st] = init();
    EXPECT_EQ(st, c.status);
    if (!c.catfile.empty()) {
      testing::internal::CaptureStdout();
      ms_initcat("abc");
      out += testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(Cat, MissingMsgcatWithMsgfmtSucceedsAndEachProductCategoryIsReported) {
  // With no msgcat the category abc cannot be resolved, which gives two printed lines but leaves
  // the status 0. The words after "abc" and the blank line are skipped, and xyz goes unreported
  // because it belongs to another product.
  put("msgfmt", "1 1 (1 100 L)\n");
  put("msgprod", "* products\nPRODUCT: TAVRIN\nabc extra words\n\nPRODUCT: OTHER\nxyz\n");
  auto [out, st] = init();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(MSGCAT.count, 0);
  EXPECT_EQ(out,
            " message category abc could not be initialized\n"
            "ERROR abc not valid msg category for product TAVRIN\n");
}

TEST_F(Cat, MissingMsgprodIsReported) {
  put("msgcat", "abc 25\n");
  put("msgfmt", "1 1 (1 100 L)\n");
  auto [out, st] = init();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out, "ERROR: msgprod not found\n");
}

TEST_F(Cat, BadFormatLinesAddNothing) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"1 2 (1 10 L)\n", 0},   // fewer groups than fields
      {"x 1 (1 10 L)\n", 0},   // no leading integers
      {"1\n", 0},              // one integer
      {"1 1 (0 10 L)\n", 0},   // column below 1
      {"1 1 (1 101 L)\n", 0},  // column above 100
      {"1 1 (20 10 L)\n", 0},  // reversed
      {"1 1 (1 10\n", 0},      // no letter
  };
  for (const auto& [line, n] : cases) {
    SCOPED_TRACE(line);
    put("msgcat", "abc 25\n");
    // A valid line follows each bad one. A count of 1 with number 2 then shows both that the bad
    // line stored nothing and that reading went on after it.
    put("msgfmt", line + "2 1 (5 9 C)\n");
    blkall();
    auto [out, st] = init();
    // The 1 comes from the bad format line: msgprod is missing here too, but that alone leaves the
    // status 0.
    EXPECT_EQ(st, 1);
    ASSERT_EQ(MSGFMT.count, 1);  // the good line after it is still read
    EXPECT_EQ(MSGFMT.f[0].num, 2);
    // The letter C is stored as 2.
    EXPECT_EQ(MSGFMT.f[0].just[0], 2);
  }
  // A width that is zero, negative or absent sets the status to 1 and leaves MAXCHARS at 100.
  for (const char* w : {"MAXCHARS 0\n", "MAXCHARS -5\n", "MAXCHARS\n"}) {
    SCOPED_TRACE(w);
    put("msgfmt", w);
    blkall();
    auto [out, st] = init();
    EXPECT_EQ(st, 1);
    EXPECT_EQ(MAXCHARS, 100);
  }
  put("msgfmt", "MAXCHARS 120\n");
  blkall();
  init();
  EXPECT_EQ(MAXCHARS, 120);
  EXPECT_EQ(ms_cols(), 100);  // the area still uses at most 100 columns
}

// The files carry no entry numbers; a number follows from the place in the file. Messages and
// menus of category 25 start at 25000, pop-ups at 10025000, and each kind counts its own positions
// from 0.
TEST_F(Cat, NumbersArePositions) {
  standard();
  put("uabcmnu", "Menu/one/two/\n3 MENU01\n");
  // Three fillers take positions 0 to 2, so that "T" lands on 3 and gets 10000000 + 25000 + 3 =
  // 10025003.
  put("pabcpop", "P0|a/\n0 0 POP000\nP1|b/\n0 0 POP001\nP2|c/\n0 0 POP002\nT|a/b/c/\n4 5 POP003\n");
  auto [out, st] = init();
  ASSERT_EQ(st, 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(text_of(25000), "First text");
  EXPECT_EQ(text_of(25001), "Second");
  int32_t s = 0;
  testing::internal::CaptureStdout();
  text_of(25002, &s);  // the index at the count
  text_of(26000, &s);
  text_of(-1, &s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: message 25002, category abc  not found\n"
            "ERROR: message 26000, category ??  not found\n"
            "ERROR: message -1, category ??  not found\n");
  // Each call overwrites s, so this is the status of the last one, -1; the three printed lines
  // cover the others.
  EXPECT_EQ(s, 3);
  int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0;
  TEXT16 t[CV_MAXUNITS + 1];
  char name[7] = {};
  ms_getmsg(25001, a2, a3, a1, a4, len, t, name, s);
  // The attribute line "2 1 1 1 SECND2" comes back in file order here, followed by the 6 units of
  // "Second".
  EXPECT_EQ(std::vector<int32_t>({a1, a2, a3, a4, len}), std::vector<int32_t>({2, 1, 1, 1, 6}));
  EXPECT_STREQ(name, "SECND2");
  // Pop-up 3 of the category: title, six units of items, three items, width 2.
  const POPENT& p = MSGCAT.cat[0].pop->e[3];
  EXPECT_EQ(p.num, 10025003);
  EXPECT_EQ(units(p.title.data()), units(t16("T").data()));
  EXPECT_EQ(p.itemlen, 6);
  EXPECT_EQ(p.nitems, 3);
  EXPECT_EQ(std::vector<int32_t>({p.first, p.second}), std::vector<int32_t>({4, 5}));
  TEXT16 items[MS_POPITEMS + 1];
  int32_t width = -1;
  ms_popitem(10025003, width, items);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(units(items), units(t16("a/b/c/").data()));
  // One past the last pop-up. No status is returned, so a width of 0 is the sign that nothing was
  // found; the 2 of the call before must have been overwritten.
  ms_popitem(10025004, width, items);
  EXPECT_EQ(width, 0);
  int32_t word = 0;
  mn_getmenu(25000, word, len, t, s);
  EXPECT_EQ(s, 0);
  // The word is the number on the menu's attribute line, "3 MENU01".
  EXPECT_EQ(word, 3);
  EXPECT_EQ(units(t), units(t16("Menu/one/two/").data()));
  testing::internal::CaptureStdout();
  mn_getmenu(25001, word, len, t, s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: menu 25001, category abc not found\n");
  EXPECT_EQ(s, 3);
}

TEST_F(Cat, CommentAfterTheFirstEntryIsTextAndCrLfIsRemoved) {
  put("msgcat", "abc 25\n");
  put("msgfmt", "1 1 (1 100 L)\n");
  put("msgprod", "PRODUCT: TAVRIN\nabc\n");
  // Both "#" and "*" open a comment, but only above the first entry. Later on, dropping such a
  // line would break the pairing of text and attribute lines and shift the numbers after it.
  put("sabcmsg", "# top\nOne\r\n1 1 1 0 NAME01\r\n# not a comment\n1 1 1 0 NAME02\n");
  auto [out, st] = init();
  ASSERT_EQ(st, 0);
  EXPECT_EQ(text_of(25000), "One");
  EXPECT_EQ(text_of(25001), "# not a comment");
  char rec[64];
  int32_t s = 0;
  ms_getmsgrec(25000, 64, rec, s);
  EXPECT_EQ(s, 0);
  EXPECT_STREQ(rec, "One");
  testing::internal::CaptureStdout();
  // The text has 15 characters and the buffer 5. The text is not cut to fit: the call fails with
  // status 3 and the same report as for a number that does not exist.
  ms_getmsgrec(25001, 5, rec, s);  // too long for the buffer
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: message 25001, category abc  not found\n");
  EXPECT_EQ(s, 3);
}

TEST_F(Cat, OverLongLinesKeepTheNumbering) {
  put("msgcat", "abc 25\n");
  put("msgfmt", "1 1 (1 100 L)\n");
  put("msgprod", "PRODUCT: TAVRIN\nabc\n");
  put("sabcmsg", std::string(400, 'y') + "\n1 1 1 0 NAME01\nNext\n1 1 1 0 NAME02\n");
  init();
  // The 400 characters are cut to 255, yet the line still counts as one. Its attribute line stays
  // paired with it and "Next" keeps position 1.
  EXPECT_EQ(text_of(25000), std::string(255, 'y'));
  EXPECT_EQ(text_of(25001), "Next");
  // An over-long msgcat line is a bad line; the lines after it still count.
  put("msgcat", "abc 25 " + std::string(200, 'z') + "\ndef 26\n");
  blkall();
  auto [out, st] = init();
  // Only the start of the output is compared, as the product check may print further lines after
  // this one.
  EXPECT_EQ(out.rfind("ERROR: reading message category line 1\n", 0), 0u) << out;
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ms_catfind("def"), 1);
}

// A title line without "|" makes the file fail, but its place is kept: the entry after it is still
// number 1 of the category.
TEST_F(Cat, PopupWithoutABarIsAParseErrorAndTitlesAreCut) {
  put("msgcat", "abc 25\n");
  put("msgfmt", "1 1 (1 100 L)\n");
  put("msgprod", "PRODUCT: TAVRIN\nabc\n");
  put("pabcpop", "no bar here\n0 0 POP000\n" + std::string(80, 't') + "|x/\n1 2 POP001\n");
  auto [out, st] = init();
  // The only file of the category failed: the category is not loaded.
  EXPECT_EQ(out, "ERROR: parsing pop file " + msgdir +
                     "/pabcpop at line 1\n"
                     "ERROR abc not valid msg category for product TAVRIN\n");
  ASSERT_NE(MSGCAT.cat[0].pop, nullptr);
  const POPENT& p = MSGCAT.cat[0].pop->e[1];
  EXPECT_EQ(p.num, 10025001);
  // The 80 characters are cut to MS_POPTITLE units; the extra one is the terminator.
  EXPECT_EQ(p.title.size(), static_cast<size_t>(MS_POPTITLE + 1));
  EXPECT_EQ(p.nitems, 1);
  // The message look-ups need only the table, which the failed file left out.
  EXPECT_EQ(ms_readpop(1), 2);
}

// The search order is work directory, language directory, then En_US, and it is made for each file
// separately: msgcat, msgfmt and msgprod stay in En_US throughout while "sabcmsg" moves.
TEST_F(Cat, FilesAreTakenFromTheFirstDirectoryThatHasThem) {
  standard();
  blkall();
  inst.start(1252, "German");  // language directory de_DE
  const std::string lang = inst.dir / "de_DE/MSGFILS";
  std::filesystem::create_directories(lang);
  write_file(lang + "/sabcmsg", "From language\n1 1 1 0 LANG01\n");
  auto [out, st] = init();
  ASSERT_EQ(st, 0);
  EXPECT_EQ(text_of(25000), "From language");
  write_file(work / "sabcmsg", "From work\n1 1 1 0 WORK01\n");
  blkall();
  inst.start(1252, "German");
  init();
  EXPECT_EQ(text_of(25000), "From work");
  // Both overriding copies have to go before the En_US file can show through again.
  std::filesystem::remove(work / "sabcmsg");
  std::filesystem::remove(lang + "/sabcmsg");
  blkall();
  inst.start(1252, "German");
  init();
  EXPECT_EQ(text_of(25000), "First text");  // En_US
  // An over-long start directory is not used (never cut).
  const std::string deep = "/" + std::string(300, 'd');
  blkall();
  inst.start(1252);
  testing::internal::CaptureStdout();
  int32_t s2 = -1;
  ms_catinit(deep.c_str(), s2);
  testing::internal::GetCapturedStdout();
  // The slot of the start directory is left empty instead of holding a shortened path, which could
  // name some other directory. The status is still 0, because the files are found in En_US.
  EXPECT_EQ(MSGCAT.dir[0][0], '\0');
  EXPECT_EQ(s2, 0);
}

TEST_F(Cat, FormatLookups) {
  put("msgcat", "abc 25\n");
  put("msgfmt", "MAXCHARS 80\n7 2 (1 10 L) (11 30 C)\n8 0\n");
  init();
  int32_t w = 0;
  ms_maxchars(w);
  EXPECT_EQ(w, 80);
  int32_t f = 0, l = 0, j = 0, st = 0;
  // Fields count from 1, so field 2 of format 7 is "(11 30 C)". In the arrays of ms_getfmtall the
  // same field is at index 1.
  ms_getfmt(7, 2, f, l, j, st);
  EXPECT_EQ(std::vector<int32_t>({f, l, j, st}), std::vector<int32_t>({11, 30, 2, 0}));
  testing::internal::CaptureStdout();
  ms_getfmt(7, 3, f, l, j, st);
  EXPECT_EQ(st, 3);
  // Twelve is the most fields a format can have; the table test above shows 13 being refused.
  int32_t n = -1, first[12], last[12];
  // Format 8 is in the file but has no fields, and that is answered as not found: count 0 and
  // status 3, with columns 1 to 100 put in the first element as a usable range.
  ms_getfmtall(8, n, first, last, st);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: format 7 not found\nERROR: format 8 not found\n");
  EXPECT_EQ(std::vector<int32_t>({n, first[0], last[0], st}), std::vector<int32_t>({0, 1, 100, 3}));
  ms_getfmtall(7, n, first, last, st);
  EXPECT_EQ(std::vector<int32_t>({n, first[1], last[1], st}), std::vector<int32_t>({2, 11, 30, 0}));
}

// The shipped catalogues read without an ERROR line, every number the engine uses exists,
// and names have 6 characters.
TEST(ShippedCatalogues, ReadCleanAndHoldTheNumbersInUse) {
  LangInstall inst;
  const std::string src = std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS";
  const std::string dst = inst.dir / "En_US/MSGFILS";
  std::filesystem::create_directories(dst);
  // The shipped files are copied into the temporary installation, where the normal search finds
  // them. The work directory stays empty, so nothing there takes their place.
  for (const auto& e : std::filesystem::directory_iterator(src))
    std::filesystem::copy_file(e.path(), dst + "/" + e.path().filename().string());
  ASSERT_EQ(inst.start(1252), 0);
  TempDir work;
  testing::internal::CaptureStdout();
  int32_t st = -1;
  ms_catinit(work.path.c_str(), st);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  for (int32_t n :
       {3002, 3008, 3021, 3037, 3038, 3042, 3046, 3047,  3065,  3070,  3073,  3074,  3091,
        3092, 3093, 3101, 3102, 9004, 9171, 9354, 24014, 24020, 24024, 24025, 24026, 24040}) {
    SCOPED_TRACE(n);
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, s = 0;
    TEXT16 t[CV_MAXUNITS + 1];
    char name[7] = {};
    ms_getmsg(n, a2, a3, a1, a4, len, t, name, s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(std::strlen(name), 6u);
    EXPECT_EQ(std::string(name).find_first_of(" \n\r"), std::string::npos);
    EXPECT_GE(a1, 1);
    EXPECT_LE(a1, 3);
    int32_t f = 0, l = 0, j = 0, fs = 0;
    // The second and third attributes name a format and a field in it. Each message must point to
    // a pair that msgfmt defines, or the engine would have no columns to place it in.
    ms_getfmt(a2, a3, f, l, j, fs);
    EXPECT_EQ(fs, 0);
  }
  for (int32_t n : {3000, 3001, 3002, 3003}) {
    int32_t word = 0, len = 0, s = 0;
    TEXT16 t[CV_MAXUNITS + 1];
    mn_getmenu(n, word, len, t, s);
    EXPECT_EQ(s, 0) << n;
    EXPECT_GE(word, 1);
    EXPECT_LE(word, 4);
  }
  for (int32_t n : {10003012, 10003014}) {
    int32_t width = 0;
    TEXT16 items[MS_POPITEMS + 1];
    ms_popitem(n, width, items);
    // A missing pop-up gives width 0, so this also proves that the number exists.
    EXPECT_GT(width, 1) << n;
  }
  // The pop-ups of the bar: 16 of category 3, each with a group 1 to 3.
  const int32_t lst = ms_catnum(3);
  ASSERT_NE(lst, 0);
  const POPTAB* pop = MSGCAT.cat[lst - 1].pop.get();
  ASSERT_NE(pop, nullptr);
  ASSERT_EQ(pop->count(), 16);
  for (const POPENT& p : pop->e) {
    EXPECT_GE(p.first, 1) << p.num;
    EXPECT_LE(p.first, 3) << p.num;
    EXPECT_FALSE(p.title.empty()) << p.num;
  }
  // Every entry name of every shipped table has 6 characters.
  for (int32_t i = 0; i < MSGCAT.count; ++i)
    for (const MS_TABLE* t : {MSGCAT.cat[i].msg.get(), MSGCAT.cat[i].mnu.get()}) {
      // A category without a message or menu file has no table of that kind.
      if (t == nullptr) continue;
      for (const MS_ENTRY& e : t->e) EXPECT_EQ(std::strlen(e.name), 6u) << e.num;
    }
}

// Every message of the geometry task's category fits the field of its format: a longer text
// would be cut at the field's end on the screen. Read from the shipped files as plain text.
TEST(ShippedCatalogues, GeometryTaskMessagesFitTheirFields) {
  const std::string dir = std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS/";
  // Field widths by format and field: "N count (first last J) ...".
  std::map<std::pair<int, int>, int> width;
  std::ifstream fmt(dir + "msgfmt");
  for (std::string line; std::getline(fmt, line);) {
    if (line.empty() || line[0] == '*' || line.rfind("MAXCHARS", 0) == 0) continue;
    std::istringstream in(line);
    int number = 0, count = 0;
    in >> number >> count;
    // Fields are numbered from 1 to match the field numbers in the attribute lines.
    for (int f = 1; f <= count; ++f) {
      char open = 0, just = 0, close = 0;
      int first = 0, last = 0;
      in >> open >> first >> last >> just >> close;
      // Both columns belong to the field: "(11 30 C)" is 30 - 11 + 1 = 20 wide.
      width[{number, f}] = last - first + 1;
    }
  }
  ASSERT_FALSE(width.empty());
  // The category file: comment lines, then a text line and an attribute line per entry.
  std::ifstream cat(dir + "sedtmsg");
  std::vector<std::string> lines;
  for (std::string line; std::getline(cat, line);) {
    // Comments and blank lines are dropped only until the first entry, as the engine does.
    // Dropping one later would pair texts with the wrong attributes.
    if (lines.empty() && (line.empty() || line[0] == '*')) continue;
    lines.push_back(line);
  }
  // A file that could not be opened gives no lines, and the loop below would then pass without
  // checking anything.
  ASSERT_GT(lines.size(), 100u);
  int checked = 0;
  for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
    std::istringstream in(lines[k + 1]);
    int line = 0, format = 0, field = 0;
    in >> line >> format >> field;
    const auto it = width.find({format, field});
    // An entry whose format and field are not in the map is passed over; the count at the end
    // makes sure that enough entries were really measured.
    if (it == width.end()) continue;
    ++checked;
    EXPECT_LE(static_cast<int>(lines[k].size()), it->second)
        << "entry " << k / 2 << ": \"" << lines[k] << "\" in field " << field << " of format "
        << format;
  }
  EXPECT_GT(checked, 100);
}

// The exported getmsg of the loaded library is the engine's, not the C library's routine
// of the same name.
TEST(LoadedLibrary, GetmsgIsTheEnginesOwn) {
  void* h = dlopen(TAVRIN_BINARY_DIR "/libTAVRIN.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  using Blkall = void (*)();
  using Getmsg = void (*)(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, uint16_t*,
                          char*, int32_t*);
  auto blk = reinterpret_cast<Blkall>(dlsym(h, "blkall"));
  auto get = reinterpret_cast<Getmsg>(dlsym(h, "getmsg"));
  ASSERT_NE(blk, nullptr);
  ASSERT_NE(get, nullptr);
  Dl_info info{};
  // dlsym also searches the libraries that this one depends on, the C library among them, so
  // finding "getmsg" does not prove whose it is. dladdr names the file that holds the address; it
  // returns 0 on failure.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(get), &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libTAVRIN"), std::string::npos) << info.dli_fname;
  blk();
  // The -7 is a status the call does not give, so the 3 below must have been written through the
  // pointer.
  int32_t n = 3042, a1 = 0, a2 = 0, a3 = 0, a4 = 0, len = 0, st = -7;
  uint16_t text[257];
  char name[7];
  testing::internal::CaptureStdout();
  get(&n, &a2, &a3, &a1, &a4, &len, text, name, &st);
  // Pushes out what the library left in the stdio buffer before the capture ends.
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, 3);  // no catalogue loaded in the library's own areas
  EXPECT_EQ(out, "ERROR: message 3042, category ??  not found\n");
  // Closed last, because get, blk and the file name in info all point into the loaded library or
  // its data.
  dlclose(h);
}

}  // namespace
