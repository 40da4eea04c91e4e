// Line display against the current window's view: the hardcopy limit and the long
// patterned-line reduction on the screen.
#include <algorithm>

#include "display/dspstat.h"
#include "display/elements/dpline.h"
#include "graphics/giphigs.h"
#include "graphics/wm_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "support/model_checker.h"

class DpLineWin : public WmTest {
 protected:
  static constexpr int32_t kStr = 4712;
  int32_t h = 0, w = 0;

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    int32_t st = 0;
    md_micainit(md_anchor(), st);
    h = tm_newmodel(1);
    md_select(h);
    w = window(0, 0, 0.5f, 0.5f);
    wmca.curwdo = w;
    WDO_REC* r = wdo(w);
    r->wdo_center[0] = 50.0f;
    r->wdo_center[1] = 7.0f;
    r->wdo_width = 20.0f;
    r->wdo_height = 10.0f;
    gi_opnst(kStr);
    DSPSTAT& d = dspstat;
    d.pix_ref = 0.01f;  // L0 = 10 on the screen
    d.scale_ratio = 1.0f;
    d.chord_tol = 0.001f;
  }
  void TearDown() override {
    gi_clsst();
    WmTest::TearDown();
  }
  // A line along the x axis from t1 to t2 with font and width.
  ELEM_REF xline(float t1, float t2, int32_t font, int32_t width = 0) {
    ELEM_REF e = tm_newelem(h, 2, 0, 5);
    const double v[5] = {0.0, 1.0, 0.0, t1, t2};
    el_putpts(e, 5, 0, v);
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[2] = 1;
    info.w[3] = font;
    info.w[4] = width;
    el_puthdr(e, info);
    return e;
  }
  int32_t draw(const ELEM_REF& e) {
    int32_t drawn = 0;
    dp_drwline(e, el_datablk(e) + 1, drawn, 0, 0);
    return drawn;
  }
  // Smallest and largest x of the points of the structure's elements of type.
  static void extent(int32_t type, float& lo, float& hi, int32_t& n) {
    lo = 1e30f;
    hi = -1e30f;
    n = 0;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, t = 0, il = 0, rl = 0, sl = 0;
      const int32_t id = kStr;
      pqets(&id, &k, &err, &t, &il, &rl, &sl);
      if (err != 0) break;
      if (t != type) continue;
      std::vector<int32_t> iv(il + 1);
      std::vector<float> rv(rl + 1);
      int32_t oil = 0, orl = 0, osl = 0, lstr = 0;
      char str[8];
      const int32_t iil = il + 1, irl = rl + 1, isl = 0;
      pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, iv.data(), &orl, rv.data(), &osl, &lstr, str);
      const int32_t np = orl / 2;  // all x, then all y
      for (int32_t p = 0; p < np; ++p) {
        lo = std::min(lo, rv[p]);
        hi = std::max(hi, rv[p]);
      }
      ++n;
    }
  }
};

TEST_F(DpLineWin, HardcopyClampsAboutTheFootOfTheViewCentre) {
  phstat.wkid = 2;
  // R = w + h = 30 about tc = 50: the line 0 to 10^6 becomes 20 to 80.
  ELEM_REF e = xline(0.0f, 1.0e6f, 3);
  EXPECT_EQ(draw(e), 1);
  float lo = 0, hi = 0;
  int32_t n = 0;
  extent(PHIGS_EL_POLYLINE, lo, hi, n);
  ASSERT_GT(n, 0);
  EXPECT_FLOAT_EQ(lo, 20.0f);
  EXPECT_FLOAT_EQ(hi, 80.0f);
  // A line whose range misses the view is skipped.
  gi_clsst();
  gi_pemst(kStr);
  gi_opnst(kStr);
  ELEM_REF far = xline(2000.0f, 1.0e6f, 3);
  EXPECT_EQ(draw(far), 0);
  extent(PHIGS_EL_POLYLINE, lo, hi, n);
  EXPECT_EQ(n, 0);
}

TEST_F(DpLineWin, ScreenDrawsOnlyL0PatternedAboutTheNearestPoint) {
  // Length 100 with L0 = 10: the foot of the centre (50, 0) lies over the line, so the
  // pattern covers 45 to 55 and two solid pieces the rest.
  ELEM_REF e = xline(0.0f, 100.0f, 21);
  EXPECT_EQ(draw(e), 1);
  float lo = 0, hi = 0;
  int32_t n = 0;
  extent(PHIGS_EL_POLYLINE, lo, hi, n);
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 100.0f);
  extent(PHIGS_EL_X_POLYLINE_SET, lo, hi, n);
  ASSERT_GT(n, 0);
  EXPECT_NEAR(lo, 45.0f, 1e-3);
  EXPECT_LE(hi, 55.0f + 1e-3f);
  EXPECT_GT(hi, 54.0f);
}

TEST_F(DpLineWin, ScreenFootBeyondTheLineCutsFromTheNearerEnd) {
  // The foot (50, 0) lies beyond the line 60 to 200: L0 from its start is patterned.
  ELEM_REF e = xline(60.0f, 200.0f, 21);
  EXPECT_EQ(draw(e), 1);
  float lo = 0, hi = 0;
  int32_t n = 0;
  extent(PHIGS_EL_POLYLINE, lo, hi, n);
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(lo, 70.0f);
  EXPECT_FLOAT_EQ(hi, 200.0f);
  extent(PHIGS_EL_X_POLYLINE_SET, lo, hi, n);
  ASSERT_GT(n, 0);
  EXPECT_NEAR(lo, 60.0f, 1e-3);
  EXPECT_LE(hi, 70.0f + 1e-3f);
}

TEST_F(DpLineWin, SolidFontsAreNotReduced) {
  for (int32_t font : {0, 1, 20}) {
    SCOPED_TRACE(font);
    gi_clsst();
    gi_pemst(kStr);
    gi_opnst(kStr);
    ELEM_REF e = xline(0.0f, 100.0f, font);
    EXPECT_EQ(draw(e), 1);
    float lo = 0, hi = 0;
    int32_t n = 0;
    extent(PHIGS_EL_POLYLINE, lo, hi, n);
    EXPECT_EQ(n, 1);
    EXPECT_FLOAT_EQ(hi, 100.0f);
  }
}
