// Models shown in windows of the window manager: a new drawing in model 1 with elements in
// its main view, windows with 2-D views, the model added to them and drawn by wmupd.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/dspstat.h"
#include "display/screen/dpgen.h"
#include "graphics/wm_fixture.h"
#include "graphics/wmlayout.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/scopekey.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"
#include "tavrin.h"

class MdlWin : public WmTest {
 protected:
  int32_t key = 0;  // scope key of the first element added

  void SetUp() override {
    store_start();
    WmTest::SetUp();
    mf_storestart();
    int32_t st = -1;
    strtdr("Window test", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    mf_curview("PV  ", st);
    ASSERT_EQ(st, 0);
  }

  static int32_t fbits(float f) {
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
  }
  // A 2-D window over the screen rectangle showing a view of the given scale, angle
  // (radians), centre and size; a1 is its first application value (chord tolerance).
  static int32_t view_window(float x0, float y0, float x1, float y1, float scale, float angle,
                             float cx, float cy, float w, float h, float a1 = 0.001f) {
    const int32_t id = window(x0, y0, x1, y1);
    const float view[6] = {scale, angle, cx, cy, w, h};
    const int32_t parms[2] = {fbits(a1), fbits(0.01f)};
    int32_t st = -1;
    WMSETVW2(id, view, 2, parms, st);
    EXPECT_EQ(st, 0);
    return id;
  }
  // An element of the main view with values (doubles) and colour.
  ELEM_REF add(int32_t type, int32_t sub, const std::vector<double>& v, int32_t colour = 0) {
    int32_t d[8] = {type, sub, 1, 0, 0, colour, 0, 0};
    int32_t id = 0, st = -1;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
    EXPECT_EQ(st, 0) << type;
    if (key == 0) el_scopekey(r, key, st);
    return r;
  }
  // The model shown in the windows (a model record per scope key of its elements, and one
  // for the key its current view leads to when it has a grid) and the requests run.
  void show(const std::vector<int32_t>& ids) {
    int32_t st = -1;
    wm_walkmdl(0, 1, static_cast<int32_t>(ids.size()), ids.data(), st);
    ASSERT_EQ(st, 0);
    int32_t vk = 0;
    el_viewkey(0, vk, st);
    if (st == 0) {
      wm_addmdls(1, static_cast<int32_t>(ids.size()), ids.data(), st);
      ASSERT_EQ(st, 0);
    }
    wmupd(&st);
    ASSERT_EQ(st, 0);
  }
  // Structures listed for the key (the key of the first element added by default).
  std::vector<int32_t> listed(int32_t k = 0) const {
    int32_t ids[64], tags[64], n = 0, st = 0;
    DPGETLST(k != 0 ? k : key, 64, 1, ids, tags, n, st);
    return std::vector<int32_t>(ids, ids + (st == 0 ? n : 0));
  }
  // Integer and real contents of element k of a structure.
  static void contents(int32_t strid, int32_t k, std::vector<int32_t>& iv, std::vector<float>& rv) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&strid, &k, &err, &type, &il, &rl, &sl);
    iv.assign(static_cast<std::size_t>(il + 1), 0);
    rv.assign(static_cast<std::size_t>(rl + 1), 0.0f);
    int32_t oil = 0, orl = 0, osl = 0, lstr = 0;
    std::vector<char> str(static_cast<std::size_t>(sl + 1));
    const int32_t iil = il + 1, irl = rl + 1, isl = sl + 1;
    pqeco(&strid, &k, &iil, &irl, &isl, &err, &oil, iv.data(), &orl, rv.data(), &osl, &lstr,
          str.data());
    iv.resize(static_cast<std::size_t>(oil));
    rv.resize(static_cast<std::size_t>(orl));
  }
  // Points (x, y) of every element of PHIGS type `type` in the structures listed for the
  // key, and the point count of each such element.
  struct Pts {
    std::vector<std::pair<float, float>> p;
    std::vector<int32_t> sizes;
  };
  Pts points_of(int32_t type) const {
    Pts r;
    for (int32_t id : listed()) {
      const std::vector<int32_t> t = elem_types(id);
      for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k] != type) continue;
        std::vector<int32_t> iv;
        std::vector<float> rv;
        contents(id, static_cast<int32_t>(k + 1), iv, rv);
        const std::size_t n = rv.size() / 2;  // all x, then all y
        for (std::size_t j = 0; j < n; ++j) r.p.emplace_back(rv[j], rv[n + j]);
        r.sizes.push_back(static_cast<int32_t>(n));
      }
    }
    return r;
  }
  // Number of elements of PHIGS type `type` in a structure.
  static int32_t count_of(int32_t strid, int32_t type) {
    int32_t n = 0;
    for (int32_t t : elem_types(strid)) n += t == type;
    return n;
  }
};
