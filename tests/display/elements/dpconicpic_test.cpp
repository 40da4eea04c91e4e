// One picture through the element display driver: conics of subtypes 1-7 trimmed, wrapped
// and offset, a fill with a hole and an island, an edge-only fill and the frame of a raster
// element without an image.
#include <cstdint>
#include <vector>

#include "display/winpic_fixture.h"

namespace {

class DpConicPicture : public WinPicture {
 protected:
  // Adds y to the back-reference list of x, as a member list does for its members.
  static void add_bref(const ELEM_REF& x, const ELEM_REF& y) {
    int32_t cur = el_hdrw(x)[EH_BREF], out = 0, st = 0;
    const int32_t len = cur != 0 ? md_datw(md_recptr(x.hdl), cur)[0] - 2 : 0;
    el_blkaddr(1, x, cur, len + 1, out, st);
    ASSERT_EQ(st, 0);
    el_hdrw(x)[EH_BREF] = out;
    md_datw(md_recptr(x.hdl), out)[2 + len] = y.off;
  }
  // The records of a closed chain of four polynomial quarter arcs about (cx, cy), then its end
  // point.
  static std::vector<double> circle(double cx, double cy, double r) {
    const double px[5] = {r, 0, -r, 0, r}, py[5] = {0, r, 0, -r, 0};
    const double k = 1.657;  // tangent length of a cubic quarter arc, per unit radius
    std::vector<double> v;
    for (int s = 0; s < 4; ++s) {
      const double tx0 = -py[s] * k, ty0 = px[s] * k, tx1 = -py[s + 1] * k, ty1 = px[s + 1] * k;
      for (double x : {cx + px[s], cy + py[s], tx0, ty0, 1.0, 0.0, 1.0, 0.0, tx1, ty1})
        v.push_back(x);
    }
    v.push_back(cx + r);
    v.push_back(cy);
    return v;
  }
  static std::vector<double> with(std::vector<double> head, const std::vector<double>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
  // A fill element: loops of points (inner flag, points as x, y pairs), the interior colour
  // and edge flag packed into value 3.
  struct Loop {
    bool inner;
    std::vector<double> pts;
  };
  ELEM_REF fill(const std::vector<Loop>& loops, int32_t interior, int32_t edge) {
    std::vector<double> v(10, 0.0);
    std::vector<int32_t> hdrs;
    for (const Loop& l : loops) {
      hdrs.push_back(static_cast<int32_t>(v.size()));
      v.push_back(0.0);
      v.insert(v.end(), l.pts.begin(), l.pts.end());
    }
    ELEM_REF e = make(2010, 0, v);
    const int32_t packed = static_cast<int32_t>((static_cast<uint32_t>(interior) << 16) |
                                                (static_cast<uint32_t>(edge) << 8) |
                                                static_cast<uint32_t>(loops.size()));
    el_putwords(e, 1, 2, &packed);
    for (std::size_t k = 0; k < loops.size(); ++k) {
      const auto len = static_cast<uint32_t>(1 + loops[k].pts.size());
      const int32_t hd = static_cast<int32_t>((loops[k].inner ? 1u << 16 : 0u) | (len & 0xffff));
      el_putwords(e, 1, hdrs[k], &hd);
    }
    return e;
  }
  static std::vector<double> square(double x0, double y0, double x1, double y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y1};
  }
};

TEST_F(DpConicPicture, ConicsFillsAndARasterFrame) {
  view(50.0f, 37.5f, 100.0f, 1.0f, 0.05f, 1.0f);
  dspstat.keep_open = 1;
  // Top row: a chain trimmed, the same wrapped around its end, a whole chain of subtype 4,
  // a vertex polyline with fractional ends.
  show(make(12, 1, with({1, 0.3, 3, 0.6}, circle(12, 60, 9))));
  show(make(12, 1, with({3, 0.5, 1, 0.5}, circle(35, 60, 9))));
  show(make(12, 4, with({1, 0.0, 4, 1.0}, circle(58, 60, 9))));
  show(make(12, 3, {1, 0.5, 5, 0.5, 72, 52, 77, 68, 82, 52, 87, 68, 92, 52, 97, 68}));
  // Middle row: a wave of two segments held by another element, drawn itself (subtype 2),
  // at +3 and -3 over most of it (5 and 6) and at +6 over its first segment (7).
  ELEM_REF wave = make(
      12, 4, {5, 32, 20, 20, 1, 0, 1, 0, 20, -20, 25, 32, 20, -20, 1, 0, 1, 0, 20, 20, 45, 32});
  ELEM_REF group = make(3011, 0, {0.0, 0.0});
  el_putwords(group, 1, 0, &wave.off);
  struct Offset {
    int32_t sub;
    std::vector<double> v;
  };
  const Offset offs[] = {{2, {1, 0.0, 2, 1.0, 0.0}},
                         {5, {1, 0.1, 2, 0.9, 3.0}},
                         {6, {1, 0.1, 2, 0.9, -3.0}},
                         {7, {1, 0.0, 1, 1.0, 6.0}}};
  for (const Offset& o : offs) {
    ELEM_REF c = make(12, o.sub, o.v);
    add_bref(c, group);
    show(c);
  }
  // Bottom row: a fill with a hole and an island in the hole, an edge-only fill with a hole,
  // a raster frame.
  show(fill({{false, square(55, 4, 75, 24)},
             {true, square(59, 8, 71, 20)},
             {false, square(63, 12, 67, 16)}},
            2, 1));
  show(fill({{false, square(80, 4, 96, 24)}, {true, square(84, 8, 92, 20)}}, 0, 1));
  ELEM_REF frame = make(2050, 7, {10, 22, 0, 0, 0, 2});
  const int32_t rows = 20, cols = 60;
  el_putwords(frame, 1, 2, &rows);
  el_putwords(frame, 1, 3, &cols);
  show(frame);
  finish();
  EXPECT_TRUE(matches_golden_png(1, "display", "conics", 8, 40));
}

}  // namespace
