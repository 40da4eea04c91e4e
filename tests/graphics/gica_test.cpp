// Graphics interface control area: start-up, palettes, id pools, registered addresses.
#include <cstring>

#include "base/arena.h"
#include "gi_fixture.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/pnrec.h"

namespace {

using Gica = GiTest;

TEST_F(Gica, StartValuesAndNothingBeforeStartUp) {
  EXPECT_EQ(std::memcmp(gica.insig, "GICA\0\0\0\0", 8), 0);
  EXPECT_EQ(gica.chksw, 7);
  EXPECT_EQ(gica.flags, 0);
  EXPECT_EQ(giqdev(), nullptr);
  EXPECT_EQ(giqsetup(), nullptr);
  int32_t dev = 0, st = -1;
  // Before start-up a registration is refused with status 4 and stores nothing, so devword stays
  // null. The status is preset to -1 so that the 4 must come from the call.
  gi_setdev(&dev, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(gica.devword, nullptr);
  st = -1;
  EXPECT_EQ(GIGETPAL(1, st), nullptr);
  EXPECT_EQ(st, 4);
}

TEST_F(Gica, StartUpBuildsPalettesPoolsAndManagers) {
  int32_t st = -1;
  GIINIT(1, st);
  ASSERT_EQ(st, 0);
  EXPECT_TRUE(gi_ready());
  EXPECT_EQ(gica.vmca, &vmca);
  EXPECT_EQ(vmca.maxpri, 3);
  // Palette 1 as the panel manager took its colours 9, 8, 6, 5, 1, 9, 3.
  EXPECT_EQ((std::vector<int32_t>{pnca.item_colr, pnca.box_colr, pnca.ink_colr, pnca.hi_colr,
                                  pnca.outl_colr, pnca.area_colr1, pnca.area_colr2}),
            (std::vector<int32_t>{0, 2, 3, 4, 3, 0, 3}));
  // The palette handed out is a separate record with id 0 and no successor. The caller owns it and
  // must give it back with gi_freepal.
  PALREC* p2 = GIGETPAL(2, st);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::memcmp(p2->insig, "PALREC", 7), 0);
  EXPECT_EQ(p2->hdr.id, 0);
  EXPECT_EQ(p2->hdr.next, nullptr);
  const int32_t want2[18] = {0, 3, 7, 5, 4, 1, 7, 3, 0, 7, 3, 7, 7, 7, 0, 7, 7, 4};
  EXPECT_EQ(std::memcmp(p2->colr, want2, sizeof want2), 0);
  // A copy is the caller's own: changing it leaves the standard palette alone.
  p2->colr[0] = 99;
  PALREC* again = GIGETPAL(2, st);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->colr[0], 0);
  gi_freepal(p2);
  gi_freepal(again);
  // Making and freeing copies leaves the queue with its two standard palettes.
  EXPECT_EQ(gica.palq.len, 2);
}

TEST_F(Gica, SecondStartUpIsRefusedAndChangesNothing) {
  int32_t st = -1;
  GIINIT(1, st);
  ASSERT_EQ(st, 0);
  BITMAP* pool = gica.vidpool;
  // A different workstation number shows that the refused call writes nothing: wkid stays 1, and
  // the pool is still the same object rather than a new one.
  GIINIT(7, st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(gica.wkid, 1);
  EXPECT_EQ(gica.vidpool, pool);
  EXPECT_EQ(gica.palq.len, 2);
}

TEST_F(Gica, UnknownPaletteIsStatus4WithItsMessage) {
  int32_t st = -1;
  GIINIT(1, st);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GIGETPAL(3, st), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GIGETPAL - requested initialzation palette not available\n");
  EXPECT_EQ(st, 4);
}

TEST_F(Gica, FailedPaletteAllocationMarksTheAreaFailed) {
  int32_t st = -1;
  testing::internal::CaptureStderr();
  // With 0 the very first allocation fails; -1 switches the failure off again before the test goes
  // on.
  arena_fail_after(0);
  GIINIT(1, st);
  arena_fail_after(-1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(st, 5);
  EXPECT_NE(err.find("GIINIT - out of memory for standard palettes\n"), std::string::npos);
  // The failed state lasts: palettes are refused with status 4 from then on, and so is another
  // GIINIT, although memory is available again.
  EXPECT_EQ(gica.flags, GICA_FAILED);
  EXPECT_FALSE(gi_ready());
  EXPECT_EQ(GIGETPAL(1, st), nullptr);
  EXPECT_EQ(st, 4);
  GIINIT(1, st);
  EXPECT_EQ(st, 4);  // no second try after a failure
}

TEST_F(Gica, FailedPoolCreationIsReported) {
  int32_t st = -1;
  testing::internal::CaptureStderr();
  arena_fail_after(2);  // the two palettes are made, the structure-id pool is not
  GIINIT(1, st);
  arena_fail_after(-1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(st, 5);
  EXPECT_NE(err.find("VIDint - no memory for viewport id control\n"), std::string::npos) << err;
  // The failure leaves both id pools null, not just the one whose allocation failed.
  EXPECT_EQ(gica.vidpool, nullptr);
  EXPECT_EQ(gica.clnpool, nullptr);
  EXPECT_EQ(gica.flags, GICA_FAILED);
  EXPECT_EQ(gica.vmca, &vmca) << "the viewport manager still registers its area";
}

TEST_F(Gica, StructureIdsLowestFreeFirst) {
  int32_t st = -1;
  GIINIT(1, st);
  // The window manager's seven standard icons hold ids 1-7, the panel manager's five icon
  // structures ids 8-12.
  int32_t id = 0;
  // Takes 13 to 16, so 17 is the next id never used.
  for (int32_t want = 13; want <= 16; ++want) {
    EXPECT_EQ(VIDget(id, st), 0);
    EXPECT_EQ(id, want);
  }
  // Returning an id frees it once; a second return finds it free already and gives status 4.
  VIDret(14, st);
  EXPECT_EQ(st, 0);
  VIDret(14, st);
  EXPECT_EQ(st, 4);
  VIDret(500, st);
  EXPECT_EQ(st, 4);  // inside the pool, never taken
  VIDret(5000, st);
  EXPECT_EQ(st, 2);  // outside the pool
  // Both 14 and 17 upwards are free here, and the lowest is handed out, so a returned id is soon
  // used again.
  VIDget(id, st);
  EXPECT_EQ(id, 14);
  // The CLN pool counts on its own: its first id is 1 although the structure ids have passed 16.
  CLNget(id, st);
  EXPECT_EQ(id, 1);
  // Creating the pool while it exists is refused with 4, as is freeing it when it is already gone.
  VIDint(st);
  EXPECT_EQ(st, 4);
  VIDfree(st);
  EXPECT_EQ(st, 0);
  VIDfree(st);
  EXPECT_EQ(st, 4);
  // Without a pool VIDget returns 100 and leaves the caller's id alone, which the preset 77 shows.
  id = 77;
  EXPECT_EQ(VIDget(id, st), 100);
  EXPECT_EQ(id, 77);
}

TEST_F(Gica, StructureIdsGrowPastTheInitialSize) {
  int32_t st = -1;
  GIINIT(1, st);
  int32_t id = 0;
  // 1025 - 12 = 1013 calls hand out 13 to 1025 in order, with none skipped or refused.
  for (int k = 0; k < 1025 - 12; ++k) VIDget(id, st);  // after the 12 icon structures
  EXPECT_EQ(st, 0);
  EXPECT_EQ(id, 1025);
}

TEST_F(Gica, RegisteredAddressesComeBack) {
  int32_t st = -1;
  GIINIT(1, st);
  int32_t a = 0, b = 0, setup = 0;
  gi_setcomm(&a, &b, st);
  EXPECT_EQ(st, 0);
  gi_setdev(&phstat.devword, st);
  gi_setsetup(&setup, st);
  // The getters must return the very addresses registered, so pointers are compared and not the
  // values behind them; a and b both hold 0 and could not be told apart by value.
  EXPECT_EQ(gi_qcommon1(), &a);
  EXPECT_EQ(gi_qcommon2(), &b);
  EXPECT_EQ(giqdev(), &phstat.devword);
  EXPECT_EQ(giqsetup(), &setup);
}

}  // namespace
