// The first free user model slot.
#include "datamgmt/dmdelete.h"

#include <gtest/gtest.h>

#include "base/blkall.h"
#include "model/mdtab.h"
#include "support/model_checker.h"

namespace {

// Checks that dm_freeslot gives the lowest slot holding no model, and slot 0 with
// DM_ST_NOMODELSLOT once slots 1 to 200 are taken.
class FreeSlot : public StoreTest {};

TEST_F(FreeSlot, TheFirstSlotWithoutAModel) {
  int32_t slot = -1, st = -1;
  dm_freeslot(slot, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot, 1);
  ASSERT_NE(tm_newmodel(1), 0);
  ASSERT_NE(tm_newmodel(2), 0);
  ASSERT_NE(tm_newmodel(4), 0);
  dm_freeslot(slot, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot, 3);
  // Slots 1, 2 and 4 are already in use, so only the gaps are filled.
  for (int32_t s = 1; s <= 200; ++s) {
    if (md_exists(s) == 0) {
      ASSERT_NE(tm_newmodel(s), 0) << s;
    }
  }
  dm_freeslot(slot, st);
  EXPECT_EQ(st, DM_ST_NOMODELSLOT);
  EXPECT_EQ(slot, 0);
}

}  // namespace
