// Draft views: the turn of vectors between placements, clip rectangles carried between a
// view and a draft view (against an independent rotation and scale), the one turn that
// makes a carried rectangle upright, the current drafting view and the sheet model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/complist.h"
#include "model/root.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/views/mfdraft.h"
#include "modelfile/mfnames.h"
#include "modelfile/views/mfdview.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/mfstore.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/mfwalk.h"
#include "model/names.h"
#include "regen/update.h"
#include "support/model_checker.h"
#include "tasks/view/vwplt.h"
#include "tavrin.h"
#include "support/lang_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The direction is kept as the cosine and sine of the angle, with the origin at (0, 0), so tests
// using this placement see only turn and scale.
MF_PLACE at(double deg, double k) {
  return MF_PLACE{0, 0, std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), k};
}

// Corners carried by complex arithmetic: z * (k2 / k1) * e^(i (a2 - a1)).
void expect_carried(const float* in, const float* out, double a1, double k1, double a2, double k2,
                    double tol) {
  // The factor needs no shift term because both placements have their origin at zero. From 0
  // degrees at scale 1 to 30 degrees at scale 2, the corner (20, 10) goes to about (24.64, 37.32).
  const std::complex<double> f = std::polar(k2 / k1, (a2 - a1) * kPi / 180);
  for (int i = 0; i < 4; ++i) {
    const std::complex<double> z = std::complex<double>(in[2 * i], in[2 * i + 1]) * f;
    EXPECT_NEAR(out[2 * i], z.real(), tol) << "corner " << i;
    EXPECT_NEAR(out[2 * i + 1], z.imag(), tol) << "corner " << i;
  }
}

TEST(DraftView, Rot2TurnsBetweenDirections) {
  double v[2] = {1, 0};
  // The vector is changed in place. Its new direction is the difference of the two placements, 90
  // - 30 = 60 degrees, and its length must stay 1 because a turn does not scale.
  mf_rot2(at(30, 1), at(90, 1), v);  // out of 30 degrees, into 90
  EXPECT_NEAR(std::atan2(v[1], v[0]) * 180 / kPi, 60, 1e-9);
  EXPECT_NEAR(std::hypot(v[0], v[1]), 1, 1e-12);
}

TEST(DraftView, ClipCornersAgainstAnIndependentTransform) {
  // The last case has equal angles, so it tests pure scaling by 4 on a large rectangle.
  const struct {
    double a1, k1, a2, k2, size;
  } cases[] = {{0, 1, 30, 2, 20}, {45, 0.5, -20, 3, 10}, {10, 1, 10, 4, 5000}};
  for (const auto& c : cases) {
    const float s = static_cast<float>(c.size);
    const float in[8] = {0, 0, 0, s / 2, s, s / 2, s, 0};
    float out[8];
    // mf_dvclipxf overwrites its array, so the corners are copied first and the untouched input
    // stays available for the comparison.
    std::memcpy(out, in, sizeof in);
    mf_dvclipxf(at(c.a1, c.k1), at(c.a2, c.k2), out);
    // The corners are single precision, so the permitted error grows with the size of the result:
    // 4e-4 for the first case, 0.2 for the last.
    expect_carried(in, out, c.a1, c.k1, c.a2, c.k2, 1e-5 * c.size * c.k2 / c.k1);
  }
}

TEST(DraftView, UprightEitherCornerOrderAndLargeSheets) {
  const float upright[8] = {0, 0, 0, 10, 20, 10, 20, 0};
  // The same rectangle as above walked the other way round: the first edge runs along x instead of
  // y.
  const float reversed[8] = {0, 0, 20, 0, 20, 10, 0, 10};
  const float big[8] = {5000, 5000, 5000, 5010.0004f, 5020, 5010.0004f, 5020, 5000};
  // The first rectangle turned by 30 degrees: (0, 10) becomes (-5, 8.66) and (20, 0) becomes
  // (17.32, 10).
  const float tilted[8] = {0, 0, -5, 8.66f, 12.32f, 18.66f, 17.32f, 10};
  EXPECT_TRUE(mf_dvupright(upright));
  EXPECT_TRUE(mf_dvupright(reversed));
  EXPECT_TRUE(mf_dvupright(big)) << "single-precision noise at 5000 units";
  EXPECT_FALSE(mf_dvupright(tilted));
}

// Gives each test a fresh model in slot 1 with one view and one draft view. The helpers write and
// read the clip rectangle and placement directly, so the tests do not depend on the drafting code
// for their input.
class DraftViewModel : public ::testing::Test {
 protected:
  ELEM_REF view{}, dv{};
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    int32_t st = 0;
    mf_newdrw(1, 0, "Part", st);
    // A fatal failure here keeps the test body from running, so the tests can rely on slot 1
    // holding a drawing.
    ASSERT_EQ(st, 0);
    md_select(1);
    view = tm_newelem(1, 2, 0, 5);
    // Type 2002 with subtype 40 is also what mf_dvnew produces for a draft view of a view.
    dv = tm_newelem(1, 2002, 40, 12, true);
  }
  // A drafting view made current, as while a drawing is entered: new draft views go into its
  // list of instances.
  static void current_drafting_view() {
    ELEM_REF dvw{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(15, 0, dvw, pos, st);
    ASSERT_EQ(st, 0);
    md_setview(dvw);
  }
  // Writes the view's clip rectangle, sub-record 37000/1, as four corner pairs in x, y order.
  void clip(const float* r) {
    int32_t w[8], st = 0;
    // The sub-record calls take 32-bit words, so the bits of the floats are copied unchanged; a
    // numeric conversion would lose the fractions.
    std::memcpy(w, r, sizeof w);
    int32_t f = 0, n = 0, fs = 0;
    // An existing sub-record is replaced and a missing one added, so a test can call this
    // repeatedly on the same view.
    if (el_findsub(view, 37000, 1, f, n, fs, st) != 0)
      el_subset(view, 37000, 1, 5, 8, w, st);
    else
      el_putsub(view, 37000, 1, 5, 8, w, st);
    ASSERT_EQ(st, 0);
  }
  // Writes all six placement values. The last is where a draft view keeps the offset of its copy,
  // so this helper also clears it; tests that must keep the copy write only the first five.
  void place(double deg, double k) {
    const double v[6] = {0, 0, std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), k, 0};
    el_putpts(dv, 6, 0, v);
  }
  // Reads the rectangle that mf_dvcliptx left on the draft view. The count must be 8, otherwise
  // some of the caller's array would be unset.
  void carried(float* r) {
    int32_t form = 0, n = 0, st = 0;
    el_propget_v(dv, 37000, 1, 8, 0, form, r, n, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(n, 8);
  }
  // Values 2 and 3 of the placement are the direction's cosine and sine; atan2 turns them back
  // into degrees between -180 and 180.
  double angle() {
    double v[2];
    el_getpts(dv, 2, 2, v);
    return std::atan2(v[1], v[0]) * 180 / kPi;
  }
};

TEST_F(DraftViewModel, CarryTurnsTheDraftViewOnce) {
  const struct {
    float r[8];
    double start, end;
  } cases[] = {
      {{0, 0, 0, 10, 20, 10, 20, 0}, 30, 0},   // the draft view turns back to the sheet axis
      {{0, 0, 20, 0, 20, 10, 0, 10}, 30, 90},  // reversed corners: a quarter turn, then done
      {{0, 0, 0, 10, 20, 10, 20, 0}, 0, 0},    // already upright: nothing turns
      {{5000, 5000, 5000, 5010, 5020, 5010, 5020, 5000}, 25, 0},
  };
  for (const auto& c : cases) {
    clip(c.r);
    place(c.start, 2);
    // Status variables start at -1 so that a call which never sets its status cannot pass as a
    // success.
    int32_t st = -1;
    mf_dvcliptx(1, view, dv, 0, st);
    EXPECT_EQ(st, 0);
    // Both the placement and the rectangle are checked, since the carry changes them together. For
    // the reversed corners the end angle is 90: (20, 0) lands on (0, 40), so the first edge now
    // runs along y.
    EXPECT_NEAR(angle(), c.end, 1e-6) << c.start;
    float r[8];
    carried(r);
    EXPECT_TRUE(mf_dvupright(r)) << c.start;
    // The expected corners use the end angle, not the start angle: the rectangle must match the
    // draft view as it stands after its turn. One tolerance, about 0.1, serves all cases and is
    // set by the largest coordinates.
    expect_carried(c.r, r, 0, 1, c.end, 2, 1e-5 * 5020 * 2);
  }
}

TEST_F(DraftViewModel, CarryBackAndRefusals) {
  const float r0[8] = {1, 1, 1, 3, 5, 3, 5, 1};
  clip(r0);
  place(0, 2);
  int32_t st = -1;
  mf_dvcliptx(1, view, dv, 0, st);
  ASSERT_EQ(st, 0);
  float r[8];
  carried(r);
  // The x of the third corner, 5 at scale 2.
  EXPECT_FLOAT_EQ(r[4], 10.0f);
  // Mode 2 carries it back into the view's rectangle at position 0.
  const float zero[8] = {};
  // The view's rectangle is zeroed first, so the values read afterwards can only have come back
  // from the draft view.
  clip(zero);
  mf_dvcliptx(2, view, dv, 0, st);
  EXPECT_EQ(st, 0);
  int32_t form = 0, n = 0;
  float back[8];
  el_propget_v(view, 37000, 1, 8, 0, form, back, n, st);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(back[i], r0[i], 1e-6);
  // A negative position and an unknown mode are both refused with status 12.
  mf_dvcliptx(1, view, dv, -8, st);
  EXPECT_EQ(st, 12);
  mf_dvcliptx(4, view, dv, 0, st);
  EXPECT_EQ(st, 12);
}

TEST_F(DraftViewModel, CurrentDraftingViewAndBlankSheet) {
  EXPECT_EQ(mf_dvcurrent(1), 0);
  md_recptr(1)[MR_VIEWREC] = 123;
  // The current drafting view is simply word MR_VIEWREC of the model record. The number 123 need
  // not belong to a real element for this check.
  EXPECT_EQ(mf_dvcurrent(1), 123);
  EXPECT_EQ(mf_dvcurrent(7), 0) << "an empty slot";
  // A new drawing's sheet record has a blank name: no sheet model is read.
  int32_t st = -1;
  mf_sheetload(216, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_exists(216), 0);
  TEXT16 name[4] = {TEXT16::of('D'), TEXT16::of('1'), TX_END, TX_END};
  ELEM_REF d{0, 0};
  // No drawing list has been set for the model here, so the search ends with status 201.
  mf_dvfind(name, d, st);
  EXPECT_EQ(st, 201);
}

}  // namespace

namespace {

// Adds a drawing with two drafting views to the base model. The link runs both ways: the drawing's
// words hold the offsets of its views, and each view's header names the drawing as owner.
class Drawing : public DraftViewModel {
 protected:
  ELEM_REF drawing{}, v1{}, v2{};
  void SetUp() override {
    // The base set-up must come first, because it starts the store and creates the model these
    // elements go into.
    DraftViewModel::SetUp();
    mf_draftdef();
    v1 = tm_newelem(1, 20601, 20, 5);
    v2 = tm_newelem(1, 20601, 20, 5);
    drawing = tm_newelem(1, 3002, 0, 2);
    // The order matters: the first offset is the view that entering the drawing makes current.
    const int32_t w[2] = {v1.off, v2.off};
    el_putwords(drawing, 2, 0, w);
    el_hdrw(v1)[EH_OWNER] = drawing.off;
    el_hdrw(v2)[EH_OWNER] = drawing.off;
  }
};

TEST_F(Drawing, EnterTwiceDoesNothingMore) {
  // The counter is global and may already have counted other updates, so the test compares
  // differences only.
  const int32_t before = rg_updatecalls[6];
  EXPECT_EQ(mf_draftvu3(1, drawing), 0);
  EXPECT_EQ(md_recptr(1)[MR_VIEWCONT], drawing.off);
  EXPECT_EQ(mf_dvcurrent(1), v1.off) << "the first drafting view is made current";
  EXPECT_EQ(rg_updatecalls[6], before + 1);
  // The drawing had no copies of the settings: it takes them.
  double v[2] = {0, 0}, w = 0, h = 0;
  int32_t form = 0, n = 0, st = 0;
  // Lengths are counted in 32-bit words, so the sheet's two doubles are read as 4, and form 6 is
  // the one used for doubles.
  el_propget_v(drawing, 37100, 0, 4, 0, form, v, n, st);
  ASSERT_EQ(st, 0);
  mf_draftsheet(w, h);
  EXPECT_EQ(v[0], w);
  EXPECT_EQ(v[1], h);
  EXPECT_EQ(form, 6);

  // Switching to the second view lets the next entry be judged: if it did its work again, the
  // first view would become current once more.
  mf_draftvu2(1, v2);
  EXPECT_EQ(mf_dvcurrent(1), v2.off);
  // Taken after the switch to v2, so that any update made by the switch itself is not counted
  // against the second entry.
  const int32_t calls = rg_updatecalls[6];
  EXPECT_EQ(mf_draftvu3(1, drawing), 0);
  EXPECT_EQ(rg_updatecalls[6], calls) << "entering again does nothing";
  EXPECT_EQ(mf_dvcurrent(1), v2.off);
  mf_draftvu2(1, v2);
  EXPECT_EQ(rg_updatecalls[6], calls) << "the current drafting view again: nothing";

  // Leaving another drawing does nothing; leaving this one clears word 26.
  ELEM_REF other = tm_newelem(1, 3002, 0, 0);
  mf_draftvu3(0, other);
  EXPECT_EQ(md_recptr(1)[MR_VIEWCONT], drawing.off);
  mf_draftvu3(0, drawing);
  EXPECT_EQ(md_recptr(1)[MR_VIEWCONT], 0);
  mf_draftvu2(0, v2);
  EXPECT_EQ(mf_dvcurrent(1), 0);
}

TEST_F(Drawing, TheDrawingsValuesGoIntoTheSettings) {
  // The reverse of the case in the previous test: here the drawing already carries a 37100
  // sub-record when it is entered, so its size replaces the one in the settings.
  const double sheet[2] = {420.0, 297.0};
  int32_t st = 0;
  el_putsub_v(drawing, 37100, 0, 6, 4, sheet, st);
  ASSERT_EQ(st, 0);
  mf_draftvu3(1, drawing);
  double w = 0, h = 0;
  mf_draftsheet(w, h);
  EXPECT_EQ(w, 420.0);
  EXPECT_EQ(h, 297.0);
}

}  // namespace

namespace {

// Collects the draft views linked to a view. Entries with offset 0 are unused and left out, and at
// most 16 links can be returned.
std::vector<ELEM_REF> linked(const ELEM_REF& view) {
  ELEM_REF refs[16] = {};
  int32_t st = 0;
  el_getviewsub(34001, 41, view, 16, 0, refs, st);
  std::vector<ELEM_REF> out;
  for (const ELEM_REF& r : refs)
    if (r.off != 0) out.push_back(r);
  return out;
}

std::vector<float> floats(const ELEM_REF& e, int32_t code, int32_t sub, int32_t n) {
  // The fill value -1 makes a value that was not written stand out against the zeros the tests
  // expect.
  std::vector<float> v(static_cast<std::size_t>(n), -1.0f);
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(e, code, sub, n, 0, form, v.data(), nread, st);
  // A failed read gives an empty vector as long as the count stays 0, which is how the tests
  // recognise a missing sub-record.
  if (st != 0) v.clear();
  v.resize(static_cast<std::size_t>(nread));
  return v;
}

TEST_F(DraftViewModel, NewDraftViewOfAViewWithAnEmptyCopy) {
  current_drafting_view();
  ELEM_REF d{0, 0};
  int32_t st = -1;
  mf_dvnew(0, view, d, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_gettype(d), 2002);
  EXPECT_EQ(el_getsubtype(d), 40);
  ASSERT_EQ(linked(view).size(), 1u);
  EXPECT_EQ(linked(view)[0].off, d.off);
  EXPECT_EQ(floats(d, 37000, 0, 8), std::vector<float>(8, 0.0f)) << "four zero corners";
  double v6 = 0;
  // Value 5 of the draft view holds the offset of its copy as a double; 0 means that there is no
  // copy.
  el_getpts(d, 1, 5, &v6);
  ASSERT_NE(md_exists(229), 0);
  EXPECT_GT(v6, 0) << "the copy's offset in slot 229";
  // Mode 5 is not accepted and gives status 1.
  mf_dvbuild(5, d, st);
  EXPECT_EQ(st, 1);
}

TEST_F(DraftViewModel, BlankSheetNameGivesNoCopy) {
  current_drafting_view();
  int32_t ref[2] = {0, 0};
  getplt(ref);
  ASSERT_NE(ref[1], 0) << "a new drawing has a sheet record";
  ELEM_REF d{0, 0};
  int32_t st = -1;
  // getplt returns the model handle and the element offset in that order, which are the two fields
  // of an element reference.
  mf_dvnew(0, ELEM_REF{ref[0], ref[1]}, d, st);
  ASSERT_EQ(st, 0);
  double v6 = -1;
  el_getpts(d, 1, 5, &v6);
  EXPECT_EQ(v6, 0.0) << "no copy";
  EXPECT_EQ(el_getbit27(d), 1);
  EXPECT_EQ(el_getbits28(d), 1);
  EXPECT_EQ(md_exists(216), 0);
}

TEST_F(DraftViewModel, ClipsCountTwoGivesADraftViewPerRectangle) {
  current_drafting_view();
  std::vector<float> r(24);
  // Skips one number in the middle of each group of eight, so that the three rectangles differ: 0
  // 1 2 3 5 6 7 8, then 8 9 10 11 13 14 15 16, and so on.
  for (int i = 0; i < 24; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<float>(i % 8 < 4 ? i : i + 1);
  std::vector<int32_t> w(24);
  std::memcpy(w.data(), r.data(), 96);
  int32_t st = 0;
  el_putsub(view, 37000, 1, 5, 24, w.data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF d{0, 0};
  // With 2 as first argument, each group of eight values gets its own draft view: 24 / 8 = 3.
  mf_dvnew(2, view, d, st);
  ASSERT_EQ(st, 0);
  const auto views = linked(view);
  ASSERT_EQ(views.size(), 3u);
  std::vector<int32_t> idx;
  for (const ELEM_REF& e : views) {
    int32_t i = -9, form = 0, n = 0;
    el_propget(e, 37000, 3, 1, 0, form, &i, n, st);
    idx.push_back(i);
    int32_t f = 0, count = 0, fs = 0;
    EXPECT_NE(el_findsub(e, 37030, 0, f, count, fs, st), 0) << "the name sub-record copied";
  }
  // Sub-record 37000/3 holds the position of the first value of the draft view's rectangle, so the
  // third rectangle starts at 16.
  EXPECT_EQ(idx, (std::vector<int32_t>{0, 8, 16}));

  // A clip sub-record whose length is not a multiple of 8 is dropped for a zero 37000/0.
  ELEM_REF other = tm_newelem(1, 2, 0, 5);
  el_putsub(other, 37000, 1, 5, 5, w.data(), st);
  ELEM_REF d2{0, 0};
  mf_dvnew(1, other, d2, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(floats(other, 37000, 1, 8).empty());
  EXPECT_EQ(floats(other, 37000, 0, 8), std::vector<float>(8, 0.0f));
  int32_t i = 0, form = 0, n = 0;
  el_propget(d2, 37000, 3, 1, 0, form, &i, n, st);
  // The index -1 marks a draft view that shows no particular rectangle. The variable starts at 0,
  // so the -1 must have been read.
  EXPECT_EQ(i, -1);
}

TEST_F(DraftViewModel, CopyOfADraftView) {
  current_drafting_view();
  ELEM_REF d{0, 0}, c{0, 0};
  int32_t st = -1;
  mf_dvnew(-1, view, d, st);
  ASSERT_EQ(st, 0);
  const double place[5] = {3, 4, 0, 1, 2.5};
  // Only five values are written, which leaves the copy offset in value 5 as mf_dvnew set it.
  el_putpts(d, 5, 0, place);
  mf_dvcopy(d, c, st);
  ASSERT_EQ(st, 0);
  double got[5];
  el_getpts(c, 5, 0, got);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], place[k]);
  // The copied draft view is linked to the same view as the one it was made from.
  EXPECT_EQ(linked(view).size(), 2u);
}

}  // namespace

namespace {
std::vector<double> values_of(const ELEM_REF& e, int32_t n) {
  std::vector<double> v(static_cast<size_t>(n));
  el_getpts(e, n, 0, v.data());
  return v;
}
}  // namespace

TEST_F(DraftViewModel, FrameMakesTheBorderThenRewritesItsRectangle) {
  current_drafting_view();
  mf_draftsetsheet(300, 200);  // the pair (300, 200): w = 200, h = 300
  ELEM_REF border{0, 0}, rect{0, 0};
  int32_t st = -1;
  mf_dvframe(-200, 300, border, rect, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(border.off, 0);
  ASSERT_NE(rect.off, 0);
  EXPECT_EQ(el_gettype(border), 3011);
  EXPECT_EQ(el_getsubtype(border), 20);
  EXPECT_EQ(el_gettype(rect), 21);
  EXPECT_EQ(el_getsubtype(rect), 11);
  EXPECT_EQ(el_getbits28(rect), 1);
  ELEM_REF first{0, 0};
  int32_t cs = -1;
  el_getcomp(border, 1, first, cs);
  EXPECT_EQ(cs, 0);
  EXPECT_EQ(first.off, rect.off) << "the rectangle is the border's first relation";
  // After the leading 0 come five corner pairs, the last repeating the first to close the outline:
  // (-200, 300), (-200, 0), (0, 0), (0, 300), (-200, 300). The given point is the upper left
  // corner; the sheet extends 200 to the right and 300 down.
  const std::vector<double> want = {0, -200, 300, -200, 0, 0, 0, 0, 300, -200, 300};
  EXPECT_EQ(values_of(rect, 11), want);

  const ELEM_REF b0 = border, r0 = rect;
  // The references now hold existing elements, so these are rewritten in place and keep their
  // offsets. From (10, 20) the opposite corner is (10 + 200, 20 - 300) = (210, -280).
  mf_dvframe(10, 20, border, rect, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(border.off, b0.off);
  EXPECT_EQ(rect.off, r0.off);
  const std::vector<double> moved = {0, 10, 20, 10, -280, 210, -280, 210, 20, 10, 20};
  EXPECT_EQ(values_of(rect, 11), moved);
}

TEST(RecordMaker, EmptyElementWithRoomForTwoValuesAtLeast) {
  blkall();
  store_start();
  mf_storestart();
  int32_t st = 0;
  mf_newdrw(1, 0, "Part", st);
  ASSERT_EQ(st, 0);
  md_select(1);
  for (int32_t capacity : {0, 10}) {
    ELEM_REF e{0, 0};
    int32_t rec = 0;
    mf_upg_txt(3011, 1, capacity, rec, e, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(e.off, 0);
    EXPECT_EQ(el_gettype(e), 3011);
    EXPECT_EQ(el_getsubtype(e), 1);
    // A capacity below 2 is raised to 2, so 0 gives two zero values while 10 gives ten.
    const int32_t n = capacity < 2 ? 2 : capacity;
    EXPECT_EQ(values_of(e, n), std::vector<double>(static_cast<size_t>(n), 0.0));
  }
  // Both outputs start nonzero so that the test can see them cleared when the call fails.
  ELEM_REF e{1, 1};
  int32_t rec = 1;
  mf_upg_txt(99999, 0, 2, rec, e, st);
  EXPECT_NE(st, 0) << "a type without record kind";
  EXPECT_EQ(e.off, 0);
  EXPECT_EQ(rec, 0);
}

// A drawing in a session whose native code set is open, so that sheet names convert.
class NamedDrawing : public Drawing {
 protected:
  LangInstall inst;
  void SetUp() override {
    ASSERT_EQ(inst.start(1252), 0);
    Drawing::SetUp();
    int32_t st = -1;
    cs_langinit(st);  // again: the model set-up restarted the shared areas
    ASSERT_EQ(st, 0);
  }
};

TEST_F(NamedDrawing, NewDraftingViewWithSheetRecordBorderAndSheetDraftView) {
  // Entering takes the sheet names of the drawing's views into the settings (none here):
  // the names are set while the drawing is entered.
  mf_draftvu3(1, drawing);
  TEXT16 none[DRAFT_TEXTUNITS] = {};
  mf_drafttext(1, none);
  EXPECT_TRUE(none[0].is_end());
  TEXT16 s1[DRAFT_TEXTUNITS] = {}, s2[DRAFT_TEXTUNITS] = {};
  // The arrays are zero-filled, so setting the leading units is enough: the next zero unit ends
  // the text.
  s1[0].lo = 'A';
  s1[1].lo = '4';
  s2[0].lo = 'B';
  mf_draftsettext1(s1);
  mf_draftsettext2(s2);
  mf_draftsetsheet(300, 200);
  ELEM_REF d{0, 0};
  int32_t st = -1;
  mf_draftvu(drawing, d, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(d.off, 0);
  EXPECT_EQ(el_gettype(d), 20601);
  EXPECT_EQ(el_getsubtype(d), 20);
  EXPECT_EQ(mf_dvcurrent(1), d.off);
  int32_t pos = 0;
  el_memberpos(d, drawing, pos, st);
  // Positions count from 1.
  EXPECT_EQ(pos, 3) << "after the drawing's two drafting views";
  int32_t sheet[2] = {0, 0};
  getplt(sheet);
  ASSERT_NE(sheet[1], 0);
  const ELEM_REF rec{sheet[0], sheet[1]};
  EXPECT_EQ(el_gettype(rec), 2003);
  char name[21] = {};
  double v[6];
  int32_t number = -1, nosheet = -1;
  vw_pltrec(v, name, number, nosheet);
  EXPECT_EQ(number, 0);
  ASSERT_EQ(nosheet, 0);
  // Names come back padded with blanks to 20 characters. The new view is the third of the drawing,
  // so it takes text 2, not text 1.
  EXPECT_EQ(std::string(name, 20), "B                   ") << "the second name past the first view";
  const std::vector<ELEM_REF> dvs = linked(rec);
  ASSERT_EQ(dvs.size(), 1u);
  EXPECT_EQ(el_getsubtype(dvs[0]), 40);
  EXPECT_EQ(el_getbits28(dvs[0]), 1);
}

namespace {

// A further view of the model with a point at (x, y); the view's name is 4 characters.
ELEM_REF view_with_point(int32_t model, const char* name, double x, double y) {
  md_select(model);
  int32_t xf[32] = {};
  const double place[5] = {0, 0, 1, 0, 1};
  ELEM_REF v{0, 0};
  int32_t st = 0;
  mf_strvset(1, name, xf, place, v, st);
  EXPECT_EQ(st, 0) << name;
  // The view is set as auxiliary view only while the point is made, so that the point belongs to
  // it. It is switched off again below, before the caller creates further elements.
  md_setauxview(1, v);
  const int32_t d[8] = {1, 0, 1, 0, 0, 0, 0, 0};
  const double p[2] = {x, y};
  ELEM_REF e{0, 0};
  int32_t id = 0;
  el_newrec(d, 2, p, id, e, st);
  EXPECT_EQ(st, 0);
  md_setauxview(0, ELEM_REF{model, 0});
  return v;
}

// The points of slot 229 that the copy owns, as (x, y) pairs.
std::vector<std::vector<double>> copied_points(int32_t copy) {
  std::vector<std::vector<double>> out;
  // The whole slot is walked, since copies of several draft views share it; the link of each
  // element tells which copy owns it. Returning true keeps the walk going.
  mf_eachelem(MD_SLOT_ALIAS, [&](const ELEM_REF& e) {
    if (el_getlink(e) == copy && el_gettype(e) == 1) out.push_back(values_of(e, 2));
    return true;
  });
  return out;
}

int32_t copy_offset(const ELEM_REF& dv) {
  double v = 0;
  el_getpts(dv, 1, 5, &v);
  return static_cast<int32_t>(v);
}

}  // namespace

TEST_F(DraftViewModel, CopyOfTheViewIsPlacedAndRebuiltInSlot229) {
  const ELEM_REF sec = view_with_point(1, "SEC ", 2, 1);
  md_select(1);
  current_drafting_view();
  ELEM_REF d{0, 0};
  int32_t st = -1;
  mf_dvnew(-1, sec, d, st);
  ASSERT_EQ(st, 0);
  const double place[5] = {50, 60, 0, 1, 2};  // a quarter turn, twice the size
  el_putpts(d, 5, 0, place);
  mf_dvbuild(0, d, st);
  ASSERT_EQ(st, 0);
  const int32_t first = copy_offset(d);
  ASSERT_GT(first, 0);
  const auto pts = copied_points(first);
  ASSERT_EQ(pts.size(), 1u);
  // The point (2, 1) turned by 90 degrees is (-1, 2), and at twice the size (-2, 4). The
  // placement's origin (50, 60) is not added to the copied values.
  EXPECT_NEAR(pts[0][0], -2, 1e-9) << "turned and scaled, the origin left at (0, 0)";
  EXPECT_NEAR(pts[0][1], 4, 1e-9);
  // The four characters of the view's name are stored in a single 32-bit word.
  int32_t nm = 0, form = 0, n = 0;
  el_propget(d, 37030, 0, 1, 0, form, &nm, n, st);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&nm), 4), "SEC ");

  // Mode 1 deletes the previous copy first; the new copy is made again, not taken over.
  mf_dvbuild(1, d, st);
  ASSERT_EQ(st, 0);
  const int32_t second = copy_offset(d);
  ASSERT_GT(second, 0);
  EXPECT_EQ(copied_points(second).size(), 1u);
  // The new copy may be given the offset that the deleted one freed, so either an empty old place
  // or an equal offset is accepted.
  EXPECT_EQ(el_gettype(ELEM_REF{MD_SLOT_ALIAS, first}) == 0 || first == second, true);
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
  EXPECT_EQ(md_check(1), "");
}

TEST_F(DraftViewModel, NamedDraftViewShowsTheLikeNamedViewsOfTheOverlayScope) {
  // Two user models with a view "DET " each, the overlay model holding the drawing.
  int32_t st = 0;
  mf_newdrw(2, 0, "Other", st);
  ASSERT_EQ(st, 0);
  mf_newdrw(MD_SLOT_OVERLAY, 0, "Set", st);
  ASSERT_EQ(st, 0);
  view_with_point(1, "DET ", 1, 0);
  view_with_point(2, "DET ", 0, 3);
  // Overlay mode must be on before the named draft view is made and built; the end of this test
  // shows that without it no copy results.
  md_ctl.ovmode = 1;
  md_select(MD_SLOT_OVERLAY);
  // The overlay model's current drafting view (record word 27), as while a drawing is entered.
  ELEM_REF dvw{0, 0};
  int32_t pos = 0;
  el_createfull(15, 0, dvw, pos, st);
  ASSERT_EQ(st, 0);
  md_recptr(MD_SLOT_OVERLAY)[MR_VIEWREC] = dvw.off;
  ELEM_REF d{0, 0};
  st = -1;
  mf_dvnamed(-1, "DET ", d, st);
  ASSERT_EQ(st, 0);
  // The draft view is made in the overlay model. Its subtype 41 tells it from a draft view of a
  // single view, which has 40.
  EXPECT_EQ(d.hdl, MD_SLOT_OVERLAY);
  EXPECT_EQ(el_getsubtype(d), 41);
  const double place[5] = {0, 0, 1, 0, 1};
  el_putpts(d, 5, 0, place);
  mf_dvbuild(0, d, st);
  ASSERT_EQ(st, 0);
  const int32_t copy = copy_offset(d);
  ASSERT_GT(copy, 0);
  auto pts = copied_points(copy);
  ASSERT_EQ(pts.size(), 2u) << "both models' views in one copy";
  // Sorting makes the check independent of the order in which the models are visited.
  std::sort(pts.begin(), pts.end());
  EXPECT_EQ(pts[0], (std::vector<double>{0, 3}));
  EXPECT_EQ(pts[1], (std::vector<double>{1, 0}));
  // A like-named view was made in the overlay model and linked.
  const auto views = linked(d);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].hdl, MD_SLOT_OVERLAY);
  char nm[5] = {};
  ELEM_REF v = views[0];
  el_getname4(2, nm, v, st);
  EXPECT_EQ(std::string(nm, 3), "DET");

  // Its copy is a draft view of the same name.
  ELEM_REF c{0, 0};
  mf_dvcopy(d, c, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(el_getsubtype(c), 41);
  EXPECT_EQ(copied_points(copy_offset(c)).size(), 2u);

  // Out of overlay mode a named draft view shows nothing.
  md_ctl.ovmode = 0;
  // The rebuild succeeds with status 0 although nothing is shown: the old copy is removed and the
  // offset becomes 0.
  mf_dvbuild(1, d, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(copy_offset(d), 0);
  mf_dvbuild(-1, d, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(md_check(MD_SLOT_OVERLAY), "");
}

TEST_F(Drawing, EnteringBuildsTheCopiesAndLeavingDeletesThem) {
  const ELEM_REF sec = view_with_point(1, "SEC ", 2, 1);
  md_select(1);
  // The drawing's first drafting view, made current: new draft views go into it.
  ELEM_REF dvw{0, 0};
  int32_t pos = 0, st = -1;
  el_createfull(15, 0, dvw, pos, st);
  ASSERT_EQ(st, 0);
  // Puts the new drafting view in the drawing's first place instead of v1, so that entering makes
  // this one current.
  el_putwords(drawing, 1, 0, &dvw.off);
  el_hdrw(dvw)[EH_OWNER] = drawing.off;
  // mf_dvnew puts the draft view into the list of the current drafting view, so the word is set
  // just for that call and cleared again before the drawing is entered.
  md_recptr(1)[MR_VIEWREC] = dvw.off;
  ELEM_REF d{0, 0};
  mf_dvnew(-1, sec, d, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(el_getlink(d), dvw.off);
  md_recptr(1)[MR_VIEWREC] = 0;
  // There is no copy yet, which shows that the one found below was built by entering.
  EXPECT_EQ(copy_offset(d), 0);

  mf_draftvu3(1, drawing);
  const int32_t copy = copy_offset(d);
  ASSERT_GT(copy, 0) << "built on entering";
  EXPECT_EQ(copied_points(copy).size(), 1u);
  EXPECT_EQ(el_getdisp(d), 1);

  mf_draftvu3(0, drawing);
  EXPECT_EQ(copy_offset(d), 0) << "deleted on leaving";
  // The old offset is kept in a variable because the draft view no longer holds it; no point
  // linked to it may be left behind.
  EXPECT_TRUE(copied_points(copy).empty());
  EXPECT_EQ(md_check(MD_SLOT_ALIAS), "");
  EXPECT_EQ(md_check(1), "");
}

namespace {
std::vector<TEXT16> text16(const char* s) {
  std::vector<TEXT16> t;
  // The cast to an unsigned byte keeps characters above 127 from being sign-extended into negative
  // values.
  for (; *s != '\0'; ++s) t.push_back(TEXT16::of(static_cast<uint8_t>(*s)));
  t.push_back(TX_END);
  return t;
}
}  // namespace

TEST_F(NamedDrawing, SettersCarryTheirValuesIntoTheEnteredDrawing) {
  ELEM_REF d{0, 0};
  int32_t st = -1;
  mf_draftvu(drawing, d, st);  // enters the drawing; its third drafting view has a sheet
  ASSERT_EQ(st, 0);
  ASSERT_EQ(md_recptr(1)[MR_VIEWCONT], drawing.off);
  const ELEM_REF sheet = mf_dvsheet(d);
  ASSERT_NE(sheet.off, 0);
  const std::vector<ELEM_REF> sdv = mf_dvlinked(sheet);
  ASSERT_EQ(sdv.size(), 1u);
  // The bit is cleared first, so that finding it set later proves that the setter asked for the
  // redisplay.
  el_setbit9(0, sdv[0]);

  // Text 2 names the sheets of the second and further drafting views.
  mf_draftsettext2(text16("ZZ").data());
  char name[21] = {};
  double v[6] = {};
  int32_t number = 0, nosheet = -1;
  // Makes the new drafting view current, so that vw_pltrec reads the sheet record belonging to it.
  md_recptr(1)[MR_VIEWREC] = d.off;
  vw_pltrec(v, name, number, nosheet);
  ASSERT_EQ(nosheet, 0);
  EXPECT_EQ(std::string(name, 20), "ZZ                  ");
  EXPECT_EQ(el_getbit9(sdv[0]), 1) << "its draft view is redisplayed";
  mf_draftsettext1(text16("YY").data());  // the first drafting view has no sheet record
  vw_pltrec(v, name, number, nosheet);
  EXPECT_EQ(std::string(name, 20), "ZZ                  ");

  // The sheet size: sub-record 37100, the sheet records, and the sheet frames.
  const int32_t desc[8] = {21, 40, 1, 0, 0, 0, 0, 0};
  const double f1[11] = {0, 1, 2, 3, 10, 20, 0, 0, 0, 0, 0};
  const double f2[11] = {0, 1, 2, 3, -1, 20, 0, 0, 0, 0, 0};
  ELEM_REF a{0, 0}, b{0, 0};
  int32_t id = 0;
  el_newrec(desc, 11, f1, id, a, st);
  ASSERT_EQ(st, 0);
  el_newrec(desc, 11, f2, id, b, st);
  ASSERT_EQ(st, 0);
  mf_draftsetsheet(400, 250);
  double s[2] = {}, fa[2] = {}, fb[2] = {};
  int32_t form = 0, n = 0;
  el_propget_v(drawing, 37100, 0, 4, 0, form, s, n, st);
  EXPECT_EQ(s[0], 400);
  EXPECT_EQ(s[1], 250);
  el_getpts(sheet, 2, 3, s);
  EXPECT_EQ(s[0], 400);
  EXPECT_EQ(s[1], 250);
  el_getpts(a, 2, 4, fa);
  el_getpts(b, 2, 4, fb);
  // Values 4 and 5, counted from 0, shift with the sheet size: 10 - 250 = -240 and 20 + 400 = 420.
  // The second frame has -1 in value 4, the fifth value counted from 1, and stays unchanged.
  EXPECT_EQ(fa[0], 10 - 250);
  EXPECT_EQ(fa[1], 20 + 400);
  EXPECT_EQ(fb[0], -1) << "a negative value 5 stays";
  EXPECT_EQ(fb[1], 20);

  // Switch 4 changed: every shown element is redisplayed.
  el_setbit9(0, a);
  // The opposite of the present switch is passed, so the call is a real change whatever the
  // setting was.
  mf_draftsetflg4(mf_draftrec.flags[3] != 0 ? 0 : 1);
  EXPECT_EQ(el_getbit9(a), el_getdisp(a) != 0 ? 1 : 0);

  // The record name renames the entered drawing, unless another drawing bears it.
  EXPECT_EQ(mf_draftname(text16("Sheet set").data()), 0);
  TEXT16 got[EL_NAME16MAX] = {};
  el_getname16(drawing, got, st);
  ASSERT_EQ(st, 0);
  // Ten units are compared: the nine characters and the end mark.
  EXPECT_EQ(std::vector<TEXT16>(got, got + 10), text16("Sheet set"));
  ELEM_REF other = tm_newelem(1, 3002, 0, 2);
  mf_upg_grp(other, text16("Taken").data(), st);
  ASSERT_EQ(st, 0);
  ELEM_REF list = tm_newelem(1, 3002, 0, 1);
  el_putwords(list, 1, 0, &other.off);
  // The list must hang on root entry 16 for mf_dvfind to see the second drawing. It holds only
  // that drawing, and the entry is reset at the end.
  md_setrootent(1, 16, ELEM_REF{1, 1}, list, 0, st);
  ELEM_REF found{0, 0};
  mf_dvfind(text16("Taken").data(), found, st);
  ASSERT_EQ(st, 0) << "the drawing list";
  // A name borne by another drawing is refused with 11, and the entered drawing keeps its earlier
  // name.
  EXPECT_EQ(mf_draftname(text16("Taken").data()), 11);
  el_getname16(drawing, got, st);
  EXPECT_EQ(std::vector<TEXT16>(got, got + 10), text16("Sheet set"));
  md_setrootent(1, 16, ELEM_REF{1, 1}, ELEM_REF{1, 0}, 0, st);
}
