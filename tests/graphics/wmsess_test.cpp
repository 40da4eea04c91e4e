// Session layouts from the presets, the layout commands with the stored layouts they leave,
// deleting every session window, and the windows of a model.
#include <cstring>

#include "golden.h"
#include "graphics/giscreen.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "support/model_checker.h"
#include "wm_fixture.h"

namespace {

class WmSess : public WmTest {
 protected:
  int32_t h = 0;
  void SetUp() override {
    GiTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    int32_t st = 0, idx = 0;
    int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF root{0, 0};
    el_create(rd, 20, root, idx, st);
    ASSERT_EQ(root.off, 1);
    // A main-view list with a main view, so that the model has a view key.
    ELEM_REF vlist{0, 0}, view{0, 0};
    int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    int32_t pos = 0;
    el_createfull(0, 0, view, pos, st);
    ASSERT_EQ(st, 0);
    // The element whose scope key is the model's view key (root entry 11), shown.
    ELEM_REF vk{0, 0};
    int32_t vd[8] = {2004, 0, 1, 0, 0, 0, 0, 0};
    el_create(vd, 0, vk, idx, st);
    md_setrootent(1, 12, root, vk, 0, st);
    ASSERT_EQ(st, 0);
    md_hookstart();
    md_hookinit(10, st);
    ASSERT_EQ(start_ws(), 0);
    GIINIT(1, st);
    ASSERT_EQ(st, 0);
    DPINIT();
    // Graphics geometry x 0.1-0.9, y 0.1-0.7; the area 10 by 7.5 inches; 1000 pixels wide.
    scrgeo.w[0] = 1000.0f;
    scrgeo.w[7] = 0.1f;
    scrgeo.w[8] = 0.9f;
    scrgeo.w[9] = 0.1f;
    scrgeo.w[10] = 0.7f;
    scrgeo.w[13] = 10.0f;
    scrgeo.w[14] = 7.5f;
    md_select(h);
    leak_mark();
  }
  void TearDown() override {
    int32_t st = 0;
    wm_delall(st);
    wm_droppending();
    WmTest::TearDown();
  }
  // The stored layout block of a code ("" none).
  std::vector<int32_t> stored(int32_t code) {
    ELEM_REF cont{0, 0}, lay{0, 0};
    int32_t st = 0;
    md_rootent(h, 10, cont, st);
    if (cont.off == 0) return {};
    el_getcomp(cont, code + 1, lay, st);
    if (st != 0 || lay.off == 0) return {};
    return std::vector<int32_t>(el_datablk(lay) + 2, el_datablk(lay) + 2 + el_datlen(lay));
  }
  static std::vector<float> rect(int32_t id) {
    const WDO_REC* w = wm_findwdo(id);
    if (w == nullptr) return {};
    return {w->vwpt_ll[0], w->vwpt_ur[0], w->vwpt_ll[1], w->vwpt_ur[1]};
  }
  static int32_t windows() {
    int32_t n = 0;
    for (DLLQEL* e = wmca.wdoq.fwd; e != nullptr; e = e->fwd) ++n;
    return n;
  }
};

TEST_F(WmSess, PresetLayouts) {
  const float X0 = 0.1f, X1 = 0.9f, Y0 = 0.1f, Y1 = 0.7f;
  const float ix = X0 + 0.8f * 0.5f, iy = Y0 + 0.6f * 0.5f;
  using R = std::vector<float>;
  struct C {
    int32_t code, n;
    std::vector<R> rects;
  } cases[] = {
      {0, 1, {{X0, X1, Y0, Y1}}},
      {1, 1, {{X0, X1, Y0, Y1}}},
      {2, 2, {{X0, X1, iy, Y1}, {X0, X1, Y0, iy}}},
      {3, 2, {{X0, ix, Y0, Y1}, {ix, X1, Y0, Y1}}},
      {4, 3, {{X0, ix, iy, Y1}, {ix, X1, iy, Y1}, {X0, X1, Y0, iy}}},
      {5, 3, {{X0, ix, Y0, Y1}, {ix, X1, iy, Y1}, {ix, X1, Y0, iy}}},
      {6, 4, {{X0, ix, iy, Y1}, {ix, X1, iy, Y1}, {X0, ix, Y0, iy}, {ix, X1, Y0, iy}}},
  };
  for (const C& c : cases) {
    int32_t st = -1;
    wm_laywdo(2, c.code, st);
    ASSERT_EQ(st, 0) << c.code;
    EXPECT_EQ(phstat.ses_nslots, c.n);
    EXPECT_EQ(phstat.ses_laycode, c.code == 0 ? 1 : c.code);
    const CONFIG* cfg = wm_findcfg(phstat.ses_cfg);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->nwdo, c.n);
    EXPECT_EQ(windows(), c.n);
    for (int32_t i = 0; i < c.n; ++i) {
      const R got = rect(phstat.ses_slot[i][0]);
      ASSERT_EQ(got.size(), 4u);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.rects[i][k], 1e-6) << c.code << " " << i;
      EXPECT_EQ(wm_findwdo(phstat.ses_slot[i][0])->config_id, phstat.ses_cfg);
    }
    EXPECT_EQ(wmca.curwdo, phstat.ses_slot[0][0]) << "slot 1 current";
    // The view: width = share of the geometry x area inches x scale x units per inch.
    const WDO_REC* w = wm_findwdo(phstat.ses_slot[0][0]);
    const float u = static_cast<float>(curupi());
    EXPECT_NEAR(w->wdo_width, (c.rects[0][1] - c.rects[0][0]) / 0.8f * 10.0f * u, 1e-3);
    wm_delall(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(windows(), 0);
    EXPECT_EQ(phstat.ses_cfg, 0);
    EXPECT_EQ(phstat.ses_nslots, 0);
  }
  int32_t st = -1;
  wm_laywdo(2, 9, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(windows(), 0);
}

// A model without the element of its current view (a drawing fetched from a host that sent
// no grid) still gets its windows: the layout is made a configuration, slot 1's window is
// current, and the overview opens beside it, so that the view commands reach them.
TEST_F(WmSess, AModelWithoutItsViewElementGetsItsWindows) {
  int32_t* rw = el_datablk(ELEM_REF{h, 1});
  ASSERT_NE(rw, nullptr);
  rw[2 + 11] = 0;
  int32_t key = 0, kst = 0;
  el_viewkey(0, key, kst);
  ASSERT_EQ(kst, 1) << "the model has no view element";
  for (const int32_t code : {1, 6}) {
    SCOPED_TRACE(code);
    int32_t st = -1;
    wm_laywdo(2, code, st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(phstat.ses_cfg, 0);
    EXPECT_NE(wmca.curwdo, 0);
    EXPECT_EQ(wmca.curwdo, phstat.ses_slot[0][0]);
    EXPECT_EQ(phstat.ses_curwdo, wmca.curwdo);
    if (code == 1) {
      const int32_t main = wmca.curwdo;
      wm_wdocmd(0, 8, st);
      EXPECT_NE(phstat.ses_ovwdo, 0);
      EXPECT_EQ(wmca.curwdo, main);
      wm_wdocmd(0, 8, st);
      EXPECT_EQ(phstat.ses_ovwdo, 0);
    }
    wm_delall(st);
  }
}

TEST_F(WmSess, OverviewCommandTwice) {
  int32_t st = -1;
  wm_laywdo(2, 1, st);
  ASSERT_EQ(st, 0);
  const int32_t main = wmca.curwdo;
  wm_wdocmd(0, 8, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(phstat.ses_ovwdo, 0);
  EXPECT_EQ(wmca.ovwdo, phstat.ses_ovwdo);
  EXPECT_EQ(wmca.curwdo, main) << "the remembered window is current again";
  EXPECT_TRUE(stored(8).empty());
  const auto r = rect(phstat.ses_ovwdo);
  EXPECT_NEAR(r[1], 0.1f + 0.8f * 0.25f, 1e-6);
  wm_wdocmd(0, 8, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(phstat.ses_ovwdo, 0);
  EXPECT_EQ(wmca.ovwdo, 0);
  const auto b = stored(8);
  ASSERT_EQ(b.size(), 13u) << "one entry of one 2-D window";
  EXPECT_EQ(b[1], (8 << 16) | 12);
  EXPECT_EQ(windows(), 1);
}

TEST_F(WmSess, AuxiliaryCommandReactivatesItsOrigin) {
  int32_t st = -1;
  wm_laywdo(2, 3, st);
  ASSERT_EQ(st, 0);
  const int32_t second = phstat.ses_slot[1][0];
  WMACTWDO(second, st);
  wm_wdocmd(0, 7, st);
  EXPECT_EQ(st, 0);
  ASSERT_NE(phstat.ses_auxwdo, 0);
  EXPECT_EQ(phstat.ses_auxorg, second);
  EXPECT_EQ(wmca.curwdo, phstat.ses_auxwdo);
  wm_wdocmd(0, 7, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(phstat.ses_auxwdo, 0);
  EXPECT_EQ(phstat.ses_auxorg, 0);
  EXPECT_EQ(wmca.curwdo, second);
  EXPECT_EQ(stored(7).size(), 13u);
}

TEST_F(WmSess, LayoutCommandStoresOnlyWhenTheCodeChanges) {
  int32_t st = -1;
  wm_laywdo(2, 6, st);
  ASSERT_EQ(st, 0);
  const int32_t before = phstat.ses_slot[0][0];
  wm_wdocmd(0, 6, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(stored(6).empty()) << "same code: nothing stored";
  EXPECT_EQ(windows(), 4) << "but rebuilt";
  EXPECT_NE(wm_findwdo(phstat.ses_slot[0][0]), nullptr);
  (void)before;
  wm_wdocmd(0, 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(phstat.ses_laycode, 2);
  EXPECT_EQ(windows(), 2);
  const auto b = stored(6);
  ASSERT_EQ(b.size(), 1u + 8 + 4 * 4);
  EXPECT_EQ(b[1], (6 << 16) | 24);
  // Back to 6: the stored layout is read (its icon point as fractions of the geometry).
  wm_wdocmd(0, 6, st);
  EXPECT_EQ(windows(), 4);
  EXPECT_EQ(phstat.ses_laycode, 6);
}

TEST_F(WmSess, WindowsOfAModel) {
  int32_t st = -1;
  wm_cfgmdl(3, st);
  EXPECT_EQ(st, 3);
  wm_cfgmdl(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(phstat.ses_laycode, 1);
  EXPECT_EQ(phstat.ses_nslots, 1);
  const WDO_REC* w = wm_findwdo(phstat.ses_slot[0][0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->scale, 1.0f);
  EXPECT_EQ(w->wdo_width, 10.0f);
  wm_cfgmdl(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(windows(), 1) << "rebuilt from the one-window preset";
  // Multi-window mode with two slots: the windows stay.
  wm_laywdo(2, 3, st);
  phstat.ses_multi = 1;
  wm_cfgmdl(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(windows(), 2 + 1) << "the old single window was not a session layout any more";
  phstat.ses_multi = 0;
  int32_t ids[1] = {0};
  wm_shwmdl(2, 0, ids, st);
  EXPECT_EQ(st, 2);
}

}  // namespace

namespace {

// Layout 6 on the fixture's geometry, then the host's window takes 320 by 240 pixels and
// the screen is refreshed: four bordered viewports where the new geometry puts them, the
// windows' ACTIVE icons (multi-window mode), the current window's in its own colours.
TEST_F(WmSess, LayoutSixAfterARefreshPicture) {
  int32_t st = -1;
  wm_laywdo(2, 6, st);
  ASSERT_EQ(st, 0);
  WMSETMLT(1, st);
  ASSERT_EQ(st, 0);
  phstat.dsp_metres[0] = 0.32f;
  phstat.dsp_metres[1] = 0.24f;
  ASSERT_EQ(phigs_resize(1, 320, 240), 0);
  refrsh();
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float ix = 0.5f * (g[0] + g[1]), iy = 0.5f * (g[2] + g[3]);
  const std::vector<std::vector<float>> want = {
      {g[0], ix, iy, g[3]}, {ix, g[1], iy, g[3]}, {g[0], ix, g[2], iy}, {ix, g[1], g[2], iy}};
  for (int32_t i = 0; i < 4; ++i) {
    const std::vector<float> got = rect(phstat.ses_slot[i][0]);
    ASSERT_EQ(got.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[i][k], 1e-5) << i << " " << k;
  }
  gi_updwk(1, 1);
  EXPECT_EQ(phigs_error_count(), 0);
  EXPECT_TRUE(matches_golden("wm_layout6"));
}

}  // namespace

namespace {

// Mode 1 in multi-window mode with two slots, an auxiliary window made from the current
// window and an overview window: the windows stay, the current window takes the preset
// view with the session's units per inch, the auxiliary and overview windows are closed
// and opened again, the origin window is current again, and its slot takes the view key.
TEST_F(WmSess, ModelWindowsInMultiWindowMode) {
  int32_t st = -1;
  wm_laywdo(2, 3, st);
  ASSERT_EQ(st, 0);
  phstat.ses_multi = 1;
  const int32_t main1 = phstat.ses_slot[0][0], main2 = phstat.ses_slot[1][0];
  WMACTWDO(main1, st);
  wm_wdocmd(0, 7, st);
  ASSERT_EQ(st, 0);
  const int32_t aux = phstat.ses_auxwdo;
  ASSERT_NE(aux, 0);
  WMACTWDO(main1, st);
  wm_wdocmd(0, 8, st);
  ASSERT_EQ(st, 0);
  ASSERT_NE(phstat.ses_ovwdo, 0);
  ASSERT_EQ(wmca.curwdo, main1);
  // A view of its own on the current window.
  const float v[6] = {3.0f, 0.5f, 7.0f, 7.0f, 10.0f, 7.5f};
  const int32_t p[2] = {0, 0};
  WMSETVW2(main1, v, 2, p, st);
  phstat.ses_slot[0][1] = phstat.ses_slot[1][1] = -5;
  const int32_t before = windows();
  wm_cfgmdl(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(windows(), before) << "auxiliary and overview windows opened again";
  EXPECT_NE(phstat.ses_auxwdo, 0);
  EXPECT_EQ(phstat.ses_auxorg, main1);
  EXPECT_NE(phstat.ses_ovwdo, 0);
  EXPECT_EQ(wmca.curwdo, main1);
  EXPECT_NE(wm_findwdo(main2), nullptr);
  float view[6];
  int32_t parms[2] = {0, 0}, count = 0;
  WMQVW2D(main1, 2, view, count, parms, st);
  EXPECT_EQ(view[1], 0.0f) << "the preset's angle";
  EXPECT_EQ(view[2], 0.0f);
  EXPECT_EQ(view[3], 0.0f);
  float upi = 0;
  std::memcpy(&upi, &parms[1], 4);
  EXPECT_EQ(upi, static_cast<float>(curupi()));
  EXPECT_FLOAT_EQ(view[0], upi) << "preset scale 1 times the units per inch";
  int32_t kind = -1, ref[2] = {0, 0}, key = -1;
  getvdt(&kind, ref);
  el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
  EXPECT_EQ(phstat.ses_slot[0][1], key);
  EXPECT_EQ(phstat.ses_slot[1][1], -5) << "the other slot keeps its key";
  phstat.ses_multi = 0;
}

}  // namespace
