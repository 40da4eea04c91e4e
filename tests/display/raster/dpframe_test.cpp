// Frames of raster elements without an image: the dashed extent, the attributes put back,
// the structure-element count, point-like extents and the erase.
#include "display/raster/dpframe.h"

#include <vector>

#include "display/dpdisp.h"
#include "display/dpstruct.h"
#include "display/draw_fixture.h"
#include "display/dspstat.h"
#include "model/elarray.h"

namespace {

class DpFrame : public DrawTest {
 protected:
  // A raster element of subtype 7 at (x0, y0), cols by rows pixels at r pixels a unit.
  ELEM_REF raster(float x0, float y0, int32_t cols, int32_t rows, float r) {
    ELEM_REF e = make(2050, 7, {x0, y0, 0.0, 0.0, 0.0, r});
    el_putwords(e, 1, 2, &rows);
    el_putwords(e, 1, 3, &cols);
    return e;
  }
};

TEST_F(DpFrame, DashedExtentWithAttributesPutBack) {
  ELEM_REF e = raster(10.0f, 50.0f, 40, 20, 2.0f);
  int32_t drawn = 0;
  dp_drw2050b(e, drawn, 0);
  EXPECT_EQ(drawn, 1);
  const auto all = elems();
  std::vector<int32_t> tail;
  size_t k = 0;
  while (k < all.size() && all[k].type != PHIGS_EL_PICK_ID) ++k;
  for (; k < all.size(); ++k) tail.push_back(all[k].type);
  EXPECT_EQ(tail,
            (std::vector<int32_t>{PHIGS_EL_PICK_ID, PHIGS_EL_LINE_COLR_IND, PHIGS_EL_LINETYPE,
                                  PHIGS_EL_POLYLINE, PHIGS_EL_LINE_COLR_IND, PHIGS_EL_LINETYPE}));
  const auto ltypes = of(PHIGS_EL_LINETYPE);
  ASSERT_EQ(ltypes.size(), 2u);
  EXPECT_EQ(ltypes[0].i[0], -200);
  EXPECT_EQ(ltypes[1].i[0], 1);
  const auto pl = of(PHIGS_EL_POLYLINE);
  ASSERT_EQ(pl.size(), 1u);
  ASSERT_EQ(pl[0].npts(), 5);
  const float xs[5] = {10, 10, 30, 30, 10}, ys[5] = {40, 50, 50, 40, 40};
  for (int32_t j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(pl[0].x(j), xs[j]);
    EXPECT_FLOAT_EQ(pl[0].y(j), ys[j]);
  }
  // The element counts its six structure elements from the pick id on.
  int32_t count = 0;
  dp_getnelm(e, count);
  EXPECT_EQ(count, 6);
}

TEST_F(DpFrame, PointLikeExtentDrawsNothing) {
  ELEM_REF e = raster(10.0f, 50.0f, 0, 20, 2.0f);
  int32_t drawn = 7;
  dp_drw2050b(e, drawn, 0);
  EXPECT_EQ(drawn, 0);
  EXPECT_TRUE(of(PHIGS_EL_POLYLINE).empty());
  EXPECT_TRUE(of(PHIGS_EL_PICK_ID).empty());
}

}  // namespace
