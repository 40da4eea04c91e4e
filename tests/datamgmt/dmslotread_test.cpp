// Reading a model into a further slot of a running session in overlay mode: the free slot,
// the refusals, and a failed read or registration putting the displaced model back.
#include "datamgmt/dmslotread.h"

#include "datamgmt/dmrmodel.h"
#include "session/overlay_fixture.h"

namespace {

class SlotRead : public OverlayTest {
 protected:
  std::string name_of(int32_t s) {
    char text[41] = {};
    int32_t h = s;
    gtcslt(&h, text);
    std::string n = text;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
  }
  int32_t current() {
    int32_t h = 0;
    getmdl(&h);
    return h;
  }
};

TEST_F(SlotRead, ANewDrawingGoesIntoTheFirstFreeSlot) {
  add(1, 1);
  add(2, 2);
  activate(1);
  main_view();
  const int32_t cur = current();
  int32_t slot = 0, st = -1;
  dm_slotread(DM_SRDRAWING, slot, "sheet9", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot, 3);
  EXPECT_NE(md_recaddr(3), 0u);
  EXPECT_EQ(name_of(3), "sheet9");
  int32_t pos = 0, fs = 0;
  md_findref(MD_SLOT_OVERLAY, "", "", "sheet9", pos, fs);
  EXPECT_EQ(fs, 0) << "registered in the view model's list";
  EXPECT_EQ(current(), cur);
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(md_recaddr(DM_SLOT_ASIDE), 0u);
}

TEST_F(SlotRead, RefusalsReadNothing) {
  add(1, 1);
  main_view();
  int32_t slot = 0, st = -1;
  dm_slotread(7, slot, "x", st);
  EXPECT_EQ(st, DM_ST_BADKIND);
  EXPECT_EQ(slot, 0);
  // A name the view model's list already holds.
  dm_slotread(DM_SRDRAWING, slot, "model-1", st);
  EXPECT_EQ(st, DM_ST_INSESSION);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(md_recaddr(2), 0u);
  slot = 500;
  dm_slotread(DM_SRDRAWING, slot, "other", st);
  EXPECT_EQ(st, 9);
}

TEST_F(SlotRead, AFailedReadPutsTheDisplacedModelBack) {
  add(1, 1);
  add(2, 2);
  activate(2);
  main_view();
  const int32_t cur = current();
  int32_t slot = 2, st = -1;
  // No file system is chosen: the library read fails.
  dm_slotread(DM_SRLIBRARY, slot, "absent", st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(name_of(2), "MODEL-2");
  EXPECT_EQ(active(), 2);
  EXPECT_EQ(current(), cur);
  EXPECT_EQ(md_recaddr(DM_SLOT_ASIDE), 0u);
}

TEST_F(SlotRead, AFailedRegistrationPutsTheDisplacedModelBack) {
  add(1, 1);
  add(2, 2);
  activate(1);
  // Outside overlay mode the registration goes to the current model, which has no model
  // list: it fails after the new drawing was made.
  int32_t st = 0;
  md_setovmd(0, st);
  main_view(1);
  int32_t slot = 2;
  dm_slotread(DM_SRDRAWING, slot, "fresh", st);
  EXPECT_EQ(st, 12);
  EXPECT_EQ(name_of(2), "MODEL-2");
  EXPECT_EQ(md_recaddr(DM_SLOT_ASIDE), 0u);
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(active(), 1);
}

}  // namespace
