// Window configurations.
#include "wm_fixture.h"

namespace {

using WmConfigs = WmTest;

// Lower left and upper right corner of a window, as x0, y0, x1, y1.
struct Rect {
  float x0, y0, x1, y1;
};

// One arrangement of windows with everything WMLAYCFG should derive from it. A refused arrangement
// has status 3, zeros and no codes.
struct Layout {
  const char* name;
  std::vector<Rect> windows;
  int32_t status;
  float icon_x, icon_y;
  int32_t cons_x, cons_y;
  // Codes per window as "xl xr yb yt".
  std::vector<std::string> codes;
  int32_t dividers;  // polylines in the drag structure
};

// Joins the four edge codes without separators, which stays readable while each is a single digit.
// A 1 marks an edge on a divider: the left one of two windows side by side touches it with its
// right edge only, giving "0100".
std::string codes_of(const CONFIG* c, int k) {
  return std::to_string(c->xl[k]) + std::to_string(c->xr[k]) + std::to_string(c->yb[k]) +
         std::to_string(c->yt[k]);
}

TEST_F(WmConfigs, LayoutTable) {
  // The icon point is where the dividers meet. A single vertical divider sets cons_y, a single
  // horizontal one sets cons_x, and arrangements with both kinds set neither. In the last row the
  // lower window ends at 0.7 instead of 1, so no arrangement fits.
  const Layout table[] = {
      {"side by side",
       {{0, 0, 0.5f, 1}, {0.5f, 0, 1, 1}},
       0,
       0.5f,
       0.5f,
       0,
       1,
       {"0100", "1000"},
       1},
      {"stacked", {{0, 0.5f, 1, 1}, {0, 0, 1, 0.5f}}, 0, 0.5f, 0.5f, 1, 0, {"0010", "0001"}, 1},
      {"two above, one below",
       {{0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}, {0, 0, 1, 0.5f}},
       0,
       0.5f,
       0.5f,
       0,
       0,
       {"0110", "1010", "0001"},
       2},
      {"one left, two right",
       {{0, 0, 0.5f, 1}, {0.5f, 0.5f, 1, 1}, {0.5f, 0, 1, 0.5f}},
       0,
       0.5f,
       0.5f,
       0,
       0,
       {"0100", "1010", "1001"},
       2},
      {"two left, one right",
       {{0, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 1}},
       0,
       0.5f,
       0.5f,
       0,
       0,
       {"0110", "0101", "1000"},
       2},
      {"2 x 2",
       {{0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}},
       0,
       0.5f,
       0.5f,
       0,
       0,
       {"0110", "1010", "0101", "1001"},
       2},
      {"stacked, one narrower", {{0, 0.5f, 1, 1}, {0, 0, 0.7f, 0.5f}}, 3, 0, 0, 0, 0, {}, 0},
  };
  for (const Layout& l : table) {
    std::vector<int32_t> ids;
    for (const Rect& r : l.windows) ids.push_back(window(r.x0, r.y0, r.x1, r.y1));
    int32_t st = 0;
    CONFIG* c = WMGTCB(st);
    ASSERT_NE(c, nullptr);
    // The record is filled by hand instead of through WMCRTCFG, so the layout step is tested on
    // its own and its status is seen directly.
    c->nwdo = static_cast<int32_t>(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) c->wdo[k] = ids[k];
    EXPECT_EQ(WMLAYCFG(c), l.status) << l.name;
    // The enclosing box is checked for the refused row too: it comes from the extents of the
    // windows alone and is set even when no arrangement fits.
    EXPECT_EQ(c->config_ll[0], 0.0f) << l.name;
    EXPECT_EQ(c->config_ur[1], 1.0f) << l.name;
    EXPECT_EQ(c->icon_pt[0], l.icon_x) << l.name;
    EXPECT_EQ(c->icon_pt[1], l.icon_y) << l.name;
    EXPECT_EQ(c->cons_x, l.cons_x) << l.name;
    EXPECT_EQ(c->cons_y, l.cons_y) << l.name;
    // Runs over the codes and not over the windows, so the refused row, which has none, skips the
    // checks for drag icons it must not have.
    for (std::size_t k = 0; k < l.codes.size(); ++k) {
      EXPECT_EQ(codes_of(c, static_cast<int>(k)), l.codes[k]) << l.name << " window " << k + 1;
      WDO_REC* w = wdo(ids[k]);
      auto* drag = reinterpret_cast<ICONREC*>(SLLFIND(&w->icons, ICN_CFGDRAG));
      ASSERT_NE(drag, nullptr) << l.name;
      EXPECT_EQ(drag->hang_pt[0], l.icon_x) << l.name;
      EXPECT_EQ(drag->hang_pt[1], l.icon_y) << l.name;
    }
    if (l.status == 0) {
      // Asserted before the structure is read, since id 0 stands for no structure.
      ASSERT_NE(c->drag_str_id, 0) << l.name;
      std::vector<int32_t> types = elem_types(c->drag_str_id);
      EXPECT_EQ(std::count(types.begin(), types.end(), PHIGS_EL_POLYLINE), l.dividers) << l.name;
      // Viewport order: every window's viewport was moved in front, the last one first.
      int32_t before = 0;
      vm_qvporder(wdo(ids.front())->vwpt_id, wdo(ids.back())->vwpt_id, before, st);
      EXPECT_EQ(before, 1) << l.name;
    } else {
      EXPECT_EQ(c->drag_str_id, 0) << l.name;
      // A refused layout must leave the windows as they were, without a drag icon on any that came
      // first.
      EXPECT_EQ(wdo(ids[0])->icons.head, nullptr) << l.name;
    }
    WMRTCB(c, st);
    EXPECT_EQ(st, 0);
    for (int32_t id : ids) WMDELWDO(id, st);
  }
}

TEST_F(WmConfigs, DragLinesOfTheTwoByTwoAndTheThreeWindowHalfDivider) {
  // Two left and one right: the half divider runs left from the icon point.
  const int32_t a = window(0, 0.5f, 0.5f, 1), b = window(0, 0, 0.5f, 0.5f),
                c = window(0.5f, 0, 1, 1);
  const int32_t ids[3] = {a, b, c};
  int32_t cfg = 0, st = 0;
  WMCRTCFG(cfg, 3, ids, st);
  ASSERT_EQ(st, 0);
  CONFIG* r = wm_findcfg(cfg);
  std::vector<std::vector<float>> lines;
  // Element positions start at 1 and the length is not known beforehand; the loop ends when pqets
  // reports an error for a position past the last element.
  for (int32_t k = 1;; ++k) {
    int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0, sid = r->drag_str_id;
    pqets(&sid, &k, &err, &type, &il, &rl, &sl);
    if (err != 0) break;
    if (type != PHIGS_EL_POLYLINE) continue;
    // A polyline of two points needs four floats, with both x values before both y values, so ra
    // has room to spare and the first four are kept.
    int32_t ia[2], lstr[1];
    float ra[8];
    char s[4];
    const int32_t iil = 2, irl = 8, isl = 4;
    pqeco(&sid, &k, &iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, lstr, s);
    lines.push_back(std::vector<float>(ra, ra + 4));  // x1 x2 y1 y2
  }
  ASSERT_EQ(lines.size(), 2u);
  // The full divider is vertical at x = 0.5 and runs from y = -0.5 to 2.5, beyond the box at both
  // ends. The half divider stays at y = 0.5 and runs from x = 0.5 to -0.5, because the horizontal
  // edge exists only between the two left windows.
  EXPECT_EQ(lines[0], (std::vector<float>{0.5f, 0.5f, -0.5f, 2.5f}));
  EXPECT_EQ(lines[1], (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(wmca.curcfg, cfg);
  for (int32_t id : ids) EXPECT_EQ(wdo(id)->config_id, cfg);
  // A window that belongs to a configuration cannot be deleted alone and answers 4. Deleting the
  // configuration below takes its windows along, which is why the window queue is then empty.
  WMDELWDO(a, st);
  EXPECT_EQ(st, 4);
  float icon[2], ll[2], ur[2];
  WMQCFGPT(cfg, icon, ll, ur, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(icon[0], 0.5f);
  EXPECT_EQ(ur[0], 1.0f);
  WMQCFGPT(cfg + 1, icon, ll, ur, st);
  EXPECT_EQ(st, 3);
  WMDELCFG(cfg, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wmca.curcfg, 0);
  EXPECT_EQ(wmca.wdoq.fwd, nullptr);
  // The id no longer names a configuration, so a second deletion answers 3, like any unknown id.
  WMDELCFG(cfg, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmConfigs, OneWindowGetsOnlyTheBox) {
  const int32_t a = window(0.25f, 0.25f, 0.75f, 0.5f);
  int32_t cfg = 0, st = 0;
  // One window has no divider, so creation succeeds without the layout part: the box is the
  // window's own, and the icon point and drag structure stay 0.
  WMCRTCFG(cfg, 1, &a, st);
  ASSERT_EQ(st, 0);
  CONFIG* c = wm_findcfg(cfg);
  EXPECT_EQ(c->config_ll[0], 0.25f);
  EXPECT_EQ(c->config_ur[1], 0.5f);
  EXPECT_EQ(c->drag_str_id, 0);
  EXPECT_EQ(c->icon_pt[0], 0.0f);
  // The count is refused with 2 before the list may be touched, since &a points at one id and not
  // at five.
  WMCRTCFG(cfg, 5, &a, st);
  EXPECT_EQ(st, 2);
  // The count is good here but no window has id 40, which gives 3 instead of 2.
  const int32_t bad = 40;
  WMCRTCFG(cfg, 1, &bad, st);
  EXPECT_EQ(st, 3);
}

TEST_F(WmConfigs, ThirtyThirdConfigurationIsRefused) {
  std::vector<CONFIG*> got;
  int32_t st = 0;
  for (int k = 0; k < 32; ++k) got.push_back(WMGTCB(st));
  testing::internal::CaptureStderr();
  EXPECT_EQ(WMGTCB(st), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nWMGTCB - no more config. ids available\n");
  EXPECT_EQ(st, 100);
  for (CONFIG* c : got) WMRTCB(c, st);
  // A failed id return is reported and dumped, the record still freed.
  CONFIG* c = WMGTCB(st);
  // Returns the id while the record still carries it, so WMRTCB meets an id that is already free
  // and reports 4.
  CIDret(c->hdr.id, st);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  WMRTCB(c, st);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nWMRTCB - error returning config id, dar config rec\n");
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" End of configuration record DAR dump"),
            std::string::npos);
  EXPECT_EQ(st, 4);
}

TEST_F(WmConfigs, BindingTheViewportsOfAConfiguration) {
  const int32_t a = window(0, 0, 0.5f, 1), b = window(0.5f, 0, 1, 1), free = window(0, 0, 1, 1);
  const int32_t ids[2] = {a, b};
  int32_t cfg = 0, st = 0;
  WMCRTCFG(cfg, 2, ids, st);
  ASSERT_EQ(st, 0);
  // Mode 3 binds the first window after the free one and the next after the first, so the order
  // becomes free, a, b. Both neighbouring pairs are checked below.
  WMBNDVP2(cfg, 3, free, st);  // behind... in front of the free window, each after the one before
  EXPECT_EQ(st, 0);
  int32_t before = 0;
  vm_qvporder(wdo(free)->vwpt_id, wdo(a)->vwpt_id, before, st);
  EXPECT_EQ(before, 1);
  vm_qvporder(wdo(a)->vwpt_id, wdo(b)->vwpt_id, before, st);
  EXPECT_EQ(before, 1);
  // 0 and 5 lie just outside the accepted modes, one at each end.
  for (int32_t mode : {0, 5}) {
    WMBNDVP2(cfg, mode, 0, st);
    EXPECT_EQ(st, 3);
  }
  WMBNDVP2(cfg, 4, 99, st);
  EXPECT_EQ(st, 3);
  // The mode and reference are good, so the 3 can come only from the unknown configuration.
  WMBNDVP2(cfg + 7, 1, 0, st);
  EXPECT_EQ(st, 3);
}

TEST(WmValues, DistinctValuesAndSorting) {
  float v[5];
  int32_t m[5], n = 0;
  // The second 1.0 is not stored again but counted: v becomes {1, 0} with counts {2, 1}, and n is
  // 2.
  for (float x : {1.0f, 0.0f, 1.0f}) wm_distval(v, m, n, x);
  EXPECT_EQ(n, 2);
  // Sorting moves the counts along with their values and, with just two values, puts their
  // midpoint between them. The 0.5 has count 0, so the counts read 1, 0, 2 and n grows to 3. The
  // arrays therefore need room for the extra value.
  wm_sortval(v, m, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(std::vector<int32_t>(m, m + 3), (std::vector<int32_t>{1, 0, 2}));
}

}  // namespace
