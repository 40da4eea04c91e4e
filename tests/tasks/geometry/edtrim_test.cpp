// Trimming and extending lines, arcs, polylines and conics to a point: the end chosen and
// given, the refusals that leave the element and the trim point as they were, the
// dimension rule, full circles, degenerate conic spans, and no point element left behind;
// then the pick helpers: trim with redraw, the far end and the highlight of the list.
#include "tasks/geometry/edtrim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "display/dpdrwlog.h"
#include "display/dpelem.h"
#include "model/complist.h"
#include "model/sellist.h"
#include "modelfile/mfstore.h"
#include "modelfile/copy/mfxform.h"
#include "tasks/geometry/edchain_fixture.h"

class EdTrim : public EdChain {
 protected:
  // Trims e and checks the element count: no point element stays in the model.
  int32_t trim(int32_t mode, const ELEM_REF& e, std::vector<double> target, int32_t& end,
               std::vector<double> ref, const ELEM_REF& other = ELEM_REF{0, 0}) {
    const int32_t n = live();
    int32_t st = -1;
    ed_trimpt(mode, e, other, target.data(), end, ref.data(), st);
    EXPECT_EQ(live(), n) << "no point element is left";
    return st;
  }
  // A refused trim leaves the element's values and the trim point as they were.
  void refused(int32_t mode, const ELEM_REF& e, int32_t nvals, std::vector<double> target,
               int32_t end, std::vector<double> ref, int32_t want = 1) {
    const auto before = vals(e, nvals);
    EDTRIM.trimpt[0] = 123.0, EDTRIM.trimpt[1] = 456.0;
    EXPECT_EQ(trim(mode, e, target, end, ref), want);
    EXPECT_EQ(vals(e, nvals), before);
    EXPECT_EQ(EDTRIM.trimpt[0], 123.0);
    EXPECT_EQ(EDTRIM.trimpt[1], 456.0);
  }
  void expect_vals(const ELEM_REF& e, std::vector<double> want, double tol = 1e-5) {
    const auto v = vals(e, static_cast<int32_t>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
      if (!std::isnan(want[k])) {
        EXPECT_NEAR(v[k], want[k], tol) << k;
      }
    }
  }
};

TEST_F(EdTrim, LinesExtendedAndTrimmedAtEitherEnd) {
  struct Row {
    std::string what;
    std::vector<double> target, ref;
    int32_t end;  // expected end
    double t1, t2;
  };
  const std::vector<Row> rows = {
      {"extend past E2", {12, 1}, {9, 0}, 2, 0, 12},
      {"extend before E1", {-3, 2}, {1, 0}, 1, -3, 10},
      {"trim at E2's side", {4, -1}, {8, 0}, 2, 0, 4},
      {"trim at E1's side", {6, 3}, {2, 0}, 1, 6, 10},
      {"tie: end 1", {3, 0}, {5, 7}, 1, 3, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const ELEM_REF l = line(0, 0, 10, 0);
    int32_t end = 0;
    EXPECT_EQ(trim(11, l, r.target, end, r.ref), 0);
    EXPECT_EQ(end, r.end);
    expect_vals(l, {0, 1, 0, r.t1, r.t2});
    EXPECT_NEAR(EDTRIM.trimpt[0], r.target[0], 1e-9);
    EXPECT_NEAR(EDTRIM.trimpt[1], 0.0, 1e-9);
    EXPECT_EQ(EDTRIM.saved[0], 0.0);
    EXPECT_EQ(EDTRIM.saved[1], 10.0);
  }
  // The caller gives the end and the saved range.
  const ELEM_REF l = line(0, 0, 10, 0);
  EDTRIM.saved[0] = 0.0, EDTRIM.saved[1] = 10.0;
  int32_t end = 2;
  EXPECT_EQ(trim(1, l, {15, 0}, end, {0, 0}), 0);
  EXPECT_EQ(end, 2);
  expect_vals(l, {0, 1, 0, 0, 15});
  // Mode 2: the meeting point with a second element.
  const ELEM_REF m = line(0, 0, 10, 0), cross = line(13, -5, 13, 5);
  end = 0;
  EXPECT_EQ(trim(12, m, {13, 0}, end, {9, 0}, cross), 0);
  expect_vals(m, {0, 1, 0, 0, 13});
}

TEST_F(EdTrim, RefusalsLeaveTheElementAndTheTrimPoint) {
  refused(11, line(0, 0, 10, 0, 9), 5, {12, 0}, 0, {9, 0});   // subtype 9 past its end
  refused(11, line(0, 0, 10, 0, 10), 5, {-2, 0}, 0, {1, 0});  // subtype 10 before its start
  refused(3, line(0, 0, 10, 0), 5, {5, 0}, 0, {1, 0}, 2);     // mode
  refused(11, pt(1, 1), 2, {5, 0}, 0, {1, 0}, 2);             // kind
  // Parallel lines do not meet.
  const ELEM_REF l = line(0, 0, 10, 0), par = line(0, 1, 10, 1);
  const auto before = vals(l, 5);
  int32_t end = 0;
  EXPECT_EQ(trim(12, l, {5, 0}, end, {1, 0}, par), 1);
  EXPECT_EQ(vals(l, 5), before);
  // Subtypes 9 and 10 within their ends are trimmed.
  const ELEM_REF s9 = line(0, 0, 10, 0, 9);
  end = 0;
  EXPECT_EQ(trim(11, s9, {4, 0}, end, {9, 0}), 0);
  EXPECT_EQ(end, 1) << "subtype 9 always moves its first end";
  expect_vals(s9, {0, 1, 0, 4, 10});
}

class EdTrimDim : public EdTrim {
 protected:
  void SetUp() override {
    EdTrim::SetUp();
    mf_ca.w[MF_CA_KINDMASK1] |= 1 << 3;
    mf_ca.w[MF_CA_KINDMASK2] |= 1 << 3;
    int32_t n = 0;
    mf_kindbit(3, n);
    ASSERT_EQ(n, 2);
  }
  // A line that an element of type 3022 refers to.
  ELEM_REF related_line(int32_t sub) {
    const ELEM_REF l = line(0, 0, 10, 0, sub);
    const ELEM_REF rel = tm_newelem(1, 3022, 0, 0, true);
    tm_sectioned(rel, 0, 4);
    int32_t st = -1;
    el_insrels(rel, 1, 0, &l, st);
    EXPECT_EQ(st, 0);
    int32_t n = 0;
    el_relcount(l, n);
    EXPECT_EQ(n, 1);
    return l;
  }
};

TEST_F(EdTrimDim, ExtendedBeyondItsSecondEndTheLineIsReversed) {
  const double d = dm_cur.d[10];
  ASSERT_DOUBLE_EQ(d, 0.09);
  for (int32_t given : {0, 2}) {
    SCOPED_TRACE(given == 0 ? "end chosen" : "end given");
    // An earlier trim of another line left its copies in the trim state.
    const ELEM_REF other = line(0, 0, 50, 0);
    int32_t e0 = 0;
    ASSERT_EQ(trim(11, other, {40, 0}, e0, {45, 0}), 0);
    ASSERT_EQ(EDTRIM.copies[1], 50.0);
    const ELEM_REF l = related_line(2);
    EDTRIM.saved[0] = 0.0, EDTRIM.saved[1] = 10.0;
    int32_t end = given;
    EXPECT_EQ(trim(11, l, {12, 0}, end, {9, 0}), 0);
    // Reversed: the new point, then 2 D beyond the old second end (its own, not 50).
    expect_vals(l, {0, -1, 0, -12, 2 * d - 10});
    EXPECT_DOUBLE_EQ(EDTRIM.copies[0], 0.0);
    EXPECT_DOUBLE_EQ(EDTRIM.copies[1], 2 * d - 10);
    // Within its ends: the far end is its own second end.
    const ELEM_REF k = related_line(3);
    end = given;
    EXPECT_EQ(trim(11, k, {4, 0}, end, {1, 0}), 0);
    expect_vals(k, {0, 1, 0, 4, 10});
  }
}

TEST_F(EdTrim, ArcsAndFullCircles) {
  const ELEM_REF a = arc(0, 0, 5, 0.0, kPi);
  int32_t end = 0;
  EXPECT_EQ(trim(11, a, {0, 7}, end, {-4, 1}), 0);
  EXPECT_EQ(end, 2);
  expect_vals(a, {0, 0, 5, 0, kPi / 2});
  // The moved end within 0.0001745329 / r of the other end: a full circle.
  const double r = 5.0, tol = 0.0001745329 / r;
  const ELEM_REF b = arc(0, 0, r, 0.5, 2.0);
  end = 1;
  const double phi = 2.0 - 0.5 * tol;
  EXPECT_EQ(trim(11, b, {r * std::cos(phi), r * std::sin(phi)}, end, {0, 0}), 0);
  expect_vals(b, {0, 0, r, 0, 2 * kPi});
  // Just outside the tolerance: a plain trim.
  const ELEM_REF c = arc(0, 0, r, 0.5, 2.0);
  const double psi = 2.0 - 3.0 * tol;
  end = 1;
  EXPECT_EQ(trim(11, c, {r * std::cos(psi), r * std::sin(psi)}, end, {0, 0}), 0);
  EXPECT_NEAR(vals(c, 5)[3], psi, 1e-6);
  // Full circle: the reference below the centre gives end 2, else end 1.
  for (double ry : {-3.0, 3.0}) {
    const ELEM_REF f = arc(0, 0, r);
    end = 0;
    EXPECT_EQ(trim(11, f, {0, r}, end, {4, ry}), 0);
    EXPECT_EQ(end, ry < 0 ? 2 : 1);
    const auto v = vals(f, 5);
    if (ry < 0) {
      EXPECT_NEAR(v[3], 0.0, 1e-6);
      EXPECT_NEAR(v[4], kPi / 2, 1e-6);
    } else {
      EXPECT_NEAR(v[3], kPi / 2, 1e-6);
      EXPECT_NEAR(v[4], 2 * kPi, 1e-6);
    }
  }
}

TEST_F(EdTrim, Polylines) {
  // Two points: the first moves when R is strictly nearer to it.
  const ELEM_REF two = poly(1, {0, 0, 10, 0});
  int32_t end = 0;
  EXPECT_EQ(trim(11, two, {-2, 1}, end, {1, 0}), 0);
  EXPECT_EQ(end, 1);
  expect_vals(two, {NAN, -2, 0, 10, 0});
  const ELEM_REF tie = poly(1, {0, 0, 10, 0});
  end = 0;
  EXPECT_EQ(trim(11, tie, {12, 0}, end, {5, 3}), 0);
  EXPECT_EQ(end, 2) << "a tie moves the last point";
  // The last segment current: its end moves.
  const ELEM_REF last = poly(2, {0, 0, 4, 0, 4, 4});
  end = 0;
  EXPECT_EQ(trim(11, last, {5, 6}, end, {0, 0}), 0);
  EXPECT_EQ(end, 2);
  expect_vals(last, {NAN, 0, 0, 4, 0, 4, 6});
  // A middle segment, or one outside 1..n, is refused.
  refused(11, poly(2, {0, 0, 4, 0, 4, 4, 8, 4}), 9, {5, 6}, 0, {0, 0});
  refused(11, poly(9, {0, 0, 4, 0, 4, 4}), 7, {5, 6}, 0, {0, 0});
  // Several segments with the first current: the first point moves.
  const ELEM_REF first = poly(1, {0, 0, 4, 0, 4, 4});
  end = 0;
  EXPECT_EQ(trim(11, first, {-3, 1}, end, {4, 4}), 0);
  EXPECT_EQ(end, 1);
  expect_vals(first, {NAN, -3, 0, 4, 0, 4, 4});
}

TEST_F(EdTrim, ConicsAtEitherEnd) {
  // Four segments of two units from (0, 0) to (8, 0).
  const ELEM_REF a = straight(0, 0, 8, 0, 4);
  int32_t end = 0;
  EXPECT_EQ(trim(11, a, {5, 1}, end, {7, 0}), 0);
  EXPECT_EQ(end, 2);
  Range r = range(a);
  EXPECT_EQ(r.k1, 1);
  EXPECT_NEAR(r.t1, 0.0, 1e-9);
  EXPECT_EQ(r.k2, 3);
  EXPECT_NEAR(r.t2, 0.5, 1e-5);
  EXPECT_EQ(EDTRIM.segs[0], 1);
  EXPECT_EQ(EDTRIM.segs[1], 4);
  const ELEM_REF b = straight(0, 0, 8, 0, 4);
  end = 0;
  EXPECT_EQ(trim(11, b, {3, -1}, end, {1, 0}), 0);
  EXPECT_EQ(end, 1);
  r = range(b);
  EXPECT_EQ(r.k1, 2);
  EXPECT_NEAR(r.t1, 0.5, 1e-5);
  EXPECT_EQ(r.k2, 4);
  EXPECT_NEAR(r.t2, 1.0, 1e-9);
}

TEST_F(EdTrim, DegenerateConicSpanRestoresItsOwnRange) {
  // An earlier trim of another conic left its range in the trim state.
  const ELEM_REF a = straight(0, 0, 8, 0, 4);
  int32_t end = 0;
  ASSERT_EQ(trim(11, a, {5, 0}, end, {7, 0}), 0);
  ASSERT_EQ(EDTRIM.segs[1], 4);
  // The caller gives end 1 of another conic and moves it onto its other end.
  const ELEM_REF b = straight(0, 0, 8, 0, 4);
  mf_upg_w6(b, 2, 0.25, 4, 1.0, 0.0);
  const auto before = vals(b, 4);
  EDTRIM.trimpt[0] = 1.0, EDTRIM.trimpt[1] = 2.0;
  end = 1;
  EXPECT_EQ(trim(11, b, {8, 0}, end, {0, 0}), 1);
  EXPECT_EQ(vals(b, 4), before) << "its own range back, not the other conic's";
  EXPECT_EQ(EDTRIM.trimpt[0], 1.0);
  EXPECT_EQ(EDTRIM.trimpt[1], 2.0);
}

TEST_F(EdTrim, TrimElemRedrawsAndHighlights) {
  const ELEM_REF l = line(0, 0, 10, 0);
  dp_elemlog.clear();
  int32_t side = 0, st = -1;
  const double p[2] = {6, 0}, ref[2] = {9, 0};
  ed_trimelem(1, l, ELEM_REF{0, 0}, p, side, ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(side, 2);
  EXPECT_EQ(el_getdisp(l), 2);
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 0}}));
  // A failed trim: the element is drawn again unchanged and not highlighted.
  const ELEM_REF s9 = line(0, 0, 10, 0, 9);
  dp_elemlog.clear();
  const double q[2] = {12, 0};
  side = 0;
  ed_trimelem(1, s9, ELEM_REF{0, 0}, q, side, ref, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(el_getdisp(s9), 1);
  EXPECT_EQ(dp_elemlog.size(), 2u);
  ed_trimelem(2, s9, ELEM_REF{0, 0}, q, side, ref, st);
  EXPECT_EQ(st, 2);
}

TEST_F(EdTrim, FarEnd) {
  EDPICK p{};
  p.cons = line(0, 0, 10, 0);
  double e[2] = {0, 0};
  int32_t st = -1;
  const double mid[2] = {5, 3}, nearstart[2] = {2, 0};
  ed_farend(p, mid, e, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(e[0], 10.0) << "equally far: the end point";
  ed_farend(p, nearstart, e, st);
  EXPECT_EQ(e[0], 10.0);
  const double nearend[2] = {9, 0};
  ed_farend(p, nearend, e, st);
  EXPECT_EQ(e[0], 0.0);
}

class EdHiliteSet : public EdTrim {
 protected:
  std::vector<ELEM_REF> listed;
  void list(int32_t lines, int32_t symbols) {
    sel_clear();
    for (int32_t k = 0; k < lines; ++k) listed.push_back(line(k, 0, k, 1));
    for (int32_t k = 0; k < symbols; ++k) listed.push_back(tm_newelem(1, 2001, 0, 0, true));
    for (const ELEM_REF& e : listed) {
      int32_t st = -1;
      sel_addnew(e, st);
      ASSERT_EQ(st, 0);
    }
  }
};

TEST_F(EdHiliteSet, StatesAndRedraws) {
  list(3, 0);
  dp_elemlog.clear();
  ed_hiliteset(2);
  for (const ELEM_REF& e : listed) EXPECT_EQ(el_getdisp(e), 2);
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {4, 0}}));
  dp_elemlog.clear();
  ed_hiliteset(2);
  EXPECT_TRUE(dp_elemlog.empty()) << "an unchanged list redraws nothing";
  ed_hiliteset(-1);
  for (const ELEM_REF& e : listed) EXPECT_EQ(el_getdisp(e), 1);
  EXPECT_TRUE(dp_elemlog.empty()) << "a negative state only sets states";
  ed_hiliteset(0);
  for (const ELEM_REF& e : listed) EXPECT_EQ(el_getdisp(e), 0);
  EXPECT_EQ(dp_elemlog, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}))
      << "state 0 takes the list off the display and draws nothing";
}

TEST_F(EdHiliteSet, ManySymbolsSwitchToDeferredUpdateFirst) {
  for (int32_t symbols : {14, 15}) {
    SCOPED_TRACE(symbols);
    listed.clear();
    list(1, symbols);
    phstat.immupd = 2;
    // Only the switch is looked at: the symbol elements here are not drawn.
    dspstat.disp_off = 1;
    ed_hiliteset(2);
    dspstat.disp_off = 0;
    EXPECT_EQ(phstat.immupd, symbols > 14 ? 0 : 2);
  }
}
