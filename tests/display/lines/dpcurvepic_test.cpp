// One picture of the curve output: the built-in fonts on the hardware and the software road,
// the patterned line types, wide lines with the three end styles, wide arcs, a break line
// and the end gaps of font 7, drawn through the font begin and dp_curve into one structure.
#include <cmath>
#include <numbers>

#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/elhdr.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class DpCurvePicture : public GiTest {
 protected:
  ELEM_REF elem{0, 0};

  void line(int32_t font, int32_t width, float x0, float y0, float x1, float y1) {
    int32_t st = 0;
    dp_fontctl(1, 0, elem, font, width, st);
    const float x[2] = {x0, x1}, y[2] = {y0, y1};
    dp_curve(elem, 1, 0, 2, x, y);
    dp_fontctl(2, 0, elem, font, width, st);
  }
  void arc(int32_t font, int32_t width, float cx, float cy, float r, float a0, float a1) {
    int32_t st = 0;
    dp_fontctl(1, 0, elem, font, width, st);
    const float x[3] = {cx, r, a0}, y[3] = {cy, 0.0f, a1};
    dp_curve(elem, a1 - a0 >= 2 * kPi ? 2 : 3, 0, 3, x, y);
    dp_fontctl(2, 0, elem, font, width, st);
  }
};

TEST_F(DpCurvePicture, FontsWidthsAndArcs) {
  user32_set_screen_size(400, 300);
  phstat.dsp_metres[0] = 0.4f;
  phstat.dsp_metres[1] = 0.3f;
  store_start();
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  gi_seterrhnd();
  const int32_t h = tm_newmodel(1);
  md_select(h);
  tm_newelem(h, 20, 0, 20);
  int32_t w[4] = {}, state = 0, st = -1;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);
  // Width entry 1: 0.012 model units.
  int32_t unit = 0;
  double value = 0.012;
  at_entry(3, 1, 0, unit, value, st);
  ASSERT_EQ(st, 0);
  elem = tm_newelem(h, 2, 0, 4);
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
  setclr(6, 0, 0, 0);
  // Fonts 0-9 on the hardware road (left) and on the software road (middle).
  for (int32_t f = 0; f <= 9; ++f) {
    const float y = 0.72f - 0.03f * f;
    d.mask_on = 0;
    line(f, 0, 0.02f, y, 0.30f, y);
    d.mask_on = 1;
    line(f, 0, 0.35f, y, 0.63f, y);
  }
  d.mask_on = 0;
  // Types 21-38 (right).
  for (int32_t t = 21; t <= 38; ++t) {
    const float y = 0.72f - 0.022f * (t - 21);
    line(t, 0, 0.68f, y, 0.98f, y);
  }
  // Wide lines with flat, square and rounded ends, and a wide dashed one.
  const int32_t styles[3] = {59, 60, 0};
  for (int32_t k = 0; k < 3; ++k) {
    d.end_style[0] = d.end_style[1] = styles[k];
    const float y = 0.38f - 0.04f * k;
    line(0, 1, 0.05f, y, 0.30f, y + 0.02f);
  }
  d.end_style[0] = d.end_style[1] = 59;
  line(3, 1, 0.05f, 0.25f, 0.30f, 0.25f);
  // Wide arcs: a quarter with flat ends, a half with rounded ends, a full circle.
  d.end_style[0] = d.end_style[1] = 59;
  arc(0, 1, 0.42f, 0.22f, 0.08f, 0.0f, kPi / 2);
  d.end_style[0] = d.end_style[1] = 0;
  arc(0, 1, 0.60f, 0.22f, 0.07f, 0.0f, kPi);
  arc(0, 1, 0.85f, 0.22f, 0.06f, 0.0f, 2 * kPi);
  // Thin arcs: dashed and centre line, and font 7.
  arc(3, 0, 0.42f, 0.22f, 0.04f, 0.0f, 2 * kPi);
  d.mask_on = 1;
  arc(5, 0, 0.60f, 0.22f, 0.04f, 0.0f, 2 * kPi);
  d.mask_on = 0;
  arc(7, 0, 0.85f, 0.22f, 0.03f, 0.0f, 2 * kPi);
  // A break line and a font-7 line at the bottom.
  line(8, 0, 0.05f, 0.07f, 0.60f, 0.07f);
  line(7, 0, 0.65f, 0.07f, 0.95f, 0.07f);
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "curves", 8, 40));
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

}  // namespace
