// One picture: lines with every end-symbol code, thin, wide, dashed and filled circles and
// arcs, points and a filled point list, drawn by their display routines into one structure
// posted on the screen.
#include <numbers>

#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/elements/dpcircd.h"
#include "display/elements/dpline.h"
#include "display/elements/dppoint.h"
#include "graphics/gi_fixture.h"
#include "graphics/giwk.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

constexpr double kPi = std::numbers::pi;

class DpGeomPicture : public GiTest {
 protected:
  // Set by the test once tm_newmodel has run; make() creates its elements in this model, so it
  // must not be called earlier.
  int32_t h = 0;
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font,
                int32_t width, int32_t start, int32_t end) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(v.size()));
    el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    ELEM_INFO info{};
    int32_t count = 0;
    // The header is read back before it is changed, so words not assigned below, such as 0, 1 and
    // 5, keep what tm_newelem stored.
    el_unpack(e, info, count);
    info.w[2] = 1;
    info.w[3] = font;
    info.w[4] = width;
    info.w[6] = start;
    info.w[7] = end;
    el_puthdr(e, info);
    return e;
  }
};

TEST_F(DpGeomPicture, EveryCodeCirclesArcsAndPoints) {
  user32_set_screen_size(320, 240);
  // 0.32 over 320 pixels and 0.24 over 240 give the same 0.001 per pixel both ways, so circles
  // stay round.
  phstat.dsp_metres[0] = 0.32f;
  phstat.dsp_metres[1] = 0.24f;
  store_start();
  ASSERT_EQ(start_ws(), 0);
  gi_setscrn();
  gi_seterrhnd();
  h = tm_newmodel(1);
  md_select(h);
  const float id3[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float clip[4] = {0.0f, 1.0f, 0.0f, 0.75f};
  // With both matrices the identity, element coordinates reach view 2 unchanged; all shapes must
  // therefore lie within 0 to 1 by 0 to 0.75.
  gi_setvwrep(1, 2, id3, id3, clip, 1, 1, 2, 0, 0, 1);
  DSPSTAT& d = dspstat;
  d.pix_ref = 0.1f;
  d.chord_tol = 0.0005f;
  d.scale_ratio = 1.0f;
  d.view_scale = 1.0f;
  int32_t id = 0;
  dp_strid(6, h, 1, id);
  dp_elattr(2, id);
  gi_opnst(id);
  d.str_class = 6;
  d.attr_new = 1;
  int32_t drawn = 0;
  auto line = [&](double x0, double x1, double y, int32_t font, int32_t width, int32_t s,
                  int32_t e) {
    // The values give a horizontal line: direction (0, 1) at distance y, running from x0 to x1.
    ELEM_REF r = make(2, 0, {0.0, 1.0, y, x0, x1}, font, width, s, e);
    dp_drwline(r, el_datablk(r) + 1, drawn, 0, 0);
  };
  // Codes 1-34 at both ends, two columns of 17 rows.
  for (int32_t code = 1; code <= 34; ++code) {
    // Code 17 ends the first column (row 16, y = 0.08); code 18 starts the second at row 0, y =
    // 0.72.
    const int32_t col = (code - 1) / 17, row = (code - 1) % 17;
    const double x0 = col == 0 ? 0.05 : 0.30;
    line(x0, x0 + 0.18, 0.72 - 0.04 * row, 0, 0, code, code);
  }
  auto circ = [&](double cx, double cy, double r, double a1, double a2, int32_t font,
                  int32_t width) {
    ELEM_REF c = make(3, 0, {cx, cy, r, a1, a2}, font, width, 0, 0);
    dp_drwcirc(c, el_datablk(c) + 1, drawn, 0, 0);
  };
  circ(0.62, 0.62, 0.08, 0.0, 2.0 * kPi, 0, 0);   // thin circle
  circ(0.84, 0.62, 0.08, 0.3, 2.5, 0, 5);         // wide arc
  circ(0.62, 0.40, 0.08, 0.0, 2.0 * kPi, 21, 0);  // dashed circle
  circ(0.84, 0.40, 0.08, 0.0, 2.0 * kPi, -1, 0);  // filled disc
  // The quarter sweep is closed by its chord, not through the centre.
  circ(0.62, 0.16, 0.08, 0.0, kPi / 2.0, -1, 0);  // filled segment
  // Points and a filled triangle.
  for (int32_t k = 0; k < 3; ++k) {
    ELEM_REF p = make(1, 0, {0.78 + 0.05 * k, 0.22}, 0, 0, 0, 0);
    dp_drwpnt(p, el_datablk(p) + 1, drawn, 0, 0);
  }
  // After a leading 0.0 come three x, y pairs; font -1 asks for the fill.
  ELEM_REF t = make(21, 0, {0.0, 0.76, 0.05, 0.94, 0.05, 0.85, 0.15}, -1, 0, 0, 0);
  dp_drwt21(t, el_datablk(t) + 1, drawn, 0, 0);
  // Everything drawn since gi_opnst is in this one structure, which is closed, posted to view 2
  // and updated before the screen is compared.
  gi_clsst();
  gi_pxpostv(1, 2, id, 0.5f);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "display", "geometry", 8, 40));
  gi_pxupostv(1, 2, id);
  gi_rstst(id, 1);
}

}  // namespace
