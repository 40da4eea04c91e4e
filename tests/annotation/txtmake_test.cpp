// Creating text elements and annotation groups, their reading back and their failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/arena.h"
#include "datatran/common/dtcom.h"
#include "model/mdrec.h"
#include "tavrin.h"
#include "support/txt_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class TxtMake : public TxtModel {
 protected:
  void SetUp() override {
    TxtModel::SetUp();
    text_lists();
  }
  struct Made {
    int32_t st = -9;
    ELEM_REF e{0, 0};
  };
  Made make(int32_t mode, int32_t type, int32_t sub, std::vector<double> pts, const std::string& s,
            const TXT_ATTRW& a = attrs()) {
    Made m;
    m.e = made(mode, type, sub, std::move(pts), s, a, m.st);
    return m;
  }
  // The text element's origin and record.
  void read(const ELEM_REF& t, double* o, TXT_ATTRW& a) {
    int32_t b = 0, st = -1;
    std::vector<TEXT16> s(64);
    txt_getattr(o, a, b, s, t, st);
    ASSERT_EQ(st, 0);
  }
  int32_t kind_of(const ELEM_REF& e) { return el_getw4hi(e); }
};

TEST_F(TxtMake, TextElementsKeepSubtypesOfTenAndMore) {
  struct Case {
    int32_t asked, stored;
  } cases[] = {{50, 50}, {10, 10}, {60, 60}, {4, 0}, {0, 0}, {9, 0}};
  for (const Case& c : cases) {
    const Made m = make(0, 1002, c.asked, {1.0, 2.0}, "abc");
    ASSERT_EQ(m.st, 0) << c.asked;
    EXPECT_EQ(el_gettype(m.e), 1002);
    EXPECT_EQ(el_getsubtype(m.e), c.stored) << c.asked;
  }
  EXPECT_EQ(make(0, 1003, 0, {0, 0}, "x").st, 1);
  EXPECT_EQ(make(0, 3018, 5, {0, 0}, "x").st, 1);
  EXPECT_EQ(make(0, 3018, 0, {0, 0}, "x").st, 1);
  EXPECT_EQ(make(16, 1002, 0, {0, 0}, "x").st, 1);
  EXPECT_EQ(make(-1, 1002, 0, {0, 0}, "x").st, 1);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtMake, GroupsByKind) {
  // Leader note with an empty text: the leader line only.
  Made m = make(0, 3018, 1, {0, 0, 10, 0, 12, 0}, "");
  ASSERT_EQ(m.st, 0);
  std::vector<ELEM_REF> mm = members(m.e);
  ASSERT_EQ(mm.size(), 1u);
  EXPECT_EQ(el_gettype(mm[0]), 2);
  EXPECT_EQ(el_getsubtype(mm[0]), 7);
  EXPECT_EQ(el_fontof(mm[0]), 1);
  EXPECT_EQ(el_getbyte2(mm[0]), 1);
  // With a text: line, text and shoulder line.
  m = make(0, 3018, 1, {0, 0, 10, 0, 12, 0}, "lead");
  ASSERT_EQ(m.st, 0);
  mm = members(m.e);
  ASSERT_EQ(mm.size(), 3u);
  EXPECT_EQ(el_gettype(mm[1]), 1002);
  EXPECT_EQ(el_getsubtype(mm[2]), 11);
  // Coinciding leader points: status 5, nothing made.
  const int32_t before = tm_livecount(h);
  EXPECT_EQ(make(0, 3018, 1, {3, 3, 3, 3, 4, 4}, "x").st, 5);
  EXPECT_EQ(tm_livecount(h), before);

  // Circle note of radius 10, pitch 2, right justification: x = centre + 10/sqrt(2) - 1.
  TXT_ATTRW a = attrs(2.0f, 1.5f, 0);
  txt_setreal(a.data(), 2, 2.0f);
  a[9] = 2;
  m = make(0, 3018, 2, {5, 6, 10, 0}, "circ", a);
  ASSERT_EQ(m.st, 0);
  mm = members(m.e);
  ASSERT_EQ(mm.size(), 2u);
  EXPECT_EQ(el_gettype(mm[0]), 3);
  EXPECT_EQ(el_getsubtype(mm[0]), 1);
  double v[5];
  el_getpts(mm[0], 5, 0, v);
  EXPECT_DOUBLE_EQ(v[2], 10.0);
  EXPECT_NEAR(v[4], 2 * kPi, 1e-6);
  double o[2];
  TXT_ATTRW r{};
  read(mm[1], o, r);
  EXPECT_NEAR(o[0], 5 + 10 / std::sqrt(2.0) - 1, 1e-5);
  EXPECT_NEAR(o[1], 6, 1e-6);

  // Symbol note: the instance (2002/2) and the text at point 1 less the margin.
  m = make(0, 3018, 3, {4, 5}, "sy", a);
  ASSERT_EQ(m.st, 0);
  mm = members(m.e);
  ASSERT_EQ(mm.size(), 2u);
  EXPECT_EQ(el_gettype(mm[0]), 2002);
  EXPECT_EQ(el_getsubtype(mm[0]), 2);
  read(mm[1], o, r);
  EXPECT_NEAR(o[0], 3.0, 1e-6);
  m = make(0, 3018, 3, {4, 5}, "s", a);
  read(members(m.e)[1], o, r);
  EXPECT_NEAR(o[0], 4.0, 1e-6) << "one character stands at the point";

  // In-line note: two pieces and the text at point 3, angle along the note.
  m = make(0, 3018, 4, {0, 0, 20, 20, 8, 8}, "in");
  ASSERT_EQ(m.st, 0);
  mm = members(m.e);
  ASSERT_EQ(mm.size(), 3u);
  EXPECT_EQ(el_getsubtype(mm[0]), 9);
  EXPECT_EQ(el_getsubtype(mm[1]), 10);
  read(mm[2], o, r);
  EXPECT_EQ(r[5], 450);
  // An origin beyond the end: status 5, nothing made.
  const int32_t before2 = tm_livecount(h);
  EXPECT_EQ(make(0, 3018, 4, {0, 0, 10, 0, 25, 0}, "far").st, 5);
  EXPECT_EQ(tm_livecount(h), before2);
  // The first piece hidden when the text stands at the start.
  m = make(0, 3018, 4, {0, 0, 20, 0, 1, 0}, "in");
  ASSERT_EQ(m.st, 0);
  mm = members(m.e);
  EXPECT_EQ(el_getbit27(mm[0]), 1);
  EXPECT_EQ(el_getdisp(mm[0]), 0);
  EXPECT_EQ(el_getbit27(mm[1]), 0);
  EXPECT_EQ(el_getdisp(mm[1]), 1);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtMake, ParameterBlockViewAndRotation) {
  // Mode 9: the defaults of the parameter block, the members in the current view and
  // the text in element kind 6, with the model rotation added.
  TXT_ATTRW blk = attrs(3.0f, 2.0f, 0);
  dt_parmblk(3, blk.data());
  rotate(30.0 * kPi / 180.0);
  const Made m = make(9, 1002, 0, {1, 1}, "nine", attrs(7.0f));
  ASSERT_EQ(m.st, 0);
  EXPECT_EQ(kind_of(m.e), 6);
  double o[2];
  TXT_ATTRW r{};
  read(m.e, o, r);
  EXPECT_FLOAT_EQ(txt_real(r.data(), 0), 3.0f) << "the block's height, not the caller's";
  EXPECT_EQ(r[5], 300);
  // Mode 5 (1 without rotation).
  const Made five = make(5, 1002, 0, {1, 1}, "five");
  ASSERT_EQ(five.st, 0);
  read(five.e, o, r);
  EXPECT_EQ(r[5], 0);
  // A group of mode 9: its members in kind 6 of the current view.
  const Made g = make(9, 3018, 2, {0, 0, 4}, "c");
  ASSERT_EQ(g.st, 0);
  for (const ELEM_REF& e : members(g.e)) EXPECT_EQ(kind_of(e), 6);

  // View dependence 1 in a view of scale 2: sizes doubled, but not in mode 3.
  rotate(0.0);
  place_view(2.0);
  TXT_ATTRW vd = attrs(2.0f, 1.5f, 0);
  vd[6] = 1;
  read(make(0, 1002, 0, {0, 0}, "big", vd).e, o, r);
  EXPECT_FLOAT_EQ(txt_real(r.data(), 0), 4.0f);
  EXPECT_FLOAT_EQ(txt_real(r.data(), 1), 3.0f);
  EXPECT_FLOAT_EQ(txt_real(r.data(), 2), 4.4f);
  read(make(3, 1002, 0, {0, 0}, "same", vd).e, o, r);
  EXPECT_FLOAT_EQ(txt_real(r.data(), 0), 2.0f);
  // A second view: no rotation added.
  rotate(30.0 * kPi / 180.0);
  // The current view taken as a second view (view kind 1); its lists are the main view's.
  md_recptr(h)[MR_AUXVIEW] = view.off;
  int32_t vk = -1, vr[2] = {0, 0};
  getvdt(&vk, vr);
  ASSERT_EQ(vk, 1);
  const Made x = make(0, 1002, 0, {0, 0}, "aux");
  ASSERT_EQ(x.st, 0);
  read(x.e, o, r);
  EXPECT_EQ(r[5], 0);
  md_recptr(h)[MR_AUXVIEW] = 0;
}

// Each creation of each group made to fail in turn: the element and data arrays are
// filled a little more before every attempt, so that the growth the next allocation needs
// falls on a later creation each time; whatever the call had made is gone again.
TEST_F(TxtMake, AFailingCreationLeavesNothingBehind) {
  struct Group {
    int32_t sub;
    std::vector<double> pts;
  } groups[] = {{1, {0, 0, 10, 0, 12, 0}},
                {2, {0, 0, 5}},
                {3, {1, 1}},
                {4, {0, 0, 20, 0, 8, 0}}};
  for (const Group& g : groups) {
    int32_t failed = 0, made = 0;
    for (int n = 0; n < 600; ++n) {
      const int32_t d[8] = {3, 0, 1, 0, 0, 0, 0, 0};
      ELEM_REF filler{0, 0};
      int32_t idx = 0, st = -1;
      el_create(d, 3, filler, idx, st);
      ASSERT_EQ(st, 0);
      const int32_t before = tm_livecount(h);
      arena_fail_after(0);
      const Made m = make(0, 3018, g.sub, g.pts, "fail");
      arena_fail_after(-1);
      if (m.st == 0) {
        ++made;
        continue;
      }
      ++failed;
      EXPECT_TRUE(m.st == -1 || m.st == -3) << m.st;
      EXPECT_EQ(m.e.off, 0) << g.sub << " at " << n;
      EXPECT_EQ(tm_livecount(h), before) << g.sub << " at " << n << " status " << m.st;
      EXPECT_EQ(md_check(h), "") << g.sub << " at " << n;
    }
    EXPECT_GT(made, 0) << g.sub;
    EXPECT_GE(failed, 3) << g.sub;
  }
}

// maktxt, then txt_query hands back the caller's values, and modtxt mode 0 with them
// writes no word.
TEST_F(TxtMake, RoundTripThroughQueryAndModtxt) {
  struct Group {
    int32_t type, sub;
    std::vector<double> pts;
  } groups[] = {{1002, 0, {3, 4}},
                {3018, 1, {0, 0, 10, 5, 12, 5}},
                {3018, 2, {2, 3, 6}},
                {3018, 3, {1, 2}},
                {3018, 4, {0, 0, 20, 0, 8, 0}}};
  // The main view, the main view of a model rotated by 30 degrees, and that model while
  // its current view is taken as a container view (view kind 2).
  for (int32_t pass = 0; pass < 3; ++pass) {
    if (pass == 1) rotate(30.0 * kPi / 180.0);
    const int32_t view_kind = pass == 2 ? 2 : 0;
    md_recptr(h)[MR_VIEWREC] = pass == 2 ? view.off : 0;
    int32_t vk = -1, vr[2] = {0, 0};
    getvdt(&vk, vr);
    ASSERT_EQ(vk, view_kind);
    for (const Group& g : groups) {
      TXT_ATTRW a = attrs(2.0f, 1.5f, 0);
      // A symbol note keeps two characters when it is changed: its round trip has two.
      const std::string s = g.type == 3018 && g.sub == 3 ? "tr" : "trip";
      const Made m = make(0, g.type, g.sub, g.pts, s, a);
      ASSERT_EQ(m.st, 0) << g.sub;
      int32_t types[2], bytes = 0, st = -1;
      double p[TXT_QPOINTS] = {};
      TXT_ATTRW q{};
      std::vector<TEXT16> t(64);
      txt_query(0, m.e, types, p, q.data(), bytes, t, st);
      ASSERT_EQ(st, 0) << g.sub;
      EXPECT_EQ(narrow(t.data()), s);
      EXPECT_EQ(types[0], g.type);
      const std::size_t n = g.sub == 2 ? 3 : g.pts.size();
      for (std::size_t k = 0; k < n; ++k)
        EXPECT_NEAR(p[k], g.pts[k], 1e-5) << pass << " " << g.sub << " point value " << k;
      // The in-line note's angle is its direction, stored as it is; reading it removes the
      // model's rotation like any group's.
      TXT_ATTRW want = a;
      if (pass > 0 && g.type == 3018 && g.sub == 4) want[5] -= 300;
      EXPECT_EQ(q, want) << pass << " " << g.sub;
      const std::vector<int32_t> before = image();
      modtxt(0, m.e, types, p, q.data(), t.data(), st);
      EXPECT_EQ(st, 0) << g.sub;
      const std::vector<int32_t> after = image();
      ASSERT_EQ(after.size(), before.size());
      // In a rotated model the leader's end point comes back from its single-precision line
      // values: the shoulder line may move by the last bit of a value, nothing more.
      const int32_t ulps = pass > 0 && g.type == 3018 && g.sub == 1 ? 1 : 0;
      for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_LE(std::abs(static_cast<int64_t>(after[k]) - before[k]), ulps)
            << "pass " << pass << " group " << g.sub << " word " << k;
    }
  }
}

}  // namespace
