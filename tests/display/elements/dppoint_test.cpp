// Points at their marker labels, point lists as polylines or filled areas, and members
// drawn one by one.
#include "display/elements/dppoint.h"

#include "base/blkall.h"
#include "display/dpdrwlog.h"
#include "display/dpelem.h"
#include "display/draw_fixture.h"
#include "model/propblk.h"

class DpPoint : public DrawTest {
 protected:
  static int32_t pointer() {
    int32_t err = 0, ep = 0;
    gi_pqep(err, ep);
    return ep;
  }
  // 1-based position of the element of type in the structure, 0 when absent.
  static int32_t position(int32_t type) {
    const std::vector<El> all = elems();
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].type == type) return static_cast<int32_t>(k) + 1;
    return 0;
  }
  static int32_t label_at(int32_t label) {
    const std::vector<El> all = elems();
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].type == PHIGS_EL_LABEL && !all[k].i.empty() && all[k].i[0] == label)
        return static_cast<int32_t>(k) + 1;
    return 0;
  }
};

TEST_F(DpPoint, MarkerLabelsChooseThePlace) {
  struct Row {
    int32_t sub, disp, label;  // 0: appended after the colour setting
  };
  const Row rows[] = {{10, 2, 1740}, {10, 4, 1740}, {10, 1, 1730}, {11, 2, 1720},
                      {11, 0, 1710}, {12, 1, 1705}, {5, 2, 1705},  {0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.sub << " " << r.disp);
    clear();
    for (int32_t l : {1740, 1730, 1720, 1710, 1705}) gi_plb(l);
    Attr a;
    a.disp = r.disp;
    ELEM_REF e = make(1, r.sub, {3.0, 4.0}, a);
    int32_t drawn = 0;
    dp_drwpnt(e, data(e), drawn, 0, 0);
    EXPECT_EQ(drawn, 1);
    const int32_t pm = position(PHIGS_EL_POLYMARKER);
    ASSERT_GT(pm, 0);
    const std::vector<El> m = of(PHIGS_EL_POLYMARKER);
    EXPECT_FLOAT_EQ(m[0].x(0), 3.0f);
    EXPECT_FLOAT_EQ(m[0].y(0), 4.0f);
    EXPECT_EQ(position(PHIGS_EL_PICK_ID), pm - 1);
    EXPECT_EQ(pointer(), static_cast<int32_t>(elems().size()));  // at the end
    if (r.label != 0) {
      EXPECT_EQ(label_at(r.label), pm + 1);  // just before its label
    } else {
      EXPECT_GT(pm, label_at(1705));  // appended
    }
  }
}

TEST_F(DpPoint, NestedDrawOfAPointDrawsNothing) {
  ELEM_REF e = make(1, 0, {3.0, 4.0});
  int32_t drawn = 0;
  dp_drwpnt(e, data(e), drawn, 4, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(elems().empty());
}

TEST_F(DpPoint, PointListsFromTheLastStoredPoint) {
  Attr a;
  a.font = -1;
  const std::vector<double> tri = {9.0, 0.0, 0.0, 4.0, 0.0, 4.0, 3.0};
  ELEM_REF e = make(21, 0, tri, a);
  int32_t drawn = 0;
  dp_drwt21(e, data(e), drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  std::vector<El> fa = of(PHIGS_EL_FILL_AREA);
  ASSERT_EQ(fa.size(), 1u);
  ASSERT_EQ(fa[0].npts(), 3);
  EXPECT_FLOAT_EQ(fa[0].x(0), 4.0f);
  EXPECT_FLOAT_EQ(fa[0].y(0), 3.0f);
  EXPECT_FLOAT_EQ(fa[0].x(2), 0.0f);
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  // Fill option off: an open polyline in font 0.
  clear();
  bd_panel.filena = 0;
  dp_drwt21(e, data(e), drawn, 0, 0);
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA).empty());
  std::vector<El> pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  EXPECT_EQ(pl[0].npts(), 3);
  // Double precision: the same points.
  clear();
  ELEM_REF d = make(21, 0, tri, Attr{}, true);
  dp_drwt21(d, data(d), drawn, 0, 0);
  pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  ASSERT_EQ(pl[0].npts(), 3);
  EXPECT_FLOAT_EQ(pl[0].x(0), 4.0f);
  EXPECT_FLOAT_EQ(pl[0].y(2), 0.0f);
}

TEST_F(DpPoint, LongPointListsInBatchesSharingAPoint) {
  std::vector<double> v = {0.0};
  for (int32_t k = 0; k < 2501; ++k) {
    v.push_back(k);
    v.push_back(0.0);
  }
  Attr a;
  a.font = -1;
  ELEM_REF f = make(21, 0, v, a);
  int32_t drawn = 0;
  dp_drwt21(f, data(f), drawn, 0, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_TRUE(of(PHIGS_EL_FILL_AREA).empty());
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  clear();
  ELEM_REF p = make(21, 0, v);
  dp_drwt21(p, data(p), drawn, 0, 0);
  const std::vector<El> pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 2u);
  ASSERT_EQ(pl[0].npts(), 2500);
  ASSERT_EQ(pl[1].npts(), 2);
  EXPECT_FLOAT_EQ(pl[0].x(0), 2500.0f);
  EXPECT_FLOAT_EQ(pl[0].x(2499), 1.0f);
  EXPECT_FLOAT_EQ(pl[1].x(0), 1.0f);
  EXPECT_FLOAT_EQ(pl[1].x(1), 0.0f);
}

TEST_F(DpPoint, MembersAreShownInBatches) {
  constexpr int32_t kN = 120;
  ELEM_REF comp = tm_newelem(h, 3010, 0, kN);
  int32_t* blk = el_datablk(comp);
  std::vector<int32_t> offs;
  // Hatch parts draw nothing in a nested draw; one fill element without loops (member 78)
  // reports itself drawn.
  for (int32_t k = 0; k < kN; ++k) {
    ELEM_REF m = k == 77 ? make(2010, 0, std::vector<double>(10, 0.0))
                         : make(2011, 0, {0.0, 0.0, 0.0, 0.0});  // display state 1
    blk = el_datablk(comp);  // the data array may have moved
    blk[2 + k] = m.off;
    offs.push_back(m.off);
  }
  dp_drwlog.clear();
  int32_t drawn = 0;
  dp_drwmemb(comp, data(comp), drawn, 4, 0);
  EXPECT_EQ(drawn, 1);
  ASSERT_EQ(dp_drwlog.size(), static_cast<std::size_t>(kN));
  for (int32_t k = 0; k < kN; ++k) EXPECT_EQ(dp_drwlog[k].off, offs[k]);
  EXPECT_EQ(dp_drwlog[77].name, "dp_drwfill");
  // No member drawn: drawn 0.
  const ELEM_REF other = make(2011, 0, {0.0, 0.0, 0.0, 0.0});
  el_datablk(comp)[2 + 77] = other.off;
  dp_drwlog.clear();
  dp_drwmemb(comp, data(comp), drawn, 4, 0);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(dp_drwlog.size(), static_cast<std::size_t>(kN));
}

// The members are read in batches of 50: a member list changed while a batch is drawn shows
// only from the next batch on. Each drawing rewrites every slot, with element b during the
// first batch and element c after it, so the shown order is 50 originals, 50 b and 20 c.
TEST_F(DpPoint, MembersAreReadFiftyAtATime) {
  constexpr int32_t kN = 120;
  ELEM_REF comp = tm_newelem(h, 3010, 0, kN);
  std::vector<int32_t> offs;
  for (int32_t k = 0; k < kN; ++k) {
    ELEM_REF m = make(2011, 0, {0.0, 0.0, 0.0, 0.0});
    el_datablk(comp)[2 + k] = m.off;
    offs.push_back(m.off);
  }
  static ELEM_REF g_comp{0, 0};
  static int32_t g_b = 0, g_c = 0, g_calls = 0;
  g_comp = comp;
  g_b = make(2011, 0, {0.0, 0.0, 0.0, 0.0}).off;
  g_c = make(2011, 0, {0.0, 0.0, 0.0, 0.0}).off;
  g_calls = 0;
  dp_drwlog.clear();
  dp_drwwatch = [](const DP_DRWCALL&, const ELEM_REF&) {
    const int32_t put = g_calls++ < 50 ? g_b : g_c;
    int32_t* blk = el_datablk(g_comp);
    for (int32_t k = 0; k < kN; ++k) blk[2 + k] = put;
  };
  int32_t drawn = 0;
  dp_drwmemb(comp, data(comp), drawn, 4, 0);
  dp_drwwatch = nullptr;
  ASSERT_EQ(dp_drwlog.size(), static_cast<std::size_t>(kN));
  for (int32_t k = 0; k < kN; ++k) {
    const int32_t want = k < 50 ? offs[k] : k < 100 ? g_b : g_c;
    EXPECT_EQ(dp_drwlog[k].off, want) << k;
  }
}
