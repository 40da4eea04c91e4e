// Fill display: loop headers to fill area sets, splitting at the buffer limits, attributes by
// structure class and workstation, nested draws as closed outlines, and damaged loop headers.
#include "display/dpfill.h"

#include <vector>

#include "display/dpcollect.h"
#include "draw_fixture.h"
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

}  // namespace
