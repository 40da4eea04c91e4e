// Raster display tests: the window manager up, one model shown in one 2-D window, the
// companion text and image library's stand-in reset, and raster element builders.
#pragma once

#include <cstring>
#include <vector>

#include "base/memory.h"
#include "base/words.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/raster/dpras2050.h"
#include "display/raster/dpraster.h"
#include "graphics/wm_fixture.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/scopekey.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "support/model_checker.h"
#include "textlib/textlib.h"

class RasTest : public WmTest {
 protected:
  int32_t h = 0, key = 0, w = 0;
  ELEM_REF owner{0, 0};  // a view record: the elements' scope

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    textlib_reset();
    int32_t mst = 0;
    md_micainit(md_anchor(), mst);
    h = tm_newmodel(1);
    md_select(h);
    owner = tm_newelem(h, 20601, 0, 4);
    ELEM_REF probe = tm_newelem(h, 2, 0, 4);
    el_hdrw(probe)[EH_OWNER] = owner.off;
    int32_t st = 0;
    el_scopekey(probe, key, st);
    ASSERT_EQ(st, 0);
    w = window(0, 0, 0.5f, 0.5f);
    WMADDMDL(w, key, dp_a, pp_x, st);
    ASSERT_EQ(st, 0);
    wmca.curwdo = w;
    view(w, 1.0f, 0.0f, 50.0f, 50.0f, 100.0f, 100.0f);
  }
  void TearDown() override {
    const int32_t keys[1] = {key};
    dp_dellst(1, keys);
    textlib_reset();
    WmTest::TearDown();
  }
  // The 2-D view of window id and its first application value.
  static void view(int32_t id, float scale, float angle, float cx, float cy, float width,
                   float height, float pixel = 0.0f) {
    WDO_REC* r = wdo(id);
    ASSERT_NE(r, nullptr);
    r->scale = scale;
    r->angle_z = angle;
    r->wdo_center[0] = cx;
    r->wdo_center[1] = cy;
    r->wdo_width = width;
    r->wdo_height = height;
    if (r->app_wdo_parm_p == nullptr) {
      r->app_wdo_parm_p = static_cast<int32_t*>(gi_getmemp(8));
      r->app_wdo_parm_size = 2;
    }
    r->app_wdo_parm_p[0] = word_fromflt(pixel);
    r->app_wdo_parm_p[1] = 0;
  }
  // A raster element: origin, h rows of w pixels, coding word, scale, then the pixel words.
  ELEM_REF raster(int32_t sub, float x, float y, int32_t rows, int32_t cols, int32_t coding,
                  float s, const std::vector<int32_t>& pixels) {
    ELEM_REF e = tm_newelem(h, 2050, sub, 7 + static_cast<int32_t>(pixels.size()));
    EXPECT_NE(e.off, 0);
    int32_t* hd = el_hdrw(e);
    hd[EH_TYPE] =
        static_cast<int32_t>((static_cast<uint32_t>(hd[EH_TYPE]) & ~(7u << 24)) | (1u << 24));
    hd[EH_OWNER] = owner.off;
    int32_t* v = el_datablk(e) + 2;
    v[0] = word_fromflt(x);
    v[1] = word_fromflt(y);
    v[2] = rows;
    v[3] = cols;
    v[4] = coding;
    v[5] = word_fromflt(s);
    v[6] = 0;
    for (std::size_t k = 0; k < pixels.size(); ++k) v[7 + k] = pixels[k];
    return e;
  }
  static int32_t value(const ELEM_REF& e, int32_t k) { return el_datablk(e)[2 + k]; }
  // The calls of one ordinal (and function of ordinal 1) in the library log.
  static std::vector<TextlibCall> calls(int ord, int fn = 0) {
    std::vector<TextlibCall> r;
    for (const TextlibCall& c : textlib_log())
      if (c.ordinal == ord && (ord != 1 || fn == 0 || (!c.words.empty() && c.words[0] == fn)))
        r.push_back(c);
    return r;
  }
};
