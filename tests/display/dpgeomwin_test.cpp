// One picture through the element display driver: lines with every end-symbol code, thin,
// wide, dashed and filled circles and arcs, points and a filled point list of one model,
// each drawn by dp_elem into the structures of the window that shows the model; once for the
// screen and once as a hardcopy workstation draws them (open arrowheads in their own width
// class, filled symbols with their edges).
#include <numbers>

#include "base/words.h"
#include "display/dpelem.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/wm_fixture.h"
#include "graphics/wmlayout.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "support/golden.h"
#include "support/model_checker.h"

namespace {

constexpr double kPi = std::numbers::pi;

class DpGeomWindow : public WmTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  int32_t h = 0, key = 0, w = 0;
  ELEM_REF owner{0, 0};  // the view record the elements belong to

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    int32_t st = 0;
    md_micainit(md_anchor(), st);
    h = tm_newmodel(1);
    md_select(h);
    owner = tm_newelem(h, 20601, 0, 4);
    ELEM_REF probe = tm_newelem(h, 2, 0, 4);
    el_hdrw(probe)[EH_OWNER] = owner.off;
    el_scopekey(probe, key, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(phigs_resize(1, 320, 240), 0);
    user32_set_screen_size(320, 240);
    gi_setscrn();
    w = window(0.0f, 0.0f, 1.0f, 0.75f);
    WMADDMDL(w, key, dp_a, pp_x, st);
    ASSERT_EQ(st, 0);
    wmca.curwdo = w;
    // Model units 0-1 across the window; chord tolerance and pixel reference as the
    // window's application values.
    const float v[6] = {0.1f, 0.0f, 0.5f, 0.375f, 1.0f, 0.75f};
    const int32_t parms[2] = {word_fromflt(0.0005f), word_fromflt(0.1f)};
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
    wm_droppending();
  }
  void TearDown() override {
    phstat.wkid = 1;
    dp_opnelst(ELEM_REF{0, 0}, 0);
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    WmTest::TearDown();
  }
  // An element of the window's model in display state 1 with header attributes.
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font,
                int32_t width, int32_t start, int32_t end) {
    ELEM_REF e = tm_newelem(h, type, sub, static_cast<int32_t>(v.size()));
    el_putpts(e, static_cast<int32_t>(v.size()), 0, v.data());
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[2] = 1;
    info.w[3] = font;
    info.w[4] = width;
    info.w[6] = start;
    info.w[7] = end;
    el_puthdr(e, info);
    el_hdrw(e)[EH_OWNER] = owner.off;
    return e;
  }
  void show(const ELEM_REF& e) {
    int32_t result = 0;
    dp_elem(5, 0, e, result);
    EXPECT_EQ(result, 1) << el_gettype(e);
  }
};

TEST_P(DpGeomWindow, EveryCodeCirclesArcsAndPointsThroughTheDriver) {
  const int32_t ws = GetParam();
  phstat.wkid = ws;
  dspstat.keep_open = 1;
  // Codes 1-34 at both ends, two columns of 17 rows.
  for (int32_t code = 1; code <= 34; ++code) {
    const int32_t col = (code - 1) / 17, row = (code - 1) % 17;
    const double x0 = col == 0 ? 0.05 : 0.30;
    show(make(2, 0, {0.0, 1.0, 0.72 - 0.04 * row, x0, x0 + 0.18}, 0, 0, code, code));
  }
  auto circ = [&](double cx, double cy, double r, double a1, double a2, int32_t font,
                  int32_t width) {
    show(make(3, 0, {cx, cy, r, a1, a2}, font, width, 0, 0));
  };
  circ(0.62, 0.62, 0.08, 0.0, 2.0 * kPi, 0, 0);   // thin circle
  circ(0.84, 0.62, 0.08, 0.3, 2.5, 0, 5);         // wide arc
  circ(0.62, 0.40, 0.08, 0.0, 2.0 * kPi, 21, 0);  // dashed circle
  circ(0.84, 0.40, 0.08, 0.0, 2.0 * kPi, -1, 0);  // filled disc
  circ(0.62, 0.16, 0.08, 0.0, kPi / 2.0, -1, 0);  // filled segment
  for (int32_t k = 0; k < 3; ++k) show(make(1, 0, {0.78 + 0.05 * k, 0.22}, 0, 0, 0, 0));
  show(make(21, 0, {0.0, 0.76, 0.05, 0.94, 0.05, 0.85, 0.15}, -1, 0, 0, 0));
  dspstat.keep_open = 0;
  dp_opnelst(ELEM_REF{0, 0}, 0);
  phstat.wkid = 1;
  gi_updwk(1, 1);
  EXPECT_TRUE(
      matches_golden_png(1, "display", ws == 2 ? "geometry_window_ws2" : "geometry_window", 8, 40));
}

INSTANTIATE_TEST_SUITE_P(Workstations, DpGeomWindow, ::testing::Values(1, 2));

}  // namespace
