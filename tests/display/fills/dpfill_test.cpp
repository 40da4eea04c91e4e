// Fill display: loop headers to fill area sets, splitting at the buffer limits, attributes by
// structure class and workstation, nested draws as closed outlines, and damaged loop headers.
#include "display/fills/dpfill.h"

#include <map>
#include <vector>

#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/draw_fixture.h"
#include "model/elarray.h"

namespace {

struct Loop {
  bool inner;
  int32_t n;         // points (a square-ish run along x)
  int32_t len = -1;  // header length when not 1 + 2n
};

class DpFill : public DrawTest {
 protected:
  // A fill element with the loops, interior colour and edge flag (value 3 packed).
  ELEM_REF fill(const std::vector<Loop>& loops, int32_t interior, int32_t edge,
                int32_t count = -1) {
    std::vector<double> v(10, 0.0);
    std::vector<int32_t> hdrs;
    for (const Loop& l : loops) {
      hdrs.push_back(static_cast<int32_t>(v.size()));
      v.push_back(0.0);
      for (int32_t k = 0; k < l.n; ++k) {
        v.push_back(k);
        v.push_back(k % 2);
      }
    }
    ELEM_REF e = make(2010, 0, v);
    const int32_t nl = count < 0 ? static_cast<int32_t>(loops.size()) : count;
    const int32_t packed =
        static_cast<int32_t>((static_cast<uint32_t>(interior) << 16) |
                             (static_cast<uint32_t>(edge) << 8) | static_cast<uint32_t>(nl));
    el_putwords(e, 1, 2, &packed);
    for (size_t k = 0; k < loops.size(); ++k) {
      const int32_t len = loops[k].len >= 0 ? loops[k].len : 1 + 2 * loops[k].n;
      const int32_t h = static_cast<int32_t>((loops[k].inner ? 1u << 16 : 0u) |
                                             static_cast<uint32_t>(len & 0xffff));
      el_putwords(e, 1, hdrs[k], &h);
    }
    return e;
  }
  std::vector<std::vector<int32_t>> sets(const ELEM_REF& e, int32_t action = 0) {
    int32_t drawn = 0;
    dp_drwfill(e, data(e), drawn, action, 0);
    EXPECT_EQ(drawn, 1);
    std::vector<std::vector<int32_t>> r;
    for (const El& s : of(PHIGS_EL_FILL_AREA_SET)) r.push_back(s.i);
    return r;
  }
  using Sets = std::vector<std::vector<int32_t>>;
  // The interior colour indexes set in the test structure, in order.
  static std::vector<int32_t> interiors() {
    std::vector<int32_t> r;
    for (const El& e : of(PHIGS_EL_INT_COLR_IND)) r.push_back(e.i.at(0));
    return r;
  }
  // A logical colour's index (first colour index onwards), a direct index as its magnitude.
  static int32_t index_of(int32_t c) {
    return c < 0 ? -c : c == 0 ? dspstat.dc_default : dspstat.dc_first + c - 1;
  }
};

TEST_F(DpFill, HeadersMakeSetsWithCumulativeEnds) {
  EXPECT_EQ(sets(fill({{false, 4}, {true, 3}, {false, 5}}, 2, 1)), (Sets{{4, 7}, {5}}));
  clear();
  // A header of length 7 is a loop of 3 points.
  EXPECT_EQ(sets(fill({{false, 3, 7}}, 2, 0)), (Sets{{3}}));
}

TEST_F(DpFill, SetsSplitBeforeTheirLimitsEvenAtAnInnerLoop) {
  EXPECT_EQ(sets(fill({{false, 5000}, {true, 3001}, {true, 10}}, 2, 1)),
            (Sets{{5000}, {3001, 3011}}));
}

TEST_F(DpFill, DamagedHeadersAndOversizedLoops) {
  // A loop of 8001 points is not drawn; the loops around it are.
  EXPECT_EQ(sets(fill({{false, 4}, {false, 8001}, {false, 3}}, 2, 1)), (Sets{{4}, {3}}));
  clear();
  // A header without a length ends the walk; the loops before it are drawn.
  EXPECT_EQ(sets(fill({{false, 4}, {false, 3, 0}, {false, 3}}, 2, 1)), (Sets{{4}}));
  clear();
  // A loop running past the block ends the walk.
  EXPECT_EQ(sets(fill({{false, 4}, {false, 3, 40}}, 2, 1)), (Sets{{4}}));
  clear();
  // More loops announced than stored: the walk ends at the block's end.
  EXPECT_EQ(sets(fill({{false, 4}}, 2, 1, 9)), (Sets{{4}}));
}

TEST_F(DpFill, NoColourNoEdgeDrawsNothingButOutlinesWhenNested) {
  ELEM_REF e = fill({{false, 4}, {true, 3}}, 0, 0);
  EXPECT_TRUE(sets(e).empty());
  EXPECT_TRUE(elems().empty());
  dp_collreset();
  const int32_t before = dspstat.piece_count;
  EXPECT_TRUE(sets(e, 4).empty());
  EXPECT_EQ(dspstat.piece_count, before + 2);
  // Each loop closed by its first point again.
  EXPECT_EQ(dspstat.coll_used, 5 + 4);
  EXPECT_FLOAT_EQ(dp_coll.x[4], dp_coll.x[0]);
}

TEST_F(DpFill, EdgeWidthScaleOnlyOnTheHardcopyWithTheEdgeOn) {
  struct Row {
    int32_t wkid, edge;
    bool scale;
  };
  for (const Row& r : {Row{1, 1, false}, Row{2, 0, false}, Row{2, 1, true}}) {
    clear();
    phstat.wkid = r.wkid;
    sets(fill({{false, 4}}, 3, r.edge));
    EXPECT_EQ(of(PHIGS_EL_EDGEWIDTH_SCALE).size(), r.scale ? 1u : 0u) << r.wkid << r.edge;
    EXPECT_EQ(of(PHIGS_EL_FILL_AREA_SET).size(), 1u);
  }
  phstat.wkid = 1;
}

TEST_F(DpFill, InteriorTakesTheFillsOwnColourMappedOnce) {
  struct Row {
    int32_t header_colour, interior;
  };
  for (const Row& r : {Row{0, 3}, Row{5, 3}, Row{3, 7}, Row{2, -20}, Row{0, 1}}) {
    clear();
    ELEM_REF e = fill({{false, 3}}, r.interior, 1);
    ELEM_INFO info{};
    int32_t count = 0;
    el_unpack(e, info, count);
    info.w[5] = r.header_colour;
    el_puthdr(e, info);
    sets(e);
    EXPECT_EQ(interiors(), std::vector<int32_t>{index_of(r.interior)})
        << r.header_colour << " " << r.interior;
    // The edge keeps the colour the element's colour sources give it.
    int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
    dp_elcolor(e.off, disp, colour, font, width, b2, b3);
    ASSERT_EQ(of(PHIGS_EL_EDGE_COLR_IND).size(), 1u);
    EXPECT_EQ(of(PHIGS_EL_EDGE_COLR_IND)[0].i.at(0), colour);
  }
}

TEST_F(DpFill, TriangleInsideARingKeepsItsOwnColour) {
  // A ring (outer square with a square hole) in colour 4 around a triangle in colour 3: each
  // fill area set is drawn in the interior colour set before it.
  sets(fill({{false, 4}, {true, 4}}, 4, 0));
  sets(fill({{false, 3}}, 3, 0));
  std::map<size_t, int32_t> by_loops;  // loops of a set -> its interior colour
  int32_t current = -1;
  for (const El& e : elems()) {
    if (e.type == PHIGS_EL_INT_COLR_IND) current = e.i.at(0);
    if (e.type == PHIGS_EL_FILL_AREA_SET) by_loops[e.i.size()] = current;
  }
  EXPECT_EQ(by_loops, (std::map<size_t, int32_t>{{2, index_of(4)}, {1, index_of(3)}}));
  EXPECT_NE(index_of(4), index_of(3));
}

}  // namespace
