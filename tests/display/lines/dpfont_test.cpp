// Line fonts, dash patterns and line widths: the two tables, the font begin and end, dash
// fitting and cutting, end gaps and break lines.
#include "display/lines/dpfont.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "display/curve_fixture.h"
#include "display/lines/dpcurve.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The tests begin a font first, then change dspstat, then fit and cut. That order matters because
// the font begin clears the dash offset and the continuation switch.
class Font : public CurveTest {
 protected:
  // Begins font f (width code 0) for no element.
  static void begin(int32_t f, int32_t action = 0) {
    int32_t st = 0;
    dp_fontctl(1, action, ELEM_REF{0, 0}, f, 0, st);
  }
  // The dash table's entries.
  static std::vector<float> entries() {
    // The table is copied, since the next fit writes over it; only the first dash_n values belong
    // to the current pattern.
    return std::vector<float>(dspstat.dash_len, dspstat.dash_len + dspstat.dash_n);
  }
};

// Names are four characters padded with blanks. The values alternate dash and gap, starting with a
// dash, so their count is even; a solid type has none.
struct TypeRow {
  int32_t number;
  const char* name;
  std::vector<int32_t> values;
};

TEST_F(Font, LineTypesByNumberAndByName) {
  const std::vector<TypeRow> rows = {
      {20, "SLD ", {}},
      {21, "DSH1", {1, 1}},
      {22, "DSH2", {3, 2}},
      {23, "DSH3", {5, 3}},
      {24, "DSH4", {13, 3}},
      {25, "DSH5", {19, 3}},
      {26, "DSH6", {35, 3}},
      {27, "PL1 ", {33, 2, 1, 2, 1, 2}},
      {28, "PL2 ", {35, 2, 3, 2, 3, 2}},
      {29, "PL3 ", {83, 3, 5, 3, 5, 3}},
      {30, "CL1 ", {4, 2, 18, 2}},
      {31, "CL2 ", {2, 2, 33, 2}},
      {32, "CL3 ", {3, 2, 35, 2}},
      {33, "CL4 ", {4, 2, 58, 2}},
      {34, "CL5 ", {5, 3, 120, 3}},
      {35, "SBK1", {58, 3, 3, 3, 3, 3, 3, 3}},
      {36, "SBK2", {83, 3, 5, 3, 5, 3, 5, 3}},
      {37, "MTCH", {86, 2, 2, 2, 2, 2}},
      {38, "STCH", {1, 3}},
  };
  for (const TypeRow& row : rows) {
    int32_t number = row.number, count = -1, st = -1, pat[8];
    // The 99s make it visible if entries past count are left unwritten; the loop below expects
    // zeros up to all eight.
    std::fill(pat, pat + 8, 99);
    char name[4];
    // The first argument chooses the direction: 1 looks up by number, 2 by name. Each row is taken
    // both ways, so the name must lead back to the same number.
    dp_lntype(1, number, name, pat, count, st);
    EXPECT_EQ(st, 0);
    // The name has no terminating zero, so its length is given explicitly.
    EXPECT_EQ(std::string(name, 4), row.name);
    EXPECT_EQ(std::vector<int32_t>(pat, pat + count), row.values);
    for (int32_t k = count; k < 8; ++k) EXPECT_EQ(pat[k], 0);
    int32_t back = 0;
    std::memcpy(name, row.name, 4);
    dp_lntype(2, back, name, pat, count, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(back, row.number);
  }
}

TEST_F(Font, UnknownLineTypes) {
  int32_t pat[8], count = -1, st = 0;
  char name[4] = {'x', 'x', 'x', 'x'};
  // 19 and 39 lie just outside the table, which runs from 20 to 38. A failed look-up clears its
  // outputs, so a caller that ignores the status gets a blank name and no pattern.
  for (int32_t number : {19, 39, 0, -1}) {
    int32_t n = number;
    std::fill(pat, pat + 8, 7);
    dp_lntype(1, n, name, pat, count, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(std::string(name, 4), "    ");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pat[0], 0);
  }
  int32_t n = 5;
  std::memcpy(name, "PL4 ", 4);
  dp_lntype(2, n, name, pat, count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(n, 0);
  // 3 is neither of the two directions and is refused as well.
  dp_lntype(3, n, name, pat, count, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Font, NamedWidthsByIndexAndByName) {
  const char* names[13] = {"NP", "4X", "3X", "00", "0 ", "1 ", "2 ",
                           "2+", "3 ", "3+", "4 ", "6 ", "7 "};
  const float mm[13] = {0.0f,  0.18f, 0.25f, 0.30f, 0.35f, 0.50f, 0.60f,
                        0.70f, 0.80f, 1.00f, 1.20f, 1.40f, 2.00f};
  for (int32_t k = 0; k <= 12; ++k) {
    int32_t idx = k, st = -1;
    char name[2];
    float w = -1;
    dp_lnwidth(1, idx, name, w, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(name, 2), names[k]);
    EXPECT_FLOAT_EQ(w, mm[k]);
    idx = -1;
    // Index and width are spoiled before the look-up by name, so values kept from the look-up by
    // index cannot pass.
    w = -1;
    std::memcpy(name, names[k], 2);
    dp_lnwidth(2, idx, name, w, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(idx, k);
    EXPECT_FLOAT_EQ(w, mm[k]);
  }
  int32_t idx = 0, st = 0;
  char name[2];
  float w = 0;
  // "3 " and "3+" differ in the second character only, so both characters have to be compared:
  // index 9 with 1.00 mm, not index 8 with 0.80 mm.
  std::memcpy(name, "3+", 2);
  dp_lnwidth(2, idx, name, w, st);
  EXPECT_EQ(idx, 9);
  EXPECT_FLOAT_EQ(w, 1.00f);
  for (int32_t bad : {13, -1, 255}) {
    idx = bad;
    w = 5;
    dp_lnwidth(1, idx, name, w, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(std::string(name, 2), "  ");
    EXPECT_EQ(w, 0.0f);
  }
  std::memcpy(name, "9 ", 2);
  dp_lnwidth(2, idx, name, w, st);
  EXPECT_EQ(st, 1);
}

// The first five fields are the input, the others the state expected after the font begin. A
// non-zero ltype goes with the hardware road for a font that is not solid.
struct FontRow {
  int32_t font, width, action, mask, mthd;
  int32_t hw_font, hw_solid, status;
  int32_t ltype;  // line type set, 0 none
};

// Font 3 shows the rule: alone it gets line type -200 in hardware, while a width code, mask_on or
// dspmthd, each by itself, moves it to the software road. Action 4 makes it hardware solid without
// a line type.
TEST_F(Font, BeginChoosesTheRoad) {
  const std::vector<FontRow> rows = {
      {0, 0, 0, 0, 0, 1, 1, 0, 0},    {2, 0, 0, 0, 0, 1, 1, 0, 0},
      {20, 0, 0, 0, 0, 1, 1, 0, 0},   {3, 0, 0, 0, 0, 1, 0, 0, -200},
      {4, 0, 0, 0, 0, 1, 0, 0, -200}, {5, 0, 0, 0, 0, 1, 0, 0, -201},
      {6, 0, 0, 0, 0, 1, 0, 0, -202}, {9, 0, 0, 0, 0, 1, 0, 0, -202},
      {7, 0, 0, 0, 0, 0, 0, 0, 0},    {8, 0, 0, 0, 0, 0, 0, 0, 0},
      {3, 1, 0, 0, 0, 0, 0, 0, 0},    {3, 0, 4, 0, 0, 1, 1, 0, 0},
      {3, 0, 0, 1, 0, 0, 0, 0, 0},    {3, 0, 0, 0, 1, 0, 0, 0, 0},
      {12, 0, 0, 0, 0, 1, 1, 1, 0},   {24, 0, 0, 0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const FontRow& r : rows) {
    clear();
    dspstat.mask_on = r.mask;
    bd_panel.dspmthd = r.mthd;
    // Continuation and offset start non-zero so that their clearing by the font begin can be seen.
    dspstat.dash_cont = 1;
    dspstat.dash_off = 3.0f;
    int32_t st = -1;
    dp_fontctl(1, r.action, ELEM_REF{0, 0}, r.font, r.width, st);
    SCOPED_TRACE("font " + std::to_string(r.font));
    EXPECT_EQ(st, r.status);
    EXPECT_EQ(dspstat.hw_font, r.hw_font);
    EXPECT_EQ(dspstat.hw_solid, r.hw_solid);
    // An unknown font such as 12 gives status 1 and is kept as font 0, so what follows draws
    // solid.
    EXPECT_EQ(dspstat.cur_font, r.status == 1 ? 0 : r.font);
    EXPECT_EQ(dspstat.cur_width, r.width);
    EXPECT_EQ(dspstat.dash_cont, 0);
    EXPECT_EQ(dspstat.dash_off, 0.0f);
    const auto lt = of(PHIGS_EL_LINETYPE);
    if (r.ltype == 0) {
      EXPECT_TRUE(lt.empty());
    } else {
      ASSERT_EQ(lt.size(), 1u);
      EXPECT_EQ(lt[0].i[0], r.ltype);
    }
    // The end puts the solid line type back only after a line type was set.
    dp_fontctl(2, r.action, ELEM_REF{0, 0}, r.font, r.width, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dspstat.cur_font, 0);
    EXPECT_EQ(dspstat.cur_width, 0);
    const auto lt2 = of(PHIGS_EL_LINETYPE);
    // The elements have not been cleared since the begin, so the list holds the type set there and
    // the one that puts solid back.
    EXPECT_EQ(lt2.size(), r.ltype == 0 ? 0u : 2u);
    if (r.ltype != 0) {
      EXPECT_EQ(lt2[1].i[0], 1);
    }
  }
  int32_t st = 0;
  dp_fontctl(3, 0, ELEM_REF{0, 0}, 0, 0, st);
  EXPECT_EQ(st, 1);
}

TEST_F(Font, DashedFontFillsThePathWithWholeCycles) {
  begin(3);
  dspstat.hw_font = 0;
  const float dg = 0.30f;  // D + G with pix_ref 1, scale ratio 1
  float first = 0;
  // Ten cycles of 0.30 fill the length 3.0 exactly, so the entries keep their nominal 0.15. The
  // path starts in the middle of a dash, hence first = 0.075 with dash_cur, counted from 1, at
  // entry 1.
  dp_dashfit(10 * dg, first);
  ASSERT_EQ(dspstat.dash_n, 2);
  EXPECT_NEAR(dspstat.dash_len[0], 0.15f, 1e-6);
  EXPECT_NEAR(dspstat.dash_len[1], 0.15f, 1e-6);
  EXPECT_NEAR(first, 0.075f, 1e-6);
  EXPECT_EQ(dspstat.dash_cur, 1);
  // Cut a straight path of that length: 11 dashes, the first and last half long.
  float x[2] = {0.0f, 3.0f}, y[2] = {1.0f, 1.0f}, sl[1] = {3.0f};
  // rem and seg carry the cutting state from one call to the next: what is left of the current
  // entry, and the segment reached, counted from 1.
  float rem = first;
  int32_t seg = 1, out = 0, done = 0;
  dp_dashcut(2, x, y, sl, 1, rem, seg, out, done);
  EXPECT_EQ(done, 1);
  const DP_PATBUF& b = dspstat.patbuf;
  // Half a dash, nine whole ones and another half give 1.5 of dashes; the ten gaps between them
  // give the other 1.5.
  ASSERT_EQ(b.npl, 11);
  std::vector<float> lens;
  int32_t from = 0;
  for (int32_t p = 0; p < b.npl; ++p) {
    // ends[p] is the index just past the last point of dash p, and so also the first point of the
    // next dash.
    lens.push_back(b.x[b.ends[p] - 1] - b.x[from]);
    from = b.ends[p];
  }
  EXPECT_NEAR(lens.front(), 0.075f, 1e-5);
  EXPECT_NEAR(lens.back(), 0.075f, 1e-5);
  for (size_t k = 1; k + 1 < lens.size(); ++k) EXPECT_NEAR(lens[k], 0.15f, 1e-5);
  EXPECT_FLOAT_EQ(b.x[b.npts - 1], 3.0f);
}

// 0.3 (D + G) is below the minimum path length: solid. With a lower minimum: one cycle
// stretched over the whole length.
TEST_F(Font, ShortPathIsSolidUntilTheMinimumIsLowered) {
  begin(3);
  float first = -1;
  dp_dashfit(0.09f, first);
  EXPECT_EQ(dspstat.dash_n, 0);
  // The minimum is read at each fit, so lowering it takes effect without a new font begin.
  dspstat.pat_min = 0.01f;
  dp_dashfit(0.09f, first);
  ASSERT_EQ(dspstat.dash_n, 2);
  EXPECT_NEAR(dspstat.dash_len[0] + dspstat.dash_len[1], 0.09f, 1e-6);
  EXPECT_NEAR(dspstat.dash_len[0], 0.045f, 1e-6);
}

TEST_F(Font, CentreAndPhantomShrinkUntilHalfThePathHoldsTheShortPart) {
  // gaps and dashes count the entries of the short part, that is, all of the cycle except its long
  // dash.
  struct Row {
    int32_t font;
    double gaps, dashes;
  };
  for (const Row r : {Row{5, 2, 1}, Row{6, 3, 2}, Row{9, 3, 2}}) {
    begin(r.font);
    const double D = 0.15, G = 0.15;
    // For font 5 the short part is 0.45 and L is 0.4725, half of it 0.23625. Seven reductions by
    // 0.9 bring the short part to 0.2152, with gaps of 0.0717, and the long dash takes the
    // remaining 0.2573. The path then begins with half of that, 0.1286.
    const double L = (r.gaps * G + r.dashes * D) * 1.05;  // barely longer than the short part
    float first = 0;
    dp_dashfit(static_cast<float>(L), first);
    const auto e = entries();
    ASSERT_EQ(e.size(), r.font == 5 ? 4u : 6u);
    const double g = e[1], dd = e[2];
    EXPECT_LT(g, G);
    // g = G 0.9^j for the first j where L / 2 holds the short part.
    double gj = G, dj = D;
    while (L * 0.5 < r.gaps * gj + r.dashes * dj) {
      gj *= 0.9;
      dj *= 0.9;
    }
    EXPECT_NEAR(g, gj, 1e-6);
    EXPECT_NEAR(dd, dj, 1e-6);
    double sum = 0;
    for (float v : e) sum += v;
    EXPECT_NEAR(sum, L, 1e-5);
    EXPECT_NEAR(first, e[0] / 2, 1e-6);
    EXPECT_GT(e[0], 0.0f);
  }
}

TEST_F(Font, PatternedTypeStartsAtItsOffset) {
  struct Row {
    double offset;
    int32_t cont;
    int32_t cur;
    double first;
  };
  // DSH4: 13, 3 units of 0.03: 0.39 and 0.09, a cycle of 0.48.
  const std::vector<Row> rows = {
      {0.0, 0, 1, 0.39},  {0.72, 0, 1, 0.15}, {0.39, 0, 2, 0.09}, {-0.1, 0, 1, 0.01},
      {0.48, 0, 1, 0.39}, {0.0, 1, 1, 0.195}, {0.2, 1, 2, 0.085}, {4.8e3, 0, 1, 0.39},
  };
  for (const Row& r : rows) {
    begin(24);
    // Offset and switch are set after begin, which would otherwise clear them.
    dspstat.dash_off = static_cast<float>(r.offset);
    dspstat.dash_cont = r.cont;
    float first = 0;
    // With offset 0.72 one cycle of 0.48 is taken off, and 0.24 into the dash leaves 0.15. An
    // offset of -0.1 wraps to 0.38 and leaves 0.01. The continuation switch starts half a dash in:
    // 0.195 + 0.2 = 0.395 is 0.005 into the gap, which leaves 0.085.
    dp_dashfit(10.0f, first);
    SCOPED_TRACE(r.offset);
    ASSERT_EQ(dspstat.dash_n, 2);
    // A patterned type keeps its nominal lengths; unlike the dashed font it is not stretched to
    // whole cycles over the path.
    EXPECT_NEAR(dspstat.dash_len[0], 0.39, 1e-6);
    EXPECT_EQ(dspstat.dash_cur, r.cur);
    // The bound is wide because of the offset 4800, where neighbouring floats lie about 0.0005
    // apart.
    EXPECT_NEAR(first, r.first, 5e-4);
    // The offset itself is left as it was.
    EXPECT_FLOAT_EQ(dspstat.dash_off, static_cast<float>(r.offset));
  }
  begin(20);
  float first = 0;
  dp_dashfit(10.0f, first);
  EXPECT_EQ(dspstat.dash_n, 0);
}

// A reference pixel length of 0 (no window values yet) gives no pattern: solid.
TEST_F(Font, ZeroReferenceLengthDrawsSolid) {
  // The list mixes fitted fonts (3, 5, 6) with patterned types (24, 35), since both take their
  // lengths from pix_ref.
  for (int32_t f : {3, 5, 6, 24, 35}) {
    begin(f);
    dspstat.pix_ref = 0.0f;
    float first = 0;
    dp_dashfit(5.0f, first);
    EXPECT_EQ(dspstat.dash_n, 0) << f;
    clear();
    const float x[2] = {0, 5}, y[2] = {0, 0};
    dp_plfont(2, x, y, 0.0f);
    EXPECT_EQ(of(PHIGS_EL_POLYLINE).size(), 1u);
    EXPECT_TRUE(of(PHIGS_EL_X_POLYLINE_SET).empty());
  }
  // NaN compares false with every number, so a plain test for a length at or below zero would let
  // it through; it has to end up solid too.
  dspstat.pix_ref = NAN;
  begin(3);
  float first = 0;
  dp_dashfit(5.0f, first);
  EXPECT_EQ(dspstat.dash_n, 0);
}

// Over a long polyline cut in buffer-sized calls, dashes and gaps add up to the path.
TEST_F(Font, DashCutAcrossBuffersKeepsThePathLength) {
  begin(28);  // PL2
  // The unit becomes 0.5 * 0.03 = 0.015, so a cycle of 47 units is 0.705 long and the path holds
  // well over a hundred cycles.
  dspstat.pix_ref = 0.5f;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.001f, 0.02f);
  const int32_t n = 10000;
  std::vector<float> x(n), y(n), sl(n);
  x[0] = 0;
  for (int32_t i = 1; i < n; ++i) x[i] = x[i - 1] + u(rng);
  double total = 0;
  for (int32_t i = 0; i < n; ++i) y[i] = 0.5f * x[i];
  for (int32_t i = 0; i + 1 < n; ++i) {
    sl[i] = std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
    total += sl[i];
  }
  const double x0 = x[0], xe = x[n - 1];
  float first = 0;
  dp_dashfit(static_cast<float>(total), first);
  ASSERT_EQ(dspstat.dash_n, 6);
  float rem = first;
  int32_t seg = 1, out = 0, done = 0, calls = 0;
  // Dashes as intervals of x along the line.
  std::vector<std::pair<double, double>> dashes;
  while (done == 0 && calls < 1000) {
    // Only the first call passes a true start flag. Later calls depend on rem, seg and the dash
    // table being left alone in between.
    dp_dashcut(n, x.data(), y.data(), sl.data(), calls == 0, rem, seg, out, done);
    ++calls;
    const DP_PATBUF& b = dspstat.patbuf;
    EXPECT_LE(b.npts, DP_PATMAX);
    int32_t from = 0;
    for (int32_t p = 0; p < b.npl; ++p) {
      // A dash needs two points to be drawn, also where a full buffer cuts it.
      EXPECT_GE(b.ends[p] - from, 2);
      const double a = b.x[from], e = b.x[b.ends[p] - 1];
      // A dash continued in the next buffer starts on the very point where the last one stopped.
      // The narrowest gap is 0.03 along the line, about 0.027 in x, so a real gap is not mistaken
      // for such a joint.
      if (!dashes.empty() && std::fabs(dashes.back().second - a) < 1e-9)
        dashes.back().second = e;  // a dash continued in the next buffer
      else
        dashes.emplace_back(a, e);
      from = b.ends[p];
    }
  }
  EXPECT_GT(calls, 1);
  EXPECT_EQ(done, 1);
  const double k = std::hypot(1.0, 0.5);  // length per unit of x
  double dashlen = 0, gaplen = 0;
  for (size_t i = 0; i < dashes.size(); ++i) {
    dashlen += (dashes[i].second - dashes[i].first) * k;
    if (i + 1 < dashes.size()) gaplen += (dashes[i + 1].first - dashes[i].second) * k;
  }
  // The stretches before the first dash and after the last one belong to the gaps; without them
  // the sum falls short when the path ends inside a gap.
  gaplen += (dashes.front().first - x0) * k + (xe - dashes.back().second) * k;
  EXPECT_NEAR(dashlen + gaplen, total, 1e-3);
  // Whole dashes have the pattern's lengths: 35, 3 or 3 units of 0.015.
  for (size_t i = 1; i + 1 < dashes.size(); ++i) {
    const double l = (dashes[i].second - dashes[i].first) * k;
    EXPECT_TRUE(std::fabs(l - 0.525) < 2e-3 || std::fabs(l - 0.045) < 2e-3) << l;
  }
}

// A patterned line drawn in two parts with the continuation switch has its dashes where the
// whole line has them.
TEST_F(Font, ContinuedPatternPutsTheDashesOfTheWholeLine) {
  // Draws the line from a to e with the pattern moved on by off, the length already drawn, and
  // returns each dash as its start and end in x.
  auto dashes_of = [&](float a, float e, float off) {
    clear();
    begin(24);
    dspstat.dash_off = off;
    dspstat.dash_cont = 1;
    const float x[2] = {a, e}, y[2] = {0, 0};
    dp_plfont(2, x, y, 0.0f);
    std::vector<std::pair<float, float>> r;
    for (const El& pl : of(PHIGS_EL_X_POLYLINE_SET)) {
      int32_t from = 0;
      for (int32_t end : pl.i) {
        r.emplace_back(pl.x(from), pl.x(end - 1));
        from = end;
      }
    }
    return r;
  };
  const auto whole = dashes_of(0.0f, 10.0f, 0.0f);
  auto part = dashes_of(0.0f, 3.7f, 0.0f);
  // 3.7 + 0.195 = 3.895 is eight cycles of 0.48 plus 0.055, so the cut falls inside a dash. Each
  // part draws a piece of it, and the two pieces must be joined before the counts can agree.
  const auto part2 = dashes_of(3.7f, 10.0f, 3.7f);
  ASSERT_FALSE(part.empty());
  ASSERT_FALSE(part2.empty());
  // Join the dash cut at 3.7.
  if (std::fabs(part.back().second - 3.7f) < 1e-5 && std::fabs(part2.front().first - 3.7f) < 1e-5)
    part.back().second = part2.front().second,
    part.insert(part.end(), part2.begin() + 1, part2.end());
  else
    part.insert(part.end(), part2.begin(), part2.end());
  ASSERT_EQ(part.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_NEAR(part[i].first, whole[i].first, 1e-4);
    EXPECT_NEAR(part[i].second, whole[i].second, 1e-4);
  }
}

TEST_F(Font, EndGapsOfTwoPointLines) {
  // g = 0.15 * 1 * 1 / 1 * 0.5 = 0.075
  float x[2] = {0, 1}, y[2] = {0, 0};
  int32_t first = 0, count = 0;
  // The points are moved in place, and first is counted from 1.
  dp_endtrim(1, 2, x, y, first, count);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(x[0], 0.075f, 1e-6);
  EXPECT_NEAR(x[1], 0.925f, 1e-6);
  // Length minus both gaps not above the chord tolerance: unchanged.
  float x2[2] = {0, 0.15f}, y2[2] = {0, 0};
  // 0.15 - 2 * 0.075 leaves nothing, so trimming would use up the line.
  dp_endtrim(1, 2, x2, y2, first, count);
  EXPECT_EQ(x2[0], 0.0f);
  EXPECT_EQ(x2[1], 0.15f);
}

TEST_F(Font, EndGapsOfLongerPolylinesFollowThePathFlags) {
  struct Row {
    int32_t begin, end;
    int32_t first, count;
    float fx, lx;
  };
  // Points at x = 0, 0.05, 0.5, 0.95, 1.0: the first and last segments are shorter than g.
  const std::vector<Row> rows = {
      {1, 1, 2, 3, 0.075f, 0.925f},
      {1, 0, 2, 4, 0.075f, 1.0f},
      {0, 1, 1, 4, 0.0f, 0.925f},
      {0, 0, 1, 5, 0.0f, 1.0f},
  };
  // A gap is cut only where the flag says that the path itself begins or ends; the inner ends of a
  // piece must keep meeting their neighbours. With both flags set, the gap of 0.075 swallows the
  // 0.05 segment, so point 1 is dropped and point 2 moves to 0.075. The far end does the same,
  // leaving points 2 to 4.
  for (const Row& r : rows) {
    // The arrays are made anew for each row because dp_endtrim changes them.
    float x[5] = {0, 0.05f, 0.5f, 0.95f, 1.0f}, y[5] = {};
    dspstat.path_begin = r.begin;
    dspstat.path_end = r.end;
    int32_t first = 0, count = 0;
    dp_endtrim(1, 5, x, y, first, count);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(count, r.count);
    EXPECT_NEAR(x[first - 1], r.fx, 1e-6);
    // first counts from 1, so the last kept point has the index (first - 1) + (count - 1).
    EXPECT_NEAR(x[first + count - 2], r.lx, 1e-6);
  }
}

// The angular extent of an arc is compared with the chord tolerance (a length) as it is.
TEST_F(Font, EndGapsOfArcsAndCircles) {
  dspstat.chord_tol = 0.04f;
  // An arc is stored as centre, radius and angles: the start angle is in x[2], the end angle in
  // y[2].
  float x[3] = {0, 1, 1.0f}, y[3] = {0, 0, 1.2f};  // extent 0.2, gap 0.075 rad each side
  int32_t first = 0, count = 0;
  dp_endtrim(3, 3, x, y, first, count);
  EXPECT_EQ(count, 3);
  EXPECT_NEAR(x[2], 1.075f, 1e-6);
  EXPECT_NEAR(y[2], 1.125f, 1e-6);
  dspstat.chord_tol = 0.06f;  // 0.2 - 0.15 = 0.05 is not above it
  float x2[3] = {0, 1, 1.0f}, y2[3] = {0, 0, 1.2f};
  dp_endtrim(3, 3, x2, y2, first, count);
  EXPECT_EQ(x2[2], 1.0f);
  EXPECT_EQ(y2[2], 1.2f);
  // The angles 5 and 9 of a circle are not used; it runs from 0 to 2 pi. The gap is a length, so
  // at radius 2 it takes 0.075 / 2 = 0.0375 radians at each end.
  float x3[3] = {0, 2, 5.0f}, y3[3] = {0, 0, 9.0f};
  dp_endtrim(2, 3, x3, y3, first, count);
  EXPECT_NEAR(x3[2], 0.0375f, 1e-6);
  EXPECT_NEAR(y3[2], kTwoPi - 0.0375, 1e-6);
}

TEST_F(Font, BreakLine) {
  // Spike size s = view scale 1 * 0.15.
  const float sx[2] = {0, 0.29f}, sy[2] = {0, 0};
  int32_t spikes = 0, done = 0;
  dp_brkline(2, sx, sy, 1, spikes, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dspstat.patbuf.npts, 2);
  const float x[2] = {0, 100}, y[2] = {0, 0};
  dp_brkline(2, x, y, 1, spikes, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dspstat.patbuf.npts, 5 * 5 + 1);  // at most 5 zig-zags
  EXPECT_EQ(dspstat.patbuf.npl, 1);
  EXPECT_EQ(dspstat.patbuf.x[0], 0.0f);
  EXPECT_EQ(dspstat.patbuf.x[25], 100.0f);
  // The zig-zags are symmetric about the middle.
  EXPECT_NEAR(dspstat.patbuf.x[1], 100.0f - dspstat.patbuf.x[24], 1e-3);
  // With dspmthd 1 the limit of five zig-zags no longer applies: the same line gets 83 of them, 83
  // * 5 + 1 = 416 points.
  bd_panel.dspmthd = 1;
  dp_brkline(2, x, y, 1, spikes, done);
  EXPECT_EQ(dspstat.patbuf.npts, 83 * 5 + 1);
  // 20000 spikes at most, 499 to a buffer, each buffer starting where the last one ended.
  const float lx[2] = {0, 100000}, ly[2] = {0, 0};
  int32_t total = 0, batches = 0;
  float lastx = -1;
  done = 0;
  for (int32_t first = 1; done == 0 && batches < 100; first = 0) {
    // spikes holds the number still to draw, so the drop over a call is what that call drew.
    // Before the first call it is only a leftover of the line above, which is why that batch is
    // counted from 20000.
    const int32_t before = spikes;
    dp_brkline(2, lx, ly, first, spikes, done);
    if (batches > 0) {
      EXPECT_EQ(dspstat.patbuf.x[0], lastx);
      total += before - spikes;
    } else {
      total += 20000 - spikes;
      EXPECT_EQ(dspstat.patbuf.npts, 2495);
      EXPECT_EQ(spikes, 20000 - 499);
    }
    lastx = dspstat.patbuf.x[dspstat.patbuf.npts - 1];
    ++batches;
  }
  EXPECT_EQ(total, 20000);
  // 40 full buffers of 499 spikes make 19960, and the 41st draws the last 40.
  EXPECT_EQ(batches, 41);
  EXPECT_EQ(lastx, 100000.0f);
  // A spike size of 0 (no window values yet) draws the line straight.
  dspstat.view_scale = 0.0f;
  dp_brkline(2, x, y, 1, spikes, done);
  EXPECT_EQ(dspstat.patbuf.npts, 2);
  EXPECT_EQ(done, 1);
}

TEST_F(Font, DashedArcsAndRadiusZero) {
  begin(3);
  clear();  // the line type of the font begin
  // A radius of zero has no length to divide into dashes and must emit nothing.
  float xd[3] = {0, 0, 0}, yd[3] = {0, 0, 3};
  dp_dasharc(xd, yd, 0.0f, 0.0f, 0.0f);
  EXPECT_TRUE(elems().empty());
  // Radius 1, quarter turn: dashes as arcs of the dash table.
  xd[1] = 1.0f;
  yd[2] = static_cast<float>(kTwoPi / 4);
  float first = 0;
  const float len = static_cast<float>(kTwoPi / 4);
  // At radius 1 the arc length equals the angle. The fit has to come before dp_dasharc, which
  // draws with the table it leaves.
  dp_dashfit(len, first);
  ASSERT_EQ(dspstat.dash_n, 2);
  dp_dasharc(xd, yd, len, 0.0f, first);
  const auto arcs = of(PHIGS_EL_X_ARC);
  // 1.5708 / 0.3 + 0.5 = 5.74 gives 5 cycles. They draw as six arcs, four whole dashes and a half
  // one at each end, so the angles add up to five dash lengths.
  const int32_t n = static_cast<int32_t>(len / 0.3 + 0.5);
  ASSERT_EQ(static_cast<int32_t>(arcs.size()), n + 1);
  double sum = 0;
  for (const El& a : arcs) sum += a.r[4] - a.r[3];
  EXPECT_NEAR(sum, dspstat.dash_len[0] * n, 1e-5);
  EXPECT_NEAR(arcs.front().r[3], 0.0, 1e-6);
  EXPECT_NEAR(arcs.back().r[4], len, 1e-5);
}

}  // namespace
