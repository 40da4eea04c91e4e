// Grid elements in windows: dot markers at the grid points each window sees, the density
// test, limits, rotated views, several windows, batches, damaged grids and 3-D windows.
#include "display/elements/dpgrid.h"

#include <cmath>
#include <set>

#include "display/dpstruct.h"
#include "display/mdlwin_fixture.h"
#include "model/root.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "tasks/edgrid.h"

namespace {

struct Grid {
  std::vector<double> xs{10.0}, ys{10.0};
  double ox = 0.0, oy = 0.0;
  int32_t limit = 0;
  int32_t lo[2] = {0, 0}, hi[2] = {0, 0};  // column, row
  int32_t disp = 1;
};

class DpGrid : public MdlWin {
 protected:
  ELEM_REF grid(const Grid& g) {
    const int32_t nx = static_cast<int32_t>(g.xs.size());
    std::vector<double> v(6, 0.0);
    v[4] = g.ox;
    v[5] = g.oy;
    v.insert(v.end(), g.xs.begin(), g.xs.end());
    v.insert(v.end(), g.ys.begin(), g.ys.end());
    ELEM_REF e = add(2004, 0, v);
    const auto pack = [](int32_t high, int32_t low) {
      return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) |
                                  (static_cast<uint32_t>(low) & 0xFFFFu));
    };
    const int32_t w[4] = {7 + nx, g.limit, pack(g.lo[0], g.lo[1]), pack(g.hi[0], g.hi[1])};
    el_putwords(e, 4, 0, w);
    // The model's grid: the element its current view leads to.
    int32_t st = 0;
    md_setrootent(1, 12, ELEM_REF{1, 1}, e, 0, st);
    EXPECT_EQ(st, 0);
    if (g.disp != 1) {
      ELEM_INFO info{};
      int32_t count = 0;
      el_unpack(e, info, count);
      info.w[2] = g.disp;
      el_puthdr(e, info);
    }
    return e;
  }
  // The grid drawn on its own into a structure of the key (the dispatcher's result word).
  int32_t draw_direct(const ELEM_REF& e) {
    dspstat.str_scope = key;
    gi_opnst(4711);
    int32_t drawn = -1;
    dp_drw2004(el_datablk(e) + 1, drawn, 0, 0);
    gi_clsst();
    return drawn;
  }
  static std::vector<std::pair<float, float>> markers_in(int32_t strid) {
    std::vector<std::pair<float, float>> r;
    const std::vector<int32_t> t = elem_types(strid);
    for (std::size_t k = 0; k < t.size(); ++k) {
      if (t[k] != PHIGS_EL_POLYMARKER) continue;
      std::vector<int32_t> iv;
      std::vector<float> rv;
      contents(strid, static_cast<int32_t>(k + 1), iv, rv);
      const std::size_t n = rv.size() / 2;
      for (std::size_t j = 0; j < n; ++j) r.emplace_back(rv[j], rv[n + j]);
    }
    return r;
  }
  static std::set<float> xs_on(const std::vector<std::pair<float, float>>& p, float y) {
    std::set<float> r;
    for (const auto& q : p)
      if (std::fabs(q.second - y) < 1e-3f) r.insert(q.first);
    return r;
  }
  void TearDown() override {
    gi_pemst(4711);
    MdlWin::TearDown();
  }
};

TEST_F(DpGrid, ColumnStepsRepeatBothWays) {
  Grid g;
  g.xs = {1.0, 2.0};
  g.ys = {100.0};
  grid(g);
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 13.0f, 10.0f);
  show({w});
  const std::set<float> x = xs_on(points_of(PHIGS_EL_POLYMARKER).p, 0.0f);
  for (float want : {0.0f, 1.0f, 3.0f, 4.0f, 6.0f, -2.0f, -3.0f, -5.0f, -6.0f})
    EXPECT_EQ(x.count(want), 1u) << want;
  for (float not_there : {2.0f, 5.0f, -1.0f, -4.0f}) EXPECT_EQ(x.count(not_there), 0u) << not_there;
}

TEST_F(DpGrid, DensityTestAgainstTheFirstApplicationValue) {
  Grid g;  // steps of 10
  ELEM_REF e = grid(g);
  view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f, 1.0f);
  int32_t st = 0;
  WMADDMDL(wmca.wdoq.fwd->id, key, dp_a, pp_x, st);
  EXPECT_EQ(draw_direct(e), 1);
  std::vector<std::pair<float, float>> m = markers_in(4711);
  EXPECT_EQ(xs_on(m, 0.0f), (std::set<float>{-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}));
  gi_pemst(4711);
  Grid fine;
  fine.xs = {4.0};
  fine.ys = {4.0};
  ELEM_REF f = grid(fine);
  EXPECT_EQ(draw_direct(f), 2);
  EXPECT_TRUE(markers_in(4711).empty());
}

TEST_F(DpGrid, LimitsThatExcludeTheViewDrawNothing) {
  Grid g;
  g.limit = 2;
  g.lo[0] = 50;
  g.lo[1] = 50;
  g.hi[0] = 60;
  g.hi[1] = 60;
  ELEM_REF e = grid(g);
  view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  int32_t st = 0;
  WMADDMDL(wmca.wdoq.fwd->id, key, dp_a, pp_x, st);
  EXPECT_EQ(draw_direct(e), 0);
  EXPECT_TRUE(markers_in(4711).empty());
  // Limits inside the view cut the range.
  Grid in = g;
  in.lo[0] = -1;
  in.lo[1] = 0;
  in.hi[0] = 1;
  in.hi[1] = 0;
  EXPECT_EQ(draw_direct(grid(in)), 1);
  EXPECT_EQ(xs_on(markers_in(4711), 0.0f), (std::set<float>{-10.0f, 0.0f, 10.0f}));
  EXPECT_EQ(markers_in(4711).size(), 3u);
}

TEST_F(DpGrid, RotatedViewIsCoveredAndTwoWindowsAddTheirRanges) {
  Grid g;
  g.xs = {3.0};
  g.ys = {3.0};
  grid(g);
  const float th = 0.6f, cx = 2.0f, cy = -1.0f, hw = 12.0f, hh = 7.0f;
  const int32_t a = view_window(0, 0, 0.5f, 0.5f, 1.0f, th, cx, cy, 2 * hw, 2 * hh);
  const int32_t b = view_window(0.5f, 0, 1, 0.5f, 1.0f, 0.0f, 300.0f, 300.0f, 10.0f, 10.0f);
  show({a, b});
  const std::vector<std::pair<float, float>> m = points_of(PHIGS_EL_POLYMARKER).p;
  std::set<std::pair<int, int>> got;
  for (const auto& q : m)
    got.insert({static_cast<int>(std::lround(q.first / 3.0)),
                static_cast<int>(std::lround(q.second / 3.0))});
  // Every grid point inside window a's rotated rectangle is there.
  int32_t inside = 0;
  for (int i = -20; i <= 20; ++i)
    for (int j = -20; j <= 20; ++j) {
      const double x = 3.0 * i - cx, y = 3.0 * j - cy;
      const double u = x * std::cos(th) + y * std::sin(th),
                   v = -x * std::sin(th) + y * std::cos(th);
      if (std::fabs(u) > hw || std::fabs(v) > hh) continue;
      ++inside;
      EXPECT_EQ(got.count({i, j}), 1u) << i << " " << j;
    }
  EXPECT_GT(inside, 20);
  // Window b adds the points around (300, 300) to the same structure.
  EXPECT_EQ(got.count({100, 100}), 1u);
  EXPECT_EQ(got.count({30, 30}), 0u);
}

TEST_F(DpGrid, MarkersGoOutInBatchesOf2500) {
  Grid g;
  g.xs = {1.0};
  g.ys = {1.0};
  grid(g);
  // 61 by 61 grid points.
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 60.0f, 60.0f, 0.01f);
  show({w});
  const Pts p = points_of(PHIGS_EL_POLYMARKER);
  EXPECT_EQ(p.sizes, (std::vector<int32_t>{2500, 61 * 61 - 2500}));
}

TEST_F(DpGrid, DamagedCountsAndHiddenGridsDrawNothing) {
  Grid g;
  ELEM_REF ok = grid(g);
  view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  int32_t st = 0;
  WMADDMDL(wmca.wdoq.fwd->id, key, dp_a, pp_x, st);
  // First row step index below 8 (no column steps) and beyond the values (no row steps).
  for (int32_t first : {7, 0, -3, 9, 200}) {
    SCOPED_TRACE(first);
    ELEM_REF e = grid(g);
    const int32_t w0 = first;
    el_putwords(e, 1, 0, &w0);
    int32_t info[9], s2 = 0;
    double o[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
    ed_rdmarker(0, e, info, o, xs, ys, s2);
    EXPECT_EQ(s2, 2);
    EXPECT_EQ(draw_direct(e), 0);
    EXPECT_TRUE(markers_in(4711).empty());
  }
  // Steps adding up to 0 in one direction.
  Grid zero;
  zero.xs = {5.0, -5.0};
  EXPECT_EQ(draw_direct(grid(zero)), 0);
  // Display state 0, hardcopy, hidden-line display.
  Grid hidden;
  hidden.disp = 0;
  EXPECT_EQ(draw_direct(grid(hidden)), 0);
  phstat.wkid = 2;
  EXPECT_EQ(draw_direct(ok), 0);
  phstat.wkid = 1;
  dspstat.hlhsr_on = 1;
  EXPECT_EQ(draw_direct(ok), 0);
  dspstat.hlhsr_on = 0;
  EXPECT_TRUE(markers_in(4711).empty());
  EXPECT_EQ(draw_direct(ok), 1);
  // Not a grid element, or no element at all.
  int32_t info[9], s3 = 0;
  double o[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
  ed_rdmarker(0, ELEM_REF{1, ok.off + 1}, info, o, xs, ys, s3);
  EXPECT_EQ(s3, 1);
  int32_t drawn = -1;
  int32_t none[2] = {0, 0};
  dp_drw2004(none, drawn, 0, 0);
  EXPECT_EQ(drawn, 0);
}

TEST_F(DpGrid, TheDrawingsGridStaysOnARedrawWhileAnotherModelIsCurrent) {
  // The drawing (model 1) has a grid of steps 10; a second model without one is shown in the
  // same window and made current, as the markup model is while it is edited.
  grid(Grid{});
  const int32_t w = view_window(0, 0, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 40.0f, 30.0f);
  show({w});
  const std::set<float> tens = {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f};
  ASSERT_EQ(xs_on(points_of(PHIGS_EL_POLYMARKER).p, 0.0f), tens);
  const std::size_t drawn = points_of(PHIGS_EL_POLYMARKER).p.size();
  int32_t st = -1;
  mf_newdrw(2, 0, "Notes", st);
  ASSERT_EQ(st, 0);
  md_select(2);
  const double line[5] = {0.0, 1.0, 0.0, -5.0, 5.0};
  const int32_t d[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF l{0, 0};
  int32_t id = 0;
  el_newrec(d, 5, line, id, l, st);
  ASSERT_EQ(st, 0);
  wm_walkmdl(0, 2, 1, &w, st);
  ASSERT_EQ(st, 0);
  const auto redraw = [&](int32_t code) {
    int32_t wdo = w, token = 0, c = code, s2 = -1;
    wmdprq(&wdo, &token, nullptr, &c, &s2);
    ASSERT_EQ(s2, 0);
    wmupd(&s2);
  };
  for (int32_t code : {1, 3}) {
    SCOPED_TRACE(code);
    redraw(code);
    EXPECT_EQ(md_curhdl(), 2) << "the current model stays";
    EXPECT_EQ(points_of(PHIGS_EL_POLYMARKER).p.size(), drawn);
    EXPECT_EQ(xs_on(points_of(PHIGS_EL_POLYMARKER).p, 0.0f), tens);
  }
  // A current model with a grid of its own shows that one (steps of 7), and the drawing's
  // comes back when the drawing is current again.
  const double g2[8] = {0, 0, 0, 0, 0.0, 0.0, 7.0, 7.0};
  const int32_t gd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
  ELEM_REF e2{0, 0};
  el_newrec(gd, 8, g2, id, e2, st);
  ASSERT_EQ(st, 0);
  const int32_t gw[4] = {8, 0, 0, 0};
  el_putwords(e2, 4, 0, gw);
  md_setrootent(2, 12, ELEM_REF{2, 1}, e2, 0, st);
  ASSERT_EQ(st, 0);
  redraw(1);
  const std::set<float> sevens = xs_on(points_of(PHIGS_EL_POLYMARKER).p, 0.0f);
  for (float x : {-14.0f, -7.0f, 0.0f, 7.0f, 14.0f}) EXPECT_EQ(sevens.count(x), 1u) << x;
  for (float x : sevens) EXPECT_EQ(std::fmod(x, 7.0f), 0.0f) << x;
  md_select(1);
  redraw(1);
  EXPECT_EQ(xs_on(points_of(PHIGS_EL_POLYMARKER).p, 0.0f), tens);
}

TEST_F(DpGrid, AWindowWhoseQueryFailsIsSkipped) {
  Grid g;
  ELEM_REF e = grid(g);
  const int32_t a = window(0, 0, 0.5f, 0.5f, 2);  // a 3-D window
  const int32_t b = view_window(0.5f, 0, 1, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f);
  int32_t st = 0;
  WMADDMDL(a, key, dp_a, pp_x, st);
  WMADDMDL(b, key, dp_a, pp_x, st);
  EXPECT_EQ(draw_direct(e), 1);
  EXPECT_EQ(markers_in(4711).size(), 9u);  // -10, 0, 10 both ways, from window b only
}

}  // namespace
