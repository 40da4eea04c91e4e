// Loading symbol models by member number and by library name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "datamgmt/dmfile.h"
#include "model/mdtab.h"
#include "modelfile/mfhdr.h"
#include "modelfile/io/mfload.h"
#include "modelfile/symbols/mfsymload.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "modelfile/symmodel.h"
#include "support/dm_fixture.h"
#include "support/mf_fixture.h"
#include "support/model_checker.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace {

// Each test starts with the file image of a small model in bytes, and put() writes that image
// under any name. Files written from the same image differ only in their path, so a model name
// checked later does not come from different contents.
class SymLoad : public ::testing::Test {
 protected:
  TempDir dir;
  EnvGuard env{"ZLD_ROOT"};
  std::vector<uint8_t> bytes;
  void SetUp() override {
    blkall();
    store_start();
    bd_mfcastart();
    env.set(dir.path);
    dm_teststart();
    const int32_t src = mf_testmodel(5);
    ASSERT_NE(src, 0);
    MfFile f;
    mf_arrays(src, f.elem, f.data, f.freehead);
    bytes = mf_filebytes(f);
    int32_t st = 0;
    // The model was needed only for its image. Closing it leaves slot 5 free for tests that build
    // another model there.
    md_close(5, st);
  }
  // Every test, including those with failing loads, must leave no data manager file open.
  void TearDown() override { EXPECT_EQ(dm_openslots(), 0); }

  // Makes each directory on the way, for LIB/STD/A.rvd first LIB and then LIB/STD. The results of
  // mkdir are ignored because an earlier call may have made them already.
  void put(const std::string& rel) {
    std::string p = dir.path + "/Drawings";
    mkdir(p.c_str(), 0700);
    size_t at = 0;
    while ((at = rel.find('/', at)) != std::string::npos) {
      mkdir((p + "/" + rel.substr(0, at)).c_str(), 0700);
      // Steps past the slash just found; otherwise find would return the same one forever.
      ++at;
    }
    FILE* f = std::fopen((p + "/" + rel).c_str(), "wb");
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string name_of(int32_t slot) {
    char name[100] = {};
    int32_t h = slot;
    gtcslt(&h, name);
    return name;
  }
};

TEST_F(SymLoad, NamedModelOfTheLibrary) {
  put("LIB/STD/VALVE.rvd");
  int32_t st = -9;
  mf_symfile(0, 7, "LIB", "STD", "VALVE", st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_recaddr(7), 0u);
  EXPECT_EQ(name_of(7), "VALVE");
}

TEST_F(SymLoad, RefusedNamesReachNoFile) {
  put("LIB/STD/VALVE.rvd");
  struct Case {
    const char *g, *s, *n;
  } cases[] = {{"..", "STD", "VALVE"}, {"LIB", "a/b", "VALVE"}, {"LIB", "STD", "../x"},
               {"LIB", "STD", ""},     {"C:", "STD", "VALVE"},  {"LIB", "ST\x01", "VALVE"}};
  for (const Case& c : cases) {
    int32_t st = -9;
    // Flag 128 would put an empty model in the slot for a file that is merely missing. An empty
    // slot with status 1 therefore shows that the name was refused before that step.
    mf_symfile(128, 8, c.g, c.s, c.n, st);
    EXPECT_EQ(st, 1) << c.g << "/" << c.s << "/" << c.n;
    EXPECT_EQ(md_recaddr(8), 0u);
  }
}

TEST_F(SymLoad, MissingModelGivesAnEmptyModelOnlyWithFlag128) {
  int32_t st = -9;
  mf_symfile(0, 9, "LIB", "STD", "GONE", st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(md_recaddr(9), 0u);
  // The status still reports the failure although the slot is now filled, so a nonzero status does
  // not mean an empty slot.
  mf_symfile(128, 9, "LIB", "STD", "GONE", st);
  EXPECT_NE(st, 0);
  EXPECT_NE(md_recaddr(9), 0u);
  EXPECT_EQ(name_of(9), "GONE");
}

TEST_F(SymLoad, MissingMemberGivesSymtabWithFlag128) {
  int32_t st = -9;
  sym_loadmember(0, 10, 0, 77, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(md_recaddr(10), 0u);
  sym_loadmember(128, 10, 0, 77, st);
  EXPECT_NE(st, 0);
  EXPECT_NE(md_recaddr(10), 0u);
  // The substitute for a member has a fixed name, unlike that for a library model, which takes the
  // requested one.
  EXPECT_EQ(name_of(10), "symtab");
}

TEST_F(SymLoad, ModelSetLoadsItsMembersAroundTheOverlayModel) {
  // The members must be written first, because the block below replaces bytes with the image of
  // the set.
  put("LIB/STD/A.rvd");
  put("LIB/STD/B.rvd");
  {
    // The set: root subtype 1 and a model list (root entry 16) naming A and B.
    const int32_t m = mf_testmodel(5);
    ASSERT_NE(m, 0);
    md_select(m);
    int32_t st = 0;
    ELEM_REF refs = tm_newelem(m, 3003, 0, 4);
    std::vector<ELEM_REF> mr;
    for (const char* n : {"A", "B"}) {
      ELEM_REF r = tm_newelem(m, 4700, 0, 13);
      el_setmdlname(r, "LIB", "STD", n, st);
      ASSERT_EQ(st, 0);
      // Attribute 1 makes the member visible; the next test uses 0 for its hidden reference.
      el_setattrs(1, r);
      mr.push_back(r);
    }
    const int32_t w[4] = {0, 0, mr[0].off, mr[1].off};  // no recorded active member
    el_putwords(refs, 4, 0, w);
    // The selector is one more than the entry number, so 17 sets root entry 16.
    md_setrootent(1, 17, ELEM_REF{m, 1}, refs, 0, st);
    ASSERT_EQ(st, 0);
    el_setsubtype(1, ELEM_REF{m, 1});
    MfFile f;
    mf_arrays(m, f.elem, f.data, f.freehead);
    bytes = mf_filebytes(f);
    md_close(m, st);
  }
  put("LIB/STD/SET.rvd");
  int32_t st = -9;
  // Slot 0 leaves the placement to the loader, which flag 8 allows to open a set: the members go
  // to slots 1 and 2 in list order.
  mf_symfile(8, 0, "LIB", "STD", "SET", st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(md_recaddr(MD_SLOT_OVERLAY), 0u) << "the set is the overlay model";
  EXPECT_EQ(name_of(1), "A");
  EXPECT_EQ(name_of(2), "B");
  EXPECT_EQ(md_ctl.ovmode, 1);

  // Without flag 8 (or into a given slot) the set is read as a model.
  md_reset();
  mf_symfile(0, 7, "LIB", "STD", "SET", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(md_recaddr(MD_SLOT_OVERLAY), 0u);
  EXPECT_EQ(md_recaddr(1), 0u);
}

// A library model with a symbol record holding one point, written under rel.
TEST_F(SymLoad, ReferencedModelsAreCopiedUnlessHidden) {
  {
    const int32_t m = mf_testmodel(5);
    ASSERT_NE(m, 0);
    md_select(m);
    ELEM_REF root{m, 1};
    ELEM_REF list = tm_newelem(m, 3002, 0, 0);
    el_putwords(root, 1, 1, &list.off);
    ELEM_REF v{0, 0};
    int32_t pos = 0, st = 0;
    el_createfull(1, m, v, pos, st);
    ASSERT_EQ(st, 0);
    const int32_t d[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    const double pt[2] = {4.0, 5.0};
    ELEM_REF e{0, 0};
    int32_t id = 0;
    el_newrec(d, 2, pt, id, e, st);
    ASSERT_EQ(st, 0);
    MfFile f;
    mf_arrays(m, f.elem, f.data, f.freehead);
    bytes = mf_filebytes(f);
    md_close(m, st);
  }
  // All three files hold the same single point, so the number of points copied tells how many
  // references were followed.
  for (const char* n : {"A", "B", "HIDDEN"}) put(std::string("LIB/STD/") + n + ".rvd");
  // The loaded symbol model: three model references in root entry 16, the third hidden.
  const int32_t sm = sym_testmodel(MD_SLOT_SYMSRC);
  ASSERT_NE(sm, 0);
  md_select(sm);
  int32_t st = 0, pos = 0;
  ELEM_REF lst0 = tm_newelem(sm, 3002, 0, 0), mv{0, 0};
  md_setrootent(1, 1, ELEM_REF{sm, 1}, lst0, 0, st);
  el_createfull(0, sm, mv, pos, st);
  ASSERT_EQ(st, 0);
  ELEM_REF refs = tm_newelem(sm, 3003, 0, 4);
  std::vector<ELEM_REF> mr;
  for (const char* n : {"A", "B", "HIDDEN"}) {
    ELEM_REF r = tm_newelem(sm, 4700, 0, 13);
    el_setmdlname(r, "LIB", "STD", n, st);
    ASSERT_EQ(st, 0);
    el_setattrs(std::string(n) == "HIDDEN" ? 0 : 1, r);
    mr.push_back(r);
  }
  // The references start at value 1 here, while the set in the test above has two words before its
  // members.
  const int32_t w[4] = {0, mr[0].off, mr[1].off, mr[2].off};
  el_putwords(refs, 4, 0, w);
  md_setrootent(1, 17, ELEM_REF{sm, 1}, refs, 0, st);
  ASSERT_EQ(st, 0);
  el_setsubtype(1, ELEM_REF{sm, 1});
  auto points = [&]() {
    int32_t n = 0;
    // Headers are 11 words long and start at offset 1, so the next ones are at 12 and 23. The
    // bound admits a header only when its last word, o + 10, is in use, and one with a zero data
    // word is not counted.
    for (int32_t o = 1; o + 10 < md_elemused(sm); o += 11) {
      ELEM_REF e{sm, o};
      if (el_hdrw(e)[EH_DATA] != 0 && el_gettype(e) == 1) ++n;
    }
    return n;
  };
  // The model starts without points, so those found after the call come from the referenced
  // models.
  EXPECT_EQ(points(), 0);
  sym_loadrefs(0, sm, 0, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(points(), 2) << "two referenced models copied, the hidden one not";
  EXPECT_EQ(md_recaddr(SYM_REFSLOT), 0u) << "the reference slot is closed again";
  ELEM_REF gone{0, 0};
  md_rootent(sm, 16, gone, st);
  // Either a failed lookup or a zero offset counts as deleted.
  EXPECT_TRUE(st != 0 || gone.off == 0) << "the reference list is deleted";
  // The subtype set to 1 above is back to 0, so the model no longer passes for one with references
  // to load.
  EXPECT_EQ(el_getsubtype(ELEM_REF{sm, 1}), 0);
}

}  // namespace
