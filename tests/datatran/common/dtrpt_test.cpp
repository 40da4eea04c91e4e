// The translation report: severities of report lines, the lines written to the report file,
// text values cut in their fields and at the line's end, the unconvertible-code list and its
// summary, message texts with real values, and the loader of the record-code table.
#include "datatran/common/dtrpt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtmsgtext.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrptline.h"
#include "datatran/dt_fixture.h"
#include "ui/cvtext.h"
#include "ui/msgparm.h"

namespace {

// Category 800 of a test installation: message 800000 + k is line pair k.
std::string catalogue() {
  // Index k becomes message 800000 + k, so all 408 slots must exist for 157, 367, 394 and 403 to
  // keep their numbers; slots not set below stay filler.
  std::vector<std::string> t(408, "Filler");
  t[0] = "DTR0000W a warning";
  t[1] = "DTR0001N a note";
  t[2] = "DTR0002E an error";
  t[3] = "DTR0003  no letter";
  t[4] = "DTR00047 a digit";
  t[5] = "Short";
  t[6] = "DTR0006W";
  // Each round adds a blank and a field of 20, so the text is 8 + 10 * 21 = 218 characters long
  // and has ten fields.
  for (int k = 0; k < 10; ++k) t[6] += " " + std::string(20, '~');
  t[7] = "DTR0007N ints ~~~~ ~~~~ ~~~~";
  t[8] = "DTR0008N reals ~~~~~~~~ ~~~~~~~~";
  t[9] = "DTR0009N name " + std::string(10, '~') + " end";
  t[10] = "DTR0010N " + std::string(12, '~') + "|" + std::string(12, '~') + "|";
  t[11] = "An element name that is forty-five long......";
  t[157] = "DTR0157W Not converted: " + std::string(30, '~');
  t[367] = "DTR0367N " + std::string(60, '~');
  t[394] = "DTR0394W Unconvertible characters:";
  t[403] = "DTR0403N Sub-entities ~~~~~~";
  std::string m = "* translation messages\n";
  // The attribute line completes the pair; leaving it out for one text would shift the number of
  // every later message.
  for (const std::string& s : t) m += s + "\n3 1 1 0 DTRTST\n";
  return m;
}

// Fixture with a small message installation and an open report file. The unit sits in the global
// DTRPT, which the tests use together with the global DTCOM.
class DtRpt : public DtInstallTest {
 protected:
  std::string report;
  void SetUp() override {
    // The four message files are written before start(), so they are in place when the
    // installation comes up.
    std::filesystem::create_directories(msgfils());
    write_file(msgfils() + "/msgcat", "dtr 800\n");
    write_file(msgfils() + "/msgprod", "PRODUCT: TAVRIN\ndtr\n");
    write_file(msgfils() + "/msgfmt", "MAXCHARS 100\n1 1 (1 100 L)\n");
    write_file(msgfils() + "/sdtrmsg", catalogue());
    start();
    report = work / "report";
    int32_t unit = FU_NOFILE, mode = 5, perm = 0700;
    ASSERT_EQ(filopn(report.c_str(), &unit, &mode, &perm), 0);
    DTRPT.report = unit;
  }
  void TearDown() override {
    // Both 0 and FU_NOFILE stand for no open unit, so a SetUp that failed at filopn closes nothing
    // here.
    if (DTRPT.report != 0 && DTRPT.report != FU_NOFILE) sys_close(DTRPT.report);
    DTRPT.report = 0;
  }
  // Reads the file by its path while the unit is still open, so a report line must have reached
  // the file by the time its call returns.
  std::string written() {
    std::ifstream in(report, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void line(int32_t msg) { dt_rptmsg(msg, DTRPT, 0); }
};

TEST_F(DtRpt, SeverityOfColumnEightAndTheLinesWritten) {
  struct Row {
    int32_t msg;
    int32_t worst;  // after the line
  };
  // A lower number is worse and the lowest one stays: W gives 103, N leaves it, E lowers it to
  // 102, and the second W cannot raise it again.
  const Row rows[] = {{800000, 103}, {800001, 103}, {800002, 102}, {800000, 102},
                      {800003, 102}, {800004, 102}, {800005, 102}};
  for (const Row& r : rows) {
    line(r.msg);
    EXPECT_EQ(DTCOM.worst, r.worst) << r.msg;
  }
  // Blank and digit leave 999, and so does a text shorter than eight characters.
  DTCOM.worst = 999;
  // In the rows above worst was already 102 at this point, which would hide a weaker severity
  // given to these texts; starting from 999, such a change shows.
  line(800003);
  line(800004);
  line(800005);
  EXPECT_EQ(DTCOM.worst, 999);
  // Kind 4 writes nothing and changes nothing.
  const int32_t zero = 0;
  const char blank = ' ';
  // 800002 is the E text, so if this call were treated as a normal line, worst would fall to 102
  // and the file would gain a line.
  dt_rptline(800002, DTRPT, 0, 0, 4, &zero, &blank, nullptr, 1);
  EXPECT_EQ(DTCOM.worst, 999);
  // Ten lines: the seven rows and the three repeated calls, with nothing from the kind 4 call.
  EXPECT_EQ(written(),
            "DTR0000W a warning\nDTR0001N a note\nDTR0002E an error\nDTR0000W a warning\n"
            "DTR0003  no letter\nDTR00047 a digit\nShort\n"
            "DTR0003  no letter\nDTR00047 a digit\nShort\n");
}

TEST_F(DtRpt, IntegerRealAndTextValues) {
  const int32_t ints[12] = {1, 22, 333, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Twelve values are handed to a text with three fields. The checks search for the values only,
  // so the padding inside a field is left open.
  dt_rptline2(800007, DTRPT, 0, 12, ints);
  EXPECT_NE(std::string(dt_rptlast()).find("1"), std::string::npos) << dt_rptlast();
  EXPECT_NE(std::string(dt_rptlast()).find("333"), std::string::npos) << dt_rptlast();
  const double reals[2] = {1.5, -2.25};
  dt_rptline3(800008, DTRPT, 0, 2, reals);
  EXPECT_NE(std::string(dt_rptlast()).find("1.5"), std::string::npos) << dt_rptlast();
  // A text value is data: markers and percent signs in it are not formatting.
  char name[10];
  // Six characters and four blanks fill the field with no zero byte. Used as a printf format, %n
  // would store through a missing argument; scanned again for fields, the two tildes would be
  // replaced.
  std::memcpy(name, "%s~~%n    ", 10);
  dt_rptval(800009, DTRPT, 0, 1, name, 10);
  EXPECT_NE(std::string(dt_rptlast()).find("%s~~%n"), std::string::npos) << dt_rptlast();
}

TEST_F(DtRpt, TextFieldsAreCutInPlaceAfterTheirLastNonBlank) {
  char fields[24];
  // Two fields of 12 lie side by side with no terminator, since the literal's own zero byte is not
  // copied.
  std::memcpy(fields, "AB          FULLFIELDXYZ", 24);
  dt_rptval(800010, DTRPT, 0, 2, fields, 12);
  // The cut writes a zero byte at index 2, right after AB. The explicit length 3 is needed so that
  // the comparison includes that byte.
  EXPECT_EQ(std::string(fields, 3), std::string("AB\0", 3)) << "the caller's field is changed";
  // A full field has no blank to overwrite, and a zero byte after it would land beyond the array,
  // so its text must be taken by length.
  EXPECT_EQ(std::string(fields + 12, 12), "FULLFIELDXYZ") << "a full field is used whole";
  const std::string l = dt_rptlast();
  EXPECT_NE(l.find("AB"), std::string::npos) << l;
  EXPECT_NE(l.find("FULLFIELDXYZ"), std::string::npos) << l;
}

TEST_F(DtRpt, TenLongTextValuesAreCutAtTheLineEnd) {
  // The ten values of 80 form one run of 800 characters with no blank or zero byte, so only the
  // length passed separates them.
  std::vector<char> values(10 * 80, 'x');
  dt_rptval(800006, DTRPT, 0, 10, values.data(), 80);
  const std::string l = dt_rptlast();
  // The size is counted up to the zero byte, so a full line holds one character less than
  // DT_RPTLINE.
  EXPECT_EQ(l.size(), static_cast<std::size_t>(DT_RPTLINE - 1));
  EXPECT_EQ(l.substr(0, 9), "DTR0006W ");
  EXPECT_EQ(DTCOM.worst, 103);
  const std::string w = written();
  EXPECT_EQ(w, l + "\n") << "one line, one newline";
}

TEST_F(DtRpt, ElementNameAndNumberText) {
  dt_rptelem(800011);
  const std::string l = dt_rptlast();
  // The cut falls after "forty-": the words up to "is " take 24 characters and these six make 30.
  const std::string first30 =
      std::string("An element name that is forty-five long......").substr(0, 30);
  EXPECT_NE(l.find(first30), std::string::npos) << l;
  EXPECT_EQ(l.find(first30 + "-"), std::string::npos) << "only the first 30 characters";
  EXPECT_EQ(DTCOM.worst, 103);
  int32_t a = 7, b = 7, c = 7;
  char name[13], text[20];
  // The arguments start with values other than the expected ones, so the zeros and blanks checked
  // below must come from the call.
  std::memset(name, 'n', sizeof name);
  dt_rptnum(800001, a, b, name, text, 20, c);
  EXPECT_EQ(a + b + c, 0);
  EXPECT_EQ(std::string(name, 13), std::string(13, ' '));
  // The text has 15 characters, so five blanks fill it up to the length 20; no zero byte is added
  // within that length.
  EXPECT_EQ(std::string(text, 20), "DTR0001N a note     ");
  // With length 5 the same call cuts the text instead of padding it.
  dt_rptnum(800000, a, b, name, text, 5, c);
  EXPECT_EQ(std::string(text, 5), "DTR00");
  EXPECT_EQ(written(), l + "\n") << "dt_rptnum writes no line";
}

TEST_F(DtRpt, UnconvertibleCodesAndTheSummary) {
  dt_rptmodel();
  // Seven codes are reported but 8140 comes twice, and a repeated code is listed once, hence the
  // count of 6.
  for (const char* c : {"8140", "8141", "8140", "8142", "8143", "8144", "8145"})
    tx_hexcode(c, 4, 1);
  EXPECT_EQ(dt_unconvcount(), 6);
  DTRPT.subent = 3;
  dt_rptsummary();
  const std::string w = written();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < w.size()) {
    const std::size_t nl = w.find('\n', at);
    lines.push_back(w.substr(at, nl - at));
    at = nl + 1;
  }
  // An ASSERT, because the checks below index lines[0] to lines[3].
  ASSERT_EQ(lines.size(), 4u) << w;
  EXPECT_EQ(lines[0].substr(0, 22), "DTR0403N Sub-entities ");
  EXPECT_NE(lines[0].find('3'), std::string::npos);
  EXPECT_EQ(lines[1], "DTR0394W Unconvertible characters:");
  // Five codes go on a line, each taking four digits and a blank, so six codes need two lines:
  // five here and 8145 alone on the next.
  EXPECT_EQ(lines[2].substr(0, 33), "DTR0367N 8140 8141 8142 8143 8144");
  EXPECT_EQ(lines[3].substr(0, 13), "DTR0367N 8145");
  EXPECT_EQ(lines[3].find_first_not_of(' ', 13), std::string::npos) << "four blank slots";
  EXPECT_EQ(DTRPT.unconv, 6) << "lowered to the count";
  // A 51st code is not listed.
  dt_rptmodel();
  // The codes run from 2000 to 2032 hexadecimal. The list holds 50, so its last entry, index 49,
  // is 2000 + 31 hexadecimal = 2031, and 2032 is dropped. This also shows that dt_rptmodel emptied
  // the list, as the six earlier codes take no places.
  for (int k = 0; k < 51; ++k) {
    char t[8];
    std::snprintf(t, sizeof t, "%04X", 0x2000 + k);
    tx_fmtnum(t, 4, 1);
  }
  EXPECT_EQ(dt_unconvcount(), 50);
  EXPECT_EQ(std::string(dt_unconv.code[49], 4), "2031");
}

TEST_F(DtRpt, MessageTextWithRealValues) {
  const double v[12] = {1.5, 2.5, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  int32_t n = 12;
  TEXT16 a[MP_RESULT + 1], b[MP_RESULT + 1], c[MP_RESULT + 1];
  dt_msgtext16(800008, n, v, a);
  // The count is passed in and out: twelve values are offered and ten are taken. The next two
  // functions get 12 directly and must arrive at the same text.
  EXPECT_EQ(n, 10);
  ms_textdbl(800008, 12, v, b);
  dt_nlsconv(800008, 12, v, c);
  EXPECT_EQ(units(a), units(b));
  EXPECT_EQ(units(a), units(c));
  char native[CV_MAXBYTES + 2];
  // The earlier call lowered n to 10, so it is set again to test the same limit in the native
  // version.
  n = 12;
  dt_msgtext(800008, n, v, native);
  EXPECT_EQ(n, 10);
  std::string fromu;
  // Narrowing each 16-bit unit to a char is enough here because the message and its numbers are
  // plain ASCII.
  for (uint16_t u : units(a)) fromu.push_back(static_cast<char>(u));
  EXPECT_EQ(std::string(native), fromu);
  EXPECT_NE(fromu.find("1.5"), std::string::npos) << fromu;
  n = 0;
  dt_msgtext16(800001, n, v, a);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(units(a), units(t16("DTR0001N a note").data()));
}

class DtCodes : public ::testing::Test {
 protected:
  TempDir dir;
  // Writes the count word and then the words 1000, 1001 and so on. The count and the number of
  // words are separate arguments so that a file can claim more or less than it holds.
  std::string file(const std::string& name, int32_t count, int32_t words) {
    const std::string p = dir / name;
    std::ofstream out(p, std::ios::binary);
    // The bytes are put out lowest first by shifting, so the file is little-endian whatever the
    // byte order of the machine.
    auto le = [&](uint32_t v) {
      const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                         static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
      out.write(b, 4);
    };
    le(static_cast<uint32_t>(count));
    for (int32_t k = 0; k < words; ++k) le(static_cast<uint32_t>(1000 + k));
    return p;
  }
};

TEST_F(DtCodes, CountsAreHeldToTheTableAndTheFile) {
  struct Row {
    const char* what;
    int32_t count, words;
    int32_t filled;  // words of the table that the file set
  };
  // The words set are the smallest of the count, the words present and the table size: count 10
  // with 4 words gives 4. A negative count sets none, although ten words follow it.
  const Row rows[] = {{"short file", 10, 4, 4},
                      {"whole file", 20, 20, 20},
                      {"longer than the table", 2000, 2000, DT_CODEWORDS},
                      {"negative count", -5, 10, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The table with a guard on each side: nothing is written beyond it.
    std::vector<int32_t> t(DT_CODEWORDS + 2, -7);
    dt_rdcodefil(t.data() + 1, file("codes", r.count, r.words).c_str());
    EXPECT_EQ(t[0], -7);
    EXPECT_EQ(t[DT_CODEWORDS + 1], -7);
    for (int32_t k = 0; k < DT_CODEWORDS; ++k)
      ASSERT_EQ(t[1 + k], k < r.filled ? 1000 + k : -7) << k;
  }
  std::vector<int32_t> t(DT_CODEWORDS, 5);
  dt_rdcodefil(t.data(), (dir / "missing").c_str());
  EXPECT_EQ(t, std::vector<int32_t>(DT_CODEWORDS, 5)) << "a missing file leaves the table";
  dt_rdcodefil(DTCODES, file("codes", 3, 3).c_str());
  EXPECT_EQ(DTCODES[2], 1002);
}

// The sample installation's code files: every word is there, nothing is negative (the sample
// converts everything), and the kinds whose writer or converter needs a setting of its own
// get it in the column of each host version.
TEST_F(DtCodes, TheSampleCodeFilesGiveEachKindItsSetting) {
  const std::string msgfils = std::string(TAVRIN_SOURCE_DIR) + "/installation/SYSTEM/MSGFILS/";
  struct Row {
    const char* file;
    int32_t kind, value;
  };
  const Row rows[] = {{"pmofil", 1, 0},    {"pmofil", 60, 1},   {"pmofil", 74, 1},
                      {"pmofil", 115, 1},  {"pmofil", 116, 1},  {"pmofil", 119, 2},
                      {"pmofil", 127, 0},  {"pmofil", 133, 1},  {"pmofil", 500, 0},
                      {"mpofil", 23, 0},   {"mpofil", 74, 2},   {"mpofil", 114, 2},
                      {"mpofil", 115, 1},  {"mpofil", 118, 2},  {"mpofil", 125, 1},
                      {"mpofil", 132, 1}};
  const int32_t keep = DTCOM.version;
  for (const char* f : {"pmofil", "mpofil"}) {
    std::vector<int32_t> t(DT_CODEWORDS, -7);
    dt_rdcodefil(t.data(), (msgfils + f).c_str());
    // The table starts at -7, so this catches a negative word in the file as well as a word the
    // file was too short to set.
    for (int32_t k = 0; k < DT_CODEWORDS; ++k) ASSERT_GE(t[k], 0) << f << " word " << k + 1;
  }
  for (const Row& r : rows) {
    // dt_getrec is given no table and works on the global DTCODES, so the row's file has to be
    // loaded there first.
    dt_rdcodefil(DTCODES, (msgfils + r.file).c_str());
    for (const int32_t version : {2010, 2100, 3300}) {
      DTCOM.version = version;
      int32_t code = -1, st = -1;
      dt_getrec(r.kind, 800157, code, st);
      EXPECT_EQ(code, r.value) << r.file << " kind " << r.kind << " version " << version;
      EXPECT_EQ(st, 0);
    }
  }
  // The checks in the loop above are EXPECTs, which do not return from the test, so the shared
  // version is put back after a failure too.
  DTCOM.version = keep;
}

// The sample catalogue's category 800: every report line carries its own number and a
// severity letter in column 8; an element description (a value of other lines) carries none.
TEST(DtCatalogue, ReportLinesCarryTheirSeverityAndDescriptionsNone) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/installation/En_US/MSGFILS/sdtrmsg");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);  // the comment line
  int32_t k = 0, reports = 0, names = 0;
  while (std::getline(in, line)) {
    std::string attrs;
    std::getline(in, attrs);
    // A "-" stands for a number without a text; it is still counted in k, or the later numbers
    // would no longer match.
    if (line != "-") {
      if (line.rfind("DTR", 0) == 0) {
        char number[8];
        std::snprintf(number, sizeof number, "DTR%04d", k);
        EXPECT_EQ(line.substr(0, 7), number) << line;
        // An ASSERT, since the next line reads column 8 at index 7.
        ASSERT_GE(line.size(), 9u) << line;
        EXPECT_NE(std::string("EWN").find(line[7]), std::string::npos) << line;
        ++reports;
      } else {
        // The length is tested first, so a description shorter than eight characters is accepted
        // without reading index 7.
        EXPECT_TRUE(line.size() < 8 || std::string("EWN").find(line[7]) == std::string::npos)
            << line;
        ++names;
      }
      EXPECT_LE(line.size(), 100u) << line;
    }
    ++k;
  }
  EXPECT_EQ(k, 408);  // 800000 to 800407
  // The two lower limits cover 300 of the 408 pairs; the others may be of either sort or "-".
  EXPECT_GE(reports, 130);
  EXPECT_GE(names, 170);
}

}  // namespace
