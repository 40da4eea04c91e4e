// Size and compatibility checks, the compatibility mode and the structural check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/blkall.h"
#include "model/model.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/io/mfcompat.h"
#include "modelfile/mfrecs.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/symbols/mfsymtab.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"

namespace {

// Each test starts from a fresh store holding one built model, and h is the handle mf_testmodel
// returned. SetUp selects it because calls such as mf_walksize take no handle.
class MfCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    store_start();
    bd_mfcastart();
    h = mf_testmodel(5);
    ASSERT_NE(h, 0);
    md_select(h);
  }
  // The tests write limits and masks straight into the global mf_ca, so it is started again here
  // to keep them out of later tests.
  void TearDown() override { bd_mfcastart(); }
  // Makes the main-view list (root entry 0) hold n views.
  void views(int32_t n) {
    // md_rootent fills in the list's offset, and the block must be resized before the words go in.
    // Every word is the same 23, so repeated entries count separately: views(64) reads back as 64.
    ELEM_REF list{h, 0};
    int32_t st = 0;
    md_rootent(h, 0, list, st);
    el_datresize(1, list, n, st);
    std::vector<int32_t> v(static_cast<std::size_t>(n), 23);
    el_putwords(list, n, 0, v.data());
  }
  int32_t h = 0;
};

}  // namespace

// The limit is set from the measured size, so the test still holds if the fixture model changes.
TEST_F(MfCheck, SizeLimitIsInclusive) {
  int32_t size = 0;
  mf_walksize(size);
  EXPECT_GT(size, 223);
  int32_t st = 0;
  mf_ca.w[MF_CA_SIZELIM] = size;
  mf_chksize(h, st);
  EXPECT_EQ(st, 0);
  mf_ca.w[MF_CA_SIZELIM] = size - 1;
  mf_chksize(h, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(mf_sizelimit(), size - 1);
}

TEST_F(MfCheck, ViewLimit) {
  mf_ca.w[MF_CA_KINDMASK1] = 1;  // bit 0: the view count counts
  views(64);
  // kind starts at 9 so that the -1 below shows mf_rdhdr wrote it.
  int32_t counts[2] = {0, 0}, kind = 9, st = 0;
  mf_rdhdr(counts, kind);
  EXPECT_EQ(counts[0], 64);
  EXPECT_EQ(kind, -1);
  mf_chksize(h, st);
  EXPECT_EQ(st, 0);
  // One view past the last accepted count gives 86, a different status from the -3 for size.
  views(65);
  mf_chksize(h, st);
  EXPECT_EQ(st, 86);
  // Without bit 0 any count passes.
  mf_ca.w[MF_CA_KINDMASK1] = 0;
  mf_chksize(h, st);
  EXPECT_EQ(st, 0);
}

TEST_F(MfCheck, MasksOffRefuseOnlyAConicWithSubRecord19) {
  int32_t st = 0;
  // Both elements exist before the first check, so its status 0 shows they are ignored while their
  // mask bits are off.
  ELEM_REF fill = tm_newelem(h, 3025, 0, 4);
  ELEM_REF ref = tm_newelem(h, 2050, 0, 8);
  (void)fill;
  (void)ref;
  mf_compat(0, 0, h, 1, st);
  EXPECT_EQ(st, 0);
  ELEM_REF conic = tm_newelem(h, 12, 4, 6);
  int32_t w = 1;
  el_putsub(conic, 19, 1, 3, 1, &w, st);
  mf_compat(0, 0, h, 1, st);
  EXPECT_EQ(st, 84);
  // Bit 15 refuses elements of type 2050; bit 8 area fills.
  el_hdrw(conic)[EH_TYPE] = 0;
  // With its type word zeroed the conic no longer counts, so each 84 below comes from the elements
  // made first.
  mf_compat(0, 0, h, 1, st);
  EXPECT_EQ(st, 0);
  for (int bit : {15, 8}) {
    mf_ca.w[MF_CA_KINDMASK1] = 1 << bit;
    mf_compat(0, 0, h, 1, st);
    EXPECT_EQ(st, 84) << bit;
  }
  // mf_bittest returns the bit in place, 16 for bit 4, not 1.
  EXPECT_EQ(mf_bittest(0x10, 4), 0x10);
  EXPECT_EQ(mf_bittest(0x10, 3), 0);
  EXPECT_EQ(mf_blanklen("ab  "), 2);
  EXPECT_EQ(mf_blanklen("   "), 0);
}

TEST_F(MfCheck, KindMasksByModeAndVersion) {
  // Builds a word from bit numbers: {2, 4, 8} gives 0x114, and its complement in the rows is
  // 0xFFFFFEEB.
  auto bits = [](std::initializer_list<int> b) {
    uint32_t m = 0;
    for (int x : b) m |= 1u << x;
    return m;
  };
  struct Row {
    int32_t mode, version;
    uint32_t mask;
    int32_t w12;
  } rows[] = {
      {0, 2000, 0, 1000},
      {0, 2100, 0, 1000},
      {1, 2000, ~bits({2, 4, 8}), 256},
      {1, 2100, ~bits({2, 4, 8, 3, 9, 10, 18, 19, 20, 21, 22, 23}), 256},
      {2, 2000, ~bits({4, 8}), 256},
      {2, 2100, ~bits({4, 8, 2, 3, 9, 10, 18, 19, 20, 21, 22, 23}), 256},
      {3, 2000, 0xFFFFFFFFu, 256},
      {3, 2100, 0xFFFFFFFFu, 256},
  };
  // Mode and version are the inputs and must be set before md_compatmask, which fills words 1, 2
  // and 12. The version changes the mask in modes 1 and 2 only.
  for (const Row& r : rows) {
    mf_ca.w[8] = r.mode;
    mf_ca.w[MF_CA_VERSION] = r.version;
    md_compatmask();
    EXPECT_EQ(static_cast<uint32_t>(mf_ca.w[1]), r.mask) << r.mode << " " << r.version;
    EXPECT_EQ(static_cast<uint32_t>(mf_ca.w[2]), r.mask);
    EXPECT_EQ(mf_ca.w[12], r.w12);
  }
}

// Mode 3 has its own masks in the test above, yet scmpat refuses it with status 1.
TEST_F(MfCheck, ScmpatRefusesAndRollsBack) {
  int32_t force = 0, mode = 3, st = -1;
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, 1);
  mode = -1;  // taken as unsigned
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, 1);
  mf_ca.w[7] = 0;
  mode = 0;
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, 2);
  // The same call that just gave status 2 passes once force is set.
  force = 1;
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, 0);
  // A loaded model above the size limit: mode 1 is refused, mode 0 kept.
  force = 0;
  mode = 1;
  mf_ca.w[MF_CA_SIZELIM] = 10;
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, -3);
  // Both the mode and its mask must be back: mode 1 would have left word 1 nonzero.
  EXPECT_EQ(mfmode(), 0);
  EXPECT_EQ(mf_ca.w[1], 0);
  mf_ca.w[MF_CA_SIZELIM] = 32000;
  scmpat(&force, &mode, &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfmode(), 1);
}

TEST_F(MfCheck, StructuralCheckRules) {
  EXPECT_EQ(md_check(h), "");
  int32_t st = 0;
  mf_validate(h, st);
  EXPECT_EQ(st, 0);
  int32_t* rec = md_recptr(h);
  // Copies of both arrays let each case damage the live model and be undone. The free head lies in
  // the record, outside the arrays, so it is kept separately.
  std::vector<int32_t> e0(el_hdrp(rec, 1), el_hdrp(rec, 1) + rec[MR_ELEMEND]);
  std::vector<int32_t> d0(md_datw(rec, 1), md_datw(rec, 1) + rec[MR_DATAEND]);
  const int32_t free0 = rec[MR_FREE];
  auto restore = [&]() {
    rec[MR_FREE] = free0;
    std::memcpy(el_hdrp(rec, 1), e0.data(), 4 * e0.size());
    std::memcpy(md_datw(rec, 1), d0.data(), 4 * d0.size());
  };
  // e0 counts from 0 and offsets from 1, so index 11 + EH_DATA is the data word of the header at
  // offset 12.
  const int32_t data6 = e0[11 + EH_DATA];
  struct Case {
    const char* what;
    int32_t* word;
    int32_t value;
    bool ok;
  } cases[] = {
      {"block length 0", md_datw(rec, data6), 0, false},
      {"block past the end", md_datw(rec, data6), 1 << 20, false},
      {"data word into a block", el_hdrp(rec, 12) + EH_DATA, data6 + 1, false},
      {"data word past the used part", el_hdrp(rec, 12) + EH_DATA, rec[MR_DATAEND] + 3, false},
      {"owner inside a header", el_hdrp(rec, 12) + EH_OWNER, 3, false},
      {"owner past the used part", el_hdrp(rec, 12) + EH_OWNER, rec[MR_ELEMEND], false},
      {"next word 0", el_hdrp(rec, 12) + EH_NEXT, 0, true},
      {"root without data block", el_hdrp(rec, 1) + EH_DATA, 0, false},
      {"free head no slot", rec + MR_FREE, 2, false},
      {"relation list of a relation element", nullptr, 0, true},
  };
  for (const Case& c : cases) {
    // Undoing the previous damage first means each status comes from one case alone.
    restore();
    if (c.word != nullptr) {
      *c.word = c.value;
    } else {
      // A relation element's word 8 is not taken for a block.
      el_hdrp(rec, 12)[EH_TYPE] = 3008;
      // One word past a block's start is refused as a data word in an earlier case, so status 0
      // here shows the word was skipped.
      el_hdrp(rec, 12)[EH_REL] = data6 + 1;
    }
    st = 0;
    mf_validate(h, st);
    EXPECT_EQ(st, c.ok ? 0 : 80) << c.what;
  }
  restore();
  // A free chain with a cycle, and over a slot that is not cleared.
  ELEM_REF a = tm_newelem(h, 2, 0, 2), b = tm_newelem(h, 2, 0, 2);
  tm_freeelem(a);
  tm_freeelem(b);
  mf_validate(h, st);
  EXPECT_EQ(st, 0);
  // Pointing a back at b closes the chain on itself, so a walk with no bound would not end.
  el_hdrp(rec, a.off)[EH_NEXT] = b.off;
  mf_validate(h, st);
  EXPECT_EQ(st, 80);
  // This breaks the cycle again, leaving b's nonzero type word as the only cause of the next 80.
  el_hdrp(rec, a.off)[EH_NEXT] = rec[MR_ELEMEND];
  el_hdrp(rec, b.off)[EH_TYPE] = 2;
  st = 0;
  mf_validate(h, st);
  EXPECT_EQ(st, 80);
}

TEST_F(MfCheck, ModelReferenceNamesUnderBitOne) {
  int32_t pos = 0, st = 0;
  mf_symtabadd(h, "GRP", "SUB", "part", pos, st);
  ASSERT_EQ(st, 0);
  mf_ca.w[MF_CA_KINDMASK1] = 1 << 1;
  md_select(h);
  mf_compat(0, 0, h, 1, st);
  EXPECT_EQ(st, 0);
  // Only the group name differs from the entry that passed, so the 84 is due to that name.
  mf_symtabadd(h, "GROUP5", "SUB", "part", pos, st);
  ASSERT_EQ(st, 0);
  mf_compat(0, 0, h, 1, st);
  EXPECT_EQ(st, 84);
}
