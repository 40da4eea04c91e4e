// The import driver and the translation driver: the report of one drawing from the start
// of the code sets to the verdict, the rotation stage, the request items, the busy flag and
// the version and mode words the translation driver sets and restores.
#include "datatran/import/dtimport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "datatran/dttranslate.h"
#include "display/dspstat.h"
#include "dtimp_fixture.h"
#include "model/mdtab.h"
#include "tavrin.h"
#include "ui/cstab.h"

using namespace dtimp_test;

namespace {

// Runs a whole import over the record buffer and checks the report it writes, the globals it
// changes and the status it returns. SetUp opens a report file once the import areas are started;
// run() makes the call with fixed arguments, and lines() turns the file back into message numbers.
// State passes through globals such as DTCOM, DTIMP and DTRPT, so a test sets up the store,
// language and target before run(). The other tests call the translation driver, the request
// items, the busy flag and the angle reduction directly.
class DtImport : public DtImpTest {
 protected:
  void SetUp() override {
    DtImpTest::SetUp();
    open_report();
  }
  void TearDown() override {
    close_report();
    DtImpTest::TearDown();
  }
  std::string text() {
    std::ifstream in(report);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The field is padded with blanks and gets no NUL; the copy is not bounded, so the name must fit
  // the field.
  void language(const char* name) {
    std::memset(DTCOM.language, ' ', sizeof DTCOM.language);
    std::memcpy(DTCOM.language, name, std::strlen(name));
  }
  // Names go in blank-padded to their fixed widths, without a NUL. The 25.4 is the unit factor
  // that holds when the drawing gives none, and -5 is a status no test expects.
  int32_t run() {
    char cls[20], blank20[20], n1[12], n2[12];
    std::memset(cls, ' ', 20);
    std::memcpy(cls, "ICF", 3);
    std::memset(blank20, ' ', 20);
    std::memset(n1, ' ', 12);
    std::memset(n2, ' ', 12);
    const int32_t list[1] = {0};
    int32_t st = -5;
    dt_import(cls, blank20, n1, n2, 0, 0, 25.4, list, 1, st);
    return st;
  }
};

// The root of the test installation.
std::string install_root() {
  char r[1024] = {};
  int32_t n = 0, st = 0;
  csqzel(r, &n, &st);
  return std::string(r, static_cast<size_t>(n > 0 ? n : 0));
}

// The separator line: lines() adds 800000 to the four digits after DTR, so DTR0186 reads as
// 800186.
constexpr int32_t kSep = 800186;

TEST_F(DtImport, ADrawingIsStartedAndReportedInOrder) {
  store_start();
  language("ENGLISH");
  DTCOM.target = 1;
  langwords.native = 8;
  DTCOM.icf = 0;
  const int32_t st = run();
  const std::vector<int32_t> want = {kSep, kSep, 800015, kSep, 800161, kSep, 800009, kSep, kSep};
  EXPECT_EQ(lines(), want) << text();
  EXPECT_EQ(st, 104) << "the run's worst line is an N line";
  EXPECT_EQ(langwords.native, 302) << "native code set 8 is replaced";
  EXPECT_EQ(DTCOM.icf, 1);
  EXPECT_EQ(DTCOM.hcset, 1000);
  EXPECT_EQ(DTCOM.hcset2, 1010);
  int32_t cur = 0;
  getmdl(&cur);
  EXPECT_EQ(DTIMP.model, cur) << "the model being built is the active one";
  EXPECT_DOUBLE_EQ(curupi(), 25.4) << "no unit factor in the drawing: the caller's";
  EXPECT_EQ(DTIMP.blocks, 1);
}

TEST_F(DtImport, MarkerFilesOfSizeZeroAreRemovedAndCountAsAbsent) {
  store_start();
  language("ENGLISH");
  DTCOM.target = 1;
  const std::string dir = install_root() + "/DATATRAN";
  std::filesystem::create_directories(dir);
  // Each unnamed stream closes at the end of its statement, so the bytes are in the file before
  // run() looks at it.
  std::ofstream(dir + "/.fixup") << "1";
  std::ofstream(dir + "/.pelto");
  std::ofstream(dir + "/.kvz_datum") << "on";
  DTOPTS.varlow = 1;
  run();
  EXPECT_EQ(DTOPTS.fixup, 1);
  EXPECT_EQ(DTOPTS.kvzdatum, 1);
  EXPECT_EQ(DTRECTAB.pelto, 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/.pelto")) << "an empty marker is removed";
  EXPECT_EQ(DTOPTS.varlow, 0) << "absent: cleared at the start";
  EXPECT_EQ(DTOPTS.areafill + DTOPTS.ro, 0);
}

TEST_F(DtImport, FailuresBeforeAndAtTheDrawingStart) {
  struct Case {
    const char* what;
    const char* language;
    bool table;  // the second host code set's table is installed
    std::vector<int32_t> lines;
  } cases[] = {
      {"a converter that cannot be opened: no transfer report", "ENGLISH", false,
       {kSep, 800401, kSep, 800009, kSep, kSep}},
      {"an unknown language: the drawing start fails", "FRENCH", true,
       {kSep, kSep, 800226, 800013, kSep, 800009, kSep, kSep}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_start();
    // Each case needs a report of its own: lines() reads the whole file, so lines of the case
    // before would be counted too.
    sys_close(DTRPT.report);
    std::filesystem::remove(report);
    open_report();
    language(c.language);
    DTCOM.target = 1;
    const std::string table = inst.tables + "/ZEL-D37_UCS-2.map";
    // With the table moved away the converter cannot be opened; the second case moves it back, so
    // it depends on running after the first.
    if (!c.table) std::filesystem::rename(table, table + ".off");
    if (c.table && std::filesystem::exists(table + ".off")) std::filesystem::rename(table + ".off", table);
    EXPECT_EQ(run(), 101);
    EXPECT_EQ(lines(), c.lines) << text();
  }
}

TEST_F(DtImport, TheRotationIsReportedWithinAHalfTurn) {
  const double pi = 3.141592653589793;
  struct Case {
    double deg, want;
  } cases[] = {{630, -90}, {-190, 170}, {180, 180}, {-180, -180}, {0, 0}, {45, 45}, {-540, -180}};
  // Whole turns are added or taken off: 630 - 720 = -90 and -190 + 360 = 170. Both ends of the
  // range stand, so 180 and -180 stay as they are and -540 gives -180.
  for (const Case& c : cases) EXPECT_NEAR(dt_rotdegrees(c.deg * pi / 180), c.want, 1e-9) << c.deg;
}

TEST_F(DtImport, RequestItems) {
  int32_t st = 0;
  store_start();
  language("ENGLISH");
  DTCOM.target = 1;
  dt_restconv(st);
  EXPECT_EQ(DTIMP.codebase, 1);
  char t[300];
  int32_t len = 0;
  dt_reqitem(1, nullptr, t, len, 300);
  EXPECT_EQ(std::string(t, 8), "ICF     ");
  EXPECT_EQ(len, 3);
  dt_reqitem(23, nullptr, t, len, 300);
  EXPECT_EQ(std::string(t, 256), std::string(256, ' ')) << "no transfer file on this road";
  EXPECT_EQ(len, 0);
  dt_reqitem(50, nullptr, t, len, 300);
  EXPECT_EQ(len, 0);
  // Item 7 leaves these letters alone, so t[10] still tells below whether item 23 wrote past its
  // room of 10.
  std::memset(t, 'x', sizeof t);
  dt_reqitem(7, nullptr, t, len, 300);
  EXPECT_EQ(len, -1);
  EXPECT_EQ(t[0], 'x') << "an unknown item writes nothing";
  dt_reqitem(23, nullptr, t, len, 10);
  EXPECT_EQ(t[10], 'x') << "never beyond the room given";
}

TEST_F(DtImport, TheBusyFlagAndTheLongRealSwitch) {
  dspstat.keep_open = dspstat.disp_off = 0;
  struct Case {
    int32_t op, status, keep, off;
  } cases[] = {{3, 0, 0, 1}, {3, 1, 0, 1}, {4, 0, 0, 0}, {4, 1, 0, 0},
               {1, 0, 1, 0}, {1, 1, 1, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {9, 0, 0, 0}};
  // The rows run on one shared state and in this order. Repeating one of the operations 1 to 4
  // gives status 1 and changes nothing; 3 and 4 set and clear disp_off, 1 and 2 set and clear
  // keep_open, and 9 touches neither.
  for (const Case& c : cases) {
    int32_t st = -1;
    dt_busyflag(c.op, st);
    EXPECT_EQ(st, c.status) << c.op;
    EXPECT_EQ(dspstat.keep_open, c.keep) << c.op;
    EXPECT_EQ(dspstat.disp_off, c.off) << c.op;
  }
  dt_setmode(1);
  EXPECT_EQ(DTCOM.longreal, 1);
  dt_setmode(2);
  EXPECT_EQ(DTCOM.longreal, 0);
}

TEST_F(DtImport, TheTranslationDriverChecksTheVersionAndRestoresItsWords) {
  struct Case {
    int32_t version, language, status;
    int32_t cs1, cs2;
  } cases[] = {// 3300: the installation has no format-name table, a W line (800271).
               {1920, 1, 3, -1, -1}, {3300, 1, 103, 1000, 1010}, {2010, 2, -2, 1001, 1012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    store_start();
    DTCOM.version = 2100;
    // A refused version must leave the code sets alone: the row for 1920 expects these -1 values
    // back.
    DTCOM.hcset = DTCOM.hcset2 = -1;
    dspstat.disp_off = 0;
    const int32_t before = mfmode();
    int32_t ov = 0;
    gtovmd(&ov);
    const int32_t entry[44] = {};
    int32_t nwords = 9, start = 9, st = 0;
    char name[20];
    std::memset(name, ' ', 20);
    dt_translate(0, DTRPT.report, c.version, c.language, 0, entry, 67000, 1, 0, 1, nwords, start,
                 name, st);
    if (c.status != -2) {
      EXPECT_EQ(st, c.status);
    }
    if (c.status == 3) {
      EXPECT_EQ(last(), "DTR0024E");
    }
    EXPECT_EQ(DTCOM.hcset, c.cs1);
    EXPECT_EQ(DTCOM.hcset2, c.cs2);
    EXPECT_EQ(nwords, 0);
    EXPECT_EQ(DTCOM.version, 2100) << "the version code is restored";
    EXPECT_EQ(dspstat.disp_off, 0) << "the busy flag is cleared";
    EXPECT_EQ(mfmode(), before);
    int32_t ov2 = -1;
    gtovmd(&ov2);
    EXPECT_EQ(ov2, ov);
    if (c.version != 1920) {
      EXPECT_EQ(DTIMP.codecol, c.version == 2010 ? 2 : 3);
    }
  }
}

// The stub has the fixed signature of dt_convtab's entries, so its status and its call count pass
// through these two variables.
int32_t conv_status = 0, conv_calls = 0;
void failing(const DT_CONVARGS&, ELEM_REF&, int32_t& status) {
  ++conv_calls;
  status = conv_status;
}

TEST_F(DtImport, ElementStatusesDecideTheVerdict) {
  struct Case {
    int32_t conv;
    int32_t calls;
    std::vector<int32_t> tail;  // the lines after the model line and its separator
    int32_t status;
  } cases[] = {
      {-3, 1, {800249, 800013, kSep, 800009, kSep, kSep}, 101},
      {101, 2, {800190, 800013, kSep, 800009, kSep, kSep}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conv);
    store_start();
    sys_close(DTRPT.report);
    std::filesystem::remove(report);
    open_report();
    // Whichever converter is looked up, it is the stub. Status -3 ends the walk at the first
    // element (1 call), 101 lets it go on to the second (2 calls); both end in the verdict 101.
    for (int32_t k = 0; k < DT_NCONV; ++k) dt_convtab[k] = failing;
    for (int32_t k = 1; k <= 140; ++k) DTCODES[3 * (k - 1) + 1] = 1;
    conv_status = c.conv;
    conv_calls = 0;
    // A form-20 drawing of two lines at 155.
    DTIMP.form20 = 1;
    // The word holds the area length plus 129, here 20 words from position 155 on; the two
    // elements of 7 words take 14 of them. finish() is not called, as it would set the bounds to
    // start at kFirst.
    setword(28, 129 + 20);
    Writer w;
    w.pos = 155;
    w.elem(0, 2, 0, {0, 0, 0, 0, 0, 0});
    w.elem(0, 2, 0, {0, 0, 0, 0, 0, 0});
    language("ENGLISH");
    DTCOM.target = 1;
    EXPECT_EQ(run(), c.status);
    EXPECT_EQ(conv_calls, c.calls);
    const std::vector<int32_t> l = lines();
    const std::vector<int32_t> head = {kSep, kSep, 800015, kSep};
    ASSERT_GE(l.size(), head.size()) << text();
    EXPECT_EQ(std::vector<int32_t>(l.begin(), l.begin() + 4), head) << text();
    EXPECT_EQ(std::vector<int32_t>(l.end() - static_cast<long>(c.tail.size()), l.end()), c.tail) << text();
  }
}

}  // namespace
