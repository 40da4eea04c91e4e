// The markup edit tools on a started session with a markup model: the group and pick items
// as the markup environment makes them, markup elements made by the test (polylines, box
// fills, texts), the entries of an item, and a markup-like polyline in the user's drawing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/elhdr.h"
#include "tasks/markup/wldraw.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlpline.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlshape.h"
#include "wl_tools.h"

class WlEdit : public WlTools {
 protected:
  void SetUp() override {
    WlTools::SetUp();
    int32_t st = 0;
    wl_qinit(st);
    int32_t g = 0, p = 0;
    wl_qadd(2, 0, g, st);
    wl_qadd(2, 0, p, st);
    wl_queue.groupitem = g;
    wl_queue.pickitem = p;
  }
  static ELEM_REF pline(const std::vector<double>& xy) {
    ELEM_REF e{0, 0};
    int32_t st = 0;
    wl_mkpline(static_cast<int32_t>(xy.size() / 2), xy.data(), e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static ELEM_REF box_fill(double x0, double y0, double x1, double y1) {
    const double c1[2] = {x0, y0}, c2[2] = {x1, y0}, c3[2] = {x1, y1}, c4[2] = {x0, y1};
    ELEM_REF f{0, 0};
    int32_t st = 0;
    wl_mkbox(c1, c2, c3, c4, f, st);
    EXPECT_EQ(st, 0);
    return f;
  }
  static ELEM_REF text_at(double x, double y) {
    TEXT16 t[3] = {TEXT16::of('H'), TEXT16::of('i'), TX_END};
    static constexpr int32_t kTypes[2] = {1002, 0};
    const double p[2] = {x, y};
    ELEM_REF e{0, 0};
    int32_t st = 0;
    wl_mktext(2, kTypes, p, nullptr, 4, t, e, st);
    EXPECT_EQ(st, 0);
    return e;
  }
  // A polyline of the markup's kind in the user's drawing (model 1), under the markup.
  static ELEM_REF drawing_line() {
    md_select(1);
    const ELEM_REF e = pline({1, 1, 2, 2});
    md_select(WL_MARKUP);
    return e;
  }
  // The elements of the item's entries, in order; the current item is kept.
  static std::vector<ELEM_REF> entries(int32_t item) {
    std::vector<ELEM_REF> out;
    WL_ITEM* was = wl_queue.cur;
    int32_t st = 0;
    wl_select(item, st);
    wl_qseek(1, st);
    while (st == 0) {
      int32_t w[2] = {0, 0};
      wl_qget(w, nullptr, st);
      if (st != 0) break;
      ELEM_REF e{0, 0};
      std::memcpy(&e, w, sizeof e);
      out.push_back(e);
      wl_qnext(st);
    }
    wl_queue.cur = was;
    return out;
  }
  static void add_to(int32_t item, const ELEM_REF& e) {
    WL_ITEM* was = wl_queue.cur;
    int32_t st = 0, w[2];
    std::memcpy(w, &e, sizeof w);
    wl_select(item, st);
    wl_qappend(w, nullptr, st);
    EXPECT_EQ(st, 0);
    wl_queue.cur = was;
  }
};
