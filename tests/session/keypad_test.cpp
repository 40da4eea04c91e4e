// The key pad's picture: built once in the pad's own coordinates when the pad first opens
// (corner cells filled, the grid, the keys' labels), posted on the pad's view; later opens
// only move the area's viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "session/evdisp.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/session_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

struct El {
  int32_t type = 0;
  std::vector<int32_t> i;
  std::vector<float> r;
};

std::vector<El> elements(int32_t id) {
  std::vector<El> out;
  for (int32_t k = 1;; ++k) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
    pqets(&id, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    El e;
    e.type = type;
    e.i.resize(il + 1);
    e.r.resize(rl + 1);
    std::vector<char> str(sl + 1);
    int32_t oil = 0, orl = 0, osl = 0, lstr = 0;
    const int32_t iil = il + 1, irl = rl + 1, isl = sl + 1;
    pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, e.i.data(), &orl, e.r.data(), &osl, &lstr,
          str.data());
    e.i.resize(oil);
    e.r.resize(orl);
    out.push_back(std::move(e));
  }
  return out;
}

class KeyPad : public SessionTest {
 protected:
  int32_t area = 0, strid = 0;
  float ox = 0, oy = 0, c = 0, w = 0;

  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(startup(), 0);
    int32_t st = -1;
    dp_areavpset(1, 0, 1, 0, area, st);
    ASSERT_EQ(st, 0);
    ev_kpad.area = area;
    strid = msgarea.strids[EV_KPADSTR];
    ASSERT_GT(strid, 0);
    // The pad's geometry as the placement rule gives it.
    float x0, x1, y0, y1, mx, my;
    qrygeo(&x0, &x1, &y0, &y1);
    dp_qgeowd1(mx, my);
    ox = x0 + 2 * mx;
    oy = y0 + 2 * my;
    const bool narrow = (x1 - x0) / (y1 - y0) < 3.33f;
    w = narrow ? msgarea.cellw : (y1 - y0) / 31.0f;
    c = (w + msgarea.cellg) * 5.0f + msgarea.cellg;
  }
  void TearDown() override {
    ev_kpad.area = 0;
    SessionTest::TearDown();
  }
  // A key set whose slots 1-35 carry labels only for codes 1 and 7.
  static void labels(int32_t one, int32_t seven) {
    int32_t st = 0;
    fk_init();
    fk_newset(1, st);
    std::vector<int32_t> slots(35), keys(35), lbl(35, 0), zero(35, 0);
    std::vector<FK_TASK> fns(35, nullptr);
    for (int32_t k = 0; k < 35; ++k) slots[k] = k + 1, keys[k] = 100 + k;
    lbl[0] = one;
    lbl[6] = seven;
    fk_regtask(1, 1, 35, slots.data(), keys.data(), lbl.data(), zero.data(), fns.data(),
               zero.data(), st);
    ASSERT_EQ(st, 0);
    fk_selset(1, st);
    ASSERT_EQ(st, 0);
  }
  void open(float x, float y) {
    float llx = 0, lly = 0, urx = 0, ury = 0;
    int32_t k = 0;
    ev_keypad(1, x, y, llx, lly, urx, ury, k);
  }
  // The cell (row, column) of a code, 1-based; false when the table has none.
  static bool cell_of(int32_t code, int32_t& row, int32_t& col) {
    for (row = 1; row <= 6; ++row)
      for (col = 1; col <= 6; ++col)
        if (ev_padcodes[row - 1][col - 1] == code) return true;
    return false;
  }
};

TEST_F(KeyPad, FirstOpenBuildsThePicture) {
  labels(9001, 9260);
  phstat.ctablen = 0;
  open(0.5f, 0.4f);
  const std::vector<El> all = elements(strid);
  std::vector<El> boxes, lines, texts, lcolours;
  for (const El& e : all) {
    if (e.type == PHIGS_EL_FILL_AREA_SET || e.type == PHIGS_EL_FILL_AREA) boxes.push_back(e);
    if (e.type == PHIGS_EL_POLYLINE) lines.push_back(e);
    if (e.type == PHIGS_EL_X_TEXT16) texts.push_back(e);
    if (e.type == PHIGS_EL_LINE_COLR_IND) lcolours.push_back(e);
  }
  // Four corner cells, filled.
  ASSERT_EQ(boxes.size(), 4u);
  const float size = 6 * c;
  std::vector<std::pair<float, float>> corners;
  for (const El& b : boxes) {
    const std::size_t n = b.r.size() / 2;
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (std::size_t k = 0; k < n; ++k) {
      minx = std::min(minx, b.r[k]), maxx = std::max(maxx, b.r[k]);
      miny = std::min(miny, b.r[n + k]), maxy = std::max(maxy, b.r[n + k]);
    }
    EXPECT_NEAR(maxx - minx, c, 1e-5f);
    EXPECT_NEAR(maxy - miny, c, 1e-5f);
    corners.emplace_back(minx, miny);
  }
  for (const auto& want : {std::pair{ox, oy}, std::pair{ox + 5 * c, oy}, std::pair{ox, oy + 5 * c},
                           std::pair{ox + 5 * c, oy + 5 * c}}) {
    bool found = false;
    for (const auto& got : corners)
      found = found || (std::fabs(got.first - want.first) < 1e-5f &&
                        std::fabs(got.second - want.second) < 1e-5f);
    EXPECT_TRUE(found) << want.first << " " << want.second;
  }
  // Seven horizontal and seven vertical lines across the pad, 1c apart, in the first colour
  // without a colour table.
  ASSERT_EQ(lines.size(), 14u);
  int32_t hz = 0, vt = 0;
  for (const El& l : lines) {
    ASSERT_EQ(l.r.size(), 4u);
    const float x0 = l.r[0], x1 = l.r[1], y0 = l.r[2], y1 = l.r[3];
    if (y0 == y1) {
      EXPECT_NEAR(x0, ox, 1e-5f);
      EXPECT_NEAR(x1, ox + size, 1e-5f);
      EXPECT_NEAR(y0, oy + hz * c, 1e-5f);
      ++hz;
    } else {
      EXPECT_NEAR(y0, oy, 1e-5f);
      EXPECT_NEAR(y1, oy + size, 1e-5f);
      EXPECT_NEAR(x0, ox + vt * c, 1e-5f);
      ++vt;
    }
  }
  EXPECT_EQ(hz, 7);
  EXPECT_EQ(vt, 7);
  ASSERT_FALSE(lcolours.empty());
  EXPECT_EQ(lcolours.back().i[0], gi_mapcolr(dspattr.w[8]));
  // The labels of codes 1 and 7 in their cells.
  ASSERT_EQ(texts.size(), 2u);
  int32_t k = 0;
  for (const int32_t code : {1, 7}) {
    int32_t row = 0, col = 0;
    ASSERT_TRUE(cell_of(code, row, col)) << code;
    const float left = ox + (col - 1) * c, top = oy + size - (row - 1) * c;
    ASSERT_GE(texts[k].r.size(), 2u);
    EXPECT_NEAR(texts[k].r[0], left + 0.5f * w, 1e-5f) << code;
    EXPECT_NEAR(texts[k].r[1], top - c + c / 3.5f, 1e-5f) << code;
    ++k;
  }
  // Posted on the pad's view.
  int32_t err = 0, count = 0, views[8] = {};
  gi_pxqwvpo(phstat.wkid, strid, 8, err, count, views);
  EXPECT_EQ(err, 0);
  bool posted = false;
  for (int32_t v = 0; v < count; ++v) posted = posted || views[v] == area;
  EXPECT_TRUE(posted);
}

TEST_F(KeyPad, LaterOpensKeepThePictureAndTheGridColourFollowsTheColourTable) {
  labels(9001, 0);
  phstat.ctablen = 16;
  open(0.5f, 0.4f);
  const std::vector<El> first = elements(strid);
  int32_t grid = -1;
  for (const El& e : first)
    if (e.type == PHIGS_EL_LINE_COLR_IND) grid = e.i[0];
  EXPECT_EQ(grid, gi_mapcolr(dspattr.w[16]));  // the workstation's index of the colour
  // A second open elsewhere, with other labels: the same picture, only the area moves.
  labels(9001, 9260);
  open(0.2f, 0.2f);
  EXPECT_EQ(elements(strid).size(), first.size());
  const float llx = ev_kpad.ll[0];
  open(0.6f, 0.5f);
  EXPECT_NE(ev_kpad.ll[0], llx);
  EXPECT_EQ(elements(strid).size(), first.size());
}

}  // namespace
