// The view rotation of a model: the angle entry of the settings element, texts turned by
// whole degrees, references laid out again, dimensions re-oriented, instances given the
// cosine and sine of the new angle; the re-orientation of one dimension and its second
// names.
#include "datatran/import/dtrotview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "annotation/dimelem.h"
#include "annotation/dimextl.h"
#include "annotation/dimtxtangle.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/root.h"
#include "support/dim_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

class DtRotView : public DimModel {
 protected:
  // The settings element without an angle entry (root entry 3).
  void settings() {
    if (hdrrec.off != 0) return;
    const int32_t d[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0, st = 0;
    el_create(d, 13, hdrrec, idx, st);
    ASSERT_EQ(st, 0);
    md_setrootent(1, 4, root, hdrrec, 0, st);
    ASSERT_EQ(st, 0);
  }
  // The stored angle: status 0 and its value, or the read's status.
  std::pair<int32_t, double> stored() const {
    int32_t form = 0, w[2] = {0, 0}, n = 0, st = 0;
    el_propget(hdrrec, 12, -1, 2, 0, form, w, n, st);
    double a = 0.0;
    std::memcpy(&a, w, sizeof a);
    return {st, a};
  }
  // Words 6 and 7 of a text's attributes, as stored.
  static std::array<int32_t, 2> words67(const ELEM_REF& t) {
    int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
    txt_query(6, t, types, nullptr, at, bytes, {}, st);
    EXPECT_EQ(st, 0);
    return {at[5], at[6]};
  }
  static void set67(const ELEM_REF& t, int32_t w6, int32_t w7) {
    int32_t types[2] = {0, 0}, at[TXT_ATTRWORDS] = {}, bytes = 0, st = 0;
    txt_query(6, t, types, nullptr, at, bytes, {}, st);
    at[5] = w6;
    at[6] = w7;
    txt_modtxent(6, t, types, nullptr, at, 0, nullptr, st);
    ASSERT_EQ(st, 0);
  }
  ELEM_REF text_at(double x, double y, int32_t w6, int32_t w7) {
    const ELEM_REF t = newtext("AB", x, y);
    set67(t, w6, w7);
    return t;
  }
  std::vector<double> vals(const ELEM_REF& e) {
    int32_t n = 0;
    el_datcount(2, e, n);
    std::vector<double> v(static_cast<std::size_t>(n));
    if (n > 0) el_getpts(e, n, 0, v.data());
    return v;
  }
  // A horizontal dimension (3015/1) from (0, 0) to (4, 0): its line, two witness lines
  // and the value text above its middle.
  ELEM_REF linear() {
    const ELEM_REF l = element(2, 1, {0, 1, 1, 0, 4});
    const ELEM_REF w1 = element(2, 2, {1, 0, 0, -1, 1.5});
    const ELEM_REF w2 = element(2, 3, {1, 0, 4, -1, 1.5});
    const ELEM_REF t = newtext("4", 2, 1.2);
    el_setsubtype(10, t);
    set67(t, 0, 0);
    return dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{l, w1, w2, t});
  }
  static ELEM_REF textof(const ELEM_REF& d) {
    ELEM_REF p[DIMP_COUNT];
    int32_t st = 0;
    el_dimparts(d, p, st);
    return p[DIMP_TEXT];
  }
};

// No entry and angle 0.0: the entry is made with 0.0 and nothing turns; an angle already
// stored gives 1 and changes nothing; a model without settings element or a non-number
// angle is refused.
TEST_F(DtRotView, TheAngleEntry) {
  int32_t st = 9;
  dt_rotview(0, 0.0, st);
  EXPECT_EQ(st, -1) << "no settings element";
  settings();
  const ELEM_REF t = text_at(1, 1, 450, 0);
  dt_rotview(0, 0.00001, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(stored(), (std::pair<int32_t, double>{0, 0.0})) << "a tiny angle counts as 0.0";
  EXPECT_EQ(words67(t)[0], 450);
  dt_rotview(0, 0.0001, st);
  EXPECT_EQ(st, 1) << "within the least angle of the stored one";
  dt_rotview(0, 30 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(stored().second, 30 * kDeg);
  EXPECT_EQ(words67(t)[0], 750);
  const std::vector<int32_t> before = words(t);
  dt_rotview(0, 30 * kDeg + 0.0001, st);
  EXPECT_EQ(st, 1);
  EXPECT_DOUBLE_EQ(stored().second, 30 * kDeg) << "the stored angle is kept";
  EXPECT_EQ(words(t), before);
  dt_rotview(0, std::nan(""), st);
  EXPECT_EQ(st, 3);
  EXPECT_DOUBLE_EQ(stored().second, 30 * kDeg);
  // A model without the entry that is turned at once: from 0.0.
  open_model(1, 3);
  settings();
  const ELEM_REF u = text_at(0, 0, 100, 1);
  dt_rotview(0, -45 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words67(u)[0], 100 - 450 + 3600) << "the text record keeps 0 .. 3600";
}

// Turning by 90 degrees adds 900 tenths to every free text whose placement mode is not 2
// or 3; 0.3 degrees adds nothing (whole degrees only); turning back takes them off again.
TEST_F(DtRotView, TextsTurnByWholeDegrees) {
  rotate(10 * kDeg);
  struct Case {
    int32_t w7, add;
  } cases[] = {{0, 900}, {1, 900}, {2, 0}, {3, 0}, {4, 900}};
  std::vector<ELEM_REF> texts;
  for (const Case& c : cases) texts.push_back(text_at(1, 2, 300, c.w7));
  int32_t st = 9;
  dt_rotview(0, 100 * kDeg, st);
  EXPECT_EQ(st, 0);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(words67(texts[k])[0], 300 + cases[k].add) << "mode " << cases[k].w7;
    EXPECT_EQ(words67(texts[k])[1], cases[k].w7);
  }
  dt_rotview(0, 100.3 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(stored().second, 100.3 * kDeg, 1e-12);
  for (std::size_t k = 0; k < texts.size(); ++k)
    EXPECT_EQ(words67(texts[k])[0], 300 + cases[k].add) << "0.3 degrees: nothing";
  // 0.6 degrees further: 0.9 rounds to a whole degree.
  dt_rotview(0, 100.9 * kDeg, st);
  EXPECT_EQ(words67(texts[0])[0], 1210);
  dt_rotview(0, 0.0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words67(texts[0])[0], 1210 - 1010) << "100.9 degrees back round to 101";
  EXPECT_EQ(words67(texts[2])[0], 300);
}

// Rotations of many turns turn a text by the angle they leave within one turn: pi/2 plus a
// million turns by 90 degrees, 1e8 radians by 111 degrees (1e8 modulo 2 pi, exactly), in
// either direction, and the largest reals too. Each starts from an unturned model.
TEST_F(DtRotView, RotationsOfManyTurnsTurnTextsByWhatIsLeftOfATurn) {
  const double turn = 2 * kPi;
  struct Row {
    double angle;
    int32_t tenths;  // -1: computed from the angle left within one turn
  };
  const Row rows[] = {{kPi / 2 + 1.0e6 * turn, 900}, {1.0e8, 1110}, {-1.0e8, -1},
                      {1.0e15 + 0.25, -1},           {-7.0e75, -1}, {1.0e300, -1}};
  int32_t slot = 6;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.angle);
    open_model(1, slot++);
    settings();
    const ELEM_REF t = text_at(1, 2, 0, 0);
    int32_t st = 9;
    dt_rotview(0, r.angle, st);
    ASSERT_EQ(st, 0);
    const double left = std::fmod(r.angle, turn) / kDeg;
    int32_t want = 10 * static_cast<int32_t>(std::lround(left));
    want = ((want % 3600) + 3600) % 3600;
    if (r.tenths >= 0) {
      EXPECT_EQ(want, r.tenths) << "the reduction of the test itself";
    }
    EXPECT_EQ(words67(t)[0], want);
  }
}

// A model that is not the current one is turned in place; the current model stays current.
TEST_F(DtRotView, AnotherModelIsTurnedAndTheCurrentOneStays) {
  settings();
  const ELEM_REF t = text_at(1, 1, 0, 0);
  const int32_t first = h;
  open_model(1, 5);
  const int32_t second = h;
  int32_t st = 9;
  dt_rotview(first, 90 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_curhdl(), second);
  md_select(first);
  EXPECT_EQ(words67(t)[0], 900);
}

// The model of slot 229 only stores its angle.
TEST_F(DtRotView, TheCopiesModelOnlyStoresItsAngle) {
  open_model(1, 229);
  settings();
  const ELEM_REF t = text_at(0, 0, 0, 0);
  const std::vector<int32_t> before = words(t);
  int32_t st = 9;
  dt_rotview(229, 90 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(stored().second, 90 * kDeg);
  EXPECT_EQ(words(t), before);
}

// Every instance of another model (2002/2) holds the cosine and sine of the new angle at
// value index 2 and 3, also when the angle goes back to 0.0; other instances keep theirs.
TEST_F(DtRotView, InstancesTakeTheNewAngle) {
  settings();
  const ELEM_REF i1 = element(2002, 2, {5, 6, 0.5, 0.5, 1, 0});
  const ELEM_REF i2 = element(2002, 2, {1, 2, 1, 0, 2, 0});
  const ELEM_REF other = element(2002, 1, {1, 2, 1, 0, 2, 0});
  int32_t st = 9;
  dt_rotview(0, 30 * kDeg, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& i : {i1, i2}) {
    const auto v = vals(i);
    EXPECT_NEAR(v[2], std::cos(30 * kDeg), 1e-7);
    EXPECT_NEAR(v[3], std::sin(30 * kDeg), 1e-7);
    EXPECT_DOUBLE_EQ(v[0], i.off == i1.off ? 5 : 1) << "only index 2 and 3";
    EXPECT_DOUBLE_EQ(v[4], i.off == i1.off ? 1 : 2);
  }
  EXPECT_DOUBLE_EQ(vals(other)[2], 1);
  EXPECT_DOUBLE_EQ(vals(other)[3], 0);
  dt_rotview(0, 0.0, st);
  EXPECT_EQ(st, 0);
  for (const ELEM_REF& i : {i1, i2}) {
    EXPECT_DOUBLE_EQ(vals(i)[2], 1.0);
    EXPECT_DOUBLE_EQ(vals(i)[3], 0.0);
  }
}

// A leader note (3018/1) is laid out again with its text origin turned back about the
// leader's end by the previous angle; a text related to an area fill is left alone, and so
// is the fill.
TEST_F(DtRotView, ReferencesAndOtherRelatedElements) {
  rotate(90 * kDeg);
  const double p[2] = {0, 0}, q[2] = {10, 0}, o[2] = {10, 5};
  const ELEM_REF note = leader(p, q, o, "N");
  double before[TXT_QPOINTS] = {};
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  txt_query(5, note, types, before, nullptr, bytes, {}, st);
  ASSERT_EQ(st, 0);
  const ELEM_REF ft = newtext("F", 3, 3);
  set67(ft, 200, 0);
  const ELEM_REF fill = group(3025, 0, {ft});
  const std::vector<int32_t> fillwords = words(fill), ftwords = words(ft);
  dt_rotview(0, 120 * kDeg, st);
  EXPECT_EQ(st, 0) << "the area fill is no dimension and is not handed on as one";
  double after[TXT_QPOINTS] = {};
  txt_query(5, note, types, after, nullptr, bytes, {}, st);
  ASSERT_EQ(st, 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << "the leader stays";
  // The stored origin (10, 5) is turned back by the previous 90 degrees to (15, 0) and laid
  // out again at the new 120 degrees: turned by the change of 30 degrees about (10, 0).
  EXPECT_NEAR(after[4], 10 - 5 * std::sin(30 * kDeg), 1e-5);
  EXPECT_NEAR(after[5], 5 * std::cos(30 * kDeg), 1e-5);
  EXPECT_EQ(words(fill), fillwords);
  EXPECT_EQ(words(ft), ftwords);
  EXPECT_EQ(words67(ft)[0], 200);
}

// A dimension reached through its value text is re-oriented: its text reads at the
// angle of its direction in the turned view and gets placement mode 2.
TEST_F(DtRotView, DimensionsAreReoriented) {
  settings();
  const ELEM_REF d = linear();
  int32_t st = 9;
  dt_rotview(0, 90 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(el_reflive(d));
  int32_t want = 0;
  dim_txtangle(3015, DIMK_HORZ, 0, 1, want);
  const auto w = words67(textof(d));
  EXPECT_EQ(w[0], want % 3600);
  EXPECT_EQ(w[1], 2);
}

// The extension angle of types 3016 and 3022 folds into 0 .. pi/2: a sum beyond a whole
// turn loses the turn (P = 1.9 pi with a centre line whose atan2(a, b) is 0.5 pi gives
// 0.4 pi, not the negative -0.4 pi of a half-turn fold).
TEST_F(DtRotView, TheExtensionAngleFold) {
  struct Case {
    double a7, b7, p, want;
  } cases[] = {{1, 0, 1.9 * kPi, 0.4 * kPi},
               {0, 1, 0.3 * kPi, 0.3 * kPi},
               {0, 1, 0.7 * kPi, 0.3 * kPi},
               {0, 1, 1.4 * kPi, 0.4 * kPi},
               {0, 1, 0.0, 0.0},
               {0, -1, 0.0, 0.0},
               {1, 0, 0.0, 0.5 * kPi},
               {0, 1, -2.2 * kPi, 0.2 * kPi}};
  for (const Case& c : cases) {
    const double e = dt_extangle(c.a7, c.b7, c.p);
    EXPECT_NEAR(e, c.want, 1e-12) << c.a7 << " " << c.b7 << " " << c.p;
    EXPECT_GE(e, 0.0);
    EXPECT_LE(e, kPi / 2 + 1e-15);
  }
  // Through the re-orientation: a 3016 dimension with a second dimension-line piece and a
  // centre line rebuilds only its extension lines, with the folded angle.
  settings();
  const ELEM_REF l1 = element(2, 1, {0, 1, 1, 0, 4});
  const ELEM_REF l2 = element(2, 6, {0, 1, 1, 4, 6});
  const ELEM_REF c7 = element(2, 4, {1, 0, 2, -1, 1});
  const ELEM_REF c8 = element(2, 5, {0, 1, 0, -1, 1});
  const ELEM_REF w1 = element(2, 2, {1, 0, 0, -1, 1.5});
  const ELEM_REF w2 = element(2, 3, {1, 0, 4, -1, 1.5});
  const ELEM_REF t = newtext("4", 2, 1.2);
  el_setsubtype(10, t);
  const ELEM_REF d = dimension(3016, DIMK_HORZ, std::vector<ELEM_REF>{l1, l2, w1, w2, c7, c8, t});
  el_setattrs_tree(2, d);
  int32_t st = 9;
  dt_dimreorient(d, 1.9 * kPi, 0.0, st);
  EXPECT_EQ(st, 0);
  // Each extension line keeps its start on the dimension line y = 1 and now runs at 0.4 pi
  // from the dimension line's direction (1, 0) to the text's height 1.2 (at -0.4 pi it
  // would lean the other way).
  const double start_x[2] = {0.0, 4.0};
  const ELEM_REF wits[2] = {w1, w2};
  for (int k = 0; k < 2; ++k) {
    double v[5] = {};
    el_getpts(wits[k], 5, 0, v);
    const double s[2] = {v[0] * v[2] + v[1] * v[3], v[1] * v[2] - v[0] * v[3]};
    const double e[2] = {v[0] * v[2] + v[1] * v[4], v[1] * v[2] - v[0] * v[4]};
    EXPECT_NEAR(s[0], start_x[k], 1e-5) << k;
    EXPECT_NEAR(s[1], 1.0, 1e-5) << k;
    EXPECT_NEAR(e[1], 1.2, 1e-5) << k;
    const double len = std::hypot(e[0] - s[0], e[1] - s[1]);
    EXPECT_NEAR((e[0] - s[0]) / len, std::cos(0.4 * kPi), 1e-4) << k;
    EXPECT_NEAR((e[1] - s[1]) / len, std::sin(0.4 * kPi), 1e-4) << k;
  }
  EXPECT_EQ(el_getdisp(d), 2);
  EXPECT_EQ(el_getdisp(l1), 2) << "the display state comes back";
  EXPECT_TRUE(el_reflive(l1)) << "not rebuilt whole";
}

// The re-orientation refuses what is not a dimension or has no text, and still gives the
// display state back.
TEST_F(DtRotView, ReorientationFailures) {
  int32_t st = 0;
  const ELEM_REF line = element(2, 1, {0, 1, 0, 0, 5});
  dt_dimreorient(line, 0.0, 0.0, st);
  EXPECT_EQ(st, 1);
  const ELEM_REF bare =
      dimension(3015, DIMK_HORZ, std::vector<ELEM_REF>{element(2, 1, {0, 1, 0, 0, 5})});
  el_setattrs_tree(3, bare);
  dt_dimreorient(bare, 0.0, 0.0, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(el_getdisp(bare), 3);
  dt_dimreorient(ELEM_REF{h, 0}, 0.0, 0.0, st);
  EXPECT_EQ(st, 1);
}

// The second names give what the routines they name give: the view making in both forms
// (the element form with the angle of the element's own model) and the refit.
TEST_F(DtRotView, SecondNames) {
  settings();
  const ELEM_REF t1 = text_at(0, 0, 0, 0);
  int32_t st = 9;
  dt_mkview(0, 90 * kDeg, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(words67(t1)[0], 900);
  dt_mkview(0, 90 * kDeg, st);
  EXPECT_EQ(st, 1);
  const int32_t first = h;
  const ELEM_REF inst = element(2002, 1, {0, 0, 1, 0, 1, 0});
  // A second model turned from the instance's model: it takes 90 degrees.
  open_model(1, 4);
  settings();
  const ELEM_REF t2 = text_at(0, 0, 0, 0);
  dt_mkview(0, inst, st);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(stored().second, 90 * kDeg);
  EXPECT_EQ(words67(t2)[0], 900);
  dt_rotview(0, inst, st);
  EXPECT_EQ(st, 1) << "the same angle again";
  dt_mkview(0, ELEM_REF{0, 0}, st);
  EXPECT_EQ(st, 0) << "no element: angle 0.0";
  EXPECT_EQ(words67(t2)[0], 0);
  md_select(first);
  // The refit and the re-orientation of twin dimensions end alike.
  const ELEM_REF a = linear(), b = linear();
  int32_t sa = 9, sb = 9;
  dt_settrans(a, 0.0, 0.0, sa);
  dt_dimreorient(b, 0.0, 0.0, sb);
  EXPECT_EQ(sa, sb);
  EXPECT_EQ(words67(textof(a)), words67(textof(b)));
  EXPECT_EQ(vals(textof(a)), vals(textof(b)));
}

}  // namespace
