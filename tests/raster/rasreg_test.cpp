/*
 * Checks the register that ties a word to one element and a kind: a lookup answers for the same
 * element and word, a new word for an element replaces its old one, and a dropped or restarted
 * entry is no longer found.
 */
#include "raster/rasreg.h"

#include <gtest/gtest.h>

namespace {

TEST(RasReg, AWordIsTrustedOnlyForTheElementItWasRegisteredFor) {
  ras_refstart();
  const ELEM_REF a{1, 100}, b{1, 200}, c{2, 100};
  ras_refput(a, 0x4000, RAS_REF_BITMAP);
  EXPECT_EQ(ras_refkind(a, 0x4000), RAS_REF_BITMAP);
  EXPECT_EQ(ras_refword(a, 0x4000), 0x4000);
  EXPECT_EQ(ras_refword(a, 0x4004), 0);
  EXPECT_EQ(ras_refword(b, 0x4000), 0);
  EXPECT_EQ(ras_refword(c, 0x4000), 0);
  EXPECT_EQ(ras_refkind(a, 0), RAS_REF_NONE);
  // The image replaces the bitmap.
  const int32_t gen = ras_refgen();
  ras_refput(a, 0x5000, RAS_REF_HANDLES);
  EXPECT_EQ(ras_refword(a, 0x4000), 0);
  EXPECT_TRUE(ras_refhandles(0x5000));
  EXPECT_FALSE(ras_refhandles(0x4000));
  // Replacing a word keeps the generation number; the drop below changes it.
  EXPECT_EQ(ras_refgen(), gen);
  ras_refdrop(a);
  EXPECT_FALSE(ras_refhandles(0x5000));
  EXPECT_NE(ras_refgen(), gen);
  EXPECT_EQ(ras_refcount(), 0);
  ras_refput(b, 0x6000, RAS_REF_HANDLES);
  ras_refput(b, 0, RAS_REF_HANDLES);  // a zero word names nothing
  EXPECT_EQ(ras_refcount(), 0);
  ras_refput(c, 0x7000, RAS_REF_HANDLES);
  ras_refstart();
  EXPECT_EQ(ras_refcount(), 0);
  EXPECT_FALSE(ras_refhandles(0x7000));
}

}  // namespace
