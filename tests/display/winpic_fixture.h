// Pictures drawn through the element display driver: one model shown in one 2-D window over
// a 320 x 240 screen, builders of elements of that model in display state 1, and dp_elem of
// one element.
#pragma once

#include <vector>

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

class WinPicture : public WmTest {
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
    view(0.5f, 0.375f, 1.0f, 0.1f, 0.0005f, 0.1f);
    wm_droppending();
  }
  void TearDown() override {
    phstat.wkid = 1;
    dp_opnelst(ELEM_REF{0, 0}, 0);
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    WmTest::TearDown();
  }
  // The window's view: centre, width (height 0.75 of it), scale; chord tolerance and pixel
  // reference as its application values.
  void view(float cx, float cy, float width, float scale, float chord, float pixref) {
    const float v[6] = {scale, 0.0f, cx, cy, width, 0.75f * width};
    const int32_t parms[2] = {word_fromflt(chord), word_fromflt(pixref)};
    int32_t st = 0;
    WMSETVW2(w, v, 2, parms, st);
    ASSERT_EQ(st, 0);
  }
  // An element of the window's model in display state 1 with header attributes.
  ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v, int32_t font = 0,
                int32_t width = 0, int32_t start = 0, int32_t end = 0) {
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
  static void show(const ELEM_REF& e) {
    int32_t result = 0;
    dp_elem(5, 0, e, result);
    EXPECT_EQ(result, 1) << el_gettype(e);
  }
  // Closes the open structure and brings the screen up to date.
  static void finish() {
    dspstat.keep_open = 0;
    dp_opnelst(ELEM_REF{0, 0}, 0);
    phstat.wkid = 1;
    gi_updwk(1, 1);
  }
};
