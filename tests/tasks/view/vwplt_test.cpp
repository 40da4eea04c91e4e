// The drawing sheet: the sheet record of the current model (vw_pltrec), the mapping between
// two placements (vw_pt2view), the sheet-format table read by name (rdfmtb, gtfmrc) and the
// fit of the current window to the sheet (vw_fitsheet).
#include "tasks/view/vwplt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/mdlwin_fixture.h"
#include "graphics/giscreen.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "plot/fmtb.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- the format table file -------------------------------------------------------------

struct Fmt {
  int8_t title;
  const char* name;
  bool sheet;
  double v[7];
};

void put32(std::vector<unsigned char>& b, std::size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * k));
}
void put64(std::vector<unsigned char>& b, std::size_t at, double d) {
  uint64_t v = 0;
  std::memcpy(&v, &d, sizeof v);
  for (int k = 0; k < 8; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// A table of one title (number 1) and the formats, in the file's layout.
std::vector<unsigned char> table_bytes(const std::vector<Fmt>& formats) {
  std::vector<unsigned char> b(static_cast<std::size_t>(FMT_RECLEN) * (2 + formats.size()), 0);
  put32(b, 0, 1);
  put32(b, 4, static_cast<int32_t>(formats.size()));
  std::size_t r = FMT_RECLEN;
  b[r] = 'T';
  b[r + 1] = 1;
  std::memset(&b[r + 4], ' ', 20);
  std::memcpy(&b[r + 4], "TITLE", 5);
  put32(b, r + 24, static_cast<int32_t>(formats.size()));
  for (const Fmt& f : formats) {
    r += FMT_RECLEN;
    b[r] = 'F';
    b[r + 1] = static_cast<unsigned char>(f.title);
    b[r + 3] = f.sheet ? 'S' : ' ';
    std::memset(&b[r + 4], ' ', 20);
    std::memcpy(&b[r + 4], f.name, std::strlen(f.name));
    for (int k = 0; k < 7; ++k) put64(b, r + 24 + 8 * k, f.v[k]);
  }
  return b;
}

// The two formats of the sample installation and one without its units per inch.
const std::vector<Fmt>& fixture_formats() {
  static const std::vector<Fmt> f = {
      {1, "A4", true, {277, 190, -287, -10, 10, 200, 25.4}},
      {1, "A3", true, {400, 277, -410, -10, 10, 287, 25.4}},
      {1, "NOUNITS", false, {400, 277, -410, -10, 10, 287, 0}},
  };
  return f;
}

// ---- fixture ---------------------------------------------------------------------------

class VwSheet : public MdlWin {
 protected:
  ELEM_REF sheet{0, 0};
  int32_t w = 0;

  void SetUp() override {
    MdlWin::SetUp();
    fmt_tabstart();
    int32_t ref[2] = {0, 0};
    getplt(ref);
    sheet = ELEM_REF{ref[0], ref[1]};
    ASSERT_NE(sheet.off, 0) << "a new drawing has its drafting element";
  }
  void TearDown() override {
    fmt_tabstart();
    phstat.ses_curwdo = 0;
    MdlWin::TearDown();
  }
  // The installation's format table replaced by these bytes.
  void write_table(const std::vector<unsigned char>& b) {
    std::ofstream(root / "PROFILE/format.tbl", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // The drafting element's data block: n values, the six sheet values, the name (20
  // characters, as five words), the format word at index 11 when there is room.
  void put_sheet(int32_t n, const std::vector<double>& six, const char* name = "", int32_t word = 0) {
    int32_t st = 0;
    el_datresize(0, sheet, n, st);
    ASSERT_EQ(st, 0);
    el_putpts(sheet, std::min<int32_t>(n, 6), 0, six.data());
    if (n >= 11) {
      char field[20] = {};
      std::memcpy(field, name, std::strlen(name));
      int32_t ints[5];
      std::memcpy(ints, field, 20);
      el_putints(sheet, 5, 6, ints);
    }
    if (n >= 12) el_putints(sheet, 1, 11, &word);
  }
  // The current window over the whole graphics area (10 by 7.5 inches) with a view of
  // the given size and angle about (0, 0), one unit per inch.
  void window_at(float size, float angle) {
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    w = window(0.1f, 0.1f, 0.9f, 0.7f);
    const float v[6] = {size, angle, 0, 0, 10.0f * size, 7.5f * size};
    const int32_t parms[2] = {fbits(0.001f), fbits(1.0f)};
    int32_t st = 0;
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
    WMACTWDO(w, st);
    phstat.ses_curwdo = w;
  }
  struct View {
    float v[6];
  };
  View view() const {
    View r{};
    int32_t count = 0, parms[2], st = 0;
    WMQVW2D(w, 2, r.v, count, parms, st);
    return r;
  }
  // The message numbers the fit shows (without a catalogue each is reported as not found),
  // besides the drawing-context message 24020 of every view change.
  static std::vector<int32_t> fit() {
    testing::internal::CaptureStdout();
    vw_fitsheet();
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<int32_t> r;
    for (size_t at = out.find("message "); at != std::string::npos;
         at = out.find("message ", at + 1)) {
      const int32_t n = std::atoi(out.c_str() + at + 8);
      if (n != 24020) r.push_back(n);
    }
    return r;
  }
  // Where the sheet's corners lie in the window's view: the largest of |x| / (width / 2)
  // and |y| / (height / 2) over the four corners (1 when the sheet touches the view).
  double reach(const std::vector<double>& six, const View& vw) const {
    const double a = six[2], h = six[4], wd = six[5];
    const double cs = std::cos(a), sn = std::sin(a);
    const double corners[4][2] = {{0, 0}, {-wd, 0}, {-wd, h}, {0, h}};
    const double va = vw.v[1], vc = std::cos(-va), vs = std::sin(-va);
    double most = 0;
    for (const auto& c : corners) {
      const double x = six[0] + c[0] * cs - c[1] * sn - vw.v[2];
      const double y = six[1] + c[0] * sn + c[1] * cs - vw.v[3];
      const double u = x * vc - y * vs, t = x * vs + y * vc;
      most = std::max({most, std::fabs(u) / (vw.v[4] / 2), std::fabs(t) / (vw.v[5] / 2)});
    }
    return most;
  }
};

// ---- vw_pltrec -------------------------------------------------------------------------

TEST_F(VwSheet, SheetRecordTable) {
  struct Row {
    const char* what;
    int32_t count;
    std::vector<double> six;
    const char* name;
    int32_t word;
    int32_t nosheet;
    const char* want_name;
    int32_t want_word;
  };
  const double big = 1.7e38;
  const Row rows[] = {
      {"12 values", 12, {1, 2, 0.5, 2, 30, 40}, "A3", 1, 0, "A3", 1},
      {"11 values: format word 0", 11, {1, 2, 0.5, 2, 30, 40}, "A3", 0, 0, "A3", 0},
      {"10 values: no sheet", 10, {1, 2, 0.5, 2, 30, 40}, "", 0, 1, "", 0},
      {"6 values: no sheet", 6, {1, 2, 0.5, 2, 30, 40}, "", 0, 1, "", 0},
      {"zero bytes in the name read as blanks", 12, {1, 2, 0, 1, 3, 4}, "A\0\0B", 0, 0, "A  B", 0},
      {"scale 0", 12, {1, 2, 0, 0, 3, 4}, "", 0, 1, "", 0},
      {"unbounded height", 12, {1, 2, 0, 1, big, 4}, "", 0, 1, "", 0},
      {"unbounded width", 12, {1, 2, 0, 1, 3, big}, "", 0, 1, "", 0},
      {"a NaN width", 12, {1, 2, 0, 1, 3, kNaN}, "", 0, 1, "", 0},
      {"a NaN scale", 12, {1, 2, 0, kNaN, 3, 4}, "", 0, 1, "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    put_sheet(r.count, r.six, "", r.word);
    if (r.count >= 11) {
      // The name with its zero bytes, word by word.
      char field[20] = {};
      std::memcpy(field, r.name, r.what[0] == 'z' ? 4 : std::strlen(r.name));
      int32_t ints[5];
      std::memcpy(ints, field, 20);
      el_putints(sheet, 5, 6, ints);
    }
    double v[6];
    char name[20];
    int32_t word = 77, nosheet = -1;
    vw_pltrec(v, name, word, nosheet);
    EXPECT_EQ(nosheet, r.nosheet);
    std::string want(r.want_name);
    want.resize(20, ' ');
    if (r.count >= 11) {
      EXPECT_EQ(std::string(name, 20), want);
      for (std::size_t k = 0; k < 6; ++k) {
        const double x = r.six[k];
        if (std::isfinite(x)) {
          EXPECT_NEAR(v[k], x, 1e-6 * (1 + std::fabs(x))) << k;
        }
      }
    } else {
      EXPECT_EQ(std::string(name, 20), std::string(20, ' '));
    }
    EXPECT_EQ(word, r.want_word);
  }
}

TEST_F(VwSheet, NoDraftingElementGivesTheNewDrawingsValues) {
  put_sheet(12, {1, 2, 0.5, 2, 30, 40}, "A3", 0);
  // The root's sheet entry (entry 5) emptied.
  const int32_t none = 0;
  el_putwords(ELEM_REF{sheet.hdl, 1}, 1, 5, &none);
  int32_t ref[2] = {9, 9};
  getplt(ref);
  ASSERT_EQ(ref[1], 0);
  double v[6] = {9, 9, 9, 9, 9, 9};
  char name[20];
  std::memset(name, 'x', 20);
  int32_t word = 5, nosheet = 0;
  vw_pltrec(v, name, word, nosheet);
  EXPECT_EQ(nosheet, 1);
  EXPECT_EQ(word, 5) << "left as passed";
  EXPECT_EQ(std::string(name, 20), std::string(20, ' '));
  for (double x : v) EXPECT_EQ(x, 0.0);
}

// ---- vw_pt2view ------------------------------------------------------------------------

TEST_F(VwSheet, PointBetweenPlacements) {
  const double p[2] = {3.0, -2.0};
  double out[2];
  const double a[5] = {5, 6, std::cos(0.4), std::sin(0.4), 2};
  vw_pt2view(a, a, p, out);
  EXPECT_NEAR(out[0], 3.0, 1e-12);
  EXPECT_NEAR(out[1], -2.0, 1e-12);
  // Into the frame of a quarter turn about (1, 1): (3, -2) -> (1, 1) + (2, 3) turned back.
  const double id[5] = {0, 0, 1, 0, 1}, q[5] = {1, 1, 0, 1, 1};
  vw_pt2view(id, q, p, out);
  EXPECT_NEAR(out[0], -3.0, 1e-12);
  EXPECT_NEAR(out[1], -2.0, 1e-12);
  // The output may be the input.
  double io[2] = {3.0, -2.0};
  vw_pt2view(q, q, io, io);
  EXPECT_NEAR(io[0], 3.0, 1e-12);
  EXPECT_NEAR(io[1], -2.0, 1e-12);
}

// ---- the format table ------------------------------------------------------------------

TEST_F(VwSheet, FormatTableReadByName) {
  double d[7];
  int32_t title = 0, flag = 0, st = -1;
  gtfmrc("A3", &title, d, &flag, &st);
  EXPECT_EQ(st, FMT_NOTLOADED) << "before a load";
  // No file in this installation: 2.
  int32_t mode0 = 0, nt = -1, nf = -1;
  rdfmtb(&mode0, &nt, &nf, &st);
  EXPECT_EQ(st, FMT_NOFILE);
  // The sample installation's table: two formats.
  std::filesystem::copy_file(std::string(TAVRIN_SOURCE_DIR) + "/installation/PROFILE/format.tbl",
                             root / "PROFILE/format.tbl");
  rdfmtb(&mode0, &nt, &nf, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(nt, 1);
  EXPECT_EQ(nf, 2);
  gtfmrc("A3", &title, d, &flag, &st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(title, 1);
  EXPECT_EQ(flag, 1);
  const double a3[7] = {400, 277, -410, -10, 10, 287, 25.4};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(d[k], a3[k]) << k;
  // Blank-padded and zero-ended names are the same name.
  gtfmrc("A4                  ", &title, d, &flag, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(d[0], 277.0);
  gtfmrc("A5", &title, d, &flag, &st);
  EXPECT_EQ(st, FMT_NOTFOUND);
}

// A short or damaged table is refused before anything is kept: the table loaded before stays.
TEST_F(VwSheet, DamagedTablesStayNotLoaded) {
  const std::vector<unsigned char> good = table_bytes(fixture_formats());
  struct Row {
    const char* what;
    std::vector<unsigned char> bytes;
    int32_t status;
  };
  std::vector<unsigned char> cut(good.begin(), good.end() - 1);
  std::vector<unsigned char> head(good.begin(), good.begin() + 40);
  std::vector<unsigned char> many = good;
  put32(many, 4, 20001);
  std::vector<unsigned char> negative = good;
  put32(negative, 0, -1);
  std::vector<unsigned char> counted = good;
  put32(counted, 4, 9);  // more formats counted than the file holds
  const Row rows[] = {
      {"cut by one byte", cut, FMT_SHORT},
      {"shorter than a count record", head, FMT_DAMAGED},
      {"empty", {}, FMT_DAMAGED},
      {"too many formats", many, FMT_DAMAGED},
      {"a negative count", negative, FMT_DAMAGED},
      {"counts beyond the file", counted, FMT_SHORT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A good table first, so that a refused load is seen to drop it.
    write_table(good);
    int32_t mode0 = 0, nt = 0, nf = 0, st = -1;
    rdfmtb(&mode0, &nt, &nf, &st);
    ASSERT_EQ(st, 0);
    write_table(r.bytes);
    rdfmtb(&mode0, &nt, &nf, &st);
    EXPECT_EQ(st, r.status);
    double d[7];
    int32_t title = 0, flag = 0;
    gtfmrc("A3", &title, d, &flag, &st);
    EXPECT_EQ(st, 0) << "the table loaded before stays";
    EXPECT_EQ(d[0], 400.0);
  }
}

// ---- vw_fitsheet -----------------------------------------------------------------------

// At sheet angles 0 and 0.3: the window takes the sheet's angle, the sheet's corners lie in
// the view and the tighter direction touches it; message 24037.
TEST_F(VwSheet, FitShowsTheWholeSheet) {
  for (double angle : {0.0, 0.3}) {
    for (const std::vector<double>& six : {std::vector<double>{40, 10, angle, 1, 20, 60},
                                           std::vector<double>{-5, 7, angle, 2, 30, 12}}) {
      SCOPED_TRACE("angle " + std::to_string(angle) + " width " + std::to_string(six[5]));
      window_at(1.0f, 0.7f);
      put_sheet(12, six, "", 1);
      EXPECT_EQ(fit(), std::vector<int32_t>{24037});
      const View vw = view();
      EXPECT_NEAR(vw.v[1], angle, 1e-6);
      EXPECT_NEAR(reach(six, vw), 1.0, 1e-4);
      // The centre is the corner moved by (-width/2, +height/2) turned by the angle.
      const double cx = six[0] + (-six[5] / 2) * std::cos(angle) - (six[4] / 2) * std::sin(angle);
      const double cy = six[1] + (-six[5] / 2) * std::sin(angle) + (six[4] / 2) * std::cos(angle);
      EXPECT_NEAR(vw.v[2], cx, 1e-3);
      EXPECT_NEAR(vw.v[3], cy, 1e-3);
      int32_t st = 0;
      WMDELWDO(w, st);
    }
  }
}

// With a format of the table and format word 0, the format's margins widen the view; an
// unknown format, a format without its units per inch, or format word 1 fit the plain sheet.
TEST_F(VwSheet, FormatMarginsWidenTheFit) {
  write_table(table_bytes(fixture_formats()));
  const std::vector<double> six = {40, 10, 0.0, 1, 20, 60};
  struct Row {
    const char* name;
    int32_t word;
    bool margins;
  };
  const Row rows[] = {
      {"A3", 0, true}, {"A3", 1, false}, {"NOSUCH", 0, false}, {"NOUNITS", 0, false},
      {"", 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " word " + std::to_string(r.word));
    fmt_tabstart();
    window_at(1.0f, 0.0f);
    put_sheet(12, six, r.name, r.word);
    EXPECT_EQ(fit(), std::vector<int32_t>{24037});
    const View vw = view();
    // A3: margins of (420 - 400) and (297 - 277) units at 25.4 units per inch, against
    // the window's one unit per inch.
    const double mx = r.margins ? 20.0 / 25.4 : 0.0, my = r.margins ? 20.0 / 25.4 : 0.0;
    const double want = std::max((six[5] + mx) / 10.0, (six[4] + my) / 7.5);
    EXPECT_NEAR(vw.v[0], want, 1e-5);
    int32_t st = 0;
    WMDELWDO(w, st);
  }
}

// A window of view kind 1 shows 25005; no usable sheet or a view without width, height or
// extent shows 24015; the window is unchanged.
TEST_F(VwSheet, FitRefusals) {
  window_at(1.0f, 0.2f);
  put_sheet(12, {40, 10, 0.0, 1, 20, 60}, "", 1);
  const View before = view();
  auto unchanged = [&]() {
    const View now = view();
    return std::memcmp(now.v, before.v, sizeof now.v) == 0;
  };
  int32_t* rec = md_recptr(md_curhdl());
  rec[MR_AUXVIEW] = rec[MR_MAINVIEW];
  EXPECT_EQ(fit(), std::vector<int32_t>{25005});
  EXPECT_TRUE(unchanged());
  rec[MR_AUXVIEW] = 0;
  put_sheet(12, {40, 10, 0.0, 0, 20, 60}, "", 1);
  EXPECT_EQ(fit(), std::vector<int32_t>{24015});
  EXPECT_TRUE(unchanged());
  // A view without a units-per-inch word.
  put_sheet(12, {40, 10, 0.0, 1, 20, 60}, "", 1);
  const float v[6] = {1.0f, 0.2f, 0, 0, 10.0f, 7.5f};
  const int32_t parms[2] = {0, 0};
  int32_t st = 0;
  WMSETVW2(w, v, 2, parms, st);
  const View zero = view();
  EXPECT_EQ(fit(), std::vector<int32_t>{24015});
  const View now = view();
  EXPECT_EQ(std::memcmp(now.v, zero.v, sizeof now.v), 0);
}

}  // namespace
