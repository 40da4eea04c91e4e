// The host codes, extent circle and approximation marker of an exported dimension, and
// the dimension group records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "base/units.h"
#include "base/vec2.h"
#include "dtoutdim_fixture.h"
#include "modelfile/text/mfdimtext.h"

using namespace dtexp_test;
using namespace dtdim_test;

namespace {

// The host codes as the host's tables give them: modes 0 and 1 by kind; mode 2 by kind and
// type 3015, 3016, 3020, 3021, 3022.
const std::map<int32_t, int32_t> kMode01 = {{1, 1}, {2, 2},  {3, 3}, {7, 4},  {9, 5},  {10, 6},
                                            {8, 7}, {11, 8}, {4, 9}, {5, 10}, {13, 11}};
// Column t holds the pair (code, form) for kTypes[t], so kind 1 with type 3016 (t = 1) expects
// code 16 and form 3. A kind with no row here expects code 0 and form 0.
const std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> kMode2 = {
    {1, {{1, 5}, {16, 3}, {1, 0}, {1, 1}, {18, 8}}},
    {2, {{2, 5}, {16, 3}, {2, 0}, {2, 1}, {18, 8}}},
    {3, {{3, 5}, {16, 3}, {3, 0}, {3, 1}, {18, 8}}},
    {4, {{9, 6}, {14, 3}, {9, 4}, {14, 1}, {14, 8}}},
    {5, {{10, 6}, {15, 3}, {10, 4}, {15, 1}, {15, 8}}},
    {7, {{4, 5}, {19, 3}, {4, 0}, {4, 1}, {19, 8}}},
    {8, {{7, 5}, {21, 3}, {7, 0}, {7, 3}, {7, 3}}},
    {9, {{5, 5}, {12, 2}, {5, 0}, {12, 2}, {5, 8}}},
    {10, {{6, 5}, {13, 2}, {6, 0}, {13, 2}, {6, 8}}},
    {11, {{8, 5}, {22, 3}, {8, 0}, {8, 3}, {20, 3}}},
    {13, {{11, 5}, {17, 2}, {11, 0}, {11, 1}, {11, 8}}},
};
// The order must stay that of the columns of kMode2, because the test uses one index for both.
constexpr int32_t kTypes[5] = {3015, 3016, 3020, 3021, 3022};

}  // namespace

TEST_F(DtOutDimTest, CodesOverKindsModesAndTypes) {
  for (int32_t t = 0; t < 5; ++t) {
    for (int32_t kind = 0; kind <= 15; ++kind) {
      const ELEM_REF d = make(kTypes[t], kind, {0.0});
      for (int32_t mode = 0; mode <= 2; ++mode) {
        int32_t code = -1, form = -1, st = -1;
        dt_dimcodes(d, mode, code, form, st);
        int32_t want_code = 0, want_form = 0, want_st = 0;
        // Kind 12 is settled before the mode is looked at: code 30 with status 1, whatever the
        // type. It has no row in either table, so the lookups below would wrongly expect zeros for
        // it.
        if (kind == 12) {
          want_code = 30;
          want_st = 1;
        } else if (mode != 2) {
          auto it = kMode01.find(kind);
          if (it != kMode01.end()) want_code = it->second;
        } else {
          auto it = kMode2.find(kind);
          if (it != kMode2.end()) std::tie(want_code, want_form) = it->second[t];
        }
        EXPECT_EQ(std::make_tuple(code, form, st), std::make_tuple(want_code, want_form, want_st))
            << kTypes[t] << "/" << kind << " mode " << mode;
        // The outputs start at -1 again, so that a value dt_outdimpts leaves unset shows up as a
        // difference from dt_dimcodes.
        int32_t c2 = -1, f2 = -1, s2 = -1;
        dt_outdimpts(d, mode, c2, f2, s2);
        EXPECT_EQ(std::make_tuple(c2, f2, s2), std::make_tuple(code, form, st));
      }
    }
  }
  // The cases the host's documentation names.
  int32_t code = 0, form = 0, st = 0;
  dt_dimcodes(make(3016, 1, {0.0}), 0, code, form, st);
  EXPECT_EQ(std::make_pair(code, form), std::make_pair(1, 0));
  dt_dimcodes(make(3016, 1, {0.0}), 2, code, form, st);
  EXPECT_EQ(std::make_pair(code, form), std::make_pair(16, 3));
  for (int32_t type : {3021, 3022}) {
    dt_dimcodes(make(type, 8, {0.0}), 2, code, form, st);
    EXPECT_EQ(std::make_pair(code, form), std::make_pair(7, 3));
  }
  // Another element type gives nothing in mode 2.
  dt_dimcodes(make(3018, 1, {0.0}), 2, code, form, st);
  EXPECT_EQ(std::make_tuple(code, form, st), std::make_tuple(0, 0, 0));
}

// The box is ordered x low, x high, y low, y high. The point (2, -1) therefore moves the second
// and third values and leaves the other two, while a point inside changes nothing.
TEST_F(DtOutDimTest, BoxWidensWithStrictComparisons) {
  const double in[4] = {0.0, 1.0, 0.0, 1.0};
  double out[4];
  dt_bboxadd(2.0, -1.0, in, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0.0, 2.0, -1.0, 1.0}));
  dt_bboxadd(0.5, 0.5, in, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
  // An inverted box takes the first point as both bounds; the same array in and out.
  double b[4] = {1e7, -1e7, 1e7, -1e7};
  // The low and the high bound have to be tested independently: 3 is both below 1e7 and above
  // -1e7, and a high test skipped after the low one had matched would leave -1e7 in place. Passing
  // b twice also requires that no input value is read after it has been overwritten.
  dt_bboxadd(3.0, 4.0, b, b);
  EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{3.0, 3.0, 4.0, 4.0}));
}

namespace {

// The expected extent, worked out apart from the exporter: points widen an inverted box, and
// words() gives the box centre and half its diagonal. A box from 0.5 to 5.2 in x at y = 2 gives
// the centre (2.85, 2) and the radius 2.35.
struct Ext {
  double x0 = 1e7, x1 = -1e7, y0 = 1e7, y1 = -1e7;
  void add(double x, double y) {
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  std::vector<uint32_t> words() const {
    return {hs((x0 + x1) * 0.5), hs((y0 + y1) * 0.5),
            hs(0.5 * std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)))};
  }
};

// Takes the three extent words from dt_dimextent and requires dt_outdimgeo to return the same
// ones, so each extent test covers both entries.
std::vector<uint32_t> extent(const ELEM_REF& d, int32_t* status = nullptr) {
  int32_t w[3] = {-1, -1, -1}, st = -1;
  dt_dimextent(d, w[0], w[1], w[2], st);
  if (status != nullptr) *status = st;
  int32_t g[3] = {-1, -1, -1}, gs = -1;
  dt_outdimgeo(d, g[0], g[1], g[2], gs);
  EXPECT_EQ(std::vector<int32_t>(w, w + 3), std::vector<int32_t>(g, g + 3));
  return {static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]), static_cast<uint32_t>(w[2])};
}

}  // namespace

// With nothing added, the bounds 1e7 and -1e7 cancel to a centre of 0, and half the diagonal of a
// square of side 2e7 is sqrt(2) * 1e7. The status is still 0.
TEST_F(DtOutDimTest, ExtentOfNoMembersIsTheInvertedBox) {
  int32_t st = -1;
  EXPECT_EQ(extent(dim(3015, 1, {}), &st), (std::vector<uint32_t>{0, 0, hs(std::sqrt(2.0) * 1e7)}));
  EXPECT_EQ(st, 0);
}

TEST_F(DtOutDimTest, ExtentExtendsLineEndsOutwardByTheirMarks) {
  // A horizontal line y = 2 from x = 1 to x = 5; marks 3 (size B) and 10 (size A).
  const ELEM_REF l = line(1, 0.0, 1.0, 2.0, 1.0, 5.0, 3, 10);
  ASSERT_EQ(info(l).w[6], 3);
  ASSERT_EQ(info(l).w[7], 10);
  Ext e;
  // A mark lengthens the line by its size times the unit factor: 1 - 0.25 * 2 = 0.5 at the start
  // and 5 + 0.1 * 2 = 5.2 at the end.
  e.add(1.0 - kB * kU, 2.0);
  e.add(5.0 + kA * kU, 2.0);
  EXPECT_EQ(extent(dim(3015, 1, {l})), e.words());
  // The same marks the other way round, and a line with marks 0 and 9 that adds its ends.
  const ELEM_REF r = line(1, 0.0, 1.0, 2.0, 1.0, 5.0, 10, 3);
  Ext f;
  f.add(1.0 - kA * kU, 2.0);
  f.add(5.0 + kB * kU, 2.0);
  EXPECT_EQ(extent(dim(3015, 1, {r})), f.words());
  const ELEM_REF p = line(1, 1.0, 0.0, 3.0, -1.0, 4.0, 0, 9);
  Ext g;
  // A point of a line is d * (nx, ny) + t * (ny, -nx). With normal (1, 0) and d = 3 the parameters
  // -1 and 4 give (3, 1) and (3, -4).
  g.add(3.0, 1.0);
  g.add(3.0, -4.0);
  EXPECT_EQ(extent(dim(3015, 1, {p})), g.words());
}

TEST_F(DtOutDimTest, ExtentOfArcsAndCrossMarks) {
  constexpr double kPi = 3.141592653589793;
  // Sweep pi: the end points only.
  const ELEM_REF half = arc(3, 1.0, 1.0, 2.0, 0.0, kPi);
  const std::vector<double> hv = vals(half);
  Ext e;
  // The values are read back from the element, so the expectation starts from the stored doubles.
  // The topmost point (1, 3) of the half circle is left out, which shows that a sweep of exactly
  // pi does not yet count as a full circle.
  e.add(hv[0] + hv[2] * std::cos(hv[3]), hv[1] + hv[2] * std::sin(hv[3]));
  e.add(hv[0] + hv[2] * std::cos(hv[4]), hv[1] + hv[2] * std::sin(hv[4]));
  EXPECT_EQ(extent(dim(3021, 8, {half})), e.words());
  // Sweep 3.2: the corners of the full circle.
  const ELEM_REF more = arc(3, 1.0, 1.0, 2.0, 0.0, 3.2);
  Ext f;
  f.add(3.0, 3.0);
  f.add(-1.0, -1.0);
  EXPECT_EQ(extent(dim(3021, 8, {more})), f.words());
  // An arc end with mark 3 is turned on by atan(e / r) outward at each end.
  const ELEM_REF marked = arc(3, 0.0, 0.0, 2.0, 0.5, 1.0, 3, 3);
  const std::vector<double> mv = vals(marked);
  // Here atan(0.25 * 2 / 2) is about 0.245 radians. The loop below adds the unturned ends as well
  // as the turned ones.
  const double da = std::atan(kB * kU / 2.0);
  Ext g;
  for (double a : {mv[3], mv[4], mv[3] - da, mv[4] + da})
    g.add(2.0 * std::cos(a), 2.0 * std::sin(a));
  EXPECT_EQ(extent(dim(3021, 8, {marked})), g.words());
  // Marks 11 to 14 add a cross of size C around their end.
  const ELEM_REF crossed = line(1, 0.0, 1.0, 0.0, 0.0, 4.0, 11, 14);
  // The arm is 0.5 * 2 = 1, so the box runs from -1 to 5 in x and from -1 to 1 in y.
  const double s = kC * kU;
  Ext h;
  for (double x : {0.0, 4.0}) {
    h.add(x + s, 0.0);
    h.add(x - s, 0.0);
    h.add(x, s);
    h.add(x, -s);
  }
  EXPECT_EQ(extent(dim(3015, 1, {crossed})), h.words());
}

TEST_F(DtOutDimTest, ExtentOfTextsAndOfTheFirstHundredMembers) {
  const ELEM_REF t = text("12.5", 3.0, 4.0);
  double c[8];
  mf_upg_w11(t, c);
  Ext e;
  for (int k = 0; k < 4; ++k) e.add(c[2 * k], c[2 * k + 1]);
  EXPECT_EQ(extent(dim(3015, 1, {t})), e.words());

  std::vector<ELEM_REF> many;
  for (int k = 0; k < 100; ++k) many.push_back(line(2, 1.0, 0.0, 0.0, 0.0, 1.0));
  // This 101st member lies at x = 500 and would widen the box at once if it were counted; the
  // hundred before it all run from (0, 0) to (0, -1).
  many.push_back(line(2, 1.0, 0.0, 500.0, 0.0, 1.0));
  Ext f;
  f.add(0.0, 0.0);
  f.add(0.0, -1.0);
  EXPECT_EQ(extent(dim(3015, 1, many)), f.words());
}

TEST_F(DtOutDimTest, ApproximationMarkerIgnoresOnlyTrailingBlanks) {
  char name[40];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, "DTR compat approx", 17);
  const ELEM_REF d = dim(3015, 1, {line(1, 0.0, 1.0, 0.0, 0.0, 1.0)});
  int32_t st = -1;
  dt_apxmarked(name, d, st);
  EXPECT_EQ(st, 1);  // no related element
  // The element returned is not needed: listing d among its members is what relates the two. A
  // related element under another name must still give status 1.
  layer_of(d, "some layer");
  dt_apxmarked(name, d, st);
  EXPECT_EQ(st, 1);
  layer_of(d, "DTR compat approx");
  dt_apxmarked(name, d, st);
  EXPECT_EQ(st, 0);
  dt_outdimref(name, d, st);
  EXPECT_EQ(st, 0);

  const ELEM_REF e = dim(3015, 1, {line(1, 0.0, 1.0, 0.0, 0.0, 1.0)});
  // One more character after the full marker name must not pass as a match, so a comparison over
  // the marker's own length alone would fail here.
  layer_of(e, "DTR compat approxX");
  dt_apxmarked(name, e, st);
  EXPECT_EQ(st, 1);
}
