// Area-fill boundaries rebuilt from displayed geometry: boundary lines and arcs chained
// into the fill's loops, the view-set links and extent, elements of other fills, the
// restored display state on every way out, the loop limits; and the two list helpers.
#include "display/fills/dpredrawm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>
#include <vector>

#include "annotation/txtattr.h"
#include "base/arena.h"
#include "base/memory.h"
#include "base/words.h"
#include "display/dpcollect.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "display/fills/dphatch.h"
#include "display/pattern_fixture.h"
#include "display/text/dptext.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/eltype.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/sellist.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/views/mfstart.h"
#include "regen/afca.h"
#include "regen/afrec.h"
#include "support/selmodel.h"
#include "tavrin.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Redraw : public PatternTest {
 protected:
  void SetUp() override {
    PatternTest::SetUp();
    store_start();
    h = tm_newmodel(1, 1);  // double precision, as the fill elements built here
    md_select(h);
    // A root element and a main view, where new fill elements are made.
    int32_t st = 0, idx = 0, pos = 0;
    ELEM_REF root{0, 0}, vlist{0, 0};
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0}, ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    el_createfull(0, 0, view, pos, st);
    ASSERT_EQ(st, 0);
    sel_liststart();
    afca.tolset = 0.0;
  }
  ELEM_REF view{0, 0};
  void TearDown() override {
    sel_clear();
    afca.tolset = 0.0;
    PatternTest::TearDown();
  }
  // Links e into the main view's list of its kind.
  static void into_view(ELEM_REF& e) {
    int32_t k = 0, vk = 0, vw[2] = {0, 0}, st = 0;
    el_reckind(el_gettype(e), el_getsubtype(e), k);
    getvdt(&vk, vw);
    el_linknew(k, vw, e, st);
    EXPECT_EQ(st, 0);
  }
  // A shown element of type/sub with its values.
  ELEM_REF shown(int32_t type, int32_t sub, const std::vector<double>& v) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(v.size()));
    el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] =
        static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (1u << 24));
    into_view(e);
    return e;
  }
  ELEM_REF line(double x0, double y0, double x1, double y1) {
    const TileEnt t = tile_line(x0, y0, x1, y1);
    return shown(2, 0, {t.v[0], t.v[1], t.v[2], t.v[3], t.v[4]});
  }
  ELEM_REF arc(double cx, double cy, double r, double t0, double t1) {
    return shown(3, 0, {cx, cy, r, t0, t1});
  }
  // An area fill with a fill element of the loops.
  ELEM_REF area(const std::vector<PatLoop>& loops) {
    ELEM_REF a = tm_newelem(h, 3025, 0, 0);
    tm_addcomp(a, fill(loops, 0, 0, 0, 1));
    return a;
  }
  static void list(const std::vector<ELEM_REF>& es) {
    sel_clear();
    for (const ELEM_REF& e : es) {
      int32_t st = 0;
      sel_addnew(e, st);
      EXPECT_EQ(st, 0);
    }
  }
  // The loops of the area fill: points per loop.
  static std::vector<std::vector<double>> loops_of(const ELEM_REF& a) {
    std::vector<std::vector<double>> r;
    for (int32_t k = 1; k < 300; ++k) {
      int32_t n = 0, second = 0, st = 0;
      af_setfill(0, a, k, 0, nullptr, n, second, st);
      if (st != 0) break;
      std::vector<double> v(static_cast<size_t>(n));
      af_setfill(0, a, k, n, v.data(), n, second, st);
      r.push_back(v);
    }
    return r;
  }
  // The fill element's words.
  static std::vector<int32_t> fill_words(const ELEM_REF& a) {
    ELEM_REF f{0, 0}, s{0, 0};
    int32_t st = 0;
    el_fillparts(a, f, s, st);
    const int32_t n = el_datlen(f);
    std::vector<int32_t> w(static_cast<size_t>(n));
    el_getwords(f, n, 0, w.data());
    return w;
  }
};

TEST_F(Redraw, FourLinesGiveOneLoopLinkedAndWithItsExtent) {
  const std::vector<ELEM_REF> ls = {line(0, 0, 4, 0), line(4, 0, 4, 3), line(4, 3, 0, 3),
                                    line(0, 3, 0, 0)};
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  ELEM_REF fe{0, 0}, sec{0, 0};
  int32_t st = 0;
  el_fillparts(a, fe, sec, st);
  const int32_t used = md_elemused(h);
  list(ls);
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_check(h), "");
  const auto lp = loops_of(a);
  ASSERT_EQ(lp.size(), 1u);
  ASSERT_EQ(lp[0].size(), 8u);  // four points
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (size_t k = 0; k < 8; k += 2) {
    minx = std::min(minx, lp[0][k]);
    maxx = std::max(maxx, lp[0][k]);
    miny = std::min(miny, lp[0][k + 1]);
    maxy = std::max(maxy, lp[0][k + 1]);
  }
  EXPECT_NEAR(minx, 0, 1e-5);
  EXPECT_NEAR(maxx, 4, 1e-5);
  EXPECT_NEAR(miny, 0, 1e-5);
  EXPECT_NEAR(maxy, 3, 1e-5);
  // The fill element kept its place (the new geometry swapped in); no element is left over.
  ELEM_REF fe2{0, 0};
  el_fillparts(a, fe2, sec, st);
  EXPECT_EQ(fe2.off, fe.off);
  EXPECT_LE(md_elemused(h), used + 2 * EL_HDRWORDS);
  // Every boundary line belongs to the fill's view set.
  for (const ELEM_REF& l : ls) {
    ELEM_REF set{0, 0};
    EXPECT_EQ(el_vsref(l, set), 1);
    EXPECT_EQ(set.off, a.off);
  }
  int32_t w[7];
  el_vsgetext(a, w, st);
  float ext[7];
  std::memcpy(ext, w, sizeof ext);
  EXPECT_FLOAT_EQ(ext[0], 0.0f);
  EXPECT_FLOAT_EQ(ext[3], 3.0f);
  EXPECT_FLOAT_EQ(ext[4], 2.0f);
  EXPECT_FLOAT_EQ(ext[5], 1.5f);
  EXPECT_FLOAT_EQ(ext[6], 2.5f);
}

// The fill's view set lists its boundary elements from the last of the list to the first,
// and each of them lists the fill once.
TEST_F(Redraw, TheViewSetListsTheBoundaryFromTheLastElement) {
  const std::vector<ELEM_REF> ls = {line(0, 0, 2, 0), line(2, 0, 2, 2), line(2, 2, 0, 2),
                                    line(0, 2, 0, 0), line(5, 5, 6, 5)};
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  list(ls);
  int32_t st = 0;
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 0);
  std::vector<int32_t> want;
  for (auto it = ls.rbegin(); it != ls.rend(); ++it) want.push_back(it->off);
  const auto props = tm_props(a);
  const auto it = props.find({34001, 60});
  ASSERT_NE(it, props.end());
  EXPECT_EQ(it->second.second, want);
  for (const ELEM_REF& l : ls) {
    const auto lp = tm_props(l);
    const auto li = lp.find({34000, 60});
    ASSERT_NE(li, lp.end());
    EXPECT_EQ(li->second.second, std::vector<int32_t>{a.off});
  }
  EXPECT_EQ(md_check(h), "");
}

TEST_F(Redraw, TwoArcsMeetingWithinTheChainToleranceGiveOneLoop) {
  const std::vector<ELEM_REF> as = {arc(0, 0, 1, 0, kPi), arc(0.004, 0, 1, kPi, 2 * kPi)};
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  list(as);
  int32_t st = 0;
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(loops_of(a).size(), 1u);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(Redraw, OnlyElementsOfAnotherFillDeleteTheFill) {
  ELEM_REF other = area({{0, {{0, 0}, {1, 0}, {1, 1}}}});
  ELEM_REF l = line(0, 0, 1, 0);
  int32_t st = 0;
  el_linkvset(3, 60, other, 1, 0, &l, st);
  ASSERT_EQ(st, 0);
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  list({l});
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, -104);
  EXPECT_EQ(el_gettype(a) == 3025 && el_getbits28(a) != 3, false);
  EXPECT_EQ(md_check(h), "");
}

TEST_F(Redraw, AnElementOfAnotherFillIsDroppedAndTheRebuildRuns) {
  ELEM_REF other = area({{0, {{20, 0}, {21, 0}, {21, 1}}}});
  ELEM_REF stray = line(20, 0, 21, 0);
  int32_t st = 0;
  el_linkvset(3, 60, other, 1, 0, &stray, st);
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  list({line(0, 0, 2, 0), line(2, 0, 1, 2), line(1, 2, 0, 0), stray});
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 2);
  ASSERT_EQ(loops_of(a).size(), 1u);
  EXPECT_EQ(loops_of(a)[0].size(), 6u);
  EXPECT_EQ(md_check(h), "");
}

// A text among the boundary elements hands its run box to the collector: the rebuild draws
// texts as run boxes (text mode 1) even where texts are not drawn, and puts the mode back.
TEST_F(Redraw, ATextMemberGivesItsRunBox) {
  DSPSTAT& d = dspstat;
  d.devscl.ratioa = d.devscl.ratiob = d.devscl.unit = 1.0f;  // the default font's metrics
  d.devscl.bottom = d.devscl.top = 0.0f;
  // Height 1, width 0.8, pitch 1, line pitch 1.5, "ab" at (2, 3).
  ELEM_REF t = tm_newelem(h, 1002, 0, 10);
  int32_t* hd = el_hdrw(t);
  hd[EH_TYPE] =
      static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (1u << 24));
  int32_t v[10] = {word_fromflt(1.0f),
                   0,
                   word_fromflt(2.0f),
                   word_fromflt(3.0f),
                   word_fromflt(0.8f),
                   0,
                   word_fromflt(1.0f),
                   word_fromflt(1.5f),
                   0,
                   0};
  int32_t a0 = 0, vd = 0, f1 = 0, f2 = 0, j = 0, ha = 0, va = 0, s0 = 0, last = 0, font = 0;
  txt_unpkattr(0, v[1], a0, vd, f1, f2, j, ha, va);
  txt_unpkfont(0, v[5], s0, last, font);
  const TEXT16 c[2] = {TEXT16::of('a'), TEXT16::of('b')};
  std::memcpy(&v[9], c, sizeof c);
  el_putwords(t, 10, 0, v);
  into_view(t);
  // The run box the text display hands over.
  d.txt_hlbox = 1;
  dp_collreset();
  int32_t drawn = 0;
  dp_drwtxt(t, 4, drawn);
  ASSERT_EQ(d.piece_count, 1);
  float bx[2] = {1e9f, -1e9f}, by[2] = {1e9f, -1e9f};
  for (int32_t k = dp_coll.first[0]; k <= dp_coll.last[0]; ++k) {
    bx[0] = std::min(bx[0], dp_coll.x[k - 1]);
    bx[1] = std::max(bx[1], dp_coll.x[k - 1]);
    by[0] = std::min(by[0], dp_coll.y[k - 1]);
    by[1] = std::max(by[1], dp_coll.y[k - 1]);
  }
  d.txt_hlbox = 0;
  d.piece_count = 0;
  ASSERT_LT(bx[0], bx[1]);

  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  list({t});
  mf_stepflag(0, 0);  // texts are not drawn
  int32_t st = 0;
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(d.txt_mode, 0) << "the text mode is put back";
  const auto lp = loops_of(a);
  ASSERT_EQ(lp.size(), 1u);
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (size_t k = 0; k + 1 < lp[0].size(); k += 2) {
    minx = std::min(minx, lp[0][k]);
    maxx = std::max(maxx, lp[0][k]);
    miny = std::min(miny, lp[0][k + 1]);
    maxy = std::max(maxy, lp[0][k + 1]);
  }
  EXPECT_NEAR(minx, bx[0], 1e-5);
  EXPECT_NEAR(maxx, bx[1], 1e-5);
  EXPECT_NEAR(miny, by[0], 1e-5);
  EXPECT_NEAR(maxy, by[1], 1e-5);
  EXPECT_EQ(md_check(h), "");
  mf_stepflag(0, 2);
}

// Every way out puts back the chord tolerance, the text mode and the text box switch; the
// failing ones leave the old fill as it was.
TEST_F(Redraw, DisplayStateRestoredOnEveryExit) {
  struct Case {
    const char* what;
    bool open;    // the boundary does not close
    bool nofill;  // the area fill has no fill element
    int32_t status;
  };
  const Case cases[] = {
      {"success", false, false, 0},
      {"no loop", true, false, 3},
      {"no fill element", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ELEM_REF> ls = {line(0, 0, 4, 0), line(4, 0, 4, 3), line(4, 3, 0, 3)};
    if (!c.open) ls.push_back(line(0, 3, 0, 0));
    ELEM_REF a = c.nofill ? tm_newelem(h, 3025, 0, 0) : area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
    const std::vector<int32_t> before = c.nofill ? std::vector<int32_t>{} : fill_words(a);
    list(ls);
    dspstat.chord_tol = 0.01f;
    dspstat.txt_hlbox = 0;
    mf_stepflag(0, 5);
    afca.tolset = 0.5;  // the profile's area-fill tolerance
    int32_t st = 0;
    dp_redrawm(2, a, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(dspstat.chord_tol, 0.01f);
    EXPECT_EQ(mf_stepflag(1, 0), 5);
    EXPECT_EQ(dspstat.txt_hlbox, 0);
    EXPECT_EQ(dspstat.piece_count, 0);
    EXPECT_EQ(md_check(h), "");
    if (c.status != 0 && !c.nofill) {
      EXPECT_EQ(fill_words(a), before);
    }
  }
  mf_stepflag(0, 0);
}

// Every allocation of the rebuild in turn fails (the new fill element first): each failure
// leaves the old fill whole, nothing behind, the display state restored; once nothing fails
// the fill is rebuilt.
TEST_F(Redraw, AnInjectedFailureLeavesTheOldFill) {
  int32_t failures = 0;
  bool rebuilt = false;
  for (int n = 0; n < 50 && !rebuilt; ++n) {
    SCOPED_TRACE(n);
    const std::vector<ELEM_REF> ls = {line(0, 0, 4, 0), line(4, 0, 4, 3), line(4, 3, 0, 3),
                                      line(0, 3, 0, 0)};
    ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
    const std::vector<int32_t> before = fill_words(a);
    list(ls);
    dspstat.chord_tol = 0.01f;
    mf_stepflag(0, 5);
    // A data array without spare room: the new fill element grows it.
    PAKDAT(h, 0);
    const int32_t* rec = md_recptr(h);
    const int32_t room = rec[MR_DATAALLOC] - rec[MR_DATAEND] - 1;
    const ELEM_REF filler = room > 2 ? tm_newelem(h, 1, 0, room - 2) : ELEM_REF{0, 0};
    rec = md_recptr(h);
    ASSERT_EQ(rec[MR_DATAALLOC] - rec[MR_DATAEND] - 1, 0);
    const int32_t live = tm_livecount(h);
    int32_t st = 0;
    arena_fail_after(n);
    dp_redrawm(2, a, st);
    arena_fail_after(-1);
    EXPECT_EQ(dspstat.chord_tol, 0.01f);
    EXPECT_EQ(mf_stepflag(1, 0), 5);
    EXPECT_EQ(md_check(h), "");
    if (st == 0) {
      rebuilt = true;
      EXPECT_EQ(loops_of(a).size(), 1u);
    } else {
      ++failures;
      EXPECT_EQ(fill_words(a), before);
      EXPECT_EQ(tm_livecount(h), live) << "the new fill element is not left behind";
    }
    if (filler.off != 0) tm_freeelem(filler);
  }
  mf_stepflag(0, 0);
  EXPECT_TRUE(rebuilt);
  EXPECT_GT(failures, 0);
}

TEST_F(Redraw, TheLoopLimitKeepsTheOldFill) {
  // 256 closed circles: one loop too many.
  std::vector<ELEM_REF> cs;
  for (int32_t k = 0; k < 256; ++k) cs.push_back(arc(k % 16, k / 16, 0.2, 0, 2 * kPi));
  ELEM_REF a = area({{0, {{90, 90}, {100, 90}, {100, 100}}}});
  const std::vector<int32_t> before = fill_words(a);
  dspstat.chord_tol = 0.05f;
  list(cs);
  int32_t st = 0;
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(fill_words(a), before);
  EXPECT_EQ(md_check(h), "");
  // 255 of them fit.
  cs.pop_back();
  list(cs);
  dp_redrawm(2, a, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(loops_of(a).size(), 255u);
}

// A boundary of more pieces than the collector holds: a square and a closed polygon of many
// sides. What the collector took would chain into the square alone (or no loop at all);
// the fill is reported as not rebuilt and keeps its loops. At the collector's size the two
// loops come back whole.
TEST_F(Redraw, ABoundaryBeyondTheCollectorIsReportedAndKeepsTheOldFill) {
  auto polygon = [&](int32_t sides, std::vector<ELEM_REF>& out) {
    const double r = 50.0;
    for (int32_t k = 0; k < sides; ++k) {
      const double a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
      out.push_back(
          line(200 + r * std::cos(a0), r * std::sin(a0), 200 + r * std::cos(a1), r * std::sin(a1)));
    }
  };
  // Each case its own elements: a rebuilt fill takes its boundary into its view set.
  auto square = [&] {
    return std::vector<ELEM_REF>{line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10),
                                 line(0, 10, 0, 0)};
  };
  struct Case {
    std::vector<ELEM_REF> elems;
    int32_t status;
    std::size_t loops;  // of the rebuilt fill
  };
  std::vector<Case> cases(3);
  cases[0].elems = square();  // the square first: the collector takes it whole
  polygon(DP_COLLPIECES - 3, cases[0].elems);
  cases[0].status = 4;
  polygon(DP_COLLPIECES + 1, cases[1].elems);  // one loop, one piece too many
  cases[1].status = 4;
  cases[2].elems = square();
  polygon(DP_COLLPIECES - 4, cases[2].elems);  // exactly the collector's pieces
  cases[2].status = 0;
  cases[2].loops = 2;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ELEM_REF a = area({{0, {{90, 90}, {100, 90}, {100, 100}}}});
    const std::vector<int32_t> before = fill_words(a);
    list(c.elems);
    int32_t st = -1;
    dp_redrawm(2, a, st);
    EXPECT_EQ(st, c.status) << "case " << i;
    if (c.status != 0) {
      EXPECT_EQ(fill_words(a), before) << "case " << i;
    } else {
      const auto got = loops_of(a);
      ASSERT_EQ(got.size(), c.loops) << "case " << i;
      std::vector<std::size_t> sizes = {got[0].size() / 2, got[1].size() / 2};
      std::sort(sizes.begin(), sizes.end());
      EXPECT_EQ(sizes, (std::vector<std::size_t>{4, DP_COLLPIECES - 4})) << "case " << i;
    }
    EXPECT_EQ(dp_coll.refused, 0) << "the rebuild leaves the collector empty";
    EXPECT_EQ(md_check(h), "");
  }
}

TEST_F(Redraw, OtherModesReportOne) {
  ELEM_REF a = area({{0, {{9, 9}, {10, 9}, {10, 10}}}});
  int32_t st = 0;
  dp_redrawm(1, a, st);
  EXPECT_EQ(st, 1);
}

// ---- list helpers ----------------------------------------------------------------------------

class SortList : public CurveTest {
 protected:
  SelModel m;
  void SetUp() override {
    CurveTest::SetUp();
    store_start();
    int32_t st = 0;
    md_micainit(md_anchor(), st);
    m = sm_build(1, 0);
    md_select(m.h);
    md_recptr(m.h)[MR_MAINVIEW] = m.mains[0];
    // The view takes elements of the hatch part's record kind.
    int32_t kind = 0, hint[2] = {0, 0};
    el_reckind(2011, 0, kind);
    mf_strvprec(-1, ELEM_REF{m.h, m.mains[0]}, kind, kind, hint, st);
  }
};

TEST_F(SortList, TheHatchPartIsMadeOnceAndTakesRecords) {
  ELEM_REF a = tm_newelem(m.h, 3025, 0, 0);
  tm_addcomp(a, tm_newelem(m.h, 2010, 0, 10));
  const int32_t v1[3] = {11, 12, 13}, v2[1] = {21};
  int32_t st = 0;
  dp_sortlst(a, 2, 3, v1, st);
  ASSERT_EQ(st, 0);
  ELEM_REF f{0, 0}, part{0, 0};
  el_fillparts(a, f, part, st);
  ASSERT_NE(part.off, 0);
  EXPECT_EQ(el_gettype(part), 2011);
  dp_sortlst(a, 1, 1, v2, st);
  ASSERT_EQ(st, 0);
  ELEM_REF f2{0, 0}, part2{0, 0};
  el_fillparts(a, f2, part2, st);
  EXPECT_EQ(part2.off, part.off);
  // Through the part itself as well.
  dp_sortlst(part, 7, 0, nullptr, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(el_datlen(part), 7);
  int32_t w[7];
  el_getwords(part, 7, 0, w);
  EXPECT_EQ(w[0], (2 << 16) | 4);
  EXPECT_EQ(std::vector<int32_t>(w + 1, w + 4), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(w[4], (1 << 16) | 2);
  EXPECT_EQ(w[5], 21);
  EXPECT_EQ(w[6], (7 << 16) | 1);
  EXPECT_EQ(md_check(m.h), "");
  ELEM_REF l = tm_newelem(m.h, 2, 0, 5);
  dp_sortlst(l, 1, 1, v2, st);
  EXPECT_EQ(st, 1);
}

// The groups appended to an area fill's hatch part read back through the hatch display as
// the lines and dashes they were written with.
TEST_F(SortList, GroupsAppendedToTheHatchPartDrawAsWritten) {
  ELEM_REF a = tm_newelem(m.h, 3025, 0, 0);
  tm_addcomp(a, tm_newelem(m.h, 2010, 0, 10));
  const auto f = [](float v) { return word_fromflt(v); };
  // Solid, normal (0, 1): y = 1 from x 0 to 2, y = 3 from x 4 to 6.
  const int32_t solid[8] = {f(0), f(1), f(1), f(0), f(2), f(3), f(4), f(6)};
  // Dashed: 2 dash values (dash 2, gap 1), phase 0, scale 1, normal (0, 1), y = 5 over 0..10.
  const int32_t dashed[10] = {0, 2, (2 << 16) | 1, f(0), f(1), f(0), f(1), f(5), f(0), f(10)};
  int32_t st = 0;
  dp_sortlst(a, 1, 8, solid, st);
  ASSERT_EQ(st, 0);
  dp_sortlst(a, 2, 10, dashed, st);
  ASSERT_EQ(st, 0);
  ELEM_REF fe{0, 0}, part{0, 0};
  el_fillparts(a, fe, part, st);
  ASSERT_NE(part.off, 0);
  EXPECT_EQ(md_check(m.h), "");
  int32_t drawn = 0;
  dspstat.mask_on = 0;
  gi_plb(3000);  // the label the part's output goes before
  dp_drw2011(part, el_datablk(part) + 1, drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  using Seg = std::tuple<float, float, float>;  // y, x0, x1
  std::vector<Seg> segs;
  for (const El& e : of(PHIGS_EL_X_POLYLINE_SET))
    for (int32_t end : e.i) {
      EXPECT_FLOAT_EQ(e.y(end - 2), e.y(end - 1));
      segs.emplace_back(e.y(end - 2), e.x(end - 2), e.x(end - 1));
    }
  EXPECT_EQ(segs,
            (std::vector<Seg>{{1, 0, 2}, {3, 4, 6}, {5, 0, 1}, {5, 2, 4}, {5, 5, 7}, {5, 8, 10}}));
}

TEST_F(SortList, GrowingKeepsTheWordsOrTheOldBlock) {
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  ut_getarr(0, 4, base, index, st);
  ASSERT_EQ(st, 0);
  int32_t* w = ut_wordat(base, index);
  for (int32_t k = 0; k < 4; ++k) w[k] = 100 + k;
  int32_t bigger = 0;
  dp_lstgrow(0, 5000, base, index, bigger, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(bigger, 0);
  int32_t* g = ut_wordat(base, bigger);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(g[k], 100 + k);
  // Beyond what can be had: index 0, the old block kept.
  int32_t none = 7;
  dp_lstgrow(0, INT32_MAX / 4 - 1, base, bigger, none, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(ut_wordat(base, bigger)[3], 103);
  ut_freearr(0, base, bigger);
}

}  // namespace
