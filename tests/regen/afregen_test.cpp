// The area-fill rebuild: loops traced from the boundary against closed forms, the statuses
// of the checks, the damaged association records, the work elements, the hatch retry.
#include "regen/afregen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "regen/afregen_fixture.h"
#include "regen/update.h"
#include "tavrin.h"
#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "regen/aftrace.h"
#include "regen/afca.h"
#include "modelfile/text/mftxtbox.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "model/weight.h"
#include "modelfile/mfstore.h"
#include "model/elhdr.h"

namespace {

class AfRegen : public AfRegenModel {};

TEST_F(AfRegen, RectangleOfFourLines) {
  const std::vector<ELEM_REF> r = rect(0, 0, 10, 6);
  const ELEM_REF af = assoc_fill(r, {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}});
  const int32_t before = live();
  int32_t st = -1;
  af_regen(af, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(live(), before);
  const std::vector<AfLoop> l = loops(af);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].flag, 0);
  ASSERT_EQ(l[0].pts.size(), 4u);
  EXPECT_NEAR(area(l[0].pts), 60.0, 1e-9);
  EXPECT_EQ(check(), "");
}

}  // namespace

namespace {

// A rectangle of four lines with a circular hole and a text inside, hatched with pattern 2:
// one line moves and the circle widens; the update pass of mode 4 rebuilds the fill.
TEST_F(AfRegen, ChangedDrawingRebuiltThroughTheUpdatePass) {
  std::vector<ELEM_REF> b = rect(0, 0, 10, 6);
  b.push_back(circle(3, 3, 1));
  b.push_back(text(0, 6, 2.5, u"AB", 1.0f, 1.0f));
  const ELEM_REF af = assoc_fill(b, {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}, {{5, 2}}, {{6, 2}}});
  const ELEM_REF fe = fill_element(af);
  // The right line moves to x = 12, the circle's radius becomes 1.5.
  const double moved[5] = {-1, 0, -12, 0, 6};
  el_putpts(b[1], 5, 0, moved);
  const double rr = 1.5;
  el_putpts(b[4], 1, 2, &rr);
  el_setbit9(1, af);
  const int32_t before = live();
  int32_t four = 4;
  update(&four);
  EXPECT_EQ(el_getbit9(af), 0);
  EXPECT_EQ(fill_element(af).off, fe.off) << "the fill keeps its fill element's reference";
  EXPECT_EQ(live(), before);
  const std::vector<AfLoop> l = loops(af);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].flag, 0);
  EXPECT_NEAR(area(l[0].pts), 72.0, 1e-6) << "the outer loop follows the moved line";
  EXPECT_GT(area(l[0].pts), 0.0);
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_EQ(l[k].flag, 1);
    EXPECT_LT(area(l[k].pts), 0.0) << "holes turn clockwise";
  }
  EXPECT_EQ(check(), "");
}

}  // namespace

namespace {

class AfRegenStatus : public AfRegenModel {
 protected:
  // Runs af_regen and checks what every refusal promises: the old fill element's words,
  // the element count and a clean model.
  int32_t refused(const ELEM_REF& af) {
    const std::vector<int32_t> before = fillwords(af);
    const int32_t n = live();
    int32_t st = -1;
    af_regen(af, st);
    EXPECT_EQ(fillwords(af), before);
    EXPECT_EQ(live(), n) << "no work element left behind";
    EXPECT_EQ(check(), "");
    return st;
  }
  static AfChain square() { return {{1, 2}, {2, 2}, {3, 2}, {4, 2}}; }
};

TEST_F(AfRegenStatus, NotAnAreaFillOrNoAssociation) {
  const ELEM_REF dim = raw(3016, 0, {0.0});
  int32_t st = -1;
  af_regen(dim, st);
  EXPECT_EQ(st, 1);
  // No boundary list: 1. A boundary list without a chain record: 3.
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 2);
  EXPECT_EQ(refused(af), 1);
  associate(af, rect(0, 0, 4, 4), {});
  EXPECT_EQ(refused(af), 3);
  // An empty chain record: 3.
  ELEM_REF af2 = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 2);
  associate(af2, rect(0, 0, 4, 4), {});
  int32_t st2 = 0;
  el_putsub(af2, 36000, 0, 3, 0, nullptr, st2);
  EXPECT_EQ(refused(af2), 3);
}

TEST_F(AfRegenStatus, ListAndRecordLimits) {
  // 400 entries and 600 words are read; 401 and 601 are refused with 2.
  for (int32_t n : {400, 401}) {
    SCOPED_TRACE(n);
    std::vector<ELEM_REF> b = rect(0, 0, 4, 4);
    while (static_cast<int32_t>(b.size()) < n) b.push_back(line(0, 10, 1, 10));
    ELEM_REF af = assoc_fill(b, {square()});
    int32_t st = -1;
    if (n == 400) {
      af_regen(af, st);
      EXPECT_EQ(st, 0);
    } else {
      EXPECT_EQ(refused(af), 2);
    }
  }
  for (int32_t words : {600, 601}) {
    SCOPED_TRACE(words);
    std::vector<int32_t> w = record({square()});
    // Padding past the chains is not read.
    while (static_cast<int32_t>(w.size()) < words) w.push_back(0);
    ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 2);
    associate(af, rect(0, 0, 4, 4), w);
    int32_t st = -1;
    if (words == 600) {
      af_regen(af, st);
      EXPECT_EQ(st, 0);
    } else {
      EXPECT_EQ(refused(af), 2);
    }
  }
}

TEST_F(AfRegenStatus, MemberOfAnotherOwnerDissolves) {
  const std::vector<ELEM_REF> b = rect(0, 0, 4, 4);
  ELEM_REF af = assoc_fill(b, {square()});
  ELEM_REF group = raw(3002, 0, {0.0});
  const int32_t owner = el_hdrw(b[2])[EH_OWNER];
  el_hdrw(b[2])[EH_OWNER] = group.off;
  const std::vector<int32_t> before = fillwords(af);
  int32_t st = -1;
  af_regen(af, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(fillwords(af), before);
  int32_t f = 0, c = 0, fs = 0;
  EXPECT_EQ(el_findsub(af, 36000, 0, f, c, fs, st), 0) << "chain record gone";
  EXPECT_EQ(el_findsub(af, 34001, 20, f, c, fs, st), 0) << "boundary list gone";
  el_hdrw(b[2])[EH_OWNER] = owner;
}

TEST_F(AfRegenStatus, RebuildFailuresKeepTheOldFill) {
  {
    SCOPED_TRACE("a text as second member");
    std::vector<ELEM_REF> b = rect(0, 0, 4, 4);
    b.push_back(text(0, 1, 1, u"T"));
    ELEM_REF af = assoc_fill(b, {{{1, 2}, {5, 2}, {3, 2}, {4, 2}}});
    EXPECT_EQ(refused(af), 5);
  }
  {
    SCOPED_TRACE("two circles crossing twice: no start member");
    ELEM_REF af = assoc_fill({circle(0, 0, 2), circle(2, 0, 2)}, {{{1, 2}, {2, 2}}});
    EXPECT_EQ(refused(af), 5);
    int32_t st = -1;
    const std::vector<int32_t> bnd = {circle(0, 0, 2).off, circle(2, 0, 2).off};
    const std::vector<int32_t> w = record({{{1, 2}, {2, 2}}});
    af_rebuild(1, af, bnd, w, st);
    EXPECT_EQ(st, 3);
  }
  {
    SCOPED_TRACE("no loop: two points");
    ELEM_REF p1 = mk(1, 0, {0, 0}), p2 = mk(1, 0, {1, 1});
    ELEM_REF af = assoc_fill({p1, p2}, {{{1, 2}, {2, 2}}});
    int32_t st = -1;
    const std::vector<int32_t> bnd = {p1.off, p2.off};
    const std::vector<int32_t> w = record({{{1, 2}, {2, 2}}});
    const int32_t n = live();
    af_rebuild(1, af, bnd, w, st);
    EXPECT_EQ(st, 8);
    EXPECT_EQ(live(), n);
    EXPECT_EQ(refused(af), 5);
  }
}

// The repair pass: the model at its size limit makes the first pass fail for want of room;
// the model walk recounts the size and the second pass succeeds. Without the kind bit no
// walk can run.
TEST_F(AfRegenStatus, RepairPassAfterTheModelWalk) {
  const std::vector<ELEM_REF> b = rect(0, 0, 4, 4);
  ELEM_REF af = assoc_fill(b, {square()});
  std::vector<int32_t> bnd;
  for (const ELEM_REF& e : b) bnd.push_back(e.off);
  const std::vector<int32_t> w = record({square()});
  mf_ca.w[MF_CA_KINDMASK1] = 2;
  md_setsize(h, 31995);
  int32_t st = -1;
  af_rebuild(1, af, bnd, w, st);
  EXPECT_EQ(st, 0);
  EXPECT_LT(md_getsize(h), 31995) << "the model was walked";
  EXPECT_EQ(loops(af).size(), 1u);
  mf_ca.w[MF_CA_KINDMASK1] = 0;
  EXPECT_EQ(check(), "");
}

// Every allocation of a rebuild failing in turn: a status, the old fill unchanged or the
// new one complete, nothing left behind.
TEST_F(AfRegenStatus, InjectedMemoryFailures) {
  std::vector<ELEM_REF> b = rect(0, 0, 10, 6);
  b.push_back(circle(3, 3, 1));
  ELEM_REF af = assoc_fill(b, {square(), {{5, 2}}});
  std::vector<int32_t> bnd;
  for (const ELEM_REF& e : b) bnd.push_back(e.off);
  const std::vector<int32_t> w = record({square(), {{5, 2}}});
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    const std::vector<int32_t> before = fillwords(af);
    const int32_t n = live();
    int32_t st = -1;
    arena_fail_after(k);
    af_rebuild(1, af, bnd, w, st);
    arena_fail_after(-1);
    EXPECT_TRUE(st == 0 || st == 1 || st == 9 || st == 10) << st;
    if (st != 0 && st != 10) {
      EXPECT_EQ(fillwords(af), before);
    }
    EXPECT_LE(live(), n + 1);
    EXPECT_EQ(check(), "");
  }
}

}  // namespace

namespace {

// Damaged chain records from a model file: each is refused with 2 before anything is traced.
TEST_F(AfRegenStatus, DamagedChainRecordsAreRefused) {
  auto w = [](int32_t lo, int32_t hi) { return AfRegenModel::word(lo, hi); };
  const struct {
    const char* name;
    std::vector<int32_t> words;
  } rows[] = {
      {"no chain", {w(0, 0), w(0, 5), w(1, 2), w(2, 2), w(3, 2), w(4, 2)}},
      {"negative chain count", {w(0, -1), w(0, 5), w(1, 2)}},
      {"member count 0", {w(0, 1), w(0, 1), w(1, 2)}},
      {"members past the record", {w(0, 1), w(0, 9), w(1, 2), w(2, 2)}},
      {"second chain past the record", {w(0, 2), w(0, 5), w(1, 2), w(2, 2), w(3, 2), w(4, 2)}},
      {"position past the list", {w(0, 1), w(0, 5), w(1, 2), w(2, 2), w(3, 2), w(5, 2)}},
      {"negative position", {w(0, 1), w(0, 5), w(1, 2), w(-2, 2), w(3, 2), w(4, 2)}},
      {"direction 3", {w(0, 1), w(0, 5), w(1, 2), w(2, 3), w(3, 2), w(4, 2)}},
      {"direction 0 of a real member", {w(0, 1), w(0, 5), w(1, 2), w(2, 0), w(3, 2), w(4, 2)}},
      {"closing lines side by side", {w(0, 1), w(0, 5), w(1, 2), w(0, 0), w(0, 0), w(4, 2)}},
      {"a chain of one closing line", {w(0, 1), w(0, 2), w(0, 0)}},
      {"a chain of closing lines", {w(0, 1), w(0, 4), w(0, 0), w(0, 0), w(0, 0)}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 2);
    associate(af, rect(0, 0, 4, 4), r.words);
    EXPECT_EQ(refused(af), 2);
  }
}

// Random headers, positions and directions over a fixed list: always a status, never a
// hang, and nothing left behind (the fuzz target does the same at length).
TEST_F(AfRegenStatus, RandomChainRecordsEndWithAStatus) {
  std::vector<ELEM_REF> b = rect(0, 0, 10, 6);
  b.push_back(circle(3, 3, 1));
  b.push_back(mk(1, 0, {7, 3}));
  b.push_back(circle(7, 3, 1, 0, 3.14159));
  ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, 2);
  std::vector<int32_t> bnd;
  for (const ELEM_REF& e : b) bnd.push_back(e.off);
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int k = 0; k < 300; ++k) {
    std::vector<int32_t> words{word(0, static_cast<int32_t>(next() % 3))};
    const int32_t n = static_cast<int32_t>(next() % 7);
    words.push_back(word(0, n));
    for (int32_t m = 0; m < n + static_cast<int32_t>(next() % 3); ++m)
      words.push_back(word(static_cast<int32_t>(next() % 10) - 1, static_cast<int32_t>(next() % 4)));
    const int32_t before = live();
    int32_t st = -1;
    af_rebuild(1, af, bnd, words, st);
    EXPECT_GE(st, 0);
    EXPECT_LE(st, 10);
    EXPECT_LE(live(), before + 1);
  }
  EXPECT_EQ(check(), "");
}

}  // namespace

namespace {

class AfMembers : public AfRegenModel {
 protected:
  struct Built {
    std::vector<ELEM_REF> b;
    std::vector<AfChain> chains;
  };
  // Rebuilds and gives the loops (none when the rebuild fails).
  std::vector<AfLoop> rebuild(const Built& x, int32_t& st) {
    ELEM_REF af = assoc_fill(x.b, x.chains);
    st = -1;
    af_regen(af, st);
    return st == 0 ? loops(af) : std::vector<AfLoop>{};
  }
  ELEM_REF poly(const std::vector<double>& xy, int32_t sub = 0) {
    std::vector<double> v{1.0};
    v.insert(v.end(), xy.begin(), xy.end());
    return mk(21, sub, v);
  }
};

TEST_F(AfMembers, EveryMemberKindAgainstItsClosedForm) {
  const double pi = kPi;
  struct Row {
    const char* name;
    std::function<Built()> build;
    double area;  // of the single loop, counter-clockwise
    double tol;
  };
  const Row rows[] = {
      {"three points",
       [&] { return Built{{mk(1, 0, {0, 0}), mk(1, 0, {4, 0}), mk(1, 0, {0, 3})},
                          {{{1, 2}, {2, 2}, {3, 2}}}}; },
       6.0, 1e-9},
      {"polyline and two lines",
       [&] {
         return Built{{poly({0, 0, 10, 0, 10, 6}), line(10, 6, 0, 6), line(0, 6, 0, 0)},
                      {{{1, 2}, {2, 2}, {3, 2}}}};
       },
       60.0, 1e-9},
      {"polyline travelled against its order",
       [&] {
         return Built{{poly({10, 6, 10, 0, 0, 0}), line(10, 6, 0, 6), line(0, 6, 0, 0)},
                      {{{1, 1}, {2, 2}, {3, 2}}}};
       },
       60.0, 1e-9},
      {"closed polyline alone",
       [&] { return Built{{poly({0, 0, 4, 0, 4, 4, 0, 4, 0, 0})}, {{{1, 2}}}}; }, 16.0, 1e-9},
      {"arc closed by a closing line",
       [&] { return Built{{circle(0, 0, 2, 0, pi)}, {{{1, 2}, {0, 0}}}}; }, 2 * pi, 0.05},
      {"full circle",
       [&] { return Built{{circle(1, 1, 2)}, {{{1, 2}}}}; }, 4 * pi, 0.05},
      {"associative ellipse",
       [&] {
         const double d[8] = {0, 0, 3, 0, 0, 1, 0, 2 * kPi};
         return Built{{conic(d)}, {{{1, 2}}}};
       },
       3 * pi, 0.05},
      {"lines tangent to an arc",
       [&] {
         return Built{{line(-2, -1, 0, -1), circle(0, 0, 1, -pi / 2, pi / 2), line(0, 1, -2, 1),
                       line(-2, 1, -2, -1)},
                      {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}}};
       },
       4 + pi / 2, 0.03},
      {"a point followed by a circle",
       [&] { return Built{{mk(1, 0, {2, 0}), circle(0, 0, 2)}, {{{1, 2}, {2, 2}}}}; }, 4 * pi,
       0.05},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int32_t st = -1;
    const std::vector<AfLoop> l = rebuild(r.build(), st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].flag, 0);
    EXPECT_NEAR(area(l[0].pts), r.area, r.tol);
    // No duplicate closing point.
    const auto& p = l[0].pts;
    EXPECT_GT(std::hypot(p.front().first - p.back().first, p.front().second - p.back().second),
              1e-6);
  }
}

// A text's box is traced as four corners inside the text's margins; at depth 0 it is left
// out, inside a boundary it is a hole.
TEST_F(AfMembers, TextBoxAloneIsLeftOutInsideABoundaryItIsAHole) {
  int32_t st = -1;
  EXPECT_TRUE(rebuild(Built{{text(0, 0, 0, u"ABCD", 1.0f, 1.0f)}, {{{1, 2}}}}, st).empty());
  EXPECT_EQ(st, 0);
  std::vector<ELEM_REF> b = rect(-5, -5, 20, 10);
  b.push_back(text(0, 0, 0, u"ABCD", 1.0f, 1.0f));
  const std::vector<AfLoop> l = rebuild(Built{b, {{{1, 2}, {2, 2}, {3, 2}, {4, 2}}, {{5, 2}}}}, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].flag, 1);
  EXPECT_EQ(l[1].pts.size(), 4u);
  EXPECT_LT(area(l[1].pts), 0.0);
}

// The margins against the closed form: a quarter of height and width up to 0.164062 inch,
// 0.04 and 0.02 inch above; a box with an edge of no length is left as it is.
TEST_F(AfMembers, TextBoxMargins) {
  const double u = curupi();
  for (double hin : {0.1, 0.2}) {
    SCOPED_TRACE(hin);
    const float hh = static_cast<float>(hin * u), ww = static_cast<float>(0.5 * hin * u);
    const float pitch = static_cast<float>(1.5 * hin * u);
    int32_t a[TXT_ATTRWORDS] = {};
    txt_setreal(a, 0, hh);
    txt_setreal(a, 1, ww);
    txt_setreal(a, 3, pitch);
    std::vector<TEXT16> t{TEXT16::of(u'A'), TX_END};
    const int32_t types[2] = {1002, 0};
    const double at[2] = {0, 0};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    maktxt(0, types, at, a, t.data(), e, st);
    ASSERT_EQ(st, 0);
    const double L12 = 8 * u, L14 = 2 * u;
    double box[8] = {0, 0, L12, 0, L12, L14, 0, L14};
    af_textbox(e, box);
    const double m1 = hin < 0.15 ? 0.25 * hh : 0.04 * u, m2 = hin < 0.15 ? 0.25 * ww : 0.02 * u;
    const double aa = 0.5 * pitch - m1, bb = 0.5 * ww - m2;
    const double want[8] = {bb, aa, L12 - bb, aa, L12 - bb, L14 - aa, bb, L14 - aa};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(box[k], want[k], 1e-5 * u) << k;
    double flat[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    af_textbox(e, flat);
    for (double v : flat) EXPECT_EQ(v, 1.0);
  }
}

// A chain of one circle: the loop starts at the circle's rightmost point.
TEST_F(AfMembers, WholeCircleStartsAtItsRightmostPoint) {
  int32_t st = -1;
  const std::vector<AfLoop> l = rebuild(Built{{circle(1, 1, 2)}, {{{1, 2}}}}, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_NEAR(l[0].pts[0].first, 3.0, 1e-9);
  EXPECT_NEAR(l[0].pts[0].second, 1.0, 1e-9);
}

}  // namespace

namespace {

class AfOutput : public AfRegenModel {
 protected:
  static AfChain four(int32_t first) {
    return {{first, 2}, {first + 1, 2}, {first + 2, 2}, {first + 3, 2}};
  }
  std::vector<AfLoop> run(const std::vector<ELEM_REF>& b, const std::vector<AfChain>& c,
                          int32_t& st, ELEM_REF* out = nullptr, double scale = 1.0) {
    ELEM_REF af = assoc_fill(b, c, 2, 1, scale);
    if (out != nullptr) *out = af;
    st = -1;
    af_regen(af, st);
    return loops(af);
  }
};

TEST_F(AfOutput, ThreeNestedSquaresAlternate) {
  std::vector<ELEM_REF> b = rect(2, 2, 8, 8);  // the middle one first, drawn clockwise below
  const std::vector<ELEM_REF> outer = rect(0, 0, 10, 10), inner = rect(4, 4, 6, 6);
  b.insert(b.end(), outer.begin(), outer.end());
  b.insert(b.end(), inner.begin(), inner.end());
  // The middle square travelled against its lines: clockwise before the output.
  int32_t st = -1;
  const std::vector<AfLoop> l =
      run(b, {{{4, 1}, {3, 1}, {2, 1}, {1, 1}}, four(5), four(9)}, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 3u);
  const double want[3] = {100, -36, 4};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(l[static_cast<std::size_t>(k)].flag, k);
    EXPECT_NEAR(area(l[static_cast<std::size_t>(k)].pts), want[k], 1e-9) << k;
  }
}

TEST_F(AfOutput, TextBoxInsideAHoleIsLeftOut) {
  std::vector<ELEM_REF> b = rect(-10, -10, 30, 20);
  const std::vector<ELEM_REF> hole = rect(-5, -5, 25, 15);
  b.insert(b.end(), hole.begin(), hole.end());
  b.push_back(text(0, 0, 0, u"AB"));
  int32_t st = -1;
  const std::vector<AfLoop> l = run(b, {four(1), four(5), {{9, 2}}}, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].flag, 1);
}

TEST_F(AfOutput, FiftyOneLoopsKeepTheFirstFifty) {
  std::vector<ELEM_REF> b;
  std::vector<AfChain> c;
  for (int32_t k = 0; k < 51; ++k) {
    b.push_back(circle(3.0 * k, 0, 1));
    c.push_back({{k + 1, 2}});
  }
  int32_t st = -1;
  const std::vector<AfLoop> l = run(b, c, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 50u);
  EXPECT_NEAR(l[49].pts[0].first, 3.0 * 49 + 1, 1e-9);
}

// A boundary filling more than half the first store is written: the store grows before the
// working copy instead of refusing.
TEST_F(AfOutput, BoundaryOfThreeThousandPoints) {
  std::vector<double> xy;
  const int32_t n = 3000;
  for (int32_t k = 0; k <= n; ++k) {
    const double t = 2 * kPi * (k % n) / n;
    xy.push_back(100 * std::cos(t));
    xy.push_back(100 * std::sin(t));
  }
  std::vector<double> v{1.0};
  v.insert(v.end(), xy.begin(), xy.end());
  const ELEM_REF p = mk(21, 0, v);
  int32_t st = -1;
  const std::vector<AfLoop> l = run({p}, {{{1, 2}}}, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].pts.size(), static_cast<std::size_t>(n));
}

// A hatch needing too many lines at its scale is made at ten times the scale; the stored
// scale stays. A scale of 0 cannot be hatched: 4, the stored scale unchanged.
TEST_F(AfOutput, HatchRetryAndItsScale) {
  for (double scale : {0.001, 0.0}) {
    SCOPED_TRACE(scale);
    ELEM_REF af{0, 0};
    int32_t st = -1;
    const std::vector<ELEM_REF> r = rect(0, 0, 10, 6);
    ELEM_REF fill0 = assoc_fill(r, {four(1)}, 2, 1, scale);
    std::vector<int32_t> bnd;
    for (const ELEM_REF& e : r) bnd.push_back(e.off);
    if (scale > 0) {
      af_updgeom(fill0, st);
      EXPECT_EQ(st, 2) << "too many lines at the stored scale";
    }
    af_rebuild(1, fill0, bnd, record({four(1)}), st);
    EXPECT_EQ(st, scale > 0 ? 0 : 10);
    af = fill0;
    int32_t rec[8];
    double pv[6];
    el_fillgeom(fill_element(af), rec, pv, st);
    EXPECT_EQ(pv[4], scale) << "the stored scale is the user's";
    if (scale > 0) {
      EXPECT_FALSE(records(af).empty()) << "hatched at a larger scale";
    }
  }
}

}  // namespace

namespace {

class AfConicPiece : public AfRegenModel {
 protected:
  void SetUp() override {
    AfRegenModel::SetUp();
    af_init(1);
  }
};

// The piece of an ellipse between two points, both ways round, on the ellipse, and the
// work copy gone after every call (also when nothing is made).
TEST_F(AfConicPiece, PiecesOfAnEllipse) {
  const double d[8] = {0, 0, 3, 0, 0, 1, 0, 2 * kPi};
  const ELEM_REF e = conic(d);
  const double from[2] = {3, 0}, to[2] = {0, 1}, below[2] = {0, -1};
  const int32_t n0 = live();
  struct Row {
    int32_t mode, dir;
    const double* ref;
    double quarter;  // fraction of the turn expected
  } rows[] = {{2, 2, nullptr, 0.25}, {2, 1, nullptr, 0.75}, {1, 0, below, 0.75},
              {1, 0, to, 0.25}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode * 10 + r.dir);
    std::vector<double> pts(2 * 501);
    int32_t n = 0, st = -9;
    af_conicpts(r.mode, e, 500, from, to, r.ref != nullptr ? r.ref : from, r.dir, pts.data(), n,
                st);
    EXPECT_EQ(st, 0);
    ASSERT_GE(n, 3);
    EXPECT_EQ(live(), n0) << "the work copy is deleted";
    EXPECT_NEAR(pts[0], 3, 1e-9);
    EXPECT_NEAR(pts[2 * n - 2], 0, 1e-9);
    EXPECT_NEAR(pts[2 * n - 1], 1, 1e-9);
    double swept = 0;
    for (int32_t k = 0; k < n; ++k) {
      const double x = pts[2 * k], y = pts[2 * k + 1];
      EXPECT_NEAR(x * x / 9 + y * y, 1.0, 0.05) << k;
      if (k > 0) {
        const double a0 = std::atan2(pts[2 * k - 1], pts[2 * k - 2] / 3);
        const double a1 = std::atan2(y, x / 3);
        double da = a1 - a0;
        while (da > kPi) da -= 2 * kPi;
        while (da < -kPi) da += 2 * kPi;
        swept += da;
      }
    }
    EXPECT_NEAR(std::fabs(swept) / (2 * kPi), r.quarter, 0.02);
  }
  std::vector<double> pts(2 * 501);
  int32_t n = 0, st = -9;
  // From the seam back to itself: the whole ellipse, ending where it started.
  af_conicpts(1, e, 500, from, from, from, 0, pts.data(), n, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(live(), n0);
  // Two points of one parameter away from the seam: nothing made.
  af_conicpts(2, e, 500, to, to, to, 2, pts.data(), n, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(live(), n0);
  EXPECT_EQ(check(), "");
}

}  // namespace
