// The split of over-long curve point lists below level 11: pieces of at most 1992 values
// sharing their junction, conic members re-based onto the new curve, lists without a
// curve deleted, short lists of dimensions cut to three values.
#include "modelfile/upgrade/mfupgsplit.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "modelfile/upgrade/mfring.h"
#include "modelfile/upgrade/mfupglt13.h"
#include "modelfile/upgrade/mfupgval.h"
#include "support/elstore_fixture.h"

namespace {

class MfSplit : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    mf_upglevelstart();
  }
  ELEM_REF curve(const std::vector<ELEM_REF>& parts) {
    ELEM_REF c = line(3011, 0, 0);
    int32_t st = 0;
    el_insrels(c, static_cast<int32_t>(parts.size()), 0, parts.data(), st);
    EXPECT_EQ(st, 0);
    return c;
  }
  ELEM_REF conic(double from, double to) {
    ELEM_REF m = line(12, 2, 5);
    const double v[5] = {from, 0.25, to, 0.75, 3};
    el_putpts(m, 5, 0, v);
    return m;
  }
  std::vector<double> pts(const ELEM_REF& e, int32_t n, int32_t i = 0) {
    std::vector<double> v(static_cast<std::size_t>(n));
    el_getpts(e, n, i, v.data());
    return v;
  }
  int32_t values(const ELEM_REF& e) {
    int32_t n = 0;
    el_datcount(2, e, n);
    return n;
  }
  ELEM_REF rel(const ELEM_REF& e, int32_t p = 0) {
    ELEM_REF r{h, 0};
    el_getrels(e, 1, p, &r);
    r.hdl = h;
    return r;
  }
  // The components of a composite.
  std::vector<int32_t> comps(const ELEM_REF& c) {
    std::vector<int32_t> w(static_cast<std::size_t>(el_datlen(c)));
    if (!w.empty()) el_getwords(c, static_cast<int32_t>(w.size()), 0, w.data());
    std::vector<int32_t> out;
    for (int32_t x : w)
      if (x != 0) out.push_back(x);
    return out;
  }
};

TEST_F(MfSplit, LimitIsKeptAndOneMoreSplits) {
  struct Row {
    int32_t n;
    std::vector<int32_t> pieces;
  } rows[] = {{1992, {1992}}, {1993, {1992, 3}}, {3985, {1992, 1992, 5}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.n);
    ELEM_REF p = line(3009, 0, r.n);
    ELEM_REF c = curve({p});
    int32_t st = 0;
    mf_upg_split11(h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(values(p), r.pieces[0]);
    EXPECT_EQ(rel(p).off, c.off);
    // Each further piece: the only component of a new 3011 of subtype 1, starting at the
    // previous piece's closing point (value 1990 of it: the junction is shared).
    ELEM_REF prev = p;
    double start = 0.5;
    for (std::size_t k = 1; k < r.pieces.size(); ++k) {
      start += 1990;
      ELEM_REF piece{h, 0};
      for (int32_t off : mf_liveslots(h, true)) {
        ELEM_REF e{h, off};
        if (el_gettype(e) == 3009 && e.off != prev.off && values(e) == r.pieces[k] &&
            pts(e, 1)[0] == start)
          piece = e;
      }
      ASSERT_NE(piece.off, 0) << k;
      EXPECT_EQ(pts(prev, 2, 1990), pts(piece, 2));
      ELEM_REF nc = rel(piece);
      EXPECT_EQ(el_gettype(nc), 3011);
      EXPECT_EQ(el_getsubtype(nc), 1);
      EXPECT_EQ(comps(nc), std::vector<int32_t>{piece.off});
      // Same owner and group as the list it came from.
      EXPECT_EQ(el_getlink(piece), el_getlink(p));
      EXPECT_EQ(el_getw4hi(piece), el_getw4hi(p));
      prev = piece;
    }
    EXPECT_EQ(check(), "");
    int32_t d = 0;
    el_deltree(c, d);
  }
}

TEST_F(MfSplit, ConicRangesFollowTheirSegments) {
  ELEM_REF p = line(3009, 0, 1993);
  ELEM_REF stay = conic(10, 199), cross = conic(150, 250), move = conic(210, 220);
  ELEM_REF c = curve({p, stay, cross, move});
  // Another element that lists the crossing member gets its copy as well.
  ELEM_REF other = curve({cross});
  int32_t st = 0;
  mf_upg_split11(h, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(pts(stay, 4), (std::vector<double>{10, 0.25, 199, 0.75}));
  EXPECT_EQ(pts(cross, 4), (std::vector<double>{150, 0.25, 199, 1.0}));
  EXPECT_EQ(pts(move, 4), (std::vector<double>{11, 0.25, 21, 0.75}));
  std::vector<int32_t> old = comps(c);
  EXPECT_EQ(old, (std::vector<int32_t>{p.off, stay.off, cross.off}));
  // The new curve: the second piece first, then the crossing copy and the moved member
  // (in the old curve's order).
  ELEM_REF nc{h, 0};
  for (int32_t off : mf_liveslots(h, true))
    if (el_gettype(ELEM_REF{h, off}) == 3011 && off != c.off) nc = ELEM_REF{h, off};
  ASSERT_NE(nc.off, 0);
  std::vector<int32_t> got = comps(nc);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], move.off);
  ELEM_REF copy{h, got[1]};
  EXPECT_EQ(el_gettype(copy), 12);
  EXPECT_EQ(el_getsubtype(copy), 2);
  EXPECT_EQ(pts(copy, 5), (std::vector<double>{1.0, 0, 51, 0.75, 3}));
  EXPECT_EQ(el_getlink(copy), el_getlink(cross));
  EXPECT_EQ(comps(other), (std::vector<int32_t>{cross.off, copy.off}));
  EXPECT_EQ(check(), "");
}

TEST_F(MfSplit, UnrelatedListsGoShortListsOfDimensionsAreCut) {
  ELEM_REF lone = line(3009, 0, 20);
  ELEM_REF s1 = line(3009, 0, 10), s2 = line(3009, 0, 10);
  ELEM_REF d1 = line(3015, 0, 0), d2 = line(3016, 0, 0);
  int32_t st = 0;
  el_insrels(d1, 1, 0, &s1, st);
  el_insrels(d2, 1, 0, &s2, st);
  mf_upg_split11(h, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(el_hdrc(lone)[EH_DATA], 0);
  EXPECT_EQ(el_getsubtype(s1), 2);
  EXPECT_EQ(values(s1), 3);
  EXPECT_EQ(pts(s1, 3), (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(el_getsubtype(s2), 2);
  EXPECT_EQ(values(s2), 10);
  EXPECT_EQ(check(), "");
}

TEST_F(MfSplit, DirectionlessEndSegmentsBelowLevel10) {
  for (int32_t E : {9, 10}) {
    SCOPED_TRACE(E);
    ELEM_REF p = line(3009, 0, 22);  // two segments and the closing point
    const double zero[2] = {0, 0.00005};
    el_putpts(p, 2, 2, zero);
    el_putpts(p, 2, 12, zero);
    curve({p});
    mf_upglevel.effective = E;
    int32_t st = 0;
    mf_upg_split11(h, st);
    if (E == 9) {
      EXPECT_EQ(pts(p, 2, 2), (std::vector<double>{10, 10}));   // point 10 - point 0
      EXPECT_EQ(pts(p, 2, 12), (std::vector<double>{10, 10}));  // closing - segment 2
    } else {
      EXPECT_EQ(pts(p, 2, 2)[0], 0);
    }
  }
}

}  // namespace
