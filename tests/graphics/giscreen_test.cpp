// Screen layout, text attributes and colour representations.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/dpattr.h"
#include "display/dspstat.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "gi_fixture.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "support/elstore_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

namespace {

// The tests set a screen size and its metres, start the workstation, run gi_setscrn and compare
// the layout with formulas worked out again in double precision. The size must be in place before
// start_ws and gi_setscrn, which both work from it. Further tests read text attributes, text
// structures and colour settings from the PHIGS log or back from the workstation. The colour model
// tests use an element store instead, with a fake reader in place of the real one, and check what
// gi_initclr and gi_rdpcc leave in the common data.
struct Screen {
  const char* what;
  int rx, ry;
  float mx, my;
};

class Layout : public GiTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(Layout, EveryWordFollowsTheFormulas) {
  const Screen s = GetParam();
  user32_set_screen_size(s.rx, s.ry);
  phstat.dsp_metres[0] = s.mx;
  phstat.dsp_metres[1] = s.my;
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  const double rx = s.rx, ry = s.ry;
  // Coordinates are measured in screen widths, so a is the visible height: 1024 / 1280 = 0.8, and
  // 1 for a portrait screen.
  const double a = rx <= ry ? 1.0 : ry / rx;
  const double w = 1.0 / 101.0, h = w;  // the default values make the cell square
  const double f = rx < 1024 ? 1.2 : 1.1;
  // Three baselines go down from the top, f cells below it and then 1.5 cells apart. At 1280 by
  // 1024 a cell is 0.0099 high and the lines lie at 0.7891, 0.7743 and 0.7594.
  const double l1 = a - h * f, l2 = l1 - 1.5 * h, l3 = l2 - 1.5 * h;
  const double under = 0.005, menu = under + 0.3 * h;
  const double by0 = menu + 1.5 * h, by1 = by0 + 2 * h;
  // Millimetres per pixel, for example 345 / 1280 = 0.2695; the next line turns the whole width
  // into inches, 345 / 25.4 = 13.58.
  const double px = s.mx * 1000.0 / rx;
  const double inches = px / 25.4 * rx;
  // want[k - 1] belongs to word k, as scr_word counts from 1. Words 10 and 11 are the lower and
  // upper limits left between the box at the bottom and the message lines, each moved inwards by
  // one pixel step, and word 15 is their distance in inches.
  const double want[19] = {rx,
                           ry,
                           px,
                           0.0,
                           1.0,
                           0.0,
                           a,
                           0.0,
                           1.0,
                           by1 + 1.0 / ry,
                           l3 - 0.5 * h - 1.0 / ry,
                           1.0 / rx,
                           1.0 / ry,
                           1.0 * inches,
                           (l3 - 0.5 * h - 1.0 / ry - by1 - 1.0 / ry) * inches,
                           0.0,
                           1.0,
                           0.0,
                           a};
  // The tolerance has a relative part for large words such as 1280 and an absolute part for the
  // words that are 0.
  for (int k = 1; k <= 19; ++k)
    EXPECT_NEAR(scr_word(k), want[k - 1], 2e-6 * std::fabs(want[k - 1]) + 1e-6) << "word " << k;
  // The screen diagonal in whole inches: 0.345 m by 0.276 m gives 0.4418 m, or 17.39 inches, and
  // rounds to 17.
  EXPECT_EQ(phstat.devword, static_cast<int32_t>(std::lround(
                                std::sqrt(double(s.mx) * s.mx + double(s.my) * s.my) / 0.0254)));
  EXPECT_NEAR(msgarea.cellw, w, 1e-7);
  EXPECT_NEAR(msgarea.cellh, h, 1e-7);
  EXPECT_EQ(msgarea.cellg, 0.0f);
  const double base[5] = {l1, l2, l3, menu, under};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(msgarea.base[k], base[k], 1e-6) << "baseline " << k;
  const double box[4] = {0.0, 1.0, by0, by1};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(dp_scrbox[k], box[k], 1e-6) << "box " << k;
  float q[4];
  // Both queries hand out four neighbouring words unchanged, the first from w[3] and the second
  // from w[7], so exact comparison is right here.
  qryscr(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(std::vector<float>(q, q + 4), std::vector<float>(scrgeo.w + 3, scrgeo.w + 7));
  qrygeo(&q[0], &q[1], &q[2], &q[3]);
  EXPECT_EQ(std::vector<float>(q, q + 4), std::vector<float>(scrgeo.w + 7, scrgeo.w + 11));
  // The workstation window and viewport.
  int32_t wk = 1, err = 0, tus = 0;
  float rw[4], cw[4], rv[4], cv[4];
  pqwkt(&wk, &err, &tus, rw, cw, rv, cv);
  EXPECT_NEAR(rw[3], a, 1e-6);
  EXPECT_NEAR(rv[1], rx, 1e-3);
  // In portrait the window is square, so the viewport is as high as it is wide in metres: 0.259 /
  // 0.345 * 1024 = 768.7 pixels. In landscape it fills the full height.
  EXPECT_NEAR(rv[3], ry <= rx ? ry : s.mx / s.my * ry, 1e-2);
}

// Widths 1023 and 1024 lie on either side of the limit at which the top line's distance changes
// from 1.2 to 1.1 cells.
INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(Screen{"wide", 1280, 1024, 0.345f, 0.276f},
                                           Screen{"standard", 1024, 768, 0.345f, 0.259f},
                                           Screen{"narrow", 1023, 768, 0.345f, 0.259f},
                                           Screen{"portrait", 768, 1024, 0.259f, 0.345f}));

using Scr = GiTest;

TEST_F(Scr, TheQuotedScreen) {
  user32_set_screen_size(1280, 1024);
  phstat.dsp_metres[0] = 0.345f;
  phstat.dsp_metres[1] = 0.276f;
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  EXPECT_FLOAT_EQ(scr_word(7), 0.8f);
  EXPECT_NEAR(scr_word(3), 0.2695f, 5e-5f);
  EXPECT_EQ(phstat.devword, 17);
  EXPECT_EQ(fk_drawboxcalls, 0);
  // Values 1 and 2 of fbo make gi_setscrn draw the box once, 3 and 255 do not. The counter is
  // cleared in each round so that the calls do not add up.
  for (int32_t fbo : {1, 2, 3, 255}) {
    fk_drawboxcalls = 0;
    phstat.fbo = fbo;
    gi_setscrn();
    EXPECT_EQ(fk_drawboxcalls, fbo <= 2 ? 1 : 0) << fbo;
  }
}

TEST_F(Scr, MessageLineOneBelowTheTop) {
  for (int width : {1023, 1024}) {
    user32_set_screen_size(width, 768);
    // Each round begins with fresh common data and ends with phigs_reset, so that start_ws finds
    // no workstation from the round before.
    blkall();
    ASSERT_EQ(start_ws(), 0);
    gi_setscrn();
    const float h = msgarea.cellh;
    EXPECT_NEAR((scr_word(19) - msgarea.base[0]) / h, width < 1024 ? 1.2f : 1.1f, 1e-4f);
    phigs_reset();
  }
}

TEST_F(Scr, DeviceScaleGroup) {
  gi_setdscl();
  // The usable part is 26.9 - 3.1 = 23.8 of 30, which gives 0.7933; ratiob is its reciprocal,
  // 1.2605.
  EXPECT_FLOAT_EQ(dp_devscl.ratioa, (26.9f - 3.1f) / 30.0f);
  EXPECT_FLOAT_EQ(dp_devscl.ratiob, 30.0f / (26.9f - 3.1f));
  EXPECT_FLOAT_EQ(dp_devscl.bottom, 3.1f);
  EXPECT_FLOAT_EQ(dp_devscl.top, 26.9f);
  EXPECT_FLOAT_EQ(dp_devscl.unit, 1.0f);
  EXPECT_EQ(dp_devscl.word3, 0);
}

// Returns the first number after the call name, so "pschh 0.025" gives 0.025. The line must
// contain a space, because the search result is used as an offset without a check.
float logged(const std::string& line) {
  float v = 0;
  std::sscanf(line.c_str() + line.find(' '), "%f", &v);
  return v;
}

TEST_F(Scr, TextAttributesByKind) {
  ASSERT_EQ(start_ws(), 0);
  msgarea.cellh = 0.02f;
  msgarea.cellg = 0.004f;
  struct Case {
    int32_t kind, maxchars;
    float factor;  // 0: nothing set
  };
  // Only kind 4 depends on MAXCHARS: the expected factor is (MAXCHARS + 1) / 100 but at most 1, so
  // 79 gives 0.8, 98 gives 0.99, and 99 and 120 give 1. Kind 5 sets no attribute at all.
  const Case cases[] = {{1, 79, 1.0f},  {2, 79, 1.25f}, {3, 79, 1.5f},   {4, 79, 0.8f},
                        {5, 79, 0.0f},  {1, 120, 1.0f}, {2, 120, 1.25f}, {3, 120, 1.5f},
                        {4, 120, 1.0f}, {5, 120, 0.0f}, {4, 99, 1.0f},   {4, 98, 0.99f}};
  gi_opnst(80);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.maxchars));
    MAXCHARS = c.maxchars;
    log_on();
    gi_txtattr(c.kind);
    if (c.factor == 0.0f) {
      EXPECT_TRUE(phigs_log().empty());
      continue;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"pstxfn", "pschh", "pschsp", "pschxp"}));
    EXPECT_EQ(calls("pstxfn")[0], "pstxfn 131");
    // Height and spacing grow by the same factor, for kind 2 to 0.025 and 0.005, while the
    // expansion stays 1, so the proportions of the text are kept.
    EXPECT_NEAR(logged(calls("pschh")[0]), 0.02f * c.factor, 1e-6f);
    EXPECT_NEAR(logged(calls("pschsp")[0]), 0.004f * c.factor, 1e-6f);
    EXPECT_EQ(calls("pschxp")[0], "pschxp 1");
  }
  gi_clsst();
}

TEST_F(Scr, HardcopyTextLineWidth) {
  ASSERT_EQ(start_ws(), 0);
  gi_opnst(81);
  // The four limits divide the heights into five ranges, each with its width. A limit belongs to
  // the range below it: height 1.0 still gives 0.1, 1.5 gives 0.2, and 9.0, above the last limit,
  // gives 0.5.
  const float lw[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, lim[4] = {1, 2, 3, 4};
  std::memcpy(dp_txtlw.w, lw, sizeof lw);
  std::memcpy(dp_txtlw.t, lim, sizeof lim);
  log_on();
  gi_pschh(2.0f);
  EXPECT_TRUE(calls("pxstlw").empty()) << "the screen workstation keeps its width";
  // Only now is another workstation than the screen current, so that gi_pschh also sets a line
  // width.
  phstat.wkid = 2;
  const std::pair<float, float> cases[] = {{0.5f, 0.1f}, {1.0f, 0.1f}, {1.5f, 0.2f},
                                           {3.0f, 0.3f}, {4.0f, 0.4f}, {9.0f, 0.5f}};
  for (auto [height, width] : cases) {
    log_on();
    gi_pschh(height);
    ASSERT_EQ(calls("pxstlw").size(), 1u) << height;
    EXPECT_FLOAT_EQ(logged(calls("pxstlw")[0]), width) << height;
  }
  // With own set, the width is left alone even though the workstation is still 2.
  dp_txtlw.own = 1;
  log_on();
  gi_pschh(2.0f);
  EXPECT_TRUE(calls("pxstlw").empty());
  phstat.wkid = 1;
  gi_clsst();
}

TEST_F(Scr, TextStructures) {
  ASSERT_EQ(start_ws(), 0);
  // Each entry gets a number that shows its index, so popst 104, 105 and 106 prove that entries 4
  // to 6 are the ones filled.
  for (int k = 0; k < 29; ++k) msgarea.strids[k] = 100 + k;
  log_on();
  int32_t st = -1;
  gi_initxt(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(ev_popwords, ev_popwords + 3), (std::vector<int32_t>{0, 10, 25}));
  const std::vector<std::string> one = {"pqdus", "popst",  "pemst",  "pads",   "pstxfn",
                                        "pschh", "pstxpr", "pstxal", "psedfg", "psedci",
                                        "psis",  "plb",    "pqopst", "pclst"};
  std::vector<std::string> want;
  // The same 14 calls are expected for each of the three structures, 42 in all and with nothing
  // between them.
  for (int k = 0; k < 3; ++k) want.insert(want.end(), one.begin(), one.end());
  EXPECT_EQ(names(), want);
  EXPECT_EQ(calls("popst"), (std::vector<std::string>{"popst 104", "popst 105", "popst 106"}));
  EXPECT_EQ(calls("pstxal")[0], "pstxal 2 3");
  EXPECT_EQ(calls("psedci")[0], "psedci 1");  // display attribute colour 3, mapped
}

// ---- colour representations ------------------------------------------------------------

std::vector<float> wscolour(int32_t ci) {
  int32_t wk = 1, ccs = 3, type = 0, err = 0, ol = 0;
  // The values start at -1, which no colour has, so an inquiry that writes nothing cannot pass for
  // black.
  float c[3] = {-1, -1, -1};
  pqcr(&wk, &ci, &ccs, &type, &err, &ol, c);
  return {c[0], c[1], c[2]};
}

TEST_F(Scr, ColourRepresentations) {
  ASSERT_EQ(start_ws(), 0);
  log_on();
  gi_setcolr(1, 5, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(calls("pscr").size(), 1u);
  // The second call inquires the present colour, finds it equal and stops before pscr.
  log_on();
  gi_setcolr(1, 5, 0.2f, 0.3f, 0.4f);
  EXPECT_TRUE(calls("pscr").empty()) << "an unchanged colour is not set again";
  EXPECT_EQ(calls("pqcr").size(), 1u);
  // Colour 1 is stored in entry 3, where this dark shade turns into black. The same shade given
  // for colour 3 goes to entry 1 and is kept as it is.
  gi_setcolr(1, 1, 0.07f, 0.07f, 0.13f);
  EXPECT_EQ(wscolour(3), (std::vector<float>{0, 0, 0}));
  gi_setcolr(1, 3, 0.07f, 0.07f, 0.13f);
  EXPECT_EQ(wscolour(1), (std::vector<float>{0.07f, 0.07f, 0.13f}));
  // A range over 1 and 3.
  const float t[3][3] = {{0.07f, 0.07f, 0.13f}, {0.5f, 0.5f, 0.5f}, {0.07f, 0.07f, 0.13f}};
  // Both entries are made white first. Otherwise the range would find its colours already set and
  // log no pscr for them.
  gi_setcolr(1, 1, 1, 1, 1);
  gi_setcolr(1, 3, 1, 1, 1);
  log_on();
  gi_setclrs(1, 1, 3, &t[0][0]);
  // The rows are handled in order but land in entries 3, 2 and 1, since the exchange applies to
  // each colour of the range; the black replacement again concerns entry 3 only.
  EXPECT_EQ(calls("pscr"), (std::vector<std::string>{"pscr 1 3 0 0 0", "pscr 1 2 0.5 0.5 0.5",
                                                     "pscr 1 1 0.07 0.07 0.13"}));
  EXPECT_EQ(wscolour(3), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(wscolour(2), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(wscolour(1), (std::vector<float>{0.07f, 0.07f, 0.13f}));
  log_on();
  // With 0 as the third argument nothing is set, and not even an inquiry is made.
  gi_setclrs(1, 1, 0, &t[0][0]);
  EXPECT_TRUE(phigs_log().empty());
}

// ---- colour model of the profile -------------------------------------------------------

std::string g_readname;
int32_t g_readstatus = 0;
int32_t g_readoptions = 0;
// Stands in for the model reader: it notes the options and the name and returns the status chosen
// by the test. It reads the name as a C string, so the caller has to pass a terminated one.
void fake_reader(const int32_t& options, const int32_t& /*slot*/, const char* name,
                 int32_t* /*result*/, int32_t& status) {
  g_readoptions = options;
  g_readname = name;
  status = g_readstatus;
}

class ColourModel : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    blkall();
    // The fake reader loads nothing, so after a status of 0 gi_initclr takes its colours from the
    // store selected here.
    md_select(h);
    gi_setmodelreader(fake_reader);
    g_readstatus = 0;
    g_readname.clear();
  }
  // The hook outlives the test, so the fake is taken out again.
  void TearDown() override { gi_setmodelreader(nullptr); }
};

TEST_F(ColourModel, FullLengthNameStaysInsideItsField) {
  // The field is filled to its last byte and has no room for a terminator. The reader must still
  // get exactly 256 characters, and the profile record must not change, so the terminated name has
  // to be built elsewhere.
  std::memset(pf_colrmodel.name, 'c', sizeof pf_colrmodel.name);
  const PF_COLRMODEL before = pf_colrmodel;
  g_readstatus = 3;
  int32_t st = -1;
  gi_initclr(st);
  // The reader's own status 3 is reported by gi_initclr as 2.
  EXPECT_EQ(st, 2);
  EXPECT_EQ(g_readname, std::string(256, 'c'));
  EXPECT_EQ(g_readoptions, 16387);
  EXPECT_EQ(std::memcmp(&before, &pf_colrmodel, sizeof before), 0) << "the profile is left alone";
  std::memset(pf_colrmodel.name, ' ', sizeof pf_colrmodel.name);
  // A short name is padded with blanks in the field, and the reader must get it without them.
  std::memcpy(pf_colrmodel.name, "shades", 6);
  gi_initclr(st);
  EXPECT_EQ(g_readname, "shades");
}

TEST_F(ColourModel, ColoursComeFromTheModelsAttributeRecord) {
  int32_t st = -1;
  gi_initclr(st);
  EXPECT_EQ(st, 3) << "no attribute control element";
  int32_t w[4] = {}, state = 0;
  // Without this record gi_initclr returned 3 above; with it the later call succeeds.
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  // The record holds percentages, so 10, 20, 30 become 0.1, 0.2, 0.3. The record written with -7
  // and 2 is read into fixed[5], the one with -8 and 3 into table[2].
  int32_t rgb[4] = {10, 20, 30, 0};
  at_ctlrec(-7, 2, rgb, state, st);
  ASSERT_EQ(st, 0);
  int32_t rgb2[4] = {40, 50, 60, 0};
  at_ctlrec(-8, 3, rgb2, state, st);
  ASSERT_EQ(st, 0);
  gi_initclr(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<float>(colrtab.fixed[5], colrtab.fixed[5] + 3),
            (std::vector<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(std::vector<float>(colrtab.table[2], colrtab.table[2] + 3),
            (std::vector<float>{0.4f, 0.5f, 0.6f}));
}

// The colours read from the model are the user colours every colour choice is held to:
// as many as the table's count, and none while the model could not be read.
TEST_F(ColourModel, TheColoursReadBecomeTheUserColourCount) {
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  for (int32_t n : {120, 40, 1}) {
    SCOPED_TRACE(n);
    colrtab.role[13] = n;  // the table's colour count
    // An impossible count is put in first, so that a value left from the previous round cannot
    // pass.
    CP_NCOLR = -5;
    gi_initclr(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(CP_NCOLR, n);
  }
  // After a failed read the count of 0 must remain, although role[13] still holds 1 from the last
  // round.
  g_readstatus = 3;
  CP_NCOLR = 0;
  gi_initclr(st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(CP_NCOLR, 0);
}

TEST_F(ColourModel, ColourSourceWordsInTheirOrder) {
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  int32_t op = 2, prio[5] = {5, 3, 1, 2, 4};
  pccpri(&op, prio, &st);
  ASSERT_EQ(st, 0);
  int32_t sws[8] = {1, 0, 1, 1, 0, 0, 1, 0};
  pccsws(&op, sws, &st);
  ASSERT_EQ(st, 0);
  gi_rdpcc();
  // The library's first priority moves to fourth place and the next three move up: 5, 3, 1, 2, 4
  // becomes 3, 1, 2, 5, 4. The switches keep their order, and the first seven are compared.
  EXPECT_EQ(std::vector<int32_t>(gi_pcc.pri, gi_pcc.pri + 5),
            (std::vector<int32_t>{3, 1, 2, 5, 4}));
  EXPECT_EQ(std::vector<int32_t>(gi_pcc.sws, gi_pcc.sws + 7),
            (std::vector<int32_t>{1, 0, 1, 1, 0, 0, 1}));
}

}  // namespace
