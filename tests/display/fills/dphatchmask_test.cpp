// Masking of hatch and pattern parts: their polylines are cut under the fills that mask the
// area fill owning the part, judged by that fill's masking level.
#include "base/words.h"
#include "display/fills/dphatch.h"
#include "display/fills/dppattern.h"
#include "mask_fixture.h"

namespace {

class PartMask : public MaskTest {
 protected:
  // A hatch part of one line along y = 5 from x = -5 to 15, owned by an area fill of the
  // masking level.
  ELEM_REF hatch(int32_t level) {
    ELEM_REF owner = tm_newelem(h, 3025, 0, 0);
    int32_t st = 0;
    if (level > 0) el_vssetnum(owner, level, st);
    const int32_t w[6] = {6 | (1 << 16),      word_fromflt(0.0f),  word_fromflt(1.0f),
                          word_fromflt(5.0f), word_fromflt(-5.0f), word_fromflt(15.0f)};
    ELEM_REF p = tm_newelem(h, 2011, 0, 6);
    el_putwords(p, 6, 0, w);
    tm_addcomp(owner, p);
    return p;
  }
};

TEST_F(PartMask, HatchLinesAreCutUnderAHigherFillOfTheOwner) {
  area_fill({square(0, 0, 10)}, 1, 1);  // level 1, hiding
  struct Case {
    int32_t level;
    double length;
  };
  for (const Case c : {Case{0, 10.0}, Case{2, 20.0}}) {
    SCOPED_TRACE(c.level);
    clear();
    ELEM_REF p = hatch(c.level);
    int32_t drawn = 0;
    dp_drw2011(p, el_datablk(p) + 1, drawn, 0, 0);
    EXPECT_NEAR(solid_length(), c.length, 1e-4);
    EXPECT_TRUE(of(PHIGS_EL_X_POLYLINE_SET).empty());
  }
}

}  // namespace
