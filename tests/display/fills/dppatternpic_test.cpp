// One picture of hatched and patterned area fills: solid hatching at 30 degrees, dashed
// hatching at -30 degrees, and a pattern of lines and arcs at 30 degrees over a fill with a
// hole and an island, part of it masked by a higher fill that hides what it covers.
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/fills/dphatch.h"
#include "display/fills/dppattern.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/viewset.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

constexpr double kPi = std::numbers::pi;

int32_t fw(double v) {
  return word_fromflt(static_cast<float>(v));
}

class DpPatternPicture : public GiTest {
 protected:
  int32_t h = 0;

  static void outline(const std::vector<std::pair<double, double>>& p) {
    std::vector<float> x, y;
    for (const auto& [a, b] : p) {
      x.push_back(static_cast<float>(a));
      y.push_back(static_cast<float>(b));
    }
    x.push_back(x.front());
    y.push_back(y.front());
    gi_ppl(static_cast<int32_t>(x.size()), x.data(), y.data());
  }
  // Lines of normal (cos t, sin t) spaced d apart, cut to the box x0..x1, y0..y1: triples
  // c, s0, s1.
  static std::vector<int32_t> hatch_lines(double t, double d, double x0, double y0, double x1,
                                          double y1) {
    const double a = std::cos(t), b = std::sin(t);
    std::vector<int32_t> w;
    const double cs[4] = {a * x0 + b * y0, a * x1 + b * y0, a * x0 + b * y1, a * x1 + b * y1};
    const double cmin = *std::min_element(cs, cs + 4), cmax = *std::max_element(cs, cs + 4);
    for (double c = std::ceil(cmin / d) * d; c < cmax; c += d) {
      // Points c(a, b) + s(b, -a) inside the box: s within each slab.
      double lo = -1e9, hi = 1e9;
      auto slab = [&](double p0, double dir, double mn, double mx) {
        if (std::fabs(dir) < 1e-12) {
          if (p0 < mn || p0 > mx) lo = 1, hi = 0;
          return;
        }
        double s0 = (mn - p0) / dir, s1 = (mx - p0) / dir;
        if (s0 > s1) std::swap(s0, s1);
        lo = std::max(lo, s0);
        hi = std::min(hi, s1);
      };
      slab(c * a, b, x0, x1);
      slab(c * b, -a, y0, y1);
      if (hi > lo) w.insert(w.end(), {fw(c), fw(lo), fw(hi)});
    }
    return w;
  }
  ELEM_REF hatch_part(const std::vector<int32_t>& words, int32_t colour) {
    ELEM_REF p = tm_newelem(h, 2011, 0, static_cast<int32_t>(words.size()));
    el_putwords(p, static_cast<int32_t>(words.size()), 0, words.data());
    el_hdrw(p)[EH_ATTR + 1] = colour << 16;
    return p;
  }
  static int32_t* data(const ELEM_REF& e) { return el_datablk(e) + 1; }
};

TEST_F(DpPatternPicture, HatchedAndPatternedFills) {
  user32_set_screen_size(400, 300);
  phstat.dsp_metres[0] = 0.4f;
  phstat.dsp_metres[1] = 0.3f;
  store_start();
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  gi_seterrhnd();
  h = tm_newmodel(1);
  md_select(h);
  md_vsstart();
  tm_newelem(h, 20, 0, 20);
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 0, 0, 1);
  int32_t id = 0;
  dp_strid(6, h, 1, id);
  dp_elattr(2, id);
  gi_opnst(id);
  DSPSTAT& d = dspstat;
  d.str_class = 11;
  d.attr_new = 1;
  d.pix_ref = 0.2f;
  d.chord_tol = 0.0005f;
  d.scale_ratio = 1.0f;
  d.view_scale = 0.1f;
  d.mask_on = 0;
  setclr(6, 0, 0, 0);
  int32_t drawn = 0;
  // Solid hatching at 30 degrees.
  {
    const double t = kPi / 6 + kPi / 2;
    std::vector<int32_t> lines = hatch_lines(t, 0.02, 0.04, 0.42, 0.30, 0.70);
    std::vector<int32_t> g = {static_cast<int32_t>(3 + lines.size()) | (1 << 16), fw(std::cos(t)),
                              fw(std::sin(t))};
    g.insert(g.end(), lines.begin(), lines.end());
    ELEM_REF p = hatch_part(g, 0);
    outline({{0.04, 0.42}, {0.30, 0.42}, {0.30, 0.70}, {0.04, 0.70}});
    dp_drw2011(p, data(p), drawn, 0, 0);
  }
  // Dashed hatching at -30 degrees: dash 4, gap 2 (units of 0.005), phase 0.
  {
    const double t = -kPi / 6 + kPi / 2;
    std::vector<int32_t> lines = hatch_lines(t, 0.025, 0.04, 0.05, 0.30, 0.36);
    std::vector<int32_t> g = {
        0, 0, 2, (4 << 16) | 2, fw(0.0), fw(0.005), fw(std::cos(t)), fw(std::sin(t))};
    g.insert(g.end(), lines.begin(), lines.end());
    g[0] = static_cast<int32_t>(g.size()) | (2 << 16);
    ELEM_REF p = hatch_part(g, 0);
    outline({{0.04, 0.05}, {0.30, 0.05}, {0.30, 0.36}, {0.04, 0.36}});
    dp_drw2011(p, data(p), drawn, 0, 0);
  }
  // A pattern of a line and two arcs at 30 degrees over a fill with a hole and an island;
  // a higher fill over its right part hides the pattern there.
  const std::vector<std::pair<double, double>> outer = {
      {0.36, 0.06}, {0.96, 0.10}, {0.94, 0.68}, {0.60, 0.72}, {0.38, 0.60}};
  const std::vector<std::pair<double, double>> hole = {
      {0.48, 0.22}, {0.70, 0.22}, {0.70, 0.52}, {0.48, 0.52}};
  const std::vector<std::pair<double, double>> island = {
      {0.54, 0.30}, {0.64, 0.30}, {0.64, 0.44}, {0.54, 0.44}};
  ELEM_REF fe{0, 0};
  {
    int32_t n = 10;
    for (const auto* l : {&outer, &hole, &island}) n += 1 + 2 * static_cast<int32_t>(l->size());
    fe = tm_newelem(h, 2010, 0, n, true);
    const int32_t packed = 3;
    el_putints(fe, 1, 2, &packed);
    const double place[5] = {0.0, 0.0, kPi / 6, 0.04, 0.0};
    el_putpts(fe, 5, 5, place);
    int32_t at = 10, level = 0;
    for (const auto* l : {&outer, &hole, &island}) {
      const int32_t len = 1 + 2 * static_cast<int32_t>(l->size());
      const int32_t hdr = len | (level++ << 16);
      el_putints(fe, 1, at, &hdr);
      std::vector<double> v;
      for (const auto& [x, y] : *l) v.insert(v.end(), {x, y});
      el_putpts(fe, static_cast<int32_t>(v.size()), at + 1, v.data());
      at += len;
    }
  }
  std::vector<int32_t> pw(4);
  word_putdbl(pw.data(), 1.0);
  word_putdbl(pw.data() + 2, 1.0);
  auto entry = [&](int32_t type, std::initializer_list<double> v) {
    pw.insert(pw.end(), {type, 0, 0, 5, 0, 0, 0, 0});
    for (double x : v) {
      int32_t dw[2];
      word_putdbl(dw, x);
      pw.insert(pw.end(), {dw[0], dw[1]});
    }
  };
  entry(2, {0.0, 1.0, 0.5, 0.0, 1.0});       // the line y = 0.5 across the tile
  entry(3, {0.5, 0.5, 0.3, 0.0, kPi});       // an upper half circle
  entry(3, {0.0, 0.0, 0.25, 0.0, 2 * kPi});  // a full circle about the tile's corner
  pw.push_back(0);
  ELEM_REF part = tm_newelem(h, 2012, 0, static_cast<int32_t>(pw.size()));
  el_putwords(part, static_cast<int32_t>(pw.size()), 0, pw.data());
  ELEM_REF area = tm_newelem(h, 3025, 0, 0);
  tm_addcomp(area, fe);
  tm_addcomp(area, part);
  // The masking fill, level 1, hiding (mode 1).
  {
    const std::vector<std::pair<double, double>> m = {
        {0.78, 0.02}, {0.99, 0.02}, {0.99, 0.74}, {0.78, 0.74}};
    ELEM_REF mf = tm_newelem(h, 2010, 0, 11 + 8, true);
    const int32_t packed = 1, hdr = 9;
    el_putints(mf, 1, 2, &packed);
    el_putints(mf, 1, 10, &hdr);
    std::vector<double> v;
    for (const auto& [x, y] : m) v.insert(v.end(), {x, y});
    el_putpts(mf, 8, 11, v.data());
    ELEM_REF ma = tm_newelem(h, 3025, 0, 0);
    tm_addcomp(ma, mf);
    el_vssetnum(ma, 1, st);
    el_vssetval(ma, 1, st);
    const float e[7] = {
        0.78f, 0.02f, 0.99f, 0.74f, 0.885f, 0.38f, static_cast<float>(std::hypot(0.105, 0.36))};
    int32_t ew[7];
    std::memcpy(ew, e, sizeof ew);
    el_vssetext(ma, ew, st);
    md_vsnode(ma, st);
    outline(m);
  }
  outline(outer);
  outline(hole);
  outline(island);
  d.mask_on = 1;
  dp_drw2012(part, 1, data(part), data(fe), drawn, 0, 0, 1);
  d.mask_on = 0;
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "patterns", 8, 40));
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

}  // namespace
