// The picker of the window layouts: the pick identifiers and square positions of both
// variants, the structure reused for the same variant and rebuilt for the other, the
// viewport shrunk on a narrow screen, and the area released again.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "base/blkall.h"
#include "display/dpstruct.h"
#include "display/mdlwin_fixture.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "session/fkbox.h"
#include "support/golden.h"
#include "tasks/view/vwcfg.h"
#include "ui/msgarea.h"

namespace {

class VwPicker : public MdlWin {
 protected:
  void SetUp() override {
    MdlWin::SetUp();
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    int32_t st = 0;
    ms_areaids(st);
    ASSERT_EQ(st, 0);
    msgarea.cellh = 0.005f;
    phstat.ses_multi = 0;
    bd_wintask.pickervariant = 0;
    vw_pickerarea = 0;
  }
  void TearDown() override {
    int32_t st = 0;
    vw_cfgpicker(2, st);
    phstat.ses_multi = 0;
    // The structures and their ids go back.
    for (int32_t k = 0; k < MS_NSTR; ++k) {
      const int32_t id = msgarea.strids[k];
      if (id <= 0) continue;
      int32_t sst = 0;
      gi_pqstst(id, sst);
      if (sst != 0) gi_pdst(id);
      VIDret(id, st);
      msgarea.strids[k] = 0;
    }
    MdlWin::TearDown();
  }
  // Lower-left corner of the fill area after each pick identifier of the picker.
  static std::map<int32_t, std::pair<float, float>> squares() {
    std::map<int32_t, std::pair<float, float>> r;
    const int32_t strid = vw_pickerstr();
    const std::vector<int32_t> t = elem_types(strid);
    int32_t pick = -1;
    for (std::size_t k = 0; k < t.size(); ++k) {
      std::vector<int32_t> iv;
      std::vector<float> rv;
      if (t[k] == PHIGS_EL_PICK_ID) {
        contents(strid, static_cast<int32_t>(k + 1), iv, rv);
        pick = iv.empty() ? -1 : iv[0];
      } else if (t[k] == PHIGS_EL_FILL_AREA_SET && pick >= 0) {
        contents(strid, static_cast<int32_t>(k + 1), iv, rv);
        const std::size_t n = rv.size() / 2;
        r[pick] = {rv[0], rv[n + 2]};  // left, bottom
        pick = -1;
      }
    }
    return r;
  }
};

// Both variants: every square at its place under its pick identifier; variant 2 lifts the
// command-7 square by one unit and adds the close bar (pick 20).
TEST_F(VwPicker, PickIdsAndSquares) {
  for (int32_t variant : {1, 2}) {
    SCOPED_TRACE(variant);
    if (variant == 2) {
      phstat.ses_multi = 1;
      int32_t st = 0;
      fkb_register(1, 0, 0, 0, st);
      fk_selbox(1, st);
    }
    int32_t v = 0;
    float u = 0, win[4], vp[4];
    vw_pickergeo(v, u, win, vp);
    ASSERT_EQ(v, variant);
    EXPECT_NEAR(u, 0.02f, 1e-7);
    const float W = 3.5f * u, H = (variant == 1 ? 10.25f : 11.25f) * u;
    EXPECT_NEAR(win[0], 0.9f - W, 1e-6);
    EXPECT_NEAR(win[3] - win[2], H, 1e-6);
    int32_t st = -1;
    vw_cfgpicker(1, st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(vw_pickerarea, 0);
    EXPECT_EQ(bd_wintask.pickervariant, variant);
    const float left = win[0], top = win[2] + H, cx = left + W / 2, y1 = win[2];
    const float lift = variant == 2 ? u : 0.0f;
    std::map<int32_t, std::pair<float, float>> want = {
        {1, {cx - u / 2, top - 1.75f * u}},   {3, {left + u / 2, top - 4.0f * u}},
        {2, {left + 2.0f * u, top - 4.0f * u}}, {5, {left + u / 2, top - 5.5f * u}},
        {4, {left + 2.0f * u, top - 5.5f * u}}, {6, {cx - u / 2, top - 7.0f * u}},
        {7, {cx - u / 2, y1 + 0.75f * u + lift}}};
    if (variant == 2) want[20] = {left + 0.15f * u, y1 + 0.3f * u};
    const auto got = squares();
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [id, p] : want) {
      ASSERT_TRUE(got.count(id)) << id;
      EXPECT_NEAR(got.at(id).first, p.first, 1e-5) << id;
      EXPECT_NEAR(got.at(id).second, p.second, 1e-5) << id;
    }
    vw_cfgpicker(2, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(vw_pickerarea, 0);
  }
}

// The structure is kept for the same variant and rebuilt for the other.
TEST_F(VwPicker, ReusedForTheSameVariantRebuiltForTheOther) {
  int32_t st = 0;
  vw_cfgpicker(1, st);
  ASSERT_EQ(st, 0);
  const int32_t strid = vw_pickerstr();
  // A mark the builder never writes.
  gi_opnst(strid);
  gi_plb(4242);
  gi_clsst();
  const std::size_t n = elem_types(strid).size();
  vw_cfgpicker(2, st);
  vw_cfgpicker(1, st);
  EXPECT_EQ(elem_types(strid).size(), n) << "reused";
  phstat.ses_multi = 1;
  fkb_register(1, 0, 0, 0, st);
  fk_selbox(1, st);
  vw_cfgpicker(1, st);
  EXPECT_EQ(bd_wintask.pickervariant, 2);
  bool mark = false;
  for (int32_t t : elem_types(strid)) mark = mark || t == PHIGS_EL_LABEL;
  EXPECT_FALSE(mark) << "rebuilt for variant 2";
}

// On a screen narrower than W / 0.15 the viewport shrinks by one factor both ways; the
// window stays.
TEST_F(VwPicker, ViewportShrinksOnANarrowScreen) {
  int32_t v = 0;
  float u = 0, win[4], vp[4];
  vw_pickergeo(v, u, win, vp);
  EXPECT_EQ(vp[1] - vp[0], win[1] - win[0]) << "room enough: the viewport is the window";
  const float W = 3.5f * u;
  scrgeo.w[7] = 0.9f - 0.5f * W / 0.15f;  // half the width needed
  vw_pickergeo(v, u, win, vp);
  const float f = (vp[1] - vp[0]) / (win[1] - win[0]);
  EXPECT_NEAR(f, 0.5f, 1e-4);
  EXPECT_NEAR((vp[3] - vp[2]) / (win[3] - win[2]), f, 1e-4);
  EXPECT_EQ(vp[1], win[1]);
  EXPECT_EQ(vp[2], win[2]);
}

}  // namespace

namespace {

// The picker as the screen shows it (variant 1, in the right lower corner of the drawing
// area), against the golden picture.
TEST_F(VwPicker, GoldenPicture) {
  msgarea.cellh = 0.012f;
  int32_t st = 0;
  vw_cfgpicker(1, st);
  ASSERT_EQ(st, 0);
  gi_updwk(1, 1);
  EXPECT_TRUE(matches_golden_png(1, "tasks", "picker", 8, 40));
}

}  // namespace
