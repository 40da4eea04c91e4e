// Changing text elements and annotation groups by mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "annotation/txtmake.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "model/ctx.h"
#include "model/geom.h"
#include "support/txt_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class TxtMod : public TxtModel {
 protected:
  void SetUp() override {
    TxtModel::SetUp();
    text_lists();
  }
  ELEM_REF make(int32_t type, int32_t sub, std::vector<double> pts, const std::string& s,
                const TXT_ATTRW& a = attrs()) {
    int32_t st = -1;
    const ELEM_REF e = made(4, type, sub, std::move(pts), s, a, st);
    EXPECT_EQ(st, 0) << type << "/" << sub;
    return e;
  }
  int32_t mod(int32_t mode, const ELEM_REF& e, const double* p, const TXT_ATTRW* a,
              const std::string* s) {
    int32_t types[2] = {0, 0};
    el_gettypes(e, types[0], types[1]);
    const std::vector<TEXT16> t = t16(s != nullptr ? *s : "");
    int32_t st = -9;
    modtxt(mode, e, types, p, a != nullptr ? a->data() : nullptr, s != nullptr ? t.data() : nullptr,
           st);
    return st;
  }
  std::string text_of(const ELEM_REF& t) {
    double o[2];
    TXT_ATTRW a{};
    int32_t b = 0, st = 0;
    std::vector<TEXT16> s(64);
    txt_getattr(o, a, b, s, t, st);
    return narrow(s.data());
  }
  void read(const ELEM_REF& t, double* o, TXT_ATTRW& a) {
    int32_t b = 0, st = -1;
    std::vector<TEXT16> s(64);
    txt_getattr(o, a, b, s, t, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(TxtMod, EmptyTextsDeleteTheTextElement) {
  // Circle note, mode 3 with an empty text: the text goes, the circle stays.
  const ELEM_REF c = make(3018, 2, {0, 0, 5}, "circ");
  std::vector<ELEM_REF> m = members(c);
  ASSERT_EQ(m.size(), 2u);
  const std::string empty;
  EXPECT_EQ(mod(3, c, nullptr, nullptr, &empty), 0);
  EXPECT_FALSE(alive(m[1]));
  EXPECT_TRUE(alive(m[0]));
  EXPECT_EQ(members(c).size(), 1u);
  // Leader note, mode 0 with an empty text: text and shoulder go, the leader stays.
  const ELEM_REF l = make(3018, 1, {0, 0, 10, 0, 12, 0}, "lead");
  m = members(l);
  ASSERT_EQ(m.size(), 3u);
  const double p[6] = {0, 0, 10, 0, 12, 0};
  const TXT_ATTRW a = attrs();
  EXPECT_EQ(mod(0, l, p, &a, &empty), 0);
  EXPECT_TRUE(alive(m[0]));
  EXPECT_FALSE(alive(m[1]));
  EXPECT_FALSE(alive(m[2]));
  EXPECT_EQ(members(l).size(), 1u);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtMod, ByModeAndGroup) {
  // Symbol note, mode 3 with three characters: two are kept.
  const ELEM_REF sy = make(3018, 3, {1, 1}, "ab");
  const std::string three = "xyz";
  EXPECT_EQ(mod(3, sy, nullptr, nullptr, &three), 0);
  EXPECT_EQ(text_of(members(sy)[1]), "xy");

  // Coinciding leader points: 5 and nothing changed.
  const ELEM_REF l = make(3018, 1, {0, 0, 10, 0, 12, 0}, "lead");
  const std::vector<int32_t> before = image();
  const double same[6] = {3, 3, 3, 3, 5, 5};
  const TXT_ATTRW a = attrs();
  EXPECT_EQ(mod(0, l, same, &a, &three), 5);
  EXPECT_EQ(image(), before);
  EXPECT_EQ(md_check(h), "");

  // Mode 7: 1; a frame text in mode 5: 1 (its own routine takes modes 0-3 only).
  EXPECT_EQ(mod(7, l, same, &a, &three), 1);
  EXPECT_EQ(image(), before);
  const ELEM_REF f = frametext("ring", 3, 0);
  const double fp[2] = {1, 1};
  EXPECT_EQ(mod(5, f, fp, nullptr, nullptr), 1);
  // A group without a text asked for its current text: 4.
  const ELEM_REF bare = make(3018, 2, {0, 0, 5}, "");
  EXPECT_EQ(mod(2, bare, nullptr, &a, nullptr), 4);
  // No text-bearing kind.
  EXPECT_EQ(mod(1, segment(0, 0, 1, 1), fp, nullptr, nullptr), 3);

  // Mode 5 on a text element: the placement, without the model rotation.
  rotate(45.0 * kPi / 180.0);
  const ELEM_REF t = make(1002, 0, {0, 0}, "t", attrs(2.0f, 1.5f, 100));
  const double np[2] = {4.5, -1.5};
  EXPECT_EQ(mod(5, t, np, nullptr, nullptr), 0);
  double o[2];
  TXT_ATTRW r{};
  read(t, o, r);
  EXPECT_DOUBLE_EQ(o[0], 4.5);
  EXPECT_DOUBLE_EQ(o[1], -1.5);
  EXPECT_EQ(r[5], 100) << "mode 4 made it with 100; mode 5 does not touch the angle";
}

TEST_F(TxtMod, RotationIsAddedInTheMainViewOnly) {
  rotate(45.0 * kPi / 180.0);
  const TXT_ATTRW zero = attrs(2.0f, 1.5f, 0);
  const ELEM_REF t = make(1002, 0, {1, 1}, "rot", attrs(2.0f, 1.5f, 120));
  EXPECT_EQ(mod(2, t, nullptr, &zero, nullptr), 0);
  double o[2];
  TXT_ATTRW r{};
  read(t, o, r);
  EXPECT_EQ(r[5], 450);
  // The same text owned by a second view: no rotation.
  const ELEM_REF aux = aux_view();
  el_hdrw(t)[EH_OWNER] = aux.off;
  const int32_t depth = ctx_stack.top;
  EXPECT_EQ(mod(2, t, nullptr, &zero, nullptr), 0);
  EXPECT_EQ(ctx_stack.top, depth) << "the context is popped again";
  read(t, o, r);
  EXPECT_EQ(r[5], 0);
  // Mode 6: never.
  el_hdrw(t)[EH_OWNER] = view.off;
  EXPECT_EQ(mod(6, t, nullptr, &zero, nullptr), 0);
  read(t, o, r);
  EXPECT_EQ(r[5], 0);
}

TEST_F(TxtMod, CircleNoteOriginAndLeaderShoulder) {
  // Circle note of radius r, left justification, pitch p: x = centre - r/sqrt(2) + p/2.
  const ELEM_REF c = make(3018, 2, {0, 0, 5}, "circ");
  TXT_ATTRW a = attrs(2.0f, 1.5f, 0);
  txt_setreal(a.data(), 2, 3.0f);
  a[9] = 0;
  const double p[6] = {7, 8, 6, 0, 0, 0};
  EXPECT_EQ(mod(0, c, p, &a, nullptr), 1) << "mode 0 takes a text";
  const std::string circ = "circ";
  EXPECT_EQ(mod(0, c, p, &a, &circ), 0);
  std::vector<ELEM_REF> m = members(c);
  double v[3];
  el_getpts(m[0], 3, 0, v);
  EXPECT_DOUBLE_EQ(v[0], 7.0);
  EXPECT_DOUBLE_EQ(v[2], 6.0);
  double o[2];
  TXT_ATTRW r{};
  read(m[1], o, r);
  EXPECT_NEAR(o[0], 7 - 6 / std::sqrt(2.0) + 1.5, 1e-5);
  EXPECT_NEAR(o[1], 8, 1e-6);

  // A leader note that had no shoulder line gets one with the group's display state.
  const ELEM_REF l = make(3018, 1, {0, 0, 10, 0, 12, 0}, "lead");
  m = members(l);
  ASSERT_EQ(m.size(), 3u);
  int32_t st = 0;
  el_delete(m[2], st);
  ASSERT_EQ(members(l).size(), 2u);
  const double lp[6] = {0, 0, 10, 5, 11, 5};
  const TXT_ATTRW la = attrs();
  const std::string s = "moved";
  EXPECT_EQ(mod(0, l, lp, &la, &s), 0);
  m = members(l);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(el_getsubtype(m[2]), 11);
  EXPECT_EQ(el_getdisp(m[2]), el_getdisp(l));
  // Vertical alignment 1 with the shoulder point inside the text: the text is written,
  // no shoulder line, status 1.
  TXT_ATTRW va = attrs();
  va[11] = 1;
  const double inside[6] = {0, 0, 10, 5, 8, 5};
  const std::string longer = "a much longer text";
  EXPECT_EQ(mod(0, l, inside, &va, &longer), 1);
  m = members(l);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(text_of(m[1]), longer);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(TxtMod, InlineNotes) {
  // A note of one piece gains its second piece, hidden, beyond the text.
  const ELEM_REF piece = segment(0, 0, 20, 0);
  el_setsubtype(9, piece);
  const ELEM_REF note = group(3018, 4, {piece, newtext("in", 8, 0)});
  const double p[6] = {0, 0, 20, 0, 8, 0};
  const TXT_ATTRW a = attrs();
  const std::string s = "in";
  EXPECT_EQ(mod(0, note, p, &a, &s), 0);
  std::vector<ELEM_REF> m = members(note);
  ASSERT_EQ(m.size(), 3u);
  const ELEM_REF second = m[2];
  EXPECT_EQ(el_gettype(second), 2);
  EXPECT_EQ(el_getsubtype(second), 10);
  EXPECT_EQ(el_getdisp(second), 0);
  double v[5];
  el_getpts(second, 5, 0, v);
  EXPECT_NEAR(v[3], 8.0, 1e-5) << "from the text origin";
  EXPECT_GT(v[4], 8.0);
  // A text of no height: its box has no end side, so the piece cannot be placed: 5, and
  // nothing is written.
  const ELEM_REF p2 = segment(0, 0, 20, 0);
  const ELEM_REF flat = group(3018, 4, {p2, newtext("in", 8, 0)});
  const std::vector<int32_t> before = image();
  const TXT_ATTRW none = attrs(0.0f, 0.0f, 0);
  EXPECT_EQ(mod(0, flat, p, &none, &s), 5);
  EXPECT_EQ(image(), before);

  // Two pieces split around the text; the text takes the note's direction.
  const ELEM_REF two = make(3018, 4, {0, 0, 0, 20, 0, 8}, "up");
  const double q[6] = {0, 0, 0, 30, 0, 10};
  EXPECT_EQ(mod(0, two, q, &a, &s), 0);
  m = members(two);
  ASSERT_EQ(m.size(), 3u);
  double s1[3], e1[3], t1[3], t2[3];
  int32_t st = 0;
  el_geom(m[0], s1, e1, t1, t2, st);
  EXPECT_NEAR(e1[1], 10 - 1.1, 1e-5);
  el_geom(m[1], s1, e1, t1, t2, st);
  EXPECT_GT(s1[1], 10.0);
  EXPECT_NEAR(e1[1], 30.0, 1e-5);
  double o[2];
  TXT_ATTRW r{};
  read(m[2], o, r);
  EXPECT_EQ(r[5], 900);
  // The origin beyond the end: 5 before any piece is written.
  const std::vector<int32_t> kept = image();
  const double beyond[6] = {0, 0, 0, 30, 0, 40};
  EXPECT_EQ(mod(0, two, beyond, &a, &s), 5);
  EXPECT_EQ(image(), kept);
  EXPECT_EQ(md_check(h), "");
}

// txt_settext modes 4-7 reach the same body with the element's own type.
TEST_F(TxtMod, SetTextChangesThroughTheSameBody) {
  const ELEM_REF c = make(3018, 2, {0, 0, 5}, "circ");
  int32_t type = 0, bytes = 0, st = -1;
  TEXT16 t[TXT_TEXTMAX + 1];
  const std::vector<TEXT16> nt = t16("");
  std::copy(nt.begin(), nt.end(), t);
  txt_settext(7, c, type, nullptr, nullptr, bytes, t, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(type, 3018);
  EXPECT_EQ(members(c).size(), 1u) << "mode 3 with an empty text deleted the text";
}

}  // namespace
