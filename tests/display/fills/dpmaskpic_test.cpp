// One picture of area-fill masking: lines, an arc and a square fill area under two area
// fills, the left one hiding (mode 1), the right one showing the covered lines dashed (mode
// 2), with a small fill area of a higher level that stays whole under the left fill.
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/viewset.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class DpMaskPicture : public GiTest {
 protected:
  int32_t h = 0;
  ELEM_REF elem{0, 0};

  void line(float x0, float y0, float x1, float y1) {
    int32_t st = 0;
    dp_fontctl(1, 0, elem, 0, 0, st);
    const float x[2] = {x0, x1}, y[2] = {y0, y1};
    dp_curve(elem, 1, 0, 2, x, y);
    dp_fontctl(2, 0, elem, 0, 0, st);
  }
  void arc(float cx, float cy, float r, float a0, float a1) {
    int32_t st = 0;
    dp_fontctl(1, 0, elem, 0, 0, st);
    const float x[3] = {cx, r, a0}, y[3] = {cy, 0.0f, a1};
    dp_curve(elem, 3, 0, 3, x, y);
    dp_fontctl(2, 0, elem, 0, 0, st);
  }
  // An area fill of one loop, its node and its outline drawn as a plain polyline.
  void area_fill(const std::vector<float>& x, const std::vector<float>& y, int32_t mode) {
    const int32_t n = static_cast<int32_t>(x.size());
    ELEM_REF f = tm_newelem(h, 2010, 0, 11 + 2 * n, true);
    const int32_t packed = 1, hdr = 1 + 2 * n;
    el_putints(f, 1, 2, &packed);
    el_putints(f, 1, 10, &hdr);
    std::vector<double> v;
    float e[7] = {1e30f, 1e30f, -1e30f, -1e30f, 0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
      v.push_back(x[i]);
      v.push_back(y[i]);
      e[0] = std::min(e[0], x[i]);
      e[1] = std::min(e[1], y[i]);
      e[2] = std::max(e[2], x[i]);
      e[3] = std::max(e[3], y[i]);
    }
    el_putpts(f, 2 * n, 11, v.data());
    ELEM_REF a = tm_newelem(h, 3025, 0, 0);
    tm_addcomp(a, f);
    int32_t st = 0;
    el_vssetnum(a, 1, st);
    el_vssetval(a, mode, st);
    e[4] = (e[0] + e[2]) / 2;
    e[5] = (e[1] + e[3]) / 2;
    e[6] = std::hypot(e[2] - e[4], e[3] - e[5]);
    int32_t w[7];
    std::memcpy(w, e, sizeof w);
    el_vssetext(a, w, st);
    md_vsnode(a, st);
    gi_ppl(n, x.data(), y.data());
  }
};

TEST_F(DpMaskPicture, LinesArcAndFillAreaUnderTwoFills) {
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
  elem = tm_newelem(h, 2, 0, 4);
  const ELEM_REF island = tm_newelem(h, 2, 0, 4);
  el_vssetnum(island, 2, st);
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 0, 0, 1);
  int32_t id = 0;
  dp_strid(6, h, 1, id);
  dp_elattr(2, id);
  gi_opnst(id);
  DSPSTAT& d = dspstat;
  d.str_class = 6;
  d.attr_new = 1;
  d.pix_ref = 0.2f;
  d.chord_tol = 0.0005f;
  d.scale_ratio = 1.0f;
  d.view_scale = 0.1f;
  d.path_begin = d.path_end = 1;
  d.pat_dash = 0.01f;
  d.pat_gap = 0.005f;
  d.mask_on = 1;
  setclr(6, 0, 0, 0);
  // The fills: a square that hides, an octagon that shows the covered lines dashed.
  area_fill({0.15f, 0.45f, 0.45f, 0.15f, 0.15f}, {0.25f, 0.25f, 0.6f, 0.6f, 0.25f}, 1);
  std::vector<float> ox, oy;
  for (int i = 0; i <= 8; ++i) {
    ox.push_back(0.72f + 0.17f * std::cos(2 * kPi * (i % 8) / 8 + kPi / 8));
    oy.push_back(0.42f + 0.17f * std::sin(2 * kPi * (i % 8) / 8 + kPi / 8));
  }
  area_fill(ox, oy, 2);
  // Lines across both fills, and an arc through them.
  for (int k = 0; k < 5; ++k) {
    const float y = 0.30f + 0.06f * k;
    line(0.03f, y, 0.97f, y + 0.02f);
  }
  line(0.30f, 0.05f, 0.30f, 0.70f);
  line(0.70f, 0.05f, 0.74f, 0.70f);
  arc(0.45f, 0.30f, 0.28f, 0.0f, kPi);
  // A square fill area across the bottom edges of both fills.
  gi_psis(1);
  const float sx[5] = {0.25f, 0.80f, 0.80f, 0.25f, 0.25f},
              sy[5] = {0.10f, 0.10f, 0.32f, 0.32f, 0.10f};
  const int32_t n5 = 5;
  dp_fasmask(elem, 1, &n5, sx, sy);
  // The island of a higher level inside the hiding fill stays whole.
  const float ix[4] = {0.22f, 0.32f, 0.32f, 0.22f}, iy[4] = {0.45f, 0.45f, 0.55f, 0.55f};
  const int32_t n4 = 4;
  dp_fasmask(island, 1, &n4, ix, iy);
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "masking", 8, 40));
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

}  // namespace
