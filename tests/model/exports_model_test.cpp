// The element store's exported routines, called through their C declarations: a typical
// call and the bad arguments a host may pass (empty slots, unknown modes, over-long texts,
// absent outputs).
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/units.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "support/elstore_fixture.h"
#include "tavrin.h"

namespace {

class Exports : public ElStore {
 protected:
  void SetUp() override {
    ElStore::SetUp();
    ut_unitstart();
    bd_colrtab();
  }
  static std::string text72(const char* t) {
    std::string s(t, 72);
    return s;
  }
};

int g_events = 0;
void count_hook(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  ++g_events;
}
void throwing_hook(const int32_t&, int32_t*, const int32_t&, int32_t*, const int32_t&, int32_t*) {
  throw std::runtime_error("hook failed");
}

TEST_F(Exports, CurrentModelCountAndOverlayMode) {
  int32_t got = -1;
  getmdl(&got);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(qtpmdl(), 1);
  int32_t mode = -1;
  gtovmd(&mode);
  EXPECT_EQ(mode, 0);
  // The current-model word is kept when slot 0 is cleared; freeing the model through a
  // handle with a page byte leaves the word on the emptied slot, which gives 0.
  md_select(0);
  getmdl(&got);
  EXPECT_EQ(got, 1);
  int32_t st = 0;
  md_free(0x0100 | 1, st);
  ASSERT_EQ(st, 0);
  getmdl(&got);
  EXPECT_EQ(got, 0);
  getmdl(nullptr);
  gtovmd(nullptr);
}

TEST_F(Exports, ActiveModelGetSetAndUnknownMode) {
  g_events = 0;
  int32_t st = 0;
  md_hookadd(4, count_hook, st);
  int32_t mode = 2, hh = 1;
  actvmd(&mode, &hh);
  EXPECT_EQ(g_events, 1);  // the hooks run even without a model list
  mode = 1;
  hh = -5;
  actvmd(&mode, &hh);
  EXPECT_EQ(hh, 1);
  // Mode 3 without a model list leaves the handle as it is.
  mode = 3;
  hh = 77;
  actvmd(&mode, &hh);
  EXPECT_EQ(hh, 77);
  // An active model whose slot is empty: mode 1 gives the current-model word.
  mode = 2;
  hh = 9;
  actvmd(&mode, &hh);
  mode = 1;
  hh = -5;
  actvmd(&mode, &hh);
  EXPECT_EQ(hh, 1);
  mode = 7;
  hh = 123;
  actvmd(&mode, &hh);
  EXPECT_EQ(hh, 123);
  actvmd(nullptr, &hh);
  actvmd(&mode, nullptr);
}

TEST_F(Exports, ActiveModelHookThatThrowsStaysInside) {
  int32_t st = 0;
  md_hookadd(4, throwing_hook, st);
  int32_t mode = 2, hh = 1;
  EXPECT_NO_THROW(actvmd(&mode, &hh));
}

TEST_F(Exports, ViewKindsAndDraftingElement) {
  int32_t* rec = md_recptr(h);
  ELEM_REF aux = line(), vr = line();
  md_setview(ELEM_REF{h, view.off});
  int32_t kind = -1, ref[2] = {-1, -1};
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(ref[0], h);
  EXPECT_EQ(ref[1], view.off);
  md_setauxview(1, aux);
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(ref[1], aux.off);
  rec[MR_VIEWREC] = vr.off;
  getvdt(&kind, ref);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(ref[1], vr.off);
  rec[MR_VIEWREC] = 0;
  md_setauxview(0, aux);

  // Drafting element: root entry 5; (0, 0) when the model has none.
  int32_t plt[2] = {-1, -1};
  getplt(plt);
  EXPECT_EQ(plt[0], 0);
  EXPECT_EQ(plt[1], 0);
  ELEM_REF d = line();
  int32_t st = 0;
  md_setrootent(1, 6, root, d, 0, st);
  ASSERT_EQ(st, 0);
  getplt(plt);
  EXPECT_EQ(plt[0], h);
  EXPECT_EQ(plt[1], d.off);
  // A view record without a key-41 entry has no drafting element.
  rec[MR_VIEWREC] = vr.off;
  getplt(plt);
  EXPECT_EQ(plt[0], 0);
  EXPECT_EQ(plt[1], 0);
  getvdt(nullptr, ref);
  getvdt(&kind, nullptr);
  getplt(nullptr);
}

TEST_F(Exports, NameAndPathFieldsCutAndEmptySlots) {
  int32_t hh = h;
  char name[90], path[257];
  stcslt(&hh, "PLAN");
  EXPECT_EQ(gtcslt(&hh, name), 0);
  EXPECT_STREQ(name, "PLAN");
  const std::string longname(100, 'n');
  stcslt(&hh, longname.c_str());
  EXPECT_EQ(gtcslt(&hh, name), 0);
  EXPECT_EQ(std::string(name), std::string(89, 'n'));
  stpath(&hh, "/data/plan.rvd");
  EXPECT_EQ(gtpath(&hh, path), 0);
  EXPECT_STREQ(path, "/data/plan.rvd");
  const std::string longpath(300, 'p');
  stpath(&hh, longpath.c_str());
  EXPECT_EQ(gtpath(&hh, path), 0);
  EXPECT_EQ(std::string(path), std::string(256, 'p'));
  // The path field did not run into the name field or out of the record.
  EXPECT_EQ(gtcslt(&hh, name), 0);
  EXPECT_EQ(std::string(name), std::string(89, 'n'));

  struct Empty {
    int32_t handle;
    int32_t want;
  };
  // Slot 5 lies above the model count (1) within 1-200: 9; slot 210: 8. A page byte that
  // names no allocated page (5) or no page at all (7) designates nothing either.
  for (const Empty& e :
       {Empty{5, 9}, Empty{210, 8}, Empty{0x0500 | 5, 9}, Empty{0x0700 | 201, 8}}) {
    SCOPED_TRACE(e.handle);
    int32_t eh = e.handle;
    std::strcpy(name, "old");
    std::strcpy(path, "old");
    EXPECT_EQ(gtcslt(&eh, name), e.want);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(gtpath(&eh, path), e.want);
    EXPECT_STREQ(path, "");
    stcslt(&eh, "X");  // nothing for an empty slot
    stpath(&eh, "X");
  }
  EXPECT_EQ(gtcslt(&hh, name), 0);
  EXPECT_EQ(std::string(name), std::string(89, 'n'));
  stcslt(&hh, nullptr);  // an absent text stores the empty name
  EXPECT_EQ(gtcslt(&hh, name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_NE(gtcslt(nullptr, name), 0);
  EXPECT_NE(gtcslt(&hh, nullptr), 0);
  EXPECT_NE(gtpath(&hh, nullptr), 0);
  stcslt(nullptr, "X");
  stpath(nullptr, "X");
}

TEST_F(Exports, NameOfHandleZeroIsTheOverlayModelsWhenThereIsOne) {
  ASSERT_EQ(tm_newmodel(227), 227);
  md_select(1);
  int32_t h227 = 227, h1 = 1, zero = 0;
  stcslt(&h227, "OVERLAY");
  stcslt(&h1, "USER");
  char name[90];
  EXPECT_EQ(gtcslt(&zero, name), 0);
  EXPECT_STREQ(name, "OVERLAY");
}

TEST_F(Exports, ModifiedFlagsAndSuppressCounter) {
  int32_t hh = h, mode = 1, value = 1, st = -1;
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wasmod(&hh), -1);
  int32_t page = -1;
  EXPECT_EQ(wasmod(&page), -1);  // the current page's models
  mode = 3;
  value = 5;
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(value, -1);
  mode = 1;
  value = 0;
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(wasmod(&hh), 0);
  EXPECT_EQ(wasmod(&page), 0);

  // Counter: raised by 4, lowered by 5, never below 0.
  mode = 5;
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(md_ctl.suppress, 0);
  mode = 4;
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(md_ctl.suppress, 1);
  mode = 5;
  upwasm(&mode, &hh, &value, &st);
  upwasm(&mode, &hh, &value, &st);
  EXPECT_EQ(md_ctl.suppress, 0);

  // Empty slot and unknown mode: status 0, nothing done.
  int32_t empty = 7;
  for (int32_t m : {1, 2, 3, 9, -1}) {
    SCOPED_TRACE(m);
    mode = m;
    value = 42;
    st = -1;
    upwasm(&mode, &empty, &value, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(value, 42);
  }
  EXPECT_EQ(wasmod(&empty), 0);
  EXPECT_EQ(wasmod(&hh), 0);
  EXPECT_EQ(wasmod(nullptr), 0);
  mode = 1;
  upwasm(&mode, &hh, nullptr, &st);
  upwasm(&mode, &hh, &value, nullptr);
}

TEST_F(Exports, ModelTextBlankPaddedAndCut) {
  int32_t hh = h;
  char text[72];
  std::memset(text, 'z', sizeof text);
  gmdtxt(&hh, text);
  EXPECT_EQ(text72(text), std::string(72, ' '));
  pmdtxt(&hh, "Ground floor");
  gmdtxt(&hh, text);
  std::string want = "Ground floor";
  want.resize(72, ' ');
  EXPECT_EQ(text72(text), want);
  const std::string longer(100, 'q');
  pmdtxt(&hh, longer.c_str());
  gmdtxt(&hh, text);
  EXPECT_EQ(text72(text), std::string(72, 'q'));
  EXPECT_EQ(check(), "");
}

TEST_F(Exports, ModelTextOfAnEmptySlotTouchesNoOtherModel) {
  int32_t hh = h, empty = 7;
  pmdtxt(&hh, "Mine");
  pmdtxt(&empty, "Not mine");
  char text[72];
  gmdtxt(&hh, text);
  std::string want = "Mine";
  want.resize(72, ' ');
  EXPECT_EQ(text72(text), want);
  gmdtxt(&empty, text);
  EXPECT_EQ(text72(text), std::string(72, ' '));
  // Handle 0 is the current model.
  int32_t zero = 0;
  pmdtxt(&zero, "Current");
  gmdtxt(&hh, text);
  want = "Current";
  want.resize(72, ' ');
  EXPECT_EQ(text72(text), want);
  pmdtxt(&hh, nullptr);
  gmdtxt(&hh, nullptr);
  EXPECT_EQ(check(), "");
}

TEST_F(Exports, ColourPrioritiesAndSwitches) {
  int32_t op = 1, st = -1, pri[5] = {}, sws[8] = {};
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 1);  // no attribute control element
  pccsws(&op, sws, &st);
  EXPECT_EQ(st, 1);
  int32_t w[4] = {}, state = 0;
  at_ctlrec(-1, 0, w, state, st);
  ASSERT_EQ(st, 0);

  op = 2;
  int32_t good[5] = {2, 3, 4, 5, 1};
  pccpri(&op, good, &st);
  EXPECT_EQ(st, 0);
  op = 1;
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int32_t>(pri, pri + 5), std::vector<int32_t>(good, good + 5));
  // Not a permutation: status 2 and nothing written.
  op = 2;
  for (const std::vector<int32_t>& bad :
       {std::vector<int32_t>{1, 2, 3, 4, 4}, std::vector<int32_t>{0, 1, 2, 3, 4},
        std::vector<int32_t>{1, 2, 3, 4, 6}}) {
    std::vector<int32_t> b = bad;
    pccpri(&op, b.data(), &st);
    EXPECT_EQ(st, 2);
  }
  op = 1;
  pccpri(&op, pri, &st);
  EXPECT_EQ(std::vector<int32_t>(pri, pri + 5), std::vector<int32_t>(good, good + 5));
  op = 0;
  pccpri(&op, pri, &st);
  EXPECT_EQ(st, 1);

  op = 2;
  int32_t set[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  pccsws(&op, set, &st);
  EXPECT_EQ(st, 0);
  op = 1;
  pccsws(&op, sws, &st);
  EXPECT_EQ(std::vector<int32_t>(sws, sws + 7), std::vector<int32_t>(set, set + 7));
  op = 2;
  int32_t bad[8] = {1, 0, 1, 0, 1, 0, -1, 0};
  pccsws(&op, bad, &st);
  EXPECT_EQ(st, 2);
  op = 1;
  pccsws(&op, sws, &st);
  EXPECT_EQ(std::vector<int32_t>(sws, sws + 7), std::vector<int32_t>(set, set + 7));
  op = 3;
  pccsws(&op, sws, &st);
  EXPECT_EQ(st, 1);

  st = -1;
  pccpri(nullptr, pri, &st);
  EXPECT_EQ(st, 1);
  pccsws(&op, nullptr, &st);
  EXPECT_EQ(st, 1);
  pccpri(&op, pri, nullptr);
  pccsws(&op, sws, nullptr);
  EXPECT_EQ(check(), "");
}

}  // namespace
