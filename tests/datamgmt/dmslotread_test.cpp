// Reading a model into a further slot of a running session in overlay mode: the free slot,
// the refusals, and a failed read or registration putting the displaced model back.
#include "datamgmt/dmslotread.h"

#include "datamgmt/dmrmodel.h"
#include "model/delete.h"
#include "model/geom.h"
#include "model/member.h"
#include "model/names.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfvset.h"
#include "modelfile/io/mfwrite.h"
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
  // The view element of the model whose short name is the given one ((0, 0) when none).
  static ELEM_REF named_view(int32_t h, const char* want) {
    const int32_t* rec = md_recptr(h);
    for (int32_t off = 1; rec != nullptr && off + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
         off += EL_HDRWORDS) {
      ELEM_REF e{h, off};
      if (el_gettype(e) != 20600) continue;
      char n[5] = {};
      int32_t st = 0;
      el_getname4(2, n, e, st);
      if (st == 0 && std::memcmp(n, want, 4) == 0) return e;
    }
    return ELEM_REF{0, 0};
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

TEST_F(SlotRead, ANewDrawingTakesTheNamedViewsItLacks) {
  add(1, 1);
  activate(1);
  main_view();
  // A first new drawing (slot 2) is given a view "SIDE" with a placement and a
  // transformation of its own.
  int32_t slot = 0, st = -1;
  dm_slotread(DM_SRDRAWING, slot, "sheetA", st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(slot, 2);
  const int32_t cur = current();
  md_select(2);
  int32_t xf[24] = {};
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  std::memcpy(xf, m, sizeof m);
  const double place[5] = {10, 20, 0, 1, 2};
  ELEM_REF side{0, 0};
  mf_strvset(0, "SIDE", xf, place, side, st);
  ASSERT_EQ(st, 0);
  md_select(cur);
  // The next new drawing (slot 3) lacks it and takes it over.
  slot = 0;
  dm_slotread(DM_SRDRAWING, slot, "sheetB", st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(slot, 3);
  EXPECT_EQ(current(), cur);
  ELEM_REF made = named_view(3, "SIDE");
  ASSERT_NE(made.off, 0);
  double p[5] = {};
  el_viewplace(made, p);
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(p[k], place[k]) << k;
  ELEM_REF rec{0, 0};
  mf_find2000(made, rec);
  ASSERT_NE(rec.off, 0);
  EXPECT_EQ(el_getdisp(rec), 0) << "the copied view's record is not shown";
  EXPECT_EQ(named_view(2, "SIDE").off, side.off) << "the first drawing keeps its own";
  // Without the named-view step nothing is taken over.
  md_select(cur);
  dm_rdsess(1, 4, 0, "sheetC", st);
  ASSERT_EQ(st, 0);
  EXPECT_NE(md_recaddr(4), 0u);
  EXPECT_EQ(named_view(4, "SIDE").off, 0);
  md_select(cur);
}

// The new drawing's own main view "PV  " takes the placement and transformation of the
// current model's "PV  " view, both found by name.
TEST_F(SlotRead, ANewDrawingsMainViewTakesTheCurrentModelsPlacement) {
  add(1, 1);
  activate(1);
  // The current model: a drawing whose main view is placed and turned.
  int32_t st = -1;
  mf_readdrw(5, 0, "source", st);
  ASSERT_EQ(st, 0);
  md_select(5);
  char name[5] = "PV  ";
  ELEM_REF pv{0, 0};
  el_byname4(1, name, pv, st);
  ASSERT_EQ(st, 0) << "the view is found by its name";
  EXPECT_EQ(pv.off, md_recptr(5)[MR_MAINVIEW]);
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
  const double place[5] = {3, 4, 0, 1, 2.5};
  ELEM_REF rec{0, 0}, x{0, 0};
  mf_find2000(pv, rec);
  el_firstof(pv, x);
  ASSERT_NE(rec.off, 0);
  ASSERT_NE(x.off, 0);
  el_putpts(rec, 5, 0, place);
  el_putpts(x, 12, 0, m);
  dm_rdsess(1, 4, 0, "sheetP", st);
  ASSERT_EQ(st, 0);
  ELEM_REF mine = named_view(4, "PV  ");
  ASSERT_NE(mine.off, 0) << "the new drawing has its main view";
  EXPECT_EQ(mine.off, md_recptr(4)[MR_MAINVIEW]);
  double p[5] = {};
  el_viewplace(mine, p);
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(p[k], place[k]) << k;
  ELEM_REF t3006{0, 0};
  el_firstof(mine, t3006);
  ASSERT_NE(t3006.off, 0);
  ASSERT_EQ(el_gettype(t3006), 3006);
  double t[12] = {};
  el_getpts(t3006, 12, 0, t);
  for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(t[k], m[k]) << k;
  md_select(MD_SLOT_OVERLAY);
}

// The save's clean-up of the view model between two uses of its model list (this test's view
// model is no whole model file, so the writer's preparation runs alone): the compaction moves
// the list's entries into the slots of elements erased before them. The list is read from the
// model's own words at every use, so each slot's entry is still found with its words, a
// further drawing is read and registered beside them, and every name is found in the list.
TEST_F(SlotRead, TheModelListIsFoundAgainAfterASaveMovedItsEntries) {
  std::vector<ELEM_REF> erased;
  for (int k = 0; k < 4; ++k) {
    int32_t st = 0, idx = 0;
    const int32_t d[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    ELEM_REF e{0, 0};
    el_create(d, 1, e, idx, st);
    ASSERT_EQ(st, 0);
    erased.push_back(e);
  }
  add(1, 1);
  add(2, 2);
  activate(1);
  main_view();
  int32_t st = 0;
  for (const ELEM_REF& e : erased) el_delete(e, st);
  const ELEM_REF before = ref(2);
  int32_t words[2][DT_ENTRYWORDS];
  ASSERT_TRUE(entry(1, words[0]));
  ASSERT_TRUE(entry(2, words[1]));
  mf_setsave(MD_SLOT_OVERLAY);
  EXPECT_NE(ref(2).off, before.off) << "the save moved the entries";
  for (int32_t s : {1, 2}) {
    int32_t now[DT_ENTRYWORDS];
    ASSERT_TRUE(entry(s, now)) << s;
    EXPECT_EQ(std::vector<int32_t>(now, now + DT_ENTRYWORDS),
              std::vector<int32_t>(words[s - 1], words[s - 1] + DT_ENTRYWORDS))
        << s;
  }
  int32_t slot = 0;
  dm_slotread(DM_SRDRAWING, slot, "sheet9", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slot, 3);
  for (const char* n : {"MODEL-1", "MODEL-2", "sheet9"}) {
    int32_t pos = 0, fs = 0;
    md_findref(MD_SLOT_OVERLAY, "", "", n, pos, fs);
    EXPECT_EQ(fs, 0) << n;
  }
  EXPECT_EQ(md_check(MD_SLOT_OVERLAY), "");
}

}  // namespace
